/*
 * Drives the amendment launches for record R1 of a RAS or RVS through TfrmBrowser10 against the
 * fake portal. After each launch it checks what the portal received, the database rows, the audit
 * LOG and the messages collected in roteiro. The FluxoAditivo fixture attaches a PortalRegistro
 * and a PortalAditivo to the shared fake portal in SetUp and installs the browser profile. Each
 * test first calls preparaRegistro, which registers the record on the fake and seeds R1 with the
 * number that comes back. It then launches through lanca or envia inside modal, so a flow that
 * never closes its window cannot hang the run. Parameterized suites cover both sides, the outcomes
 * of the confirmation page, and flows that stop with the window left open.
 */
#include "tests/portal/TestePortal.h"

#include "base/dados/Sessao.h"
#include "db/dataset/DataSet.h"
#include "portal/PortalPassos.h"
#include "portal/uBrowser10.h"
#include "tests/portal/fake/PortalAditivo.h"
#include "tests/portal/fake/PortalRegistro.h"
#include "tests/testsupport/Impressao.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Amendments of a RAS or RVS operation against the fake portal: registered, rectified, refused,
// launched as the amendment forms launch them, with a database.

namespace {

// Used both as the declarant of the fake registry's record and as the declarant argument of every
// launch.
const QString Cnpj = QStringLiteral("12345678000190");
using Registro = PortalRegistro::Registro;
using Operacao = PortalRegistro::Operacao;

// Today's date in the dd/MM/yyyy form that the expected audit LOG actions end with.
QString hoje()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

class FluxoAditivo : public TestePortalBanco
{
protected:
    void SetUp() override
    {
        // The base runs first so that portal() exists before the fakes attach to it. PortalAditivo
        // is built from *registros, so registros must be made before aditivos.
        TestePortalBanco::SetUp();
        registros = std::make_unique<PortalRegistro>(portal());
        aditivos = std::make_unique<PortalAditivo>(portal(), *registros);
        // Installs the fixture's profile for the browser window; TearDown clears it again with
        // nullptr.
        TfrmBrowser10::definePerfil(perfil);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: aditivos, built from *registros, goes before registros,
        // and the base goes last.
        TfrmBrowser10::definePerfil(nullptr);
        aditivos.reset();
        registros.reset();
        TestePortalBanco::TearDown();
    }

    // Returns the first column of the first row as text, or "<nenhum>" when the query returns no
    // row, so a missing row shows up as a visible mismatch.
    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }

    // venda true gives RVS and false gives RAS; every table name in the SQL here is built from
    // this prefix.
    static QString tabela(bool venda) { return venda ? "RVS" : "RAS"; }

    // The registry's copy of a record with one operation, and the record R1 of the side with
    // that operation (1) and the amendment operation (2): a live classification, an excluded
    // one and one removed long ago, a DI and an excluded RE. Returns the registry number.
    QString preparaRegistro(bool venda)
    {
        // The fake's copy holds one operation whose values match operation 1 of R1 below: NBS
        // 1.0101.11.00 against 101011100, country 249, mode 1, value 10,00 against 10, and the
        // same two dates.
        Registro p;
        p.venda = venda;
        p.declarante = Cnpj;
        Operacao o;
        o.campos = {{"dataInicio", "05/01/2026"},
                    {"dataConclusao", "10/02/2026"},
                    {"codigoNbs", "1.0101.11.00"},
                    {"cdPaisDestino", "249"},
                    {"cdMoeda", "220"},
                    {"servicoVO.tpModo", "1"},
                    {"valorServico", "10,00"},
                    {"respostaVinculacao", "N"},
                    {"respostaBens", "N"}};
        // Only the RAS side's operation carries gastoPessoal.
        if (!venda)
            o.campos.insert("gastoPessoal", "N");
        p.operacoes << o;
        // The fake assigns the registry number, and R1 is then seeded with it so that the launch
        // points at the registered record.
        const QString numero = registros->registra(p);
        const QString t = tabela(venda);
        // R1 starts with batch ids and XML names for both the amendment (5, a.xml) and its
        // rectification (6, r.xml). The tests check which of these columns each flow clears.
        executa(QString("INSERT INTO %1 (ID_%1, ID_MOEDA, NR_%1, OBSERVACOES, ID_LOTE_ADITIVO, "
                        "ARQ_XML_ADITIVO, ID_LOTE_ADITIVO_RETIF, ARQ_XML_ADITIVO_RETIF) VALUES "
                        "('R1', '220', '%2', 'Obs do aditivo', 5, 'a.xml', 6, 'r.xml')")
                    .arg(t, numero));
        executa(QString("INSERT INTO %1_OPERACAO (ID_%1, ID_OPERACAO, ID_NBS, ID_PAIS, "
                        "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('R1', 1, "
                        "'101011100', '249', 1, '2026-01-05', '2026-02-10', 10)")
                    .arg(t));
        // Operation 2 is the amendment (ADITIVO 1). Every value differs from operation 1, so each
        // typed field can be traced to this row: '2026-04-01' is expected as 01/04/2026 and
        // 2500.75 as 2.500,75.
        executa(QString("INSERT INTO %1_OPERACAO (ID_%1, ID_OPERACAO, ID_NBS, ID_PAIS, "
                        "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR, ADITIVO, "
                        "ID_LOTE_ADITIVO, ARQ_XML_ADITIVO, ID_LOTE_ADITIVO_RETIF, "
                        "ARQ_XML_ADITIVO_RETIF) VALUES ('R1', 2, '202022200', '156', 2, "
                        "'2026-04-01', '2026-05-31', 2500.75, 1, 5, 'a.xml', 6, 'r.xml')")
                    .arg(t));
        // Adds one classification to operation 2. On RVS the row also carries NR_RC '26123456',
        // which the portal is expected to receive as 26/123456.
        const auto enq = [&](const char *codigo, const char *exclusao) {
            executa(
                QString("INSERT INTO %1_ENQUADRAMENTO (ID_%1, ID_OPERACAO, ID_ENQUADRAMENTO, "
                        "EXCLUSAO%2) VALUES ('R1', 2, '%3', %4%5)")
                    .arg(t, venda ? ", NR_RC" : "", codigo, exclusao, venda ? ", '26123456'" : ""));
        };
        // Of the three, only 001 (EXCLUSAO NULL) is expected among the portal's classifications,
        // where it appears as "1".
        enq("001", "NULL");
        enq("002", "-1");
        enq("003", "1");
        // The portal is expected to receive this DI as 26/1234567-8.
        executa(QString("INSERT INTO %1_OPERACAO_DI (ID_%1, ID_OPERACAO, NR_DI) VALUES ('R1', 2, "
                        "'2612345678')")
                    .arg(t));
        // The RE row carries EXCLUSAO -1. The tests expect no RE to be typed and ENVIADO to stay
        // NULL.
        executa(QString("INSERT INTO %1_OPERACAO_RE (ID_%1, ID_OPERACAO, NR_RE, EXCLUSAO) VALUES "
                        "('R1', 2, '261234567890', -1)")
                    .arg(t));
        return numero;
    }

    // A launch method runs modally; a flow that never ends must not hang the test. parar: a
    // condition on which the test closes the window as a user would.
    bool modal(const std::function<void()> &lancar, const std::function<bool()> &parar = {})
    {
        // guarda fires once, after 90 seconds, and closes the window as a user would.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [] {
            if (frmBrowser10)
                frmBrowser10->close();
        });
        // olha polls parar every 50 ms. Both timers fire only because the launch runs modally and
        // keeps the event loop turning.
        QTimer olha;
        QObject::connect(&olha, &QTimer::timeout, [&] {
            if (parar && parar() && frmBrowser10)
                frmBrowser10->close();
        });
        olha.start(50);
        guarda.start(90000);
        lancar();
        // guarda is still active only if the flow closed its window before the 90-second limit.
        // The timers are locals, so they stop when modal returns.
        return guarda.isActive();
    }

    void lanca(int tipo, const QString &numero, const QString &operacao, bool lMsg)
    {
        const QString url = enderecoLogon(sessao().sHostLogon);
        // Types 16 and 18 go through EnviarAditivoRAS and any other type through EnviarAditivoRVS.
        // The record id is always R1 and the address is built from the session's logon host.
        if (tipo == 16 || tipo == 18)
            TfrmBrowser10::Lanca(
                PedidosPortal::EnviarAditivoRAS(tipo, url, Cnpj, "R1", numero, operacao, lMsg));
        else
            TfrmBrowser10::Lanca(
                PedidosPortal::EnviarAditivoRVS(tipo, url, Cnpj, "R1", numero, operacao, lMsg));
    }

    bool envia(int tipo, const QString &numero, bool lMsg = true)
    {
        // Launches on amendment operation "2", the row preparaRegistro marks as ADITIVO, with no
        // stop condition. It returns false only when the guard had to close the window.
        return modal([&] { lanca(tipo, numero, "2", lMsg); });
    }

    QString relato() const
    {
        // Attached to failed assertions: each portal request as "method path", then each message
        // shown as "tipo: texto", one per line.
        QStringList l;
        for (const auto &r : portal().requisicoes())
            l << r.metodo + " " + r.caminho;
        for (const auto &v : roteiro.vistas)
            l << v.tipo + ": " + v.texto;
        return l.join('\n');
    }

    // The fake registry: the tests read back from it the stored record and the values the flows
    // typed (digitados).
    std::unique_ptr<PortalRegistro> registros;
    // Built from *registros, which is why TearDown resets this first.
    std::unique_ptr<PortalAditivo> aditivos;
};

// ---- registered, then rectified twice ----

class AditivoPorLado : public FluxoAditivo, public testing::WithParamInterface<bool>
{
};

// Registers the amendment of operation 2 with type 16 (RAS) or 17 (RVS), then rectifies it twice
// with 18 or 19. After each step it checks the portal's copy, R1's columns, the sent marks, LOG
// and the message shown.
TEST_P(AditivoPorLado, registradoERetificadoDuasVezes)
{
    const bool venda = GetParam();
    const QString t = tabela(venda);
    // Path prefix of the side's portal application, used to count requests to its pages.
    const QString m = venda ? "/Siscoserv/" : "/SiscoservAqui/";
    const QString numero = preparaRegistro(venda);

    ASSERT_TRUE(envia(venda ? 17 : 16, numero)) << relato().toStdString();

    ASSERT_EQ(aditivos->aditivos().size(), 1) << relato().toStdString();
    PortalAditivo::Aditivo a = aditivos->aditivos().first();
    EXPECT_EQ(a.numero, 1);
    EXPECT_EQ(a.numeroRegistro, numero);
    EXPECT_EQ(a.operacao.campos.value("dataInicio"), "01/04/2026");
    EXPECT_EQ(a.operacao.campos.value("dataConclusao"), "31/05/2026");
    EXPECT_EQ(a.operacao.campos.value("codigoNbs"), "2.0202.22.00");
    EXPECT_EQ(a.operacao.campos.value("cdPaisDestino"), "156");
    EXPECT_EQ(a.operacao.campos.value("servicoVO.tpModo"), "2");
    EXPECT_EQ(a.operacao.campos.value("valorServico"), "2.500,75");
    EXPECT_EQ(a.operacao.enquadramentos, QStringList{"1"}); // the excluded rows are skipped
    EXPECT_EQ(a.operacao.rcs, QStringList{venda ? "26/123456" : ""});
    EXPECT_EQ(a.operacao.dis, QStringList{"26/1234567-8"});
    EXPECT_TRUE(a.operacao.res.isEmpty());
    // The record's currency stays as registered; the first operation is untouched.
    EXPECT_TRUE(registros->digitados("cdMoeda").isEmpty());
    // The registered operation plus the amendment's.
    EXPECT_EQ(registros->registro(numero)->operacoes.size(), 2);
    // The registry number is typed split after its first two digits; for example 2600000001
    // becomes 26/00000001.
    EXPECT_EQ(registros->digitados("numeroRegistro"),
              QStringList{numero.left(2) + "/" + numero.mid(2)});
    EXPECT_EQ(registros->registro(numero)->observacoes, "Obs do aditivo");

    // "1|S|-9-" means NR_ADITIVO is 1, DATA_ADITIVO is today, and both ID_LOTE_ADITIVO and
    // ARQ_XML_ADITIVO of the amendment row were set to NULL.
    EXPECT_EQ(valor(QString("SELECT NR_ADITIVO || '|' || IIF(DATA_ADITIVO = CURRENT_DATE, 'S', "
                            "'N') || '|' || COALESCE(ID_LOTE_ADITIVO, -9) || COALESCE("
                            "ARQ_XML_ADITIVO, '-') FROM %1_OPERACAO WHERE ID_OPERACAO = 2")
                        .arg(t)),
              "1|S|-9-");
    // On R1 the amendment batch columns are cleared too, while the rectification batch id 6 stays,
    // which gives "-9-6".
    EXPECT_EQ(valor(QString("SELECT COALESCE(ID_LOTE_ADITIVO, -9) || COALESCE(ARQ_XML_ADITIVO, "
                            "'-') || ID_LOTE_ADITIVO_RETIF FROM %1")
                        .arg(t)),
              "-9-6");
    // Operation 1 gets no amendment number.
    EXPECT_EQ(valor(QString("SELECT COALESCE(NR_ADITIVO, '-') FROM %1_OPERACAO WHERE "
                            "ID_OPERACAO = 1")
                        .arg(t)),
              "-");
    // Only the live classification 001 is marked ENVIADO -1. The DI is marked as well, and the
    // excluded RE keeps ENVIADO NULL.
    EXPECT_EQ(contaLinhas(t + "_ENQUADRAMENTO", "ENVIADO = -1"), 1);
    EXPECT_EQ(contaLinhas(t + "_ENQUADRAMENTO", "ID_ENQUADRAMENTO = '001' AND ENVIADO = -1"), 1);
    EXPECT_EQ(contaLinhas(t + "_OPERACAO_DI", "ENVIADO = -1"), 1);
    EXPECT_EQ(contaLinhas(t + "_OPERACAO_RE", "ENVIADO IS NULL"), 1);
    // A single LOG row. The RAS and RVS wordings differ, and both end with the amendment number.
    EXPECT_EQ(valor("SELECT TIPO_PROC || '|' || ID_PROC || '|' || ACAO FROM LOG"),
              t + "|R1|" +
                  (venda ? "Registro Automático de Aditivo RVS em "
                         : "Registro Automático de Aditivo RAS realizado em ") +
                  hoje() + " - Aditivo: 1");
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "informacao");
    EXPECT_EQ(roteiro.vistas[0].texto,
              "Aditivo de " + t + " registrado com sucesso!\rNúmero do Aditivo: 1");

    // The amendment changes: its classification goes, another one comes, its end date moves.
    executa(
        QString("UPDATE %1_ENQUADRAMENTO SET EXCLUSAO = -1 WHERE ID_ENQUADRAMENTO = '001'").arg(t));
    // The new classification 005 has no EXCLUSAO. On RVS it carries RC '26654321', which is
    // expected on the portal as 26/654321.
    executa(QString("INSERT INTO %1_ENQUADRAMENTO (ID_%1, ID_OPERACAO, ID_ENQUADRAMENTO%2) VALUES "
                    "('R1', 2, '005'%3)")
                .arg(t, venda ? ", NR_RC" : "", venda ? ", '26654321'" : ""));
    executa(QString("UPDATE %1_OPERACAO SET DATA_CONCLUSAO = '2026-06-30' WHERE ID_OPERACAO = 2")
                .arg(t));
    // Cleared so the rectification's single message can be counted on its own.
    roteiro.vistas.clear();
    // The number of NBS values typed so far. The rectification must not type the NBS again, as
    // checked after it.
    const int nbsDigitados = registros->digitados("codigoNbs").size();

    ASSERT_TRUE(envia(venda ? 19 : 18, numero)) << relato().toStdString();

    // Types 18 and 19 rectify the amendment already registered under number 1.
    a = aditivos->aditivos().first();
    EXPECT_EQ(a.retificacoes, 1) << relato().toStdString();
    EXPECT_EQ(a.operacao.enquadramentos, QStringList{"5"});
    EXPECT_EQ(a.operacao.rcs, QStringList{venda ? "26/654321" : ""});
    // The DI was removed with the other items and added again.
    EXPECT_EQ(a.operacao.dis, QStringList{"26/1234567-8"});
    EXPECT_EQ(a.operacao.campos.value("dataConclusao"), "30/06/2026");
    EXPECT_EQ(a.operacao.campos.value("codigoNbs"), "2.0202.22.00");
    EXPECT_EQ(registros->digitados("codigoNbs").size(), nbsDigitados);
    // The rectification finds the amendment by its number, which is typed exactly once, as "1".
    EXPECT_EQ(registros->digitados("numeroTermoAditivo"), QStringList{"1"});
    EXPECT_EQ(portal().requisicoes(m + "registroExcluirNovoNumeroDI.do").size(), 1);
    EXPECT_EQ(portal().requisicoes(m + "registroExcluirEnquadramento.do").size(), 1);

    // The rectification adds one history row for operation 2.
    EXPECT_EQ(contaLinhas(t + "_ADITIVO_RETIFICACAO", "ID_OPERACAO = 2"), 1);
    // RETIF_ADITIVO becomes 1 with today's date. On RVS the operation's rectification batch id is
    // cleared; on RAS it keeps 6.
    EXPECT_EQ(valor(QString("SELECT RETIF_ADITIVO || '|' || IIF(DATA_RETIF_ADITIVO = "
                            "CURRENT_DATE, 'S', 'N') || '|' || COALESCE(ID_LOTE_ADITIVO_RETIF, "
                            "-9) FROM %1_OPERACAO WHERE ID_OPERACAO = 2")
                        .arg(t)),
              venda ? "1|S|-9" : "1|S|6");
    // On R1 itself both rectification batch columns are cleared on either side.
    EXPECT_EQ(valor(QString("SELECT COALESCE(ID_LOTE_ADITIVO_RETIF, -9) || COALESCE("
                            "ARQ_XML_ADITIVO_RETIF, '-') FROM %1")
                        .arg(t)),
              "-9-");
    // 001, set to EXCLUSAO -1 before the rectification, ends with EXCLUSAO 1.
    EXPECT_EQ(
        valor(
            QString("SELECT EXCLUSAO FROM %1_ENQUADRAMENTO WHERE ID_ENQUADRAMENTO = '001'").arg(t)),
        "1");
    EXPECT_EQ(contaLinhas(t + "_ENQUADRAMENTO", "ID_ENQUADRAMENTO = '005' AND ENVIADO = -1"), 1);
    // The newest LOG row, found by the highest ID_LOG, holds the rectification's action.
    EXPECT_EQ(valor("SELECT FIRST 1 ACAO FROM LOG ORDER BY ID_LOG DESC"),
              (venda ? QString("Retificação Automática de Aditivo RVS em ")
                     : QString("Retificação Automática de Aditivo RAS realizada em ")) +
                  hoje());
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].texto, "Aditivo de " + t + " retificado com sucesso!");

    // DH_RETIF of the history row, or an invalid QDateTime when no row exists.
    const auto momento = [&] {
        Consulta c(banco(), QString("SELECT DH_RETIF FROM %1_ADITIVO_RETIFICACAO").arg(t));
        c.executa();
        return c.proximo() ? c.valor(0).toDateTime() : QDateTime();
    };
    const QDateTime primeira = momento();
    // A second rectification updates the single history row instead of adding one: the count stays
    // 1 and DH_RETIF moves later.
    ASSERT_TRUE(envia(venda ? 19 : 18, numero)) << relato().toStdString();
    EXPECT_EQ(aditivos->aditivos().first().retificacoes, 2) << relato().toStdString();
    EXPECT_EQ(contaLinhas(t + "_ADITIVO_RETIFICACAO"), 1);
    EXPECT_GT(momento(), primeira);
    // One LOG row per flow: the registration and the two rectifications.
    EXPECT_EQ(contaLinhas("LOG"), 3);
}

// Runs the test once per side; the instances are named RAS for false and RVS for true.
INSTANTIATE_TEST_SUITE_P(Lados, AditivoPorLado, testing::Values(false, true), [](const auto &i) {
    return i.param ? std::string("RVS") : std::string("RAS");
});

// The amendment's registration adds its operation to the registry: a DI or RE already sent (by
// a batch file or an earlier flow) is not typed again, and stays marked as it was.
TEST_F(FluxoAditivo, registroNaoDigitaNumerosJaEnviados)
{
    const QString numero = preparaRegistro(false);
    // A second DI and an RE of operation 2, both already marked ENVIADO -1.
    executa("INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI, ENVIADO) VALUES ('R1', 2, "
            "'2698765432', -1)");
    executa("INSERT INTO RAS_OPERACAO_RE (ID_RAS, ID_OPERACAO, NR_RE, ENVIADO) VALUES ('R1', 2, "
            "'269876543210', -1)");

    ASSERT_TRUE(envia(16, numero)) << relato().toStdString();

    ASSERT_EQ(aditivos->aditivos().size(), 1) << relato().toStdString();
    const PortalAditivo::Aditivo a = aditivos->aditivos().first();
    // Only the unmarked DI 2612345678 is typed. Neither the marked RE nor the excluded one is
    // typed.
    EXPECT_EQ(a.operacao.dis, QStringList{"26/1234567-8"});
    EXPECT_TRUE(a.operacao.res.isEmpty());
    // Both DIs end up marked: the new one by this flow, the other as it already was.
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI", "ENVIADO = -1"), 2);
    // The excluded RE stays unmarked, so the one marked row is the RE that was marked beforehand.
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_RE", "ENVIADO = -1"), 1);
    EXPECT_EQ(valor("SELECT NR_ADITIVO FROM RAS_OPERACAO WHERE ID_OPERACAO = 2"), "1");
}

// ---- the confirmation page ----

struct CasoConfirmacao
{
    // Names the test instance. The value linhaApagada also switches on deleting the amendment row
    // in the middle of the flow.
    const char *nome;
    // 16 and 18 are RAS, 17 and 19 are RVS; 18 and above are rectifications.
    int tipo;
    bool lMsg;
    const char *cenario; // none: a plain success
    // Run before the launch; "%1" is the side's table name.
    const char *preparo;
    // Whether the flow is expected to write its result to the database.
    bool gravado;
    QString acaoLog;  // start of the audit action
    QString mensagem; // "informacao", "erro", or none
    bool comMotivo;   // the error box says why after the side's text
};
class ConfirmacaoAditivo : public FluxoAditivo, public testing::WithParamInterface<CasoConfirmacao>
{
};
// Checks that operation 2's result, R1's batch columns, the history row and the sent marks are
// written together or not at all. It also checks that exactly one LOG row is written either way,
// and which message is shown.
TEST_P(ConfirmacaoAditivo, gravaSoComNumeroETudoOuNada)
{
    const CasoConfirmacao &c = GetParam();
    const bool venda = c.tipo == 17 || c.tipo == 19;
    const bool ret = c.tipo >= 18;
    const QString t = tabela(venda);
    const QString m = venda ? "/Siscoserv/" : "/SiscoservAqui/";
    if (*c.cenario)
        portal().liga(c.cenario);
    const QString numero = preparaRegistro(venda);
    if (ret) {
        // A rectification needs an amendment on the portal: the fake registers one for the record,
        // and operation 2 is given the number n it returns.
        const int n = aditivos->registra(numero, venda, 0);
        executa(QString("UPDATE %1_OPERACAO SET NR_ADITIVO = '%2' WHERE ID_OPERACAO = 2")
                    .arg(t)
                    .arg(n));
    }
    // In two cases preparo installs a trigger that raises FALHA_TESTE; "%1" becomes the side's
    // table name.
    if (*c.preparo)
        executa(QString(c.preparo).arg(t));
    // The exception raised by the preparo triggers. It is created in every case but used only
    // where a trigger is installed.
    executa("CREATE EXCEPTION FALHA_TESTE 'falha injetada'");
    bool apagou = false;
    const bool apaga = QString(c.nome) == "linhaApagada";

    // The stop condition always returns false, so it never closes the window. For linhaApagada it
    // deletes operation 2 once, as soon as the portal has been asked for
    // registroFinalizarNegocio.do.
    ASSERT_TRUE(modal([&] { lanca(c.tipo, numero, "2", c.lMsg); },
                      [&] {
                          // The amendment row goes while the portal works on it.
                          if (apaga && !apagou &&
                              !portal().requisicoes(m + "registroFinalizarNegocio.do").isEmpty()) {
                              executa(
                                  QString("DELETE FROM %1_OPERACAO WHERE ID_OPERACAO = 2").arg(t));
                              apagou = true;
                          }
                          return false;
                      }))
        << relato().toStdString();

    // Every case reaches the confirmation page exactly once.
    EXPECT_EQ(portal().requisicoes(m + "registroConfirmarInclusao.do").size(), 1)
        << relato().toStdString();
    // For a rectification, RETIF_ADITIVO = 1 must hold exactly when the case writes.
    if (ret) {
        EXPECT_EQ(valor(QString("SELECT COALESCE(RETIF_ADITIVO, -9) FROM %1_OPERACAO WHERE "
                                "ID_OPERACAO = 2")
                            .arg(t)) == "1",
                  c.gravado);
    } else if (!apaga) {
        // After linhaApagada the row is gone, so nothing is read here.
        EXPECT_EQ(valor(QString("SELECT COALESCE(NR_ADITIVO, '-') FROM %1_OPERACAO WHERE "
                                "ID_OPERACAO = 2")
                            .arg(t)),
                  c.gravado ? "1" : "-");
    }
    // The record's batch columns, the history and the marks go with the row or not at all.
    EXPECT_EQ(contaLinhas(t, "ID_LOTE_ADITIVO IS NULL OR ID_LOTE_ADITIVO_RETIF IS NULL"),
              c.gravado ? 1 : 0);
    // R1 starts with all four batch columns set, so one matching row in the count above means
    // written and none means untouched. The history row exists only for a rectification that was
    // written.
    EXPECT_EQ(contaLinhas(t + "_ADITIVO_RETIFICACAO"), c.gravado && ret ? 1 : 0);
    // Only 001 is live, so a write marks exactly one classification.
    EXPECT_EQ(contaLinhas(t + "_ENQUADRAMENTO", "ENVIADO = -1"), c.gravado ? 1 : 0);
    // The audit row is written even when nothing else is.
    ASSERT_EQ(contaLinhas("LOG"), 1);
    EXPECT_EQ(valor("SELECT TIPO_PROC || '|' || ID_PROC FROM LOG"), t + "|R1");
    // Only a registration that was written appends " - Aditivo: 1" after the date.
    EXPECT_EQ(valor("SELECT ACAO FROM LOG"),
              c.acaoLog + (c.gravado && !ret ? hoje() + " - Aditivo: 1" : hoje()));
    if (c.mensagem.isEmpty()) {
        EXPECT_TRUE(roteiro.vistas.isEmpty()) << relato().toStdString();
        return;
    }
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, c.mensagem);
    if (c.mensagem == "erro") {
        const QString base =
            ret ? QString("ATENÇÃO!!!\rADITIVO DE %1 NÃO RETIFICADO!\rHouve uma falha na "
                          "conclusão do envio da retificação do %1.")
                      .arg(t)
                : QString("ATENÇÃO!!!\rADITIVO DE %1 NÃO REGISTRADO!\rHouve uma falha na "
                          "conclusão do envio do aditivo de %1.")
                      .arg(t);
        // With comMotivo the text must continue past base with a \r and at least five more
        // characters, the reason, whose wording is not checked.
        if (c.comMotivo)
            EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(base + "\r") &&
                        roteiro.vistas[0].texto.size() > base.size() + 5)
                << roteiro.vistas[0].texto.toStdString();
        else
            EXPECT_EQ(roteiro.vistas[0].texto, base);
    }
}
// Makes every insert into the side's rectification history fail with FALHA_TESTE; used by
// falhaNoHistorico.
const char *const GatilhoHistorico = "CREATE TRIGGER T_FALHA FOR %1_ADITIVO_RETIFICACAO BEFORE "
                                     "INSERT AS BEGIN EXCEPTION FALHA_TESTE; END";
// Makes every update of the side's record table fail; used by falhaNoRegistro.
const char *const GatilhoRegistro =
    "CREATE TRIGGER T_FALHA FOR %1 BEFORE UPDATE AS BEGIN EXCEPTION FALHA_TESTE; END";
// zerosAEsquerda and retificado are the two cases with gravado true.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ConfirmacaoAditivo,
    testing::Values(CasoConfirmacao{"zerosAEsquerda",
                                    17,
                                    false,
                                    "aditivoZeros",
                                    "",
                                    true,
                                    "Registro Automático de Aditivo RVS em ",
                                    "",
                                    false},
                    CasoConfirmacao{"recusa",
                                    16,
                                    false,
                                    "confirmacaoRecusa",
                                    "",
                                    false,
                                    "Registro Automático de Aditivo RAS falhou em ",
                                    "erro",
                                    false},
                    CasoConfirmacao{"semNumero",
                                    17,
                                    true,
                                    "confirmacaoSemNumero",
                                    "",
                                    false,
                                    "Registro Automático de Aditivo RVS falhou em ",
                                    "erro",
                                    true},
                    CasoConfirmacao{"numeroZero",
                                    16,
                                    true,
                                    "confirmacaoZero",
                                    "",
                                    false,
                                    "Registro Automático de Aditivo RAS falhou em ",
                                    "erro",
                                    true},
                    CasoConfirmacao{"linhaApagada",
                                    16,
                                    false,
                                    "",
                                    "",
                                    false,
                                    "Registro Automático de Aditivo RAS falhou em ",
                                    "erro",
                                    true},
                    CasoConfirmacao{"falhaNoRegistro",
                                    17,
                                    true,
                                    "",
                                    GatilhoRegistro,
                                    false,
                                    "Registro Automático de Aditivo RVS falhou em ",
                                    "erro",
                                    true},
                    CasoConfirmacao{"retificado",
                                    19,
                                    false,
                                    "",
                                    "",
                                    true,
                                    "Retificação Automática de Aditivo RVS em ",
                                    "",
                                    false},
                    CasoConfirmacao{"retificacaoRecusadaSemMensagem",
                                    18,
                                    false,
                                    "confirmacaoRecusa",
                                    "",
                                    false,
                                    "Retificação Automática de Aditivo RAS falhou em ",
                                    "",
                                    false},
                    CasoConfirmacao{"retificacaoRecusadaComMensagem",
                                    18,
                                    true,
                                    "confirmacaoRecusa",
                                    "",
                                    false,
                                    "Retificação Automática de Aditivo RAS falhou em ",
                                    "erro",
                                    false},
                    CasoConfirmacao{"retificacaoRVSRecusada",
                                    19,
                                    false,
                                    "confirmacaoRecusa",
                                    "",
                                    false,
                                    "Registro Automático de Aditivo RVS falhou em ",
                                    "erro",
                                    false},
                    CasoConfirmacao{"falhaNoHistorico",
                                    18,
                                    true,
                                    "",
                                    GatilhoHistorico,
                                    false,
                                    "Retificação Automática de Aditivo RAS falhou em ",
                                    "erro",
                                    true}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---- flows that stop with the window open ----

struct CasoParada
{
    const char *nome;
    int tipo;
    QString numero;   // empty: the record's
    QString operacao; // the launch's amendment operation
    QString ultima;   // the last page the portal is asked for
    QString nunca;    // a page it must never be asked for
};
class ParadaAditivo : public FluxoAditivo, public testing::WithParamInterface<CasoParada>
{
};
// Launches on operation "9", which R1 does not have. The flow must stop with its window open after
// asking for ultima, never ask for nunca, and write nothing.
TEST_P(ParadaAditivo, janelaFicaAberta)
{
    const CasoParada &c = GetParam();
    const QString numero = preparaRegistro(false);
    QElapsedTimer desde;
    bool aberta = false;
    ASSERT_TRUE(
        modal([&] { lanca(c.tipo, c.numero.isEmpty() ? numero : c.numero, c.operacao, true); },
              [&] {
                  // Nothing is decided until the portal has been asked for the last expected page.
                  if (portal().requisicoes("/SiscoservAqui/" + c.ultima).isEmpty())
                      return false;
                  // desde starts at the first poll that sees that page.
                  if (!desde.isValid())
                      desde.start();
                  // A while for a flow that would go on to show it does not.
                  if (desde.elapsed() < 1500)
                      return false;
                  // Records whether the window was still showing 1.5 seconds later; returning true
                  // then closes it so that modal returns.
                  aberta = frmBrowser10 && frmBrowser10->isVisible();
                  return true;
              }))
        << relato().toStdString();
    EXPECT_TRUE(aberta) << relato().toStdString();
    EXPECT_TRUE(portal().requisicoes("/SiscoservAqui/" + c.nunca).isEmpty())
        << relato().toStdString();
    EXPECT_TRUE(aditivos->aditivos().isEmpty());
    EXPECT_EQ(contaLinhas("LOG"), 0);
    // No RAS operation got an amendment number or a rectification.
    EXPECT_EQ(contaLinhas("RAS_OPERACAO", "NR_ADITIVO IS NOT NULL OR RETIF_ADITIVO IS NOT NULL"),
              0);
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << relato().toStdString();
}
// Both cases are RAS (types 16 and 18) on the record's own number.
INSTANTIATE_TEST_SUITE_P(Casos,
                         ParadaAditivo,
                         testing::Values(CasoParada{"registroSemOperacao",
                                                    16,
                                                    {},
                                                    "9",
                                                    "registroPrepararInclusaoServico.do",
                                                    "registroIncluirServico.do"},
                                         CasoParada{"retificacaoSemOperacao",
                                                    18,
                                                    {},
                                                    "9",
                                                    "aditivoRetificar.do",
                                                    "registroInformarVendedor.do"}),
                         [](const auto &i) { return std::string(i.param.nome); });

// The amendment's rectification on a page without its "Alterar" link: the step waits no longer
// than the page limit, ends with the time-limit message and writes nothing.
TEST_F(FluxoAditivo, retificacaoSemLinkAlterarAcabaNoLimite)
{
    // Browser settings with LIMITE 4, which shows up as "4 segundo(s)" in the expected message.
    escreve("PRAVENTO.INI", "[BROWSER]\r\nTIMER=50\r\nLIMITE=4\r\n");
    const QString numero = preparaRegistro(false);
    // The amendment is registered on the fake and its number stored on operation 2, so the flow
    // takes the rectification path.
    const int n = aditivos->registra(numero, false, 0);
    executa(QString("UPDATE RAS_OPERACAO SET NR_ADITIVO = '%1' WHERE ID_OPERACAO = 2").arg(n));
    const QString pagina = "/SiscoservAqui/registroInformarVendedor.do";
    // Replaces the seller page with one that lists the amendment's NBS but offers only a
    // "Visualizar" link.
    portal().pagina(PortalFalso::Origem::Aplicacao, pagina, [](const PortalFalso::Requisicao &) {
        return PortalFalso::Resposta::html("<h3>Operações</h3><table><tr><td>2.0202.22.00</td>"
                                           "<td><a href=\"#\" title=\"Visualizar\">Ver</a></td>"
                                           "</tr></table>");
    });

    ASSERT_TRUE(envia(18, numero)) << relato().toStdString();

    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.contains("O portal não respondeu em 4 segundo(s) (" +
                                                 sessao().sHostAplicacao + pagina))
        << roteiro.vistas[0].texto.toStdString();
    // Exactly one browser error line, tagged with type 18.
    ASSERT_EQ(linhasErroBrowser().size(), 1);
    EXPECT_TRUE(linhasErroBrowser()[0].startsWith("uBrowser (18) - ERRO: O portal não respondeu"));
    // The step never got as far as the change page.
    EXPECT_TRUE(
        portal().requisicoes("/SiscoservAqui/registroPrepararAlteracaoServico.do").isEmpty());
    EXPECT_EQ(aditivos->aditivos().first().retificacoes, 0);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO", "RETIF_ADITIVO IS NOT NULL"), 0);
    EXPECT_EQ(contaLinhas("RAS_ADITIVO_RETIFICACAO"), 0);
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ENVIADO IS NOT NULL"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
}

TEST_F(FluxoAditivo, tipoDeOutroLadoRecusado)
{
    const QString url = enderecoLogon(sessao().sHostLogon);
    EXPECT_FALSE(TfrmBrowser10::Lanca(
        PedidosPortal::EnviarAditivoRAS(17, url, Cnpj, "R1", "2600000001", "2", true)));
    EXPECT_FALSE(TfrmBrowser10::Lanca(
        PedidosPortal::EnviarAditivoRVS(18, url, Cnpj, "R1", "2600000001", "2", true)));
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(portal().requisicoes().isEmpty());
}

} // namespace
