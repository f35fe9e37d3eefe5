/*
 * Tests the client-certificate prompt. perguntaCertificado turns a certificate list into a title,
 * text, columns and rows, and certificadoEscolhido maps a chosen row back to an index or -1.
 * MensagensJanela::escolhe shows those rows in a modal box. Certificates come from a single test
 * authority reused by every test. The box tests drive the real box from a timer queued before it
 * opens.
 */
#include "base/janelas/MensagensJanela.h"
#include "portal/PortalDialogos.h"
#include "tests/portal/fake/CertificadosTeste.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSslCertificate>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// The client certificate the portal asks for is chosen from every certificate of the store,
// each shown with its holder, issuer and validity.

namespace {

AutoridadeTeste &autoridade()
{
    static AutoridadeTeste a(QStringLiteral("Praventum Teste AC"));
    return a;
}

// A store of five certificates "EMPRESA 1".."EMPRESA 5", the i-th issued i days ago.
QList<QSslCertificate> loja()
{
    // Built on first use and then reused, so every test sees the same five certificates in the
    // same order.
    static const QList<QSslCertificate> l = [] {
        QList<QSslCertificate> c;
        for (int i = 1; i <= 5; ++i)
            c << QSslCertificate(
                autoridade().cliente(QStringLiteral("EMPRESA %1").arg(i), i, 400).certificado);
        return c;
    }();
    return l;
}

// Shifts the current UTC moment by whole days, then formats it in local time as dd/MM/yyyy. Row
// validity is compared against this form.
QString dia(int deslocamento)
{
    return QDateTime::currentDateTimeUtc()
        .addDays(deslocamento)
        .toLocalTime()
        .date()
        .toString(QStringLiteral("dd/MM/yyyy"));
}

TEST(CertificadoPortal, cadaCertificadoDaLojaUmaLinha)
{
    const PerguntaCertificado p = perguntaCertificado(loja());
    EXPECT_EQ(p.colunas, (QStringList{"Titular", "Emissor", "Validade"}));
    ASSERT_EQ(p.linhas.size(), 5);
    // For example, row 1 is EMPRESA 2, reading dia(-2) + " a " + dia(398).
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.linhas[i],
                  (QStringList{QStringLiteral("EMPRESA %1").arg(i + 1),
                               "Praventum Teste AC",
                               dia(-(i + 1)) + " a " + dia(400 - (i + 1))}));
    // Every row chooses its certificate; Cancel and a row that is none choose nothing.
    struct Caso
    {
        qsizetype certificados;
        int linha, escolhido;
    };
    // A row inside the list returns itself. Row 5 of 5, -1 (Cancel) and any row of an empty list
    // return -1.
    for (const Caso &c : {Caso{5, 0, 0},
                          Caso{5, 3, 3},
                          Caso{5, 4, 4},
                          Caso{5, 5, -1},
                          Caso{5, -1, -1},
                          Caso{0, 0, -1}})
        EXPECT_EQ(certificadoEscolhido(c.certificados, c.linha), c.escolhido)
            << c.certificados << " " << c.linha;
}

// The program's box, offscreen: runs the check on the box once it is up, then closes it with
// the button given (a box left open is cancelled after a while, so the test cannot hang).
int respondeCaixa(const PerguntaCertificado &p,
                  const std::function<void(QDialog &, QTableWidget &)> &confere,
                  QDialogButtonBox::StandardButton botao)
{
    bool visto = false;
    // A zero-delay timer fires once events are processed, which must happen while the box is open
    // for activeModalWidget to find it.
    QTimer::singleShot(0, [&] {
        auto *caixa = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *tabela = caixa ? caixa->findChild<QTableWidget *>() : nullptr;
        auto *botoes = caixa ? caixa->findChild<QDialogButtonBox *>() : nullptr;
        if (!tabela || !botoes) {
            ADD_FAILURE() << "the certificate box did not open";
            if (caixa)
                caixa->reject();
            return;
        }
        visto = true;
        confere(*caixa, *tabela);
        // The click closes the box, so escolhe returns with this button's answer.
        botoes->button(botao)->click();
    });
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    // The guard closes whatever modal box is still open after ten seconds.
    guarda.start(10000);
    MensagensJanela janela;
    const int r = janela.escolhe(p.titulo, p.texto, p.colunas, p.linhas);
    // visto shows the check ran, so a box that never opened fails even though escolhe returned.
    EXPECT_TRUE(visto);
    return r;
}

TEST(CertificadoPortal, caixaMostraTodosEEscolheOQuinto)
{
    const PerguntaCertificado p = perguntaCertificado(loja());
    const int escolhido = respondeCaixa(
        p,
        [&](QDialog &caixa, QTableWidget &tabela) {
            EXPECT_EQ(caixa.windowTitle(), p.titulo);
            ASSERT_EQ(tabela.rowCount(), 5);
            ASSERT_EQ(tabela.columnCount(), 3);
            EXPECT_EQ(tabela.horizontalHeaderItem(1)->text(), "Emissor");
            for (int l = 0; l < 5; ++l)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(tabela.item(l, c)->text(), p.linhas[l][c]);
            tabela.setCurrentCell(4, 0);
        },
        QDialogButtonBox::Ok);
    EXPECT_EQ(escolhido, 4);
    EXPECT_EQ(respondeCaixa(
                  p,
                  [](QDialog &, QTableWidget &t) { t.setCurrentCell(2, 0); },
                  QDialogButtonBox::Cancel),
              -1);
}

TEST(CertificadoPortal, lojaGrandeRolaDentroDaTela)
{
    QList<QSslCertificate> muitos;
    // Eight copies of the five give 40 rows.
    for (int i = 0; i < 8; ++i)
        muitos << loja();
    const PerguntaCertificado p = perguntaCertificado(muitos);
    const int escolhido = respondeCaixa(
        p,
        [](QDialog &caixa, QTableWidget &tabela) {
            const QRect tela = caixa.screen()->availableGeometry();
            // The box must fit the available screen and scroll instead. Row 39, the last one, must
            // be visible after scrolling and still be the one returned.
            EXPECT_LE(caixa.frameGeometry().height(), tela.height());
            EXPECT_GT(tabela.verticalScrollBar()->maximum(), 0);
            tabela.scrollToBottom();
            tabela.setCurrentCell(39, 0);
            EXPECT_TRUE(
                tabela.viewport()->rect().intersects(tabela.visualItemRect(tabela.item(39, 0))));
        },
        QDialogButtonBox::Ok);
    EXPECT_EQ(escolhido, 39);
}

} // namespace
