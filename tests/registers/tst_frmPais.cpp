/*
 * Exercises the country register as the menu opens it, covering opening, inclusion, loading,
 * alteration, exclusion, the spreadsheet export, closing with pending edits and use from a search
 * dialog. Every test starts from one stored country, 105 BRASIL, with the register forms
 * registered, so lancaForm can build the form by its key. Several tests also feed a CSV through
 * ImportarPlanilha, so the form and the lookup services can be checked against the padded codes
 * the import stores. Questions are answered from roteiro.respostas, and database, LOG,
 * EXCLUSAO.LOG and status contents are asserted afterwards.
 */
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/pesquisa/PlanTab.h"
#include "base/pesquisa/uPesquisaX.h"
#include "registers/importacao/ImportarTabelas_Regras.h"
#include "registers/servicos/Servico_Regras.h"
#include "registers/tabelas/Tabelas_Regras.h"
#include "registers/tabelas/uPais.h"
#include "tests/registers/Apoio.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

class FormPais : public CadastroTeste
{
protected:
    // The base setup must run first, since the insert and the form registration use what it
    // prepares.
    void SetUp() override
    {
        CadastroTeste::SetUp();
        executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('105', 'BRASIL')"));
        registraFormsCadastros();
    }
    // The launched form is dropped from the registry before the base teardown, so the next test's
    // lancaForm builds a new one instead of returning this one.
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmPais"));
        CadastroTeste::TearDown();
    }

    // Opens through the same registry path as the menu; qobject_cast yields null if the key built
    // something else, and activation is only attempted on a real form.
    TfrmPais *abre()
    {
        auto *f = qobject_cast<TfrmPais *>(lancaForm(QStringLiteral("TfrmPais")));
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
};

TEST_F(FormPais, abrePeloMenuUmaVezEVazio)
{
    TfrmPais *f = abre();
    ASSERT_NE(f, nullptr);
    // A second launch returns the same instance, so the register is open at most once.
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmPais")), f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Cadastro de Países"));
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_TRUE(f->dbeID_Pais->isEnabled());
    EXPECT_TRUE(f->btnPesquisa->isEnabled());
    EXPECT_TRUE(f->btnIncluir->isEnabled());
    EXPECT_TRUE(f->btnSair->isEnabled());
    EXPECT_FALSE(f->btnSalvar->isEnabled());
    EXPECT_FALSE(f->btnExcluir->isEnabled());
    EXPECT_FALSE(f->dbeDescricao->isEnabled());
    EXPECT_TRUE(f->dbeID_Pais->hasFocus());
}

TEST_F(FormPais, incluiPeloEnterEGrava)
{
    TfrmPais *f = abre();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaEConfirma(f->dbeID_Pais, QStringLiteral("249"));
    EXPECT_EQ(f->estado(), EstadoCadastro::Novo);
    EXPECT_TRUE(f->dbeDescricao->hasFocus());
    EXPECT_TRUE(f->btnSalvar->isEnabled());
    QTest::keyClicks(f->dbeDescricao, QStringLiteral("ESTADOS UNIDOS"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // The single question came from Enter; moving focus to the description did not process the
    // code a second time.
    EXPECT_EQ(roteiro.vistas.size(), 1); // asked once: leaving the field did not ask again
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '249'")),
              QVariant(QStringLiteral("ESTADOS UNIDOS")));
    EXPECT_EQ(status.last(), QStringLiteral("País gravado com êxito!"));
    EXPECT_EQ(acoesLog(QStringLiteral("PAIS"), QStringLiteral("249")),
              QStringList(QStringLiteral("Inclusão de País")));
}

// Runs the "Nao" path once for Enter and once for Tab, since both keys hand the typed code to the
// form.
class NaoNaPergunta : public FormPais, public testing::WithParamInterface<Qt::Key>
{
};

TEST_P(NaoNaPergunta, voltaAoVazioComFocoNoCodigo)
{
    TfrmPais *f = abre();
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    f->dbeID_Pais->setFocus();
    QTest::keyClicks(f->dbeID_Pais, QStringLiteral("999"));
    QTest::keyClick(f->dbeID_Pais, GetParam()); // Enter, or leaving the field with Tab
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_TRUE(f->dbeID_Pais->hasFocus());
    // The rejected code is cleared, which is why the focus change below has nothing to process and
    // shows no second question.
    EXPECT_TRUE(f->dbeID_Pais->text().isEmpty());
    EXPECT_FALSE(f->btnSalvar->isEnabled());
    f->btnIncluir->setFocus(); // leaving the field now asks nothing
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Teclas,
                         NaoNaPergunta,
                         testing::Values(Qt::Key_Return, Qt::Key_Tab),
                         [](const auto &i) {
                             return std::string(i.param == Qt::Key_Tab ? "tab" : "enter");
                         });

// A country code typed shorter than its width is the code the table import stored padded: the
// register (typed keys; an unscripted question fails the test), the country box of the record
// editors (descricaoCodigo) and the currency register's (descricaoPais) find it.
struct CasoLargura
{
    const char *planilha; // the code as the sheet shows it
    const char *digitado; // the code as the user types it
};

class CodigoCurto : public FormPais, public testing::WithParamInterface<CasoLargura>
{
};

TEST_P(CodigoCurto, achaOCodigoQueAImportacaoGravou)
{
    // Writes a one-row CSV in the test's file area; the sheet code is spliced in raw, so "23"
    // gives the line "23;ALEMANHA".
    const QString csv = escreve(QStringLiteral("p.csv"),
                                QByteArray("ID_PAIS;DESCRICAO\n") + GetParam().planilha +
                                    QByteArray(";ALEMANHA\n"));
    ImportarPlanilha(csv, QStringLiteral("PAIS"), 1);
    // Whatever width the sheet used, the import stored the code as '023', next to the 105 row from
    // SetUp, hence 2 rows.
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '023'")),
              QVariant(QStringLiteral("ALEMANHA")));
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 2);

    const QString digitado = QLatin1String(GetParam().digitado);
    EXPECT_EQ(descricaoCodigo(DescricaoServico::Pais, digitado), QVariant("ALEMANHA"));
    EXPECT_EQ(descricaoPais(digitado), QVariant("ALEMANHA"));

    TfrmPais *f = abre();
    f->dbeID_Pais->setFocus();
    QTest::keyClicks(f->dbeID_Pais, digitado);
    QTest::keyClick(f->dbeID_Pais, Qt::Key_Return);
    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_EQ(f->dbeDescricao->text(), QStringLiteral("ALEMANHA"));
    // The form also rewrites the typed code to its stored width, so typing "23" leaves "023" in
    // the field.
    EXPECT_EQ(f->dbeID_Pais->text(), QStringLiteral("023"));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         CodigoCurto,
                         testing::Values(CasoLargura{"23", "23"},
                                         CasoLargura{"23", "023"},
                                         CasoLargura{"023", "23"},
                                         CasoLargura{"023", "023"}),
                         [](const auto &i) {
                             return std::string("planilha") + i.param.planilha + "_digitado" +
                                    i.param.digitado;
                         });

// A new code typed short is stored padded, so the import of the same code updates that row; a
// row kept unpadded before codes were shaped is still found as typed.
TEST_F(FormPais, codigoCurtoNovoGravaPreenchidoEAntigoContinuaAchado)
{
    // This unpadded '7' row shows that codes already stored as typed are still found, even though
    // new short codes are padded.
    executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('7', 'ANTIGO')"));
    TfrmPais *f = abre();
    // Pressing Incluir first makes the unknown code start a new record without the inclusion
    // question, which the script would not answer.
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    QTest::keyClicks(f->dbeID_Pais, QStringLiteral("23"));
    QTest::keyClick(f->dbeID_Pais, Qt::Key_Return);
    ASSERT_EQ(f->estado(), EstadoCadastro::Novo);
    QTest::keyClicks(f->dbeDescricao, QStringLiteral("ALEMANHA"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '023'")),
              QVariant(QStringLiteral("ALEMANHA")));
    ImportarPlanilha(
        escreve(QStringLiteral("p.csv"), QByteArray("ID_PAIS;DESCRICAO\n23;GERMANY\n")),
        QStringLiteral("PAIS"),
        1);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '023'")),
              QVariant(QStringLiteral("GERMANY")));
    // The import updated the form's '023' row instead of adding one: 105, 7 and 023 make 3.
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 3);

    EXPECT_EQ(descricaoCodigo(DescricaoServico::Pais, QStringLiteral("7")), QVariant("ANTIGO"));
    QTest::mouseClick(f->btnLimpar, Qt::LeftButton);
    QTest::keyClicks(f->dbeID_Pais, QStringLiteral("7"));
    QTest::keyClick(f->dbeID_Pais, Qt::Key_Return);
    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_EQ(f->dbeDescricao->text(), QStringLiteral("ANTIGO"));
}

TEST_F(FormPais, carregaAlteraGravaEExclui)
{
    TfrmPais *f = abre();
    // Leaving the field with Tab processes the code too.
    f->dbeID_Pais->setFocus();
    QTest::keyClicks(f->dbeID_Pais, QStringLiteral("105"));
    QTest::keyClick(f->dbeID_Pais, Qt::Key_Tab);
    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_EQ(f->dbeDescricao->text(), QStringLiteral("BRASIL"));
    f->dbeDescricao->setFocus();
    f->dbeDescricao->selectAll();
    // selectAll makes the typed text replace "BRASIL" instead of being appended to it.
    QTest::keyClicks(f->dbeDescricao, QStringLiteral("BRAZIL"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '105'")),
              QVariant(QStringLiteral("BRAZIL")));
    EXPECT_EQ(UltimaChaveGravada.toString(), QStringLiteral("105"));

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Excluir o País 105\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 0);
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_TRUE(f->dbeDescricao->text().isEmpty());
    EXPECT_FALSE(f->btnExcluir->isEnabled());
    EXPECT_TRUE(f->dbeID_Pais->hasFocus());
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de País: 105")));
    // The row came without a LOG row of its own, so its first save counts as the inclusion.
    EXPECT_EQ(
        acoesLog(QStringLiteral("PAIS"), QStringLiteral("105")),
        QStringList({QStringLiteral("Inclusão de País"), QStringLiteral("Exclusão de País")}));
    EXPECT_EQ(status.last(), QStringLiteral("País 105 excluído com êxito!"));
}

// Excluir on a record that was never saved only clears the form: it asks nothing beyond the
// inclusion question, writes no LOG row, creates no EXCLUSAO.LOG and posts no status message.
TEST_F(FormPais, excluirNoEstadoNovoSoLimpa)
{
    TfrmPais *f = abre();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaEConfirma(f->dbeID_Pais, QStringLiteral("249"));
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("EXCLUSAO.LOG"))));
    EXPECT_TRUE(status.isEmpty());
}

TEST_F(FormPais, altPExportaNoEstadoVazio)
{
    TfrmPais *f = abre();
    // Alt+P exports the whole PAIS table; the single answer dismisses the message naming the
    // generated PAIS.xlsx.
    roteiro.respostas = {0}; // OK on "gerado com êxito"
    QTest::keyClick(f->dbeID_Pais, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QFile::exists(caminhoPlanTab(QStringLiteral("PAIS"))));
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_TRUE(roteiro.viu(QStringLiteral("PAIS.xlsx")));
}

TEST_F(FormPais, insertNaPesquisaVoltaComAChaveGravada)
{
    // The search is built from a menu action named Pais1; the action must outlive the dialog, so
    // it is a local of the test.
    QAction item(QStringLiteral("&País"));
    item.setObjectName(QStringLiteral("Pais1"));
    TfrmPesquisa pesquisa(pesquisaPais(&item));
    pesquisa.show();
    pesquisa.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pesquisa));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    bool serviu = false;
    // Registers a handler that runs when the register opens modally from the search; it includes
    // code 777 (the Sim answers its question), saves and closes, and serviu proves it ran.
    quandoModal<TfrmPais>([&](TfrmPais *f) {
        serviu = true;
        digitaEConfirma(f->dbeID_Pais, QStringLiteral("777"));
        QTest::keyClicks(f->dbeDescricao, QStringLiteral("NOVO"));
        QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
        f->close();
    });
    // Insert in the search field opens the register; once it closes, the search returns the key
    // just saved as its choice.
    QTest::keyClick(pesquisa.edtPesquisa, Qt::Key_Insert);
    EXPECT_TRUE(serviu);
    EXPECT_TRUE(pesquisa.escolheu());
    EXPECT_EQ(pesquisa.resultado().toString(), QStringLiteral("777"));
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS = '777'")), 1);
}

TEST_F(FormPais, fecharComAlteracaoPergunta)
{
    TfrmPais *f = abre();
    digitaEConfirma(f->dbeID_Pais, QStringLiteral("105"));
    QTest::keyClicks(f->dbeDescricao, QStringLiteral("!"));
    QPointer<TfrmPais> guarda = f;
    // Cancelar on the unsaved-changes question must keep the window open and alive.
    roteiro.respostas = {QVariant::fromValue(R::Cancelar)};
    f->close();
    ASSERT_TRUE(guarda);
    EXPECT_TRUE(f->isVisible());
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    f->close();
    // WA_DeleteOnClose deletes the form through a posted deferred delete, so it is flushed here
    // for the QPointer to go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guarda);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '105'")),
              QVariant(QStringLiteral("BRASIL")));
    // Closing the register puts the application's default status text back.
    EXPECT_EQ(status.last(), QStringLiteral("Dravo Informática LTDA EPP"));
}

} // namespace
