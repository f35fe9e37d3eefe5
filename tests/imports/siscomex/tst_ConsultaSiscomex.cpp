// The Siscomex declaration download: the checks and texts of a request, the request bodies, the
// identifiers cut from the query answer and the file names (without a service), then whole runs
// against the fake service over HTTPS with the user's certificate.
#include "base/dados/uDM.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "imports/nucleo/ConsultaSiscomex.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "tests/imports/siscomex/SiscomexFalso.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The download with its warnings in the script's boxes.
std::optional<DownloadSiscomex> baixaNaJanela(QSqlDatabase db, const PedidoSiscomex &pedido)
{
    return baixaDeclaracoesSiscomex(db, pedido, interlocutorDaJanela());
}

} // namespace

namespace {

const QString avisoCertificado =
    QStringLiteral("Ocorreu um erro na leitura do Certificado Digital!\rImportação não realizada.");

// ----- the request, without a service ---------------------------------------------------------

struct CasoValidacao
{
    const char *nome;
    PedidoSiscomex pedido;
    QString texto;
};

class ValidacaoSiscomex : public testing::TestWithParam<CasoValidacao>
{
};

TEST_P(ValidacaoSiscomex, textoNaOrdem)
{
    EXPECT_EQ(validaPedidoSiscomex(GetParam().pedido), GetParam().texto);
}

const QDate d1(2026, 12, 1);
const QDate d3(2026, 12, 3);

INSTANTIATE_TEST_SUITE_P(
    Casos,
    ValidacaoSiscomex,
    testing::Values(
        CasoValidacao{"nada", {}, "Por favor informe o Número da DI ou o período a ser importado."},
        CasoValidacao{"soUmaData",
                      {{}, d1, {}, {}},
                      "Por favor informe o Número da DI ou o período a ser importado."},
        // The party asks for a period even when a DI number is typed.
        CasoValidacao{"clienteSemPeriodo",
                      {"2612345678", {}, {}, "7"},
                      "Por favor informe o período a ser pesquisado."},
        CasoValidacao{
            "diIncompleta", {"26123", {}, {}, {}}, "Número da DI inválido: informe os 10 dígitos."},
        CasoValidacao{"diComOutrosCaracteres",
                      {"../../x.ab", {}, {}, {}},
                      "Número da DI inválido: informe os 10 dígitos."},
        CasoValidacao{"periodoInvertido",
                      {{}, d3, d1, {}},
                      "Data Final deve ser MAIOR ou IGUAL à Data Inicial!"},
        CasoValidacao{"di", {"2612345678", {}, {}, {}}, ""},
        CasoValidacao{"periodoComCliente", {{}, d1, d3, "7"}, ""}),
    [](const auto &i) { return i.param.nome; });

TEST(RequisicaoSiscomex, passosCamposECorpos)
{
    EXPECT_EQ(passosSiscomex({{}, d1, d3, {}}), (QList<QDate>{d1, d1.addDays(1), d3}));
    EXPECT_EQ(passosSiscomex({{}, d1, d1, {}}), QList<QDate>{d1});
    EXPECT_EQ(passosSiscomex({"2612345678", {}, {}, {}}), QList<QDate>{QDate()});

    using Campo = QPair<QString, QString>;
    EXPECT_EQ(campoImportador(" 11222333000181 "), Campo("cnpjImport", "11.222.333/0001-81"));
    EXPECT_EQ(campoImportador("12345678901"), Campo("cpfImport", "123.456.789-01"));
    for (const char *outro : {"", "   ", "1122233300018", "123456789012345"})
        EXPECT_FALSE(campoImportador(outro).has_value()) << outro;

    const PedidoSiscomex di{"2612345678", {}, {}, {}};
    const PedidoSiscomex periodo{{}, d1, d3, {}};
    EXPECT_EQ(corpoConsultaDI(di, {}, std::nullopt), QByteArray("nrDeclaracao=2612345678"));
    EXPECT_EQ(corpoConsultaDI(periodo, d1, std::nullopt),
              QByteArray("inicioConsulta=01%2F12%2F2026&fimConsulta=01%2F12%2F2026"));
    EXPECT_EQ(corpoConsultaDI(periodo, d3, campoImportador("11222333000181")),
              QByteArray("cnpjImport=11.222.333%2F0001-81&inicioConsulta=03%2F12%2F2026&"
                         "fimConsulta=03%2F12%2F2026"));
    EXPECT_EQ(corpoConsultaXml(di, {}), QByteArray("xml=2612345678%4000"));
    EXPECT_EQ(corpoConsultaXml(periodo, {"AAAAAAAAAAAAAA1", "AAAAAAAAAAAAAA2"}),
              QByteArray("xml=AAAAAAAAAAAAAA1&xml=AAAAAAAAAAAAAA2"));
    EXPECT_EQ(corpoConsultaXml(periodo, {}), QByteArray());
}

TEST(RequisicaoSiscomex, identificadoresDaRespostaDaConsulta)
{
    // Tabs are removed before the cut; each line gives at most one identifier; a line where the
    // text starts too early to hold one gives none.
    const QByteArray resposta =
        "<table>\n"
        "\t<input value=\"2612345678000\t01\" id=\"diXml0\"/>\r\n"
        "<td>sem identificador</td>\n"
        "<i id=\"diXml9\">\n"
        "<input value=\"261234567900002\" id=\"diXml1\"/><b id=\"diXml2\">\n";
    EXPECT_EQ(identificadoresDI(resposta), (QStringList{"261234567800001", "261234567900002"}));
    EXPECT_TRUE(identificadoresDI("<html>nenhuma DI</html>").isEmpty());
}

TEST(RequisicaoSiscomex, nomesDosArquivosSoDeDigitosOuDaChave)
{
    EXPECT_EQ(nomeArquivoSiscomex({"2612345678", {}, {}, {}}, {}, std::nullopt), "2612345678.xml");
    EXPECT_EQ(nomeArquivoSiscomex({{}, d1, d3, {}}, d3, std::nullopt), "GERAL_03122026.xml");
    EXPECT_EQ(nomeArquivoSiscomex({{}, d1, d3, " 0042 "}, d1, qint64(42)), "42_01122026.xml");
    // Whatever was typed, a name that could leave XML_DI is never made.
    EXPECT_THROW(nomeArquivoSiscomex({"../../a.xm", {}, {}, {}}, {}, std::nullopt), Erro);
    EXPECT_THROW(nomeArquivoSiscomex({{}, d1, d3, {}}, QDate(), std::nullopt), Erro);
}

// ----- whole runs against the fake service ----------------------------------------------------

class DownloadSiscomex_ : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        servico = std::make_unique<SiscomexFalso>(certificados());
        Ajustes::grava("SERVICOS", "SISCOMEX", servico->endereco());
        Ajustes::grava("SERVICOS", "TEMPO_LIMITE", "20000");
        ambiente().escolheCertificado = [this]() -> std::optional<CertificadoEscolhido> {
            ++escolhas;
            return escolha;
        };
        // The run's temporary folder is one of the test's own, so that anything left there shows.
        ASSERT_TRUE(temporaria.isValid());
        tmpAnterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporaria.path()));
    }
    void TearDown() override
    {
        // No key or certificate file stays in the program folder or the temporary folder.
        EXPECT_EQ(arquivosComChave(pasta()), QStringList());
        EXPECT_EQ(QDir(temporaria.path())
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
        qputenv("TMPDIR", tmpAnterior);
        servico.reset();
        TesteBanco::TearDown();
    }

    static const CertificadosSiscomex &certificados() { return CertificadosSiscomex::daExecucao(); }

    static QStringList arquivosComChave(const QString &raiz)
    {
        QStringList achados;
        QDirIterator it(raiz, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            const QString sufixo = QFileInfo(f).suffix().toLower();
            QFile arq(f);
            const bool pem = arq.open(QIODevice::ReadOnly) && arq.readAll().contains("-----BEGIN");
            if (pem || QStringList{"pfx", "p12", "pem", "key", "crt"}.contains(sufixo))
                achados << QDir(raiz).relativeFilePath(f);
        }
        return achados;
    }

    QStringList xmlDI() const { return QDir(arquivo("XML_DI")).entryList(QDir::Files, QDir::Name); }

    std::optional<CertificadoEscolhido> escolha =
        CertificadoEscolhido{certificados().pfxUsuario, certificados().senhaUsuario};
    int escolhas = 0;
    std::unique_ptr<SiscomexFalso> servico;
    QTemporaryDir temporaria;
    QByteArray tmpAnterior;
};

TEST_F(DownloadSiscomex_, umaDiPeloNumero)
{
    servico->declaracaoPorNumero("2612345678", declaracaoTeste("2612345678"));
    const auto r = baixaNaJanela(banco(), {"2612345678", {}, {}, {}});
    ASSERT_TRUE(r.has_value()) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(r->arquivos, QStringList{arquivo("XML_DI/2612345678.xml")});
    EXPECT_FALSE(r->diaFalho.isValid());
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(roteiro.vistas.size(), 0);

    EXPECT_EQ(servico->caminhos(),
              (QStringList{"GET /siscomexImpweb-7/private_siscomeximpweb_inicio.do",
                           "GET /importacaoweb-7/ConsultarDIMenu.do",
                           "POST /importacaoweb-7/ConsultarDI.do",
                           "POST /importacaoweb-7/ConsultarDiXml.do"}));
    const auto req = servico->requisicoes();
    EXPECT_EQ(req[2].campos.value("nrDeclaracao"), QStringList{"2612345678"});
    EXPECT_EQ(req[3].campos.value("xml"), QStringList{"2612345678@00"});
    for (const auto &q : req) {
        EXPECT_EQ(q.titular, "Importadora Teste"); // the chosen certificate, at every request
        EXPECT_EQ(q.userAgent, "Praventum");
    }
    // The cookie the first page set goes with the pass's other requests.
    EXPECT_TRUE(req[0].sessao.isEmpty());
    EXPECT_EQ(req[1].sessao, "S1");
    EXPECT_EQ(req[3].sessao, "S1");

    QFile f(r->arquivos.value(0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<numeroDI>2612345678</numeroDI>"));
    EXPECT_EQ(andamento.textoAguarde(), "Importando arquivo XML da DI 2612345678");
}

TEST_F(DownloadSiscomex_, periodoDeTresDiasComUmDiaVazio)
{
    servico->declaracaoDoDia("01/12/2026", "261234567800001", declaracaoTeste("2612345678"));
    servico->declaracaoDoDia("01/12/2026", "261234567900002", declaracaoTeste("2612345679"));
    servico->declaracaoDoDia("03/12/2026", "261234568000003", declaracaoTeste("2612345680"));
    const auto r = baixaNaJanela(banco(), {{}, d1, d3, {}});
    ASSERT_TRUE(r.has_value()) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(
        r->arquivos,
        (QStringList{arquivo("XML_DI/GERAL_01122026.xml"), arquivo("XML_DI/GERAL_03122026.xml")}));
    EXPECT_EQ(xmlDI(), (QStringList{"GERAL_01122026.xml", "GERAL_03122026.xml"}));
    EXPECT_EQ(escolhas, 1);

    // The empty day queried and nothing downloaded for it; each pass its own session.
    QStringList dias, downloads, sessoes;
    for (const auto &q : servico->requisicoes()) {
        if (q.caminho.endsWith("ConsultarDI.do"))
            dias << q.campos.value("inicioConsulta").value(0);
        if (q.caminho.endsWith("ConsultarDiXml.do")) {
            downloads << q.campos.value("xml").join(',');
            sessoes << q.sessao;
        }
        EXPECT_FALSE(q.campos.contains("cnpjImport"));
    }
    EXPECT_EQ(dias, (QStringList{"01/12/2026", "02/12/2026", "03/12/2026"}));
    EXPECT_EQ(downloads, (QStringList{"261234567800001,261234567900002", "261234568000003"}));
    EXPECT_EQ(sessoes, (QStringList{"S1", "S3"}));

    QFile f(r->arquivos.value(0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dia1 = f.readAll();
    EXPECT_TRUE(dia1.contains("2612345678") && dia1.contains("2612345679"));
}

// "Cancelar" on the bar: the run stops before the next request, the days saved stay; pressed
// before anything was saved, nothing is returned and nothing is shown.
TEST_F(DownloadSiscomex_, cancelarParaEntreRequisicoes)
{
    servico->declaracaoDoDia("01/12/2026", "261234567800001", declaracaoTeste("2612345678"));
    servico->declaracaoDoDia("03/12/2026", "261234568000003", declaracaoTeste("2612345680"));
    for (const int cancelaNoPasso : {2, 1}) {
        SCOPED_TRACE(cancelaNoPasso);
        andamento.cancelar = false;
        andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
            if (p.tipo == "avanca" && p.posicao == cancelaNoPasso)
                andamento.cancelar = true;
        };
        const int antes = int(servico->requisicoes().size());
        roteiro.vistas.clear();
        const auto r = baixaNaJanela(banco(), {{}, d1, d3, {}});
        EXPECT_TRUE(andamento.cancelamentoOferecido);
        EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('|').toStdString();
        QStringList dias;
        for (const auto &q : servico->requisicoes().mid(antes))
            if (q.caminho.endsWith("ConsultarDI.do"))
                dias << q.campos.value("inicioConsulta").value(0);
        if (cancelaNoPasso == 2) {
            ASSERT_TRUE(r.has_value());
            EXPECT_TRUE(r->cancelado);
            EXPECT_EQ(r->arquivos, QStringList{arquivo("XML_DI/GERAL_01122026.xml")});
            EXPECT_EQ(dias, QStringList{"01/12/2026"});
        } else {
            EXPECT_FALSE(r.has_value());
            EXPECT_EQ(dias, QStringList());
            EXPECT_EQ(andamento.textoAguarde(), QString());
        }
        EXPECT_FALSE(andamento.barraAberta());
    }
}

TEST_F(DownloadSiscomex_, periodoDeUmCliente)
{
    // A party with a CNPJ restricts the query; one whose number is blank or of another length
    // does not. The file is named by the party's key in either case; an unknown key is GERAL.
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (7, 'ACME', "
            "'11222333000181')");
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (8, 'SEM NUMERO', '')");
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (9, 'CURTO', '1234')");
    servico->declaracaoDoDia("01/12/2026", "261234567800001", declaracaoTeste("2612345678"));
    struct Caso
    {
        QString cliente;
        QString arquivo;
        QStringList cnpj;
    };
    for (const Caso &c : {Caso{" 7", "7_01122026.xml", {"11.222.333/0001-81"}},
                          Caso{"8", "8_01122026.xml", {}},
                          Caso{"9", "9_01122026.xml", {}},
                          Caso{"99", "GERAL_01122026.xml", {}}}) {
        const int antes = servico->requisicoes().size();
        const auto r = baixaNaJanela(banco(), {{}, d1, d1, c.cliente});
        ASSERT_TRUE(r.has_value()) << c.cliente.toStdString();
        EXPECT_EQ(r->arquivos, QStringList{arquivo("XML_DI/" + c.arquivo)});
        const auto req = servico->requisicoes();
        EXPECT_EQ(req.value(antes + 2).campos.value("cnpjImport"), c.cnpj)
            << c.cliente.toStdString();
    }
}

TEST_F(DownloadSiscomex_, falhaNoSegundoDiaGuardaOPrimeiro)
{
    servico->declaracaoDoDia("01/12/2026", "261234567800001", declaracaoTeste("2612345678"));
    servico->declaracaoDoDia("03/12/2026", "261234568000003", declaracaoTeste("2612345680"));
    servico->falhaNoDia("02/12/2026");
    const auto r = baixaNaJanela(banco(), {{}, d1, d3, {}});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->arquivos, QStringList{arquivo("XML_DI/GERAL_01122026.xml")});
    EXPECT_EQ(r->diaFalho, d1.addDays(1));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "Não foi possível obter as DIs do dia 02/12/2026; as DIs dos dias anteriores serão "
        "importadas.\rERRO: "))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_TRUE(roteiro.vistas[0].texto.contains("500"));
    // The run ends at the failing day.
    for (const auto &q : servico->requisicoes())
        EXPECT_NE(q.campos.value("inicioConsulta").value(0), "03/12/2026");
    QFile log(arquivo("ERRO.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("uImportarSISCOMEX - ERRO: "));
}

TEST_F(DownloadSiscomex_, falhaAntesDoPrimeiroArquivoNaoDevolveNada)
{
    // The service down on the first day, an answer that is not the declaration list, a
    // redirection off the service: the error box, and nothing to import.
    struct Caso
    {
        const char *nome;
        std::function<void(SiscomexFalso &)> prepara;
        const char *trecho;
    };
    const QList<Caso> casos{
        {"erroHttp", [](SiscomexFalso &s) { s.falhaNoDia("01/12/2026"); }, "500"},
        {"naoXml",
         [](SiscomexFalso &s) { s.respostaDownload("Sessão expirada, entre novamente"); },
         "não é um XML válido"},
        {"pagina",
         [](SiscomexFalso &s) { s.respostaDownload("<html><body>Sessão expirada</body></html>"); },
         "não é uma lista de declarações"},
        {"comDtd",
         [](SiscomexFalso &s) {
             s.respostaDownload("<?xml version=\"1.0\"?><!DOCTYPE ListaDeclaracoes [<!ENTITY x "
                                "SYSTEM \"file:///etc/passwd\">]><ListaDeclaracoes>&x;"
                                "</ListaDeclaracoes>");
         },
         "DOCTYPE"},
        // About 1 MB of attributes: refused at once, nothing saved.
        {"atributosDemais",
         [](SiscomexFalso &s) {
             QString atributos;
             for (int i = 0; i < 80000; ++i)
                 atributos += QStringLiteral(" a%1='x'").arg(i);
             s.respostaDownload(
                 ("<ListaDeclaracoes><declaracao" + atributos + "/></ListaDeclaracoes>").toUtf8());
         },
         "mais de 32 atributos (linha 1)"},
        {"outroHost",
         [](SiscomexFalso &s) { s.redirecionaInicio("https://localhost.invalid/roubo"); },
         "redirecionou"},
        {"semTls",
         [](SiscomexFalso &s) {
             s.redirecionaInicio(QString(s.endereco()).replace("https:", "http:") +
                                 "/importacaoweb-7/x");
         },
         "redirecionou"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        servico = std::make_unique<SiscomexFalso>(certificados());
        Ajustes::grava("SERVICOS", "SISCOMEX", servico->endereco());
        servico->declaracaoDoDia("01/12/2026", "261234567800001", declaracaoTeste("2612345678"));
        c.prepara(*servico);
        roteiro.vistas.clear();
        const auto r = baixaNaJanela(banco(), {{}, d1, d1, {}});
        EXPECT_FALSE(r.has_value());
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
        EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
            "OCORREU UM ERRO AO IMPORTAR O CERTIFICADO DIGITAL\rPor favor entre em contato com o "
            "suporte técnico\rERRO: "));
        EXPECT_TRUE(roteiro.vistas[0].texto.contains(c.trecho))
            << roteiro.vistas[0].texto.toStdString();
        EXPECT_EQ(andamento.textoAguarde(), QString()); // the wait window closed
        EXPECT_EQ(xmlDI(), QStringList());
    }
}

TEST_F(DownloadSiscomex_, certificadoIlegivelFalhaAntesDeQualquerRequisicao)
{
    const QString danificado = escreve("Certificados/danificado.pfx", "isto nao e um PKCS#12");
    for (const CertificadoEscolhido &c :
         {CertificadoEscolhido{certificados().pfxUsuario, "senha errada"},
          CertificadoEscolhido{danificado, certificados().senhaUsuario},
          CertificadoEscolhido{arquivo("Certificados/ausente.pfx"), "x"}}) {
        SCOPED_TRACE(c.arquivo.toStdString());
        escolha = c;
        roteiro.vistas.clear();
        EXPECT_FALSE(baixaNaJanela(banco(), {"2612345678", {}, {}, {}}).has_value());
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
        EXPECT_EQ(roteiro.vistas[0].texto, avisoCertificado);
    }
    EXPECT_TRUE(servico->requisicoes().isEmpty());
    QFile::remove(danificado);
}

TEST_F(DownloadSiscomex_, semEscolhaOuSemEnderecoNaoHaRequisicao)
{
    // A certificate choice cancelled: the error path with its reason.
    escolha.reset();
    EXPECT_FALSE(baixaNaJanela(banco(), {"2612345678", {}, {}, {}}).has_value());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.endsWith("Nenhum Certificado Digital foi selecionado."));
    // No address in the INI, or one that is not https: said before any choice.
    for (const char *base : {"", "http://127.0.0.1:1", "https://usuario:senha@127.0.0.1"}) {
        Ajustes::grava("SERVICOS", "SISCOMEX", base);
        roteiro.vistas.clear();
        EXPECT_FALSE(baixaNaJanela(banco(), {"2612345678", {}, {}, {}}).has_value());
        ASSERT_EQ(roteiro.vistas.size(), 1) << base;
        EXPECT_TRUE(roteiro.vistas[0].texto.contains("SERVICOS, chave SISCOMEX")) << base;
    }
    // Nor a request that fails its checks.
    roteiro.vistas.clear();
    EXPECT_FALSE(baixaNaJanela(banco(), {{}, d1, {}, {}}).has_value());
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Por favor informe o Número da DI ou o período a ser importado."});
    EXPECT_EQ(escolhas, 1);
    EXPECT_TRUE(servico->requisicoes().isEmpty());
}

// The service demands a client certificate of its authority: without one, or with one of another
// authority, no request reaches it.
TEST_F(DownloadSiscomex_, servicoRecusaSemCertificadoDoCliente)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setCaCertificates(QSslCertificate::fromPath(certificados().autoridade));
    QNetworkAccessManager rede;
    QNetworkRequest req(
        QUrl(servico->endereco() + "/siscomexImpweb-7/private_siscomeximpweb_inicio.do"));
    req.setSslConfiguration(tls);
    QNetworkReply *resposta = rede.get(req);
    QEventLoop laco;
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    QTimer::singleShot(20000, &laco, &QEventLoop::quit);
    if (!resposta->isFinished())
        laco.exec();
    EXPECT_TRUE(resposta->isFinished());
    EXPECT_NE(resposta->error(), QNetworkReply::NoError);
    EXPECT_EQ(resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);
    delete resposta;

    escolha = CertificadoEscolhido{certificados().pfxOutraAutoridade, certificados().senhaUsuario};
    EXPECT_FALSE(baixaNaJanela(banco(), {"2612345678", {}, {}, {}}).has_value());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(servico->requisicoes().isEmpty());
}

} // namespace
