#pragma once

// A ZIP batch written as its files come: each file is deflated once, in memory, and appended to
// the archive, so that the run knows the archive's exact size before it adds a file and never
// writes the files on their own nor reads them back. The archive is the plain format every
// reader takes (no ZIP64: a batch stays far below 4 GB and 65,535 entries), names in UTF-8.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <memory>

// One file, deflated, ready to go into an archive.
struct EntradaZip
{
    QString nome;
    QByteArray nomeUtf8;
    QByteArray deflado; // raw deflate
    quint32 crc = 0;
    qint64 tamanho = 0; // of the file itself

    // What it adds to an archive: its local header, its data and its central directory record.
    qint64 espaco() const;
};

// Deflates the files of a run, one after the other, with the same compressor.
class CompressorZip
{
public:
    CompressorZip();
    ~CompressorZip();
    CompressorZip(const CompressorZip &) = delete;
    CompressorZip &operator=(const CompressorZip &) = delete;

    // Throws ErroArquivo when the compressor fails.
    EntradaZip comprime(const QString &nome, const QByteArray &conteudo);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// An archive being written: created at caminho (never over an existing file), entries appended
// in order, finished by fecha(). An archive that is not finished is left incomplete: the caller
// deletes it. Throws ErroArquivo.
class EscritaZip
{
public:
    // The archive's bytes besides its entries (the end record).
    static constexpr qint64 Fim = 22;
    // Entries an archive takes.
    static constexpr int MaximoEntradas = 0xFFFF;

    explicit EscritaZip(const QString &caminho);
    ~EscritaZip();
    EscritaZip(const EscritaZip &) = delete;
    EscritaZip &operator=(const EscritaZip &) = delete;

    // momento: the file's date and time in the archive (local time, two-second steps).
    void acrescenta(const EntradaZip &entrada, const QDateTime &momento);
    void fecha();

    int entradas() const { return m_entradas; }
    // The archive's size once finished, with what was appended so far.
    qint64 tamanho() const { return m_posicao + m_central.size() + Fim; }

private:
    void grava(const QByteArray &bytes);

    QString m_caminho;
    QFile m_arquivo;
    QByteArray m_central; // the central directory, written at the end
    qint64 m_posicao = 0;
    int m_entradas = 0;
};
