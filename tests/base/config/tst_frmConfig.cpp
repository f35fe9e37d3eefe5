/*
 * Drives the TfrmConfig form against a test database. Every field is written, saved and reloaded,
 * and other tests cover the defaults shown for empty columns, the NBS lookup, the folder and logo
 * pickers, closing with or without unsaved edits, checking the CNPJ before saving, and a save
 * refused when the CONFIG row changed after the form read it. User answers come from the
 * roteiro.respostas queue and each message or dialog shown is recorded in roteiro.vistas; the
 * lookup and commission windows go through ambiente() hooks. FormConfig keeps the open form in a
 * QPointer, which becomes null if the form is destroyed elsewhere, so abre and TearDown never
 * delete it twice.
 */
#include "base/config/uConfig.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class FormConfig : public TesteBanco
{
protected:
    // Two NBS rows give the lookup codes something to describe.
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa(QStringLiteral(
            "INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('101011100', 'TRANSPORTE AEREO')"));
        executa(QStringLiteral(
            "INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('102022200', 'TRANSPORTE MARITIMO')"));
        // The session is shared across tests and a save copies the style into it, so the value is
        // reset here.
        sessao().sTipoComp = QStringLiteral("0");
    }
    void TearDown() override
    {
        // The form is deleted while the database set up by TesteBanco still exists.
        delete m_form.data();
        TesteBanco::TearDown();
    }

    // Any earlier form is deleted first, so a reopened form reads CONFIG afresh.
    TfrmConfig *abre()
    {
        delete m_form.data();
        m_form = new TfrmConfig;
        m_form->show();
        return m_form;
    }

    // Reads the column straight from the database, not from the form, so it shows what a save
    // really wrote.
    QVariant config(const char *coluna)
    {
        Consulta c(banco(), QStringLiteral("SELECT %1 FROM CONFIG").arg(QLatin1String(coluna)));
        return c.escalar();
    }

    QPointer<TfrmConfig> m_form;
};

TEST_F(FormConfig, gravaERecarregaCadaCampo)
{
    TfrmConfig *f = abre();
    f->dbeCNPJ_Cliente->setText(QStringLiteral("11222333000181"));
    f->dbeRAS_UltReg->setText(QStringLiteral("41"));
    f->dbeRVS_UltReg->setText(QStringLiteral("7"));
    f->cbRAS_RefAuto->setChecked(true);
    f->cbRVS_RefAuto->setChecked(false);
    f->dbeLogotipo->setText(QStringLiteral("/opt/logo.png"));
    f->dbeArq_XTR->setText(QStringLiteral("/opt/xtr/"));
    // Radio groups are addressed by button id; id 2 is saved as the text "2" and also copied to
    // the session.
    f->rgTipoComp->button(2)->setChecked(true);
    f->dbeID_NBS->setText(QStringLiteral("101011100"));
    f->dbeID_NBS_Outros->setText(QStringLiteral("102022200"));
    // Index 3 is saved as 4 and shown again as index 3, so the saved mode is the index plus one.
    f->cbModoPrestacao->setCurrentIndex(3);
    // Typed key by key so the text goes through the edit's own input handling; it is saved
    // upper-cased.
    QTest::keyClicks(f->dbeCod_Desp, QStringLiteral("thc;cap"));
    QTest::keyClicks(f->dbeCod_Docto, QStringLiteral("inv"));
    f->dbeCaminho_QUILOM->setText(QStringLiteral("/opt/quilom/"));
    // Id 1 of rgNr_DI is saved as 0 and id 0 of rgDI_Vinc as -1, so these groups do not save their
    // ids; reloading restores the ids.
    f->rgNr_DI->button(1)->setChecked(true);
    f->rgDI_Vinc->button(0)->setChecked(true);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);

    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(config("CNPJ_CLIENTE").toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(config("RAS_ULTREG").toInt(), 41);
    EXPECT_EQ(config("RVS_ULTREG").toInt(), 7);
    // A checked box is saved as -1 and an unchecked one as 0.
    EXPECT_EQ(config("RAS_REFAUTO").toInt(), -1);
    EXPECT_EQ(config("RVS_REFAUTO").toInt(), 0);
    EXPECT_EQ(config("LOGOTIPO").toString(), QStringLiteral("/opt/logo.png"));
    EXPECT_EQ(config("ARQ_XTR").toString(), QStringLiteral("/opt/xtr/"));
    EXPECT_EQ(config("TIPOCOMP").toString(), QStringLiteral("2"));
    EXPECT_EQ(sessao().sTipoComp, QStringLiteral("2"));
    EXPECT_EQ(config("ID_NBS").toString(), QStringLiteral("101011100"));
    EXPECT_EQ(config("ID_NBS_OUTROS").toString(), QStringLiteral("102022200"));
    EXPECT_EQ(config("MODO_PRESTACAO").toInt(), 4);
    EXPECT_EQ(config("COD_DESP").toString(), QStringLiteral("THC;CAP"));
    EXPECT_EQ(config("COD_DOCTO").toString(), QStringLiteral("INV"));
    EXPECT_EQ(config("CAMINHO_QUILOM").toString(), QStringLiteral("/opt/quilom/"));
    EXPECT_EQ(config("NR_DI").toInt(), 0);
    EXPECT_EQ(config("DI_VINC").toInt(), -1);
    // A save writes exactly one LOG row of type CONFIG.
    EXPECT_EQ(
        contaLinhas(QStringLiteral("LOG"),
                    QStringLiteral("TIPO_PROC = 'CONFIG' AND ACAO = 'Alteração de Configuração'")),
        1);

    // Nothing is pending, so closing asks nothing; abre then deletes this form and loads a new
    // one.
    f->close();
    TfrmConfig *g = abre();
    // The CNPJ is saved as bare digits and shown masked; the NBS code is also masked on display.
    EXPECT_EQ(g->dbeCNPJ_Cliente->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(g->dbeRAS_UltReg->text(), QStringLiteral("41"));
    EXPECT_EQ(g->dbeRVS_UltReg->text(), QStringLiteral("7"));
    EXPECT_TRUE(g->cbRAS_RefAuto->isChecked());
    EXPECT_FALSE(g->cbRVS_RefAuto->isChecked());
    EXPECT_EQ(g->dbeLogotipo->text(), QStringLiteral("/opt/logo.png"));
    EXPECT_EQ(g->dbeArq_XTR->text(), QStringLiteral("/opt/xtr/"));
    EXPECT_EQ(g->rgTipoComp->checkedId(), 2);
    EXPECT_EQ(g->dbeID_NBS->text(), QStringLiteral("1.0101.11.00"));
    EXPECT_EQ(g->edNBS->text(), QStringLiteral("TRANSPORTE AEREO"));
    EXPECT_EQ(g->edNBS_Outros->text(), QStringLiteral("TRANSPORTE MARITIMO"));
    EXPECT_EQ(g->cbModoPrestacao->currentIndex(), 3);
    EXPECT_EQ(g->dbeCod_Desp->text(), QStringLiteral("THC;CAP"));
    EXPECT_EQ(g->dbeCod_Docto->text(), QStringLiteral("INV"));
    EXPECT_EQ(g->dbeCaminho_QUILOM->text(), QStringLiteral("/opt/quilom/"));
    EXPECT_EQ(g->rgNr_DI->checkedId(), 1);
    EXPECT_EQ(g->rgDI_Vinc->checkedId(), 0);
}

TEST_F(FormConfig, colunasVaziasMostramOsPadroes)
{
    // The row of a new database: NR_DI and DI_VINC empty, no mode, style "0".
    TfrmConfig *f = abre();
    // With empty NR_DI and DI_VINC, both groups show id 0, the style shows id 0, and the combo has
    // no choice.
    EXPECT_EQ(f->rgNr_DI->checkedId(), 0);
    EXPECT_EQ(f->rgDI_Vinc->checkedId(), 0);
    EXPECT_EQ(f->rgTipoComp->checkedId(), 0);
    EXPECT_EQ(f->cbModoPrestacao->currentIndex(), -1);
    // No NBS is set, so no description is found and the placeholder is shown.
    EXPECT_EQ(f->edNBS->text(), QStringLiteral("<NBS não encontrada>"));
    // btnSalvarClick returns whether the save went through.
    ASSERT_TRUE(f->btnSalvarClick());
    // Saving the defaults writes -1, -1 and 0; an empty mode is index -1, which plus one gives 0.
    EXPECT_EQ(config("NR_DI").toInt(), -1);
    EXPECT_EQ(config("DI_VINC").toInt(), -1);
    EXPECT_EQ(config("MODO_PRESTACAO").toInt(), 0);
}

TEST_F(FormConfig, presencaComercialNaoFicaEscolhida)
{
    TfrmConfig *f = abre();
    // Index 2 is refused by the combo, which falls back to no choice, and that saves as 0.
    f->cbModoPrestacao->setCurrentIndex(2);
    EXPECT_EQ(f->cbModoPrestacao->currentIndex(), -1);
    ASSERT_TRUE(f->btnSalvarClick());
    EXPECT_EQ(config("MODO_PRESTACAO").toInt(), 0);
}

TEST_F(FormConfig, contadorIgnoraLetras)
{
    TfrmConfig *f = abre();
    f->dbeRAS_UltReg->setFocus();
    // Letters typed into the counter are dropped and the digits kept; backspace still edits
    // normally.
    QTest::keyClicks(f->dbeRAS_UltReg, QStringLiteral("1a2b3"));
    EXPECT_EQ(f->dbeRAS_UltReg->text(), QStringLiteral("123"));
    QTest::keyClick(f->dbeRAS_UltReg, Qt::Key_Backspace);
    EXPECT_EQ(f->dbeRAS_UltReg->text(), QStringLiteral("12"));
}

struct CasoNBS
{
    const char *nome;
    QString configurado;
    QString escolhido; // empty: the lookup is left without a choice
    // ID_NBS expected in CONFIG after the save.
    QString gravado;
    // Description expected beside the code after the lookup.
    QString descricao;
};

class PesquisaNBS : public FormConfig, public testing::WithParamInterface<CasoNBS>
{
};

// The pesquisaChave hook takes the place of the lookup window: it records the table asked for and
// returns the case's choice, an empty one meaning the user chose nothing. The code changes only
// when something was chosen, and a code with no NBS row is kept and saved as it is.
TEST_P(PesquisaNBS, trocaOCodigoSoQuandoHaEscolha)
{
    const CasoNBS &c = GetParam();
    // Set before the form opens so that the form reads this code.
    executa(QStringLiteral("UPDATE CONFIG SET ID_NBS = '%1'").arg(c.configurado));
    QStringList tabelas;
    ambiente().pesquisaChave =
        [&](const QString &tabela, const QString &, const QList<QPair<QString, QString>> &) {
            tabelas << tabela;
            return c.escolhido;
        };
    TfrmConfig *f = abre();
    QTest::mouseClick(f->btnProcurar_NBS, Qt::LeftButton);
    // The button must ask exactly once, and only for the NBS table.
    EXPECT_EQ(tabelas, QStringList{QStringLiteral("NBS")});
    EXPECT_EQ(f->edNBS->text(), c.descricao);
    ASSERT_TRUE(f->btnSalvarClick());
    EXPECT_EQ(config("ID_NBS").toString(), c.gravado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    PesquisaNBS,
    testing::Values(
        CasoNBS{"escolhido", "101011100", "102022200", "102022200", "TRANSPORTE MARITIMO"},
        CasoNBS{"canceladoMantem", "101011100", "", "101011100", "TRANSPORTE AEREO"},
        CasoNBS{"codigoSemCadastroFica", "999999999", "", "999999999", "<NBS não encontrada>"}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(FormConfig, seletoresGuardamAPastaEOLogotipoNaHora)
{
    QDir().mkpath(arquivo(QStringLiteral("QUILOM")));
    const QString logo = escreve(QStringLiteral("logo.png"), "not a picture");
    TfrmConfig *f = abre();
    // Answers for the three pickers in the order they are clicked: the QUILOM folder, the logo
    // file, then an empty QVariant, which counts as nothing picked for XTR.
    roteiro.respostas = {arquivo(QStringLiteral("QUILOM")), logo, QVariant()};
    QTest::mouseClick(f->btnProcurar_QUILOM, Qt::LeftButton);
    // A chosen folder is shown with a trailing slash.
    EXPECT_EQ(f->dbeCaminho_QUILOM->text(), arquivo(QStringLiteral("QUILOM")) + '/');
    QTest::mouseClick(f->btnLogotipo, Qt::LeftButton);
    EXPECT_EQ(config("LOGOTIPO").toString(), logo);            // kept without "Salvar"
    EXPECT_TRUE(config("CAMINHO_QUILOM").isNull());            // waits for "Salvar"
    QTest::mouseClick(f->btnProcurar_Arq_XTR, Qt::LeftButton); // nothing picked
    EXPECT_EQ(f->dbeArq_XTR->text(), QString());
    ASSERT_EQ(roteiro.vistas.size(), 3);
    // Folders are chosen as folders; the logo is a file.
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("escolhePasta"));
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("abreArquivo"));
    EXPECT_EQ(roteiro.vistas[2].tipo, QStringLiteral("escolhePasta"));

    // The logo applied at once is not an unsaved change.
    roteiro.vistas.clear();
    f->dbeCaminho_QUILOM->clear();
    // After the only edited field is cleared back to its empty start, the form reports no change,
    // so the logo the picker already saved is not pending.
    EXPECT_FALSE(f->modificado());
}

TEST_F(FormConfig, fecharDescartaOQueNaoFoiSalvo)
{
    // The queued "Nao" answers the unsaved-changes question: the edit is not saved and the shared
    // cdsConfig dataset is closed along with the form.
    TfrmConfig *f = abre();
    f->dbeCod_Desp->setText(QStringLiteral("XYZ"));
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)};
    f->close();
    EXPECT_TRUE(config("COD_DESP").isNull());
    EXPECT_FALSE(dm().cdsConfig.ativo());
}

struct CasoFechar
{
    const char *nome;
    Mensagens::Resposta resposta;
    bool fechou;
    QString gravado; // COD_DESP afterwards
};

class FecharComAlteracao : public FormConfig, public testing::WithParamInterface<CasoFechar>
{
};

// Typing into COD_DESP leaves an unsaved change, so Sair asks once. Sim saves and closes, Nao
// closes without saving, and Cancelar keeps the form open with the edit.
TEST_P(FecharComAlteracao, cadaRespostaFazOQueDiz)
{
    const CasoFechar &c = GetParam();
    TfrmConfig *f = abre();
    QTest::keyClicks(f->dbeCod_Desp, QStringLiteral("thc"));
    roteiro.respostas = {QVariant::fromValue(c.resposta)};
    QTest::mouseClick(f->btnSair, Qt::LeftButton); // "Sair" asks as the window's close does
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("pergunta"));
    EXPECT_EQ(f->isVisible(), !c.fechou);
    EXPECT_EQ(config("COD_DESP").toString(), c.gravado);
    if (!c.fechou) {
        EXPECT_EQ(f->dbeCod_Desp->text(), QStringLiteral("THC")); // the edit is still there
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    FecharComAlteracao,
    testing::Values(CasoFechar{"salvar", Mensagens::Resposta::Sim, true, QStringLiteral("THC")},
                    CasoFechar{"descartar", Mensagens::Resposta::Nao, true, QString()},
                    CasoFechar{"cancelar", Mensagens::Resposta::Cancelar, false, QString()}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(FormConfig, cabeNumaTelaDe1024Por700)
{
    TfrmConfig *f = abre();
    // The size hint is what the layout asks for, so this fails once added fields make the form too
    // large for the screen.
    const QSize tamanho = f->sizeHint();
    EXPECT_LE(tamanho.width(), 1024);
    EXPECT_LE(tamanho.height(), 700 - 40) << tamanho.height(); // a title bar stays visible too
}

TEST_F(FormConfig, semAlteracaoFechaSemPerguntar)
{
    // With no edits, Sair closes the form without asking anything.
    TfrmConfig *f = abre();
    QTest::mouseClick(f->btnSair, Qt::LeftButton);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_FALSE(f->isVisible());
}

struct CasoCNPJ
{
    const char *nome;
    QString digitado;
    bool aceito;
};

class CNPJ : public FormConfig, public testing::WithParamInterface<CasoCNPJ>
{
};

// CONFIG starts with a valid CNPJ. A refused entry makes btnSalvarClick return false, shows one
// message and leaves the stored value alone; an empty entry is accepted and replaces it.
TEST_P(CNPJ, conferidoAntesDeGravar)
{
    const CasoCNPJ &c = GetParam();
    executa(QStringLiteral("UPDATE CONFIG SET CNPJ_CLIENTE = '11444777000161'"));
    TfrmConfig *f = abre();
    f->dbeCNPJ_Cliente->setText(c.digitado);
    EXPECT_EQ(f->btnSalvarClick(), c.aceito);
    EXPECT_EQ(roteiro.vistas.isEmpty(), c.aceito);
    // The stored value is still the seeded one exactly when the entry was refused.
    EXPECT_EQ(config("CNPJ_CLIENTE").toString() == QStringLiteral("11444777000161"), !c.aceito);
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         CNPJ,
                         testing::Values(CasoCNPJ{"valido", "11222333000181", true},
                                         CasoCNPJ{"digitoErrado", "11222333000180", false},
                                         CasoCNPJ{"incompleto", "112223330001", false},
                                         CasoCNPJ{"vazio", "", true}),
                         [](const auto &i) { return std::string(i.param.nome); });

// Two forms read the same CONFIG row. After the newer one saves, the older one's save is refused
// with the "alterado por outro usuário" message and writes nothing, so COD_DOCTO stays "NOVA" and
// COD_DESP stays empty.
TEST_F(FormConfig, naoDesfazOQueOutraJanelaGravou)
{
    TfrmConfig *antiga = abre();
    TfrmConfig nova;
    nova.show();
    nova.dbeCod_Docto->setText(QStringLiteral("NOVA"));
    ASSERT_TRUE(nova.btnSalvarClick());

    antiga->dbeCod_Desp->setText(QStringLiteral("ANTIGA"));
    EXPECT_FALSE(antiga->btnSalvarClick());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(
        QStringLiteral("Registro não encontrado ou alterado por outro usuário")));
    EXPECT_EQ(config("COD_DOCTO").toString(), QStringLiteral("NOVA"));
    EXPECT_EQ(config("COD_DESP").toString(), QString());

    // Another user's change made outside the program is refused the same way.
    roteiro.vistas.clear();
    nova.dbeCod_Docto->setText(QStringLiteral("DE NOVO"));
    // The row is changed by SQL outside any form, and the next save of the form that saved last is
    // refused the same way.
    executa(QStringLiteral("UPDATE CONFIG SET COD_DOCTO = 'FORA'"));
    EXPECT_FALSE(nova.btnSalvarClick());
    EXPECT_EQ(config("COD_DOCTO").toString(), QStringLiteral("FORA"));
    // nova lives on the stack and still holds an edit, so this queued answer takes care of its
    // close question before it is destroyed.
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)};
    nova.close();
}

struct CasoComissao
{
    const char *nome;
    QByteArray ini;
    int aberturas;
};

class FechaComissao : public FormConfig, public testing::WithParamInterface<CasoComissao>
{
};

// PRAVENTO.INI is written before the form opens. When the form closes, the abreConfigComissao hook
// counts its calls and records whether the form was already hidden at that moment.
TEST_P(FechaComissao, abreOsValoresDeComissaoConformeOIni)
{
    escreve(QStringLiteral("PRAVENTO.INI"), GetParam().ini);
    int aberturas = 0;
    bool escondido = false;
    TfrmConfig *f = abre();
    ambiente().abreConfigComissao = [&] {
        ++aberturas;
        escondido = !f->isVisible();
    };
    f->close();
    EXPECT_EQ(aberturas, GetParam().aberturas);
    // When the commission window opens, the form must already be hidden.
    EXPECT_EQ(escondido, GetParam().aberturas > 0);
    EXPECT_FALSE(f->isVisible());
}

// The cases show OPER_GEST read without regard to case and with spaces around the value ignored,
// and a missing key counts as off.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    FechaComissao,
    testing::Values(CasoComissao{"ligado", "[GERAL]\r\nOPER_GEST= true \r\n", 1},
                    CasoComissao{"desligado", "[GERAL]\r\nOPER_GEST=FALSE\r\n", 0},
                    CasoComissao{"semChave", "", 0}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
