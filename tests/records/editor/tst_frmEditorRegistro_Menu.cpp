#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "records/editor/EditorRegistro.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// What the record editor of each side goes by in the launcher.
struct LadoEditor
{
    const LadoLote &(*lado)();
    void (*registraForms)();
    const char *classe;
    const char *titulo;
};

const LadoEditor kRAS{&ladoRAS, &registraFormsAquisicao, "TfrmRAS_Dados", " Dados do RAS"};
const LadoEditor kRVS{&ladoRVS, &registraFormsVendas, "TfrmRVS_Dados", " Dados do RVS"};

class MenuEditor : public TesteBanco, public testing::WithParamInterface<LadoEditor>
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        GetParam().registraForms();
    }
    void TearDown() override
    {
        removeForm(QLatin1String(GetParam().classe));
        TesteBanco::TearDown();
    }
};

// Both items of a side open its editor, one window per launch, each in its own item's mode;
// rectification adds no record.
TEST_P(MenuEditor, cadaItemAbreUmEditorNoSeuModo)
{
    const QString classe = QLatin1String(GetParam().classe);
    const QString sigla = GetParam().lado().sigla;
    ModoForm retificacao;
    retificacao.modoRetificacao = 1;
    QWidget *wr = lancaForm(classe, retificacao);
    QWidget *wa = lancaForm(classe);
    QWidget *wb = lancaForm(classe);
    auto *r = qobject_cast<EditorRegistro *>(wr);
    auto *a = qobject_cast<EditorRegistro *>(wa);
    auto *b = qobject_cast<EditorRegistro *>(wb);
    ASSERT_TRUE(r && a && b);
    for (QWidget *w : {wr, wa, wb})
        EXPECT_TRUE(w->inherits(GetParam().classe));
    EXPECT_NE(a, b);
    EXPECT_TRUE(r->retificacao());
    EXPECT_FALSE(a->retificacao());
    EXPECT_EQ(r->windowTitle(), QLatin1String(GetParam().titulo));
    EXPECT_EQ(r->objectName(), "frm" + sigla + "_Dados");
    EXPECT_TRUE(r->findChild<QLabel *>("lbRetif_Dados")->isVisibleTo(r));
    EXPECT_FALSE(r->findChild<QPushButton *>("btnIncluir_" + sigla)->isEnabled());
    EXPECT_TRUE(a->findChild<QPushButton *>("btnIncluir_" + sigla)->isEnabled());
    for (QWidget *w : {wr, wa, wb})
        w->close();
}

INSTANTIATE_TEST_SUITE_P(Lados, MenuEditor, testing::Values(kRAS, kRVS), [](const auto &i) {
    return i.param.lado().sigla.toStdString();
});

} // namespace
