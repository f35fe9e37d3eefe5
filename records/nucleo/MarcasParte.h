#pragma once

#include <QSqlDatabase>
#include <QVariant>

struct LadoLote;

// The changes a party's register makes to the records in which the party is the foreign side
// (the vendor of a RAS, the acquirer of an RVS). Table and column names come from the side
// descriptor, never from input.

// The party's records already registered (a registry number that is not blank).
int contaRegistradosDaParte(QSqlDatabase db, const LadoLote &lado, const QVariant &codigo);

// Marks them pending rectification after the party's data changed, one by one in key order with
// a progress bar. Unlike marcaRetificacaoPendente (EstadoRegistro.h), which a change of the
// record itself makes, only the mark is set (RETIFICACAO -1, DATA_RETIFICACAO cleared): a
// rectification batch the record is already in keeps it, since nothing of the record changed
// but its party's data, which that batch carries when it is sent. A rectification already done
// (1) becomes pending again. Runs in the caller's transaction; throws.
void marcaRetificacaoDaParte(QSqlDatabase db, const LadoLote &lado, const QVariant &codigo);

// One pass of the company-link reconciliation on a side: every record's VINCULO_EMPRESA takes
// the TIPO_EMPRESA of its foreign party, null when there is none or it is not registered. One
// transaction: a failure changes nothing. Throws. Returns the rows changed.
int conciliaVinculoEmpresa(QSqlDatabase db, const LadoLote &lado);
