#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSslCertificate;
class QUrl;

// The browser's own dialogs (file to upload, download, page message boxes, client
// certificate) are answered through the web engine's hooks; these are the decisions behind
// the answers.

// Folder of the program folder where the return files of a protocol query are saved.
QString pastaProtocolo(int nTipoAcao);
// A return file keeps the proposed name when it ends in ".xml" in any letter case, otherwise
// ".xml" is appended.
QString nomeArquivoRetorno(const QString &proposto);
// The file name the portal proposed for a download, as the engine reports it. Without a
// proposal the engine makes one up from the address ("gerarRetorno.do", or "download" when the
// address has no file part): that is no proposal, and the answer is empty.
QString nomePropostoDownload(const QString &sugerido, const QUrl &endereco);

// The user's certificate is chosen from the engine's list, every certificate of the store one
// row with its holder, issuer and validity; none offered answers "no certificate" without
// asking.
struct PerguntaCertificado
{
    QString titulo;
    QString texto;
    QStringList colunas;       // "Titular", "Emissor", "Validade"
    QList<QStringList> linhas; // one per certificate, in the store's order
};
PerguntaCertificado perguntaCertificado(const QList<QSslCertificate> &certificados);
// The index of the certificate of the row chosen; -1 for Cancel or a row that is none.
int certificadoEscolhido(qsizetype certificados, int linha);
