/*
 * Drives the sales deadline forms and the RPC editor as a user would. Each form is opened through
 * its menu item with every permission granted. Then references are typed into boxes, and the test
 * reads back the boxes and the message texts that `roteiro` recorded. The fixture builds a TDM3
 * before registering the forms. Teardown runs in reverse order: it closes any open window of the
 * three form classes, unregisters them, processes pending events, and only then destroys the TDM3
 * and runs the base teardown.
 */
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "platform/Ambiente.h"
#include "sales/rpc/uRPC_Dados.h"
#include "sales/rpc/uRPC_Prazos.h"
#include "sales/rvs/uRVS_Prazos.h"
#include "sales/uDM3.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FormsVendas : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        m_dm3 = std::make_unique<TDM3>();
        registraFormsVendas();
    }
    void TearDown() override
    {
        // Catches windows of these classes that a test left open, including ones whose assertions
        // stopped it early.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("TfrmRVS_Prazos") || w->inherits("TfrmRPC_Prazos") ||
                w->inherits("TfrmRPC_Dados"))
                w->close();
        for (const char *f : {"TfrmRVS_Prazos", "TfrmRPC_Prazos", "TfrmRPC_Dados"})
            removeForm(QLatin1String(f));
        // Runs the events queued by the closes before the data module is destroyed.
        QTest::qWait(0);
        m_dm3.reset();
        TesteBanco::TearDown();
    }

    // The named box must exist, since its pointer is dereferenced directly.
    static QString caixa(QWidget *f, const char *nome)
    {
        return f->findChild<QLineEdit *>(QLatin1String(nome))->text();
    }
    // Each row becomes its cells joined by '|'. For example, cells "A" and "B" give "A|B". Every
    // cell needs an item, or `item()` returns null.
    static QStringList linhas(QWidget *f, const char *grade)
    {
        auto *g = f->findChild<QTableWidget *>(QLatin1String(grade));
        QStringList r;
        for (int l = 0; l < g->rowCount(); ++l) {
            QStringList c;
            for (int k = 0; k < g->columnCount(); ++k)
                c << g->item(l, k)->text();
            r << c.join('|');
        }
        return r;
    }
    // Replaces the box's text key by key, then presses Enter, the way a user confirms a reference.
    static void digita(QWidget *f, const char *campo, const QString &ref)
    {
        auto *e = f->findChild<QLineEdit *>(QLatin1String(campo));
        e->clear();
        QTest::keyClicks(e, ref);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Opens the form of a menu item through the launcher, checking that the item is alive.
    static QWidget *abrePeloMenu(const char *item)
    {
        // Builds "1;2;...;200;" so that every item id in that range is permitted. The permission
        // list then does not disable any item in that range.
        QString todas;
        for (int id = 1; id <= 200; ++id)
            todas += QString::number(id) + ';';
        EstadoMenu e;
        e.aplicaPermissoes(todas);
        e.aplicaLancadores();
        EXPECT_TRUE(e.habilitado(QLatin1String(item))) << item;
        // An unknown item gives null, and the caller's ASSERT then fails on it.
        const ItemMenu *i = itemMenu(QLatin1String(item));
        return i ? lancaForm(QLatin1String(i->abre), modoDoItem(*i)) : nullptr;
    }

    std::unique_ptr<TDM3> m_dm3;
};

// Each item opens its form, once; the RPC editor in the mode of its item.
TEST_F(FormsVendas, lancadorAbreCadaForm)
{
    const struct
    {
        const char *item;
        const char *classe;
    } casos[] = {{"RVSVerificarPrazos1", "TfrmRVS_Prazos"},
                 {"PrazosRVS1", "TfrmRVS_Prazos"},
                 {"RPCVerificarPrazos1", "TfrmRPC_Prazos"},
                 {"PrazosRPC1", "TfrmRPC_Prazos"},
                 {"RPCInclusaoAlteracao1", "TfrmRPC_Dados"},
                 {"InclusaoAlteracaodeRPC1", "TfrmRPC_Dados"}};
    for (const auto &c : casos) {
        QWidget *w = abrePeloMenu(c.item);
        ASSERT_TRUE(w) << c.item;
        EXPECT_TRUE(w->inherits(c.classe)) << c.item;
        // Launching a class that is already open returns the same window instead of a second one.
        EXPECT_EQ(lancaForm(QLatin1String(c.classe)), w) << c.item; // the open one, to the front
    }
    // A launch without a mode gives the RPC editor in its plain mode.
    auto *rpc = qobject_cast<TfrmRPC_Dados *>(lancaForm(QStringLiteral("TfrmRPC_Dados")));
    ASSERT_TRUE(rpc);
    EXPECT_FALSE(rpc->retificacao());
    // This window is closed first, and its close events are processed. The rectification items
    // below then get a window of their own instead of this one being brought to the front.
    rpc->close();
    QTest::qWait(0);
    for (const char *item : {"RPCRetificacao1", "RetificarRPC1"}) {
        auto *r = qobject_cast<TfrmRPC_Dados *>(abrePeloMenu(item));
        ASSERT_TRUE(r) << item;
        EXPECT_TRUE(r->retificacao()) << item;
        r->close();
        QTest::qWait(0);
    }
}

// After "Incluir" the reference typed is the new RPC the user asked for: no question (an
// unscripted question fails the test); one typed without "Incluir" is still asked about.
TEST_F(FormsVendas, rpcDigitadoAposIncluirNaoPergunta)
{
    QWidget *f = abrePeloMenu("RPCInclusaoAlteracao1");
    ASSERT_TRUE(f);
    // The window must be active for the click and the focus checks to act as they would for a
    // user.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    auto *id = f->findChild<QLineEdit *>(QStringLiteral("dbeID_RPC"));
    QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("btnIncluir_RPC")),
                      Qt::LeftButton);
    EXPECT_TRUE(id->hasFocus());
    QTest::keyClicks(id, QStringLiteral("r9"));
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_TRUE(roteiro.textos().isEmpty());
    // The "r9" that was typed is held in upper case.
    EXPECT_EQ(qobject_cast<TfrmRPC_Dados *>(f)->referencia(), "R9");
    EXPECT_TRUE(f->findChild<QLineEdit *>(QStringLiteral("dbeID_Vendedor"))->hasFocus());
    EXPECT_TRUE(f->findChild<QPushButton *>(QStringLiteral("btnSalvar_RPC"))->isEnabled());

    // The next unknown reference, typed without "Incluir", asks again.
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao), // the unsaved R9
                         QVariant::fromValue(Mensagens::Resposta::Nao)};
    id->setFocus();
    id->selectAll();
    QTest::keyClicks(id, QStringLiteral("R8"));
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_TRUE(roteiro.textos().contains("RPC R8 não existe!\rDeseja Incluir?"))
        << roteiro.textos().join(" / ").toStdString();
}

TEST_F(FormsVendas, prazoDoRPC)
{
    // P1 and P2 have a reference year, P3 has none, P4 has year 0, and P9 is not inserted at all.
    executa("INSERT INTO RPC (ID_RPC, ANO_APURACAO, NR_RPC) VALUES ('P1', 2017, '012345678901')");
    executa("INSERT INTO RPC (ID_RPC, ANO_APURACAO) VALUES ('P2', 2023)");
    executa("INSERT INTO RPC (ID_RPC) VALUES ('P3')");
    executa("INSERT INTO RPC (ID_RPC, ANO_APURACAO) VALUES ('P4', 0)");
    QWidget *f = abrePeloMenu("PrazosRPC1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), " Verificar Prazos - RPC");
    // A registered RPC shows its deadline like any other.
    digita(f, "edID_RPC", "p1");
    EXPECT_EQ(caixa(f, "edID_RPC"), "P1");
    EXPECT_EQ(caixa(f, "edAno_Apuracao"), "2017");
    EXPECT_EQ(caixa(f, "edData_Limite"), "29/06/2018");
    digita(f, "edID_RPC", "P2");
    EXPECT_EQ(caixa(f, "edData_Limite"), "28/06/2024");
    // Not found, or without a reference year: the boxes keep the previous check.
    for (const char *ref : {"P3", "P4", "P9"}) {
        digita(f, "edID_RPC", QLatin1String(ref));
        EXPECT_EQ(caixa(f, "edAno_Apuracao"), "2023") << ref;
        EXPECT_EQ(caixa(f, "edData_Limite"), "28/06/2024") << ref;
    }
    EXPECT_EQ(roteiro.textos(), QStringList{"RPC P9 não encontrado!"});
    // The title of that message box.
    EXPECT_EQ(roteiro.vistas.last().titulo, "Praventum");
}

} // namespace
