#include "acquisition/rp/uRP_Dados.h"
#include "acquisition/uDM2.h"
#include "base/funcoes/uFunctionsX.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/eventos/Eventos.h"
#include "records/eventos/FormRegistro.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/pagamentos/FormPagamentos.h"
#include "sales/uDM3.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The amendment editors as the operation events see them: a window of that class that takes the
// current operation. It records what it was given.
class EditorAditivoTeste : public QWidget
{
    Q_OBJECT
public:
    QStringList recebidas;
    Q_INVOKABLE void atualizaOperacao(const QString &idOperacao) { recebidas << idOperacao; }
};
class TfrmRAS_Aditivo : public EditorAditivoTeste
{
    Q_OBJECT
};
class TfrmRVS_Aditivo : public EditorAditivoTeste
{
    Q_OBJECT
};

// The amendment registration windows as the shared chains see them: the grid core over the
// side's operations, under the forms' class names (the forms themselves keep a list of their own
// and are tested with the follow-up forms).
class TfrmRAS_Aditivo_Registro : public FormRegistro
{
    Q_OBJECT
public:
    TfrmRAS_Aditivo_Registro()
        : FormRegistro(ladoRAS(), Tipo::Aditivo)
    {
    }
};
class TfrmRVS_Aditivo_Registro : public FormRegistro
{
    Q_OBJECT
public:
    TfrmRVS_Aditivo_Registro()
        : FormRegistro(ladoRVS(), Tipo::Aditivo)
    {
    }
};

// The payment (invoicing) registration windows as the shared chains see them, under the forms'
// class names (the forms themselves keep a list of their own and are tested with the follow-up
// forms).
class TfrmRAS_RP_Registro : public FormRegistro
{
    Q_OBJECT
public:
    TfrmRAS_RP_Registro()
        : FormRegistro(ladoRAS(), Tipo::Pagamento)
    {
    }
};
class TfrmRVS_RF_Registro : public FormRegistro
{
    Q_OBJECT
public:
    TfrmRVS_RF_Registro()
        : FormRegistro(ladoRVS(), Tipo::Pagamento)
    {
    }
};

// The invoicing editor: the payment editor core on the sale side.
class TfrmRVS_RF_Dados : public FormPagamentos
{
    Q_OBJECT
public:
    explicit TfrmRVS_RF_Dados(int modo)
        : FormPagamentos(ladoRVS(),
                         TelaPagamentos{.nomeForm = QStringLiteral("frmRVS_RF_Dados"),
                                        .titulo = QStringLiteral(" RF"),
                                        .sufixoLinha = QStringLiteral("Fatura"),
                                        .valorLinha = QStringLiteral("dbeVr_Fatura"),
                                        .exteriorLinha = QStringLiteral("dbeVr_Exterior"),
                                        .rotuloValor = QStringLiteral("Valor Faturado: "),
                                        .rotuloExterior = QStringLiteral("Vr.Exterior: "),
                                        .tituloDataLista = QStringLiteral("Data "),
                                        .tituloValorLista = QStringLiteral("Valor Faturado"),
                                        .tituloExteriorLista = QStringLiteral("Vr.Exterior")},
                         modo,
                         EditorPagamentos::Servicos{
                             .novaChave =
                                 [](QSqlDatabase db) {
                                     return novaChavePagamento(db, ladoRVS(), QDate::currentDate());
                                 },
                             .gravaValorPago =
                                 [](QSqlDatabase db, const QString &id) {
                                     gravaValorPagamentos(db, ladoRVS(), id);
                                 }})
    {
    }
};

// Both sides hold record R1 with operation 1 (1000.00), amendment 2 (500.00) not registered and
// amendment 3 (200.00) registered as "001"; RPC C1 has two operations.
class Eventos : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        m_dm2 = std::make_unique<TDM2>();
        m_dm3 = std::make_unique<TDM3>();
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$ ')");
        for (const LadoLote *l : {&ladoRAS(), &ladoRVS()}) {
            executa(QStringLiteral("INSERT INTO %1 (%2, DOCUMENTO, ID_MOEDA, %3) "
                                   "VALUES ('R1', 'DOC R1', '220', 0)")
                        .arg(l->registro, l->chave, l->valorPagamentos));
            for (const char *op : {"1, 1000, NULL, NULL", "2, 500, -1, NULL", "3, 200, -1, '001'"})
                executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, VALOR, ADITIVO, "
                                       "NR_ADITIVO) VALUES ('R1', %3)")
                            .arg(l->operacao, l->chave, QLatin1String(op)));
        }
        executa("INSERT INTO RPC (ID_RPC) VALUES ('C1')");
        executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('C1', 1)");
        executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('C1', 2)");
    }
    void TearDown() override
    {
        // The windows go before the data modules whose chains their grids show.
        for (QWidget *w : std::as_const(m_abertos))
            if (w) {
                roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
                w->close();
                delete w;
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        roteiro.respostas.clear();
        m_dm3.reset();
        m_dm2.reset();
        TesteBanco::TearDown();
    }

    template<typename T> T *abre(T *w)
    {
        m_abertos << w;
        w->show();
        return w;
    }

    static const CadeiasEventos &cadeias(const LadoLote &l)
    {
        const CadeiasEventos *c = cadeiasEventos(l);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // The shared chain reopened on one record's rows, as a form or routine does.
    static void abreCadeia(ClientDataSet &cds, SqlDataSet &sql, const QString &comando)
    {
        FechaTabela(cds, sql);
        sql.setCommandText(comando);
        sql.limpaParams();
        sql.setParam(QStringLiteral("ref"), QStringLiteral("R1"));
        AbreTabela(cds, sql);
    }
    static void abreOperacoes(const LadoLote &l)
    {
        const CadeiasEventos &c = cadeias(l);
        abreCadeia(*c.operacao,
                   *c.sqlOperacao,
                   QStringLiteral("SELECT * FROM %1 WHERE %2 = :ref ORDER BY ID_OPERACAO")
                       .arg(l.operacao, l.chave));
    }
    void abreOperacoesRPC()
    {
        FechaTabela(m_dm3->cdsRPC_Operacao, m_dm3->sqlDsRPC_Operacao);
        m_dm3->sqlDsRPC_Operacao.setCommandText(
            QStringLiteral("SELECT * FROM RPC_OPERACAO WHERE ID_RPC = 'C1' ORDER BY ID_OPERACAO"));
        AbreTabela(m_dm3->cdsRPC_Operacao, m_dm3->sqlDsRPC_Operacao);
    }
    static void abrePagamentos(const LadoLote &l)
    {
        const CadeiasEventos &c = cadeias(l);
        abreCadeia(*c.pagamento,
                   *c.sqlPagamento,
                   QStringLiteral("SELECT * FROM %1 WHERE %2 = :ref ORDER BY %3")
                       .arg(l.pagamento, l.chave, l.chavePagamento));
    }
    void pagamento(const LadoLote &l, const char *id, const char *numero = nullptr)
    {
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, %4) VALUES ('R1', '%5', "
                               "'D-%5', %6)")
                    .arg(l.pagamento, l.chave, l.chavePagamento, l.numeroPagamento)
                    .arg(QLatin1String(id),
                         numero ? QStringLiteral("'%1'").arg(QLatin1String(numero))
                                : QStringLiteral("NULL")));
    }
    void linha(const LadoLote &l, const char *id, int op, int n, int valor)
    {
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5) VALUES ('R1', '%6', "
                               "%7, %8, %9)")
                    .arg(l.dadosPagamento,
                         l.chave,
                         l.chavePagamento,
                         l.chaveLinhaPagamento,
                         l.valorLinhaPagamento,
                         QLatin1String(id))
                    .arg(op)
                    .arg(n)
                    .arg(valor));
    }

    template<typename T> static T *campo(QWidget *f, const QString &nome)
    {
        T *w = f->findChild<T *>(nome);
        EXPECT_NE(w, nullptr) << nome.toStdString();
        return w;
    }

    std::unique_ptr<TDM2> m_dm2;
    std::unique_ptr<TDM3> m_dm3;
    QList<QPointer<QWidget>> m_abertos;
};

// ---- the registration windows guard their grids ---------------------------------------------

struct CasoRegistro
{
    const char *nome;
    const LadoLote *lado;
    bool aditivo;
    std::function<FormRegistro *()> cria;
    const char *titulo;
};
void PrintTo(const CasoRegistro &c, std::ostream *os)
{
    *os << c.nome;
}

class GuardaRegistro : public Eventos, public testing::WithParamInterface<CasoRegistro>
{
};

// No key of the grid adds or deletes a row, numbers are still typed into it, and an import that
// writes through the same chain while the window is open is not refused; only new payments
// (invoicings) wait until their registration window is closed.
TEST_P(GuardaRegistro, gradeRecusaInclusaoEExclusaoMasImportacaoInclui)
{
    const CasoRegistro &caso = GetParam();
    const LadoLote &l = *caso.lado;
    pagamento(l, "P1");
    pagamento(l, "P2");
    const CadeiasEventos &c = cadeias(l);
    ClientDataSet &cds = caso.aditivo ? *c.operacao : *c.pagamento;
    const QString tabela = caso.aditivo ? l.operacao : l.pagamento;
    const int linhas = contaLinhas(tabela);

    FormRegistro *f = abre(caso.cria());
    EXPECT_EQ(f->windowTitle(), caso.titulo);
    f->abre(QStringLiteral("R1"));
    ASSERT_EQ(cds.recordCount(), linhas);
    auto *grade = campo<QTableView>(
        f, caso.aditivo ? QStringLiteral("dbgOperacao") : QStringLiteral("dbg") + l.siglaPagamento);
    ASSERT_EQ(grade->model(), caso.aditivo ? c.dsOperacao : c.dsPagamento);
    const bool perguntaProtocolo = !caso.aditivo && !l.venda;
    if (perguntaProtocolo)
        roteiro.respostas << QStringLiteral(" 2024-0001 ");
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 0));
    QTest::keyClick(grade, Qt::Key_Insert);
    QTest::keyClick(grade, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(cds.recordCount(), linhas);
    EXPECT_EQ(cds.estado(), ClientDataSet::Estado::Navegando);
    EXPECT_EQ(contaLinhas(tabela), linhas);
    if (perguntaProtocolo) {
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].texto, "Informe o Protocolo do RP:");
        EXPECT_EQ(f->protocoloInformado(), "2024-0001");
    } else {
        EXPECT_TRUE(roteiro.vistas.isEmpty());
    }

    const QString numero = caso.aditivo ? QStringLiteral("NR_ADITIVO") : l.numeroPagamento;
    const QString digitado = caso.aditivo ? QStringLiteral("002") : QStringLiteral("240000000009");
    ASSERT_TRUE(
        grade->model()->setData(grade->model()->index(1, cds.indiceCampo(numero)), digitado));
    EXPECT_EQ(contaLinhas(tabela, numero + QStringLiteral(" = '") + digitado + '\''), 1);

    if (!caso.aditivo) {
        // While a payment registration window is open the data module adds no payment; the
        // refusal ends with the window.
        EXPECT_THROW(cds.append(), Abortar);
        EXPECT_EQ(cds.estado(), ClientDataSet::Estado::Navegando);
        EXPECT_EQ(cds.recordCount(), linhas);
        f->close();
    }
    cds.append();
    cds.setValor(l.chave, QStringLiteral("R1"));
    if (caso.aditivo)
        cds.setValor(QStringLiteral("ID_OPERACAO"), 4);
    else
        cds.setValor(l.chavePagamento, QStringLiteral("P9"));
    cds.post();
    EXPECT_EQ(contaLinhas(tabela), linhas + 1);
    cds.remove();
    EXPECT_EQ(contaLinhas(tabela), linhas);
}

INSTANTIATE_TEST_SUITE_P(
    Janelas,
    GuardaRegistro,
    testing::Values(
        CasoRegistro{"AditivoRAS",
                     &ladoRAS(),
                     true,
                     [] { return new TfrmRAS_Aditivo_Registro; },
                     " Registro de Aditivo - RAS"},
        CasoRegistro{
            "RP", &ladoRAS(), false, [] { return new TfrmRAS_RP_Registro; }, " Registro de RP"},
        CasoRegistro{"AditivoRVS",
                     &ladoRVS(),
                     true,
                     [] { return new TfrmRVS_Aditivo_Registro; },
                     " Registro de Aditivo - RVS"},
        CasoRegistro{
            "RF", &ladoRVS(), false, [] { return new TfrmRVS_RF_Registro; }, " Registro de RF"}),
    [](const auto &i) { return i.param.nome; });

// The commercial-presence operations keep the data-module guard: while an RVS amendment is being
// registered they are neither added nor deleted, and a closed window refuses nothing.
TEST_F(Eventos, operacoesRPCRecusadasSoComRegistroDeAditivoAberto)
{
    abreOperacoesRPC();
    ClientDataSet &cds = m_dm3->cdsRPC_Operacao;
    QPointer<QWidget> registro = abre(new TfrmRVS_Aditivo_Registro);
    EXPECT_THROW(cds.append(), Abortar);
    EXPECT_THROW(cds.remove(), Abortar);
    EXPECT_EQ(cds.estado(), ClientDataSet::Estado::Navegando);
    EXPECT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(contaLinhas("RPC_OPERACAO"), 2);

    registro->close();
    ASSERT_FALSE(registro.isNull()); // freed later, gone from the events already
    cds.append();
    cds.setValor("ID_RPC", "C1");
    cds.setValor("ID_OPERACAO", 3);
    cds.post();
    EXPECT_EQ(contaLinhas("RPC_OPERACAO"), 3);
    cds.remove();
    EXPECT_EQ(contaLinhas("RPC_OPERACAO"), 2);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// ---- moves through the operations -----------------------------------------------------------

struct CasoLado
{
    const char *nome;
    const LadoLote *lado;
    std::function<FormRegistro *()> registro;
    std::function<EditorAditivoTeste *()> editor;
};
void PrintTo(const CasoLado &c, std::ostream *os)
{
    *os << c.nome;
}

class OperacaoMovida : public Eventos, public testing::WithParamInterface<CasoLado>
{
};

// "&Registrar" follows the current operation, whoever moves it; the amendment editor, when open,
// is served instead, and once closed it gets nothing more.
TEST_P(OperacaoMovida, registrarSegueALinhaEEditorTemPrecedencia)
{
    const LadoLote &l = *GetParam().lado;
    ClientDataSet &cds = *cadeias(l).operacao;
    FormRegistro *registro = abre(GetParam().registro());
    registro->abre(QStringLiteral("R1")); // on operation 1
    auto *btn = campo<QPushButton>(registro, QStringLiteral("btnRegistrar"));
    EXPECT_EQ(btn->text(), "&Registrar");
    EXPECT_FALSE(btn->isEnabled());
    cds.setLinha(1);
    EXPECT_TRUE(btn->isEnabled()); // amendment 2, not registered
    cds.setLinha(2);
    EXPECT_FALSE(btn->isEnabled()); // amendment 3, registered
    // The user moving in the registration grid moves the chain too.
    auto *grade = campo<QTableView>(registro, QStringLiteral("dbgOperacao"));
    grade->setCurrentIndex(grade->model()->index(0, 1));
    EXPECT_EQ(cds.linha(), 0);
    EXPECT_FALSE(btn->isEnabled());
    grade->setCurrentIndex(grade->model()->index(1, 1));
    EXPECT_TRUE(btn->isEnabled());
    cds.setLinha(2);
    EXPECT_EQ(grade->currentIndex().row(), 2);
    cds.setLinha(1);
    EXPECT_TRUE(btn->isEnabled());

    EditorAditivoTeste *editor = abre(GetParam().editor());
    cds.setLinha(2);
    EXPECT_EQ(editor->recebidas, QStringList{"3"});
    EXPECT_TRUE(btn->isEnabled()); // left as it was

    editor->close();
    cds.setLinha(0);
    EXPECT_EQ(editor->recebidas, QStringList{"3"});
    EXPECT_FALSE(btn->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         OperacaoMovida,
                         testing::Values(CasoLado{"RAS",
                                                  &ladoRAS(),
                                                  [] { return new TfrmRAS_Aditivo_Registro; },
                                                  [] {
                                                      return new TfrmRAS_Aditivo;
                                                  }},
                                         CasoLado{"RVS",
                                                  &ladoRVS(),
                                                  [] { return new TfrmRVS_Aditivo_Registro; },
                                                  [] {
                                                      return new TfrmRVS_Aditivo;
                                                  }}),
                         [](const auto &i) { return i.param.nome; });

// The commercial-presence operation list moves on its own: it neither feeds the RVS amendment
// editor nor opens or closes "&Registrar".
TEST_F(Eventos, operacoesRPCNaoMovemEditorNemRegistro)
{
    abreOperacoes(ladoRVS());
    abreOperacoesRPC();
    auto *editor = abre(new TfrmRVS_Aditivo);
    m_dm3->cdsRVS_Operacao.setLinha(1);
    EXPECT_EQ(editor->recebidas, QStringList{"2"});
    m_dm3->cdsRPC_Operacao.setLinha(1);
    m_dm3->cdsRPC_Operacao.first();
    EXPECT_EQ(editor->recebidas, QStringList{"2"});

    editor->close();
    FormRegistro *registro = abre(new TfrmRVS_Aditivo_Registro);
    auto *btn = campo<QPushButton>(registro, QStringLiteral("btnRegistrar"));
    m_dm3->cdsRVS_Operacao.setLinha(0);
    m_dm3->cdsRVS_Operacao.setLinha(1);
    ASSERT_TRUE(btn->isEnabled());
    m_dm3->cdsRPC_Operacao.setLinha(1);
    EXPECT_TRUE(btn->isEnabled());
}

// With no served window open the chains move, insert and delete with nothing shown.
TEST_F(Eventos, semJanelaServidaNadaAparece)
{
    for (const LadoLote *l : {&ladoRAS(), &ladoRVS()}) {
        pagamento(*l, "P1");
        linha(*l, "P1", 1, 1, 100);
        const CadeiasEventos &c = cadeias(*l);
        abreOperacoes(*l);
        c.operacao->last();
        c.operacao->append();
        c.operacao->setValor(l->chave, "R1");
        c.operacao->setValor("ID_OPERACAO", 4);
        c.operacao->post();
        c.operacao->remove();
        abrePagamentos(*l);
        abreCadeia(
            *c.dadosPagamento,
            *c.sqlDadosPagamento,
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :ref").arg(l->dadosPagamento, l->chave));
        c.dadosPagamento->remove();
        EXPECT_EQ(contaLinhas(l->operacao), 3);
        EXPECT_EQ(contaLinhas(l->dadosPagamento), 0);
    }
    abreOperacoesRPC();
    m_dm3->cdsRPC_Operacao.remove();
    EXPECT_EQ(contaLinhas("RPC_OPERACAO"), 1);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// ---- moves through the payments (invoicings) ------------------------------------------------

struct CasoEditor
{
    const char *nome;
    const LadoLote *lado;
    std::function<FormPagamentos *(int modo)> cria;
    const char *sufixoLinha;
    const char *valorLinha;
};
void PrintTo(const CasoEditor &c, std::ostream *os)
{
    *os << c.nome;
}

class PagamentoMovido : public Eventos, public testing::WithParamInterface<CasoEditor>
{
protected:
    const LadoLote &lado() const { return *GetParam().lado; }
    QString nome(const char *prefixo, const QString &sufixo) const
    {
        return QLatin1String(prefixo) + sufixo;
    }
    QString sp() const { return lado().siglaPagamento; }
    QString sl() const { return QLatin1String(GetParam().sufixoLinha); }

    FormPagamentos *abreEditor(int modo)
    {
        FormPagamentos *f = abre(GetParam().cria(modo));
        campo<QLineEdit>(f, QStringLiteral("edID_") + lado().sigla)->setText("R1");
        f->carrega();
        return f;
    }
    // Balance of operation `linha` as the editor shows it.
    static QString saldo(QWidget *f, int linha)
    {
        return campo<QTableWidget>(f, QStringLiteral("dbgOperacao"))->item(linha, 8)->text();
    }
    static bool ativo(QWidget *f, const QString &nome)
    {
        return campo<QWidget>(f, nome)->isEnabled();
    }
    QString pagamentoAtual(QWidget *f) const
    {
        auto *g = campo<QTableWidget>(f, QStringLiteral("dbg") + sp());
        return g->currentRow() < 0 ? QString() : g->item(g->currentRow(), 0)->text();
    }
};

// Another routine moving the shared payments makes the editor follow: the payment becomes
// current with its rows read again, the row controls close when it has none, and the balances
// are recomputed from what is stored now.
TEST_P(PagamentoMovido, editorSegueRecarregaLinhasESaldos)
{
    const LadoLote &l = lado();
    pagamento(l, "P1");
    pagamento(l, "P2");
    linha(l, "P1", 1, 1, 400);
    FormPagamentos *f = abreEditor(0);
    ASSERT_EQ(saldo(f, 0), "600,00");
    ASSERT_EQ(saldo(f, 1), "500,00");
    const CadeiasEventos &c = cadeias(l);
    abrePagamentos(l); // on P1
    EXPECT_EQ(pagamentoAtual(f), "D-P1");
    EXPECT_EQ(c.dadosPagamento->recordCount(), 1);

    linha(l, "P1", 2, 1, 100); // stored by someone else meanwhile
    ASSERT_TRUE(c.pagamento->locate(l.chavePagamento, "P2"));
    EXPECT_EQ(pagamentoAtual(f), "D-P2");
    EXPECT_EQ(campo<QTableWidget>(f, nome("dbg", sp() + "_Dados"))->rowCount(), 0);
    for (const QString &n : {nome("dbeID_Operacao_", sp()),
                             QString::fromLatin1(GetParam().valorLinha),
                             nome("btnSalvar_", sl()),
                             nome("btnExcluir_", sl())})
        EXPECT_FALSE(ativo(f, n)) << n.toStdString();
    EXPECT_EQ(saldo(f, 1), "400,00");

    ASSERT_TRUE(c.pagamento->locate(l.chavePagamento, "P1"));
    EXPECT_EQ(pagamentoAtual(f), "D-P1");
    EXPECT_EQ(campo<QTableWidget>(f, nome("dbg", sp() + "_Dados"))->rowCount(), 2);
    EXPECT_TRUE(ativo(f, QString::fromLatin1(GetParam().valorLinha)));
    EXPECT_TRUE(ativo(f, nome("btnSalvar_", sl())));
    EXPECT_EQ(saldo(f, 0), "600,00");
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    // A row whose operation is not the record's is named each time the rows move.
    auto *op = campo<QLineEdit>(f, nome("dbeID_Operacao_", sp()));
    op->setText("9");
    op->setModified(true);
    emit op->textEdited("9");
    c.dadosPagamento->refresh();
    c.dadosPagamento->last();
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas.last().tipo, "erro");
    EXPECT_EQ(roteiro.vistas.last().texto, "Operação 9 não encontrada!");
    EXPECT_EQ(op->text(), "9"); // the typed row is not dropped by the move
}

// In rectification mode every move leaves payments and rows closed to inclusion, deletion and
// cancellation; an editor showing another record is left as it was.
TEST_P(PagamentoMovido, retificacaoFechaInclusaoExclusaoECancelamento)
{
    const LadoLote &l = lado();
    pagamento(l, "P1", "240000000001");
    pagamento(l, "P2", "240000000002");
    linha(l, "P1", 1, 1, 400);
    FormPagamentos *f = abreEditor(1);
    abrePagamentos(l);
    ASSERT_TRUE(cadeias(l).pagamento->locate(l.chavePagamento, "P2"));
    ASSERT_TRUE(cadeias(l).pagamento->locate(l.chavePagamento, "P1"));
    EXPECT_EQ(pagamentoAtual(f), "D-P1");
    for (const QString &n : {nome("btnIncluir_", sp()),
                             nome("btnExcluir_", sp()),
                             nome("btnCancelar_", sp()),
                             nome("dbeID_Operacao_", sp()),
                             nome("btnIncluir_", sl()),
                             nome("btnExcluir_", sl())})
        EXPECT_FALSE(ativo(f, n)) << n.toStdString();
    EXPECT_TRUE(ativo(f, QString::fromLatin1(GetParam().valorLinha)));

    FormPagamentos *outro = abre(GetParam().cria(0)); // nothing loaded
    ASSERT_TRUE(cadeias(l).pagamento->locate(l.chavePagamento, "P2"));
    EXPECT_TRUE(campo<QLineEdit>(outro, QStringLiteral("edID_") + l.sigla)->isEnabled());
    EXPECT_EQ(campo<QTableWidget>(outro, QStringLiteral("dbg") + sp())->rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         PagamentoMovido,
                         testing::Values(CasoEditor{"RP",
                                                    &ladoRAS(),
                                                    [](int modo) -> FormPagamentos * {
                                                        return new TfrmRP_Dados(modo);
                                                    },
                                                    "Pagto",
                                                    "dbeVr_Pago"},
                                         CasoEditor{"RF",
                                                    &ladoRVS(),
                                                    [](int modo) -> FormPagamentos * {
                                                        return new TfrmRVS_RF_Dados(modo);
                                                    },
                                                    "Fatura",
                                                    "dbeVr_Fatura"}),
                         [](const auto &i) { return i.param.nome; });

} // namespace

#include "tst_frmEventos.moc"
