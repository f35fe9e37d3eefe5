/*
 * Tests the commission-values configuration form, which edits seven money and percentage columns
 * of the CONFIG row. Each test either builds the form itself or lets the general configuration
 * form open it, types into its fields in Brazilian number format, and then checks what CONFIG and
 * the LOG table hold. Messages the form shows are captured by roteiro, so a test queues its
 * answers before acting and reads the shown texts afterwards.
 */
#include "billing/comissao/uConfig_Comissao.h"
#include "tests/registers/Apoio.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/config/uConfig.h"
#include "platform/Ambiente.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FormComissao : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // PERC_OPERADOR gets four decimal places so the tests can see it shown rounded as "2,12"
        // yet kept unchanged when saved.
        executa(QStringLiteral("UPDATE CONFIG SET VR_LCTO = 10, PERC_OPERADOR = 2.1234"));
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmDespesa"));
        CadastroTeste::TearDown();
    }
    // Builds the form directly instead of through the menu, and the unique_ptr owns it, so it is
    // destroyed when the test ends.
    std::unique_ptr<TfrmConfig_Comissao> abre()
    {
        auto f = std::make_unique<TfrmConfig_Comissao>();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }
    QString config(const char *coluna)
    {
        return valorBanco(QStringLiteral("SELECT %1 FROM CONFIG").arg(QLatin1String(coluna)))
            .toString();
    }
    // Selecting everything first makes the typed text replace the field's value instead of being
    // added to it.
    static void digita(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
};

TEST_F(FormComissao, gravaOsValoresComALinhaDoLog)
{
    auto f = abre();
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Configurações - Valores para Comissão"));
    // campos[0] shows VR_LCTO, campos[1] VR_HOMOLOGACAO, campos[4] PERC_OPERADOR and campos[5]
    // PERC_GESTOR1, as the assertions that follow check against CONFIG.
    ASSERT_EQ(f->campos.size(), 7);
    EXPECT_EQ(f->campos[0]->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f->campos[4]->text(), QStringLiteral("2,12"));
    EXPECT_EQ(f->campos[4]->toolTip(), QStringLiteral("% de Comissão do Operador"));
    // "1.250,5" uses a dot for thousands and a comma for decimals, so it is stored as 1250.5 and
    // shown again as "1.250,50".
    digita(f->campos[1], QStringLiteral("1.250,5"));
    digita(f->campos[5], QStringLiteral("3,5"));
    EXPECT_TRUE(f->btnSalvarClick());
    EXPECT_EQ(status.last(), QStringLiteral("Configurações gravadas com êxito!"));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VR_HOMOLOGACAO FROM CONFIG")).toDouble(), 1250.5);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT PERC_GESTOR1 FROM CONFIG")).toDouble(), 3.5);
    // An untouched percentage keeps its four places, though shown with two.
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT PERC_OPERADOR FROM CONFIG")).toDouble(), 2.1234);
    EXPECT_EQ(f->campos[1]->text(), QStringLiteral("1.250,50"));
    // Each save writes its LOG row, also when nothing changed; the form stays open.
    EXPECT_TRUE(f->btnSalvarClick());
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG"),
                          QStringLiteral("TIPO_PROC = 'CONFIG' AND COALESCE(ID_PROC, '') = '' "
                                         "AND ACAO = 'Alteração de Configuração (Comissão)'")),
              2);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(FormComissao, sairSemSalvarEValorInvalidoNaoGravam)
{
    auto f = abre();
    digita(f->campos[0], QStringLiteral("abc"));
    // An unparsable value refuses the save and names the field's label in the message.
    EXPECT_FALSE(f->btnSalvarClick());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Valor inválido: Lançamento"));
    digita(f->campos[0], QStringLiteral("99"));
    // Sair closes without saving the typed 99, so VR_LCTO stays 10 and no LOG row is written.
    f->btnSair->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VR_LCTO FROM CONFIG")).toDouble(), 10.0);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
}

// The configuration form shows the commission values modally when it closes (OPER_GEST on).
TEST_F(FormComissao, mostradoAoFecharAConfiguracao)
{
    // Puts the environment back when the test ends, after the INI written below has changed it.
    RestauraAmbiente volta;
    registraFormsFaturamento();
    escreve(QStringLiteral("PRAVENTO.INI"), "[GERAL]\r\nOPER_GEST=TRUE\r\n");
    QPointer<TfrmConfig> config = new TfrmConfig;
    config->show();
    bool mostrado = false;
    // Registers what to do once the commission form is shown modally; closing the configuration
    // form triggers it.
    quandoModal<TfrmConfig_Comissao>([&](TfrmConfig_Comissao *c) {
        mostrado = true;
        // campos[2] maps to VR_DESPESA, which the check after the close confirms.
        digita(c->campos[2], QStringLiteral("7"));
        c->btnSalvarClick();
        c->btnSair->click();
    });
    config->close();
    EXPECT_TRUE(mostrado);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VR_DESPESA FROM CONFIG")).toDouble(), 7.0);
    // The QPointer is null if the form was deleted on close; deleting a null pointer does nothing.
    delete config.data();
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormComissao, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto f = abre();
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmConfig_Comissao.png")));
}

} // namespace
