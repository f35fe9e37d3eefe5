/*
 * Tests MarcasArquivo on both sides, one run per LadoLote. Each test writes its rows through SQL
 * in which table and key names are placeholders that nomes() fills in for the side. It then calls
 * one MarcasArquivo method on the fixture's database and reads the result back through consulta()
 * as "a/b" text. Records R1 and R2 exist in every test, so each check can show what changed on the
 * named record and what stayed the same on the other.
 */
#include "records/nucleo/MarcasArquivo.h"

#include "base/dados/uDM.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Every timestamp the tests expect is compared as ISO text with milliseconds, so stored moments
// must keep their milliseconds.
const QDateTime Momento(QDate(2026, 12, 11), QTime(3, 15, 42));

class Marcas : public TesteBanco, public testing::WithParamInterface<const LadoLote *>
{
protected:
    // The instantiation passes only the addresses of ladoRAS() and ladoRVS(), so the dereference
    // always has a side.
    const LadoLote &lado() const { return *GetParam(); }
    QString nomes(QString sql) const
    {
        return sql.replace("{reg}", lado().registro)
            .replace("{op}", lado().operacao)
            .replace("{enq}", lado().enquadramento)
            .replace("{re}", lado().operacaoRE)
            .replace("{di}", lado().operacaoDI)
            .replace("{chave}", lado().chave)
            .replace("{S}", lado().sigla);
    }
    // R1 and R2 each get a record row and operation 1; R2 is the record every test expects to stay
    // untouched.
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const char *r : {"R1", "R2"}) {
            executa(nomes("INSERT INTO {reg} ({chave}) VALUES ('%1')").arg(r));
            executa(nomes("INSERT INTO {op} ({chave}, ID_OPERACAO) VALUES ('%1', 1)").arg(r));
        }
    }
    // Each result row becomes the first two columns joined by '/', with null shown as empty text,
    // and the rows are joined by spaces; rows (R1, t) and (R2, null) give "R1/t R2/".
    QString consulta(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(nomes(sql)));
        QStringList l;
        while (q.next())
            l << (q.value(0).isNull() ? QString() : q.value(0).toString()) + QLatin1Char('/') +
                     (q.value(1).isNull() ? QString() : q.value(1).toString());
        return l.join(QLatin1Char(' '));
    }
};

// Only a row still pending changes: a row already sent keeps its marks even when it waits for
// its exclusion, and the same code of another record is not touched.
TEST_P(Marcas, escritoNaRetificacao)
{
    // clang-format off
    const QList<std::array<const char *, 5>> casos{
        // registro codigo exclusao enviado depois
        {"R1", "1", "-1",   "NULL", "1/-1"},
        {"R1", "2", "-1",   "-1",   "-1/-1"},
        {"R1", "3", "NULL", "NULL", "/-1"},
        {"R1", "4", "0",    "NULL", "0/-1"},
        {"R2", "1", "-1",   "NULL", "-1/"},
    };
    // clang-format on
    for (const auto &c : casos)
        executa(nomes("INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, "
                      "ENVIADO) VALUES ('%1', 1, '%2', %3, %4)")
                    .arg(c[0], c[1], c[2], c[3]));
    // The key is passed as " R1 " with spaces, and the R1 rows still change, so the method must
    // match the trimmed key.
    MarcasArquivo marcas(banco(), lado());
    // Only codes 1 to 4 are named, so the R2 row with code 1 can only change if the record is not
    // filtered.
    for (const char *codigo : {"1", "2", "3", "4"})
        marcas.marcaEscritoNaRetificacao(Anexo::Enquadramento, " R1 ", 1, codigo);
    // Rows 1, 3 and 4 are not yet sent: ENVIADO becomes -1, and a pending exclusion -1 becomes 1.
    // Row 2 is already sent and keeps -1/-1, and R2 keeps "-1/".
    for (const auto &c : casos)
        EXPECT_EQ(consulta(QStringLiteral("SELECT EXCLUSAO, ENVIADO FROM {enq} WHERE {chave} = "
                                          "'%1' AND ID_ENQUADRAMENTO = '%2'")
                               .arg(c[0], c[1])),
                  QLatin1String(c[4]))
            << c[0] << " " << c[1];
}

// Each file keeps its own history row; the record's operations, and only its, get the moment.
TEST_P(Marcas, historicoEMomento)
{
    MarcasArquivo marcas(banco(), lado());
    // The first call passes "R1 " and the second "R1", one second later; two R1 rows with distinct
    // DH_RETIF show that the padded key was matched and that each call adds a row.
    marcas.acrescentaHistoricoRetificacao(AlvoEstado::Registro, {"R1 "}, Momento);
    marcas.acrescentaHistoricoRetificacao(AlvoEstado::Registro, {"R1"}, Momento.addSecs(1));
    EXPECT_EQ(consulta("SELECT COUNT(*), COUNT(DISTINCT DH_RETIF) FROM {S}_RETIFICACAO "
                       "WHERE {chave} = 'R1'"),
              "2/2");
    // Only R1's operation gets DH_XML_RETIF, which is why R2 reads as "R2/" with an empty moment.
    marcas.marcaMomentoOperacoes(Movimento::Retificacao, "R1", Momento);
    EXPECT_EQ(consulta("SELECT {chave}, DH_XML_RETIF FROM {op} ORDER BY 1"),
              "R1/" + Momento.toString(Qt::ISODateWithMs) + " R2/");
}

// Registration files of many records, written a block at a time: each record's own values on
// its row and operations, every classification, RE and DI row of those records sent, the
// records that are gone answered, nothing of another record touched. 53 records pass the
// blocks' and the lots' sizes.
TEST_P(Marcas, registrosGravadosEmBlocos)
{
    // Records G1 to G53 each get operations 1 and 2, a classification on operation 2, an RE on
    // operation 1 and a DI on operation 2, giving three rows that can be marked sent per record.
    executa(nomes("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 53) DO BEGIN "
                  "INSERT INTO {reg} ({chave}) VALUES ('G' || :I); "
                  "INSERT INTO {op} ({chave}, ID_OPERACAO) VALUES ('G' || :I, 1); "
                  "INSERT INTO {op} ({chave}, ID_OPERACAO) VALUES ('G' || :I, 2); "
                  "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) "
                  "VALUES ('G' || :I, 2, '1'); "
                  "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE) VALUES ('G' || :I, 1, '1'); "
                  "INSERT INTO {di} ({chave}, ID_OPERACAO, NR_DI) VALUES ('G' || :I, 2, '1'); "
                  "I = I + 1; END END"));
    // This R1 classification has no ENVIADO, and it must still read null after the marking.
    executa(nomes("INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) "
                  "VALUES ('R1', 1, '1')"));
    QList<MarcasArquivo::RegistroGravado> gravados;
    // Keys carry a leading space, the lot alternates (i=1 gives 2, i=2 gives 1) and each moment is
    // i ms later, so a value written to the wrong record shows up.
    for (int i = 1; i <= 53; ++i)
        gravados.append({QStringLiteral(" G%1").arg(i),
                         i % 2 + 1,
                         QStringLiteral("A%1.xml").arg(i),
                         Momento.addMSecs(i)});
    // "FORA" has no record row, and it is placed at index 30 so it falls inside the run of real
    // records.
    gravados.insert(30, {QStringLiteral("FORA"), 1, QStringLiteral("F.xml"), Momento});

    MarcasArquivo marcas(banco(), lado());
    // Only the absent key comes back; the padded " G" keys are not returned, so they were found
    // after trimming.
    EXPECT_EQ(marcas.marcaRegistrosGravados(gravados), QVariantList({QStringLiteral("FORA")}));

    // Each record is expected as key|lot|file|moment|2 operations with that moment|latest
    // operation moment equal to it|3 rows sent.
    QStringList esperados;
    for (int i = 1; i <= 53; ++i)
        esperados << QStringLiteral("G%1|%2|A%1.xml|%3|2|%3|3")
                         .arg(i)
                         .arg(i % 2 + 1)
                         .arg(Momento.addMSecs(i).toString(Qt::ISODateWithMs));
    QSqlQuery q(banco());
    // Ordering by length and then key puts G1 to G9 before G10, the same numeric order as
    // esperados.
    ASSERT_TRUE(q.exec(nomes(
        "SELECT R.{chave}, R.ID_LOTE, R.ARQ_XML, R.DH_XML, "
        "(SELECT COUNT(*) FROM {op} O WHERE O.{chave} = R.{chave} AND O.DH_XML = R.DH_XML), "
        "(SELECT MAX(O.DH_XML) FROM {op} O WHERE O.{chave} = R.{chave}), "
        "(SELECT COUNT(*) FROM {enq} E WHERE E.{chave} = R.{chave} AND E.ENVIADO = -1) + "
        "(SELECT COUNT(*) FROM {re} E WHERE E.{chave} = R.{chave} AND E.ENVIADO = -1) + "
        "(SELECT COUNT(*) FROM {di} E WHERE E.{chave} = R.{chave} AND E.ENVIADO = -1) "
        "FROM {reg} R WHERE R.{chave} STARTING WITH 'G' ORDER BY CHAR_LENGTH(R.{chave}), 1")));
    QStringList lidos;
    while (q.next()) {
        QStringList l;
        // Timestamp columns are formatted with milliseconds so they match the esperados text, and
        // the other columns are compared as plain strings.
        for (int c = 0; c < 7; ++c)
            l << (q.value(c).typeId() == QMetaType::QDateTime
                      ? q.value(c).toDateTime().toString(Qt::ISODateWithMs)
                      : q.value(c).toString());
        lidos << l.join(QLatin1Char('|'));
    }
    EXPECT_EQ(lidos, esperados);
    // The R records were not in the list, so they get no lot, their operations get no DH_XML, and
    // R1's classification stays unsent.
    EXPECT_EQ(consulta("SELECT {chave}, ID_LOTE FROM {reg} WHERE {chave} STARTING WITH 'R' "
                       "ORDER BY 1"),
              "R1/ R2/");
    EXPECT_EQ(consulta("SELECT COUNT(DH_XML), COUNT(*) FROM {op} WHERE {chave} STARTING WITH 'R'"),
              "0/2");
    EXPECT_EQ(consulta("SELECT ID_ENQUADRAMENTO, ENVIADO FROM {enq} WHERE {chave} = 'R1'"), "1/");
}

// Each run is named by the side's sigla.
INSTANTIATE_TEST_SUITE_P(Lados, Marcas, testing::Values(&ladoRAS(), &ladoRVS()), [](const auto &i) {
    return std::string(i.param->sigla.toStdString());
});

} // namespace
