// The follow-up forms against the fake portal, opened as the menu opens them (the launcher) and
// linked as the program is (no portal: the launcher loads the portal module). "&Reenviar"
// uploads each ticked batch's ZIP from the side's batch folder with the kind of its name
// column; "&Consultar" queries each ticked protocol and imports the return file the portal
// gives; "Procurar XML..." imports a return file picked by hand. After each run the list is
// built again from the database, and a batch the registry answered leaves it.
#include "app/principal/Principal_Menu.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/NomesLote.h"
#include "batches/nucleo/RetornoArquivo.h"
#include "db/dataset/DataSet.h"
#include "followup/acompanhamento/FormAcompanhamentoLote.h"
#include "platform/Ambiente.h"
#include "tests/batches/listas/LotePortalApoio.h"
#include "tests/portal/fake/GuardaJanelas.h"
#include "tests/portal/fake/PortalLotes.h"
#include "tests/testsupport/Impressao.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

const QString CnpjAcme = QStringLiteral("11222333000181");
const QString CnpjRio = QStringLiteral("22333444000172");

// ACME DO BRASIL (1) and RIO SERVICOS LTDA (2), whose name begins with R, as client companies;
// the batch pages of the fake portal.
class AcompanhamentoPortal : public TesteLotePortal
{
protected:
    QString formLote() const override { return m_chave; }

    void SetUp() override
    {
        TesteLotePortal::SetUp();
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES "
                               "(2, 1, '22333444000172', 'RIO SERVICOS LTDA')"));
        lotes = std::make_unique<PortalLotes>(portal());
    }
    void TearDown() override
    {
        if (frm)
            frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TesteLotePortal::TearDown();
    }

    // The form as the menu opens it: shown, its list built from the batch table.
    void abreForm(const char *chave)
    {
        m_chave = QLatin1String(chave);
        frm = qobject_cast<FormAcompanhamentoLote *>(lancaForm(m_chave));
        ASSERT_TRUE(frm);
        ASSERT_STREQ(frm->metaObject()->className(), chave);
    }

    // The listed batches (ID_LOTE), in list order.
    QStringList listados() const
    {
        QStringList r;
        ClientDataSet &l = frm->lista();
        for (int i = 0; i < l.recordCount(); ++i)
            r << l.valorEm(i, l.indiceCampo(QStringLiteral("ID_LOTE"))).toString();
        return r;
    }
    void marca(const QStringList &lotes)
    {
        for (const QString &id : lotes) {
            const int linha = listados().indexOf(id);
            ASSERT_GE(linha, 0) << id.toStdString();
            frm->alternaLinha(linha);
        }
    }
    void clica(const char *botao)
    {
        QPushButton *b = frm->findChild<QPushButton *>(QLatin1String(botao));
        ASSERT_TRUE(b) << botao;
        VigiaForm vigia(frm);
        b->click();
        EXPECT_EQ(vigia.aceitas(), 0);
    }
    QString contador() const
    {
        return frm->findChild<QLabel *>(QStringLiteral("lbNumSel"))->text();
    }

    QString valor(const QString &sql) const
    {
        Consulta c(banco(), sql);
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }

    // The CNPJs typed on the set-declarant form, in order.
    QStringList declarantes() const
    {
        QStringList l;
        for (const auto &r : portal().requisicoes())
            if (r.caminho.endsWith(QLatin1String("/submeteLoteSetarVendedor.do")))
                l << r.campos.value(QStringLiteral("cpfjVendedor"));
        return l;
    }
    // The batch pages asked for (loteInformarVendedor...), in order.
    QStringList paginasLote() const
    {
        QStringList l;
        for (const auto &r : portal().requisicoes())
            if (r.caminho.contains(QLatin1String("/loteInformarVendedor")))
                l << r.caminho;
        return l;
    }

    QPointer<FormAcompanhamentoLote> frm;

private:
    QString m_chave;
};

// Two RP registration batches ticked on the RP re-send form: RIO's, whose ZIP name "RPR..."
// looks like a rectification's, and ACME's, whose ZIP is not in the batch folder. ACME's is
// listed first; it stays as it was and is named once the run has ended (the run's refusals come
// after it, in one place), and RIO's still goes:
// uploaded through the payment registration pages with RIO's CNPJ, it gets an "IP" protocol
// and its payment the "EP" the portal answered. The list built again keeps both (not in PS).
TEST_F(AcompanhamentoPortal, reenvioDeLoteRPDeParteComR)
{
    GuardaJanelas guarda;
    const DefinicaoArquivo &rp = definicaoArquivo(TipoArquivo::RegistroRP);
    const QDateTime momento(QDate(2026, 12, 11), QTime(3, 15, 42));
    const QString zipRio = nomeArquivoZip(rp, QStringLiteral("RIO SERVICOS LTDA"), momento);
    const QString zipAcme = nomeArquivoZip(rp, QStringLiteral("ACME DO BRASIL"), momento);
    ASSERT_TRUE(zipRio.startsWith(QLatin1String("RPR"))) << zipRio.toStdString();
    const QString xmlRio = nomeArquivoXml(rp, QStringLiteral("P1R1"), momento);
    const QString xmlAcme = nomeArquivoXml(rp, QStringLiteral("P1A1"), momento);
    for (const QString &sql : {
             QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, "
                            "VR_TOTAL, NR_RAS, DATA_REGISTRO_RAS) VALUES ('R1', 2, 7, '220', 10, "
                            "'2612345678', '2026-02-15')"),
             QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, "
                            "VR_TOTAL, NR_RAS, DATA_REGISTRO_RAS) VALUES ('A1', 1, 7, '220', 10, "
                            "'2612345679', '2026-02-15')"),
             QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_LOTE, ARQ_XML) VALUES ('R1', "
                            "'P1', 10, '%1')")
                 .arg(xmlRio),
             QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_LOTE, ARQ_XML) VALUES ('A1', "
                            "'P1', 11, '%1')")
                 .arg(xmlAcme),
             QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RP) VALUES (10, '%1')")
                 .arg(zipRio),
             QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RP) VALUES (11, '%1')")
                 .arg(zipAcme),
         })
        executa(sql);
    const QString pasta = pastaArquivosLote(false);
    ASSERT_TRUE(QDir().mkpath(pasta));
    {
        QFile f(pasta + zipRio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zipCom({xmlRio}));
    }

    abreForm("TfrmRAS_RP_ReenvioLote");
    ASSERT_EQ(listados(), QStringList({"11", "10"}));
    marca({"11", "10"});
    clica("btnReenviar");

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    // The portal's closing message of RIO's upload, then, the run ended, ACME's refusal.
    ASSERT_EQ(tipos(), "informacao,aviso") << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[1].texto,
              "O arquivo do lote " + zipAcme + " não foi encontrado na pasta " + pasta +
                  ".\rO lote não foi reenviado.");

    // One upload, through the payment registration pages, declared with RIO's CNPJ.
    EXPECT_EQ(paginasLote(), QStringList{"/SiscoservAqui/loteInformarVendedorIncluirPagamento.do"})
        << relato().toStdString();
    EXPECT_EQ(declarantes(), QStringList{CnpjRio});
    ASSERT_EQ(lotes->protocolos().size(), 1) << relato().toStdString();
    const QString protocolo = lotes->protocolos().first();
    EXPECT_EQ(protocolo.left(2), "IP");
    EXPECT_EQ(lotes->envio(protocolo), "/SiscoservAqui/submeteLoteIncluirPagamento.do");
    EXPECT_EQ(lotes->entradas(protocolo), QStringList{xmlRio});

    EXPECT_EQ(valor("SELECT PROTOCOLO || '|' || STATUS FROM RAS_LOTE WHERE ID_LOTE = 10"),
              protocolo + "|EP");
    EXPECT_EQ(valor("SELECT STATUS FROM RAS_RP WHERE ID_RAS = 'R1'"), "EP");
    EXPECT_EQ(valor("SELECT COALESCE(PROTOCOLO, '-') || COALESCE(STATUS, '-') FROM RAS_LOTE "
                    "WHERE ID_LOTE = 11"),
              "--");
    EXPECT_EQ(valor("SELECT COALESCE(STATUS, '-') FROM RAS_RP WHERE ID_RAS = 'A1'"), "-");

    EXPECT_EQ(listados(), QStringList({"11", "10"}));
    EXPECT_FALSE(frm->inerte());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

// A batch in EP waiting for the registry's answer on a protocol form, and what the portal
// holds under its protocol.
struct CasoConsulta
{
    const char *nome;
    const char *form;
    const char *lado;      // RAS, RVS: the module, batch table and return folder of the side
    const char *envio;     // the submit page the registry got the batch through
    const char *protocolo; // in RAS_LOTE
    QStringList sementes;  // the batch row (ID_LOTE 30) and its records
    const char *entrada;   // the file of the batch the return file answers for
    // What the import wrote ({hoje}: today) and the form's end message (empty: none).
    const char *conferencia;
    const char *esperado;
    const char *fim;
};
void PrintTo(const CasoConsulta &c, std::ostream *os)
{
    *os << c.nome;
}

const QString RasR1 =
    QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, VR_TOTAL, "
                   "ID_LOTE, ARQ_XML, STATUS) VALUES ('R1', 1, 7, '220', 10, %1, %2, 'EP')");

const CasoConsulta kConsultas[] = {
    // A RAS registration batch: its record gets the number and date of its file.
    {"RegistroRAS",
     "TfrmRAS_Protocolo",
     "RAS",
     "/SiscoservAqui/submeteLoteIncluirRAS.do",
     "IR2026000101",
     {QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, PROTOCOLO, STATUS) VALUES (30, "
                     "'RASACMEDOBRASIL11122026031542.zip', 'IR2026000101', 'EP')"),
      RasR1.arg(QStringLiteral("30"), QStringLiteral("'RASR111122026031542001.xml'"))},
     "RASR111122026031542001.xml",
     "SELECT NR_RAS || '|' || DATA_REGISTRO_RAS || '|' || STATUS FROM RAS WHERE ID_RAS = 'R1'",
     "0000004001|2026-12-13|PS",
     ""},
    // A batch whose protocol was typed on the record's registration form: no name, no file
    // stamp on the record; the answer lands on the record tied by the batch key.
    {"ProtocoloDigitado",
     "TfrmRAS_Protocolo",
     "RAS",
     "/SiscoservAqui/submeteLoteIncluirRAS.do",
     "IR2025000777",
     {QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (30, "
                     "'IR2025000777', 'EP')"),
      RasR1.arg(QStringLiteral("30"), QStringLiteral("NULL"))},
     "RASR101102025101010001.xml",
     "SELECT NR_RAS || '|' || DATA_REGISTRO_RAS || '|' || STATUS FROM RAS WHERE ID_RAS = 'R1'",
     "0000004001|2026-12-13|PS",
     ""},
    // An RP cancellation batch of a registered payment: cancelled today, with the end message.
    {"CancelamentoRP",
     "TfrmRAS_RP_Protocolo",
     "RAS",
     "/SiscoservAqui/submeteLoteCancelarPagamento.do",
     "CP2026000102",
     {QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RP_CANC, PROTOCOLO, STATUS) VALUES "
                     "(30, 'RP_CACMEDOBRASIL11122026031542.zip', 'CP2026000102', 'EP')"),
      QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, VR_TOTAL, "
                     "NR_RAS, DATA_REGISTRO_RAS) VALUES ('R1', 1, 7, '220', 10, '2612345678', "
                     "'2026-02-15')"),
      QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, ID_LOTE, CANCELADO, "
                     "ID_LOTE_CANC, ARQ_XML_CANC, STATUS) VALUES ('R1', 'P1', '000000003999', "
                     "'2026-03-01', 29, -1, 30, 'RPCANP1R111122026031542001.xml', 'EP')")},
     "RPCANP1R111122026031542001.xml",
     "SELECT CANCELADO || '|' || DATA_CANCELAMENTO || '|' || STATUS FROM RAS_RP WHERE ID_RAS = "
     "'R1'",
     "1|{hoje}|PS",
     "Lote(s) consultado(s) com sucesso!"},
    // Its twin on the sale side: the invoicing cancelled, through the sale module's pages.
    {"CancelamentoRF",
     "TfrmRVS_RF_Protocolo",
     "RVS",
     "/Siscoserv/submeteLoteCancelarFaturamentoRVS.do",
     "CF2026000103",
     {QStringLiteral("INSERT INTO RVS_LOTE (ID_LOTE, LOTE_RF_CANC, PROTOCOLO, STATUS) VALUES "
                     "(30, 'RF_CACMEDOBRASIL11122026031542.zip', 'CF2026000103', 'EP')"),
      QStringLiteral("INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_ADQUIRENTE, ID_MOEDA, VR_TOTAL, "
                     "NR_RVS, DATA_REGISTRO_RVS) VALUES ('V1', 1, 7, '220', 10, '2612345678', "
                     "'2026-02-15')"),
      QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF, NR_RF, DATA_RF, ID_LOTE, CANCELADO, "
                     "ID_LOTE_CANC, ARQ_XML_CANC, STATUS) VALUES ('V1', 'F1', '000000003999', "
                     "'2026-03-01', 29, -1, 30, 'RFCANF1V111122026031542001.xml', 'EP')")},
     "RFCANF1V111122026031542001.xml",
     "SELECT CANCELADO || '|' || DATA_CANCELAMENTO || '|' || STATUS FROM RVS_RF WHERE ID_RVS = "
     "'V1'",
     "1|{hoje}|PS",
     "Lote(s) consultado(s) com sucesso!"},
};

class ConsultaPortal : public AcompanhamentoPortal, public testing::WithParamInterface<CasoConsulta>
{
};

// The batch is listed alone with ACME as its party; ticked, "&Consultar" queries its protocol
// on the side's query pages with ACME's CNPJ, and the return file the portal gives is
// imported: one record registered, the batch row in PS, and the list built again is empty.
TEST_P(ConsultaPortal, consultaImportaORetorno)
{
    const CasoConsulta &c = GetParam();
    const QString lado = QLatin1String(c.lado);
    const QString modulo = lado == QLatin1String("RAS") ? QStringLiteral("/SiscoservAqui")
                                                        : QStringLiteral("/Siscoserv");
    GuardaJanelas guarda;
    for (const QString &sql : c.sementes)
        executa(sql);
    lotes->recebido(QLatin1String(c.protocolo), QLatin1String(c.envio), {QLatin1String(c.entrada)});

    abreForm(c.form);
    ASSERT_EQ(listados(), QStringList{"30"});
    EXPECT_EQ(frm->linhaDaLista(0).parte, "ACME DO BRASIL");
    marca({"30"});
    ASSERT_EQ(contador(), "1");
    clica("btnConsultar");

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    const QString fim = QString::fromUtf8(c.fim);
    ASSERT_EQ(tipos(), fim.isEmpty() ? "informacao" : "informacao,informacao")
        << relato().toStdString();
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(" Registrados: 1\r"))
        << roteiro.vistas[0].texto.toStdString();
    if (!fim.isEmpty()) {
        EXPECT_EQ(roteiro.vistas[1].texto, fim);
    }

    // The query of exactly this protocol, declared with ACME's CNPJ.
    EXPECT_EQ(paginasLote(), QStringList{modulo + "/loteInformarVendedorConsultar" + lado + ".do"})
        << relato().toStdString();
    EXPECT_EQ(declarantes(), QStringList{CnpjAcme});
    QStringList consultados;
    for (const auto &r : portal().requisicoes(modulo + "/submeteLoteDetalhaLote.do"))
        consultados << r.campos.value(QStringLiteral("nProtocolo"));
    EXPECT_EQ(consultados, QStringList{QLatin1String(c.protocolo)});
    // The return file kept beside the program, payment batches with their side's.
    EXPECT_TRUE(
        QFile::exists(arquivo("Protocolo_" + lado + '/' + QLatin1String(c.protocolo) + ".xml")));

    QString esperado = QString::fromUtf8(c.esperado);
    esperado.replace("{hoje}", agora().date().toString(Qt::ISODate));
    EXPECT_EQ(valor(QString::fromUtf8(c.conferencia)), esperado) << relato().toStdString();
    EXPECT_EQ(valor("SELECT STATUS FROM " + lado + "_LOTE WHERE ID_LOTE = 30"), "PS");
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_EQ(contador(), "0");
    EXPECT_FALSE(frm->inerte());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ConsultaPortal,
                         testing::ValuesIn(kConsultas),
                         [](const testing::TestParamInfo<CasoConsulta> &i) {
                             return std::string(i.param.nome);
                         });

// Three RAS batches ticked at once (F3): one typed by hand, a registration and a rectification.
// One "&Consultar" queries the three protocols in list order, each on its own portal window, and
// each return lands on its own record and batch row: the typed batch's record through its batch
// key, the registration's through its file, and the rectification, queried as one after two
// registrations, marks its record rectified today and keeps its number.
TEST_F(AcompanhamentoPortal, consultaDeTresLotesNumaRodada)
{
    GuardaJanelas guarda;
    const QString xmlR1 = QStringLiteral("RASR111122026031542001.xml");
    const QString xmlR2 = QStringLiteral("RASRETR211122026031542002.xml");
    const QString xmlR3 = QStringLiteral("RASR301102025101010001.xml");
    for (const QString &sql : {
             QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, PROTOCOLO, STATUS) VALUES (30, "
                            "'RASACMEDOBRASIL11122026031542.zip', 'IR2026000101', 'EP')"),
             QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RETIF, PROTOCOLO, STATUS) VALUES "
                            "(31, 'RARACMEDOBRASIL11122026031542.zip', 'RR2026000102', 'EP')"),
             QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (32, "
                            "'IR2025000777', 'EP')"),
             RasR1.arg(QStringLiteral("30"), "'" + xmlR1 + "'"),
             QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, "
                            "VR_TOTAL, NR_RAS, DATA_REGISTRO_RAS, RETIFICACAO, ID_LOTE, "
                            "ID_LOTE_RETIF, ARQ_XML_RETIF, STATUS) VALUES ('R2', 1, 7, '220', 10, "
                            "'2612345678', '2026-02-15', -1, 29, 31, '%1', 'EP')")
                 .arg(xmlR2),
             QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, "
                            "VR_TOTAL, ID_LOTE, STATUS) VALUES ('R3', 1, 7, '220', 10, 32, 'EP')"),
         })
        executa(sql);
    lotes->recebido("IR2026000101", "/SiscoservAqui/submeteLoteIncluirRAS.do", {xmlR1});
    lotes->recebido("RR2026000102", "/SiscoservAqui/submeteLoteRetificarRAS.do", {xmlR2});
    lotes->recebido("IR2025000777", "/SiscoservAqui/submeteLoteIncluirRAS.do", {xmlR3});
    // The rectified record keeps its number; the typed one gets a number of its own.
    const auto registrado = [](const QString &numero) {
        RegistroRetorno r;
        r.numeroRAS = numero;
        r.dataGeracao = QDate(2026, 12, 13);
        r.status = QStringLiteral("PS");
        return r;
    };
    lotes->desfecho(xmlR2, registrado(QStringLiteral("2612345678")));
    lotes->desfecho(xmlR3, registrado(QStringLiteral("2612340003")));

    abreForm("TfrmRAS_Protocolo");
    ASSERT_EQ(listados(), QStringList({"32", "30", "31"}));
    frm->marcaTodos();
    ASSERT_EQ(contador(), "3");
    clica("btnConsultar");

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    ASSERT_EQ(tipos(), "informacao,informacao,informacao") << relato().toStdString();
    for (const auto &v : std::as_const(roteiro.vistas))
        EXPECT_TRUE(v.texto.contains(" Registrados: 1\r")) << v.texto.toStdString();
    QStringList consultados;
    for (const auto &r : portal().requisicoes("/SiscoservAqui/submeteLoteDetalhaLote.do"))
        consultados << r.campos.value(QStringLiteral("nProtocolo"));
    EXPECT_EQ(consultados, QStringList({"IR2025000777", "IR2026000101", "RR2026000102"}));
    EXPECT_EQ(declarantes(), QStringList({CnpjAcme, CnpjAcme, CnpjAcme}));

    const QString hoje = agora().date().toString(Qt::ISODate);
    const QString campos = QStringLiteral(
        "SELECT NR_RAS || '|' || DATA_REGISTRO_RAS || '|' || COALESCE(RETIFICACAO, 0) || '|' || "
        "COALESCE(DATA_RETIFICACAO, '-') || '|' || STATUS FROM RAS WHERE ID_RAS = '%1'");
    EXPECT_EQ(valor(campos.arg("R1")), "0000004001|2026-12-13|0|-|PS");
    EXPECT_EQ(valor(campos.arg("R2")), "2612345678|2026-12-13|1|" + hoje + "|PS");
    EXPECT_EQ(valor(campos.arg("R3")), "2612340003|2026-12-13|0|-|PS");
    EXPECT_EQ(contaLinhas("RAS_LOTE", "STATUS = 'PS'"), 3);
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_FALSE(frm->inerte());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

// A batch in EP on a protocol form and the file of its record the picked return answers for.
struct CasoProcura
{
    const char *nome;
    const char *form;
    const char *tabelaLote;
    QStringList sementes; // the batch row (ID_LOTE 40) and its record
    RegistroRetorno retorno;
    const char *conferencia; // what the import wrote
    const char *esperado;
};
void PrintTo(const CasoProcura &c, std::ostream *os)
{
    *os << c.nome;
}

RegistroRetorno registrado(const char *arquivo, const char *numero, bool venda)
{
    RegistroRetorno r;
    r.nomeArquivo = QLatin1String(arquivo);
    (venda ? r.numeroRVS : r.numeroRAS) = QLatin1String(numero);
    r.dataGeracao = QDate(2026, 12, 12);
    r.status = QStringLiteral("PS");
    return r;
}

const CasoProcura kProcuras[] = {
    {"RegistroRVS",
     "TfrmRVS_Protocolo",
     "RVS_LOTE",
     {QStringLiteral("INSERT INTO RVS_LOTE (ID_LOTE, LOTE, PROTOCOLO, STATUS) VALUES (40, "
                     "'RVSACMEDOBRASIL11122026031542.zip', 'IR2026000201', 'EP')"),
      QStringLiteral("INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_ADQUIRENTE, ID_MOEDA, VR_TOTAL, "
                     "ID_LOTE, ARQ_XML, STATUS) VALUES ('V1', 1, 7, '220', 10, 40, "
                     "'RVSV111122026031542001.xml', 'EP')")},
     registrado("RVSV111122026031542001.xml", "2612345678", true),
     "SELECT NR_RVS || '|' || DATA_REGISTRO_RVS || '|' || STATUS FROM RVS WHERE ID_RVS = 'V1'",
     "2612345678|2026-12-12|PS"},
    // Typed by hand: the picked answer lands on the record tied by the batch key.
    {"ProtocoloDigitadoRAS",
     "TfrmRAS_Protocolo",
     "RAS_LOTE",
     {QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (40, "
                     "'IR2025000778', 'EP')"),
      RasR1.arg(QStringLiteral("40"), QStringLiteral("NULL"))},
     registrado("RASR101102025101010001.xml", "2612345670", false),
     "SELECT NR_RAS || '|' || DATA_REGISTRO_RAS || '|' || STATUS FROM RAS WHERE ID_RAS = 'R1'",
     "2612345670|2026-12-12|PS"},
};

class ProcuraXML : public AcompanhamentoPortal, public testing::WithParamInterface<CasoProcura>
{
};

// "Procurar XML..." on the listed batch: the file dialog, answered with a return file the test
// wrote, and its import on the hidden portal window (no request to the portal). The record gets
// the number and date of its file, the batch row PS, and the batch leaves the list.
TEST_P(ProcuraXML, importaORetornoEscolhido)
{
    const CasoProcura &c = GetParam();
    GuardaJanelas guarda;
    for (const QString &sql : c.sementes)
        executa(sql);
    const QString retorno = escreve(QStringLiteral("escolhido.xml"), escreveRetorno({c.retorno}));

    abreForm(c.form);
    ASSERT_EQ(listados(), QStringList{"40"});
    QAction *procurar = frm->menuLote()->findChild<QAction *>(QStringLiteral("ProcurarXML"));
    ASSERT_TRUE(procurar);
    roteiro.respostas << retorno;
    procurar->trigger();

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    ASSERT_EQ(tipos(), "abreArquivo,informacao") << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].titulo, "Informar Arquivo XML de Retorno do Lote...");
    EXPECT_TRUE(roteiro.vistas[1].texto.contains(" Registrados: 1\r"))
        << roteiro.vistas[1].texto.toStdString();
    EXPECT_TRUE(portal().requisicoes().isEmpty()) << relato().toStdString();

    EXPECT_EQ(valor(QString::fromUtf8(c.conferencia)), QString::fromUtf8(c.esperado));
    EXPECT_EQ(valor(QStringLiteral("SELECT STATUS FROM %1 WHERE ID_LOTE = 40").arg(c.tabelaLote)),
              "PS");
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_FALSE(frm->inerte());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ProcuraXML,
                         testing::ValuesIn(kProcuras),
                         [](const testing::TestParamInfo<CasoProcura> &i) {
                             return std::string(i.param.nome);
                         });

} // namespace
