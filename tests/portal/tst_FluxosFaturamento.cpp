/*
 * Drives RP (RAS) and RF (RVS) registration, rectification and cancellation through TfrmBrowser10
 * against the PortalFaturamento fake. It checks the fake's copies, the RAS_RP and RVS_RF rows, the
 * history table, LOG and the messages shown. FluxoFaturamento seeds record R1 in both the database
 * and the fake (registro), then document '1' with its value rows (fatura), and launches it through
 * envia inside a 90-second guard. antesDaConfirmacao installs a changed copy of a kind's flow so
 * that the database can change just before the confirmation step.
 */
#include "tests/portal/TestePortal.h"

#include "base/dados/Sessao.h"
#include "db/dataset/DataSet.h"
#include "portal/FaturamentoPortal.h"
#include "portal/PortalPassos.h"
#include "portal/uBrowser10.h"
#include "tests/portal/fake/PortalFaturamento.h"
#include "tests/testsupport/Impressao.h"

#include <QDate>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Registration, rectification and cancellation of one RP or RF against the fake portal,
// launched as the RP (RF) forms launch them, with a database.

namespace {

using Fatura = PortalFaturamento::Fatura;
using Item = PortalFaturamento::Item;

// Registry number of R1, shared by the database row, the fake and the launches.
const QString NrRegistro = QStringLiteral("2600000001");

// Today's date in the dd/MM/yyyy form the expected LOG actions use.
QString hoje()
{
    return QDate::currentDate().toString("dd/MM/yyyy");
}

class FluxoFaturamento : public TestePortalBanco
{
protected:
    void SetUp() override
    {
        // The base runs first so that portal() exists before the fake attaches to it.
        TestePortalBanco::SetUp();
        fake = std::make_unique<PortalFaturamento>(portal());
        TfrmBrowser10::definePerfil(perfil);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: profile, fake, then the base.
        TfrmBrowser10::definePerfil(nullptr);
        fake.reset();
        TestePortalBanco::TearDown();
    }

    // venda true gives RVS and RF, false gives RAS and RP; together they form document table names
    // such as RAS_RP.
    static QString t(bool venda) { return venda ? "RVS" : "RAS"; }
    static QString p(bool venda) { return venda ? "RF" : "RP"; }

    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        if (!c.proximo())
            return QStringLiteral("<nenhum>");
        // A NULL first column gives "-" and no row gives "<nenhum>", so the two cases can be told
        // apart.
        return c.valor(0).isNull() ? QStringLiteral("-") : c.valor(0).toString();
    }

    // The registered record R1 on both sides of the test: ops "id;nbs;inicio;fim".
    void registro(bool venda, const QStringList &ops)
    {
        executa(
            QString("INSERT INTO %1 (ID_%1, NR_%1) VALUES ('R1', '%2')").arg(t(venda), NrRegistro));
        QList<PortalFaturamento::Operacao> portalOps;
        for (const QString &o : ops) {
            // Each entry "id;nbs;inicio;fim" becomes a database operation and the fake's copy of
            // it.
            const QStringList c = o.split(';');
            executa(QString("INSERT INTO %1_OPERACAO (ID_%1, ID_OPERACAO, ID_NBS, DATA_INICIO, "
                            "DATA_CONCLUSAO) VALUES ('R1', %2, '%3', '%4', '%5')")
                        .arg(t(venda), c[0], c[1], c[2], c[3]));
            // The NBS is grouped 1-4-2-2 digits, so 101011100 becomes 1.0101.11.00. The dates go
            // from the ISO form, 2026-01-05, to 05/01/2026.
            const QString nbs =
                c[1].left(1) + "." + c[1].mid(1, 4) + "." + c[1].mid(5, 2) + "." + c[1].mid(7, 2);
            portalOps << PortalFaturamento::Operacao{
                c[0].toInt(),
                nbs,
                QDate::fromString(c[2], Qt::ISODate).toString("dd/MM/yyyy"),
                QDate::fromString(c[3], Qt::ISODate).toString("dd/MM/yyyy")};
        }
        fake->registro(venda, NrRegistro, portalOps);
    }

    // The RP (RF) '1' of R1. valores: "operacao;linha;valor;exterior".
    void fatura(bool venda, const QString &numero, const QStringList &valores)
    {
        // Column and table names for the side's payment data come from ladoFaturamento (12 for RP,
        // 13 for RF), so these inserts use the names the flows read.
        const LadoLote &l = *ladoFaturamento(venda ? 13 : 12).lado;
        // The document starts with batch ids 3, 4 and 5, a.xml, and RETIFICACAO and CANCELADO both
        // -1. A null numero stores NULL, as the registration cases use it.
        executa(QString("INSERT INTO %1_%2 (ID_%1, ID_%2, DOCUMENTO, %3, NR_%2, ID_LOTE, ARQ_XML, "
                        "RETIFICACAO, ID_LOTE_RETIF, CANCELADO, ID_LOTE_CANC) VALUES ('R1', '1', "
                        "'INV-9', '2026-03-01', %4, 3, 'a.xml', -1, 4, -1, 5)")
                    .arg(t(venda), p(venda), l.dataPagamento)
                    .arg(numero.isNull() ? QString("NULL") : "'" + numero + "'"));
        for (const QString &v : valores) {
            // Each entry "operacao;linha;valor;exterior" becomes one value row, inserted as plain
            // SQL numbers.
            const QStringList c = v.split(';');
            executa(QString("INSERT INTO %1 (ID_%2, ID_%3, ID_OPERACAO, %4, %5, %6) VALUES ('R1', "
                            "'1', %7, %8, %9, %10)")
                        .arg(l.dadosPagamento,
                             t(venda),
                             p(venda),
                             l.chaveLinhaPagamento,
                             l.valorLinhaPagamento,
                             l.valorLinhaExterior)
                        .arg(c[0], c[1], c[2], c[3]));
        }
    }

    // A launch method runs modally; a flow that never ends must not hang the test.
    bool modal(const std::function<void()> &lancar)
    {
        // Fires once, after 90 seconds, and closes the window. modal returns true only if the flow
        // closed it first.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [] {
            if (frmBrowser10)
                frmBrowser10->close();
        });
        guarda.start(90000);
        lancar();
        return guarda.isActive();
    }

    bool envia(int tipo, const QString &nrRegistro = NrRegistro, bool lMsg = true)
    {
        // Types 12, 20 and 22 go through EnviarRP and any other type through EnviarRF. The
        // document is always '1' of R1.
        const QString url = enderecoLogon(sessao().sHostLogon);
        return modal([&] {
            if (tipo == 12 || tipo == 20 || tipo == 22)
                TfrmBrowser10::Lanca(
                    PedidosPortal::EnviarRP(tipo, url, "R1", nrRegistro, "1", lMsg));
            else
                TfrmBrowser10::Lanca(
                    PedidosPortal::EnviarRF(tipo, url, "R1", nrRegistro, "1", lMsg));
        });
    }

    // The kind's confirmation step runs after acao: what happens to the database meanwhile.
    void antesDaConfirmacao(int tipo, const std::function<void()> &acao)
    {
        FluxoPortal f = *fluxoPortal(tipo);
        // Wraps one step of a copy of the kind's flow so that acao runs first. The step is 4 for a
        // cancellation and 7 otherwise, as chosen by cancelamentoFaturamento.
        const int passo = cancelamentoFaturamento(tipo) ? 4 : 7;
        const AcaoPortal original = f.passos.value(passo);
        // acao and original are captured by value, so the wrapped step does not depend on this
        // method's locals.
        f.passos[passo] = [acao, original](TfrmBrowser10 &j) {
            acao();
            original(j);
        };
        registra(tipo, f);
    }

    QString relato() const
    {
        QStringList l;
        for (const auto &r : portal().requisicoes())
            l << r.metodo + " " + r.caminho;
        for (const auto &v : roteiro.vistas)
            l << v.tipo + ": " + v.texto;
        return l.join('\n');
    }
    QStringList vistas() const
    {
        QStringList l;
        for (const auto &v : roteiro.vistas)
            l << v.tipo + ": " + v.texto;
        return l;
    }
    QStringList acoesLog()
    {
        // Every LOG row as "TIPO_PROC|ID_PROC|ACAO", in ID_LOG order.
        Consulta c(banco(),
                   "SELECT TIPO_PROC || '|' || ID_PROC || '|' || ACAO FROM LOG ORDER BY ID_LOG");
        c.executa();
        QStringList l;
        while (c.proximo())
            l << c.valor(0).toString();
        return l;
    }

    std::unique_ptr<PortalFaturamento> fake;
};

// ---- registration ----

TEST_F(FluxoFaturamento, rpComItensEmDuasOperacoes)
{
    // Turns on the fake's goods link page, which the flow must answer before sending.
    portal().liga("faturamentoVinculaBens");
    registro(false, {"1;101011100;2026-01-05;2026-02-10", "2;202022200;2026-03-01;2026-03-31"});
    // Rows out of order: typed by operation, then row.
    fatura(false, QString(), {"2;1;99.99;0.05", "1;2;5;6", "1;1;1234.5;10"});

    ASSERT_TRUE(envia(12)) << relato().toStdString();

    ASSERT_EQ(fake->faturas().size(), 1) << relato().toStdString();
    const Fatura f = fake->faturas().first();
    EXPECT_FALSE(f.venda);
    EXPECT_EQ(f.registro, NrRegistro);
    EXPECT_EQ(f.documento, "INV-9");
    ASSERT_EQ(f.itens.size(), 3);
    const auto item = [](const Item &i) {
        return QString("%1|%2|%3|%4|%5")
            .arg(i.operacao)
            .arg(i.nbs, i.data, i.valor, i.valorExterior);
    };
    // Items come in order of operation, then row. 1234.5 is typed as 1.234,50, and the date is the
    // document's 2026-03-01.
    EXPECT_EQ(item(f.itens[0]), "1|1.0101.11.00|01/03/2026|1.234,50|10,00");
    EXPECT_EQ(item(f.itens[1]), "1|1.0101.11.00|01/03/2026|5,00|6,00");
    EXPECT_EQ(item(f.itens[2]), "2|2.0202.22.00|01/03/2026|99,99|0,05");
    // The goods link page was answered before sending.
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/faturamentoFinalizarMovTempBens.do").size(), 1);

    // The number the fake assigned is stored with today's date, and the batch columns (3, a.xml)
    // are cleared, which reads as 0 and -.
    EXPECT_EQ(valor("SELECT NR_RP || '|' || IIF(DATA_RP = CURRENT_DATE, 'S', 'N') || '|' || "
                    "COALESCE(ID_LOTE, 0) || '|' || COALESCE(ARQ_XML, '-') FROM RAS_RP"),
              f.numero + "|S|0|-");
    EXPECT_EQ(acoesLog(),
              QStringList{"RAS|R1|Registro Automático de RP em " + hoje() + " - " + f.numero});
    // The message shows the number split after its first two digits.
    EXPECT_EQ(vistas(),
              QStringList{"informacao: RP Registrado com sucesso!\rNúmero de Registro do RP: " +
                          f.numero.left(2) + "/" + f.numero.mid(2)});
}

TEST_F(FluxoFaturamento, rfSemMensagem)
{
    // An RF sent with lMsg false is still written and logged but shows no message. The goods page
    // is not switched on and is never asked for.
    registro(true, {"3;101011100;2026-01-05;2026-02-10"});
    fatura(true, QString(), {"3;1;10;20"});

    ASSERT_TRUE(envia(13, NrRegistro, false)) << relato().toStdString();

    ASSERT_EQ(fake->faturas().size(), 1) << relato().toStdString();
    const Fatura f = fake->faturas().first();
    EXPECT_TRUE(f.venda);
    ASSERT_EQ(f.itens.size(), 1);
    EXPECT_EQ(f.itens[0].valor, "10,00");
    EXPECT_EQ(f.itens[0].valorExterior, "20,00");
    EXPECT_TRUE(portal().requisicoes("/Siscoserv/faturamentoFinalizarMovTempBens.do").isEmpty());
    EXPECT_EQ(valor("SELECT NR_RF FROM RVS_RF"), f.numero);
    EXPECT_EQ(acoesLog(),
              QStringList{"RVS|R1|Registro Automático de RF em " + hoje() + " - " + f.numero});
    EXPECT_TRUE(vistas().isEmpty());
}

// ---- cancellation and rectification ----

TEST_F(FluxoFaturamento, rfCancelado)
{
    registro(true, {"3;101011100;2026-01-05;2026-02-10"});
    Fatura antes;
    antes.venda = true;
    antes.registro = NrRegistro;
    antes.documento = "INV-9";
    antes.itens << Item{3, "1.0101.11.00", "01/03/2026", "10,00", "20,00"};
    // Two RFs with identical content. Only the one whose number is stored in RVS_RF may be
    // cancelled.
    const QString outro = fake->registra(antes);
    const QString numero = fake->registra(antes);
    fatura(true, numero, {"3;1;10;20"});

    // Type 23 goes through EnviarRF, and the test expects it to cancel.
    ASSERT_TRUE(envia(23)) << relato().toStdString();

    EXPECT_FALSE(fake->fatura(outro)->cancelado);
    EXPECT_TRUE(fake->fatura(numero)->cancelado) << relato().toStdString();
    // CANCELADO becomes 1 with today's date and the cancellation batch is cleared, while
    // RETIFICACAO stays -1.
    EXPECT_EQ(valor("SELECT CANCELADO || '|' || IIF(DATA_CANCELAMENTO = CURRENT_DATE, 'S', 'N') "
                    "|| '|' || COALESCE(ID_LOTE_CANC, 0) || '|' || RETIFICACAO FROM RVS_RF"),
              "1|S|0|-1");
    EXPECT_EQ(acoesLog(), QStringList{"RVS|R1|Cancelamento Automático de RF em " + hoje()});
    EXPECT_EQ(vistas(), QStringList{"informacao: RF cancelado com sucesso!"});
}

// A number with a leading zero is listed with it; two value rows of one NBS open the two items
// of that NBS in turn. Rectified twice, the RP keeps one history row.
TEST_F(FluxoFaturamento, rpRetificadoDuasVezes)
{
    // Both operations share NBS 101011100, so their items can be told apart only by order.
    registro(false, {"1;101011100;2026-01-05;2026-02-10", "2;101011100;2026-03-01;2026-03-31"});
    Fatura antes;
    antes.registro = NrRegistro;
    antes.numero = "051234567890";
    antes.documento = "ANTIGO";
    antes.itens << Item{1, "1.0101.11.00", "01/01/2026", "1,00", "1,00"}
                << Item{2, "1.0101.11.00", "01/01/2026", "2,00", "2,00"};
    fake->registra(antes);
    fatura(false, "051234567890", {"1;1;300;30", "2;1;400;40"});

    // Type 20 rectifies the RP whose number the row carries.
    ASSERT_TRUE(envia(20)) << relato().toStdString();

    Fatura f = *fake->fatura("051234567890");
    EXPECT_EQ(f.retificacoes, 1) << relato().toStdString();
    // Items 0 and 1 were opened, one for each value row.
    EXPECT_EQ(f.itensAbertos, QList<int>({0, 1}));
    EXPECT_EQ(f.documento, "INV-9");
    ASSERT_EQ(f.itens.size(), 2);
    EXPECT_EQ(f.itens[0].valor + "|" + f.itens[0].valorExterior + "|" + f.itens[0].data,
              "300,00|30,00|01/03/2026");
    EXPECT_EQ(f.itens[1].valor + "|" + f.itens[1].valorExterior, "400,00|40,00");
    EXPECT_EQ(valor("SELECT RETIFICACAO || '|' || IIF(DATA_RETIFICACAO = CURRENT_DATE, 'S', 'N') "
                    "|| '|' || COALESCE(ID_LOTE_RETIF, 0) || '|' || CANCELADO FROM RAS_RP"),
              "1|S|0|-1");
    EXPECT_EQ(contaLinhas("RAS_RP_RETIFICACAO", "ID_RAS = 'R1' AND ID_RP = '1'"), 1);
    EXPECT_EQ(vistas(), QStringList{"informacao: RP retificado com sucesso!"});

    // Between runs the history timestamp is pushed back, RETIFICACAO is reset and operation 2's
    // value is changed. The second run must then move the single history row to today and type
    // 500.
    executa("UPDATE RAS_RP_RETIFICACAO SET DH_RETIF = '2001-01-01 00:00'");
    executa("UPDATE RAS_RP SET RETIFICACAO = -1");
    executa("UPDATE RAS_RP_DADOS SET VR_PAGO = 500 WHERE ID_OPERACAO = 2");
    ASSERT_TRUE(envia(20)) << relato().toStdString();

    f = *fake->fatura("051234567890");
    EXPECT_EQ(f.retificacoes, 2);
    EXPECT_EQ(f.itens[1].valor, "500,00");
    EXPECT_EQ(contaLinhas("RAS_RP_RETIFICACAO"), 1);
    EXPECT_EQ(valor("SELECT TRIM(IIF(CAST(DH_RETIF AS DATE) = CURRENT_DATE, 'S', 'N')) FROM "
                    "RAS_RP_RETIFICACAO"),
              "S");
    EXPECT_EQ(acoesLog(),
              QStringList({"RAS|R1|Retificação Automática de RP em " + hoje(),
                           "RAS|R1|Retificação Automática de RP em " + hoje()}));
}

// ---- the confirmation page against the row, the history and the audit row ----

struct CasoConfirmacao
{
    const char *nome;
    int tipo;
    const char *cenario; // of the fake; "" none
    bool apaga;          // the RP row is deleted before the confirmation
    const char *linha;   // NR_RP | RETIFICACAO | CANCELADO afterwards
    // Expected number of history rows afterwards.
    int historico;
    const char *acao;   // audit row, before the date
    const char *motivo; // second part of the error box; "" none
    // A registration the portal refused writes no audit row: nothing reached the registry.
    bool semAuditoria = false;
};

class ConfirmacaoFaturamento : public FluxoFaturamento,
                               public testing::WithParamInterface<CasoConfirmacao>
{
};

TEST_P(ConfirmacaoFaturamento, linhaHistoricoEAuditoria)
{
    const CasoConfirmacao &c = GetParam();
    registro(false, {"1;101011100;2026-01-05;2026-02-10"});
    // For any kind other than registration, the fake already holds RP 261234567890 and the row
    // carries that number.
    const bool registra = registroFaturamento(c.tipo);
    if (!registra) {
        Fatura antes;
        antes.registro = NrRegistro;
        antes.numero = "261234567890";
        antes.itens << Item{1, "1.0101.11.00", "01/01/2026", "1,00", "1,00"};
        fake->registra(antes);
    }
    fatura(false, registra ? QString() : QString("261234567890"), {"1;1;300;30"});
    if (*c.cenario)
        portal().liga(c.cenario);
    if (c.apaga)
        antesDaConfirmacao(c.tipo, [this] { executa("DELETE FROM RAS_RP"); });

    ASSERT_TRUE(envia(c.tipo)) << relato().toStdString();

    if (c.apaga)
        EXPECT_EQ(contaLinhas("RAS_RP"), 0);
    else
        EXPECT_EQ(valor("SELECT COALESCE(NR_RP, '-') || '|' || RETIFICACAO || '|' || CANCELADO "
                        "FROM RAS_RP"),
                  QString(c.linha).replace("#", fake->faturas().value(0).numero));
    EXPECT_EQ(contaLinhas("RAS_RP_RETIFICACAO"), c.historico);
    // A failure is recognised by "falhou" in the expected action. Only a successful registration
    // appends " - " and the number.
    const bool falha = QString(c.acao).contains("falhou");
    QString acao = QString(c.acao) + hoje();
    if (registra && !falha)
        acao += " - " + fake->faturas().value(0).numero;
    EXPECT_EQ(acoesLog(), c.semAuditoria ? QStringList{} : QStringList{"RAS|R1|" + acao})
        << relato().toStdString();
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, falha ? "erro" : "informacao");
    if (falha) {
        EXPECT_EQ(roteiro.vistas[0].texto, mensagemFalhaFaturamento(c.tipo, c.motivo));
    }
}

const char *Sumiu = "O RP 1 do RAS R1 não existe mais no banco de dados.";
// registroRecusado is the only case with semAuditoria set.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ConfirmacaoFaturamento,
    testing::Values(
        CasoConfirmacao{
            "registro", 12, "", false, "#|-1|-1", 0, "Registro Automático de RP em ", ""},
        CasoConfirmacao{"registroRecusado",
                        12,
                        "faturamentoRecusa",
                        false,
                        "-|-1|-1",
                        0,
                        "Registro Automático de RP falhou em ",
                        "",
                        true},
        CasoConfirmacao{"registroSemNumero",
                        12,
                        "faturamentoSemNumero",
                        false,
                        "-|-1|-1",
                        0,
                        "Registro Automático de RP falhou em ",
                        "A página de confirmação não trouxe o número do RP."},
        CasoConfirmacao{"registroZerado",
                        12,
                        "faturamentoZero",
                        false,
                        "-|-1|-1",
                        0,
                        "Registro Automático de RP falhou em ",
                        ""},
        CasoConfirmacao{"registroLinhaApagada",
                        12,
                        "",
                        true,
                        "",
                        0,
                        "Registro Automático de RP falhou em ",
                        Sumiu},
        CasoConfirmacao{"retificacao",
                        20,
                        "",
                        false,
                        "261234567890|1|-1",
                        1,
                        "Retificação Automática de RP em ",
                        ""},
        CasoConfirmacao{"retificacaoRecusada",
                        20,
                        "faturamentoRecusa",
                        false,
                        "261234567890|-1|-1",
                        0,
                        "Retificação Automática de RP falhou em ",
                        ""},
        // The history row would be kept without its RP if written on its own.
        CasoConfirmacao{"retificacaoLinhaApagada",
                        20,
                        "",
                        true,
                        "",
                        0,
                        "Retificação Automática de RP falhou em ",
                        Sumiu},
        CasoConfirmacao{"cancelamentoRecusado",
                        22,
                        "faturamentoRecusa",
                        false,
                        "261234567890|-1|-1",
                        0,
                        "Cancelamento Automático de RP falhou em ",
                        ""},
        CasoConfirmacao{"cancelamentoLinhaApagada",
                        22,
                        "",
                        true,
                        "",
                        0,
                        "Cancelamento Automático de RP falhou em ",
                        Sumiu}),
    [](const auto &i) { return std::string(i.param.nome); });

// A failure of the database in the write-back leaves nothing written.
TEST_F(FluxoFaturamento, falhaNaGravacaoNadaGrava)
{
    registro(false, {"1;101011100;2026-01-05;2026-02-10"});
    Fatura antes;
    antes.registro = NrRegistro;
    antes.numero = "261234567890";
    antes.itens << Item{1, "1.0101.11.00", "01/01/2026", "1,00", "1,00"};
    fake->registra(antes);
    fatura(false, "261234567890", {"1;1;300;30"});
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    // The LOG trigger raises after the audit row is inserted. The test expects the flow's earlier
    // writes to be undone with it: RETIFICACAO and ID_LOTE_RETIF unchanged, and no history or LOG
    // row.
    executa("CREATE TRIGGER FALHA_TESTE FOR LOG ACTIVE AFTER INSERT POSITION 9 AS "
            "BEGIN EXCEPTION FALHA_TESTE; END");

    ASSERT_TRUE(envia(20)) << relato().toStdString();

    // The portal side still went through: the fake counts one rectification.
    EXPECT_EQ(fake->fatura("261234567890")->retificacoes, 1) << relato().toStdString();
    EXPECT_EQ(valor("SELECT RETIFICACAO || '|' || ID_LOTE_RETIF FROM RAS_RP"), "-1|4");
    EXPECT_EQ(contaLinhas("RAS_RP_RETIFICACAO"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    ASSERT_EQ(roteiro.vistas.size(), 1) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.contains("falha provocada"))
        << roteiro.vistas[0].texto.toStdString();
}

// ---- a page without the line the step looks for ----

struct CasoSemLinha
{
    const char *nome;
    int tipo;
    const char *numero;      // the RP's registry number; "" none
    const char *nbsDoPortal; // of the RP's item on the portal; "" the RP is not on the portal
    const char *inicio;      // the operation's start date here
    const char *parada;      // the page the flow stops on
    const char *seguinte;    // the page the step would have opened
};
class SemLinha : public FluxoFaturamento, public testing::WithParamInterface<CasoSemLinha>
{
};
// The step waits no longer than the page limit, then ends with the time-limit message; nothing
// is written here nor on the portal.
TEST_P(SemLinha, acabaNoLimiteDaPaginaSemGravar)
{
    const CasoSemLinha &c = GetParam();
    // Browser settings with LIMITE 4, which shows up as "4 segundo(s)" in the expected message.
    escreve("PRAVENTO.INI", "[BROWSER]\r\nTIMER=50\r\nLIMITE=4\r\n");
    registro(false, {"1;101011100;2026-01-05;2026-02-10"});
    // With an NBS the fake holds the RP; without one it does not, so the RP is missing from the
    // portal's list.
    if (*c.nbsDoPortal) {
        Fatura antes;
        antes.registro = NrRegistro;
        antes.numero = c.numero;
        antes.itens << Item{1, c.nbsDoPortal, "01/01/2026", "1,00", "1,00"};
        fake->registra(antes);
    }
    fatura(false, *c.numero ? QString(c.numero) : QString(), {"1;1;300;30"});
    // Only the registration case moves the start date away from the registered one.
    executa(QString("UPDATE RAS_OPERACAO SET DATA_INICIO = '%1'").arg(c.inicio));
    const int noPortal = fake->faturas().size();

    ASSERT_TRUE(envia(c.tipo)) << relato().toStdString();

    const QString pagina = QString("/SiscoservAqui/") + c.parada;
    ASSERT_EQ(vistas().size(), 1) << relato().toStdString();
    EXPECT_TRUE(vistas()[0].startsWith("erro: "));
    EXPECT_TRUE(vistas()[0].contains("O portal não respondeu em 4 segundo(s) (" +
                                     sessao().sHostAplicacao + pagina))
        << vistas()[0].toStdString();
    ASSERT_EQ(linhasErroBrowser().size(), 1);
    EXPECT_TRUE(linhasErroBrowser()[0].startsWith(
        QString("uBrowser (%1) - ERRO: O portal não respondeu").arg(c.tipo)));
    // The flow did ask for the page it stopped on, but never for the one after it.
    EXPECT_FALSE(portal().requisicoes(pagina).isEmpty());
    EXPECT_TRUE(portal().requisicoes(QString("/SiscoservAqui/") + c.seguinte).isEmpty())
        << relato().toStdString();
    // The row keeps its number, RETIFICACAO and CANCELADO -1, and batch 3.
    EXPECT_EQ(valor("SELECT COALESCE(NR_RP, '-') || '|' || RETIFICACAO || '|' || CANCELADO || "
                    "'|' || ID_LOTE FROM RAS_RP"),
              (*c.numero ? QString(c.numero) : QString("-")) + "|-1|-1|3");
    EXPECT_EQ(contaLinhas("RAS_RP_RETIFICACAO"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    EXPECT_EQ(fake->faturas().size(), noPortal);
    for (const Fatura &f : fake->faturas())
        EXPECT_TRUE(f.retificacoes == 0 && !f.cancelado);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    SemLinha,
    testing::Values(
        // The operation's start date here is not the registered one: its line is not listed.
        CasoSemLinha{"registroComOutroInicio",
                     12,
                     "",
                     "",
                     "2026-01-06",
                     "faturamentoConsultarRegistro.do",
                     "faturamentoPrepararInclusaoItem.do"},
        CasoSemLinha{"retificacaoDeRpForaDaLista",
                     20,
                     "261234567890",
                     "",
                     "2026-01-05",
                     "faturamentoPesquisarFaturamentos.do",
                     "faturamentoRetificarFatura.do"},
        CasoSemLinha{"cancelamentoDeRpForaDaLista",
                     22,
                     "261234567890",
                     "",
                     "2026-01-05",
                     "faturamentoPesquisarFaturamentos.do",
                     "faturamentoCancelarFatura.do"},
        // The RP's item on the portal is of another NBS code.
        CasoSemLinha{"retificacaoSemOItem",
                     20,
                     "261234567890",
                     "2.0202.22.00",
                     "2026-01-05",
                     "faturamentoRetificarFatura.do",
                     "faturamentoPrepararRetificarItem.do"}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---- stops before anything is typed ----

TEST_F(FluxoFaturamento, rpSemValores)
{
    // A document with no value rows stops with a warning before the portal is asked for the
    // registration's first page.
    registro(false, {"1;101011100;2026-01-05;2026-02-10"});
    fatura(false, QString(), {});

    ASSERT_TRUE(envia(12)) << relato().toStdString();

    EXPECT_TRUE(portal().requisicoes("/SiscoservAqui/faturamentoConsultarRegistro.do").isEmpty());
    EXPECT_EQ(vistas(),
              QStringList{"aviso: O RP 1 do RAS R1 não tem valores: nada foi enviado ao portal."});
    EXPECT_EQ(contaLinhas("LOG"), 0);
}

TEST_F(FluxoFaturamento, numeroDoRpInvalido)
{
    registro(false, {"1;101011100;2026-01-05;2026-02-10"});
    // An empty number for a rectification (20) and a number with a letter for a cancellation (22)
    // are both refused before the search page, and the row is left as it was.
    for (const auto &[tipo, numero] :
         {std::pair{20, QString("")}, std::pair{22, QString("26123456789X")}}) {
        SCOPED_TRACE(tipo);
        // Drops the previous iteration's row so that each run has exactly one RP.
        executa("DELETE FROM RAS_RP");
        fatura(false, numero, {"1;1;300;30"});
        roteiro.vistas.clear();

        ASSERT_TRUE(envia(tipo)) << relato().toStdString();

        EXPECT_TRUE(
            portal().requisicoes("/SiscoservAqui/faturamentoPesquisarFaturamentos.do").isEmpty());
        EXPECT_EQ(vistas(),
                  QStringList{"erro: O RP 1 do RAS R1 não tem um número de registro válido (\"" +
                              numero + "\"): nada foi enviado ao portal."});
        EXPECT_EQ(valor("SELECT RETIFICACAO || '|' || CANCELADO FROM RAS_RP"), "-1|-1");
    }
    EXPECT_EQ(contaLinhas("LOG"), 0);
}

TEST_F(FluxoFaturamento, tipoDeOutroMetodoRecusado)
{
    // EnviarRP refuses type 13 and EnviarRF refuses type 20. Lanca returns false for each, and two
    // messages are shown, the first naming option 13.
    EXPECT_FALSE(
        TfrmBrowser10::Lanca(PedidosPortal::EnviarRP(13, "x", "R1", NrRegistro, "1", true)));
    EXPECT_FALSE(
        TfrmBrowser10::Lanca(PedidosPortal::EnviarRF(20, "x", "R1", NrRegistro, "1", true)));
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[0].texto, "Opção 13 inválida para este envio");
}

} // namespace
