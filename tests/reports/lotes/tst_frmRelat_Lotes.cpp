// The batch report forms of both sides, opened through the launcher: the kinds with
// "Selecionar Todos", the state list, and the run with its bridges, nulls kept, the logo, the
// file name and the printed pages.
#include "app/dados/LadoLote.h"
#include "app/dados/uDM.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "reports/lotes/FormRelatLotes.h"
#include "tests/reports/TextoPdf.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A click on the box itself (the middle of a stretched check box may be past its text).
void clica(QCheckBox *c)
{
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
}

struct Visto
{
    QString nomeArquivo;
    QHash<QString, QString> variaveis;
    QStringList pontes;
    QList<int> lotes;
    int processos = 0;
    bool converteNulos = true;
    bool logotipo = false;
    QString texto;
    std::optional<QString> pdf;
};

// Batch 1 (processed 10/01/2020, PS) registers R1 (7), R2 (8) and R3 (7); batch 2 (11/01/2020,
// PR) carries R2's payment P1 with two payment rows; batch 3 (12/01/2020, FA) registered records
// since deleted.
class FormLotes : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    QString chave() const { return QStringLiteral("TfrmRelat_%1_Lotes").arg(lado().sigla); }

    void SetUp() override
    {
        TesteBanco::SetUp();
        const LadoLote &l = lado();
        QFile modelo(QStringLiteral(PRAVENTUM_DIST "/Relatórios/%1_Lotes.json").arg(l.sigla));
        ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
        escreve(QStringLiteral("Relatórios/%1_Lotes.json").arg(l.sigla), modelo.readAll());
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(arquivo(QStringLiteral("logo.png"))));
        executa(QStringLiteral("UPDATE CONFIG SET LOGOTIPO = '%1'").arg(arquivo("logo.png")));
        registraRelatoriosPrazosLotes();

        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'ACME LTDA')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (8, 'BETA SA')");
        const QString p = l.siglaPagamento;
        for (const auto &[id, coluna, status, data] :
             {std::tuple{1, QStringLiteral("LOTE"), "PS", "2020-01-10"},
              std::tuple{2, "LOTE_" + p, "PR", "2020-01-11"},
              std::tuple{3, QStringLiteral("LOTE"), "FA", "2020-01-12"}})
            executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, %2, STATUS, DATA_PROCESSAMENTO, "
                                   "PROTOCOLO) VALUES (%3, 'ARQ%3.zip', '%4', '%5', 'PROT%3')")
                        .arg(l.lote, coluna)
                        .arg(id)
                        .arg(QLatin1String(status), QLatin1String(data)));
        for (const auto &[id, parte] : {std::pair{"R1", 7}, std::pair{"R2", 8}, std::pair{"R3", 7}})
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, REFERENCIA, ID_LOTE, STATUS) VALUES "
                                   "('%4', %5, 'REF %4', 1, 'PS')")
                        .arg(l.registro, l.chave, l.parte.coluna, QLatin1String(id))
                        .arg(parte));
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_LOTE, STATUS) VALUES ('R2', 'P1', 2, "
                               "'PR')")
                    .arg(l.pagamento, l.chave, l.chavePagamento));
        for (int op : {1, 2}) {
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO) VALUES ('R2', %3)")
                        .arg(l.operacao, l.chave)
                        .arg(op));
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4) VALUES ('R2', "
                                   "'P1', %5, 1)")
                        .arg(l.dadosPagamento, l.chave, l.chavePagamento, l.chaveLinhaPagamento)
                        .arg(op));
        }
    }
    void TearDown() override
    {
        for (const char *k : {"TfrmRelat_RAS_Prazos",
                              "TfrmRelat_RVS_Prazos",
                              "TfrmRelat_RAS_Lotes",
                              "TfrmRelat_RVS_Lotes"})
            removeForm(QLatin1String(k));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TesteBanco::TearDown();
    }

    FormRelatLotes *abre()
    {
        auto *f = qobject_cast<FormRelatLotes *>(lancaForm(chave()));
        EXPECT_NE(f, nullptr);
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }

    std::optional<Visto> gera(FormRelatLotes *f)
    {
        std::optional<Visto> visto;
        TrocaVisualizador troca([&](const RelatorioPronto &r) {
            Visto v;
            v.nomeArquivo = r.nomeArquivo;
            v.variaveis = r.variaveis;
            v.pontes = r.dados.pontes();
            for (const auto &l : r.dados.linhasDe(DadosRelatorio::ponte(1))->linhas)
                v.lotes << l[0].toInt();
            v.processos = int(r.dados.linhasDe(DadosRelatorio::ponte(2))->linhas.size());
            v.converteNulos = r.converteNulos;
            v.logotipo = r.logotipoCarregado;
            v.texto = r.paginas.texto();
            v.pdf = textoPdf(r.paginas, arquivo(r.nomeArquivo + QStringLiteral(".pdf")));
            visto = v;
        });
        QTest::mouseClick(f->btnGerar, Qt::LeftButton);
        return visto;
    }

    static void periodo(FormRelatLotes *f)
    {
        f->dtData_Inicial->setDate(QDate(2020, 1, 1));
        f->dtData_Final->setDate(QDate(2020, 1, 31));
    }
};

TEST_P(FormLotes, textosEListaDeSituacao)
{
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(
        f->windowTitle(),
        QStringLiteral(" Relatório de Lotes - %1/%2").arg(lado().sigla, lado().siglaPagamento));
    EXPECT_EQ(f->lbParte->text(), lado().parte.titulo + ':');
    EXPECT_EQ(f->cbSituacao->currentIndex(), -1);
    EXPECT_EQ(f->cbSituacao->count(), 5);
    EXPECT_FALSE(f->cbSituacao->isEditable());
    EXPECT_EQ(f->cbTipos[0]->objectName(), QStringLiteral("cb") + lado().sigla);
    EXPECT_EQ(f->cbTipos[6]->text(), lado().siglaPagamento + QStringLiteral(" - Cancelamento"));
    EXPECT_EQ(f->cbTodos->text(), QStringLiteral("Selecionar Todos"));
    EXPECT_NE(abre(), f);
}

// Ticking "Selecionar Todos" ticks the seven; unticking one unticks it, ticking that one again
// does not tick it back; unticking "Selecionar Todos" leaves the kinds alone.
TEST_P(FormLotes, selecionarTodos)
{
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    const auto marcados = [f] {
        int n = 0;
        for (QCheckBox *c : f->cbTipos)
            n += c->isChecked();
        return n;
    };
    clica(f->cbTodos);
    EXPECT_EQ(marcados(), 7);
    EXPECT_TRUE(f->cbTodos->isChecked());
    clica(f->cbTipos[4]);
    EXPECT_EQ(marcados(), 6);
    EXPECT_FALSE(f->cbTodos->isChecked());
    clica(f->cbTipos[4]);
    EXPECT_EQ(marcados(), 7);
    EXPECT_FALSE(f->cbTodos->isChecked());
    clica(f->cbTodos);
    clica(f->cbTodos);
    EXPECT_FALSE(f->cbTodos->isChecked());
    EXPECT_EQ(marcados(), 7);
}

// A registration batch with three records of two parties: one batch row, the three process
// rows under it, every bridge bound, nulls kept, the logo, and the PDF as saved.
TEST_P(FormLotes, loteDeRegistroComTresRegistros)
{
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    periodo(f);
    clica(f->cbTipos[0]);
    f->cbSituacao->setCurrentIndex(3); // Processado
    const std::optional<Visto> v = gera(f);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->nomeArquivo, lado().sigla + QStringLiteral("_LOTES_0101202031012020"));
    EXPECT_EQ(v->lotes, QList<int>({1}));
    EXPECT_EQ(v->processos, 3);
    EXPECT_EQ(v->pontes.size(), 5);
    EXPECT_FALSE(v->converteNulos);
    EXPECT_TRUE(v->logotipo);
    EXPECT_EQ(v->variaveis.value(lado().parte.lista), QString());
    EXPECT_EQ(v->variaveis.value("DATA_INICIAL"), QStringLiteral("01/01/2020"));
    for (const char *r : {"REF R1", "REF R2", "REF R3", "ACME LTDA", "BETA SA"})
        EXPECT_TRUE(v->texto.contains(QLatin1String(r))) << r;
    if (!v->pdf)
        GTEST_SKIP() << "pdftotext not installed";
    const QString &t = *v->pdf;
    EXPECT_TRUE(t.contains(QRegularExpression(
        QStringLiteral("1 +%1 - Registro +ARQ1.zip +PROT1 +10/01/2020 +Processado com Sucesso")
            .arg(lado().sigla))))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("R2 +REF R2 .*BETA SA +Processado"))))
        << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("REF R")), 3);
}

// The party and the state through the form: R2's batches that were processed.
TEST_P(FormLotes, parteESituacao)
{
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("8"));
    f->saiParte();
    f->cbSituacao->setCurrentIndex(3);
    const std::optional<Visto> v = gera(f);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->nomeArquivo, lado().sigla + QStringLiteral("_LOTES_8"));
    EXPECT_EQ(v->lotes, QList<int>({1, 2}));
    // Under the payment batch, the payment once per payment row.
    EXPECT_EQ(v->processos, 3);
}

// PRAVENTUM_CAPTURA=<prefix>: the window saved as a PNG to look at.
TEST_P(FormLotes, capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        GTEST_SKIP() << "PRAVENTUM_CAPTURA not set";
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("7"));
    f->saiParte();
    periodo(f);
    f->cbSituacao->setCurrentIndex(3);
    clica(f->cbTipos[0]);
    clica(f->cbTipos[2]);
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + chave() + QStringLiteral(".png")));
    TrocaVisualizador troca([&](const RelatorioPronto &r) {
        EXPECT_TRUE(
            salvaPrimeiraPagina(r.paginas, destino + chave() + QStringLiteral("_pagina.png")));
    });
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(Lados, FormLotes, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
