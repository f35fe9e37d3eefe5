#include "platform/TextoArquivo.h"

#include "platform/Erros.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

QString textoDeArquivo(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    // Windows-1252: Latin-1 except 0x80..0x9F.
    static const char16_t altos[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    texto.clear();
    texto.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        texto += (u >= 0x80 && u < 0xA0) ? QChar(altos[u - 0x80]) : QChar(u);
    }
    return texto;
}

int ContaLinhas(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    int linhas = 0;
    char ultimo = '\n';
    while (!f.atEnd()) {
        const QByteArray bloco = f.read(1 << 16);
        if (bloco.isEmpty()) {
            if (f.error() != QFileDevice::NoError)
                throw ErroArquivo(QStringLiteral("Erro ao ler o arquivo %1: %2")
                                      .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
            break;
        }
        linhas += int(bloco.count('\n'));
        ultimo = bloco.back();
    }
    if (ultimo != '\n')
        ++linhas;
    return linhas;
}
