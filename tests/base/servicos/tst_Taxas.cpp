/*
 * Database tests for ConverteMoeda against a local fake of the table service. The Taxas fixture
 * sets a client name in CONFIG and starts a ServidorTeste on the service path. It writes the
 * server's base address and test CA into Ajustes, while guarda inserts TAXAS rows directly. The
 * tests show that conversions use stored rates for the date and call the service only when a rate
 * is missing. Returned rates are stored, and a failure shows one error box. This is observed
 * through the fake's call count, TAXAS row counts, roteiro.vistas (boxes shown) and andamento
 * (please-wait text). In the expected values, code 790 converts at rate 1.
 */
#include "base/dados/uDM.h"
#include "base/funcoes/FuncoesSistema.h"
#include "base/servicos/Taxas.h"
#include "db/Banco.h"
#include "platform/Ajustes.h"
#include "tests/base/servicos/ServidorTeste.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// The date every lookup uses. Its dd/MM/yyyy form, 01/03/2024, is what the fake responses carry.
const QDate dia(2024, 3, 1);

// The end date equals the start and the description is "MOEDA " plus the code, so stored rows can
// be matched field by field.
QString taxa(const QString &codigo, const QString &inicio, const QString &valor)
{
    return "<TaxaConversaoCambio><codigo>" + codigo + "</codigo><inicioVigencia>" + inicio +
           "</inicioVigencia><fimVigencia>" + inicio + "</fimVigencia><descricao>MOEDA " + codigo +
           "</descricao><taxaConversao>" + valor + "</taxaConversao>" + "</TaxaConversaoCambio>";
}

// The list is HTML-escaped inside ConsultarTabelaResult, so the code under test must unescape it
// once before reading the rates.
std::string respostaSoap(const QString &lista)
{
    const QString envelope =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
        "<ConsultarTabelaResponse xmlns=\"DravoInf\"><ConsultarTabelaResult>" +
        lista.toHtmlEscaped() +
        "</ConsultarTabelaResult></ConsultarTabelaResponse></soap:Body></soap:Envelope>";
    return envelope.toStdString();
}

QString lista(const QString &itens)
{
    return "<TaxaConversaoCambioList>" + itens + "</TaxaConversaoCambioList>";
}

// Dollar at 5.1 and euro at 5.5, both for the test date.
const QString lista220e978 =
    lista(taxa("220", "01/03/2024", "5.1") + taxa("978", "01/03/2024", "5.5"));

} // namespace

class Taxas : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // Leading and trailing blanks plus non-ASCII letters; the request log is later expected to
        // carry this name trimmed and intact.
        executa("UPDATE CONFIG SET NOME_CLIENTE = ' Importadora Ação '");
    }
    void TearDown() override
    {
        servidor.reset();
        TesteBanco::TearDown();
    }

    // Starts the fake table service answering every call with the body.
    ServidorTeste &servico(const std::string &corpo,
                           ServidorTeste::Tipo tipo = ServidorTeste::Tipo::Http,
                           int status = 200)
    {
        // Replaces any server from earlier in the test.
        servidor = std::make_unique<ServidorTeste>(tipo);
        ServidorTeste *s = servidor.get();
        // The handler holds a raw pointer to the server, valid while servidor owns it; TearDown
        // resets it. The body and status are captured by value.
        s->servidor().Post("/WsDravo/TabSisco.asmx",
                           [s, corpo, status](const httplib::Request &req, httplib::Response &res) {
                               // Recording each request feeds chamadas and the last path, type and
                               // body read by the tests.
                               s->registra(req);
                               res.status = status;
                               res.set_content(corpo, "application/soap+xml; charset=utf-8");
                           });
        s->inicia();
        // Points the service setting at the fake. Trusting the test CA lets the HTTPS variant
        // connect.
        Ajustes::grava("SERVICOS", "TABSISCO", s->base());
        Ajustes::grava("SERVICOS", "CA", certificadosTeste().autoridade);
        return *s;
    }

    // Values are pasted into SQL as given: the date in ISO yyyy-MM-dd form, unlike the service's
    // dd/MM/yyyy, and the rate unquoted as a number.
    void guarda(const QString &codigo, const QString &data, const QString &valor)
    {
        executa("INSERT INTO TAXAS (CODIGO, INICIO_VIGENCIA, DESCRICAO, TAXA_CONVERSAO) VALUES ('" +
                codigo + "', '" + data + "', 'X', " + valor + ")");
    }

    std::unique_ptr<ServidorTeste> servidor;
};

struct CasoConversao
{
    const char *nome;
    QString de, para;
    double valor;
    QDate data;
    double esperado;
};

class ConversaoGuardada : public Taxas, public testing::WithParamInterface<CasoConversao>
{
};

// No service is configured: any call to it would show an error box.
TEST_P(ConversaoGuardada, usaSoATabela)
{
    // Dollar 5.1 and euro 5.5 on 1 March, and dollar 5 on 4 March.
    guarda("220", "2024-03-01", "5.1");
    guarda("978", "2024-03-01", "5.5");
    guarda("220", "2024-03-04", "5");
    const CasoConversao &c = GetParam();
    const std::optional<double> r = ConverteMoeda(c.de, c.para, c.valor, c.data);
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(*r, c.esperado, 1e-9);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// The expected values work out as follows. 100 dollars give 100 × 5.1 = 510 reais, and 100 reais
// give 100 / 5.1. 100 dollars in euros give 510 / 5.5 ≈ 92.73. Codes are trimmed. On 4 March that
// day's own rate of 5 gives 500. The same currency returns the value unchanged, even with no row
// and no service configured.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ConversaoGuardada,
    testing::Values(CasoConversao{"paraOReal", "220", "790", 100, dia, 510},
                    CasoConversao{"doReal", "790", "220", 100, dia, 100 / 5.1},
                    CasoConversao{"entreDuasMoedas", "220", "978", 100, dia, 510 / 5.5},
                    CasoConversao{"codigosComBrancos", " 220 ", "790 ", 100, dia, 510},
                    CasoConversao{"taxaDoProprioDia", "220", "790", 100, QDate(2024, 3, 4), 500},
                    CasoConversao{"mesmaMoeda", "978", " 978", 42.5, dia, 42.5},
                    CasoConversao{
                        "mesmaMoedaSemTaxaNemServico", "999", "999", 7, QDate(2020, 1, 1), 7}),
    [](const auto &i) { return i.param.nome; });

class BuscaNoServico : public Taxas, public testing::WithParamInterface<ServidorTeste::Tipo>
{
};

TEST_P(BuscaNoServico, guardaAsTaxasDoDiaUmaVezSo)
{
    // The four items include one dated 29/02 (another day) and one at 0.29.
    ServidorTeste &s = servico(
        respostaSoap(lista(taxa("220", "01/03/2024", "5.1") + taxa("978", "01/03/2024", "5.5") +
                           taxa("840", "29/02/2024", "4.9") + taxa("540", "01/03/2024", "0.29"))),
        GetParam());

    std::optional<double> r = ConverteMoeda("220", "790", 100, dia);
    ASSERT_TRUE(r.has_value()) << roteiro.textos().join('|').toStdString();
    EXPECT_NEAR(*r, 510, 1e-9);
    EXPECT_EQ(s.chamadas, 1);
    // All four items are stored, including the one for another day.
    EXPECT_EQ(contaLinhas("TAXAS"), 4);
    EXPECT_EQ(contaLinhas("TAXAS",
                          "CODIGO = '978' AND TAXA_CONVERSAO = 5.5 "
                          "AND DESCRICAO = 'MOEDA 978' AND FIM_VIGENCIA = '01/03/2024'"),
              1);
    EXPECT_EQ(contaLinhas("TAXAS", "CODIGO = '540' AND TAXA_CONVERSAO = 0.29"), 1); // exact

    r = ConverteMoeda("978", "220", 55, dia);
    ASSERT_TRUE(r.has_value());
    // 55 × 5.5 / 5.1 ≈ 59.31, computed from stored rows without a second call.
    EXPECT_NEAR(*r, 55 * 5.5 / 5.1, 1e-9);
    EXPECT_EQ(s.chamadas, 1); // the day's rates are stored now
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         BuscaNoServico,
                         testing::Values(ServidorTeste::Tipo::Http, ServidorTeste::Tipo::Https),
                         [](const auto &i) {
                             return i.param == ServidorTeste::Tipo::Http ? "http" : "https";
                         });

TEST_F(Taxas, pedidoLevaTabelaDataEIdentificacao)
{
    Ajustes::grava("SERVICOS", "INSTALACAO", "ID-DA-INSTALACAO");
    ServidorTeste &s = servico(respostaSoap(lista220e978));
    ASSERT_TRUE(ConverteMoeda("220", "790", 1, dia).has_value());

    EXPECT_EQ(s.ultimoCaminho(), "/WsDravo/TabSisco.asmx");
    EXPECT_TRUE(s.ultimoTipo().startsWith("application/soap+xml"));
    // SOAP 1.2 carries the action as a parameter of the content type.
    EXPECT_TRUE(s.ultimoTipo().contains("action=\"DravoInf/ConsultarTabela\""));
    QXmlStreamReader r(s.ultimoCorpo());
    QHash<QString, QString> campos;
    while (!r.atEnd()) {
        // Collects the operation's child elements in the service namespace, keyed by name.
        if (r.readNext() == QXmlStreamReader::StartElement &&
            r.namespaceUri() == QLatin1String("DravoInf") &&
            r.name() != QLatin1String("ConsultarTabela"))
            campos.insert(r.name().toString(), r.readElementText());
    }
    EXPECT_EQ(campos.value("NomeTabela"), "TAXAS");
    EXPECT_EQ(campos.value("Data"), "01/03/2024");
    EXPECT_EQ(campos.value("CodNCM"), "");
    // The Log holds five semicolon-separated fields: a fixed program name, the first five
    // characters of the version, the trimmed client name, a slash-separated field, and the
    // installation identifier.
    const QStringList log = campos.value("Log").split(';');
    ASSERT_EQ(log.size(), 5) << campos.value("Log").toStdString();
    EXPECT_EQ(log[0], "PRAVENTUM");
    EXPECT_EQ(log[1], versaoPrograma().left(5));
    EXPECT_EQ(log[2], "Importadora Ação");
    EXPECT_TRUE(log[3].contains('/'));
    EXPECT_EQ(log[4], "ID-DA-INSTALACAO");
}

TEST(LogTabSisco, usuarioDoSistemaMesmoSemVariaveisDeAmbiente)
{
    // The variables are saved and restored before any assertion, so a failing ASSERT cannot leave
    // them unset. isNull keeps a variable that was unset from being restored as an empty value.
    const QByteArray user = qgetenv("USER");
    const QByteArray logname = qgetenv("LOGNAME");
    qunsetenv("USER");
    qunsetenv("LOGNAME");
    const QStringList log = textoLogTabSisco(QStringLiteral("ACME")).split(';');
    if (!user.isNull())
        qputenv("USER", user);
    if (!logname.isNull())
        qputenv("LOGNAME", logname);
    ASSERT_EQ(log.size(), 5);
    // The text after the first slash of the fourth field must match the system user even with both
    // variables gone.
    const QString usuario = log[3].section('/', 1);
    EXPECT_FALSE(usuario.isEmpty());
    EXPECT_EQ(usuario, UsuarioWindows());
}

TEST_F(Taxas, faltaUmaMoedaPerguntaDeNovoSemDuplicar)
{
    // A dollar rate is already stored, so the service's 5.2 must not replace it. Only the pound is
    // added, giving two rows.
    guarda("220", "2024-03-01", "5.1");
    // The service knows the day's dollar and pound but not the euro.
    ServidorTeste &s = servico(
        respostaSoap(lista(taxa("220", "01/03/2024", "5.2") + taxa("540", "01/03/2024", "6.3"))));

    EXPECT_FALSE(ConverteMoeda("220", "978", 100, dia).has_value());
    EXPECT_EQ(s.chamadas, 1);
    EXPECT_EQ(contaLinhas("TAXAS"), 2);
    EXPECT_EQ(contaLinhas("TAXAS", "CODIGO = '220' AND TAXA_CONVERSAO = 5.1"), 1); // kept

    // The euro is still missing, so the service is asked again. Storing the same answer creates no
    // duplicate rows.
    EXPECT_FALSE(ConverteMoeda("978", "220", 100, dia).has_value());
    EXPECT_EQ(s.chamadas, 2);
    EXPECT_EQ(contaLinhas("TAXAS"), 2);
    EXPECT_EQ(BuscaTaxas(dia), 0);
    EXPECT_TRUE(roteiro.vistas.isEmpty()); // no rate is not an error
}

TEST_F(Taxas, listaDeOutraDataGuardaMasNaoConverte)
{
    // The only rate is for another day. It is stored under ISO 2024-02-29, but it does not serve a
    // conversion for the test date.
    servico(respostaSoap(lista(taxa("220", "29/02/2024", "5.1"))));
    EXPECT_FALSE(ConverteMoeda("220", "790", 100, dia).has_value());
    EXPECT_EQ(contaLinhas("TAXAS", "INICIO_VIGENCIA = '2024-02-29'"), 1);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(Taxas, respostaComMarcaBom)
{
    // A BOM both before the envelope bytes and, as Latin-1 characters, inside the escaped result.
    // 55 reais at a euro rate of 5.5 give 10.
    ServidorTeste &s =
        servico("\xEF\xBB\xBF" + respostaSoap(QStringLiteral("\u00EF\u00BB\u00BF") + lista220e978));
    const std::optional<double> r = ConverteMoeda("790", "978", 55, dia);
    ASSERT_TRUE(r.has_value()) << roteiro.textos().join('|').toStdString();
    EXPECT_NEAR(*r, 10, 1e-9);
    EXPECT_EQ(s.chamadas, 1);
}

TEST_F(Taxas, janelaDeEsperaMostraABuscaEVolta)
{
    andamento.aguarde("Importando...");
    QString durante;
    servidor = std::make_unique<ServidorTeste>();
    ServidorTeste *s = servidor.get();
    s->servidor().Post("/WsDravo/TabSisco.asmx",
                       [s](const httplib::Request &req, httplib::Response &res) {
                           s->registra(req);
                           res.set_content(respostaSoap(lista220e978), "application/soap+xml");
                       });
    s->inicia();
    Ajustes::grava("SERVICOS", "TABSISCO", s->base());
    // The text is read while the request runs: the fake answers from its own thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] { durante = andamento.textoAguarde(); },
        Qt::QueuedConnection);

    ASSERT_TRUE(ConverteMoeda("220", "790", 1, dia).has_value());
    EXPECT_EQ(durante, "Recebendo Taxa de Conversão de Câmbio  -  01/03/2024");
    // After a successful fetch, the earlier please-wait text is back.
    EXPECT_EQ(andamento.textoAguarde(), "Importando...");
}

enum class Falha { SemEndereco, ValorRuim, FalhaSoap, Lenta, CertificadoDesconhecido };

struct CasoFalha
{
    const char *nome;
    Falha falha;
    QString trecho; // part of the error text shown and logged
};

class FalhaNaBusca : public Taxas, public testing::WithParamInterface<CasoFalha>
{
};

TEST_P(FalhaNaBusca, avisaRegistraENaoGuardaNada)
{
    const CasoFalha &c = GetParam();
    // Short only where the wait is the case: a TLS handshake on a loaded machine may take longer.
    Ajustes::grava("SERVICOS", "TEMPO_LIMITE", c.falha == Falha::Lenta ? "300" : "30000");
    switch (c.falha) {
    // With no server, the TABSISCO setting is absent and the error names it.
    case Falha::SemEndereco:
        break;
    case Falha::ValorRuim:
        servico(respostaSoap(
            lista(taxa("220", "01/03/2024", "5.1") + taxa("978", "31/13/2024", "5.5"))));
        break;
    case Falha::FalhaSoap:
        servico(
            "<?xml version=\"1.0\"?><soap:Envelope "
            "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
            "<soap:Reason><soap:Text xml:lang=\"pt\">Tabela indisponível</soap:Text></soap:Reason>"
            "</soap:Fault></soap:Body></soap:Envelope>",
            ServidorTeste::Tipo::Http,
            500);
        break;
    // The handler blocks in esperaFim, so the client's time limit passes before any answer.
    case Falha::Lenta: {
        servidor = std::make_unique<ServidorTeste>();
        ServidorTeste *s = servidor.get();
        s->servidor().Post("/WsDravo/TabSisco.asmx",
                           [s](const httplib::Request &, httplib::Response &res) {
                               s->esperaFim();
                               res.set_content(respostaSoap(lista220e978), "application/soap+xml");
                           });
        s->inicia();
        Ajustes::grava("SERVICOS", "TABSISCO", s->base());
        break;
    }
    case Falha::CertificadoDesconhecido:
        // The server's certificate is not issued by the configured test CA, so the connection
        // fails at the TLS step.
        servico(respostaSoap(lista220e978), ServidorTeste::Tipo::HttpsDesconhecido);
        break;
    }
    andamento.aguarde("Importando...");
    // -1 means the end of the wait display was never seen.
    qsizetype caixasAoFechar = -1;
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
        // Counts the boxes shown at the moment the wait display closes; zero proves it closed
        // first.
        if (p.tipo == "fimAguarde")
            caixasAoFechar = roteiro.vistas.size();
    };

    EXPECT_FALSE(ConverteMoeda("220", "790", 100, dia).has_value());
    EXPECT_EQ(contaLinhas("TAXAS"), 0);
    // Unlike success, a failure leaves no please-wait text, not even the earlier "Importando...".
    EXPECT_EQ(andamento.textoAguarde(), QString());
    EXPECT_EQ(caixasAoFechar, 0); // the please-wait display is closed before the box
    ASSERT_EQ(roteiro.vistas.size(), 1);
    const auto &v = roteiro.vistas.first();
    EXPECT_EQ(v.tipo, "erro");
    EXPECT_EQ(v.titulo, "Erro");
    // The box lines are separated by \r, with the error text after "ERRO: ".
    EXPECT_TRUE(v.texto.startsWith("OCORREU UM ERRO AO CONVERTER A MOEDA\rPor favor entre em "
                                   "contato com o suporte técnico\rERRO: "));
    EXPECT_TRUE(v.texto.contains(c.trecho)) << v.texto.toStdString();
    // The same error is appended to ERRO.LOG with a fixed prefix.
    QFile log(arquivo("ERRO.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linha = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(linha.startsWith("uFunctionsX - ERRO: ")) << linha.toStdString();
    EXPECT_TRUE(linha.contains(c.trecho));
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    FalhaNaBusca,
    testing::Values(CasoFalha{"semEndereco", Falha::SemEndereco, "TABSISCO"},
                    CasoFalha{"valorRuim", Falha::ValorRuim, "31/13/2024"},
                    CasoFalha{"falhaSoap", Falha::FalhaSoap, "Tabela indisponível"},
                    CasoFalha{"tempoEsgotado", Falha::Lenta, "não respondeu"},
                    CasoFalha{"certificadoDesconhecido", Falha::CertificadoDesconhecido, "SSL"}),
    [](const auto &i) { return i.param.nome; });
