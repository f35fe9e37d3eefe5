#pragma once

// The cells of an import workbook's row as the import layouts read them: each cell's shown text
// without the blanks and control characters around it, and amounts, dates and whole numbers as a
// Brazilian spreadsheet shows them, whatever the machine's locale.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class PastaTrabalho;

// The text without the blanks and control characters around it.
QString aparado(const QString &texto);

// The cells 1 to `colunas` of one row, counted from 1 as the layouts count them.
class Celulas
{
public:
    Celulas(const PastaTrabalho &pasta, int linha, int colunas);
    const QString &operator[](int coluna) const { return m_texto.at(coluna); }
    bool vazia(int coluna) const { return m_texto.at(coluna).isEmpty(); }
    // The cell reads this word, in any case ("SIM", "NÃO").
    bool eh(int coluna, const QString &palavra) const
    {
        return m_texto.at(coluna).toUpper() == palavra;
    }

private:
    QStringList m_texto;
};

// "31/12/2026" or "1/2/2026"; nothing for any other text.
std::optional<QDate> leData(const QString &texto);
// A date with its time ("31/12/2026 14:05[:09]") or a date alone (midnight).
std::optional<QDateTime> leDataHora(const QString &texto);
// An amount with a decimal comma, in cents ("1.234,56" is 123456); a negative one is refused.
std::optional<qint64> leValor(const QString &texto);
std::optional<int> leInteiro(const QString &texto);
// Only the digits 0 to 9 (and not empty).
bool soAlgarismos(const QString &texto);

// The refusal of a cell that does not convert: "Coluna 19 (Data Inicial) inválida: "32/01/2026".".
QString colunaInvalida(int coluna, const QString &titulo, const QString &texto);
