/*
 * Builds and reads the SOAP 1.2 messages of the table service's ConsultarTabela call, and gives
 * the HTTP client that joins them. GetTabSiscoSoap picks the endpoint: either the configured base
 * address plus the service path, or a given http/https URL. TabSiscoHttp then posts the envelope
 * from envelopeConsultarTabela and passes the answer body and HTTP status to
 * resultadoConsultarTabela. That function returns the result text, or turns a fault, a bad status
 * or broken XML into Erro. The writer and the reader share the namespace constants below, so
 * elements are matched by namespace as well as by name.
 */
#include "base/servicos/uTabSisco.h"

#include "base/servicos/AjustesServicos.h"
#include "base/servicos/ClienteWeb.h"
#include "platform/Erros.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString nsServico = QStringLiteral("DravoInf");
const QString nsSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString caminhoServico = QStringLiteral("/WsDravo/TabSisco.asmx");

class TabSiscoHttp : public TabSiscoSoap
{
public:
    explicit TabSiscoHttp(const QUrl &url)
        : m_url(url)
    {
    }

    QString ConsultarTabela(const QString &NomeTabela,
                            const QString &Data,
                            const QString &Log,
                            const QString &CodNCM) override
    {
        // In SOAP 1.2 the action travels as a parameter of Content-Type, not as a separate
        // SOAPAction header.
        const RespostaWeb r = requisicaoWeb(
            "POST",
            m_url,
            {{"Content-Type",
              "application/soap+xml; charset=utf-8; action=\"DravoInf/ConsultarTabela\""},
             {"Accept", "application/soap+xml, text/xml"}},
            envelopeConsultarTabela(NomeTabela, Data, Log, CodNCM));
        // The body is read whatever the status, because a SOAP fault arrives with an error status
        // and its text makes the better message.
        return resultadoConsultarTabela(r.corpo, r.status);
    }

private:
    QUrl m_url;
};

} // namespace

std::unique_ptr<TabSiscoSoap> GetTabSiscoSoap(const QString &endereco)
{
    QUrl url;
    // A blank or whitespace-only address falls back to the configured base address.
    if (endereco.trimmed().isEmpty()) {
        url = enderecoServico(
            AjustesServicos::enderecoTabSisco(), caminhoServico, QStringLiteral("TABSISCO"));
    } else {
        url = QUrl(endereco.trimmed(), QUrl::StrictMode);
        const QString esquema = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
            throw Erro(QStringLiteral("Endereço do serviço de tabelas inválido"));
    }
    return std::make_unique<TabSiscoHttp>(url);
}

QByteArray envelopeConsultarTabela(const QString &NomeTabela,
                                   const QString &Data,
                                   const QString &Log,
                                   const QString &CodNCM)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    // Declaring the prefix before the start element puts it on Envelope, so Envelope and Body are
    // written as soap12 elements.
    w.writeNamespace(nsSoap12, QStringLiteral("soap12"));
    w.writeStartElement(nsSoap12, QStringLiteral("Envelope"));
    w.writeStartElement(nsSoap12, QStringLiteral("Body"));
    // The default namespace goes on ConsultarTabela, so its four parameters are written without a
    // prefix in the service namespace.
    w.writeDefaultNamespace(nsServico);
    w.writeStartElement(nsServico, QStringLiteral("ConsultarTabela"));
    // The order of the parameters is part of the document-literal contract.
    w.writeTextElement(nsServico, QStringLiteral("NomeTabela"), NomeTabela);
    w.writeTextElement(nsServico, QStringLiteral("Data"), Data);
    w.writeTextElement(nsServico, QStringLiteral("Log"), Log);
    w.writeTextElement(nsServico, QStringLiteral("CodNCM"), CodNCM);
    // writeEndDocument closes ConsultarTabela, Body and Envelope, which are still open.
    w.writeEndDocument();
    return xml;
}

QString resultadoConsultarTabela(const QByteArray &resposta, int httpStatus)
{
    QByteArray dados = resposta;
    // A leading UTF-8 byte-order mark is removed before parsing.
    if (dados.startsWith("\xEF\xBB\xBF"))
        dados.remove(0, 3);
    QXmlStreamReader r(dados);
    bool dentroDeFalha = false;
    QString falha;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The first matching element wins. IncludeChildElements adds the text of any child
        // elements, but drops their tags.
        if (r.name() == QLatin1String("ConsultarTabelaResult") && r.namespaceUri() == nsServico)
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
        // Only the first soap12 Text found after a Fault start is kept as the fault message.
        if (r.name() == QLatin1String("Fault") && r.namespaceUri() == nsSoap12)
            dentroDeFalha = true;
        else if (dentroDeFalha && r.name() == QLatin1String("Text") &&
                 r.namespaceUri() == nsSoap12 && falha.isEmpty())
            falha = r.readElementText().trimmed();
    }
    // The checks run in a fixed order: fault text, then HTTP status, then parse error. A 500
    // answer carrying a fault reports the fault, while a 500 HTML page reports code 500.
    if (!falha.isEmpty())
        throw Erro(QStringLiteral("O serviço de tabelas recusou a consulta: %1").arg(falha));
    if (httpStatus < 200 || httpStatus > 299)
        throw Erro(
            QStringLiteral("O serviço de tabelas respondeu com o código HTTP %1").arg(httpStatus));
    if (r.hasError())
        throw Erro(
            QStringLiteral("Resposta do serviço de tabelas inválida: %1").arg(r.errorString()));
    throw Erro(QStringLiteral("Resposta do serviço de tabelas sem ConsultarTabelaResult"));
}
