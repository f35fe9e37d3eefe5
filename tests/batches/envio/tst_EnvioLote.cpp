// "&Enviar Lote" at the end of a run, as the program does it: the batches go through the
// portal's launcher (the module beside the executable, loaded on the first launch) to the
// fake portal, which checks the declarant typed and the upload page of each batch's kind and
// issues the protocol of that kind; the protocol lands on the batch row by the kind's column.
#include "batches/envio/EnvioLote.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "records/nucleo/EstadoRegistro.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/portal/fake/GuardaJanelas.h"
#include "tests/portal/fake/PortalFalso.h"
#include "tests/portal/fake/PortalLotes.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

const QString CnpjAcme = QStringLiteral("11111111000191");
const QString CnpjBeta = QStringLiteral("22222222000191");

PortalFalso &portalDaExecucao()
{
    static PortalFalso p;
    return p;
}

class EnvioLote : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=30\r\n");
        portal().reinicia();
        lotes = std::make_unique<PortalLotes>(portal());
        sessao().sHostLogon = portal().hostLogon();
        sessao().sHostAplicacao = portal().hostAplicacao();
        sessao().lMsgBrowser = true;
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (1, '" + CnpjAcme +
                "', 'ACME DO BRASIL')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (2, '" + CnpjBeta +
                "', 'BETA LTDA')");
    }
    void TearDown() override
    {
        lotes.reset();
        portal().reinicia();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }

    static PortalFalso &portal() { return portalDaExecucao(); }

    // A batch as a run leaves it: its ZIP in the side's batch folder and its batch row.
    LoteGerado lote(TipoArquivo tipo,
                    int idLote,
                    const QString &coluna,
                    const QString &zip,
                    const QString &cnpj,
                    const QStringList &arquivos)
    {
        const QString pasta =
            definicaoArquivo(tipo).venda ? QStringLiteral("RVS/") : QStringLiteral("RAS/");
        escreve(pasta + zip, zipCom(arquivos));
        const QString tabela =
            definicaoArquivo(tipo).venda ? QStringLiteral("RVS_LOTE") : QStringLiteral("RAS_LOTE");
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, %2, DATA_PROCESSAMENTO) VALUES (%3, "
                               "'%4', CURRENT_DATE)")
                    .arg(tabela, coluna)
                    .arg(idLote)
                    .arg(zip));
        return LoteGerado{tipo, idLote, arquivo(pasta), zip, cnpj, arquivos};
    }

    static ResultadoExecucao execucao(const QList<LoteGerado> &lotesGerados)
    {
        ResultadoExecucao r;
        r.lotes = lotesGerados;
        r.concluida = true;
        for (const LoteGerado &l : lotesGerados)
            r.gravados += int(l.arquivos.size());
        return r;
    }

    // The end-of-run box answered "&Enviar Lote", handed over to the portal.
    void enviaPeloPortal(const ResultadoExecucao &r)
    {
        roteiro.respostas << 2;
        EXPECT_EQ(concluiExecucao(r, entregaPeloPortal()), EscolhaConclusao::EnviarLote);
    }

    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }

    QString textos() const { return roteiro.textos().join('\n'); }

    // The declarant typed for each upload, in order.
    QStringList declarantes() const
    {
        QStringList l;
        for (const auto &r : portal().requisicoes())
            if (r.caminho.endsWith(QLatin1String("/submeteLoteSetarVendedor.do")))
                l << r.campos.value(QStringLiteral("cpfjVendedor"));
        return l;
    }

    std::unique_ptr<PortalLotes> lotes;
};

// Runs of several kinds, handed over one after the other as the user would: a rectification
// batch, then two registration batches of two parties of the same side, then a payment batch.
// Each upload goes with its own party's CNPJ/CPF to its own kind's page; each protocol is of
// the batch's kind and lands on its own row through its own column. The rectification handed
// over first leaves nothing behind: the registration batches after it are found in LOTE with an
// "IR" protocol, the payment batch in LOTE_RP with "IP".
TEST_F(EnvioLote, cadaLoteComSuaParteESeuTipo)
{
    GuardaJanelas guarda;
    executa("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE_RETIF, ARQ_XML_RETIF) VALUES ('R1', "
            "1, 1, 'RASRETR11111220260315420.xml')");
    executa("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE, ARQ_XML) VALUES ('R2', 1, 2, "
            "'RASR21112202603154301.xml')");
    executa("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE, ARQ_XML) VALUES ('R3', 2, 3, "
            "'RASR31112202603154302.xml')");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_LOTE, ARQ_XML) VALUES ('R2', '1', 4, "
            "'RP1R21112202603154403.xml')");

    const LoteGerado retificacao = lote(TipoArquivo::RetificacaoRAS,
                                        1,
                                        "LOTE_RETIF",
                                        "RARACMEDOBRAS11122026031542.zip",
                                        CnpjAcme,
                                        {"RASRETR11111220260315420.xml"});
    const LoteGerado acme = lote(TipoArquivo::RegistroRAS,
                                 2,
                                 "LOTE",
                                 "RASACMEDOBRAS11122026031543.zip",
                                 CnpjAcme,
                                 {"RASR21112202603154301.xml"});
    const LoteGerado beta = lote(TipoArquivo::RegistroRAS,
                                 3,
                                 "LOTE",
                                 "RASBETALTDA11122026031543.zip",
                                 CnpjBeta,
                                 {"RASR31112202603154302.xml"});
    const LoteGerado pagamento = lote(TipoArquivo::RegistroRP,
                                      4,
                                      "LOTE_RP",
                                      "RPACMEDOBRAS11122026031544.zip",
                                      CnpjAcme,
                                      {"RP1R21112202603154403.xml"});

    enviaPeloPortal(execucao({retificacao}));
    enviaPeloPortal(execucao({acme, beta}));
    enviaPeloPortal(execucao({pagamento}));

    EXPECT_EQ(guarda.fechadas(), 0) << textos().toStdString();
    EXPECT_EQ(declarantes(), QStringList({CnpjAcme, CnpjAcme, CnpjBeta, CnpjAcme}));
    // Three end-of-run boxes, one closing message per upload, nothing else.
    QStringList tipos;
    for (const auto &v : roteiro.vistas)
        tipos << v.tipo;
    EXPECT_EQ(tipos.join(','),
              "mensagem,informacao,mensagem,informacao,informacao,mensagem,informacao")
        << textos().toStdString();

    struct Esperado
    {
        LoteGerado lote;
        QString prefixo;
    };
    for (const Esperado &e : {Esperado{retificacao, "RR"},
                              Esperado{acme, "IR"},
                              Esperado{beta, "IR"},
                              Esperado{pagamento, "IP"}}) {
        SCOPED_TRACE(e.lote.zip.toStdString());
        const QString protocolo = valor(
            QStringLiteral("SELECT PROTOCOLO FROM RAS_LOTE WHERE ID_LOTE = %1").arg(e.lote.idLote));
        EXPECT_EQ(protocolo.left(2), e.prefixo);
        EXPECT_EQ(valor(QStringLiteral("SELECT STATUS FROM RAS_LOTE WHERE ID_LOTE = %1")
                            .arg(e.lote.idLote)),
                  "EP");
        // The file uploaded under that protocol is the batch's own ZIP.
        EXPECT_EQ(lotes->entradas(protocolo), e.lote.arquivos);
    }
    // The batch's records follow it.
    EXPECT_EQ(valor("SELECT LIST(ID_RAS || STATUS, ',') FROM (SELECT ID_RAS, STATUS FROM RAS "
                    "ORDER BY ID_RAS)"),
              "R1EP,R2EP,R3EP");
    EXPECT_EQ(valor("SELECT STATUS FROM RAS_RP"), "EP");
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

// The sale side, and amendment kinds on the way: an RVS amendment-rectification batch, then an
// RVS registration batch, then an RF registration batch. The session's browser messages are
// off: the uploads end without their closing message.
TEST_F(EnvioLote, ladoDaVendaDepoisDeUmaRetificacaoDeAditivo)
{
    GuardaJanelas guarda;
    sessao().lMsgBrowser = false;
    executa("INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_LOTE, ARQ_XML) VALUES ('V1', 2, 2, "
            "'RVSV11112202603154301.xml')");
    executa("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, ID_LOTE_ADITIVO_RETIF, "
            "ARQ_XML_ADITIVO_RETIF) VALUES ('V1', 1, 1, 'RVSADTRT1V11112202603154200.xml')");
    executa("INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_LOTE, ARQ_XML) VALUES ('V1', '1', 3, "
            "'RF1V11112202603154402.xml')");
    const LoteGerado aditivo = lote(TipoArquivo::RetifAditivoRVS,
                                    1,
                                    "LOTE_ADITIVO_RETIF",
                                    "RVRDBETALTDA11122026031542.zip",
                                    CnpjBeta,
                                    {"RVSADTRT1V11112202603154200.xml"});
    const LoteGerado registro = lote(TipoArquivo::RegistroRVS,
                                     2,
                                     "LOTE",
                                     "RVSBETALTDA11122026031543.zip",
                                     CnpjBeta,
                                     {"RVSV11112202603154301.xml"});
    const LoteGerado fatura = lote(TipoArquivo::RegistroRF,
                                   3,
                                   "LOTE_RF",
                                   "RFBETALTDA11122026031544.zip",
                                   CnpjBeta,
                                   {"RF1V11112202603154402.xml"});
    enviaPeloPortal(execucao({aditivo}));
    enviaPeloPortal(execucao({registro}));
    enviaPeloPortal(execucao({fatura}));

    EXPECT_EQ(guarda.fechadas(), 0) << textos().toStdString();
    EXPECT_EQ(declarantes(), QStringList({CnpjBeta, CnpjBeta, CnpjBeta}));
    EXPECT_EQ(roteiro.vistas.size(), 3) << textos().toStdString(); // the three end-of-run boxes
    const QString protocolos = valor("SELECT LIST(ID_LOTE || SUBSTRING(PROTOCOLO FROM 1 FOR 2) "
                                     "|| STATUS, ',') FROM (SELECT * FROM RVS_LOTE ORDER BY "
                                     "ID_LOTE)");
    EXPECT_EQ(protocolos, "1RAEP,2IREP,3IFEP") << textos().toStdString();
    EXPECT_EQ(valor("SELECT STATUS FROM RVS_OPERACAO"), "EP");
    EXPECT_EQ(valor("SELECT STATUS FROM RVS"), "EP");
    EXPECT_EQ(valor("SELECT STATUS FROM RVS_RF"), "EP");
}

// A batch the portal refuses (its ZIP is gone): after the portal's own message, the folder box
// names the batch, ERRO.LOG keeps it, and the batches after it are not handed over.
TEST_F(EnvioLote, loteRecusadoParaOsSeguintes)
{
    const LoteGerado sumiu = lote(TipoArquivo::RegistroRAS,
                                  1,
                                  "LOTE",
                                  "RASACMEDOBRAS11122026031542.zip",
                                  CnpjAcme,
                                  {"RASR11112202603154200.xml"});
    const LoteGerado seguinte = lote(TipoArquivo::RegistroRAS,
                                     2,
                                     "LOTE",
                                     "RASBETALTDA11122026031542.zip",
                                     CnpjBeta,
                                     {"RASR21112202603154201.xml"});
    ASSERT_TRUE(QFile::remove(sumiu.pasta + sumiu.zip));

    enviaPeloPortal(execucao({sumiu, seguinte}));

    ASSERT_EQ(roteiro.vistas.size(), 3) << textos().toStdString();
    EXPECT_EQ(roteiro.vistas[1].tipo, "erro"); // the portal's refusal
    EXPECT_EQ(roteiro.vistas[2].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[2].texto,
              "OCORREU UM ERRO AO ABRIR O ARQUIVO / PASTA\rPor favor entre em contato com o "
              "suporte técnico\rERRO: O portal recusou o lote RASACMEDOBRAS11122026031542.zip");
    QFile log(arquivo("ERRO.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll())
            .startsWith(definicaoArquivo(TipoArquivo::RegistroRAS).unidade +
                        " - ERRO: O portal recusou o lote RASACMEDOBRAS11122026031542.zip"));
    EXPECT_TRUE(portal().requisicoes().isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(PROTOCOLO) FROM RAS_LOTE"), "0");
}

// The whole way, as a batch form runs it: the run writes the files of two acquirers' records,
// zips them per acquirer into batches that the registry's layout accepts, and "&Enviar Lote"
// uploads each with its acquirer's CNPJ/CPF; the protocols land on the run's own batch rows and
// its records.
TEST_F(EnvioLote, daGeracaoAoPortal)
{
    GuardaJanelas guarda;
    RestauraAmbiente restaura;
    QDateTime momento(QDate(2026, 12, 11), QTime(3, 15, 42));
    ambiente().relogio = [&momento] {
        momento = momento.addMSecs(7);
        return momento;
    };
    for (const char *sql : {"INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE) VALUES ('R1', 1)",
                            "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE) VALUES ('R2', 1)",
                            "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE) VALUES ('R3', 2)"})
        executa(sql);
    QList<LinhaExecucao> linhas;
    for (const auto &[id, parte, nome] : {std::tuple{"R1", 1, "ACME DO BRASIL"},
                                          std::tuple{"R2", 1, "ACME DO BRASIL"},
                                          std::tuple{"R3", 2, "BETA LTDA"}})
        linhas.append(
            LinhaExecucao{parte, QString::fromUtf8(nome), true, {QString::fromUtf8(id)}, {}});
    const auto gera = [](QSqlDatabase db, const LinhaExecucao &linha) {
        const QString id = linha.chave.value(0).toString();
        ResultadoRegistro r;
        r.arquivo.emplace(
            DocumentoXml(QStringLiteral("IncluirRAS"), QStringLiteral("incluir_RAS.xsd")));
        ElementoXml &raiz = *r.arquivo->documento.raiz;
        raiz.define(QStringLiteral("NumeroRASEmpresa"), id);
        raiz.define(QStringLiteral("NomeVendedor"), QStringLiteral("GLOBEX CORPORATION"));
        raiz.define(QStringLiteral("EnderecoVendedor"), QStringLiteral("1 Main Street"));
        raiz.define(QStringLiteral("CodigoPaisVendedor"), QStringLiteral("249"));
        raiz.define(QStringLiteral("IdentificadorFiscal"))
            .define(QStringLiteral("Nif"), QStringLiteral("US123"));
        raiz.define(QStringLiteral("TipoVinculacao"), QStringLiteral("0"));
        ElementoXml &op = raiz.adiciona(QStringLiteral("Operacao"));
        op.define(QStringLiteral("NumeroOperacaoEmpresa"), QStringLiteral("1"));
        op.define(QStringLiteral("CodigoNbs"), QStringLiteral("101011100"));
        op.define(QStringLiteral("CodigoPaisDestino"), QStringLiteral("249"));
        op.define(QStringLiteral("ModoPrestacao"), QStringLiteral("1"));
        op.define(QStringLiteral("DataInicio"), QStringLiteral("2026-01-05"));
        op.define(QStringLiteral("DataConclusao"), QStringLiteral("2026-03-31"));
        op.define(QStringLiteral("Valor"), QStringLiteral("1234.5"));
        raiz.define(QStringLiteral("InfoComplementar"));
        raiz.define(QStringLiteral("CodigoMoeda"), QStringLiteral("220"));
        r.arquivo->chaveNome = id;
        const QDateTime dh = agora();
        r.arquivo->carimba = [db, id, dh](int idLote, const QString &arquivo) {
            poeNoLote(db,
                      ladoRAS(),
                      AlvoEstado::Registro,
                      {id},
                      Movimento::Registro,
                      idLote,
                      arquivo,
                      dh);
        };
        return r;
    };
    const ResultadoExecucao r = geraLotes(banco(), TipoArquivo::RegistroRAS, linhas, gera);
    ASSERT_TRUE(r.concluida) << textos().toStdString();
    ASSERT_EQ(r.lotes.size(), 2);
    for (const LoteGerado &l : r.lotes)
        EXPECT_TRUE(zipLoteAceito(l.pasta + l.zip, ContextoValidacao{l.cnpjCpf, {}}));

    enviaPeloPortal(r);

    EXPECT_EQ(guarda.fechadas(), 0) << textos().toStdString();
    EXPECT_EQ(declarantes(), QStringList({CnpjAcme, CnpjBeta}));
    for (const LoteGerado &l : r.lotes) {
        SCOPED_TRACE(l.zip.toStdString());
        const QString protocolo =
            valor(QStringLiteral("SELECT PROTOCOLO FROM RAS_LOTE WHERE LOTE = '%1'").arg(l.zip));
        EXPECT_EQ(protocolo.left(2), "IR");
        EXPECT_EQ(lotes->entradas(protocolo), l.arquivos);
    }
    EXPECT_EQ(valor("SELECT LIST(ID_RAS || STATUS, ',') FROM (SELECT ID_RAS, STATUS FROM RAS "
                    "ORDER BY ID_RAS)"),
              "R1EP,R2EP,R3EP");
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
}

} // namespace
