/*
 * Computes a record's keys and totals for either side. Every table and column name comes from the
 * LadoLote descriptor and every value is bound. The key routines draw a candidate and test it with
 * one prepared count statement that is rebound on each try, and they give up with an Erro at a
 * bound. The total routines sum the operations' VALOR and the live payment rows from
 * sqlPagamentos, and convert both to cents through centavos. The writing variants store the sums
 * inside repeteEmConflito, with a Transacao opened inside each attempt.
 */
#include "records/nucleo/DadosRegistro.h"

#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/LinhasVivas.h"

#include <QRandomGenerator>

#include <list>

namespace {

// Reads a summed database value as an integer number of hundredths through decimalDoValor at two
// places. A value it cannot read raises ErroBanco naming the column and the raw text, so it is
// never taken as zero.
qint64 centavos(const QVariant &v, const QString &coluna)
{
    const std::optional<qint64> c = decimalDoValor(v, 2);
    if (!c)
        throw ErroBanco(QStringLiteral("Valor inválido em %1: %2").arg(coluna, v.toString()));
    return *c;
}

// Two digits, zero-padded, from the number itself: no locale ever touches a key.
QString doisDigitos(int n)
{
    // Only the last two digits survive the modulo: year 2024 gives "24" and month 3 gives "03".
    return QString::number(n % 100).rightJustified(2, QLatin1Char('0'));
}

// Rows of payments (invoicings) that are live (pagamentoVivo); a row whose RP (RF) is missing
// counts as live. The names come from the side descriptor: the rows' own value column, which the
// record's total column need not share.
QString sqlPagamentos(const LadoLote &lado)
{
    // COALESCE turns the SUM over no rows into 0, so a record without payment rows yields 0 rather
    // than null.
    return QStringLiteral("SELECT COALESCE(SUM(D.%1), 0) FROM %2 D "
                          "LEFT JOIN %3 R ON R.%4 = D.%4 AND R.%5 = D.%5 "
                          "WHERE D.%4 = :id AND %6")
        .arg(lado.valorLinhaPagamento,
             lado.dadosPagamento,
             lado.pagamento,
             lado.chave,
             lado.chavePagamento,
             sqlPagamentoVivo(QStringLiteral("R")));
}

} // namespace

int proximaOperacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro)
{
    return GeraCod(db, lado.operacao, QStringLiteral("ID_OPERACAO"), {{lado.chave, idRegistro}});
}

QString novaReferencia(QSqlDatabase db, const LadoLote &lado, const QDate &hoje)
{
    // References typed by hand may already hold the numbers ahead of the counter; each one
    // found raises the counter once more. Far more than anyone types ahead by hand.
    constexpr int limite = 10000;
    // Prepared once, outside the loop; each try only rebinds :id, so every candidate is checked
    // against all records of the side's table.
    Consulta c(
        db,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id").arg(lado.registro, lado.chave));
    for (int i = 0; i < limite; ++i) {
        const QString ref = NovoID(db, lado.sigla, hoje);
        if (ref.isEmpty())
            return ref;
        c.bind(QStringLiteral("id"), ref);
        if (c.escalar().toInt() == 0)
            return ref;
    }
    throw Erro(
        QStringLiteral("Nenhuma referência automática livre após %1 tentativas").arg(limite));
}

QString chavePagamento(const QDate &hoje, quint32 numero)
{
    // Example: March 2024 with number 42 gives "24" + "03" + "42" = "240342"; number 999998 gives
    // the 10-character maximum.
    return doisDigitos(hoje.year()) + doisDigitos(hoje.month()) + QString::number(numero);
}

QString novaChavePagamento(QSqlDatabase db,
                           const LadoLote &lado,
                           const QDate &hoje,
                           const std::function<quint32()> &sorteio,
                           int limite)
{
    // Without a supplied sorteio, bounded(999999u) yields 0 to 999998. A supplied function
    // replaces it, so a fixed sequence can drive the collisions.
    const auto sorteia = sorteio ? sorteio : [] {
        return QRandomGenerator::global()->bounded(999999u);
    };
    // Over the whole table, not only the record's rows: a key names one RP (RF) anywhere.
    Consulta c(db,
               QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id")
                   .arg(lado.pagamento, lado.chavePagamento));
    // Each try costs one draw whether it collides or not, so `limite` counts draws, not distinct
    // keys. A number drawn twice is looked up again.
    for (int i = 0; i < limite; ++i) {
        const QString chave = chavePagamento(hoje, sorteia());
        c.bind(QStringLiteral("id"), chave);
        if (c.escalar().toInt() == 0)
            return chave;
    }
    throw Erro(QStringLiteral("Nenhuma chave de %1 livre após %2 sorteios")
                   .arg(lado.siglaPagamento)
                   .arg(limite));
}

qint64 valorPagamentos(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro)
{
    Consulta c(db, sqlPagamentos(lado));
    c.bind(QStringLiteral("id"), idRegistro.trimmed());
    return centavos(c.escalar(), lado.valorPagamentos);
}

TotaisRegistro totaisRegistro(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro)
{
    Consulta c(db,
               QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM %1 WHERE %2 = :id")
                   .arg(lado.operacao, lado.chave));
    c.bind(QStringLiteral("id"), idRegistro.trimmed());
    TotaisRegistro t;
    // The operation sum and the payment sum are two separate reads with no transaction of their
    // own; gravaTotais is the variant that reads both under one snapshot.
    t.total = centavos(c.escalar(), QStringLiteral("VALOR"));
    t.pago = valorPagamentos(db, lado, idRegistro);
    return t;
}

TotaisRegistro gravaTotais(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro)
{
    // A blank reference returns zeros without opening a transaction or touching the database.
    if (idRegistro.trimmed().isEmpty())
        return {};
    // Read and written under one snapshot, so a payment row saved meanwhile is not half counted.
    TotaisRegistro totais;
    // Everything an attempt needs is created inside the lambda, so each run starts with a fresh
    // Transacao and fresh statements, and `totais` keeps the result of the last run.
    repeteEmConflito(db, [&] {
        Transacao t(db);
        // A std::list keeps each Consulta at a fixed address while more are added, so the
        // references returned by emplace_back stay valid for the whole call; a vector could move
        // them as it grows.
        std::list<Consulta> consultas;
        totais = gravaTotais(
            [&](const QString &sql) -> Consulta & { return consultas.emplace_back(db, sql); },
            lado,
            idRegistro);
        t.commit();
    });
    return totais;
}

TotaisRegistro gravaTotais(const std::function<Consulta &(const QString &sql)> &preparada,
                           const LadoLote &lado,
                           const QString &idRegistro)
{
    const QString id = idRegistro.trimmed();
    if (id.isEmpty())
        return {};
    TotaisRegistro totais;
    Consulta &total =
        preparada(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM %1 WHERE %2 = :id")
                      .arg(lado.operacao, lado.chave));
    total.bind(QStringLiteral("id"), id);
    totais.total = centavos(total.escalar(), QStringLiteral("VALOR"));
    // The payment sum goes through the caller's statement provider, not valorPagamentos, so a
    // caller that caches statements by SQL text reuses one prepared statement for every record.
    Consulta &pago = preparada(sqlPagamentos(lado));
    pago.bind(QStringLiteral("id"), id);
    totais.pago = centavos(pago.escalar(), lado.valorPagamentos);
    Consulta &u =
        preparada(QStringLiteral("UPDATE %1 SET VR_TOTAL = :total, %2 = :pago WHERE %3 = :id")
                      .arg(lado.registro, lado.valorPagamentos, lado.chave));
    // Both amounts are bound as two-place decimals made by formataDecimal from the cents; 123456
    // cents stands for 1234.56.
    u(QStringLiteral("total"), formataDecimal(totais.total, 2))(QStringLiteral("pago"),
                                                                formataDecimal(totais.pago, 2));
    u.bind(QStringLiteral("id"), id);
    u.executa();
    return totais;
}

qint64 gravaValorPagamentos(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro)
{
    const QString id = idRegistro.trimmed();
    if (id.isEmpty())
        return 0;
    qint64 pago = 0;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        pago = valorPagamentos(db, lado, id);
        Consulta u(db,
                   QStringLiteral("UPDATE %1 SET %2 = :pago WHERE %3 = :id")
                       .arg(lado.registro, lado.valorPagamentos, lado.chave));
        u(QStringLiteral("pago"), formataDecimal(pago, 2))(QStringLiteral("id"), id);
        u.executa();
        t.commit();
    });
    return pago;
}

bool moedaTravada(QSqlDatabase db,
                  const LadoLote &lado,
                  const QString &idRegistro,
                  std::optional<int> idOperacao)
{
    // The EXISTS subquery is left open so that the optional operation filter can be added inside
    // it before the closing parenthesis. With six arguments, QString::arg fills %1 to %6 in order,
    // even though %6 comes before %4 in the text.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 R WHERE R.%2 = :id "
                                 "AND R.%3 IS NOT NULL AND TRIM(R.%3) <> '' "
                                 "AND %6 AND EXISTS (SELECT 1 FROM %4 D WHERE D.%2 = R.%2 "
                                 "AND D.%5 = R.%5")
                      .arg(lado.pagamento,
                           lado.chave,
                           lado.numeroPagamento,
                           lado.dadosPagamento,
                           lado.chavePagamento,
                           sqlPagamentoVivo(QStringLiteral("R")));
    if (idOperacao)
        sql += QStringLiteral(" AND D.ID_OPERACAO = :op");
    sql += QLatin1Char(')');
    Consulta c(db, sql);
    c.bind(QStringLiteral("id"), idRegistro.trimmed());
    if (idOperacao)
        c.bind(QStringLiteral("op"), *idOperacao);
    return c.escalar().toInt() > 0;
}

TotaisRegistro CalcTotal(const LadoLote &lado, const QString &idRegistro)
{
    return gravaTotais(bancoConectado(), lado, idRegistro);
}

qint64 CalcVrPago(const LadoLote &lado, const QString &idRegistro)
{
    return gravaValorPagamentos(bancoConectado(), lado, idRegistro);
}
