#pragma once

#include "platform/planilha/Planilha.h"

#include <QString>
#include <QStringList>

#include <memory>

// A workbook opened for reading, whatever it was saved as: .xlsx, .xls (97-2003) or .csv
// (";" or "," separated, fields in double quotes where needed). Each cell reads as the text a
// spreadsheet program set to Brazilian Portuguese shows: "1.234,50", "31/12/2024", "0,5".
//
// Sheets, rows and columns count from 1, as users and the import layouts count them. Reading
// happens on the active sheet: the one the workbook was saved on, until ativaAba() picks another.
//
// The kind is taken from the extension, or from the first bytes when the extension is none of
// those. A missing, unreadable, empty or damaged file throws ErroArquivo with a message fit for
// the user, as does a workbook past the limits.
class PastaTrabalho
{
public:
    explicit PastaTrabalho(const QString &caminho, const LimitesPlanilha &limites = {});
    ~PastaTrabalho();
    PastaTrabalho(const PastaTrabalho &) = delete;
    PastaTrabalho &operator=(const PastaTrabalho &) = delete;

    enum class Tipo { Xlsx, Xls, Csv };
    Tipo tipo() const;

    QStringList abas() const;
    int abaAtiva() const; // 1-based
    // False (and nothing changes) when there is no such sheet.
    bool ativaAba(int aba);
    bool ativaAba(const QString &nome);

    // Last row and last column holding a cell on the active sheet; 0 when it is empty.
    int linhas() const;
    int colunas() const;
    // The cell's shown text; empty for an empty cell or one outside the sheet.
    QString texto(int linha, int coluna) const;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Splits CSV text into rows of fields. The separator is ";" or ",", whichever the first line
// holds more of outside quotes (";" on a tie, as the pt-BR program writes). Quoted fields may
// hold separators, line breaks and doubled quotes. Throws ErroArquivo past the limits.
QList<QStringList> leCsv(const QString &texto, const LimitesPlanilha &limites = {});
