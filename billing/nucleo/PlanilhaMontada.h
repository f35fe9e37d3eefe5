#pragma once

// A monthly workbook as a value: its cells (texts, numbers, formulas with the value they
// compute) and its looks (bold, sizes, colours, fills, alignments, number formats, boxes,
// merges), so that the rules that build it are tested without a file, and one function writes
// it. Rows and columns are one-based here, as the spreadsheet program numbers them.

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct CelulaMontada
{
    enum class Tipo { Texto, Numero, Formula };
    Tipo tipo = Tipo::Texto;
    QString texto;     // Texto; the formula of Formula ("=SUM(B5:B6)")
    double numero = 0; // Numero; the value a Formula computes
};

struct AparenciaMontada
{
    enum class Tipo {
        Negrito,
        TamanhoFonte,        // valor: points
        CorFonte,            // cor: the program's BGR number
        Preenchimento,       // cor: BGR number
        PreenchimentoPaleta, // valor: palette index
        Alinhamento,         // valor: 2 left, 3 centred, 4 right
        Formato,             // formato
        Caixa,               // valor: weight (2 thin, 4 thick)
        BordaEsquerda,       // valor: weight
        Mescla
    };
    Tipo tipo = Tipo::Negrito;
    int linha1 = 1, coluna1 = 1, linha2 = 1, coluna2 = 1;
    double valor = 0;
    quint32 cor = 0;
    QString formato;
};

// The money format, as the file stores it (a pt-BR program shows 1.234,50).
inline const QString FormatoMoeda = QStringLiteral("#,##0.00");

class PlanilhaMontada
{
public:
    QString aba;

    void texto(int linha, int coluna, const QString &valor);
    void numero(int linha, int coluna, double valor);
    void formula(int linha, int coluna, const QString &formula, double valor);

    void negrito(int l1, int c1, int l2, int c2);
    void tamanhoFonte(int l1, int c1, int l2, int c2, double pontos);
    void corFonte(int l1, int c1, int l2, int c2, quint32 bgr);
    void preenche(int l1, int c1, int l2, int c2, quint32 bgr);
    void preenchePaleta(int l1, int c1, int l2, int c2, int indice);
    void alinha(int l1, int c1, int l2, int c2, int alinhamento);
    void formato(int l1, int c1, int l2, int c2, const QString &formato = FormatoMoeda);
    void caixa(int l1, int c1, int l2, int c2, int peso);
    void bordaEsquerda(int l1, int c1, int l2, int c2, int peso);
    // A range of one cell is not merged.
    void mescla(int l1, int c1, int l2, int c2);

    // Column widths set after the columns were fitted to their contents.
    void largura(int coluna, double largura) { m_larguras.insert(coluna, largura); }

    const CelulaMontada *celula(int linha, int coluna) const;
    // The number a cell holds or computes; 0 for an empty or text cell.
    double valor(int linha, int coluna) const;
    const QMap<std::pair<int, int>, CelulaMontada> &celulas() const { return m_celulas; }
    const QList<AparenciaMontada> &aparencias() const { return m_aparencias; }
    const QMap<int, double> &larguras() const { return m_larguras; }
    // Last row holding a cell (0 when none).
    int ultimaLinha() const;

private:
    void aparencia(AparenciaMontada::Tipo tipo,
                   int l1,
                   int c1,
                   int l2,
                   int c2,
                   double valor = 0,
                   quint32 cor = 0,
                   const QString &formato = {});

    QMap<std::pair<int, int>, CelulaMontada> m_celulas;
    QList<AparenciaMontada> m_aparencias;
    QMap<int, double> m_larguras;
};

// Writes the workbook (one sheet, fitted columns) and replaces a file of that name without
// asking. Throws ErroArquivo.
void gravaPlanilhaMontada(const PlanilhaMontada &planilha, const QString &caminho);
