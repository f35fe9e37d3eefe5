#pragma once

// The download of import declarations (DI) from the Siscomex import web service with the user's
// certificate: the checks of what was asked, the passes (one per day of a period, or one for a
// DI number), the request bodies, the identifiers cut from the query answer, the files of
// XML_DI, and the HTTPS session of one pass. No windows: warnings go to the caller's callback,
// the please-wait text through the services of the Ambiente.

#include "imports/nucleo/ExecucaoImportacao.h"
#include "platform/Erros.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// What the form asks for: a DI number (the 10 digits the masked edit keeps), or a period,
// optionally restricted to the importer of a party (its ID_ADQ_VEND as typed).
struct PedidoSiscomex
{
    QString numeroDI;
    QDate dataInicial;
    QDate dataFinal;
    QString idCliente;
};

// The warning that stops the run before anything is asked of the user or the service, empty
// when the request may run. In order: nothing to fetch, a party without a period, a DI number
// that is not 10 digits, a period that ends before it starts.
QString validaPedidoSiscomex(const PedidoSiscomex &pedido);

// The day of every pass in order; a single invalid date for a DI-number run.
QList<QDate> passosSiscomex(const PedidoSiscomex &pedido);

// The importer's field of a period query from a party's CNPJ_CPF: ("cnpjImport",
// "11.222.333/0001-81") for 14 characters, ("cpfImport", "123.456.789-01") for 11, none for any
// other length.
std::optional<QPair<QString, QString>> campoImportador(const QString &cnpjCpf);

// Form-encoded bodies of the two posts of a pass. corpoConsultaDI: the DI number, or the
// importer's field (when given) and the day as start and end. corpoConsultaXml: the DI number
// with "@00", or one "xml" field per identifier.
QByteArray corpoConsultaDI(const PedidoSiscomex &pedido,
                           const QDate &dia,
                           const std::optional<QPair<QString, QString>> &importador);
QByteArray corpoConsultaXml(const PedidoSiscomex &pedido, const QStringList &identificadores);

// The declaration identifiers of the query answer: tabs removed, and for each line holding
// id="diXml the 15 characters that end two characters before it, in order. A line where the
// text starts too early to hold one gives none.
QStringList identificadoresDI(const QByteArray &resposta);

// The file name of a pass in XML_DI: "<DI>.xml", "<party key>_<ddMMyyyy>.xml" or
// "GERAL_<ddMMyyyy>.xml". The name is made only of the 10 digits of the DI number or of the
// integer key of a party found; throws Erro for anything else.
QString
nomeArquivoSiscomex(const PedidoSiscomex &pedido, const QDate &dia, std::optional<qint64> idParte);

// XML_DI of the program folder.
QString pastaXmlDI();

// The certificate opened in memory: its own certificate, its key and the chain that came with
// it (trusted as the service's authorities besides the system's).
struct CredencialSiscomex
{
    QSslCertificate certificado;
    QSslKey chave;
    QList<QSslCertificate> cadeia;
};

// Thrown when the PKCS#12 file cannot be read or opened with the password.
class ErroCertificadoSiscomex : public Erro
{
public:
    using Erro::Erro;
};

// Opens the PKCS#12 file with its password; nothing is written anywhere. Throws
// ErroCertificadoSiscomex.
CredencialSiscomex leCredencialSiscomex(const QString &arquivo, const QString &senha);

// The service's address: SERVICOS/SISCOMEX of the INI ("https://host[:port]"). No address is
// built in; throws Erro naming the key when it is empty or not https.
QUrl enderecoSiscomex();

// One pass over HTTPS: one network manager and one cookie jar for its requests; TLS 1.2 or later
// with the certificate as client certificate; the server checked against the system's
// authorities plus the certificate's chain, host name included; redirects followed only to
// https on the same host and port; a time limit per request (SERVICOS/TEMPO_LIMITE, default
// 30000 ms). Each request throws Erro when no answer arrives or the answer is an HTTP error.
class SessaoSiscomex
{
public:
    SessaoSiscomex(const QUrl &base, const CredencialSiscomex &credencial);
    ~SessaoSiscomex();
    SessaoSiscomex(const SessaoSiscomex &) = delete;
    SessaoSiscomex &operator=(const SessaoSiscomex &) = delete;

    QByteArray get(const QString &caminho);
    QByteArray post(const QString &caminho, const QByteArray &corpo);

    static QByteArray userAgent();

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// The result of a download run.
struct DownloadSiscomex
{
    QStringList arquivos;   // full paths of the files saved, in pass order
    QDate diaFalho;         // the day whose pass failed after files were saved (invalid: none)
    QString erro;           // that pass's error
    bool cancelado = false; // the user stopped the run ("Cancelar" of the bar) after some files
};

// GetXMLProc: validates, lets the user choose the certificate once (through the Ambiente) and
// opens it in memory, then runs the passes, saving each answer into XML_DI. Its warnings go to
// `interlocutor` (the form's boxes). Returns none when nothing may be imported: a refused request,
// an unreadable certificate, a failure before the first file. A pass that fails after files were
// saved ends the run with those files and the warning naming its day. A day whose query answer
// holds no identifier is passed over (no download, no file).
std::optional<DownloadSiscomex> baixaDeclaracoesSiscomex(QSqlDatabase db,
                                                         const PedidoSiscomex &pedido,
                                                         const Interlocutor &interlocutor);
