#pragma once

// The date boxes of the forms that take a period: a box that shows the empty date as blank, and
// the same box bound to one end of the shared period (PeriodoFiltro), so that a date typed in one
// form shows in every open form that takes the period, and clearing it there clears it here.

#include <QDate>
#include <QString>

class QDateEdit;
class QWidget;

// A box whose empty date shows as blank; it starts empty. Entered blank, it offers today's date
// to type over (still reading blank until something is typed, Enter pressed or a day picked in
// the calendar) and is blank again when left untouched; what is typed over it is the box's date,
// the date offered too. Entering the box, by a click anywhere in it too, selects the day, so a
// whole date can be typed at once. The calendar of a blank box opens on the current month.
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
