#pragma once

// Decisions of the RAS editor's header that need no window: the record editors' rules
// (records/editor/EditorRegistro_Regras.h) with the RAS side filled in.

#include "records/nucleo/EditorRegistro_Regras.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

using CargaRAS = CargaRegistro;
// The warning of a refused RAS load; empty for the outcomes that show none.
QString avisoCarga(CargaRAS c, const QString &referencia);

// The currency (and NBS code) lock: true while a registered RP (NR_RP filled) that is neither
// cancelled nor waiting for cancellation has payment rows for the operation given, or, with
// none given, for any operation of the RAS. Every such RP counts, not only the first one read.
bool moedaTravada(QSqlDatabase db, const QString &idRas, std::optional<int> idOperacao = {});

// The one payment row of an operation of a RAS, when it has exactly one, and the update of its
// value (see atualizaPagamentoUnico over a side).
std::optional<PagamentoUnico> pagamentoUnico(QSqlDatabase db, const QString &idRas, int idOperacao);
bool atualizaPagamentoUnico(QSqlDatabase db,
                            const QString &idRas,
                            int idOperacao,
                            const PagamentoUnico &p,
                            qint64 valorCentavos);
