#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "base/janelas/MensagensJanela.h"
#include "platform/Ambiente.h"
#include "records/editor/EditorRegistro.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/Rajada.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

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

// As the user works the editor opened from the menu: a new reference, Tab and the client's
// reference typed in one burst land in the new record (the inclusion question comes up on the
// way and Enter answers it: Sim, as in every register); after "&Incluir" the reference typed
// next is included without the question.
TEST_P(MenuEditor, referenciaNovaEmRajadaEIncluirSemPergunta)
{
    const QString sigla = GetParam().lado().sigla;
    auto *f = qobject_cast<EditorRegistro *>(lancaForm(QLatin1String(GetParam().classe)));
    ASSERT_NE(f, nullptr);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    auto *ref = f->findChild<QLineEdit *>("edID_" + sigla);
    const auto registro = [&](const QString &coluna, const QString &chave) {
        QSqlQuery q(banco());
        q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'")
                   .arg(coluna, GetParam().lado().registro, GetParam().lado().chave, chave));
        return q.next() ? q.value(0).toString() : QString();
    };

    MensagensJanela janela; // the real question box
    ambiente().mensagens = &janela;
    ref->setFocus();
    digitaEmRajada(QStringLiteral("R1\tREF 77\n"));
    ambiente().mensagens = &roteiro;
    roteiro.vistas.clear();
    EXPECT_EQ(f->referencia(), "R1");
    EXPECT_EQ(f->findChild<QLineEdit *>("dbeReferencia")->text(), "REF 77");
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(registro("REFERENCIA", "R1"), "REF 77");

    QTest::mouseClick(f->findChild<QPushButton *>("btnIncluir_" + sigla), Qt::LeftButton);
    ref->setText("R2");
    f->carrega();
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    EXPECT_EQ(f->referencia(), "R2");
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(registro(GetParam().lado().chave, "R2"), "R2");

    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim)};
    ref->setText("R3");
    f->carrega();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, "Código não encontrado!\rDeseja incluir?");
    EXPECT_EQ(roteiro.vistas[0].padrao, Mensagens::Resposta::Sim);
    EXPECT_EQ(f->referencia(), "R3");
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)}; // the new R3 unsaved
    f->close();
}

// The operations list shows several rows at the window's own size, and takes the room a
// larger window gives.
TEST_P(MenuEditor, gradeDeOperacoesUsaOEspacoDaJanela)
{
    auto *f = qobject_cast<EditorRegistro *>(lancaForm(QLatin1String(GetParam().classe)));
    ASSERT_NE(f, nullptr);
    auto *grade = f->findChild<QTableView *>("dbgOperacao");
    ASSERT_NE(grade, nullptr);
    f->findChild<QTabWidget *>()->setCurrentIndex(1);
    f->show();
    QCoreApplication::processEvents();
    const int linha = grade->verticalHeader()->defaultSectionSize();
    EXPECT_GE(grade->height(), grade->horizontalHeader()->height() + 4 * linha) << grade->height();
    const int antes = grade->height();
    f->resize(f->width(), f->height() + 200);
    QCoreApplication::processEvents();
    EXPECT_GE(grade->height(), antes + 100); // the list, not the fields, takes the room
    f->close();
}

INSTANTIATE_TEST_SUITE_P(Lados, MenuEditor, testing::Values(kRAS, kRVS), [](const auto &i) {
    return i.param.lado().sigla.toStdString();
});

} // namespace
