#pragma once

// The date boxes of the forms that take a period: a box that shows the empty date as blank, and
// the same box bound to one end of the shared period (PeriodoFiltro), so that a date typed in one
// form shows in every open form that takes the period, and clearing it there clears it here.

#include <QDate>
#include <QString>

class QDateEdit;
class QWidget;

// A box whose empty date shows as blank; it starts empty. Entered blank, it offers today's date
// to type over (still reading blank until a whole date is typed, Enter pressed or a day picked
// in the calendar) and is blank again when left without one; a whole date typed over it is the
// box's date, the date offered too. Entering the box selects the day; a click selects the day,
// the month or the year it lands on, so the digits typed replace that section, and eight digits
// are a whole date wherever they began. Left with text that is not a whole date, the box shows
// again what it read before; left with no digit in it (Ctrl+A then BackSpace or Delete), it is
// blank. The calendar of a blank box opens on the current month.
QDateEdit *caixaDataVazia(QWidget *pai, const QString &nome);
// The box's date; invalid when it shows blank.
QDate dataDaCaixa(const QDateEdit *caixa);
// Shows the date (blank for an invalid one) without signalling a change; a box that already
// reads that date is left as it is.
void mostraDataNaCaixa(QDateEdit *caixa, const QDate &data);

enum class PontaPeriodo { Inicial, Final };
// A blank-capable box bound to one end of the shared period, both ways: what is typed goes into
// the period (the box's dateChanged still fires for the form's own checks), and a change made
// elsewhere is shown here.
QDateEdit *caixaDataPeriodo(QWidget *pai, const QString &nome, PontaPeriodo ponta);
