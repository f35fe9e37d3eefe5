/*
 * Turns a per-counterparty profile into the shared filter frame's profile, then adds the role box
 * and runs the report. The constructor builds the frame from perfilForm and then puts cbAdq_Vend
 * where the party label stood. gera reads the frame's filters, the chosen role index and the
 * session's client-reference position, builds the query from them and hands one request to
 * executa.
 */
#include "reports/porparte/FormPorParte.h"

#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "reports/porparte/Relat_PorParte_Regras.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

PerfilFormRelatorio perfilForm(const PerfilPorParte &p)
{
    PerfilFormRelatorio f = perfilPadrao(*p.lado);
    // One text serves both for a code that finds no party and for an empty code.
    f.parteNaoEncontrada = p.naoEncontrado;
    f.parteVazia = p.naoEncontrado;
    // The three hints replace the side's defaults together, and only when the code hint is given.
    if (!p.dicaParte.isEmpty()) {
        f.dicaParte = p.dicaParte;
        f.dicaNomeParte = p.dicaNomeParte;
        f.dicaPesquisaParte = p.dicaPesquisaParte;
    }
    f.dataInicialConfereOrdem = true;
    f.focoSemCriterio = CampoFiltroRelatorio::Parte;
    return f;
}

} // namespace

FormPorParte::FormPorParte(const PerfilPorParte &perfil, QWidget *parent)
    : FormFiltroRelatorio(perfilForm(perfil), parent)
{
    setWindowTitle(perfil.titulo);
    cbAdq_Vend = new QComboBox(this);
    cbAdq_Vend->setObjectName(QStringLiteral("cbAdq_Vend"));
    cbAdq_Vend->setEditable(false);
    cbAdq_Vend->addItems(itensPapel(*perfil.lado));
    cbAdq_Vend->setCurrentIndex(0);
    cbAdq_Vend->setToolTip(perfil.dicaPapel);
    trocaRotuloParte(cbAdq_Vend);
}

void FormPorParte::gera()
{
    const FiltrosRelatorio f = filtros();
    const LadoLote &lado = *perfil().lado;
    // Index 0 is the side's own party and 1 the counterparty, in the order itensPapel lists them.
    const int papel = cbAdq_Vend->currentIndex();
    // Read as the record lookups read it (opcoesPesquisaRegistro): the client reference in the
    // first place puts it in the key's column.
    const ConsultaPorParte q = consultaPorParte(lado, f, papel, sessao().nPosRefCliente == 0);
    PedidoRelatorio pedido;
    pedido.layout = lado.venda ? QStringLiteral("RVS_Vendedor") : QStringLiteral("RAS_Adquirente");
    pedido.nomeArquivo = nomeArquivoPorParte(lado, f);
    pedido.variaveis = {{QStringLiteral("ADQ_VEND"), variavelPapel(lado, papel)}};
    pedido.unidade = lado.venda ? QStringLiteral("uRelat_RVS_Vendedor")
                                : QStringLiteral("uRelat_RAS_Adquirente");
    pedido.preenche = [q](DadosRelatorio &dados) {
        dados.consulta(DadosRelatorio::ponte(1), q.sql, q.valores);
    };
    executa(pedido);
}

#include "moc_FormPorParte.cpp"
