/*
 * Drives the RPC registration flow against a fake portal and checks both the pure formatting
 * helpers and what ends up typed into the forms. SetUp seeds one RPC with a local seller, a
 * foreign presence and three operations stored out of order. envia launches the modal browser
 * window and polls it on a timer until the flow reports its end, then closes it. Each test then
 * inspects what PortalRPC recorded, the portal requests, the dialogs shown by the dialog script,
 * and whether the database stayed unchanged.
 */
#include "tests/portal/TestePortal.h"

#include "base/dados/Sessao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "portal/FluxoRPC.h"
#include "portal/PortalPassos.h"
#include "portal/RegistroPortal.h"
#include "portal/uBrowser10.h"
#include "tests/portal/fake/PortalRPC.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// The RPC registration typed into the fake portal's RPC forms, in the current and the older
// window.

namespace {

// ---- what is typed ----

TEST(FormatosRPC, gruposDoNBSDoRCEValores)
{
    // Three codes: nine digits with spaces, seven digits and empty. posicaoNBSPortal trims for
    // itself, while nbsPortal gets the already trimmed text.
    struct Caso
    {
        QString nbs, posicao, codigo;
    };
    for (const Caso &c : {Caso{" 123456789 ", "1.2345", "1.2345.67.89"},
                          Caso{"1234567", "1.2345", "1.2345.67."},
                          Caso{"", ".", "..."}}) {
        // The position is the first digit, a dot and the next four. The full code adds groups of
        // two and two, and the dots are kept even when the digits run out.
        EXPECT_EQ(posicaoNBSPortal(c.nbs), c.posicao) << c.nbs.toStdString();
        EXPECT_EQ(nbsPortal(c.nbs.trimmed()), c.codigo) << c.nbs.toStdString();
    }
    // The leading space is dropped, then a slash goes after the first two digits.
    EXPECT_EQ(rcPortal(" 12345678"), "12/345678");
    EXPECT_EQ(rcPortal("1234"), "12/34");
    // Decimal comma and no thousands separator, whatever the system locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(valorEdicaoPortal(QVariant(1234567.5)), "1234567,50");
    EXPECT_EQ(valorEdicaoPortal(QVariant(0.1)), "0,10");
    EXPECT_EQ(valorEdicaoPortal(QVariant()), "");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(valorEdicaoPortal(QVariant(1234.5)), "1234,50");
}

TEST(FormatosRPC, inteirosTipoDeEmpresaEMotivoDoNif)
{
    // Leading spaces and zeros are dropped; an empty or non-numeric text throws Erro instead of
    // giving a value.
    EXPECT_EQ(inteiroPortal(" 063"), "63");
    EXPECT_THROW(inteiroPortal("A1"), Erro);
    EXPECT_THROW(inteiroPortal(""), Erro);

    struct Caso
    {
        QVariant vinculo, tipoRpc, tipoPresenca;
        bool antiga;
        QString letra;
    };
    const QVariant nulo;
    // For the current window, a non-null vinculo wins: 1 gives F, 4 gives O and 0 gives nothing. A
    // null falls back to the RPC type, with 2 as S and 3 as C. For the older window, only the
    // presence type is shown to decide it here.
    for (const Caso &c : {Caso{1, 3, 2, false, "F"},
                          Caso{4, 3, 2, false, "O"},
                          Caso{0, 3, 2, false, ""}, // chosen as none: left alone
                          Caso{nulo, 2, 1, false, "S"},
                          Caso{nulo, 3, 1, false, "C"},
                          Caso{nulo, -1, 1, false, ""},
                          Caso{1, 1, 2, true, "S"},
                          Caso{1, 1, 4, true, ""},
                          Caso{1, 1, nulo, true, ""}}) {
        EXPECT_EQ(tipoEmpresaPortal(c.vinculo, c.tipoRpc, c.tipoPresenca, c.antiga), c.letra)
            << c.vinculo.toString().toStdString() << "/" << c.tipoRpc.toString().toStdString()
            << "/" << c.tipoPresenca.toString().toStdString() << "/" << c.antiga;
    }
    EXPECT_EQ(motivoNifPortal(nulo), "");
    EXPECT_EQ(motivoNifPortal(0), "motivoNif1");
    EXPECT_EQ(motivoNifPortal(1), "motivoNif2");
    EXPECT_EQ(motivoNifPortal(2), "");
    EXPECT_EQ(motivoNifPortal(-1), "");
    // A null as a query gives it: typed, converting to 0.
    EXPECT_EQ(motivoNifPortal(QVariant(QMetaType::fromType<short>())), "");
    // Only the list whose second argument is " /hom " selects the current window among these
    // three.
    EXPECT_TRUE(PedidosPortal::janelaAntigaDoArgumento({"praventum"}));
    EXPECT_TRUE(PedidosPortal::janelaAntigaDoArgumento({"praventum", "MANUAL"}));
    EXPECT_FALSE(PedidosPortal::janelaAntigaDoArgumento({"praventum", " /hom "}));
}

// ---- the flow against the fake portal ----

class FluxoRPC : public TestePortalBanco
{
protected:
    void SetUp() override
    {
        TestePortalBanco::SetUp();
        // The fake portal's RPC pages are attached before the window's profile is set, and
        // TearDown undoes these in reverse order.
        rpc = std::make_unique<PortalRPC>(portal());
        TfrmBrowser10::definePerfil(perfil);
        // Seller 1 is stored with a padded CNPJ, so the typed CNPJ shows trimming. Presence 2
        // supplies the foreign name, address, country, NIF, NIF reason and company type.
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (1, "
                "' 12345678000190 ', 'ACME')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ENDERECO, NUMERO, COMPLEMENTO, "
                "BAIRRO, CIDADE, UF, ID_PAIS, NIF, MOTIVO_NIF, TIPO_EMPRESA) VALUES (2, "
                "' ACME GmbH ', 'Hauptstr.', '5', '', 'Mitte', 'Berlin', 'BE', '023', "
                "'DE123', 1, 2)");
        executa("INSERT INTO RPC (ID_RPC, ID_VENDEDOR, ID_PRESENCA, ANO_APURACAO, "
                "TIPO_EMPRESA, VR_TOTAL) VALUES ('RPC1', 1, 2, 2026, 3, 123456.7)");
        // Stored out of order: the portal gets them by number. The middle one has no
        // classification.
        executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO, ID_NBS, VR_FATURA) VALUES "
                "('RPC1', 3, '987654321', 1000)");
        executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO, ID_NBS, VR_FATURA) VALUES "
                "('RPC1', 1, '123456789', 100.5)");
        executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO, ID_NBS, VR_FATURA) VALUES "
                "('RPC1', 2, '111122233', 50)");
        // Operation 1 gets two classifications inserted with the higher code first, operation 3
        // gets one, and operation 2 none.
        executa("INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, ID_ENQUADRAMENTO, "
                "NUMERO_RC) VALUES ('RPC1', 1, '002', '87654321')");
        executa("INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, ID_ENQUADRAMENTO, "
                "NUMERO_RC) VALUES ('RPC1', 1, '001', '12345678')");
        executa("INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, ID_ENQUADRAMENTO, "
                "NUMERO_RC) VALUES ('RPC1', 3, '010', '11223344')");
    }
    void TearDown() override
    {
        TfrmBrowser10::definePerfil(nullptr);
        rpc.reset();
        TestePortalBanco::TearDown();
    }

    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }
    // Snapshots the RPC rows' number, date and change mark, plus the operation and classification
    // counts, so a test can compare before and after the flow.
    QString estadoBanco()
    {
        return valor("SELECT LIST(ID_RPC || '|' || COALESCE(NR_RPC, '') || '|' || "
                     "COALESCE(CAST(DATA_RPC AS VARCHAR(20)), '') || '|' || "
                     "COALESCE(CAST(ALTERACAO AS VARCHAR(20)), '')) FROM RPC") +
               valor("SELECT COUNT(*) FROM RPC_OPERACAO") +
               valor("SELECT COUNT(*) FROM RPC_ENQUADRAMENTO");
    }

    struct Desfecho
    {
        bool abriu = false;
        bool terminou = false;
        bool abertaNoFim = false; // still open when the test closed it
    };
    // Runs the modal launch; once the flow has ended, waits esperaMs more and closes the
    // window. A flow that never ends is closed after a minute.
    Desfecho envia(const QString &id, bool antiga, int esperaMs = 0)
    {
        // The lambda writes into r, desdeFim and desdeInicio by reference; this holds because
        // Lanca does not return until the window has closed.
        Desfecho r;
        QElapsedTimer desdeFim;
        QTimer olha;
        olha.setInterval(50);
        QElapsedTimer desdeInicio;
        desdeInicio.start();
        QObject::connect(&olha, &QTimer::timeout, [&] {
            // frmBrowser10 is null until the window exists and again after it closes, so ticks
            // outside that span do nothing.
            if (!frmBrowser10)
                return;
            r.abriu = true;
            // The end is recorded only once, so the wait of esperaMs is counted from the first
            // tick that sees it.
            if (!r.terminou && frmBrowser10->estado().rpc.fim) {
                r.terminou = true;
                desdeFim.start();
            }
            if ((r.terminou && desdeFim.elapsed() >= esperaMs) || desdeInicio.elapsed() > 60000) {
                r.abertaNoFim = frmBrowser10->isVisible();
                frmBrowser10->close();
            }
        });
        olha.start();
        // The second argument picks the older window when true.
        TfrmBrowser10::Lanca(PedidosPortal::EnviarRPC(id, antiga));
        return r;
    }

    // Every request the fake portal received, as method and path, followed by the texts of the
    // dialogs shown; used as the failure message of the assertions.
    QString historia() const
    {
        QStringList l;
        for (const auto &q : portal().requisicoes())
            l << q.metodo + " " + q.caminho;
        return l.join('\n') + '\n' + roteiro.textos().join('\n');
    }

    std::unique_ptr<PortalRPC> rpc;
};

TEST_F(FluxoRPC, janelaAtualDigitaTudoEmOrdemENaoGravaNada)
{
    // The page limit is short: the window must outlive it once the flow has ended. Short, but
    // not so short that a slow page on a loaded machine runs into it before the end.
    escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=3\r\n");
    const QString antes = estadoBanco();

    const Desfecho d = envia("RPC1", false, 3800);
    ASSERT_TRUE(d.terminou) << historia().toStdString();
    EXPECT_TRUE(d.abertaNoFim);

    const PortalRPC::Digitado g = rpc->digitado();
    EXPECT_EQ(g.cnpj, "12345678000190");
    EXPECT_EQ(g.nome, "ACME GmbH");
    // The address is built from street, number, an empty complement, district, city and state; the
    // empty complement leaves the double space.
    EXPECT_EQ(g.endereco, "Hauptstr., 5  - Mitte - Berlin / BE");
    EXPECT_EQ(g.paisTexto, "023");
    // The country is typed as stored in the text field and without leading zeros as the code.
    EXPECT_EQ(g.paisCodigo, "23");
    EXPECT_EQ(g.nif, "DE123");
    // A stored NIF reason of 1 is typed as "2".
    EXPECT_EQ(g.motivoNif, "2");
    EXPECT_EQ(g.tipoEmpresa, "C"); // no VINCULO_EMPRESA: the RPC's own company type
    EXPECT_EQ(g.ano, "2026");
    EXPECT_EQ(g.receita, "123456,70");
    ASSERT_EQ(g.operacoes.size(), 3) << historia().toStdString();

    const PortalRPC::Operacao &o1 = g.operacoes[0];
    EXPECT_EQ(o1.nbs, "1.2345.67.89");
    EXPECT_EQ(o1.valor, "100,50");
    // Classifications are typed in ascending code order, as integers, with each RC split two and
    // six.
    EXPECT_EQ(o1.enquadramentos,
              (QList<QPair<QString, QString>>{{"1", "12/345678"}, {"2", "87/654321"}}));
    EXPECT_EQ(o1.incluir, "1");

    const PortalRPC::Operacao &o2 = g.operacoes[1];
    EXPECT_EQ(o2.posicaoNbs, "1.1112");
    EXPECT_EQ(o2.nbs, "1.1112.22.33");
    EXPECT_EQ(o2.valor, "50,00");
    EXPECT_TRUE(o2.enquadramentos.isEmpty());
    // incluir is "1" only for an operation that has at least one classification.
    EXPECT_EQ(o2.incluir, "0");

    const PortalRPC::Operacao &o3 = g.operacoes[2];
    EXPECT_EQ(o3.nbs, "9.8765.43.21");
    EXPECT_EQ(o3.enquadramentos, (QList<QPair<QString, QString>>{{"10", "11/223344"}}));
    EXPECT_EQ(o3.incluir, "1");
    // The select's change handler saw each code before it was added.
    EXPECT_EQ(g.mudancas, (QStringList{"1", "2", "10"}));

    // No batch message, no error; nothing written.
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    EXPECT_TRUE(linhasErroBrowser().isEmpty());
    EXPECT_EQ(estadoBanco(), antes);
    // The start page of the current window is on the logon host.
    ASSERT_FALSE(portal().requisicoes("/g33159SCS/jsp/LogonCertificado.jsp").isEmpty());
    EXPECT_EQ(portal().requisicoes("/g33159SCS/jsp/LogonCertificado.jsp").first().origem,
              PortalFalso::Origem::Logon);
}

TEST_F(FluxoRPC, janelaAntigaRecarregaOInicioUmaVezEAvisaUmaVez)
{
    // Turns on the fake portal's inicioPorScript behaviour for this test.
    portal().liga("inicioPorScript");
    // The older window takes the presence's company type (2: S), not the RPC's.
    executa("UPDATE RPC SET VINCULO_EMPRESA = 4");

    // Waits several step intervals after the end: the notice must not come back.
    const Desfecho d = envia("RPC1", true, 600);
    ASSERT_TRUE(d.terminou) << historia().toStdString();
    EXPECT_TRUE(d.abertaNoFim);

    const auto inicio = portal().requisicoes("/g33159SCS/jsp/LogonCertificado.jsp");
    // The start page is requested twice, both times by the application, and the single notice is
    // not repeated while the test waits 600 ms after the end.
    ASSERT_EQ(inicio.size(), 2) << historia().toStdString();
    for (const auto &q : inicio)
        EXPECT_EQ(q.origem, PortalFalso::Origem::Aplicacao);
    EXPECT_EQ(roteiro.textos(), QStringList{"Parou!"});

    const PortalRPC::Digitado g = rpc->digitado();
    EXPECT_EQ(g.tipoEmpresa, "S");
    ASSERT_EQ(g.operacoes.size(), 3) << historia().toStdString();
    EXPECT_EQ(g.operacoes[1].incluir, "0");
    // The older window never requests the responsible-person save path.
    EXPECT_TRUE(portal().requisicoes("/Siscoserv/salvarResponsavel.do").isEmpty());
}

TEST_F(FluxoRPC, vinculoDaEmpresaGanhaDoTipoDoRPCNaJanelaAtual)
{
    executa("UPDATE RPC SET VINCULO_EMPRESA = 4");
    // With no operations the flow still ends, typing only the header fields.
    executa("DELETE FROM RPC_OPERACAO");
    const Desfecho d = envia("RPC1", false);
    ASSERT_TRUE(d.terminou) << historia().toStdString();
    const PortalRPC::Digitado g = rpc->digitado();
    EXPECT_EQ(g.tipoEmpresa, "O");
    EXPECT_TRUE(g.operacoes.isEmpty());
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(FluxoRPC, enquadramentoQueNaoENumeroDaUmErroEFechaAJanela)
{
    // A non-numeric classification on operation 3 makes inteiroPortal throw midway, after
    // operations 1 and 2 have been typed.
    executa("UPDATE RPC_ENQUADRAMENTO SET ID_ENQUADRAMENTO = 'X1' WHERE ID_OPERACAO = 3");
    const QString antes = estadoBanco();
    const Desfecho d = envia("RPC1", false);
    EXPECT_TRUE(d.abriu);
    EXPECT_FALSE(d.terminou);
    // The error closes the window, so the flow's end is never seen and frmBrowser10 is null again.
    EXPECT_FALSE(frmBrowser10);
    ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('\n').toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.contains("X1"));
    EXPECT_EQ(linhasErroBrowser().size(), 1);
    // The operations before it were typed; nothing was written.
    EXPECT_EQ(rpc->digitado().operacoes.size(), 2);
    EXPECT_EQ(estadoBanco(), antes);
}

TEST_F(FluxoRPC, semVendedorOuSemRPCNaoAbreJanela)
{
    // An unknown RPC opens no window and shows nothing, while a seller id with no row opens none
    // but shows an error naming the RPC.
    EXPECT_FALSE(envia("NENHUM", false).abriu);
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    executa("UPDATE RPC SET ID_VENDEDOR = 99");
    EXPECT_FALSE(envia("RPC1", false).abriu);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[0].texto, "RPC RPC1 não possui Vendedor informado!");
    EXPECT_EQ(roteiro.vistas[0].titulo, "Praventum");
}

} // namespace
