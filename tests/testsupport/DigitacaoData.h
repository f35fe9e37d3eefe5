#pragma once

// A date typed into a period box as a user types it: the box entered by Tab or by a click at some
// point of it, the digits typed (one by one or in a burst), the box left by Tab, Enter or a click
// on a button. The clock of the tests that use it stands at 15/12/2026, the date a blank box
// offers.

#include "tests/testsupport/Rajada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

inline QDateTime relogioDaDigitacao()
{
    return QDateTime(QDate(2026, 12, 15), QTime(10, 0));
}

enum class EntradaData {
    Tab,             // Tab from the box before it in the tab chain
    TabEHome,        // the same, then Home
    CliqueNoDia,     // a click on the day of the date the box shows or offers
    CliqueNoMeio,    // a click in the middle of the box
    CliqueNoAno,     // a click on the year
    CliqueAposTexto, // a click on the blank past the text's end
};

enum class SaidaData {
    Tab,
    Enter, // Enter, then the button is clicked
    Botao, // the button is clicked straight away
};

// Where a click of `entrada` lands on the box's line (the date shown as dd/MM/yyyy, left aligned).
inline QPoint pontoDaCaixa(QDateEdit *caixa, EntradaData entrada)
{
    auto *linha = caixa->findChild<QLineEdit *>();
    const QFontMetrics fm(linha->font());
    const int inicio = linha->contentsRect().left() + linha->textMargins().left() + 2;
    const int y = linha->height() / 2;
    switch (entrada) {
    case EntradaData::CliqueNoDia:
        return {inicio + fm.horizontalAdvance(QStringLiteral("1")), y};
    case EntradaData::CliqueNoAno:
        return {inicio + fm.horizontalAdvance(QStringLiteral("15/12/20")), y};
    case EntradaData::CliqueAposTexto:
        return {linha->width() - 3, y};
    case EntradaData::CliqueNoMeio:
    case EntradaData::Tab:
    case EntradaData::TabEHome:
        break;
    }
    return {linha->width() / 2, y};
}

// Enters the box: by Tab from `anterior` (Tab pressed until the box has the keyboard, a lookup
// button being passed by), or by a click on it.
inline void entraNaCaixa(QDateEdit *caixa, QWidget *anterior, EntradaData entrada)
{
    if (entrada == EntradaData::Tab || entrada == EntradaData::TabEHome) {
        anterior->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 3 && QApplication::focusWidget() != caixa; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), caixa);
        if (entrada == EntradaData::TabEHome)
            QTest::keyClick(caixa, Qt::Key_Home);
        return;
    }
    QTest::mouseClick(
        caixa->findChild<QLineEdit *>(), Qt::LeftButton, {}, pontoDaCaixa(caixa, entrada));
    ASSERT_EQ(QApplication::focusWidget(), caixa);
}

// Types the keys into what has the keyboard: one by one, or in a burst as a fast typist does.
inline void digitaNaCaixa(const QString &teclas, bool rajada)
{
    if (teclas.isEmpty())
        return;
    if (rajada)
        digitaEmRajada(teclas);
    else
        QTest::keyClicks(QApplication::focusWidget(), teclas);
}

// Leaves the box that has the keyboard; `botao` is clicked after Tab and Enter too.
inline void saiDaCaixa(SaidaData saida, QAbstractButton *botao)
{
    if (saida == SaidaData::Tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    else if (saida == SaidaData::Enter)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(botao, Qt::LeftButton);
}

// The date the box's digits name ("15122026"); invalid for none.
inline QDate dataDosDigitos(const QString &digitos)
{
    return QDate::fromString(digitos, QStringLiteral("ddMMyyyy"));
}
