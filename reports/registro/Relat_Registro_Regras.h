#pragma once

// The registration data report without widgets: the records' and the payments' queries per
// side from the filters, the two date variables and the file name. Every value is bound ('?' in
// order).

#include "reports/base/FiltroRelatorio.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

struct LadoLote;

struct ConsultasRegistro
{
    // The records with operations (frxDBDataset), ordered by key: the party code (or, without
    // one, the reference) and the registration date in the period; the client's party as
    // ADQ_ID, ADQ_NOME on both sides and the earliest start as MIN_DATA_INICIO.
    QString registros;
    QVariantList valoresRegistros;
    // Their payments (invoicings) (frxDBDataset2, linked by the key), cancelled ones included;
    // with a period only those registered in it. Only the rows of the records the filter
    // selects are read (the same filter, bound again in a sub-select).
    QString pagamentos;
    QVariantList valoresPagamentos;
};

ConsultasRegistro consultasRegistro(const LadoLote &lado, const FiltrosRelatorio &f);

// DATA_INICIAL and DATA_FINAL: the period's dates as text, both empty without a period.
QList<QPair<QString, QString>> variaveisRegistro(const FiltrosRelatorio &f);

// The party code (or, without one, the reference) without punctuation; with a period, "_" when
// the name is not empty yet and the period's digits.
QString nomeArquivoRegistro(const FiltrosRelatorio &f);
