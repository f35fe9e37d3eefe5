#pragma once

#include <QString>

// What a spreadsheet program set to Brazilian Portuguese shows for a stored number under a
// number format: decimal comma, dot as thousands separator, dates dd/mm/yyyy, month and weekday
// names in Portuguese, "VERDADEIRO"/"FALSO" for booleans.

// The format code of one of the workbook format's built-in number formats (0 to 49), as the
// pt-BR program shows them: 14 is the short date "dd/mm/yyyy". Ids it does not know give
// "General".
QString formatoEmbutido(int id);

// True when the code formats dates or times (d, m, y, h, s outside literals and brackets).
bool formatoDeData(const QString &codigo);

// The text shown for valor under codigo ("General", "0.00", "#,##0.00", "dd/mm/yyyy",
// "00\.000\.000\/0000\-00", "[$R$-416] #,##0.00", "0%", ...). Dates are serial days since the
// 1900 date system's start, or the 1904 one's when data1904.
QString textoExibido(double valor, const QString &codigo, bool data1904 = false);

// "General": integers as digits, other numbers with up to ten significant digits, scientific
// notation from 1E+11 on, decimal comma.
QString textoGeral(double valor);

// A date or time serial as a date-time; invalid when the serial is out of the format's range.
// The 1900 system's phantom 29/02/1900 (serial 60) comes back invalid too.
class QDateTime;
QDateTime dataDeSerial(double serial, bool data1904 = false);
