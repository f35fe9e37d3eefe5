// The record writes with no window, on both sides: each case runs on the RAS and on the RVS
// side, in a database of its own, and checks the rows the write leaves (or does not leave).
#include "base/dados/uDM.h"
#include "platform/Erros.h"
#include "records/nucleo/Aditivo_Regras.h"
#include "records/nucleo/GravacaoRegistro.h"
#include "records/nucleo/Simplificado_Regras.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// {R} record table, {K} key, {O} operation table, {N} registry number, {S} simplified mark,
// {T} paid (invoiced) total, {A} the client's own party, {C} the other party, {P} payment
// table, {PK} its key, {D} payment rows, {L} a row's number.
QString sql(const LadoLote &l, QString s)
{
    // Each marker is replaced everywhere it occurs in s, in the order of this list, with the
    // side's table or column name. A marker that is absent leaves s as it was, so plain SQL with
    // no markers passes through unchanged.
    const QList<QPair<const char *, QString>> nomes{{"{PK}", l.chavePagamento},
                                                    {"{P}", l.pagamento},
                                                    {"{D}", l.dadosPagamento},
                                                    {"{L}", l.chaveLinhaPagamento},
                                                    {"{R}", l.registro},
                                                    {"{K}", l.chave},
                                                    {"{O}", l.operacao},
                                                    {"{N}", l.numero},
                                                    {"{S}", l.simplificado},
                                                    {"{T}", l.valorPagamentos},
                                                    {"{A}", l.parte.coluna},
                                                    {"{C}", l.contraparte.coluna}};
    for (const auto &[marca, nome] : nomes)
        s.replace(QLatin1String(marca), nome);
    return s;
}

// What a write may use besides the database: the side, and "another user" writing in between.
struct Contexto
{
    QSqlDatabase db;
    // Held by reference, so a Contexto is only used inside the single test run that builds it,
    // next to the fixture's side.
    const LadoLote &lado;
    // Runs one statement, with its markers filled in, on the same database between the case's read
    // and its write. This stands in for a change made by another workstation.
    std::function<void(const char *)> outroUsuario;
};

// One table-driven case. The suite runs each case once per side.
struct Caso
{
    // Becomes the test name after the RAS_ or RVS_ prefix, so each name must be unique and usable
    // as a gtest name.
    const char *nome;
    // Statements run in this order, with markers filled in, before grava is called.
    QList<const char *> preparo;
    // The write under test. Only an Erro counts as a failure; any other exception leaves the test
    // body.
    std::function<void(const Contexto &)> grava;
    bool falha; // the write throws, and the checks find the rows as they were
    // A query returning one value, and that value as text (nullptr: NULL).
    QList<QPair<const char *, const char *>> confere;
};

// A registered record marked as already rectified once, batch and file filled.
const char *const kRegistrado =
    "INSERT INTO {R} ({K}, {N}, DOCUMENTO, RETIFICACAO, DATA_RETIFICACAO, ID_LOTE_RETIF, "
    "DH_XML_RETIF, ARQ_XML_RETIF) VALUES ('R1', '2400000001', 'D', 1, '2024-01-01', 7, "
    "'2024-01-01 10:00:00', 'X.XML')";
// The totals refused above 99.99: a write whose totals go beyond it fails at its last step.
const char *const kTotalLimitado =
    "ALTER TABLE {R} ADD CONSTRAINT CK_TESTE_TOTAL CHECK (VR_TOTAL IS NULL OR VR_TOTAL < 100)";

// Reads record R1, the key every case uses. A missing record is reported as a non-fatal failure,
// and a default RegistroDados is returned so the case still reaches its row checks.
RegistroDados lido(const Contexto &c)
{
    const std::optional<RegistroDados> r = leRegistro(c.db, c.lado, QStringLiteral("R1"));
    EXPECT_TRUE(r.has_value());
    return r.value_or(RegistroDados{});
}

// Same as lido, for operation numero of R1.
OperacaoDados operacaoLida(const Contexto &c, int numero)
{
    const std::optional<OperacaoDados> o = leOperacao(c.db, c.lado, QStringLiteral("R1"), numero);
    EXPECT_TRUE(o.has_value());
    return o.value_or(OperacaoDados{});
}

// A simplified record as the simplified editor reads it before a save.
SimplificadoLido simplificadoLido(const Contexto &c)
{
    // If R1 is not found, the failure is recorded and the default data and flag are returned.
    const LeituraSimplificado l = leSimplificado(c.db, c.lado, QStringLiteral("R1"));
    EXPECT_TRUE(l.encontrado);
    return {l.dados, l.temOperacao};
}

// A stored simplified record with its operation 1.
const char *const kSimplificado =
    "INSERT INTO {R} ({K}, REFERENCIA, DOCUMENTO, ID_MOEDA, {S}) VALUES ('R1', 'REF', 'D', '220', "
    "-1)";
// Operation 1 with VALOR 10, always prepared together with kSimplificado.
const char *const kOperacaoSimplificada =
    "INSERT INTO {O} ({K}, ID_OPERACAO, ID_SERVICO, ID_PAIS, VALOR) VALUES ('R1', 1, 'S1', "
    "'105', 10)";

// Case indices from testing::Range point into this list, so reordering it renames nothing but
// changes which index runs which case.
const QList<Caso> &casos()
{
    // Built once on first use; the test body and the name generator both read the same list.
    static const QList<Caso> c{
        {"insereRegistro",
         {},
         [](const Contexto &c) {
             // The moeda with spaces is expected stored as "220". The blank obsInterna and the "x"
             // other party are expected as NULL. With no operations, both totals are 0.00.
             RegistroDados d{.id = "R1",
                             .referencia = "PROC",
                             .parte = "1",
                             .contraparte = "x",
                             .moeda = " 220 ",
                             .documento = "D",
                             .observacoes = "O",
                             .obsInterna = "  ",
                             .vinculoEmpresa = 3};
             // There is no previous reading here, so this is the insert path; the returned total
             // is 0 because no operation exists yet.
             const TotaisRegistro t = gravaRegistro(c.db, c.lado, d);
             EXPECT_EQ(t.total, 0);
             EXPECT_EQ(leRegistro(c.db, c.lado, "R1")->documento, "D");
         },
         false,
         {{"SELECT REFERENCIA FROM {R}", "PROC"},
          {"SELECT {A} FROM {R}", "1"},
          {"SELECT {C} FROM {R}", nullptr},
          {"SELECT ID_MOEDA FROM {R}", "220"},
          {"SELECT OBSERVACOES FROM {R}", "O"},
          {"SELECT OBS_INTERNA FROM {R}", nullptr},
          {"SELECT VINCULO_EMPRESA FROM {R}", "3"},
          {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "0.00"},
          {"SELECT CAST({T} AS VARCHAR(30)) FROM {R}", "0.00"},
          {"SELECT RETIFICACAO FROM {R}", nullptr}}},
        {"insereComChaveTomada",
         {"INSERT INTO {R} ({K}, DOCUMENTO) VALUES ('R1', 'ANTES')"},
         [](const Contexto &c) { gravaRegistro(c.db, c.lado, {.id = "R1", .documento = "NOVO"}); },
         true,
         {{"SELECT COUNT(*) FROM {R}", "1"}, {"SELECT DOCUMENTO FROM {R}", "ANTES"}}},
        {"alteraSoOQueMudouEMantemOQueOutroGravou",
         {"INSERT INTO {R} ({K}, REFERENCIA, DOCUMENTO, {S}, VR_TOTAL) "
          "VALUES ('R1', 'A', 'D', -1, 999)",
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10.5)"},
         [](const Contexto &c) {
             // The record starts with VR_TOTAL 999 and the simplified mark set. Its only operation
             // has VALOR 10.5.
             const RegistroDados l = lido(c);
             // This changes fields the write below leaves alone, so the write still passes and
             // REFERENCIA stays 'B'.
             c.outroUsuario("UPDATE {R} SET REFERENCIA = 'B', VR_TOTAL = 1");
             RegistroDados d = l;
             d.documento = "NOVO";
             // Passing l as the row as read lets only the changed documento be written. The checks
             // also expect VR_TOTAL recomputed to 10.50 from the operations and the simplified
             // mark cleared.
             gravaRegistro(c.db, c.lado, d, l);
         },
         false,
         {{"SELECT DOCUMENTO FROM {R}", "NOVO"},
          {"SELECT REFERENCIA FROM {R}", "B"},
          {"SELECT {S} FROM {R}", nullptr},
          {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "10.50"},
          {"SELECT RETIFICACAO FROM {R}", nullptr}}},
        {"vinculoVazioComoADuplicacaoDeixa",
         {"INSERT INTO {R} ({K}, DOCUMENTO, {S}) VALUES ('R1', 'D', -1)"},
         [](const Contexto &c) {
             // The editor shows an empty link as its blank first choice, 0.
             const RegistroDados l = lido(c);
             // The stored link is NULL, so it reads back as no value.
             EXPECT_FALSE(l.vinculoEmpresa.has_value());
             RegistroDados d = l;
             // Setting 0 against a read row that has no value counts as a change, and the checks
             // expect 0 stored.
             d.vinculoEmpresa = 0;
             d.documento = "NOVO";
             gravaRegistro(c.db, c.lado, d, l);
             // A second write over a fresh reading must not see the stored 0 as another user's
             // change.
             d = lido(c);
             d.observacoes = "O";
             gravaRegistro(c.db, c.lado, d, lido(c));
         },
         false,
         {{"SELECT DOCUMENTO FROM {R}", "NOVO"},
          {"SELECT VINCULO_EMPRESA FROM {R}", "0"},
          {"SELECT OBSERVACOES FROM {R}", "O"}}},
        {"alteradoPorOutroNaoEscreveNada",
         {kRegistrado},
         [](const Contexto &c) {
             // kRegistrado has RETIFICACAO 1 and a NULL VR_TOTAL.
             const RegistroDados l = lido(c);
             // The other user changes the same field this write changes, so the write is refused.
             c.outroUsuario("UPDATE {R} SET DOCUMENTO = 'OUTRO'");
             RegistroDados d = l;
             d.documento = "NOVO";
             // The fifth argument asks for a rectification. The checks expect nothing written:
             // DOCUMENTO stays 'OUTRO', RETIFICACAO stays 1 and VR_TOTAL stays NULL.
             gravaRegistro(c.db, c.lado, d, l, true);
         },
         true,
         {{"SELECT DOCUMENTO FROM {R}", "OUTRO"},
          {"SELECT RETIFICACAO FROM {R}", "1"},
          {"SELECT VR_TOTAL FROM {R}", nullptr}}},
        {"retificacaoMarcaORegistrado",
         {kRegistrado},
         [](const Contexto &c) {
             RegistroDados d = lido(c);
             d.documento = "NOVO";
             // The checks expect RETIFICACAO set to -1, the registry number kept, and the four
             // rectification fields (date, batch, XML time, file) cleared to NULL.
             gravaRegistro(c.db, c.lado, d, lido(c), true);
         },
         false,
         {{"SELECT DOCUMENTO FROM {R}", "NOVO"},
          {"SELECT {N} FROM {R}", "2400000001"},
          {"SELECT RETIFICACAO FROM {R}", "-1"},
          {"SELECT DATA_RETIFICACAO FROM {R}", nullptr},
          {"SELECT ID_LOTE_RETIF FROM {R}", nullptr},
          {"SELECT DH_XML_RETIF FROM {R}", nullptr},
          {"SELECT ARQ_XML_RETIF FROM {R}", nullptr}}},
        {"retificacaoNaoIncluiRegistroNemOperacao",
         {kRegistrado},
         [](const Contexto &c) {
             // In rectification, a new record R2 cannot be inserted; the Erro is caught here, so
             // it does not end the case.
             EXPECT_THROW(gravaRegistro(c.db, c.lado, {.id = "R2"}, {}, true), Erro);
             // Inserting an operation in rectification throws too, and that Erro ends grava. This
             // is what makes the case a failure; the counts are expected unchanged.
             gravaOperacao(c.db, c.lado, "R1", {.valor = 100}, {}, true);
         },
         true,
         {{"SELECT COUNT(*) FROM {R}", "1"},
          {"SELECT COUNT(*) FROM {O}", "0"},
          {"SELECT RETIFICACAO FROM {R}", "1"}}},
        {"insereOperacaoNoProximoNumeroLivre",
         {"INSERT INTO {R} ({K}) VALUES ('R1')",
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)"},
         [](const Contexto &c) {
             // Number 1 was shown when the operation was added; another workstation took it.
             const OperacaoGravada g = gravaOperacao(c.db,
                                                     c.lado,
                                                     "R1",
                                                     {.numero = 1,
                                                      .servico = " S1 ",
                                                      .modo = 2,
                                                      .inicio = QDate(2024, 2, 1),
                                                      .valor = 250});
             // Number 1 is taken, so the operation lands on 2. The total 1250 is 1000 from the
             // stored VALOR 10 plus 250. The checks show values in hundredths, with 250 stored as
             // 2.50 and the total as 12.50. The service " S1 " is expected trimmed to "S1".
             EXPECT_EQ(g.numero, 2);
             EXPECT_EQ(g.totais.total, 1250);
         },
         false,
         {{"SELECT COUNT(*) FROM {O}", "2"},
          {"SELECT ID_SERVICO FROM {O} WHERE ID_OPERACAO = 2", "S1"},
          {"SELECT MODO_PRESTACAO FROM {O} WHERE ID_OPERACAO = 2", "2"},
          {"SELECT DATA_INICIO FROM {O} WHERE ID_OPERACAO = 2", "2024-02-01"},
          {"SELECT DATA_CONCLUSAO FROM {O} WHERE ID_OPERACAO = 2", nullptr},
          {"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O} WHERE ID_OPERACAO = 2", "2.50"},
          {"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O} WHERE ID_OPERACAO = 1", "10.00"},
          {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "12.50"}}},
        {"insereAditivoNoProximoNumeroLivre",
         {"INSERT INTO {R} ({K}) VALUES ('R1')",
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)"},
         [](const Contexto &c) {
             // Number 1 was shown when the amendment was added; another workstation took it.
             OperacaoAditivo o;
             // The number shown as 1 is already used by the prepared operation.
             o.id = 1;
             o.servico = "S1";
             o.valor = 250;
             // The checks expect the new row on number 2 with ADITIVO -1, while operation 1 keeps
             // ADITIVO NULL. The total is 1000 + 250 = 1250, stored as 12.50.
             const ResultadoAditivo r = gravaOperacaoAditivo(c.db, c.lado, "R1", o, true, false);
             EXPECT_EQ(r.numero, 2);
             EXPECT_EQ(r.totais.total, 1250);
         },
         false,
         {{"SELECT COUNT(*) FROM {O}", "2"},
          {"SELECT ADITIVO FROM {O} WHERE ID_OPERACAO = 1", nullptr},
          {"SELECT ADITIVO FROM {O} WHERE ID_OPERACAO = 2", "-1"},
          {"SELECT ID_SERVICO FROM {O} WHERE ID_OPERACAO = 2", "S1"},
          {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "12.50"}}},
        {"alteraOperacaoEmRetificacao",
         {kRegistrado,
          "INSERT INTO {O} ({K}, ID_OPERACAO, ID_NBS, VALOR, CNPJ_EMPREGADOR, EXCL_EMPREGADOR) "
          "VALUES ('R1', 1, '101011100', 10, '12345678000199', 0)"},
         [](const Contexto &c) {
             // The prepared operation has EXCL_EMPREGADOR 0, and kRegistrado makes the record
             // already rectified once.
             const OperacaoDados l = operacaoLida(c, 1);
             // The other user changes ID_NBS, which this write does not touch, so the write is
             // still accepted.
             c.outroUsuario("UPDATE {O} SET ID_NBS = '101011200'");
             OperacaoDados d = l;
             d.valor = 1100;
             d.empregadorExcluido = true;
             // The operation keeps number 1. The checks expect the other's ID_NBS kept, VALOR
             // 11.00, EXCL -1, the employer column untouched, the record marked RETIFICACAO -1
             // with its batch cleared, and the total 11.00.
             EXPECT_EQ(gravaOperacao(c.db, c.lado, "R1", d, l, true).numero, 1);
         },
         false,
         {{"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O}", "11.00"},
          {"SELECT ID_NBS FROM {O}", "101011200"},
          {"SELECT EXCL_EMPREGADOR FROM {O}", "-1"},
          {"SELECT CNPJ_EMPREGADOR FROM {O}", "12345678000199"},
          {"SELECT RETIFICACAO FROM {R}", "-1"},
          {"SELECT ID_LOTE_RETIF FROM {R}", nullptr},
          {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "11.00"}}},
        {"operacaoAlteradaPorOutro",
         {"INSERT INTO {R} ({K}) VALUES ('R1')",
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)"},
         [](const Contexto &c) {
             const OperacaoDados l = operacaoLida(c, 1);
             // Both the other user and this write change VALOR, which is a conflict, so the write
             // throws.
             c.outroUsuario("UPDATE {O} SET VALOR = 20");
             OperacaoDados d = l;
             d.valor = 3000;
             // The refused write leaves VALOR at the other's 20.00 and VR_TOTAL still NULL, so not
             // even the totals are recomputed.
             gravaOperacao(c.db, c.lado, "R1", d, l);
         },
         true,
         {{"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O}", "20.00"},
          {"SELECT VR_TOTAL FROM {R}", nullptr}}},
        {"falhaNosTotaisNaoDeixaAOperacao",
         {"INSERT INTO {R} ({K}) VALUES ('R1')", kTotalLimitado},
         [](const Contexto &c) { gravaOperacao(c.db, c.lado, "R1", {.valor = 20000}, {}, false); },
         true,
         {{"SELECT COUNT(*) FROM {O}", "0"}, {"SELECT VR_TOTAL FROM {R}", nullptr}}},
        {"falhaNosTotaisNaoDeixaORegistroNemAMarca",
         {kRegistrado,
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 500)",
          kTotalLimitado},
         [](const Contexto &c) {
             // The operation's VALOR 500 already breaks the kTotalLimitado check, so the
             // recomputed total makes the write fail at its last step.
             RegistroDados d = lido(c);
             d.documento = "NOVO";
             // The checks expect the record change and the rectification mark undone with the
             // totals, so DOCUMENTO stays 'D', RETIFICACAO stays 1 and the file is kept.
             gravaRegistro(c.db, c.lado, d, lido(c), true);
         },
         true,
         {{"SELECT DOCUMENTO FROM {R}", "D"},
          {"SELECT RETIFICACAO FROM {R}", "1"},
          {"SELECT ARQ_XML_RETIF FROM {R}", "X.XML"}}},
        {"excluiOperacaoRecalculaOsTotais",
         {"INSERT INTO {R} ({K}, VR_TOTAL) VALUES ('R1', 999)",
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)",
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 2, 20)"},
         [](const Contexto &c) { EXPECT_EQ(excluiOperacao(c.db, c.lado, "R1", 1).total, 2000); },
         false,
         {{"SELECT COUNT(*) FROM {O}", "1"},
          {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "20.00"}}},
        {"excluiOperacaoQueOutroJaExcluiu",
         {"INSERT INTO {R} ({K}, VR_TOTAL) VALUES ('R1', 999)"},
         [](const Contexto &c) { excluiOperacao(c.db, c.lado, "R1", 1); },
         true,
         {{"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "999.00"}}},
        {"excluiOperacaoPagaRecusada",
         {"INSERT INTO {R} ({K}, VR_TOTAL) VALUES ('R1', 999)",
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)",
          "INSERT INTO {O} ({K}, ID_OPERACAO, VALOR, ADITIVO) VALUES ('R1', 2, 20, -1)",
          "INSERT INTO {P} ({K}, {PK}) VALUES ('R1', 'P1')",
          "INSERT INTO {P} ({K}, {PK}) VALUES ('R1', 'P2')",
          "INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}) VALUES ('R1', 'P1', 1, 1)",
          "INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}) VALUES ('R1', 'P2', 1, 1)",
          "INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}) VALUES ('R1', 'P2', 2, 1)"},
         [](const Contexto &c) {
             // The regular and the amendment operation alike; the text names the payments.
             const QString p = c.lado.siglaPagamento;
             // The lines are split by \r. The payments that hold operation 1 are listed in order,
             // P1 then P2, separated by ", ". The wording depends on whether the side is a sale.
             const QString esperado =
                 "A Operação 1 do " + c.lado.sigla + " R1 não pode ser excluída!\rEla consta " +
                 (c.lado.venda ? "nos Faturamentos do " : "nos Pagamentos do ") + p + " P1, " + p +
                 " P2.\rExclua-os antes.";
             // recusaExclusaoOperacao returns the refusal text instead of throwing.
             EXPECT_EQ(recusaExclusaoOperacao(c.db, c.lado, "R1", 1), esperado);
             try {
                 // The amendment operation 2 appears only in P2; deleting it must throw an Erro
                 // whose text names that payment.
                 excluiOperacaoAditivo(c.db, c.lado, "R1", 2);
                 ADD_FAILURE() << "amendment operation deleted";
             } catch (const Erro &e) {
                 EXPECT_TRUE(e.texto().contains(p + " P2.")) << e.texto().toStdString();
             }
             // This throws, which marks the case as failed. The checks expect every operation and
             // payment row left in place and VR_TOTAL still 999.00.
             excluiOperacao(c.db, c.lado, "R1", 1);
         },
         true,
         {{"SELECT COUNT(*) FROM {O}", "2"},
          {"SELECT COUNT(*) FROM {D}", "3"},
          {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "999.00"}}},
        // The simplified editor writes the same way: only what it changed, only over what it
        // read.
        {"simplificadoMantemOQueOutroMudou",
         {kSimplificado, kOperacaoSimplificada},
         [](const Contexto &c) {
             // The reading includes the operation's data, so conflicts are checked on both the
             // record and the operation.
             const SimplificadoLido l = simplificadoLido(c);
             c.outroUsuario("UPDATE {R} SET DOCUMENTO = 'OUTRO'");
             // The other user changes DOCUMENTO and ID_PAIS, neither of which this write touches,
             // so both are kept.
             c.outroUsuario("UPDATE {O} SET ID_PAIS = '249'");
             DadosSimplificado d = l.dados;
             d.referencia = "NOVA";
             d.valor = 2500;
             // The returned total 2500 is stored as 25.00, and the simplified mark stays -1.
             EXPECT_EQ(gravaSimplificado(c.db, c.lado, d, l).total, 2500);
         },
         false,
         {{"SELECT REFERENCIA FROM {R}", "NOVA"},
          {"SELECT DOCUMENTO FROM {R}", "OUTRO"},
          {"SELECT {S} FROM {R}", "-1"},
          {"SELECT ID_PAIS FROM {O}", "249"},
          {"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O}", "25.00"}}},
        {"simplificadoAlteradoPorOutroNaoEscreveNada",
         {kSimplificado, kOperacaoSimplificada},
         [](const Contexto &c) {
             const SimplificadoLido l = simplificadoLido(c);
             // The other user changes VALOR, which this write also changes, so the whole write is
             // refused. DOCUMENTO stays 'D' even though it did not conflict.
             c.outroUsuario("UPDATE {O} SET VALOR = 20");
             DadosSimplificado d = l.dados;
             d.documento = "NOVO";
             d.valor = 3000;
             gravaSimplificado(c.db, c.lado, d, l);
         },
         true,
         {{"SELECT DOCUMENTO FROM {R}", "D"},
          {"SELECT CAST(VALOR AS VARCHAR(30)) FROM {O}", "20.00"},
          {"SELECT VR_TOTAL FROM {R}", nullptr}}},
        {"simplificadoExcluidoPorOutroNaoVolta",
         {kSimplificado, kOperacaoSimplificada},
         [](const Contexto &c) {
             const SimplificadoLido l = simplificadoLido(c);
             // With the record gone, the write must not insert it again. The checks expect no rows
             // in either table.
             c.outroUsuario("DELETE FROM {R}");
             DadosSimplificado d = l.dados;
             d.documento = "NOVO";
             gravaSimplificado(c.db, c.lado, d, l);
         },
         true,
         {{"SELECT COUNT(*) FROM {R}", "0"}, {"SELECT COUNT(*) FROM {O}", "0"}}},
        {"simplificadoNovoNaoSobrescreveOutro",
         {},
         [](const Contexto &c) {
             // Not found when typed; another workstation stored the reference meanwhile.
             c.outroUsuario(kSimplificado);
             DadosSimplificado d;
             d.id = "R1";
             d.documento = "MEU";
             d.valor = 500;
             // There is no reading, so this is an insert, and it must fail on the existing R1
             // rather than overwrite it. The checks expect the other's DOCUMENTO and no operation.
             gravaSimplificado(c.db, c.lado, d);
         },
         true,
         {{"SELECT DOCUMENTO FROM {R}", "D"}, {"SELECT COUNT(*) FROM {O}", "0"}}},
        {"simplificadoNovoComMarcaEOperacao",
         {},
         [](const Contexto &c) {
             DadosSimplificado d;
             d.id = "R1";
             d.adquirente = "1";
             d.vendedor = "2";
             d.moeda = " 220 ";
             d.servico = "S1";
             d.valor = 500;
             // A new simplified record gets its mark (-1), the trimmed currency, and operation 1
             // with the service. The total 500 is stored as 5.00.
             EXPECT_EQ(gravaSimplificado(c.db, c.lado, d).total, 500);
         },
         false,
         {{"SELECT {S} FROM {R}", "-1"},
          {"SELECT ID_ADQUIRENTE FROM {R}", "1"},
          {"SELECT ID_VENDEDOR FROM {R}", "2"},
          {"SELECT ID_MOEDA FROM {R}", "220"},
          {"SELECT ID_SERVICO FROM {O} WHERE ID_OPERACAO = 1", "S1"},
          {"SELECT CAST(VR_TOTAL AS VARCHAR(30)) FROM {R}", "5.00"}}},
        // Codes compare in their padded form on both sides: a code held without its zeros
        // (typed, or stored before codes were padded) is the same code, not another user's
        // change; a real change is still refused.
        {"codigoSemZerosNaLinhaLidaNaoEhAlteracaoDeOutro",
         {"INSERT INTO {R} ({K}, ID_MOEDA) VALUES ('R1', '023')",
          "INSERT INTO {O} ({K}, ID_OPERACAO, ID_PAIS, VALOR) VALUES ('R1', 1, '023', 10)"},
         [](const Contexto &c) {
             RegistroDados l = lido(c);
             // The database holds '023'. Since "23" is the same code padded, the read row still
             // matches and the write goes ahead.
             l.moeda = "23"; // as the editor's row kept it when typed
             RegistroDados d = l;
             d.moeda = "220";
             gravaRegistro(c.db, c.lado, d, l);
             OperacaoDados o = operacaoLida(c, 1);
             // The stored country is '023', which the read "23" equals once padded.
             o.pais = "23";
             OperacaoDados od = o;
             od.pais = "249";
             gravaOperacao(c.db, c.lado, "R1", od, o);
         },
         false,
         {{"SELECT ID_MOEDA FROM {R}", "220"}, {"SELECT ID_PAIS FROM {O}", "249"}}},
        {"codigoAntigoSemZerosNaoEhAlteracaoDeOutro",
         {"INSERT INTO {R} ({K}, ID_MOEDA) VALUES ('R1', '23')",
          "INSERT INTO {O} ({K}, ID_OPERACAO, ID_PAIS, VALOR) VALUES ('R1', 1, ' 5', 10)"},
         [](const Contexto &c) {
             RegistroDados l = lido(c);
             // The stored '23' equals "023" once padded, so the write still goes ahead.
             l.moeda = "023"; // as a lookup shows it
             RegistroDados d = l;
             d.moeda = "220";
             gravaRegistro(c.db, c.lado, d, l);
             OperacaoDados o = operacaoLida(c, 1);
             // The stored ' 5' is expected to equal "005" once padded.
             o.pais = "005";
             OperacaoDados od = o;
             od.pais = "249";
             gravaOperacao(c.db, c.lado, "R1", od, o);
         },
         false,
         {{"SELECT ID_MOEDA FROM {R}", "220"}, {"SELECT ID_PAIS FROM {O}", "249"}}},
        {"codigoAntigoSemZerosGravadoSemMudarOCodigo",
         {"INSERT INTO {R} ({K}, ID_MOEDA, DOCUMENTO) VALUES ('R1', '23', 'D')"},
         [](const Contexto &c) {
             const RegistroDados l = lido(c);
             RegistroDados d = l;
             // "023" is the stored '23' padded, so no change is seen. The column keeps '23' while
             // DOCUMENTO changes.
             d.moeda = "023";
             d.documento = "NOVO";
             gravaRegistro(c.db, c.lado, d, l);
         },
         false,
         {{"SELECT DOCUMENTO FROM {R}", "NOVO"}, {"SELECT ID_MOEDA FROM {R}", "23"}}},
        {"codigoAntigoMudadoPorOutroRecusado",
         {"INSERT INTO {R} ({K}, ID_MOEDA) VALUES ('R1', '23')"},
         [](const Contexto &c) {
             const RegistroDados l = lido(c);
             // '220' is a different code, not a padded form of '23', so the write below is refused
             // and the other's value stays.
             c.outroUsuario("UPDATE {R} SET ID_MOEDA = '220'");
             RegistroDados d = l;
             d.moeda = "978";
             gravaRegistro(c.db, c.lado, d, l);
         },
         true,
         {{"SELECT ID_MOEDA FROM {R}", "220"}}},
        {"excluiRegistroComSuasOperacoes",
         {"INSERT INTO {R} ({K}) VALUES ('R1')",
          "INSERT INTO {R} ({K}) VALUES ('R2')",
          "INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('R1', 1)"},
         [](const Contexto &c) { excluiRegistro(c.db, c.lado, "R1"); },
         false,
         {{"SELECT COUNT(*) FROM {R}", "1"}, {"SELECT COUNT(*) FROM {O}", "0"}}},
    };
    // Returns the static list itself, so references into it stay valid for the whole run.
    return c;
}

// The parameter holds the side (true is RVS) and an index into casos().
class Gravacao : public TesteBanco, public testing::WithParamInterface<std::tuple<bool, int>>
{
protected:
    const LadoLote &lado() const { return std::get<0>(GetParam()) ? ladoRVS() : ladoRAS(); }
    const Caso &caso() const { return casos()[std::get<1>(GetParam())]; }
    // Runs one checking query with its markers filled in, and returns the first column of the
    // first row. No row gives a null QVariant, just like a NULL value does, so a nullptr
    // expectation also passes on an empty result.
    QVariant le(const char *s) const
    {
        QSqlQuery q(banco());
        const QString texto = sql(lado(), QString::fromUtf8(s));
        EXPECT_TRUE(q.exec(texto)) << texto.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
};

// Setup, then the write, then the failure flag, then the row checks. The checks run even when the
// write throws, which is how the tests show that nothing was left behind.
TEST_P(Gravacao, deixaAsLinhasEsperadas)
{
    for (const char *s : caso().preparo)
        executa(sql(lado(), QString::fromUtf8(s)));
    // The "other user" goes through the same executa on the fixture's database as the setup does.
    const Contexto c{banco(), lado(), [this](const char *s) {
                         executa(sql(lado(), QString::fromUtf8(s)));
                     }};
    bool falhou = false;
    try {
        caso().grava(c);
    } catch (const Erro &e) {
        falhou = true;
        // An Erro in a case that should pass reports the error's text.
        EXPECT_TRUE(caso().falha) << e.texto().toStdString();
    }
    // This also catches a case expected to fail that did not throw.
    EXPECT_EQ(falhou, caso().falha);
    for (const auto &[consulta, esperado] : caso().confere) {
        SCOPED_TRACE(consulta);
        const QVariant v = le(consulta);
        // The expected value is NULL, so the read value must be null too.
        if (!esperado)
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString().trimmed(), QString::fromUtf8(esperado));
    }
}

// Combine gives two runs per case, one on each side.
INSTANTIATE_TEST_SUITE_P(Casos,
                         Gravacao,
                         testing::Combine(testing::Bool(), testing::Range(0, int(casos().size()))),
                         [](const testing::TestParamInfo<std::tuple<bool, int>> &i) {
                             // The test names come out as RAS_ or RVS_ followed by the case name,
                             // e.g. RVS_insereRegistro.
                             return std::string(std::get<0>(i.param) ? "RVS_" : "RAS_") +
                                    casos()[std::get<1>(i.param)].nome;
                         });

} // namespace
