// The preview window: shown modal, its page navigation and zoom, the exports proposing the
// report's file name in the last folder used, printing the pages asked for, and a failed
// export reported without closing the window.
#include "platform/PastaPrograma.h"
#include "reports/visualizacao/JanelaVisualizacao.h"
#include "reports/visualizacao/Visualizacao.h"
#include "tests/reports/apoio/Interacao.h"
#include "tests/reports/motor/PaginasExemplo.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/TestePasta.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <functional>

namespace {

class Visualizacao : public TestePasta
{
protected:
    const PaginasPreparadas paginas = exemplo::paginas();

    // Shows the preview as the runner does and runs `passos` on it once it is up; the window is
    // closed afterwards (or by a watchdog if the steps never ran).
    void comJanela(const QString &nomeArquivo,
                   const std::function<void(JanelaVisualizacao &)> &passos)
    {
        naJanelaModal<JanelaVisualizacao>([&] { mostraVisualizacao(paginas, nomeArquivo); },
                                          passos);
    }

    QString leArquivo(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Modal, titled with the file name; the page actions follow the page shown and stop at the ends;
// the keyboard turns pages; zoom steps change the scale the page is drawn at.
TEST_F(Visualizacao, modalNavegaEAmplia)
{
    comJanela(QStringLiteral("Conf_RAS_RAS0012026"), [](JanelaVisualizacao &j) {
        EXPECT_TRUE(j.isModal() || j.windowModality() != Qt::NonModal);
        EXPECT_TRUE(j.windowTitle().contains(QStringLiteral("Conf_RAS_RAS0012026")));
        EXPECT_EQ(j.paginaAtual(), 0);
        EXPECT_EQ(j.edPagina->maximum(), 2);
        EXPECT_FALSE(j.acAnterior->isEnabled());
        EXPECT_TRUE(j.acProxima->isEnabled());

        j.acProxima->trigger();
        EXPECT_EQ(j.paginaAtual(), 1);
        EXPECT_EQ(j.edPagina->value(), 2);
        EXPECT_FALSE(j.acProxima->isEnabled());
        EXPECT_FALSE(j.acUltima->isEnabled());

        QApplication::setActiveWindow(&j); // shortcuts answer in the active window only
        QTest::keyClick(&j, Qt::Key_PageUp);
        EXPECT_EQ(j.paginaAtual(), 0);
        QTest::keyClick(&j, Qt::Key_End);
        EXPECT_EQ(j.paginaAtual(), 1);
        j.edPagina->setValue(1);
        EXPECT_EQ(j.paginaAtual(), 0);

        j.cbZoom->setCurrentIndex(j.cbZoom->findText(QStringLiteral("100%")));
        const double cem = j.escala();
        EXPECT_NEAR(cem, j.logicalDpiX() / 25.4, 0.01);
        j.acAmplia->trigger();
        EXPECT_EQ(j.cbZoom->currentText(), QStringLiteral("125%"));
        EXPECT_NEAR(j.escala(), cem * 1.25, 0.01);
        j.acReduz->trigger();
        j.acReduz->trigger();
        EXPECT_EQ(j.cbZoom->currentText(), QStringLiteral("75%"));
    });
}

struct CasoExportacao
{
    const char *nome;
    const char *acao;
    const char *extensao;
    QByteArray inicio;
};

void PrintTo(const CasoExportacao &c, std::ostream *os)
{
    *os << c.nome;
}

class ExportacaoDaVisualizacao : public Visualizacao,
                                 public testing::WithParamInterface<CasoExportacao>
{
};

// The save dialog proposes <file name>.<ext> in the program folder, then in the folder of the
// last export; a name typed without extension gets it; giving up writes nothing.
TEST_P(ExportacaoDaVisualizacao, propoeONomeNaUltimaPasta)
{
    const CasoExportacao &c = GetParam();
    QStringList propostos;
    QStringList respostas = {QString(),
                             arquivo(QStringLiteral("saida/Relatorio")),
                             arquivo(QStringLiteral("saida/Outro.") + QLatin1String(c.extensao))};
    QDir().mkpath(arquivo(QStringLiteral("saida")));
    DialogosVisualizacao d;
    d.salvaComo = [&](const QString &, const QString &proposto, const QString &) {
        propostos << proposto;
        return respostas.takeFirst();
    };
    const TrocaDialogosVisualizacao troca(d);

    comJanela(QStringLiteral("Conf_RAS_RAS0012026"), [&](JanelaVisualizacao &j) {
        auto *a = j.findChild<QAction *>(QLatin1String(c.acao));
        ASSERT_NE(a, nullptr);
        for (int i = 0; i < 3; ++i)
            a->trigger();
    });

    const QString nome = QStringLiteral("Conf_RAS_RAS0012026.") + QLatin1String(c.extensao);
    EXPECT_EQ(propostos,
              (QStringList{QDir(pastaPrograma()).filePath(nome),
                           QDir(pastaPrograma()).filePath(nome),
                           arquivo(QStringLiteral("saida/") + nome)}));
    EXPECT_FALSE(QFile::exists(QDir(pastaPrograma()).filePath(nome)));
    for (const QString &f : {QStringLiteral("saida/Relatorio."), QStringLiteral("saida/Outro.")}) {
        QFile arq(arquivo(f + QLatin1String(c.extensao)));
        ASSERT_TRUE(arq.open(QIODevice::ReadOnly)) << arq.fileName().toStdString();
        EXPECT_TRUE(arq.read(c.inicio.size()) == c.inicio);
    }
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ExportacaoDaVisualizacao,
                         testing::Values(CasoExportacao{"pdf", "acExportarPdf", "pdf", "%PDF-"},
                                         CasoExportacao{
                                             "html", "acExportarHtml", "html", "<!DOCTYPE html>"},
                                         CasoExportacao{"odt", "acExportarOdt", "odt", "PK"}),
                         [](const auto &i) { return i.param.nome; });

// An export that cannot be written is reported through the message service (and ERRO.LOG);
// the preview stays open for another try.
TEST_F(Visualizacao, exportacaoQueFalhaAvisaEContinua)
{
    DialogosVisualizacao d;
    const QString ruim = arquivo(QStringLiteral("não existe/r.pdf"));
    d.salvaComo = [&](const QString &, const QString &, const QString &) {
        return ruim;
    };
    const TrocaDialogosVisualizacao troca(d);
    comJanela({}, [&](JanelaVisualizacao &j) {
        j.acExportarPdf->trigger();
        EXPECT_TRUE(j.isVisible());
    });
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.viu(QStringLiteral("EXPORTAR O RELATÓRIO")));
    EXPECT_TRUE(roteiro.viu(ruim));
}

// Printing goes to the printer the dialog leaves: here a PDF file with only page 2 asked for.
TEST_F(Visualizacao, imprimeAsPaginasPedidas)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        FAIL() << "pdftotext (poppler-utils) not installed";
    const QString saida = arquivo(QStringLiteral("impresso.pdf"));
    QString documento;
    DialogosVisualizacao d;
    d.imprime = [&](QPrinter &p) {
        documento = p.docName();
        EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(saida);
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 2);
        return true;
    };
    const TrocaDialogosVisualizacao troca(d);
    comJanela(QStringLiteral("RAS_Lotes"), [](JanelaVisualizacao &j) { j.acImprimir->trigger(); });

    EXPECT_EQ(documento, QStringLiteral("RAS_Lotes"));
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), saida, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList lidas =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(lidas.size(), 1);
    EXPECT_TRUE(lidas[0].contains(QStringLiteral("Página 2 de 2")));
    EXPECT_TRUE(lidas[0].contains(exemplo::nomeLinha(16)));
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// preview saved as a PNG to look at.
TEST_F(Visualizacao, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    comJanela(QStringLiteral("Conf_RAS_RAS0012026"), [&](JanelaVisualizacao &j) {
        j.showNormal();
        j.resize(1100, 700);
        QTest::qWait(300);
        EXPECT_TRUE(j.grab().save(destino + QStringLiteral("Visualizacao.png")));
    });
}

} // namespace
