/*
 * Derives the answers to the browser's own dialogs: the protocol folder of a flow kind, the name a
 * return file is saved under, whether the engine's suggested download name is a real proposal, and
 * the rows and chosen index of the certificate question. Each function works only on the values it
 * is given.
 */
#include "portal/PortalDialogos.h"

#include <QDateTime>
#include <QSslCertificate>
#include <QUrl>

// Only kinds 1 and 6, and kinds 2 and 8, have a protocol folder; any other kind gives an empty
// name.
QString pastaProtocolo(int nTipoAcao)
{
    switch (nTipoAcao) {
    case 1:
    case 6:
        return QStringLiteral("Protocolo_RAS");
    case 2:
    case 8:
        return QStringLiteral("Protocolo_RVS");
    default:
        return {};
    }
}

// The check ignores case: "ret.XML" is kept, "ret" becomes "ret.xml", and an empty name becomes
// ".xml".
QString nomeArquivoRetorno(const QString &proposto)
{
    if (proposto.right(4).toUpper() == QLatin1String(".XML"))
        return proposto;
    return proposto + QStringLiteral(".xml");
}

// Example with the address ending in gerarRetorno.do: a suggestion of "gerarRetorno.do" or
// "gerarRetorno.do.xml" gives empty. "gerarRetorno.do.tar.gz" has a second dot after the name and
// is returned, as is any unrelated name such as "R123.xml".
QString nomePropostoDownload(const QString &sugerido, const QUrl &endereco)
{
    const QString doEndereco = endereco.fileName(QUrl::FullyDecoded);
    if (sugerido.isEmpty() || (doEndereco.isEmpty() && sugerido == QLatin1String("download")))
        return {};
    // The address's name, or that name with an extension the engine added for the content type.
    if (!doEndereco.isEmpty() &&
        (sugerido == doEndereco ||
         (sugerido.startsWith(doEndereco + QLatin1Char('.')) &&
          !sugerido.mid(doEndereco.size() + 1).contains(QLatin1Char('.')))))
        return {};
    return sugerido;
}

namespace {

// Uses the common name, then the organization, then the display name. Several values of one field
// are joined with spaces.
QString nomeDe(const QSslCertificate &c, bool emissor)
{
    const auto info = [&](QSslCertificate::SubjectInfo campo) {
        return (emissor ? c.issuerInfo(campo) : c.subjectInfo(campo)).join(QLatin1Char(' '));
    };
    QString nome = info(QSslCertificate::CommonName);
    if (nome.isEmpty())
        nome = info(QSslCertificate::Organization);
    if (nome.isEmpty())
        nome = emissor ? c.issuerDisplayName() : c.subjectDisplayName();
    return nome;
}

QString dataDe(const QDateTime &d)
{
    return d.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

PerguntaCertificado perguntaCertificado(const QList<QSslCertificate> &certificados)
{
    PerguntaCertificado p;
    p.titulo = QStringLiteral("Certificado digital");
    p.texto = QStringLiteral("O portal pede um certificado digital. Escolha o certificado:");
    p.colunas = QStringList{
        QStringLiteral("Titular"), QStringLiteral("Emissor"), QStringLiteral("Validade")};
    for (const QSslCertificate &c : certificados)
        p.linhas << QStringList{
            nomeDe(c, false),
            nomeDe(c, true),
            QStringLiteral("%1 a %2").arg(dataDe(c.effectiveDate()), dataDe(c.expiryDate()))};
    return p;
}

// Rows 0 to certificados - 1 map to themselves; a negative row, or any row at or past the count,
// gives -1.
int certificadoEscolhido(qsizetype certificados, int linha)
{
    return linha >= 0 && linha < certificados ? linha : -1;
}
