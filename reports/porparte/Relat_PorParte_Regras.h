#pragma once

// The report per counterparty without widgets: the role box's items, the query per side from
// the filters and the role, the variable and the file name. Every value is bound ('?' in order).

#include "reports/base/FiltroRelatorio.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

struct LadoLote;

// cbAdq_Vend's items in their order: the side's own party first ("Adquirente:", "Vendedor..:";
// sale side "Vendedor..:", "Adquirente:").
QStringList itensPapel(const LadoLote &lado);

struct ConsultaPorParte
{
    QString sql;
    QVariantList valores;
};

// One row per counterparty and record that has operations and payments (cancelled ones count),
// ordered by the counterparty's key and then the record's. The records are joined on the column
// of the role chosen (`papel`, the index in itensPapel), with or without a code: the heading
// then names the party the rows were grouped by. With a period only operations starting in it
// count, and MIN_DATA_INICIO is the earliest of them. referenciaPrimeiro (the lookups put the
// client reference first): the record key comes as RAS_ID (RVS_ID) and the client reference as
// ID_RAS (ID_RVS).
ConsultaPorParte consultaPorParte(const LadoLote &lado,
                                  const FiltrosRelatorio &f,
                                  int papel,
                                  bool referenciaPrimeiro);

// The script variable ADQ_VEND: the role's text, trimmed.
QString variavelPapel(const LadoLote &lado, int papel);

// "RAS_" (sale side "RVS_") and the code without punctuation; with a period, "_" and the
// period's digits after it, or the digits alone without a code.
QString nomeArquivoPorParte(const LadoLote &lado, const FiltrosRelatorio &f);
