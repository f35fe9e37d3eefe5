/*
 * Test fixtures and helpers for the register tests. CadastroTeste starts each test from
 * TesteBanco's fresh database, registers the lookups, clears UltimaChaveGravada and routes every
 * status-panel text into `status`. LancadorCadastros also registers the register forms and removes
 * each of them before the base teardown. The helpers read LOG actions, program-folder log lines
 * and single database values. They also type into a field and act on a modal window from a polling
 * timer.
 */
#include "tests/registers/Apoio.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "registers/Cadastros_Forms.h"

#include "base/pesquisa/Pesquisa_Regras.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "platform/PastaPrograma.h"
#include "registers/Cadastros_Pesquisa.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

void CadastroTeste::SetUp()
{
    TesteBanco::SetUp();
    registraPesquisasCadastros();
    UltimaChaveGravada = QVariant();
    // The hook is replaced in every SetUp, so `status` only ever gathers the current test's texts.
    ambiente().painelStatus = [this](const QString &t) {
        status << t;
    };
}

void CadastroTeste::TearDown()
{
    // Deleting one window may delete others with it (a combo box's popup is a top-level
    // widget of its own on a real display): only those still alive are deleted.
    QList<QPointer<QWidget>> janelas;
    // Windows without WA_DeleteOnClose are left for the base teardown or their owners.
    for (QWidget *w : QApplication::topLevelWidgets())
        janelas << w;
    for (const QPointer<QWidget> &w : std::as_const(janelas))
        if (w && w->testAttribute(Qt::WA_DeleteOnClose))
            delete w.data();
    TesteBanco::TearDown();
}

// Both parameters are bound, and only the first column of each row is read. A process with no LOG
// rows gives an empty list.
QStringList CadastroTeste::acoesLog(const QString &tipo, const QString &id) const
{
    Consulta c(banco(),
               QStringLiteral("SELECT ACAO FROM LOG WHERE TIPO_PROC = :t AND ID_PROC = :i "
                              "ORDER BY ID_LOG"));
    c.bind(QStringLiteral("t"), tipo);
    c.bind(QStringLiteral("i"), id);
    c.executa();
    QStringList l;
    while (c.proximo())
        l << c.valor(0).toString();
    return l;
}

// Lines are split on CRLF with empty parts skipped, so a trailing line break adds no entry. A line
// with no " | " is kept whole, and a file that cannot be opened gives an empty list, like an empty
// log.
QStringList CadastroTeste::linhasLog(const QString &arquivo) const
{
    QFile f(this->arquivo(arquivo));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l;
    for (const QString &linha :
         QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        l << linha.section(QStringLiteral(" | "), 0, 0);
    return l;
}

QVariant CadastroTeste::valorBanco(const QString &sql) const
{
    Consulta c(banco(), sql);
    return c.escalar();
}

void LancadorCadastros::SetUp()
{
    CadastroTeste::SetUp();
    registraFormsCadastros();
}

void LancadorCadastros::TearDown()
{
    // Each key registered by registraFormsCadastros is removed, so no form from this fixture
    // remains registered for the next test.
    for (const FormCadastroMenu &f : formsCadastros())
        removeForm(f.chave);
    CadastroTeste::TearDown();
}

void digitaEConfirma(QLineEdit *campo, const QString &texto)
{
    campo->setFocus();
    // Selecting first makes the typed text replace the field's content: a field holding "12" ends
    // as "34" after typing "34", not "1234".
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Return);
}

void quandoModalWidget(const std::function<bool(QWidget *)> &aceita,
                       const std::function<void(QWidget *)> &age)
{
    // Both objects outlive this call, because the lambda keeps running after it returns. They are
    // freed only in the tick that acts or gives up.
    auto *timer = new QTimer;
    auto *relogio = new QElapsedTimer;
    relogio->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, relogio, aceita, age] {
        QWidget *w = QApplication::activeModalWidget();
        const bool achou = w && aceita(w);
        // Keeps polling every 10 ms until a window the predicate accepts is active, or until 10000
        // ms have passed.
        if (!achou && relogio->elapsed() < 10000)
            return;
        // Stopped before acting: the action may run event loops of its own.
        timer->stop();
        // deleteLater rather than delete, because this code is running inside the timer's own
        // timeout slot.
        timer->deleteLater();
        delete relogio;
        if (achou) {
            // Under load the window may come up before it is active; focus checks need it.
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                ADD_FAILURE() << "the modal window did not become active";
            age(w);
        } else
            ADD_FAILURE() << "no modal window came up";
    });
    timer->start(10);
}
