/*
 * Tests the mass-selection list forms for RAS deletion, RP deletion, archiving and recovery, and
 * RAS duplication against the test database, along with the menu that opens them. The fixture
 * seeds one company, one currency and five RAS records inserted out of order. Helpers fill a list
 * by answering its selection filter, read the ticked-row counter, send keys to the grid and read
 * one column. Each test ticks rows, clicks a button, then checks the RAS and LOG tables and the
 * messages recorded in roteiro. Any call that reloads a list opens the modal filter, so an
 * AtendeFiltro must be alive around that call to answer it.
 */
#include "acquisition/listas/uRAS_Duplicar.h"
#include "acquisition/listas/uRAS_Excl.h"
#include "acquisition/listas/uRAS_Inativos.h"
#include "acquisition/listas/uRAS_RP_Excl.h"
#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/filtro/uFiltrarSelecao.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "db/dataset/DataSet.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the selection filter whenever it opens modally: "Selecionar" (or closes it).
class AtendeFiltro
{
public:
    // The zero-interval timer fires on every event-loop pass, including passes inside a modal
    // dialog's own loop, so it can answer the filter while the caller is still blocked. With
    // seleciona false, or when btnSelecionarClick returns false, the dialog is rejected instead.
    explicit AtendeFiltro(bool seleciona = true)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, seleciona] {
            if (auto *d = qobject_cast<TfrmFiltrarSelecao *>(QApplication::activeModalWidget())) {
                // Counts the ticks that found the filter as the active modal widget; tests compare
                // it with the number of reloads they expect.
                ++vezes;
                if (!seleciona || !d->btnSelecionarClick())
                    d->reject();
            }
        });
        m_timer.start();
    }
    int vezes = 0;

private:
    // The timer lives exactly as long as the object, so putting an AtendeFiltro in an inner block
    // limits the answering to that block.
    QTimer m_timer;
};

class Listas : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // The session and the PeriodoFiltro singleton outlive a single test; clearing them keeps
        // an earlier test's user or period bounds from narrowing this list.
        sessao() = Sessao{};
        PeriodoFiltro::instancia().setInicial({});
        PeriodoFiltro::instancia().setFinal({});
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'ACME')");
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')");
        // The insertion order R5, R3, R1, R4, R2 makes the later check for R1..R5 prove the list
        // sorts by ID_RAS rather than keeping insertion order; every record has VR_TOTAL 10 in
        // currency 220.
        for (const char *r : {"R5", "R3", "R1", "R4", "R2"})
            executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, "
                                   "VR_TOTAL) VALUES ('%1', 1, 1, '220', 10)")
                        .arg(QLatin1String(r)));
    }
    // The list as the filter fills it when the form shows.
    static void enche(FormListaMarcada &f)
    {
        AtendeFiltro atende;
        f.recarrega();
        // ASSERT_EQ here only returns from this helper, not from the calling test; one reload must
        // show the filter exactly once.
        ASSERT_EQ(atende.vezes, 1);
    }
    static QString contador(FormListaMarcada &f)
    {
        return f.findChild<QLabel *>("lbNumSel")->text();
    }
    static void tecla(FormListaMarcada &f, Qt::Key k)
    {
        // Each form names its own grid in its configuration, so the key goes to whichever grid
        // that form uses.
        QTest::keyClick(f.findChild<QTableView *>(f.configuracao().nomeGrade), k);
    }
    static QStringList coluna(FormListaMarcada &f, const QString &campo)
    {
        QStringList r;
        // The field index is looked up once, then each record's value is read by row through
        // valorEm.
        const int c = f.lista().indiceCampo(campo);
        for (int i = 0; i < f.lista().recordCount(); ++i)
            r << f.lista().valorEm(i, c).toString();
        return r;
    }
};

// The counter always equals the ticked rows: clicks and keys on rows, Marcar and Desmarcar
// Todos, and a reload that starts again from nothing ticked.
TEST_F(Listas, contadorSegueAsMarcas)
{
    TfrmRAS_Excl frm;
    enche(frm);
    EXPECT_EQ(coluna(frm, "ID_RAS"), QStringList({"R1", "R2", "R3", "R4", "R5"}));
    EXPECT_EQ(contador(frm), "0");

    auto *grade = frm.findChild<QTableView *>("dbgRAS");
    // The list is already filled, so showing the form does not reopen the filter; if it did, no
    // AtendeFiltro is alive here to answer it.
    frm.show(); // already filled: a second show does not reload
    // Clicking the centre of row 1 (R2 after sorting) ticks it, so the counter reads 1.
    QTest::mouseClick(grade->viewport(),
                      Qt::LeftButton,
                      {},
                      grade->visualRect(grade->model()->index(1, 0)).center());
    EXPECT_EQ(contador(frm), "1");
    // Space toggles the current row, which is the one just clicked, so the counter drops back to
    // 0.
    tecla(frm, Qt::Key_Space); // the same row again
    EXPECT_EQ(contador(frm), "0");
    // Return ticks one row and alternaLinha(3) ticks another, so the counter then reads 2.
    tecla(frm, Qt::Key_Return);
    frm.alternaLinha(3);
    EXPECT_EQ(contador(frm), "2");
    // Insert and F2 neither tick rows nor add records: the counter stays at 2 and the list keeps
    // five records.
    tecla(frm, Qt::Key_Insert);
    tecla(frm, Qt::Key_F2);
    EXPECT_EQ(contador(frm), "2");
    EXPECT_EQ(frm.lista().recordCount(), 5);

    // Marcar ticks all five rows; unticking row 0 leaves 4; Desmarcar clears every tick.
    QTest::mouseClick(frm.findChild<QPushButton *>("btnMarcar"), Qt::LeftButton);
    EXPECT_EQ(contador(frm), "5");
    frm.alternaLinha(0);
    EXPECT_EQ(contador(frm), "4");
    QTest::mouseClick(frm.findChild<QPushButton *>("btnDesmarcar"), Qt::LeftButton);
    EXPECT_EQ(contador(frm), "0");

    // Row 2 is ticked before F5 so the test can show that the reload, answered once through the
    // filter, drops every tick while keeping all five records.
    frm.alternaLinha(2);
    {
        AtendeFiltro atende;
        tecla(frm, Qt::Key_F5);
        EXPECT_EQ(atende.vezes, 1);
    }
    EXPECT_EQ(contador(frm), "0");
    EXPECT_EQ(frm.selecionados(), 0);
    EXPECT_EQ(frm.lista().recordCount(), 5);
    frm.close();
}

// Only the ticked records go, each with its audit row; one deleted elsewhere meanwhile gets
// none; the list is then rebuilt.
TEST_F(Listas, excluirApagaOsMarcados)
{
    TfrmRAS_Excl frm;
    enche(frm);
    for (int i : {0, 2, 4})
        frm.alternaLinha(i); // R1, R3, R5
    // R3 disappears from the database after it was ticked, so the run must skip it without
    // failing.
    executa("DELETE FROM RAS WHERE ID_RAS = 'R3'");
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim)};
    // After the run the list is rebuilt through the filter, which is why this counts exactly one
    // answer.
    AtendeFiltro atende;
    QTest::mouseClick(frm.findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    // On failure, the texts of every shown message are printed to help diagnosis.
    EXPECT_EQ(atende.vezes, 1) << roteiro.textos().join(" / ").toStdString();
    // Five records minus R3 (deleted directly) minus R1 and R5 (deleted by the run) leaves 2, with
    // one audit row for each of the two records the run deleted.
    EXPECT_EQ(contaLinhas("RAS"), 2);
    EXPECT_EQ(contaLinhas("LOG", "ACAO = 'Exclusão de RAS em Massa'"), 2);
    EXPECT_EQ(contaLinhas("LOG", "ID_PROC = 'R3'"), 0);
    EXPECT_EQ(coluna(frm, "ID_RAS"), QStringList({"R2", "R4"}));
    EXPECT_EQ(contador(frm), "0");
}

// "Não" deletes nothing; an empty list asks nothing.
TEST_F(Listas, naoOuListaVaziaNaoApagam)
{
    TfrmRAS_Excl frm;
    enche(frm);
    frm.marcaTodos();
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)};
    {
        AtendeFiltro atende;
        QTest::mouseClick(frm.findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    }
    EXPECT_EQ(contaLinhas("RAS"), 5);
    // Only the confirmation question was shown; answering Não removed none of the five records.
    EXPECT_EQ(roteiro.vistas.size(), 1);

    // Recreating the dataset leaves the list with no records, and a click on an empty list shows
    // no further message.
    frm.lista().criaDataSet();
    QTest::mouseClick(frm.findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

// The right is asked again of the profile when the run starts: taken away after login, the run
// does not start.
TEST_F(Listas, permissaoConferidaAoRodar)
{
    // The stored profile grants only right 77, while the session set up below still claims both 77
    // and 78.
    executa("INSERT INTO PERFIL (ID_PERFIL, DESCRICAO, PERMISSOES) VALUES (7, 'OPER', '77;')");
    executa("INSERT INTO USUARIO (ID_USUARIO, NOME, ID_PERFIL) VALUES (7, 'JOAO', 7)");
    sessao().sUsuario = "JOAO";
    sessao().sPermissoes = "77;78;"; // as it was at login
    // The form requires rights 78 and 77; the run checks them against the profile in the database,
    // finds 78 missing, shows a warning and deletes nothing.
    TfrmRAS_Excl frm({78, 77});
    enche(frm);
    frm.marcaTodos();
    QTest::mouseClick(frm.findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
    EXPECT_EQ(contaLinhas("RAS"), 5);

    // Once the profile grants 78, the same click gets as far as the confirmation question, which
    // is answered Não.
    executa("UPDATE PERFIL SET PERMISSOES = '77;78;'");
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)};
    AtendeFiltro atende;
    QTest::mouseClick(frm.findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().tipo, "pergunta");
}

// The RP form deletes by (ID_RAS, ID_RP) and leaves the paid value of the RAS right.
TEST_F(Listas, exclusaoDeRPAcertaOValorPago)
{
    // R1's paid value of 30 is the sum of P1's 10 and P2's 20.
    executa("UPDATE RAS SET VR_PAGO = 30 WHERE ID_RAS = 'R1'");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'P1')");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'P2')");
    executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
            "VALUES ('R1', 'P1', 1, 1, 10)");
    executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
            "VALUES ('R1', 'P2', 1, 1, 20)");
    TfrmRAS_RP_Excl frm;
    enche(frm);
    ASSERT_EQ(coluna(frm, "ID_RP"), QStringList({"P1", "P2"}));
    // Row 1 is P2 after sorting, so only that RP is ticked.
    frm.alternaLinha(1);
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim)};
    AtendeFiltro atende;
    QTest::mouseClick(frm.findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(contaLinhas("RAS_RP", "ID_RP = 'P1'"), 1);
    EXPECT_EQ(contaLinhas("RAS_RP", "ID_RP = 'P2'"), 0);
    // With P2 gone, R1's paid value is recomputed from P1 alone: 30 - 20 = 10.
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = 'R1' AND VR_PAGO = 10"), 1);
    // The audit row identifies the deleted RP by joining both keys as "R1 - P2".
    EXPECT_EQ(contaLinhas("LOG", "TIPO_PROC = 'RP' AND ID_PROC = 'R1 - P2'"), 1);
}

// A run with a conflict moves the others and names the one left where it was.
TEST_F(Listas, arquivoNomeiaOsNaoMovidos)
{
    executa("INSERT INTO RAS_INATIVOS (ID_RAS) VALUES ('R2')");
    // Argument 1 selects archiving, so the button reads &Arquivar; 0 selects recovery, which reads
    // &Recuperar.
    TfrmRAS_Inativos frm(1);
    EXPECT_EQ(frm.findChild<QPushButton *>("btnArquivar")->text(), "&Arquivar");
    enche(frm);
    // Ticks R1, R2 and R3, where R2 is already in the archive.
    for (int i : {0, 1, 2})
        frm.alternaLinha(i);
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim)};
    {
        AtendeFiltro atende;
        QTest::mouseClick(frm.findChild<QPushButton *>("btnArquivar"), Qt::LeftButton);
        EXPECT_EQ(atende.vezes, 1);
    }
    // The archive holds the earlier R2 plus the moved R1 and R3; R2 stays in RAS, and only the two
    // moved records get LOG rows.
    EXPECT_EQ(contaLinhas("RAS_INATIVOS"), 3);
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS IN ('R1', 'R3')"), 0);
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = 'R2'"), 1);
    EXPECT_EQ(contaLinhas("LOG"), 2);
    // The two messages are the question and the result; the result names R2 as left in place, with
    // "\r" separating its lines.
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].texto,
              "Processos selecionados arquivados com êxito!\rNão arquivados, já existentes na "
              "base de processos inativos: R2");

    // Recovery lists the archive.
    TfrmRAS_Inativos rec(0);
    EXPECT_EQ(rec.findChild<QPushButton *>("btnArquivar")->text(), "&Recuperar");
    enche(rec);
    // Recovery lists the archive contents sorted by ID_RAS.
    EXPECT_EQ(coluna(rec, "ID_RAS"), QStringList({"R1", "R2", "R3"}));
    rec.alternaLinha(0);
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim)};
    AtendeFiltro atende;
    QTest::mouseClick(rec.findChild<QPushButton *>("btnArquivar"), Qt::LeftButton);
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = 'R1'"), 1);
    EXPECT_EQ(roteiro.vistas.last().texto, "Processos selecionados recuperados com êxito!");
}

// The destination field stays disabled until a source loads, and an unknown source keeps it
// disabled. An existing destination is refused and cleared, leaving Duplicar disabled, while a new
// one enables it. A second click is refused because R9 now exists, yet both clicks record an
// "inicia" entry in andamento.
TEST_F(Listas, duplicarConfereODestinoECopia)
{
    TfrmRAS_Duplicar frm;
    auto *fonte = frm.findChild<QLineEdit *>("edID_RAS_Fonte");
    auto *destino = frm.findChild<QLineEdit *>("edID_RAS_Destino");
    auto *duplicar = frm.findChild<QPushButton *>("btnDuplicar");
    EXPECT_FALSE(destino->isEnabled());

    fonte->setText("NADA");
    frm.carregaFonte();
    EXPECT_EQ(roteiro.vistas.last().texto, "RAS NADA não encontrado!");
    EXPECT_FALSE(destino->isEnabled());

    fonte->setText("R1");
    frm.carregaFonte();
    // Source lookups show "code - name", and the total label carries the currency symbol.
    EXPECT_EQ(frm.findChild<QLineEdit *>("edAdquirente")->text(), "1 - ACME");
    EXPECT_EQ(frm.findChild<QLineEdit *>("edMoeda")->text(), "220 - DOLAR");
    EXPECT_EQ(frm.findChild<QLabel *>("lbVr_Total")->text(), "Valor Total: US$");
    destino->setText("R2");
    frm.confereDestino();
    EXPECT_EQ(roteiro.vistas.last().texto, "RAS R2 já cadastrado!");
    EXPECT_TRUE(destino->text().isEmpty());
    EXPECT_FALSE(duplicar->isEnabled());

    destino->setText("R9");
    frm.confereDestino();
    ASSERT_TRUE(duplicar->isEnabled());
    QTest::mouseClick(duplicar, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto, "RAS duplicado com êxito!\rRef. Novo RAS: R9");
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = 'R9' AND VR_TOTAL = 10"), 1);
    QTest::mouseClick(duplicar, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto, "RAS Destino já existente!");
    EXPECT_EQ(andamento.resumo("inicia").size(), 2);
}

// Registers the acquisition forms with the form launcher before each test and removes each of them
// by name afterwards, so no registration carries into later tests.
class MenuListas : public Listas
{
protected:
    void SetUp() override
    {
        Listas::SetUp();
        registraFormsAquisicao();
    }
    void TearDown() override
    {
        for (const char *f : {"TfrmRAS_Dados",
                              "TfrmRAS_Excl",
                              "TfrmRAS_RP_Excl",
                              "TfrmRAS_Inativos",
                              "TfrmRAS_Duplicar"})
            removeForm(QLatin1String(f));
        Listas::TearDown();
    }
};

// Each item opens its form once; the archive items open one window per mode.
TEST_F(MenuListas, itensAbremOsForms)
{
    // Rejects the filter every time it opens, so the list forms open empty; the duplication form
    // has no filter, so four answers are expected from five forms.
    AtendeFiltro atende(false);
    // The archive mode travels in ModoForm; forms launched with different modes are separate
    // windows.
    ModoForm arquivar, recuperar;
    arquivar.modoArquivamento = 1;
    recuperar.modoArquivamento = 0;
    QWidget *excl = lancaForm("TfrmRAS_Excl");
    QWidget *rp = lancaForm("TfrmRAS_RP_Excl");
    auto *arq = qobject_cast<TfrmRAS_Inativos *>(lancaForm("TfrmRAS_Inativos", arquivar));
    auto *rec = qobject_cast<TfrmRAS_Inativos *>(lancaForm("TfrmRAS_Inativos", recuperar));
    QWidget *dup = lancaForm("TfrmRAS_Duplicar");
    ASSERT_TRUE(excl && rp && arq && rec && dup);
    EXPECT_EQ(atende.vezes, 4); // each list form asked for its selection when it showed
    // Launching again returns the window already open and does not reopen the filter, so the count
    // stays 4.
    EXPECT_EQ(lancaForm("TfrmRAS_Excl"), excl);
    EXPECT_EQ(lancaForm("TfrmRAS_Inativos", arquivar), arq);
    EXPECT_EQ(atende.vezes, 4);
    EXPECT_NE(arq, rec);
    EXPECT_TRUE(arq->modoArquivamento());
    EXPECT_FALSE(rec->modoArquivamento());
    EXPECT_EQ(excl->windowTitle(), " Exclusão em Massa - RAS");
    EXPECT_EQ(rp->windowTitle(), " Exclusão em Massa - RP");
    EXPECT_EQ(arq->windowTitle(), " Processos Inativos - RAS");
    EXPECT_EQ(dup->windowTitle(), " Duplicação de RAS");
    // The archive and recovery forms require the same rights except the first, 87 for archiving
    // and 88 for recovery.
    EXPECT_EQ(arq->configuracao().permissoes, QList<int>({87, 85, 84, 9}));
    EXPECT_EQ(rec->configuracao().permissoes, QList<int>({88, 85, 84, 9}));
    for (QWidget *w : {excl, rp, static_cast<QWidget *>(arq), static_cast<QWidget *>(rec), dup})
        w->close();
}

} // namespace
