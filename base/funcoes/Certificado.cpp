/*
 * Opens and rewrites PKCS#12 certificate files through OpenSSL and lets the user pick one from a
 * folder. The helper abre reads a file and parses it with the password into a Pkcs12Aberto, whose
 * destructor frees what was parsed. seleciona, salva and senhaAbrePkcs12 all go through abre, so a
 * wrong password or a damaged file fails the same way in each. SelecionaCertificado prefers a
 * chooser set in the Ambiente and otherwise uses the static folder selector.
 */
#include "base/funcoes/Certificado.h"

#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

namespace {

const QString titulo = QStringLiteral("Praventum - Certificado Digital");

// Owns the key, certificate and chain that PKCS12_parse fills. The OpenSSL free calls accept null,
// so a struct left empty or partly filled is still released correctly.
struct Pkcs12Aberto
{
    EVP_PKEY *chave = nullptr;
    X509 *certificado = nullptr;
    STACK_OF(X509) *cadeia = nullptr;
    ~Pkcs12Aberto()
    {
        EVP_PKEY_free(chave);
        X509_free(certificado);
        sk_X509_pop_free(cadeia, X509_free);
    }
};

// Reads the oldest queued OpenSSL error, then clears the rest of the queue so that a later message
// does not report stale errors.
QString erroOpenSsl()
{
    char texto[256] = {};
    ERR_error_string_n(ERR_get_error(), texto, sizeof texto);
    ERR_clear_error();
    return QString::fromLatin1(texto);
}

// Opens the file with the password; false (and the reason) when it cannot.
bool abre(const QString &arquivo, const QString &senha, Pkcs12Aberto &saida, QString *erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    // d2i_PKCS12 advances p through bytes, so bytes must stay alive until the parse is done.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &p, bytes.size()),
                                                        &PKCS12_free);
    const QByteArray s = senha.toUtf8();
    // A null p12 means the bytes are not DER PKCS#12. A parse failure usually means a wrong
    // password; both report the OpenSSL reason.
    if (!p12 ||
        !PKCS12_parse(p12.get(), s.constData(), &saida.chave, &saida.certificado, &saida.cadeia)) {
        if (erro)
            *erro = erroOpenSsl();
        return false;
    }
    return true;
}

// Its empty folder makes lista and seleciona use Certificados in the program folder.
class SeletorPadrao : public SeletorCertificadoPasta
{
};

} // namespace

Certificado::Certificado(QString arquivo, QString senha)
    : m_arquivo(std::move(arquivo))
    , m_senha(std::move(senha))
{
}

QString Certificado::nome() const
{
    return QFileInfo(m_arquivo).completeBaseName();
}

void Certificado::salva(const QString &destino, const QString &senha) const
{
    // The source file is reopened with the stored password on each call, so it must still exist
    // and open.
    Pkcs12Aberto aberto;
    QString erro;
    if (!abre(m_arquivo, m_senha, aberto, &erro))
        throw ErroArquivo(
            QStringLiteral("Não foi possível abrir o certificado %1: %2").arg(nome(), erro));
    const QByteArray s = senha.toUtf8();
    const QByteArray n = nome().toUtf8();
    // The zero arguments select OpenSSL's default algorithms, iteration counts and key type. The
    // friendly name is the file's base name.
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> novo(PKCS12_create(s.constData(),
                                                                       n.constData(),
                                                                       aberto.chave,
                                                                       aberto.certificado,
                                                                       aberto.cadeia,
                                                                       0,
                                                                       0,
                                                                       0,
                                                                       0,
                                                                       0),
                                                         &PKCS12_free);
    if (!novo)
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o certificado: ") +
                          erroOpenSsl());
    // Because bytes starts as null, i2d_PKCS12 allocates the buffer itself; it is copied into
    // dados and freed before the file is written.
    unsigned char *bytes = nullptr;
    const int tamanho = i2d_PKCS12(novo.get(), &bytes);
    if (tamanho <= 0)
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o certificado: ") +
                          erroOpenSsl());
    const QByteArray dados(reinterpret_cast<const char *>(bytes), tamanho);
    OPENSSL_free(bytes);
    QFile f(destino);
    // A short write counts as a failure, as does a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar %1: %2")
                              .arg(QDir::toNativeSeparators(destino), f.errorString()));
}

SeletorCertificadoPasta::SeletorCertificadoPasta(const QString &pasta)
    : m_pasta(pasta)
{
}

QStringList SeletorCertificadoPasta::lista() const
{
    const QDir dir(m_pasta.isEmpty() ? caminhoPrograma(QStringLiteral("Certificados")) : m_pasta);
    QStringList arquivos;
    const QFileInfoList infos =
        dir.entryInfoList({QStringLiteral("*.pfx"), QStringLiteral("*.p12")},
                          QDir::Files,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : infos)
        arquivos << fi.absoluteFilePath();
    return arquivos;
}

std::optional<Certificado> SeletorCertificadoPasta::seleciona()
{
    const QString pasta =
        m_pasta.isEmpty() ? caminhoPrograma(QStringLiteral("Certificados")) : m_pasta;
    const QString arquivo = mensagens().abreArquivo(
        titulo, pasta, QStringLiteral("Selecione o Certificado Digital: (*.pfx *.p12)"));
    if (arquivo.trimmed().isEmpty())
        return std::nullopt;
    QString senha;
    // A false return from the prompt is taken as cancel, with no certificate.
    if (!mensagens().entrada(titulo, QStringLiteral("Senha do certificado:"), senha, true))
        return std::nullopt;
    Pkcs12Aberto aberto;
    QString erro;
    // The password is checked before returning, so a wrong one throws here instead of returning a
    // certificate that cannot be opened.
    if (!abre(arquivo, senha, aberto, &erro))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir o certificado %1: %2")
                              .arg(QFileInfo(arquivo).fileName(), erro));
    return Certificado(arquivo, senha);
}

SeletorCertificado &seletorCertificado()
{
    static SeletorPadrao padrao;
    return padrao;
}

std::optional<Certificado> SelecionaCertificado()
{
    // When the Ambiente's chooser gives nothing, that counts as a cancel; the folder selector is
    // not tried.
    if (const auto &escolhe = ambiente().escolheCertificado) {
        const std::optional<CertificadoEscolhido> c = escolhe();
        if (!c)
            return std::nullopt;
        return Certificado(c->arquivo, c->senha);
    }
    return seletorCertificado().seleciona();
}

bool senhaAbrePkcs12(const QString &arquivo, const QString &senha)
{
    Pkcs12Aberto aberto;
    // The reason is discarded; only success or failure matters.
    return abre(arquivo, senha, aberto, nullptr);
}
