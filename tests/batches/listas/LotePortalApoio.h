#pragma once

// What the batch forms' end-to-end tests share: the one fake portal of the run and the watch
// that a form takes no input while a portal window is open over it.

#include "records/listas/ListaMarcada.h"
#include "tests/portal/fake/PortalFalso.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The fake portal of the whole run, shared by every test of the executable.
inline PortalFalso &portalDaExecucao()
{
    static PortalFalso p;
    return p;
}

// While a portal window is open over the form, the form takes no input: it says it is inert
// and a click on a row ticks nothing.
class VigiaForm
{
public:
    explicit VigiaForm(FormListaMarcada *form)
        : m_form(form)
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { olha(); });
        m_timer.start();
    }
    int vistas() const { return m_vistas; }
    int aceitas() const { return m_aceitas; }

private:
    void olha()
    {
        if (!m_form)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qstrcmp(w->metaObject()->className(), "TfrmBrowser10") != 0 || !w->isVisible())
                continue;
            ++m_vistas;
            const int antes = m_form->selecionados();
            m_form->alternaLinha(0);
            if (!m_form->inerte() || m_form->selecionados() != antes)
                ++m_aceitas;
            return;
        }
    }

    QPointer<FormListaMarcada> m_form;
    QTimer m_timer;
    int m_vistas = 0;
    int m_aceitas = 0;
};
