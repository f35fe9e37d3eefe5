#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Daily exchange rates (table TAXAS) and currency conversion. A rate is the amount of reais
// that one unit of the currency is worth; the real itself (code "790") has the rate 1 without
// any row. Rates come from the maker's table service and are only ever inserted.

// One rate as the table service lists it, checked and ready to store.
struct TaxaCambio
{
    QString codigo;       // trimmed, 1 to 10 characters
    QDate inicioVigencia; // the only date a rate applies to
    QString fimVigencia;  // kept as the service gives it
    QString descricao;    // trimmed
    QString taxa;         // exact decimal with a point, greater than zero, 8 decimals at most
};

// Reads the rate list of the service (the text of ConsultarTabelaResult, root
// TaxaConversaoCambioList). Byte-order marks, whether decoded or read as single bytes, are
// dropped first. Every value is checked; the first bad one throws Erro naming it, so that a
// damaged list stores nothing.
QList<TaxaCambio> leTaxasCambio(const QString &xml);

// The caller identification sent with every query:
// "PRAVENTUM;version;client name;computer/user;installation id".
QString textoLogTabSisco(const QString &nomeCliente);

// Asks the table service for the rates of the date and inserts, in one transaction, those not
// stored yet (by code and start date). Returns how many rows were inserted; throws Erro.
int BuscaTaxas(const QDate &data);

// The amount converted from one currency to the other at the date: amount x rate of "de" /
// rate of "para". Rates apply only to their exact start date. When either rate is missing, the
// service is asked once for that date. Empty when a rate is still missing; throws Erro.
std::optional<double>
converteMoeda(const QString &de, const QString &para, double valor, const QDate &data);
// converteMoeda whose errors close the please-wait display, are shown ("Erro" box) and logged
// to ERRO.LOG, and give an empty result; callers must not store an amount in that case.
std::optional<double>
ConverteMoeda(const QString &de, const QString &para, double valor, const QDate &data);
