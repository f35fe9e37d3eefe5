/*
 * Tests the expense register form, opened through the registered menu forms. The tests cover
 * opening it only once, including and then altering a record, refusing or allowing deletion
 * depending on whether a LANCAMENTO uses the expense, and exporting the table with Alt+P. Answers
 * to the form's questions are queued in roteiro before each click and the shown texts are checked
 * afterwards. Database rows, LOG actions, EXCLUSAO.LOG lines and the status bar text show what
 * each action wrote.
 */
#include "billing/despesas/Despesa_Regras.h"
#include "billing/despesas/uDespesa.h"
#include "tests/registers/Apoio.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/pesquisa/PlanTab.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

class FormDespesa : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // Registers the billing forms so that lancaForm can build TfrmDespesa by its class name.
        registraFormsFaturamento();
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmDespesa"));
        CadastroTeste::TearDown();
    }
    TfrmDespesa *abre()
    {
        // Going through lancaForm returns the already open instance on a second call, which
        // abreUmaVezPeloMenu relies on; the cast yields null if another type comes back.
        auto *f = qobject_cast<TfrmDespesa *>(lancaForm(QStringLiteral("TfrmDespesa")));
        EXPECT_NE(f, nullptr);
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
};

TEST_F(FormDespesa, abreUmaVezPeloMenu)
{
    TfrmDespesa *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Cadastro de Despesas"));
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmDespesa")), f);
    EXPECT_EQ(f->btnLimpar->text(), QStringLiteral("&Limpar\nCampos"));
    // The description stays disabled until a code has been looked up or included.
    EXPECT_FALSE(f->dbeDescricao->isEnabled());
}

TEST_F(FormDespesa, incluiEAlteraComAsAcoesDoLog)
{
    TfrmDespesa *f = abre();
    ASSERT_NE(f, nullptr);
    // The queued Sim answers the "Deseja incluir?" question that Incluir shows for a code not yet
    // in use.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Código não encontrado!\rDeseja incluir?"));
    // With an empty DESPESA table the new record gets code 1.
    EXPECT_EQ(f->dbeID_Despesa->text(), QStringLiteral("1"));
    f->dbeDescricao->setFocus();
    QTest::keyClicks(f->dbeDescricao, QStringLiteral("Classificacao"));
    f->dbeVr_Comissao->setFocus();
    QTest::keyClicks(f->dbeVr_Comissao, QStringLiteral("1.234,5"));
    // Moving focus off the value field is what reformats "1.234,5" as "1.234,50", and the check
    // after it depends on this.
    f->btnSalvar->setFocus();
    EXPECT_EQ(f->dbeVr_Comissao->text(), QStringLiteral("1.234,50"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(status.last(), QStringLiteral("Despesa gravada com êxito!"));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VR_COMISSAO FROM DESPESA WHERE ID_DESPESA = 1"))
                  .toDouble(),
              1234.5);
    f->dbeDescricao->setFocus();
    // The typed text is added to the existing description, which gives "Classificacao NCM".
    QTest::keyClicks(f->dbeDescricao, QStringLiteral(" NCM"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(
        valorBanco(QStringLiteral("SELECT DESCRICAO FROM DESPESA WHERE ID_DESPESA = 1")).toString(),
        QStringLiteral("Classificacao NCM"));
    // Saving a new record logs an inclusion and saving it again logs an alteration, in that order.
    EXPECT_EQ(acoesLog(QStringLiteral("DESPESA"), QStringLiteral("1")),
              QStringList(
                  {QStringLiteral("Inclusão de Despesa"), QStringLiteral("Alteração de Despesa")}));
}

// nome becomes the test name suffix; usada says whether a LANCAMENTO row points at expense 3.
struct CasoExclusaoDespesa
{
    const char *nome;
    bool usada;
};

class ExclusaoDespesa : public FormDespesa, public testing::WithParamInterface<CasoExclusaoDespesa>
{
};

TEST_P(ExclusaoDespesa, recusadaEnquantoLancamentosAUsam)
{
    executa(
        QStringLiteral("INSERT INTO DESPESA (ID_DESPESA, DESCRICAO) VALUES (3, 'Homologação')"));
    if (GetParam().usada)
        executa(QStringLiteral("INSERT INTO LANCAMENTO (ID_LCTO, ID_DESPESA) VALUES (1, 3)"));
    TfrmDespesa *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->dbeID_Despesa, QStringLiteral("3"));
    EXPECT_EQ(f->dbeDescricao->text(), QStringLiteral("Homologação"));
    // The Sim is used only in the free case, where the confirmation question is shown. In the used
    // case the refusal is the only message, so no confirmation is asked.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    if (GetParam().usada) {
        EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Despesa utilizada em lançamentos"));
        // A refused deletion leaves the row and writes nothing to EXCLUSAO.LOG.
        EXPECT_EQ(contaLinhas(QStringLiteral("DESPESA")), 1);
        EXPECT_TRUE(linhasLog(QStringLiteral("EXCLUSAO.LOG")).isEmpty());
        return;
    }
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Excluir a Despesa 3\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas(QStringLiteral("DESPESA")), 0);
    // A completed deletion writes to EXCLUSAO.LOG, the LOG table and the status bar.
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de Despesa: 3")));
    EXPECT_EQ(acoesLog(QStringLiteral("DESPESA"), QStringLiteral("3")),
              QStringList(QStringLiteral("Exclusão de Despesa")));
    EXPECT_EQ(status.last(), QStringLiteral("Despesa 3 excluída com êxito!"));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ExclusaoDespesa,
                         testing::Values(CasoExclusaoDespesa{"livre", false},
                                         CasoExclusaoDespesa{"usada", true}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(FormDespesa, altPExportaATabela)
{
    executa(
        QStringLiteral("INSERT INTO DESPESA (ID_DESPESA, DESCRICAO) VALUES (3, 'Homologação')"));
    TfrmDespesa *f = abre();
    ASSERT_NE(f, nullptr);
    roteiro.respostas = {0};
    // Alt+P on the code field exports the DESPESA table to the file caminhoPlanTab names, and a
    // message mentions DESPESA.xlsx.
    QTest::keyClick(f->dbeID_Despesa, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QFile::exists(caminhoPlanTab(QStringLiteral("DESPESA"))));
    EXPECT_TRUE(roteiro.viu(QStringLiteral("DESPESA.xlsx")));
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormDespesa, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    // A long description and a commission value fill the fields so the capture shows a loaded
    // record.
    executa(QStringLiteral("INSERT INTO DESPESA (ID_DESPESA, DESCRICAO, VR_COMISSAO) "
                           "VALUES (3, 'Classificação fiscal de mercadorias', 150)"));
    TfrmDespesa *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->dbeID_Despesa, QStringLiteral("3"));
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmDespesa.png")));
}

} // namespace
