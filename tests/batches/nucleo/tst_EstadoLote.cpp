/*
 * Checks that batch state codes read from STATUS map to the right EstadoLote, and that each state
 * rule gives the same answer through its C++ predicate and through its SQL fragment. kCasos lists
 * stored codes with the expected answer of every rule, and kRegras pairs each predicate and SQL
 * builder with the CasoEstado field holding its expected answer. The database tests insert one
 * batch row per case and compare the ids each side selects. EstadoMostradoBanco runs once per
 * side, RAS and RVS, and compares estadoMostrado with the rows that sqlTabelaLoteMostrado yields.
 */
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "batches/nucleo/EstadoLote.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <tuple>

#include <functional>

namespace {

// Every state as stored, in lower case and blank as older rows may hold it, with what each rule
// says of it.
struct CasoEstado
{
    // The pure tests pass null on as an empty string, so the null, "" and " " rows must all give
    // Nenhum.
    const char *status; // nullptr: SQL null
    EstadoLote estado;
    bool fechado;
    bool retem;
    bool acompanhavel;
    bool naoEnviado;
    bool recusado;
};

// clang-format off
const CasoEstado kCasos[] = {
    {nullptr, EstadoLote::Nenhum,          false, false, false, true,  false},
    {"",      EstadoLote::Nenhum,          false, false, false, true,  false},
    {" ",     EstadoLote::Nenhum,          false, false, false, true,  false},
    {"EP",    EstadoLote::EmProcessamento, false, true,  true,  false, false},
    {"ep",    EstadoLote::EmProcessamento, false, true,  true,  false, false},
    {"PS",    EstadoLote::Sucesso,         true,  true,  false, false, false},
    {"ps",    EstadoLote::Sucesso,         true,  true,  false, false, false},
    {"PR",    EstadoLote::Ressalvas,       true,  true,  false, false, false},
    {"P",     EstadoLote::Outro,           false, false, false, false, false},
    {"FA",    EstadoLote::FalhaRegras,     false, false, false, false, true},
    {"NR",    EstadoLote::FalhaFormato,    false, false, false, false, true},
    {"nr",    EstadoLote::FalhaFormato,    false, false, false, false, true},
    {"EX",    EstadoLote::Excluido,        false, false, false, false, false},
    {"XX",    EstadoLote::Outro,           false, false, false, false, false},
};
// clang-format on

struct Regra
{
    const char *nome;
    std::function<bool(EstadoLote)> predicado;
    std::function<QString(const QString &)> sql;
    // Member pointer into CasoEstado, read at the loop below with c.*(r.esperado), so each rule
    // picks its expectation column without code of its own.
    bool CasoEstado::*esperado;
};

const Regra kRegras[] = {
    {"fechado", loteFechado, sqlLoteFechado, &CasoEstado::fechado},
    {"retem", loteRetemRegistros, sqlLoteRetemRegistros, &CasoEstado::retem},
    {"acompanhavel", loteAcompanhavel, sqlLoteAcompanhavel, &CasoEstado::acompanhavel},
    {"naoEnviado", loteNaoEnviado, sqlLoteNaoEnviado, &CasoEstado::naoEnviado},
    {"recusado", loteRecusado, sqlLoteRecusado, &CasoEstado::recusado},
};

TEST(EstadoLote, codigosLidosSemBrancosNemCaixa)
{
    for (const CasoEstado &c : kCasos) {
        SCOPED_TRACE(c.status ? c.status : "<null>");
        // estadoLote takes a string, so SQL null is passed as an empty string; this is why the
        // null row shares the expectations of "".
        const EstadoLote e = estadoLote(QLatin1String(c.status ? c.status : ""));
        EXPECT_EQ(e, c.estado);
        const QString codigo = codigoEstadoLote(e);
        // Nenhum and Outro have no code of their own, so codigoEstadoLote gives an empty string
        // for them; the others round-trip to the trimmed upper-case code, e.g. "ep" gives "EP" and
        // "nr" gives "NR".
        if (e == EstadoLote::Nenhum || e == EstadoLote::Outro)
            EXPECT_TRUE(codigo.isEmpty());
        else
            EXPECT_EQ(codigo, QString::fromLatin1(c.status).trimmed().toUpper());
    }
}

class EstadoLoteBanco : public TesteBanco
{
};

// Each rule through its predicate and through its SQL on the batch table: the same rows.
TEST_F(EstadoLoteBanco, cadaRegraIgualNoPredicadoENoSql)
{
    // Row ids are the case index plus one, e.g. "PS" at index 5 becomes ID_LOTE 6; the same
    // numbering builds the expected lists below.
    for (int i = 0; i < int(std::size(kCasos)); ++i) {
        QSqlQuery q(banco());
        ASSERT_TRUE(
            q.prepare(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (?, ?)")));
        q.addBindValue(i + 1);
        // A typed null QString binds SQL NULL, not empty text, so the null case really reaches the
        // SQL side as NULL.
        q.addBindValue(kCasos[i].status ? QVariant(QLatin1String(kCasos[i].status))
                                        : QVariant(QMetaType(QMetaType::QString)));
        ASSERT_TRUE(q.exec());
    }
    for (const Regra &r : kRegras) {
        SCOPED_TRACE(r.nome);
        QList<int> peloPredicado, esperados;
        for (int i = 0; i < int(std::size(kCasos)); ++i) {
            const CasoEstado &c = kCasos[i];
            // Both lists are built in ascending id order, which matches ORDER BY 1 in the SQL
            // query.
            if (r.predicado(estadoLote(QLatin1String(c.status ? c.status : ""))))
                peloPredicado << i + 1;
            if (c.*(r.esperado))
                esperados << i + 1;
        }
        EXPECT_EQ(peloPredicado, esperados);
        QSqlQuery q(banco());
        // The SQL builder is given the qualified column "L.STATUS", matching the alias of the FROM
        // clause.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT L.ID_LOTE FROM RAS_LOTE L WHERE %1 ORDER BY 1")
                               .arg(r.sql(QStringLiteral("L.STATUS")))));
        QList<int> peloSql;
        while (q.next())
            peloSql << q.value(0).toInt();
        EXPECT_EQ(peloSql, esperados);
    }
}

// The state a batch shows, through the predicate and through the batch table the reports
// read, on both sides: a batch that got no state is processed when every process it registers
// (record, amendment or payment) holds its number; a rectification batch never is.
class EstadoMostradoBanco : public TesteBanco, public testing::WithParamInterface<bool>
{
};

TEST_P(EstadoMostradoBanco, registradoAMaoMostraProcessado)
{
    // true selects the RVS side; every table and column name below comes from l, so one body
    // covers both sides.
    const LadoLote &l = GetParam() ? ladoRVS() : ladoRAS();
    const struct
    {
        int lote;
        const char *status; // SQL text
        bool numerados;     // what the processes below make of it
        EstadoLote mostrado;
    } casos[] = {
        {1, "NULL", true, EstadoLote::Sucesso}, // a record with its number
        {2, "NULL", false, EstadoLote::Nenhum}, // two records, one without
        {3, "'EP'", true, EstadoLote::EmProcessamento},
        {4, "NULL", false, EstadoLote::Nenhum}, // no process
        {5, "NULL", false, EstadoLote::Nenhum}, // a numbered record's rectification
        {6, "' '", true, EstadoLote::Sucesso},  // an amendment with its number
        {7, "''", false, EstadoLote::Nenhum},   // a payment with an empty number
        {8, "'FA'", true, EstadoLote::FalhaRegras},
        {9, "NULL", true, EstadoLote::Sucesso}, // a payment with its number
        {10, "'xx'", true, EstadoLote::Outro},
    };
    // PROTOCOLO is "P" followed by the batch number, checked later to show that the shown table
    // passes the other columns through unchanged.
    for (const auto &c : casos)
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, STATUS, PROTOCOLO) VALUES (%2, %3, "
                               "'P%2')")
                    .arg(l.lote)
                    .arg(c.lote)
                    .arg(QLatin1String(c.status)));
    const auto registro = [&](const char *id, const char *lote, const char *retif, const char *nr) {
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_LOTE, ID_LOTE_RETIF, %3) VALUES ('%4', %5, "
                               "%6, %7)")
                    .arg(l.registro, l.chave, l.numero, QLatin1String(id), QLatin1String(lote))
                    .arg(QLatin1String(retif), QLatin1String(nr)));
    };
    registro("A", "1", "NULL", "'2600000001'");
    registro("B", "2", "NULL", "'2600000002'");
    // Record C sits in batch 2 with no number, so batch 2 is not all numbered and shows Nenhum. C
    // and D point at batch 5 only as its rectification, so batch 5 stays Nenhum even though D is
    // numbered.
    registro("C", "2", "5", "NULL");
    registro("D", "NULL", "5", "'2600000004'");
    registro("E", "8", "NULL", "'2600000005'");
    registro("F", "10", "NULL", "'2600000006'");
    // An amendment of record A's operation 1 into batch 6 with a number, which turns batch 6's
    // blank status into Sucesso.
    executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_LOTE_ADITIVO, NR_ADITIVO) VALUES "
                           "('A', 1, 6, '001')")
                .arg(l.operacao, l.chave));
    // Payments go into batches 3, 7 and 9. Batch 7's empty number counts as no number; batch 3
    // keeps its stored EP even though it is numbered.
    for (const auto &[pag, lote, nr] : {std::tuple{"P3", 3, "'260000000003'"},
                                        std::tuple{"P7", 7, "''"},
                                        std::tuple{"P9", 9, "'260000000009'"}})
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_LOTE, %4) VALUES ('A', '%5', %6, %7)")
                    .arg(l.pagamento, l.chave, l.chavePagamento, l.numeroPagamento)
                    .arg(QLatin1String(pag))
                    .arg(lote)
                    .arg(QLatin1String(nr)));

    QSqlQuery q(banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID_LOTE, STATUS, PROTOCOLO FROM %1 L ORDER BY 1")
                           .arg(sqlTabelaLoteMostrado(l))))
        << q.lastError().text().toStdString();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.lote);
        QString status = QLatin1String(c.status);
        // Strips the quotes from the SQL literal: "'EP'" gives "EP", "''" gives an empty string,
        // and "NULL" gives a null QString.
        status = status == QLatin1String("NULL") ? QString() : status.mid(1, status.size() - 2);
        // numerados is given by hand here, while the SQL side works it out from the rows inserted
        // above; both must reach the same state.
        EXPECT_EQ(estadoMostrado(estadoLote(status), c.numerados), c.mostrado);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.lote);
        // The shown STATUS is parsed the same way, so batch 10's 'xx' must read as Outro on both
        // sides.
        EXPECT_EQ(estadoLote(q.value(1).toString()), c.mostrado)
            << q.value(1).toString().toStdString();
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("P%1").arg(c.lote));
    }
    EXPECT_FALSE(q.next());
    // Every column of the table, under its own name.
    QSqlQuery todas(banco());
    ASSERT_TRUE(todas.exec(QStringLiteral("SELECT * FROM %1").arg(l.lote)));
    QSqlQuery mostradas(banco());
    ASSERT_TRUE(mostradas.exec(QStringLiteral("SELECT * FROM %1 L").arg(sqlTabelaLoteMostrado(l))));
    QStringList a, b;
    for (int i = 0; i < todas.record().count(); ++i)
        a << todas.record().fieldName(i);
    for (int i = 0; i < mostradas.record().count(); ++i)
        b << mostradas.record().fieldName(i);
    // The shown table must expose the base table's columns with the same names in the same order,
    // so a SELECT * on it sees what the batch table has.
    EXPECT_EQ(b, a);
}

// Names each instance by its side so that failures show RVS or RAS.
INSTANTIATE_TEST_SUITE_P(Lados, EstadoMostradoBanco, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
