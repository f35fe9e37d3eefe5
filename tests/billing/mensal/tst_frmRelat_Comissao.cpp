/*
 * Tests the monthly commission report window. It covers the fields filled from CONFIG when it
 * opens, a run over the month seeded by preencheMes that writes the spreadsheet, and the two
 * messages shown when there is nothing to report. Queued answers in roteiro.respostas choose a
 * button of the success message, and opened paths land in the fixture's abertos list.
 */
#include "tests/billing/mensal/FormsMensais.h"

#include "billing/mensal/uRelat_Comissao.h"
#include "billing/mensal/uRelat_Fechamento.h"
#include "platform/planilha/Planilha.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

TEST_F(FormsMensais, comissaoAbreComAConfiguracao)
{
    // The CONFIG values must appear in Brazilian format, with 1234.5 shown as 1.234,50.
    executa(QStringLiteral("UPDATE CONFIG SET VR_LCTO = 1234.5, PERC_OPERADOR = 10"));
    auto *f = abre<TfrmRelat_Comissao>("TfrmRelat_Comissao");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Relatório Mensal de Comissões"));
    EXPECT_EQ(f->edLancamentos->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(f->edHomologacao->text(), QStringLiteral("0,00"));
    EXPECT_DOUBLE_EQ(f->parametros().vrLcto, 1234.5);
    EXPECT_DOUBLE_EQ(f->parametros().percOperador, 10);
    EXPECT_EQ(f->cbMes->currentText(), QStringLiteral("Abril"));
    QStringList anos;
    for (int i = 0; i < f->cbAno->count(); ++i)
        anos << f->cbAno->itemText(i);
    // The year list runs from 2019 to the clock's year, and the clock's year is selected.
    EXPECT_EQ(anos, QStringList({"2019", "2020", "2021", "2022", "2023", "2024"}));
    EXPECT_EQ(f->cbAno->currentText(), QStringLiteral("2024"));
    // Each click opens another window.
    EXPECT_NE(lancaForm(QStringLiteral("TfrmRelat_Comissao")), f);
}

TEST_F(FormsMensais, comissaoGeraComProgressoEGerarDesligado)
{
    preencheMes();
    auto *f = abre<TfrmRelat_Comissao>("TfrmRelat_Comissao");
    ASSERT_NE(f, nullptr);
    marco(f);
    int passosComGerarLigado = 0;
    // Counts the progress steps during which Gerar is still enabled; zero means the button stays
    // disabled for the whole run.
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &) {
        passosComGerarLigado += f->btnGerar->isEnabled() ? 1 : 0;
    };
    // Button 2, "A&brir Arquivo", sends the saved file to the URL opener.
    roteiro.respostas = {2};
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    andamento.aoPasso = nullptr;

    const QString nome = QStringLiteral("COMISSAO_MARçO_2024.xlsx");
    ASSERT_EQ(roteiro.vistas.size(), 1) << qPrintable(roteiro.textos().join(QLatin1Char('|')));
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Arquivo ") + nome + QStringLiteral("\r gerado com êxito!"));
    EXPECT_EQ(roteiro.vistas[0].botoes, QStringList({"&OK", "&Abrir Pasta", "A&brir Arquivo"}));
    const QString caminho = arquivo(QStringLiteral("Planilha/") + nome);
    EXPECT_TRUE(QFile::exists(caminho));
    EXPECT_EQ(abertos, QStringList({caminho}));
    EXPECT_EQ(passosComGerarLigado, 0);
    EXPECT_TRUE(f->btnGerar->isEnabled());
    // The progress text counts records per stage: one of two RAS is 50%, and the only RF is 100%.
    EXPECT_TRUE(andamento.resumo(QStringLiteral("avanca"))
                    .contains(QStringLiteral("1/2 Extraindo Dados de RAS - 50%")));
    EXPECT_TRUE(andamento.resumo(QStringLiteral("avanca"))
                    .contains(QStringLiteral("1/1 Extraindo Dados de RF - 100%")));
    // When the run ends, the progress bar and the wait text are cleared.
    EXPECT_FALSE(andamento.barraAberta());
    EXPECT_TRUE(andamento.textoAguarde().isEmpty());
}

TEST_F(FormsMensais, comissaoSemNotaOuSemCobranca)
{
    auto *f = abre<TfrmRelat_Comissao>("TfrmRelat_Comissao");
    ASSERT_NE(f, nullptr);
    marco(f);
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    // With no data, the report stops at the no-paid-invoices message.
    EXPECT_EQ(roteiro.textos(), QStringList({"Não há NF´s pagas no período selecionado!"}));

    // An invoice whose only record has a client without fees: nothing charged, nothing saved.
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (9, 'SEM TAXA')"));
    executa(QStringLiteral("INSERT INTO NF (ID_NF, NR_NF, DATA_NF) VALUES (9, '9', '2024-03-15')"));
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS, NR_RAS, ID_ADQUIRENTE, ID_NF) "
                           "VALUES ('Z1', '2400000099', 9, 9)"));
    executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('Z1', 1)"));
    // Clears the first message, so only the second run's message is compared.
    roteiro.vistas.clear();
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    EXPECT_EQ(roteiro.textos(), QStringList({"Nenhum processo cobrado no período"}));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Planilha/COMISSAO_MARçO_2024.xlsx"))));
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: both
// windows saved as PNGs to look at.
TEST_F(FormsMensais, DISABLED_capturaDasJanelas)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    preencheMes();
    // Sets every rate so the captured commission window shows nonzero fields.
    executa(QStringLiteral("UPDATE CONFIG SET VR_LCTO = 1234.5, VR_DESPESA = 30000, VR_BD = 800, "
                           "PERC_OPERADOR = 10, PERC_GESTOR1 = 5, PERC_GESTOR2 = 2.5"));
    auto *c = abre<TfrmRelat_Comissao>("TfrmRelat_Comissao");
    ASSERT_NE(c, nullptr);
    QTest::qWait(200);
    EXPECT_TRUE(c->grab().save(destino + QStringLiteral("TfrmRelat_Comissao.png")));
    auto *f = abre<TfrmRelat_Fechamento>("TfrmRelat_Fechamento");
    ASSERT_NE(f, nullptr);
    f->edID_Adquirente->setText(QStringLiteral("3"));
    // Calls the exit handler directly to look up client 3 before the capture.
    f->edID_AdquirenteExit();
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmRelat_Fechamento.png")));
}

} // namespace
