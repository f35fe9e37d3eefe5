#pragma once

#include <QList>
#include <QString>

// A Windows-style INI file: [sections], key=value lines, ';' comments. Section and key names
// are matched without regard to case, as the Windows profile services do. Reading tolerates CRLF
// and a missing file; writing keeps every other line as it was and writes CRLF so that the file
// still opens on Windows.
class IniArquivo
{
public:
    explicit IniArquivo(const QString &caminho);

    QString caminho() const { return m_caminho; }

    // Value of a key, or empty text when the file, section or key is missing.
    QString le(const QString &secao, const QString &chave) const;
    bool existe(const QString &secao, const QString &chave) const;
    QStringList chaves(const QString &secao) const;

    // Writes one key, creating the file and section as needed. Throws ErroArquivo.
    void grava(const QString &secao, const QString &chave, const QString &valor);

private:
    QList<QString> leLinhas() const;
    QString m_caminho;
};
