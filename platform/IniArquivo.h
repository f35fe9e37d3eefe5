#pragma once

#include <QList>
#include <QString>

// A Windows-style INI file: [sections], key=value lines, ';' comments. Section and key names
// are matched without regard to case, as the Windows profile services do. Reading tolerates CRLF
// and a missing file; writing keeps every other line as it was, keeps the file's encoding and
// writes CRLF so that the file still opens on Windows. The product INI holds the database
// password: a file written here is readable by its owner only.
class IniArquivo
{
public:
    explicit IniArquivo(const QString &caminho);

    QString caminho() const { return m_caminho; }

    // Value of a key, or empty text when the file, section or key is missing.
    QString le(const QString &secao, const QString &chave) const;
    bool existe(const QString &secao, const QString &chave) const;
    QStringList chaves(const QString &secao) const;

    // Writes one key, creating the file and section as needed. Throws ErroArquivo, and leaves
    // the file as it was, when it cannot be read or is not text (a write would lose the rest).
    void grava(const QString &secao, const QString &chave, const QString &valor);

    // Larger files are no INI of ours: they read as empty and are never rewritten.
    static constexpr qint64 maiorArquivo = 4 * 1024 * 1024;

private:
    struct Conteudo;
    Conteudo leConteudo() const;
    QList<QString> leLinhas() const;
    QString m_caminho;
};
