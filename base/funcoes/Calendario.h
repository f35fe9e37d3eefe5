#pragma once

// The business-day calendar that carries every registration deadline: national holidays only
// (no state or city ones), working days Monday to Friday less those holidays.

#include <QDate>
#include <QString>

// The last day of the date's month; with diasUteis, moved back to the month's last working day.
QDate UltimoDiaUtil(bool diasUteis, const QDate &data);
// The first day of the date's month (the flag has no effect; callers pass it clear).
QDate PrimeiroDiaMes(bool flag, const QDate &data);
// The same day in the next month, or that month's last day when it has no such day.
QDate MesSeguinte(const QDate &data);
// The date, with the day lowered until it exists (31 April -> 30 April).
QDate DataSegura(int ano, int mes, int dia);
// True on a national holiday: the eight fixed dates, Carnival Tuesday, Good Friday, Easter
// Sunday and Corpus Christi.
bool Feriado(const QDate &data);
// Easter Sunday of the year (Gregorian computus).
QDate Pascoa(int ano);
// dd/mm/yyyy, or empty text for an empty date (null, invalid, or the zero date 30/12/1899).
QString DataTexto(const QDate &data);
