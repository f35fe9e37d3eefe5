#include "app/dados/uDM.h"
#include "app/funcoes/uFunctionsX.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "sales/rf/uRVS_RF_Dados.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// An RVS of two operations (1000.00 and 500.00, the second an amendment) in US$, and a second
// RVS of one operation.
class FormRF : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$ ')");
        executa("INSERT INTO RVS (ID_RVS, DOCUMENTO, ID_MOEDA, VR_TOTAL, VR_FATURA) "
                "VALUES ('R1', 'DOC R1', '220', 1500, 0)");
        executa("INSERT INTO RVS (ID_RVS, ID_MOEDA, VR_FATURA) VALUES ('R2', '220', 0)");
        executa("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 1000)");
        executa("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, VALOR, ADITIVO) "
                "VALUES ('R1', 2, 500, -1)");
        executa("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, VALOR) VALUES ('R2', 1, 10)");
    }
    void TearDown() override
    {
        for (QWidget *w : m_abertos)
            if (w) {
                roteiro.respostas << QVariant::fromValue(R::Nao); // discard anything left
                w->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        roteiro.respostas.clear();
        TesteBanco::TearDown();
    }

    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    QString texto(const QString &sql) const
    {
        const QVariant v = le(sql);
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }
    double faturado() const
    {
        return le("SELECT VR_FATURA FROM RVS WHERE ID_RVS = 'R1'").toDouble();
    }

    TfrmRVS_RF_Dados *abre(int modo = 0, const char *ref = "R1", std::function<quint32()> s = {})
    {
        auto *f = new TfrmRVS_RF_Dados(modo, std::move(s));
        m_abertos << f;
        f->show();
        if (ref)
            carrega(f, ref);
        return f;
    }
    static void carrega(TfrmRVS_RF_Dados *f, const char *ref)
    {
        campo<QLineEdit>(f, "edID_RVS")->setText(QLatin1String(ref));
        f->carrega();
    }

    template<typename T> static T *campo(QWidget *f, const char *nome)
    {
        T *w = f->findChild<T *>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static void digita(QWidget *f, const char *nome, const QString &texto)
    {
        auto *e = campo<QLineEdit>(f, nome);
        e->setText(texto);
        e->setModified(true);
        emit e->textEdited(texto);
    }
    static bool ativo(QWidget *f, const char *nome) { return campo<QWidget>(f, nome)->isEnabled(); }
    static QString saldo(QWidget *f, int linha)
    {
        return campo<QTableWidget>(f, "dbgOperacao")->item(linha, 8)->text();
    }
    static void popup(QWidget *f, const char *acao) { campo<QAction>(f, acao)->trigger(); }
    static void tecla(QWidget *f, const char *grade, Qt::Key k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(campo<QTableWidget>(f, grade), &e);
    }

    void rf(const char *id, const char *nr = "NULL", const char *cancelado = "NULL")
    {
        executa(QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF, NR_RF, CANCELADO) "
                               "VALUES ('R1', '%1', %2, %3)")
                    .arg(QLatin1String(id), QLatin1String(nr), QLatin1String(cancelado)));
    }
    void linha(const char *id, int op, int n, const char *valor)
    {
        executa(QStringLiteral("INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA, "
                               "VR_FATURA) VALUES ('R1', '%1', %2, %3, %4)")
                    .arg(QLatin1String(id))
                    .arg(op)
                    .arg(n)
                    .arg(QLatin1String(valor)));
    }

    QList<QPointer<QWidget>> m_abertos;
};

// An RF from the start: lines with the balance offered, then registered, cancelled, its charge
// mark switched and the cancellation undone, with VR_FATURA and the balances after each step.
// The charge items only mark, never cancel nor ask; the undo brings the lines back into
// VR_FATURA.
TEST_F(FormRF, faturaCancelaComCobrancaEDesfaz)
{
    TfrmRVS_RF_Dados *f = abre();
    EXPECT_EQ(f->windowTitle(), " RF (Registro de Faturamento)");
    EXPECT_EQ(campo<QLabel>(f, "lbVr_Pago")->text(), "Valor Faturado: US$");
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVr_Total")->text(), "1.500,00");
    for (const char *nome : {"pnlRVS", "pnlRF", "pnlRF_Dados", "dbeNr_RF", "dtData_RF"})
        campo<QWidget>(f, nome);
    EXPECT_FALSE(ativo(f, "btnIncluir_Fatura"));

    f->incluirPagamento();
    const QString id = le("SELECT ID_RF FROM RVS_RF").toString();
    EXPECT_TRUE(id.startsWith(QDate::currentDate().toString("yyMM")));
    EXPECT_TRUE(le("SELECT DOCUMENTO FROM RVS_RF").isNull()); // RF/COPIADOCTO is off
    digita(f, "dtData_Fatura", "10/01/2024");
    ASSERT_TRUE(f->salvarPagamento());

    struct Passo
    {
        const char *nome;
        std::function<void()> faz;
        double faturado;
        const char *saldo1;
        const char *cancelado, *cobranca; // as stored, "NULL" for none
    };
    const char *const nulo = "NULL";
    const QList<Passo> passos{
        {"linhaComOSaldoOferecido",
         [&] {
             f->selecionaOperacao(0);
             f->incluirLinha();
             EXPECT_EQ(campo<QLineEdit>(f, "dbeVr_Fatura")->text(), "1.000,00");
             digita(f, "dbeVr_Fatura", "400,00");
             ASSERT_TRUE(f->salvarLinha());
         },
         400,
         "600,00",
         nulo,
         nulo},
        {"registradoECancelado",
         [&] {
             executa("UPDATE RVS_RF SET NR_RF = '260000000001'");
             carrega(f, "R1");
             roteiro.respostas = {QVariant::fromValue(R::Sim)};
             campo<QPushButton>(f, "btnCancelar_RF")->click();
             EXPECT_TRUE(
                 roteiro.viu("Cancelar o RF " + id + " / RVS R1\rConfirma o Cancelamento?"));
         },
         0,
         "1.000,00",
         "-1",
         nulo},
        {"comCobranca", [&] { popup(f, "CancelamentocomCobrana1"); }, 0, "1.000,00", "-1", "-1"},
        {"semCobranca", [&] { popup(f, "CancelamentosemCobrana1"); }, 0, "1.000,00", "-1", nulo},
        {"desfeito",
         [&] {
             popup(f, "CancelamentocomCobrana1");
             popup(f, "DesfazerCancelamento1");
         },
         400,
         "600,00",
         nulo,
         "-1"},
        // A live RF keeps its mark as it is: the items never cancel.
        {"cobrancaNumRFVivo",
         [&] { popup(f, "CancelamentosemCobrana1"); },
         400,
         "600,00",
         nulo,
         "-1"},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        const qsizetype vistas = roteiro.vistas.size();
        p.faz();
        if (QLatin1String(p.nome) != QLatin1String("registradoECancelado")) {
            EXPECT_EQ(roteiro.vistas.size(), vistas); // nothing asked, nothing warned
        }
        EXPECT_EQ(faturado(), p.faturado);
        EXPECT_EQ(saldo(f, 0), p.saldo1);
        EXPECT_EQ(texto("SELECT CANCELADO FROM RVS_RF"), p.cancelado);
        EXPECT_EQ(texto("SELECT CANC_COBR FROM RVS_RF"), p.cobranca);
    }
}

// The last line deleted, then the last RF: VR_FATURA ends at 0 each time, and with no RF left
// only the RF inclusion stays open below the operations.
TEST_F(FormRF, ultimaLinhaEUltimoRFExcluidosZeramOFaturado)
{
    rf("2601");
    linha("2601", 1, 1, "300");
    executa("UPDATE RVS SET VR_FATURA = 300");
    TfrmRVS_RF_Dados *f = abre();
    EXPECT_EQ(saldo(f, 0), "700,00");

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    campo<QPushButton>(f, "btnExcluir_Fatura")->click();
    EXPECT_TRUE(roteiro.viu("Excluir o Faturamento 1 do RF 2601 / RVS R1\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas("RVS_RF_DADOS"), 0);
    EXPECT_EQ(faturado(), 0);
    EXPECT_EQ(saldo(f, 0), "1.000,00");
    for (const char *nome : {"dbeID_Operacao_RF", "dbeVr_Fatura", "btnSalvar_Fatura"})
        EXPECT_FALSE(ativo(f, nome)) << nome;

    f->selecionaOperacao(1);
    f->incluirLinha();
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao_RF")->text(), "2");
    digita(f, "dbeVr_Fatura", "50,00");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(faturado(), 50);

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    campo<QPushButton>(f, "btnExcluir_RF")->click();
    EXPECT_TRUE(roteiro.viu("Excluir o RF 2601 / RVS R1\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas("RVS_RF"), 0);
    EXPECT_EQ(contaLinhas("RVS_RF_DADOS"), 0);
    EXPECT_EQ(faturado(), 0);
    EXPECT_EQ(saldo(f, 1), "500,00");
    EXPECT_TRUE(ativo(f, "btnIncluir_RF"));
    EXPECT_TRUE(ativo(f, "dbgOperacao"));
    for (const char *nome : {"btnSalvar_RF", "btnExcluir_RF", "btnCancelar_RF", "dbeDocumento"})
        EXPECT_FALSE(ativo(f, nome)) << nome;
}

// Insert and Delete in the two grids act only where their button is enabled: rectification
// mode, and a registered RF in normal mode, change nothing and say nothing; an open RF takes
// both keys.
TEST_F(FormRF, teclasDasGradesSeguemOsBotoes)
{
    struct Caso
    {
        const char *nome;
        int modo;
        const char *nr;
        int rfs, linhas; // after Insert in both grids and Delete in the line grid
        bool excluiRF;   // Delete in the RF grid reaches its question
    };
    const Caso casos[] = {
        {"retificacao", 1, "'260000000001'", 1, 1, false},
        // A new RF may still be added next to a registered one.
        {"registradoTravado", 0, "'260000000001'", 2, 1, false},
        {"aberto", 0, "NULL", 2, 1, true}, // the line started is dropped unsaved
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa("DELETE FROM RVS_RF_DADOS");
        executa("DELETE FROM RVS_RF");
        rf("2601", c.nr);
        linha("2601", 1, 1, "300");
        roteiro.vistas.clear();
        roteiro.respostas.clear();
        TfrmRVS_RF_Dados *f = abre(c.modo);
        ASSERT_EQ(campo<QTableWidget>(f, "dbgRF")->rowCount(), 1);
        roteiro.respostas = {QVariant::fromValue(R::Nao)}; // where the line is open: kept
        tecla(f, "dbgRF_Dados", Qt::Key_Delete);
        tecla(f, "dbgRF_Dados", Qt::Key_Insert);
        tecla(f, "dbgRF", Qt::Key_Insert);
        EXPECT_EQ(contaLinhas("RVS_RF"), c.rfs);
        EXPECT_EQ(contaLinhas("RVS_RF_DADOS"), c.linhas);
        if (!c.excluiRF) {
            EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('|').toStdString();
        }
        // Delete in the RF grid: nothing where locked; a question where open.
        f->selecionaPagamento(0);
        roteiro.respostas = {QVariant::fromValue(R::Nao)};
        tecla(f, "dbgRF", Qt::Key_Delete);
        EXPECT_EQ(roteiro.viu("Excluir o RF 2601 / RVS R1"), c.excluiRF);
        EXPECT_EQ(contaLinhas("RVS_RF"), c.rfs);
        roteiro.respostas = {QVariant::fromValue(R::Nao)};
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Rectification lists registered RFs only and refuses an RVS without one; every save marks
// the RF for rectification.
TEST_F(FormRF, retificacaoSoComRFsRegistrados)
{
    rf("2601");
    TfrmRVS_RF_Dados *f = abre(1);
    EXPECT_EQ(roteiro.textos(), QStringList{"RVS R1 não possui RFs registrados!"});
    EXPECT_EQ(campo<QLineEdit>(f, "edID_RVS")->text(), "");
    EXPECT_TRUE(campo<QLabel>(f, "lbRetif_Dados")->isVisibleTo(f));

    rf("2602", "'260000000001'");
    linha("2602", 1, 1, "300");
    carrega(f, "R1");
    ASSERT_EQ(campo<QTableWidget>(f, "dbgRF")->rowCount(), 1);
    for (const char *nome : {"btnIncluir_RF",
                             "btnExcluir_RF",
                             "btnCancelar_RF",
                             "dbeID_Operacao_RF",
                             "btnIncluir_Fatura",
                             "btnExcluir_Fatura"})
        EXPECT_FALSE(ativo(f, nome)) << nome;
    digita(f, "dbeVr_Fatura", "250,00");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(faturado(), 250);
    EXPECT_EQ(contaLinhas("RVS_RF", "ID_RF = '2602' AND RETIFICACAO = -1"), 1);
    EXPECT_EQ(contaLinhas("RVS_RF", "RETIFICACAO IS NOT NULL"), 1);
}

// Two includes whose draws collide (the seed replayed for the second), on two RVS: distinct
// keys, the second drawn again.
TEST_F(FormRF, doisRFsComSorteioRepetidoTemChavesDistintas)
{
    QRandomGenerator gerador(99);
    int chamadas = 0;
    TfrmRVS_RF_Dados *f = abre(0, "R1", [&] {
        if (chamadas++ == 1)
            gerador.seed(99);
        return gerador.bounded(999999u);
    });
    f->incluirPagamento();
    carrega(f, "R2");
    f->incluirPagamento();
    EXPECT_EQ(chamadas, 3);
    EXPECT_EQ(contaLinhas("RVS_RF"), 2);
    EXPECT_EQ(le("SELECT COUNT(DISTINCT ID_RF) FROM RVS_RF").toInt(), 2);
    EXPECT_EQ(contaLinhas("RVS_RF", "ID_RVS = 'R2'"), 1);
}

// The balances: recomputed on request through the window's invokable entry (another RVS's
// reference changes nothing), warning about a negative one; a line whose operation the RVS no
// longer has is pointed out when it becomes current.
TEST_F(FormRF, saldosPedidosELinhaSemOperacao)
{
    rf("2601");
    linha("2601", 1, 1, "300");
    TfrmRVS_RF_Dados *f = abre();
    linha("2601", 1, 2, "800");
    ASSERT_TRUE(QMetaObject::invokeMethod(f, "CalcSaldo", Q_ARG(QString, "R2")));
    EXPECT_EQ(saldo(f, 0), "700,00");
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    ASSERT_TRUE(QMetaObject::invokeMethod(f, "CalcSaldo", Q_ARG(QString, QString())));
    EXPECT_EQ(saldo(f, 0), "-100,00");
    EXPECT_EQ(roteiro.textos(),
              QStringList{"ATENÇÃO!!!\rSaldo do RVS R1 / Operação 1 está negativo!\r"
                          "Por favor verifique os valores dos RFs"});

    linha("2601", 9, 1, "5");
    carrega(f, "R1");
    roteiro.vistas.clear();
    auto *linhas = campo<QTableWidget>(f, "dbgRF_Dados");
    ASSERT_EQ(linhas->rowCount(), 3);
    linhas->setCurrentCell(2, 0);
    EXPECT_EQ(roteiro.textos(), QStringList{"Operação 9 não encontrada!"});
    EXPECT_EQ(roteiro.vistas.first().tipo, "erro");
}

// RF/COPIADOCTO copies the RVS's document; RVS/LIMDTPG warns about an invoicing date after
// today.
TEST_F(FormRF, chavesDoIni)
{
    GravaIni("PRAVENTO.INI", "RF", "COPIADOCTO", "TRUE");
    GravaIni("PRAVENTO.INI", "RVS", "LIMDTPG", " true ");
    TfrmRVS_RF_Dados *f = abre();
    f->incluirPagamento();
    EXPECT_EQ(le("SELECT DOCUMENTO FROM RVS_RF"), "DOC R1");
    digita(f, "dtData_Fatura", QDate::currentDate().addDays(1).toString("dd/MM/yyyy"));
    f->confereData();
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Data de Faturamento não pode ser superior à data atual!"});
}

class MenuRF : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        registraFormsVendas();
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmRVS_RF_Dados"));
        TesteBanco::TearDown();
    }
};

// The items of both modes open the editor each in its own mode; an item launched again brings
// its open window back.
TEST_F(MenuRF, itensAbremOEditorNoSeuModo)
{
    const ItemMenu *inclusao = itemMenu("RVS_RFInclusaoAlteracao1");
    const ItemMenu *retif = itemMenu("Retificao1");
    ASSERT_TRUE(inclusao && retif);
    EXPECT_TRUE(formRegistrado(QLatin1String(inclusao->abre)));
    auto *a = qobject_cast<TfrmRVS_RF_Dados *>(lancaForm(inclusao->abre, modoDoItem(*inclusao)));
    auto *b = qobject_cast<TfrmRVS_RF_Dados *>(lancaForm(retif->abre, modoDoItem(*retif)));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->retificacao());
    EXPECT_TRUE(b->retificacao());
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(lancaForm(inclusao->abre, modoDoItem(*inclusao)), a);
    a->close();
    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
