/*
 * Tests the import of SISCOMEX declaration files into the RAS tables. Each test builds
 * declarations with declaracao/adicao, writes them as an XML file, runs the import against a test
 * database, and reads the database back as text. A table of cases drives one parameterized test.
 * For each case it runs the case's SQL, queues scripted answers, imports with the case's vendor
 * and THC options, then compares the counters, query texts, the list of vendors to check and the
 * error fragments, and checks that every queued answer was used. Standalone tests cover database
 * failures during a declaration and at commit, replaced records and their batch, several files,
 * blank numbers, the single-run guard, text helpers and the closing message boxes.
 */
#include "base/dados/uDM.h"
#include "base/servicos/Taxas.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "platform/Progresso.h"
#include "tests/imports/nucleo/DeclaracaoTeste.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <utility>

using namespace declaracao_teste;
using R = Mensagens::Resposta;
using V = VendedorIncoterm;

namespace {

// clang-format off
const char *const qRAS = "SELECT ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, DOCUMENTO, CAST(VR_TOTAL * 100 AS BIGINT), CAST(OBSERVACOES AS VARCHAR(200)) FROM RAS ORDER BY 1";
// As in qRAS, money is multiplied by 100 and cast to BIGINT so values compare as whole cents:
// 1234,56 reads as 123456. Each query has an ORDER BY so the joined text comes out in a fixed
// order.
const char *const qOp = "SELECT ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, CAST(VALOR * 100 AS BIGINT) FROM RAS_OPERACAO ORDER BY 1, 2";
// One value per operation row. The capatazia, overwrite and failure tests use it to see which
// amount was finally stored.
const char *const qValor = "SELECT ID_RAS, CAST(VALOR * 100 AS BIGINT) FROM RAS_OPERACAO ORDER BY 1";
// An empty last field in an expected row means EXCLUSAO is null, because linhasBanco renders null
// as an empty column.
const char *const qDI = "SELECT ID_RAS, ID_OPERACAO, NR_DI, EXCLUSAO FROM RAS_OPERACAO_DI ORDER BY 1";
// Every column of each party. A null PESSOA or ID_PAIS shows up as an empty field, as in the
// carrier row of the "completa" case.
const char *const qPartes = "SELECT ID_ADQ_VEND, PESSOA, NACIONALIDADE, CNPJ_CPF, NOME, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CIDADE, UF, CEP, ID_PAIS FROM ADQ_VEND ORDER BY 1";
// Shorter party view, used where only identity, name and country matter, for example to count how
// many suppliers were created.
const char *const qNomes = "SELECT ID_ADQ_VEND, NOME, ID_PAIS FROM ADQ_VEND ORDER BY 1";
// An empty field after the colon means the record got no vendor.
const char *const qVendedor = "SELECT ID_RAS, ID_VENDEDOR FROM RAS ORDER BY 1";
// Ordered by ID_LOG so the test checks the sequence of actions, such as the deletion logged before
// the inclusion in "sobrescreveSim".
const char *const qLog = "SELECT TIPO_PROC, ID_PROC, ACAO FROM LOG ORDER BY ID_LOG";
// A party with id 7 holding the same CNPJ that the expected rows show for the default importer, so
// the import should reuse it instead of creating one.
const char *const importadorGuardado = "INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (7, '12345678000190', 'JA CADASTRADA')";
// A record under the default declaration's number 2400000011, so importing that declaration asks
// whether to overwrite. REFERENCIA 'ANTIGO' and value 10 show whether it survived.
const char *const rasGuardado = "INSERT INTO RAS (ID_RAS, REFERENCIA, VR_TOTAL) VALUES ('2400000011', 'ANTIGO', 10)";
// The stored record's operation. Its value 10 reads as 1000 in qValor, which tells it apart from
// the imported 123456.
const char *const opGuardada = "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, VALOR) VALUES ('2400000011', 1, '333333333', 10)";
// clang-format on

QString numero(int i)
{
    // Pads to two digits: numero(1) gives "2400000001" and numero(11) gives "2400000011", which is
    // the default declaration's number and clashes with rasGuardado.
    return QStringLiteral("24000000%1").arg(i, 2, 10, QLatin1Char('0'));
}

// What one file of declarations gives.
struct Caso
{
    // Becomes the gtest name suffix through the instantiation lambda, so it must be unique and
    // made only of letters and digits.
    const char *nome;
    // SQL run in order before the import, to seed parties, records or configuration.
    QStringList preparo;
    // Declaration texts written together into one file.
    QList<QString> declaracoes;
    // Vendor choices for the FOB and CIF groups, passed to opcoes. The defaults match opcoes' own
    // defaults.
    V fob = V::Transportadora;
    V cif = V::Exportador;
    // Passed as op.thc. The capatazia cases show that only with it set are code 16 additions added
    // to the value.
    bool thc = false;
    // Scripted answers to questions, used in order. The test fails if any is left over.
    QList<QVariant> respostas{};
    // Expected counters of the result, compared exactly.
    int importados = 0, rejeitados = 0, falhas = 0, ignorados = 0;
    // Pairs of SQL and the expected linhasBanco text, checked after the import.
    QList<std::pair<QString, QString>> confere{};
    // Expected vendoresVerificar text, one "Código / Nome / País" entry per vendor, each ending in
    // \r. Empty when no vendor needs checking.
    QString vendedores{};
    // Each entry is matched with contains, so it may be a fragment, but the count must equal
    // r.erros exactly.
    QStringList erros{}; // words of each failure line, in order
};

// The list is built once, on the first call, and is read both by the instantiation (size and
// names) and by the test body (by index). The cases use positional aggregate initialization, so
// values follow the field order of Caso, and any trailing fields left out keep their defaults.
const QList<Caso> &casos()
{
    static const QList<Caso> lista = {
        // Importer, carrier (FOB with "Transportadora"), record, operation, DI link, LOG rows.
        {"completa",
         {},
         {declaracao()},
         V::Transportadora,
         V::Exportador,
         false,
         {},
         1,
         0,
         0,
         0,
         {{qRAS, "2400000011:1:2:220::123456:MASTER: MAWB123\r\nHOUSE: HAWB9\r\nINCOTERM: FOB"},
          {qOp, "2400000011:1:111111111:249:2:2024-02-10:2024-02-25:123456"},
          {qDI, "2400000011:1:2400000011:"},
          {qPartes,
           "1:1::12345678000190:IMPORTADORA TESTE LTDA:RUA A:10::CENTRO:SAO PAULO:SP:01001000:105;"
           "2:-1:1::CARRIER LINE::::::::249"},
          {qLog, "RAS:2400000011:Inclusão de RAS (SISCOMEX)"}},
         "Código: 2 / Nome: CARRIER LINE / País: 249\r"},

        // The importer is found by its number; the second declaration finds the one the first
        // created, and the carrier too.
        {"mesmoImportador",
         {},
         {declaracao({{"numeroDI", numero(1)}}), declaracao({{"numeroDI", numero(2)}})},
         V::Transportadora,
         V::Exportador,
         false,
         {},
         2,
         0,
         0,
         0,
         {{qNomes, "1:IMPORTADORA TESTE LTDA:105;2:CARRIER LINE:249"},
          {"SELECT ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR FROM RAS ORDER BY 1",
           "2400000001:1:2;2400000002:1:2"}},
         "Código: 2 / Nome: CARRIER LINE / País: 249\r"},

        // A stored importer needs none of the elements of a new one.
        {"importadorGuardado",
         {importadorGuardado},
         {declaracao({{"importadorNome", fora}, {"importadorEnderecoCep", fora}})},
         V::Nenhum,
         V::Nenhum,
         false,
         {},
         1,
         0,
         0,
         0,
         {{"SELECT ID_ADQUIRENTE, ID_VENDEDOR FROM RAS", "7:"},
          {"SELECT COUNT(*) FROM ADQ_VEND", "1"}}},
        {"importadorNovoIncompleto",
         {},
         {declaracao({{"importadorNome", fora}, {"importadorEnderecoCep", fora}})},
         V::Nenhum,
         V::Nenhum,
         false,
         {},
         0,
         0,
         1,
         0,
         {{"SELECT COUNT(*) FROM RAS", "0"}, {"SELECT COUNT(*) FROM ADQ_VEND", "0"}},
         {},
         {"DI 2400000011: Importador 12345678000190 não cadastrado e sem os elementos "
          "<importadorNome>, <importadorEnderecoCep>."}},
        {"cpf",
         {},
         {declaracao({{"importadorNumero", "12345678901"}})},
         V::Nenhum,
         V::Nenhum,
         false,
         {},
         1,
         0,
         0,
         0,
         {{"SELECT PESSOA, CNPJ_CPF FROM ADQ_VEND", "0:12345678901"}}},

        // EXW with a blank FOB choice: no vendor; with "Transportadora", the carrier of that
        // name and country (a namesake elsewhere is someone else).
        {"exwSemVendedor",
         {},
         {declaracao({}, adicao("EXW"))},
         V::Nenhum,
         V::Exportador,
         false,
         {},
         1,
         0,
         0,
         0,
         {{qVendedor, "2400000011:"}, {"SELECT COUNT(*) FROM ADQ_VEND", "1"}}},
        {"exwTransportadoraGuardada",
         {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ID_PAIS) VALUES (5, 'CARRIER LINE', '160')",
          "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ID_PAIS) VALUES (6, 'CARRIER LINE', '249')"},
         {declaracao({}, adicao("EXW"))},
         V::Transportadora,
         V::Nenhum,
         false,
         {},
         1,
         0,
         0,
         0,
         {{qVendedor, "2400000011:6"}, {"SELECT COUNT(*) FROM ADQ_VEND", "3"}}},
        // CIF with "Exportador": the supplier with its address, listed to be checked.
        {"cifExportador",
         {},
         {declaracao({}, adicao("CIF", "ACME INC", "160"))},
         V::Nenhum,
         V::Exportador,
         false,
         {},
         1,
         0,
         0,
         0,
         {{qVendedor, "2400000011:2"},
          {"SELECT PESSOA, NACIONALIDADE, NOME, ENDERECO, NUMERO, COMPLEMENTO, CIDADE, UF, "
           "ID_PAIS FROM ADQ_VEND WHERE ID_ADQ_VEND = 2",
           "-1:1:ACME INC:MAIN ST:100:SUITE 5:MIAMI:FL:160"}},
         "Código: 2 / Nome: ACME INC / País: 160\r"},
        // Incoterms match by exact code: "C" or "FOB " trimmed... "CI" belongs to no group.
        {"incotermForaDosGrupos",
         {},
         {declaracao({}, adicao("CI") + adicao("F"))},
         V::Exportador,
         V::Exportador,
         false,
         {},
         1,
         0,
         0,
         0,
         {{qVendedor, "2400000011:"},
          {"SELECT CAST(OBSERVACOES AS VARCHAR(200)) FROM RAS",
           "MASTER: MAWB123\r\nHOUSE: "
           "HAWB9\r\nINCOTERM: F"}}},
        // The vendor of the last addition is the record's; the incoterm too. A supplier met
        // twice is created once.
        {"ultimaAdicao",
         {},
         {declaracao({},
                     adicao("CIF", "ACME INC") + adicao("CIF", "OTHER CO") +
                         adicao("FOB", "OTHER CO") + adicao("CIF", "ACME INC"))},
         V::Nenhum,
         V::Exportador,
         false,
         {},
         1,
         0,
         0,
         0,
         {{qVendedor, "2400000011:2"},
          {qNomes, "1:IMPORTADORA TESTE LTDA:105;2:ACME INC:249;3:OTHER CO:249"}},
         "Código: 2 / Nome: ACME INC / País: 249\rCódigo: 3 / Nome: OTHER CO / País: 249\r"},
        {"ultimaAdicaoSemVendedor",
         {},
         {declaracao({}, adicao("CIF", "ACME INC") + adicao("EXW", "OTHER CO"))},
         V::Nenhum,
         V::Exportador,
         false,
         {},
         1,
         0,
         0,
         0,
         {{qVendedor, "2400000011:"}},
         "Código: 2 / Nome: ACME INC / País: 249\r"},
        {"semAdicao",
         {},
         {declaracao({{"conhecimentoCargaIdMaster", fora}, {"conhecimentoCargaId", ""}}, {})},
         V::Exportador,
         V::Exportador,
         false,
         {},
         1,
         0,
         0,
         0,
         {{"SELECT CAST(OBSERVACOES AS VARCHAR(200)), ID_VENDEDOR FROM RAS", "INCOTERM::"}}},

        // Other routes take the other NBS.
        {"viaMaritima",
         {},
         {declaracao({{"viaTransporteCodigo", "04"}, {"cargaPaisProcedenciaCodigo", "160"}})},
         V::Nenhum,
         V::Nenhum,
         false,
         {},
         1,
         0,
         0,
         0,
         {{"SELECT ID_NBS, ID_PAIS FROM RAS_OPERACAO", "222222222:160"}}},

        // The capatazia: left out without the option; with it, code "16" only, converted at
        // the registration date (978 at 5.5, 220 at 5.0) and rounded to cents once.
        {"capataziaSemOpcao",
         {},
         {declaracao({},
                     adicao("FOB", "ACME INC", "249", acrescimo("16", "000000000010000", "978")))},
         V::Nenhum,
         V::Nenhum,
         false,
         {},
         1,
         0,
         0,
         0,
         {{qValor, "2400000011:123456"}}},
        {"capataziaConvertida",
         {},
         {declaracao(
             {},
             adicao("FOB",
                    "ACME INC",
                    "249",
                    acrescimo("16", "000000000010000", "978") +
                        acrescimo("17", "000000000099999", "978") +
                        acrescimo(" 16 ", "000000000000001", "978")) +
                 adicao("FOB", "ACME INC", "249", acrescimo("16", "000000000002500", "220")))},
         V::Nenhum,
         V::Nenhum,
         true,
         {},
         1,
         0,
         0,
         0,
         // 1234,56 + 110,00 + 0,011 + 25,00 = 1369,571 -> 1369,57
         {{qValor, "2400000011:136957"},
          {"SELECT CAST(VR_TOTAL * 100 AS BIGINT) FROM RAS", "136957"}}},
        // A capatazia without a rate fails its declaration, never adds 0; the next goes on.
        {"capataziaSemTaxa",
         {},
         {declaracao({{"numeroDI", numero(1)}},
                     adicao("FOB", "ACME INC", "249", acrescimo("16", "000000000010000", "999"))),
          declaracao({{"numeroDI", numero(2)}})},
         V::Exportador,
         V::Nenhum,
         true,
         {},
         1,
         0,
         1,
         0,
         {{qValor, "2400000002:123456"}, {qNomes, "1:IMPORTADORA TESTE LTDA:105;2:ACME INC:249"}},
         "Código: 2 / Nome: ACME INC / País: 249\r",
         {"DI 2400000001: Acréscimo de capatazia não convertido de 999 para 220"}},

        // Without freight collect: rejected, nothing written.
        {"semCollect",
         {},
         {declaracao({{"numeroDI", numero(1)}, {"freteCollect", "000000000000000"}}),
          declaracao({{"numeroDI", numero(2)}})},
         V::Nenhum,
         V::Nenhum,
         false,
         {},
         1,
         1,
         0,
         0,
         {{"SELECT ID_RAS FROM RAS", "2400000002"}}},

        // The overwrite question: No leaves the record as it was and writes nothing.
        {"sobrescreveNao",
         {rasGuardado, opGuardada},
         {declaracao()},
         V::Transportadora,
         V::Exportador,
         false,
         {QVariant::fromValue(R::Nao)},
         0,
         0,
         0,
         1,
         {{"SELECT ID_RAS, REFERENCIA FROM RAS", "2400000011:ANTIGO"},
          {qValor, "2400000011:1000"},
          {"SELECT COUNT(*) FROM ADQ_VEND", "0"},
          {"SELECT COUNT(*) FROM LOG", "0"}}},
        {"sobrescreveSim",
         {rasGuardado,
          opGuardada,
          "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI, EXCLUSAO) VALUES "
          "('2400000011', "
          "1, '1111111111', -1)"},
         {declaracao()},
         V::Nenhum,
         V::Nenhum,
         false,
         {QVariant::fromValue(R::Sim)},
         1,
         0,
         0,
         0,
         {{"SELECT ID_RAS, REFERENCIA FROM RAS", "2400000011:"},
          {qValor, "2400000011:123456"},
          {qDI, "2400000011:1:2400000011:"},
          {qLog,
           "RAS:2400000011:Exclusão para nova importação do SISCOMEX;"
           "RAS:2400000011:Inclusão de RAS (SISCOMEX)"}}},

        // The DI link: off only with DI_VINC 0.
        {"vinculoDesligado",
         {"UPDATE CONFIG SET DI_VINC = 0"},
         {declaracao()},
         V::Nenhum,
         V::Nenhum,
         false,
         {},
         1,
         0,
         0,
         0,
         {{"SELECT COUNT(*) FROM RAS_OPERACAO_DI", "0"}}},
        {"vinculoLigado",
         {"UPDATE CONFIG SET DI_VINC = -1, MODO_PRESTACAO = NULL"},
         {declaracao()},
         V::Nenhum,
         V::Nenhum,
         false,
         {},
         1,
         0,
         0,
         0,
         {{"SELECT COUNT(*) FROM RAS_OPERACAO_DI", "1"},
          {"SELECT MODO_PRESTACAO FROM RAS_OPERACAO", ""}}},

        // A declaration that breaks a rule of the format fails alone.
        {"declaracaoInvalida",
         {},
         {declaracao({{"numeroDI", numero(1)}}),
          declaracao({{"numeroDI", numero(2)}, {"cargaDataChegada", "20240231"}}),
          declaracao({{"numeroDI", numero(3)}})},
         V::Nenhum,
         V::Nenhum,
         false,
         {},
         2,
         0,
         1,
         0,
         {{"SELECT ID_RAS FROM RAS ORDER BY 1", "2400000001;2400000003"}},
         {},
         {"GERAL_01032024.xml - DI 2400000002: <cargaDataChegada> com data inválida"}},
        // Long texts are cut to their columns, so the next search finds the same party.
        {"textosLongos",
         {},
         {declaracao({{"numeroDI", numero(1)}, {"importadorEnderecoUf", "SAO PAULO"}},
                     adicao("CIF", QString(160, QLatin1Char('N')), "2490")),
          declaracao({{"numeroDI", numero(2)}},
                     adicao("CIF", QString(160, QLatin1Char('N')), "2490"))},
         V::Nenhum,
         V::Exportador,
         false,
         {},
         2,
         0,
         0,
         0,
         {{"SELECT UF FROM ADQ_VEND WHERE ID_ADQ_VEND = 1", "SA"},
          {qVendedor, "2400000001:2;2400000002:2"},
          {"SELECT CHAR_LENGTH(NOME), ID_PAIS, UF FROM ADQ_VEND WHERE ID_ADQ_VEND = 2",
           "150:249:FL"}},
         "Código: 2 / Nome: " + QString(150, QLatin1Char('N')) + " / País: 249\r"},
    };
    // Returns a reference to the static list, which stays valid for the whole run, so callers may
    // hold on to elements.
    return lista;
}

// Fixture on top of TesteBanco. It adds the configuration and exchange rates the cases assume,
// plus helpers to run the import and read tables and logs as text.
class ImportacaoSiscomex : public TesteBanco
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the database exists before the configuration rows are
        // written.
        TesteBanco::SetUp();
        // ID_NBS is the code the default route gets and ID_NBS_OUTROS the one "viaMaritima"
        // expects. MODO_PRESTACAO 2 is the value the qOp row shows. DI_VINC starts null, which the
        // cases show still links the DI; only 0 turns the link off.
        executa("UPDATE CONFIG SET ID_NBS = '111111111', ID_NBS_OUTROS = '222222222', "
                "MODO_PRESTACAO = 2, DI_VINC = NULL");
        // Rate of 5 for 220, in force from 2024-03-01. The error text of "capataziaSemTaxa" names
        // 220 as the target of conversion.
        executa("INSERT INTO TAXAS (CODIGO, INICIO_VIGENCIA, DESCRICAO, TAXA_CONVERSAO) VALUES "
                "('220', '2024-03-01', 'DOLAR', 5)");
        // With 978 at 5.5 and 220 at 5, an amount in 978 becomes 1.1 times itself: 100,00 gives
        // 110,00 and 0,01 gives 0,011. "capataziaConvertida" adds these to 1234,56 and 25,00 to
        // reach 1369,571, and expects a single rounding to 1369,57. Code 999 has no row, so it
        // cannot be converted.
        executa("INSERT INTO TAXAS (CODIGO, INICIO_VIGENCIA, DESCRICAO, TAXA_CONVERSAO) VALUES "
                "('978', '2024-03-01', 'EURO', 5.5)");
    }

    // Builds import options from the three choices and sets the conversion function on every
    // options object, so tests need to pass only what differs.
    static OpcoesImportarSISCOMEX
    opcoes(V fob = V::Transportadora, V cif = V::Exportador, bool thc = false)
    {
        OpcoesImportarSISCOMEX op;
        op.vendedorFOB = fob;
        op.vendedorCIF = cif;
        op.thc = thc;
        op.converteMoeda = converteMoeda;
        return op;
    }

    // Writes the joined declarations under XML_DI/ with the given name and returns the path that
    // the import reads.
    QString arquivoDi(const QString &nome, const QList<QString> &declaracoes)
    {
        return escreve(QStringLiteral("XML_DI/") + nome, lista(declaracoes));
    }

    // Runs the import on one file. The options are copied so the caller's object stays untouched.
    // When no interlocutor was set, it falls back to interlocutorDaJanela() so that questions
    // reach the scripted answers.
    ResultadoImportarSISCOMEX importa(const QList<QString> &declaracoes,
                                      const OpcoesImportarSISCOMEX &op = opcoes())
    {
        OpcoesImportarSISCOMEX o = op;
        if (!o.interlocutor)
            o.interlocutor = interlocutorDaJanela();
        // The file name is always GERAL_01032024.xml, which is why per-declaration errors such as
        // the one in "declaracaoInvalida" begin with it.
        return importaDeclaracoes(
            banco(), {arquivoDi(QStringLiteral("GERAL_01032024.xml"), declaracoes)}, o);
    }

    // The rows of a query, columns joined by ":", rows by ";"; null as empty.
    QString linhasBanco(const QString &sql) const
    {
        QSqlQuery q(banco());
        // ADD_FAILURE rather than ASSERT, so the calling EXPECT still runs and reports the query
        // next to an empty result.
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString();
            return {};
        }
        QStringList linhas;
        while (q.next()) {
            QStringList cols;
            // The column count is read from the current record. Values are trimmed so padded
            // fixed-width text compares equal, and a null and an empty string both read as empty.
            for (int i = 0; i < q.record().count(); ++i)
                cols << (q.isNull(i) ? QString() : q.value(i).toString().trimmed());
            // Example: a row of 2400000011, 1 and null becomes "2400000011:1:".
            linhas << cols.join(QLatin1Char(':'));
        }
        return linhas.join(QLatin1Char(';'));
    }

    QString logArquivo(const QString &nome) const
    {
        // A log that was never written reads as an empty string, so an isEmpty check passes both
        // when the file is missing and when it has no text.
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Adds an int parameter to the fixture. The parameter is the index into casos().
class ImportarSISCOMEXCaso : public ImportacaoSiscomex, public testing::WithParamInterface<int>
{
};

TEST_P(ImportarSISCOMEXCaso, gravaOsProcessosDasDeclaracoes)
{
    // Order matters here: the seeding SQL, then the answers, then the import. The answers must be
    // queued before the import because the questions are asked during it.
    const Caso &c = casos().at(GetParam());
    for (const QString &sql : c.preparo)
        executa(sql);
    roteiro.respostas = c.respostas;

    const ResultadoImportarSISCOMEX r = importa(c.declaracoes, opcoes(c.fob, c.cif, c.thc));

    // No case holds the single-run guard, so a true value here would mean another run leaked.
    EXPECT_FALSE(r.jaEmExecucao);
    EXPECT_EQ(r.importados, c.importados);
    EXPECT_EQ(r.rejeitados, c.rejeitados);
    EXPECT_EQ(r.falhas, c.falhas);
    EXPECT_EQ(r.ignorados, c.ignorados);
    // Each query runs after the import, in the order listed. The SQL is streamed out so a mismatch
    // names its query.
    for (const auto &[sql, esperado] : c.confere)
        EXPECT_EQ(linhasBanco(sql), esperado) << sql.toStdString();
    EXPECT_EQ(r.vendedoresVerificar, c.vendedores);
    // ASSERT stops here on a count mismatch, so the loop below never indexes past either list.
    ASSERT_EQ(r.erros.size(), c.erros.size()) << r.erros.join('\n').toStdString();
    for (int i = 0; i < c.erros.size(); ++i)
        EXPECT_TRUE(r.erros.at(i).contains(c.erros.at(i))) << r.erros.at(i).toStdString();
    // A leftover answer means an expected question was never asked, for example the overwrite
    // question in "sobrescreveNao" when the number did not clash.
    EXPECT_TRUE(roteiro.respostas.isEmpty()) << "answers left unasked";
}

// One instance per case index from 0 to size-1, named after Caso::nome.
INSTANTIATE_TEST_SUITE_P(Siscomex,
                         ImportarSISCOMEXCaso,
                         testing::Range(0, int(casos().size())),
                         [](const testing::TestParamInfo<int> &i) {
                             return std::string(casos().at(i.param).nome);
                         });

// A failure the database raises halfway through a declaration leaves nothing of it: not the
// importer it created, nor the deletion of the record it replaces, nor its vendor in the list.
TEST_F(ImportacaoSiscomex, falhaNoMeioDaDeclaracaoDesfazSoADeclaracao)
{
    executa(rasGuardado);
    executa(opGuardada);
    // The exception gives the trigger below a message, "falha provocada", that the test looks for
    // in the errors.
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    // Fires on inserting the DI link of 2400000001 or 2400000011, after each declaration has
    // already written its party, record and operation. Declaration 2400000012 passes.
    executa("CREATE TRIGGER DI_FALHA FOR RAS_OPERACAO_DI BEFORE INSERT AS BEGIN "
            "IF (NEW.NR_DI IN ('2400000011', '2400000001')) THEN EXCEPTION FALHA_TESTE; END");
    // A single answer, for the overwrite question raised by 2400000011 clashing with rasGuardado.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};

    const ResultadoImportarSISCOMEX r =
        importa({declaracao({{"numeroDI", numero(1)}, {"importadorNumero", "11111111000111"}},
                            adicao("CIF", "FIRST CO")),
                 declaracao({{"numeroDI", numero(11)}}, adicao("CIF", "SECOND CO")),
                 declaracao({{"numeroDI", numero(12)}})},
                opcoes(V::Transportadora, V::Exportador));

    // 2400000012 imports while the other two fail.
    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(r.falhas, 2);
    ASSERT_EQ(r.erros.size(), 2);
    EXPECT_TRUE(r.erros.at(0).contains("DI 2400000001: ")) << r.erros.at(0).toStdString();
    EXPECT_TRUE(r.erros.at(0).contains("falha provocada")) << r.erros.at(0).toStdString();
    EXPECT_TRUE(r.erros.at(1).contains("DI 2400000011: "));
    // 2400000011 keeps 'ANTIGO' and its value of 10, so the deletion done for the overwrite was
    // undone with the rest of that declaration.
    EXPECT_EQ(linhasBanco("SELECT ID_RAS, REFERENCIA FROM RAS ORDER BY 1"),
              "2400000011:ANTIGO;2400000012:");
    EXPECT_EQ(linhasBanco(qValor), "2400000011:1000;2400000012:123456");
    // Neither the importer 11111111000111 nor the suppliers FIRST CO and SECOND CO remain. Only
    // the importer and carrier of the successful declaration do.
    EXPECT_EQ(linhasBanco(qNomes), "1:IMPORTADORA TESTE LTDA:105;2:CARRIER LINE:249");
    // The vendors of the failed declarations stay out of the list to check, too.
    EXPECT_EQ(r.vendedoresVerificar, "Código: 2 / Nome: CARRIER LINE / País: 249\r");
    EXPECT_EQ(linhasBanco(qLog), "RAS:2400000012:Inclusão de RAS (SISCOMEX)");
    // The replaced record is not logged as deleted, because its deletion was rolled back.
    EXPECT_FALSE(logArquivo("EXCLUSAO.LOG").contains("2400000011"));
}

// Each declaration commits as it goes in: a run that stops on its third keeps the first two, and
// the box says so, the engine's text only in ERRO.LOG.
TEST_F(ImportacaoSiscomex, paradaNaTerceiraMantemAsDuasPrimeiras)
{
    // Gives the commit trigger below a message to raise.
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    // A database-level trigger on transaction commit. It raises once RAS holds 2400000003, so the
    // third declaration's commit fails while the commits of the first two stand, and the fourth is
    // never reached.
    executa("CREATE TRIGGER TG_TESTE_CONFIRMA ON TRANSACTION COMMIT AS BEGIN "
            "IF (EXISTS (SELECT 1 FROM RAS WHERE ID_RAS = '2400000003')) THEN "
            "EXCEPTION FALHA_TESTE; END");

    // Calls ImportarSISCOMEX directly, the entry that also shows the closing messages, so the test
    // can read them from roteiro.
    const ResultadoImportarSISCOMEX r =
        ImportarSISCOMEX(banco(),
                         {arquivoDi(QStringLiteral("GERAL.xml"),
                                    {declaracao({{"numeroDI", numero(1)}}),
                                     declaracao({{"numeroDI", numero(2)}}),
                                     declaracao({{"numeroDI", numero(3)}}),
                                     declaracao({{"numeroDI", numero(4)}})})},
                         opcoes());

    EXPECT_TRUE(r.interrompida);
    EXPECT_EQ(r.importados, 2);
    EXPECT_EQ(linhasBanco("SELECT ID_RAS FROM RAS ORDER BY 1"), "2400000001;2400000002");
    // The texts shown to the user during the run. There must be exactly one: the stop message.
    const QStringList erros = roteiro.textos();
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.at(0).contains("A importação parou: 2 importado(s) e mantido(s), o último "
                                     "gravado: DI 2400000002."))
        << erros.at(0).toStdString();
    // The engine's exception name stays out of the box, and the next check finds it in ERRO.LOG.
    EXPECT_FALSE(erros.at(0).contains("FALHA_TESTE")) << erros.at(0).toStdString();
    EXPECT_TRUE(logArquivo("ERRO.LOG").contains("FALHA_TESTE"));
    EXPECT_TRUE(logArquivo("IMPORTACAO.LOG").contains("a última: DI 2400000002"));
}

// The replaced record's deletion goes to EXCLUSAO.LOG once the run is committed.
TEST_F(ImportacaoSiscomex, registroSubstituidoVaiParaOLogDeExclusao)
{
    // Only the record, without an operation. The Sim answer lets the import replace it.
    executa(rasGuardado);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    const ResultadoImportarSISCOMEX r = importa({declaracao()});
    EXPECT_EQ(r.importados, 1);
    // The deletion line carries the replaced number followed by a separator.
    EXPECT_TRUE(logArquivo("EXCLUSAO.LOG")
                    .contains("Exclusão de RAS para nova importação do SISCOMEX: 2400000011 | "));
    // The overwrite question is the only view recorded. The test checks its exact text and its
    // warning icon.
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas.at(0).texto, "Processo 2400000011 já cadastrado, sobrescrever?");
    EXPECT_EQ(roteiro.vistas.at(0).icone, Mensagens::Icone::Aviso);
}

// The replaced record leaves its batch in processing, whose other record holds its number: the
// batch is processed.
TEST_F(ImportacaoSiscomex, registroSubstituidoDeixaOLote)
{
    executa(rasGuardado);
    // A batch with status 'EP', holding the record to be replaced and, below, a second record
    // 'OUTRO' whose NR_RAS is 2400000002.
    executa("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (1, 'IR2024000001', 'EP')");
    executa("INSERT INTO RAS (ID_RAS, NR_RAS, ID_LOTE) VALUES ('OUTRO', '2400000002', 1)");
    executa("UPDATE RAS SET ID_LOTE = 1 WHERE ID_RAS = '2400000011'");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // Replacing 2400000011 takes it out of the batch, which is then expected to read 'PS' with
    // LOTE_OK 1.
    EXPECT_EQ(importa({declaracao()}).importados, 1);
    QSqlQuery q(banco());
    // STATUS and LOTE_OK are joined with '|' into one value so a single comparison checks both.
    ASSERT_TRUE(q.exec("SELECT STATUS || '|' || LOTE_OK FROM RAS_LOTE") && q.next());
    EXPECT_EQ(q.value(0).toString(), "PS|1");
}

// Several files in order; one that cannot be read is one failure and the others go on.
TEST_F(ImportacaoSiscomex, importaOsArquivosNaOrdemEContaOsIlegiveis)
{
    // Four paths, in order. The first is a valid file with DI 1. The second is HTML, which fails
    // on its root element. The third is only a path that was never written, so it cannot be
    // opened. The fourth holds DI 4 and DI 1 again.
    const QStringList arquivos = {
        arquivoDi("GERAL_01032024.xml", {declaracao({{"numeroDI", numero(1)}})}),
        escreve("XML_DI/GERAL_02032024.xml", "<html>Erro</html>"),
        arquivo("XML_DI/GERAL_03032024.xml"),
        arquivoDi("GERAL_04032024.xml",
                  {declaracao({{"numeroDI", numero(4)}}), declaracao({{"numeroDI", numero(1)}})})};
    // The same DI met again in a later file asks again.
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    // DI 1 and DI 4 are imported, the two bad files count as failures, and the repeated DI 1 is
    // ignored after the Nao answer.
    const ResultadoImportarSISCOMEX r = importaDeclaracoes(banco(), arquivos, opcoes());
    EXPECT_EQ(r.importados, 2);
    EXPECT_EQ(r.falhas, 2);
    EXPECT_EQ(r.ignorados, 1);
    ASSERT_EQ(r.erros.size(), 2);
    // Each file error starts with the file's name, in file order.
    EXPECT_TRUE(r.erros.at(0).startsWith("GERAL_02032024.xml: O elemento raiz"));
    EXPECT_TRUE(r.erros.at(1).startsWith("GERAL_03032024.xml: Não foi possível abrir"));
    EXPECT_EQ(linhasBanco("SELECT ID_RAS FROM RAS ORDER BY 1"), "2400000001;2400000004");
}

// A blank number is passed over; when a number was typed, the user is told it was not found.
TEST_F(ImportacaoSiscomex, numeroEmBrancoAvisaONumeroDigitado)
{
    OpcoesImportarSISCOMEX op = opcoes();
    // An empty number with no number typed in the options is ignored without any message.
    const ResultadoImportarSISCOMEX semNumero = importa({declaracao({{"numeroDI", ""}})}, op);
    EXPECT_EQ(semNumero.ignorados, 1);
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    // With a number typed, a blank declaration number (a single space here) gives a warning that
    // quotes the typed number.
    op.nrDI = "2400000099";
    const ResultadoImportarSISCOMEX r = importa({declaracao({{"numeroDI", " "}})}, op);
    EXPECT_EQ(r.ignorados, 1);
    EXPECT_EQ(r.importados, 0);
    // Only one view, because the first run added none to roteiro.vistas.
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, "aviso");
    EXPECT_EQ(roteiro.vistas.at(0).texto, "Processo 2400000099 não localizado no SISCOMEX!");
    EXPECT_EQ(contaLinhas("RAS"), 0);
}

TEST_F(ImportacaoSiscomex, naoComecaDuasVezes)
{
    // Holds the run name while in scope, so the import below finds it taken, reports jaEmExecucao
    // and writes nothing.
    const ExecucaoUnica outra(QStringLiteral("ImportarSISCOMEX"));
    ASSERT_TRUE(outra.iniciada());
    const ResultadoImportarSISCOMEX r = importa({declaracao()});
    EXPECT_TRUE(r.jaEmExecucao);
    EXPECT_EQ(contaLinhas("RAS"), 0);
}

TEST(TextosSISCOMEX, rejeitadosQuatroPorLinha)
{
    // An empty list gives an empty string. Numbers are joined with ", ", four per line, and lines
    // are separated by \r: the fifth number starts a second line.
    EXPECT_EQ(textoRejeitados({}), "");
    EXPECT_EQ(textoRejeitados({"1", "2", "3", "4"}), "1, 2, 3, 4");
    EXPECT_EQ(
        textoRejeitados({"2400000001", "2400000002", "2400000003", "2400000004", "2400000005"}),
        "2400000001, 2400000002, 2400000003, 2400000004\r2400000005");
    EXPECT_EQ(vendedorIncotermDe("Exportador"), V::Exportador);
    EXPECT_EQ(vendedorIncotermDe("Transportadora"), V::Transportadora);
    EXPECT_EQ(vendedorIncotermDe(""), V::Nenhum);
    // Only the exact, case-sensitive names map to a vendor choice. Anything else, including "",
    // gives Nenhum.
    EXPECT_EQ(vendedorIncotermDe("exportador"), V::Nenhum);
}

// The closing messages: the failures in one box and in ERRO.LOG, the counts, the success text
// only when nothing failed, the rejected numbers when asked for, the vendors to check.
TEST_F(ImportacaoSiscomex, mostraOFimDaImportacao)
{
    QList<QString> declaracoes;
    // Five declarations with zero freight collect, which are rejected, and one valid declaration.
    for (int i = 1; i <= 5; ++i)
        declaracoes << declaracao({{"numeroDI", numero(i)}, {"freteCollect", "000000000000000"}});
    declaracoes << declaracao({{"numeroDI", numero(6)}});
    // Answers the question about viewing the rejected numbers, which is view 1. A yes leads to the
    // "recusas" window in view 2.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    const QString caminho = arquivoDi("GERAL_01032024.xml", declaracoes);

    // The valid declaration carries the default 2400000011. It is not seeded here, so no overwrite
    // question comes up.
    ResultadoImportarSISCOMEX r = ImportarSISCOMEX(banco(), {caminho}, opcoes());

    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(r.rejeitados, 5);
    ASSERT_EQ(roteiro.vistas.size(), 4);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, "informacao");
    EXPECT_EQ(roteiro.vistas.at(0).texto,
              "Processo(s) importado(s) com êxito!\r\rImportados: 1\rRejeitados: 5\rCom falha: 0");
    EXPECT_EQ(roteiro.vistas.at(1).tipo, "pergunta");
    EXPECT_EQ(roteiro.vistas.at(1).texto,
              "Alguns processos não foram importados por não possuírem frete Collect.\r"
              "Gostaria de visualizar os números dos processos rejeitados?");
    EXPECT_EQ(roteiro.vistas.at(1).icone, Mensagens::Icone::Informacao);
    // The numbers asked for, in one window.
    EXPECT_EQ(roteiro.vistas.at(2).tipo, "recusas");
    EXPECT_EQ(roteiro.vistas.at(2).texto,
              "Os 5 processos abaixo não foram importados por não possuírem frete Collect:");
    EXPECT_EQ(roteiro.vistas.at(2).linhas,
              QStringList({"2400000001", "2400000002", "2400000003", "2400000004", "2400000005"}));
    EXPECT_EQ(roteiro.vistas.at(3).tipo, "aviso");
    EXPECT_EQ(roteiro.vistas.at(3).texto,
              QStringLiteral("ATENÇÃO! Por favor verifique o cadastro dos vendedores abaixo:\r"
                             "Código: 2 / Nome: CARRIER LINE / País: 249\r"));
    // ERRO.LOG stays empty when no declaration failed.
    EXPECT_TRUE(logArquivo("ERRO.LOG").isEmpty());

    // A failure: its box and ERRO.LOG line, then the counts without the success text.
    roteiro.vistas.clear();
    // A registration date of "x" fails the only declaration, giving an error box and then the
    // counts under a warning without the success text.
    const QString ruim =
        arquivoDi("2400000007.xml", {declaracao({{"numeroDI", numero(7)}, {"dataRegistro", "x"}})});
    r = ImportarSISCOMEX(banco(), {ruim}, opcoes());
    EXPECT_EQ(r.falhas, 1);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, "erro");
    EXPECT_TRUE(roteiro.vistas.at(0).texto.startsWith(
        "OCORREU UM ERRO AO IMPORTAR O(S) PROCESSO(S) DO SISCOMEX WEB\rPor favor entre em contato "
        "com o suporte técnico\rERRO: 2400000007.xml - DI 2400000007: <dataRegistro>"))
        << roteiro.vistas.at(0).texto.toStdString();
    EXPECT_EQ(roteiro.vistas.at(1).tipo, "aviso");
    EXPECT_FALSE(roteiro.vistas.at(1).texto.contains("êxito"));
    EXPECT_TRUE(roteiro.vistas.at(1).texto.endsWith("Importados: 0\rRejeitados: 0\rCom falha: 1"));
    // The log line carries the "uImportarSISCOMEX - ERRO:" prefix followed by the same file and DI
    // text as the box.
    EXPECT_TRUE(
        logArquivo("ERRO.LOG")
            .contains("uImportarSISCOMEX - ERRO: 2400000007.xml - DI 2400000007: <dataRegistro>"));
}

} // namespace
