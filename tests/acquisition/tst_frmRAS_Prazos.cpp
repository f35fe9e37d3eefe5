/*
 * Drives the RAS deadline-check window on a test database. Its path starts at the menu's
 * permissions, goes through the launcher, and ends at lookups by typed reference or by the search
 * button. montaRAS seeds two RAS records. Helpers read the window's widgets back as text: caixa
 * reads a line edit and linhas reads a grid, and the expected values are written in that form.
 * Dialogs and the search picker are stubbed through roteiro and ambiente(), so the test can check
 * messages and choices without user input.
 */
#include "acquisition/ras/uRAS_Prazos.h"
#include "app/dados/uDM.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "platform/Ambiente.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FormRASPrazos : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        registraFormsAquisicao();
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmRAS_Prazos"));
        // Both forms are removed so that the next test starts with neither one registered.
        removeForm(QStringLiteral("TfrmRAS_Dados"));
        TesteBanco::TearDown();
    }

    // R1, registered 20/02/2014: operation 2 from 15/05/2014, operation 1 from 31/12/2013,
    // operation 3 without start. RPs: P1 paid after its operation's start, P2 on it, P3 not
    // paid, P4 cancelled. R2 has neither a registration nor a start date.
    void montaRAS()
    {
        executa("INSERT INTO RAS (ID_RAS, REFERENCIA, DATA_REGISTRO_RAS) VALUES ('R1', 'CLI 1', "
                "'2014-02-20')");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, DATA_INICIO) VALUES "
                "('R1', 2, '115022000', '2014-05-15')");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, DATA_INICIO) VALUES "
                "('R1', 1, '115022000', '2013-12-31')");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 3)");
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, DOCUMENTO, DATA_PAGTO, DATA_RP) VALUES "
                "('R1', 'P1', 'NF 1', '2014-03-10', '2014-03-20')");
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, DOCUMENTO, DATA_PAGTO) VALUES "
                "('R1', 'P2', 'NF 2', '2013-12-31')");
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, DOCUMENTO) VALUES ('R1', 'P3', 'NF 3')");
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, DOCUMENTO, DATA_PAGTO, CANCELADO) VALUES "
                "('R1', 'P4', 'NF 4', '2014-03-10', -1)");
        // Only operation 1 gets payment rows. They go to P1, P2 and the cancelled P4, and P3 has
        // none.
        for (const char *rp : {"P1", "P2", "P4"})
            executa(QStringLiteral("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, "
                                   "ID_PAGTO, VR_PAGO) VALUES ('R1', '%1', 1, 1, 10)")
                        .arg(QLatin1String(rp)));
        // R2 has one operation with no NBS and no start, which is the source of the empty cells
        // checked later.
        executa("INSERT INTO RAS (ID_RAS, REFERENCIA) VALUES ('R2', 'CLI 2')");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R2', 1)");
    }

    // Returns the text of the named QLineEdit, found by object name.
    static QString caixa(QWidget *f, const char *nome)
    {
        return f->findChild<QLineEdit *>(QLatin1String(nome))->text();
    }
    // Flattens a grid into one string per row, with the cells joined by '|'. An empty cell shows
    // as nothing between two bars, so "3|||" is a row whose last three cells are blank.
    static QStringList linhas(QWidget *f, const char *grade)
    {
        auto *g = f->findChild<QTableWidget *>(QLatin1String(grade));
        QStringList r;
        for (int l = 0; l < g->rowCount(); ++l) {
            QStringList c;
            for (int k = 0; k < g->columnCount(); ++k)
                c << g->item(l, k)->text();
            r << c.join('|');
        }
        return r;
    }
    // Clears the reference box, types ref and presses Return. The Return key is what starts the
    // lookup.
    static void digita(QWidget *f, const QString &ref)
    {
        auto *e = f->findChild<QLineEdit *>(QStringLiteral("edID_RAS"));
        e->clear();
        QTest::keyClicks(e, ref);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

// The menu item comes alive with its permission, opens one window through the launcher, and
// the check fills both lists from the RAS tables.
TEST_F(FormRASPrazos, abrePeloMenuEVerifica)
{
    const QString item = QStringLiteral("RASVerificarPrazos1");
    // With "11;12;" the item stays disabled. Adding "33;" enables it.
    for (const auto &[permissoes, habilitado] :
         {std::pair{"11;12;", false}, std::pair{"11;12;33;", true}}) {
        EstadoMenu e;
        e.aplicaPermissoes(QLatin1String(permissoes));
        e.aplicaLancadores();
        EXPECT_EQ(e.habilitado(item), habilitado) << permissoes;
    }
    montaRAS();
    // The window is opened through the name the menu item gives in abre, not a literal form name,
    // so the menu and the launcher are tested together.
    QWidget *w = lancaForm(QLatin1String(itemMenu(item)->abre));
    auto *f = qobject_cast<TfrmRAS_Prazos *>(w);
    ASSERT_TRUE(f);
    // Unlike the RAS editor, a second launch of this form brings back the window that is already
    // open.
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmRAS_Prazos")), w); // the open one, to the front
    EXPECT_EQ(f->windowTitle(), " Verificar Prazos - RAS");

    // The reference is typed in lower case, and the box then shows it as "R1".
    digita(f, "r1");
    EXPECT_EQ(caixa(f, "edID_RAS"), "R1");
    EXPECT_EQ(caixa(f, "edReferencia"), "CLI 1");
    EXPECT_EQ(caixa(f, "edData_Registro"), "20/02/2014");
    EXPECT_EQ(caixa(f, "edData_Limite"), "30/06/2014");
    // The rows come out ordered by operation number, although operation 2 was inserted first. The
    // NBS 115022000 is shown as 1.1502.20.00, and operation 3 has no NBS and no start, so its
    // cells are empty.
    EXPECT_EQ(linhas(f, "dbgOperacao"),
              QStringList({"1|1.1502.20.00|31/12/2013|30/06/2014",
                           "2|1.1502.20.00|15/05/2014|29/08/2014",
                           "3|||"}));
    // P2 was paid on its operation's start: the registration month counts.
    EXPECT_EQ(
        linhas(f, "dbgRP"),
        QStringList(
            {"NF 1|10/03/2014|20/03/2014|30/04/2014", "NF 2|31/12/2013||31/03/2014", "NF 3|||"}));
    // A found RAS shows no dialog at all.
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    // Unknown: the message, empty lists, the boxes as they were.
    digita(f, "NADA");
    // roteiro records the dialog text instead of showing it.
    EXPECT_EQ(roteiro.textos(), QStringList({"RAS NADA não encontrado!"}));
    EXPECT_TRUE(linhas(f, "dbgOperacao").isEmpty());
    EXPECT_TRUE(linhas(f, "dbgRP").isEmpty());
    EXPECT_EQ(caixa(f, "edReferencia"), "CLI 1");
    EXPECT_EQ(caixa(f, "edData_Limite"), "30/06/2014");

    // No start and no registration: no zero date anywhere, the deadline box empty.
    ambiente().pesquisaChave = [](const QString &tabela, const QString &chave, const auto &op) {
        EXPECT_EQ(tabela, "RAS");
        EXPECT_EQ(chave, "ID_RAS");
        EXPECT_EQ(op.size(), 6);
        return QStringLiteral("R2");
    };
    QTest::mouseClick(f->findChild<QPushButton *>("btnPesquisa_RAS"), Qt::LeftButton);
    EXPECT_EQ(caixa(f, "edReferencia"), "CLI 2");
    EXPECT_EQ(caixa(f, "edData_Registro"), "");
    EXPECT_EQ(caixa(f, "edData_Limite"), "");
    // The operation row of R2 shows no dates, only its number.
    EXPECT_EQ(linhas(f, "dbgOperacao"), QStringList({"1|||"}));

    // An empty reference only empties the lists.
    digita(f, "");
    EXPECT_TRUE(linhas(f, "dbgOperacao").isEmpty());
    // The header boxes keep the previous RAS's values.
    EXPECT_EQ(caixa(f, "edReferencia"), "CLI 2");
    f->close();
}

} // namespace
