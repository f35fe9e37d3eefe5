// The INI parser and writer on any file: reading never fails, and a write either refuses (the
// file is left as it was) or leaves the key readable and every other value as it was.
#include "platform/Erros.h"
#include "platform/IniArquivo.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    static QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("PRAVENTO.INI"));
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }

    IniArquivo ini(caminho);
    const QString timer = ini.le(QStringLiteral("BROWSER"), QStringLiteral("TIMER"));
    const QStringList pastas = ini.chaves(QStringLiteral("PASTAS"));
    const bool temDatabase = ini.existe(QStringLiteral("GERAL"), QStringLiteral("Database"));
    if (temDatabase != ini.chaves(QStringLiteral("GERAL"))
                           .contains(QStringLiteral("Database"), Qt::CaseInsensitive))
        std::abort();

    const QString valor = QStringLiteral("/dados/Informática.fdb");
    try {
        ini.grava(QStringLiteral("GERAL"), QStringLiteral("Database"), valor);
    } catch (const ErroArquivo &) {
        if (conteudo(caminho) != bytes)
            std::abort();
        return 0;
    }
    if (ini.le(QStringLiteral("GERAL"), QStringLiteral("Database")) != valor ||
        ini.le(QStringLiteral("BROWSER"), QStringLiteral("TIMER")) != timer ||
        ini.chaves(QStringLiteral("PASTAS")) != pastas)
        std::abort();
    return 0;
}
