/*
 * Runs two maintenance jobs over the lot and invoice tables. checaLoteOrfao deletes, in one
 * transaction, a side's lots that no record, amendment operation or payment refers to, skipping
 * those with status PS or PR. CalculoNF computes an invoice's value in cents: the fees of each
 * client whose records or payments carry the invoice, plus the invoice's entries. It caches each
 * client's fee row and charges a period fee at most once per client and fee type. consolidaNF
 * writes that total to NF.VALOR, and CalcVrNF reports a failure instead of throwing.
 */
#include "app/config/LoteOrfao.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Progresso.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include <cmath>

namespace {

// Table names of one side as C strings, inserted into the SQL with arg().
struct LadoLote
{
    const char *lote;      // lot table
    const char *registro;  // records
    const char *operacao;  // operations (amendment lots)
    const char *pagamento; // payments or invoicings
    const char *rotulo;    // "RAS/RP"
};

const LadoLote ladoRAS{"RAS_LOTE", "RAS", "RAS_OPERACAO", "RAS_RP", "RAS/RP"};
const LadoLote ladoRVS{"RVS_LOTE", "RVS", "RVS_OPERACAO", "RVS_RF", "RVS/RF"};

// Runs a one-row probe with the lot bound to :a and :b, and to :c only when the statement names it
// (the payment probe checks three lot columns); true when a row came back.
bool referido(QSqlDatabase db, const QString &sql, const QVariant &lote)
{
    Consulta c(db, sql);
    c.bind(QStringLiteral("a"), lote);
    c.bind(QStringLiteral("b"), lote);
    if (sql.contains(QLatin1String(":c")))
        c.bind(QStringLiteral("c"), lote);
    return !c.escalar().isNull();
}

const LadoLote &ladoDe(LadoLoteOrfao lado)
{
    // Any value other than RAS selects the RVS side.
    return lado == LadoLoteOrfao::RAS ? ladoRAS : ladoRVS;
}

// A NUMERIC value (exact text with the high-precision policy) in cents; what is not a number
// counts as nothing, as an empty column does.
qint64 centavos(const QVariant &v)
{
    // For example "12.34" gives 1234, and NULL or text that is not a number gives 0.
    return decimalDoValor(v, 2).value_or(0);
}

// One client's fees in cents; all stay 0 when the client has no ADQ_VEND row.
struct Taxas
{
    qint64 processo = 0;
    qint64 periodo = 0;
    qint64 processoPagto = 0;
    qint64 periodoPagto = 0;
};

// Computes one invoice's value in a single calcula() call: the total and both caches live as long
// as the object, and ValorNF builds a new one each time, so charges are never shared between
// invoices.
class CalculoNF
{
public:
    CalculoNF(QSqlDatabase db, qint64 nf)
        : m_db(db)
        , m_nf(nf)
    {
    }

    qint64 calcula()
    {
        // Four passes in fixed order: RAS records, RP payments, RVS records, RF payments; a
        // payment finds its client through its parent record, and a missing parent gives a NULL
        // client.
        passo(QStringLiteral("SELECT ID_RAS, ID_ADQUIRENTE FROM RAS WHERE ID_NF = :nf"),
              QStringLiteral("Filtrando processos de RAS, aguarde..."),
              false);
        passo(QStringLiteral("SELECT P.ID_RAS, R.ID_ADQUIRENTE FROM RAS_RP P "
                             "LEFT JOIN RAS R ON R.ID_RAS = P.ID_RAS WHERE P.ID_NF = :nf"),
              QStringLiteral("Filtrando processos de RP, aguarde..."),
              true);
        passo(QStringLiteral("SELECT ID_RVS, ID_VENDEDOR FROM RVS WHERE ID_NF = :nf"),
              QStringLiteral("Filtrando processos de RVS, aguarde..."),
              false);
        passo(QStringLiteral("SELECT P.ID_RVS, R.ID_VENDEDOR FROM RVS_RF P "
                             "LEFT JOIN RVS R ON R.ID_RVS = P.ID_RVS WHERE P.ID_NF = :nf"),
              QStringLiteral("Filtrando processos de RF, aguarde..."),
              true);

        // Entries are collected before the progress stage starts; each VALOR is then added in
        // cents, one that is not a number adding 0.
        QList<QPair<QString, QVariant>> lctos;
        {
            Consulta c(m_db,
                       QStringLiteral("SELECT ID_LCTO, VALOR FROM LANCAMENTO WHERE ID_NF = :nf"));
            c.bind(QStringLiteral("nf"), m_nf);
            c.executa();
            while (c.proximo())
                lctos << qMakePair(c.valor(0).toString().trimmed(), c.valor(1));
        }
        {
            EtapaProgresso etapa(int(lctos.size()),
                                 QStringLiteral("Filtrando Lançamentos, aguarde..."));
            for (int i = 0; i < lctos.size(); ++i) {
                etapa.avanca(i + 1, QStringLiteral("Filtrando Lançamento ") + lctos[i].first);
                m_total += centavos(lctos[i].second);
            }
        }
        return m_total;
    }

private:
    // Rows tied to the invoice: (record key, client key).
    void passo(const QString &sql, const QString &titulo, bool pagamentos)
    {
        // Keys are trimmed and a NULL client becomes empty text, which then finds no fees.
        QList<QPair<QString, QString>> linhas;
        {
            Consulta c(m_db, sql);
            c.bind(QStringLiteral("nf"), m_nf);
            c.executa();
            while (c.proximo())
                linhas << qMakePair(c.valor(0).toString().trimmed(),
                                    c.valor(1).isNull() ? QString()
                                                        : c.valor(1).toString().trimmed());
        }
        EtapaProgresso etapa(int(linhas.size()), titulo);
        for (int i = 0; i < linhas.size(); ++i) {
            etapa.avanca(i + 1, QStringLiteral("Filtrando processo ") + linhas[i].first);
            const QString &cliente = linhas[i].second;
            const Taxas t = taxas(cliente);
            // Records: a positive period fee is charged once per client, otherwise the process fee
            // for every record. A client with periodo 5000 and three RAS on the invoice adds 5000;
            // with periodo 0 and processo 2000 it adds 6000.
            if (!pagamentos) {
                if (t.periodo > 0)
                    cobraUmaVez(cliente, QStringLiteral("PERIODO"), t.periodo);
                else
                    m_total += t.processo;
                continue;
            }
            // Payments: periodoPagto is preferred, else periodo, each charged once per client. The
            // per-payment fee applies only when neither period fee is positive, processoPagto if
            // positive, else processo. A client already charged PERIODO in a record pass is not
            // charged it again here.
            if (t.periodoPagto > 0)
                cobraUmaVez(cliente, QStringLiteral("PERIODO_PAGTO"), t.periodoPagto);
            else if (t.periodo > 0)
                cobraUmaVez(cliente, QStringLiteral("PERIODO"), t.periodo);
            if (t.periodo <= 0 && t.periodoPagto <= 0)
                m_total += t.processoPagto > 0 ? t.processoPagto : t.processo;
        }
    }

    void cobraUmaVez(const QString &cliente, const QString &tipo, qint64 valor)
    {
        // The "type|client" key set is shared by all four passes and by both sides.
        const QString chave = tipo + '|' + cliente;
        if (m_cobrados.contains(chave))
            return;
        m_cobrados.insert(chave);
        m_total += valor;
    }

    Taxas taxas(const QString &cliente)
    {
        // Misses are cached too, so each client is looked up at most once per calculation.
        if (auto it = m_taxas.constFind(cliente); it != m_taxas.constEnd())
            return *it;
        Taxas t;
        bool ok = false;
        // A client key that is not a number, the empty one included, gets zero fees without a
        // query.
        const qint64 chave = cliente.toLongLong(&ok);
        if (ok) {
            Consulta c(m_db,
                       QStringLiteral("SELECT VALOR_PROCESSO, VALOR_PERIODO, VALOR_PROCESSO_PAGTO, "
                                      "VALOR_PERIODO_PAGTO FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
            c.bind(QStringLiteral("id"), chave);
            c.executa();
            if (c.proximo()) {
                t.processo = centavos(c.valor(0));
                t.periodo = centavos(c.valor(1));
                t.processoPagto = centavos(c.valor(2));
                t.periodoPagto = centavos(c.valor(3));
            }
        }
        m_taxas.insert(cliente, t);
        return t;
    }

    QSqlDatabase m_db;
    qint64 m_nf;
    qint64 m_total = 0;
    QSet<QString> m_cobrados;
    QHash<QString, Taxas> m_taxas;
};

} // namespace

void checaLoteOrfao(QSqlDatabase db, LadoLoteOrfao qual)
{
    const LadoLote &lado = ladoDe(qual);
    const QString rotulo = QString::fromLatin1(lado.rotulo);
    // A lot counts as used when a record names it as lot or retification lot, an operation as
    // amendment lot or its retification, or a payment as lot, cancellation lot or retification
    // lot.
    const QString sqlRegistro =
        QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE ID_LOTE = :a OR ID_LOTE_RETIF = :b")
            .arg(QLatin1String(lado.registro));
    const QString sqlOperacao =
        QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE ID_LOTE_ADITIVO = :a "
                       "OR ID_LOTE_ADITIVO_RETIF = :b")
            .arg(QLatin1String(lado.operacao));
    const QString sqlPagamento = QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE ID_LOTE = :a "
                                                "OR ID_LOTE_CANC = :b OR ID_LOTE_RETIF = :c")
                                     .arg(QLatin1String(lado.pagamento));
    QList<QPair<QVariant, QString>> lotes;
    {
        Consulta c(db,
                   QStringLiteral("SELECT ID_LOTE, STATUS FROM %1").arg(QLatin1String(lado.lote)));
        c.executa();
        while (c.proximo())
            lotes << qMakePair(c.valor(0), c.valor(1).toString());
    }
    QList<QVariant> orfaos;
    {
        EtapaProgresso etapa(int(lotes.size()),
                             QStringLiteral("Checando Lotes de %1, Aguarde...").arg(rotulo));
        for (int i = 0; i < lotes.size(); ++i) {
            const auto &[lote, status] = lotes[i];
            // For example with three lots the steps show 33, 67 and 100 percent.
            const int percentual = int(std::lround(double(i + 1) / double(lotes.size()) * 100.0));
            etapa.avanca(i + 1,
                         QStringLiteral("Checando Lote de %1 %2 - %3%")
                             .arg(rotulo, lote.toString().trimmed())
                             .arg(percentual));
            const QString s = status.trimmed().toUpper();
            // Lots with status PS or PR are kept even when unreferenced; the status is trimmed and
            // upper-cased, so " ps " counts too.
            if (s == QLatin1String("PS") || s == QLatin1String("PR"))
                continue;
            if (referido(db, sqlRegistro, lote) || referido(db, sqlOperacao, lote) ||
                referido(db, sqlPagamento, lote))
                continue;
            // Orphans are only collected here; deletion waits until every lot was checked.
            orfaos << lote;
        }
    }
    // The side's deletions reach the database together or not at all.
    Transacao t(db);
    // One prepared delete is rebound and run for each orphan.
    Consulta d(db,
               QStringLiteral("DELETE FROM %1 WHERE ID_LOTE = :id").arg(QLatin1String(lado.lote)));
    for (const QVariant &lote : std::as_const(orfaos)) {
        d.bind(QStringLiteral("id"), lote);
        d.executa();
    }
    // The commit comes only after every delete ran.
    t.commit();
}

void ChecaLoteOrfao(QSqlDatabase db)
{
    // Returns without doing anything when unica was not started or the connection is closed.
    const ExecucaoUnica unica(QStringLiteral("ChecaLoteOrfao"));
    if (!unica.iniciada() || !db.isOpen())
        return;
    // A failing side is reported and the other still runs.
    executaComAviso(QStringLiteral("CHECAR OS LOTES - RAS/RP"), QStringLiteral("uPrincipal"), [&] {
        checaLoteOrfao(db, LadoLoteOrfao::RAS);
    });
    executaComAviso(QStringLiteral("CHECAR OS LOTES - RVS/RF"), QStringLiteral("uPrincipal"), [&] {
        checaLoteOrfao(db, LadoLoteOrfao::RVS);
    });
}

qint64 ValorNF(QSqlDatabase db, qint64 idNF)
{
    return CalculoNF(db, idNF).calcula();
}

void consolidaNF(QSqlDatabase db, qint64 idNF)
{
    const qint64 total = ValorNF(db, idNF);
    // The recomputed total is written even when it is 0; an ID_NF with no row updates nothing.
    Consulta u(db, QStringLiteral("UPDATE NF SET VALOR = :valor WHERE ID_NF = :nf"));
    // The driver scales the bound number to the column exactly (cents are whole here).
    u.bind(QStringLiteral("valor"), double(total) / 100.0);
    u.bind(QStringLiteral("nf"), idNF);
    u.executa();
}

bool CalcVrNF(QSqlDatabase db, qint64 idNF)
{
    // The action text carries the invoice number, e.g. "CONSOLIDAR A NF 42"; after reporting a
    // failure it returns false.
    return executaComAviso(QStringLiteral("CONSOLIDAR A NF %1").arg(idNF),
                           QStringLiteral("uPrincipal"),
                           [&] { consolidaNF(db, idNF); });
}
