#pragma once

// A date typed into a period box as a user types it: the box entered by Tab or by a click at some
// point of it (its window in front or behind), the keys typed (one by one or in a burst), the box
// left by Tab, Enter or a click on a button. The clock of the tests that use it stands at
// 15/12/2026, the date a blank box offers.

#include "tests/testsupport/Rajada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

inline QDateTime relogioDaDigitacao()
{
    return QDateTime(QDate(2026, 12, 15), QTime(10, 0));
}

enum class EntradaData {
    Tab,                        // Tab from the box before it in the tab chain
    TabEHome,                   // the same, then Home
    CliqueNoDia,                // a click on the day of the date the box shows or offers
    CliqueNoMeio,               // a click in the middle of the box
    CliqueNoMes,                // a click on the month
    CliqueNoAno,                // a click on the year
    CliqueAposTexto,            // a click on the blank past the text's end
    TabECliqueNoAno,            // Tab, then a click on the year of the box that has the focus
    CliqueNoAnoComAJanelaAtras, // a click on the year that brings its window forward
};

// Keys other than digits in what is typed: Ctrl+A, BackSpace, Delete.
inline const QString SelecionaTudo = QStringLiteral("\x01");
inline const QString Apaga = QStringLiteral("\b");
inline const QString Suprime = QStringLiteral("\x7f");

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
    case EntradaData::CliqueNoMes:
        return {inicio + fm.horizontalAdvance(QStringLiteral("15/1")), y};
    case EntradaData::CliqueNoAno:
    case EntradaData::TabECliqueNoAno:
    case EntradaData::CliqueNoAnoComAJanelaAtras:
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
    const auto tab = [&] {
        anterior->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 3 && QApplication::focusWidget() != caixa; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), caixa);
    };
    if (entrada == EntradaData::Tab || entrada == EntradaData::TabEHome ||
        entrada == EntradaData::TabECliqueNoAno) {
        tab();
        if (entrada == EntradaData::TabEHome)
            QTest::keyClick(caixa, Qt::Key_Home);
        if (entrada != EntradaData::TabECliqueNoAno)
            return;
    }
    if (entrada == EntradaData::CliqueNoAnoComAJanelaAtras) {
        // Another window in front; the click reaches the box of the window behind, which the
        // window manager then brings forward: the box gets the focus after the click.
        anterior->setFocus(Qt::OtherFocusReason);
        QWidget outra;
        outra.show();
        outra.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
        QTest::mouseClick(
            caixa->findChild<QLineEdit *>(), Qt::LeftButton, {}, pontoDaCaixa(caixa, entrada));
        EXPECT_FALSE(caixa->hasFocus());
        caixa->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(caixa->window()));
        ASSERT_EQ(QApplication::focusWidget(), caixa);
        return;
    }
    QTest::mouseClick(
        caixa->findChild<QLineEdit *>(), Qt::LeftButton, {}, pontoDaCaixa(caixa, entrada));
    ASSERT_EQ(QApplication::focusWidget(), caixa);
}

// Types the keys into what has the keyboard: one by one (SelecionaTudo, Apaga and Suprime
// among them), or digits in a burst as a fast typist does.
inline void digitaNaCaixa(const QString &teclas, bool rajada)
{
    if (rajada) {
        if (!teclas.isEmpty())
            digitaEmRajada(teclas);
        return;
    }
    for (const QChar c : teclas) {
        QWidget *alvo = QApplication::focusWidget();
        if (c == SelecionaTudo.front())
            QTest::keyClick(alvo, Qt::Key_A, Qt::ControlModifier);
        else if (c == Apaga.front())
            QTest::keyClick(alvo, Qt::Key_Backspace);
        else if (c == Suprime.front())
            QTest::keyClick(alvo, Qt::Key_Delete);
        else
            QTest::keyClick(alvo, c.toLatin1());
    }
}

// Leaves the box that has the keyboard (one Tab leaves a box whose year was typed, or a blank
// one); `botao` is clicked after Tab and Enter too.
inline void saiDaCaixa(SaidaData saida, QAbstractButton *botao)
{
    if (saida == SaidaData::Tab) {
        QWidget *caixa = QApplication::focusWidget();
        QTest::keyClick(caixa, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), caixa) << "Tab did not leave the box";
    } else if (saida == SaidaData::Enter)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(botao, Qt::LeftButton);
}

// The date the box's digits name ("15122026"); invalid for none.
inline QDate dataDosDigitos(const QString &digitos)
{
    return QDate::fromString(digitos, QStringLiteral("ddMMyyyy"));
}

// What a box holds after the keys: the date given ("dd/MM/yyyy", "" for blank) or, with none
// given, the date the digits typed name.
inline QDate dataQueFica(const char *dada, const QString &digitos)
{
    return dada ? QDate::fromString(QLatin1String(dada), QStringLiteral("dd/MM/yyyy"))
                : dataDosDigitos(digitos);
}

// What a box shows: its text, blank for a blank box.
inline QString textoDaCaixa(QDateEdit *caixa)
{
    return caixa->findChild<QLineEdit *>()->text().trimmed();
}

// The warnings Qt's line and date widgets write while it lives (QLineEdit::setSelection's
// "Invalid start position", for one); other messages go on as before.
class AvisosDasCaixas
{
public:
    AvisosDasCaixas()
    {
        s_avisos.clear();
        m_anterior = qInstallMessageHandler(
            [](QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto) {
                if (tipo == QtWarningMsg && (texto.startsWith(QLatin1String("QLineEdit")) ||
                                             texto.startsWith(QLatin1String("QDateTimeEdit")) ||
                                             texto.startsWith(QLatin1String("QAbstractSpinBox"))))
                    s_avisos << texto;
                else if (s_anterior)
                    s_anterior(tipo, contexto, texto);
            });
        s_anterior = m_anterior;
    }
    ~AvisosDasCaixas() { qInstallMessageHandler(m_anterior); }
    AvisosDasCaixas(const AvisosDasCaixas &) = delete;
    AvisosDasCaixas &operator=(const AvisosDasCaixas &) = delete;

    const QStringList &avisos() const { return s_avisos; }

private:
    inline static QStringList s_avisos;
    inline static QtMessageHandler s_anterior = nullptr;
    QtMessageHandler m_anterior = nullptr;
};
