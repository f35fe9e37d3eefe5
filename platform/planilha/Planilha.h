#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// Spreadsheets are written as .xlsx through libxlsxwriter and read back through libzip.
// Rows and columns are zero-based in this interface; A1-style addresses are accepted where a
// range is named the way users write it.

// Column letters of a one-based column number: 1 "A", 26 "Z", 27 "AA", 52 "AZ", 702 "ZZ".
// Numbers past 702 get three letters; zero or less gives empty text.
QString ColunaPlanilha(int coluna);

// Parses "B7" (or "b7") into a zero-based row and column; false when it is not an address.
bool enderecoCelula(const QString &endereco, int &linha, int &coluna);

// Border codes as the commission workbook passes them (the spreadsheet program's numbering).
namespace BordaPlanilhaCodigo {
constexpr int Todas = -1; // the four outer edges of the range
constexpr int Esquerda = 7;
constexpr int Superior = 8;
constexpr int Inferior = 9;
constexpr int Direita = 10;
constexpr int InternaVertical = 11;
constexpr int InternaHorizontal = 12;
// Weights: 1 hairline, 2 thin, 4 thick, -4138 medium.
} // namespace BordaPlanilhaCodigo

// Builds a workbook in memory and writes it in one go, so that borders set on a range after
// its cells were written, and column widths fitted to the final contents, come out right.
class EscritorPlanilha
{
public:
    // Nothing touches the disk until grava().
    explicit EscritorPlanilha(const QString &caminho);
    ~EscritorPlanilha();
    EscritorPlanilha(const EscritorPlanilha &) = delete;
    EscritorPlanilha &operator=(const EscritorPlanilha &) = delete;

    // Adds a worksheet and makes it current; returns its index. Characters a sheet name may not
    // hold are replaced and the name is cut to 31 characters; a repeated name gets a suffix.
    int novaAba(const QString &nome);
    void setAba(int indice);
    int aba() const { return m_atual; }
    QString nomeAba(int indice) const;

    // Text cells stay text whatever they look like ("00123", "1/2", "=A1").
    void texto(int linha, int coluna, const QString &valor);
    // Number cells; formato is an Excel number format such as "#,##0.00" (empty: general).
    void numero(int linha, int coluna, double valor, const QString &formato = {});
    void negrito(int linha, int coluna, bool ativo = true);
    void negritoIntervalo(int linha1, int coluna1, int linha2, int coluna2);
    // Border of a range given by its corner cells ("A1", "H1"); see BordaPlanilhaCodigo.
    void borda(const QString &primeira, const QString &ultima, int lado, int peso);
    void borda(int linha1, int coluna1, int linha2, int coluna2, int lado, int peso);

    // Fits every column of the current sheet to its widest cell when the workbook is written.
    void ajustaColunas();
    void larguraColuna(int coluna, double largura);

    // Writes the file. The previous file of that name is replaced only once the new one is
    // complete. Throws ErroArquivo.
    void grava();

    QString caminho() const { return m_caminho; }

private:
    struct Celula;
    struct Aba;
    Celula &celula(int linha, int coluna);
    Aba &abaAtual();

    QString m_caminho;
    QList<std::shared_ptr<Aba>> m_abas;
    int m_atual = -1;
};

// What one workbook may make the reader read and keep. Past any of these the reader refuses the
// file with ErroArquivo rather than exhaust memory on a damaged or crafted workbook.
struct LimitesPlanilha
{
    static constexpr int linhas = 1048576; // the format's own limits
    static constexpr int colunas = 16384;
    qint64 bytesLidos = 256ll * 1024 * 1024; // decompressed, every member read together
    qint64 textosCompartilhados = 2000000;
    qint64 celulas = 5000000; // cell elements of all sheets together
    qint64 abas = 1024;
    qint64 celulasTabela = 4000000; // the grid tabela() fills, empty cells included
};

// Reads an .xlsx workbook: every sheet's cells as text, with the bold flag and column widths.
// Only the cells present are kept, so a sheet naming its last possible cell costs one cell.
class LeitorPlanilha
{
public:
    // Throws ErroArquivo when the file is not a readable workbook or passes the limits.
    explicit LeitorPlanilha(const QString &caminho, const LimitesPlanilha &limites = {});
    ~LeitorPlanilha();
    LeitorPlanilha(const LeitorPlanilha &) = delete;
    LeitorPlanilha &operator=(const LeitorPlanilha &) = delete;

    QStringList abas() const;
    int indiceAba(const QString &nome) const; // -1 when missing

    // Number of rows up to the last one holding a cell.
    int linhas(int aba) const;
    int colunas(int aba) const;
    // Text of a cell; numbers as written in the file ("12.5"), booleans "1"/"0".
    QString texto(int aba, int linha, int coluna) const;
    // Text of a cell as a pt-BR spreadsheet program shows it under the cell's number format
    // ("1.234,50", "31/12/2024", "VERDADEIRO").
    QString exibido(int aba, int linha, int coluna) const;
    // The sheet the workbook opens on.
    int abaAtiva() const;
    bool negrito(int aba, int linha, int coluna) const;
    // Width of a column as stored in the file; 0 when the sheet gives none.
    double larguraColuna(int aba, int coluna) const;
    // The whole sheet as rows of text, each row as long as the widest one. Throws ErroArquivo
    // when that grid would pass the limit of celulasTabela.
    QVector<QStringList> tabela(int aba) const;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};
