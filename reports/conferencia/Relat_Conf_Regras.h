#pragma once

// The checking report without widgets: the queries of its thirteen bridges, per side, from the
// filters, and the file name it proposes. Every value is bound ('?' in order); table and column
// names come from the side's fixed names only.

#include "reports/base/FiltroRelatorio.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct LadoLote;

// The date the period filters (rgFiltroData, in its order).
enum class DataConferencia { Registro, Cadastro, InicioOperacao };

struct FiltrosConferencia
{
    FiltrosRelatorio filtros;
    DataConferencia data = DataConferencia::Registro;
};

// One bridge's query; a detail names its master bridge and the fields that link them.
struct ConsultaConferencia
{
    QString ponte;
    QString sql;
    QVariantList valores;
    QString mestre; // empty for the records themselves
    QStringList camposDetalhe, camposMestre;
};

// The records (frxDBDataset) first, then the details in binding order. The records come ordered
// by their key, each detail by its own keys. The earliest start is MIN_DATA_INICIO and the
// registration batch's key LOTE_ID_LOTE (the record's own ID_LOTE keeps its name). The batches
// (the record's, its payments') come in the state they show (estadoMostrado), as in the batch
// report.
// The details read only the rows of the records the filter selects (the same filter, bound
// again in a sub-select), so a run never holds whole tables; the code tables (NBS, countries,
// classifications) are read whole.
QList<ConsultaConferencia> consultasConferencia(const LadoLote &lado, const FiltrosConferencia &f);

// The party code (or, without one, the reference) without punctuation; with a period, "_" when
// the name is not empty yet and the period's digits.
QString nomeArquivoConferencia(const FiltrosRelatorio &f);
