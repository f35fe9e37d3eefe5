/*
 * Implements the invoicing flows (registration, rectification and cancellation of one RP or RF)
 * without any widget. The flow kind decides two things: the action, through the three predicates,
 * and the side, through venda, which picks one of two LadoFaturamento values built once and
 * cached. Each value holds the module paths, the cell offsets in the portal's list and every audit
 * and message text for its side. carregaFaturamento reads what the flow types, the posicao
 * functions pick elements from the page texts, and confirmacaoRegistro reads the new number. The
 * grava functions then write the result and its audit row in one transaction, retried on conflict.
 */
#include "portal/FaturamentoPortal.h"

#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/Logs.h"
#include "batches/nucleo/LoteDigitado.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "portal/RegistroPortal.h"
#include "records/nucleo/EstadoRegistro.h"

bool fluxoFaturamento(int nTipoAcao)
{
    return registroFaturamento(nTipoAcao) || retificacaoFaturamento(nTipoAcao) ||
           cancelamentoFaturamento(nTipoAcao);
}

bool registroFaturamento(int nTipoAcao)
{
    return nTipoAcao == 12 || nTipoAcao == 13;
}

bool retificacaoFaturamento(int nTipoAcao)
{
    return nTipoAcao == 20 || nTipoAcao == 21;
}

bool cancelamentoFaturamento(int nTipoAcao)
{
    return nTipoAcao == 22 || nTipoAcao == 23;
}

namespace {

// Only the odd kinds 13, 21 and 23 take the sale side. 12, 20, 22 and any number outside the
// invoicing kinds fall to the other side, so ladoFaturamento never fails.
bool venda(int nTipoAcao)
{
    return nTipoAcao == 13 || nTipoAcao == 21 || nTipoAcao == 23;
}

LadoFaturamento montaLadoFaturamento(bool venda)
{
    LadoFaturamento l;
    l.lado = venda ? &ladoRVS() : &ladoRAS();
    // The payment abbreviation goes into every text below. With siglaPagamento "RP", for example,
    // textoCancelado reads "O RP foi cancelado com sucesso:".
    const QString s = l.lado->siglaPagamento;
    // paginasFaturamento repeats the same module prefix choice, so both must stay in step for the
    // flow's pages to match.
    const QString m = venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/");
    l.inicioRegistro = m + QStringLiteral("faturamentoIncluir.do");
    l.inicioRetificacao = m + QStringLiteral("faturamentoRetificar.do");
    l.inicioCancelamento = m + QStringLiteral("faturamentoCancelar.do");
    l.tabelaRetificacao = l.lado->estadoPagamento.historico;
    // The sale side's list has one more cell before the dates.
    l.desvioNbs = 1;
    l.desvioInicio = venda ? 7 : 6;
    l.desvioConclusao = venda ? 8 : 7;
    l.desvioItem = venda ? 10 : 9;
    // This assigns only the TextosEnvioWeb base part (the registration and rectification actions
    // and messages) from the shared texts builder. The invoicing fields set before and after it
    // are untouched.
    static_cast<TextosEnvioWeb &>(l) = textosEnvioWeb(s);
    l.textoCancelado = QStringLiteral("O %1 foi cancelado com sucesso:").arg(s);
    l.acaoCancelamento = QStringLiteral("Cancelamento Automático de %1 em ").arg(s);
    l.acaoCancelamentoFalha = QStringLiteral("Cancelamento Automático de %1 falhou em ").arg(s);
    l.mensagemCancelamento = QStringLiteral("%1 cancelado com sucesso!").arg(s);
    l.mensagemCancelamentoFalha =
        QStringLiteral("ATENÇÃO!!!\r%1 NÃO CANCELADO!\rHouve uma falha na conclusão do envio "
                       "do cancelamento do %1.")
            .arg(s);
    return l;
}

// Audit rows carry the day and month as two digits and the year as four digits, separated by
// slashes, with the time of day dropped.
QString dataCurtaFaturamento(const QDateTime &momento)
{
    return momento.date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Used to compare cells that the portal shows with separators against codes stored as plain
// digits. Surrounding spaces are trimmed after the punctuation is removed.
QString semPontuacao(const QString &texto)
{
    return RetiraPontuacao(texto).trimmed();
}

} // namespace

const LadoFaturamento &ladoFaturamento(int nTipoAcao)
{
    // Function-local statics are built once on first use, and their initialization is thread-safe
    // in C++11. The returned references therefore stay valid for the rest of the program.
    static const LadoFaturamento rp = montaLadoFaturamento(false);
    static const LadoFaturamento rf = montaLadoFaturamento(true);
    return venda(nTipoAcao) ? rf : rp;
}

// Kind 22, for example, gives the four cancellation paths, each prefixed with "/SiscoservAqui/". A
// kind outside the invoicing kinds leaves nomes empty and returns an empty list.
QStringList paginasFaturamento(int nTipoAcao)
{
    const QString m =
        venda(nTipoAcao) ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/");
    QStringList nomes;
    if (registroFaturamento(nTipoAcao))
        nomes = {QStringLiteral("faturamentoIncluir.do"),
                 QStringLiteral("faturamentoConsultarRegistro.do"),
                 QStringLiteral("faturamentoPrepararInclusaoItem.do"),
                 QStringLiteral("faturamentoIncluirItem.do"),
                 QStringLiteral("faturamentoExibirTelaMovTempBens.do"),
                 QStringLiteral("faturamentoEnviarFatura.do"),
                 QStringLiteral("salvarResponsavel.do"),
                 QStringLiteral("faturamentoFinalizarMovTempBens.do")};
    else if (retificacaoFaturamento(nTipoAcao))
        nomes = {QStringLiteral("faturamentoRetificar.do"),
                 QStringLiteral("faturamentoPesquisarFaturamentos.do"),
                 QStringLiteral("faturamentoRetificarFatura.do"),
                 QStringLiteral("faturamentoPrepararRetificarItem.do"),
                 QStringLiteral("faturamentoConfirmarRetificarItemFatura.do"),
                 QStringLiteral("faturamentoSalvarRetificacao.do"),
                 QStringLiteral("salvarResponsavel.do")};
    else if (cancelamentoFaturamento(nTipoAcao))
        nomes = {QStringLiteral("faturamentoCancelar.do"),
                 QStringLiteral("faturamentoPesquisarFaturamentos.do"),
                 QStringLiteral("faturamentoCancelarFatura.do"),
                 QStringLiteral("salvarResponsavel.do")};
    QStringList r;
    for (const QString &n : std::as_const(nomes))
        r << m + n;
    return r;
}

// Registration is the fallback: any kind that is neither rectification nor cancellation, including
// non-invoicing kinds, gets inicioRegistro.
QString inicioFaturamento(int nTipoAcao)
{
    const LadoFaturamento &l = ladoFaturamento(nTipoAcao);
    if (retificacaoFaturamento(nTipoAcao))
        return l.inicioRetificacao;
    if (cancelamentoFaturamento(nTipoAcao))
        return l.inicioCancelamento;
    return l.inicioRegistro;
}

std::optional<Faturamento> carregaFaturamento(QSqlDatabase db,
                                              const LadoFaturamento &l,
                                              const QString &idRegistro,
                                              const QString &id)
{
    const LadoLote &lado = *l.lado;
    // Table and column names come from the side's LadoLote and are spliced in with arg. Only the
    // two key values are bound as parameters.
    Consulta c(db,
               QStringLiteral("SELECT DOCUMENTO, %1, %2 FROM %3 WHERE %4 = :reg AND %5 = :id")
                   .arg(lado.dataPagamento,
                        lado.numeroPagamento,
                        lado.pagamento,
                        lado.chave,
                        lado.chavePagamento));
    c.bind(QStringLiteral(":reg"), idRegistro);
    c.bind(QStringLiteral(":id"), id);
    c.executa();
    // No header row means no RP (RF). Only the first row is read even if the key matched several.
    if (!c.proximo())
        return std::nullopt;
    Faturamento f;
    f.idRegistro = idRegistro;
    f.id = id;
    f.documento = c.valor(0).toString().trimmed();
    f.data = c.valor(1).toDate();
    f.numero = c.valor(2).toString().trimmed();

    // The LEFT JOIN keeps value rows whose operation row is gone. Their O columns come back null,
    // which leaves nbs empty and both dates invalid, and posicaoItemOperacao then rejects such
    // items.
    Consulta v(db,
               QStringLiteral("SELECT D.ID_OPERACAO, D.%1, D.%2, O.ID_NBS, O.DATA_INICIO, "
                              "O.DATA_CONCLUSAO FROM %3 D LEFT JOIN %4 O ON O.%5 = D.%5 AND "
                              "O.ID_OPERACAO = D.ID_OPERACAO WHERE D.%5 = :reg AND D.%6 = :id "
                              "ORDER BY D.ID_OPERACAO, D.%7")
                   .arg(lado.valorLinhaPagamento,
                        lado.valorLinhaExterior,
                        lado.dadosPagamento,
                        lado.operacao,
                        lado.chave,
                        lado.chavePagamento,
                        lado.chaveLinhaPagamento));
    v.bind(QStringLiteral(":reg"), idRegistro);
    v.bind(QStringLiteral(":id"), id);
    v.executa();
    while (v.proximo()) {
        ItemFaturamento i;
        i.operacao = v.valor(0).toInt();
        // A value that decimalDoValor cannot give at two decimals counts as zero cents instead of
        // failing the read.
        i.valor = decimalDoValor(v.valor(1), 2).value_or(0);
        i.valorExterior = decimalDoValor(v.valor(2), 2).value_or(0);
        i.nbs = v.valor(3).toString().trimmed();
        i.inicio = v.valor(4).toDate();
        i.conclusao = v.valor(5).toDate();
        f.itens << i;
    }
    return f;
}

// "123456789012" becomes "12/3456789012". Any other length, or any character outside ASCII 0 to 9,
// gives an empty string, which posicaoLinhaFaturamento never matches.
QString linhaFaturamento(const QString &numero)
{
    const QString n = numero.trimmed();
    if (n.size() != 12)
        return {};
    for (const QChar c : n)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return n.left(2) + QLatin1Char('/') + n.mid(2);
}

int posicaoItemOperacao(const LadoFaturamento &l,
                        const QStringList &textos,
                        const ItemFaturamento &item)
{
    // An item whose operation is gone has no NBS or dates, so it can never match a line.
    if (item.nbs.isEmpty() || !item.inicio.isValid() || !item.conclusao.isValid())
        return -1;
    const QString operacao = QString::number(item.operacao);
    const QString inicio = dataPortal(item.inicio);
    const QString conclusao = dataPortal(item.conclusao);
    // desvioItem is the largest offset, so this bound keeps every cell read inside the list. On
    // the RP side, an operation number at position 40 is checked against NBS 41, start 46 and
    // conclusion 47, and the result is the link at 49. The first matching line wins.
    for (int i = 0; i + l.desvioItem < textos.size(); ++i)
        if (semPontuacao(textos.at(i)) == operacao &&
            semPontuacao(textos.at(i + l.desvioNbs)) == item.nbs &&
            textos.at(i + l.desvioInicio).trimmed() == inicio &&
            textos.at(i + l.desvioConclusao).trimmed() == conclusao)
            return i + l.desvioItem;
    return -1;
}

int posicaoLinhaFaturamento(const QStringList &textos, const QString &linha)
{
    // An empty line, from a number linhaFaturamento rejected, would otherwise match blank cells.
    if (linha.isEmpty())
        return -1;
    for (int i = 0; i < textos.size(); ++i)
        if (textos.at(i).trimmed() == linha)
            return i;
    return -1;
}

int posicaoItemRetificacao(const QStringList &textos, const QString &nbs, int ocorrencia)
{
    if (nbs.isEmpty())
        return -1;
    int vista = 0;
    // Because && short-circuits, vista counts only "NBS" labels whose value two cells later equals
    // the code. With ocorrencia 1, the second such label wins and its link 24 cells later is
    // returned. Labels in the last 24 cells are never examined.
    for (int i = 0; i + 24 < textos.size(); ++i)
        if (textos.at(i).trimmed() == QLatin1String("NBS") &&
            semPontuacao(textos.at(i + 2)) == nbs && vista++ == ocorrencia)
            return i + 24;
    return -1;
}

int ocorrenciaNbs(const QList<ItemFaturamento> &itens, int indice)
{
    // indice must be a valid index into itens whenever earlier items exist. For codes A, B, A, A
    // and indice 3 the result is 2, so the third portal item with code A is opened.
    int n = 0;
    for (int i = 0; i < indice && i < itens.size(); ++i)
        if (itens.at(i).nbs == itens.at(indice).nbs)
            ++n;
    return n;
}

bool pedeVinculacaoBens(const QStringList &textos)
{
    for (const QString &t : textos)
        if (t.trimmed().toUpper().startsWith(QStringLiteral("2. VINCULA")))
            return true;
    return false;
}

ConfirmacaoRegistro confirmacaoRegistro(const QStringList &textos)
{
    ConfirmacaoRegistro c;
    // Only the first "**" text is used. mid(3, 13) skips the two stars and one more character. A
    // shown "12/3456789012" gives numero "123456789012", which zerado compares with twelve zeros.
    // A page with no "**" text leaves linha false and both strings empty.
    for (const QString &t : textos)
        if (t.startsWith(QLatin1String("**"))) {
            c.linha = true;
            c.mostrado = t.mid(3, 13);
            c.numero = RetiraPontuacao(c.mostrado).trimmed();
            break;
        }
    return c;
}

// Each confirmation's writes are tried again when another workstation's save held the batch the
// row leaves (revisaLotes): the registry has the answer, so it must not be lost to a meeting.
bool gravaRegistroFaturamento(QSqlDatabase db,
                              const LadoFaturamento &l,
                              const QString &idRegistro,
                              const QString &id,
                              const QString &numero,
                              const QDateTime &momento)
{
    const LadoLote &lado = *l.lado;
    bool achou = false;
    // repeteEmConflito may run the lambda more than once. achou is reassigned on each run, so the
    // result returned is the last attempt's. A missing row returns before commit, so no audit row
    // is kept.
    repeteEmConflito(db, [&] {
        Transacao t(db);
        achou = registraForaDoLote(
            db, lado, AlvoEstado::Pagamento, {idRegistro, id}, numero, momento.date());
        if (!achou)
            return;
        // The audit text is the registration action, the short date, " - " and the trimmed new
        // number.
        gravaLogTabela(lado.sigla,
                       idRegistro.trimmed(),
                       l.acaoRegistro + dataCurtaFaturamento(momento) + QStringLiteral(" - ") +
                           numero.trimmed());
        t.commit();
    });
    return achou;
}

bool gravaRetificacaoFaturamento(QSqlDatabase db,
                                 const LadoFaturamento &l,
                                 const QString &idRegistro,
                                 const QString &id,
                                 const QDateTime &momento)
{
    const LadoLote &lado = *l.lado;
    bool achou = false;
    // Same retry and early return as the registration. The audit row carries no number, only the
    // action and the date.
    repeteEmConflito(db, [&] {
        Transacao t(db);
        achou = retificaForaDoLote(db, lado, AlvoEstado::Pagamento, {idRegistro, id}, momento);
        if (!achou)
            return;
        gravaLogTabela(
            lado.sigla, idRegistro.trimmed(), l.acaoRetificacao + dataCurtaFaturamento(momento));
        t.commit();
    });
    return achou;
}

bool gravaCancelamentoFaturamento(QSqlDatabase db,
                                  const LadoFaturamento &l,
                                  const QString &idRegistro,
                                  const QString &id,
                                  const QDateTime &momento)
{
    const LadoLote &lado = *l.lado;
    bool achou = false;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        // Unlike the other two write-backs, cancellation passes only the date and no AlvoEstado.
        achou = cancelaForaDoLote(db, lado, {idRegistro, id}, momento.date());
        if (!achou)
            return;
        gravaLogTabela(
            lado.sigla, idRegistro.trimmed(), l.acaoCancelamento + dataCurtaFaturamento(momento));
        t.commit();
    });
    return achou;
}

void gravaFalhaFaturamento(int nTipoAcao, const QString &idRegistro, const QDateTime &momento)
{
    const LadoFaturamento &l = ladoFaturamento(nTipoAcao);
    // Registration's failure text is the fallback for any kind that is neither rectification nor
    // cancellation.
    const QString acao = retificacaoFaturamento(nTipoAcao)    ? l.acaoRetificacaoFalha
                         : cancelamentoFaturamento(nTipoAcao) ? l.acaoCancelamentoFalha
                                                              : l.acaoRegistroFalha;
    gravaLogTabela(l.lado->sigla, idRegistro.trimmed(), acao + dataCurtaFaturamento(momento));
}

QString mensagemFalhaFaturamento(int nTipoAcao, const QString &motivo)
{
    const LadoFaturamento &l = ladoFaturamento(nTipoAcao);
    const QString texto = retificacaoFaturamento(nTipoAcao)    ? l.mensagemRetificacaoFalha
                          : cancelamentoFaturamento(nTipoAcao) ? l.mensagemCancelamentoFalha
                                                               : l.mensagemRegistroFalha;
    // The reason goes on its own line, joined by '\r' as in the messages built above. A motivo of
    // "x" gives the text, then '\r', then "x".
    return motivo.isEmpty() ? texto : texto + QLatin1Char('\r') + motivo;
}

QString mensagemFaturamento(int nTipoAcao, const QString &mostrado)
{
    const LadoFaturamento &l = ladoFaturamento(nTipoAcao);
    if (retificacaoFaturamento(nTipoAcao))
        return l.mensagemRetificacao;
    if (cancelamentoFaturamento(nTipoAcao))
        return l.mensagemCancelamento;
    // Only registration appends the number as shown, for example mensagemRegistro followed by
    // "12/3456789012".
    return l.mensagemRegistro + mostrado;
}
