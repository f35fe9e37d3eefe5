#include "tests/testsupport/Rajada.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The widget the keyboard reaches: the focus of a modal window on top, else the focus widget.
QWidget *comOTeclado()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    return QApplication::focusWidget();
}

void enviaDaRajada(const std::shared_ptr<QString> &resto)
{
    if (resto->isEmpty())
        return;
    const QChar c = resto->front();
    resto->remove(0, 1);
    // The next key is due even while this one opens a window and waits in it.
    QTimer::singleShot(5, [resto] { enviaDaRajada(resto); });
    QWidget *alvo = comOTeclado();
    if (!alvo)
        return;
    if (c == QLatin1Char('\t'))
        QTest::keyClick(alvo, Qt::Key_Tab);
    else if (c == QLatin1Char('\n'))
        QTest::keyClick(alvo, Qt::Key_Return);
    else
        QTest::keyClick(alvo, c.toLatin1());
}

} // namespace

void digitaEmRajada(const QString &teclas)
{
    const auto resto = std::make_shared<QString>(teclas);
    enviaDaRajada(resto);
    EXPECT_TRUE(QTest::qWaitFor([&] { return resto->isEmpty(); }, 10000));
    // What the last key set going (a question's answer and the keys it hands on) is handled too.
    QTest::qWait(50);
}
