/*
 * Tests JSONParaMatriz, which turns a JSON reply into rows of text cells, and ConsultaCNPJ, which
 * asks a registry service and returns such rows or a single ERRO row. The ConsultaCnpj fixture
 * starts a ServidorTeste that answers /v1/cnpj/<digits> with a fixed body and status. It stores
 * the server's address and the test authority under SERVICOS in Ajustes. Tests check the rows, the
 * path requested, the request count in chamadas, the error texts, and that no wait cursor is left
 * set.
 */
#include "base/servicos/ConsultaCNPJ.h"
#include "platform/Ajustes.h"
#include "platform/Erros.h"
#include "tests/base/servicos/ServidorTeste.h"
#include "tests/testsupport/TestePasta.h"

#include <QGuiApplication>

namespace {

// The matrix as lines "a|b|c", easy to compare and to read in a failure.
QStringList linhas(const MatrizTexto &m)
{
    QStringList r;
    for (const QVariantList &linha : m) {
        QStringList celulas;
        // toString turns a null cell into an empty string.
        for (const QVariant &c : linha)
            celulas << c.toString();
        r << celulas.join('|');
    }
    return r;
}

} // namespace

struct CasoMatriz
{
    const char *nome;
    QString json;
    // Used only when erro is empty; otherwise only erro is checked, by containment.
    QStringList esperado; // the matrix lines, or
    QString erro;         // text the expected error holds
};

class Matriz : public testing::TestWithParam<CasoMatriz>
{
};

TEST_P(Matriz, daRespostaJson)
{
    const CasoMatriz &c = GetParam();
    QStringList obtido;
    QString erro;
    // Any Erro is caught so its text can be compared; when none is expected the text must stay
    // empty.
    try {
        obtido = linhas(JSONParaMatriz(c.json));
    } catch (const Erro &e) {
        erro = e.texto();
    }
    if (c.erro.isEmpty()) {
        EXPECT_EQ(erro, "");
        EXPECT_EQ(obtido, c.esperado);
    } else {
        EXPECT_TRUE(erro.contains(c.erro)) << erro.toStdString();
    }
}

// Each member becomes a row in reply order, key first. Numbers keep their written text
// ("1500000.50"), true gives "true" and null an empty cell. An array reads its element at the
// member's own position, so "cnaes" at position 2 of a one-element array gives just "cnaes|".
// Malformed input must fail with the quoted text: an object instead of a list, an empty list or
// list of strings, text that is not JSON, an unterminated string, trailing text, and 5000 nested
// brackets.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Matriz,
    testing::Values(
        CasoMatriz{"tresTextos",
                   R"([{"cnpj":"12345678000195","nome":"ACME LTDA","uf":"SP"}])",
                   {"cnpj|12345678000195", "nome|ACME LTDA", "uf|SP"},
                   {}},
        CasoMatriz{"ordemDaResposta", R"([{"z":"1","a":"2","m":"3"}])", {"z|1", "a|2", "m|3"}, {}},
        CasoMatriz{"acentosEEscapes",
                   "[{\"nome\":\"Caf\u00e9 A\\u00e7\\u00facar "
                   "\\\"S/A\\\"\",\"municipio\":\"S\u00c3O PAULO\"}]",
                   {"nome|Café Açúcar \"S/A\"", "municipio|SÃO PAULO"},
                   {}},
        CasoMatriz{"numerosLogicosENulos",
                   R"([{"capital":1500000.50,"n":10,"simples":true,"email":null}])",
                   {"capital|1500000.50", "n|10", "simples|true", "email|"},
                   {}},
        // The member at position 1 reads its array's element 1.
        CasoMatriz{"vetorDeObjetosNaPosicaoDoMembro",
                   R"([{"nome":"ACME","socios":[{"x":"0"},{"nome":"Ana","cargo":"Sócia"}]}])",
                   {"nome|ACME||", "socios||Ana|Sócia"},
                   {}},
        CasoMatriz{"vetorCurtoNaoPassaDoFim",
                   R"([{"nome":"ACME","uf":"SP","cnaes":[{"codigo":"1"}]}])",
                   {"nome|ACME", "uf|SP", "cnaes|"},
                   {}},
        CasoMatriz{"vetorDeTextos", R"([{"fones":["1","2"]}])", {"fones|"}, {}},
        CasoMatriz{"vetorDentroDoObjetoDoVetor",
                   R"([{"a":[{"p":"1","q":[{"x":"9"},{"y":"7","z":"8"}]}]}])",
                   {"a||1|7|8"},
                   {}},
        CasoMatriz{"objetoVazio", "[{}]", {}, {}},
        CasoMatriz{"objetoEmVezDeLista", R"({"cnpj":"1"})", {}, "não é uma lista"},
        CasoMatriz{"listaVazia", "[]", {}, "não traz a empresa"},
        CasoMatriz{"listaDeTextos", R"(["a"])", {}, "não traz a empresa"},
        CasoMatriz{"naoEhJson", "<html>erro</html>", {}, "JSON inválido na posição 1"},
        CasoMatriz{"cortado", R"([{"nome":"AC)", {}, "texto sem fim"},
        CasoMatriz{"lixoNoFim", R"([{"a":"1"}] x)", {}, "após o fim"},
        CasoMatriz{
            "aninhamentoHostil", QString(5000, '[') + QString(5000, ']'), {}, "profundo demais"}),
    [](const auto &i) { return i.param.nome; });

class ConsultaCnpj : public TestePasta
{
protected:
    void TearDown() override
    {
        // The server goes first, ending its thread and any handler waiting in esperaFim, before
        // the folder base tears down.
        servidor.reset();
        TestePasta::TearDown();
    }

    // Starts the fake registry answering /v1/cnpj/<digits> with the body and status.
    ServidorTeste &registro(const std::string &corpo,
                            int status = 200,
                            ServidorTeste::Tipo tipo = ServidorTeste::Tipo::Https)
    {
        // Each call replaces any earlier server. The handler keeps the raw pointer, which is valid
        // while servidor owns it.
        servidor = std::make_unique<ServidorTeste>(tipo);
        ServidorTeste *s = servidor.get();
        // The route matches digits only, so a path with anything else reaches no handler.
        s->servidor().Get(R"(/v1/cnpj/(\d+))",
                          [s, corpo, status](const httplib::Request &req, httplib::Response &res) {
                              s->registra(req);
                              res.status = status;
                              res.set_content(corpo, "application/json; charset=utf-8");
                          });
        // Routes must be added before inicia(), since from then on the server accepts connections.
        s->inicia();
        // ConsultaCNPJ reads its base address and trusted authority from these two settings.
        Ajustes::grava("SERVICOS", "CNPJ", s->base());
        Ajustes::grava("SERVICOS", "CA", certificadosTeste().autoridade);
        return *s;
    }

    std::unique_ptr<ServidorTeste> servidor;
};

// A company with accents and an ampersand, plus a one-element "atividades" array that shows as
// "atividades|".
const std::string empresa =
    R"([{"cnpj":"12345678000195","nome":"Café & Açúcar Comércio Ltda","municipio":"São Paulo",)"
    R"("uf":"SP","atividades":[{"codigo":"4637"}]}])";

TEST_F(ConsultaCnpj, empresaComAcentos)
{
    ServidorTeste &s = registro(empresa);
    const MatrizTexto m = ConsultaCNPJ("12.345.678/0001-95");
    EXPECT_EQ(linhas(m),
              (QStringList{"cnpj|12345678000195",
                           "nome|Café & Açúcar Comércio Ltda",
                           "municipio|São Paulo",
                           "uf|SP",
                           "atividades|"}));
    // The punctuation in "12.345.678/0001-95" is stripped, so only the 14 digits reach the path.
    EXPECT_EQ(s.ultimoCaminho(), "/v1/cnpj/12345678000195");
    // The lookup must not leave an override cursor set after returning.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ConsultaCnpj, enderecoHttpSoQuandoConfigurado)
{
    registro(empresa, 200, ServidorTeste::Tipo::Http);
    // A plain http base is used when configured; row 3 is "uf|SP".
    EXPECT_EQ(linhas(ConsultaCNPJ("12345678000195")).value(3), "uf|SP");
}

struct CasoRegistro
{
    const char *nome;
    std::string corpo;
    int status;
    // Used only when erro is empty.
    QStringList esperado; // the matrix lines, or
    QString erro;         // text the error cell holds
};

class RespostaDoRegistro : public ConsultaCnpj, public testing::WithParamInterface<CasoRegistro>
{
};

TEST_P(RespostaDoRegistro, viraMatriz)
{
    const CasoRegistro &c = GetParam();
    registro(c.corpo, c.status);
    const MatrizTexto m = ConsultaCNPJ("12345678000195");
    if (c.erro.isEmpty()) {
        EXPECT_EQ(linhas(m), c.esperado);
    } else {
        // An error comes back as exactly one row of two cells: "ERRO", then the message.
        ASSERT_EQ(m.size(), 1);
        ASSERT_EQ(m[0].size(), 2);
        EXPECT_EQ(m[0][0].toString(), "ERRO");
        EXPECT_TRUE(m[0][1].toString().contains(c.erro)) << m[0][1].toString().toStdString();
    }
}

// An empty or blank body gives one empty row. A UTF-8 BOM before the JSON is skipped. A 404 status
// puts its number in the message. A body of 1100 × 1024 letters goes past the lookup's size limit
// and is refused before parsing.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    RespostaDoRegistro,
    testing::Values(CasoRegistro{"vazia", "", 200, {""}, {}},
                    CasoRegistro{"soBrancos", " \r\n", 200, {""}, {}},
                    CasoRegistro{"comBOM", "\xEF\xBB\xBF[{\"uf\":\"RJ\"}]", 200, {"uf|RJ"}, {}},
                    CasoRegistro{
                        "objetoEmVezDeLista", R"({"nome":"ACME"})", 200, {}, "não é uma lista"},
                    CasoRegistro{"naoEhJson", "Too Many Requests", 200, {}, "JSON inválido"},
                    CasoRegistro{"erroHttp", R"({"erro":"não encontrado"})", 404, {}, "404"},
                    // Over the lookup's cap: refused before anything is parsed.
                    CasoRegistro{"grandeDemais",
                                 R"([{"nome":")" + std::string(1100 * 1024, 'A') + R"("}])",
                                 200,
                                 {},
                                 "grande demais"}),
    [](const auto &i) { return i.param.nome; });

TEST_F(ConsultaCnpj, certificadoDeAutoridadeDesconhecidaRecusado)
{
    // The handshake must fail against the unknown authority, so the handler never runs and
    // chamadas stays 0; the message mentions SSL.
    ServidorTeste &s = registro(empresa, 200, ServidorTeste::Tipo::HttpsDesconhecido);
    const MatrizTexto m = ConsultaCNPJ("12345678000195");
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].value(0).toString(), "ERRO");
    EXPECT_TRUE(m[0].value(1).toString().contains("SSL")) << m[0].value(1).toString().toStdString();
    EXPECT_EQ(s.chamadas, 0);
}

TEST_F(ConsultaCnpj, semAutoridadeConfiguradaTambemRecusa)
{
    ServidorTeste &s = registro(empresa);
    // With CA cleared after registro, no authority is trusted, and the lookup must fail before any
    // request reaches the handler.
    Ajustes::grava("SERVICOS", "CA", "");
    EXPECT_EQ(ConsultaCNPJ("12345678000195").value(0).value(0).toString(), "ERRO");
    EXPECT_EQ(s.chamadas, 0);
}

TEST_F(ConsultaCnpj, tempoEsgotadoSemMostrarASenhaDoEndereco)
{
    servidor = std::make_unique<ServidorTeste>(ServidorTeste::Tipo::Https);
    ServidorTeste *s = servidor.get();
    // The handler blocks until the fixture destroys the server, so the lookup must give up on its
    // own limit.
    s->servidor().Get(R"(/v1/cnpj/(\d+))", [s](const httplib::Request &, httplib::Response &res) {
        s->esperaFim();
        res.set_content(empresa, "application/json");
    });
    s->inicia();
    QString base = s->base();
    // Puts credentials into the address: the error must name the host but never the password.
    base.replace("https://", "https://usuario:segredo@");
    Ajustes::grava("SERVICOS", "CNPJ", base);
    Ajustes::grava("SERVICOS", "CA", certificadosTeste().autoridade);
    // A short limit keeps the test from waiting long.
    Ajustes::grava("SERVICOS", "TEMPO_LIMITE", "300");

    const MatrizTexto m = ConsultaCNPJ("12345678000195");
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].value(0).toString(), "ERRO");
    const QString texto = m[0].value(1).toString();
    EXPECT_TRUE(texto.contains("não respondeu")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("127.0.0.1")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("segredo")) << texto.toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

struct CasoCnpj
{
    const char *nome;
    QString cnpj;
};

class CnpjRecusado : public ConsultaCnpj, public testing::WithParamInterface<CasoCnpj>
{
};

TEST_P(CnpjRecusado, antesDeQualquerPedido)
{
    ServidorTeste &s = registro(empresa);
    // Each bad input must be refused before any request. The inputs cover wrong lengths, text
    // after the digits, and Arabic-Indic digits, which are not ASCII 0-9.
    const MatrizTexto m = ConsultaCNPJ(GetParam().cnpj);
    EXPECT_EQ(linhas(m), QStringList{"ERRO|CNPJ inválido: informe os 14 dígitos"});
    EXPECT_EQ(s.chamadas, 0);
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         CnpjRecusado,
                         testing::Values(CasoCnpj{"vazio", ""},
                                         CasoCnpj{"trezeDigitos", "1234567800019"},
                                         CasoCnpj{"quinzeDigitos", "123456780001955"},
                                         CasoCnpj{"caminho", "12345678000195/../../admin"},
                                         CasoCnpj{"consulta", "12345678000195?x=1"},
                                         CasoCnpj{"digitosNaoAscii", "١٢٣٤٥٦٧٨٠٠٠١٩٥"}),
                         [](const auto &i) { return i.param.nome; });

TEST_F(ConsultaCnpj, enderecoNaoConfigurado)
{
    // No registro call here, so no address is stored; the error is expected to name the SERVICOS
    // section.
    const MatrizTexto m = ConsultaCNPJ("12345678000195");
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].value(0).toString(), "ERRO");
    EXPECT_TRUE(m[0].value(1).toString().contains("SERVICOS"))
        << m[0].value(1).toString().toStdString();
}
