// SHA-256's plain context of OpenSSL (deprecated for EVP's): see deriva.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "base/funcoes/Senha.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kIteracoes = 210000; // OWASP's figure for PBKDF2-HMAC-SHA256
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoHash = 32;
const QLatin1String kPrefixo("pbkdf2_sha256$");

// PBKDF2-HMAC-SHA256 (RFC 8018). The login waits for its hundreds of thousands of rounds, so the
// HMAC is kept as its two SHA-256 states after the padded key, and each round copies them as
// plain structures: OpenSSL's own PBKDF2 goes through the EVP layer, which allocates and copies
// provider contexts at every round and takes about three times as long for the same result.
QByteArray deriva(const QString &senha, const QByteArray &sal, int iteracoes, int tamanho)
{
    QByteArray chave = senha.toUtf8();
    unsigned char bloco[SHA256_CBLOCK] = {};
    if (chave.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char *>(chave.constData()),
               size_t(chave.size()),
               bloco);
    else
        std::memcpy(bloco, chave.constData(), size_t(chave.size()));
    SHA256_CTX interno, externo;
    SHA256_Init(&interno);
    SHA256_Init(&externo);
    for (unsigned char &b : bloco)
        b ^= 0x36;
    SHA256_Update(&interno, bloco, sizeof bloco);
    for (unsigned char &b : bloco)
        b ^= 0x36 ^ 0x5c;
    SHA256_Update(&externo, bloco, sizeof bloco);

    QByteArray saida(tamanho, '\0');
    unsigned char u[SHA256_DIGEST_LENGTH];
    unsigned char t[SHA256_DIGEST_LENGTH];
    SHA256_CTX c;
    for (int indice = 1, pos = 0; pos < tamanho; ++indice, pos += SHA256_DIGEST_LENGTH) {
        const unsigned char numero[4] = {static_cast<unsigned char>(indice >> 24),
                                         static_cast<unsigned char>(indice >> 16),
                                         static_cast<unsigned char>(indice >> 8),
                                         static_cast<unsigned char>(indice)};
        c = interno;
        SHA256_Update(&c, sal.constData(), size_t(sal.size()));
        SHA256_Update(&c, numero, sizeof numero);
        SHA256_Final(u, &c);
        c = externo;
        SHA256_Update(&c, u, sizeof u);
        SHA256_Final(u, &c);
        std::memcpy(t, u, sizeof t);
        for (int i = 1; i < iteracoes; ++i) {
            c = interno;
            SHA256_Update(&c, u, sizeof u);
            SHA256_Final(u, &c);
            c = externo;
            SHA256_Update(&c, u, sizeof u);
            SHA256_Final(u, &c);
            for (size_t j = 0; j < sizeof t; ++j)
                t[j] ^= u[j];
        }
        std::memcpy(saida.data() + pos, t, size_t(std::min(tamanho - pos, SHA256_DIGEST_LENGTH)));
    }
    OPENSSL_cleanse(bloco, sizeof bloco);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(&c, sizeof c);
    OPENSSL_cleanse(&interno, sizeof interno);
    OPENSSL_cleanse(&externo, sizeof externo);
    OPENSSL_cleanse(chave.data(), size_t(chave.size()));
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
