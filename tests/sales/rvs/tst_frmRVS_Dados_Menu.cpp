/*
 * Checks that the form launcher opens a new RVS data editor window on each launch and passes the
 * rectification mode into it. The fixture registers the sales forms before each test and
 * unregisters the editor class before the base teardown.
 */
#include "app/dados/uDM.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "sales/rvs/uRVS_Dados.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class MenuRVS : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        registraFormsVendas();
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmRVS_Dados"));
        TesteBanco::TearDown();
    }
};

// Both RVS items open the editor, one window per launch, each in its own item's mode.
TEST_F(MenuRVS, cadaItemAbreUmEditorNoSeuModo)
{
    // Only this launch asks for rectification. The two launches without a mode give the editor's
    // plain mode, which `a` confirms.
    ModoForm retificacao;
    retificacao.modoRetificacao = 1;
    auto *r = qobject_cast<TfrmRVS_Dados *>(lancaForm("TfrmRVS_Dados", retificacao));
    auto *a = qobject_cast<TfrmRVS_Dados *>(lancaForm("TfrmRVS_Dados"));
    auto *b = qobject_cast<TfrmRVS_Dados *>(lancaForm("TfrmRVS_Dados"));
    ASSERT_TRUE(r && a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(r->retificacao());
    EXPECT_FALSE(a->retificacao());
    EXPECT_EQ(r->windowTitle(), " Dados do RVS");
    EXPECT_EQ(r->objectName(), "frmRVS_Dados");
    EXPECT_TRUE(r->findChild<QLabel *>("lbRetif_Dados")->isVisibleTo(r));
    // In rectification the include button is off. In plain mode it is on.
    EXPECT_FALSE(r->findChild<QPushButton *>("btnIncluir_RVS")->isEnabled());
    EXPECT_TRUE(a->findChild<QPushButton *>("btnIncluir_RVS")->isEnabled());
    // All three windows are closed so none stays top-level after the test.
    for (QWidget *w :
         {static_cast<QWidget *>(r), static_cast<QWidget *>(a), static_cast<QWidget *>(b)})
        w->close();
}

} // namespace
