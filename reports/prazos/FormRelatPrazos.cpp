#include "reports/prazos/FormRelatPrazos.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/Calendario.h"
#include "reports/prazos/Relat_Prazos_Regras.h"

#include <QLineEdit>

namespace {

PerfilFormRelatorio perfilPrazos(const LadoLote &lado)
{
    PerfilFormRelatorio p = perfilPadrao(lado);
    if (lado.venda) {
        // The sale side's label has no colon, and its initial date also checks the order.
        p.rotuloParte = lado.parte.titulo;
        p.dataInicialConfereOrdem = true;
    }
    return p;
}

} // namespace

FormRelatPrazos::FormRelatPrazos(const LadoLote &lado, const QString &unidade, QWidget *parent)
    : FormFiltroRelatorio(perfilPrazos(lado), parent)
    , m_lado(lado)
    , m_unidade(unidade)
{
    setWindowTitle(QStringLiteral(" Relatório de Prazos - ") + lado.sigla);
    areaExtra->hide(); // no inputs of its own
}

void FormRelatPrazos::gera()
{
    const FiltrosRelatorio f = filtros();
    FiltroPrazos filtro;
    filtro.parte = codigoParte(f.parte); // the frame has refused a code that is no number
    if (f.temPeriodo()) {
        filtro.inicial = f.inicial;
        filtro.final = f.final;
    }

    PedidoRelatorio pedido;
    pedido.layout = layoutPrazos(m_lado);
    pedido.nomeArquivo = nomeArquivoPrazos(m_lado, f);
    pedido.comProgresso = true;
    pedido.unidade = m_unidade;
    pedido.variaveis = {{variavelPartePrazos(m_lado), QString()},
                        {QStringLiteral("DATA_INICIAL"), DataTexto(f.inicial)},
                        {QStringLiteral("DATA_FINAL"), DataTexto(f.final)}};
    // The party text is known once the records are read; the run sets the variables after
    // filling, from this same request.
    pedido.preenche = [this, filtro, &pedido](DadosRelatorio &dados) {
        pedido.variaveis[0].second = vinculaPrazos(dados, m_lado, filtro);
    };
    executa(pedido);
}

#include "moc_FormRelatPrazos.cpp"
