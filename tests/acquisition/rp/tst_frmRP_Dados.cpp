/*
 * Drives the RP payment editor against a test database seeded with one RAS. It checks the saved
 * rows, the RAS's paid value and the per-operation balance after each action. The FormRP fixture
 * opens editors, loads a reference into edID_RAS and answers dialogs through the scripted
 * responses in roteiro. Each test queues its answers before the action that asks. MenuRP instead
 * registers the acquisition forms and launches editors from menu items.
 */
#include "acquisition/rp/uRP_Dados.h"
#include "app/dados/uDM.h"
#include "app/funcoes/uFunctionsX.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// A RAS of two operations (1000.00 and 500.00, the second an amendment) in US$.
class FormRP : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$ ')");
        executa("INSERT INTO RAS (ID_RAS, DOCUMENTO, ID_MOEDA, VR_PAGO) "
                "VALUES ('R1', 'DOC R1', '220', 0)");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 1000)");
        // ADITIVO = -1 sets the amendment mark on operation 2, just as -1 sets the cancellation
        // marks in the tests below.
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR, ADITIVO) "
                "VALUES ('R1', 2, 500, -1)");
    }
    void TearDown() override
    {
        // A QPointer becomes null once its widget is destroyed, so editors already closed and
        // deleted by a test are skipped.
        for (QWidget *w : m_abertos)
            if (w) {
                // An editor closed with unsaved work asks about it, so one No is queued per open
                // editor to discard that work.
                roteiro.respostas << QVariant::fromValue(R::Nao); // discard anything left
                w->close();
            }
        // Runs the deferred deletes so the editors are gone before the database is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Drops any unused answers so none carry into the next test.
        roteiro.respostas.clear();
        TesteBanco::TearDown();
    }

    // Returns the first column of the first row, or an invalid QVariant when no row matches or the
    // query fails; a failure is also reported.
    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    double pagoRAS() const { return le("SELECT VR_PAGO FROM RAS WHERE ID_RAS = 'R1'").toDouble(); }

    // Mode 1 gives rectification, as the retificacao test shows. A null ref opens the editor with
    // nothing loaded.
    TfrmRP_Dados *abre(int modo = 0, const char *ref = "R1")
    {
        auto *f = new TfrmRP_Dados(modo);
        m_abertos << f;
        f->show();
        if (ref) {
            campo<QLineEdit>(f, "edID_RAS")->setText(QLatin1String(ref));
            f->carrega();
        }
        return f;
    }

    template<typename T> static T *campo(QWidget *f, const char *nome)
    {
        // A missing child is reported as a test failure, and null is returned.
        T *w = f->findChild<T *>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static void digita(QWidget *f, const char *nome, const QString &texto)
    {
        // Unlike setText alone, the modified flag and the textEdited signal make the edit look
        // typed, so handlers of user edits run.
        auto *e = campo<QLineEdit>(f, nome);
        e->setText(texto);
        e->setModified(true);
        emit e->textEdited(texto);
    }
    static bool ativo(QWidget *f, const char *nome) { return campo<QWidget>(f, nome)->isEnabled(); }
    static QString saldo(QWidget *f, int linha)
    {
        // Column 8 of the operation grid holds the balance, formatted with dot thousands and comma
        // decimals, e.g. "1.000,00".
        return campo<QTableWidget>(f, "dbgOperacao")->item(linha, 8)->text();
    }
    // Triggers the grid's popup action directly by its object name.
    static void popup(QWidget *f, const char *acao) { campo<QAction>(f, acao)->trigger(); }

    // Giving the RP an NR_RP is what these tests treat as registered. cancelado is spliced in as
    // raw SQL, so the default leaves the column NULL.
    void registrado(const char *id, const char *cancelado = "NULL")
    {
        executa(QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, CANCELADO, DOCUMENTO) "
                               "VALUES ('R1', '%1', '240000000001', %2, 'D%1')")
                    .arg(QLatin1String(id), QLatin1String(cancelado)));
    }
    // n is the payment number within the operation (ID_PAGTO), and valor is raw SQL text.
    void linha(const char *rp, int op, int n, const char *valor)
    {
        executa(QStringLiteral("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, "
                               "VR_PAGO) VALUES ('R1', '%1', %2, %3, %4)")
                    .arg(QLatin1String(rp))
                    .arg(op)
                    .arg(n)
                    .arg(QLatin1String(valor)));
    }

    QList<QPointer<QWidget>> m_abertos;
};

// A payment from the start: the RP, its rows with the balance proposed, the balance and the
// RAS's paid value after each change, the negative-balance warning and a row deleted.
TEST_F(FormRP, pagaComSaldoEValorPagoACadaMudanca)
{
    TfrmRP_Dados *f = abre();
    EXPECT_EQ(f->windowTitle(), " RP (Registro de Pagamento)");
    EXPECT_EQ(campo<QLabel>(f, "lbVr_Pago")->text(), "Valor Pago: US$");
    // Nothing has been paid yet, so operation 1's balance is its full 1000.00.
    EXPECT_EQ(saldo(f, 0), "1.000,00");
    EXPECT_TRUE(ativo(f, "btnIncluir_RP"));
    // Rows cannot be added until an RP exists and is selected.
    EXPECT_FALSE(ativo(f, "btnIncluir_Pagto"));

    f->incluirPagamento();
    ASSERT_EQ(contaLinhas("RAS_RP", "ID_RAS = 'R1'"), 1);
    const QString idRp = le("SELECT ID_RP FROM RAS_RP").toString();
    // The new RP id starts with the current two-digit year and month.
    EXPECT_TRUE(idRp.startsWith(QDate::currentDate().toString("yyMM")));
    EXPECT_TRUE(le("SELECT DOCUMENTO FROM RAS_RP").isNull()); // RP/COPIADOCTO is off
    digita(f, "dbeDocumento", "PAG 1");
    digita(f, "dtData_Pagto", "10/01/2024");
    ASSERT_TRUE(f->salvarPagamento());
    EXPECT_EQ(le("SELECT DOCUMENTO FROM RAS_RP"), "PAG 1");
    EXPECT_EQ(le("SELECT DATA_PAGTO FROM RAS_RP").toDate(), QDate(2024, 1, 10));

    // Selecting operation 1 (grid row 0) picks it for the next new row.
    campo<QTableWidget>(f, "dbgOperacao")->setCurrentCell(0, 0);
    f->incluirLinha();
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao_RP")->text(), "1");
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVr_Pago")->text(), "1.000,00"); // the balance offered
    digita(f, "dbeVr_Pago", "400,00");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(
        le("SELECT VR_PAGO FROM RAS_RP_DADOS WHERE ID_OPERACAO = 1 AND ID_PAGTO = 1").toDouble(),
        400);
    // Paid value is the sum of the rows, 400, so the balance is 1000 − 400 = 600.
    EXPECT_EQ(pagoRAS(), 400);
    EXPECT_EQ(saldo(f, 0), "600,00");

    f->incluirLinha();
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVr_Pago")->text(), "600,00");
    // This 700 is over the 600 balance. The save goes through and warns once, giving paid 400 +
    // 700 = 1100 and balance −100.
    digita(f, "dbeVr_Pago", "700,00");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(roteiro.textos(),
              QStringList{"ATENÇÃO!!!\rSaldo do RAS R1 / Operação 1 está negativo!\r"
                          "Por favor verifique os valores dos RPs"});
    EXPECT_EQ(pagoRAS(), 1100);
    EXPECT_EQ(saldo(f, 0), "-100,00");

    auto *linhas = campo<QTableWidget>(f, "dbgRP_Dados");
    ASSERT_EQ(linhas->rowCount(), 2);
    // Row 1 is payment 2, the 700.
    f->selecionaLinha(1);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->excluirLinha();
    EXPECT_TRUE(
        roteiro.viu("Excluir o Pagamento 2 do RP " + idRp + " / RAS R1\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS"), 1);
    // Removing the 700 row restores paid 400 and balance 600.
    EXPECT_EQ(pagoRAS(), 400);
    EXPECT_EQ(saldo(f, 0), "600,00");

    // A row started and never saved is not in the database.
    f->incluirLinha();
    f->excluirLinha();
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS"), 1);
}

// Cancelling with charge leaves the RP out of the balance and the paid value; the undo brings
// it back with its mark, and answering No on a cancelled RP only switches the mark.
TEST_F(FormRP, cancelaComCobrancaEDesfaz)
{
    // A registered RP paying 300 on operation 1, with the RAS's paid value set to match, gives a
    // balance of 1000 − 300 = 700.
    registrado("2401");
    linha("2401", 1, 1, "300");
    executa("UPDATE RAS SET VR_PAGO = 300");
    TfrmRP_Dados *f = abre();
    EXPECT_EQ(saldo(f, 0), "700,00");

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // With charge, both CANCELADO and CANC_COBR get -1, and the 300 leaves the paid value and the
    // balance.
    popup(f, "CancelamentocomCobrana1");
    EXPECT_TRUE(roteiro.viu("Cancelar o RP 2401 / RAS R1\rConfirma o Cancelamento?"));
    EXPECT_EQ(le("SELECT CANCELADO FROM RAS_RP").toInt(), -1);
    EXPECT_EQ(le("SELECT CANC_COBR FROM RAS_RP").toInt(), -1);
    EXPECT_EQ(pagoRAS(), 0);
    EXPECT_EQ(saldo(f, 0), "1.000,00");
    // A cancelled-with-charge RP is drawn in purple in the RP grid; the later red is for cancelled
    // without charge.
    EXPECT_EQ(campo<QTableWidget>(f, "dbgRP")->item(0, 0)->foreground().color(),
              QColor(128, 0, 128));

    // On an RP that is already cancelled, answering No to the no-charge action only clears
    // CANC_COBR, and CANCELADO stays.
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    popup(f, "CancelamentosemCobrana1");
    EXPECT_TRUE(le("SELECT CANC_COBR FROM RAS_RP").isNull());
    EXPECT_EQ(le("SELECT CANCELADO FROM RAS_RP").toInt(), -1);
    EXPECT_EQ(campo<QTableWidget>(f, "dbgRP")->item(0, 0)->foreground().color(), QColor(Qt::red));

    // CANCELADO is set to 1, with a date, to show that the undo clears both fields whatever the
    // mark's value while CANC_COBR survives.
    executa("UPDATE RAS_RP SET CANCELADO = 1, CANC_COBR = -1, DATA_CANCELAMENTO = '2024-02-01'");
    popup(f, "DesfazerCancelamento1");
    EXPECT_TRUE(le("SELECT CANCELADO FROM RAS_RP").isNull());
    EXPECT_TRUE(le("SELECT DATA_CANCELAMENTO FROM RAS_RP").isNull());
    EXPECT_EQ(le("SELECT CANC_COBR FROM RAS_RP").toInt(), -1);
    // The undo counts the 300 again: paid 300, balance 700.
    EXPECT_EQ(pagoRAS(), 300);
    EXPECT_EQ(saldo(f, 0), "700,00");
}

// A cancellation refused (RP not registered) or declined (live RP, No) leaves no charge mark.
TEST_F(FormRP, cancelamentoRecusadoNaoDeixaMarca)
{
    // RP 2401 has no NR_RP, so it is unregistered. It is the first row, current after loading.
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', '2401')");
    registrado("2402");
    TfrmRP_Dados *f = abre();
    ASSERT_EQ(campo<QTableWidget>(f, "dbgRP")->rowCount(), 2);

    popup(f, "CancelamentocomCobrana1");
    // Cancelling an unregistered RP is refused with an error-type message and no question.
    EXPECT_EQ(roteiro.textos(), QStringList{"RP 2401 / RAS R1\rainda não registrado!"});
    EXPECT_EQ(roteiro.vistas.first().tipo, "erro");

    // Moves to 2402, the registered one.
    f->selecionaPagamento(1);
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    popup(f, "CancelamentocomCobrana1");
    // Declined, neither RP gets either mark.
    EXPECT_EQ(contaLinhas("RAS_RP", "CANCELADO IS NOT NULL OR CANC_COBR IS NOT NULL"), 0);
}

// A new row started under one operation and moved to another before saving takes the next
// number of the operation it is saved under.
TEST_F(FormRP, linhaNovaMovidaParaOutraOperacao)
{
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', '2401')");
    // Operation 2 already has payment 1 of 100, so its balance is 500 − 100 = 400.
    linha("2401", 2, 1, "100");
    TfrmRP_Dados *f = abre();
    f->selecionaOperacao(0);
    f->incluirLinha();
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVr_Pago")->text(), "1.000,00");
    f->selecionaOperacao(1); // moving in the operation list chooses the row's operation
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao_RP")->text(), "2");
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVr_Pago")->text(), "400,00");

    // An operation number absent from the RAS fails the check with a message.
    digita(f, "dbeID_Operacao_RP", "9");
    EXPECT_FALSE(f->confereOperacao());
    EXPECT_EQ(roteiro.textos(), QStringList{"Operação 9não cadastrada neste RAS"});
    digita(f, "dbeID_Operacao_RP", "2");
    ASSERT_TRUE(f->salvarLinha());
    // Saved under operation 2, the row takes payment number 2 after the existing 1, and nothing is
    // written under operation 1.
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS", "ID_OPERACAO = 2 AND ID_PAGTO = 2 AND VR_PAGO = 400"), 1);
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS", "ID_OPERACAO = 1"), 0);
    // Paid 100 + 400 = 500, and operation 2's balance is 500 − 500 = 0.
    EXPECT_EQ(pagoRAS(), 500);
    EXPECT_EQ(saldo(f, 1), "0,00");
}

// In normal mode a registered RP and its rows are locked but for the cancellation marks.
TEST_F(FormRP, rpRegistradoTravado)
{
    registrado("2401");
    linha("2401", 1, 1, "300");
    TfrmRP_Dados *f = abre();
    // Every field and button that would change the registered RP or its rows is disabled.
    for (const char *nome : {"dbeDocumento",
                             "dtData_Pagto",
                             "btnSalvar_RP",
                             "btnExcluir_RP",
                             "btnIncluir_Pagto",
                             "btnSalvar_Pagto",
                             "btnExcluir_Pagto",
                             "dbeVr_Pago"})
        EXPECT_FALSE(ativo(f, nome)) << nome;
    // Cancelling, moving in the RP grid and starting a new RP stay available.
    EXPECT_TRUE(ativo(f, "btnCancelar_RP"));
    EXPECT_TRUE(ativo(f, "dbgRP"));
    EXPECT_TRUE(ativo(f, "btnIncluir_RP"));

    // The keys of the grids reach the actions, which refuse.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete on both grids and Insert on the rows grid each reach an action that refuses with a
    // message. With the refused save that makes four messages, and no row is added or removed.
    QCoreApplication::sendEvent(campo<QTableWidget>(f, "dbgRP"), &del);
    QCoreApplication::sendEvent(campo<QTableWidget>(f, "dbgRP_Dados"), &del);
    QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(campo<QTableWidget>(f, "dbgRP_Dados"), &ins);
    EXPECT_FALSE(f->salvarPagamento());
    EXPECT_EQ(roteiro.textos().size(), 4);
    EXPECT_TRUE(roteiro.viu("RP 2401 / RAS R1\rjá registrado!"));
    EXPECT_EQ(contaLinhas("RAS_RP"), 1);
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS"), 1);

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // Cancellation is still allowed on a registered RP.
    f->cancelarPagamento();
    EXPECT_EQ(le("SELECT CANCELADO FROM RAS_RP").toInt(), -1);
}

// Rectification lists registered RPs only, adds and removes nothing, and marks every save.
TEST_F(FormRP, retificacao)
{
    // With only an unregistered RP, rectification finds nothing, warns, clears the reference and
    // keeps new-RP off.
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', '2401')");
    TfrmRP_Dados *f = abre(1);
    EXPECT_TRUE(campo<QLabel>(f, "lbRetif_Dados")->isVisibleTo(f));
    EXPECT_EQ(roteiro.textos(), QStringList{"RAS R1 não possui RPs registrados!"});
    EXPECT_EQ(campo<QLineEdit>(f, "edID_RAS")->text(), "");
    EXPECT_FALSE(ativo(f, "btnIncluir_RP"));

    registrado("2402");
    // Earlier rectification data is seeded so that the next save can be seen resetting it.
    executa("UPDATE RAS_RP SET RETIFICACAO = 1, DATA_RETIFICACAO = '2024-01-01', "
            "ID_LOTE_RETIF = 3, ARQ_XML_RETIF = 'X.XML' WHERE ID_RP = '2402'");
    linha("2402", 1, 1, "300");
    campo<QLineEdit>(f, "edID_RAS")->setText("R1");
    f->carrega();
    ASSERT_EQ(campo<QTableWidget>(f, "dbgRP")->rowCount(), 1);
    // In rectification nothing can be added, deleted, cancelled by button or moved to another
    // operation; the document and amount stay editable.
    for (const char *nome : {"btnIncluir_RP",
                             "btnExcluir_RP",
                             "btnCancelar_RP",
                             "dbeID_Operacao_RP",
                             "btnIncluir_Pagto",
                             "btnExcluir_Pagto"})
        EXPECT_FALSE(ativo(f, nome)) << nome;
    EXPECT_TRUE(ativo(f, "dbeDocumento"));
    EXPECT_TRUE(ativo(f, "dbeVr_Pago"));

    QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // Insert on the RP grid and Delete on the rows grid change nothing in this mode.
    QCoreApplication::sendEvent(campo<QTableWidget>(f, "dbgRP"), &ins);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(campo<QTableWidget>(f, "dbgRP_Dados"), &del);
    EXPECT_EQ(contaLinhas("RAS_RP"), 2);
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS"), 1);

    digita(f, "dbeVr_Pago", "250,00");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(pagoRAS(), 250);
    // Saving a row sets RETIFICACAO to -1 and clears the date, batch and XML file of the previous
    // rectification.
    EXPECT_EQ(contaLinhas("RAS_RP",
                          "ID_RP = '2402' AND RETIFICACAO = -1 AND DATA_RETIFICACAO IS NULL AND "
                          "ID_LOTE_RETIF IS NULL AND ARQ_XML_RETIF IS NULL"),
              1);
    // The mark is reset to 1 to show that an RP save also sets it back to -1.
    executa("UPDATE RAS_RP SET RETIFICACAO = 1");
    digita(f, "dbeDocumento", "NOVO");
    ASSERT_TRUE(f->salvarPagamento());
    EXPECT_EQ(contaLinhas("RAS_RP", "DOCUMENTO = 'NOVO' AND RETIFICACAO = -1"), 1);

    // The grid's popup still cancels, with its charge mark.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // The popup cancel still works here and removes the 300 from the paid value.
    popup(f, "CancelamentocomCobrana1");
    EXPECT_EQ(contaLinhas("RAS_RP", "ID_RP = '2402' AND CANCELADO = -1 AND CANC_COBR = -1"), 1);
    EXPECT_EQ(pagoRAS(), 0);
}

// RP/COPIADOCTO copies the RAS's document; RAS/LIMDTPG warns about a date after today.
TEST_F(FormRP, chavesDoIni)
{
    // The value is given with spaces and in lower case, and it still switches copying on.
    GravaIni("PRAVENTO.INI", "RP", "COPIADOCTO", " true ");
    GravaIni("PRAVENTO.INI", "RAS", "LIMDTPG", "TRUE");
    TfrmRP_Dados *f = abre();
    f->incluirPagamento();
    // The RP's document is copied from the RAS's DOCUMENTO.
    EXPECT_EQ(le("SELECT DOCUMENTO FROM RAS_RP"), "DOC R1");
    digita(f, "dtData_Pagto", QDate::currentDate().toString("dd/MM/yyyy"));
    f->confereData();
    // A payment dated today raises no message.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    digita(f, "dtData_Pagto", QDate::currentDate().addDays(1).toString("dd/MM/yyyy"));
    f->confereData();
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Data de Pagamento não pode ser superior à data atual!"});
    EXPECT_TRUE(f->salvarPagamento()); // a warning, not a refusal
}

// Closed with a row typed and not saved, the editor asks; "Não" discards it.
TEST_F(FormRP, fechaPerguntandoPelaLinhaPendente)
{
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', '2401')");
    // Guarded so that the editor's deletion after closing can be checked.
    QPointer<TfrmRP_Dados> f = abre();
    f->incluirLinha();
    roteiro.respostas = {QVariant::fromValue(R::Cancelar)};
    // Cancel at the unsaved-row prompt keeps the editor open.
    EXPECT_FALSE(f->close());
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    EXPECT_TRUE(f->close());
    // The closed editor is deleted once the deferred deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    // The discarded row was never written.
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS"), 0);
}

// The reference is typed in upper case; Enter loads, and the focus leaving afterwards does not
// load (nor warn) again.
TEST_F(FormRP, referenciaDigitadaCarregaUmaVez)
{
    TfrmRP_Dados *f = abre(0, nullptr);
    auto *ed = campo<QLineEdit>(f, "edID_RAS");
    QTest::keyClicks(ed, "xx");
    // Lower-case typing ends up in upper case in the field.
    EXPECT_EQ(ed->text(), "XX");
    QTest::keyClick(ed, Qt::Key_Return);
    // The editingFinished that follows Return, as when the focus leaves, must not load again, so
    // only one not-found message appears.
    emit ed->editingFinished();
    EXPECT_EQ(roteiro.textos(), QStringList{"RAS XX não cadastrado!"});
    EXPECT_FALSE(ativo(f, "btnIncluir_RP"));
    ed->clear();
    QTest::keyClicks(ed, "r1");
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(f->editor().referencia(), "R1");
    EXPECT_TRUE(ativo(f, "btnIncluir_RP"));
}

class MenuRP : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // Registers the acquisition forms so that menu items can launch them; TearDown removes the
        // two that these tests use.
        registraFormsAquisicao();
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmRP_Dados"));
        removeForm(QStringLiteral("TfrmRAS_Dados"));
        TesteBanco::TearDown();
    }
};

// Both RP items open an editor of their own, each in its item's mode.
TEST_F(MenuRP, itensAbremOEditorNoSeuModo)
{
    const ItemMenu *inclusao = itemMenu("RAS_RPInclusaoAlteracao1");
    const ItemMenu *retif = itemMenu("RAS_RPRetificacao1");
    ASSERT_TRUE(inclusao && retif);
    // Each launch gets its item's own mode, and the two launches give separate editors, only the
    // second one in rectification.
    auto *a = qobject_cast<TfrmRP_Dados *>(lancaForm(inclusao->abre, modoDoItem(*inclusao)));
    auto *b = qobject_cast<TfrmRP_Dados *>(lancaForm(retif->abre, modoDoItem(*retif)));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->retificacao());
    EXPECT_TRUE(b->retificacao());
    EXPECT_TRUE(a->isVisible());
    a->close();
    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
