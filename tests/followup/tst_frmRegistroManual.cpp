// The record registration forms as the user works them, offscreen: opened through the launcher
// (once), Locked until a reference is loaded, the record shown with its parties, currency and
// batch, the lookup, the number's validation on leaving it and again on "&Salvar", a failed
// save that leaves nothing, and the question on closing with unsaved changes. What reaches the
// portal is the end-to-end suite's.
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "followup/registro/FormRegistroManual.h"
#include "platform/Ambiente.h"
#include "tests/followup/NomesDoLado.h"
#include "tests/followup/TesteRegistro.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

class FormRegistro : public TesteRegistro<FormRegistroManual>,
                     public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TesteRegistro::SetUp();
        for (const char *sql : {
                 "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES "
                 "(1, 1, '11222333000181', 'ACME DO BRASIL')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'FOREIGN CO')",
                 "INSERT INTO {lote} (ID_LOTE, PROTOCOLO, STATUS) VALUES (9, 'IR0000000009', "
                 "'PS')",
                 "INSERT INTO {reg} ({chave}, REFERENCIA, {parte}, {contra}, ID_MOEDA, VR_TOTAL, "
                 "{vp}, DOCUMENTO) VALUES ('R1', 'REF-1', 1, 7, '220', 1234.5, 10, 'NF 1')",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO) VALUES ('R1', 1)",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                 "('R1', 1, '101', -1)",
                 // R2: registered, in batch 9; R3 has no operation.
                 "INSERT INTO {reg} ({chave}, REFERENCIA, {parte}, {contra}, {nr}, {dt}, "
                 "ID_LOTE) VALUES ('R2', 'REF-2', 1, 1, '2400000002', '2024-01-02', 9)",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO) VALUES ('R2', 1)",
                 "INSERT INTO {reg} ({chave}, REFERENCIA, {parte}) VALUES ('R3', 'REF-3', 1)",
             })
            executa(sql);
        registraFormsLotes();
    }
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    QString s() const { return lado().sigla; }
    QString chave() const { return QStringLiteral("Tfrm") + s() + QStringLiteral("_Registro"); }
    QString nomes(const QString &sql) const { return nomesDoLado(lado(), sql); }
    void executa(const char *sql) const { TesteBanco::executa(nomes(QString::fromUtf8(sql))); }
    QStringList linhas(const char *sql) const { return linhasDe(nomes(QString::fromUtf8(sql))); }
    QStringList estado() const
    {
        QStringList e;
        e << linhas("SELECT {chave}, {nr}, {dt}, ID_LOTE FROM {reg} ORDER BY 1")
          << linhas("SELECT * FROM {lote} ORDER BY ID_LOTE")
          << linhas("SELECT ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, ENVIADO FROM {enq}");
        return e;
    }

    FormRegistroManual *abre()
    {
        auto *f = qobject_cast<FormRegistroManual *>(lancaForm(chave()));
        EXPECT_TRUE(f);
        // Leaving a box is a focus change inside the active window.
        // (Under a bare X server, as for the capture, no window manager activates it.)
        if (f && QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QApplication::setActiveWindow(f);
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    template<typename T = QLineEdit> static T *w(QWidget *f, const QString &nome)
    {
        T *c = f->findChild<T *>(nome);
        EXPECT_NE(c, nullptr) << nome.toStdString();
        return c;
    }
    QLineEdit *ref(QWidget *f) const { return w(f, QStringLiteral("edID_") + s()); }
    QLineEdit *nr(QWidget *f) const { return w(f, QStringLiteral("dbeNR_") + s()); }
    // Types the reference and presses Enter, as the user loads a record.
    void carrega(FormRegistroManual *f, const QString &id) const
    {
        ref(f)->setFocus();
        ref(f)->clear();
        QTest::keyClicks(ref(f), id);
        QTest::keyClick(ref(f), Qt::Key_Return);
    }
    // The object names of the enabled input controls and buttons, sorted.
    static QStringList habilitados(QWidget *f) { return habilitadosDe<QLineEdit, QPushButton>(f); }
};

// Each menu item opens the form through the launcher; launched again it comes forward. It opens
// Locked, in the tab order of the screen, the display boxes out of the chain.
TEST_P(FormRegistro, abrePeloLancadorTravado)
{
    for (const char *item : {"RegistrodoRAS1", "RegistrarRAS1"}) {
        QString i = QLatin1String(item);
        if (GetParam())
            i = i == QLatin1String("RegistrodoRAS1") ? QStringLiteral("RegistrodoRVS1")
                                                     : QStringLiteral("RegistrarRVS1");
        ASSERT_TRUE(itemMenu(i)) << i.toStdString();
        EXPECT_EQ(QString::fromLatin1(itemMenu(i)->abre), chave());
    }
    FormRegistroManual *f = abre();
    ASSERT_TRUE(f);
    EXPECT_EQ(QString(f->metaObject()->className()), chave());
    EXPECT_EQ(f->objectName(), chave().mid(1));
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Registro de ") + s());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(lancaForm(chave()), f);
    EXPECT_EQ(habilitados(f), QStringList({"btnPesquisa_" + s(), "btnSair", "edID_" + s()}));

    QStringList cadeia;
    QWidget *c = ref(f);
    carrega(f, QStringLiteral("R1"));
    c = ref(f);
    for (int n = 0; n < 9; ++n) {
        cadeia << c->objectName();
        c = c->nextInFocusChain();
        while (c->focusPolicy() == Qt::NoFocus || !c->isEnabled() || c->objectName().isEmpty())
            c = c->nextInFocusChain();
    }
    EXPECT_EQ(cadeia,
              QStringList({"edID_" + s(),
                           "btnPesquisa_" + s(),
                           "dbeProtocolo",
                           "dbeNR_" + s(),
                           "dtDataRegistro",
                           "btnRegistrar",
                           "btnSalvar",
                           "btnSair",
                           "edID_" + s()}));
}

// A found reference loads the record (Loaded: everything enabled) with its parties in the
// side's order, the currency's symbol on the value labels, and "&Registrar" on while the record
// has no number. An unknown reference says so and locks; an empty one locks silently; a second
// reference drops what was typed for the first.
TEST_P(FormRegistro, carregaETrava)
{
    FormRegistroManual *f = abre();
    carrega(f, QStringLiteral("r1"));
    ASSERT_TRUE(f->registro());
    EXPECT_EQ(w(f, "edReferencia")->text(), "REF-1");
    EXPECT_EQ(w(f, "edAdquirente")->text(), GetParam() ? "7 - FOREIGN CO" : "1 - ACME DO BRASIL");
    EXPECT_EQ(w(f, "edVendedor")->text(), GetParam() ? "1 - ACME DO BRASIL" : "7 - FOREIGN CO");
    EXPECT_EQ(w(f, "edMoeda")->text(), "220 - DOLAR");
    EXPECT_EQ(w(f, "dbeVR_Total")->text(), "1.234,50");
    EXPECT_EQ(w(f, "dbeDocumento")->text(), "NF 1");
    EXPECT_EQ(w<QLabel>(f, "lbVR_Total")->text(), "Valor Total: US$");
    EXPECT_EQ(w<QLabel>(f, "lbPagamentos")->text(),
              GetParam() ? "Valor Faturado: US$" : "Valor Pago: US$");
    EXPECT_TRUE(w<QPushButton>(f, "btnRegistrar")->isEnabled());
    EXPECT_TRUE(w<QPushButton>(f, "btnSalvar")->isEnabled());
    EXPECT_TRUE((f->focusWidget() == w(f, "dbeProtocolo")));

    // Typing a number turns "&Registrar" off; the mask shows the slash, the digits are kept.
    nr(f)->setFocus();
    nr(f)->setCursorPosition(0);
    QTest::keyClicks(nr(f), "2412345678");
    EXPECT_EQ(nr(f)->text(), "24/12345678");
    EXPECT_EQ(f->numeroDigitado(), "2412345678");
    EXPECT_FALSE(w<QPushButton>(f, "btnRegistrar")->isEnabled());
    QTest::keyClicks(w(f, "dbeProtocolo"), "ir1");
    EXPECT_EQ(w(f, "dbeProtocolo")->text(), "IR1");
    EXPECT_TRUE(f->modificado());

    // Another record: what was typed is gone; a registered one has "&Registrar" off.
    carrega(f, QStringLiteral("R2"));
    EXPECT_FALSE(f->modificado());
    EXPECT_EQ(w(f, "dbeProtocolo")->text(), "IR0000000009");
    EXPECT_EQ(nr(f)->text(), "24/00000002");
    EXPECT_EQ(w(f, "dtDataRegistro")->text(), "02/01/2024");
    EXPECT_FALSE(w<QPushButton>(f, "btnRegistrar")->isEnabled());

    carrega(f, QStringLiteral("R9"));
    EXPECT_FALSE(f->registro());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[0].texto, s() + " R9 não encontrado!");
    EXPECT_EQ(habilitados(f), QStringList({"btnPesquisa_" + s(), "btnSair", "edID_" + s()}));
    EXPECT_EQ(w(f, "edReferencia")->text(), "");

    carrega(f, QStringLiteral("R1"));
    ASSERT_TRUE(f->registro());
    carrega(f, QString());
    EXPECT_FALSE(f->registro());
    EXPECT_FALSE(w<QPushButton>(f, "btnRegistrar")->isEnabled());
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

// Codes kept unpadded by an older version, on the record ("23") or in the register ("7"): the
// form names the currency and gives its symbol on the value labels all the same.
TEST_P(FormRegistro, moedaSemZerosNomeada)
{
    executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('023', 'EURO', 'EUR')");
    executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('7', 'FRANCO', 'CHF')");
    struct Caso
    {
        const char *guardada;
        const char *moeda;
        const char *simbolo;
    };
    FormRegistroManual *f = abre();
    for (const Caso &c : {Caso{"23", "023 - EURO", "EUR"},
                          Caso{" 23", "023 - EURO", "EUR"},
                          Caso{"023", "023 - EURO", "EUR"},
                          Caso{"007", "7 - FRANCO", "CHF"}}) {
        SCOPED_TRACE(c.guardada);
        TesteBanco::executa(nomes(QStringLiteral("UPDATE {reg} SET ID_MOEDA = '%1' WHERE "
                                                 "{chave} = 'R1'"))
                                .arg(QLatin1String(c.guardada)));
        carrega(f, QStringLiteral("R1"));
        ASSERT_TRUE(f->registro());
        EXPECT_EQ(w(f, "edMoeda")->text(), QLatin1String(c.moeda));
        EXPECT_EQ(w<QLabel>(f, "lbVR_Total")->text(),
                  QStringLiteral("Valor Total: ") + QLatin1String(c.simbolo));
    }
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// The lookup offers the record's six options in the user's order; the key chosen is loaded
// and the focus goes to the protocol; a cancelled lookup unloads the record.
TEST_P(FormRegistro, pesquisa)
{
    sessao().nPosRefCliente = 1;
    QString resposta = QStringLiteral("R2");
    QStringList pedidos;
    ambiente().pesquisaChave = [&](const QString &t, const QString &k, const auto &o) {
        QStringList opcoes;
        for (const auto &p : o)
            opcoes << p.first + '=' + p.second;
        pedidos << t + '.' + k + ':' + opcoes.join(',');
        return resposta;
    };
    FormRegistroManual *f = abre();
    QTest::mouseClick(w<QPushButton>(f, "btnPesquisa_" + s()), Qt::LeftButton);
    ASSERT_EQ(pedidos.size(), 1);
    const QString S = s();
    EXPECT_EQ(pedidos[0],
              S + ".ID_" + S + ":Código do " + S + "=ID_" + S +
                  ",Referência Cliente=REFERENCIA,Documento=DOCUMENTO," +
                  (GetParam() ? "Vendedor=ID_VENDEDOR,Adquirente=ID_ADQUIRENTE"
                              : "Adquirente=ID_ADQUIRENTE,Vendedor=ID_VENDEDOR") +
                  ",Nº de Registro do " + S + "=NR_" + S);
    ASSERT_TRUE(f->registro());
    EXPECT_EQ(f->registro()->registro, "R2");
    EXPECT_TRUE((f->focusWidget() == w(f, "dbeProtocolo")));
    resposta.clear();
    QTest::mouseClick(w<QPushButton>(f, "btnPesquisa_" + s()), Qt::LeftButton);
    EXPECT_FALSE(f->registro());
    EXPECT_EQ(ref(f)->text(), "");
}

// A number held by another record is refused on leaving the box and again by "&Salvar", which
// then writes nothing; a record without operations loses number and date.
TEST_P(FormRegistro, validacaoNaoGrava)
{
    FormRegistroManual *f = abre();
    carrega(f, QStringLiteral("R1"));
    const QStringList antes = estado();
    w(f, "dbeProtocolo")->setText(QStringLiteral("IR0000000001"));
    nr(f)->setText(QStringLiteral("2400000002"));
    w(f, "dtDataRegistro")->setText(QStringLiteral("05/03/2024"));
    QTest::mouseClick(w<QPushButton>(f, "btnSalvar"), Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith("Número de Registro 24/00000002\rjá utilizado"))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_EQ(f->numeroDigitado(), "");
    EXPECT_EQ(estado(), antes);
    EXPECT_TRUE(status.isEmpty());

    // Leaving the number box validates as well.
    nr(f)->setFocus();
    nr(f)->setText(QStringLiteral("2400000002"));
    w(f, "dtDataRegistro")->setFocus();
    EXPECT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(f->numeroDigitado(), "");
    EXPECT_TRUE(w<QPushButton>(f, "btnRegistrar")->isEnabled());

    carrega(f, QStringLiteral("R3"));
    nr(f)->setText(QStringLiteral("2400000003"));
    w(f, "dtDataRegistro")->setText(QStringLiteral("05/03/2024"));
    QTest::mouseClick(w<QPushButton>(f, "btnSalvar"), Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 3);
    EXPECT_EQ(roteiro.vistas[2].tipo, "erro");
    EXPECT_EQ(f->numeroDigitado(), "");
    EXPECT_EQ(w(f, "dtDataRegistro")->text(), "//"); // the empty masked box
    EXPECT_EQ(estado(), antes);
}

// "&Salvar" writes number, date, marks and batch, stays on the record and says so; a failure
// shows the error and leaves nothing.
TEST_P(FormRegistro, salvaOuNaoDeixaNada)
{
    FormRegistroManual *f = abre();
    carrega(f, QStringLiteral("R1"));
    const QStringList antes = estado();
    executa("CREATE EXCEPTION E_FALHA_TESTE 'falha provocada'");
    executa("CREATE TRIGGER T_FALHA_TESTE FOR {lote} BEFORE INSERT AS "
            "BEGIN EXCEPTION E_FALHA_TESTE; END");
    QTest::keyClicks(w(f, "dbeProtocolo"), "ir0000000007");
    nr(f)->setFocus();
    nr(f)->setCursorPosition(0);
    QTest::keyClicks(nr(f), "2412345670");
    QTest::keyClicks(w(f, "dtDataRegistro"), "05032024");
    QTest::mouseClick(w<QPushButton>(f, "btnSalvar"), Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA\rPor favor entre em contato com o "
        "suporte técnico\rERRO: "))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_EQ(estado(), antes);
    EXPECT_TRUE(f->modificado());

    executa("DROP TRIGGER T_FALHA_TESTE");
    QTest::mouseClick(w<QPushButton>(f, "btnSalvar"), Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(linhas("SELECT ID_LOTE FROM {reg} WHERE {chave} = 'R1'"), QStringList{"10"});
    EXPECT_EQ(linhas("SELECT PROTOCOLO, STATUS FROM {lote} WHERE ID_LOTE = 10"),
              QStringList{"IR0000000007|-"});
    EXPECT_EQ(linhas("SELECT EXCLUSAO, ENVIADO FROM {enq}"), QStringList{"1|-1"});
    EXPECT_EQ(status.value(status.size() - 1), "Registro do " + s() + " R1 gravado com êxito!");
    EXPECT_FALSE(f->modificado());
    ASSERT_TRUE(f->registro());
    EXPECT_EQ(f->registro()->idLote, 10);
    EXPECT_EQ(w(f, "dbeProtocolo")->text(), "IR0000000007");
}

// One protocol typed for two records gives them one batch row: the second record joins the row
// the first one's protocol made, as the payment list's protocol does.
TEST_P(FormRegistro, protocoloDeDoisRegistrosUmaLinha)
{
    FormRegistroManual *f = abre();
    for (const char *r : {"R1", "R3"}) {
        SCOPED_TRACE(r);
        carrega(f, QLatin1String(r));
        w(f, "dbeProtocolo")->setFocus();
        QTest::keyClicks(w(f, "dbeProtocolo"), "ir0000000033");
        QTest::mouseClick(w<QPushButton>(f, "btnSalvar"), Qt::LeftButton);
        EXPECT_TRUE(roteiro.vistas.isEmpty());
        ASSERT_TRUE(f->registro());
        EXPECT_EQ(f->registro()->idLote, 10);
    }
    EXPECT_EQ(linhas("SELECT {chave}, ID_LOTE FROM {reg} WHERE ID_LOTE = 10 ORDER BY 1"),
              QStringList({"R1|10", "R3|10"}));
    EXPECT_EQ(linhas("SELECT ID_LOTE, PROTOCOLO, STATUS FROM {lote} ORDER BY 1"),
              QStringList({"9|IR0000000009|PS", "10|IR0000000033|EP"}));
}

// What the boxes hold is checked before anything is written: a number that does not fill the
// mask and a protocol not of two letters and ten digits are refused naming the box.
TEST_P(FormRegistro, digitadosForaDoFormatoSaoRecusados)
{
    struct Caso
    {
        const char *numero;
        const char *protocolo;
        const char *aviso; // empty: saved
    };
    // clang-format off
    const Caso casos[] = {
        {"12345",      "",             "Nº Reg. {S} incompleto: \"12/345\" (o número tem 10 dígitos)."},
        {"",           "xx",           "Protocolo inválido: \"xx\" (o protocolo tem duas letras e dez dígitos, como IR2025000123)."},
        {"",           "IRIR00000000", "Protocolo inválido: \"IRIR00000000\" (o protocolo tem duas letras e dez dígitos, como IR2025000123)."},
        {"2412345678", "ir0000000001", ""},
    };
    // clang-format on
    FormRegistroManual *f = abre();
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.numero) + " / " + c.protocolo);
        roteiro.vistas.clear();
        carrega(f, QStringLiteral("R1"));
        const QStringList antes = estado();
        w(f, "dbeProtocolo")->setText(QString::fromUtf8(c.protocolo));
        nr(f)->setFocus();
        nr(f)->setCursorPosition(0);
        QTest::keyClicks(nr(f), QString::fromUtf8(c.numero));
        w(f, "dtDataRegistro")->setText(QStringLiteral("05/03/2024"));
        QTest::mouseClick(w<QPushButton>(f, "btnSalvar"), Qt::LeftButton);
        if (!*c.aviso) {
            EXPECT_TRUE(roteiro.vistas.isEmpty());
            EXPECT_EQ(linhas("SELECT {nr} FROM {reg} WHERE {chave} = 'R1'"),
                      QStringList{QString::fromUtf8(c.numero)});
            continue;
        }
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
        EXPECT_EQ(roteiro.vistas[0].texto,
                  QString::fromUtf8(c.aviso).replace(QStringLiteral("{S}"), s()));
        EXPECT_EQ(estado(), antes);
    }
}

// Closing with unsaved changes asks: Cancel keeps the form, No drops the changes.
TEST_P(FormRegistro, fechaPerguntando)
{
    QPointer<FormRegistroManual> f = abre();
    carrega(f, QStringLiteral("R1"));
    QTest::keyClicks(w(f, "dbeProtocolo"), "X");
    roteiro.respostas << QVariant::fromValue(R::Cancelar);
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(roteiro.vistas.size(), 1);
    roteiro.respostas << QVariant::fromValue(R::Nao);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(linhas("SELECT ID_LOTE FROM {reg} WHERE {chave} = 'R1'"), QStringList{"-"});
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// loaded window of each side saved as a PNG.
TEST_P(FormRegistro, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    FormRegistroManual *f = abre();
    carrega(f, QStringLiteral("R1"));
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + chave() + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Lados, FormRegistro, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
