#pragma once

#include "base/dados/uDM.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;

// A fresh database, the lookups' dressing and openers registered as at start, and the status
// panel's texts recorded.
class CadastroTeste : public TesteBanco
{
protected:
    void SetUp() override;
    void TearDown() override;

    // ACAO of the LOG rows of one process, oldest first.
    QStringList acoesLog(const QString &tipo, const QString &id) const;
    // The text parts (before " | ") of the lines of a log of the program folder.
    QStringList linhasLog(const QString &arquivo) const;
    // One value of one row (the names are the test's own).
    QVariant valorBanco(const QString &sql) const;

    QStringList status; // texts written to the status panel
};

// The registers' forms registered with the launcher, as at start, and removed again.
class LancadorCadastros : public CadastroTeste
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Types a code over the field's text and confirms it with Enter.
void digitaEConfirma(QLineEdit *campo, const QString &texto);

// Runs `f` on the modal window of class T once it is shown (from inside its event loop), and
// gives up after a few seconds so that a test never hangs.
template<typename T> void quandoModal(std::function<void(T *)> f);
void quandoModalWidget(const std::function<bool(QWidget *)> &aceita,
                       const std::function<void(QWidget *)> &age);

template<typename T> void quandoModal(std::function<void(T *)> f)
{
    quandoModalWidget([](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                      [f](QWidget *w) { f(qobject_cast<T *>(w)); });
}
