#pragma once

// Texts of the counterparty codes stored as numbers: the register's choice lists show them, and
// the reports print them. The stored value is the item's index.

#include <QStringList>

// ADQ_VEND.TIPO_EMPRESA (and the records' VINCULO_EMPRESA): 0 none, 1 to 4.
QStringList itensTipoEmpresa();
// ADQ_VEND.MOTIVO_NIF: 0 dispensed from the NIF, 1 the country does not require one.
QStringList itensMotivoNIF();
