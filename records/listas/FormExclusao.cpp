/*
 * Builds the two mass-exclusion forms on top of FormListaMarcada, one for whole records and one
 * for single payments. Each form passes its side's configuration to the base: the list type, the
 * widget names, the columns and the "EXCLUIR" tick column. The base calls executa when the action
 * button is pressed. After the user confirms, executa gathers the keys of the ticked rows and
 * then, inside executaComAviso, deletes them one at a time under a progress bar. A row whose
 * deletion succeeds leaves the list through removeDaLista; a row that fails goes into a list of
 * refusals shown at the end. Returning true lets the base rebuild the list; returning false leaves
 * it as it stands.
 */
#include "records/listas/FormExclusao.h"

#include "base/dados/uDM.h"
#include "batches/nucleo/LoteDigitado.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/ExclusaoMassa.h"
#include "records/nucleo/ListaMarcada_Regras.h"

// Each entry gives a field, its title and its width in digit widths; the base widens each column
// by 12 pixels more, so a width of 14 becomes 14 times the width of '0' plus 12 pixels.
QList<FormListaMarcada::Coluna> colunasListaRegistro(const LadoLote &lado)
{
    // The sale-side lists give the date and the document more room.
    const int data = lado.venda ? 14 : 12;
    const int documento = lado.venda ? 30 : 22;
    return {{lado.chave, QStringLiteral("Referência do ") + lado.sigla, 14},
            {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"), 16},
            {lado.numero, QStringLiteral("Número do ") + lado.sigla, 13},
            {lado.listaDataRegistro, QStringLiteral("Data Reg. ") + lado.sigla, data},
            {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), documento},
            {QStringLiteral("MOEDA"), QStringLiteral("Moeda"), 6},
            {QStringLiteral("VR_TOTAL"), QStringLiteral("Valor Total"), 15}};
}

namespace {

// The rows are sorted by the record key alone. The tick field is appended after the shared columns
// and is the same field named in c.marca, so the base gives it no "Sim"/"Não" formatter.
FormListaMarcada::Configuracao configuracaoRegistro(const LadoLote &lado,
                                                    const QList<int> &permissoes)
{
    FormListaMarcada::Configuracao c;
    c.legenda = QStringLiteral(" Exclusão em Massa - ") + lado.sigla;
    c.tipo = lado.venda ? TipoLista::RVS_Excl : TipoLista::RAS_Excl;
    c.nomeLista = QStringLiteral("cds") + lado.sigla;
    c.nomeGrade = QStringLiteral("dbg") + lado.sigla;
    c.dicaGrade = QStringLiteral("Selecione o %1 Desejado").arg(lado.sigla);
    c.marca = QStringLiteral("EXCLUIR");
    c.ordem = {lado.chave};
    c.colunas = colunasListaRegistro(lado);
    c.colunas << FormListaMarcada::Coluna{QStringLiteral("EXCLUIR"), QStringLiteral("Excluir?"), 8};
    c.nomeBotao = QStringLiteral("btnExcluir");
    c.legendaBotao = QStringLiteral("&Excluir");
    // Setting this text makes the base refuse to run the main button when no row is ticked.
    c.nenhumMarcado = QStringLiteral("Selecione pelo menos um %1 para excluir!").arg(lado.sigla);
    c.permissoes = permissoes;
    return c;
}

// One record can have several payments, so the rows are sorted by the record key and then by the
// payment key, and a row is identified by both keys together.
FormListaMarcada::Configuracao configuracaoPagamento(const LadoLote &lado,
                                                     const QList<int> &permissoes)
{
    const QString &p = lado.siglaPagamento;
    FormListaMarcada::Configuracao c;
    c.legenda = QStringLiteral(" Exclusão em Massa - ") + p;
    c.tipo = lado.venda ? TipoLista::RVS_RF_Excl : TipoLista::RAS_RP_Excl;
    c.nomeLista = QStringLiteral("cds") + p;
    c.nomeGrade = QStringLiteral("dbg") + p;
    c.dicaGrade = QStringLiteral("Selecione o %1 Desejado").arg(p);
    c.marca = QStringLiteral("EXCLUIR");
    // The pair of keys is also the pair that removeDaLista matches when a deleted payment leaves
    // the list.
    c.ordem = {lado.chave, lado.chavePagamento};
    c.colunas = {
        {lado.chave, QStringLiteral("Referência do ") + lado.sigla, 14},
        {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"), lado.venda ? 29 : 16},
        {lado.numero, QStringLiteral("Número do ") + lado.sigla, 13},
        {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), lado.venda ? 28 : 22},
        // "Data Faturamento" needs more room than "Data Pagto.".
        {lado.dataPagamento,
         lado.venda ? QStringLiteral("Data Faturamento") : QStringLiteral("Data Pagto."),
         lado.venda ? 16 : 12},
        {lado.numeroPagamento, QStringLiteral("Nº Reg. ") + p, 13},
        {lado.dataRegistroPagamento, QStringLiteral("Data Reg. ") + p, 12},
        {QStringLiteral("EXCLUIR"), QStringLiteral("Excluir?"), 8}};
    c.nomeBotao = QStringLiteral("btnExcluir");
    c.legendaBotao = QStringLiteral("&Excluir");
    c.nenhumMarcado = QStringLiteral("Selecione pelo menos um %1 para excluir!").arg(p);
    c.permissoes = permissoes;
    return c;
}

} // namespace

FormExclusaoRegistro::FormExclusaoRegistro(const LadoLote &lado,
                                           const QString &unidade,
                                           const QList<int> &permissoes,
                                           QWidget *parent)
    : FormListaMarcada(configuracaoRegistro(lado, permissoes), parent)
    , m_lado(lado)
    , m_unidade(unidade)
{
}

// The confirmation box defaults to "Não", so a stray Enter does not delete anything. Declining
// also returns true, so the base rebuilds the list just as it does after a run.
bool FormExclusaoRegistro::executa()
{
    const QString &s = m_lado.sigla;
    const auto resposta = mensagens().perguntaComIcone(
        QStringLiteral("ATENÇÃO!!!\rEste procedimento irá EXCLUIR TODOS OS %1 SELECIONADOS!\r"
                       "Tem certeza que deseja prosseguir?")
            .arg(s),
        Mensagens::Icone::Aviso,
        Mensagens::Resposta::Nao);
    if (resposta == Mensagens::Resposta::Sim) {
        // All ticked keys are collected before the loop starts, because each successful deletion
        // removes its row from the list while the loop is still running.
        const QStringList ids = valoresMarcados(lista(), m_lado.chave, QStringLiteral("EXCLUIR"));
        QStringList ausentes; // deleted elsewhere since the list was built
        const bool ok =
            executaComAviso(QStringLiteral("EXCLUIR %1 EM MASSA ").arg(s), m_unidade, [&] {
                const QString texto =
                    QStringLiteral("Excluindo %1 Selecionado(s), Aguarde...").arg(s);
                // The counter is advanced before each deletion. With three ids, the bar shows 1 of
                // 3 while the first record is being deleted.
                EtapaProgresso barra(int(ids.size()), texto);
                int n = 0;
                for (const QString &id : ids) {
                    barra.avanca(++n, texto);
                    // Each deletion is its own transaction: one that fails keeps the ones
                    // done before it, and its record stays ticked in the list.
                    if (excluiRegistroEmMassa(bancoConectado(), m_lado, id, excluiDosLotes))
                        removeDaLista(m_lado.chave, id);
                    else
                        ausentes << s + QLatin1Char(' ') + id.trimmed() +
                                        QStringLiteral(" não encontrado!");
                }
            });
        // When ok is false, this returns false so that the base skips reconstroiLista; the rows
        // already deleted have left the list one by one.
        if (!ok)
            return false; // the rows not reached stay ticked; no rebuild
        // The header counts the refusals. With two failures on the RAS side it reads "Os 2 RAS
        // abaixo não foram excluídos:".
        mostraRecusas(
            ausentes,
            QStringLiteral("Os %1 %2 abaixo não foram excluídos:").arg(ausentes.size()).arg(s));
    }
    return true;
}

FormExclusaoPagamento::FormExclusaoPagamento(const LadoLote &lado,
                                             const QString &unidade,
                                             const QList<int> &permissoes,
                                             QWidget *parent)
    : FormListaMarcada(configuracaoPagamento(lado, permissoes), parent)
    , m_lado(lado)
    , m_unidade(unidade)
{
}

bool FormExclusaoPagamento::executa()
{
    const QString &p = m_lado.siglaPagamento;
    const auto resposta = mensagens().perguntaComIcone(
        QStringLiteral("ATENÇÃO!!!\rEste procedimento irá EXCLUIR TODOS OS %1s SELECIONADOS!\r"
                       "Tem certeza que deseja prosseguir?")
            .arg(p),
        Mensagens::Icone::Aviso,
        Mensagens::Resposta::Nao);
    if (resposta == Mensagens::Resposta::Sim) {
        // The payment key alone is not enough, so each ticked row keeps its record key and its
        // payment key as a pair.
        QList<QPair<QString, QString>> chaves;
        ClientDataSet &l = lista();
        // The field indices are looked up once, before the rows are scanned by position.
        const int cRegistro = l.indiceCampo(m_lado.chave);
        const int cPagamento = l.indiceCampo(m_lado.chavePagamento);
        const int cMarca = l.indiceCampo(QStringLiteral("EXCLUIR"));
        for (int i = 0; i < l.recordCount(); ++i)
            if (l.valorEm(i, cMarca).toBool())
                chaves << qMakePair(l.valorEm(i, cRegistro).toString(),
                                    l.valorEm(i, cPagamento).toString());
        // The local alias lets the callback below capture the side by reference without capturing
        // this.
        const LadoLote &lado = m_lado;
        QStringList ausentes; // deleted elsewhere since the list was built
        const bool ok =
            executaComAviso(QStringLiteral("EXCLUIR %1 EM MASSA ").arg(p), m_unidade, [&] {
                const QString texto =
                    QStringLiteral("Excluindo %1(s) Selecionado(s), Aguarde...").arg(p);
                EtapaProgresso barra(int(chaves.size()), texto);
                int n = 0;
                for (const auto &[registro, pagamento] : std::as_const(chaves)) {
                    barra.avanca(++n, texto);
                    // The callback receives the connection and the record id, and rewrites that
                    // record's paid value from the payments still stored.
                    if (excluiPagamentoEmMassa(
                            bancoConectado(),
                            lado,
                            registro,
                            pagamento,
                            [&lado](QSqlDatabase db, const QString &id) {
                                gravaValorPagamentos(db, lado, id);
                            },
                            excluiDosLotes))
                        removeDaLista(lado.chave, registro, lado.chavePagamento, pagamento);
                    else
                        ausentes << p + QLatin1Char(' ') + registro.trimmed() +
                                        QStringLiteral(" - ") + pagamento.trimmed() +
                                        QStringLiteral(" não encontrado!");
                }
            });
        if (!ok)
            return false; // the rows not reached stay ticked; no rebuild
        mostraRecusas(
            ausentes,
            QStringLiteral("Os %1 %2s abaixo não foram excluídos:").arg(ausentes.size()).arg(p));
    }
    return true;
}

#include "moc_FormExclusao.cpp"
