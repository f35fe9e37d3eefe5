/*
 * Checks that the RAS editor started from the launcher opens a new window on each launch and takes
 * its mode from the ModoForm passed in. The fixture registers the acquisition forms before each
 * test and removes the editor's form afterwards.
 */
#include "acquisition/uRAS_Dados.h"
#include "app/dados/uDM.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

class MenuRAS : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // The forms must be registered before lancaForm can find "TfrmRAS_Dados" by name.
        registraFormsAquisicao();
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmRAS_Dados"));
        TesteBanco::TearDown();
    }
};

// Both RAS items open the editor, one window per launch, each in its own item's mode.
TEST_F(MenuRAS, cadaItemAbreUmEditorNoSeuModo)
{
    ModoForm retificacao;
    // Only this launch sets the mode, so r is in retification mode and a and b are not.
    retificacao.modoRetificacao = 1;
    auto *r = qobject_cast<TfrmRAS_Dados *>(lancaForm("TfrmRAS_Dados", retificacao));
    auto *a = qobject_cast<TfrmRAS_Dados *>(lancaForm("TfrmRAS_Dados"));
    auto *b = qobject_cast<TfrmRAS_Dados *>(lancaForm("TfrmRAS_Dados"));
    ASSERT_TRUE(r && a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(r->retificacao());
    EXPECT_FALSE(a->retificacao());
    EXPECT_EQ(r->windowTitle(), " Dados do RAS");
    // The retification label is checked with isVisibleTo, which works before the window is shown
    // on screen.
    EXPECT_TRUE(r->findChild<QLabel *>("lbRetif_Dados")->isVisibleTo(r));
    for (QWidget *w :
         {static_cast<QWidget *>(r), static_cast<QWidget *>(a), static_cast<QWidget *>(b)})
        w->close();
}

} // namespace
