/*
 * Tests the party rules: choice-to-index mapping, decimal text between database and screen, save
 * validation, and mapping a registry answer onto ADQ_VEND columns. It also tests the company-link
 * reconciliation over RAS and RVS and the check that decides whether auxiliary data opens. Each
 * parameterized suite names its cases after their `nome` field, so those must be unique
 * identifiers. The database fixtures build on CadastroTeste, so each test starts from a fresh
 * database. They script the answers to questions through `roteiro.respostas` and read the messages
 * shown from `roteiro.vistas` and the progress steps from `andamento`.
 */
#include "base/dados/LadoLote.h"
#include "platform/Ajustes.h"
#include "platform/Erros.h"
#include "records/nucleo/MarcasParte.h"
#include "registers/partes/Adq_Vend_Regras.h"
#include "tests/registers/Apoio.h"
#include "tests/testsupport/Impressao.h"

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// One stored value, the index to give for null, and the index expected for a five-item list.
struct CasoEscolha
{
    const char *nome;
    QVariant valor;
    int nulo;
    int esperado;
};

class Escolha : public testing::TestWithParam<CasoEscolha>
{
};

TEST_P(Escolha, mostraOItemOuNada)
{
    const CasoEscolha &c = GetParam();
    // With five items, only 0 to 4 map to themselves: 5, -1 and the text "x" give -1, and null
    // gives whatever `nulo` says.
    EXPECT_EQ(indiceEscolha(c.valor, 5, c.nulo), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         Escolha,
                         testing::Values(CasoEscolha{"nuloComoZero", QVariant(), 0, 0},
                                         CasoEscolha{"nuloComoNada", QVariant(), -1, -1},
                                         CasoEscolha{"primeiro", 0, 0, 0},
                                         CasoEscolha{"ultimo", 4, 0, 4},
                                         CasoEscolha{"negativo", -1, 0, -1},
                                         CasoEscolha{"alemDoFim", 5, 0, -1},
                                         CasoEscolha{"texto", QStringLiteral("x"), 0, -1}),
                         [](const auto &i) { return i.param.nome; });

// A column text in the database's point-decimal form paired with its screen text.
struct CasoValor
{
    const char *nome;
    QVariant coluna; // as the database gives it
    QString tela;    // as the screen shows it
};

class Valor : public testing::TestWithParam<CasoValor>
{
};

// The screen text must parse back to a value that shows the same way. For example, "1234.5" shows
// as "1.234,50", and reading "1.234,50" back must show "1.234,50" again. Null must read back as
// null.
TEST_P(Valor, mostraEMostradoVoltaExato)
{
    const CasoValor &c = GetParam();
    EXPECT_EQ(textoValor(c.coluna), c.tela);
    const QVariant lido = valorDoTexto(c.tela);
    if (c.coluna.isNull())
        EXPECT_TRUE(lido.isNull());
    else
        EXPECT_EQ(textoValor(lido), c.tela);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Valor,
    testing::Values(CasoValor{"nulo", QVariant(), QString()},
                    CasoValor{"centavos", QStringLiteral("0.05"), QStringLiteral("0,05")},
                    CasoValor{"milhar", QStringLiteral("1234.5"), QStringLiteral("1.234,50")},
                    CasoValor{"milhoes", QStringLiteral("1000000"), QStringLiteral("1.000.000,00")},
                    CasoValor{"negativo", QStringLiteral("-1234.56"), QStringLiteral("-1.234,56")}),
    [](const auto &i) { return i.param.nome; });

TEST(ValorDigitado, brancoEhNuloEOQueNaoEhValorVaiComoDigitado)
{
    EXPECT_TRUE(valorDoTexto(QStringLiteral("  ")).isNull());
    // Thousands dots are dropped, the comma becomes a point and two decimals are kept: "1.234,5"
    // becomes "1234.50". Text that is not a number comes back trimmed: " dez " becomes "dez".
    EXPECT_EQ(valorDoTexto(QStringLiteral("1.234,5")), QVariant(QStringLiteral("1234.50")));
    EXPECT_EQ(valorDoTexto(QStringLiteral(" dez ")), QVariant(QStringLiteral("dez")));
}

// The answer of the registry as ConsultaCNPJ gives it.
MatrizTexto matriz(const QList<QPair<QString, QString>> &linhas)
{
    // Each pair becomes a two-element row, key then value.
    MatrizTexto m;
    for (const auto &[k, v] : linhas)
        m.append(QVariantList{k, v});
    return m;
}

QString valorDe(const QList<QPair<QString, QString>> &l, const QString &coluna)
{
    for (const auto &[c, v] : l)
        if (c == coluna)
            return v;
    // The marker tells a column absent from the result apart from one present with an empty value,
    // as EMAIL is expected to be.
    return QStringLiteral("<ausente>");
}

// What a save refuses before anything is written.
struct CasoValidacao
{
    const char *nome;
    int nacionalidade;
    int pessoa;
    QString cnpjCpf;
    QString valor; // VALOR_PROCESSO as typed
    QStringList colunas;
    QString texto; // of the first refusal
};

class Validacao : public testing::TestWithParam<CasoValidacao>
{
};

TEST_P(Validacao, documentoBrasileiroEValores)
{
    const CasoValidacao &c = GetParam();
    DadosAdqVend d;
    d.nacionalidade = c.nacionalidade;
    d.pessoa = c.pessoa;
    d.cnpjCpf = c.cnpjCpf;
    // VALOR_PERIODO is fixed to a valid "0,00", so only VALOR_PROCESSO can add a value refusal.
    d.valores = {{QStringLiteral("VALOR_PROCESSO"), c.valor},
                 {QStringLiteral("VALOR_PERIODO"), QStringLiteral("0,00")}};
    const QList<RecusaAdqVend> r = validaAdqVend(d);
    QStringList colunas;
    for (const RecusaAdqVend &x : r)
        colunas << x.coluna;
    // Columns are compared in order, and only the first refusal's text is checked.
    EXPECT_EQ(colunas, c.colunas);
    if (!r.isEmpty()) {
        EXPECT_EQ(r.first().texto, c.texto);
    }
}

// A mask with no digits passes, and a person of -1 is checked as a CNPJ. When both the document
// and the value fail, the document comes first.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Validacao,
    testing::Values(
        CasoValidacao{"cnpjValido", Nacional, Juridica, "12.345.678/0001-95", "1.234,50", {}, ""},
        CasoValidacao{"cpfValido", Nacional, Fisica, "123.456.789-09", "", {}, ""},
        CasoValidacao{"semDocumento", Nacional, Juridica, "  .   .   /    -  ", "", {}, ""},
        CasoValidacao{"cnpjDigitoErrado",
                      Nacional,
                      Juridica,
                      "12.345.678/0001-96",
                      "",
                      {"CNPJ_CPF"},
                      "CNPJ inválido: o dígito verificador não confere."},
        CasoValidacao{"semPessoaEhCnpj",
                      Nacional,
                      -1,
                      "11222333000180",
                      "",
                      {"CNPJ_CPF"},
                      "CNPJ inválido: o dígito verificador não confere."},
        CasoValidacao{"cpfDigitoErrado",
                      Nacional,
                      Fisica,
                      "123.456.789-00",
                      "",
                      {"CNPJ_CPF"},
                      "CPF inválido: o dígito verificador não confere."},
        CasoValidacao{"cnpjIncompleto",
                      Nacional,
                      Juridica,
                      "12.345.678/0001-9_",
                      "",
                      {"CNPJ_CPF"},
                      "CNPJ incompleto: informe os 14 dígitos."},
        // A foreign party has no Brazilian number: what the row held is not looked at.
        CasoValidacao{"estrangeiroNaoConfere", Estrangeiro, -1, "12345678000196", "", {}, ""},
        CasoValidacao{"valorComLetras",
                      Estrangeiro,
                      -1,
                      "",
                      "12a",
                      {"VALOR_PROCESSO"},
                      "Valor por Registro: informe um número."},
        CasoValidacao{"valorNegativo",
                      Estrangeiro,
                      -1,
                      "",
                      "-5,00",
                      {"VALOR_PROCESSO"},
                      "Valor por Registro: o valor não pode ser negativo."},
        CasoValidacao{"ambosNaOrdemDaTela",
                      Nacional,
                      Fisica,
                      "111.111.111-11",
                      "x",
                      {"CNPJ_CPF", "VALOR_PROCESSO"},
                      "CPF inválido: o dígito verificador não confere."}),
    [](const auto &i) { return i.param.nome; });

TEST(ValoresDaConsulta, tratamentoELarguras)
{
    // Padding plus 200 X's makes the name longer than the 150 the width callback allows for NOME.
    // Every other column gets width 0.
    const QString nome = QStringLiteral("  Indústria de Café São João ") + QString(200, 'X');
    const auto v = valoresDaConsulta(
        matriz({{QStringLiteral("cnpj"), QStringLiteral("12.345.678/0001-95")},
                {QStringLiteral("nome"), nome},
                {QStringLiteral("cep"), QStringLiteral(" 01.310-100 ")},
                {QStringLiteral("telefone"), QStringLiteral("(11) 3333-4444")},
                {QStringLiteral("uf"), QStringLiteral(" SP ")}}),
        [](const QString &coluna) { return coluna == QLatin1String("NOME") ? 150 : 0; });
    // The document, CEP and phone keep only their digits, and the name and UF come back trimmed.
    // NOME is cut to the callback's 150, while NOME_RESUMIDO is cut to 50 although its width is 0.
    // ID_PAIS is "105" though the answer has no such key.
    EXPECT_EQ(valorDe(v, QStringLiteral("CNPJ_CPF")), QStringLiteral("12345678000195"));
    EXPECT_EQ(valorDe(v, QStringLiteral("NOME")), nome.trimmed().left(150));
    EXPECT_EQ(valorDe(v, QStringLiteral("NOME_RESUMIDO")), nome.trimmed().left(50));
    EXPECT_TRUE(valorDe(v, QStringLiteral("NOME")).startsWith(QStringLiteral("Indústria de Café")));
    EXPECT_EQ(valorDe(v, QStringLiteral("CEP")), QStringLiteral("01310100"));
    EXPECT_EQ(valorDe(v, QStringLiteral("TELEFONE")), QStringLiteral("1133334444"));
    EXPECT_EQ(valorDe(v, QStringLiteral("UF")), QStringLiteral("SP"));
    EXPECT_EQ(valorDe(v, QStringLiteral("EMAIL")), QString()); // missing from the answer
    EXPECT_EQ(valorDe(v, QStringLiteral("ID_PAIS")), QStringLiteral("105"));
}

TEST(ValoresDaConsulta, erroENada)
{
    // An empty answer gives no columns. A row keyed " erro ", padding included, throws Erro
    // carrying the row's value as its text.
    EXPECT_TRUE(valoresDaConsulta({}, {}).isEmpty());
    try {
        valoresDaConsulta(matriz({{QStringLiteral(" erro "), QStringLiteral("HTTP 500")}}), {});
        // Reached only if nothing was thrown.
        ADD_FAILURE() << "no error";
    } catch (const Erro &e) {
        EXPECT_EQ(e.texto(), QStringLiteral("HTTP 500"));
    }
}

// Parties 1 (a branch, 1) and 2 (controlled, 3); records naming them, a missing party (99) and
// none.
class Conciliacao : public CadastroTeste
{
protected:
    // Party 1 has TIPO_EMPRESA 1 and party 2 has 3. RAS rows name a seller and RVS rows name an
    // acquirer, and each starts with a link that differs from what reconciliation gives.
    void SetUp() override
    {
        CadastroTeste::SetUp();
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, TIPO_EMPRESA) VALUES (1, 1)"));
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, TIPO_EMPRESA) VALUES (2, 3)"));
        for (const char *sql :
             {"INSERT INTO RAS (ID_RAS, ID_VENDEDOR, VINCULO_EMPRESA) VALUES ('R1', 1, NULL)",
              "INSERT INTO RAS (ID_RAS, ID_VENDEDOR, VINCULO_EMPRESA) VALUES ('R2', 99, 4)",
              "INSERT INTO RAS (ID_RAS, ID_VENDEDOR, VINCULO_EMPRESA) VALUES ('R3', NULL, 2)",
              "INSERT INTO RVS (ID_RVS, ID_ADQUIRENTE, VINCULO_EMPRESA) VALUES ('V1', 2, 0)",
              "INSERT INTO RVS (ID_RVS, ID_ADQUIRENTE, ID_VENDEDOR, VINCULO_EMPRESA) "
              "VALUES ('V2', NULL, 1, 1)"})
            executa(QLatin1String(sql));
    }

    // Lists "key=link" per row of the side's table, ordered by key, with null written as "null".
    QStringList vinculos(const LadoLote &lado) const
    {
        QStringList l;
        Consulta c(banco(),
                   QStringLiteral("SELECT %1, VINCULO_EMPRESA FROM %2 ORDER BY %1")
                       .arg(lado.chave, lado.registro));
        c.executa();
        while (c.proximo())
            l << c.valor(0).toString() + QLatin1Char('=') +
                     (c.valor(1).isNull() ? QStringLiteral("null") : c.valor(1).toString());
        return l;
    }
    // CONFIG's CHK_VINCULO_EMPRESA, which stays null until a reconciliation completes.
    QVariant flag() const
    {
        return valorBanco(QStringLiteral("SELECT CHK_VINCULO_EMPRESA FROM CONFIG"));
    }
};

TEST_F(Conciliacao, copiaOTipoDaParteEstrangeiraUmaVez)
{
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ConciliaVinculoEmpresa();
    EXPECT_EQ(
        roteiro.vistas.value(0).texto,
        QStringLiteral("Deseja realmente CONCILIAR o campo de TIPO DE EMPRESA nos processos?"));
    // R1 takes party 1's type. R2 names the missing party 99 and R3 names none, so both end null.
    EXPECT_EQ(vinculos(ladoRAS()), QStringList({"R1=1", "R2=null", "R3=null"}));
    // The acquirer is the RVS's foreign side; its seller does not count.
    EXPECT_EQ(vinculos(ladoRVS()), QStringList({"V1=3", "V2=null"}));
    EXPECT_EQ(flag().toInt(), 1);
    // Null parties come first, and each step names the record and its share.
    const QStringList passos = andamento.resumo(QStringLiteral("avanca"));
    // RAS has three rows, so its first step, R3 with a null party, is 1/3 = 33%. In the RVS pass,
    // V1 is 2/2 because V2, with no acquirer, goes first.
    EXPECT_EQ(passos.value(0),
              QStringLiteral("1/3 Conciliando Vínculo de Empresa - Vendedor do RAS R3 - 33%"));
    EXPECT_TRUE(passos.contains(
        QStringLiteral("2/2 Conciliando Vínculo de Empresa - Adquirente do RVS V1 - 100%")));
    EXPECT_FALSE(andamento.barraAberta());

    // Once done, only the question and the flag.
    executa(QStringLiteral("UPDATE ADQ_VEND SET TIPO_EMPRESA = 4"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ConciliaVinculoEmpresa();
    EXPECT_EQ(vinculos(ladoRAS()), QStringList({"R1=1", "R2=null", "R3=null"}));
    EXPECT_EQ(vinculos(ladoRVS()), QStringList({"V1=3", "V2=null"}));
    EXPECT_EQ(flag().toInt(), 1);
}

TEST_F(Conciliacao, segundaPassagemNadaMuda)
{
    // The direct call returns how many rows it changed: 3 at first, then 0, because every link
    // already matches.
    EXPECT_EQ(conciliaVinculoEmpresa(banco(), ladoRAS()), 3);
    EXPECT_EQ(conciliaVinculoEmpresa(banco(), ladoRAS()), 0);
    EXPECT_EQ(vinculos(ladoRAS()), QStringList({"R1=1", "R2=null", "R3=null"}));
}

TEST_F(Conciliacao, naoRespondidaNadaFaz)
{
    // Answering no leaves every original link and the null flag.
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    ConciliaVinculoEmpresa();
    EXPECT_EQ(vinculos(ladoRAS()), QStringList({"R1=null", "R2=4", "R3=2"}));
    EXPECT_TRUE(flag().isNull());
}

TEST_F(Conciliacao, passagemQueFalhaNadaMudaEDeixaOFlag)
{
    // The trigger fails any update of V2, so the RVS pass fails after V1 has changed. The RAS
    // pass, run before it, keeps its changes.
    executa(QStringLiteral("CREATE EXCEPTION RVS_PRESO 'rvs preso'"));
    executa(QStringLiteral("CREATE TRIGGER RVS_PRESO FOR RVS BEFORE UPDATE AS "
                           "BEGIN IF (NEW.ID_RVS = 'V2') THEN EXCEPTION RVS_PRESO; END"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ConciliaVinculoEmpresa();
    // V1 was changed before V2 failed: the whole pass is undone.
    EXPECT_EQ(vinculos(ladoRVS()), QStringList({"V1=0", "V2=1"}));
    EXPECT_EQ(vinculos(ladoRAS()), QStringList({"R1=1", "R2=null", "R3=null"}));
    EXPECT_TRUE(flag().isNull());
    // Two messages were shown: the question and the error.
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO CONCILIAR VÍNCULO DAS PESSOAS ESTRANGEIRAS (RVS)\r")))
        << roteiro.vistas[1].texto.toStdString();
    EXPECT_FALSE(andamento.barraAberta());

    // Free again, it runs to the end.
    executa(QStringLiteral("DROP TRIGGER RVS_PRESO"));
    // The flag is still null, so the next call asks again and runs both passes.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ConciliaVinculoEmpresa();
    EXPECT_EQ(vinculos(ladoRVS()), QStringList({"V1=3", "V2=null"}));
    EXPECT_EQ(flag().toInt(), 1);
}

} // namespace

namespace {

class DadosAuxiliares : public CadastroTeste
{
protected:
    // OPER_GEST is switched on, and parties are stored with nationality null, 0, 1 and -1.
    void SetUp() override
    {
        CadastroTeste::SetUp();
        Ajustes::grava(
            QStringLiteral("GERAL"), QStringLiteral("OPER_GEST"), QStringLiteral("true"));
        executa(
            QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NACIONALIDADE) VALUES (1, NULL)"));
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NACIONALIDADE) VALUES (2, 0)"));
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NACIONALIDADE) VALUES (3, 1)"));
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NACIONALIDADE) VALUES (4, -1)"));
    }
};

TEST_F(DadosAuxiliares, soParaParteGuardadaNaoEstrangeiraComAChaveLigada)
{
    EXPECT_TRUE(abreDadosAuxiliares(banco(), 1)); // null counts as national
    EXPECT_TRUE(abreDadosAuxiliares(banco(), 2));
    EXPECT_FALSE(abreDadosAuxiliares(banco(), 3));
    EXPECT_TRUE(abreDadosAuxiliares(banco(), 4)); // only 1 is foreign here
    // A party id not in the table, or a null id, never opens the data. Storing "FALSE" closes it
    // even for party 1.
    EXPECT_FALSE(abreDadosAuxiliares(banco(), 9));
    EXPECT_FALSE(abreDadosAuxiliares(banco(), QVariant()));
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("OPER_GEST"), QStringLiteral("FALSE"));
    EXPECT_FALSE(abreDadosAuxiliares(banco(), 1));
}

TEST_F(DadosAuxiliares, semAColunaOPERADORNaoAbre)
{
    // Without the OPERADOR column, the data does not open even for a national party with the
    // setting on.
    executa(QStringLiteral("ALTER TABLE ADQ_VEND DROP OPERADOR"));
    EXPECT_FALSE(abreDadosAuxiliares(banco(), 1));
}

} // namespace
