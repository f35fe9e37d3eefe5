#pragma once

// What a user does on a report form or its preview, as the form tests repeat it.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

// Types over the box's text and presses Enter, as a user confirms a code.
inline void confirma(QLineEdit *e, const QString &texto)
{
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
}

// Runs `abre`, which shows a modal window of type J, and `passos` on that window once it is up;
// the window is closed afterwards (or by a watchdog if the steps never ran). Fails the test when
// no such window came up.
template<class J>
void naJanelaModal(const std::function<void()> &abre, const std::function<void(J &)> &passos)
{
    bool rodou = false;
    QTimer::singleShot(0, [&] {
        auto *j = qobject_cast<J *>(QApplication::activeModalWidget());
        EXPECT_NE(j, nullptr) << "no modal window";
        if (!j)
            return;
        rodou = true;
        passos(*j);
        j->close();
    });
    QTimer vigia;
    vigia.setSingleShot(true);
    QObject::connect(&vigia, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    vigia.start(20000);
    abre();
    EXPECT_TRUE(rodou);
}
