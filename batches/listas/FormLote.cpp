/*
 * Builds the batch form of one side from a PerfilFormLote. configuracaoLote turns the profile and
 * the side into the list's columns, order, colours and legends, and the constructor adds the tab
 * order and F2. "&Gerar Lote" checks the ticked rows and runs either the registration or the
 * rectification generation; both end in concluiExecucao with the portal hand-off. registra
 * launches one portal form per ticked record, and RetifManual1Click stores a manual rectification
 * date and drops the row. All these methods read the list through lista() and the side through
 * lado(), and they share the INCLUIR column as the tick mark.
 */
#include "batches/listas/FormLote.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "batches/envio/EnvioLote.h"
#include "batches/nucleo/ArquivoRegistro.h"
#include "batches/nucleo/ArquivoRetificacao.h"
#include "batches/nucleo/ListaLote.h"
#include "platform/Aviso.h"
#include "portal/EnderecoPortal.h"
#include "portal/Lancador.h"

#include <QPushButton>
#include <QTableView>

namespace {

// The tick column is used for the grid column, for checking what a run contains and for the F2
// lookup.
const QString Marca = QStringLiteral("INCLUIR");

FormListaMarcada::Configuracao configuracaoLote(const PerfilFormLote &p,
                                                const QList<int> &permissoes)
{
    // PerfilFormLote::lado starts as nullptr and is called here without a check, so every profile
    // must set it.
    const LadoLote &l = p.lado();
    FormListaMarcada::Configuracao c = configuracaoFormLote(l.sigla, permissoes);
    c.legenda = p.legenda;
    c.tipo = p.tipo;
    // Registrations (RETIFICACAO empty, 0 or 1) first and waiting rectifications after, each
    // kind with one client company's rows together (its name, then its key, so two companies
    // of one name never mix), then by record: a run makes one batch per adjacent company.
    c.classeOrdem = [](const ClientDataSet &lista, int linha) {
        // Class 0 sorts registrations ahead of rectifications, which get 1.
        return linhaDeRetificacao(lista, linha) ? 1 : 0;
    };
    // Rows sort by company name, then company key, then record key.
    c.ordem = {l.parte.lista, l.parte.coluna, l.chave};
    c.colunas = {{l.chave, QStringLiteral("Referência ") + l.sigla, 11},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"), 14},
                 {l.parte.lista, p.tituloParte, 18},
                 {QStringLiteral("MOEDA"), QStringLiteral("Moeda"), 5},
                 {QStringLiteral("VR_TOTAL"), QStringLiteral("Valor Total"), 10},
                 {l.valorPagamentos, p.tituloValor, 10},
                 {Marca, QStringLiteral("Incluir?"), 6}};
    c.rotuloGrade = p.rotuloGrade;
    c.rotuloTeclas =
        QStringLiteral("<F2> - Consulta / <F3> - Filtrar Seleção / <F5> - Recarregar ");
    c.legendas = {
        {QStringLiteral("lbInclusao"), p.legendaRegistrar, Qt::blue, &linhaARegistrar},
        {QStringLiteral("lbRetificacao"), p.legendaRetificacao, Qt::red, &linhaDeRetificacao}};
    // Row colour matches the two legends: red for rectification rows, blue for the rest.
    c.corLinha = [](const ClientDataSet &lista, int linha) {
        return linhaDeRetificacao(lista, linha) ? QColor(Qt::red) : QColor(Qt::blue);
    };
    c.tamanho = p.tamanho;
    return c;
}

} // namespace

FormLoteRegistro::FormLoteRegistro(const PerfilFormLote &perfil,
                                   const QList<int> &permissoes,
                                   QWidget *parent)
    : FormLoteBase(
          configuracaoLote(perfil, permissoes),
          perfil.lado(),
          QStringLiteral("Registrar RAS automaticamente via preenchimento no site"),
          [this] { return registra(); },
          QStringLiteral("popRet"),
          parent)
    , m_perfil(perfil)
{
    setObjectName(perfil.objeto);
    // The side's order: the buttons, then the two that tick and untick everything, or these two
    // first.
    auto *sair = findChild<QPushButton *>(QStringLiteral("btnSair"));
    auto *marcar = findChild<QPushButton *>(QStringLiteral("btnMarcar"));
    auto *desmarcar = findChild<QPushButton *>(QStringLiteral("btnDesmarcar"));
    // The tab chain starts at the grid. With marcarPrimeiro it runs grid, Marcar, Desmarcar,
    // action, Registrar, Sair; otherwise the two tick buttons come after Sair.
    QList<QWidget *> ordem{botaoAcao(), botaoRegistrar(), sair};
    if (perfil.marcarPrimeiro)
        ordem = QList<QWidget *>{marcar, desmarcar} + ordem;
    else
        ordem << marcar << desmarcar;
    QWidget *anterior = grade();
    for (QWidget *w : std::as_const(ordem)) {
        setTabOrder(anterior, w);
        anterior = w;
    }

    defineTecla(Qt::Key_F2, [this] { pesquisaEMarca(); });
}

bool FormLoteRegistro::executa()
{
    // An empty list or a missing current record ends without a message and asks for a rebuild.
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    // Returning false keeps the list as it is, so the user can correct the ticks.
    switch (conteudoExecucao(lista(), Marca)) {
    case ConteudoExecucao::Misto:
        mensagens().erro(m_perfil.loteMisto);
        return false;
    case ConteudoExecucao::Nada:
        mensagens().erro(m_perfil.nenhumMarcado);
        return false;
    case ConteudoExecucao::Retificacao:
        geraRetificacao();
        break;
    case ConteudoExecucao::Registro:
        geraRegistro();
        break;
    }
    return true;
}

void FormLoteRegistro::geraRegistro()
{
    const ResultadoExecucao r =
        geraArquivosRegistro(bancoConectado(), lado(), linhasExecucao(lista(), lado(), Marca));
    concluiExecucao(r, entregaPeloPortal());
}

void FormLoteRegistro::geraRetificacao()
{
    // The sales side (venda) writes RVS rectifications; the other side writes RAS rectifications.
    const TipoArquivo tipo =
        lado().venda ? TipoArquivo::RetificacaoRVS : TipoArquivo::RetificacaoRAS;
    // Rectification goes through the generic geraLotes with a rectification file builder, while
    // registration has its own generator.
    const ResultadoExecucao r = geraLotes(bancoConectado(),
                                          tipo,
                                          linhasExecucao(lista(), lado(), Marca),
                                          geradorArquivoRetificacao(lado()));
    concluiExecucao(r, entregaPeloPortal());
}

bool FormLoteRegistro::registra()
{
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    // Any answer other than Sim returns without launching anything.
    if (mensagens().pergunta(m_perfil.perguntaRegistrar) != Mensagens::Resposta::Sim)
        return true;
    // A throw inside the block stops the loop, so later records are not launched. executaComAviso
    // then reports the error under the profile's unit.
    executaComAviso(QStringLiteral("REGISTRAR O ") + lado().sigla, m_perfil.unidade, [this] {
        const QList<PedidoRegistroPortal> pedidos =
            pedidosRegistroPortal(bancoConectado(), lado(), lista(), Marca);
        const QString url = enderecoLogon(sessao().sHostLogon);
        const bool msg = sessao().lMsgBrowser;
        // Each window is modal: the next record starts when the portal has closed.
        for (const PedidoRegistroPortal &p : pedidos) {
            // There are four cases: side times rectification. Only rectifications pass p.numero.
            if (lado().venda && p.retificacao)
                LancadorPortal::Lanca(
                    PedidosPortal::RetificarRVS(p.nTipoAcao, url, p.id, p.numero, p.cnpjCpf, msg));
            else if (lado().venda)
                LancadorPortal::Lanca(
                    PedidosPortal::EnviarRVS(p.nTipoAcao, url, p.id, p.cnpjCpf, msg));
            else if (p.retificacao)
                LancadorPortal::Lanca(
                    PedidosPortal::RetificarRAS(p.nTipoAcao, url, p.id, p.numero, p.cnpjCpf, msg));
            else
                LancadorPortal::Lanca(
                    PedidosPortal::EnviarRAS(p.nTipoAcao, url, p.id, p.cnpjCpf, msg));
        }
    });
    return true;
}

void FormLoteRegistro::pesquisaEMarca()
{
    if (inerte())
        return;
    const QString id = pesquisaChave(PedidoPesquisa{.tabela = lado().registro,
                                                    .campoChave = lado().chave,
                                                    .opcoes = opcoesPesquisaRegistro(lado()),
                                                    .filtro = condicaoPesquisaLote(lado()),
                                                    .origem = lista().objectName()});
    // A key that is not in the list stops the lookup here, with nothing changed.
    const int linha = linhaDaChave(lista(), lado().chave, id);
    if (linha < 0)
        return;
    // The record chosen ends up ticked, whatever it was before.
    if (!lista().valorEm(linha, lista().indiceCampo(Marca)).toBool())
        alternaLinha(linha);
    lista().setLinha(linha);
    grade()->selectRow(linha);
}

void FormLoteRegistro::RetifManual1Click()
{
    if (inerte() || lista().isEmpty())
        return;
    const int linha = linhaAtual();
    // Only rectification rows can be marked rectified by hand.
    if (!linhaDeRetificacao(lista(), linha))
        return;
    // The key is read before the date dialog opens, so the current record cannot change in
    // between.
    const QString id = idAtual();
    const std::optional<QDate> data = perguntaDataRetificacao();
    if (!data)
        return;
    bool achou = false;
    // When saving fails, executaComAviso returns false and the row stays in the list.
    if (!executaComAviso(m_perfil.erroRetificacaoManual, m_perfil.unidade, [&] {
            achou = marcaRetificacaoManual(
                bancoConectado(), lado(), id, *data, m_perfil.acaoRetificacaoManual);
        }))
        return;
    // When no record was updated, the row is kept.
    if (achou)
        removeDaLista(lado().chave, id);
}

#include "moc_FormLote.cpp"
