/*
 * Builds service addresses from a configured base and sends one blocking HTTP(S) request on a
 * local event loop. enderecoServico checks the base and appends the path. requisicaoWeb attaches
 * the TLS setup from configuracaoTls for https, then waits until the reply finishes or is aborted
 * by the timer or by an oversize read. Failures without an HTTP answer become Erro, with their
 * text passed through semCredenciais first.
 */
#include "base/servicos/ClienteWeb.h"

#include "base/servicos/AjustesServicos.h"
#include "platform/Erros.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace {

// The services answer a few kilobytes; anything far larger is not an answer of theirs.

QSslConfiguration configuracaoTls()
{
    // Starting from the default configuration adds the extra authorities to the default set
    // instead of replacing it.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const QString arquivo = AjustesServicos::arquivoCA();
    if (!arquivo.isEmpty()) {
        // A configured file that is missing, or that holds no PEM certificate, throws instead of
        // falling back to the defaults.
        if (!QFile::exists(arquivo))
            throw Erro(QStringLiteral("Arquivo de certificados não encontrado: %1").arg(arquivo));
        const QList<QSslCertificate> cas = QSslCertificate::fromPath(arquivo, QSsl::Pem);
        if (cas.isEmpty())
            throw Erro(QStringLiteral("Arquivo de certificados inválido: %1").arg(arquivo));
        config.addCaCertificates(cas);
    }
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return config;
}

// Qt puts the whole address into some error texts; a password or key in it must not reach a
// message box or a log.
QString semCredenciais(QString texto, const QUrl &url)
{
    // Each of the three spellings Qt may print is replaced by the visible form; a password still
    // left elsewhere in the text is then masked.
    const QString visivel = enderecoVisivel(url);
    for (const QString &forma :
         {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()}) {
        if (!forma.isEmpty())
            texto.replace(forma, visivel);
    }
    if (!url.password().isEmpty())
        texto.replace(url.password(), QStringLiteral("***"));
    return texto;
}

} // namespace

QUrl enderecoServico(const QString &base, const QString &caminho, const QString &chaveIni)
{
    const QString b = base.trimmed();
    if (b.isEmpty())
        throw Erro(QStringLiteral("Endereço do serviço não configurado (PRAVENTO.INI, seção "
                                  "SERVICOS, chave %1)")
                       .arg(chaveIni));
    QUrl url(b, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        throw Erro(QStringLiteral("Endereço do serviço inválido (PRAVENTO.INI, seção SERVICOS, "
                                  "chave %1): use http:// ou https://")
                       .arg(chaveIni));
    QString p = url.path();
    while (p.endsWith('/'))
        p.chop(1);
    url.setPath(p + caminho);
    return url;
}

QString enderecoVisivel(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

RespostaWeb requisicaoWeb(const QByteArray &metodo,
                          const QUrl &url,
                          const QList<QPair<QByteArray, QByteArray>> &cabecalhos,
                          const QByteArray &corpo,
                          qint64 maximo)
{
    QNetworkRequest req(url);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        req.setSslConfiguration(configuracaoTls());
    // Redirects are followed unless they go to a less safe scheme, so https to http is refused.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto &[nome, valor] : cabecalhos)
        req.setRawHeader(nome, valor);

    QNetworkAccessManager rede;
    QNetworkReply *resposta = rede.sendCustomRequest(req, metodo, corpo);

    QEventLoop laco;
    QTimer limite;
    limite.setSingleShot(true);
    bool esgotado = false;
    bool grandeDemais = false;
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // esgotado is set before the abort, so the checks below report a time-out rather than the
    // abort's own error.
    QObject::connect(&limite, &QTimer::timeout, resposta, [&] {
        esgotado = true;
        resposta->abort();
    });
    QObject::connect(resposta, &QNetworkReply::readyRead, resposta, [&] {
        // Nothing is read until the reply finishes, so bytesAvailable grows with the whole body
        // and this check limits the total answer size.
        if (resposta->bytesAvailable() > maximo) {
            grandeDemais = true;
            resposta->abort();
        }
    });
    const int tempo = AjustesServicos::tempoLimite();
    limite.start(tempo);
    // A reply already finished would never signal a loop started afterwards, so exec is skipped in
    // that case.
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    limite.stop();

    RespostaWeb r;
    r.status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.motivo = resposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QNetworkReply::NetworkError erro = resposta->error();
    const QString textoErro = semCredenciais(resposta->errorString(), url);
    // Codes below 200 are failures of the connection itself (a dropped transfer may already
    // carry a status); above are HTTP answers, whose body the caller reads.
    const bool falhaDeConexao = erro != QNetworkReply::NoError && int(erro) < 200;
    // The body is kept only for a real answer that was neither timed out nor cut off.
    if (!esgotado && !grandeDemais && r.status != 0)
        r.corpo = resposta->readAll();

    if (esgotado)
        throw Erro(QStringLiteral("O serviço %1 não respondeu em %2 ms")
                       .arg(enderecoVisivel(url))
                       .arg(tempo));
    if (grandeDemais)
        throw Erro(
            QStringLiteral("A resposta do serviço %1 é grande demais").arg(enderecoVisivel(url)));
    // A missing status with NoError gets a generic "did not answer" text instead of an empty error
    // string.
    if (r.status == 0 || falhaDeConexao)
        throw Erro(erro == QNetworkReply::NoError
                       ? QStringLiteral("O serviço %1 não respondeu").arg(enderecoVisivel(url))
                       : textoErro);
    return r;
}
