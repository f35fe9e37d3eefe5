/*
 * Builds the amendment batch form on FormLoteBase. configuracaoAditivo turns the side's profile
 * into the tick list's columns, order, NBS formatting, legends and row colours, and the
 * constructor passes registra as the "&Registrar" action. executa sorts the ticked rows by kind
 * and calls geraLote for a single movement. geraLote feeds the ticked rows and the generator held
 * in m_gerador to geraLotes, then closes with concluiExecucao. registra opens the portal once per
 * ticked operation, and RetifManual1Click marks one rectification row done by hand and drops it
 * from the list.
 */
#include "batches/listas/FormLoteAditivo.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "batches/envio/EnvioLote.h"
#include "batches/janelas/ConclusaoLote.h"
#include "batches/nucleo/ArquivoAditivo.h"
#include "batches/nucleo/ListaAditivo.h"
#include "batches/nucleo/ListaLote.h"
#include "platform/Aviso.h"
#include "portal/EnderecoPortal.h"
#include "portal/Lancador.h"

#include <QPushButton>
#include <QTableView>

namespace {

// Name of the tick column, the same text configuracaoFormLote sets as the mark; every helper that
// reads the ticks is given this name.
const QString MarcaAditivo = QStringLiteral("INCLUIR");
// The operation field is the last key of the order and a grid column. Together with the record
// key, it picks the row removed after a manual mark.
const QString Operacao = QStringLiteral("ID_OPERACAO");

// Starts from the shared batch configuration named "Aditivo" and lays the side's caption, list
// type, columns, formats, legends and row colours over it.
FormListaMarcada::Configuracao configuracaoAditivo(const PerfilFormLoteAditivo &p,
                                                   const QList<int> &permissoes)
{
    const LadoLote &l = p.lado();
    FormListaMarcada::Configuracao c = configuracaoFormLote(QStringLiteral("Aditivo"), permissoes);
    c.legenda = p.legenda;
    c.tipo = p.tipo;
    c.dicaGrade = QStringLiteral("Selecione o Aditivo Desejado");
    // Amendments first and waiting amendment rectifications after, each kind with one client
    // company's rows together (its name, then its key), then by record and operation: a run
    // makes one batch per adjacent company.
    c.classeOrdem = [](const ClientDataSet &lista, int linha) {
        return linhaDeRetificacao(lista, linha) ? 1 : 0;
    };
    c.ordem = {l.parte.lista, l.parte.coluna, l.chave, Operacao};
    // clang-format off
    c.colunas = {{l.chave,                      QStringLiteral("Referência do ") + l.sigla, 11},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"),       14},
                 {l.numero,                     QStringLiteral("Número do ") + l.sigla,     11},
                 {l.parte.lista,                l.parte.titulo,                             18},
                 {Operacao,                     QStringLiteral("Operação"),                  6},
                 {QStringLiteral("ID_NBS"),     QStringLiteral("Código NBS"),               11},
                 {QStringLiteral("ID_PAIS"),    QStringLiteral("País"),                      4},
                 {QStringLiteral("VALOR"),      QStringLiteral("Valor Operação"),           10},
                 {MarcaAditivo,                        QStringLiteral("Incluir?"),                  6}};
    // clang-format on
    c.formatos = {{QStringLiteral("ID_NBS"), [](const QVariant &v) {
                       // Only the display of ID_NBS goes through TextoNBS.
                       return TextoNBS(v.toString());
                   }}};
    c.rotuloGrade = QStringLiteral("Selecione o Aditivo:");
    // Two legends, each with the predicate that says whether a row belongs to it; their colours
    // match the ones corLinha gives below.
    c.legendas = {{QStringLiteral("lbRegistrar"),
                   QStringLiteral("Aditivo a Registrar"),
                   Qt::blue,
                   &linhaARegistrar},
                  {QStringLiteral("lbRetificar"),
                   QStringLiteral("Aditivo a Retificar"),
                   Qt::red,
                   &linhaDeRetificacao}};
    // Any row linhaDeRetificacao refuses shows blue, so each row has one of the two legend
    // colours.
    c.corLinha = [](const ClientDataSet &lista, int linha) {
        return linhaDeRetificacao(lista, linha) ? QColor(Qt::red) : QColor(Qt::blue);
    };
    c.tamanho = QSize(1001, 498);
    return c;
}

// The amendment run or its rectification over the side.
GeradorRegistro geradorDoMovimento(const LadoLote &lado, Movimento movimento)
{
    // Any movement other than Retificacao, Registro included, gets the plain amendment generator.
    return movimento == Movimento::Retificacao ? geradorArquivoAditivoRetificacao(lado)
                                               : geradorArquivoAditivo(lado);
}

} // namespace

// The lambda captures this and is stored by the base as the "&Registrar" action. It reads
// m_perfil, which is only set after the base is built.
FormLoteAditivo::FormLoteAditivo(const PerfilFormLoteAditivo &perfil,
                                 const QList<int> &permissoes,
                                 QWidget *parent)
    : FormLoteBase(
          configuracaoAditivo(perfil, permissoes),
          perfil.lado(),
          QStringLiteral("Registrar Aditivo automaticamente via preenchimento no site"),
          [this] { return registra(); },
          QStringLiteral("popAditivo"),
          parent)
    , m_perfil(perfil)
    , m_gerador(&geradorDoMovimento)
{
    // The object name comes from the profile, for example frmRAS_Aditivo_XML10 on the RAS form.
    setObjectName(perfil.objeto);
    // F2 neither looks up nor edits; F3 and F5 are the base's.
    defineTecla(Qt::Key_F2, {});
}

bool FormLoteAditivo::executa()
{
    // Nothing to run on an empty list or a row without a key; true still asks for the list to be
    // rebuilt.
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    // conteudoExecucao reads the INCLUIR column of the ticked rows and reports only registrations,
    // only rectifications, both, or nothing.
    switch (conteudoExecucao(lista(), MarcaAditivo)) {
    case ConteudoExecucao::Misto:
        // The ticks stay for the user to mend.
        mensagens().erro(QStringLiteral(
            "Por favor selecione Aditivos para Registro e \rRetificação em Lotes diferentes!"));
        // false keeps the list as it is instead of rebuilding it.
        return false;
    case ConteudoExecucao::Nada:
        // Nothing to write and nothing to say: the list is only selected again.
        break;
    case ConteudoExecucao::Retificacao:
        geraLote(Movimento::Retificacao);
        break;
    case ConteudoExecucao::Registro:
        geraLote(Movimento::Registro);
        break;
    }
    return true;
}

void FormLoteAditivo::geraLote(Movimento movimento)
{
    // One call covers every ticked row. The file type and the generator both follow the movement,
    // so a rectification run writes rectification files with the rectification generator.
    const ResultadoExecucao r = geraLotes(bancoConectado(),
                                          tipoArquivoAditivo(lado(), movimento),
                                          linhasExecucaoAditivo(lista(), lado(), MarcaAditivo),
                                          m_gerador(lado(), movimento));
    // Ends the run with its box and hand-off; entregaPeloPortal picks how the files are handed on.
    concluiExecucao(r, entregaPeloPortal());
}

bool FormLoteAditivo::registra()
{
    // Same guard as executa.
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    // Any answer other than Sim leaves before the list is read.
    if (mensagens().pergunta(QStringLiteral("Enviar o(s) Aditivo(s) selecionado(s) para registro "
                                            "\rvia preenchimento no site?")) !=
        Mensagens::Resposta::Sim)
        return true;
    // The profile's unit is passed to executaComAviso, which ties a failure here to that unit's
    // lines.
    executaComAviso(QStringLiteral("REGISTRAR O ADITIVO"), m_perfil.unidade, [this] {
        const QList<PedidoAditivoPortal> pedidos =
            pedidosAditivoPortal(bancoConectado(), lado(), lista(), MarcaAditivo);
        // The logon address and the browser-message flag are read once from the session and shared
        // by every request.
        const QString url = enderecoLogon(sessao().sHostLogon);
        const bool msg = sessao().lMsgBrowser;
        // Each window is modal: the next operation starts when the portal has closed.
        for (const PedidoAditivoPortal &p : pedidos) {
            // The side picks the portal request: RVS on the sale side, RAS otherwise. Both take
            // the same fields.
            if (lado().venda)
                LancadorPortal::Lanca(PedidosPortal::EnviarAditivoRVS(
                    p.nTipoAcao, url, p.cnpjCpf, p.id, p.numero, p.operacao, msg));
            else
                LancadorPortal::Lanca(PedidosPortal::EnviarAditivoRAS(
                    p.nTipoAcao, url, p.cnpjCpf, p.id, p.numero, p.operacao, msg));
        }
    });
    return true;
}

void FormLoteAditivo::RetifManual1Click()
{
    // No manual mark while the form is inert or the list is empty.
    if (inerte() || lista().isEmpty())
        return;
    const int linha = linhaAtual();
    // Only rectification rows can be marked; on a row still to register the menu does nothing.
    if (!linhaDeRetificacao(lista(), linha))
        return;
    const QString id = idAtual();
    // The operation is read before the date box opens, from the row current at the click.
    const int operacao = lista().valorEm(linha, lista().indiceCampo(Operacao)).toInt();
    // A cancelled box or an invalid date gives nothing, and then nothing is marked.
    const std::optional<QDate> data = perguntaDataRetificacao();
    if (!data)
        return;
    bool achou = false;
    // achou says whether the database mark found the operation. A false from executaComAviso ends
    // the handler before achou is read.
    if (!executaComAviso(QStringLiteral("RETIFICAR MANUALMENTE O ADITIVO"), m_perfil.unidade, [&] {
            achou = marcaRetificacaoManualAditivo(bancoConectado(), lado(), id, operacao, *data);
        }))
        return;
    // Operation not found: the row stays in the list.
    if (!achou)
        return;
    // Only the row matching both the record key and this operation number goes, so the record's
    // other operations stay listed.
    removeDaLista(lado().chave, id, Operacao, QString::number(operacao));
    // With the last row gone, focus returns to the grid.
    if (lista().isEmpty())
        grade()->setFocus();
}

#include "moc_FormLoteAditivo.cpp"
