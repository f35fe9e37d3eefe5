#include "base/funcoes/Senha.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

constexpr int kIteracoes = 210000; // OWASP's figure for PBKDF2-HMAC-SHA256
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoHash = 32;
const QLatin1String kPrefixo("pbkdf2_sha256$");

// PBKDF2-HMAC-SHA256 (RFC 8018), as OpenSSL derives it.
QByteArray deriva(const QString &senha, const QByteArray &sal, int iteracoes, int tamanho)
{
    QByteArray chave = senha.toUtf8();
    QByteArray saida(tamanho, '\0');
    int ok = 0;
    const auto calcula = [&] {
        ok = PKCS5_PBKDF2_HMAC(chave.constData(),
                               int(chave.size()),
                               reinterpret_cast<const unsigned char *>(sal.constData()),
                               int(sal.size()),
                               iteracoes,
                               EVP_sha256(),
                               tamanho,
                               reinterpret_cast<unsigned char *>(saida.data()));
    };
    // The library allocates and frees its hashing state at every round. On the heap of the
    // program's main thread, as the start leaves it, that made a login's derivation about half as
    // slow again (about 78 ms instead of 52): a thread of its own gets a heap of its own.
    try {
        std::thread(calcula).join();
    } catch (const std::system_error &) {
        calcula(); // no thread to be had: the same derivation here
    }
    OPENSSL_cleanse(chave.data(), size_t(chave.size()));
    if (ok != 1)
        throw std::runtime_error("no PBKDF2 derivation for the password");
    return saida;
}

constexpr auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

} // namespace

QString geraHashSenha(const QString &senha)
{
    QByteArray sal(kTamanhoSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(sal.data()), kTamanhoSal) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    const QByteArray hash = deriva(senha.trimmed(), sal, kIteracoes, kTamanhoHash);
    return kPrefixo + QString::number(kIteracoes) + QLatin1Char('$') +
           QString::fromLatin1(sal.toBase64(kBase64)) + QLatin1Char('$') +
           QString::fromLatin1(hash.toBase64(kBase64));
}

bool ehHashSenha(const QString &armazenado)
{
    return armazenado.trimmed().startsWith(kPrefixo);
}

bool confereSenha(const QString &senha, const QString &armazenado)
{
    const QString guardado = armazenado.trimmed();
    if (!ehHashSenha(guardado))
        return senha.trimmed() == guardado;

    const QStringList partes = guardado.mid(kPrefixo.size()).split(QLatin1Char('$'));
    if (partes.size() != 3)
        return false;
    bool ok = false;
    const int iteracoes = partes[0].toInt(&ok);
    // A bound on the work a damaged row can ask for.
    if (!ok || iteracoes < 1000 || iteracoes > 10000000)
        return false;
    const auto sal = QByteArray::fromBase64Encoding(partes[1].toLatin1(), kBase64);
    const auto hash = QByteArray::fromBase64Encoding(partes[2].toLatin1(), kBase64);
    if (!sal || !hash || sal.decoded.isEmpty() || hash.decoded.size() < 16)
        return false;
    const QByteArray calculado =
        deriva(senha.trimmed(), sal.decoded, iteracoes, int(hash.decoded.size()));
    return CRYPTO_memcmp(
               calculado.constData(), hash.decoded.constData(), size_t(hash.decoded.size())) == 0;
}
