#pragma once

// Where batch files go and what they are called. Names hold ASCII letters and digits only
// (accents dropped, every other character removed) and at most 32 characters, extension
// included, as the registry accepts them; the kinds' prefixes stay as written.

#include "batches/nucleo/ArquivoLote.h"

#include <QDateTime>
#include <QString>

// The batch folder of a side: PRAVENTO.INI PASTAS/XMLRAS (XMLRVS), else the program folder's
// RAS/ (RVS/). Always ends with a separator.
QString pastaArquivosLote(bool venda);

// "11122026031542": day, month, year, hours, minutes, seconds.
QString carimboLote(const QDateTime &momento);

// The text with accents dropped and everything but ASCII letters and digits removed
// ("São Paulo-1" -> "SaoPaulo1").
QString soLetrasEDigitos(const QString &texto);

// The XML file name of a kind: prefix, key part (cut to the kind's length, then cleaned),
// stamp, milliseconds with at least two digits, ".xml". chave is the record key (ID_RAS), or
// the kind's key parts already joined (ID_RP + ID_RAS, ID_OPERACAO + ID_RAS), trimmed here.
QString
nomeArquivoXml(const DefinicaoArquivo &tipo, const QString &chave, const QDateTime &momento);

// The ZIP name of a batch: prefix, the party name without blanks cut to the kind's length
// and then cleaned, stamp, ".zip".
QString
nomeArquivoZip(const DefinicaoArquivo &tipo, const QString &nomeParte, const QDateTime &momento);
