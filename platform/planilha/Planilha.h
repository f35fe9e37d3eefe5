#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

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

// A rectangle of cells, zero-based and inclusive; the corners may be given in any order.
struct IntervaloPlanilha
{
    int linha1 = 0;
    int coluna1 = 0;
    int linha2 = 0;
    int coluna2 = 0;

    IntervaloPlanilha() = default;
    IntervaloPlanilha(int l1, int c1, int l2, int c2);
    // From the texts of its corner cells ("A3", "E3"); throws Erro when one is not an address.
    IntervaloPlanilha(const QString &primeira, const QString &ultima);
    static IntervaloPlanilha celula(int linha, int coluna)
    {
        return {linha, coluna, linha, coluna};
    }

    // Corners put in order: linha1 <= linha2, coluna1 <= coluna2.
    IntervaloPlanilha normalizado() const;
    bool contem(int linha, int coluna) const;
    bool cruza(const IntervaloPlanilha &outro) const;
    // "A3:E3" (a single cell: "A3").
    QString texto() const;
    bool operator==(const IntervaloPlanilha &o) const;
};

// A colour held as 0xRRGGBB. The spreadsheet program's own colour values are BGR numbers
// (255 red, 65535 yellow, 15773696 = F0B000 a light blue): deOle converts them. Palette indexes
// are those of the program's default 56-colour palette (15 grey, 44 gold).
struct CorPlanilha
{
    quint32 rgb = 0;

    static CorPlanilha deRgb(quint32 rgb) { return CorPlanilha{rgb & 0xFFFFFFu}; }
    static CorPlanilha deOle(quint32 bgr);
    // Throws Erro outside 1..56.
    static CorPlanilha daPaleta(int indice);
    bool operator==(const CorPlanilha &o) const { return rgb == o.rgb; }
};

// Horizontal alignment, numbered as the spreadsheet program numbers it.
enum class AlinhamentoPlanilha { Geral = 1, Esquerda = 2, Centro = 3, Direita = 4 };

// The money format, stored the format's way so that a pt-BR spreadsheet program shows it the
// local way ("1.234,50").
inline const QString FormatoMoedaPlanilha = QStringLiteral("#,##0.00");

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

    // --- Looks. Each applies to every cell of the range of the current sheet, empty cells
    // included, and keeps what the cells already hold.
    void negrito(const IntervaloPlanilha &intervalo, bool ativo = true);
    void tamanhoFonte(const IntervaloPlanilha &intervalo, double pontos);
    void corFonte(const IntervaloPlanilha &intervalo, CorPlanilha cor);
    // A solid fill.
    void preenchimento(const IntervaloPlanilha &intervalo, CorPlanilha cor);
    void alinhamento(const IntervaloPlanilha &intervalo, AlinhamentoPlanilha alinhamento);
    // Number format of the range, for numbers written before or after it ("#,##0.00").
    void formatoNumero(const IntervaloPlanilha &intervalo, const QString &formato);
    // The four outer edges of the range (peso 2 thin, 4 thick; see BordaPlanilhaCodigo).
    void caixa(const IntervaloPlanilha &intervalo, int peso = 2);
    // Every edge and every inner line of the range.
    void grade(const IntervaloPlanilha &intervalo, int peso = 2);
    // One edge of the range only (BordaPlanilhaCodigo::Esquerda ... InternaHorizontal).
    void borda(const IntervaloPlanilha &intervalo, int lado, int peso);

    // Merges the range into one cell showing its first cell. Throws Erro when it overlaps a
    // range merged before; merging a single cell does nothing.
    void mescla(const IntervaloPlanilha &intervalo);

    // A formula ("=SUM(X8:X10)", the leading "=" optional) stored with the value it computes,
    // so that programs which do not recalculate show that value.
    void formula(
        int linha, int coluna, const QString &formula, double valor, const QString &formato = {});
    void formula(int linha, int coluna, const QString &formula, const QString &valor);

    // The sheet the workbook opens on (selected and active); the first one unless set.
    void abaInicial(int indice);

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
    struct Gravacao; // one run of grava(): the workbook, its formats and the first failure
    Celula &celula(int linha, int coluna);
    Aba &abaAtual();

    template<typename F> void emCadaCelula(const IntervaloPlanilha &intervalo, F &&f);

    QString m_caminho;
    QList<std::shared_ptr<Aba>> m_abas;
    int m_atual = -1;
    int m_inicial = 0;
};

// The look of one cell as read back from a workbook.
struct EstiloLido
{
    bool negrito = false;
    double tamanhoFonte = 0;                  // points; 0 when the file gives none
    std::optional<CorPlanilha> corFonte;      // none: automatic
    std::optional<CorPlanilha> preenchimento; // solid fill colour; none: no fill
    AlinhamentoPlanilha alinhamento = AlinhamentoPlanilha::Geral;
    QString formato; // number format code; empty: General
    // Border weight of each edge as BordaPlanilhaCodigo weighs it (0 none, 1 hair, 2 thin,
    // -4138 medium, 4 thick).
    int esquerda = 0, superior = 0, inferior = 0, direita = 0;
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
    // The formula of a cell as stored, with its leading "=" ("=SUM(X8:X10)"); empty when the
    // cell holds none. texto() of such a cell is the value stored with it.
    QString formula(int aba, int linha, int coluna) const;
    // The merged ranges of a sheet, in file order.
    QList<IntervaloPlanilha> mesclas(int aba) const;
    // Number format code of a cell (built-in formats by their code, "0.00"); empty for General.
    QString formatoNumero(int aba, int linha, int coluna) const;
    // Solid fill of a cell; none when it has no fill.
    std::optional<CorPlanilha> preenchimento(int aba, int linha, int coluna) const;
    // Everything above and more about the look of a cell (an absent cell: the default look).
    EstiloLido estilo(int aba, int linha, int coluna) const;
    // Width of a column as stored in the file; 0 when the sheet gives none.
    double larguraColuna(int aba, int coluna) const;
    // The whole sheet as rows of text, each row as long as the widest one. Throws ErroArquivo
    // when that grid would pass the limit of celulasTabela.
    QVector<QStringList> tabela(int aba) const;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};
