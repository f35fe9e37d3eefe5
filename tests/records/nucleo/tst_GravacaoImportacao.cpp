// The writes and reads of an import of records, on both sides: each case runs on the RAS and
// on the RVS side, in a database of its own, and checks the rows the write leaves (or, when it
// fails, the rows as they were).
#include "base/dados/uDM.h"
#include "db/Transacao.h"
#include "platform/Erros.h"
#include "records/nucleo/Enquadramento_Regras.h"
#include "records/nucleo/GravacaoImportacao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// {R} record table, {K} key, {N} registry number, {RD} its date, {A} the Brazilian party, {C}
// the foreign one, {T} paid (invoiced) total, {O} operation table, {P} payment table, {PK}
// its key, {NP} its number, {DR} its registration date, {DP} the date paid (invoiced), {D}
// payment rows, {L} a row's number, {V} its value, {VE} the value kept abroad, {CONT} the
// side's counter of payments in CONFIG.
QString sql(const LadoLote &l, QString s)
{
    // Each marker maps to the side's own name for that table or column. {E} is the side's
    // classification table, used as a table in the classification cases. The side's payment
    // abbreviation builds the CONFIG counter column, e.g. CONT_ followed by that abbreviation.
    const QList<QPair<const char *, QString>> nomes{
        {"{CONT}", QStringLiteral("CONT_") + l.siglaPagamento},
        {"{PK}", l.chavePagamento},
        {"{NP}", l.numeroPagamento},
        {"{DR}", l.dataRegistroPagamento},
        {"{DP}", l.dataPagamento},
        {"{P}", l.pagamento},
        {"{D}", l.dadosPagamento},
        {"{L}", l.chaveLinhaPagamento},
        {"{VE}", l.valorLinhaExterior},
        {"{V}", l.valorLinhaPagamento},
        {"{RD}", l.dataRegistro},
        {"{R}", l.registro},
        {"{K}", l.chave},
        {"{O}", l.operacao},
        {"{N}", l.numero},
        {"{T}", l.valorPagamentos},
        {"{A}", l.parte.coluna},
        {"{C}", l.contraparte.coluna},
        {"{E}", l.enquadramento},
    };
    // Every occurrence of each marker is replaced. A marker not in the list stays in the text
    // verbatim, so a misspelt one reaches the database and the query fails.
    for (const auto &[marca, nome] : nomes)
        s.replace(QLatin1String(marca), nome);
    return s;
}

// What each case's write receives. `lado` is a reference to the object returned by ladoRAS() or
// ladoRVS(), so that object must outlive the context.
struct Contexto
{
    QSqlDatabase db;
    const LadoLote &lado;
};

// One table-driven case, run once per side. `preparo` runs first, then `grava`, then every
// `confere` query, whether or not the write threw.
struct Caso
{
    // Appended to "RAS_" or "RVS_" to form the test name, so it may hold only characters a gtest
    // name accepts.
    const char *nome;
    // SQL with markers, run in order. A child row (operation, payment, payment row) must come
    // after its parent record.
    QList<const char *> preparo;
    // May call gtest assertions itself. pagamentoNovo does this to check the key it gets back.
    std::function<void(const Contexto &)> grava;
    bool falha; // the write throws, and the checks find the rows as they were
    // A query returning one value, and that value as text, exactly (nullptr: NULL).
    QList<QPair<const char *, const char *>> confere;
};

// The "today" handed to every payment insert. pagamentoNovo's check for a "2403" prefix on the new
// key is written against this date, so changing it changes that expectation.
const QDate kHoje(2024, 3, 15);

// The bare record P1, holding only its key: the parent most cases need.
const char *const kRegistro = "INSERT INTO {R} ({K}) VALUES ('P1')";
// Operation 1 of P1 with VALOR 5. The operation cases check it still reads "5.00" after the write,
// since the column keeps two decimals.
const char *const kOperacao1 = "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('P1', 1, 5)";

// A function-local static is built on first call. INSTANTIATE_TEST_SUITE_P calls it during static
// initialisation to size its range, so a plain global list could still be unbuilt at that point.
// The index of a case is its test parameter.
const QList<Caso> &casos()
{
    static const QList<Caso> c{
        // ---- header ------------------------------------------------------------------------
        {"cabecalhoNovo",
         {},
         [](const Contexto &c) {
             // A full header written as new. Per the checks, " 220X" comes back as "220".
             // retificacao false is stored as NULL, envRefCli true as -1, vinculoEmpresa 0 as 0,
             // and the given inclusion time is kept.
             gravaCabecalhoImportado(c.db,
                                     c.lado,
                                     {.id = "P1",
                                      .referencia = "REF",
                                      .parteNacional = 1,
                                      .parteEstrangeira = 2,
                                      .moeda = " 220X",
                                      .observacoes = "OBS",
                                      .obsInterna = "INT",
                                      .numero = "2400000001",
                                      .idExterno = "EXT",
                                      .vinculoEmpresa = 0,
                                      .retificacao = false,
                                      .envRefCli = true,
                                      .inclusao = QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9))},
                                     false);
             // A header with blank text and nothing else. The checks expect NULL for the blanks
             // and for every unset field, and an INCLUSAO the database fills in.
             gravaCabecalhoImportado(
                 c.db, c.lado, {.id = "P2", .referencia = " ", .observacoes = " "}, false);
         },
         false,
         {{"SELECT REFERENCIA FROM {R} WHERE {K} = 'P1'", "REF"},
          {"SELECT {A} FROM {R} WHERE {K} = 'P1'", "1"},
          {"SELECT {C} FROM {R} WHERE {K} = 'P1'", "2"},
          {"SELECT ID_MOEDA FROM {R} WHERE {K} = 'P1'", "220"},
          {"SELECT OBSERVACOES FROM {R} WHERE {K} = 'P1'", "OBS"},
          {"SELECT OBS_INTERNA FROM {R} WHERE {K} = 'P1'", "INT"},
          {"SELECT {N} FROM {R} WHERE {K} = 'P1'", "2400000001"},
          {"SELECT ID_EXTERNO FROM {R} WHERE {K} = 'P1'", "EXT"},
          {"SELECT VINCULO_EMPRESA FROM {R} WHERE {K} = 'P1'", "0"},
          {"SELECT RETIFICACAO FROM {R} WHERE {K} = 'P1'", nullptr},
          {"SELECT ENV_REFCLI FROM {R} WHERE {K} = 'P1'", "-1"},
          {"SELECT CAST(INCLUSAO AS DATE) FROM {R} WHERE {K} = 'P1'", "2023-05-06"},
          // Blanks store null; with no time given the database stamps the inclusion.
          {"SELECT REFERENCIA FROM {R} WHERE {K} = 'P2'", nullptr},
          {"SELECT {A} FROM {R} WHERE {K} = 'P2'", nullptr},
          {"SELECT ID_MOEDA FROM {R} WHERE {K} = 'P2'", nullptr},
          {"SELECT OBSERVACOES FROM {R} WHERE {K} = 'P2'", nullptr},
          {"SELECT {N} FROM {R} WHERE {K} = 'P2'", nullptr},
          {"SELECT VINCULO_EMPRESA FROM {R} WHERE {K} = 'P2'", nullptr},
          {"SELECT ENV_REFCLI FROM {R} WHERE {K} = 'P2'", nullptr},
          {"SELECT COUNT(*) FROM {R} WHERE {K} = 'P2' AND INCLUSAO IS NOT NULL", "1"}}},
        {"cabecalhoRetificadoMantemTotaisELotes",
         {"INSERT INTO {R} ({K}, REFERENCIA, {A}, {C}, ID_MOEDA, OBSERVACOES, {N}, {RD}, "
          "ENV_REFCLI, VR_TOTAL, {T}, ID_LOTE, ID_LOTE_RETIF, ARQ_XML_RETIF, STATUS, INCLUSAO) "
          "VALUES ('P1', 'VELHA', 1, 2, '220', 'ANTES', '2400000001', '2024-01-10', -1, 999, "
          "12, 3, 7, 'X.XML', 'OK', '2020-01-01')"},
         [](const Contexto &c) {
             // A rectification over an existing row: an update, so the count stays 1. Fields given
             // replace the old ones. REFERENCIA, not given, becomes NULL, and ENV_REFCLI (default
             // false) becomes NULL. The registration date, both totals, the lot columns,
             // ARQ_XML_RETIF, STATUS and INCLUSAO keep their stored values.
             gravaCabecalhoImportado(c.db,
                                     c.lado,
                                     {.id = "P1",
                                      .parteNacional = 5,
                                      .parteEstrangeira = 6,
                                      .moeda = "978",
                                      .observacoes = "NOVA",
                                      .numero = "2400000002",
                                      .retificacao = true},
                                     true);
         },
         false,
         {{"SELECT COUNT(*) FROM {R}", "1"},
          {"SELECT REFERENCIA FROM {R}", nullptr},
          {"SELECT {A} FROM {R}", "5"},
          {"SELECT {C} FROM {R}", "6"},
          {"SELECT ID_MOEDA FROM {R}", "978"},
          {"SELECT OBSERVACOES FROM {R}", "NOVA"},
          {"SELECT {N} FROM {R}", "2400000002"},
          {"SELECT RETIFICACAO FROM {R}", "-1"},
          {"SELECT ENV_REFCLI FROM {R}", nullptr},
          {"SELECT {RD} FROM {R}", "2024-01-10"},
          {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "999.00"},
          {"SELECT CAST({T} AS VARCHAR(30)) FROM {R}", "12.00"},
          {"SELECT ID_LOTE FROM {R}", "3"},
          {"SELECT ID_LOTE_RETIF FROM {R}", "7"},
          {"SELECT ARQ_XML_RETIF FROM {R}", "X.XML"},
          {"SELECT STATUS FROM {R}", "OK"},
          {"SELECT CAST(INCLUSAO AS DATE) FROM {R}", "2020-01-01"}}},
        {"cabecalhoRetificadoAusenteFalha",
         {},
         [](const Contexto &c) {
             // A rectification with no row to update must throw and create nothing.
             gravaCabecalhoImportado(c.db, c.lado, {.id = "P1", .retificacao = true}, true);
         },
         true,
         {{"SELECT COUNT(*) FROM {R}", "0"}}},
        {"cabecalhoNovoComChaveTomadaFalha",
         {"INSERT INTO {R} ({K}, REFERENCIA) VALUES ('P1', 'ANTES')"},
         [](const Contexto &c) {
             // A new header whose key is taken must throw, and the stored REFERENCIA "ANTES" must
             // survive.
             gravaCabecalhoImportado(c.db, c.lado, {.id = "P1", .referencia = "NOVA"}, false);
         },
         true,
         {{"SELECT REFERENCIA FROM {R}", "ANTES"}}},
        {"observacoesAcrescentadas",
         {"INSERT INTO {R} ({K}, OBSERVACOES) VALUES ('P1', '  A ' || ASCII_CHAR(13) || "
          "ASCII_CHAR(10))",
          "INSERT INTO {R} ({K}) VALUES ('P2')"},
         [](const Contexto &c) {
             // Trace for P1: the stored "  A \r\n" is trimmed to "A", and "B" is appended after a
             // CR, giving "A\rB". Appending "" still adds the CR, giving "A\rB\r". For P2's NULL,
             // appending "C" gives "\rC".
             acrescentaObservacoes(c.db, c.lado, "P1", "B");
             acrescentaObservacoes(c.db, c.lado, "P1", "");
             acrescentaObservacoes(c.db, c.lado, "P2", "C");
             acrescentaObservacoes(c.db, c.lado, "P9", "D"); // no such record: nothing
         },
         false,
         {{"SELECT OBSERVACOES FROM {R} WHERE {K} = 'P1'", "A\rB\r"},
          {"SELECT OBSERVACOES FROM {R} WHERE {K} = 'P2'", "\rC"},
          {"SELECT COUNT(*) FROM {R}", "2"}}},

        // ---- operation ---------------------------------------------------------------------
        {"operacaoNova",
         {kRegistro, kOperacao1},
         [](const Contexto &c) {
             // A second operation beside operation 1. The checks expect nbs "1234567890" kept as
             // "123456789" and pais "249X" as "249". The integer valor 123456 reads back as
             // 1234.56, i.e. as hundredths, and aditivo true as -1.
             gravaOperacaoImportada(c.db,
                                    c.lado,
                                    "P1",
                                    {.numero = 2,
                                     .servico = "S1",
                                     .nbs = "1234567890",
                                     .pais = "249X",
                                     .modo = 3,
                                     .inicio = QDate(2024, 1, 2),
                                     .conclusao = QDate(2024, 2, 3),
                                     .valor = 123456,
                                     .aditivo = true,
                                     .nrAditivo = 4});
         },
         false,
         {{"SELECT COUNT(*) FROM {O}", "2"},
          {"SELECT ID_SERVICO FROM {O} WHERE ID_OPERACAO = 2", "S1"},
          {"SELECT ID_NBS FROM {O} WHERE ID_OPERACAO = 2", "123456789"},
          {"SELECT ID_PAIS FROM {O} WHERE ID_OPERACAO = 2", "249"},
          {"SELECT MODO_PRESTACAO FROM {O} WHERE ID_OPERACAO = 2", "3"},
          {"SELECT DATA_INICIO FROM {O} WHERE ID_OPERACAO = 2", "2024-01-02"},
          {"SELECT DATA_CONCLUSAO FROM {O} WHERE ID_OPERACAO = 2", "2024-02-03"},
          {"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O} WHERE ID_OPERACAO = 2", "1234.56"},
          {"SELECT ADITIVO FROM {O} WHERE ID_OPERACAO = 2", "-1"},
          {"SELECT NR_ADITIVO FROM {O} WHERE ID_OPERACAO = 2", "4"},
          {"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O} WHERE ID_OPERACAO = 1", "5.00"}}},
        {"operacaoSobrescritaSemMarcaMantemOAditivo",
         {kRegistro,
          "INSERT INTO {O} ({K}, ID_OPERACAO, ID_SERVICO, ID_NBS, MODO_PRESTACAO, DATA_CONCLUSAO, "
          "VALOR, ADITIVO, NR_ADITIVO, DATA_ADITIVO) VALUES ('P1', 1, 'S0', '111', 2, "
          "'2020-01-01', 5, -1, '3', '2020-02-02')",
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('P1', 2, 9)"},
         [](const Contexto &c) {
             // Overwriting operation 1. Unset servico, modo and conclusao become NULL. With no
             // addendum flag given, ADITIVO, NR_ADITIVO and DATA_ADITIVO keep their stored -1, '3'
             // and date. valor 700 is 7.00, and operation 2 stays at 9.00.
             gravaOperacaoImportada(c.db,
                                    c.lado,
                                    "P1",
                                    {.numero = 1,
                                     .nbs = "222",
                                     .pais = "105",
                                     .inicio = QDate(2024, 1, 2),
                                     .valor = 700});
         },
         false,
         {{"SELECT COUNT(*) FROM {O}", "2"},
          {"SELECT ID_SERVICO FROM {O} WHERE ID_OPERACAO = 1", nullptr},
          {"SELECT ID_NBS FROM {O} WHERE ID_OPERACAO = 1", "222"},
          {"SELECT ID_PAIS FROM {O} WHERE ID_OPERACAO = 1", "105"},
          {"SELECT MODO_PRESTACAO FROM {O} WHERE ID_OPERACAO = 1", nullptr},
          {"SELECT DATA_CONCLUSAO FROM {O} WHERE ID_OPERACAO = 1", nullptr},
          {"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O} WHERE ID_OPERACAO = 1", "7.00"},
          {"SELECT ADITIVO FROM {O} WHERE ID_OPERACAO = 1", "-1"},
          {"SELECT NR_ADITIVO FROM {O} WHERE ID_OPERACAO = 1", "3"},
          {"SELECT DATA_ADITIVO FROM {O} WHERE ID_OPERACAO = 1", "2020-02-02"},
          {"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O} WHERE ID_OPERACAO = 2", "9.00"}}},
        {"operacaoSobrescritaComMarcaSemNumero",
         {kRegistro, "INSERT INTO {O} ({K}, ID_OPERACAO, NR_ADITIVO) VALUES ('P1', 1, '3')"},
         [](const Contexto &c) {
             // Flagging the addendum without a number clears the stored NR_ADITIVO '3' to NULL.
             gravaOperacaoImportada(c.db, c.lado, "P1", {.numero = 1, .aditivo = true});
         },
         false,
         {{"SELECT ADITIVO FROM {O}", "-1"}, {"SELECT NR_ADITIVO FROM {O}", nullptr}}},
        {"operacaoDeRegistroAusenteFalha",
         {},
         [](const Contexto &c) { gravaOperacaoImportada(c.db, c.lado, "P1", {.numero = 1}); },
         true,
         {{"SELECT COUNT(*) FROM {O}", "0"}}},

        // ---- payment (invoicing) -----------------------------------------------------------
        {"pagamentoNovo",
         {kRegistro,
          kOperacao1,
          // Another payment of the same operation: its row numbers are its own.
          "INSERT INTO {P} ({K}, {PK}) VALUES ('P1', 'X1')",
          "INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}, {V}) VALUES ('P1', 'X1', 1, 5, 10)"},
         [](const Contexto &c) {
             // X1 already has a row numbered 5 on operation 1, yet the new payment's row is
             // numbered 1, so numbering is per payment. The record total 133.45 is X1's 10 plus
             // the new 123.45. The counter goes from NULL to 1, and valorExterior 100 reads back
             // as 1.00.
             const QString chave =
                 inserePagamentoImportado(c.db,
                                          c.lado,
                                          "P1",
                                          {.operacao = 1,
                                           .documento = "DOC",
                                           .numero = "2400000009",
                                           .dataRegistro = QDate(2024, 3, 1),
                                           .dataPagamento = QDate(2024, 3, 2),
                                           .idExterno = "E",
                                           .inclusao = QDateTime(QDate(2024, 3, 3), QTime(10, 0)),
                                           .valor = 12345,
                                           .valorExterior = 100,
                                           .numOpEmpresa = "N1"},
                                          kHoje);
             // The returned key must start with "2403" and have between 5 and 10 characters.
             EXPECT_TRUE(chave.startsWith("2403")) << chave.toStdString();
             EXPECT_GE(chave.size(), 5);
             EXPECT_LE(chave.size(), 10);
             // The only payment other than X1 is the new one, so its stored key must equal the
             // returned key.
             QSqlQuery q(c.db);
             ASSERT_TRUE(q.exec(sql(c.lado, "SELECT {PK} FROM {P} WHERE {PK} <> 'X1'")));
             ASSERT_TRUE(q.next());
             EXPECT_EQ(q.value(0).toString(), chave);
         },
         false,
         {{"SELECT {CONT} FROM CONFIG", "1"},
          {"SELECT COUNT(*) FROM {P}", "2"},
          {"SELECT DOCUMENTO FROM {P} WHERE {PK} <> 'X1'", "DOC"},
          {"SELECT {NP} FROM {P} WHERE {PK} <> 'X1'", "2400000009"},
          {"SELECT {DR} FROM {P} WHERE {PK} <> 'X1'", "2024-03-01"},
          {"SELECT {DP} FROM {P} WHERE {PK} <> 'X1'", "2024-03-02"},
          {"SELECT ID_EXTERNO FROM {P} WHERE {PK} <> 'X1'", "E"},
          {"SELECT CANCELADO FROM {P} WHERE {PK} <> 'X1'", nullptr},
          {"SELECT RETIFICACAO FROM {P} WHERE {PK} <> 'X1'", nullptr},
          {"SELECT CAST(INCLUSAO AS DATE) FROM {P} WHERE {PK} <> 'X1'", "2024-03-03"},
          {"SELECT COUNT(*) FROM {D} WHERE {PK} <> 'X1'", "1"},
          {"SELECT ID_OPERACAO FROM {D} WHERE {PK} <> 'X1'", "1"},
          {"SELECT {L} FROM {D} WHERE {PK} <> 'X1'", "1"},
          {"SELECT CAST({V} AS VARCHAR(30)) FROM {D} WHERE {PK} <> 'X1'", "123.45"},
          {"SELECT CAST({VE} AS VARCHAR(30)) FROM {D} WHERE {PK} <> 'X1'", "1.00"},
          {"SELECT NUMOPEMPRESA FROM {D} WHERE {PK} <> 'X1'", "N1"},
          {"SELECT CAST({T} AS VARCHAR(30)) FROM {R}", "133.45"}}},
        {"pagamentoCanceladoComContadorPreenchido",
         {"INSERT INTO {R} ({K}, {T}) VALUES ('P1', 99)",
          kOperacao1,
          "UPDATE CONFIG SET {CONT} = 5"},
         [](const Contexto &c) {
             // With the counter at 5 the insert leaves 6. A cancelled payment stores NULL values
             // and no number but still gets one payment row. The record total 99 is recomputed to
             // 0.00, because the cancelled payment does not count.
             inserePagamentoImportado(
                 c.db, c.lado, "P1", {.cancelado = true, .retificacao = true}, kHoje);
         },
         false,
         {{"SELECT {CONT} FROM CONFIG", "6"},
          {"SELECT CANCELADO FROM {P}", "-1"},
          {"SELECT RETIFICACAO FROM {P}", "-1"},
          {"SELECT {NP} FROM {P}", nullptr},
          {"SELECT COUNT(*) FROM {D}", "1"},
          {"SELECT {V} FROM {D}", nullptr},
          {"SELECT {VE} FROM {D}", nullptr},
          // Recomputed from the live payments: the cancelled one does not count.
          {"SELECT CAST({T} AS VARCHAR(30)) FROM {R}", "0.00"}}},
        {"pagamentoDeRegistroAusenteFalhaSemContar",
         {},
         [](const Contexto &c) { inserePagamentoImportado(c.db, c.lado, "P1", {}, kHoje); },
         true,
         {{"SELECT {CONT} FROM CONFIG", nullptr}, {"SELECT COUNT(*) FROM {P}", "0"}}},
    };
    // Cases that fail leave the counter NULL, so a failed insert does not use up a number.
    return c;
}

// Shared helpers over TesteBanco's connection (banco()), its executa() and its side accessors.
// Every query passes through sql() so the same text serves both sides.
class Importacao : public TesteBanco
{
protected:
    // Returns the first column of the first row, or a null QVariant when there is no row. A query
    // that fails is reported, and the null it then returns usually fails the caller's check too.
    QVariant le(const LadoLote &lado, const char *s) const
    {
        QSqlQuery q(banco());
        const QString texto = sql(lado, QString::fromUtf8(s));
        EXPECT_TRUE(q.exec(texto)) << texto.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // Runs each statement in order, after substituting the markers.
    void prepara(const LadoLote &lado, const QList<const char *> &preparo)
    {
        for (const char *s : preparo)
            executa(sql(lado, QString::fromUtf8(s)));
    }
    // nullptr expects SQL NULL. Anything else is compared with the value's text form exactly,
    // which is why money is cast to VARCHAR (5 gives "5.00") and booleans are compared as "-1".
    void confere(const LadoLote &lado, const QList<QPair<const char *, const char *>> &esperados)
    {
        for (const auto &[consulta, esperado] : esperados) {
            // The query text is attached to any failure inside this iteration.
            SCOPED_TRACE(consulta);
            const QVariant v = le(lado, consulta);
            // Keeps NULL and the empty string apart: an expected "" requires a non-null empty
            // value.
            if (!esperado)
                EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
            else
                EXPECT_EQ(v.toString(), QString::fromUtf8(esperado));
        }
    }
};

// Parameter: (true for the RVS side, index into casos()).
class ImportacaoCasos : public Importacao, public testing::WithParamInterface<std::tuple<bool, int>>
{
protected:
    const LadoLote &lado() const { return std::get<0>(GetParam()) ? ladoRVS() : ladoRAS(); }
    const Caso &caso() const { return casos()[std::get<1>(GetParam())]; }
};

// One case on one side: prepare, write, then check the rows whatever the outcome.
TEST_P(ImportacaoCasos, deixaAsLinhasEsperadas)
{
    prepara(lado(), caso().preparo);
    bool falhou = false;
    try {
        // Only Erro is caught. Any other exception escapes and fails the test with gtest's own
        // report.
        caso().grava({banco(), lado()});
    } catch (const Erro &e) {
        falhou = true;
        // An unexpected Erro reports its message text.
        EXPECT_TRUE(caso().falha) << e.texto().toStdString();
    }
    // Also catches a case marked to fail whose write returned normally.
    EXPECT_EQ(falhou, caso().falha);
    // For failing cases this sees whatever the preparation left, so the checks prove nothing was
    // half-written.
    confere(lado(), caso().confere);
}

// Every case runs on both sides. Names read "RAS_cabecalhoNovo", "RVS_cabecalhoNovo" and so on.
INSTANTIATE_TEST_SUITE_P(Casos,
                         ImportacaoCasos,
                         testing::Combine(testing::Bool(), testing::Range(0, int(casos().size()))),
                         [](const testing::TestParamInfo<std::tuple<bool, int>> &i) {
                             return std::string(std::get<0>(i.param) ? "RVS_" : "RAS_") +
                                    casos()[std::get<1>(i.param)].nome;
                         });

// ---- linked DI / RE numbers and classifications ---------------------------------------------

enum class Vinculo { DI, RE, Enquadramento };

// Name prefix for each kind. Enquadramento breaks out to the shared return, so without a default
// label a new enumerator left out of the switch still draws the compiler's switch warning.
std::string nomeVinculo(Vinculo v)
{
    switch (v) {
    case Vinculo::DI:
        return "DI_";
    case Vinculo::RE:
        return "RE_";
    case Vinculo::Enquadramento:
        break;
    }
    return "Enquadramento_";
}

// One starting state of a link and the EXCLUSAO / ENVIADO values expected on operation 1
// afterwards.
struct CasoVinculo
{
    const char *nome;
    bool gravado; // the value is already linked to the operation: EXCLUSAO 1, ENVIADO -1
    // The flag passed to the link call.
    bool exclusao;
    const char *exclusaoEsperada; // nullptr: NULL
    // Same nullptr-means-NULL rule as exclusaoEsperada.
    const char *enviadoEsperado;
};

// clang-format off
const CasoVinculo casosVinculo[] = {
    {"ausente",           false, false, nullptr, nullptr},
    {"ausenteMarcado",    false, true,  "-1",    nullptr},
    {"gravadoFicaComoEsta", true, false, "1",     "-1"},
    {"gravadoMarcado",    true,  true,  "-1",    nullptr},
};
// clang-format on

class ImportacaoVinculos
    : public Importacao,
      public testing::WithParamInterface<std::tuple<bool, Vinculo, CasoVinculo>>
{
protected:
    // Parameter: (true for RVS, kind of link, case).
    const LadoLote &lado() const { return std::get<0>(GetParam()) ? ladoRVS() : ladoRAS(); }
    Vinculo tipo() const { return std::get<1>(GetParam()); }
    const CasoVinculo &caso() const { return std::get<2>(GetParam()); }
    // DI and RE take the side's table from tabelaVinc, and a classification takes the side's
    // classification table.
    QString tabela() const
    {
        switch (tipo()) {
        case Vinculo::DI:
            return tabelaVinc(lado(), TipoVinc::DI);
        case Vinculo::RE:
            return tabelaVinc(lado(), TipoVinc::RE);
        case Vinculo::Enquadramento:
            break;
        }
        return esquemaEnquadramento(lado()).tabela;
    }
    // The value column. DI and RE take it from textosVinc, and a classification uses
    // ID_ENQUADRAMENTO.
    QString coluna() const
    {
        switch (tipo()) {
        case Vinculo::DI:
            return textosVinc(TipoVinc::DI).coluna;
        case Vinculo::RE:
            return textosVinc(TipoVinc::RE).coluna;
        case Vinculo::Enquadramento:
            break;
        }
        return QStringLiteral("ID_ENQUADRAMENTO");
    }
    // A fixed value per kind. The same text writes the row and finds it again in daOperacao.
    QString valor() const
    {
        switch (tipo()) {
        case Vinculo::DI:
            return QStringLiteral("2412345678");
        case Vinculo::RE:
            return QStringLiteral("241234567890");
        case Vinculo::Enquadramento:
            break;
        }
        return QStringLiteral("A01");
    }
    // Always links on operation 1 of P1.
    void vincula(bool exclusao)
    {
        switch (tipo()) {
        case Vinculo::DI:
        case Vinculo::RE:
            vinculaNumeroImportado(banco(),
                                   lado(),
                                   "P1",
                                   1,
                                   tipo() == Vinculo::DI ? TipoVinc::DI : TipoVinc::RE,
                                   valor(),
                                   exclusao);
            return;
        case Vinculo::Enquadramento:
            vinculaEnquadramentoImportado(banco(), lado(), "P1", 1, valor(), exclusao);
            return;
        }
    }
    // A row of the value on operation `op`: EXCLUSAO 1, ENVIADO -1.
    void gravaLinha(int op)
    {
        // The three-argument arg() fills %1 to %3. The next arg(op) takes the lowest remaining
        // marker, %4, and the last arg fills %5.
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, %3, EXCLUSAO, ENVIADO) "
                               "VALUES ('P1', %4, '%5', 1, -1)")
                    .arg(tabela(), lado().chave, coluna())
                    .arg(op)
                    .arg(valor()));
    }
    // Reads one column of the row holding this value on operation `op`, or a null QVariant when
    // there is no such row.
    QVariant daOperacao(int op, const QString &coluna) const
    {
        QSqlQuery q(banco());
        // `this->coluna()` is needed because the parameter named coluna hides the member function.
        // arg(coluna, tabela()) fills %1 and %2, arg(op) fills %3, and the last pair fills %4 and
        // %5.
        const QString s = QStringLiteral("SELECT %1 FROM %2 WHERE ID_OPERACAO = %3 AND %4 = '%5'")
                              .arg(coluna, tabela())
                              .arg(op)
                              .arg(this->coluna(), valor());
        EXPECT_TRUE(q.exec(s)) << s.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
};

// Linking a value that is absent inserts it, with EXCLUSAO -1 when flagged or NULL otherwise.
// Linking a stored value leaves it alone unless flagged, in which case EXCLUSAO becomes -1 and
// ENVIADO NULL.
TEST_P(ImportacaoVinculos, seguemARegraDaImportacao)
{
    // P1 with operations 1 and 2.
    prepara(lado(), {kRegistro, kOperacao1, "INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('P1', 2)"});
    // The same value on another operation is never touched.
    gravaLinha(2);
    // The "gravado" cases start with the value already on operation 1.
    if (caso().gravado)
        gravaLinha(1);
    vincula(caso().exclusao);

    QSqlQuery q(banco());
    // Two rows in every case: a link on an absent value adds one, and a link on a stored value
    // updates it in place.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela())));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    // nullptr means SQL NULL, and anything else is compared as text.
    const auto igual = [](const QVariant &v, const char *esperado) {
        return esperado ? v.toString() == QLatin1String(esperado) : v.isNull();
    };
    EXPECT_TRUE(igual(daOperacao(1, "EXCLUSAO"), caso().exclusaoEsperada))
        << daOperacao(1, "EXCLUSAO").toString().toStdString();
    EXPECT_TRUE(igual(daOperacao(1, "ENVIADO"), caso().enviadoEsperado))
        << daOperacao(1, "ENVIADO").toString().toStdString();
    // Operation 2's row must be exactly as gravaLinha wrote it.
    EXPECT_EQ(daOperacao(2, "EXCLUSAO").toInt(), 1);
    EXPECT_EQ(daOperacao(2, "ENVIADO").toInt(), -1);
}

// 2 sides × 3 kinds × 4 cases: 24 tests.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ImportacaoVinculos,
    testing::Combine(testing::Bool(),
                     testing::Values(Vinculo::DI, Vinculo::RE, Vinculo::Enquadramento),
                     testing::ValuesIn(casosVinculo)),
    [](const auto &i) {
        return std::string(std::get<0>(i.param) ? "RVS_" : "RAS_") +
               nomeVinculo(std::get<1>(i.param)) + std::get<2>(i.param).nome;
    });

// ---- reads, and the caller's transaction ----------------------------------------------------

class ImportacaoPorLado : public Importacao, public testing::WithParamInterface<bool>
{
protected:
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
};

TEST_P(ImportacaoPorLado, leiturasDasConferencias)
{
    // Two records share the number 2400000001, and X1 is P1's payment.
    prepara(lado(),
            {"INSERT INTO {R} ({K}, {N}) VALUES ('P1', '2400000001')",
             "INSERT INTO {R} ({K}, {N}) VALUES ('P0', '2400000001')",
             "INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('P1', 1)",
             "INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('P1', 2)",
             "INSERT INTO {P} ({K}, {PK}, {NP}) VALUES ('P1', 'X1', '2400000005')"});
    const QSqlDatabase db = banco();

    // Of the records with this number the lowest key is returned, "P0" before "P1". An unknown or
    // empty number returns "".
    EXPECT_EQ(registroPorNumero(db, lado(), "2400000001"), "P0"); // the first by key
    EXPECT_EQ(registroPorNumero(db, lado(), "2400000002"), "");
    EXPECT_EQ(registroPorNumero(db, lado(), ""), "");

    // The key comparison is exact: "p1" does not find "P1".
    EXPECT_TRUE(registroExiste(db, lado(), "P1"));
    EXPECT_FALSE(registroExiste(db, lado(), "p1"));
    // An operation is found only under its own record: P0 has no operation 1.
    EXPECT_TRUE(operacaoExiste(db, lado(), "P1", 2));
    EXPECT_FALSE(operacaoExiste(db, lado(), "P1", 3));
    EXPECT_FALSE(operacaoExiste(db, lado(), "P0", 1));
    EXPECT_EQ(contaOperacoes(db, lado(), "P1"), 2);
    EXPECT_EQ(contaOperacoes(db, lado(), "P0"), 0);

    // Returns the owning record and the number. A blank number finds nothing even though other
    // payments have a number.
    const std::optional<PagamentoComNumero> p = pagamentoPorNumero(db, lado(), "2400000005");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->registro, "P1");
    EXPECT_EQ(p->numero, "2400000005");
    EXPECT_FALSE(pagamentoPorNumero(db, lado(), "2400000006").has_value());
    EXPECT_FALSE(pagamentoPorNumero(db, lado(), " ").has_value());
}

// Each write joins the caller's transaction: what a rolled-back transaction wrote is gone, and
// the statements kept for it serve the next transaction prepared anew.
TEST_P(ImportacaoPorLado, juntaATransacaoDoChamador)
{
    const QSqlDatabase db = banco();
    // A full import of one record: header, operations 1 and 2, a classification, and a payment of
    // 50 (0.50) on operation 1.
    const auto grava = [&](const QString &id) {
        gravaCabecalhoImportado(db, lado(), {.id = id}, false);
        gravaOperacaoImportada(db, lado(), id, {.numero = 1, .valor = 100});
        gravaOperacaoImportada(db, lado(), id, {.numero = 2, .valor = 200});
        vinculaEnquadramentoImportado(db, lado(), id, 1, "A01", false);
        inserePagamentoImportado(db, lado(), id, {.operacao = 1, .valor = 50}, kHoje);
    };
    {
        // No commit() here: the test expects leaving this scope to undo everything written inside
        // it.
        Transacao t(db);
        grava("P1");
        // Writes inside the open transaction are visible to the same connection.
        EXPECT_EQ(contaOperacoes(db, lado(), "P1"), 2);
    }
    EXPECT_FALSE(registroExiste(db, lado(), "P1"));
    {
        // Writing P1 as new again works only because the rolled-back P1 is gone, since a taken key
        // would throw.
        Transacao t(db);
        grava("P1");
        grava("P2");
        t.commit();
    }
    // Outside any transaction, after the prepared statements have served two transactions.
    grava("P3");
    // Three committed records give 6 operations and 3 payment rows. The counter reads 3, not 4, so
    // the rolled-back payment's number was undone too.
    confere(lado(),
            {{"SELECT COUNT(*) FROM {R}", "3"},
             {"SELECT COUNT(*) FROM {O}", "6"},
             {"SELECT COUNT(*) FROM {D}", "3"},
             {"SELECT {CONT} FROM CONFIG", "3"},
             {"SELECT CAST({T} AS VARCHAR(30)) FROM {R} WHERE {K} = 'P2'", "0.50"}});
}

// The customer workbook's payment codes: the record's highest number after the prefix (taken
// literally, "_" included), passed over while any record has the code; a payment under that code
// leaves no counter raised and the record's totals stored. A DI / RE number links once per record.
TEST_P(ImportacaoPorLado, codigosEVinculosDaPlanilhaDoCliente)
{
    // P1 holds AB_2, AB_10, ABX99 and AB_1X, and P2 holds AB_11 and CD_1.
    prepara(lado(),
            {"INSERT INTO {R} ({K}) VALUES ('P1')",
             "INSERT INTO {R} ({K}) VALUES ('P2')",
             "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('P1', 1, 10)",
             "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('P1', 2, 20)",
             "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('P2', 2, 20)",
             "INSERT INTO {P} ({K}, {PK}) VALUES ('P1', 'AB_2')",
             "INSERT INTO {P} ({K}, {PK}) VALUES ('P1', 'AB_10')",
             "INSERT INTO {P} ({K}, {PK}) VALUES ('P1', 'ABX99')",
             "INSERT INTO {P} ({K}, {PK}) VALUES ('P1', 'AB_1X')",
             "INSERT INTO {P} ({K}, {PK}) VALUES ('P2', 'AB_11')",
             "INSERT INTO {P} ({K}, {PK}) VALUES ('P2', 'CD_1')"});
    const QSqlDatabase db = banco();
    // P1's highest AB_ number is 10. ABX99 does not match because "_" is literal, and AB_1X has no
    // number after the prefix. So the next is 11, but P2 has AB_11, giving AB_12. CD_ starts at 1,
    // which P2 has, giving CD_2.
    EXPECT_EQ(proximoCodigoPagamento(db, lado(), "P1", "AB_"), "AB_12");
    EXPECT_EQ(proximoCodigoPagamento(db, lado(), "P1", "CD_"), "CD_2");
    // Longer prefixes with no existing code start at 1.
    EXPECT_EQ(proximoCodigoPagamento(db, lado(), "P1", "ABCDEFGH_"), "ABCDEFGH_1");
    EXPECT_EQ(proximoCodigoPagamento(db, lado(), "P1", "ABCDEFGHIJ_"), "ABCDEFGHIJ_1");

    // A payment under a given code. Its row is numbered 1 and 550 is 5.50. The counter stays NULL,
    // read as 0 here. The payment total becomes 5.50, and VR_TOTAL is P1's operations, 10 + 20 =
    // 30.00.
    inserePagamentoComCodigo(
        db,
        lado(),
        "P1",
        "AB_12",
        {.operacao = 2, .documento = "D", .dataPagamento = kHoje, .valor = 550});
    confere(lado(),
            {{"SELECT {L} FROM {D} WHERE {PK} = 'AB_12' AND ID_OPERACAO = 2", "1"},
             {"SELECT CAST({V} AS VARCHAR(30)) FROM {D} WHERE {PK} = 'AB_12'", "5.50"},
             {"SELECT DOCUMENTO FROM {P} WHERE {PK} = 'AB_12'", "D"},
             {"SELECT COALESCE({CONT}, 0) FROM CONFIG", "0"},
             {"SELECT CAST({T} AS VARCHAR(30)) FROM {R} WHERE {K} = 'P1'", "5.50"},
             {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R} WHERE {K} = 'P1'", "30.00"}});

    // true when the link is made. The same DI number on a second operation of P1 is refused, and
    // on P2, or as an RE number, it is accepted.
    EXPECT_TRUE(vinculaNumeroNoRegistro(db, lado(), "P1", 1, TipoVinc::DI, "1234567890"));
    EXPECT_FALSE(vinculaNumeroNoRegistro(db, lado(), "P1", 2, TipoVinc::DI, "1234567890"));
    EXPECT_TRUE(vinculaNumeroNoRegistro(db, lado(), "P2", 2, TipoVinc::DI, "1234567890"));
    EXPECT_TRUE(vinculaNumeroNoRegistro(db, lado(), "P1", 2, TipoVinc::RE, "123456789012"));
    // Only operation 1 of P1 holds a DI link afterwards.
    const QString di = tabelaVinc(lado(), TipoVinc::DI);
    EXPECT_EQ(le(lado(),
                 QStringLiteral("SELECT LIST(ID_OPERACAO) FROM %1 WHERE {K} = 'P1'")
                     .arg(di)
                     .toUtf8()
                     .constData())
                  .toString(),
              "1");
}

// Names are just "RAS" and "RVS".
INSTANTIATE_TEST_SUITE_P(Lados, ImportacaoPorLado, testing::Bool(), [](const auto &i) {
    return std::string(i.param ? "RVS" : "RAS");
});

// ---- parties and services -------------------------------------------------------------------

struct CasoParte
{
    const char *nome;
    // Calls the function under test and returns the party's ID_ADQ_VEND.
    std::function<int(QSqlDatabase)> procura;
    // Also the row whose columns are checked.
    int esperada;
    int partes; // ADQ_VEND rows afterwards
    // Columns of the party found or created, and their values (nullptr: NULL).
    QList<QPair<const char *, const char *>> colunas;
};

// Parties 7 to 10 exist before each case, inserted by achadaOuCriada.
const QList<CasoParte> &casosPartes()
{
    static const QList<CasoParte> c{
        {"nacionalPeloCnpj",
         [](QSqlDatabase db) {
             // Found by CNPJ. The name given does not overwrite the stored "X".
             return parteNacionalImportada(db, {"12345678000199", "OUTRO"});
         },
         7,
         4,
         {{"NOME", "X"}}},
        {"nacionalCriadaComCnpj",
         [](QSqlDatabase db) {
             // A new party gets 11, one past the highest of 7 to 10. A 14-digit number stores
             // PESSOA 1 and NACIONALIDADE 0.
             return parteNacionalImportada(db, {"11222333000181", "NOVA"});
         },
         11,
         5,
         {{"PESSOA", "1"},
          {"CNPJ_CPF", "11222333000181"},
          {"NOME", "NOVA"},
          {"NACIONALIDADE", "0"},
          {"UF", nullptr}}},
        {"nacionalCriadaComCpf",
         [](QSqlDatabase db) {
             // An 11-digit number stores PESSOA 0.
             return parteNacionalImportada(db, {"12345678901", "PESSOA"});
         },
         11,
         5,
         {{"PESSOA", "0"}, {"CNPJ_CPF", "12345678901"}, {"NACIONALIDADE", "0"}}},
        {"nacionalCriadaComOutroTamanho",
         [](QSqlDatabase db) {
             // A number of any other length leaves PESSOA NULL.
             return parteNacionalImportada(db, {"123456789", "N"});
         },
         11,
         5,
         {{"PESSOA", nullptr}, {"CNPJ_CPF", "123456789"}}},
        // A blank number is no match for the foreign parties that have none.
        {"nacionalSemNumeroCriada",
         [](QSqlDatabase db) {
             // Party 9 has no number but must not be matched, so a new party is created with
             // CNPJ_CPF NULL.
             return parteNacionalImportada(db, {"", "G"});
         },
         11,
         5,
         {{"CNPJ_CPF", nullptr}, {"NOME", "G"}, {"NACIONALIDADE", "0"}}},
        {"estrangeiraPorNomeEnderecoNif",
         [](QSqlDatabase db) {
             // Found by name, address and NIF together.
             return parteEstrangeiraImportada(db, {"F", "E", "N", "249"});
         },
         8,
         4,
         {{"NIF", "N"}}},
        {"estrangeiraComNulos",
         [](QSqlDatabase db) {
             // Blank address and NIF find party 9, whose columns are NULL.
             return parteEstrangeiraImportada(db, {"G", "", "", "249"});
         },
         9,
         4,
         {{"NIF", nullptr}}},
        {"estrangeiraComVazios",
         [](QSqlDatabase db) {
             // The same blanks find party 10, whose columns are empty strings, so both stored
             // forms count as blank.
             return parteEstrangeiraImportada(db, {"H", " ", "", "249"});
         },
         10,
         4,
         {{"NIF", ""}}},
        {"estrangeiraCriadaQuandoONifDifere",
         [](QSqlDatabase db) {
             // A different NIF creates party 11. "249XX" is kept as "249", UF is "EX" and
             // NACIONALIDADE 1, and the last two arguments become TIPO_EMPRESA and MOTIVO_NIF.
             return parteEstrangeiraImportada(db, {"F", "E", "M", "249XX", 2, 1});
         },
         11,
         5,
         {{"NOME", "F"},
          {"ENDERECO", "E"},
          {"NIF", "M"},
          {"ID_PAIS", "249"},
          {"UF", "EX"},
          {"NACIONALIDADE", "1"},
          {"TIPO_EMPRESA", "2"},
          {"MOTIVO_NIF", "1"},
          {"PESSOA", nullptr},
          {"CNPJ_CPF", nullptr}}},
        {"estrangeiraCriadaSemOpcionais",
         [](QSqlDatabase db) {
             // With every optional field blank they are stored as NULL, and UF is still "EX".
             return parteEstrangeiraImportada(db, {"Z", "", "", ""});
         },
         11,
         5,
         {{"ENDERECO", nullptr},
          {"NIF", nullptr},
          {"ID_PAIS", nullptr},
          {"TIPO_EMPRESA", nullptr},
          {"MOTIVO_NIF", nullptr},
          {"UF", "EX"}}},
        {"existentePeloCodigo",
         [](QSqlDatabase db) { return parteExistente(db, " 8 "); },
         8,
         4,
         {}},
        {"existenteAusente", [](QSqlDatabase db) { return parteExistente(db, "12"); }, 0, 4, {}},
        {"existenteSemNumero", [](QSqlDatabase db) { return parteExistente(db, "x"); }, 0, 4, {}},
    };
    return c;
}

class ImportacaoPartes : public Importacao, public testing::WithParamInterface<int>
{
protected:
    const CasoParte &caso() const { return casosPartes()[GetParam()]; }
};

// Seeds party 7 (national, with CNPJ), party 8 (foreign, all fields), party 9 (foreign, name only)
// and party 10 (foreign, empty strings).
TEST_P(ImportacaoPartes, achadaOuCriada)
{
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME, NACIONALIDADE) "
            "VALUES (7, 1, '12345678000199', 'X', 0)");
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ENDERECO, NIF, NACIONALIDADE) "
            "VALUES (8, 'F', 'E', 'N', 1)");
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, NACIONALIDADE) VALUES (9, 'G', 1)");
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ENDERECO, NIF, NACIONALIDADE) "
            "VALUES (10, 'H', '', '', 1)");
    EXPECT_EQ(caso().procura(banco()), caso().esperada);
    // Four rows afterwards means nothing was created, and five means exactly one was.
    EXPECT_EQ(contaLinhas("ADQ_VEND"), caso().partes);
    for (const auto &[c, esperado] : caso().colunas) {
        SCOPED_TRACE(c);
        QSqlQuery q(banco());
        // Reads the columns of the party returned, not of the last row.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM ADQ_VEND WHERE ID_ADQ_VEND = %2")
                               .arg(QLatin1String(c))
                               .arg(caso().esperada)));
        ASSERT_TRUE(q.next());
        if (!esperado)
            EXPECT_TRUE(q.value(0).isNull()) << q.value(0).toString().toStdString();
        else
            EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(esperado));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ImportacaoPartes,
                         testing::Range(0, int(casosPartes().size())),
                         [](const auto &i) { return std::string(casosPartes()[i.param].nome); });

// Countries by a piece of their name ("%" and "_" as themselves, the lowest code first),
// currencies by symbol, foreign parties by name (any case) and country.
TEST_F(Importacao, buscasDaPlanilhaDoCliente)
{
    // Backslash is put before "%", "_" and backslash itself.
    EXPECT_EQ(escapaLike("a%b_c\\d"), "a\\%b\\_c\\\\d");
    for (const char *s : {"INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('001', 'AXB')",
                          "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('002', 'A%B')",
                          "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('003', 'C_D')",
                          "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('004', 'ALEMANHA')",
                          "INSERT INTO MOEDA (ID_MOEDA, SIMBOLO) VALUES ('978', 'EUR')",
                          "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ID_PAIS, TIPO_EMPRESA) "
                          "VALUES (5, 'ACME', '004', 2)",
                          "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (6, 'ACME')"})
        executa(QString::fromUtf8(s));
    const QSqlDatabase db = banco();
    // clang-format off
    const QList<QPair<QStringList, QString>> paises{
        {{"a%b"}, "002"}, {{"%"}, "002"}, {{"_"}, "003"}, {{"x"}, "001"}, {{"a"}, "001"},
        {{"Z", "lema"}, "004"}, {{"", " "}, ""}, {{}, ""}, {{"ZZ"}, ""}};
    // clang-format on
    for (const auto &[textos, esperado] : paises)
        EXPECT_EQ(paisPorDescricao(db, textos), esperado) << textos.join('|').toStdString();
    // The symbol is trimmed before the lookup, and an unknown symbol returns "".
    EXPECT_EQ(moedaPorSimbolo(db, " EUR "), "978");
    EXPECT_EQ(moedaPorSimbolo(db, "US$"), "");

    // The name comparison ignores case. Party 5 is the one in country "004".
    const auto parte = partePorNome(db, "Acme", QStringLiteral("004"));
    ASSERT_TRUE(parte.has_value());
    EXPECT_EQ(parte->id, 5);
    EXPECT_EQ(parte->tipoEmpresa, 2);
    // An empty country finds party 6, the one with no country. An absent country (nullopt) matches
    // any and returns the lowest key, 5.
    EXPECT_EQ(partePorNome(db, "acme", QString())->id, 6);
    EXPECT_FALSE(partePorNome(db, "acme", QStringLiteral("001")).has_value());
    EXPECT_EQ(partePorNome(db, "acme", std::nullopt)->id, 5);
    // One past the highest existing key, 6. The checks expect NACIONALIDADE 1 and UF "EX".
    const int nova = criaParteEstrangeira(db, "Nova", "Rua 1", "N1", "004");
    EXPECT_EQ(nova, 7);
    // The query has no markers, so the side passed only satisfies confere().
    confere(ladoRAS(),
            {{"SELECT NOME || '|' || ENDERECO || '|' || NIF || '|' || ID_PAIS || '|' || "
              "NACIONALIDADE || '|' || UF FROM ADQ_VEND WHERE ID_ADQ_VEND = 7",
              "Nova|Rua 1|N1|004|1|EX"}});
}

// The country of a party is stored padded with zeros ("23" is "023") by every write of the
// imports; blank stays null; a party kept unpadded by an older version is still found by it.
TEST_F(Importacao, paisDasPartesComZerosEAntigoAchado)
{
    const QSqlDatabase db = banco();
    // Shadows the namespace's Caso inside this test.
    struct Caso
    {
        const char *nome;
        std::function<int()> grava;
        const char *esperado; // nullptr: null
    };
    const QList<Caso> casos{
        {"estrangeira",
         [&] {
             // "23" is stored as "023".
             return parteEstrangeiraImportada(db, {"E1", "", "", "23"});
         },
         "023"},
        {"estrangeiraJaComZeros",
         [&] {
             return parteEstrangeiraImportada(db, {"E2", "", "", "023"});
         },
         "023"},
        {"estrangeiraSemPais",
         [&] {
             // A blank country stays NULL.
             return parteEstrangeiraImportada(db, {"E3", "", "", " "});
         },
         nullptr},
        {"criadaPeloNome", [&] { return criaParteEstrangeira(db, "E4", "", "", " 5"); }, "005"},
        {"importada",
         [&] {
             // The import insert pads the same way.
             return insereParteImportada(
                 db, {.nome = QStringLiteral("E5"), .idPais = QStringLiteral("23")});
         },
         "023"},
        {"importadaSemPais",
         [&] {
             return insereParteImportada(db, {.nome = QStringLiteral("E6"), .idPais = QString()});
         },
         nullptr},
        {"atualizada",
         [&] {
             // An update of the country pads too: "7" becomes "007".
             const int k = insereParteImportada(db, {.nome = QStringLiteral("E7")});
             atualizaParteImportada(db, k, {.idPais = QStringLiteral("7")});
             return k;
         },
         "007"},
    };
    QHash<QString, int> chaves;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int k = c.grava();
        // A failed ASSERT leaves the whole test body, so later cases do not run.
        ASSERT_GT(k, 0);
        chaves.insert(QLatin1String(c.nome), k);
        QSqlQuery q(banco());
        ASSERT_TRUE(
            q.exec(QStringLiteral("SELECT ID_PAIS FROM ADQ_VEND WHERE ID_ADQ_VEND = %1").arg(k)));
        ASSERT_TRUE(q.next());
        if (!c.esperado)
            EXPECT_TRUE(q.value(0).isNull()) << q.value(0).toString().toStdString();
        else
            EXPECT_EQ(q.value(0).toString(), QLatin1String(c.esperado));
    }
    // Found by the code however it is given, and however it was stored.
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ID_PAIS, NACIONALIDADE) "
            "VALUES (50, 'ANTIGA', '23', 1)");
    // A party stored as "23" is found by "023" and by "23". A country that differs, "24", returns
    // 0.
    EXPECT_EQ(parteImportadaPorNomeEPais(db, "ANTIGA", "023"), 50);
    EXPECT_EQ(parteImportadaPorNomeEPais(db, "ANTIGA", "23"), 50);
    EXPECT_EQ(parteImportadaPorNomeEPais(db, "E1", "23"), chaves.value("estrangeira"));
    EXPECT_EQ(parteImportadaPorNomeEPais(db, "ANTIGA", "24"), 0);
    // The name lookup also finds the unpadded "23" from "023".
    const auto antiga = partePorNome(db, "antiga", QStringLiteral("023"));
    ASSERT_TRUE(antiga.has_value());
    EXPECT_EQ(antiga->id, 50);
    EXPECT_EQ(partePorNome(db, "E5", QStringLiteral("23"))->id, chaves.value("importada"));
}

// A classification brought by an import is stored padded; one kept unpadded on the operation is
// the same code: flagged, not linked a second time.
TEST_P(ImportacaoPorLado, enquadramentoComZerosEAntigoAchado)
{
    // Operation 1 of P1 already holds classification '7', unpadded.
    const QSqlDatabase db = banco();
    prepara(lado(),
            {kRegistro,
             kOperacao1,
             "INSERT INTO {E} ({K}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('P1', 1, '7')"});
    // "23" is new, so it is stored as "023".
    vinculaEnquadramentoImportado(db, lado(), "P1", 1, "23", false);
    // "007" is taken as the stored '7', so that row is flagged instead of a third being added.
    vinculaEnquadramentoImportado(db, lado(), "P1", 1, "007", true);
    confere(lado(),
            {{"SELECT COUNT(*) FROM {E}", "2"},
             {"SELECT EXCLUSAO FROM {E} WHERE ID_ENQUADRAMENTO = '7'", "-1"},
             {"SELECT EXCLUSAO FROM {E} WHERE ID_ENQUADRAMENTO = '023'", nullptr}});
}

TEST_F(Importacao, servicoCadastradoComSeusEnquadramentos)
{
    // S1 is fully filled in, and S2 has only its key.
    executa("INSERT INTO SERVICO (ID_SERVICO, ID_NBS, ID_PAIS, MODO_PRESTACAO) "
            "VALUES ('S1', '123456789', '249', 2)");
    executa("INSERT INTO SERVICO (ID_SERVICO) VALUES ('S2')");
    executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', 'B02')");
    executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', 'A01')");

    // The classifications come back sorted, "A01" before "B02", though B02 was inserted first.
    const std::optional<ServicoCadastrado> s = leServicoCadastrado(banco(), "S1");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->id, "S1");
    EXPECT_EQ(s->nbs, "123456789");
    EXPECT_EQ(s->pais, "249");
    EXPECT_EQ(s->modo, 2);
    EXPECT_EQ(s->enquadramentos, QStringList({"A01", "B02"}));

    // With no mode, `modo` is empty, and with no classifications the list is empty.
    const std::optional<ServicoCadastrado> vazio = leServicoCadastrado(banco(), "S2");
    ASSERT_TRUE(vazio.has_value());
    EXPECT_FALSE(vazio->modo.has_value());
    EXPECT_TRUE(vazio->enquadramentos.isEmpty());

    // An unknown or blank service id returns nothing.
    EXPECT_FALSE(leServicoCadastrado(banco(), "S9").has_value());
    EXPECT_FALSE(leServicoCadastrado(banco(), " ").has_value());
}

} // namespace

// Parties brought from another register: only the columns given are written, a stored party
// keeps the others, and the finds compare the trimmed value exactly (a blank one finds nothing).
TEST_F(Importacao, partesImportadasGravamSoAsColunasDadas)
{
    const QSqlDatabase db = banco();
    // The CNPJ is stored trimmed, an empty city is stored as NULL, and impExp 0 is stored as 0,
    // not NULL.
    const int a = insereParteImportada(db,
                                       {.pessoa = 1,
                                        .nacionalidade = 0,
                                        .impExp = 0,
                                        .cnpjCpf = QStringLiteral(" 11222333000181 "),
                                        .nome = QStringLiteral("ACME LTDA"),
                                        .cidade = QStringLiteral(""),
                                        .idQuilom = QStringLiteral("C01")});
    // The next key, a + 1. PESSOA is not given, so it stays NULL.
    const int b = insereParteImportada(db,
                                       {.nome = QStringLiteral("ACME LTDA"),
                                        .uf = QStringLiteral("EX"),
                                        .idPais = QStringLiteral("249")});
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    // Reads one column of one party, or a null QVariant when the row is missing.
    const auto coluna = [&](int id, const char *c) {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM ADQ_VEND WHERE ID_ADQ_VEND = %2")
                               .arg(QLatin1String(c))
                               .arg(id)));
        return q.next() ? q.value(0) : QVariant();
    };
    EXPECT_EQ(coluna(a, "CNPJ_CPF").toString(), "11222333000181");
    EXPECT_TRUE(coluna(a, "CIDADE").isNull());
    EXPECT_TRUE(coluna(b, "PESSOA").isNull());
    EXPECT_EQ(coluna(a, "IMP_EXP").toInt(), 0);

    // The value is trimmed but compared exactly: " C01 " finds a, "c01" finds nothing. Two parties
    // share the name, and the lowest key, a, wins. A blank value finds nothing.
    EXPECT_EQ(parteImportadaPor(db, ChaveParte::CnpjCpf, "11222333000181"), a);
    EXPECT_EQ(parteImportadaPor(db, ChaveParte::IdQuilom, " C01 "), a);
    EXPECT_EQ(parteImportadaPor(db, ChaveParte::IdQuilom, "c01"), 0);
    EXPECT_EQ(parteImportadaPor(db, ChaveParte::Nome, "ACME LTDA"), a); // the lowest key
    EXPECT_EQ(parteImportadaPor(db, ChaveParte::CnpjCpf, "  "), 0);
    // "249" finds b. An empty country finds a, which has none, and "105" finds nothing.
    EXPECT_EQ(parteImportadaPorNomeEPais(db, "ACME LTDA", "249"), b);
    EXPECT_EQ(parteImportadaPorNomeEPais(db, "ACME LTDA", ""), a);
    EXPECT_EQ(parteImportadaPorNomeEPais(db, "ACME LTDA", "105"), 0);

    // Only the given columns change, and NOME stays. A key with no row throws ErroBanco.
    atualizaParteImportada(
        db, a, {.cidade = QStringLiteral("Santos"), .idQuilom = QStringLiteral("C02")});
    EXPECT_EQ(coluna(a, "ID_QUILOM").toString(), "C02");
    EXPECT_EQ(coluna(a, "CIDADE").toString(), "Santos");
    EXPECT_EQ(coluna(a, "NOME").toString(), "ACME LTDA");
    EXPECT_THROW(atualizaParteImportada(db, 999, {.nome = QStringLiteral("X")}), ErroBanco);
}

// DOCUMENTO is written only when the import gives it: a rectification overwrite of a workbook row
// keeps the stored one.
TEST_P(ImportacaoPorLado, documentoSoQuandoDado)
{
    const QSqlDatabase db = banco();
    // The document is written with the new header.
    gravaCabecalhoImportado(
        db, lado(), {.id = "P1", .documento = QStringLiteral("HB1 / HB2")}, false);
    EXPECT_EQ(le(lado(), "SELECT DOCUMENTO FROM {R} WHERE {K} = 'P1'").toString(), "HB1 / HB2");
    // A rectification that gives no document keeps "HB1 / HB2".
    gravaCabecalhoImportado(db, lado(), {.id = "P1", .referencia = "R"}, true);
    EXPECT_EQ(le(lado(), "SELECT DOCUMENTO FROM {R} WHERE {K} = 'P1'").toString(), "HB1 / HB2");
}
