#pragma once

#include <QString>

#include <optional>

// A dBase table opened for reading only. Texts are decoded with the code page named by the
// file's language byte; numbers are read from the stored digits, never through a double.
class TabelaDbf
{
public:
    // Opens the file; throws ErroArquivo when it is missing or is not a dBase table.
    explicit TabelaDbf(const QString &arquivo);
    ~TabelaDbf();
    TabelaDbf(const TabelaDbf &) = delete;
    TabelaDbf &operator=(const TabelaDbf &) = delete;

    int registros() const;
    // Records marked deleted are still in the file; readers skip them.
    bool excluido(int registro) const;
    // -1 when the table has no field of that name (any case).
    int indiceCampo(const QString &nome) const;
    // As indiceCampo, but a missing field throws ErroArquivo naming it and the file.
    int campoObrigatorio(const QString &nome) const;

    // Trimmed text of the field; empty for a null field.
    QString texto(int registro, int campo) const;
    // The numeric field at the scale (2: cents); empty when null, blank or not a number.
    std::optional<qint64> decimal(int registro, int campo, int escala) const;

    // The first live record whose field, trimmed, equals the value ignoring case; -1 if none.
    int localiza(int campo, const QString &valor) const;

    // The code page the texts are read in, e.g. "CP850"; the language byte 0 (not given) reads
    // UTF-8 when valid and Windows-1252 otherwise, like other files brought from Windows.
    QString paginaDeCodigo() const;

private:
    struct Dados;
    Dados *d;
};

// The code page of a dBase language byte, e.g. 0x02 -> "CP850"; empty for 0 and unknown bytes.
QString paginaDoIdioma(int idioma);

// Decodes bytes of the given code page ("CP437", "CP850", "CP860", "CP1252"); any other (empty
// included) reads UTF-8 when valid and Windows-1252 otherwise.
QString decodificaPagina(const QByteArray &bytes, const QString &pagina);

// The entry of the folder whose name equals `nome` ignoring case (files made on Windows keep any
// case); empty when the folder has none.
QString arquivoSemCaixa(const QString &pasta, const QString &nome);
