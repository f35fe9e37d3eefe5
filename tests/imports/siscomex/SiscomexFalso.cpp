#include "tests/imports/siscomex/SiscomexFalso.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <httplib.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

void openssl(const QString &pasta, const QStringList &argumentos)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(QStringLiteral("openssl"), argumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("openssl " + argumentos.join(' ') + ": " +
                                  QString::fromLocal8Bit(p.readAllStandardError()))
                                     .toStdString());
}

// An authority (name.pem, name.key) and a certificate it signs for the section of ext.cnf.
void autoridade(const QString &pasta, const QString &nome, const QString &titular)
{
    openssl(pasta,
            {"req",
             "-x509",
             "-newkey",
             "rsa:2048",
             "-nodes",
             "-keyout",
             nome + ".key",
             "-out",
             nome + ".pem",
             "-days",
             "3",
             "-subj",
             "/O=Praventum Teste/CN=" + titular,
             "-addext",
             "basicConstraints=critical,CA:TRUE",
             "-addext",
             "keyUsage=critical,keyCertSign,cRLSign"});
}

void assinado(const QString &pasta,
              const QString &nome,
              const QString &titular,
              const QString &ca,
              const QString &secao)
{
    openssl(pasta,
            {"req",
             "-newkey",
             "rsa:2048",
             "-nodes",
             "-keyout",
             nome + ".key",
             "-out",
             nome + ".csr",
             "-subj",
             "/O=Praventum Teste/CN=" + titular});
    openssl(pasta,
            {"x509",
             "-req",
             "-in",
             nome + ".csr",
             "-CA",
             ca + ".pem",
             "-CAkey",
             ca + ".key",
             "-CAcreateserial",
             "-out",
             nome + ".pem",
             "-days",
             "2",
             "-extfile",
             "ext.cnf",
             "-extensions",
             secao});
}

CertificadosSiscomex fazCertificados()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("QTemporaryDir");
    const QString p = dir.path();
    QFile ext(p + "/ext.cnf");
    if (!ext.open(QIODevice::WriteOnly))
        throw std::runtime_error("ext.cnf");
    ext.write("[srv]\nbasicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\n"
              "extendedKeyUsage=serverAuth\n"
              "[cli]\nbasicConstraints=CA:FALSE\nextendedKeyUsage=clientAuth\n");
    ext.close();
    autoridade(p, "ca", "Siscomex Teste AC");
    assinado(p, "srv", "127.0.0.1", "ca", "srv");
    assinado(p, "usuario", "Importadora Teste", "ca", "cli");
    autoridade(p, "outra", "Outra AC");
    assinado(p, "estranho", "Estranho", "outra", "cli");
    CertificadosSiscomex c;
    c.pasta = p;
    c.senhaUsuario = QStringLiteral("Senha-Teste-123");
    openssl(p,
            {"pkcs12",
             "-export",
             "-in",
             "usuario.pem",
             "-inkey",
             "usuario.key",
             "-certfile",
             "ca.pem",
             "-out",
             "usuario.pfx",
             "-passout",
             "pass:" + c.senhaUsuario});
    openssl(p,
            {"pkcs12",
             "-export",
             "-in",
             "estranho.pem",
             "-inkey",
             "estranho.key",
             "-certfile",
             "outra.pem",
             "-out",
             "estranho.pfx",
             "-passout",
             "pass:" + c.senhaUsuario});
    c.autoridade = p + "/ca.pem";
    c.servidor = p + "/srv.pem";
    c.chaveServidor = p + "/srv.key";
    c.pfxUsuario = p + "/usuario.pfx";
    c.pfxOutraAutoridade = p + "/estranho.pfx";
    return c;
}

QString titular(const httplib::Request &req)
{
    if (!req.ssl)
        return {};
    X509 *c = SSL_get1_peer_certificate(req.ssl);
    if (!c)
        return {};
    char cn[256] = {};
    const int n =
        X509_NAME_get_text_by_NID(X509_get_subject_name(c), NID_commonName, cn, sizeof cn);
    X509_free(c);
    return n > 0 ? QString::fromUtf8(cn, n) : QString();
}

QMap<QString, QStringList> campos(const std::string &corpo)
{
    QByteArray t = QByteArray::fromStdString(corpo);
    t.replace('+', ' ');
    QMap<QString, QStringList> m;
    for (const auto &[nome, valor] :
         QUrlQuery(QString::fromLatin1(t)).queryItems(QUrl::FullyDecoded))
        m[nome] << valor;
    return m;
}

QString sessaoDe(const httplib::Request &req)
{
    const QString cookie = QString::fromStdString(req.get_header_value("Cookie"));
    for (const QString &parte : cookie.split(';')) {
        const QString p = parte.trimmed();
        if (p.startsWith(QStringLiteral("JSESSIONID=")))
            return p.mid(11);
    }
    return {};
}

} // namespace

QString CertificadosSiscomex::autoridadeTexto() const
{
    QFile f(autoridade);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

const CertificadosSiscomex &CertificadosSiscomex::daExecucao()
{
    static const CertificadosSiscomex c = fazCertificados();
    return c;
}

struct SiscomexFalso::Dados
{
    std::unique_ptr<httplib::SSLServer> servidor;
    std::thread thread;
    int porta = 0;
    mutable std::mutex mutex;
    QList<Requisicao> requisicoes;
    QMap<QString, QList<QPair<QString, QByteArray>>> porDia;
    QMap<QString, QByteArray> porId;
    QMap<QString, QByteArray> porNumero;
    QStringList diasComFalha;
    QByteArray respostaDownload;
    QString redirecionamento;
    int sessoes = 0;

    Requisicao registra(const httplib::Request &req)
    {
        Requisicao r;
        r.metodo = QString::fromStdString(req.method);
        r.caminho = QString::fromStdString(req.path);
        r.corpo = QByteArray::fromStdString(req.body);
        r.campos = campos(req.body);
        r.titular = titular(req);
        r.sessao = sessaoDe(req);
        r.userAgent = QString::fromStdString(req.get_header_value("User-Agent"));
        requisicoes << r;
        return r;
    }
};

SiscomexFalso::SiscomexFalso(const CertificadosSiscomex &c)
    : d(std::make_unique<Dados>())
{
    const QByteArray cert = QFile::encodeName(c.servidor);
    const QByteArray chave = QFile::encodeName(c.chaveServidor);
    const QByteArray ca = QFile::encodeName(c.autoridade);
    d->servidor = std::make_unique<httplib::SSLServer>([=](SSL_CTX &ctx) {
        STACK_OF(X509_NAME) *clientes = SSL_load_client_CA_file(ca.constData());
        const bool ok =
            SSL_CTX_use_certificate_chain_file(&ctx, cert.constData()) == 1 &&
            SSL_CTX_use_PrivateKey_file(&ctx, chave.constData(), SSL_FILETYPE_PEM) == 1 &&
            SSL_CTX_load_verify_locations(&ctx, ca.constData(), nullptr) == 1 &&
            clientes != nullptr;
        if (clientes)
            SSL_CTX_set_client_CA_list(&ctx, clientes);
        SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
        SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        return ok;
    });
    Dados *dd = d.get();
    const auto semSessao = [](httplib::Response &res) {
        res.status = 403;
        res.set_content("sessao ausente", "text/plain");
    };
    d->servidor->Get("/siscomexImpweb-7/private_siscomeximpweb_inicio.do",
                     [dd](const httplib::Request &req, httplib::Response &res) {
                         std::lock_guard l(dd->mutex);
                         dd->registra(req);
                         if (!dd->redirecionamento.isEmpty()) {
                             res.set_redirect(dd->redirecionamento.toStdString());
                             return;
                         }
                         res.set_header("Set-Cookie",
                                        "JSESSIONID=S" + std::to_string(++dd->sessoes) +
                                            "; Path=/; Secure");
                         res.set_content("<html>inicio</html>", "text/html");
                     });
    d->servidor->Get("/importacaoweb-7/ConsultarDIMenu.do",
                     [dd, semSessao](const httplib::Request &req, httplib::Response &res) {
                         std::lock_guard l(dd->mutex);
                         if (dd->registra(req).sessao.isEmpty())
                             return semSessao(res);
                         res.set_content("<html>menu</html>", "text/html");
                     });
    d->servidor->Post("/importacaoweb-7/ConsultarDI.do",
                      [dd, semSessao](const httplib::Request &req, httplib::Response &res) {
                          std::lock_guard l(dd->mutex);
                          const Requisicao r = dd->registra(req);
                          if (r.sessao.isEmpty())
                              return semSessao(res);
                          const QString dia = r.campos.value("inicioConsulta").value(0);
                          if (dd->diasComFalha.contains(dia)) {
                              res.status = 500;
                              res.set_content("erro interno", "text/plain");
                              return;
                          }
                          QByteArray pagina = "<html><body>\n<table>\n";
                          for (const auto &[id, xml] : dd->porDia.value(dia)) {
                              dd->porId.insert(id, xml);
                              pagina += "\t<tr><td><input type=\"checkbox\" name=\"xml\" value=\"" +
                                        id.toLatin1() + "\" id=\"diXml" + id.right(2).toLatin1() +
                                        "\"/></td>\t<td>" + id.toLatin1() + "</td></tr>\n";
                          }
                          pagina += "</table>\n</body></html>\n";
                          res.set_content(pagina.toStdString(), "text/html");
                      });
    d->servidor->Post("/importacaoweb-7/ConsultarDiXml.do",
                      [dd, semSessao](const httplib::Request &req, httplib::Response &res) {
                          std::lock_guard l(dd->mutex);
                          const Requisicao r = dd->registra(req);
                          if (r.sessao.isEmpty())
                              return semSessao(res);
                          if (!dd->respostaDownload.isEmpty()) {
                              res.set_content(dd->respostaDownload.toStdString(), "text/html");
                              return;
                          }
                          QByteArray xml =
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListaDeclaracoes>\n";
                          for (const QString &v : r.campos.value("xml")) {
                              if (v.endsWith(QStringLiteral("@00")))
                                  xml += dd->porNumero.value(v.chopped(3));
                              else
                                  xml += dd->porId.value(v);
                          }
                          xml += "</ListaDeclaracoes>\n";
                          res.set_content(xml.toStdString(), "application/xml");
                      });
    // One request per connection: stopping the fake then waits for no idle connection.
    d->servidor->set_keep_alive_max_count(1);
    d->porta = d->servidor->bind_to_any_port("127.0.0.1");
    if (d->porta <= 0)
        throw std::runtime_error("SiscomexFalso: bind");
    d->thread = std::thread([dd] { dd->servidor->listen_after_bind(); });
    while (!d->servidor->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

SiscomexFalso::~SiscomexFalso()
{
    d->servidor->stop();
    if (d->thread.joinable())
        d->thread.join();
}

QString SiscomexFalso::endereco() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(d->porta);
}

void SiscomexFalso::declaracaoDoDia(const QString &dia, const QString &id, const QByteArray &xml)
{
    std::lock_guard l(d->mutex);
    d->porDia[dia] << qMakePair(id, xml);
}

void SiscomexFalso::declaracaoPorNumero(const QString &numeroDI, const QByteArray &xml)
{
    std::lock_guard l(d->mutex);
    d->porNumero.insert(numeroDI, xml);
}

void SiscomexFalso::falhaNoDia(const QString &dia)
{
    std::lock_guard l(d->mutex);
    d->diasComFalha << dia;
}

void SiscomexFalso::respostaDownload(const QByteArray &texto)
{
    std::lock_guard l(d->mutex);
    d->respostaDownload = texto;
}

void SiscomexFalso::redirecionaInicio(const QString &destino)
{
    std::lock_guard l(d->mutex);
    d->redirecionamento = destino;
}

QList<SiscomexFalso::Requisicao> SiscomexFalso::requisicoes() const
{
    std::lock_guard l(d->mutex);
    return d->requisicoes;
}

QStringList SiscomexFalso::caminhos() const
{
    QStringList r;
    for (const Requisicao &q : requisicoes())
        r << q.metodo + ' ' + q.caminho;
    return r;
}

QByteArray declaracaoTeste(const QString &numeroDI, qint64 freteCentavos)
{
    const QByteArray frete = QByteArray::number(freteCentavos).rightJustified(15, '0');
    return "<declaracao>\n"
           "  <numeroDI>" +
           numeroDI.toLatin1() +
           "</numeroDI>\n"
           "  <freteCollect>" +
           frete +
           "</freteCollect>\n"
           "  <dataRegistro>20261201</dataRegistro>\n"
           "  <importadorNumero>11222333000181</importadorNumero>\n"
           "  <importadorNome>ACME DO BRASIL LTDA</importadorNome>\n"
           "  <importadorEnderecoLogradouro>RUA UM</importadorEnderecoLogradouro>\n"
           "  <importadorEnderecoNumero>100</importadorEnderecoNumero>\n"
           "  <importadorEnderecoBairro>CENTRO</importadorEnderecoBairro>\n"
           "  <importadorEnderecoMunicipio>SANTOS</importadorEnderecoMunicipio>\n"
           "  <importadorEnderecoUf>SP</importadorEnderecoUf>\n"
           "  <importadorEnderecoCep>11010000</importadorEnderecoCep>\n"
           "  <freteMoedaNegociadaCodigo>220</freteMoedaNegociadaCodigo>\n"
           "  <adicao>\n"
           "    <condicaoVendaIncoterm>FOB</condicaoVendaIncoterm>\n"
           "    <fornecedorNome>ACME GMBH</fornecedorNome>\n"
           "    <paisAquisicaoMercadoriaCodigo>023</paisAquisicaoMercadoriaCodigo>\n"
           "  </adicao>\n"
           "  <viaTransporteCodigo>01</viaTransporteCodigo>\n"
           "  <viaTransporteNomeTransportador>MAERSK LINE</viaTransporteNomeTransportador>\n"
           "  <viaTransportePaisTransportadorCodigo>232</viaTransportePaisTransportadorCodigo>\n"
           "  <conhecimentoCargaIdMaster>MBL1</conhecimentoCargaIdMaster>\n"
           "  <conhecimentoCargaId>HBL1</conhecimentoCargaId>\n"
           "  <conhecimentoCargaEmbarqueData>20261101</conhecimentoCargaEmbarqueData>\n"
           "  <cargaDataChegada>20261125</cargaDataChegada>\n"
           "  <cargaPaisProcedenciaCodigo>023</cargaPaisProcedenciaCodigo>\n"
           "</declaracao>\n";
}
