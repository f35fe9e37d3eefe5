/*
 * Drives the ProcVinc dialog on the RAS side against the database: modal entry through
 * abreProcVinc, check-digit messages on leaving the field and on saving, rectification marks and
 * the exclusion log, list colours, the Delete and Insert keys, renumbering, duplicate refusal and
 * the question asked on closing. SetUp builds R1 with ordinary operation 1 and amendment operation
 * 2 before each test. Message boxes take their answers from roteiro.respostas in order, and
 * roteiro.vistas and roteiro.textos hold what was shown. Widgets are found by object name:
 * "dbgNR_" or "dbeNR_" followed by DI or RE.
 */
#include "records/didre/ProcVinc.h"
#include "tests/records/didre/Fixture.h"
#include "tests/testsupport/Impressao.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FormProcVinc : public BaseProcVinc
{
protected:
    void SetUp() override
    {
        BaseProcVinc::SetUp();
        // Every test starts from R1 with unmarked operations 1 and 2.
        montaRegistro(ladoRAS());
    }
    PedidoProcVinc pedido(int operacao, bool retificacao) const
    {
        return {&ladoRAS(), QStringLiteral("R1"), operacao, retificacao};
    }
    static QTableWidget *lista(QWidget *f, const char *s)
    {
        return f->findChild<QTableWidget *>(QStringLiteral("dbgNR_") + s);
    }
    static QLineEdit *numero(QWidget *f, const char *s)
    {
        return f->findChild<QLineEdit *>(QStringLiteral("dbeNR_") + s);
    }
    static void clica(QWidget *f, const QString &nome)
    {
        QTest::mouseClick(f->findChild<QPushButton *>(nome), Qt::LeftButton);
    }
    static QStringList linhas(QTableWidget *g)
    {
        QStringList r;
        // Reads only column 0 and expects an item in every row.
        for (int i = 0; i < g->rowCount(); ++i)
            r << g->item(i, 0)->text();
        return r;
    }
    QString log(const QString &nome) const
    {
        QFile f(arquivo(nome));
        // A missing or unreadable file gives an empty string, so a contains() check on it fails.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void insereDI(int operacao, const QString &nr, const char *exclusao = "NULL")
    {
        // exclusao goes in as SQL text, so the default "NULL" stores a null and "1" stores the
        // number.
        executa(QStringLiteral("INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI, "
                               "EXCLUSAO) VALUES ('R1', %1, '%2', %3)")
                    .arg(operacao)
                    .arg(nr, QLatin1String(exclusao)));
    }
};

// The editors' entry: opened modally on the operation, a number typed and saved, closed.
TEST_F(FormProcVinc, entradaAbreGravaEFecha)
{
    bool viu = false;
    // If the dialog is never closed, after 10 s this closes whatever modal widget is active, so
    // abreProcVinc returns and the test fails instead of hanging.
    QTimer rede; // a safety net, gone with the test: never left waiting
    rede.setSingleShot(true);
    QObject::connect(&rede, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    rede.start(10000);
    // A zero timer runs only once the event loop is running, and here that loop belongs to the
    // modal dialog opened by abreProcVinc.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<ProcVinc *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        viu = true;
        EXPECT_EQ(d->objectName(), "frmRAS_Operacao_Proc_Vinc");
        EXPECT_EQ(d->windowTitle(), " Movimentação Temporária de Bens");
        clica(d, "btnIncluir_RE");
        QTest::keyClicks(numero(d, "RE"), kRE1);
        clica(d, "btnSalvar_RE");
        // Closing from the DI page ends abreProcVinc; the RE saved before stays stored.
        clica(d, "btnSair_DI");
    });
    abreProcVinc(pedido(1, false));
    EXPECT_TRUE(viu);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_RE", "NR_RE = '" + kRE1 + "' AND ID_OPERACAO = 1"), 1);
    EXPECT_EQ(marcas(ladoRAS(), 1), "0|2014-05-05|-"); // normal mode marks nothing
}

TEST_F(FormProcVinc, digitoVerificadoAoSairDoCampoEAoGravar)
{
    ProcVinc d(pedido(1, false));
    d.show();
    QLineEdit *e = numero(&d, "DI");
    d.incluir(TipoVinc::DI);
    QTest::keyClicks(e, kDIErrada);
    // Bare digits typed into the field come out formatted, so the field applies its own layout.
    EXPECT_EQ(e->text(), "14/0012345-6");
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    // Leaving the field shows the check-digit message once; the save shows it again, returns false
    // and writes no row.
    QApplication::sendEvent(e, &sai);
    EXPECT_EQ(roteiro.textos(), QStringList({"Número de DI inválido!"}));
    EXPECT_FALSE(d.salvar(TipoVinc::DI));
    EXPECT_EQ(roteiro.textos(), QStringList({"Número de DI inválido!", "Número de DI inválido!"}));
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI"), 0);
    // An RE is never tested.
    QLineEdit *re = numero(&d, "RE");
    d.incluir(TipoVinc::RE);
    QTest::keyClicks(re, QStringLiteral("999999999999"));
    QApplication::sendEvent(re, &sai);
    // The RE field, left or saved, adds no message: the count is still the two DI messages.
    EXPECT_EQ(roteiro.vistas.size(), 2);
    EXPECT_TRUE(d.salvar(TipoVinc::RE));

    e->clear();
    QTest::keyClicks(e, kDI1);
    ASSERT_TRUE(d.salvar(TipoVinc::DI));
    EXPECT_EQ(linhas(lista(&d, "DI")), QStringList({"14/0012345-5"}));
    // The corrected DI saves silently and the list shows it formatted.
    EXPECT_EQ(roteiro.vistas.size(), 2);
}

// In rectification a saved number and an excluded one both mark the record; the excluded row
// stays in the list, in red, and the exclusion is logged.
TEST_F(FormProcVinc, retificacaoMarcaAoGravarEAoExcluir)
{
    insereDI(1, kDI1);
    // ENVIADO -1 marks the row as sent, so the rectification exclusion below keeps it.
    executa("UPDATE RAS_OPERACAO_DI SET ENVIADO = -1");
    ProcVinc d(pedido(1, true));
    d.show();
    // The dialog opens with the number field holding the first stored number.
    EXPECT_EQ(numero(&d, "DI")->text(), "14/0012345-5");

    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim)};
    d.excluir(TipoVinc::DI);
    EXPECT_EQ(roteiro.vistas.at(0).texto,
              "Excluir a DI Vinculada " + kDI1 + "\rConfirma Exclusão?");
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI", "EXCLUSAO = -1 AND ENVIADO IS NULL"), 1);
    // Excluding in rectification sets RETIFICACAO to -1 and clears DATA_RETIFICACAO; the flagged
    // row stays in the list in red.
    EXPECT_EQ(marcas(ladoRAS(), 1), "-1|-|-");
    ASSERT_EQ(lista(&d, "DI")->rowCount(), 1);
    EXPECT_EQ(lista(&d, "DI")->item(0, 0)->foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(log("EXCLUSAO.LOG").contains("Exclusão de DI Vinculada à Operação 1: " + kDI1));

    // RETIFICACAO is reset so that the next save must set it again; DATA_RETIFICACAO is still
    // empty from the exclusion.
    executa("UPDATE RAS SET RETIFICACAO = 0");
    d.incluir(TipoVinc::DI);
    QTest::keyClicks(numero(&d, "DI"), kDI2);
    ASSERT_TRUE(d.salvar(TipoVinc::DI));
    EXPECT_EQ(marcas(ladoRAS(), 1), "-1|-|-");
}

TEST_F(FormProcVinc, retificacaoDeAditivoMarcaSoAOperacao)
{
    insereDI(2, kDI1);
    ProcVinc d(pedido(2, true));
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim)};
    d.excluir(TipoVinc::DI);
    // On amendment operation 2 only RETIF_ADITIVO is set; the record keeps its marks.
    EXPECT_EQ(marcas(ladoRAS(), 2), "0|2014-05-05|-1");
}

// Normal mode: Delete in the list asks and removes the row at once; a sent exclusion shows in
// purple; No keeps the row.
TEST_F(FormProcVinc, normalApagaPelaTeclaDelete)
{
    insereDI(1, kDI1);
    insereDI(1, kDI2, "1");
    ProcVinc d(pedido(1, false));
    d.show();
    QTableWidget *g = lista(&d, "DI");
    // The row with EXCLUSAO 1, listed second, is drawn in purple.
    EXPECT_EQ(g->item(1, 0)->foreground().color(), QColor(128, 0, 128));
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao),
                         QVariant::fromValue(Mensagens::Resposta::Sim)};
    // No keeps both rows; the second Delete, answered Yes, removes the current row, kDI1, at once.
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI"), 2);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI"), 1);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI", "NR_DI = '" + kDI2 + "'"), 1);
    EXPECT_EQ(linhas(g), QStringList({"15/0000001-0"}));
    // Normal mode marks nothing on the record.
    EXPECT_EQ(marcas(ladoRAS(), 1), "0|2014-05-05|-");
}

// Excluding a number typed but never saved drops only that number: the stored rows stay.
TEST_F(FormProcVinc, excluirNumeroNovoNaoApagaOutraLinha)
{
    insereDI(1, kDI1);
    ProcVinc d(pedido(1, false));
    d.show();
    // Insert in the list starts a new number, as incluir does.
    QTest::keyClick(lista(&d, "DI"), Qt::Key_Insert);
    QTest::keyClicks(numero(&d, "DI"), kDI2);
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim)};
    // The number typed but never saved is dropped without touching kDI1; the field returns to the
    // stored number and the log does not mention kDI2.
    d.excluir(TipoVinc::DI);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI", "NR_DI = '" + kDI1 + "'"), 1);
    EXPECT_EQ(numero(&d, "DI")->text(), "14/0012345-5");
    EXPECT_FALSE(log("EXCLUSAO.LOG").contains(kDI2));
}

// Choosing another row and changing its number renumbers that row; a repeated number is
// refused with the saving message and the list keeps what it had.
TEST_F(FormProcVinc, alteraLinhaEscolhidaERecusaRepetido)
{
    insereDI(1, kDI1);
    insereDI(1, kDI2);
    ProcVinc d(pedido(1, false));
    d.show();
    QTableWidget *g = lista(&d, "DI");
    // Picking row 1 loads kDI2 into the field.
    g->setCurrentCell(1, 0);
    QLineEdit *e = numero(&d, "DI");
    EXPECT_EQ(e->text(), "15/0000001-0");
    // Selecting all first makes the typed digits replace the old number rather than add to it.
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("1398765432"));
    ASSERT_TRUE(d.salvar(TipoVinc::DI));
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI", "NR_DI = '" + kDI2 + "'"), 0);
    EXPECT_EQ(linhas(g), QStringList({"13/9876543-2", "14/0012345-5"}));

    // kDI1 is stored already, so this save fails with the generic saving message, and both rows
    // stay.
    d.incluir(TipoVinc::DI);
    QTest::keyClicks(e, kDI1);
    EXPECT_FALSE(d.salvar(TipoVinc::DI));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas.at(0).texto.startsWith(
        "OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA\rPor favor entre em contato"));
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI"), 2);
}

// Closing with a typed number not saved asks: cancel stays, yes saves and closes.
TEST_F(FormProcVinc, fecharComNumeroNaoGravadoPergunta)
{
    ProcVinc d(pedido(1, false));
    d.show();
    d.incluir(TipoVinc::RE);
    QTest::keyClicks(numero(&d, "RE"), kRE1);
    // Cancel answers the first close and keeps the dialog open with nothing saved; Yes answers the
    // second, which saves the RE and closes.
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Cancelar),
                         QVariant::fromValue(Mensagens::Resposta::Sim)};
    clica(&d, "btnSair_RE");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_RE"), 0);
    clica(&d, "btnSair_DI");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_RE"), 1);
    EXPECT_EQ(roteiro.vistas.size(), 2);
}

} // namespace
