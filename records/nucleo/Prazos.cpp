/*
 * Computes the deadlines of a record, of its operations and of its live payments, and reads them
 * for one record or for a list. leConjunto runs three statements in order: the records, then their
 * operations, then their live payments. Each operation's deadline comes from its start, and the
 * record's deadline is the earliest of them. A payment's deadline depends on its payment date, the
 * start of its reference operation and the record's registry date. lePrazos and lePrazosListados
 * differ only in which records they select.
 */
#include "records/nucleo/Prazos.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/Calendario.h"
#include "base/funcoes/CodigosTabela.h"
#include "db/dataset/DataSet.h"
#include "records/nucleo/LinhasVivas.h"

#include <QHash>
#include <QStringList>

namespace {

// A stored date equal to this one counts as no date: temData rejects it, and dataDe turns it into
// an invalid QDate.
const QDate kDataZero(1899, 12, 30);
const QDate kNovaRegra(2014, 1, 1); // from here on an operation has 3 months, before it 6

QDate dataDe(const QVariant &v)
{
    const QDate d = v.toDate();
    return temData(d) ? d : QDate();
}

} // namespace

bool temData(const QDate &data)
{
    return data.isValid() && data != kDataZero;
}

Prazo prazoOperacao(const QDate &inicio)
{
    if (!temData(inicio))
        return std::nullopt;
    // Only the month the addition lands in counts: the day of the start plays no part.
    const int meses = inicio < kNovaRegra ? 6 : 3;
    // Example: a start of 2014-03-20 gives 2014-03-01 plus 3 months, so 2014-06-01 goes to
    // UltimoDiaUtil. A start of 2013-12-31 gives 2013-12-01 plus 6 months, so it lands on the same
    // 2014-06-01.
    return UltimoDiaUtil(true, QDate(inicio.year(), inicio.month(), 1).addMonths(meses));
}

Prazo prazoMaisCedo(const Prazo &a, const Prazo &b)
{
    // A missing deadline loses to a present one; when both are missing the result is missing.
    if (!a)
        return b;
    if (!b)
        return a;
    return qMin(*a, *b);
}

Prazo prazoPagamento(const QDate &dataPagamento,
                     const QDate &inicioOperacao,
                     const QDate &dataRegistro)
{
    if (!temData(dataPagamento))
        return std::nullopt;
    QDate base = dataPagamento;
    // A payment on or before its operation's start counts from the registry date instead. Example:
    // paid 2024-01-10 with a start of 2024-01-15 uses the registry date. Paid 2024-02-05 uses
    // February, so 2024-03-01 goes to UltimoDiaUtil.
    if (temData(inicioOperacao) && dataPagamento <= inicioOperacao)
        base = dataRegistro;
    if (!temData(base))
        return std::nullopt; // paid before the start of a record not registered yet
    return UltimoDiaUtil(true, QDate(base.year(), base.month(), 1).addMonths(1));
}

QDate prazoRPC(int anoApuracao)
{
    // Example: the year 2023 passes 2024-06-01.
    return UltimoDiaUtil(true, QDate(anoApuracao + 1, 6, 1));
}

std::optional<PrazoRPCLido> lePrazoRPC(QSqlDatabase db, const QString &id)
{
    Consulta r(db, QStringLiteral("SELECT ANO_APURACAO FROM RPC WHERE ID_RPC = :id"));
    r.bind(QStringLiteral("id"), id);
    r.executa();
    // A missing RPC gives nullopt. An RPC whose year is null or not positive gives a read with no
    // year and no limit.
    if (!r.proximo())
        return std::nullopt;
    PrazoRPCLido p;
    const QVariant ano = r.valor(0);
    if (!ano.isNull() && ano.toInt() > 0) {
        p.anoApuracao = ano.toInt();
        p.limite = prazoRPC(p.anoApuracao);
    }
    return p;
}

namespace {

// Which records a read takes: one condition over the record table aliased R, its value bound.
struct SelecaoRegistros
{
    QString condicao; // "R.ID_RAS = :v"; empty: every record
    QVariant valor;
};

QString onde(const SelecaoRegistros &s, const QString &mais = {})
{
    QStringList c;
    if (!s.condicao.isEmpty())
        c << s.condicao;
    if (!mais.isEmpty())
        c << mais;
    // Returns either nothing or " WHERE a AND b", with a leading space so it can follow a table or
    // join directly.
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

void liga(Consulta &c, const SelecaoRegistros &s)
{
    // :v is bound only when a condition holds it, so an empty selection binds nothing.
    if (!s.condicao.isEmpty())
        c.bind(QStringLiteral("v"), s.valor);
}

// The one reading of records with their deadlines, for a single record and for lists alike: the
// records, then all their operations, then all their live payments, each one statement. Table
// and column names come from the side descriptor, never from input.
QList<PrazosListados> leConjunto(QSqlDatabase db,
                                 const LadoLote &lado,
                                 const SelecaoRegistros &sel,
                                 const std::function<void(int)> &aoContar)
{
    QList<PrazosListados> lista;
    // Record key to index in lista, so that operation and payment rows find their record; rows
    // whose key is not found are skipped.
    QHash<QString, qsizetype> posicao;
    {
        Consulta r(db,
                   QStringLiteral("SELECT R.%1, R.REFERENCIA, R.%2, R.%3, R.ID_MOEDA, M.DESCRICAO, "
                                  "R.VR_TOTAL, R.%4, A.NOME FROM %5 R "
                                  "LEFT JOIN MOEDA M ON %7 "
                                  "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.%4%6 ORDER BY R.%1")
                       .arg(lado.chave,
                            lado.dataRegistro,
                            lado.numero,
                            lado.parte.coluna,
                            lado.registro,
                            onde(sel),
                            sqlMesmoCodigo(QStringLiteral("ID_MOEDA"),
                                           QStringLiteral("M"),
                                           QStringLiteral("R"))));
        liga(r, sel);
        r.executa();
        while (r.proximo()) {
            PrazosListados p;
            p.chave = r.valor(0).toString();
            p.referencia = r.valor(1).toString();
            p.dataRegistro = dataDe(r.valor(2));
            p.numero = r.valor(3).toString();
            p.moeda = r.valor(4).toString();
            p.descricaoMoeda = r.valor(5).toString();
            p.valorTotal = r.valor(6);
            p.parte = r.valor(7);
            p.nomeParte = r.valor(8).toString();
            posicao.insert(p.chave, lista.size());
            lista << p;
        }
    }
    // Called with the record count before operations and payments are read.
    if (aoContar)
        aoContar(int(lista.size()));
    // With no records, the operation and payment statements are not run.
    if (lista.isEmpty())
        return lista;

    // Start dates by record and operation: a payment's reference operation may be any of the
    // record's operations.
    QHash<QString, QHash<int, QDate>> inicios;
    {
        Consulta o(db,
                   QStringLiteral("SELECT O.%1, O.ID_OPERACAO, O.ID_NBS, O.DATA_INICIO FROM %2 O "
                                  "JOIN %3 R ON R.%1 = O.%1%4 ORDER BY O.%1, O.ID_OPERACAO")
                       .arg(lado.chave, lado.operacao, lado.registro, onde(sel)));
        liga(o, sel);
        o.executa();
        while (o.proximo()) {
            const QString chave = o.valor(0).toString();
            const auto it = posicao.constFind(chave);
            if (it == posicao.cend())
                continue;
            PrazosListados &p = lista[*it];
            PrazoOperacaoLida op;
            op.idOperacao = o.valor(1).toInt();
            op.idNbs = o.valor(2).toString();
            op.inicio = dataDe(o.valor(3));
            op.limite = prazoOperacao(op.inicio);
            // Operations without a start give no deadline, so they never shorten the record's
            // deadline.
            p.limite = prazoMaisCedo(p.limite, op.limite);
            inicios[chave].insert(op.idOperacao, op.inicio);
            p.operacoes << op;
        }
    }

    // The reference operation of a payment is the one of its first payment row.
    Consulta g(db,
               QStringLiteral("SELECT P.%5, P.%1, P.DOCUMENTO, P.%2, P.%3, "
                              "(SELECT FIRST 1 D.ID_OPERACAO FROM %4 D WHERE D.%5 = P.%5 "
                              "AND D.%1 = P.%1 ORDER BY D.ID_OPERACAO) "
                              "FROM %6 P JOIN %7 R ON R.%5 = P.%5%8 ORDER BY P.%5, P.%1")
                   .arg(lado.chavePagamento,
                        lado.dataPagamento,
                        lado.dataRegistroPagamento,
                        lado.dadosPagamento,
                        lado.chave,
                        lado.pagamento,
                        lado.registro,
                        onde(sel, sqlPagamentoVivo(QStringLiteral("P")))));
    liga(g, sel);
    g.executa();
    while (g.proximo()) {
        const QString chave = g.valor(0).toString();
        const auto it = posicao.constFind(chave);
        if (it == posicao.cend())
            continue;
        PrazosListados &p = lista[*it];
        PrazoPagamentoLido pg;
        pg.chave = g.valor(1).toString();
        pg.documento = g.valor(2).toString();
        pg.dataPagamento = dataDe(g.valor(3));
        pg.dataRegistro = dataDe(g.valor(4));
        const QVariant op = g.valor(5);
        // A payment without rows has a null reference operation, and an operation id not read
        // gives an invalid date. In both cases prazoPagamento bases the deadline on the payment
        // date alone.
        const QDate inicio = op.isNull() ? QDate() : inicios.value(chave).value(op.toInt());
        // The record's registry date is passed here, not the payment's own pg.dataRegistro.
        pg.limite = prazoPagamento(pg.dataPagamento, inicio, p.dataRegistro);
        p.pagamentos << pg;
    }
    return lista;
}

} // namespace

std::optional<PrazosRegistro> lePrazos(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    const QList<PrazosListados> l =
        leConjunto(db, lado, {QStringLiteral("R.%1 = :v").arg(lado.chave), id}, {});
    if (l.isEmpty())
        return std::nullopt;
    // Returns only the PrazosRegistro part of the single record read.
    return static_cast<const PrazosRegistro &>(l.first());
}

QList<PrazosListados> lePrazosListados(QSqlDatabase db,
                                       const LadoLote &lado,
                                       std::optional<qint64> parte,
                                       const std::function<void(int)> &aoContar)
{
    SelecaoRegistros sel;
    // Without parte the selection stays empty and every record of the side is read.
    if (parte)
        sel = {QStringLiteral("R.%1 = :v").arg(lado.parte.coluna), *parte};
    return leConjunto(db, lado, sel, aoContar);
}
