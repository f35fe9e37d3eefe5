#include "acquisition/rp/uRP_Dados.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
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

#include <functional>

namespace {

using R = Mensagens::Resposta;

// The payment editor of each side (RP of a RAS, RF of an RVS): what its window, texts and menu
// items are called. Tables and columns come from the side itself.
struct LadoPagamentos
{
    const LadoLote &(*lado)();
    void (*registraForms)();
    const char *classe;
    FormPagamentos *(*cria)(int modo, std::function<quint32()> sorteio);
    const char *titulo;
    const char *rotuloValor;  // lbVr_Pago with the record's currency
    const char *sufixoLinha;  // btnIncluir_Pagto, dtData_Pagto
    const char *valorLinha;   // the row's amount field
    const char *linha;        // a row as the questions name it
    const char *nrRegistrado; // a registry number given to a registered payment
    const char *itemInclusao; // the menu items of both modes
    const char *itemRetificacao;
};

FormPagamentos *criaRP(int modo, std::function<quint32()>)
{
    return new TfrmRP_Dados(modo);
}
FormPagamentos *criaRF(int modo, std::function<quint32()> sorteio)
{
    return new TfrmRVS_RF_Dados(modo, std::move(sorteio));
}

// clang-format off
const LadoPagamentos kRP{&ladoRAS, &registraFormsAquisicao, "TfrmRP_Dados", &criaRP,
                         " RP (Registro de Pagamento)", "Valor Pago: US$", "Pagto", "dbeVr_Pago",
                         "Pagamento", "'240000000001'",
                         "RAS_RPInclusaoAlteracao1", "RAS_RPRetificacao1"};
const LadoPagamentos kRF{&ladoRVS, &registraFormsVendas, "TfrmRVS_RF_Dados", &criaRF,
                         " RF (Registro de Faturamento)", "Valor Faturado: US$", "Fatura",
                         "dbeVr_Fatura", "Faturamento", "'260000000001'",
                         "RVS_RFInclusaoAlteracao1", "Retificao1"};
// clang-format on

std::string nomeLado(const testing::TestParamInfo<LadoPagamentos> &i)
{
    return i.param.lado().siglaPagamento.toStdString();
}

// A record R1 of two operations (1000.00 and 500.00, the second an amendment) in US$ with a
// total of 1500.00, and a second record R2 of one operation.
class FormPagamentosLado : public TesteBanco, public testing::WithParamInterface<LadoPagamentos>
{
protected:
    const LadoPagamentos &p() const { return GetParam(); }
    const LadoLote &lado() const { return GetParam().lado(); }

    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$ ')");
        sql("INSERT INTO <REG> (<ID>, DOCUMENTO, ID_MOEDA, VR_TOTAL, <VR_PAGTOS>) "
            "VALUES ('R1', 'DOC R1', '220', 1500, 0)");
        sql("INSERT INTO <REG> (<ID>, ID_MOEDA, <VR_PAGTOS>) VALUES ('R2', '220', 0)");
        sql("INSERT INTO <OP> (<ID>, ID_OPERACAO, VALOR) VALUES ('R1', 1, 1000)");
        sql("INSERT INTO <OP> (<ID>, ID_OPERACAO, VALOR, ADITIVO) VALUES ('R1', 2, 500, -1)");
        sql("INSERT INTO <OP> (<ID>, ID_OPERACAO, VALOR) VALUES ('R2', 1, 10)");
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

    // A statement with the side's names put in for <REG>, <ID>, <PAG>, ...
    QString nomes(QString modelo) const
    {
        const LadoLote &l = lado();
        return modelo.replace(QLatin1String("<REG>"), l.registro)
            .replace(QLatin1String("<ID>"), l.chave)
            .replace(QLatin1String("<VR_PAGTOS>"), l.valorPagamentos)
            .replace(QLatin1String("<OP>"), l.operacao)
            .replace(QLatin1String("<PAG>"), l.pagamento)
            .replace(QLatin1String("<ID_PAG>"), l.chavePagamento)
            .replace(QLatin1String("<NR>"), l.numeroPagamento)
            .replace(QLatin1String("<DATA>"), l.dataPagamento)
            .replace(QLatin1String("<DADOS>"), l.dadosPagamento)
            .replace(QLatin1String("<ID_LINHA>"), l.chaveLinhaPagamento)
            .replace(QLatin1String("<VR_LINHA>"), l.valorLinhaPagamento);
    }
    void sql(const QString &modelo) const { executa(nomes(modelo)); }
    int conta(const char *tabela, const QString &condicao = {}) const
    {
        return contaLinhas(nomes(QLatin1String(tabela)), nomes(condicao));
    }

    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(nomes(sql))) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    QString texto(const QString &sql) const
    {
        const QVariant v = le(sql);
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }
    // The record's paid (invoiced) value.
    double pago() const { return le("SELECT <VR_PAGTOS> FROM <REG> WHERE <ID> = 'R1'").toDouble(); }

    FormPagamentos *abre(int modo = 0, const char *ref = "R1", std::function<quint32()> s = {})
    {
        FormPagamentos *f = p().cria(modo, std::move(s));
        m_abertos << f;
        f->show();
        if (ref)
            carrega(f, ref);
        return f;
    }
    void carrega(FormPagamentos *f, const char *ref) const
    {
        campo<QLineEdit>(f, "edID_" + lado().sigla)->setText(QLatin1String(ref));
        f->carrega();
    }

    template<typename T> static T *campo(QWidget *f, const QString &nome)
    {
        T *w = f->findChild<T *>(nome);
        EXPECT_NE(w, nullptr) << nome.toStdString();
        return w;
    }
    static void digita(QWidget *f, const QString &nome, const QString &texto)
    {
        auto *e = campo<QLineEdit>(f, nome);
        e->setText(texto);
        e->setModified(true);
        emit e->textEdited(texto);
    }
    static bool ativo(QWidget *f, const QString &nome)
    {
        return campo<QWidget>(f, nome)->isEnabled();
    }
    static QString saldo(QWidget *f, int linha)
    {
        return campo<QTableWidget>(f, "dbgOperacao")->item(linha, 8)->text();
    }
    static void popup(QWidget *f, const char *acao) { campo<QAction>(f, acao)->trigger(); }
    static void tecla(QWidget *f, const QString &grade, Qt::Key k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(campo<QTableWidget>(f, grade), &e);
    }

    // The side's names of the controls: "RP" → dbgRP, btnIncluir_RP; "Pagto" → btnIncluir_Pagto.
    QString sp() const { return lado().siglaPagamento; }
    QString doPagamento(const char *prefixo) const { return prefixo + sp(); }
    QString daLinha(const char *prefixo) const { return prefixo + QLatin1String(p().sufixoLinha); }
    QString valorLinha() const { return QLatin1String(p().valorLinha); }
    QString dataLinha() const { return daLinha("dtData_"); }
    // "RP 2401 / RAS R1"
    QString ref(const QString &id) const { return sp() + ' ' + id + " / " + lado().sigla + " R1"; }

    void pagamento(const char *id,
                   const char *nr = "NULL",
                   const char *cancelado = "NULL",
                   const QString &documento = QStringLiteral("NULL"))
    {
        sql(QStringLiteral("INSERT INTO <PAG> (<ID>, <ID_PAG>, <NR>, CANCELADO, DOCUMENTO) "
                           "VALUES ('R1', '%1', %2, %3, %4)")
                .arg(QLatin1String(id), QLatin1String(nr), QLatin1String(cancelado), documento));
    }
    // A registered payment, with a document of its own.
    void registrado(const char *id, const char *cancelado = "NULL")
    {
        pagamento(id, p().nrRegistrado, cancelado, QStringLiteral("'D%1'").arg(QLatin1String(id)));
    }
    void linha(const char *id, int op, int n, const char *valor)
    {
        sql(QStringLiteral("INSERT INTO <DADOS> (<ID>, <ID_PAG>, ID_OPERACAO, <ID_LINHA>, "
                           "<VR_LINHA>) VALUES ('R1', '%1', %2, %3, %4)")
                .arg(QLatin1String(id))
                .arg(op)
                .arg(n)
                .arg(QLatin1String(valor)));
    }

    QList<QPointer<QWidget>> m_abertos;
};

// The tests of one side only: what the two editors do differently (the charge items of an RF
// only mark, its grid keys follow the buttons, its keys are drawn through an injected source).
class SoCompra : public FormPagamentosLado
{
};
class SoVenda : public FormPagamentosLado
{
};

// A payment from the start: the payment, its rows with the balance proposed, the balance and
// the record's paid value after each change, the negative-balance warning and a row deleted.
TEST_P(FormPagamentosLado, pagaComSaldoEValorPagoACadaMudanca)
{
    FormPagamentos *f = abre();
    EXPECT_EQ(f->windowTitle(), QLatin1String(p().titulo));
    EXPECT_EQ(campo<QLabel>(f, "lbVr_Pago")->text(), QLatin1String(p().rotuloValor));
    EXPECT_EQ(saldo(f, 0), "1.000,00");
    EXPECT_TRUE(ativo(f, doPagamento("btnIncluir_")));
    EXPECT_FALSE(ativo(f, daLinha("btnIncluir_")));

    f->incluirPagamento();
    ASSERT_EQ(conta("<PAG>", "<ID> = 'R1'"), 1);
    const QString idPag = le("SELECT <ID_PAG> FROM <PAG>").toString();
    EXPECT_TRUE(idPag.startsWith(QDate::currentDate().toString("yyMM")));
    EXPECT_TRUE(le("SELECT DOCUMENTO FROM <PAG>").isNull()); // COPIADOCTO is off
    digita(f, "dbeDocumento", "PAG 1");
    digita(f, dataLinha(), "10/01/2024");
    ASSERT_TRUE(f->salvarPagamento());
    EXPECT_EQ(le("SELECT DOCUMENTO FROM <PAG>"), "PAG 1");
    EXPECT_EQ(le("SELECT <DATA> FROM <PAG>").toDate(), QDate(2024, 1, 10));

    campo<QTableWidget>(f, "dbgOperacao")->setCurrentCell(0, 0);
    f->incluirLinha();
    EXPECT_EQ(campo<QLineEdit>(f, doPagamento("dbeID_Operacao_"))->text(), "1");
    EXPECT_EQ(campo<QLineEdit>(f, valorLinha())->text(), "1.000,00"); // the balance offered
    digita(f, valorLinha(), "400,00");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(
        le("SELECT <VR_LINHA> FROM <DADOS> WHERE ID_OPERACAO = 1 AND <ID_LINHA> = 1").toDouble(),
        400);
    EXPECT_EQ(pago(), 400);
    EXPECT_EQ(saldo(f, 0), "600,00");

    f->incluirLinha();
    EXPECT_EQ(campo<QLineEdit>(f, valorLinha())->text(), "600,00");
    digita(f, valorLinha(), "700,00");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(roteiro.textos(),
              QStringList{"ATENÇÃO!!!\rSaldo do " + lado().sigla +
                          " R1 / Operação 1 está negativo!\r"
                          "Por favor verifique os valores dos " +
                          sp() + "s"});
    EXPECT_EQ(pago(), 1100);
    EXPECT_EQ(saldo(f, 0), "-100,00");

    auto *linhas = campo<QTableWidget>(f, doPagamento("dbg") + "_Dados");
    ASSERT_EQ(linhas->rowCount(), 2);
    f->selecionaLinha(1);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->excluirLinha();
    EXPECT_TRUE(roteiro.viu("Excluir o " + QLatin1String(p().linha) + " 2 do " + ref(idPag) +
                            "\rConfirma Exclusão?"));
    EXPECT_EQ(conta("<DADOS>"), 1);
    EXPECT_EQ(pago(), 400);
    EXPECT_EQ(saldo(f, 0), "600,00");

    // A row started and never saved is not in the database.
    f->incluirLinha();
    f->excluirLinha();
    EXPECT_EQ(conta("<DADOS>"), 1);
}

// Cancelling with charge leaves the RP out of the balance and the paid value; the undo brings
// it back with its mark, and answering No on a cancelled RP only switches the mark.
TEST_P(SoCompra, cancelaComCobrancaEDesfaz)
{
    registrado("2401");
    linha("2401", 1, 1, "300");
    executa("UPDATE RAS SET VR_PAGO = 300");
    FormPagamentos *f = abre();
    EXPECT_EQ(saldo(f, 0), "700,00");

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    popup(f, "CancelamentocomCobrana1");
    EXPECT_TRUE(roteiro.viu("Cancelar o RP 2401 / RAS R1\rConfirma o Cancelamento?"));
    EXPECT_EQ(le("SELECT CANCELADO FROM RAS_RP").toInt(), -1);
    EXPECT_EQ(le("SELECT CANC_COBR FROM RAS_RP").toInt(), -1);
    EXPECT_EQ(pago(), 0);
    EXPECT_EQ(saldo(f, 0), "1.000,00");
    EXPECT_EQ(campo<QTableWidget>(f, "dbgRP")->item(0, 0)->foreground().color(),
              QColor(128, 0, 128));

    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    popup(f, "CancelamentosemCobrana1");
    EXPECT_TRUE(le("SELECT CANC_COBR FROM RAS_RP").isNull());
    EXPECT_EQ(le("SELECT CANCELADO FROM RAS_RP").toInt(), -1);
    EXPECT_EQ(campo<QTableWidget>(f, "dbgRP")->item(0, 0)->foreground().color(), QColor(Qt::red));

    executa("UPDATE RAS_RP SET CANCELADO = 1, CANC_COBR = -1, DATA_CANCELAMENTO = '2024-02-01'");
    popup(f, "DesfazerCancelamento1");
    EXPECT_TRUE(le("SELECT CANCELADO FROM RAS_RP").isNull());
    EXPECT_TRUE(le("SELECT DATA_CANCELAMENTO FROM RAS_RP").isNull());
    EXPECT_EQ(le("SELECT CANC_COBR FROM RAS_RP").toInt(), -1);
    EXPECT_EQ(pago(), 300);
    EXPECT_EQ(saldo(f, 0), "700,00");
}

// A cancellation refused (RP not registered) or declined (live RP, No) leaves no charge mark.
TEST_P(SoCompra, cancelamentoRecusadoNaoDeixaMarca)
{
    pagamento("2401");
    registrado("2402");
    FormPagamentos *f = abre();
    ASSERT_EQ(campo<QTableWidget>(f, "dbgRP")->rowCount(), 2);

    popup(f, "CancelamentocomCobrana1");
    EXPECT_EQ(roteiro.textos(), QStringList{"RP 2401 / RAS R1\rainda não registrado!"});
    EXPECT_EQ(roteiro.vistas.first().tipo, "erro");

    f->selecionaPagamento(1);
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    popup(f, "CancelamentocomCobrana1");
    EXPECT_EQ(contaLinhas("RAS_RP", "CANCELADO IS NOT NULL OR CANC_COBR IS NOT NULL"), 0);
}

// A new row started under one operation and moved to another before saving takes the next
// number of the operation it is saved under.
TEST_P(FormPagamentosLado, linhaNovaMovidaParaOutraOperacao)
{
    pagamento("2401");
    linha("2401", 2, 1, "100");
    FormPagamentos *f = abre();
    f->selecionaOperacao(0);
    f->incluirLinha();
    EXPECT_EQ(campo<QLineEdit>(f, valorLinha())->text(), "1.000,00");
    f->selecionaOperacao(1); // moving in the operation list chooses the row's operation
    EXPECT_EQ(campo<QLineEdit>(f, doPagamento("dbeID_Operacao_"))->text(), "2");
    EXPECT_EQ(campo<QLineEdit>(f, valorLinha())->text(), "400,00");

    digita(f, doPagamento("dbeID_Operacao_"), "9");
    EXPECT_FALSE(f->confereOperacao());
    EXPECT_EQ(roteiro.textos(), QStringList{"Operação 9não cadastrada neste " + lado().sigla});
    digita(f, doPagamento("dbeID_Operacao_"), "2");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(conta("<DADOS>", "ID_OPERACAO = 2 AND <ID_LINHA> = 2 AND <VR_LINHA> = 400"), 1);
    EXPECT_EQ(conta("<DADOS>", "ID_OPERACAO = 1"), 0);
    EXPECT_EQ(pago(), 500);
    EXPECT_EQ(saldo(f, 1), "0,00");
}

// In normal mode a registered payment and its rows are locked but for the cancellation.
TEST_P(FormPagamentosLado, registradoTravado)
{
    registrado("2401");
    linha("2401", 1, 1, "300");
    FormPagamentos *f = abre();
    for (const QString &nome : {QStringLiteral("dbeDocumento"),
                                dataLinha(),
                                doPagamento("btnSalvar_"),
                                doPagamento("btnExcluir_"),
                                daLinha("btnIncluir_"),
                                daLinha("btnSalvar_"),
                                daLinha("btnExcluir_"),
                                valorLinha()})
        EXPECT_FALSE(ativo(f, nome)) << nome.toStdString();
    EXPECT_TRUE(ativo(f, doPagamento("btnCancelar_")));
    EXPECT_TRUE(ativo(f, doPagamento("dbg")));
    EXPECT_TRUE(ativo(f, doPagamento("btnIncluir_")));

    if (!lado().venda) {
        // The keys of the grids reach the actions, which refuse.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(campo<QTableWidget>(f, "dbgRP"), &del);
        QCoreApplication::sendEvent(campo<QTableWidget>(f, "dbgRP_Dados"), &del);
        QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        QCoreApplication::sendEvent(campo<QTableWidget>(f, "dbgRP_Dados"), &ins);
        EXPECT_FALSE(f->salvarPagamento());
        EXPECT_EQ(roteiro.textos().size(), 4);
        EXPECT_TRUE(roteiro.viu("RP 2401 / RAS R1\rjá registrado!"));
    }
    EXPECT_EQ(conta("<PAG>"), 1);
    EXPECT_EQ(conta("<DADOS>"), 1);

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->cancelarPagamento();
    EXPECT_EQ(le("SELECT CANCELADO FROM <PAG>").toInt(), -1);
}

// Rectification lists registered payments only and refuses a record without one, adds and
// removes nothing, and marks every save for rectification.
TEST_P(FormPagamentosLado, retificacao)
{
    pagamento("2401");
    FormPagamentos *f = abre(1);
    EXPECT_TRUE(campo<QLabel>(f, "lbRetif_Dados")->isVisibleTo(f));
    EXPECT_EQ(roteiro.textos(),
              QStringList{lado().sigla + " R1 não possui " + sp() + "s registrados!"});
    EXPECT_EQ(campo<QLineEdit>(f, "edID_" + lado().sigla)->text(), "");
    EXPECT_FALSE(ativo(f, doPagamento("btnIncluir_")));

    registrado("2402");
    sql("UPDATE <PAG> SET RETIFICACAO = 1, DATA_RETIFICACAO = '2024-01-01', "
        "ID_LOTE_RETIF = 3, ARQ_XML_RETIF = 'X.XML' WHERE <ID_PAG> = '2402'");
    linha("2402", 1, 1, "300");
    carrega(f, "R1");
    ASSERT_EQ(campo<QTableWidget>(f, doPagamento("dbg"))->rowCount(), 1);
    for (const QString &nome : {doPagamento("btnIncluir_"),
                                doPagamento("btnExcluir_"),
                                doPagamento("btnCancelar_"),
                                doPagamento("dbeID_Operacao_"),
                                daLinha("btnIncluir_"),
                                daLinha("btnExcluir_")})
        EXPECT_FALSE(ativo(f, nome)) << nome.toStdString();
    EXPECT_TRUE(ativo(f, "dbeDocumento"));
    EXPECT_TRUE(ativo(f, valorLinha()));

    tecla(f, doPagamento("dbg"), Qt::Key_Insert);
    tecla(f, doPagamento("dbg") + "_Dados", Qt::Key_Delete);
    EXPECT_EQ(conta("<PAG>"), 2);
    EXPECT_EQ(conta("<DADOS>"), 1);

    digita(f, valorLinha(), "250,00");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(pago(), 250);
    EXPECT_EQ(conta("<PAG>",
                    "<ID_PAG> = '2402' AND RETIFICACAO = -1 AND DATA_RETIFICACAO IS NULL AND "
                    "ID_LOTE_RETIF IS NULL AND ARQ_XML_RETIF IS NULL"),
              1);
    EXPECT_EQ(conta("<PAG>", "RETIFICACAO IS NOT NULL"), 1);
    sql("UPDATE <PAG> SET RETIFICACAO = 1");
    digita(f, "dbeDocumento", "NOVO");
    ASSERT_TRUE(f->salvarPagamento());
    EXPECT_EQ(conta("<PAG>", "DOCUMENTO = 'NOVO' AND RETIFICACAO = -1"), 1);

    if (!lado().venda) {
        // The grid's popup still cancels, with its charge mark.
        roteiro.respostas = {QVariant::fromValue(R::Sim)};
        popup(f, "CancelamentocomCobrana1");
        EXPECT_EQ(contaLinhas("RAS_RP", "ID_RP = '2402' AND CANCELADO = -1 AND CANC_COBR = -1"), 1);
        EXPECT_EQ(pago(), 0);
    }
}

// COPIADOCTO copies the record's document into a new payment; LIMDTPG warns about a payment
// date after today, and only warns. Both keys are read in any case and with blanks around.
TEST_P(FormPagamentosLado, chavesDoIni)
{
    const char *const verdadeiro[] = {" true ", "TRUE"};
    GravaIni("PRAVENTO.INI", sp(), "COPIADOCTO", verdadeiro[lado().venda]);
    GravaIni("PRAVENTO.INI", lado().sigla, "LIMDTPG", verdadeiro[!lado().venda]);
    FormPagamentos *f = abre();
    f->incluirPagamento();
    EXPECT_EQ(le("SELECT DOCUMENTO FROM <PAG>"), "DOC R1");
    digita(f, dataLinha(), QDate::currentDate().toString("dd/MM/yyyy"));
    f->confereData();
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    digita(f, dataLinha(), QDate::currentDate().addDays(1).toString("dd/MM/yyyy"));
    f->confereData();
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Data de " + QLatin1String(p().linha) +
                          " não pode ser superior à data atual!"});
    EXPECT_TRUE(f->salvarPagamento()); // a warning, not a refusal
}

// Closed with a row typed and not saved, the editor asks; "Não" discards it.
TEST_P(FormPagamentosLado, fechaPerguntandoPelaLinhaPendente)
{
    pagamento("2401");
    QPointer<FormPagamentos> f = abre();
    f->incluirLinha();
    roteiro.respostas = {QVariant::fromValue(R::Cancelar)};
    EXPECT_FALSE(f->close());
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    EXPECT_TRUE(f->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(conta("<DADOS>"), 0);
}

// The reference is typed in upper case; Enter loads, and the focus leaving afterwards does not
// load (nor warn) again.
TEST_P(FormPagamentosLado, referenciaDigitadaCarregaUmaVez)
{
    FormPagamentos *f = abre(0, nullptr);
    auto *ed = campo<QLineEdit>(f, "edID_" + lado().sigla);
    QTest::keyClicks(ed, "xx");
    EXPECT_EQ(ed->text(), "XX");
    QTest::keyClick(ed, Qt::Key_Return);
    emit ed->editingFinished();
    EXPECT_EQ(roteiro.textos(), QStringList{lado().sigla + " XX não cadastrado!"});
    EXPECT_FALSE(ativo(f, doPagamento("btnIncluir_")));
    ed->clear();
    QTest::keyClicks(ed, "r1");
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(f->editor().referencia(), "R1");
    EXPECT_TRUE(ativo(f, doPagamento("btnIncluir_")));
}

// An RF from the start: lines with the balance offered, then registered, cancelled, its charge
// mark switched and the cancellation undone, with VR_FATURA and the balances after each step.
// The charge items only mark, never cancel nor ask; the undo brings the lines back into
// VR_FATURA.
TEST_P(SoVenda, faturaCancelaComCobrancaEDesfaz)
{
    FormPagamentos *f = abre();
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
    for (const Passo &passo : passos) {
        SCOPED_TRACE(passo.nome);
        const qsizetype vistas = roteiro.vistas.size();
        passo.faz();
        if (QLatin1String(passo.nome) != QLatin1String("registradoECancelado")) {
            EXPECT_EQ(roteiro.vistas.size(), vistas); // nothing asked, nothing warned
        }
        EXPECT_EQ(pago(), passo.faturado);
        EXPECT_EQ(saldo(f, 0), passo.saldo1);
        EXPECT_EQ(texto("SELECT CANCELADO FROM RVS_RF"), passo.cancelado);
        EXPECT_EQ(texto("SELECT CANC_COBR FROM RVS_RF"), passo.cobranca);
    }
}

// The last row deleted, then the last payment: the paid value ends at 0 each time, and with no
// payment left only the payment inclusion stays open below the operations.
TEST_P(FormPagamentosLado, ultimaLinhaEUltimoPagamentoExcluidosZeramOPago)
{
    pagamento("2601");
    linha("2601", 1, 1, "300");
    sql("UPDATE <REG> SET <VR_PAGTOS> = 300");
    FormPagamentos *f = abre();
    EXPECT_EQ(saldo(f, 0), "700,00");

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    campo<QPushButton>(f, daLinha("btnExcluir_"))->click();
    EXPECT_TRUE(roteiro.viu("Excluir o " + QLatin1String(p().linha) + " 1 do " + ref("2601") +
                            "\rConfirma Exclusão?"));
    EXPECT_EQ(conta("<DADOS>"), 0);
    EXPECT_EQ(pago(), 0);
    EXPECT_EQ(saldo(f, 0), "1.000,00");
    for (const QString &nome :
         {doPagamento("dbeID_Operacao_"), valorLinha(), daLinha("btnSalvar_")})
        EXPECT_FALSE(ativo(f, nome)) << nome.toStdString();

    f->selecionaOperacao(1);
    f->incluirLinha();
    EXPECT_EQ(campo<QLineEdit>(f, doPagamento("dbeID_Operacao_"))->text(), "2");
    digita(f, valorLinha(), "50,00");
    ASSERT_TRUE(f->salvarLinha());
    EXPECT_EQ(pago(), 50);

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    campo<QPushButton>(f, doPagamento("btnExcluir_"))->click();
    EXPECT_TRUE(roteiro.viu("Excluir o " + ref("2601") + "\rConfirma Exclusão?"));
    EXPECT_EQ(conta("<PAG>"), 0);
    EXPECT_EQ(conta("<DADOS>"), 0);
    EXPECT_EQ(pago(), 0);
    EXPECT_EQ(saldo(f, 1), "500,00");
    EXPECT_TRUE(ativo(f, doPagamento("btnIncluir_")));
    EXPECT_TRUE(ativo(f, "dbgOperacao"));
    for (const QString &nome : {doPagamento("btnSalvar_"),
                                doPagamento("btnExcluir_"),
                                doPagamento("btnCancelar_"),
                                QStringLiteral("dbeDocumento")})
        EXPECT_FALSE(ativo(f, nome)) << nome.toStdString();
}

// Insert and Delete in the two grids act only where their button is enabled: rectification
// mode, and a registered RF in normal mode, change nothing and say nothing; an open RF takes
// both keys.
TEST_P(SoVenda, teclasDasGradesSeguemOsBotoes)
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
        pagamento("2601", c.nr);
        linha("2601", 1, 1, "300");
        roteiro.vistas.clear();
        roteiro.respostas.clear();
        FormPagamentos *f = abre(c.modo);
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

// Two includes whose draws collide (the seed replayed for the second), on two RVS: distinct
// keys, the second drawn again.
TEST_P(SoVenda, doisRFsComSorteioRepetidoTemChavesDistintas)
{
    QRandomGenerator gerador(99);
    int chamadas = 0;
    FormPagamentos *f = abre(0, "R1", [&] {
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

// The balances: recomputed on request through the window's invokable entry (another record's
// reference changes nothing), warning about a negative one; a row whose operation the record
// no longer has is pointed out when it becomes current.
TEST_P(FormPagamentosLado, saldosPedidosELinhaSemOperacao)
{
    pagamento("2601");
    linha("2601", 1, 1, "300");
    FormPagamentos *f = abre();
    linha("2601", 1, 2, "800");
    ASSERT_TRUE(QMetaObject::invokeMethod(f, "CalcSaldo", Q_ARG(QString, "R2")));
    EXPECT_EQ(saldo(f, 0), "700,00");
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    ASSERT_TRUE(QMetaObject::invokeMethod(f, "CalcSaldo", Q_ARG(QString, QString())));
    EXPECT_EQ(saldo(f, 0), "-100,00");
    EXPECT_EQ(roteiro.textos(),
              QStringList{"ATENÇÃO!!!\rSaldo do " + lado().sigla +
                          " R1 / Operação 1 está negativo!\r"
                          "Por favor verifique os valores dos " +
                          sp() + "s"});

    linha("2601", 9, 1, "5");
    carrega(f, "R1");
    roteiro.vistas.clear();
    auto *linhas = campo<QTableWidget>(f, doPagamento("dbg") + "_Dados");
    ASSERT_EQ(linhas->rowCount(), 3);
    linhas->setCurrentCell(2, 0);
    EXPECT_EQ(roteiro.textos(), QStringList{"Operação 9 não encontrada!"});
    EXPECT_EQ(roteiro.vistas.first().tipo, "erro");
}

// The grids show what is stored in words: the mode of supply by its name, every column title
// a caption (no column name).
TEST_P(FormPagamentosLado, gradesMostramNomesETitulos)
{
    sql("UPDATE <OP> SET MODO_PRESTACAO = 1 WHERE <ID> = 'R1' AND ID_OPERACAO = 1");
    sql("UPDATE <OP> SET MODO_PRESTACAO = 4 WHERE <ID> = 'R1' AND ID_OPERACAO = 2");
    FormPagamentos *f = abre();
    auto *op = campo<QTableWidget>(f, "dbgOperacao");
    ASSERT_EQ(op->rowCount(), 2);
    EXPECT_EQ(op->horizontalHeaderItem(6)->text(), QStringLiteral("Modo Prestação"));
    EXPECT_EQ(op->item(0, 6)->text(), QStringLiteral("Transfronteiriço"));
    EXPECT_EQ(op->item(1, 6)->text(), QStringLiteral("Movimento Temporário de Pessoas Físicas"));
    for (const char *grade : {"dbgOperacao", "dbg<P>", "dbg<P>_Dados"}) {
        auto *g = campo<QTableWidget>(
            f, QString::fromLatin1(grade).replace("<P>", lado().siglaPagamento));
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString t = g->horizontalHeaderItem(c)->text();
            EXPECT_FALSE(t.contains(QLatin1Char('_'))) << grade << ": " << t.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lados, FormPagamentosLado, testing::Values(kRP, kRF), nomeLado);
INSTANTIATE_TEST_SUITE_P(Compra, SoCompra, testing::Values(kRP), nomeLado);
INSTANTIATE_TEST_SUITE_P(Venda, SoVenda, testing::Values(kRF), nomeLado);

// The editor opened through the launcher, as the menu opens it.
class DigitacaoPagamentos : public FormPagamentosLado
{
protected:
    void SetUp() override
    {
        FormPagamentosLado::SetUp();
        p().registraForms();
    }
    void TearDown() override
    {
        removeForm(QLatin1String(p().classe));
        removeForm(QStringLiteral("TfrmRAS_Dados"));
        FormPagamentosLado::TearDown();
    }
};

// A new row comes with the operation chosen above and its balance: a click into either box
// selects what the form put there, so the number typed replaces it ("1", not "21"), and the
// amount typed replaces the balance.
TEST_P(DigitacaoPagamentos, valorPropostoSubstituidoPeloDigitado)
{
    const ItemMenu *item = itemMenu(QLatin1String(p().itemInclusao));
    ASSERT_TRUE(item);
    auto *f = qobject_cast<FormPagamentos *>(lancaForm(item->abre, modoDoItem(*item)));
    ASSERT_NE(f, nullptr);
    m_abertos << f;
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    auto *ref = campo<QLineEdit>(f, "edID_" + lado().sigla);
    QTest::mouseClick(ref, Qt::LeftButton);
    QTest::keyClicks(ref, "R1");
    QTest::keyClick(ref, Qt::Key_Return);
    ASSERT_EQ(f->editor().referencia(), "R1");
    QTest::mouseClick(campo<QPushButton>(f, doPagamento("btnIncluir_")), Qt::LeftButton);
    QTest::mouseClick(campo<QPushButton>(f, doPagamento("btnSalvar_")), Qt::LeftButton);
    auto *ops = campo<QTableWidget>(f, "dbgOperacao");
    QTest::mouseClick(
        ops->viewport(), Qt::LeftButton, {}, ops->visualRect(ops->model()->index(0, 0)).center());
    QTest::mouseClick(campo<QPushButton>(f, daLinha("btnIncluir_")), Qt::LeftButton);
    auto *operacao = campo<QLineEdit>(f, doPagamento("dbeID_Operacao_"));
    auto *valor = campo<QLineEdit>(f, valorLinha());
    ASSERT_EQ(operacao->text(), "1");
    ASSERT_EQ(valor->text(), "1.000,00");

    // Not there: the warning names the number typed, not the one proposed with it.
    QTest::mouseClick(operacao, Qt::LeftButton, {}, QPoint(operacao->width() - 4, 5));
    QTest::keyClicks(operacao, "9");
    EXPECT_EQ(operacao->text(), "9");
    QTest::keyClick(operacao, Qt::Key_Tab);
    EXPECT_EQ(roteiro.textos(), QStringList{"Operação 9não cadastrada neste " + lado().sigla});
    EXPECT_TRUE(operacao->hasFocus());

    // Another operation chosen above is the form's proposal again: the click selects it.
    QTest::mouseClick(
        ops->viewport(), Qt::LeftButton, {}, ops->visualRect(ops->model()->index(1, 0)).center());
    ASSERT_EQ(operacao->text(), "2");
    ASSERT_EQ(valor->text(), "500,00");
    QTest::mouseClick(operacao, Qt::LeftButton, {}, QPoint(operacao->width() - 4, 5));
    QTest::keyClicks(operacao, "1");
    EXPECT_EQ(operacao->text(), "1");
    QTest::keyClick(operacao, Qt::Key_Tab);
    EXPECT_EQ(roteiro.textos().size(), 1);
    EXPECT_EQ(valor->text(), "1.000,00"); // the balance of operation 1

    QTest::mouseClick(valor, Qt::LeftButton, {}, QPoint(valor->width() - 4, 5));
    QTest::keyClicks(valor, "125,5");
    EXPECT_EQ(valor->text(), "125,5");
    QTest::mouseClick(campo<QPushButton>(f, daLinha("btnSalvar_")), Qt::LeftButton);
    EXPECT_EQ(conta("<DADOS>", "ID_OPERACAO = 1 AND <VR_LINHA> = 125.5"), 1);
}

INSTANTIATE_TEST_SUITE_P(Lados, DigitacaoPagamentos, testing::Values(kRP, kRF), nomeLado);

class MenuPagamentos : public TesteBanco, public testing::WithParamInterface<LadoPagamentos>
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        GetParam().registraForms();
    }
    void TearDown() override
    {
        removeForm(QLatin1String(GetParam().classe));
        removeForm(QStringLiteral("TfrmRAS_Dados"));
        TesteBanco::TearDown();
    }
};

// The items of both modes open an editor of their own, each in its item's mode. An RF item
// launched again brings its open window back.
TEST_P(MenuPagamentos, itensAbremOEditorNoSeuModo)
{
    const ItemMenu *inclusao = itemMenu(QLatin1String(GetParam().itemInclusao));
    const ItemMenu *retif = itemMenu(QLatin1String(GetParam().itemRetificacao));
    ASSERT_TRUE(inclusao && retif);
    EXPECT_TRUE(formRegistrado(QLatin1String(inclusao->abre)));
    QWidget *wa = lancaForm(inclusao->abre, modoDoItem(*inclusao));
    QWidget *wb = lancaForm(retif->abre, modoDoItem(*retif));
    auto *a = qobject_cast<FormPagamentos *>(wa);
    auto *b = qobject_cast<FormPagamentos *>(wb);
    ASSERT_TRUE(a && b && a->inherits(GetParam().classe) && b->inherits(GetParam().classe));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->retificacao());
    EXPECT_TRUE(b->retificacao());
    EXPECT_TRUE(a->isVisible());
    if (GetParam().lado().venda) {
        EXPECT_EQ(lancaForm(inclusao->abre, modoDoItem(*inclusao)), a);
    }
    a->close();
    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Lados, MenuPagamentos, testing::Values(kRP, kRF), nomeLado);

} // namespace
