#pragma once

// What the batch forms' end-to-end tests share: the one fake portal of the run, the set-up of
// a logged-in user against it, and the watch that a form takes no input while a portal window
// is open over it.

#include "records/listas/ListaMarcada.h"
#include "tests/portal/fake/PortalFalso.h"
#include "tests/portal/fake/PortalLotes.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

// The fake portal of the whole run, shared by every test of the executable.
inline PortalFalso &portalDaExecucao()
{
    static PortalFalso p;
    return p;
}

// The program folder with quick portal timers, the session on the fake portal with the
// browser messages on, the user OPERADOR whose profile grants every item (a run asks the
// permission again), the currency, the client company ACME DO BRASIL (1, CNPJ
// 11222333000181), the foreign party Foreign Co (7) and the batch forms registered with the
// launcher. Torn down: every batch form closed, the suite's form forgotten by the launcher, the
// portal's pages dropped.
class TesteLotePortal : public TesteBanco
{
protected:
    // The launcher's key of the suite's form.
    virtual QString formLote() const = 0;
    // Pages of the suite's own on the fake portal, dropped before it is reset.
    virtual void liberaPortal() {}

    void SetUp() override;
    void TearDown() override;

    static PortalFalso &portal() { return portalDaExecucao(); }
    // For a failure's message: the portal's requests and the messages shown, one a line.
    QString relato() const;
    // The kinds of the messages shown ("mensagem,informacao").
    QString tipos() const;

    std::unique_ptr<PortalLotes> lotes;
};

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
