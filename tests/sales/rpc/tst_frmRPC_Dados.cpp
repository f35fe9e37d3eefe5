/*
 * Google Test cases that drive the RPC data editor, TfrmRPC_Dados, against a test database seeded
 * by the FormRPC fixture. They cover loading, saving and validation of an RPC, lookups, operations
 * and their classifications, cancellation, deletion and the prompts on closing. Each test builds
 * the form in mode 0 (inclusion) or 1 (rectification) and loads a reference by typing it into
 * dbeID_RPC and calling carrega(). It then checks widgets found by object name and rows read back
 * with SQL. Prompts are scripted through roteiro: answers are queued in respostas before the
 * action that asks, and vistas records each message shown, so tests clear vistas between steps
 * that count messages.
 */
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/pesquisa/uPesquisaX.h"
#include "platform/Ambiente.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "sales/rpc/uRPC_Dados.h"
#include "sales/uDM3.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using R = Mensagens::Resposta;

// Fixture giving every test the same seed rows, a TDM3 data module and helpers that reach the
// form's widgets by object name.
class FormRPC : public TesteBanco
{
protected:
    void SetUp() override
    {
        // The base setup runs first so the database exists before the seed inserts below.
        TesteBanco::SetUp();
        // The data module is created after the base setup and lives until TearDown.
        m_dm3 = std::make_unique<TDM3>();
        // Seller 1 is the only seller seeded here; tests that type "1" into dbeID_Vendedor or set
        // ID_PRESENCA = 1 rely on it.
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'ACME')");
        // Code 101 belongs to the sale module (MOD_VENDA -1); it is the one classification the
        // editor accepts.
        executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA) VALUES "
                "('101', 'VENDA', -1)");
        // Code 201 has MOD_VENDA 0, so the editor refuses it as "not available in Módulo Venda".
        executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA) VALUES "
                "('201', 'COMPRA', 0)");
        // R1 not registered, with operation 1 and its classification; R2 registered; R3 with
        // an empty registry number.
        executa("INSERT INTO RPC (ID_RPC, ID_VENDEDOR, TIPO_EMPRESA, ANO_APURACAO) VALUES "
                "('R1', 1, 3, 2015)");
        // Operation 1 of R1 with value 10.5, which valoresForaDoLugarNaoGravam expects to survive
        // a refused save.
        executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO, ID_NBS, VR_FATURA) VALUES "
                "('R1', 1, '115022000', 10.5)");
        // Stored without the mask; the form shows it as "11/111111".
        executa("INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, ID_ENQUADRAMENTO, "
                "NUMERO_RC) VALUES ('R1', 1, '101', '11111111')");
        // R2 has a registry number, so inclusion mode refuses it and rectification mode accepts
        // it.
        executa("INSERT INTO RPC (ID_RPC, NR_RPC, ANO_APURACAO) VALUES ('R2', '012345678901', "
                "2016)");
        // R2's single operation lets rectification show operations without changing them.
        executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('R2', 1)");
        // R3 has an empty registry number, which rectification treats like a missing one.
        executa("INSERT INTO RPC (ID_RPC, NR_RPC) VALUES ('R3', '')");
    }
    void TearDown() override
    {
        // The data module is released before the base teardown, in the reverse order of SetUp.
        m_dm3.reset();
        TesteBanco::TearDown();
    }

    // Runs a query and returns the first column of its first row; a failed exec is a non-fatal
    // failure. A missing row and a NULL column both give a null QVariant, so isNull() checks cover
    // both.
    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Looks up a descendant of type T by object name; when absent it records a failure naming the
    // widget and returns the null result.
    template<typename T> static T *campo(QWidget *f, const char *nome)
    {
        T *w = f->findChild<T *>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static QString texto(QWidget *f, const char *nome) { return campo<QLineEdit>(f, nome)->text(); }
    // isEnabled() is also false when a parent is disabled, so this reflects the effective state.
    static bool ativo(QWidget *f, const char *nome) { return campo<QWidget>(f, nome)->isEnabled(); }

    // Types the reference where a user would and then asks the form to load it, so the form reads
    // the code from its own field.
    static void carrega(TfrmRPC_Dados *f, const QString &ref)
    {
        campo<QLineEdit>(f, "dbeID_RPC")->setText(ref);
        f->carrega();
    }
    // Page 1 is the operations page; the form may refuse the switch, as a never-saved record does.
    static void paginaOperacoes(TfrmRPC_Dados *f)
    {
        campo<QTabWidget>(f, "pcRPC_Dados")->setCurrentIndex(1);
    }
    static PainelEnquadramento *painel(QWidget *f)
    {
        return campo<PainelEnquadramento>(f, "pnlEnquadramento");
    }
    // Code and RC number of each row of the classification list (the RC number as stored: the
    // list shows it with its mask).
    static QStringList enquadramentos(QWidget *f)
    {
        // Column 0 holds the code and column 2 the RC number; for example a row 101 showing
        // "11/111111" yields "101|11111111".
        const QAbstractItemModel *m = campo<QTableView>(f, "dbgEnquadramento")->model();
        QStringList r;
        for (int l = 0; l < m->rowCount(); ++l)
            r << m->index(l, 0).data().toString() + '|' +
                     m->index(l, 2).data().toString().remove('/');
        return r;
    }

    // Owned by the fixture and reset in TearDown.
    std::unique_ptr<TDM3> m_dm3;
};

// Inclusion mode: a new reference is offered and saved with what the combos hold; the first
// save is an inclusion in the audit table, the next an alteration.
TEST_F(FormRPC, novoRPCGravadoComOsCombos)
{
    // Before any load the empty seller and presence codes show placeholder descriptions and saving
    // is disabled.
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    EXPECT_EQ(texto(f.get(), "edVendedor"), "<Vendedor não encontrado>");
    EXPECT_EQ(texto(f.get(), "edPresenca"), "<Presença Comercial não encontrada>");
    EXPECT_FALSE(ativo(f.get(), "btnSalvar_RPC"));

    // Answers "Não" to the inclusion question, so R9 is not taken as the current reference.
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    carrega(f.get(), "R9");
    EXPECT_EQ(roteiro.textos(), QStringList{"RPC R9 não existe!\rDeseja Incluir?"});
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Informacao);
    EXPECT_TRUE(f->referencia().isEmpty());

    roteiro.vistas.clear();
    // Answering "Sim" makes R8 the new reference and enables saving.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    carrega(f.get(), "R8");
    EXPECT_EQ(f->referencia(), "R8");
    EXPECT_TRUE(ativo(f.get(), "btnSalvar_RPC"));
    // A record never saved has no operations page yet.
    paginaOperacoes(f.get());
    // The switch is refused while R8 has never been saved, so the index stays 0.
    EXPECT_EQ(campo<QTabWidget>(f.get(), "pcRPC_Dados")->currentIndex(), 0);

    campo<QLineEdit>(f.get(), "dbeID_Vendedor")->setText("1");
    campo<QLineEdit>(f.get(), "dbeVr_Total")->setText("1.234,50");
    // Saved with the combos untouched: TIPO_EMPRESA -1, no year, and "1.234,50" stored as 1234.50.
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(le("SELECT TIPO_EMPRESA || '|' || COALESCE(CAST(ANO_APURACAO AS VARCHAR(9)), "
                 "'null') || '|' || VR_TOTAL || '|' || ID_VENDEDOR FROM RPC WHERE ID_RPC = 'R8'")
                  .toString(),
              "-1|null|1234.50|1");
    // Index 1 of the company-type combo is stored as 1 and the typed year 2014 as 2014.
    campo<QComboBox>(f.get(), "cbTipoEmpresa")->setCurrentIndex(1);
    campo<QComboBox>(f.get(), "cbAno_Apuracao")->setCurrentText("2014");
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(
        le("SELECT TIPO_EMPRESA || '|' || ANO_APURACAO FROM RPC WHERE ID_RPC = 'R8'").toString(),
        "1|2014");
    QSqlQuery q(banco());
    // The two saves leave an inclusion row followed by an alteration row in the audit table.
    ASSERT_TRUE(q.exec("SELECT ACAO FROM LOG WHERE TIPO_PROC = 'RPC' AND ID_PROC = 'R8' ORDER BY "
                       "ID_LOG"));
    QStringList acoes;
    while (q.next())
        acoes << q.value(0).toString();
    EXPECT_EQ(acoes, QStringList({"Inclusão de RPC", "Alteração de RPC"}));
    // Once saved the operations page is enabled.
    EXPECT_TRUE(ativo(f.get(), "tsOperacoes"));
}

// What is stored shows on the screen: the total revenue with its thousands separators (a round
// 100000,00 included) on loading, once typed and after the save, and the company type of the
// commercial presence as registered when the RPC has none of its own.
TEST_F(FormRPC, receitaAgrupadaETipoDaPresenca)
{
    // Seller 2 acts as R4's commercial presence; its TIPO_EMPRESA 2 supplies the company type R4
    // lacks.
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, NACIONALIDADE, TIPO_EMPRESA) VALUES "
            "(2, 'ACME GMBH', 1, 2)");
    // R4 has no TIPO_EMPRESA of its own and a round total of 100000.
    executa("INSERT INTO RPC (ID_RPC, ID_VENDEDOR, ID_PRESENCA, VR_TOTAL) VALUES "
            "('R4', 1, 2, 100000)");
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    // The window is shown and made active so focus changes and typed keys reach the line edits.
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    carrega(f.get(), "R4");
    EXPECT_EQ(texto(f.get(), "dbeVr_Total"), "100.000,00");
    // Type 2 comes from the presence and shows as "Sucursal".
    EXPECT_EQ(campo<QComboBox>(f.get(), "cbTipoEmpresa")->currentText(), "Sucursal");
    // R1 keeps its own type.
    carrega(f.get(), "R1");
    EXPECT_EQ(campo<QComboBox>(f.get(), "cbTipoEmpresa")->currentText(), "Controlada");

    carrega(f.get(), "R4");
    auto *total = campo<QLineEdit>(f.get(), "dbeVr_Total");
    total->setFocus();
    total->selectAll();
    // Typed as "250000,5" and formatted to "250.000,50" when focus moves to another field.
    QTest::keyClicks(total, "250000,5");
    campo<QLineEdit>(f.get(), "dbeParticipacao")->setFocus();
    EXPECT_EQ(total->text(), "250.000,50");
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(total->text(), "250.000,50");
    // The save stores the presence's type 2 and the total as 250000.50.
    EXPECT_EQ(le("SELECT TIPO_EMPRESA || '|' || VR_TOTAL FROM RPC WHERE ID_RPC = 'R4'").toString(),
              "2|250000.50");
}

// Total revenue, participation and invoiced value: numbers, not negative, at most 100 %.
TEST_F(FormRPC, valoresForaDoLugarNaoGravam)
{
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    carrega(f.get(), "R1");
    auto *total = campo<QLineEdit>(f.get(), "dbeVr_Total");
    auto *participacao = campo<QLineEdit>(f.get(), "dbeParticipacao");
    // The fields take digits and separators only.
    participacao->setFocus();
    // The minus sign and the letter are dropped, so "-1a5,5" becomes "15,5".
    QTest::keyClicks(participacao, "-1a5,5");
    EXPECT_EQ(participacao->text(), "15,5");

    struct Caso
    {
        QString total, participacao, aviso;
    };
    // Each case is refused with a single warning; when two fields are wrong their messages are
    // joined by \r in one warning.
    const Caso casos[] = {
        {"1.000,00", "100,0001", "Participação (%): o valor não pode passar de 100."},
        {"-1,00", "10", "Receita Total: o valor não pode ser negativo."},
        {"mil",
         "-1",
         "Receita Total: informe um número.\rParticipação (%): o valor não pode ser "
         "negativo."}};
    for (const Caso &c : casos) {
        total->setText(c.total);
        participacao->setText(c.participacao);
        roteiro.vistas.clear();
        EXPECT_FALSE(f->salvar()) << c.aviso.toStdString();
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
        EXPECT_EQ(roteiro.vistas[0].texto, c.aviso);
        // VR_TOTAL stays null after each refusal: nothing was written.
        EXPECT_TRUE(le("SELECT VR_TOTAL FROM RPC WHERE ID_RPC = 'R1'").isNull());
    }
    total->setText("1.000,00");
    // Exactly 100 is accepted; only values above it are refused.
    participacao->setText("100");
    roteiro.vistas.clear();
    ASSERT_TRUE(f->salvar());
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(le("SELECT PARTICIPACAO FROM RPC WHERE ID_RPC = 'R1'").toDouble(), 100.0);

    paginaOperacoes(f.get());
    auto *fatura = campo<QLineEdit>(f.get(), "dbeVr_Fatura");
    fatura->setText("-5,00");
    roteiro.vistas.clear();
    // A negative invoiced value is refused in the operation save too, and the stored 10.5 is kept.
    EXPECT_FALSE(f->salvarOperacao());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, "Valor Faturado em Dólar: o valor não pode ser negativo.");
    EXPECT_EQ(
        le("SELECT VR_FATURA FROM RPC_OPERACAO WHERE ID_RPC = 'R1' AND ID_OPERACAO = 1").toDouble(),
        10.5);
    // No engine text in ERRO.LOG either: the save never reached the database.
    EXPECT_FALSE(QFile::exists(
        QDir(QString::fromLocal8Bit(qgetenv("PRAVENTUM_HOME"))).filePath("ERRO.LOG")));
}

// Each mode refuses the records it cannot work on: inclusion refuses a registered RPC,
// rectification refuses one with no registry number or an empty one.
TEST_F(FormRPC, recusasDeCadaModo)
{
    {
        auto f = std::make_unique<TfrmRPC_Dados>(0);
        carrega(f.get(), "R2");
        EXPECT_EQ(roteiro.textos(), QStringList{"RPC R2 já registrado!"});
        EXPECT_TRUE(f->referencia().isEmpty());
        EXPECT_FALSE(ativo(f.get(), "btnSalvar_RPC"));
    }
    roteiro.vistas.clear();
    {
        // In mode 1 both R1 (no NR_RPC) and R3 (empty NR_RPC) are refused, the typed code is
        // cleared and new records cannot be started.
        auto f = std::make_unique<TfrmRPC_Dados>(1);
        for (const char *ref : {"R1", "R3"})
            carrega(f.get(), ref);
        EXPECT_EQ(roteiro.textos(),
                  QStringList({"RPC R1 ainda não registrado!", "RPC R3 ainda não registrado!"}));
        EXPECT_TRUE(f->referencia().isEmpty());
        EXPECT_TRUE(f->findChild<QLineEdit *>("dbeID_RPC")->text().isEmpty());
        EXPECT_FALSE(ativo(f.get(), "btnIncluir_RPC"));
    }
}

// A registered RPC loaded for rectification gets every control back except what the mode
// forbids: no new record or operation, no deletion, the registry number as it is.
TEST_F(FormRPC, retificacaoMantemAsTravasAposCarregar)
{
    auto f = std::make_unique<TfrmRPC_Dados>(1);
    carrega(f.get(), "R2");
    EXPECT_EQ(f->referencia(), "R2");
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    // The stored "012345678901" is shown with its mask as "01/2345678901".
    EXPECT_EQ(texto(f.get(), "dbeNR_RPC"), "01/2345678901");
    EXPECT_EQ(campo<QLabel>(f.get(), "lbRetif_Dados")->text(), "RETIFICAÇÃO");
    EXPECT_EQ(campo<QComboBox>(f.get(), "cbAno_Apuracao")->currentText(), "2016");
    EXPECT_TRUE(ativo(f.get(), "btnSalvar_RPC"));
    for (const char *nome : {"btnIncluir_RPC",
                             "btnExcluir_RPC",
                             "dbeNR_RPC",
                             "btnIncluir_Operacao",
                             "btnExcluir_Operacao"})
        EXPECT_FALSE(ativo(f.get(), nome)) << nome;
    // Its operations are shown, not changed.
    paginaOperacoes(f.get());
    EXPECT_EQ(campo<QTabWidget>(f.get(), "pcRPC_Dados")->currentIndex(), 1);
    EXPECT_EQ(texto(f.get(), "dbeID_Operacao"), "1");
    // In mode 1 the operations page can be viewed but its contents stay disabled.
    EXPECT_FALSE(ativo(f.get(), "tsOperacoes"));
    // Including and deleting operations do nothing in this mode: no row changes and no prompt is
    // shown.
    f->incluirOperacao();
    f->excluirOperacao();
    EXPECT_EQ(contaLinhas("RPC_OPERACAO", "ID_RPC = 'R2'"), 1);
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    ASSERT_TRUE(f->salvar());
    // Saving in rectification marks the record with RETIFICACAO -1.
    EXPECT_EQ(le("SELECT RETIFICACAO FROM RPC WHERE ID_RPC = 'R2'").toInt(), -1);
}

// The rectification lookup lists registered RPCs only, blank numbers included in "not
// registered"; the inclusion lookup lists them all.
TEST_F(FormRPC, pesquisaDaRetificacaoSoOfereceRegistrados)
{
    // Runs rectification first, then inclusion, each with a fresh form.
    for (int modo : {1, 0}) {
        auto f = std::make_unique<TfrmRPC_Dados>(modo);
        QStringList oferecidos;
        // The zero timer fires once the modal lookup opened by pesquisaRPC runs its event loop; it
        // searches by code for "R", collects every ID_RPC offered and rejects the dialog.
        QTimer::singleShot(0, [&] {
            auto *p = qobject_cast<TfrmPesquisa *>(QApplication::activeModalWidget());
            if (!p)
                return;
            p->selecionaOpcao(0); // "Código do RPC"
            p->edtPesquisa->setText(QStringLiteral("R"));
            p->ExecutaPesquisa();
            ClientDataSet &cds = p->cdsPesquisa();
            for (cds.first(); !cds.eof(); cds.next())
                oferecidos << cds.valor(QStringLiteral("ID_RPC")).toString();
            p->reject();
        });
        // Closes any modal widget after five seconds so the test cannot hang if the first timer
        // found no lookup; it is destroyed at the end of each pass.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        guarda.start(5000);
        // Blocks until the lookup closes, so oferecidos is complete when compared.
        f->pesquisaRPC();
        oferecidos.sort();
        EXPECT_EQ(oferecidos, modo == 1 ? QStringList{"R2"} : QStringList({"R1", "R2", "R3"}))
            << modo;
        EXPECT_TRUE(f->referencia().isEmpty()); // a cancelled lookup loads nothing
    }
}

// A cancelled seller, presence or NBS lookup leaves the field and the record as they were.
TEST_F(FormRPC, pesquisaCanceladaNaoApagaOCampo)
{
    // Gives R1 a presence so the presence field is not empty before its lookup.
    executa("UPDATE RPC SET ID_PRESENCA = 1 WHERE ID_RPC = 'R1'");
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    carrega(f.get(), QStringLiteral("R1"));
    ASSERT_EQ(f->referencia(), "R1");
    // Schedules the closing of whatever modal lookup the next call opens, which cancels it.
    const auto cancelaPesquisa = [] {
        QTimer::singleShot(0, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
    };
    struct Caso
    {
        const char *campo;
        std::function<void()> pesquisa;
        bool operacoes;
    };
    // The NBS field lives on the operations page, so that case switches pages and selects
    // operation 1 first.
    const Caso casos[] = {{"dbeID_Vendedor", [&] { f->pesquisaVendedor(); }, false},
                          {"dbeID_Presenca", [&] { f->pesquisaPresenca(); }, false},
                          {"dbeID_NBS", [&] { f->pesquisaNBS(); }, true}};
    for (const Caso &c : casos) {
        if (c.operacoes) {
            paginaOperacoes(f.get());
            f->selecionaOperacao(0);
        }
        const QString antes = texto(f.get(), c.campo);
        // A field already empty would make the comparison below pass trivially.
        ASSERT_FALSE(antes.isEmpty()) << c.campo;
        cancelaPesquisa();
        c.pesquisa();
        EXPECT_EQ(texto(f.get(), c.campo), antes) << c.campo;
    }
}

// With the case kept, a lower-case reference numbers its new operation among its own.
TEST_F(FormRPC, referenciaMinusculaNumeraPelasSuasOperacoes)
{
    // NO_UPPER set to TRUE keeps references in the case they are typed.
    GravaIni("PRAVENTO.INI", "GERAL", "NO_UPPER", "TRUE");
    executa("INSERT INTO RPC (ID_RPC) VALUES ('rpc1')");
    executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('rpc1', 1)");
    // RPC1 differs from rpc1 only by case and has operations 1 to 3.
    executa("INSERT INTO RPC (ID_RPC) VALUES ('RPC1')");
    for (int i = 1; i <= 3; ++i)
        executa(QStringLiteral("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('RPC1', %1)")
                    .arg(i));
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    carrega(f.get(), "rpc1");
    ASSERT_EQ(f->referencia(), "rpc1");
    paginaOperacoes(f.get());
    EXPECT_TRUE(ativo(f.get(), "tsOperacoes"));
    EXPECT_EQ(campo<QTableView>(f.get(), "dbgOperacao")->model()->rowCount(), 1);
    f->incluirOperacao();
    // rpc1's highest operation is 1, so the next is 2; counting RPC1's rows as well would give 4.
    EXPECT_EQ(texto(f.get(), "dbeID_Operacao"), "2");
    campo<QLineEdit>(f.get(), "dbeVr_Fatura")->setText("5,25");
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(le("SELECT VR_FATURA FROM RPC_OPERACAO WHERE ID_RPC = 'rpc1' AND ID_OPERACAO = 2")
                  .toString(),
              "5.25");
    // RPC1's operations are untouched.
    EXPECT_EQ(contaLinhas("RPC_OPERACAO", "ID_RPC = 'RPC1'"), 3);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// An RPC with no operations opens its operations page on operation 1 with the RPC code filled in.
TEST_F(FormRPC, primeiraVisitaSemOperacoesIniciaAOperacaoUm)
{
    executa("INSERT INTO RPC (ID_RPC) VALUES ('R5')");
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    carrega(f.get(), "R5");
    paginaOperacoes(f.get());
    EXPECT_EQ(texto(f.get(), "dbeID_Operacao"), "1");
    EXPECT_EQ(texto(f.get(), "dbeID_RPC_Operacao"), "R5");
    campo<QLineEdit>(f.get(), "dbeID_NBS")->setText("115022000");
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(le("SELECT ID_NBS FROM RPC_OPERACAO WHERE ID_RPC = 'R5'").toString(), "115022000");
    // The NBS code is saved even though no description is found for it.
    EXPECT_EQ(texto(f.get(), "edNBS"), "<NBS não encontrada>");
}

// Classifications: a saved code updates its row or adds one; a code outside the sale module is
// refused; deleting asks first.
TEST_F(FormRPC, enquadramentosDaOperacao)
{
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    carrega(f.get(), "R1");
    paginaOperacoes(f.get());
    EXPECT_EQ(enquadramentos(f.get()), QStringList{"101|11111111"});

    campo<QLineEdit>(f.get(), "dbeID_Enquadramento")->setText("101");
    campo<QLineEdit>(f.get(), "dbeNumero_RC")->setText("22222222");
    // Saving an existing code updates its row; the table still has one classification.
    ASSERT_TRUE(painel(f.get())->salvar());
    EXPECT_EQ(enquadramentos(f.get()), QStringList{"101|22222222"});
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO"), 1);

    painel(f.get())->incluir();
    campo<QLineEdit>(f.get(), "dbeID_Enquadramento")->setText("201");
    // Code 201 is refused: the description shows why, the code field is cleared and no row is
    // added.
    EXPECT_FALSE(painel(f.get())->salvar());
    EXPECT_EQ(texto(f.get(), "edEnquadramento"),
              "<Enquadramento 201 não disponível no Módulo Venda>");
    EXPECT_EQ(texto(f.get(), "dbeID_Enquadramento"), "");
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO"), 1);

    campo<QLineEdit>(f.get(), "dbeID_Enquadramento")->setText("101");
    // The deletion asks for confirmation first; "Sim" removes the row.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    painel(f.get())->excluir();
    EXPECT_EQ(roteiro.textos(), QStringList{"Excluir o Enquadramento 101\rConfirma Exclusão?"});
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO"), 0);
    EXPECT_TRUE(enquadramentos(f.get()).isEmpty());
}

// The RPC's classifications on the shared panel: an RC number for any sale code, no exclusion
// marks (no legend, no "Desfazer Exclusão", a deletion is a deletion in every mode), the RPC's
// texts in the logs and the status, the lookup opening on the code, and the list following the
// operation selected.
TEST_F(FormRPC, painelDeEnquadramentoDoRPC)
{
    // Code 102 is a sale code with nothing set for an RC indicator, and it is used on a second
    // operation of R1.
    executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA) VALUES "
            "('102', 'SEM INDICADOR', -1)");
    executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('R1', 2)");
    executa("INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES "
            "('R1', 2, '102')");
    QStringList status;
    // Replaces the status callback so every status text can be checked.
    ambiente().painelStatus = [&](const QString &t) {
        status << t;
    };
    QList<QPair<QString, QString>> opcoes;
    // The stub records the options offered and returns an empty key, which acts as a cancelled
    // lookup.
    ambiente().pesquisaChave = [&](const QString &, const QString &, const auto &o) {
        opcoes = o;
        return QString(); // left without a choice
    };

    auto f = std::make_unique<TfrmRPC_Dados>(0);
    carrega(f.get(), "R1");
    paginaOperacoes(f.get());
    PainelEnquadramento *p = painel(f.get());
    // This panel shows no "Desfazer Exclusão" action and no label starting with "Enquadramentos
    // em".
    EXPECT_EQ(p->findChild<QAction *>("DesfazerExclusao"), nullptr);
    for (const QLabel *l : p->findChildren<QLabel *>())
        EXPECT_FALSE(l->text().startsWith("Enquadramentos em")) << l->text().toStdString();
    EXPECT_EQ(texto(f.get(), "dbeID_Enquadramento"), "101");
    EXPECT_EQ(texto(f.get(), "edEnquadramento"), "VENDA");
    // The stored RC number is shown masked as "11/111111".
    EXPECT_EQ(texto(f.get(), "dbeNumero_RC"), "11/111111");

    p->pesquisa();
    ASSERT_FALSE(opcoes.isEmpty());
    EXPECT_EQ(opcoes.first().first, "Código do Enquadramento");
    EXPECT_EQ(texto(f.get(), "dbeID_Enquadramento"), "101"); // cancelled: as it was

    // Row 1 is operation 2; the list and the fields follow it to code 102.
    f->selecionaOperacao(1);
    EXPECT_EQ(enquadramentos(f.get()), QStringList{"102|"});
    EXPECT_EQ(texto(f.get(), "dbeID_Enquadramento"), "102");
    EXPECT_TRUE(ativo(f.get(), "dbeNumero_RC")); // no INDICADOR_RC needed
    campo<QLineEdit>(f.get(), "dbeNumero_RC")->setText("33333333");
    ASSERT_TRUE(p->salvar());
    EXPECT_EQ(le("SELECT NUMERO_RC FROM RPC_ENQUADRAMENTO WHERE ID_OPERACAO = 2").toString(),
              "33333333");
    // Status and LOG texts name the classification, the operation and the RPC.
    EXPECT_EQ(status.last(), "Enquadramento 102 da Operação 2 / RPC R1 gravado com êxito!");
    EXPECT_EQ(le("SELECT TIPO_PROC || '|' || ID_PROC || '|' || ACAO FROM LOG ORDER BY ID_LOG "
                 "DESC ROWS 1")
                  .toString(),
              "RPC|R1|Inclusão/Alteração de Enquadramento: 102 Operação: 2");

    // Deletes only operation 2's classification; operation 1 keeps its own.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    p->excluir();
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO", "ID_OPERACAO = 2"), 0);
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO", "ID_OPERACAO = 1"), 1);
    EXPECT_EQ(status.last(), "Enquadramento 102 excluído com êxito!");
    QFile log(QDir(QString::fromLocal8Bit(qgetenv("PRAVENTUM_HOME"))).filePath("EXCLUSAO.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains("Exclusão de Enquadramento Vinculado à Operação 2 do RPC R1: 102"));
    // Deletion in inclusion mode does not set RETIFICACAO.
    EXPECT_TRUE(le("SELECT RETIFICACAO FROM RPC WHERE ID_RPC = 'R1'").isNull());

    // A new operation has no classifications until it is saved.
    f->incluirOperacao();
    // Operations 1 and 2 exist, so the new one is 3; the panel stays disabled and empty until it
    // is saved.
    EXPECT_EQ(texto(f.get(), "dbeID_Operacao"), "3");
    EXPECT_FALSE(p->isEnabled());
    EXPECT_TRUE(enquadramentos(f.get()).isEmpty());
    EXPECT_EQ(texto(f.get(), "dbeID_Enquadramento"), "");
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_TRUE(p->isEnabled());
    p->incluir();
    campo<QLineEdit>(f.get(), "dbeID_Enquadramento")->setText("101");
    ASSERT_TRUE(p->salvar());
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO", "ID_OPERACAO = 3 AND ID_ENQUADRAMENTO = '101'"), 1);
}

// Enter on a valid classification code goes on to the RC number; a refused one stays.
TEST_F(FormRPC, enterNoEnquadramentoVaiAoNumeroRC)
{
    // Created with new because the test closes it through close() at the end.
    auto *f = new TfrmRPC_Dados(0);
    f->show();
    // The form must be the active window for key clicks and hasFocus() to work.
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    carrega(f, "R1");
    paginaOperacoes(f);
    auto *codigo = campo<QLineEdit>(f, "dbeID_Enquadramento");
    codigo->setFocus();
    codigo->setText("201");
    QTest::keyClick(codigo, Qt::Key_Return);
    // A refused code keeps the focus on the code field.
    EXPECT_TRUE(codigo->hasFocus());
    EXPECT_EQ(texto(f, "edEnquadramento"), "<Enquadramento 201 não disponível no Módulo Venda>");
    codigo->setText("101");
    QTest::keyClick(codigo, Qt::Key_Return);
    // An accepted code moves the focus to the RC number.
    EXPECT_TRUE(campo<QLineEdit>(f, "dbeNumero_RC")->hasFocus());
    EXPECT_EQ(texto(f, "edEnquadramento"), "VENDA");
    EXPECT_TRUE(f->close());
}

// Cancelling asks first; "Não" leaves CANCELADO null and "Sim" sets it to -1 and writes one LOG
// row.
TEST_F(FormRPC, cancelamentoMarcaEMostraNasDuasPaginas)
{
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    carrega(f.get(), "R1");
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    f->cancelar();
    EXPECT_TRUE(le("SELECT CANCELADO FROM RPC WHERE ID_RPC = 'R1'").isNull());

    roteiro.vistas.clear();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->cancelar();
    EXPECT_EQ(roteiro.textos(), QStringList{"Deseja CANCELAR o RPC R1?"});
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(le("SELECT CANCELADO FROM RPC WHERE ID_RPC = 'R1'").toInt(), -1);
    EXPECT_EQ(f->referencia(), "R1");
    // Outside rectification mode the labels stay hidden.
    for (const char *l : {"lbRetif_Dados", "lbRetif_Operacoes"})
        EXPECT_TRUE(campo<QLabel>(f.get(), l)->isHidden()) << l;
    // Exactly one cancellation row, from the confirmed cancel only.
    EXPECT_EQ(le("SELECT COUNT(*) FROM LOG WHERE ACAO = 'Cancelamento de RPC'").toInt(), 1);

    // Already cancelled: nothing is asked; it can still be edited and saved.
    roteiro.vistas.clear();
    f->cancelar();
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_TRUE(f->salvar());
}

// In rectification a confirmed cancel shows "RPC CANCELADO!" on both pages and keeps the mode's
// locks after the reload.
TEST_F(FormRPC, cancelamentoNaRetificacaoNasDuasPaginas)
{
    auto f = std::make_unique<TfrmRPC_Dados>(1);
    carrega(f.get(), "R2");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->cancelar();
    EXPECT_EQ(roteiro.textos(), QStringList{"Deseja CANCELAR o RPC R2?"});
    EXPECT_EQ(le("SELECT CANCELADO FROM RPC WHERE ID_RPC = 'R2'").toInt(), -1);
    for (const char *l : {"lbRetif_Dados", "lbRetif_Operacoes"}) {
        EXPECT_EQ(campo<QLabel>(f.get(), l)->text(), "RPC CANCELADO!") << l;
        EXPECT_FALSE(campo<QLabel>(f.get(), l)->isHidden()) << l;
    }
    // Reloaded after the cancellation: the mode's locks still hold.
    for (const char *nome : {"btnIncluir_RPC", "btnExcluir_RPC", "dbeNR_RPC"})
        EXPECT_FALSE(ativo(f.get(), nome)) << nome;
}

// Deleting asks first; "Sim" removes the RPC with its operations and classifications, logs it and
// clears the form.
TEST_F(FormRPC, exclusaoApagaOsFilhosERegistra)
{
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    carrega(f.get(), "R1");
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    f->excluir();
    EXPECT_EQ(contaLinhas("RPC", "ID_RPC = 'R1'"), 1);

    roteiro.vistas.clear();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->excluir();
    EXPECT_EQ(roteiro.textos(), QStringList{"Excluir o RPC R1\rConfirma Exclusão?"});
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(contaLinhas("RPC", "ID_RPC = 'R1'"), 0);
    EXPECT_EQ(contaLinhas("RPC_OPERACAO", "ID_RPC = 'R1'"), 0);
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO"), 0);
    // R2 and R3 remain.
    EXPECT_EQ(contaLinhas("RPC"), 2);
    EXPECT_EQ(
        le("SELECT COUNT(*) FROM LOG WHERE ID_PROC = 'R1' AND ACAO = 'Exclusão de RPC'").toInt(),
        1);
    QFile log(QDir(QString::fromLocal8Bit(qgetenv("PRAVENTUM_HOME"))).filePath("EXCLUSAO.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("Exclusão de RPC:R1"));
    EXPECT_TRUE(f->referencia().isEmpty());
    EXPECT_TRUE(texto(f.get(), "dbeID_RPC").isEmpty());
    EXPECT_FALSE(ativo(f.get(), "btnSalvar_RPC"));
}

// Deleting operation 1 asks first, removes its classification with it and clears the operation
// field.
TEST_F(FormRPC, exclusaoDaOperacaoPergunta)
{
    auto f = std::make_unique<TfrmRPC_Dados>(0);
    carrega(f.get(), "R1");
    paginaOperacoes(f.get());
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->excluirOperacao();
    EXPECT_EQ(roteiro.textos(), QStringList{"Excluir a Operação 1\rConfirma Exclusão?"});
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(contaLinhas("RPC_OPERACAO", "ID_RPC = 'R1'"), 0);
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO"), 0); // by the cascade
    EXPECT_EQ(texto(f.get(), "dbeID_Operacao"), "");
}

// Closed with unsaved edits, the editor asks; "Não" discards them.
TEST_F(FormRPC, fecharComAlteracoesPergunta)
{
    auto *f = new TfrmRPC_Dados(0);
    f->show();
    carrega(f, "R1");
    auto *ed = campo<QLineEdit>(f, "dbeVr_Total");
    ed->setText("9,99");
    // setText does not emit textEdited, so the signal is emitted by hand to mark the form as
    // changed.
    emit ed->textEdited("9,99");
    // "Cancelar" keeps the form open; "Não" then closes it without saving.
    roteiro.respostas = {QVariant::fromValue(R::Cancelar)};
    EXPECT_FALSE(f->close());
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(le("SELECT VR_TOTAL FROM RPC WHERE ID_RPC = 'R1'").isNull());
}

// Insert in the list starts the next operation; closing with it typed but not saved asks, and
// "Não" writes nothing.
TEST_F(FormRPC, teclaInsertEFechamentoComOperacaoDigitada)
{
    auto *f = new TfrmRPC_Dados(0);
    f->show();
    carrega(f, "R1");
    paginaOperacoes(f);
    // Insert on the operations list starts operation 2.
    QTest::keyClick(campo<QTableView>(f, "dbgOperacao"), Qt::Key_Insert);
    EXPECT_EQ(texto(f, "dbeID_Operacao"), "2");
    auto *nbs = campo<QLineEdit>(f, "dbeID_NBS");
    nbs->setText("123456789");
    // Marks the typed operation as changed, as a user edit would.
    emit nbs->textEdited(nbs->text());
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    EXPECT_TRUE(f->close());
    // Only one question is asked on closing, and "Não" leaves R1 with its single operation.
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(contaLinhas("RPC_OPERACAO", "ID_RPC = 'R1'"), 1);
}

} // namespace
