#pragma once

// The billing month. A month closes on its last working day, so the weekend or holiday days
// after it are billed with the next month: every date falls into exactly one month's window.
// The settlement lists and the monthly workbooks both select by it.

#include <QDate>
#include <QString>

#include <utility>

struct JanelaMes
{
    QDate inicio; // the day after the previous month's last working day
    QDate fim;    // this month's last working day
};

// From the day after the previous month's last working day to this month's last working day
// (UltimoDiaUtil of base/funcoes/Calendario, business days).
JanelaMes janelaDoMes(int ano, int mes);

// The month (year, month) whose window holds the date.
std::pair<int, int> mesDaJanela(const QDate &data);

// "Janeiro" ... "Dezembro"; empty outside 1..12.
QString nomeDoMes(int mes);
