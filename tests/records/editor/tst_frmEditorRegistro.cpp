// The record editor on both sides: every case runs on the RAS editor and on the RVS editor,
// with the side's tables, columns, control names and texts.
#include "acquisition/uRAS_Dados.h"
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "platform/Ambiente.h"
#include "platform/Decimal.h"
#include "records/didre/ProcVinc.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/EditorRegistro_Regras.h"
#include "sales/rvs/uRVS_Dados.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

QVariant sim()
{
    return QVariant::fromValue(R::Sim);
}
QVariant nao()
{
    return QVariant::fromValue(R::Nao);
}

// Fills a statement's {R} (record table), {K} (key), {O} (operation table), {P} (payment
// table), {PK} (payment key), {D} (payment rows), {L} (row key), {V} (counted value), {X} (value
// kept abroad), {N} (registry number), {E} (classification table), {T} (paid total), {S}.
QString sql(const LadoLote &l, QString s)
{
    const QList<QPair<const char *, QString>> nomes{{"{PK}", l.chavePagamento},
                                                    {"{R}", l.registro},
                                                    {"{K}", l.chave},
                                                    {"{O}", l.operacao},
                                                    {"{P}", l.pagamento},
                                                    {"{D}", l.dadosPagamento},
                                                    {"{L}", l.chaveLinhaPagamento},
                                                    {"{V}", l.valorLinhaPagamento},
                                                    {"{X}", l.valorLinhaExterior},
                                                    {"{N}", l.numero},
                                                    {"{E}", l.enquadramento},
                                                    {"{T}", l.valorPagamentos},
                                                    {"{S}", l.simplificado}};
    for (const auto &[marca, nome] : nomes)
        s.replace(QLatin1String(marca), nome);
    return s;
}

class Editor : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')");
        executa("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('101011100', 'CONSULTORIA')");
        executa("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('101011000', 'SERVICOS')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, TIPO_EMPRESA) VALUES (1, 'ACME', 1)");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, TIPO_EMPRESA) VALUES (2, 'FOO LTD', 3)");
    }

    static bool venda() { return GetParam(); }
    static const LadoLote &lado() { return venda() ? ladoRVS() : ladoRAS(); }
    static QString n(const char *prefixo, const char *sufixo = "")
    {
        return QLatin1String(prefixo) + lado().sigla + QLatin1String(sufixo);
    }
    void exec(const char *s) const { executa(sql(lado(), QString::fromUtf8(s))); }
    QVariant le(const char *s) const
    {
        QSqlQuery q(banco());
        const QString texto = sql(lado(), QString::fromUtf8(s));
        EXPECT_TRUE(q.exec(texto)) << texto.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    qint64 centavos(const char *s) const { return qRound64(le(s).toDouble() * 100); }
    int conta(const char *tabela, const char *condicao = "") const
    {
        return contaLinhas(sql(lado(), QString::fromUtf8(tabela)),
                           sql(lado(), QString::fromUtf8(condicao)));
    }

    static EditorRegistro *abre(int modo)
    {
        if (venda())
            return new TfrmRVS_Dados(modo);
        return new TfrmRAS_Dados(modo);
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
        emit e->textEdited(texto);
        emit e->editingFinished();
    }
    static void carrega(EditorRegistro *f, const QString &ref)
    {
        campo<QLineEdit>(f, n("edID_"))->setText(ref);
        f->carrega();
    }
    void registrado(const char *ref)
    {
        executa(sql(lado(),
                    QStringLiteral("INSERT INTO {R} ({K}, {N}, DOCUMENTO, ID_MOEDA, RETIFICACAO, "
                                   "DATA_RETIFICACAO, ID_LOTE_RETIF, ARQ_XML_RETIF) VALUES ('%1', "
                                   "'2400000001', 'D', '220', 1, '2024-01-01', 7, 'X.XML')")
                        .arg(QLatin1String(ref))));
    }
    void confereMarcado(const char *ref)
    {
        const QString onde = QStringLiteral(" FROM {R} WHERE {K} = '%1'").arg(QLatin1String(ref));
        EXPECT_EQ(le(("SELECT RETIFICACAO" + onde).toUtf8()).toInt(), -1);
        for (const char *c : {"DATA_RETIFICACAO", "ID_LOTE_RETIF", "DH_XML_RETIF", "ARQ_XML_RETIF"})
            EXPECT_TRUE(le(("SELECT " + QLatin1String(c) + onde).toUtf8()).isNull()) << c;
    }
};

std::string nomeLado(const testing::TestParamInfo<bool> &i)
{
    return i.param ? "RVS" : "RAS";
}

TEST_P(Editor, incluiGravaERecarregaComAsPartesDoLado)
{
    QPointer<EditorRegistro> f = abre(0);
    f->show();
    roteiro.respostas = {sim()}; // "Código não encontrado!\rDeseja incluir?"
    carrega(f, "r1");
    EXPECT_EQ(roteiro.textos(), QStringList{"Código não encontrado!\rDeseja incluir?"});
    EXPECT_EQ(f->referencia(), "R1");
    // The client's own party first; the company link follows the other one.
    const QString primeiro = lado().parte.titulo;
    const QString segundo = lado().contraparte.titulo;
    digita(f, "dbeID_" + primeiro, "1");
    digita(f, "dbeID_" + segundo, "2");
    EXPECT_EQ(campo<QLineEdit>(f, "ed" + primeiro)->text(), "ACME");
    EXPECT_EQ(campo<QLineEdit>(f, "ed" + segundo)->text(), "FOO LTD");
    EXPECT_EQ(campo<QComboBox>(f, "cbVincEmpresa")->currentIndex(), 3);
    digita(f, "dbeID_Moeda", "220");
    digita(f, "dbeDocumento", "DOC 9");
    // The totals' captions take the currency's symbol.
    QStringList rotulos;
    for (const QLabel *r : f->findChildren<QLabel *>())
        if (r->text().endsWith("US$"))
            rotulos << r->text();
    rotulos.sort();
    EXPECT_EQ(rotulos,
              (QStringList{venda() ? "Valor Faturado: US$" : "Valor Pago: US$",
                           "Valor Total: US$",
                           "Valor: US$"}));
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(le("SELECT DOCUMENTO FROM {R} WHERE {K} = 'R1'"), "DOC 9");
    EXPECT_EQ(le("SELECT VINCULO_EMPRESA FROM {R} WHERE {K} = 'R1'").toInt(), 3);
    EXPECT_EQ(le(venda() ? "SELECT ID_VENDEDOR FROM RVS" : "SELECT ID_ADQUIRENTE FROM RAS").toInt(),
              1);
    EXPECT_EQ(le("SELECT ACAO FROM LOG WHERE ID_PROC = 'R1'"), "Inclusão de " + lado().sigla);
    f->close();

    // A record left by the simplified editor leaves it when saved here.
    exec("UPDATE {R} SET {S} = -1");
    EditorRegistro *g = abre(0);
    carrega(g, "R1");
    EXPECT_EQ(campo<QLineEdit>(g, "dbeDocumento")->text(), "DOC 9");
    EXPECT_EQ(campo<QComboBox>(g, "cbVincEmpresa")->currentIndex(), 3);
    ASSERT_TRUE(g->salvar());
    EXPECT_TRUE(le("SELECT {S} FROM {R}").isNull());
    EXPECT_EQ(conta("LOG", "ACAO = 'Alteração de {R}'"), 1);
    g->close();
}

// "&Incluir" with automatic references inserts the next free one without asking; the new
// record keeps the operations page closed until its first save.
TEST_P(Editor, incluirComReferenciaAutomatica)
{
    exec("UPDATE CONFIG SET {R}_REFAUTO = -1, {R}_ULTREG = 0");
    const QString ano = QDate::currentDate().toString("yy");
    executa(sql(lado(), QStringLiteral("INSERT INTO {R} ({K}) VALUES ('{R}000001/%1')").arg(ano)));
    EditorRegistro *f = abre(0);
    f->show();
    f->incluir();
    const QString ref = lado().sigla + "000002/" + ano;
    EXPECT_EQ(campo<QLineEdit>(f, n("edID_"))->text(), ref);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    auto *paginas = campo<QTabWidget>(f, n("pc", "_Dados"));
    EXPECT_FALSE(paginas->widget(1)->isEnabled());
    ASSERT_TRUE(f->salvar());
    EXPECT_TRUE(paginas->widget(1)->isEnabled());
    EXPECT_EQ(contaLinhas(lado().registro, lado().chave + " = '" + ref + "'"), 1);
    f->close();
}

// Empty, the editor takes only a reference: its field, its lookup, "&Incluir" (not in
// rectification mode) and "&Sair".
TEST_P(Editor, vazioSoAceitaAReferencia)
{
    for (int modo : {0, 1}) {
        EditorRegistro *f = abre(modo);
        f->show();
        EXPECT_TRUE(campo<QLineEdit>(f, n("edID_"))->isEnabled());
        EXPECT_TRUE(campo<QPushButton>(f, n("btnPesquisa_"))->isEnabled());
        EXPECT_EQ(campo<QPushButton>(f, n("btnIncluir_"))->isEnabled(), modo == 0);
        EXPECT_TRUE(campo<QPushButton>(f, n("btnSair_"))->isEnabled());
        EXPECT_FALSE(campo<QLineEdit>(f, "dbeDocumento")->isEnabled());
        EXPECT_FALSE(campo<QPushButton>(f, n("btnSalvar_"))->isEnabled());
        EXPECT_EQ(f->windowTitle(), " Dados do " + lado().sigla);
        f->close();
    }
}

TEST_P(Editor, cargaRecusadaPeloModo)
{
    registrado("R1");
    exec("INSERT INTO {R} ({K}) VALUES ('R2')");
    EditorRegistro *incl = abre(0);
    EditorRegistro *retif = abre(1);
    carrega(incl, "R1");
    carrega(retif, "R2");
    carrega(retif, "R9");
    EXPECT_EQ(roteiro.textos(),
              (QStringList{lado().sigla + " R1 já registrada!",
                           lado().sigla + " R2 ainda não registrado!",
                           "Processo não encontrado!"}));
    EXPECT_EQ(incl->referencia(), QString());
    EXPECT_EQ(retif->referencia(), QString());
    incl->close();
    retif->close();
}

// Rectification mode creates and deletes nothing, by button, handler or grid key, and every
// save marks the record for rectification.
TEST_P(Editor, retificacaoRecusaCriarEExcluirEMarcaORegistro)
{
    registrado("R1");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
    EditorRegistro *f = abre(1);
    f->show();
    carrega(f, "R1");
    ASSERT_EQ(f->referencia(), "R1");
    for (const QString &b : {n("btnIncluir_"),
                             n("btnExcluir_"),
                             QStringLiteral("btnIncluir_Operacao"),
                             QStringLiteral("btnExcluir_Operacao")})
        EXPECT_FALSE(campo<QPushButton>(f, b)->isEnabled()) << b.toStdString();
    f->excluir();
    f->incluirOperacao();
    f->excluirOperacao();
    auto *grade = campo<QTableView>(f, "dbgOperacao");
    QTest::keyClick(grade, Qt::Key_Insert);
    QTest::keyClick(grade, Qt::Key_Delete);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(f->operacoes(), 1);
    EXPECT_EQ(conta("{R}"), 1);
    EXPECT_EQ(conta("{O}"), 1);

    campo<QLineEdit>(f, "dbeValor")->setText("11,00");
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00"); // a known NBS
    ASSERT_TRUE(f->salvarOperacao());
    confereMarcado("R1");
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM {R}"), 1100);

    exec("UPDATE {R} SET RETIFICACAO = 1, ID_LOTE_RETIF = 8");
    digita(f, "dbeDocumento", "NOVO");
    ASSERT_TRUE(f->salvar()) << roteiro.textos().join("|").toStdString();
    confereMarcado("R1");
    f->close();
}

// Totals from the stored rows: which payment (invoicing) rows count.
struct CasoTotal
{
    const char *nome;
    bool comOperacao;
    const char *cancelado; // of the one payment (invoicing), SQL
    const char *valor;     // counted value of its row
    const char *exterior;  // value kept abroad of its row
    qint64 total;
    qint64 pago;
};

const CasoTotal kTotais[] = {
    {"vivo", true, "NULL", "3", "NULL", 2500, 300},
    {"canceladoPedido", true, "-1", "3", "NULL", 2500, 0},
    {"cancelado", true, "1", "3", "NULL", 2500, 0},
    {"canceladoZero", true, "0", "3", "NULL", 2500, 300},
    {"soNoExterior", true, "NULL", "0", "7", 2500, 0},
    {"semOperacao", false, "NULL", "3", "NULL", 0, 300},
};

TEST_P(Editor, totaisDaTabelaNoEditorENoServicoSemEditor)
{
    for (const CasoTotal &c : kTotais) {
        SCOPED_TRACE(c.nome);
        executa(sql(lado(), "DELETE FROM {R}"));
        exec("INSERT INTO {R} ({K}, VR_TOTAL, {T}) VALUES ('R1', 999, 999)");
        if (c.comOperacao) {
            exec("INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
            exec("INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 2, 15)");
        }
        executa(sql(lado(),
                    QStringLiteral("INSERT INTO {P} ({K}, {PK}, CANCELADO) VALUES ('R1', 'F1', %1)")
                        .arg(QLatin1String(c.cancelado))));
        executa(sql(lado(),
                    QStringLiteral("INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}, {V}, {X}) "
                                   "VALUES ('R1', 'F1', 1, 1, %1, %2)")
                        .arg(QLatin1String(c.valor), QLatin1String(c.exterior))));
        // With no editor open, as the imports and the other editors call it.
        const TotaisRegistro t = CalcTotal(lado(), "R1");
        EXPECT_EQ(t.total, c.total);
        EXPECT_EQ(t.pago, c.pago);
        EXPECT_EQ(centavos("SELECT VR_TOTAL FROM {R}"), c.total);
        EXPECT_EQ(centavos("SELECT {T} FROM {R}"), c.pago);

        exec("UPDATE {R} SET VR_TOTAL = 999, {T} = 999");
        EditorRegistro *f = abre(0);
        carrega(f, "R1");
        f->CalcTotal();
        EXPECT_EQ(centavos("SELECT VR_TOTAL FROM {R}"), c.total);
        EXPECT_EQ(centavos("SELECT {T} FROM {R}"), c.pago);
        EXPECT_EQ(campo<QLineEdit>(f, "dbeVR_Total")->text(),
                  formataDinheiro(formataDecimal(c.total, 2)));
        EXPECT_EQ(campo<QLineEdit>(f, venda() ? "dbeVr_Fatura" : "dbeVR_Pago")->text(),
                  formataDinheiro(formataDecimal(c.pago, 2)));
        f->close();
    }
}

// Leaving the value with the total below the paid (invoiced) one warns and stores nothing.
TEST_P(Editor, valorAbaixoDoPagoAvisaSemGravarOsTotais)
{
    exec("INSERT INTO {R} ({K}, VR_TOTAL, {T}) VALUES ('R1', 30, 25)");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 2, 20)");
    exec("INSERT INTO {P} ({K}, {PK}) VALUES ('R1', 'F1')");
    exec("INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}, {V}) VALUES ('R1', 'F1', 2, 1, 25)");
    EditorRegistro *f = abre(0);
    f->show();
    carrega(f, "R1");
    digita(f, "dbeValor", "4,99");
    EXPECT_EQ(roteiro.textos(),
              QStringList{venda() ? "Valor total do RVS não pode ser inferior ao valor faturado!"
                                  : "Valor total do RAS não pode ser inferior ao valor pago!"});
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM {R}"), 3000);
    EXPECT_EQ(centavos("SELECT {T} FROM {R}"), 2500);
    EXPECT_EQ(centavos("SELECT VALOR FROM {O} WHERE ID_OPERACAO = 1"), 1000);
    digita(f, "dbeValor", "5,00");
    EXPECT_EQ(roteiro.vistas.size(), 1);
    roteiro.respostas = {nao()};
    f->close();
}

// An operation that payment (invoicing) rows point to stays: the editor says which payment
// holds it, asks nothing and deletes nothing.
TEST_P(Editor, operacaoPagaNaoEhExcluida)
{
    exec("INSERT INTO {R} ({K}, ID_MOEDA) VALUES ('R1', '220')");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 1000.50)");
    exec("INSERT INTO {P} ({K}, {PK}) VALUES ('R1', 'P1')");
    exec("INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}, {V}) VALUES ('R1', 'P1', 1, 1, 1000.50)");
    EditorRegistro *f = abre(0);
    f->show();
    carrega(f, "R1");
    ASSERT_EQ(f->operacoes(), 1);
    f->excluirOperacao();
    ASSERT_EQ(roteiro.textos().size(), 1);
    EXPECT_TRUE(roteiro.textos()[0].contains(lado().siglaPagamento + " P1"))
        << roteiro.textos()[0].toStdString();
    EXPECT_EQ(conta("{O}"), 1);
    EXPECT_EQ(conta("{D}"), 1);
    f->close();
}

// The single payment (invoice) row of an edited operation follows it when the user agrees.
TEST_P(Editor, linhaUnicaDoPagamentoAtualizadaAoGravarAOperacao)
{
    exec("INSERT INTO {R} ({K}) VALUES ('R1')");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
    const QString numero = venda() ? "NR_RF" : "NR_RP";
    executa(sql(lado(),
                "INSERT INTO {P} ({K}, {PK}, " + numero +
                    ", RETIFICACAO) VALUES ('R1', 'F1', '240000000001', 1)"));
    exec("INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}, {V}) VALUES ('R1', 'F1', 1, 1, 10)");
    EditorRegistro *f = abre(0);
    carrega(f, "R1");
    campo<QLineEdit>(f, "dbeValor")->setText("12,34");
    roteiro.respostas = {sim()};
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00"); // a known NBS
    ASSERT_TRUE(f->salvarOperacao());
    const QString sigla = lado().siglaPagamento;
    EXPECT_EQ(roteiro.textos(),
              (QStringList{"Deseja atualizar o " + sigla + " F1 referente a esta operação?",
                           sigla + " F1 atualizado com êxito!"}));
    EXPECT_EQ(centavos("SELECT {V} FROM {D}"), 1234);
    EXPECT_EQ(le("SELECT RETIFICACAO FROM {P}").toInt(), -1);
    EXPECT_EQ(centavos("SELECT {T} FROM {R}"), 1234);
    f->close();
}

// References are bound as stored: a lower-case one kept by GERAL/NO_UPPER and one holding a
// quote each get their own second operation.
TEST_P(Editor, referenciaMinusculaOuComAspaGanhaSuaSegundaOperacao)
{
    GravaIni("PRAVENTO.INI", "GERAL", "NO_UPPER", "TRUE");
    exec("INSERT INTO {R} ({K}) VALUES ('REF9')");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('REF9', 1)");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('REF9', 2)");
    for (const char *ref : {"ref9", "O'BRIEN"}) {
        SCOPED_TRACE(ref);
        const QString r = QString::fromUtf8(ref);
        QString aspas = r;
        aspas.replace("'", "''");
        executa(sql(lado(), "INSERT INTO {R} ({K}) VALUES ('" + aspas + "')"));
        executa(sql(lado(), "INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('" + aspas + "', 1)"));
        EditorRegistro *f = abre(0);
        carrega(f, r);
        ASSERT_EQ(f->referencia(), r);
        f->incluirOperacao();
        EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao")->text(), "2");
        campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00"); // a known NBS
        ASSERT_TRUE(f->salvarOperacao());
        EXPECT_EQ(contaLinhas(lado().operacao, lado().chave + " = '" + aspas + "'"), 2);
        f->close();
    }
    EXPECT_EQ(conta("{O}", "{K} = 'REF9'"), 2);
}

// A classification code for the side, with its RC number, saved in rectification mode.
TEST_P(Editor, enquadramentoComRCEmRetificacaoMarcaORegistro)
{
    executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_AQUISICAO, MOD_VENDA, "
            "INDICADOR_RC) VALUES ('201', 'COM RC', -1, -1, -1)");
    executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_AQUISICAO, MOD_VENDA) "
            "VALUES ('202', 'SEM RC', -1, -1)");
    registrado("R1");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('R1', 1)");
    EditorRegistro *f = abre(1);
    f->show();
    carrega(f, "R1");
    auto *painel = campo<PainelEnquadramento>(f, n("pnl", "_Enquadramento"));
    ASSERT_TRUE(painel->isEnabled());
    painel->incluir();
    digita(f, "dbeID_Enquadramento", "201");
    // Only the sale side keeps an RC number, for the codes that ask for one.
    auto *rc = f->findChild<QLineEdit *>("dbeNR_RC");
    ASSERT_EQ(rc != nullptr, venda());
    if (rc) {
        EXPECT_TRUE(rc->isEnabled());
        rc->setText("12345678");
    }
    ASSERT_TRUE(painel->salvar());
    if (rc) {
        EXPECT_EQ(le("SELECT NR_RC FROM {E} WHERE ID_ENQUADRAMENTO = '201'"), "12345678");
    }
    EXPECT_TRUE(le("SELECT EXCLUSAO FROM {E} WHERE ID_ENQUADRAMENTO = '201'").isNull());
    confereMarcado("R1");

    // The header saved afterwards is not refused for the marks the classification wrote.
    digita(f, "dbeDocumento", "NOVO");
    ASSERT_TRUE(f->salvar()) << roteiro.textos().join("|").toStdString();

    painel->incluir();
    digita(f, "dbeID_Enquadramento", "202");
    if (rc) {
        EXPECT_FALSE(rc->isEnabled());
    }
    f->close();
}

// The service template in rectification mode: the operation's old classifications are kept
// excluded, a code the template repeats stays live, and the record is marked.
TEST_P(Editor, modeloEmRetificacaoMantemAsAntigasExcluidas)
{
    for (const char *c : {"101", "102", "103"})
        executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, "
                               "MOD_AQUISICAO, MOD_VENDA) VALUES ('%1', 'E%1', -1, -1)")
                    .arg(QLatin1String(c)));
    executa("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO, ID_NBS, ID_PAIS, ID_MOEDA, "
            "MODO_PRESTACAO) VALUES ('S1', 'FRETE', '101011100', '249', '220', 2)");
    executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '102')");
    executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '103')");
    registrado("R1");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
    exec("INSERT INTO {E} ({K}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', 1, '101')");
    exec("INSERT INTO {E} ({K}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', 1, '102')");
    EditorRegistro *f = abre(1);
    carrega(f, "R1");
    roteiro.respostas = {sim()};
    digita(f, "dbeID_Servico", "S1");
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Deseja importar os dados do Servico S1\rpara esta Operação?"});
    EXPECT_EQ(le("SELECT ID_SERVICO FROM {O}"), "S1");
    EXPECT_EQ(le("SELECT EXCLUSAO FROM {E} WHERE ID_ENQUADRAMENTO = '101'").toInt(), -1);
    EXPECT_TRUE(le("SELECT EXCLUSAO FROM {E} WHERE ID_ENQUADRAMENTO = '102'").isNull());
    EXPECT_TRUE(le("SELECT EXCLUSAO FROM {E} WHERE ID_ENQUADRAMENTO = '103'").isNull());
    EXPECT_EQ(conta("{E}"), 3);
    confereMarcado("R1");
    f->close();
}

// The linked DI/RE numbers of the selected operation; in rectification mode a saved number
// marks the record, one of an amendment operation marks the amendment instead.
TEST_P(Editor, dIREDaOperacaoComAsMarcas)
{
    registrado("R1");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('R1', 1)");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO, ADITIVO) VALUES ('R1', 2, -1)");
    EditorRegistro *f = abre(1);
    carrega(f, "R1");
    auto *botao = campo<QPushButton>(f, "btnProc_Vinc");
    const auto gravaRE = [&](const QString &numero) {
        bool visto = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<ProcVinc *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            visto = true;
            d->incluir(TipoVinc::RE);
            d->findChild<QLineEdit *>("dbeNR_RE")->setText(numero);
            EXPECT_TRUE(d->salvar(TipoVinc::RE));
            d->done(0);
        });
        QTest::mouseClick(botao, Qt::LeftButton);
        EXPECT_TRUE(visto);
    };
    exec("UPDATE {R} SET RETIFICACAO = 1");
    gravaRE("240000000011");
    EXPECT_EQ(le("SELECT RETIFICACAO FROM {R}").toInt(), -1);
    EXPECT_EQ(conta("{O}_RE", "ID_OPERACAO = 1"), 1);

    // Its exclusion keeps the row flagged and marks the record again.
    exec("UPDATE {R} SET RETIFICACAO = 1");
    roteiro.respostas = {sim()};
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<ProcVinc *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->excluir(TipoVinc::RE);
        d->done(0);
    });
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto,
              "Excluir a RE Vinculada 240000000011\rConfirma Exclusão?");
    EXPECT_EQ(le("SELECT EXCLUSAO FROM {O}_RE WHERE ID_OPERACAO = 1").toInt(), -1);
    EXPECT_EQ(le("SELECT RETIFICACAO FROM {R}").toInt(), -1);

    exec("UPDATE {R} SET RETIFICACAO = 1");
    campo<QTableView>(f, "dbgOperacao")->selectRow(1);
    gravaRE("240000000022");
    EXPECT_EQ(conta("{O}_RE", "ID_OPERACAO = 2"), 1);
    EXPECT_EQ(le("SELECT RETIF_ADITIVO FROM {O} WHERE ID_OPERACAO = 2").toInt(), -1);
    EXPECT_EQ(le("SELECT RETIFICACAO FROM {R}").toInt(), 1);
    f->close();
}

// The currency is locked while a registered, live payment (invoicing) has rows for the record;
// an unregistered or a cancelled one does not lock it.
TEST_P(Editor, moedaTravadaPorPagamentoRegistradoComLinhas)
{
    const QString numero = venda() ? "NR_RF" : "NR_RP";
    for (const char *cancelado : {"NULL", "1", "0"}) {
        SCOPED_TRACE(cancelado);
        executa(sql(lado(), "DELETE FROM {R}"));
        exec("INSERT INTO {R} ({K}, ID_MOEDA) VALUES ('R1', '220')");
        exec("INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('R1', 1)");
        exec("INSERT INTO {P} ({K}, {PK}) VALUES ('R1', 'A')");
        executa(sql(lado(),
                    "INSERT INTO {P} ({K}, {PK}, " + numero +
                        ", CANCELADO) VALUES ('R1', 'B', '240000000001', " +
                        QLatin1String(cancelado) + ")"));
        exec("INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}, {V}) VALUES ('R1', 'B', 1, 1, 5)");
        EditorRegistro *f = abre(0);
        carrega(f, "R1");
        const bool travada = QByteArray(cancelado) != "1";
        EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Moeda")->isEnabled(), !travada);
        EXPECT_EQ(campo<QPushButton>(f, "btnPesquisa_Moeda")->isEnabled(), !travada);
        f->close();
    }
}

// The single row's update picks the counted value, else the value kept abroad, else nothing;
// only a registered payment (invoicing) is marked for rectification.
TEST_P(Editor, linhaUnicaEscolheAColunaDoValor)
{
    struct Caso
    {
        const char *valor, *exterior, *numero;
        bool muda;
        qint64 valorDepois, exteriorDepois;
        int retificacao;
    };
    const Caso casos[] = {{"10", "4", "'240000000001'", true, 1234, 400, -1},
                          {"0", "4", "NULL", true, 0, 1234, 0},
                          {"0", "0", "'240000000001'", false, 0, 0, 0}};
    const QString numero = venda() ? "NR_RF" : "NR_RP";
    for (const Caso &c : casos) {
        executa(sql(lado(), "DELETE FROM {R}"));
        exec("INSERT INTO {R} ({K}) VALUES ('R1')");
        executa(sql(lado(),
                    "INSERT INTO {P} ({K}, {PK}, " + numero + ") VALUES ('R1', 'F1', " +
                        QLatin1String(c.numero) + ")"));
        executa(sql(lado(),
                    QStringLiteral("INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}, {V}, {X}) "
                                   "VALUES ('R1', 'F1', 3, 2, %1, %2)")
                        .arg(QLatin1String(c.valor), QLatin1String(c.exterior))));
        const auto p = pagamentoUnico(banco(), lado(), "R1", 3);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->idRp, "F1");
        EXPECT_EQ(p->idPagto, 2);
        EXPECT_EQ(atualizaPagamentoUnico(banco(), lado(), "R1", 3, *p, 1234), c.muda);
        EXPECT_EQ(centavos("SELECT {V} FROM {D}"), c.valorDepois);
        EXPECT_EQ(centavos("SELECT {X} FROM {D}"), c.exteriorDepois);
        EXPECT_EQ(le("SELECT RETIFICACAO FROM {P}").toInt(), c.retificacao);
    }
    exec("INSERT INTO {D} ({K}, {PK}, ID_OPERACAO, {L}, {V}) VALUES ('R1', 'F1', 3, 3, 1)");
    EXPECT_FALSE(pagamentoUnico(banco(), lado(), "R1", 3).has_value()); // two rows: none
}

// A new record typed after another was loaded starts with an empty operations page: its save
// lists its own operations, and an operation saved there goes to it, never to the one before.
TEST_P(Editor, novoRegistroNaoHerdaAsOperacoesDoAnterior)
{
    exec("INSERT INTO {R} ({K}) VALUES ('R1')");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
    EditorRegistro *f = abre(0);
    carrega(f, "R1");
    ASSERT_EQ(f->operacoes(), 1);
    roteiro.respostas = {sim()}; // "Código não encontrado!\rDeseja incluir?"
    carrega(f, "R2");
    EXPECT_EQ(f->operacoes(), 0);
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(f->operacoes(), 0);
    f->incluirOperacao();
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao")->text(), "1");
    campo<QLineEdit>(f, "dbeValor")->setText("5,00");
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00"); // a known NBS
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(conta("{O}", "{K} = 'R2'"), 1);
    EXPECT_EQ(centavos("SELECT VALOR FROM {O} WHERE {K} = 'R1'"), 1000);
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVR_Total")->text(), "5,00");
    f->close();
}

// Two editors on one record: each save writes what its own user changed, and a column the
// other one changed since the load is refused instead of overwritten.
TEST_P(Editor, doisEditoresNoMesmoRegistro)
{
    exec("INSERT INTO {R} ({K}, REFERENCIA, DOCUMENTO) VALUES ('R1', 'A', 'D')");
    EditorRegistro *f = abre(0);
    EditorRegistro *g = abre(0);
    carrega(f, "R1");
    carrega(g, "R1");
    digita(f, "dbeDocumento", "F");
    ASSERT_TRUE(f->salvar());
    digita(g, "dbeReferencia", "G");
    ASSERT_TRUE(g->salvar());
    EXPECT_EQ(le("SELECT DOCUMENTO FROM {R}"), "F");
    EXPECT_EQ(le("SELECT REFERENCIA FROM {R}"), "G");
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    digita(f, "dbeReferencia", "F2"); // f read 'A'; g stored 'G' since
    EXPECT_FALSE(f->salvar());
    EXPECT_EQ(roteiro.vistas.size(), 1); // the failure, shown
    EXPECT_EQ(le("SELECT REFERENCIA FROM {R}"), "G");
    roteiro.respostas = {nao()}; // the refused edit is still pending
    f->close();
    g->close();
}

// "Today" in the editor is the environment's clock: it gives the year of a new automatic
// reference (so a reference typed ahead for that year is skipped) and, with <side>/LIMDTPG on,
// decides whether an operation's start lies after today.
TEST_P(Editor, hojeEhORelogioDoAmbiente)
{
    struct CasoRelogio
    {
        const char *nome;
        QDate hoje;
        const char *inicio;     // typed in the operation's start
        const char *referencia; // what "&Incluir" gives, after the side's acronym
        bool avisaInicio;
    };
    const CasoRelogio casos[] = {
        {"inicioAmanha", QDate(2031, 3, 1), "02/03/2031", "000002/31", true},
        {"inicioHoje", QDate(2031, 3, 2), "02/03/2031", "000002/31", false},
        {"anoAnterior", QDate(2030, 12, 31), "01/01/2031", "000001/30", true},
        {"inicioOntem", QDate(2032, 1, 1), "31/12/2031", "000001/32", false},
    };
    const QString aviso = "Data de Início deve ser MENOR ou IGUAL à data de hoje!";
    GravaIni("PRAVENTO.INI", lado().sigla, "LIMDTPG", "TRUE");
    exec("INSERT INTO {R} ({K}) VALUES ('{R}000001/31')");
    for (const CasoRelogio &c : casos) {
        SCOPED_TRACE(c.nome);
        ambiente().relogio = [h = c.hoje] {
            return QDateTime(h, QTime(23, 59));
        };
        roteiro.vistas.clear();
        EditorRegistro *f = abre(0);
        f->show();
        auto *inicio = campo<QLineEdit>(f, "dbeData_Inicio");
        inicio->setText(c.inicio);
        emit inicio->editingFinished();
        EXPECT_EQ(roteiro.viu(aviso), c.avisaInicio);

        exec("UPDATE CONFIG SET {R}_REFAUTO = -1, {R}_ULTREG = 0");
        f->incluir();
        const QString ref = lado().sigla + c.referencia;
        EXPECT_EQ(campo<QLineEdit>(f, n("edID_"))->text(), ref);
        ASSERT_TRUE(f->salvar());
        EXPECT_EQ(contaLinhas(lado().registro, lado().chave + " = '" + ref + "'"), 1);
        f->close();
        executa(sql(lado(), "DELETE FROM {R} WHERE {K} = '" + ref + "'"));
    }
}

// The question's window takes the focus from the field it is about, as a real message box does:
// the field reports that it was left while the question is still open.
class RoteiroModal : public MensagensRoteiro
{
public:
    Resposta pergunta(const QString &texto,
                      Resposta padrao,
                      const QString &titulo,
                      bool comCancelar,
                      Icone icone) override
    {
        QPointer<QWidget> campo = QApplication::focusWidget();
        if (campo)
            campo->clearFocus();
        const Resposta r = MensagensRoteiro::pergunta(texto, padrao, titulo, comCancelar, icone);
        if (campo && !QApplication::focusWidget())
            campo->setFocus(); // the window gets its focus back when the box closes
        return r;
    }
};

// Enter in the reference and in an operation's service code asks its question once, also when
// the question's window takes the focus; the reference refuses the characters references
// never hold.
TEST_P(Editor, enterPerguntaUmaVezEReferenciaRecusaCaracteres)
{
    executa("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO, ID_NBS, ID_PAIS, MODO_PRESTACAO) "
            "VALUES ('S1', 'FRETE', '101011100', '249', 2)");
    RoteiroModal modal;
    ambiente().mensagens = &modal;
    EditorRegistro *f = abre(0);
    f->show();
    QApplication::setActiveWindow(f);
    auto *ref = campo<QLineEdit>(f, n("edID_"));
    ref->setFocus();
    QTest::keyClicks(ref, "r!7@$.");
    EXPECT_EQ(ref->text(), "R7");
    modal.respostas = {sim(), nao()};
    QTest::keyClick(ref, Qt::Key_Return);
    EXPECT_EQ(modal.textos(), QStringList{"Código não encontrado!\rDeseja incluir?"});
    ASSERT_EQ(f->referencia(), "R7");
    ASSERT_TRUE(f->salvar());

    f->incluirOperacao();
    auto *servico = campo<QLineEdit>(f, "dbeID_Servico");
    servico->setFocus();
    ASSERT_TRUE(servico->hasFocus());
    QTest::keyClicks(servico, "S1");
    modal.vistas.clear();
    modal.respostas = {sim(), nao()};
    QTest::keyClick(servico, Qt::Key_Return);
    EXPECT_EQ(modal.textos(),
              QStringList{"Deseja importar os dados do Servico S1\rpara esta Operação?"});
    EXPECT_EQ(conta("{O}", "ID_SERVICO = 'S1'"), 1);
    modal.respostas = {nao()};
    f->close();
}

// A date that is no date is refused at the save with the date message, never stored as none.
TEST_P(Editor, dataInvalidaRecusadaAoGravarAOperacao)
{
    exec("INSERT INTO {R} ({K}) VALUES ('R1')");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO, DATA_INICIO) VALUES ('R1', 1, '2024-01-10')");
    EditorRegistro *f = abre(0);
    carrega(f, "R1");
    for (const char *nome : {"dbeData_Inicio", "dbeData_Conclusao"}) {
        SCOPED_TRACE(nome);
        roteiro.vistas.clear();
        auto *data = campo<QLineEdit>(f, nome);
        data->setText("31/02/2024");
        EXPECT_FALSE(f->salvarOperacao());
        EXPECT_EQ(roteiro.textos(), QStringList{"Data inválida, por favor faça a correção."});
        EXPECT_EQ(le("SELECT DATA_INICIO FROM {O}").toDate(), QDate(2024, 1, 10));
        EXPECT_TRUE(le("SELECT DATA_CONCLUSAO FROM {O}").isNull());
        data->setText(QString());
    }
    campo<QLineEdit>(f, "dbeData_Conclusao")->setText("29/02/2024");
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00"); // a known NBS
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(le("SELECT DATA_CONCLUSAO FROM {O}").toDate(), QDate(2024, 2, 29));
    f->close();
}

// The registry refuses an operation without a known NBS code: the editor does not save it
// either, and says which field is wanting.
TEST_P(Editor, operacaoSemNBSConhecidaNaoEhGravada)
{
    exec("INSERT INTO {R} ({K}) VALUES ('R1')");
    EditorRegistro *f = abre(0);
    carrega(f, "R1");
    ASSERT_EQ(f->referencia(), "R1");
    f->incluirOperacao();
    campo<QLineEdit>(f, "dbeValor")->setText("10,00");
    const QList<QPair<const char *, QString>> recusas = {
        {"", "Informe o Código NBS da operação!"},
        {"9.9999.99.99", "Código NBS 999999999 não encontrado na tabela NBS!"},
    };
    for (const auto &[nbs, aviso] : recusas) {
        SCOPED_TRACE(nbs);
        roteiro.vistas.clear();
        campo<QLineEdit>(f, "dbeID_NBS")->setText(QLatin1String(nbs));
        EXPECT_FALSE(f->salvarOperacao());
        EXPECT_EQ(roteiro.textos(), QStringList{aviso});
        EXPECT_EQ(conta("{O}"), 0);
    }
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00");
    ASSERT_TRUE(f->salvarOperacao()) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(le("SELECT ID_NBS FROM {O}"), "101011100");
    f->close();
}

// The NBS code (and the employer's CNPJ, on the side that keeps it) is typed through its mask
// and stored as its digits.
TEST_P(Editor, nbsECnpjPelaMascaraGravadosSoDigitos)
{
    exec("INSERT INTO {R} ({K}) VALUES ('R1')");
    exec("INSERT INTO {O} ({K}, ID_OPERACAO) VALUES ('R1', 1)");
    EditorRegistro *f = abre(0);
    carrega(f, "R1");
    auto *nbs = campo<QLineEdit>(f, "dbeID_NBS");
    EXPECT_EQ(nbs->inputMask(), "9.9999.99.99;_");
    nbs->setText("1.0101.10.00");
    auto *cnpj = f->findChild<QLineEdit *>("dbeCNPJ_Empregador");
    ASSERT_EQ(cnpj != nullptr, !venda());
    if (cnpj) {
        EXPECT_EQ(cnpj->inputMask(), "99.999.999/9999-99;_");
        cnpj->setText("12.345.678/0001-95");
    }
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(le("SELECT ID_NBS FROM {O}"), "101011000");
    if (cnpj) {
        EXPECT_EQ(le("SELECT CNPJ_EMPREGADOR FROM {O}"), "12345678000195");
    }
    f->close();
    EditorRegistro *g = abre(0);
    carrega(g, "R1");
    EXPECT_EQ(campo<QLineEdit>(g, "dbeID_NBS")->text(), "1.0101.10.00");
    g->close();
}

// A party code that is no whole number is refused with a message; the record keeps its party.
TEST_P(Editor, codigoDeParteNaoInteiroRecusado)
{
    exec("INSERT INTO {R} ({K}, ID_ADQUIRENTE, ID_VENDEDOR) VALUES ('R1', 1, 2)");
    for (const ParteLote *parte : {&lado().parte, &lado().contraparte}) {
        for (const char *codigo : {"1A", "2.5", "99999999999"}) {
            SCOPED_TRACE(codigo);
            EditorRegistro *f = abre(0);
            carrega(f, "R1");
            roteiro.vistas.clear();
            digita(f, "dbeID_" + parte->titulo, codigo);
            EXPECT_FALSE(f->salvar());
            EXPECT_EQ(roteiro.textos(), QStringList{"Código do " + parte->titulo + " inválido!"});
            EXPECT_EQ(le("SELECT ID_ADQUIRENTE FROM {R}").toInt(), 1);
            EXPECT_EQ(le("SELECT ID_VENDEDOR FROM {R}").toInt(), 2);
            roteiro.respostas = {nao()}; // the refused edit is still pending
            f->close();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lados, Editor, testing::Values(false, true), nomeLado);

} // namespace
