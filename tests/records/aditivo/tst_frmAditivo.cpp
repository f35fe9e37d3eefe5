/*
 * Drives the amendment editor window of both sides, RAS from acquisition and RVS from sales,
 * against a test database, with every test run once per side through the bool parameter. SetUp
 * fills the database from SQL templates whose {…} placeholders t() swaps for the side's table and
 * column names from LadoLote. abre opens a form on a record, and le reads single values back. The
 * messages the form shows are gathered in roteiro, whose respostas queue the answers given to
 * questions and whose vistas keep what was shown, so each step can be checked by text.
 */
#include "acquisition/aditivo/uRAS_Aditivo.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/uDM.h"
#include "platform/Ambiente.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "sales/aditivo/uRVS_Aditivo.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using R = Mensagens::Resposta;

// Both editors run the same window over their side; every case runs on both.
// The record R1 is registered in USD: operation 1 is its own (100,00), 2 a registered amendment
// (50,00) and 3 an amendment not yet registered (30,00) classified 101; a live payment
// (invoicing) of 100,00 stands against operation 1. R2 is not registered. Service S1 brings
// NBS 111111111, country USA, mode 1 and the classification 102.
class Aditivo : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    // GetParam true picks RVS and false picks RAS. Every helper below derives its names from this,
    // so they work only inside a running test.
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    // Each placeholder keeps its closing brace, so {CHAVE} never matches inside {CHAVEPAG} and the
    // order of the replacements doesn't matter. A placeholder with no entry stays as written.
    QString t(const QString &sql) const
    {
        const LadoLote &l = lado();
        return QString(sql)
            .replace(QLatin1String("{REG}"), l.registro)
            .replace(QLatin1String("{CHAVE}"), l.chave)
            .replace(QLatin1String("{NUMERO}"), l.numero)
            .replace(QLatin1String("{OP}"), l.operacao)
            .replace(QLatin1String("{ENQ}"), l.enquadramento)
            .replace(QLatin1String("{PAG}"), l.pagamento)
            .replace(QLatin1String("{CHAVEPAG}"), l.chavePagamento)
            .replace(QLatin1String("{NUMPAG}"), l.numeroPagamento)
            .replace(QLatin1String("{DADOS}"), l.dadosPagamento)
            .replace(QLatin1String("{LINHA}"), l.chaveLinhaPagamento)
            .replace(QLatin1String("{VLINHA}"), l.valorLinhaPagamento)
            .replace(QLatin1String("{PAGO}"), l.valorPagamentos);
    }
    void x(const char *sql) const { executa(t(QString::fromUtf8(sql))); }
    // Returns the first column of the first row, or a null QVariant when there is no row. A failed
    // query is a non-fatal failure that names the statement, and it also yields null.
    QVariant le(const char *sql) const
    {
        QSqlQuery q(banco());
        const QString s = t(QString::fromUtf8(sql));
        EXPECT_TRUE(q.exec(s)) << s.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // The base SetUp runs first so the database exists before any row is inserted.
    void SetUp() override
    {
        TesteBanco::SetUp();
        x("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('USD', 'DOLAR', 'US$')");
        x("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_AQUISICAO, MOD_VENDA) "
          "VALUES ('101', 'UM', -1, -1)");
        x("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_AQUISICAO, MOD_VENDA) "
          "VALUES ('102', 'DOIS', -1, -1)");
        x("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO, ID_NBS, ID_PAIS, ID_MOEDA, "
          "MODO_PRESTACAO) VALUES ('S1', 'SERVICO UM', '111111111', 'USA', 'USD', 1)");
        x("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '102')");
        // VR_TOTAL 180 is 100 + 50 + 30, the sum of the three operations below. totalGuardado
        // reads it as 18000.
        x("INSERT INTO {REG} ({CHAVE}, {NUMERO}, ID_MOEDA, REFERENCIA, VR_TOTAL, {PAGO}) "
          "VALUES ('R1', '2400000001', 'USD', 'CLI-1', 180, 100)");
        // R2 has no number, which is what makes it load as not registered.
        x("INSERT INTO {REG} ({CHAVE}, ID_MOEDA) VALUES ('R2', 'USD')");
        x("INSERT INTO {OP} ({CHAVE}, ID_OPERACAO, VALOR, MODO_PRESTACAO) VALUES ('R1', 1, 100, "
          "1)");
        // NR_ADITIVO '001' makes operation 2 the registered amendment. Operation 3 below has none,
        // and it is also the only one in mode 2.
        x("INSERT INTO {OP} ({CHAVE}, ID_OPERACAO, VALOR, MODO_PRESTACAO, ADITIVO, NR_ADITIVO, "
          "ID_NBS) VALUES ('R1', 2, 50, 1, -1, '001', '111111111')");
        x("INSERT INTO {OP} ({CHAVE}, ID_OPERACAO, VALOR, MODO_PRESTACAO, ADITIVO, ID_NBS) "
          "VALUES ('R1', 3, 30, 2, -1, '111111111')");
        // The NBS codes the operations take: an operation is saved only with a known one.
        x("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('111111111', 'NBS UM')");
        x("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('123456789', 'NBS DOIS')");
        x("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('101011000', 'NBS TRES')");
        x("INSERT INTO {ENQ} ({CHAVE}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', 3, '101')");
        // P1 gets no payment number here. The NBS lock tests give a payment a number when they
        // need one.
        x("INSERT INTO {PAG} ({CHAVE}, {CHAVEPAG}) VALUES ('R1', 'P1')");
        // This line of 100 on operation 1 is the paid value. The over-payment test raises it to
        // 170.
        x("INSERT INTO {DADOS} ({CHAVE}, {CHAVEPAG}, ID_OPERACAO, {LINHA}, {VLINHA}) "
          "VALUES ('R1', 'P1', 1, 1, 100)");
    }

    // Builds the side's form in the given mode (the tests use 0 for inclusion and 1 for
    // rectification), types the reference into edID_<sigla> and calls carrega.
    std::unique_ptr<FormAditivo> abre(int modo, const char *ref = "R1")
    {
        std::unique_ptr<FormAditivo> f;
        if (GetParam())
            f = std::make_unique<TfrmRVS_Aditivo>(modo);
        else
            f = std::make_unique<TfrmRAS_Aditivo>(modo);
        // Without this, close() would delete the widget that the unique_ptr still owns.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        campo(*f, QStringLiteral("edID_") + lado().sigla)->setText(QString::fromUtf8(ref));
        f->carrega();
        return f;
    }
    // Finds a line edit by object name. A missing one is a non-fatal failure naming it, and the
    // function then returns null.
    static QLineEdit *campo(FormAditivo &f, const QString &nome)
    {
        auto *e = f.findChild<QLineEdit *>(nome);
        EXPECT_TRUE(e) << nome.toStdString();
        return e;
    }
    static QWidget *controle(FormAditivo &f, const char *nome)
    {
        auto *w = f.findChild<QWidget *>(QLatin1String(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    // Looks up the classification panel pnl<sigla>_Enquadramento without checking it, so the
    // result is null if the panel is absent.
    PainelEnquadramento *painel(FormAditivo &f) const
    {
        return f.findChild<PainelEnquadramento *>(
            QStringLiteral("pnl%1_Enquadramento").arg(lado().sigla));
    }
    // Reads the total in cents, rounded, so whole comparisons work: 180 gives 18000 and 205,50
    // gives 20550.
    qint64 totalGuardado() const
    {
        return qRound64(le("SELECT VR_TOTAL FROM {REG} WHERE {CHAVE} = 'R1'").toDouble() * 100);
    }
    QString sigla() const { return lado().sigla; }
};

INSTANTIATE_TEST_SUITE_P(Lados, Aditivo, testing::Bool(), [](const auto &i) {
    return std::string(i.param ? "RVS" : "RAS");
});

TEST_P(Aditivo, aditivoIncluidoESalvoNoRegistroRegistrado)
{
    auto f = abre(0);
    ASSERT_EQ(f->referencia(), "R1");
    EXPECT_EQ(campo(*f, "dbeReferencia")->text(), "CLI-1");
    EXPECT_EQ(f->findChild<QLabel *>("lbValor")->text(), "Valor: US$");
    EXPECT_EQ(f->operacoes(), 3);

    f->incluirOperacao();
    // The new operation takes the next number after the three in SetUp.
    EXPECT_EQ(campo(*f, "edID_Operacao")->text(), "4");
    EXPECT_FALSE(controle(*f, "btnProc_Vinc")->isEnabled()); // waits for the first save
    campo(*f, "dtDataInicio")->setText("01/02/2024");
    campo(*f, "dbeValor")->setText("25,50");
    // Index 1 of the mode combo is stored as MODO_PRESTACAO 2, as checked below.
    f->findChild<QComboBox *>("cbModoPrestacao")->setCurrentIndex(1);
    // Without a known NBS code (the registry refuses it) nothing is saved, and the field is named.
    for (const auto &[nbs, aviso] : QList<QPair<QString, QString>>{
             {"", "Informe o Código NBS da operação!"},
             {"999999999", "Código NBS 999999999 não encontrado na tabela NBS!"}}) {
        // Clearing first makes textos hold only this attempt's message.
        roteiro.vistas.clear();
        campo(*f, "dbeID_NBS")->setText(nbs);
        EXPECT_FALSE(f->salvarOperacao());
        EXPECT_EQ(roteiro.textos(), QStringList{aviso});
        // A refused save writes no row for operation 4.
        EXPECT_EQ(contaLinhas(lado().operacao, "ID_OPERACAO = 4"), 0);
    }
    roteiro.vistas.clear();
    campo(*f, "dbeID_NBS")->setText("123456789");
    // On failure, prints every message shown so the refusal can be read.
    ASSERT_TRUE(f->salvarOperacao()) << roteiro.textos().join('|').toStdString();

    EXPECT_EQ(le("SELECT ADITIVO FROM {OP} WHERE {CHAVE} = 'R1' AND ID_OPERACAO = 4").toInt(), -1);
    // The comma decimal "25,50" is stored as 25.5.
    EXPECT_EQ(le("SELECT VALOR FROM {OP} WHERE ID_OPERACAO = 4").toString(), "25.5");
    EXPECT_EQ(le("SELECT MODO_PRESTACAO FROM {OP} WHERE ID_OPERACAO = 4").toInt(), 2);
    EXPECT_TRUE(le("SELECT DATA_CONCLUSAO FROM {OP} WHERE ID_OPERACAO = 4").isNull());
    EXPECT_TRUE(le("SELECT RETIF_ADITIVO FROM {OP} WHERE ID_OPERACAO = 4").isNull());
    // 180 + 25,50 = 205,50, read as 20550.
    EXPECT_EQ(totalGuardado(), 20550);
    EXPECT_EQ(f->operacoes(), 4);
    EXPECT_EQ(campo(*f, "edID_Operacao")->text(), "4");
    EXPECT_TRUE(controle(*f, "btnProc_Vinc")->isEnabled());
    auto *grade = f->findChild<QTableWidget *>("dbgOperacao");
    // The new operation's row is drawn green and operation 1's row is not.
    EXPECT_EQ(grade->item(3, 0)->foreground().color(), QColor(0, 0x80, 0));
    EXPECT_NE(grade->item(0, 0)->foreground().color(), QColor(0, 0x80, 0));
    EXPECT_EQ(contaLinhas("LOG", "ACAO = 'Inclusão/Alteração de Aditivo: 4'"), 1);

    // Deleting it puts the totals back.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->excluirOperacao();
    EXPECT_EQ(contaLinhas(lado().operacao, "ID_OPERACAO = 4"), 0);
    EXPECT_EQ(totalGuardado(), 18000);
    EXPECT_EQ(f->operacoes(), 3);
}

// A new amendment is listed at once, green, and leaves the list when the user moves away from
// it unsaved; its NBS is typed through the mask and stored as digits, and a date that is no date
// is refused at the save.
TEST_P(Aditivo, novoAditivoNaGradeMascaraEDataInvalida)
{
    auto f = abre(0);
    auto *grade = f->findChild<QTableWidget *>("dbgOperacao");
    ASSERT_EQ(grade->rowCount(), 3);
    // The unsaved amendment is appended at once as row 3 and becomes the current row.
    f->incluirOperacao();
    ASSERT_EQ(grade->rowCount(), 4);
    EXPECT_EQ(grade->item(3, 0)->text(), "4");
    EXPECT_EQ(grade->item(3, 0)->foreground().color(), QColor(0, 0x80, 0));
    EXPECT_EQ(grade->currentRow(), 3);
    // Moving to row 0 drops the unsaved row and loads operation 1 into the fields.
    grade->setCurrentCell(0, 0);
    EXPECT_EQ(grade->rowCount(), 3);
    EXPECT_EQ(campo(*f, "edID_Operacao")->text(), "1");

    f->incluirOperacao();
    auto *nbs = campo(*f, "dbeID_NBS");
    EXPECT_EQ(nbs->inputMask(), "9.9999.99.99;_");
    nbs->setText("1.0101.10.00");
    campo(*f, "dbeValor")->setText("5,00");
    // 31 February doesn't exist, so the date is refused at the save and nothing is written.
    campo(*f, "dtDataInicio")->setText("31/02/2024");
    EXPECT_FALSE(f->salvarOperacao());
    EXPECT_EQ(roteiro.textos(), QStringList{"Data inválida, por favor faça a correção."});
    EXPECT_EQ(contaLinhas(lado().operacao, "ID_OPERACAO = 4"), 0);
    // 2024 is a leap year, so 29 February saves.
    campo(*f, "dtDataInicio")->setText("29/02/2024");
    ASSERT_TRUE(f->salvarOperacao()) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(le("SELECT ID_NBS FROM {OP} WHERE ID_OPERACAO = 4").toString(), "101011000");
    EXPECT_EQ(le("SELECT DATA_INICIO FROM {OP} WHERE ID_OPERACAO = 4").toDate(),
              QDate(2024, 2, 29));
    EXPECT_EQ(grade->rowCount(), 4);
}

TEST_P(Aditivo, pagoAcimaDoTotalRecusaSemGravarNadaNemOModelo)
{
    // Both the payment line and the record's paid column go to 170, above what the record will
    // total after a cut to operation 3.
    x("UPDATE {DADOS} SET {VLINHA} = 170");
    x("UPDATE {REG} SET {PAGO} = 170");
    auto f = abre(0);
    f->atualizaOperacao(QStringLiteral("3"));
    // RVS words the refusal with "faturado" and RAS with "pago".
    const QString recusa = QStringLiteral("Valor total do ") + sigla() +
                           (GetParam() ? QStringLiteral(" não pode ser inferior ao valor faturado!")
                                       : QStringLiteral(" não pode ser inferior ao valor pago!"));

    // A plain save.
    campo(*f, "dbeValor")->setText("5,00");
    // 180 − 30 + 5 = 155, below the 170 paid, so the save is refused.
    EXPECT_FALSE(f->salvarOperacao());
    EXPECT_EQ(roteiro.textos().value(0), recusa);
    EXPECT_EQ(campo(*f, "dbeValor")->text(), "5,00"); // the edit stays on screen

    // The service template: its classifications wait for a save that is refused.
    campo(*f, "dbeID_Servico")->setText("S1");
    // Sim accepts importing the service, which brings classification 102 and saves. That save
    // meets the same refusal.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->servicoSaida();
    // Messages accumulate here because vistas is not cleared, so the refusal shows twice: once
    // from the plain save and once from the template.
    EXPECT_EQ(roteiro.textos().count(recusa), 2);

    // Nothing reached the database: value, service, total and the 101 classification are all as in
    // SetUp.
    EXPECT_EQ(le("SELECT VALOR FROM {OP} WHERE ID_OPERACAO = 3").toInt(), 30);
    EXPECT_TRUE(le("SELECT ID_SERVICO FROM {OP} WHERE ID_OPERACAO = 3").isNull());
    EXPECT_EQ(totalGuardado(), 18000);
    EXPECT_EQ(contaLinhas(lado().enquadramento, "ID_OPERACAO = 3"), 1);
    EXPECT_EQ(contaLinhas(lado().enquadramento, "ID_ENQUADRAMENTO = '101'"), 1);

    // A value that keeps the total above the paid value goes through, with the template.
    campo(*f, "dbeValor")->setText("80,00");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    campo(*f, "dbeID_Servico")->setText("S1");
    f->servicoSaida();
    EXPECT_EQ(le("SELECT ID_SERVICO FROM {OP} WHERE ID_OPERACAO = 3").toString(), "S1");
    EXPECT_EQ(le("SELECT ID_NBS FROM {OP} WHERE ID_OPERACAO = 3").toString(), "111111111");
    EXPECT_EQ(totalGuardado(), 23000);
    EXPECT_EQ(contaLinhas(lado().enquadramento, "ID_OPERACAO = 3"), 1);
    // Operation 3 still has exactly one classification, now 102 in place of 101.
    EXPECT_EQ(contaLinhas(lado().enquadramento, "ID_OPERACAO = 3 AND ID_ENQUADRAMENTO = '102'"), 1);
}

TEST_P(Aditivo, retificacaoMarcaOAditivoAoSalvarEAoExcluirEnquadramento)
{
    // A classification of operation 2 already sent (ENVIADO 1), so excluding it only flags the
    // row.
    x("INSERT INTO {ENQ} ({CHAVE}, ID_OPERACAO, ID_ENQUADRAMENTO, ENVIADO) "
      "VALUES ('R1', 2, '101', 1)");
    auto f = abre(1);
    EXPECT_TRUE(f->findChild<QLabel *>("lbRetif_Aditivo")->isVisibleTo(f.get()));
    // Operation 2 is the registered amendment, the one kind editable in rectification. Include and
    // delete stay off, as in the rule table.
    f->atualizaOperacao(QStringLiteral("2"));
    EXPECT_TRUE(controle(*f, "dbeValor")->isEnabled());
    EXPECT_FALSE(controle(*f, "btnIncluir_Operacao")->isEnabled());
    EXPECT_FALSE(controle(*f, "btnExcluir_Operacao")->isEnabled());

    // Excluding a classification keeps the row, flagged, and marks the amendment.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    painel(*f)->excluir();
    EXPECT_EQ(le("SELECT EXCLUSAO FROM {ENQ} WHERE ID_OPERACAO = 2").toInt(), -1);
    EXPECT_EQ(le("SELECT RETIF_ADITIVO FROM {OP} WHERE ID_OPERACAO = 2").toInt(), -1);

    // Saving the operation marks it too.
    x("UPDATE {OP} SET RETIF_ADITIVO = NULL");
    campo(*f, "dbeValor")->setText("60,00");
    ASSERT_TRUE(f->salvarOperacao()) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(le("SELECT RETIF_ADITIVO FROM {OP} WHERE ID_OPERACAO = 2").toInt(), -1);
    EXPECT_EQ(le("SELECT VALOR FROM {OP} WHERE ID_OPERACAO = 2").toInt(), 60);
    EXPECT_TRUE(le("SELECT RETIF_ADITIVO FROM {OP} WHERE ID_OPERACAO = 3").isNull());
    // 180 − 50 + 60 = 190, read as 19000. Operation 3 was not touched, so it stays unmarked.
    EXPECT_EQ(totalGuardado(), 19000);
}

TEST_P(Aditivo, desfazerExclusaoEnviadaReincluiEMarcaOAditivo)
{
    // A sent exclusion: EXCLUSAO and ENVIADO are both set on operation 2's classification.
    x("INSERT INTO {ENQ} ({CHAVE}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, ENVIADO) "
      "VALUES ('R1', 2, '101', 1, 1)");
    auto f = abre(1);
    f->atualizaOperacao(QStringLiteral("2"));
    PainelEnquadramento *p = painel(*f);
    ASSERT_EQ(p->linhas().size(), 1);
    p->selecionaLinha(0);
    p->desfazerExclusao();
    // Undoing changes only the panel's list. The row keeps EXCLUSAO until salvar.
    EXPECT_EQ(le("SELECT EXCLUSAO FROM {ENQ} WHERE ID_OPERACAO = 2").toInt(), 1); // list only
    ASSERT_TRUE(p->salvar());
    EXPECT_TRUE(le("SELECT EXCLUSAO FROM {ENQ} WHERE ID_OPERACAO = 2").isNull());
    EXPECT_TRUE(le("SELECT ENVIADO FROM {ENQ} WHERE ID_OPERACAO = 2").isNull());
    // The saved undo clears both flags and marks the amendment as rectified.
    EXPECT_EQ(le("SELECT RETIF_ADITIVO FROM {OP} WHERE ID_OPERACAO = 2").toInt(), -1);
}

// The lock of each operation, as a move of the operation list applies it.
TEST_P(Aditivo, travaPorTipoDeOperacaoEModo)
{
    struct Caso
    {
        int modo;
        const char *operacao;
        bool editavel;
        bool incluir;
        bool excluir;
    };
    // The same six cases as the rule table: operation 1 is the record's own, 2 the registered
    // amendment and 3 the new one. Mode 0 is inclusion and mode 1 rectification.
    for (const Caso &c : {Caso{0, "1", false, true, false},
                          Caso{0, "2", false, true, false},
                          Caso{0, "3", true, true, true},
                          Caso{1, "1", false, false, false},
                          Caso{1, "2", true, false, false},
                          Caso{1, "3", false, false, false}}) {
        // A fresh form per case, so no lock or edit carries over from the case before.
        auto f = abre(c.modo);
        f->atualizaOperacao(QString::fromUtf8(c.operacao));
        const std::string nome = std::to_string(c.modo) + "/" + c.operacao;
        EXPECT_EQ(campo(*f, "edID_Operacao")->text(), c.operacao) << nome;
        for (const char *w : {"dbeValor", "dbeID_Servico", "btnSalvar_Operacao", "dbeID_NBS"})
            EXPECT_EQ(controle(*f, w)->isEnabled(), c.editavel) << nome << " " << w;
        EXPECT_EQ(controle(*f, "btnIncluir_Operacao")->isEnabled(), c.incluir) << nome;
        EXPECT_EQ(controle(*f, "btnExcluir_Operacao")->isEnabled(), c.excluir) << nome;
        // The operation list and the exit button stay enabled under every lock, so the user can
        // always move or leave.
        for (const char *w : {"dbgOperacao", "btnSair_Operacao"})
            EXPECT_TRUE(controle(*f, w)->isEnabled()) << nome << " " << w;
        // The operation number box is never enabled on an editable operation.
        EXPECT_FALSE(controle(*f, "edID_Operacao")->isEnabled() && c.editavel) << nome;
        // A locked operation is never written, whatever calls the save.
        if (!c.editavel) {
            campo(*f, "dbeValor")->setText("1,00");
            EXPECT_FALSE(f->salvarOperacao()) << nome;
        }
    }
    // 100 + 50 + 30 = 180: no locked save changed any value.
    EXPECT_EQ(le("SELECT SUM(VALOR) FROM {OP}").toInt(), 180);
}

TEST_P(Aditivo, nbsTravadaPorPagamentoRegistradoDaOperacao)
{
    auto f = abre(0);
    f->atualizaOperacao(QStringLiteral("3"));
    // P1 has no number and its line is on operation 1, so operation 3's NBS is open.
    EXPECT_FALSE(f->NBSBloqueada());
    EXPECT_TRUE(controle(*f, "dbeID_NBS")->isEnabled());

    // A numbered (registered) payment P2 with a line on operation 3 is what locks its NBS.
    x("INSERT INTO {PAG} ({CHAVE}, {CHAVEPAG}, {NUMPAG}) VALUES ('R1', 'P2', '2400000009')");
    x("INSERT INTO {DADOS} ({CHAVE}, {CHAVEPAG}, ID_OPERACAO, {LINHA}, {VLINHA}) "
      "VALUES ('R1', 'P2', 3, 1, 10)");
    // The lock is read when an operation is selected, so operation 3 is selected again after the
    // insert.
    f->atualizaOperacao(QStringLiteral("3"));
    EXPECT_TRUE(f->NBSBloqueada());
    EXPECT_FALSE(controle(*f, "dbeID_NBS")->isEnabled());
    EXPECT_FALSE(controle(*f, "btnPesquisa_NBS")->isEnabled());
    // Only the NBS and its lookup lock. The value stays editable.
    EXPECT_TRUE(controle(*f, "dbeValor")->isEnabled());
}

TEST_P(Aditivo, registroInexistenteOuNaoRegistradoERecusado)
{
    struct Caso
    {
        const char *ref;
        QString texto;
    };
    const QString s = sigla();
    // XX doesn't exist at all, and R2 exists without a number. The wording "registrado" or
    // "registrada" depends on the side, and \r splits the lines of the message.
    for (const Caso &c :
         {Caso{"XX", s + QStringLiteral(" XX não cadastrado!")},
          Caso{"R2",
               s + QStringLiteral(" R2 ainda não ") +
                   (GetParam() ? QStringLiteral("registrado!") : QStringLiteral("registrada!")) +
                   QStringLiteral("\rPor favor inclua ou altere a Operação através do menu"
                                  "\rMovimentação -> ") +
                   s + QStringLiteral(" -> Inclusão / Alteração")}}) {
        roteiro.vistas.clear();
        auto f = abre(0, c.ref);
        EXPECT_EQ(f->referencia(), QString()) << c.ref;
        // Exactly one message per refused reference, and the form keeps no reference loaded.
        ASSERT_EQ(roteiro.vistas.size(), 1) << c.ref;
        EXPECT_EQ(roteiro.vistas[0].texto, c.texto);
        EXPECT_FALSE(controle(*f, "dbeValor")->isEnabled());
        EXPECT_TRUE(controle(*f, "btnIncluir_Operacao")->isEnabled());
    }
}

TEST_P(Aditivo, pesquisaCanceladaMantemOCodigo)
{
    // The lookup hook returns an empty key, as when the user cancels the search.
    ambiente().pesquisaChave = [](const QString &, const QString &, const auto &) {
        return QString();
    };
    auto f = abre(0);
    f->atualizaOperacao(QStringLiteral("3"));
    campo(*f, "dbeID_Pais")->setText("BRA");
    f->pesquisaRegistro();
    f->pesquisaServico();
    f->pesquisaPais();
    // The cancelled record, service and country lookups leave their codes as they were.
    EXPECT_EQ(campo(*f, QStringLiteral("edID_") + sigla())->text(), "R1");
    EXPECT_EQ(f->referencia(), "R1");
    EXPECT_EQ(campo(*f, "dbeID_Pais")->text(), "BRA");

    // A chosen record loads.
    ambiente().pesquisaChave = [](const QString &, const QString &, const auto &) {
        return QStringLiteral("R2");
    };
    f->pesquisaRegistro();
    // R2 loads only as far as the not-registered warning, which is the one message. The cancelled
    // lookups showed none.
    EXPECT_EQ(roteiro.textos().size(), 1); // R2 is not registered
}

TEST_P(Aditivo, dataDeConclusaoVaziaPassa)
{
    auto f = abre(0);
    f->atualizaOperacao(QStringLiteral("3"));
    campo(*f, "dtDataInicio")->setText("01/01/2024");
    campo(*f, "dtDataConclusao")->setText("");
    // An empty conclusion passes with no message at all.
    f->confereDataConclusao();
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    // One day before the 01/01/2024 start, so the warning is shown.
    campo(*f, "dtDataConclusao")->setText("31/12/2023");
    f->confereDataConclusao();
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Data de Conclusão deve ser MAIOR ou IGUAL à Data de Início!"});
}

// The launcher opens each editor once per mode, in the mode of its item.
TEST_P(Aditivo, lancadorAbreOEditorNoModoDoItem)
{
    registraFormsAquisicao();
    registraFormsVendas();
    const QString chave = QStringLiteral("Tfrm%1_Aditivo").arg(sigla());
    ModoForm retificacao;
    retificacao.modoRetificacao = 1;
    // Launched with modoRetificacao 1, this gives a separate instance from the inclusion one
    // below.
    auto *r = qobject_cast<FormAditivo *>(lancaForm(chave, retificacao));
    auto *a = qobject_cast<FormAditivo *>(lancaForm(chave));
    ASSERT_TRUE(r && a);
    EXPECT_TRUE(r->inherits(chave.toLatin1()));
    EXPECT_NE(r, a);
    // A second launch in inclusion mode returns the instance already open.
    EXPECT_EQ(lancaForm(chave), a);
    EXPECT_TRUE(r->retificacao());
    EXPECT_FALSE(a->retificacao());
    // The title starts with a space before the side's acronym.
    EXPECT_EQ(a->windowTitle(), QLatin1Char(' ') + sigla() + QStringLiteral(" - Aditivo"));
    EstadoMenu menu;
    menu.aplicaLancadores();
    for (const char *item : {"RASAditivoInclusao1",
                             "RASAditivoRetificacao1",
                             "RVS_Aditivo_InclusaoAlteracao1",
                             "RVS_Aditivo_Retificacao1"})
        EXPECT_TRUE(menu.habilitado(QLatin1String(item))) << item;
    r->close();
    a->close();
    // Both keys are removed so later tests register and launch fresh forms.
    removeForm(QStringLiteral("TfrmRAS_Aditivo"));
    removeForm(QStringLiteral("TfrmRVS_Aditivo"));
}

// A registered payment of operation 1 holds its NBS code; a new amendment added while
// operation 1 is selected has nothing paid yet: its NBS box and lookup are open, the service
// typed brings its NBS (asked as the record editor asks), and the operation saves. Opened from
// the menu item, as the user does.
TEST_P(Aditivo, novoAditivoAposOperacaoPagaTemANBSLivreEOServicoAPreenche)
{
    // Numbering P1 registers its payment, which locks operation 1's NBS.
    x("UPDATE {PAG} SET {NUMPAG} = '2400000009' WHERE {CHAVEPAG} = 'P1'");
    registraFormsAquisicao();
    registraFormsVendas();
    const ItemMenu *item = itemMenu(GetParam() ? QStringLiteral("RVS_Aditivo_InclusaoAlteracao1")
                                               : QStringLiteral("RASAditivoInclusao1"));
    ASSERT_TRUE(item);
    // Opens the form the way the menu item does, in that item's mode.
    auto *f = qobject_cast<FormAditivo *>(lancaForm(QLatin1String(item->abre), modoDoItem(*item)));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->retificacao());

    QLineEdit *ref = campo(*f, QStringLiteral("edID_") + sigla());
    QTest::mouseClick(ref, Qt::LeftButton);
    QTest::keyClicks(ref, "R1");
    QTest::keyClick(ref, Qt::Key_Return);
    ASSERT_EQ(f->referencia(), "R1") << roteiro.textos().join('|').toStdString();

    auto *grade = f->findChild<QTableWidget *>("dbgOperacao");
    QTest::mouseClick(
        grade->viewport(), Qt::LeftButton, {}, grade->visualItemRect(grade->item(0, 0)).center());
    ASSERT_EQ(campo(*f, "edID_Operacao")->text(), "1");
    EXPECT_TRUE(f->NBSBloqueada());
    EXPECT_FALSE(controle(*f, "dbeID_NBS")->isEnabled());

    QTest::mouseClick(static_cast<QPushButton *>(controle(*f, "btnIncluir_Operacao")),
                      Qt::LeftButton);
    ASSERT_EQ(campo(*f, "edID_Operacao")->text(), "4");
    EXPECT_FALSE(f->NBSBloqueada());
    EXPECT_TRUE(controle(*f, "dbeID_NBS")->isEnabled());
    EXPECT_TRUE(controle(*f, "btnPesquisa_NBS")->isEnabled());

    QLineEdit *servico = campo(*f, "dbeID_Servico");
    QTest::mouseClick(servico, Qt::LeftButton);
    // The service code is typed in lower case. The saved row holds S1.
    QTest::keyClicks(servico, "s1");
    roteiro.vistas.clear();
    // Sim accepts the import question that Return raises.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::keyClick(servico, Qt::Key_Return);
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas[0].texto,
              "Deseja importar os dados do Servico S1\rpara esta Operação?");
    // Não is the default answer, as in the record editor.
    EXPECT_EQ(roteiro.vistas[0].padrao, R::Nao); // the record editor's default answer
    EXPECT_EQ(campo(*f, "edServico")->text(), "SERVICO UM");
    // The imported NBS is shown through the mask and stored below as plain digits.
    EXPECT_EQ(campo(*f, "dbeID_NBS")->text(), "1.1111.11.11");
    EXPECT_EQ(campo(*f, "edNBS")->text(), "NBS UM");

    QTest::mouseClick(static_cast<QPushButton *>(controle(*f, "btnSalvar_Operacao")),
                      Qt::LeftButton);
    EXPECT_FALSE(roteiro.viu("Informe o Código NBS da operação!"))
        << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(le("SELECT ID_NBS FROM {OP} WHERE {CHAVE} = 'R1' AND ID_OPERACAO = 4").toString(),
              "111111111");
    EXPECT_EQ(le("SELECT ID_SERVICO FROM {OP} WHERE ID_OPERACAO = 4").toString(), "S1");
    EXPECT_EQ(le("SELECT ADITIVO FROM {OP} WHERE ID_OPERACAO = 4").toInt(), -1);
    EXPECT_EQ(f->operacoes(), 4);

    f->close();
    // Processes pending events so whatever the close posted runs before the forms are removed.
    QTest::qWait(0);
    removeForm(QStringLiteral("TfrmRAS_Aditivo"));
    removeForm(QStringLiteral("TfrmRVS_Aditivo"));
}

} // namespace

namespace {

// Closing with an edited operation asks; "Cancelar" keeps the window and the edit, "Não"
// closes without storing it.
TEST_P(Aditivo, fecharComAlteracaoPergunta)
{
    auto f = abre(0);
    f->show();
    f->atualizaOperacao(QStringLiteral("3"));
    QLineEdit *valor = campo(*f, "dbeValor");
    // setText does not emit textEdited, so the signal is sent by hand to make the form see a user
    // edit.
    valor->setText("99,00");
    emit valor->textEdited(valor->text());
    roteiro.respostas = {QVariant::fromValue(R::Cancelar)};
    // Cancelar keeps the window open with the edit still on screen.
    EXPECT_FALSE(f->close());
    EXPECT_EQ(valor->text(), "99,00");
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    // Não closes without saving: the value stays 30, and two questions were shown, one per close.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(le("SELECT VALOR FROM {OP} WHERE ID_OPERACAO = 3").toInt(), 30);
    EXPECT_EQ(roteiro.vistas.size(), 2);
}

} // namespace

namespace {

// The totals that loading a record stores are computed below the form, which shows their failure
// with the side's words and keeps the record loaded.
TEST_P(Aditivo, falhaDoSaldoAoCarregarEMostradaPeloFormulario)
{
    // Makes every UPDATE of the record table raise an error, so storing the totals that loading
    // computes fails.
    x("CREATE EXCEPTION SALDO_PRESO 'saldo preso'");
    x("CREATE TRIGGER SALDO_PRESO FOR {REG} BEFORE UPDATE AS BEGIN EXCEPTION SALDO_PRESO; END");
    std::unique_ptr<FormAditivo> f;
    // The failure surfaces as an error message, not an exception, and the record stays loaded.
    ASSERT_NO_THROW(f = abre(0));
    EXPECT_EQ(f->referencia(), QStringLiteral("R1"));
    ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO CALCULAR O SALDO DO ") + sigla() +
        QStringLiteral("\rPor favor entre em contato com o suporte técnico\rERRO: ")))
        << roteiro.vistas[0].texto.toStdString();
    // The failed update left the stored total at 180.
    EXPECT_EQ(totalGuardado(), 18000);
}

} // namespace
