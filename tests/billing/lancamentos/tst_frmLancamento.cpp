/*
 * Drives the expense-entry window through its widgets against a seeded database, then reads the
 * tables and logs back with SQL. Each test opens the window through the launcher and types a party
 * id, which loads that party's entries into the fields and grid. The invoice of an entry is the
 * common thread. Saving must move the entry between invoices and recompute the value of each
 * invoice it touches. Closing without a save must leave the stale 999 on invoice 10. The window's
 * invoice dialog and search hooks are replaced by lambdas, so no modal window blocks a run.
 */
#include "billing/lancamentos/uLancamento.h"
#include "tests/registers/Apoio.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// Party 1 has entry 1 (expense 3, 100,00) on its invoice 10 "A" and an invoice 11 "B"; party 2
// has invoice 12 "C". Invoice 10 starts with a stale value.
class FormLancamento : public CadastroTeste
{
protected:
    // The forms are registered so the launcher can build TfrmLancamento. Of the two
    // OPERADOR_GESTOR rows, the classifier combo offers only one: the tests expect two items
    // counting the empty one, and choosing index 1 saves ANA.
    void SetUp() override
    {
        CadastroTeste::SetUp();
        registraFormsFaturamento();
        for (const char *sql : {
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'CLIENTE UM')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (2, 'CLIENTE DOIS')",
                 "INSERT INTO DESPESA (ID_DESPESA, DESCRICAO) VALUES (3, 'Homologação')",
                 "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (10, 'A', 1, 999)",
                 "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (11, 'B', 1, 0)",
                 "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (12, 'C', 2, 0)",
                 "INSERT INTO OPERADOR_GESTOR (NOME, CLASSIFICADOR) VALUES ('ANA', -1)",
                 "INSERT INTO OPERADOR_GESTOR (NOME, CLASSIFICADOR) VALUES ('BRUNO', 0)",
                 "INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, ID_DESPESA, DESCRICAO, VALOR, "
                 "ID_NF) VALUES (1, 1, 3, 'Primeiro', 100, 10)",
             })
            executa(QString::fromUtf8(sql));
    }
    // Both forms are dropped from the launcher before the base teardown, so the next test gets a
    // fresh window.
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmDespesa"));
        removeForm(QStringLiteral("TfrmLancamento"));
        CadastroTeste::TearDown();
    }
    // Waits until the window is active, because the key clicks and focus checks that follow need
    // it to hold the keyboard focus. A failed cast is reported but still returned as null, so
    // callers ASSERT on it.
    TfrmLancamento *abre()
    {
        auto *f = qobject_cast<TfrmLancamento *>(lancaForm(QStringLiteral("TfrmLancamento")));
        EXPECT_NE(f, nullptr);
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    // Compared exactly by the tests: 999 means a save left invoice 10 alone, while 0 or 100 mean
    // it was recomputed.
    double valorNF(int nf)
    {
        return valorBanco(QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = %1").arg(nf))
            .toDouble();
    }
    // Kept as a QVariant so a test can tell a cleared link (null) from a number.
    QVariant nfDoLancamento(int id)
    {
        return valorBanco(
            QStringLiteral("SELECT ID_NF FROM LANCAMENTO WHERE ID_LCTO = %1").arg(id));
    }
    // Replaces the whole text the way a user would. Empty text cannot be typed, so Backspace
    // deletes the selection instead. Nothing here leaves the field; callers move the focus to
    // commit it.
    static void digita(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, texto);
    }
};

// Opening and loading party 1 must only display data. Afterwards the stale 999 on invoice 10 and
// an empty LOG show that nothing was saved.
TEST_F(FormLancamento, abreUmaVezEMostraAParteSemAlterarOLancamento)
{
    TfrmLancamento *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Lançamento de Despesas"));
    // While the window is open, a second launch returns the same window.
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmLancamento")), f);
    // The expense field is disabled before a party is typed; once party 1 is loaded it takes the
    // focus.
    EXPECT_FALSE(f->dbeID_Despesa->isEnabled());
    EXPECT_EQ(f->cbClassificador->count(), 2); // the empty item and the one classifier
    digitaEConfirma(f->dbeID_Adq_Vend, QStringLiteral("1"));
    EXPECT_EQ(f->edNome->text(), QStringLiteral("CLIENTE UM"));
    EXPECT_EQ(f->edDespesa->text(), QStringLiteral("Homologação"));
    EXPECT_EQ(f->dbeValor->text(), QStringLiteral("100,00"));
    EXPECT_EQ(f->dbeNr_NF->text(), QStringLiteral("A"));
    EXPECT_TRUE(f->dbeID_Despesa->hasFocus());
    EXPECT_EQ(f->dbgLcto->rowCount(), 1);
    // Closing without a save leaves the entry and its invoice as they were.
    f->close();
    // Runs any deletion the close scheduled before the database is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nfDoLancamento(1).toInt(), 10);
    EXPECT_EQ(valorNF(10), 999.0);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
}

// Unknown party 77 gets placeholder texts in both name fields, and the value field stays disabled.
TEST_F(FormLancamento, parteDesconhecidaBloqueia)
{
    TfrmLancamento *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->dbeID_Adq_Vend, QStringLiteral("77"));
    EXPECT_EQ(f->edNome->text(), QStringLiteral("<Adquirente / Vendedor não encontrado>"));
    EXPECT_EQ(f->edDespesa->text(), QStringLiteral("<Despesa não encontrada>"));
    EXPECT_FALSE(f->dbeValor->isEnabled());
}

// The invoice of an entry changed by its field or its dialog: the old and the new invoice are
// both recomputed by the save.
struct CasoNFLancamento
{
    const char *nome;
    const char *numero; // typed; null: the dialog hands back invoice 11 "B"
    QVariant nfGravada; // ID_NF afterwards
    // The entry's 100 goes to the invoice it ends on. Invoice 10 drops from the stale 999 to 0
    // because it is left with no entries.
    double valor10, valor11;
};

class NFDoLancamento : public FormLancamento, public testing::WithParamInterface<CasoNFLancamento>
{
};

TEST_P(NFDoLancamento, antigaENovaRecalculadas)
{
    const CasoNFLancamento &c = GetParam();
    TfrmLancamento *f = abre();
    ASSERT_NE(f, nullptr);
    // The dialog lambda checks that it is asked for party 1 with the current number A, then
    // answers invoice 11 "B".
    f->dialogoNF = [](qint64 cliente, const QString &numero) {
        EXPECT_EQ(cliente, 1);
        EXPECT_EQ(numero, QStringLiteral("A"));
        return std::optional<QPair<qint64, QString>>(qMakePair(qint64(11), QStringLiteral("B")));
    };
    digitaEConfirma(f->dbeID_Adq_Vend, QStringLiteral("1"));
    if (c.numero) {
        // An empty number goes through digita's Backspace branch. The focus move to the
        // description commits the field.
        digita(f->dbeNr_NF, QLatin1String(c.numero));
        f->dbeDescricao->setFocus();
    } else {
        f->dbeNr_NF->setFocus();
        // Insert on the number field calls the invoice dialog, and its answer fills the field.
        QTest::keyClick(f->dbeNr_NF, Qt::Key_Insert);
        EXPECT_EQ(f->dbeNr_NF->text(), QStringLiteral("B"));
    }
    // No message may appear: B belongs to party 1, and a cleared number is accepted.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_TRUE(f->btnSalvarClick());
    EXPECT_EQ(status.last(), QStringLiteral("Lançamento gravado com êxito!"));
    // Null is checked apart from the value, because toInt on a null QVariant also gives 0.
    EXPECT_EQ(nfDoLancamento(1).isNull(), c.nfGravada.isNull());
    EXPECT_EQ(nfDoLancamento(1).toInt(), c.nfGravada.toInt());
    EXPECT_EQ(valorNF(10), c.valor10);
    EXPECT_EQ(valorNF(11), c.valor11);
    EXPECT_EQ(acoesLog(QStringLiteral("LANCTO"), QStringLiteral("1-3-100,00")),
              QStringList(QStringLiteral("Inclusão de Lançamento")));
    // With OPERADOR_GESTOR the form is reset after the save.
    EXPECT_TRUE(f->dbeID_Adq_Vend->text().isEmpty());
}

// Typing B and picking B in the dialog must give the same result. Clearing the number leaves ID_NF
// null and both invoices at 0.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    NFDoLancamento,
    testing::Values(CasoNFLancamento{"numeroDeOutraNF", "B", QVariant(11), 0.0, 100.0},
                    CasoNFLancamento{"dialogoDevolveOutraNF", nullptr, QVariant(11), 0.0, 100.0},
                    CasoNFLancamento{"numeroApagadoDesvincula", "", QVariant(), 0.0, 0.0}),
    [](const auto &i) { return std::string(i.param.nome); });

// Invoice C belongs to party 2, so typing it for party 1 shows the not-registered message, and the
// entry keeps invoice 10.
TEST_F(FormLancamento, numeroDeOutroClienteNaoEAceito)
{
    TfrmLancamento *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->dbeID_Adq_Vend, QStringLiteral("1"));
    digita(f->dbeNr_NF, QStringLiteral("C"));
    f->dbeDescricao->setFocus();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("NF C não cadastrada!"));
    EXPECT_EQ(f->atual()->nf, 10);
}

TEST_F(FormLancamento, incluiEAlteraComAChaveDoLog)
{
    // Party 12 has no entries, so loading it creates an unsaved entry with id 0. The first save
    // inserts entry 2, and the second save of the same key is logged as a change.
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (12, 'NOVO')"));
    TfrmLancamento *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->dbeID_Adq_Vend, QStringLiteral("12"));
    // A party without entries gets one new entry at once.
    ASSERT_NE(f->atual(), nullptr);
    EXPECT_EQ(f->atual()->id, 0);
    digita(f->dbeID_Despesa, QStringLiteral("3"));
    // The dot is read as a thousands separator: the value is stored as 1500 and logged as
    // 1.500,00.
    digita(f->dbeValor, QStringLiteral("1.500"));
    f->cbClassificador->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand for the form to
    // pick up the choice.
    emit f->cbClassificador->activated(1);
    ASSERT_TRUE(f->btnSalvarClick());
    EXPECT_EQ(
        valorBanco(QStringLiteral("SELECT VALOR FROM LANCAMENTO WHERE ID_LCTO = 2")).toDouble(),
        1500.0);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT CLASSIFICADOR FROM LANCAMENTO WHERE ID_LCTO = 2"))
                  .toString(),
              QStringLiteral("ANA"));
    EXPECT_EQ(UltimaChaveGravada.toString(), QStringLiteral("2"));
    // An entry without invoice is saved without touching any invoice.
    EXPECT_TRUE(nfDoLancamento(2).isNull());
    EXPECT_EQ(valorNF(10), 999.0);
    // Loading party 12 again finds entry 2 in the database, so the next save is an update.
    digitaEConfirma(f->dbeID_Adq_Vend, QStringLiteral("12"));
    digita(f->dbeDescricao, QStringLiteral("Revisado"));
    ASSERT_TRUE(f->btnSalvarClick());
    EXPECT_EQ(acoesLog(QStringLiteral("LANCTO"), QStringLiteral("12-3-1.500,00")),
              QStringList({QStringLiteral("Inclusão de Lançamento"),
                           QStringLiteral("Alteração de Lançamento")}));
}

TEST_F(FormLancamento, excluirRecalculaANota)
{
    // Invoice 10 is set to its true total first, so the recalculation to 0 after the delete is
    // visible.
    executa(QStringLiteral("UPDATE NF SET VALOR = 100 WHERE ID_NF = 10"));
    TfrmLancamento *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->dbeID_Adq_Vend, QStringLiteral("1"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Excluir o Lançamento selecionado?"));
    EXPECT_EQ(contaLinhas(QStringLiteral("LANCAMENTO")), 0);
    EXPECT_EQ(valorNF(10), 0.0);
    // The deletion key joins party 1, expense 3 and 100,00 with no separator, giving 13100,00.
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de Lançamento: 13100,00")));
    EXPECT_EQ(acoesLog(QStringLiteral("LANCTO"), QStringLiteral("13100,00")),
              QStringList(QStringLiteral("Exclusão de Lançamento")));
    EXPECT_EQ(status.last(), QStringLiteral("Lançamento excluído com êxito!"));
    EXPECT_EQ(f->edNome->text(), QStringLiteral("CLIENTE UM"));
}

TEST_F(FormLancamento, pesquisaF2PosicionaAGradeSemTrocarAParte)
{
    executa(QStringLiteral("INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, ID_DESPESA, DESCRICAO) "
                           "VALUES (2, 1, 3, 'Segundo')"));
    TfrmLancamento *f = abre();
    ASSERT_NE(f, nullptr);
    PedidoPesquisa pedido;
    // Records the search request and answers entry 2.
    f->pesquisa = [&pedido](const PedidoPesquisa &p) {
        pedido = p;
        return QVariant(QStringLiteral("2"));
    };
    digitaEConfirma(f->dbeID_Adq_Vend, QStringLiteral("1"));
    QTest::keyClick(f->dbgLcto, Qt::Key_F2);
    EXPECT_EQ(pedido.tabela, QStringLiteral("LANCAMENTO"));
    // The search is limited to the loaded party through the "parte" parameter.
    EXPECT_EQ(pedido.filtro.params.value(QStringLiteral("parte")).toLongLong(), 1);
    // Entry 2 is grid row 1. Picking it shows its description, but the party, the database and the
    // LOG stay unchanged.
    EXPECT_EQ(f->dbgLcto->currentRow(), 1);
    EXPECT_EQ(f->dbeDescricao->text(), QStringLiteral("Segundo"));
    EXPECT_EQ(f->dbeID_Adq_Vend->text(), QStringLiteral("1"));
    EXPECT_EQ(f->parte(), 1);
    EXPECT_EQ(
        valorBanco(QStringLiteral("SELECT ID_ADQ_VEND FROM LANCAMENTO WHERE ID_LCTO = 2")).toInt(),
        1);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormLancamento, DISABLED_capturaDaJanela)
{
    // Fails at once unless the variable gives the path prefix for the PNG. The wait lets the
    // window paint before the grab.
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    TfrmLancamento *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->dbeID_Adq_Vend, QStringLiteral("1"));
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmLancamento.png")));
}

} // namespace
