/*
 * Tests the SOAP side of the table service and the reading of the rate list it returns.
 * envelopeConsultarTabela builds the request, which is checked by reading it back with
 * QXmlStreamReader. resultadoConsultarTabela takes a response body and HTTP status and yields the
 * inner result text or throws Erro. leTaxasCambio turns that result XML into TaxaCambio records or
 * throws. erroDe turns a thrown Erro into its text, so each parameterized case can expect either a
 * value or part of an error message.
 */
#include "base/servicos/Taxas.h"
#include "base/servicos/uTabSisco.h"
#include "platform/Erros.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Wraps a body fragment in a SOAP 1.2 envelope with the soap prefix bound, shaped like the
// service's responses.
QByteArray envelope(const QByteArray &corpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>" +
           corpo + "</soap:Body></soap:Envelope>";
}

// Returns the text of any Erro that f throws, or an empty string when f returns normally. Other
// exception types propagate. An empty string therefore means "no error", which is why the cases
// branch on an empty expected error.
QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Erro &e) {
        return e.texto();
    }
    return {};
}

} // namespace

TEST(EnvelopeTabSisco, levaOsQuatroParametrosEmOrdemNoNamespaceDoServico)
{
    // The Log argument holds XML special characters, so the test proves they are escaped in the
    // request and come back intact.
    const QByteArray xml = envelopeConsultarTabela("TAXAS", "01/03/2024", "PRAVENTUM;<&>", "");
    QXmlStreamReader r(xml);
    QStringList caminho;
    QString nsOperacao, log;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Records every start element name in document order. The joined list then checks the
        // order of the four parameters after the operation element.
        caminho << r.name().toString();
        if (r.name() == QLatin1String("ConsultarTabela"))
            nsOperacao = r.namespaceUri().toString();
        if (r.name() == QLatin1String("Log"))
            log = r.readElementText();
    }
    // A parse error would end the loop early and make the path comparison misleading, so it is
    // checked first.
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(caminho.join('/'), "Envelope/Body/ConsultarTabela/NomeTabela/Data/Log/CodNCM");
    EXPECT_EQ(nsOperacao, "DravoInf");
    EXPECT_EQ(log, "PRAVENTUM;<&>"); // escaped on the wire, intact when read
}

// One response case: the body bytes and HTTP status given to resultadoConsultarTabela, then either
// the expected result text or a fragment the error must contain.
struct CasoEnvelope
{
    const char *nome;
    QByteArray resposta;
    int status;
    QString resultado; // expected text, or
    QString erro;      // text the expected error holds
};

class RespostaTabSisco : public testing::TestWithParam<CasoEnvelope>
{
};

TEST_P(RespostaTabSisco, le)
{
    const CasoEnvelope &c = GetParam();
    QString resultado;
    const QString erro =
        erroDe([&] { resultado = resultadoConsultarTabela(c.resposta, c.status); });
    if (c.erro.isEmpty()) {
        EXPECT_EQ(erro, "");
        EXPECT_EQ(resultado, c.resultado);
    } else {
        // Containment rather than equality, since the error text may carry more context than the
        // fragment.
        EXPECT_TRUE(erro.contains(c.erro)) << erro.toStdString();
    }
}

// The cases cover the following: an escaped result is unescaped once; a UTF-8 BOM before the XML
// declaration is accepted; a SOAP fault with status 500 reports its reason text; a non-SOAP 503
// reports the status. A response with no result element, or with the result outside the service
// namespace, counts as missing. Non-XML input is rejected. The lambda names each case in gtest
// output.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    RespostaTabSisco,
    testing::Values(
        CasoEnvelope{"resultadoEscapado",
                     envelope("<ConsultarTabelaResponse xmlns=\"DravoInf\"><ConsultarTabelaResult>"
                              "&lt;TaxaConversaoCambioList/&gt;</ConsultarTabelaResult>"
                              "</ConsultarTabelaResponse>"),
                     200,
                     "<TaxaConversaoCambioList/>",
                     {}},
        CasoEnvelope{"corpoComBOM",
                     "\xEF\xBB\xBF" + envelope("<ConsultarTabelaResponse xmlns=\"DravoInf\">"
                                               "<ConsultarTabelaResult>x</ConsultarTabelaResult>"
                                               "</ConsultarTabelaResponse>"),
                     200,
                     "x",
                     {}},
        CasoEnvelope{"falhaSoap",
                     envelope("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value>"
                              "</soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">Data inválida"
                              "</soap:Text></soap:Reason></soap:Fault>"),
                     500,
                     {},
                     "Data inválida"},
        CasoEnvelope{"erroHttpSemFalha", "<html>Service Unavailable</html>", 503, {}, "503"},
        CasoEnvelope{"semResultado",
                     envelope("<ConsultarTabelaResponse xmlns=\"DravoInf\"/>"),
                     200,
                     {},
                     "sem ConsultarTabelaResult"},
        CasoEnvelope{"resultadoDeOutroNamespace",
                     envelope("<ConsultarTabelaResponse><ConsultarTabelaResult>x"
                              "</ConsultarTabelaResult></ConsultarTabelaResponse>"),
                     200,
                     {},
                     "sem ConsultarTabelaResult"},
        CasoEnvelope{"naoEhXml", "isto não é XML", 200, {}, "inválida"}),
    [](const auto &i) { return i.param.nome; });

namespace {

// Wraps rate items in the list root, after an XML declaration.
QString lista(const QString &itens)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TaxaConversaoCambioList>" + itens +
           "</TaxaConversaoCambioList>";
}

// Builds one complete rate item. The defaults let a case vary a single field.
QString taxa(const QString &codigo,
             const QString &inicio,
             const QString &valor,
             const QString &descricao = "DOLAR DOS EUA",
             const QString &fim = "01/03/2024")
{
    return "<TaxaConversaoCambio><codigo>" + codigo + "</codigo><inicioVigencia>" + inicio +
           "</inicioVigencia><fimVigencia>" + fim + "</fimVigencia><descricao>" + descricao +
           "</descricao><taxaConversao>" + valor + "</taxaConversao></TaxaConversaoCambio>";
}

} // namespace

// The first item has padded code and description, to show trimming. The rate is normalized to
// eight decimals, so "4.9715" becomes "4.97150000". The start date is parsed from dd/MM/yyyy into
// a QDate, while the end stays text. An empty end is accepted.
TEST(ListaTaxas, leOsValoresAparados)
{
    const QList<TaxaCambio> t =
        leTaxasCambio(lista(taxa(" 220 ", "01/03/2024", "4.9715", " DOLAR DOS EUA ") +
                            taxa("978", "01/03/2024", "5.3772", "EURO", "")));
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0].codigo, "220");
    EXPECT_EQ(t[0].inicioVigencia, QDate(2024, 3, 1));
    EXPECT_EQ(t[0].fimVigencia, "01/03/2024");
    EXPECT_EQ(t[0].descricao, "DOLAR DOS EUA");
    EXPECT_EQ(t[0].taxa, "4.97150000");
    EXPECT_EQ(t[1].codigo, "978");
    EXPECT_EQ(t[1].fimVigencia, "");
}

TEST(ListaTaxas, listaVaziaNaoEhErro)
{
    EXPECT_TRUE(leTaxasCambio(lista({})).isEmpty());
}

// One list case: the list XML, then either the first rate's normalized text or a fragment the
// error must contain.
struct CasoLista
{
    const char *nome;
    QString xml;
    QString taxa; // the first rate's exact text, or
    QString erro; // text the expected error holds
};

class ValoresDaLista : public testing::TestWithParam<CasoLista>
{
};

TEST_P(ValoresDaLista, conferidos)
{
    const CasoLista &c = GetParam();
    QList<TaxaCambio> t;
    const QString erro = erroDe([&] { t = leTaxasCambio(c.xml); });
    if (c.erro.isEmpty()) {
        EXPECT_EQ(erro, "");
        ASSERT_FALSE(t.isEmpty());
        EXPECT_EQ(t[0].taxa, c.taxa);
    } else {
        EXPECT_TRUE(erro.contains(c.erro)) << erro.toStdString();
    }
}

// A BOM is skipped whether it arrives as U+FEFF or as its three UTF-8 bytes read as Latin-1
// characters. 1.123456785 rounds to 1.12345679 at the eighth place, and leading zeros are dropped.
// A decimal comma, 0.000000001, a negative value, eleven integer digits or a missing rate fail
// with "taxa". 31/02 and ISO dates fail on the start date. A blank code, an 11-character code, a
// 101-character description or a 21-character end each fail. A bad second item is reported by its
// 1-based position. A wrong root, truncated XML and empty input are rejected.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ValoresDaLista,
    testing::Values(
        CasoLista{"bomDecodificado",
                  QChar(0xFEFF) + lista(taxa("220", "01/03/2024", "5.1")),
                  "5.10000000",
                  {}},
        CasoLista{"bomLidoComoBytes",
                  QStringLiteral("\u00EF\u00BB\u00BF") + lista(taxa("220", "01/03/2024", "5.1")),
                  "5.10000000",
                  {}},
        CasoLista{"arredondaNaOitavaCasa",
                  lista(taxa("220", "01/03/2024", "1.123456785")),
                  "1.12345679",
                  {}},
        CasoLista{"zerosAEsquerda", lista(taxa("220", "01/03/2024", "0005.1")), "5.10000000", {}},
        CasoLista{"virgulaDecimal", lista(taxa("220", "01/03/2024", "5,1")), {}, "taxa"},
        CasoLista{"taxaZero", lista(taxa("220", "01/03/2024", "0.000000001")), {}, "taxa"},
        CasoLista{"taxaNegativa", lista(taxa("220", "01/03/2024", "-5.1")), {}, "taxa"},
        CasoLista{"taxaGrandeDemais", lista(taxa("220", "01/03/2024", "12345678901")), {}, "taxa"},
        CasoLista{"semTaxa",
                  lista("<T><codigo>220</codigo><inicioVigencia>01/03/2024</inicioVigencia></T>"),
                  {},
                  "taxa"},
        CasoLista{"dataInvalida", lista(taxa("220", "31/02/2024", "5.1")), {}, "início"},
        CasoLista{"dataEmOutroFormato", lista(taxa("220", "2024-03-01", "5.1")), {}, "início"},
        CasoLista{"codigoVazio", lista(taxa(" ", "01/03/2024", "5.1")), {}, "código"},
        CasoLista{
            "codigoLongoDemais", lista(taxa("12345678901", "01/03/2024", "5.1")), {}, "código"},
        CasoLista{"descricaoLongaDemais",
                  lista(taxa("220", "01/03/2024", "5.1", QString(101, 'X'))),
                  {},
                  "descrição"},
        CasoLista{"fimLongoDemais",
                  lista(taxa("220", "01/03/2024", "5.1", "D", QString(21, '9'))),
                  {},
                  "fim"},
        CasoLista{"segundaTaxaRuim",
                  lista(taxa("220", "01/03/2024", "5.1") + taxa("978", "01/03/2024", "abc")),
                  {},
                  "Taxa de câmbio 2"},
        CasoLista{"outraRaiz", "<Outra><x/></Outra>", {}, "sem TaxaConversaoCambioList"},
        CasoLista{
            "xmlQuebrado", lista(taxa("220", "01/03/2024", "5.1")).chopped(5), {}, "inválida"},
        CasoLista{"vazio", "", {}, "inválida"}),
    [](const auto &i) { return i.param.nome; });
