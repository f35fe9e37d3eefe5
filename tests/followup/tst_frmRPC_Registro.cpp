// The RPC registration form as the user works it, offscreen: opened through the launcher (once),
// empty until a reference is loaded, the RPC shown with its parties, year and revenue, the
// lookup, "&Salvar" writing only the number and the date (or nothing when it fails), "&Enviar
// RPC" routed to the portal window the first argument chooses and the RPC loaded again, and the
// question on closing with unsaved changes. Also the write itself, without a window.
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "followup/registro/uRPC_Registro.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/nucleo/EstadoRPC.h"
#include "tests/followup/TesteRegistro.h"
#include "tests/testsupport/Impressao.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

class FormRPCRegistro : public TesteRegistro<TfrmRPC_Registro>
{
protected:
    void SetUp() override
    {
        TesteRegistro::SetUp();
        for (const char *sql : {
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES "
                 "(1, 1, '11222333000181', ' ACME DO BRASIL ')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (2, 'ACME GMBH')",
                 // R1 not registered yet; R2 registered; R3 without parties.
                 "INSERT INTO RPC (ID_RPC, ID_VENDEDOR, ID_PRESENCA, ANO_APURACAO, VR_TOTAL, "
                 "OBSERVACOES) VALUES ('R1', 1, 2, 2026, 123456.7, 'obs')",
                 "INSERT INTO RPC (ID_RPC, ID_VENDEDOR, ID_PRESENCA, ANO_APURACAO, VR_TOTAL, "
                 "NR_RPC, DATA_RPC) VALUES ('R2', 1, 2, 2025, 98765.4, '123456789012', "
                 "'2025-03-04')",
                 "INSERT INTO RPC (ID_RPC, ANO_APURACAO) VALUES ('R3', 2024)",
             })
            executa(QString::fromUtf8(sql));
        registraFormsLotes();
    }
    void TearDown() override
    {
        TesteRegistro::TearDown();
        TfrmRPC_Registro::restauraEnvio();
    }

    QStringList linhas(const QString &sql) const { return linhasDe(sql); }
    // Every column of every RPC but the number, the date and the day of the last change (the
    // database's own stamp), and how many LOG rows there are.
    QStringList outrasColunas() const
    {
        return linhas(QStringLiteral(
                   "SELECT ID_RPC, ID_VENDEDOR, ID_PRESENCA, ANO_APURACAO, TIPO_EMPRESA, "
                   "PARTICIPACAO, VR_TOTAL, OBSERVACOES, CANCELADO, RETIFICACAO, "
                   "VINCULO_EMPRESA, INCLUSAO FROM RPC ORDER BY ID_RPC")) +
               linhas(QStringLiteral("SELECT COUNT(*) FROM LOG"));
    }
    QStringList estado() const
    {
        return outrasColunas() +
               linhas(QStringLiteral("SELECT ID_RPC, NR_RPC, DATA_RPC FROM RPC ORDER BY 1"));
    }
    QStringList numeroEData(const char *id) const
    {
        return linhas(QStringLiteral("SELECT NR_RPC, DATA_RPC FROM RPC WHERE ID_RPC = '%1'")
                          .arg(QLatin1String(id)));
    }

    TfrmRPC_Registro *abre()
    {
        auto *f = qobject_cast<TfrmRPC_Registro *>(lancaForm(QStringLiteral("TfrmRPC_Registro")));
        EXPECT_TRUE(f);
        // Leaving a box is a focus change inside the active window.
        if (f && QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QApplication::setActiveWindow(f);
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    template<typename T = QLineEdit> static T *w(QWidget *f, const char *nome)
    {
        T *c = f->findChild<T *>(QLatin1String(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    static QPushButton *botao(QWidget *f, const char *nome) { return w<QPushButton>(f, nome); }
    // Types the reference and presses Enter, as the user loads an RPC.
    static void carrega(TfrmRPC_Registro *f, const QString &id)
    {
        QLineEdit *ref = w(f, "edID_RPC");
        ref->setFocus();
        ref->clear();
        QTest::keyClicks(ref, id);
        QTest::keyClick(ref, Qt::Key_Return);
    }
    static void digita(TfrmRPC_Registro *f, const char *caixa, const QString &texto)
    {
        QLineEdit *e = w(f, caixa);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        e->setCursorPosition(0);
        QTest::keyClicks(e, texto);
    }
    // The object names of the enabled input controls and buttons, sorted.
    static QStringList habilitados(QWidget *f) { return habilitadosDe<QLineEdit, QPushButton>(f); }
    static const inline QStringList Vazio = {"btnPesquisa_RPC", "btnSair", "edID_RPC"};
};

// Both menu items open the form through the launcher; launched again it comes forward. It opens
// empty; loaded, the display boxes are out of the tab chain.
TEST_F(FormRPCRegistro, abrePeloLancadorVazio)
{
    for (const char *item : {"RegistrodeRPC1", "RegistrarRPC1"}) {
        ASSERT_TRUE(itemMenu(QLatin1String(item))) << item;
        EXPECT_STREQ(itemMenu(QLatin1String(item))->abre, "TfrmRPC_Registro");
    }
    TfrmRPC_Registro *f = abre();
    ASSERT_TRUE(f);
    EXPECT_STREQ(f->metaObject()->className(), "TfrmRPC_Registro");
    EXPECT_EQ(f->objectName(), "frmRPC_Registro");
    EXPECT_EQ(f->windowTitle(), " Registro de RPC");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmRPC_Registro")), f);
    EXPECT_EQ(habilitados(f), Vazio);
    EXPECT_EQ(botao(f, "btnEnviarRPC")->text(), "&Enviar RPC");
    EXPECT_EQ(botao(f, "btnSalvar")->text(), "&Salvar");
    EXPECT_EQ(botao(f, "btnSair")->text(), "Sai&r");

    carrega(f, QStringLiteral("R1"));
    QStringList cadeia;
    QWidget *c = w(f, "edID_RPC");
    for (int n = 0; n < 8; ++n) {
        cadeia << c->objectName();
        c = c->nextInFocusChain();
        while (c->focusPolicy() == Qt::NoFocus || !c->isEnabled() || c->objectName().isEmpty())
            c = c->nextInFocusChain();
    }
    EXPECT_EQ(cadeia,
              QStringList({"edID_RPC",
                           "btnPesquisa_RPC",
                           "dbeNR_RPC",
                           "dtDataRegistro",
                           "btnEnviarRPC",
                           "btnSalvar",
                           "btnSair",
                           "edID_RPC"}));
}

// A found reference loads the RPC with every control enabled and "&Enviar RPC" only while the
// stored number is blank; an unknown one says so and empties the form; an empty one empties it
// without a word; the reference is upper-cased as typed.
TEST_F(FormRPCRegistro, estados)
{
    TfrmRPC_Registro *f = abre();
    carrega(f, QStringLiteral("r1"));
    ASSERT_TRUE(f->rpc());
    EXPECT_EQ(w(f, "edID_RPC")->text(), "R1");
    EXPECT_EQ(w(f, "edVendedor")->text(), "1 - ACME DO BRASIL");
    EXPECT_EQ(w(f, "edPresenca")->text(), "2 - ACME GMBH");
    EXPECT_EQ(w(f, "dbeAno_Apuracao")->text(), "2026");
    EXPECT_EQ(w(f, "dbeVR_Total")->text(), "123.456,70");
    EXPECT_EQ(w(f, "dbeNR_RPC")->text(), "/");
    EXPECT_EQ(w(f, "dtDataRegistro")->text(), "//");
    EXPECT_TRUE(botao(f, "btnEnviarRPC")->isEnabled());
    EXPECT_TRUE(botao(f, "btnSalvar")->isEnabled());
    EXPECT_TRUE(f->focusWidget() == w(f, "edID_RPC")); // Enter keeps the focus

    // Typing a number does not turn "&Enviar RPC" off: it follows the stored number.
    digita(f, "dbeNR_RPC", QStringLiteral("123456789012"));
    EXPECT_EQ(w(f, "dbeNR_RPC")->text(), "12/3456789012");
    EXPECT_EQ(f->numeroDigitado(), "123456789012");
    EXPECT_TRUE(f->modificado());
    EXPECT_TRUE(botao(f, "btnEnviarRPC")->isEnabled());

    // Another RPC drops what was typed; a registered one has "&Enviar RPC" off.
    carrega(f, QStringLiteral("R2"));
    EXPECT_FALSE(f->modificado());
    EXPECT_EQ(w(f, "dbeNR_RPC")->text(), "12/3456789012");
    EXPECT_EQ(w(f, "dtDataRegistro")->text(), "04/03/2025");
    EXPECT_FALSE(botao(f, "btnEnviarRPC")->isEnabled());
    EXPECT_TRUE(botao(f, "btnSalvar")->isEnabled());
    EXPECT_TRUE(w(f, "dbeNR_RPC")->isEnabled());

    // "Receita Total em Dólar" shows the stored total with its thousands, 100000,00 included.
    executa(QStringLiteral("UPDATE RPC SET VR_TOTAL = 100000 WHERE ID_RPC = 'R2'"));
    carrega(f, QStringLiteral("R1"));
    carrega(f, QStringLiteral("R2"));
    EXPECT_EQ(w(f, "dbeVR_Total")->text(), "100.000,00");

    // Parties missing: the boxes stay empty.
    carrega(f, QStringLiteral("R3"));
    ASSERT_TRUE(f->rpc());
    EXPECT_EQ(w(f, "edVendedor")->text(), "");
    EXPECT_EQ(w(f, "edPresenca")->text(), "");
    EXPECT_EQ(w(f, "dbeVR_Total")->text(), "");

    carrega(f, QStringLiteral("R9"));
    EXPECT_FALSE(f->rpc());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[0].texto, "RPC R9 não encontrado!");
    EXPECT_EQ(habilitados(f), Vazio);
    EXPECT_EQ(w(f, "edVendedor")->text(), "");
    EXPECT_TRUE(f->focusWidget() == w(f, "edID_RPC"));

    carrega(f, QStringLiteral("R1"));
    ASSERT_TRUE(f->rpc());
    carrega(f, QString());
    EXPECT_FALSE(f->rpc());
    EXPECT_EQ(habilitados(f), Vazio);
    EXPECT_EQ(roteiro.vistas.size(), 1);

    // Leaving the reference box loads it too.
    QTest::keyClicks(w(f, "edID_RPC"), "R2");
    w(f, "edID_RPC")->clearFocus();
    ASSERT_TRUE(f->rpc());
    EXPECT_EQ(f->rpc()->id, "R2");
}

// The reference is upper-cased unless GERAL/NO_UPPER is exactly "TRUE" (trimmed); the
// characters references refuse are dropped as they are typed.
TEST_F(FormRPCRegistro, caixaECaracteresDaReferencia)
{
    executa(QStringLiteral("INSERT INTO RPC (ID_RPC) VALUES ('r4')"));
    struct Caso
    {
        const char *ini;
        QString digitado;
        QString mostrado;
        QString carregado;
    };
    // clang-format off
    const QList<Caso> casos = {
        {"",                           "r#1",  "R1", "R1"},
        {"NO_UPPER=true\r\n",        "r1.",  "R1", "R1"},
        {"NO_UPPER= TRUE \r\n",      "r@4",  "r4", "r4"},
    };
    // clang-format on
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ini);
        escreve(QStringLiteral("PRAVENTO.INI"), QByteArray("[GERAL]\r\n") + c.ini);
        QPointer<TfrmRPC_Registro> f = abre();
        carrega(f, c.digitado);
        EXPECT_EQ(w(f, "edID_RPC")->text(), c.mostrado);
        ASSERT_TRUE(f->rpc());
        EXPECT_EQ(f->rpc()->id, c.carregado);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());
    }
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// The lookup offers its five options in order over the RPC table; the key chosen is loaded and
// the focus goes to the number; a cancelled lookup empties the form.
TEST_F(FormRPCRegistro, pesquisa)
{
    QString resposta = QStringLiteral("R2");
    QStringList pedidos;
    ambiente().pesquisaChave = [&](const QString &t, const QString &k, const auto &o) {
        QStringList opcoes;
        for (const auto &p : o)
            opcoes << p.first + '=' + p.second;
        pedidos << t + '.' + k + ':' + opcoes.join(',');
        return resposta;
    };
    TfrmRPC_Registro *f = abre();
    QTest::mouseClick(botao(f, "btnPesquisa_RPC"), Qt::LeftButton);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0],
              "RPC.ID_RPC:Código do RPC=ID_RPC,Cod.Vendedor=ID_VENDEDOR,Cod.Pres.Comercial="
              "ID_PRESENCA,Nº de Registro do RPC=NR_RPC,Ano de Apuração=ANO_APURACAO");
    ASSERT_TRUE(f->rpc());
    EXPECT_EQ(f->rpc()->id, "R2");
    EXPECT_TRUE(f->focusWidget() == w(f, "dbeNR_RPC"));
    resposta.clear();
    QTest::mouseClick(botao(f, "btnPesquisa_RPC"), Qt::LeftButton);
    EXPECT_FALSE(f->rpc());
    EXPECT_EQ(w(f, "edID_RPC")->text(), "");
    EXPECT_EQ(habilitados(f), Vazio);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// "&Salvar" writes the number and the date and nothing else (no other column, no LOG row), says
// so on the status panel and leaves "&Enviar RPC" as the load set it; a registered RPC's number
// can still be changed or emptied; a failing write shows the error, leaves nothing and keeps the
// edits.
TEST_F(FormRPCRegistro, salvaSoNumeroEData)
{
    TfrmRPC_Registro *f = abre();
    carrega(f, QStringLiteral("R1"));
    const QStringList antes = estado();
    const QStringList outras = outrasColunas();
    executa(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'falha provocada'"));
    executa(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR RPC BEFORE UPDATE AS "
                           "BEGIN EXCEPTION E_FALHA_TESTE; END"));
    digita(f, "dbeNR_RPC", QStringLiteral("987654321098"));
    digita(f, "dtDataRegistro", QStringLiteral("05032026"));
    QTest::mouseClick(botao(f, "btnSalvar"), Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA\rPor favor entre em contato com o "
        "suporte técnico\rERRO: "))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_EQ(estado(), antes);
    EXPECT_TRUE(f->modificado());
    EXPECT_EQ(f->numeroDigitado(), "987654321098");
    EXPECT_TRUE(status.isEmpty());

    executa(QStringLiteral("DROP TRIGGER T_FALHA_TESTE"));
    QTest::mouseClick(botao(f, "btnSalvar"), Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(numeroEData("R1"), QStringList{"987654321098|2026-03-05"});
    EXPECT_EQ(status.value(status.size() - 1), "Registro do RPC R1 gravado com êxito!");
    EXPECT_FALSE(f->modificado());
    EXPECT_TRUE(botao(f, "btnEnviarRPC")->isEnabled());
    // Only the two columns changed: the rest of the row, the other RPCs and LOG are as before.
    EXPECT_EQ(outrasColunas(), outras);
    EXPECT_EQ(numeroEData("R2"), QStringList{"123456789012|2025-03-04"});

    // A registered RPC: number and date changed, then emptied.
    carrega(f, QStringLiteral("R2"));
    digita(f, "dbeNR_RPC", QStringLiteral("111111111111"));
    QTest::mouseClick(botao(f, "btnSalvar"), Qt::LeftButton);
    EXPECT_EQ(numeroEData("R2"), QStringList{"111111111111|2025-03-04"});
    digita(f, "dbeNR_RPC", QString());
    digita(f, "dtDataRegistro", QString());
    QTest::mouseClick(botao(f, "btnSalvar"), Qt::LeftButton);
    EXPECT_EQ(numeroEData("R2"), QStringList{"-|-"});
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

// "&Enviar RPC" hands the trimmed reference to the window the first argument chooses: "/HOM" in
// any case, blanks around it, the current one; none or anything else the older one. What was
// typed is not saved; the RPC is loaded again, so the number the portal stored shows and the
// button turns off.
TEST_F(FormRPCRegistro, enviarRPCPeloArgumento)
{
    struct Caso
    {
        QStringList argumentos;
        bool janelaAntiga;
    };
    // clang-format off
    const QList<Caso> casos = {
        {{"praventum"},                     true},
        {{"praventum", "/HOM"},             false},
        {{"praventum", " /hom "},           false},
        {{"praventum", "/Hom", "/x"},       false},
        {{"praventum", "MANUAL"},           true},
        {{"praventum", "/HOMOLOGA"},        true},
        {{"praventum", "", "/HOM"},         true},
    };
    // clang-format on
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos.join(',').toStdString());
        executa(
            QStringLiteral("UPDATE RPC SET NR_RPC = NULL, DATA_RPC = NULL WHERE ID_RPC = 'R1'"));
        QStringList chamadas;
        TfrmRPC_Registro::envio().argumentos = [&] {
            return c.argumentos;
        };
        TfrmRPC_Registro::envio().envia = [&](const QString &id, bool antiga) {
            chamadas << id + (antiga ? QStringLiteral("|antiga") : QStringLiteral("|atual"));
            // The portal stores the registry's answer.
            executa(QStringLiteral("UPDATE RPC SET NR_RPC = '555555555555', DATA_RPC = "
                                   "'2026-06-07' WHERE ID_RPC = '%1'")
                        .arg(id));
        };
        TfrmRPC_Registro *f = abre();
        carrega(f, QStringLiteral(" r1"));
        ASSERT_TRUE(botao(f, "btnEnviarRPC")->isEnabled());
        digita(f, "dtDataRegistro", QStringLiteral("01012020"));
        QTest::mouseClick(botao(f, "btnEnviarRPC"), Qt::LeftButton);
        EXPECT_EQ(chamadas,
                  QStringList{QStringLiteral("R1|") + (c.janelaAntiga ? "antiga" : "atual")});
        ASSERT_TRUE(f->rpc());
        EXPECT_EQ(w(f, "dbeNR_RPC")->text(), "55/5555555555");
        EXPECT_EQ(w(f, "dtDataRegistro")->text(), "07/06/2026");
        EXPECT_FALSE(f->modificado());
        EXPECT_FALSE(botao(f, "btnEnviarRPC")->isEnabled());
        EXPECT_TRUE(roteiro.vistas.isEmpty());
    }

    // A portal that cannot be reached: its error is shown and the RPC loaded again as it is.
    executa(QStringLiteral("UPDATE RPC SET NR_RPC = NULL, DATA_RPC = NULL WHERE ID_RPC = 'R1'"));
    TfrmRPC_Registro::envio().envia = [](const QString &, bool) {
        throw Erro(QStringLiteral("sem portal"));
    };
    TfrmRPC_Registro *f = abre();
    carrega(f, QStringLiteral("R1"));
    QTest::mouseClick(botao(f, "btnEnviarRPC"), Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.contains("sem portal"));
    ASSERT_TRUE(f->rpc());
    EXPECT_TRUE(botao(f, "btnEnviarRPC")->isEnabled());
}

// Closing with unsaved changes asks: Cancel keeps the form, No drops the changes, Yes saves.
TEST_F(FormRPCRegistro, fechaPerguntando)
{
    QPointer<TfrmRPC_Registro> f = abre();
    carrega(f, QStringLiteral("R1"));
    digita(f, "dbeNR_RPC", QStringLiteral("1"));
    roteiro.respostas << QVariant::fromValue(R::Cancelar);
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(roteiro.vistas.size(), 1);
    roteiro.respostas << QVariant::fromValue(R::Nao);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(numeroEData("R1"), QStringList{"-|-"});

    f = abre();
    carrega(f, QStringLiteral("R1"));
    digita(f, "dbeNR_RPC", QStringLiteral("421234567890"));
    roteiro.respostas << QVariant::fromValue(R::Sim);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(numeroEData("R1"), QStringList{"421234567890|-"});
}

// The write, without a window: number and date as given (blank number and invalid date empty
// their column), nothing for an RPC that is not there.
TEST_F(FormRPCRegistro, gravaRegistroRPCSemJanela)
{
    struct Caso
    {
        const char *id;
        QString numero;
        QDate data;
        bool gravou;
        QString r1, r2;
    };
    const QDate d(2026, 1, 2);
    // clang-format off
    const QList<Caso> casos = {
        {"R1",   " 123456789012 ", d,       true,  "123456789012|2026-01-02", "123456789012|2025-03-04"},
        {" R2 ", "100000000001",   QDate(), true,  "123456789012|2026-01-02", "100000000001|-"},
        {"R1",   "  ",             d,       true,  "-|2026-01-02",            "100000000001|-"},
        {"R9",   "100000000001",   d,       false, "-|2026-01-02",            "100000000001|-"},
    };
    // clang-format on
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(gravaRegistroRPC(banco(), QLatin1String(c.id), c.numero, c.data), c.gravou);
        EXPECT_EQ(numeroEData("R1"), QStringList{c.r1});
        EXPECT_EQ(numeroEData("R2"), QStringList{c.r2});
    }
    EXPECT_EQ(contaLinhas(QStringLiteral("RPC")), 3);
}

// A number that does not fill the mask is refused naming the field, in the form and below it;
// nothing is written.
TEST_F(FormRPCRegistro, numeroIncompletoERecusado)
{
    TfrmRPC_Registro *f = abre();
    carrega(f, QStringLiteral("R1"));
    digita(f, "dbeNR_RPC", QStringLiteral("12345"));
    QTest::mouseClick(botao(f, "btnSalvar"), Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
    EXPECT_EQ(roteiro.vistas[0].texto,
              QString::fromUtf8("Nº de Registro do RPC incompleto: \"12/345\" (o número tem 12 "
                                "dígitos)."));
    EXPECT_EQ(numeroEData("R1"), QStringList{"-|-"});
    EXPECT_TRUE(status.isEmpty());

    for (const char *numero : {"12345", "12/34567890123", "12A456789012"}) {
        SCOPED_TRACE(numero);
        EXPECT_THROW(gravaRegistroRPC(banco(), QStringLiteral("R1"), QLatin1String(numero), {}),
                     Erro);
    }
    EXPECT_EQ(numeroEData("R1"), QStringList{"-|-"});
}

// The RPC deleted, or its number stored by another user, after the load: the save says so and
// writes nothing; "gravado com êxito!" does not appear.
TEST_F(FormRPCRegistro, salvarRpcQueMudouNaoGrava)
{
    for (const char *mudanca : {"UPDATE RPC SET NR_RPC = '555555555555' WHERE ID_RPC = 'R1'",
                                "DELETE FROM RPC WHERE ID_RPC = 'R1'"}) {
        SCOPED_TRACE(mudanca);
        roteiro.vistas.clear();
        status.clear();
        TfrmRPC_Registro *f = abre();
        carrega(f, QStringLiteral("R1"));
        digita(f, "dbeNR_RPC", QStringLiteral("987654321098"));
        executa(QLatin1String(mudanca));
        QTest::mouseClick(botao(f, "btnSalvar"), Qt::LeftButton);
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
        EXPECT_EQ(roteiro.vistas[0].texto,
                  QString::fromUtf8("RPC R1: Registro não encontrado ou alterado por outro "
                                    "usuário. Nada foi gravado."));
        EXPECT_TRUE(status.isEmpty()) << status.join(u'|').toStdString();
        EXPECT_TRUE(f->modificado());
        roteiro.respostas << QVariant::fromValue(R::Nao);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(contaLinhas(QStringLiteral("RPC"), QStringLiteral("NR_RPC = '987654321098'")), 0);
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// loaded window saved as a PNG.
TEST_F(FormRPCRegistro, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    TfrmRPC_Registro *f = abre();
    carrega(f, QStringLiteral("R2"));
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmRPC_Registro.png")));
}

} // namespace
