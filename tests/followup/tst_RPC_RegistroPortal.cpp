// The RPC registration form end to end against the fake portal: opened through the launcher, an
// RPC loaded, "&Enviar RPC" runs the RPC flow in the portal window the program's first argument
// chooses ("/hom": the current window, which starts on the logon host; none: the older one,
// which starts on the application host), the RPC is typed into the portal's forms, and once the
// window is closed the form has loaded the RPC again.

#include "followup/registro/uRPC_Registro.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "tests/portal/fake/GuardaJanelas.h"
#include "tests/portal/fake/PortalFalso.h"
#include "tests/portal/fake/PortalRPC.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

PortalFalso &portal()
{
    static PortalFalso p;
    return p;
}

struct Caso
{
    const char *nome;
    QStringList argumentos;
    PortalFalso::Origem inicio; // where the certificate start page is asked for first
};

class RPCRegistroPortal : public TesteBanco, public testing::WithParamInterface<Caso>
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=30\r\n");
        portal().reinicia();
        sessao() = Sessao{};
        sessao().sHostLogon = portal().hostLogon();
        sessao().sHostAplicacao = portal().hostAplicacao();
        sessao().lMsgBrowser = true;
        sessao().sUsuario = QStringLiteral("OPERADOR");
        for (const char *sql : {
                 "INSERT INTO USUARIO (ID_USUARIO, NOME, ID_PERFIL) VALUES (1, 'OPERADOR', 1)",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (1, "
                 "'12345678000190', 'ACME')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ENDERECO, NUMERO, COMPLEMENTO, "
                 "BAIRRO, CIDADE, UF, ID_PAIS, NIF, MOTIVO_NIF, TIPO_EMPRESA) VALUES (2, "
                 "'ACME GmbH', 'Hauptstr.', '5', '', 'Mitte', 'Berlin', 'BE', '023', "
                 "'DE123', 1, 2)",
                 "INSERT INTO RPC (ID_RPC, ID_VENDEDOR, ID_PRESENCA, ANO_APURACAO, "
                 "TIPO_EMPRESA, VR_TOTAL) VALUES ('RPC1', 1, 2, 2026, 3, 123456.7)",
                 "INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO, ID_NBS, VR_FATURA) VALUES "
                 "('RPC1', 1, '123456789', 100.5)",
                 "INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, ID_ENQUADRAMENTO, "
                 "NUMERO_RC) VALUES ('RPC1', 1, '001', '12345678')",
             })
            executa(QString::fromUtf8(sql));
        rpc = std::make_unique<PortalRPC>(portal());
        registraFormsLotes();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmRPC_Registro *>(w)) {
                roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
                w->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TfrmRPC_Registro::restauraEnvio();
        rpc.reset();
        portal().reinicia();
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }

    QString relato() const
    {
        QStringList r;
        for (const auto &q : portal().requisicoes())
            r << q.metodo + QLatin1Char(' ') + q.caminho;
        for (const auto &v : roteiro.vistas)
            r << v.tipo + QStringLiteral(": ") + v.texto;
        return r.join(QLatin1Char('\n'));
    }

    std::unique_ptr<PortalRPC> rpc;
};

TEST_P(RPCRegistroPortal, enviarRPCDigitaNoPortalEDepoisRecarrega)
{
    GuardaJanelas guarda;
    TfrmRPC_Registro::envio().argumentos = [] {
        return GetParam().argumentos;
    };
    auto *f = qobject_cast<TfrmRPC_Registro *>(lancaForm(QStringLiteral("TfrmRPC_Registro")));
    ASSERT_TRUE(f);
    auto *ed = f->findChild<QLineEdit *>(QStringLiteral("edID_RPC"));
    ed->setText(QStringLiteral("RPC1"));
    QTest::keyClick(ed, Qt::Key_Return);
    ASSERT_TRUE(f->rpc());
    auto *enviar = f->findChild<QPushButton *>(QStringLiteral("btnEnviarRPC"));
    ASSERT_TRUE(enviar->isEnabled());

    // The flow leaves the window open for the user to finish: close it once the operation has
    // been typed and included.
    bool digitou = false;
    QTimer olha;
    olha.setInterval(100);
    QObject::connect(&olha, &QTimer::timeout, [&] {
        const PortalRPC::Digitado d = rpc->digitado();
        if (d.operacoes.isEmpty() || d.operacoes.first().incluir.isEmpty())
            return;
        digitou = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal() && w != f &&
                QByteArray(w->metaObject()->className()).startsWith("TfrmBrowser"))
                w->close();
    });
    olha.start();
    enviar->click();
    olha.stop();

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    ASSERT_TRUE(digitou) << relato().toStdString();
    const PortalRPC::Digitado g = rpc->digitado();
    EXPECT_EQ(g.cnpj, "12345678000190");
    EXPECT_EQ(g.ano, "2026");
    EXPECT_EQ(g.receita, "123456,70");
    ASSERT_EQ(g.operacoes.size(), 1);
    EXPECT_EQ(g.operacoes[0].nbs, "1.2345.67.89");
    const auto inicio = portal().requisicoes("/g33159SCS/jsp/LogonCertificado.jsp");
    ASSERT_FALSE(inicio.isEmpty()) << relato().toStdString();
    EXPECT_EQ(inicio.first().origem, GetParam().inicio) << relato().toStdString();
    for (const auto &v : roteiro.vistas)
        EXPECT_NE(v.tipo, "erro") << v.texto.toStdString();

    // Loaded again: the portal stored no number, so "&Enviar RPC" is still open.
    ASSERT_TRUE(f->rpc());
    EXPECT_EQ(f->rpc()->id, "RPC1");
    EXPECT_TRUE(enviar->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Janelas,
    RPCRegistroPortal,
    testing::Values(Caso{"Atual", {"praventum", " /hom "}, PortalFalso::Origem::Logon},
                    Caso{"Antiga", {"praventum"}, PortalFalso::Origem::Aplicacao}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
