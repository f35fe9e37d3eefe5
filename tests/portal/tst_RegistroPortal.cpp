/*
 * Checks the pure helpers that format values and read portal pages for the single-record flows,
 * and the database code that loads a record and writes a registration or a rectification. The
 * helper cases are parameterized tables whose expected texts are fixed strings. RegistroWebBanco
 * runs each database case once per side, ladoRegistroWeb(10) and ladoRegistroWeb(11). It takes
 * every table and column name from that side's LadoLote, so one SQL text serves both. Every
 * database test starts with preparaRegistro, because the loads and writes expect record R1 and its
 * rows to exist.
 */
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "portal/RegistroPortal.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

// The rules of the single-record portal flows: values in the portal's forms, the confirmation
// page, the record as typed and what a confirmation writes.

namespace {

// One row of the value table: nome becomes the generated test's name, and obtido is computed while
// the table is built, before any test body runs.
struct CasoValor
{
    const char *nome;
    QString obtido;
    QString esperado;
};
class ValorPortal : public testing::TestWithParam<CasoValor>
{
};
TEST_P(ValorPortal, formaFixa)
{
    EXPECT_EQ(GetParam().obtido, GetParam().esperado);
}
// Worked cases: valorPortal reads cents, so 123456 gives 1.234,56, with a dot every three digits
// and a comma before the last two. 5 pads to 0,05, and a negative amount keeps its sign first.
// numeroPortal splits a DI's ten digits as 2/7-1 and an RE's twelve only as 2/10. nbsPortal groups
// nine digits as 1.4.2.2. rcPortal and numeroRegistroPortal trim spaces and put a slash after the
// first two digits. inteiroPortal drops spaces and leading zeros, and an invalid QDate gives an
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ValorPortal,
    testing::Values(
        CasoValor{"nbs", nbsPortal("101011100"), "1.0101.11.00"},
        CasoValor{"di", numeroPortal({true, "2612345678"}), "26/1234567-8"},
        CasoValor{"re", numeroPortal({false, "261234567890"}), "26/1234567890"},
        CasoValor{"rc", rcPortal(" 26123456 "), "26/123456"},
        CasoValor{"valorMilhar", valorPortal(123456), "1.234,56"},
        CasoValor{"valorMilhoes", valorPortal(123456789), "1.234.567,89"},
        CasoValor{"valorCentavos", valorPortal(5), "0,05"},
        CasoValor{"valorNegativo", valorPortal(-100000), "-1.000,00"},
        CasoValor{"data", dataPortal(QDate(2026, 1, 5)), "05/01/2026"},
        CasoValor{"dataVazia", dataPortal(QDate()), ""},
        CasoValor{"numeroRegistro", numeroRegistroPortal(" 2600001234 "), "26/00001234"},
        CasoValor{"codigoZeros", inteiroPortal("001"), "1"},
        CasoValor{"codigo", inteiroPortal(" 120"), "120"},
        CasoValor{"mensagem",
                  textoRegistroWeb(ladoRegistroWeb(10), "2600001234"),
                  "RAS Registrado com sucesso!\rNúmero de Registro do RAS: 26/00001234"}),
    [](const auto &i) { return std::string(i.param.nome); });

// inteiroPortal throws Erro on a non-digit instead of dropping it; spaces and leading zeros are
// what it accepts and strips.
TEST(CodigoEnquadramento, naoInteiroRecusado)
{
    EXPECT_THROW(inteiroPortal("1A"), Erro);
}

struct CasoEndereco
{
    const char *nome;
    ParteWeb parte;
    bool semEstado;
    QString esperado;
};
class EnderecoParte : public testing::TestWithParam<CasoEndereco>
{
};
TEST_P(EnderecoParte, compoe)
{
    EXPECT_EQ(enderecoParteExterior(GetParam().parte, GetParam().semEstado), GetParam().esperado);
}
// Fills only the address members of a ParteWeb; any other member keeps its default.
ParteWeb
parte(QString rua, QString numero, QString complemento, QString bairro, QString cidade, QString uf)
{
    ParteWeb p;
    p.endereco = rua;
    p.numero = numero;
    p.complemento = complemento;
    p.bairro = bairro;
    p.cidade = cidade;
    p.uf = uf;
    return p;
}
// enderecoParteExterior trims the street, then adds ", number", " complement", " - district", " -
// city" and " / state", leaving out empty pieces. With no street the whole address is empty. With
// no city the state goes too, so the last case gives "Main St, 10".
INSTANTIATE_TEST_SUITE_P(
    Casos,
    EnderecoParte,
    testing::Values(
        CasoEndereco{"completo",
                     parte(" Main St ", "10", "Apt 2", "Down", "Miami", "FL"),
                     false,
                     "Main St, 10 Apt 2 - Down - Miami / FL"},
        CasoEndereco{"semRua", parte("", "10", "", "Down", "Miami", "FL"), false, ""},
        CasoEndereco{"pecasVazias",
                     parte("Main St", "", "", "", "Miami", "FL"),
                     false,
                     "Main St - Miami / FL"},
        CasoEndereco{"semEstado",
                     parte("Main St", "10", "", "", "Miami", "FL"),
                     true,
                     "Main St, 10 - Miami"},
        CasoEndereco{"semCidade", parte("Main St", "10", "", "", "", "FL"), false, "Main St, 10"}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(PaginaEnquadramento, codigoInteiroNaMarcacao)
{
    // The code is read as an integer and looked for as "return ExcluirEnquadramento(n)" including
    // its closing parenthesis, so "012" matches the call for 12.
    const QString pagina = "<a onclick=\"return ExcluirEnquadramento(12);\">";
    EXPECT_TRUE(paginaTemEnquadramento(pagina, "012"));
    // "(1" of the code 1 is not the start of "(12"
    EXPECT_FALSE(paginaTemEnquadramento(pagina, "001"));
    // With both the "return " prefix and the closing parenthesis present, code 001 matches the
    // call for 1.
    EXPECT_TRUE(paginaTemEnquadramento("return ExcluirEnquadramento(1)", "001"));
    EXPECT_FALSE(paginaTemEnquadramento("ExcluirEnquadramento(1)", "1")); // not the call
}

TEST(PosicaoNbs, ocorrenciaDaOperacao)
{
    // posicaoNbs formats the code and returns the index of its n-th exact match, counting from
    // zero. Index 0 holds the code with extra text and does not count, so occurrences 0 and 1 are
    // found at 1 and 3. A third occurrence gives -1, and so does an empty code.
    const QStringList textos = {"1.0101.11.00 US", "1.0101.11.00", "x", "1.0101.11.00", "2"};
    EXPECT_EQ(posicaoNbs(textos, "101011100", 0), 1);
    EXPECT_EQ(posicaoNbs(textos, "101011100", 1), 3);
    EXPECT_EQ(posicaoNbs(textos, "101011100", 2), -1);
    EXPECT_EQ(posicaoNbs(textos, "", 0), -1);
}

struct CasoNumero
{
    const char *nome;
    // ids and textos are parallel: entry i holds the id and the text of the page's i-th element.
    QStringList ids;
    QStringList textos;
    QString esperado;
};
class NumeroConfirmado : public testing::TestWithParam<CasoNumero>
{
};
TEST_P(NumeroConfirmado, lido)
{
    EXPECT_EQ(numeroConfirmado(GetParam().ids, GetParam().textos), GetParam().esperado);
}
// numeroConfirmado finds the element whose id, trimmed and in any case, is sucess, and reads the
// text of the element after it, keeping only the digits: " 26/0001234-5 " gives 2600012345. No
// such id, a number of only zeros, or a match on the last element each give an empty result.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    NumeroConfirmado,
    testing::Values(
        CasoNumero{
            "pontuado", {"", " Sucess ", ""}, {"O RAS", "Número:", " 26/0001234-5 "}, "2600012345"},
        CasoNumero{"semElemento", {"", "x", ""}, {"O RAS", "Número:", "26/0001234-5"}, ""},
        CasoNumero{"zeros", {"sucess", ""}, {"Número:", "00/0000000-0"}, ""},
        CasoNumero{"ultimoElemento", {"", "sucess"}, {"a", "Número:"}, ""}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---- the record and what a confirmation writes, on both sides ----

class RegistroWebBanco : public TesteBanco, public testing::WithParamInterface<int>
{
protected:
    // Side of the current parameter, 10 or 11; its lado member holds the table and column names.
    const LadoRegistroWeb &l() const { return ladoRegistroWeb(GetParam()); }
    // Reads the first column of the first row as text, or "<nenhum>" when the query returns no
    // row, so a missing row shows up as a distinct value in an expectation.
    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }
    // A record R1 with two operations; operation 1 has a live, a removed (1) and a waiting (-1)
    // classification, a DI and an RE; operation 2 nothing.
    void preparaRegistro()
    {
        const LadoLote &x = *l().lado;
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ENDERECO, CIDADE, UF, ID_PAIS, NIF, "
                "MOTIVO_NIF) "
                "VALUES (7, 'Foreign Co', 'Main St', 'Miami', 'FL', '249', 'N1', 0)");
        // The NR_ number is left NULL, as before registration; ID_LOTE 5 and ARQ_XML are set so
        // the tests can see a registration clear them.
        executa(
            QString("INSERT INTO %1 (%2, %3, ID_MOEDA, VINCULO_EMPRESA, NR_%4, ID_LOTE, ARQ_XML) "
                    "VALUES ('R1', 7, '220', 2, NULL, 5, 'a.xml')")
                .arg(x.registro, x.chave, l().colunaParte, x.sigla));
        for (int op : {1, 2})
            executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, DATA_INICIO, VALOR) VALUES "
                            "('R1', %3, '101011100', '2026-01-05', 1234.5)")
                        .arg(x.operacao, x.chave)
                        .arg(op));
        executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                        "('R1', 1, '001', NULL)")
                    .arg(x.enquadramento, x.chave));
        executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                        "('R1', 1, '002', 1)")
                    .arg(x.enquadramento, x.chave));
        executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                        "('R1', 1, '003', -1)")
                    .arg(x.enquadramento, x.chave));
        executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, NR_DI, EXCLUSAO) VALUES ('R1', 1, "
                        "'2612345678', 0)")
                    .arg(x.operacaoDI, x.chave));
        executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, NR_RE, EXCLUSAO) VALUES ('R1', 1, "
                        "'261234567890', -1)")
                    .arg(x.operacaoRE, x.chave));
    }
    // The data a confirmation sends: classification 001 and the DI of operation 1. The RE is
    // absent, so only those two rows get marked as sent.
    EnvioWeb envioTipico()
    {
        EnvioWeb e;
        e.id = "R1";
        e.enquadramentos << qMakePair(1, QString("001"));
        e.numeros << qMakePair(1, NumeroWeb{true, "2612345678"});
        return e;
    }
};

// Only live rows load: classifications 002 and 003 and the waiting RE are left out, and an unknown
// id throws Erro.
TEST_P(RegistroWebBanco, carregaSoLinhasVivas)
{
    preparaRegistro();
    const RegistroWeb r = carregaRegistroWeb(banco(), l(), "R1");
    ASSERT_EQ(r.operacoes.size(), 2);
    EXPECT_EQ(r.parte.nome, "Foreign Co");
    EXPECT_EQ(r.vinculo, 2);
    // 1234.5 in VALOR loads as 123450, an amount in cents.
    EXPECT_EQ(r.operacoes[0].valor, 123450);
    ASSERT_EQ(r.operacoes[0].enquadramentos.size(), 1);
    EXPECT_EQ(r.operacoes[0].enquadramentos[0].codigo, "001");
    ASSERT_EQ(r.operacoes[0].numeros.size(), 1); // the RE waits for its removal
    EXPECT_TRUE(r.operacoes[0].numeros[0].di);
    EXPECT_TRUE(r.operacoes[1].enquadramentos.isEmpty());
    EXPECT_FALSE(r.possuiPagamento);
    EXPECT_THROW(carregaRegistroWeb(banco(), l(), "NADA"), Erro);
}

// A registration writes the number and the confirmation's date and clears ID_LOTE and ARQ_XML; the
// COALESCE fallbacks -9 and '-' show that they are NULL. It marks the sent rows ENVIADO = -1 and
// adds one LOG line naming the side's sigla, the date as dd/MM/yyyy and the number.
TEST_P(RegistroWebBanco, registroGravaNumeroEnviadosELog)
{
    preparaRegistro();
    const LadoLote &x = *l().lado;
    gravaRegistroWeb(
        banco(), l(), envioTipico(), "2600012345", QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    EXPECT_EQ(valor(QString("SELECT %1 || '|' || %2 || '|' || COALESCE(ID_LOTE, -9) || '|' || "
                            "COALESCE(ARQ_XML, '-') FROM %3")
                        .arg(x.numero, x.dataRegistro, x.registro)),
              "2600012345|2026-12-13|-9|-");
    EXPECT_EQ(contaLinhas(x.enquadramento, "ENVIADO = -1"), 1);
    EXPECT_EQ(contaLinhas(x.operacaoDI, "ENVIADO = -1"), 1);
    EXPECT_EQ(contaLinhas(x.operacaoRE, "ENVIADO = -1"), 0);
    EXPECT_EQ(valor("SELECT TIPO_PROC || '|' || ID_PROC || '|' || ACAO FROM LOG"),
              x.sigla + "|R1|Registro Automático de " + x.sigla + " em 13/12/2026 - 2600012345");
}

// The record registered through the portal leaves its batch in processing, whose other record
// already holds its number: the batch is processed, and that record with it.
TEST_P(RegistroWebBanco, registroFechaOLoteDeixado)
{
    preparaRegistro();
    const LadoLote &x = *l().lado;
    // Batch 5 is left in processing (EP) with a protocol, and R2 in the same batch already holds
    // its number.
    executa(QString("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS) VALUES (5, 'IR2026000001', 'EP')")
                .arg(x.lote));
    executa(QString("INSERT INTO %1 (%2, %3, ID_LOTE) VALUES ('R2', '2600000002', 5)")
                .arg(x.registro, x.chave, x.numero));
    gravaRegistroWeb(
        banco(), l(), envioTipico(), "2600012345", QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    // After the write the batch is processed (PS) with LOTE_OK 1, and R2 has moved to PS with it.
    EXPECT_EQ(valor(QString("SELECT STATUS || '|' || LOTE_OK FROM %1").arg(x.lote)), "PS|1");
    EXPECT_EQ(valor(QString("SELECT STATUS FROM %1 WHERE %2 = 'R2'").arg(x.registro, x.chave)),
              "PS");
}

// Two rectifications, an earlier one then a later one, keep a single history row holding the later
// time; the record gets RETIFICACAO 1 and the later date. Waiting removals are confirmed:
// classifications 002 and 003 end at 1 and the RE goes from -1 to 1. Each call writes its own LOG
// line.
TEST_P(RegistroWebBanco, retificacaoUmaLinhaDeHistoricoEExclusoesConfirmadas)
{
    preparaRegistro();
    const LadoLote &x = *l().lado;
    gravaRetificacaoWeb(banco(), l(), envioTipico(), QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    gravaRetificacaoWeb(banco(), l(), envioTipico(), QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    EXPECT_EQ(contaLinhas(l().tabelaRetificacao), 1);
    EXPECT_EQ(valor("SELECT CAST(DH_RETIF AS DATE) FROM " + l().tabelaRetificacao), "2026-12-13");
    EXPECT_EQ(valor("SELECT RETIFICACAO || '|' || DATA_RETIFICACAO FROM " + x.registro),
              "1|2026-12-13");
    EXPECT_EQ(contaLinhas(x.enquadramento, "EXCLUSAO = -1"), 0);
    EXPECT_EQ(contaLinhas(x.enquadramento, "EXCLUSAO = 1"), 2);
    EXPECT_EQ(contaLinhas(x.operacaoRE, "EXCLUSAO = 1"), 1);
    EXPECT_EQ(contaLinhas("LOG"), 2);
}

TEST_P(RegistroWebBanco, falhaNoMeioNaoDeixaMeioRegistro)
{
    preparaRegistro();
    const LadoLote &x = *l().lado;
    // A trigger refuses the audit row, the last write of the transaction.
    executa("CREATE EXCEPTION SEM_LOG 'sem log'");
    executa("CREATE TRIGGER LOG_RECUSA FOR LOG BEFORE INSERT AS BEGIN EXCEPTION SEM_LOG; END");
    // The write throws and nothing stays: the number is still NULL and no row is marked sent, so
    // every earlier write of the transaction was undone.
    EXPECT_ANY_THROW(
        gravaRegistroWeb(banco(), l(), envioTipico(), "2600012345", QDateTime::currentDateTime()));
    EXPECT_EQ(valor(QString("SELECT COALESCE(%1, '-') FROM %2").arg(x.numero, x.registro)), "-");
    EXPECT_EQ(contaLinhas(x.enquadramento, "ENVIADO = -1"), 0);
}

// Runs every RegistroWebBanco test for both sides, named RAS for 10 and RVS for 11.
INSTANTIATE_TEST_SUITE_P(Lados, RegistroWebBanco, testing::Values(10, 11), [](const auto &i) {
    return i.param == 10 ? std::string("RAS") : std::string("RVS");
});

} // namespace
