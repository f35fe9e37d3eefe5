/*
 * Drives the record-registration and rectification flows end to end against a scripted fake portal
 * and a test database, and checks both what the portal received and what was written back locally.
 * The fixture seeds two parties, builds RAS or RVS rows and their operations, then launches the
 * same portal requests the record forms launch inside a watchdog, since each launch blocks modally
 * until its window closes. After the flow ends, tests read the fake's captured registrations,
 * typed values and request log, the shown message views, and the database columns the flow writes
 * (record number, sent flags, rectification history, LOG). Each test must call `registro` and any
 * extra inserts before `envia` or `modal`, and portal scenarios are switched on with `liga`
 * beforehand.
 */
#include "tests/portal/TestePortal.h"

#include "base/dados/Sessao.h"
#include "db/dataset/DataSet.h"
#include "portal/PortalPassos.h"
#include "portal/uBrowser10.h"
#include "tests/portal/fake/PortalRegistro.h"
#include "tests/testsupport/Impressao.h"

#include <QDate>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Registration and rectification of one RAS or RVS against the fake portal, launched as the
// record forms launch them, with a database.

namespace {

// Same digits as the CNPJ_CPF of party 1 seeded in SetUp; every launch passes it as the declarant,
// and the contact form is filled from that row.
const QString Cnpj = QStringLiteral("12345678000190");
using Registro = PortalRegistro::Registro;
using Operacao = PortalRegistro::Operacao;

// Fixture shared by every test and parameterised suite below; the fake registry lives only between
// SetUp and TearDown.
class FluxoRegistro : public TestePortalBanco
{
protected:
    void SetUp() override
    {
        TestePortalBanco::SetUp();
        // Built after the base SetUp because it needs the portal the base fixture has just made.
        fake = std::make_unique<PortalRegistro>(portal());
        // Party 1 is the declarant; its phone '21987654321' and address are what the contact form
        // expects, e.g. "(21) 98765-4321" and "Rua A, 10  - Centro - Rio / RJ".
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME, ENDERECO, NUMERO, BAIRRO, "
                "CIDADE, UF, TELEFONE, EMAIL) VALUES (1, '12345678000190', 'ACME', 'Rua A', '10', "
                "'Centro', 'Rio', 'RJ', '21987654321', 'a@acme.com')");
        // Party 7 is the foreign counterparty every record points at, with an empty NIF and
        // MOTIVO_NIF 0; the tests pair 0 with motivoNif "1" and 1 with a clicked "2".
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ENDERECO, NUMERO, CIDADE, UF, ID_PAIS, "
                "NIF, MOTIVO_NIF) VALUES (7, 'Foreign Co', 'Main St', '10', 'Miami', 'FL', '249', "
                "'', 0)");
        TfrmBrowser10::definePerfil(perfil);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp so the browser holds no profile once the fake and
        // the database go away.
        TfrmBrowser10::definePerfil(nullptr);
        fake.reset();
        TestePortalBanco::TearDown();
    }

    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        // Returns "<nenhum>" when the query yields no row, so a missing row never compares equal
        // to an empty column.
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }

    // A record of the side with the foreign party 7. ops: "id;nbs;inicio;fim;valor;cnpj".
    void registro(bool venda, const QString &id, int vinculo, const QStringList &ops)
    {
        // The sale side (RVS) stores the counterparty as the buyer and the acquisition side (RAS)
        // as the seller; both point at party 7.
        const QString t = venda ? "RVS" : "RAS";
        const QString parte = venda ? "ID_ADQUIRENTE" : "ID_VENDEDOR";
        // %1 appears twice and both become the table name; the first arg fills %1 to %3 and the
        // second arg fills %4 with the link code, e.g. 2 gives temVinculacao "S" and
        // tipoVinculacao "2", while 0 gives "N".
        executa(QString("INSERT INTO %1 (ID_%1, %2, ID_MOEDA, VINCULO_EMPRESA, OBSERVACOES) VALUES "
                        "('%3', 7, '220', %4, 'Obs do registro')")
                    .arg(t, parte, id)
                    .arg(vinculo));
        // An empty ops list leaves a record with no operations, which the flow stops on with a
        // warning.
        for (const QString &o : ops) {
            const QStringList c = o.split(';');
            // The seven-argument arg fills %1 to %7 and the last fills %8; a missing or empty
            // sixth field becomes SQL NULL, which the portal sees as gastoPessoal "N", while a
            // CNPJ gives "S" plus servicoVO.cnpjGastoPessoal.
            executa(QString("INSERT INTO %1_OPERACAO (ID_%1, ID_OPERACAO, ID_NBS, ID_PAIS, "
                            "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR, CNPJ_EMPREGADOR) "
                            "VALUES ('%2', %3, '%4', '249', 1, '%5', '%6', %7, %8)")
                        .arg(t, id, c[0], c[1], c[2], c[3], c[4])
                        .arg(c.value(5).isEmpty() ? QString("NULL") : "'" + c[5] + "'"));
        }
    }

    // A launch method runs modally; a flow that never ends must not hang the test. parar: a
    // condition on which the test closes the window as a user would.
    bool modal(const std::function<void()> &lancar, const std::function<bool()> &parar = {})
    {
        // Watchdog: if the flow is still running after 90 s it closes the window, so the launch
        // returns and the test fails instead of hanging.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [] {
            if (frmBrowser10)
                frmBrowser10->close();
        });
        // Polled every 50 ms while the modal loop runs; with no parar it never closes anything.
        QTimer olha;
        QObject::connect(&olha, &QTimer::timeout, [&] {
            if (parar && parar() && frmBrowser10)
                frmBrowser10->close();
        });
        olha.start(50);
        guarda.start(90000);
        lancar();
        // A single-shot timer stops being active once it fires, so true means the launch returned
        // by itself, or through parar, before the watchdog closed it.
        return guarda.isActive();
    }

    // tipo 10 and 11 register a RAS and an RVS, 14 rectifies a RAS, and any other value rectifies
    // an RVS as type 15; numero is passed only to the rectifications.
    bool envia(int tipo, const QString &id, const QString &numero = {})
    {
        // Every launch logs on through the address built from the session's logon host.
        const QString url = enderecoLogon(sessao().sHostLogon);
        return modal([&] {
            if (tipo == 10)
                TfrmBrowser10::Lanca(PedidosPortal::EnviarRAS(10, url, id, Cnpj, true));
            else if (tipo == 11)
                TfrmBrowser10::Lanca(PedidosPortal::EnviarRVS(11, url, id, Cnpj, true));
            else if (tipo == 14)
                TfrmBrowser10::Lanca(PedidosPortal::RetificarRAS(14, url, id, numero, Cnpj, true));
            else
                TfrmBrowser10::Lanca(PedidosPortal::RetificarRVS(15, url, id, numero, Cnpj, true));
        });
    }

    // Diagnostic text appended to failed assertions: every request the portal got, as method and
    // path, followed by every message view shown.
    QString relato() const
    {
        QStringList l;
        for (const auto &r : portal().requisicoes())
            l << r.metodo + " " + r.caminho;
        for (const auto &v : roteiro.vistas)
            l << v.tipo + ": " + v.texto;
        return l.join('\n');
    }

    // The registry fake wrapped around portal(); it records what each flow submitted and can
    // pre-register records for rectification.
    std::unique_ptr<PortalRegistro> fake;
};

// ---- registration ----

TEST_F(FluxoRegistro, rasComDuasOperacoesClassificacoesEDIRE)
{
    // contatoRegistro makes the portal ask for the contact form; recusaServico refuses one
    // operation save, so the flow must resubmit it.
    portal().liga("contatoRegistro");
    portal().liga("recusaServico");
    registro(false,
             "R1",
             2,
             {"1;101011100;2026-01-05;2026-02-10;1234.5;11222333000181",
              "2;202022200;2026-03-01;2026-03-31;99.99;"});
    // '001' and '005' are expected on the portal as "1" and "5", with leading zeros dropped.
    executa("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
            "VALUES ('R1', 1, '001', NULL)");
    executa("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
            "VALUES ('R1', 1, '005', 0)");
    // Excluded: skipped, never typed and never marked sent.
    executa("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
            "VALUES ('R1', 1, '009', -1)");
    // Typed as "26/1234567-8"; the RE below becomes "26/1234567890".
    executa(
        "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES ('R1', 1, '2612345678')");
    executa("INSERT INTO RAS_OPERACAO_RE (ID_RAS, ID_OPERACAO, NR_RE) VALUES ('R1', 1, "
            "'261234567890')");

    ASSERT_TRUE(envia(10, "R1")) << relato().toStdString();

    ASSERT_EQ(fake->registros().size(), 1) << relato().toStdString();
    const Registro r = fake->registros().first();
    EXPECT_EQ(r.declarante, Cnpj);
    EXPECT_EQ(r.parte.value("registroVO.nmAdquirente"), "Foreign Co");
    // Built from party 7's street, number, city and state; the next test drops the " / FL" part
    // through EXSEMESTADO.
    EXPECT_EQ(r.parte.value("registroVO.edAdquirente"), "Main St, 10 - Miami / FL");
    EXPECT_EQ(r.parte.value("registroVO.cdPaisAdquirente"), "249");
    EXPECT_EQ(r.parte.value("registroVO.motivoNif"), "1");
    EXPECT_EQ(r.parte.value("registroVO.temVinculacao"), "S");
    EXPECT_EQ(r.parte.value("registroVO.tipoVinculacao"), "2");
    EXPECT_EQ(r.observacoes, "Obs do registro");
    ASSERT_EQ(r.operacoes.size(), 2);
    const Operacao &a = r.operacoes[0];
    EXPECT_EQ(a.campos.value("dataInicio"), "05/01/2026");
    EXPECT_EQ(a.campos.value("dataConclusao"), "10/02/2026");
    // The local NBS '101011100' is typed grouped as "1.0101.11.00", and 1234.5 is typed as
    // "1.234,50".
    EXPECT_EQ(a.campos.value("codigoNbs"), "1.0101.11.00");
    EXPECT_EQ(a.campos.value("cdPaisDestino"), "249");
    EXPECT_EQ(a.campos.value("cdMoeda"), "220");
    EXPECT_EQ(a.campos.value("servicoVO.tpModo"), "1");
    EXPECT_EQ(a.campos.value("valorServico"), "1.234,50");
    EXPECT_EQ(a.campos.value("gastoPessoal"), "S");
    EXPECT_EQ(a.campos.value("servicoVO.cnpjGastoPessoal"), "11222333000181");
    EXPECT_EQ(a.enquadramentos, QStringList({"1", "5"}));
    EXPECT_EQ(a.dis, QStringList{"26/1234567-8"});
    EXPECT_EQ(a.res, QStringList{"26/1234567890"});
    const Operacao &b = r.operacoes[1];
    EXPECT_EQ(b.campos.value("valorServico"), "99,99");
    EXPECT_EQ(b.campos.value("gastoPessoal"), "N");
    EXPECT_EQ(b.campos.value("respostaVinculacao"), "N");
    EXPECT_EQ(b.campos.value("respostaBens"), "N");
    EXPECT_TRUE(b.enquadramentos.isEmpty());
    // The refused save brought the form back: the classification 001 was still added once.
    EXPECT_EQ(fake->digitados("enquadramentoEscolhido").count("1"), 1);
    // Two operations plus the one save the portal refused and got again.
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/registroIncluirServico.do").size(), 3);
    // The contact form, asked once.
    EXPECT_EQ(fake->contato().value("telefoneUsuario"), "(21) 98765-4321");
    EXPECT_EQ(fake->contato().value("enderecoUsuario"), "Rua A, 10  - Centro - Rio / RJ");

    // The number is stored, the registration date is today and ARQ_XML stays NULL, so the row
    // reads "<number>|S|-".
    EXPECT_EQ(
        valor("SELECT NR_RAS || '|' || IIF(DATA_REGISTRO_RAS = CURRENT_DATE, 'S', 'N') || '|' || "
              "COALESCE(ARQ_XML, '-') FROM RAS"),
        r.numero + "|S|-");
    // Only the two classifications the portal received are flagged; the excluded '009' keeps
    // ENVIADO NULL.
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ENVIADO = -1"), 2);
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ID_ENQUADRAMENTO = '009' AND ENVIADO IS NULL"), 1);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI", "ENVIADO = -1"), 1);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_RE", "ENVIADO = -1"), 1);
    EXPECT_EQ(valor("SELECT ACAO FROM LOG WHERE TIPO_PROC = 'RAS'"),
              "Registro Automático de RAS em " + QDate::currentDate().toString("dd/MM/yyyy") +
                  " - " + r.numero);
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    // The message splits the number after its first two characters, e.g. a number "26xxx" shows as
    // "26/xxx".
    EXPECT_EQ(roteiro.vistas[0].texto,
              "RAS Registrado com sucesso!\rNúmero de Registro do RAS: " + r.numero.left(2) + "/" +
                  r.numero.mid(2));
}

// Sale-side registration with one classification carrying an RC number, and the INI switch that
// leaves the state out of the foreign address.
TEST_F(FluxoRegistro, rvsComNumeroRCEEnderecoSemEstado)
{
    // The switch is written as " true " with spaces, and the address expectation below shows it
    // still takes effect; LIMITE is the page limit in seconds, as the time-limit message in
    // SemElemento shows.
    escreve("PRAVENTO.INI",
            "[BROWSER]\r\nTIMER=50\r\nLIMITE=30\r\n[GERAL]\r\nEXSEMESTADO= true \r\n");
    registro(true, "V1", 0, {"1;101011100;2026-01-05;2026-02-10;10;"});
    // '26123456' is expected as RC "26/123456" and classification '12' as "12".
    executa("INSERT INTO RVS_ENQUADRAMENTO (ID_RVS, ID_OPERACAO, ID_ENQUADRAMENTO, NR_RC) VALUES "
            "('V1', 1, '12', '26123456')");

    ASSERT_TRUE(envia(11, "V1")) << relato().toStdString();

    ASSERT_EQ(fake->registros().size(), 1) << relato().toStdString();
    const Registro r = fake->registros().first();
    EXPECT_TRUE(r.venda);
    EXPECT_EQ(r.parte.value("registroVO.edAdquirente"), "Main St, 10 - Miami");
    EXPECT_EQ(r.parte.value("registroVO.temVinculacao"), "N");
    ASSERT_EQ(r.operacoes.size(), 1);
    EXPECT_EQ(r.operacoes[0].enquadramentos, QStringList{"12"});
    EXPECT_EQ(r.operacoes[0].rcs, QStringList{"26/123456"});
    // Sale operations carry no gastoPessoal field at all, unlike RAS operations.
    EXPECT_FALSE(r.operacoes[0].campos.contains("gastoPessoal"));
    EXPECT_EQ(valor("SELECT NR_RVS FROM RVS"), r.numero);
    EXPECT_EQ(contaLinhas("RVS_ENQUADRAMENTO", "ENVIADO = -1"), 1);
}

struct CasoConfirmacao
{
    // Becomes the instance name in the test report.
    const char *nome;
    // An empty string switches on no portal scenario.
    const char *cenario; // none: a plain success
    // Whether the number and the sent flags must be written.
    bool registrado;
    QString acaoLog;  // start of the audit action
    QString mensagem; // "informacao" or "erro"
};
class ConfirmacaoRegistro : public FluxoRegistro,
                            public testing::WithParamInterface<CasoConfirmacao>
{
};
// However the final confirmation ends, exactly one LOG row and one message view appear, but the
// number and the sent flags are written only when a number came back.
TEST_P(ConfirmacaoRegistro, gravaSoComNumero)
{
    const CasoConfirmacao &c = GetParam();
    // The empty-string cenario of the success case makes this false.
    if (*c.cenario)
        portal().liga(c.cenario);
    registro(false, "R1", 0, {"1;101011100;2026-01-05;2026-02-10;10;"});
    executa("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', "
            "1, '3')");

    ASSERT_TRUE(envia(10, "R1")) << relato().toStdString();

    // Compares presence of a number, not its value.
    EXPECT_EQ(valor("SELECT COALESCE(NR_RAS, '-') FROM RAS") != "-", c.registrado);
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ENVIADO = -1"), c.registrado ? 1 : 0);
    EXPECT_EQ(contaLinhas("LOG"), 1);
    EXPECT_TRUE(valor("SELECT ACAO FROM LOG").startsWith(c.acaoLog))
        << valor("SELECT ACAO FROM LOG").toStdString();
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, c.mensagem) << relato().toStdString();
    if (!c.registrado) {
        EXPECT_EQ(roteiro.vistas[0].texto,
                  QStringLiteral("ATENÇÃO!!!\rRAS NÃO REGISTRADO!\rHouve uma falha na "
                                 "conclusão do envio do RAS."));
    }
}
// Three ways the confirmation can fail, a refusal, no number and a zero number, each expected to
// leave the record unregistered.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ConfirmacaoRegistro,
    testing::Values(
        CasoConfirmacao{"sucesso", "", true, "Registro Automático de RAS em ", "informacao"},
        CasoConfirmacao{
            "recusa", "confirmacaoRecusa", false, "Registro Automático de RAS falhou em ", "erro"},
        CasoConfirmacao{"semNumero",
                        "confirmacaoSemNumero",
                        false,
                        "Registro Automático de RAS falhou em ",
                        "erro"},
        CasoConfirmacao{"numeroZero",
                        "confirmacaoZero",
                        false,
                        "Registro Automático de RAS falhou em ",
                        "erro"}),
    [](const auto &i) { return std::string(i.param.nome); });

// Typing has already run when the window is closed, yet no flag, number or LOG row may be written.
TEST_F(FluxoRegistro, paradoNoMeioNadaMarcadoEnviado)
{
    registro(false, "R1", 0, {"1;101011100;2026-01-05;2026-02-10;10;"});
    executa("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', "
            "1, '3')");
    executa(
        "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES ('R1', 1, '2612345678')");
    // No party form this time: the flow goes on with "avancar". The portal never answers the
    // summary: the user closes the window.
    portal().liga("semParte");
    const QString resumo = "/SiscoservAqui/registroFinalizarInformacoes.do";
    // The portal holds the summary request unanswered, so only closing the window can end the
    // flow.
    portal().pendura(resumo);
    const QString url = enderecoLogon(sessao().sHostLogon);
    // parar turns true as soon as the summary request arrives, and the window is then closed as a
    // user would; the assertion shows this happened before the watchdog fired.
    ASSERT_TRUE(
        modal([&] { TfrmBrowser10::Lanca(PedidosPortal::EnviarRAS(10, url, "R1", Cnpj, true)); },
              [&] { return !portal().requisicoes(resumo).isEmpty(); }))
        << relato().toStdString();
    EXPECT_EQ(valor("SELECT COALESCE(NR_RAS, '-') FROM RAS"), "-");
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ENVIADO IS NOT NULL"), 0);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO_DI", "ENVIADO IS NOT NULL"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
}

// An exception raised inside the timer-driven steps must end the flow the way a failed step does:
// one error view, one browser error line, nothing sent or written.
TEST_F(FluxoRegistro, erroNaCadeiaDeTimersFechaComoUmPasso)
{
    registro(false, "R1", 0, {"1;101011100;2026-01-05;2026-02-10;10;"});
    // A classification code that is no whole number fails while the operation is typed.
    executa("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', "
            "1, '1A')");
    ASSERT_TRUE(envia(10, "R1")) << relato().toStdString();
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.contains("'1A'")) << roteiro.vistas[0].texto.toStdString();
    ASSERT_EQ(linhasErroBrowser().size(), 1);
    // The number in the prefix is the launch type, as the SemElemento test checks with other
    // types.
    EXPECT_TRUE(linhasErroBrowser()[0].startsWith("uBrowser (10) - ERRO: "));
    EXPECT_TRUE(fake->registros().isEmpty());
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ENVIADO IS NOT NULL"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
}

// A record with no operations stops with an "aviso" view before anything reaches the portal.
TEST_F(FluxoRegistro, semOperacoesParaComAviso)
{
    registro(false, "R1", 0, {});
    ASSERT_TRUE(envia(10, "R1")) << relato().toStdString();
    EXPECT_TRUE(fake->registros().isEmpty());
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
    EXPECT_EQ(contaLinhas("LOG"), 0);
    EXPECT_EQ(valor("SELECT COALESCE(NR_RAS, '-') FROM RAS"), "-");
}

// ---- rectification ----

// The portal's copy of a record as registered: the operations of `registro` with the
// classifications and numbers given.
Operacao operacaoRegistrada(const QString &nbs,
                            const QString &fim,
                            const QStringList &enq,
                            const QStringList &dis)
{
    // Mirrors what `registro` stores for one operation: start 05/01/2026, value 10, no employer
    // CNPJ; respostaVinculacao is "S" only with classifications, and respostaBens "S" only with
    // DIs.
    Operacao o;
    o.campos = {{"dataInicio", "05/01/2026"},
                {"dataConclusao", fim},
                {"codigoNbs", nbs},
                {"cdPaisDestino", "249"},
                {"cdMoeda", "220"},
                {"servicoVO.tpModo", "1"},
                {"valorServico", "10,00"},
                {"gastoPessoal", "N"},
                {"respostaVinculacao", enq.isEmpty() ? "N" : "S"},
                {"respostaBens", dis.isEmpty() ? "N" : "S"}};
    o.enquadramentos = enq;
    // One empty RC per classification keeps rcs the same length as enquadramentos.
    o.rcs = QStringList(enq.size(), QString());
    o.dis = dis;
    return o;
}

// The portal holds op 1 with classifications 1 and 5 plus a DI and op 2 with 7; locally op 1 now
// ends 28/02, '005' is excluded and every item was already sent.
TEST_F(FluxoRegistro, retificaRASExcluindoClassificacaoEMudandoData)
{
    Registro p;
    p.declarante = Cnpj;
    p.operacoes << operacaoRegistrada("1.0101.11.00", "10/02/2026", {"1", "5"}, {"26/1234567-8"})
                << operacaoRegistrada("1.0101.11.00", "20/02/2026", {"7"}, {});
    // Pre-registers the record on the fake and returns the number the rectification must look up.
    const QString numero = fake->registra(p);
    registro(false,
             "R1",
             0,
             {"1;101011100;2026-01-05;2026-02-28;10;", "2;101011100;2026-01-05;2026-02-20;10;"});
    executa("UPDATE RAS SET NR_RAS = '" + numero + "'");
    executa(
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, ENVIADO) "
        "VALUES ('R1', 1, '001', NULL, -1)");
    executa(
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, ENVIADO) "
        "VALUES ('R1', 1, '005', -1, -1)");
    executa(
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, ENVIADO) "
        "VALUES ('R1', 2, '007', 0, -1)");
    executa("INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI, ENVIADO) VALUES ('R1', 1, "
            "'2612345678', -1)");

    // Passing the stored number makes envia launch RetificarRAS.
    ASSERT_TRUE(envia(14, "R1", numero)) << relato().toStdString();

    const auto r = fake->registro(numero);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->retificacoes, 1) << relato().toStdString();
    ASSERT_EQ(r->operacoes.size(), 2);
    // Nothing registered was lost: every live item is on the registry again.
    EXPECT_EQ(r->operacoes[0].enquadramentos, QStringList{"1"});
    EXPECT_EQ(r->operacoes[0].dis, QStringList{"26/1234567-8"});
    EXPECT_EQ(r->operacoes[0].campos.value("dataConclusao"), "28/02/2026");
    EXPECT_EQ(r->operacoes[1].enquadramentos, QStringList{"7"});
    EXPECT_EQ(r->operacoes[1].campos.value("dataConclusao"), "20/02/2026");
    // Typed with a slash after the first two characters, the same split the success message uses.
    EXPECT_EQ(fake->digitados("numeroRegistro"), QStringList{numero.left(2) + "/" + numero.mid(2)});
    // The end date is typed only where it differs from the portal's.
    EXPECT_EQ(fake->digitados("dataConclusao"), QStringList{"28/02/2026"});
    // Two classifications and one DI removed from the first operation, one from the second.
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/registroExcluirEnquadramento.do").size(), 3);
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/registroExcluirNovoNumeroDI.do").size(), 1);

    EXPECT_EQ(
        valor(
            "SELECT RETIFICACAO || '|' || IIF(DATA_RETIFICACAO = CURRENT_DATE, 'S', 'N') FROM RAS"),
        "1|S");
    EXPECT_EQ(contaLinhas("RAS_RETIFICACAO"), 1);
    // The excluded row is expected to read back as 1.
    EXPECT_EQ(valor("SELECT EXCLUSAO FROM RAS_ENQUADRAMENTO WHERE ID_ENQUADRAMENTO = '005'"), "1");
    EXPECT_EQ(valor("SELECT ACAO FROM LOG"),
              "Retificação Automática de RAS realizada em " +
                  QDate::currentDate().toString("dd/MM/yyyy"));
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("RAS retificado com sucesso!"));

    // A second rectification, saved through the business page, keeps one history row.
    portal().liga("telaNegocio");
    executa("UPDATE RAS_OPERACAO SET DATA_CONCLUSAO = '2026-03-01' WHERE ID_OPERACAO = 2");
    ASSERT_TRUE(envia(14, "R1", numero)) << relato().toStdString();
    EXPECT_EQ(fake->registro(numero)->retificacoes, 2) << relato().toStdString();
    EXPECT_EQ(fake->registro(numero)->operacoes[1].campos.value("dataConclusao"), "01/03/2026");
    // A second rectification adds a LOG row but no second history row.
    EXPECT_EQ(contaLinhas("RAS_RETIFICACAO"), 1);
    EXPECT_EQ(contaLinhas("LOG"), 2);
}

// An RF on an RVS keeps the portal's NBS and currency: neither is typed even though the local
// currency now differs, while the value is still typed.
TEST_F(FluxoRegistro, rvsComRFMantemNbsEMoeda)
{
    Registro p;
    p.venda = true;
    p.declarante = Cnpj;
    p.operacoes << operacaoRegistrada("1.0101.11.00", "10/02/2026", {}, {});
    // Sale operations carry no gastoPessoal, as the RVS registration test shows.
    p.operacoes[0].campos.remove("gastoPessoal");
    const QString numero = fake->registra(p);
    // The record now says another currency; its RF freezes it and the NBS on the registry.
    registro(true, "V1", 0, {"1;101011100;2026-01-05;2026-02-10;10;"});
    executa("UPDATE RVS SET ID_MOEDA = '978', NR_RVS = '" + numero + "'");
    executa("INSERT INTO RVS_RF (ID_RVS, ID_RF) VALUES ('V1', 'F1')");

    ASSERT_TRUE(envia(15, "V1", numero)) << relato().toStdString();

    const auto r = fake->registro(numero);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->retificacoes, 1) << relato().toStdString();
    EXPECT_EQ(r->operacoes[0].campos.value("codigoNbs"), "1.0101.11.00");
    EXPECT_EQ(r->operacoes[0].campos.value("cdMoeda"), "220");
    EXPECT_TRUE(fake->digitados("codigoNbs").isEmpty());
    EXPECT_TRUE(fake->digitados("cdMoeda").isEmpty());
    EXPECT_EQ(fake->digitados("valorServico"), QStringList{"10,00"});
    EXPECT_EQ(contaLinhas("RVS_RETIFICACAO"), 1);
    EXPECT_EQ(valor("SELECT RETIFICACAO FROM RVS"), "1");
}

// ---- a page without what the step looks for ----

struct CasoSemElemento
{
    // Becomes the instance name in the test report.
    const char *nome;
    // Launch type passed to envia; 14 or above means rectification.
    int tipo;
    const char *nbsLocal; // the operation's NBS code here
    // An empty string keeps the fake's normal page.
    const char *pagina;   // the portal's page served without what the step looks for; none
    const char *esperada; // the page the flow stops on, named in the message
};
// Each case leaves the portal without the element one step waits for.
class SemElemento : public FluxoRegistro, public testing::WithParamInterface<CasoSemElemento>
{
};
// The step waits no longer than the page limit, then ends with the time-limit message, and
// nothing is written.
TEST_P(SemElemento, acabaNoLimiteDaPaginaSemGravar)
{
    const CasoSemElemento &c = GetParam();
    // A 4-second page limit keeps these cases short and shows up as "4 segundo(s)" in the message.
    escreve("PRAVENTO.INI", "[BROWSER]\r\nTIMER=50\r\nLIMITE=4\r\n");
    const bool ret = c.tipo >= 14;
    registro(false, "R1", 0, {QString("1;%1;2026-01-05;2026-02-10;10;").arg(c.nbsLocal)});
    executa("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', "
            "1, '3')");
    QString numero;
    // Rectification cases need the record already on the portal and its number stored locally.
    if (ret) {
        Registro p;
        p.declarante = Cnpj;
        p.operacoes << operacaoRegistrada("1.0101.11.00", "10/02/2026", {"3"}, {});
        numero = fake->registra(p);
        executa("UPDATE RAS SET NR_RAS = '" + numero + "'");
    }
    // Replaces the named page with one that has only an "Aguarde" heading and a submit button, so
    // the step finds none of what it looks for.
    if (*c.pagina)
        portal().pagina(PortalFalso::Origem::Aplicacao,
                        QString("/SiscoservAqui/") + c.pagina,
                        [this](const PortalFalso::Requisicao &) {
                            return PortalFalso::Resposta::html(portal().preenche(
                                "<h2>Aguarde</h2><form method=\"post\" "
                                "action=\"{A}/SiscoservAqui/registroConfirmarInclusao.do\">"
                                "<input type=\"submit\" id=\"enviar\" value=\"Enviar\"></form>"));
                        });

    ASSERT_TRUE(envia(c.tipo, "R1", numero)) << relato().toStdString();

    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    const QString limite = "O portal não respondeu em 4 segundo(s)";
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(limite)) << roteiro.vistas[0].texto.toStdString();
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(QString("/SiscoservAqui/") + c.esperada))
        << roteiro.vistas[0].texto.toStdString();
    ASSERT_EQ(linhasErroBrowser().size(), 1);
    EXPECT_TRUE(linhasErroBrowser()[0].startsWith(
        QString("uBrowser (%1) - ERRO: %2").arg(c.tipo).arg(limite)))
        << linhasErroBrowser()[0].toStdString();
    // The replacement page offers a confirm button; no request to it shows the flow stopped
    // instead of clicking on.
    EXPECT_TRUE(portal().requisicoes("/SiscoservAqui/registroConfirmarInclusao.do").isEmpty());
    // COALESCE makes an untouched record read "-|0", or "<number>|0" when rectifying.
    EXPECT_EQ(valor("SELECT COALESCE(NR_RAS, '-') || '|' || COALESCE(RETIFICACAO, 0) FROM RAS"),
              (ret ? numero : QString("-")) + "|0");
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ENVIADO IS NOT NULL"), 0);
    EXPECT_EQ(contaLinhas("RAS_RETIFICACAO"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    if (ret)
        EXPECT_EQ(fake->registro(numero)->retificacoes, 0);
    else
        EXPECT_TRUE(fake->registros().isEmpty());
}
// Case one: the local NBS '202022200' differs from the portal's "1.0101.11.00", so the operation's
// line cannot be found.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    SemElemento,
    testing::Values(
        // The operation's NBS code was changed here: its line is not on the portal's list.
        CasoSemElemento{
            "retificacaoSemALinhaDaOperacao", 14, "202022200", "", "registroInformarAdquirente.do"},
        // The summary without its "Operações Registradas" heading.
        CasoSemElemento{"resumoSemTitulo",
                        10,
                        "101011100",
                        "registroFinalizarInformacoes.do",
                        "registroFinalizarInformacoes.do"}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---- the foreign party's NIF reason ----

struct CasoMotivoNif
{
    // Becomes the instance name in the test report.
    const char *nome;
    int tipo;
    // Replaces party 7's value before the record is built.
    const char *motivo;  // MOTIVO_NIF of the party, as an SQL literal
    // Empty when the flow must click no reason at all.
    QStringList clicado; // the reason radio's value the portal received, if any
};
// Checks the NIF reason across all four launch types.
class MotivoNif : public FluxoRegistro, public testing::WithParamInterface<CasoMotivoNif>
{
};
// Null (the spreadsheet import, older rows) and -1 mean "no reason": nothing is clicked next to
// the NIF, in a registration as in a rectification.
TEST_P(MotivoNif, soMotivoDadoEClicado)
{
    const CasoMotivoNif &c = GetParam();
    // Types 11 and 15 are the sale side, 14 and 15 rectifications.
    const bool venda = c.tipo == 11 || c.tipo == 15;
    const bool ret = c.tipo >= 14;
    executa(QString("UPDATE ADQ_VEND SET MOTIVO_NIF = %1 WHERE ID_ADQ_VEND = 7").arg(c.motivo));
    registro(venda, "R1", 0, {"1;101011100;2026-01-05;2026-02-10;10;"});
    QString numero;
    if (ret) {
        Registro p;
        p.venda = venda;
        p.declarante = Cnpj;
        p.operacoes << operacaoRegistrada("1.0101.11.00", "10/02/2026", {}, {});
        // Sale operations carry no gastoPessoal, so the portal copy must match the sale-side form.
        if (venda)
            p.operacoes[0].campos.remove("gastoPessoal");
        numero = fake->registra(p);
        // Stores the number in NR_RAS or NR_RVS to match the side.
        executa(QString("UPDATE %1 SET NR_%1 = '%2'").arg(venda ? "RVS" : "RAS", numero));
    }

    ASSERT_TRUE(envia(c.tipo, "R1", numero)) << relato().toStdString();

    if (ret)
        EXPECT_EQ(fake->registro(numero)->retificacoes, 1) << relato().toStdString();
    else
        EXPECT_EQ(fake->registros().size(), 1) << relato().toStdString();
    // Compared with what the fake saw typed or clicked, not with the saved record, so a NULL or -1
    // reason must produce no entry.
    EXPECT_EQ(fake->digitados("registroVO.motivoNif"), c.clicado);
}
// Only reason 1 produces a click, as "2"; NULL and -1 are covered in both registration and
// rectification.
INSTANTIATE_TEST_SUITE_P(Casos,
                         MotivoNif,
                         testing::Values(CasoMotivoNif{"nuloNoRegistroRAS", 10, "NULL", {}},
                                         CasoMotivoNif{"menosUmNoRegistroRVS", 11, "-1", {}},
                                         CasoMotivoNif{"nuloNaRetificacaoRVS", 15, "NULL", {}},
                                         CasoMotivoNif{
                                             "paisNaoExigeNaRetificacaoRAS", 14, "1", {"2"}}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
