/*
 * Reads and writes one party's LANCAMENTO rows through Consulta, and looks up the party names,
 * expense descriptions, classifiers and invoice numbers that the entries show. Each entry keeps
 * nfGravada (the ID_NF as stored) apart from nf (the edited one). gravaLancamentos uses both to
 * recompute, with CalcVrNF, the invoice an entry left and the one it joined, inside the same
 * Transacao as the writes. Keys and nfGravada are copied back into the caller's entries only after
 * the commit. excluiLancamento recomputes the deleted entry's stored invoice the same way.
 */
#include "billing/nucleo/Lancamento_Regras.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/Logs.h"
#include "billing/nucleo/ValorNF.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"

#include <QSet>

namespace {

// Null, zero and negative ID_NF all become 0, the "no invoice" value that the rest of the file
// tests with > 0.
qint64 chaveNF(const QVariant &v)
{
    const qint64 k = v.isNull() ? 0 : v.toLongLong();
    return k > 0 ? k : 0;
}

// A null value that still carries a type. The writes bind it wherever a column is left empty.
QVariant nulo(QMetaType::Type t)
{
    return QVariant(QMetaType(t));
}

} // namespace

QList<Lancamento> lancamentosDaParte(QSqlDatabase db, qint64 parte)
{
    Consulta c(db,
               QStringLiteral("SELECT ID_LCTO, ID_ADQ_VEND, ID_DESPESA, DESCRICAO, DATA, VALOR, "
                              "CLASSIFICADOR, ID_NF, FATURADO, DATA_FATURAMENTO FROM LANCAMENTO "
                              "WHERE ID_ADQ_VEND = :p ORDER BY ID_LCTO"));
    c.bind(QStringLiteral("p"), parte);
    c.executa();
    QList<Lancamento> l;
    while (c.proximo()) {
        Lancamento x;
        x.id = c.valor(0).toLongLong();
        x.parte = c.valor(1).toLongLong();
        x.despesa = c.valor(2).isNull() ? QVariant() : QVariant(c.valor(2).toLongLong());
        x.descricao = c.valor(3).toString();
        x.data = c.valor(4).toDate();
        x.valor = c.valor(5).isNull() ? QVariant() : c.valor(5);
        x.classificador = c.valor(6).toString().trimmed();
        x.nf = chaveNF(c.valor(7));
        // nfGravada starts equal to nf. Only nf is edited afterwards, and the difference between
        // them tells gravaLancamentos which invoice the entry left.
        x.nfGravada = x.nf;
        x.faturado = c.valor(8).toInt();
        x.dataFaturamento = c.valor(9).toDate();
        l << x;
    }
    return l;
}

std::optional<QString> nomeDaParte(QSqlDatabase db, qint64 parte)
{
    Consulta c(db, QStringLiteral("SELECT NOME FROM ADQ_VEND WHERE ID_ADQ_VEND = :p"));
    c.bind(QStringLiteral("p"), parte);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return c.valor(0).toString().trimmed();
}

std::optional<QString> descricaoDaDespesa(QSqlDatabase db, const QVariant &despesa)
{
    if (despesa.isNull() || !despesa.isValid())
        return std::nullopt;
    Consulta c(db, QStringLiteral("SELECT DESCRICAO FROM DESPESA WHERE ID_DESPESA = :d"));
    c.bind(QStringLiteral("d"), despesa);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return c.valor(0).toString().trimmed();
}

QStringList classificadores(QSqlDatabase db)
{
    Consulta c(db, QStringLiteral("SELECT NOME FROM OPERADOR_GESTOR WHERE CLASSIFICADOR = -1"));
    c.executa();
    QStringList l;
    while (c.proximo())
        l << c.valor(0).toString().trimmed();
    return l;
}

QString numeroDaNF(QSqlDatabase db, qint64 nf)
{
    // A key of 0 or below means no invoice (see chaveNF), so the result is empty text and no query
    // runs.
    if (nf <= 0)
        return {};
    Consulta c(db, QStringLiteral("SELECT NR_NF FROM NF WHERE ID_NF = :nf"));
    c.bind(QStringLiteral("nf"), nf);
    return c.escalar().toString().trimmed();
}

std::optional<qint64> nfDoCliente(QSqlDatabase db, const QString &numero, qint64 cliente)
{
    // When a client has two invoices with the same number, ordering by ID_NF makes the lowest key
    // the one returned.
    Consulta c(db,
               QStringLiteral("SELECT ID_NF FROM NF WHERE NR_NF = :nr AND ID_CLIENTE = :c "
                              "ORDER BY ID_NF"));
    c.bind(QStringLiteral("nr"), numero.trimmed());
    c.bind(QStringLiteral("c"), cliente);
    const QVariant v = c.escalar();
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

QString chaveLogLancamento(const QString &parte, const QString &despesa, const QString &valor)
{
    // Each part is trimmed and the hyphens are always kept: ("12 ", "3", "1.500,00") gives
    // "12-3-1.500,00", and an empty expense gives "12--1.500,00".
    return parte.trimmed() + QLatin1Char('-') + despesa.trimmed() + QLatin1Char('-') +
           valor.trimmed();
}

void gravaLancamentos(QSqlDatabase db, const QList<LancamentoAGravar> &entradas)
{
    // The commit comes only after every write, LOG row and invoice recompute. A throw anywhere
    // skips both the commit and the write-back into the caller's entries.
    Transacao t(db);
    QList<qint64> notas; // every invoice touched, in first-seen order
    // Each invoice is queued once, even when several entries share it or an entry keeps its
    // invoice.
    const auto nota = [&notas](qint64 nf) {
        if (nf > 0 && !notas.contains(nf))
            notas << nf;
    };
    // chaves[i] is the key of entradas[i]; both are filled in the same order for the write-back
    // after the commit.
    QList<qint64> chaves;
    for (const LancamentoAGravar &e : entradas) {
        Lancamento &l = *e.lancamento;
        // INSERT and UPDATE bind the same columns through this lambda. An empty description or
        // classifier, an invalid date, a null value and nf ≤ 0 become typed NULLs.
        const auto liga = [&](Consulta &c) {
            c.bind(QStringLiteral("parte"), l.parte);
            c.bind(QStringLiteral("despesa"),
                   l.despesa.isNull() ? nulo(QMetaType::LongLong) : l.despesa);
            c.bind(QStringLiteral("descricao"),
                   l.descricao.isEmpty() ? nulo(QMetaType::QString) : QVariant(l.descricao));
            c.bind(QStringLiteral("data"),
                   l.data.isValid() ? QVariant(l.data) : nulo(QMetaType::QDate));
            c.bind(QStringLiteral("valor"), l.valor.isNull() ? nulo(QMetaType::QString) : l.valor);
            c.bind(QStringLiteral("classificador"),
                   l.classificador.isEmpty() ? nulo(QMetaType::QString)
                                             : QVariant(l.classificador));
            c.bind(QStringLiteral("nf"), l.nf > 0 ? QVariant(l.nf) : nulo(QMetaType::LongLong));
        };
        // id ≤ 0 means the entry is not stored yet. InsereComNovoCod picks the new key k and runs
        // the INSERT with it.
        if (l.id <= 0) {
            chaves << InsereComNovoCod(
                db, QStringLiteral("LANCAMENTO"), QStringLiteral("ID_LCTO"), {}, [&](int k) {
                    Consulta i(db,
                               QStringLiteral(
                                   "INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, ID_DESPESA, "
                                   "DESCRICAO, DATA, VALOR, CLASSIFICADOR, ID_NF) VALUES (:id, "
                                   ":parte, :despesa, :descricao, :data, :valor, :classificador, "
                                   ":nf)"));
                    i.bind(QStringLiteral("id"), k);
                    liga(i);
                    i.executa();
                });
        } else {
            Consulta u(db,
                       QStringLiteral("UPDATE LANCAMENTO SET ID_ADQ_VEND = :parte, ID_DESPESA = "
                                      ":despesa, DESCRICAO = :descricao, DATA = :data, VALOR = "
                                      ":valor, CLASSIFICADOR = :classificador, ID_NF = :nf WHERE "
                                      "ID_LCTO = :id"));
            u.bind(QStringLiteral("id"), l.id);
            liga(u);
            u.executa();
            // Zero rows changed means the row was deleted in the meantime. The throw abandons the
            // whole batch before the commit.
            if (u.linhasAfetadas() == 0)
                throw Erro(
                    QStringLiteral("O Lançamento %1 foi excluído por outro usuário.").arg(l.id));
            chaves << l.id;
        }
        // The wording depends on the trimmed audit key, not on ID_LCTO: with no earlier LANCTO row
        // for that key the entry is logged as an inclusion, otherwise as an alteration.
        Consulta log(db,
                     QStringLiteral("SELECT FIRST 1 1 FROM LOG WHERE TIPO_PROC = 'LANCTO' AND "
                                    "ID_PROC = :id"));
        log.bind(QStringLiteral("id"), e.chaveLog.trimmed());
        gravaLogTabela(QStringLiteral("LANCTO"),
                       e.chaveLog,
                       log.escalar().isNull() ? QStringLiteral("Inclusão de Lançamento")
                                              : QStringLiteral("Alteração de Lançamento"));
        // Both invoices are queued. Moving an entry from invoice 5 to invoice 7 recomputes 5,
        // which lost the value, and 7, which gained it.
        nota(l.nfGravada);
        nota(l.nf);
    }
    // The invoices are recomputed after every entry is written, so each total takes in the whole
    // batch.
    for (qint64 nf : std::as_const(notas))
        CalcVrNF(db, nf);
    t.commit();
    // This runs only after the commit. On a failure the entries keep id 0 and their old nfGravada,
    // so a retry inserts them again and still recomputes the invoice they left.
    for (int i = 0; i < entradas.size(); ++i) {
        entradas[i].lancamento->id = chaves[i];
        entradas[i].lancamento->nfGravada = entradas[i].lancamento->nf;
    }
}

void excluiLancamento(QSqlDatabase db, const Lancamento &l)
{
    Transacao t(db);
    Consulta d(db, QStringLiteral("DELETE FROM LANCAMENTO WHERE ID_LCTO = :id"));
    d.bind(QStringLiteral("id"), l.id);
    d.executa();
    // This uses the stored invoice, not the possibly edited nf, because the deleted row counted in
    // the stored one.
    if (l.nfGravada > 0)
        CalcVrNF(db, l.nfGravada);
    t.commit();
}
