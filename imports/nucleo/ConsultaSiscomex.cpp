/*
 * Downloads import declarations from the Siscomex web service into files of XML_DI, along with the
 * helpers the run is built from. baixaDeclaracoesSiscomex first checks the request with
 * validaPedidoSiscomex and reads the configured address. It then opens the chosen PKCS#12
 * certificate in memory and walks the passes from passosSiscomex. Each pass opens a fresh
 * SessaoSiscomex whose one cookie jar carries the session through a fixed order: start page, menu,
 * query post, XML post. For a period, identificadoresDI cuts the declaration identifiers out of
 * the query answer. Before saving, confereListaDeclaracoes checks the XML answer; gravaArquivo
 * then writes it under the name from nomeArquivoSiscomex.
 */
#include "imports/nucleo/ConsultaSiscomex.h"

#include "base/funcoes/Calendario.h"
#include "base/funcoes/Certificado.h"
#include "db/dataset/DataSet.h"
#include "imports/nucleo/DeclaracaoXml.h"
#include "imports/nucleo/ExecucaoImportacao.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/LogArquivo.h"
#include "platform/PastaPrograma.h"
#include "platform/Progresso.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>
#include <QXmlStreamReader>

namespace {

const QString caminhoInicio = QStringLiteral("/siscomexImpweb-7/private_siscomeximpweb_inicio.do");
const QString caminhoMenu = QStringLiteral("/importacaoweb-7/ConsultarDIMenu.do");
const QString caminhoConsulta = QStringLiteral("/importacaoweb-7/ConsultarDI.do");
const QString caminhoXml = QStringLiteral("/importacaoweb-7/ConsultarDiXml.do");
const QByteArray marcaIdentificador = QByteArrayLiteral("id=\"diXml");
// The answers are a page and a few declarations; anything far larger is not theirs.
constexpr qint64 maximoResposta = 32 * 1024 * 1024;

// True only for exactly `tamanho` ASCII digits. With tamanho 10, "123456789" fails on its length
// and "12345678a0" fails on the letter.
bool digitosNoTamanho(const QString &texto, int tamanho)
{
    if (texto.size() != tamanho)
        return false;
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString diaTexto(const QDate &dia)
{
    // Zero-padded dd/MM/yyyy; the same text fills both inicioConsulta and fimConsulta.
    return dia.toString(QStringLiteral("dd/MM/yyyy"));
}

bool ehPeriodo(const PedidoSiscomex &p)
{
    // Only the DI number decides whether a run is by period; the dates are not looked at, and a
    // number of blanks counts as none. validaPedidoSiscomex must already have refused a blank
    // number without a valid period.
    return p.numeroDI.trimmed().isEmpty();
}

// Form encoding as browsers post it: fields in the order given.
QByteArray formulario(const QList<QPair<QString, QString>> &campos)
{
    // Names and values go through QUrl::toPercentEncoding, which leaves only letters, digits and
    // -._~ unescaped. Fields ("a","1") and ("b","x y") give "a=1&b=x%20y", and the slashes of a
    // day become %2F. An empty list gives an empty body.
    QByteArray corpo;
    for (const auto &[nome, valor] : campos) {
        if (!corpo.isEmpty())
            corpo += '&';
        corpo += QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
    }
    return corpo;
}

int tempoLimite()
{
    // Milliseconds; read anew each time a session is built.
    return Ajustes::tempoLimiteServicos();
}

int portaDe(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443
                                                                                           : 80);
}

// The download answer must be the declaration list: well-formed, no document type (nothing of
// it is resolved, and a DTD has no business in the answer).
void confereListaDeclaracoes(const QByteArray &xml)
{
    // Refused at once, before the reader spends its time on it, and before anything is saved.
    confereAtributosXmlDi(xml);
    // Reads to the very end rather than stopping at the root. A DTD anywhere, a malformed tail or
    // a cut answer therefore all throw before anything is saved.
    QXmlStreamReader r(xml);
    bool raiz = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD)
            throw Erro(QStringLiteral("A resposta do SISCOMEX traz uma declaração de tipo de "
                                      "documento (DOCTYPE), que não é aceita"));
        // Only the first start element is compared; nested elements are not inspected here.
        if (r.isStartElement() && !raiz) {
            raiz = true;
            if (r.name() != QLatin1String("ListaDeclaracoes"))
                throw Erro(QStringLiteral("A resposta do SISCOMEX não é uma lista de "
                                          "declarações (elemento raiz %1)")
                               .arg(r.name().toString()));
        }
    }
    // A reader error also ends the loop, so malformed or truncated XML is reported here with the
    // reader's line.
    if (r.hasError())
        throw Erro(QStringLiteral("A resposta do SISCOMEX não é um XML válido: %1 (linha %2)")
                       .arg(r.errorString())
                       .arg(r.lineNumber()));
    // Reached when the reader finished without error yet met no element at all.
    if (!raiz)
        throw Erro(QStringLiteral("A resposta do SISCOMEX está vazia"));
}

void gravaArquivo(const QString &caminho, const QByteArray &dados)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed or
    // short write therefore leaves any earlier file of that name as it was; the byte count is
    // compared so that a partial write counts as a failure.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar %1: %2")
                              .arg(QDir::toNativeSeparators(caminho), f.errorString()));
}

void painel(const QString &texto)
{
    // The Ambiente's status callback may be unset; the text is then dropped.
    if (const auto &p = ambiente().painelStatus)
        p(texto);
}

// A row of ADQ_VEND: its key and its CNPJ_CPF, trimmed.
struct Parte
{
    qint64 id = 0;
    QString cnpjCpf;
};

std::optional<Parte> leParte(QSqlDatabase db, const QString &codigo)
{
    bool ok = false;
    // The typed code must be a positive integer. " 42 " passes; "0", "-3" or "abc" give none
    // without touching the database, and a key with no row also gives none.
    const qint64 id = codigo.trimmed().toLongLong(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    Consulta c(
        db, QStringLiteral("SELECT ID_ADQ_VEND, CNPJ_CPF FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return Parte{c.valor(0).toLongLong(), c.valor(1).toString().trimmed()};
}

} // namespace

QString validaPedidoSiscomex(const PedidoSiscomex &p)
{
    // Both dates must be valid for a period to count; one date alone is no period.
    const bool periodo = p.dataInicial.isValid() && p.dataFinal.isValid();
    // The checks run in order and only the first failing one is returned.
    if (p.numeroDI.trimmed().isEmpty() && !periodo)
        return QStringLiteral("Por favor informe o Número da DI ou o período a ser importado.");
    // A party code is refused without a period, even when a DI number is also typed.
    if (!p.idCliente.trimmed().isEmpty() && !periodo)
        return QStringLiteral("Por favor informe o período a ser pesquisado.");
    // A typed number must be exactly 10 digits after trimming. Any dates given beside it are then
    // not used by the run.
    if (!ehPeriodo(p) && !digitosNoTamanho(p.numeroDI.trimmed(), 10))
        return QStringLiteral("Número da DI inválido: informe os 10 dígitos.");
    // Only for period runs. Equal dates are allowed and give one pass.
    if (ehPeriodo(p) && p.dataFinal < p.dataInicial)
        return QStringLiteral("Data Final deve ser MAIOR ou IGUAL à Data Inicial!");
    return {};
}

QList<QDate> passosSiscomex(const PedidoSiscomex &p)
{
    // One pass carrying an invalid date stands for the single DI request; the body and file-name
    // helpers do not use `dia` in that case.
    if (!ehPeriodo(p))
        return {QDate()};
    QList<QDate> dias;
    // Both ends are included, so a period of three calendar days gives three dates in order. An
    // end before the start gives an empty list, and the loop also stops if adding a day yields an
    // invalid date.
    for (QDate d = p.dataInicial; d.isValid() && d <= p.dataFinal; d = d.addDays(1))
        dias << d;
    return dias;
}

std::optional<QPair<QString, QString>> campoImportador(const QString &cnpjCpf)
{
    // Only the length decides. 14 characters are grouped as a CNPJ (2.3.3/4-2) and 11 as a CPF
    // (3.3.3-2), cut as they are without checking for digits. Any other length, empty included,
    // gives none, and the query then carries no importer field.
    const QString n = cnpjCpf.trimmed();
    if (n.size() == 14)
        return QPair<QString, QString>(QStringLiteral("cnpjImport"),
                                       n.mid(0, 2) + '.' + n.mid(2, 3) + '.' + n.mid(5, 3) + '/' +
                                           n.mid(8, 4) + '-' + n.mid(12, 2));
    if (n.size() == 11)
        return QPair<QString, QString>(QStringLiteral("cpfImport"),
                                       n.mid(0, 3) + '.' + n.mid(3, 3) + '.' + n.mid(6, 3) + '-' +
                                           n.mid(9, 2));
    return std::nullopt;
}

QByteArray corpoConsultaDI(const PedidoSiscomex &p,
                           const QDate &dia,
                           const std::optional<QPair<QString, QString>> &importador)
{
    // A DI run posts the trimmed number alone; the day and the importer are not used.
    if (!ehPeriodo(p))
        return formulario({{QStringLiteral("nrDeclaracao"), p.numeroDI.trimmed()}});
    QList<QPair<QString, QString>> campos;
    // The importer field goes first when present, then the same day as both start and end, so each
    // pass queries exactly one day.
    if (importador)
        campos << *importador;
    campos << qMakePair(QStringLiteral("inicioConsulta"), diaTexto(dia))
           << qMakePair(QStringLiteral("fimConsulta"), diaTexto(dia));
    return formulario(campos);
}

QByteArray corpoConsultaXml(const PedidoSiscomex &p, const QStringList &identificadores)
{
    QList<QPair<QString, QString>> campos;
    // For a DI run, one "xml" field holds numeroDI as stored followed by "@00", and the
    // identifiers are ignored. For a period, the "xml" field repeats once per identifier in order;
    // an empty list gives an empty body.
    if (!ehPeriodo(p))
        campos << qMakePair(QStringLiteral("xml"), p.numeroDI + QStringLiteral("@00"));
    else
        for (const QString &id : identificadores)
            campos << qMakePair(QStringLiteral("xml"), id);
    return formulario(campos);
}

QStringList identificadoresDI(const QByteArray &resposta)
{
    QByteArray texto = resposta;
    // Tabs are removed and every kind of line ending becomes \n, so the fixed offset below counts
    // only the text left on each line.
    texto.replace('\t', QByteArray());
    texto.replace("\r\n", "\n");
    texto.replace('\r', '\n');
    QStringList ids;
    for (const QByteArray &linha : texto.split('\n')) {
        // Only the first marker of a line counts. If the marker sits at index 30, the id is the 15
        // characters at 13–27, and the two at 28–29 are skipped. A marker before index 17 leaves
        // too little room, so that line is passed over; a cut that is blank after trimming is
        // dropped.
        const qsizetype i = linha.indexOf(marcaIdentificador);
        if (i < 17)
            continue;
        const QString id = QString::fromLatin1(linha.mid(i - 17, 15)).trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

QString
nomeArquivoSiscomex(const PedidoSiscomex &p, const QDate &dia, std::optional<qint64> idParte)
{
    // A DI run names its file after the number alone, so a later run of the same DI replaces the
    // earlier file.
    if (!ehPeriodo(p)) {
        const QString di = p.numeroDI.trimmed();
        if (!digitosNoTamanho(di, 10))
            throw Erro(QStringLiteral("Número da DI inválido: %1").arg(di));
        return di + QStringLiteral(".xml");
    }
    if (!dia.isValid())
        throw Erro(QStringLiteral("Dia da consulta inválido"));
    // A present party key must be positive. An absent one means no party was asked for or found,
    // and the file then gets "GERAL".
    if (idParte && *idParte <= 0)
        throw Erro(QStringLiteral("Código de cliente inválido: %1").arg(*idParte));
    const QString prefixo = idParte ? QString::number(*idParte) : QStringLiteral("GERAL");
    // For party 42 the name is "42_", the day as ddMMyyyy, and ".xml".
    return prefixo + '_' + dia.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml");
}

QString pastaXmlDI()
{
    return caminhoPrograma(QStringLiteral("XML_DI"));
}

CredencialSiscomex leCredencialSiscomex(const QString &arquivo, const QString &senha)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroCertificadoSiscomex(QStringLiteral("Não foi possível abrir o certificado %1: %2")
                                          .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    // The whole file is read into a buffer and parsed from memory; the password is passed as
    // UTF-8.
    QBuffer dados;
    dados.setData(f.readAll());
    dados.open(QIODevice::ReadOnly);
    CredencialSiscomex c;
    // importPkcs12 can return true yet leave the certificate or key null, so both are checked as
    // well. Every one of these failures gives the same message.
    if (!QSslCertificate::importPkcs12(
            &dados, &c.chave, &c.certificado, &c.cadeia, senha.toUtf8()) ||
        c.certificado.isNull() || c.chave.isNull())
        throw ErroCertificadoSiscomex(
            QStringLiteral("O certificado %1 não pôde ser aberto com a senha informada")
                .arg(QDir::toNativeSeparators(arquivo)));
    return c;
}

QUrl enderecoSiscomex()
{
    const QString base = Ajustes::servicoSiscomex();
    if (base.isEmpty())
        throw Erro(QStringLiteral("Endereço do SISCOMEX não configurado (PRAVENTO.INI, seção "
                                  "SERVICOS, chave SISCOMEX)"));
    // StrictMode makes malformed text fail instead of being repaired. Only https with a host, an
    // optional port and an optional path is accepted; user info or a query string is refused. The
    // path is kept and becomes the root of every request.
    QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        !url.userInfo().isEmpty() || url.hasQuery())
        throw Erro(QStringLiteral("Endereço do SISCOMEX inválido (PRAVENTO.INI, seção SERVICOS, "
                                  "chave SISCOMEX): use https://servidor[:porta]"));
    return url;
}

struct SessaoSiscomex::Dados
{
    // Root address; its path prefixes every request path.
    QUrl base;
    // Built once in the constructor and set on every request of the session.
    QSslConfiguration tls;
    QNetworkAccessManager rede;
    // Milliseconds; the constructor replaces it with the configured limit.
    int tempo = 30000;

    QByteArray
    requisicao(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo);
};

SessaoSiscomex::SessaoSiscomex(const QUrl &base, const CredencialSiscomex &credencial)
    : d(std::make_unique<Dados>())
{
    d->base = base;
    d->tempo = tempoLimite();
    // The jar is parented to the manager, which deletes it. It keeps any cookies the answers set,
    // so later requests of the same session send them back; a new session starts with none.
    d->rede.setCookieJar(new QNetworkCookieJar(&d->rede));
    // With this policy a redirect is followed only after the `redirected` handler in requisicao
    // emits redirectAllowed.
    d->rede.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setProtocol(QSsl::TlsV1_2OrLater);
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The client certificate is sent first, then the chain that came in the PKCS#12 file.
    c.setLocalCertificateChain(QList<QSslCertificate>{credencial.certificado} + credencial.cadeia);
    c.setPrivateKey(credencial.chave);
    // That same chain is trusted for the server beside the system authorities. VerifyPeer makes a
    // failed check end the connection.
    c.setCaCertificates(QSslConfiguration::systemCaCertificates() + credencial.cadeia);
    d->tls = c;
}

SessaoSiscomex::~SessaoSiscomex() = default;

QByteArray SessaoSiscomex::userAgent()
{
    return QByteArrayLiteral("Praventum");
}

QByteArray SessaoSiscomex::get(const QString &caminho)
{
    return d->requisicao(QByteArrayLiteral("GET"), caminho, {});
}

QByteArray SessaoSiscomex::post(const QString &caminho, const QByteArray &corpo)
{
    return d->requisicao(QByteArrayLiteral("POST"), caminho, corpo);
}

QByteArray SessaoSiscomex::Dados::requisicao(const QByteArray &metodo,
                                             const QString &caminho,
                                             const QByteArray &corpo)
{
    // Paths are joined as text, so a base path of "/raiz/" followed by
    // "/importacaoweb-7/ConsultarDI.do" gives "/raiz/importacaoweb-7/ConsultarDI.do". Trailing
    // slashes are trimmed first, whatever their number, so no "//" appears.
    QUrl url = base;
    QString raiz = url.path();
    while (raiz.endsWith('/'))
        raiz.chop(1);
    url.setPath(raiz + caminho);
    QNetworkRequest req(url);
    req.setSslConfiguration(tls);
    req.setRawHeader("Accept", "text/html, */*");
    req.setHeader(QNetworkRequest::UserAgentHeader, SessaoSiscomex::userAgent());
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::UserVerifiedRedirectPolicy);
    // Only posts carry a body and the form content type.
    if (metodo == "POST")
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *resposta = metodo == "POST" ? rede.post(req, corpo) : rede.get(req);
    // Owned here, so the reply is deleted on every exit, the throws below included.
    std::unique_ptr<QNetworkReply> dono(resposta);

    QEventLoop laco;
    QTimer limite;
    limite.setSingleShot(true);
    bool esgotado = false;
    bool grandeDemais = false;
    QString redirecionamentoRecusado;
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // On timeout the reply is aborted, which finishes it and quits the loop. The flag tells this
    // case apart from other network errors afterwards.
    QObject::connect(&limite, &QTimer::timeout, resposta, [&] {
        esgotado = true;
        resposta->abort();
    });
    QObject::connect(resposta, &QNetworkReply::readyRead, resposta, [&] {
        // The size is counted from what is buffered at each readyRead; nothing reads before the
        // end, so that is everything received so far. Past 32 MiB the reply is aborted.
        if (resposta->bytesAvailable() > maximoResposta) {
            grandeDemais = true;
            resposta->abort();
        }
    });
    // Only to the service itself, and never off TLS: the client certificate and the session's
    // cookies go wherever the request goes.
    QObject::connect(resposta, &QNetworkReply::redirected, resposta, [&](const QUrl &destino) {
        // The target is resolved against the current URL, so a relative location is judged in
        // full. The scheme must be https, the host must match case-insensitively, and the ports
        // must match with defaults filled in. Otherwise the reply is aborted and the target,
        // without user info and query, is kept for the message.
        const QUrl alvo = resposta->url().resolved(destino);
        if (alvo.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
            alvo.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
            portaDe(alvo) == portaDe(base)) {
            emit resposta->redirectAllowed();
        } else {
            redirecionamentoRecusado = alvo.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
            resposta->abort();
        }
    });
    limite.start(tempo);
    // The loop runs only while the reply is unfinished. ExcludeUserInputEvents keeps keys and
    // clicks in the windows from being handled during the wait.
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    limite.stop();

    // Messages show the address without user info and query.
    const QString visivel = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    // Every abort also sets a network error, so the three flags are tested first to name the real
    // cause.
    if (esgotado)
        throw Erro(
            QStringLiteral("O SISCOMEX (%1) não respondeu em %2 ms").arg(visivel).arg(tempo));
    if (grandeDemais)
        throw Erro(QStringLiteral("A resposta do SISCOMEX (%1) é grande demais").arg(visivel));
    if (!redirecionamentoRecusado.isEmpty())
        throw Erro(QStringLiteral("O SISCOMEX (%1) redirecionou para outro endereço (%2), que não "
                                  "é seguido")
                       .arg(visivel, redirecionamentoRecusado));
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError erro = resposta->error();
    // Status 0 means no HTTP answer arrived. QNetworkReply codes below 200 are connection, TLS and
    // proxy failures, reported with Qt's text. Codes from 200 up are HTTP-level and left to the
    // status test.
    if (status == 0 || (erro != QNetworkReply::NoError && int(erro) < 200))
        throw Erro(erro == QNetworkReply::NoError
                       ? QStringLiteral("O SISCOMEX (%1) não respondeu").arg(visivel)
                       : QStringLiteral("%1 (%2)").arg(resposta->errorString(), visivel));
    // A status of 400 or above throws with the code and reason phrase; any lower status returns
    // the whole body.
    if (status >= 400)
        throw Erro(
            QStringLiteral("O SISCOMEX (%1) respondeu %2 %3")
                .arg(visivel)
                .arg(status)
                .arg(resposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    return resposta->readAll();
}

namespace {

// Packs type and text into the PerguntaImportacao taken by the global pergunta; the leading ::
// selects that one over this overload.
void pergunta(const Interlocutor &interlocutor, PerguntaImportacao::Tipo tipo, const QString &texto)
{
    ::pergunta(interlocutor, {tipo, texto});
}

} // namespace

std::optional<DownloadSiscomex> baixaDeclaracoesSiscomex(QSqlDatabase db,
                                                         const PedidoSiscomex &pedido,
                                                         const Interlocutor &interlocutor)
{
    // Nothing is asked of the user or the network until the request and the configured address
    // pass. Either refusal is a warning and is not logged.
    const QString recusa = validaPedidoSiscomex(pedido);
    if (!recusa.isEmpty()) {
        pergunta(interlocutor, PerguntaImportacao::Tipo::Aviso, recusa);
        return std::nullopt;
    }
    QUrl base;
    try {
        base = enderecoSiscomex();
    } catch (const Erro &e) {
        pergunta(interlocutor, PerguntaImportacao::Tipo::Aviso, e.texto());
        return std::nullopt;
    }

    // Ends the please-wait display before the error box and writes the same text to ERRO.LOG. It
    // is used when no certificate is chosen and when a pass fails before any file is saved.
    const auto falha = [&interlocutor](const QString &erro) {
        progresso().fimAguarde();
        pergunta(interlocutor,
                 PerguntaImportacao::Tipo::Erro,
                 textoSuporte(QStringLiteral("AO IMPORTAR O CERTIFICADO DIGITAL"), erro));
        GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                        QStringLiteral("uImportarSISCOMEX - ERRO: ") + erro.trimmed());
    };
    const QString leituraCertificado =
        QStringLiteral("Ocorreu um erro na leitura do Certificado Digital!\rImportação não "
                       "realizada.");

    // Chosen once per run and opened in memory: the key never reaches a file.
    painel(QStringLiteral("Selecione o Certificado Digital"));
    std::optional<Certificado> escolhido;
    try {
        // A file error while choosing gives the same warning as an unreadable PKCS#12, whereas
        // choosing nothing is an error that is also logged.
        escolhido = SelecionaCertificado();
    } catch (const ErroArquivo &) {
        pergunta(interlocutor, PerguntaImportacao::Tipo::Aviso, leituraCertificado);
        return std::nullopt;
    }
    if (!escolhido) {
        falha(QStringLiteral("Nenhum Certificado Digital foi selecionado."));
        return std::nullopt;
    }
    CredencialSiscomex credencial;
    try {
        credencial = leCredencialSiscomex(escolhido->arquivo(), escolhido->senha());
    } catch (const ErroCertificadoSiscomex &) {
        pergunta(interlocutor, PerguntaImportacao::Tipo::Aviso, leituraCertificado);
        return std::nullopt;
    }

    DownloadSiscomex r;
    std::optional<QPair<QString, QString>> importador;
    std::optional<qint64> idParte;
    const bool periodo = ehPeriodo(pedido);
    // The passes on the bar, with its "Cancelar": the run stops after the request under way and
    // keeps the files already saved.
    struct Cancelado
    {
    };
    const QList<QDate> passos = passosSiscomex(pedido);
    // One step of the bar per pass.
    EtapaProgresso etapa(int(passos.size()), QStringLiteral("Baixando DIs do SISCOMEX WEB..."));
    progresso().ofereceCancelamento();
    // Handles pending events, the "Cancelar" click among them, and throws the local Cancelado
    // type. Cancelado is not a std::exception, so the per-pass catch below lets it through to the
    // outer catch, which ends the whole run.
    const auto confereCancelamento = [] {
        progresso().atende();
        if (progresso().cancelado())
            throw Cancelado{};
    };
    int passo = 0;
    try {
        for (const QDate &dia : passos) {
            etapa.avanca(++passo,
                         periodo ? QStringLiteral("Baixando as DIs do dia ") + DataTexto(dia)
                                 : QStringLiteral("Baixando a DI ") + pedido.numeroDI.trimmed());
            // The cancel check runs before the pass and between its requests, so a cancel takes
            // effect once the request under way has returned.
            confereCancelamento();
            progresso().aguarde(
                periodo
                    ? QStringLiteral("Importando arquivo XML de DIs do dia ") + DataTexto(dia)
                    : QStringLiteral("Importando arquivo XML da DI ") + pedido.numeroDI.trimmed());
            painel(QStringLiteral("Consultando Processo(s), aguarde..."));
            progresso().atende();
            try {
                // The party is looked up on the first period pass and kept for the rest. While no
                // row matches, idParte stays empty, the lookup is repeated on the next pass, and
                // files are named GERAL with no importer field.
                if (periodo && !pedido.idCliente.trimmed().isEmpty() && !idParte) {
                    if (const std::optional<Parte> parte = leParte(db, pedido.idCliente)) {
                        idParte = parte->id;
                        importador = campoImportador(parte->cnpjCpf);
                    }
                }
                // Each pass gets a new session, and so a fresh cookie jar; only the base and the
                // credential are reused.
                SessaoSiscomex sessao(base, credencial);
                sessao.get(caminhoInicio);
                confereCancelamento();
                sessao.get(caminhoMenu);
                confereCancelamento();
                const QByteArray consulta =
                    sessao.post(caminhoConsulta, corpoConsultaDI(pedido, dia, importador));
                confereCancelamento();
                QStringList ids;
                if (periodo) {
                    ids = identificadoresDI(consulta);
                    // `continue` leaves the try and goes to the next day without the XML post.
                    if (ids.isEmpty())
                        continue; // nothing registered that day: no download, no file
                }
                const QByteArray xml = sessao.post(caminhoXml, corpoConsultaXml(pedido, ids));
                // The answer is checked before the folder is made or anything is written.
                confereListaDeclaracoes(xml);
                const QString pasta = pastaXmlDI();
                if (!QDir().mkpath(pasta))
                    throw ErroArquivo(QStringLiteral("Não foi possível criar a pasta %1")
                                          .arg(QDir::toNativeSeparators(pasta)));
                // nomeArquivoSiscomex throws on an invalid name; like any other throw of the pass,
                // that goes to the catch below.
                const QString arquivo = pasta + '/' + nomeArquivoSiscomex(pedido, dia, idParte);
                gravaArquivo(arquivo, xml);
                r.arquivos << arquivo;
            } catch (const std::exception &e) {
                // Any std::exception of the pass lands here. With no file saved yet, the run ends
                // with none; a DI run has a single pass, so it can only take this branch.
                const QString erro = textoErro(e).trimmed();
                if (r.arquivos.isEmpty()) {
                    falha(erro);
                    return std::nullopt;
                }
                // What was saved before stays importable; the user learns which day is missing.
                r.diaFalho = dia;
                r.erro = erro;
                GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                                QStringLiteral("uImportarSISCOMEX - ERRO: ") + erro);
                progresso().fimAguarde(); // no box under the wait display
                pergunta(interlocutor,
                         PerguntaImportacao::Tipo::Aviso,
                         QStringLiteral("Não foi possível obter as DIs do dia %1; as DIs dos "
                                        "dias anteriores serão importadas.\rERRO: %2")
                             .arg(DataTexto(dia), erro));
                break;
            }
        }
    } catch (const Cancelado &) {
        // A cancel with saved files returns them flagged as cancelled. A cancel with none closes
        // the wait display and returns nothing.
        r.cancelado = true;
        if (r.arquivos.isEmpty()) {
            progresso().fimAguarde();
            return std::nullopt;
        }
    }
    return r;
}
