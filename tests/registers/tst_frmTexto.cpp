/*
 * Tests the text register with GoogleTest. The pure helpers comNovaLinha and teclaInsereTexto get
 * table-driven and plain tests, and the TfrmTexto form and TfrmTexto_Aux picker are driven by
 * simulated clicks and keys. The FormTexto fixture seeds one row, code 7, before each form test.
 * The picker's actions are registered with quandoModal before the call that shows it. Answers to
 * questions are queued in roteiro.respostas, and the messages shown are read back from
 * roteiro.vistas.
 */
#include "base/pesquisa/uPesquisaX.h"
#include "registers/textos/Texto_Memo.h"
#include "registers/textos/Texto_Regras.h"
#include "registers/textos/uTexto.h"
#include "registers/textos/uTexto_Aux.h"
#include "tests/registers/Apoio.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// One row of the comNovaLinha table: atual is the memo before the clause is added, and esperado is
// the text expected afterwards.
struct CasoLinha
{
    const char *nome;
    const char *atual;
    const char *esperado;
};

class NovaLinha : public testing::TestWithParam<CasoLinha>
{
};

// The clause always lands on a line of its own. A single trailing break is reused, so "obs\n"
// gives "obs\nCLÁUSULA". A blank line is kept, so "obs\n\n" gives "obs\n\nCLÁUSULA". An empty memo
// gets the clause alone.
TEST_P(NovaLinha, acrescentaComoUltimaLinha)
{
    EXPECT_EQ(comNovaLinha(QString::fromUtf8(GetParam().atual), QStringLiteral("CLÁUSULA")),
              QString::fromUtf8(GetParam().esperado));
}

// The lambda turns each case's nome into the generated test's name suffix, so nome must be a valid
// GoogleTest identifier.
INSTANTIATE_TEST_SUITE_P(Casos,
                         NovaLinha,
                         testing::Values(CasoLinha{"vazio", "", "CLÁUSULA"},
                                         CasoLinha{"umaLinha", "obs", "obs\nCLÁUSULA"},
                                         CasoLinha{"terminaEmQuebra", "obs\n", "obs\nCLÁUSULA"},
                                         CasoLinha{"linhaEmBranco", "obs\n\n", "obs\n\nCLÁUSULA"}),
                         [](const auto &i) { return i.param.nome; });

// The modifier check is exact: Alt+T alone inserts, while Alt+Ctrl+T or a plain T do not.
TEST(TeclaTexto, soAltT)
{
    const QKeyEvent altT(QEvent::KeyPress, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(teclaInsereTexto(&altT));
    const QKeyEvent comCtrl(QEvent::KeyPress, Qt::Key_T, Qt::AltModifier | Qt::ControlModifier);
    const QKeyEvent semAlt(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier);
    EXPECT_FALSE(teclaInsereTexto(&comCtrl));
    EXPECT_FALSE(teclaInsereTexto(&semAlt));
}

class FormTexto : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // Code 7 is the largest code in every FormTexto test that doesn't clear the table; the
        // next-code test relies on it.
        executa(QStringLiteral("INSERT INTO TEXTO (ID_TEXTO, DESCR_RES, DESCRICAO) "
                               "VALUES (7, 'GARANTIA', 'Garantia de 12 meses.')"));
    }
    TfrmTexto *abre()
    {
        auto *f = new TfrmTexto;
        // Closing the form frees it, so the fixture keeps no pointer to delete.
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        f->activateWindow();
        // The focus assertions in later tests need the window to be active first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // Chooses a text in the picker by typing its code, then Enter in the short description.
    static void escolheNoSeletor(const QString &codigo)
    {
        // This only registers the actions; they run once the picker appears as a modal, which is
        // why callers invoke this before the code that opens it.
        quandoModal<TfrmTexto_Aux>([codigo](TfrmTexto_Aux *s) {
            digitaEConfirma(s->dbeID_Texto, codigo);
            QTest::keyClick(s->dbeDescr_Res, Qt::Key_Return);
        });
    }
};

// On an empty table, Incluir first asks whether to include. Answering No leaves the form Vazio,
// with the code empty and focused. Answering Yes proposes code 1, moves focus to the short
// description, and the save writes the row, an inclusion log entry and a status message.
TEST_F(FormTexto, incluirNumaTabelaVaziaPropoeUmEPergunta)
{
    executa(QStringLiteral("DELETE FROM TEXTO"));
    TfrmTexto *f = abre();
    // Each entry answers the next question the form asks.
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.textos(),
              QStringList(QStringLiteral("Código não encontrado!\rDeseja incluir?")));
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_TRUE(f->dbeID_Texto->text().isEmpty());
    EXPECT_TRUE(f->dbeID_Texto->hasFocus());

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    EXPECT_EQ(f->dbeID_Texto->text(), QStringLiteral("1"));
    EXPECT_TRUE(f->dbeDescr_Res->hasFocus());
    QTest::keyClicks(f->dbeDescr_Res, QStringLiteral("FRETE"));
    QTest::keyClicks(f->dbmDescricao, QStringLiteral("Frete por conta do tomador."));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(
        valorBanco(QStringLiteral("SELECT DESCRICAO FROM TEXTO WHERE ID_TEXTO = 1")).toString(),
        QStringLiteral("Frete por conta do tomador."));
    EXPECT_EQ(acoesLog(QStringLiteral("TEXTO"), QStringLiteral("1")),
              QStringList(QStringLiteral("Inclusão de Texto")));
    EXPECT_EQ(status.last(), QStringLiteral("Texto gravado com êxito!"));
}

// With only row 7 stored, the proposed code is 7 + 1 = 8: it follows the largest code, not the row
// count, which would give 2.
TEST_F(FormTexto, incluirProximoCodigoDepoisDoMaior)
{
    TfrmTexto *f = abre();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    EXPECT_EQ(f->dbeID_Texto->text(), QStringLiteral("8"));
    EXPECT_EQ(f->estado(), EstadoCadastro::Novo);
}

// textEdit picks QTextEdit when true and QPlainTextEdit when false.
struct CasoMemo
{
    const char *nome;
    bool textEdit;
};

class SeletorNoMemo : public FormTexto, public testing::WithParamInterface<CasoMemo>
{
};

// InsereTextoMemo handles both widget kinds. It calls the callback once when a text is picked and
// appends the long DESCRICAO of row 7, not its DESCR_RES, on a new line.
TEST_P(SeletorNoMemo, acrescentaOTextoEscolhido)
{
    QPlainTextEdit plano;
    QTextEdit rico;
    plano.setPlainText(QStringLiteral("Observação"));
    rico.setPlainText(QStringLiteral("Observação"));
    int antes = 0;
    escolheNoSeletor(QStringLiteral("7"));
    const bool inseriu = GetParam().textEdit ? InsereTextoMemo(&rico, [&] { ++antes; })
                                             : InsereTextoMemo(&plano, [&] { ++antes; });
    EXPECT_TRUE(inseriu);
    EXPECT_EQ(antes, 1);
    EXPECT_EQ(GetParam().textEdit ? rico.toPlainText() : plano.toPlainText(),
              QStringLiteral("Observação\nGarantia de 12 meses."));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         SeletorNoMemo,
                         testing::Values(CasoMemo{"plainTextEdit", false},
                                         CasoMemo{"textEdit", true}),
                         [](const auto &i) { return i.param.nome; });

// An unknown code in the picker leaves it unloaded, with the code box empty and focused and the
// description disabled. It shows only a warning, without the inclusion offer the register form
// makes.
TEST_F(FormTexto, codigoDesconhecidoNoSeletorSoAvisa)
{
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("Observação"));
    bool vazio = false;
    quandoModal<TfrmTexto_Aux>([&](TfrmTexto_Aux *s) {
        digitaEConfirma(s->dbeID_Texto, QStringLiteral("99"));
        vazio = !s->carregado() && s->dbeID_Texto->text().isEmpty() &&
                !s->dbeDescr_Res->isEnabled() && s->focusWidget() == s->dbeID_Texto;
        s->close();
    });
    // ADD_FAILURE inside the callback turns any call of it into a failure, so a false result must
    // also mean the callback was skipped.
    EXPECT_FALSE(InsereTextoMemo(&memo, [] { ADD_FAILURE() << "nothing was picked"; }));
    EXPECT_TRUE(vazio);
    ASSERT_EQ(roteiro.vistas.size(), 1); // no inclusion offer
    EXPECT_EQ(roteiro.vistas.first().tipo, QStringLiteral("aviso"));
    EXPECT_EQ(roteiro.vistas.first().texto, QStringLiteral("Código não encontrado!"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Observação"));
}

// The picker loads row 7 on its own. An edit made there is never saved, and it leaves the register
// form's pending change intact, so that change still saves afterwards.
TEST_F(FormTexto, seletorNaoMexeNaEdicaoPendenteDoCadastro)
{
    TfrmTexto *f = abre();
    digitaEConfirma(f->dbeID_Texto, QStringLiteral("7"));
    ASSERT_EQ(f->estado(), EstadoCadastro::Carregado);
    f->dbeDescr_Res->selectAll();
    QTest::keyClicks(f->dbeDescr_Res, QStringLiteral("GARANTIA ESTENDIDA"));

    // The picker loads the same text and its short description is edited there: never saved.
    quandoModal<TfrmTexto_Aux>([](TfrmTexto_Aux *s) {
        digitaEConfirma(s->dbeID_Texto, QStringLiteral("7"));
        QTest::keyClicks(s->dbeDescr_Res, QStringLiteral(" DO SELETOR"));
        s->close();
    });
    EXPECT_EQ(TfrmTexto_Aux::GetTexto(), QStringLiteral("Garantia de 12 meses."));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCR_RES FROM TEXTO WHERE ID_TEXTO = 7")),
              QVariant(QStringLiteral("GARANTIA")));

    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_TRUE(f->controle().alterado());
    // Calling btnSalvarClick directly returns whether the save succeeded.
    EXPECT_TRUE(f->btnSalvarClick());
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCR_RES FROM TEXTO WHERE ID_TEXTO = 7")),
              QVariant(QStringLiteral("GARANTIA ESTENDIDA")));
    EXPECT_EQ(acoesLog(QStringLiteral("TEXTO"), QStringLiteral("7")),
              QStringList(QStringLiteral("Inclusão de Texto")));
}

// Cancelling the search inside the picker leaves it unloaded, makes GetTexto empty and shows no
// message.
TEST_F(FormTexto, pesquisaCanceladaNoSeletorDeixaVazio)
{
    bool vazio = false;
    quandoModal<TfrmTexto_Aux>([&](TfrmTexto_Aux *s) {
        // The search dialog's action is nested inside the picker's callback and registered before
        // the click that opens the search.
        quandoModal<TfrmPesquisa>([](TfrmPesquisa *p) { p->reject(); });
        QTest::mouseClick(s->btnPesquisa, Qt::LeftButton);
        vazio = !s->carregado() && s->dbeID_Texto->text().isEmpty();
        s->close();
    });
    EXPECT_TRUE(TfrmTexto_Aux::GetTexto().isEmpty());
    EXPECT_TRUE(vazio);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// Deleting code 7 after a Yes empties the table, adds a line to EXCLUSAO.LOG and reports the code
// in the status bar.
TEST_F(FormTexto, excluiTexto)
{
    TfrmTexto *f = abre();
    digitaEConfirma(f->dbeID_Texto, QStringLiteral("7"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    // Inside message texts, "\r" separates the lines.
    EXPECT_EQ(roteiro.vistas.last().texto, QStringLiteral("Excluir o Texto 7\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas(QStringLiteral("TEXTO")), 0);
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de Texto: 7")));
    EXPECT_EQ(status.last(), QStringLiteral("Texto 7 excluído com êxito!"));
}

} // namespace
