#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Client of the maker's reference-table web service (service TabSisco, port TabSiscoSoap12):
// SOAP 1.2, document style, literal parameters, namespace "DravoInf".
class TabSiscoSoap
{
public:
    virtual ~TabSiscoSoap() = default;

    // The reference table NomeTabela ("TAXAS": exchange rates) of the date Data (dd/mm/yyyy)
    // as the XML text the service returns in ConsultarTabelaResult. Log identifies the caller;
    // CodNCM is empty for the rates. Throws Erro on any failure of the call or the envelope.
    virtual QString ConsultarTabela(const QString &NomeTabela,
                                    const QString &Data,
                                    const QString &Log,
                                    const QString &CodNCM) = 0;
};

// The service at the given endpoint; with none, at the base address configured in the INI
// (SERVICOS/TABSISCO) plus "/WsDravo/TabSisco.asmx". Throws Erro for a missing or bad address.
std::unique_ptr<TabSiscoSoap> GetTabSiscoSoap(const QString &endereco = {});

// The request envelope and the reading of the answer envelope, used by the client above.
QByteArray envelopeConsultarTabela(const QString &NomeTabela,
                                   const QString &Data,
                                   const QString &Log,
                                   const QString &CodNCM);
// The text of ConsultarTabelaResult; a SOAP fault, an envelope that does not parse or one
// without the result throws Erro. httpStatus only shapes the message when nothing else says
// what went wrong.
QString resultadoConsultarTabela(const QByteArray &resposta, int httpStatus = 200);
