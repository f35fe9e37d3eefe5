#include "billing/pagamentos/uComissao_Baixa.h"
#include "tests/registers/Apoio.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "platform/Ambiente.h"
#include "tests/testsupport/MensagensRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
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
    // Above the invoice's value: kept once the user says so.
    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Sim);
    f->dbgComissao->item(0, TfrmComissao_Baixa::ValorPago)->setText(QStringLiteral("1.234,5"));
    QTest::qWait(20);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].texto,
              QStringLiteral("O valor pago (1.234,50) é maior que o valor da NF A (100,00).\r"
                             "Deseja manter o valor pago digitado?"));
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

// The amount received typed as a user types it: a double click on the cell, the keys, Enter.
// The whole value is replaced ("230" over "230,00" is 230,00, not 230,23); an invoice of 0,00
// is listed only with "Mostrar NF's com Saldo Zerado", and "100,00" typed on it is asked about
// (No by default) before it is kept.
TEST_F(FormComissaoBaixa, valorPagoDigitadoPorTeclas)
{
    executa(QStringLiteral("INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR) VALUES "
                           "(4, 'D', 1, '2024-05-13', 230)"));
    executa(QStringLiteral("INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR) VALUES "
                           "(5, 'Z', 1, '2024-05-14', 0)"));
    TfrmComissao_Baixa *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->edID_Cliente, QStringLiteral("1"));
    ASSERT_TRUE(f->carrega());
    EXPECT_EQ(numeros(f), QStringList({"A", "D"}));
    f->cbZerados->setChecked(true);
    ASSERT_TRUE(f->carrega());
    ASSERT_EQ(numeros(f), QStringList({"A", "B", "D", "Z"}));
    QTableWidget *g = f->dbgComissao;

    // Opens the row's amount as the user does, types, and leaves with Enter.
    const auto digita = [&](int linha, const char *teclas) {
        const QRect r = g->visualRect(g->model()->index(linha, TfrmComissao_Baixa::ValorPago));
        // The first click opens the editor; the second click of the double click lands in it,
        // on the decimals at its right end.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return;
        EXPECT_EQ(editor->selectedText(), editor->text());
        QTest::mouseDClick(
            editor, Qt::LeftButton, {}, QPoint(editor->width() - 6, editor->height() / 2));
        EXPECT_EQ(editor->selectedText(), editor->text());
        QTest::keyClicks(editor, teclas);
        // Enter hands the text over in a queued call, and the question about an amount above
        // the invoice's value comes in another one after it: waited for until the editor has
        // gone and nothing is left queued, not for a fixed time (a busy machine runs past it).
        const QPointer<QLineEdit> aberto(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return aberto.isNull(); }, 10000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    };
    const auto pago = [&](int linha) {
        return g->item(linha, TfrmComissao_Baixa::ValorPago)->text();
    };

    digita(2, "230");
    EXPECT_EQ(pago(2), QStringLiteral("230,00"));
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();

    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
    digita(3, "100,00");
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("O valor pago (100,00) é maior que o valor da NF Z (0,00).\r"
                             "Deseja manter o valor pago digitado?"));
    EXPECT_EQ(roteiro.vistas[0].padrao, Mensagens::Resposta::Nao);
    EXPECT_EQ(pago(3), QStringLiteral("0,00"));

    roteiro.vistas.clear();
    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Sim);
    digita(3, "100,00");
    EXPECT_EQ(pago(3), QStringLiteral("100,00"));

    roteiro.vistas.clear();
    ASSERT_TRUE(f->aplica());
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VALOR_PAGO FROM NF WHERE ID_NF = 4")).toDouble(),
              230.0);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VALOR_PAGO FROM NF WHERE ID_NF = 5")).toDouble(),
              100.0);
}

// Invoices whose amount received another user recorded after the load are kept as saved there
// and told once the apply has ended: a single one in its own box with the text it always had,
// two or more (here also 50) in one refusals window that lists every one, and no box of an
// invoice.
TEST_F(FormComissaoBaixa, alteradasPorOutroUsuarioNumaJanela)
{
    TfrmComissao_Baixa *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->edID_Cliente, QStringLiteral("1"));
    // Client 1's unpaid invoices: A, then E002, E003, ... as many as asked.
    int notas = 1;
    for (const int n : {1, 2, 50}) {
        SCOPED_TRACE(n);
        executa(QStringLiteral("UPDATE NF SET VALOR_PAGO = NULL WHERE ID_CLIENTE = 1 AND "
                               "ID_NF <> 2"));
        for (; notas < n; ++notas)
            executa(QStringLiteral("INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR) "
                                   "VALUES (%1, 'E%2', 1, '2024-06-01', 100)")
                        .arg(100 + notas)
                        .arg(notas + 1, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(f->carrega());
        ASSERT_EQ(f->dbgComissao->rowCount(), n);
        QStringList alteradas;
        for (int i = 0; i < n; ++i) {
            f->dbgComissao->item(i, TfrmComissao_Baixa::ValorPago)->setText(QStringLiteral("10"));
            alteradas << QStringLiteral("NF ") +
                             f->dbgComissao->item(i, TfrmComissao_Baixa::Numero)->text() +
                             QStringLiteral(" - alterado por outro usuário");
        }
        {
            QSqlDatabase outro =
                QSqlDatabase::cloneDatabase(banco(), QStringLiteral("outroUsuario"));
            ASSERT_TRUE(outro.open());
            QSqlQuery q(outro);
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE NF SET VALOR_PAGO = 5 WHERE ID_CLIENTE = 1 "
                                              "AND ID_NF <> 2")));
            q.finish();
            outro.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outroUsuario"));
        roteiro.vistas.clear();
        EXPECT_FALSE(f->aplica());
        const QList<MensagensRoteiro::Vista> caixas = roteiro.caixas();
        ASSERT_EQ(caixas.size(), 1) << roteiro.textos().join('\n').toStdString();
        if (n == 1) {
            EXPECT_EQ(caixas[0].tipo, QStringLiteral("aviso"));
            EXPECT_EQ(caixas[0].texto, QStringLiteral("NF A - alterado por outro usuário"));
        } else {
            EXPECT_EQ(caixas[0].tipo, QStringLiteral("recusas"));
            EXPECT_EQ(caixas[0].texto,
                      QStringLiteral("As %1 NF´s abaixo não foram atualizadas:").arg(n));
            EXPECT_EQ(caixas[0].linhas, alteradas);
        }
        // Kept as the other user saved it.
        EXPECT_EQ(
            valorBanco(QStringLiteral("SELECT VALOR_PAGO FROM NF WHERE ID_NF = 1")).toDouble(),
            5.0);
    }
}

// The period typed into the empty boxes shows there as it is typed and loads that period.
TEST_F(FormComissaoBaixa, periodoDigitadoApareceNasCaixas)
{
    TfrmComissao_Baixa *f = abre();
    ASSERT_NE(f, nullptr);
    for (QDateEdit *d : {f->dtDataInicial, f->dtDataFinal}) {
        d->setFocus();
        ASSERT_TRUE(d->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(),
                         d == f->dtDataInicial ? "11052024" : "31052024");
    }
    f->btnCarregar->setFocus();
    EXPECT_EQ(f->dtDataInicial->text(), QStringLiteral("11/05/2024"));
    EXPECT_EQ(f->dtDataFinal->text(), QStringLiteral("31/05/2024"));
    ASSERT_TRUE(f->carrega());
    EXPECT_EQ(numeros(f), QStringList({"C"}));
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
