#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <QWidget>

// Closes a portal window that is still open after the limit, so that a flow that never ends
// fails the test instead of hanging it. The limit is generous: a loaded machine starts the
// browser's page processes slowly.
class GuardaJanelas
{
public:
    explicit GuardaJanelas(int limiteMs = 90000)
        : m_limite(limiteMs)
    {
        m_timer.setInterval(200);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { olha(); });
        m_timer.start();
    }
    int fechadas() const { return m_fechadas; }

private:
    void olha()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qstrcmp(w->metaObject()->className(), "TfrmBrowser10") != 0 || !w->isVisible())
                continue;
            if (!m_abertas.contains(w)) {
                m_abertas.insert(w, QElapsedTimer());
                m_abertas[w].start();
            } else if (m_abertas[w].elapsed() > m_limite) {
                ++m_fechadas;
                w->close();
            }
        }
    }

    int m_limite;
    QTimer m_timer;
    QHash<QWidget *, QElapsedTimer> m_abertas;
    int m_fechadas = 0;
};
