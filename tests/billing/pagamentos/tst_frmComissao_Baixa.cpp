#include "billing/pagamentos/uComissao_Baixa.h"
#include "tests/registers/Apoio.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "platform/Ambiente.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Invoices of client 1: "A" worth 100 unpaid (2024), "B" worth 200 fully paid (2024); of
// client 2: "C" worth 50 (2024).
class FormComissaoBaixa : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        ambiente().relogio = [] {
            return QDateTime(QDate(2024, 12, 20), QTime(10, 0));
        };
        registraFormsBaixa();
        for (const char *sql :
             {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'CLIENTE UM')",
              "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (2, 'CLIENTE DOIS')",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR) VALUES (1, 'A', 1, "
              "'2024-05-10', 100)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR, VALOR_PAGO) VALUES (2, "
              "'B', 1, '2024-05-11', 200, 200)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR) VALUES (3, 'C', 2, "
              "'2024-05-12', 50)"})
            executa(QString::fromUtf8(sql));
        // The shared period starts empty.
        PeriodoFiltro::instancia().setInicial({});
        PeriodoFiltro::instancia().setFinal({});
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmComissao_Baixa"));
        CadastroTeste::TearDown();
    }
    TfrmComissao_Baixa *abre()
    {
        auto *f =
            qobject_cast<TfrmComissao_Baixa *>(lancaForm(QStringLiteral("TfrmComissao_Baixa")));
        EXPECT_NE(f, nullptr);
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    QStringList numeros(TfrmComissao_Baixa *f) const
    {
        QStringList l;
        for (int i = 0; i < f->dbgComissao->rowCount(); ++i)
            l << f->dbgComissao->item(i, TfrmComissao_Baixa::Numero)->text();
        return l;
    }
};

TEST_F(FormComissaoBaixa, cargaDigitacaoEAplicacao)
{
    TfrmComissao_Baixa *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmComissao_Baixa")), f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Baixa de Pagamentos - SISCOSERV"));

    // No criterion: refused.
    EXPECT_FALSE(f->carrega());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Por favor selecione um dos critérios de pesquisa!"));

    digitaEConfirma(f->edID_Cliente, QStringLiteral("1"));
    EXPECT_EQ(f->edNome->text(), QStringLiteral("CLIENTE UM"));
    ASSERT_TRUE(f->carrega());
    EXPECT_EQ(numeros(f), QStringList({"A"})); // B has no balance
    f->cbZerados->setChecked(true);
    ASSERT_TRUE(f->carrega());
    EXPECT_EQ(numeros(f), QStringList({"A", "B"}));
    EXPECT_EQ(f->dbgComissao->item(1, TfrmComissao_Baixa::Valor)->foreground().color(),
              QColor(Qt::red));

    // Entering the amount of the unpaid invoice proposes its value; then typed pt-BR.
    f->dbgComissao->setCurrentCell(0, TfrmComissao_Baixa::ValorPago);
    EXPECT_EQ(f->dbgComissao->item(0, TfrmComissao_Baixa::ValorPago)->text(),
              QStringLiteral("100,00"));
    f->dbgComissao->item(0, TfrmComissao_Baixa::ValorPago)->setText(QStringLiteral("1.234,5"));
    EXPECT_EQ(f->dbgComissao->item(0, TfrmComissao_Baixa::ValorPago)->text(),
              QStringLiteral("1.234,50"));
    // A text that is no amount is not kept.
    f->dbgComissao->item(0, TfrmComissao_Baixa::ValorPago)->setText(QStringLiteral("abc"));
    EXPECT_EQ(f->dbgComissao->item(0, TfrmComissao_Baixa::ValorPago)->text(),
              QStringLiteral("1.234,50"));

    roteiro.vistas.clear();
    ASSERT_TRUE(f->aplica());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("NF´s atualizadas com êxito!"));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VALOR_PAGO FROM NF WHERE ID_NF = 1")).toDouble(),
              1234.5);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VALOR_PAGO FROM NF WHERE ID_NF = 2")).toDouble(),
              200.0);
    // Nothing left unsaved: closing asks nothing.
    roteiro.vistas.clear();
    EXPECT_TRUE(f->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(FormComissaoBaixa, periodoSemClienteListaTodos)
{
    TfrmComissao_Baixa *f = abre();
    ASSERT_NE(f, nullptr);
    PeriodoFiltro::instancia().setInicial(QDate(2024, 5, 11));
    PeriodoFiltro::instancia().setFinal(QDate(2024, 5, 31));
    ASSERT_TRUE(f->carrega());
    EXPECT_EQ(numeros(f), QStringList({"C"}));
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormComissaoBaixa, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    TfrmComissao_Baixa *f = abre();
    ASSERT_NE(f, nullptr);
    PeriodoFiltro::instancia().setInicial(QDate(2024, 1, 1));
    PeriodoFiltro::instancia().setFinal(QDate(2024, 12, 31));
    f->cbZerados->setChecked(true);
    ASSERT_TRUE(f->carrega());
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmComissao_Baixa.png")));
}

} // namespace
