#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A dBase table opened for reading only. Texts are decoded with the code page named by the
// file's language byte; numbers are read from the stored digits. A damaged or truncated file is
// refused when opened (ErroArquivo naming it), before any record is read.
class TabelaDbf
{
public:
    // Opens the file; throws ErroArquivo when it is missing, is not a dBase table or is damaged
    // (a header or record size that the file does not hold).
    explicit TabelaDbf(const QString &arquivo);
    ~TabelaDbf();
    TabelaDbf(const TabelaDbf &) = delete;
    TabelaDbf &operator=(const TabelaDbf &) = delete;

    // The path the table was opened from, for messages.
    QString arquivo() const;

    int registros() const;
    // Records marked deleted are still in the file; readers skip them.
    bool excluido(int registro) const;
    // -1 when the table has no field of that name (any case).
    int indiceCampo(const QString &nome) const;
    // As indiceCampo, but a missing field throws ErroArquivo naming it and the file.
    int campoObrigatorio(const QString &nome) const;
    int campos() const;
    // The field's name as stored (trimmed); empty for no field.
    QString nomeCampo(int campo) const;
    // The dBase type letter of the field ('C', 'D', 'N', 'F', 'L', ...); '\0' for no field.
    char tipoCampo(int campo) const;

    // Trimmed text of the field, of any type (a D field gives its stored "yyyymmdd"); empty for a
    // null field.
    QString texto(int registro, int campo) const;
    // A D field as a date; invalid when blank or not a date.
    QDate data(int registro, int campo) const;
    // The numeric field at the scale (2: cents), exact; empty when null, blank or not a number.
    std::optional<qint64> decimal(int registro, int campo, int escala) const;
    // An N or F field as a number; empty when null, blank or not a number.
    std::optional<double> numero(int registro, int campo) const;
    // An L field: T, t, Y, y true; F, f, N, n false; "?" or blank empty.
    std::optional<bool> logico(int registro, int campo) const;

    // The first live record whose field, trimmed, equals the value ignoring case; -1 if none.
    int localiza(int campo, const QString &valor) const;

    // The code page the texts are read in, e.g. "CP850"; a language byte that is not set (0) or
    // not known reads Windows-1252, as the Windows programs that write these tables do.
    QString paginaDeCodigo() const;

private:
    struct Dados;
    Dados *d;
};

// The live records of a table in the order of named fields, built in memory when made (the
// product's own .MDX/.NDX index files are not read). Texts compare trimmed and without case,
// D fields by date, N and F fields by value (a null before any value); equal keys keep the
// file's order. The table must outlive the order.
class OrdemDbf
{
public:
    // Throws ErroArquivo naming the field and the file when the table has no such field.
    OrdemDbf(const TabelaDbf &tabela, const QStringList &campos);

    // Number of live records.
    int tamanho() const;
    // The record number at a position of the order (0 .. tamanho() - 1).
    int registro(int posicao) const;
    // The first position whose leading key fields equal the values (texts trimmed and without
    // case; a D field's value as "yyyymmdd", "yyyy-mm-dd" or "dd/mm/yyyy"; an N/F field's as a
    // number with "." for decimals). Fewer values than fields match a partial key of the first
    // fields. -1 when none does.
    int localiza(const QStringList &valores) const;
    // The records, in order, of the owner: from the first whose first key field equals `dono`
    // (trimmed, without case) while that field still equals it. Empty when none does.
    QList<int> corrida(const QString &dono) const;

private:
    struct Chave
    {
        QString texto;    // trimmed and case-folded, for C (and L) fields
        double valor = 0; // N/F value or D Julian day
        bool nulo = true; // blank, null or not convertible (sorts first)
    };
    int compara(const std::vector<Chave> &a, const std::vector<Chave> &b, int campos) const;
    std::vector<Chave> chaveDosValores(const QStringList &valores) const;

    const TabelaDbf &t;
    QList<int> campos_;
    QList<char> tipos_;
    std::vector<int> registros_;
    std::vector<std::vector<Chave>> chaves_;
};

// The code page of a dBase language byte, e.g. 0x02 -> "CP850"; empty for 0 and unknown bytes.
QString paginaDoIdioma(int idioma);

// Decodes bytes of the given code page ("CP437", "CP850", "CP860", "CP1252"); any other (empty
// included) reads UTF-8 when valid and Windows-1252 otherwise.
QString decodificaPagina(const QByteArray &bytes, const QString &pagina);

// The entry of the folder whose name equals `nome` ignoring case (files made on Windows keep any
// case); empty when the folder has none.
QString arquivoSemCaixa(const QString &pasta, const QString &nome);

// A file of the sibling product's folder (a table, or QUILOM.EXE), its name matched without
// case; the folder may end in "\", "/" or neither, and may use "\" as separator. Empty when the
// folder or the file is absent.
QString arquivoQuilom(const QString &pasta, const QString &nome);
