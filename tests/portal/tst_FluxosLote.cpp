/*
 * Whole-batch tests that drive the browser window through a fake portal and a test database, then
 * check the database rows, the saved files, the shown messages and the requests the portal
 * received. The FluxoLote fixture seeds a declarant row, installs a profile on TfrmBrowser10 and
 * wraps the base portal in a PortalLotes fake that issues protocols and records ZIP entries. Its
 * helpers place batch ZIPs in the folder of their side, guard each modal launch with a timer and
 * turn recorded views and requests into failure text. Parameterized suites cover the full cycle of
 * each batch kind, incomplete result pages, stops before upload and return-file names, while the
 * plain tests cover portal detours, refusals before the window opens and imports by batch number.
 */
#include "tests/portal/TestePortal.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "portal/LotePortal.h"
#include "portal/PortalPassos.h"
#include "portal/uBrowser10.h"
#include "tests/portal/fake/PortalLotes.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// Whole batch flows against the fake portal: upload, capture, query, return file, import.

namespace {

// Declarant CNPJ used by every upload; it matches the ADQ_VEND row inserted in SetUp, so the
// contact form can be filled from that row.
const QString Cnpj = QStringLiteral("12345678000190");

class FluxoLote : public TestePortalBanco
{
protected:
    void SetUp() override
    {
        TestePortalBanco::SetUp();
        // Built only after the base SetUp has run, because it wraps the base fixture's portal().
        lotes = std::make_unique<PortalLotes>(portal());
        // Each field here feeds a check in perguntasDoPortalNoCaminho: the telephone 21987654321
        // must come out as "(21) 98765-4321", and the address fields as "Rua A, 10  - Centro - Rio
        // / RJ".
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME, ENDERECO, NUMERO, BAIRRO, "
                "CIDADE, UF, TELEFONE, EMAIL) VALUES (1, '12345678000190', 'ACME', 'Rua A', '10', "
                "'Centro', 'Rio', 'RJ', '21987654321', 'a@acme.com')");
        TfrmBrowser10::definePerfil(perfil);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the profile is cleared and the fake is released before
        // the base fixture tears down the portal it wraps.
        TfrmBrowser10::definePerfil(nullptr);
        lotes.reset();
        TestePortalBanco::TearDown();
    }

    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        // Only the first column of the first row is read; with no row the result is "<nenhum>", so
        // a missing row shows up as its own text in a failed expectation.
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }

    // The batch ZIP in the side's folder.
    QString zip(int tipoAcao, const QString &nome, const QStringList &entradas)
    {
        // Actions 4 and 7 go to RVS/ and every other action goes to RAS/; for example,
        // rfRetificacao (upload action 7) writes RVS/RFRACME1.zip and rasRegistro (action 3)
        // writes RAS/RASACME1.zip.
        const QString pasta = tipoAcao == 4 || tipoAcao == 7 ? "RVS/" : "RAS/";
        return escreve(pasta + nome, zipCom(entradas));
    }

    // A launch method runs modally; a flow that never ends must not hang the test.
    template<class F> bool modal(F lancar)
    {
        // The single-shot timer only does anything while lancar is blocked in its modal loop, and
        // it is destroyed on return, so it can never close a later window.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [] {
            if (frmBrowser10)
                frmBrowser10->close();
        });
        guarda.start(60000);
        lancar();
        // The result is true when lancar returned before the 60 s timer fired; if the flow hangs,
        // the timer closes the window, Lanca returns and isActive() is false, so the caller's
        // ASSERT fails instead of the test hanging.
        return guarda.isActive();
    }

    // A window that stays open on a page waits for the test to read it.
    PedidoPortal pedidoEnvio(int tipoAcao, TipoLote tipo, const QString &arquivo)
    {
        // Request for the non-modal abre(); lMsg is on so messages land in roteiro.vistas, where
        // the tests read them.
        PedidoPortal p;
        p.nTipoAcao = tipoAcao;
        p.tipoLote = tipo;
        p.sArq_Lote = arquivo;
        p.sAdq_Lote = Cnpj;
        p.lMsg = true;
        return p;
    }

    QStringList textos() const
    {
        QStringList l;
        // One "tipo: texto" line per recorded view, used as the failure message of assertions.
        for (const auto &v : roteiro.vistas)
            l << v.tipo + ": " + v.texto;
        return l;
    }

    QString caminhos() const
    {
        QStringList l;
        // Every request the portal saw as "METHOD path", followed by the views, so a stuck flow
        // shows how far it got.
        for (const auto &r : portal().requisicoes())
            l << r.metodo + " " + r.caminho;
        return l.join('\n') + '\n' + textos().join('\n');
    }

    // Fake batch side of the portal; reset in TearDown before the base fixture.
    std::unique_ptr<PortalLotes> lotes;
};

// ---- the whole cycle of each kind of batch ----

struct CasoCiclo
{
    const char *nome;
    // Upload action; it also picks the ZIP folder through zip().
    int envio;
    TipoLote tipo;
    // Query action, passed both to ConsultaProtocolo and to tipoLoteDoProtocolo.
    int consulta;
    QString arquivoZip;
    QStringList preparo;     // rows of the batch and its records
    QStringList entradas;    // files in the ZIP
    // Only the table part before the dot is used, to check PROTOCOLO and STATUS of batch 1.
    QString colunaLote;      // batch table.column
    // Each entry is split on " == " into a query and the text valor() must return.
    QStringList aposEnvio;   // "SQL == expected"
    QStringList aposRetorno; // "SQL == expected"
    // Folder under which the query must save <protocol>.xml.
    QString pastaProtocolo;
};
class CicloDoLote : public FluxoLote, public testing::WithParamInterface<CasoCiclo>
{
};
TEST_P(CicloDoLote, enviaCapturaConsultaEImporta)
{
    // Each case runs upload then query on the same batch 1 and checks the database after each
    // phase.
    const CasoCiclo &c = GetParam();
    lotes->declarante(Cnpj); // the batch and query pages take only the declarant's CNPJ
    for (const QString &sql : c.preparo)
        executa(sql);
    const QString arquivoZip = zip(c.envio, c.arquivoZip, c.entradas);
    // The second ZIP entry (e.g. RAS2.xml) is given an FA outcome with error 123 and arguments a
    // and b, which the import must store as STATUS FA and ERRO_LOTE "123 - a b"; the third entry,
    // NENHUM.xml, has no row in the database.
    RegistroRetorno fa;
    fa.status = "FA";
    fa.erros = {ErroRetorno{"123", {"a", "b"}}};
    lotes->desfecho(c.entradas.value(1), fa);

    // Lanca must both return true and finish before the guard timer; on failure the recorded views
    // are printed.
    ASSERT_TRUE(modal([&] {
        EXPECT_TRUE(TfrmBrowser10::Lanca(PedidosPortal::EnviarLote(
            c.envio, c.tipo, enderecoLogon(sessao().sHostLogon), arquivoZip, Cnpj, 1, true)));
    })) << textos().join('\n').toStdString();
    // Exactly one protocol must have been issued by the fake for the single upload.
    ASSERT_EQ(lotes->protocolos().size(), 1) << textos().join('\n').toStdString();
    const QString protocolo = lotes->protocolos().value(0);
    // The fake must have received every ZIP entry, in the order written.
    EXPECT_EQ(lotes->entradas(protocolo), c.entradas);
    ASSERT_EQ(roteiro.vistas.size(), 1) << textos().join('\n').toStdString();
    // The only message of the upload phase is the confirmation carrying the issued protocol.
    EXPECT_EQ(roteiro.vistas[0].texto, textoEnvioLote(protocolo));
    // For "RAS_LOTE.LOTE" this yields "RAS_LOTE".
    const QString tabela = c.colunaLote.section('.', 0, 0);
    // After upload the batch row holds the protocol and status EP, so the expected text is the
    // protocol followed by "EP".
    EXPECT_EQ(valor("SELECT PROTOCOLO || STATUS FROM " + tabela + " WHERE ID_LOTE = 1"),
              protocolo + "EP");
    for (const QString &v : c.aposEnvio)
        EXPECT_EQ(valor(v.section(" == ", 0, 0)), v.section(" == ", 1)) << v.toStdString();

    // Cleared so the query phase is checked on its own views only.
    roteiro.vistas.clear();
    ASSERT_TRUE(modal([&] {
        // tipoLoteDoProtocolo is dereferenced directly, so each case's query action and protocol
        // must yield a batch kind.
        EXPECT_TRUE(TfrmBrowser10::Lanca(
            PedidosPortal::ConsultaProtocolo(c.consulta,
                                             *tipoLoteDoProtocolo(c.consulta, protocolo),
                                             enderecoLogon(sessao().sHostLogon),
                                             c.arquivoZip,
                                             protocolo,
                                             Cnpj,
                                             true)));
    })) << textos().join('\n').toStdString();
    // The return file is saved under the case's protocol folder, named after the protocol.
    EXPECT_TRUE(QFile::exists(arquivo(c.pastaProtocolo + "/" + protocolo + ".xml")));
    ASSERT_EQ(roteiro.vistas.size(), 1) << textos().join('\n').toStdString();
    // The query phase ends with a single information message.
    EXPECT_EQ(roteiro.vistas[0].tipo, "informacao") << textos().join('\n').toStdString();
    for (const QString &v : c.aposRetorno)
        EXPECT_EQ(valor(v.section(" == ", 0, 0)), v.section(" == ", 1)) << v.toStdString();
    // A full cycle must leave no line in the browser error log.
    EXPECT_TRUE(linhasErroBrowser().isEmpty()) << linhasErroBrowser().join('\n').toStdString();
}
// Four batch kinds, named by nome; each case pairs an upload action with the query action for the
// same kind.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    CicloDoLote,
    testing::Values(
        CasoCiclo{"rasRegistro",
                  3,
                  TipoLote::Nenhum,
                  1,
                  "RASACME1.zip",
                  {"INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (1, 'RASACME1.zip')",
                   "INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES ('R1', 1, 'RAS1.xml')",
                   "INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES ('R2', 1, 'RAS2.xml')"},
                  {"RAS1.xml", "RAS2.xml", "NENHUM.xml"},
                  "RAS_LOTE.LOTE",
                  {"SELECT LIST(STATUS) FROM RAS == EP,EP"},
                  {"SELECT NR_RAS || STATUS FROM RAS WHERE ID_RAS = 'R1' == 0000004001PS",
                   "SELECT STATUS || ERRO_LOTE FROM RAS WHERE ID_RAS = 'R2' == FA123 - a b",
                   "SELECT COUNT(*) FROM RAS == 2"},
                  "Protocolo_RAS"},
        CasoCiclo{"rpCancelamento",
                  5,
                  TipoLote::CancRP,
                  6,
                  "RP_CACME1.zip",
                  {"INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RP_CANC) VALUES (1, 'RP_CACME1.zip')",
                   "INSERT INTO RAS (ID_RAS) VALUES ('R1')",
                   "INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_LOTE_CANC, ARQ_XML_CANC) VALUES ('R1', "
                   "'1', 1, 'RPC1.xml')",
                   "INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_LOTE_CANC, ARQ_XML_CANC) VALUES ('R1', "
                   "'2', 1, 'RPC2.xml')"},
                  {"RPC1.xml", "RPC2.xml", "NENHUM.xml"},
                  "RAS_LOTE.LOTE_RP_CANC",
                  {"SELECT LIST(STATUS) FROM RAS_RP == EP,EP"},
                  {"SELECT STATUS || CANCELADO FROM RAS_RP WHERE ID_RP = '1' == PS1",
                   "SELECT STATUS || ERRO_LOTE FROM RAS_RP WHERE ID_RP = '2' == FA123 - a b"},
                  "Protocolo_RAS"},
        CasoCiclo{"rfRetificacao",
                  7,
                  TipoLote::RetifRF,
                  8,
                  "RFRACME1.zip",
                  {"INSERT INTO RVS_LOTE (ID_LOTE, LOTE_RF_RETIF) VALUES (1, 'RFRACME1.zip')",
                   "INSERT INTO RVS (ID_RVS) VALUES ('V1')",
                   "INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_LOTE_RETIF, ARQ_XML_RETIF) VALUES ('V1', "
                   "'1', 1, 'RFR1.xml')",
                   "INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_LOTE_RETIF, ARQ_XML_RETIF) VALUES ('V1', "
                   "'2', 1, 'RFR2.xml')"},
                  {"RFR1.xml", "RFR2.xml", "NENHUM.xml"},
                  "RVS_LOTE.LOTE_RF_RETIF",
                  {"SELECT LIST(STATUS) FROM RVS_RF == EP,EP"},
                  {"SELECT STATUS || RETIFICACAO FROM RVS_RF WHERE ID_RF = '1' == PS1",
                   "SELECT STATUS || ERRO_LOTE FROM RVS_RF WHERE ID_RF = '2' == FA123 - a b"},
                  "Protocolo_RVS"},
        CasoCiclo{
            "rvsAditivo",
            4,
            TipoLote::AditivoRVS,
            2,
            "RVDACME1.zip",
            {"INSERT INTO RVS_LOTE (ID_LOTE, LOTE_ADITIVO) VALUES (1, 'RVDACME1.zip')",
             "INSERT INTO RVS (ID_RVS) VALUES ('V1')",
             "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, ID_LOTE_ADITIVO, ARQ_XML_ADITIVO) "
             "VALUES ('V1', 1, 1, 'AD1.xml')",
             "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, ID_LOTE_ADITIVO, ARQ_XML_ADITIVO) "
             "VALUES ('V1', 2, 1, 'AD2.xml')"},
            {"AD1.xml", "AD2.xml", "NENHUM.xml"},
            "RVS_LOTE.LOTE_ADITIVO",
            {"SELECT LIST(STATUS) FROM RVS_OPERACAO == EP,EP",
             "SELECT COALESCE(STATUS, '-') FROM RVS == -"},
            {"SELECT NR_ADITIVO || STATUS FROM RVS_OPERACAO WHERE ID_OPERACAO = 1 == 1PS",
             "SELECT STATUS || ERRO_LOTE FROM RVS_OPERACAO WHERE ID_OPERACAO = 2 == FA123 - a b"},
            "Protocolo_RVS"}),
    [](const auto &i) { return i.param.nome; });

// ---- pages the portal may show on the way ----

// The registration-data form once, the visibility question and the second detail page: the flow
// fills the form from ADQ_VEND, answers "naointeressa" and still gets to the end.
TEST_F(FluxoLote, perguntasDoPortalNoCaminho)
{
    // One registration batch with a single record, so the flow's only result is the status of R1.
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (1, 'RASACME1.zip')");
    executa("INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES ('R1', 1, 'RAS1.xml')");
    // Four portal detours turned on before the upload, so the flow must pass through all of them.
    portal().liga("contato1");
    portal().liga("visibilidade");
    portal().liga("detalhe");
    portal().liga("nomeSemExtensao");
    // Upload action 3 places the ZIP in RAS/.
    const QString arquivoZip = zip(3, "RASACME1.zip", {"RAS1.xml"});
    // lMsg is false here, so no message is recorded on success.
    ASSERT_TRUE(modal([&] {
        TfrmBrowser10::Lanca(PedidosPortal::EnviarLote(
            3, TipoLote::Nenhum, enderecoLogon(sessao().sHostLogon), arquivoZip, Cnpj, 1, false));
    })) << caminhos().toStdString();
    const auto contato = portal().requisicoes("/SiscoservAqui/salvarResponsavel.do");
    // The registration-data form must be answered exactly once.
    ASSERT_EQ(contato.size(), 1);
    EXPECT_EQ(contato[0].campos.value("telefoneUsuario"), "(21) 98765-4321");
    EXPECT_EQ(contato[0].campos.value("emailUsuario"), "a@acme.com");
    // The expected address keeps two spaces before the dash.
    EXPECT_EQ(contato[0].campos.value("enderecoUsuario"), "Rua A, 10  - Centro - Rio / RJ");
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/submeteLoteSalvaVisibilidade.do").size(), 1);
    // The detours make the flow reach this page twice.
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/loteInformarVendedorIncluirRAS.do").size(), 2);
    const QString protocolo = valor("SELECT PROTOCOLO FROM RAS_LOTE");
    // A registration batch gets a protocol starting with IR.
    ASSERT_TRUE(protocolo.startsWith("IR"));
    EXPECT_TRUE(roteiro.vistas.isEmpty()); // lMsg off

    // Query action 1 with no batch kind, on the protocol just stored.
    ASSERT_TRUE(modal([&] {
        TfrmBrowser10::Lanca(PedidosPortal::ConsultaProtocolo(1,
                                                              TipoLote::Nenhum,
                                                              enderecoLogon(sessao().sHostLogon),
                                                              "RASACME1.zip",
                                                              protocolo,
                                                              Cnpj,
                                                              false));
    }));
    // The detail page is requested once during the query.
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/loteDetalhaLote.do").size(), 1);
    EXPECT_TRUE(QFile::exists(arquivo("Protocolo_RAS/" + protocolo + ".xml")));
    // The return file is imported, moving R1 from EP to PS.
    EXPECT_EQ(valor("SELECT STATUS FROM RAS"), "PS");
}

// A window opened for a registration after an amendment run uploads on the registration page:
// the kind of each launch is its own.
TEST_F(FluxoLote, envioDepoisDeUmAditivoUsaAPaginaCerta)
{
    // Batch 1 is an amendment batch and batch 2 a registration batch, both on the RAS side,
    // launched one after the other.
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_ADITIVO) VALUES (1, 'RADACME1.zip')");
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (2, 'RASACME1.zip')");
    // Both ZIPs use action 3, so both are written under RAS/.
    const QString aditivo = zip(3, "RADACME1.zip", {"AD1.xml"});
    const QString registro = zip(3, "RASACME1.zip", {"RAS1.xml"});
    ASSERT_TRUE(modal([&] {
        TfrmBrowser10::Lanca(PedidosPortal::EnviarLote(
            3, TipoLote::AditivoRAS, enderecoLogon(sessao().sHostLogon), aditivo, Cnpj, 1, false));
    }));
    ASSERT_TRUE(modal([&] {
        TfrmBrowser10::Lanca(PedidosPortal::EnviarLote(
            3, TipoLote::Nenhum, enderecoLogon(sessao().sHostLogon), registro, Cnpj, 2, false));
    }));
    // Each launch must use the upload page of its own kind, once each.
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/submeteLoteIncluirTermoAditivo.do").size(), 1);
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/submeteLoteIncluirRAS.do").size(), 1);
    // Protocol prefixes differ by kind: IA for the amendment, IR for the registration.
    EXPECT_TRUE(valor("SELECT PROTOCOLO FROM RAS_LOTE WHERE ID_LOTE = 1").startsWith("IA"));
    EXPECT_TRUE(valor("SELECT PROTOCOLO FROM RAS_LOTE WHERE ID_LOTE = 2").startsWith("IR"));
}

// The result inside a frame of the page the portal answers with is captured all the same.
TEST_F(FluxoLote, resultadoNumQuadro)
{
    // An RVS-side batch in the LOTE_RF column with one RF record.
    executa("INSERT INTO RVS_LOTE (ID_LOTE, LOTE_RF) VALUES (1, 'RFACME1.zip')");
    executa("INSERT INTO RVS (ID_RVS) VALUES ('V1')");
    executa(
        "INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_LOTE, ARQ_XML) VALUES ('V1', '1', 1, 'RF1.xml')");
    // "quadro" puts the result in a frame and "rejeitados" makes the portal reject the record.
    portal().liga("quadro");
    portal().liga("rejeitados");
    // Action 7 writes the ZIP under RVS/.
    const QString arquivoZip = zip(7, "RFACME1.zip", {"RF1.xml"});
    ASSERT_TRUE(modal([&] {
        TfrmBrowser10::Lanca(PedidosPortal::EnviarLote(
            7, TipoLote::Nenhum, enderecoLogon(sessao().sHostLogon), arquivoZip, Cnpj, 1, true));
    })) << textos().join('\n').toStdString();
    // The frame page must be fetched once for the result to be read.
    EXPECT_EQ(portal().requisicoes("/Siscoserv/quadroResultado.do").size(), 1);
    // The batch gets a protocol starting with IF.
    EXPECT_TRUE(valor("SELECT PROTOCOLO || STATUS FROM RVS_LOTE").startsWith("IF"));
    // A rejected record is stored with status NR and the error text from the portal.
    EXPECT_EQ(valor("SELECT STATUS || ERRO_LOTE FROM RVS_RF"),
              "NRE100 - Arquivo RF1.xml rejeitado");
}

// ---- failures ----

// The result page does not give everything the capture needs: a warning naming what is
// missing, the ERRO_BROWSER.LOG line, nothing written and the window left on the page.
struct CasoCaptura
{
    const char *nome;
    // Name of the fake scenario to turn on; an empty string turns none on.
    const char *cenario;
    // LOTE value stored in the batch row; a value other than the uploaded ZIP name leaves no
    // matching row.
    QString loteNoBanco;
    // Text that must appear in the warning.
    QString falta;
};
class CapturaIncompleta : public FluxoLote, public testing::WithParamInterface<CasoCaptura>
{
};
TEST_P(CapturaIncompleta, avisaENaoGrava)
{
    // The batch row is inserted with the case's ZIP name, which the upload then has to find.
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (1, '" + GetParam().loteNoBanco + "')");
    executa("INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES ('R1', 1, 'RAS1.xml')");
    // Checks the first character, so the empty scenario of semLinhaDoLote turns nothing on.
    if (*GetParam().cenario)
        portal().liga(GetParam().cenario);
    // Opened non-modally so the test can inspect the window while it stays on the result page.
    abre(pedidoEnvio(3, TipoLote::Nenhum, zip(3, "RASACME1.zip", {"RAS1.xml"})));
    // Waits for the first message rather than for the window to close.
    ASSERT_TRUE(esperaAte([&] { return !roteiro.vistas.isEmpty(); }, EsperaMs));
    EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(GetParam().falta))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_FALSE(janela.isNull()); // left open on the result page
    // Both PROTOCOLO and STATUS must still be null, so the expected text is "--".
    EXPECT_EQ(valor("SELECT COALESCE(PROTOCOLO, '-') || COALESCE(STATUS, '-') FROM RAS_LOTE"),
              "--");
    EXPECT_EQ(valor("SELECT COALESCE(STATUS, '-') FROM RAS"), "-");
    // Exactly one error-log line is written, with the prefix checked below.
    ASSERT_EQ(linhasErroBrowser().size(), 1);
    EXPECT_TRUE(linhasErroBrowser()[0].startsWith("uBrowser (3) - ERRO: "));
}
// Three page defects each miss the IR protocol; the fourth has a correct page but no batch row
// named RASACME1.zip.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    CapturaIncompleta,
    testing::Values(CasoCaptura{"semTabela", "semTabela", "RASACME1.zip", "o protocolo IR"},
                    CasoCaptura{"prefixoErrado", "prefixoErrado", "RASACME1.zip", "o protocolo IR"},
                    CasoCaptura{"tabelaLonga", "tabelaLonga", "RASACME1.zip", "o protocolo IR"},
                    CasoCaptura{
                        "semLinhaDoLote", "", "OUTRO.zip", "o lote RASACME1.zip em RAS_LOTE.LOTE"}),
    [](const auto &i) { return i.param.nome; });

// The registration-data form after it was saved once, or a declarant missing from ADQ_VEND,
// stops the flow with a message before anything is sent.
struct CasoParada
{
    const char *nome;
    // CNPJ put into sAdq_Lote in place of the fixture's declarant.
    QString cnpj;
    // Text the error message must contain.
    QString trecho;
};
class ParadaNosDados : public FluxoLote, public testing::WithParamInterface<CasoParada>
{
};
TEST_P(ParadaNosDados, paraComMensagem)
{
    // "contato2" turns on the case where the portal asks for the registration data again after it
    // was saved.
    portal().liga("contato2");
    // Action 5 writes the ZIP under RAS/.
    PedidoPortal p = pedidoEnvio(5, TipoLote::Nenhum, zip(5, "RPACME1.zip", {"RP1.xml"}));
    p.sAdq_Lote = GetParam().cnpj;
    abre(p);
    // The flow must close the window on its own.
    ASSERT_TRUE(esperaAte([&] { return janela.isNull(); }, EsperaMs));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(GetParam().trecho))
        << roteiro.vistas[0].texto.toStdString();
    // No payment upload request may reach the portal.
    EXPECT_TRUE(portal().requisicoes("/SiscoservAqui/submeteLoteIncluirPagamento.do").isEmpty());
}
// formularioDeNovo uses the seeded declarant; declaranteDesconhecido uses a CNPJ with no ADQ_VEND
// row.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ParadaNosDados,
    testing::Values(CasoParada{"formularioDeNovo", Cnpj, "pediu novamente os dados cadastrais"},
                    CasoParada{"declaranteDesconhecido", "99999999000199", "não está cadastrado"}),
    [](const auto &i) { return i.param.nome; });

TEST_F(FluxoLote, loteAusenteOuForaDaPastaRecusadoAntesDaJanela)
{
    // A real ZIP placed outside RAS/, so only its folder can cause the refusal.
    escreve("OUTRA/RASACME1.zip", zipCom({"RAS1.xml"}));
    // One missing file and one file in the wrong folder; each launch must return false.
    for (const QString &a : {arquivo("RAS/FALTA.zip"), arquivo("OUTRA/RASACME1.zip")}) {
        EXPECT_FALSE(TfrmBrowser10::Lanca(PedidosPortal::EnviarLote(
            3, TipoLote::Nenhum, enderecoLogon(sessao().sHostLogon), a, Cnpj, 1, true)));
    }
    // A batch kind of the other side is refused too.
    EXPECT_FALSE(
        TfrmBrowser10::Lanca(PedidosPortal::EnviarLote(3,
                                                       TipoLote::RetifRVS,
                                                       enderecoLogon(sessao().sHostLogon),
                                                       zip(3, "RASACME1.zip", {"RAS1.xml"}),
                                                       Cnpj,
                                                       1,
                                                       true)));
    // One message per refused launch.
    EXPECT_EQ(roteiro.vistas.size(), 3);
    // No window is created for any of the three.
    EXPECT_TRUE(frmBrowser10.isNull());
    // Nothing reached the portal.
    EXPECT_TRUE(portal().requisicoes().isEmpty());
}

// The return file's name comes from the portal: a hostile one is saved inside the protocol
// folder; a file the reader refuses writes nothing.
struct CasoRetorno
{
    const char *nome;
    const char *cenario;
    QString salvo; // file expected in Protocolo_RAS
    // Whether the import must move RAS from EP to PS.
    bool importa;
};
class RetornoDoPortal : public FluxoLote, public testing::WithParamInterface<CasoRetorno>
{
};
TEST_P(RetornoDoPortal, ficaNaPastaDoProtocolo)
{
    // The batch starts with a protocol already stored; the value read after the upload is the one
    // queried.
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, PROTOCOLO) VALUES (1, 'RASACME1.zip', "
            "'IR2026000009')");
    executa("INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES ('R1', 1, 'RAS1.xml')");
    // Expected bytes of PRAVENTO.INI after the query.
    const QByteArray ini = "[BROWSER]\r\nTIMER=50\r\nLIMITE=30\r\n";
    // The protocol the fake knows: an upload first.
    const QString arquivoZip = zip(3, "RASACME1.zip", {"RAS1.xml"});
    ASSERT_TRUE(modal([&] {
        TfrmBrowser10::Lanca(PedidosPortal::EnviarLote(
            3, TipoLote::Nenhum, enderecoLogon(sessao().sHostLogon), arquivoZip, Cnpj, 1, false));
    }));
    const QString protocolo = valor("SELECT PROTOCOLO FROM RAS_LOTE");
    // Turned on only after the upload, so the scenario affects the query alone.
    portal().liga(GetParam().cenario);
    ASSERT_TRUE(modal([&] {
        TfrmBrowser10::Lanca(PedidosPortal::ConsultaProtocolo(1,
                                                              TipoLote::Nenhum,
                                                              enderecoLogon(sessao().sHostLogon),
                                                              "RASACME1.zip",
                                                              protocolo,
                                                              Cnpj,
                                                              false));
    }));
    QFile f(arquivo("PRAVENTO.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ini);
    // Only files are listed, so a folder the flow might create would not be counted.
    const QStringList salvos = QDir(arquivo("Protocolo_RAS")).entryList(QDir::Files);
    // With no expected name, exactly one .xml file must have been saved inside the protocol
    // folder.
    if (QString(GetParam().salvo).isEmpty()) {
        ASSERT_EQ(salvos.size(), 1);
        EXPECT_TRUE(salvos[0].endsWith(".xml")) << salvos[0].toStdString();
    } else {
        // Otherwise the folder holds exactly that name, with {P} replaced by the protocol; for
        // nomeMaiusculo that is "<protocol>.XML".
        EXPECT_EQ(salvos, QStringList{QString(GetParam().salvo).replace("{P}", protocolo)})
            << salvos.join(", ").toStdString();
    }
    // EP is the status left by the upload when the import does not run.
    EXPECT_EQ(valor("SELECT STATUS FROM RAS"), GetParam().importa ? "PS" : "EP");
    if (!GetParam().importa) {
        // A refused return file ends with an error message.
        ASSERT_FALSE(roteiro.vistas.isEmpty());
        EXPECT_EQ(roteiro.vistas.last().tipo, "erro");
    }
}
// comDTD is the only case that is not imported, though its file is still saved as <protocol>.xml.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    RetornoDoPortal,
    testing::Values(CasoRetorno{"nomeHostil", "nomeHostil", "", true},
                    CasoRetorno{"nomeMaiusculo", "nomeMaiusculo", "{P}.XML", true},
                    CasoRetorno{"comDTD", "retornoComDTD", "{P}.xml", false},
                    CasoRetorno{"semNome", "semNome", "{P}.xml", true},
                    CasoRetorno{"nomeWindows", "nomeWindows", "x.xml", true},
                    CasoRetorno{"nomeWindowsEscapado", "nomeWindowsEscapado", "x.xml", true}),
    [](const auto &i) { return i.param.nome; });

} // namespace

namespace {

// A detail page without the return file ends the query with the protocol error box.
TEST_F(FluxoLote, detalheSemRetornoEncerraComErroDoProtocolo)
{
    // The detail page is served without the return file.
    portal().liga("semRetorno");
    PedidoPortal p;
    // Query action 8 for an RF cancellation, with the protocol and ZIP name given directly.
    p.nTipoAcao = 8;
    p.tipoLote = TipoLote::CancRF;
    p.sProtocolo = "CF2026000001";
    p.sArq_Lote = "RF_CACME1.zip";
    p.sAdq_Lote = Cnpj;
    abre(p);
    // The flow must close the window by itself.
    ASSERT_TRUE(esperaAte([&] { return janela.isNull(); }));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    // The error box text starts with this line and continues after the carriage return.
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "OCORREU UM ERRO AO GRAVAR / RECUPERAR O PROTOCOLO DO PROCESSO\r"))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_TRUE(roteiro.vistas[0].texto.contains("Gerar Arquivo de Retorno"));
    // One error-log line for the failed query.
    EXPECT_EQ(linhasErroBrowser().size(), 1);
    // Nothing is saved, so the RVS protocol folder is never created.
    EXPECT_FALSE(QDir(arquivo("Protocolo_RVS")).exists());
}

// The protocol forms import a file the user picked on a window that is never shown. A batch
// whose protocol was typed has no ZIP name: its records are found by the batch number.
TEST_F(FluxoLote, importaPelaJanelaOcultaPeloNumeroDoLote)
{
    // Batch 5 has a protocol but no LOTE, so its records can only be found by ID_LOTE = 5.
    executa("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO) VALUES (5, 'IR2026000077')");
    executa("INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES ('R1', 5, 'RAS1.xml')");
    // One PS record for RAS1.xml, written as a return file the user would have picked.
    RegistroRetorno r;
    r.nomeArquivo = "RAS1.xml";
    r.numeroRAS = "0000000123";
    r.dataGeracao = QDate(2026, 12, 1);
    r.status = "PS";
    const QString retorno = escreve("escolhido.xml", escreveRetorno({r}));
    // The same return file with its date changed to 30 February.
    QByteArray comData = escreveRetorno({r});
    comData.replace("2026-12-01", "2026-02-30");
    const QString ruim = escreve("ruim.xml", comData);
    // Action 2 with a RAS batch kind is refused, giving the first error message.
    EXPECT_FALSE(TfrmBrowser10::Lanca(
        PedidosPortal::ImportaRetorno(2, TipoLote::RetifRAS, "", retorno, true, 5)));
    // The entry of 30 February is left out and listed; the import itself goes through.
    EXPECT_TRUE(TfrmBrowser10::Lanca(
        PedidosPortal::ImportaRetorno(1, TipoLote::Nenhum, "", ruim, true, 5)));
    // The skipped entry leaves R1's status null.
    EXPECT_EQ(valor("SELECT COALESCE(STATUS, '-') FROM RAS"), "-");
    // The good file imports R1 with its number and PS status.
    EXPECT_TRUE(TfrmBrowser10::Lanca(
        PedidosPortal::ImportaRetorno(1, TipoLote::Nenhum, "", retorno, true, 5)));
    // Import launches never leave a window open.
    EXPECT_TRUE(frmBrowser10.isNull());
    EXPECT_EQ(valor("SELECT NR_RAS || STATUS FROM RAS"), "0000000123PS");
    ASSERT_EQ(roteiro.vistas.size(), 3) << textos().join('\n').toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro"); // the kind of the other side
    EXPECT_EQ(roteiro.vistas[1].tipo, "informacao");
    // The bad-date import reports zero in every count and lists the entry it left out, with the
    // field and the rejected value.
    EXPECT_TRUE(roteiro.vistas[1].texto.contains(
        "Processos Registrados: 0\rProcessos com Erro: 0\rEm Processamento: 0\rEntradas não "
        "importadas: 1\rRAS1.xml: DATAGERACAOPROTOCOLO não é uma data: 2026-02-30"))
        << roteiro.vistas[1].texto.toStdString();
    EXPECT_EQ(roteiro.vistas[2].tipo, "informacao");
    // Imports work from files alone and send nothing to the portal.
    EXPECT_TRUE(portal().requisicoes().isEmpty());
}

} // namespace
