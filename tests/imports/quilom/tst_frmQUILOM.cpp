// The QUILOM process import window as the user works it, offscreen: opened once through the
// launcher, the party looked up, the period against the single reference, and a run started.
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "imports/quilom/uQUILOM.h"
#include "tests/platform/dbase/DbfTeste.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class FormQUILOM : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        sessao() = Sessao{};
        registraFormsImportacao();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmQUILOM *>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }

    TfrmQUILOM *abre()
    {
        auto *f = qobject_cast<TfrmQUILOM *>(lancaForm(QStringLiteral("TfrmQUILOM")));
        EXPECT_NE(f, nullptr);
        if (f) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        }
        return f;
    }
};

TEST_F(FormQUILOM, abreUmaVezComOsTextosDaJanela)
{
    TfrmQUILOM *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmQUILOM")), f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Importar Processos - QUILOM"));
    EXPECT_EQ(f->size(), QSize(631, 154));
    EXPECT_EQ(f->lbRegistro->text(), QStringLiteral("Ref. Processo no QUILOM:"));
    EXPECT_EQ(f->edRegistro->maxLength(), 12);
    EXPECT_EQ(f->rgFiltroData->title(), QStringLiteral(" Filtrar por Data de "));
    EXPECT_TRUE(f->rbCalculo->isChecked());
    EXPECT_EQ(f->rbRegistro->text(), QStringLiteral("Registro da DI"));
    EXPECT_EQ(f->btnImportar->text(), QStringLiteral("&Importar"));
    EXPECT_EQ(f->btnSair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(f->edCliente->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(f->dataInicial().isValid());
    EXPECT_TRUE(f->btnSair->isEnabled());
    f->btnSair->click();
    EXPECT_FALSE(f->isVisible());
}

// The party typed: its name, or the not-found text for a blank or unknown key.
TEST_F(FormQUILOM, clienteDigitadoMostraONome)
{
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (12, 'ACME IMPORTADORA')");
    TfrmQUILOM *f = abre();
    ASSERT_NE(f, nullptr);
    for (const auto &[chave, nome] :
         QList<std::pair<QString, QString>>{{"12", "ACME IMPORTADORA"},
                                            {"99", "<Cliente não encontrado>"},
                                            {"", "<Cliente não encontrado>"},
                                            {"abc", "<Cliente não encontrado>"}}) {
        f->edID_Cliente->setText(chave);
        f->edID_ClienteExit();
        EXPECT_EQ(f->edCliente->text(), nome) << chave.toStdString();
    }
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// A first date typed clears and disables the reference; cleared again, it is back.
TEST_F(FormQUILOM, periodoExcluiAReferencia)
{
    TfrmQUILOM *f = abre();
    ASSERT_NE(f, nullptr);
    f->edRegistro->setText(QStringLiteral("P1"));
    f->setDataInicial(QDate(2024, 1, 1));
    EXPECT_FALSE(f->edRegistro->isEnabled());
    EXPECT_TRUE(f->edRegistro->text().isEmpty());
    f->setDataInicial({});
    EXPECT_TRUE(f->edRegistro->isEnabled());
}

// A run from the window: the reference typed, upper-cased, looked up in the folder's QXPROC.
TEST_F(FormQUILOM, importarRodaComAReferencia)
{
    const QString pastaQ = arquivo(QStringLiteral("quilom"));
    QDir().mkpath(pastaQ);
    escreve(QStringLiteral("quilom/QUILOM.EXE"), {});
    criaDbfTeste(pastaQ + QStringLiteral("/QXPROC.DBF"), 0, {{"REGISTRO", FTString, 12, 0}}, {});
    executa(QStringLiteral("UPDATE CONFIG SET CAMINHO_QUILOM = '%1\\'").arg(pastaQ));
    TfrmQUILOM *f = abre();
    ASSERT_NE(f, nullptr);
    f->edRegistro->setText(QStringLiteral("abc1"));
    f->btnImportar->click();
    EXPECT_EQ(roteiro.textos(),
              QStringList({QStringLiteral("Processo ABC1 não encontrado no QUILOM!"),
                           QStringLiteral("Nenhum processo foi importado!")}));
    EXPECT_FALSE(f->importando());
    EXPECT_TRUE(f->btnImportar->isEnabled());
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormQUILOM, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (12, 'ACME IMPORTADORA LTDA')");
    TfrmQUILOM *f = abre();
    ASSERT_NE(f, nullptr);
    f->setDataInicial(QDate(2026, 1, 1));
    f->setDataFinal(QDate(2026, 1, 31));
    f->edID_Cliente->setText(QStringLiteral("12"));
    f->edID_ClienteExit();
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmQUILOM.png")));
}

} // namespace
