// Every form the launcher opens, on a small screen (1366 x 768): it fits, it opens below the
// main window's menu and tool bars, its grids show their titles whole and its date boxes take a
// date the same way.
#include "acquisition/uDM2.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "app/principal/uPrincipal.h"
#include "base/dados/uDM.h"
#include "base/dados/uDM_Inat.h"
#include "sales/uDM3.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// The offscreen platform with one 1366 x 768 screen, set before main() creates the application.
const bool g_tela = [] {
    return qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + PRAVENTUM_TELA_TESTE);
}();

// The data modules and the main window, shown maximized, as the program keeps them for the
// whole run.
struct ProgramaAberto
{
    TDM2 dm2;
    TDM3 dm3;
    TDM_Inat dmInat;
    TfrmPrincipal principal;
    ProgramaAberto() { principal.showMaximized(); }
};

class Telas : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        registraFormsShell();
        registraFormsAquisicao();
        registraFormsVendas();
        registraFormsCadastros();
        registraFormsBaixa();
    }
    void TearDown() override
    {
        for (const QString &f : formsRegistrados())
            removeForm(f);
        TesteBanco::TearDown();
    }
};

// Each launch key with the modes its menu items open it in (a key no item names: the default).
QList<QPair<QString, ModoForm>> lancamentos()
{
    QList<QPair<QString, ModoForm>> l;
    QStringList vistos;
    for (const ItemMenu &i : itensMenu()) {
        const QString chave = QLatin1String(i.abre);
        const ModoForm m = modoDoItem(i);
        const QString id =
            chave + QString::number(m.modoRetificacao) + QString::number(m.modoArquivamento);
        if (!formRegistrado(chave) || vistos.contains(id))
            continue;
        vistos << id;
        l << qMakePair(chave, m);
    }
    for (const QString &chave : formsRegistrados())
        if (std::none_of(l.cbegin(), l.cend(), [&](const auto &p) { return p.first == chave; }))
            l << qMakePair(chave, ModoForm{});
    return l;
}

// Declines every modal dialog as soon as it shows, for as long as `t` lives.
void recusaCaixasModais(QTimer &t)
{
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    t.start();
}

TEST_F(Telas, cabemAbaixoDasBarrasComTitulosInteirosEDatasIguais)
{
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(tela.size(), QSize(1366, 768));
    ProgramaAberto programa;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&programa.principal));
    const TfrmPrincipal &principal = programa.principal;
    const QToolBar *barra = principal.findChild<QToolBar *>("tbPrincipal");
    ASSERT_TRUE(barra);
    const int baseBarras = barra->mapToGlobal(QPoint(0, barra->height())).y();
    ASSERT_GT(baseBarras, principal.findChild<QMenuBar *>()->mapToGlobal(QPoint()).y());

    // Lists ask for their selection when they show; a task may ask a question: both declined.
    QTimer recusa;
    recusaCaixasModais(recusa);
    for (int i = 0; i < 20; ++i)
        roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);

    int abertos = 0;
    for (const auto &[chave, modo] : lancamentos()) {
        QWidget *w = lancaForm(chave, modo);
        if (!w)
            continue; // a task that opens no window
        ++abertos;
        SCOPED_TRACE(QStringLiteral("%1 (modo %2/%3)")
                         .arg(chave)
                         .arg(modo.modoRetificacao)
                         .arg(modo.modoArquivamento)
                         .toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const QRect moldura = w->frameGeometry();
        EXPECT_TRUE(tela.contains(moldura)) << moldura.x() << ',' << moldura.y() << ' '
                                            << moldura.width() << 'x' << moldura.height();
        EXPECT_GE(moldura.top(), baseBarras);
        for (const QTableView *t : w->findChildren<QTableView *>()) {
            if (!t->isVisible())
                continue;
            const QHeaderView *h = t->horizontalHeader();
            for (int c = 0; c < h->count(); ++c)
                if (!h->isSectionHidden(c)) {
                    EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c))
                        << t->objectName().toStdString() << ": "
                        << t->model()->headerData(c, Qt::Horizontal).toString().toStdString();
                }
        }
        for (const QLineEdit *e : w->findChildren<QLineEdit *>()) {
            const QString nome = e->objectName();
            const bool data = nome.startsWith("dtData") || nome.startsWith("dbeData");
            if (data && !e->isReadOnly()) {
                EXPECT_EQ(e->inputMask(), "99/99/9999;_") << nome.toStdString();
            }
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(abertos, 30);
}

// Typing in every form the launcher opens follows one rule: a click into the middle of an empty
// masked box (those open to typing when the form opens) and the digits typed fill it from its
// first position; Tab from a code passes its lookup button "..." by (the mouse still reaches it).
TEST_F(Telas, caixasComMascaraEBotoesDePesquisaSeguemUmaRegra)
{
    ProgramaAberto programa;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&programa.principal));
    QTimer recusa;
    recusaCaixasModais(recusa);
    for (int i = 0; i < 40; ++i)
        roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);

    int caixas = 0;
    int botoes = 0;
    for (const auto &[chave, modo] : lancamentos()) {
        QWidget *w = lancaForm(chave, modo);
        if (!w)
            continue;
        SCOPED_TRACE(chave.toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        std::ignore = QTest::qWaitForWindowActive(w); // a form that shows a dialog first
        for (const QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            // A lookup of a code (a "..." that browses for a file stays in the chain).
            const bool pesquisa = b->objectName().startsWith(QLatin1String("btnPesquisa")) ||
                                  b->toolTip().startsWith(QLatin1String("Pesquisar"));
            if (b->text() != QLatin1String("...") || !pesquisa)
                continue;
            ++botoes;
            EXPECT_FALSE(b->focusPolicy() & Qt::TabFocus) << b->objectName().toStdString();
            EXPECT_TRUE(b->focusPolicy() & Qt::ClickFocus || b->focusPolicy() == Qt::NoFocus)
                << b->objectName().toStdString();
        }
        for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
            const QString mascara = e->inputMask().section(QLatin1Char(';'), 0, 0);
            const bool vazia = !e->text().contains(QRegularExpression(QStringLiteral("\\w")));
            if (mascara.isEmpty() || !e->isVisible() || !e->isEnabled() || e->isReadOnly() ||
                !vazia || !w->isActiveWindow())
                continue;
            ++caixas;
            const QString digitos =
                QStringLiteral("12345678901234567890").left(int(mascara.count(QLatin1Char('9'))));
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() * 2 / 3, e->height() / 2));
            QTest::keyClicks(e, digitos);
            EXPECT_EQ(e->text().remove(QRegularExpression(QStringLiteral("\\D"))), digitos)
                << e->objectName().toStdString() << ": " << e->displayText().toStdString();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GE(caixas, 3); // the others are locked until a record is loaded
    EXPECT_GT(botoes, 20);
}

} // namespace
