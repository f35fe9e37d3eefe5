/*
 * Tests the monthly closing report. It covers the client lookup by id and a run for one client. It
 * then checks a run for all clients that replaces the existing file without asking, and a failed
 * run when the output folder cannot be used.
 */
#include "tests/billing/mensal/FormsMensais.h"

#include "billing/mensal/uRelat_Comissao.h"
#include "billing/mensal/uRelat_Fechamento.h"
#include "platform/planilha/Planilha.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

TEST_F(FormsMensais, fechamentoProcuraClienteESubstituiSemPerguntar)
{
    preencheMes();
    auto *f = abre<TfrmRelat_Fechamento>("TfrmRelat_Fechamento");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Relatório de Fechamento Mensal"));
    f->edID_Adquirente->setText(QStringLiteral("99"));
    // The exit handler is called directly, as leaving the field would. Unknown id 99 shows the
    // not-found text, and id 3 shows GAMA.
    f->edID_AdquirenteExit();
    EXPECT_EQ(f->edAdquirente->text(), QStringLiteral("<Adquirente / Vendedor não encontrado>"));
    f->edID_Adquirente->setText(QStringLiteral("3"));
    f->edID_AdquirenteExit();
    EXPECT_EQ(f->edAdquirente->text(), QStringLiteral("GAMA"));
    marco(f);

    const QString caminho = arquivo(QStringLiteral("Planilha/FECHAMENTO_MARçO_2024.xlsx"));
    // A stale file already has the target name. Only the success message is shown, so it is
    // overwritten without a question.
    escreve(QStringLiteral("Planilha/FECHAMENTO_MARçO_2024.xlsx"), "velho");
    // Button 0, "&OK", opens nothing.
    roteiro.respostas = {0};
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(roteiro.textos(),
              QStringList({"Arquivo FECHAMENTO_MARçO_2024.xlsx\r gerado com êxito!"}));
    EXPECT_TRUE(abertos.isEmpty());
    {
        const LeitorPlanilha p(caminho);
        // Cells read back from the file show it was rewritten for GAMA.
        EXPECT_EQ(p.texto(0, 3, 0), QStringLiteral("GAMA"));
        EXPECT_EQ(p.texto(0, 8, 6), QStringLiteral("100"));
    }

    // Again for every client: replaced without a question; the folder opened on request.
    f->edID_Adquirente->clear();
    roteiro.vistas.clear();
    // Button 1 asks to open the folder, so the Planilha folder reaches the URL opener.
    roteiro.respostas = {1};
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(abertos, QStringList({arquivo(QStringLiteral("Planilha"))}));
    const LeitorPlanilha p(caminho);
    // With the client cleared, the report covers every client, and ALFA is now in the cell that
    // held GAMA.
    EXPECT_EQ(p.texto(0, 3, 0), QStringLiteral("ALFA"));
}

// A run that fails shows the error, logs it and saves nothing; the window is usable again.
TEST_F(FormsMensais, fechamentoFalhaAvisaERegistra)
{
    // A plain file named Planilha sits where the output folder goes, which makes the run fail.
    escreve(QStringLiteral("Planilha"), "not a folder");
    auto *f = abre<TfrmRelat_Fechamento>("TfrmRelat_Fechamento");
    ASSERT_NE(f, nullptr);
    marco(f);
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO GERAR O RELATÓRIO\rPor favor entre em contato")));
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("uRelat_Fechamento - ERRO: "));
    // After the error, Gerar is enabled again and the bar is closed, so the window can still be
    // used.
    EXPECT_TRUE(f->btnGerar->isEnabled());
    EXPECT_FALSE(andamento.barraAberta());
}

} // namespace
