/*
 * Builds an .xlsx workbook in memory and writes it in one pass with libxlsxwriter. Every setter
 * goes through celula(), which checks the sheet's limits, creates the current sheet when none was
 * chosen, and adds the addressed cell to the current Aba. grava() replays each Aba into a workbook
 * written to a ".tmp" file beside the target. Gravacao shares one format per distinct cell look
 * and keeps only the first library error. On success the temporary file replaces the target; on
 * any failure it is removed and ErroArquivo is thrown.
 */
#include "platform/planilha/Planilha.h"

#include "platform/Erros.h"
#include "platform/planilha/FormatoNumero.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

// The writer: cells, formats and merges kept per sheet, written whole by grava() through
// libxlsxwriter.

namespace {

// Sides of a cell border, in the order the format calls take them.
enum Lado { Esq, Sup, Inf, Dir };

// Weights 1, 2, 4 and -4138 give hair, thin, thick and medium borders; any other weight gives a
// thin one.
uint8_t estiloBorda(int peso)
{
    switch (peso) {
    case 1:
        return LXW_BORDER_HAIR;
    case 2:
        return LXW_BORDER_THIN;
    case 4:
        return LXW_BORDER_THICK;
    case -4138:
        return LXW_BORDER_MEDIUM;
    default:
        return LXW_BORDER_THIN;
    }
}

// XML 1.0 refuses most control characters; a cell holding one would make the file unreadable.
QString limpaTexto(const QString &t)
{
    // Works on UTF-16 units. It drops C0 controls other than tab, LF and CR, and the units U+FFFE
    // and U+FFFF; everything else passes unchanged.
    QString r;
    r.reserve(t.size());
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        r += c;
    }
    // The format's limit for one cell.
    if (r.size() > 32767)
        r.truncate(32767);
    return r;
}

// The estimated width is the longest line in characters: "ab\ncdef" gives 4.
int larguraTexto(const QString &t)
{
    int maior = 0;
    for (const QString &l : t.split('\n'))
        maior = std::max(maior, int(l.size()));
    return maior;
}

} // namespace

// One cell's value and look. A cell touched only by a formatting call keeps temValor false and is
// written as a formatted blank.
struct EscritorPlanilha::Celula
{
    bool temValor = false;
    bool ehNumero = false;
    QString texto;
    double numero = 0;
    QString formula; // empty: a plain value; else the value above is its cached result
    QString formato;
    bool negrito = false;
    double tamanhoFonte = 0; // 0: the workbook's default
    qint64 corFonte = -1;    // 0xRRGGBB; -1 automatic
    // Same encoding as corFonte; -1 means no fill.
    qint64 preenchimento = -1;
    AlinhamentoPlanilha alinhamento = AlinhamentoPlanilha::Geral;
    // Border styles indexed by Lado, holding libxlsxwriter style values; 0 means no border on that
    // side.
    uint8_t bordas[4] = {0, 0, 0, 0};

    // False means the cell is written with no format at all (nullptr), so it takes the workbook's
    // default look.
    bool temFormato() const
    {
        return negrito || bordas[0] || bordas[1] || bordas[2] || bordas[3] || !formato.isEmpty() ||
               tamanhoFonte > 0 || corFonte >= 0 || preenchimento >= 0 ||
               alinhamento != AlinhamentoPlanilha::Geral;
    }
    // Equal looks give equal keys, so such cells share one libxlsxwriter format. The number format
    // goes last, after the final "|", so any "|" inside it cannot shift the other fields.
    QString chaveFormato() const
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|")
                   .arg(negrito)
                   .arg(bordas[0])
                   .arg(bordas[1])
                   .arg(bordas[2])
                   .arg(bordas[3])
                   .arg(tamanhoFonte)
                   .arg(corFonte)
                   .arg(preenchimento)
                   .arg(int(alinhamento)) +
               formato;
    }
};

// Cells are keyed by (row, column) in a QMap, so grava() visits them row by row, left to right.
struct EscritorPlanilha::Aba
{
    QString nome;
    QMap<QPair<int, int>, Celula> celulas;
    // Widths set by larguraColuna; these win over the ones ajustaColunas estimates.
    QMap<int, double> larguras;
    QList<IntervaloPlanilha> mesclas;
    bool ajustar = false;
};

EscritorPlanilha::EscritorPlanilha(const QString &caminho)
    : m_caminho(caminho)
{
}

EscritorPlanilha::~EscritorPlanilha() = default;

int EscritorPlanilha::novaAba(const QString &nome)
{
    QString n = nome.trimmed();
    static const QString proibidos = QStringLiteral("[]:*?/\\");
    for (QChar &c : n)
        if (proibidos.contains(c) || c.unicode() < 0x20)
            c = '_';
    if (n.startsWith('\''))
        n[0] = '_';
    if (n.isEmpty())
        n = QStringLiteral("Plan%1").arg(m_abas.size() + 1);
    n.truncate(31);
    auto repetido = [this](const QString &x) {
        return std::any_of(m_abas.cbegin(), m_abas.cend(), [&](const auto &a) {
            return a->nome.compare(x, Qt::CaseInsensitive) == 0;
        });
    };
    const QString base = n;
    for (int i = 2; repetido(n); ++i) {
        const QString sufixo = QStringLiteral(" (%1)").arg(i);
        n = base.left(31 - sufixo.size()) + sufixo;
    }
    auto aba = std::make_shared<Aba>();
    aba->nome = n;
    m_abas << aba;
    m_atual = int(m_abas.size()) - 1;
    return m_atual;
}

void EscritorPlanilha::setAba(int indice)
{
    if (indice < 0 || indice >= m_abas.size())
        throw Erro(QStringLiteral("Planilha sem a aba %1").arg(indice));
    m_atual = indice;
}

QString EscritorPlanilha::nomeAba(int indice) const
{
    return indice >= 0 && indice < m_abas.size() ? m_abas[indice]->nome : QString();
}

// Creates a default sheet while m_atual is negative, so cells can be written before any novaAba
// call.
EscritorPlanilha::Aba &EscritorPlanilha::abaAtual()
{
    if (m_atual < 0)
        novaAba({});
    return *m_abas[m_atual];
}

// The bounds are the xlsx limits of 1048576 rows and 16384 columns. operator[] adds a missing
// cell, so even a formatting-only call leaves a cell that grava() writes.
EscritorPlanilha::Celula &EscritorPlanilha::celula(int linha, int coluna)
{
    if (linha < 0 || coluna < 0 || linha >= 1048576 || coluna >= 16384)
        throw Erro(QStringLiteral("Célula fora da planilha (%1, %2)").arg(linha).arg(coluna));
    return abaAtual().celulas[qMakePair(linha, coluna)];
}

void EscritorPlanilha::texto(int linha, int coluna, const QString &valor)
{
    Celula &c = celula(linha, coluna);
    c.temValor = true;
    c.ehNumero = false;
    c.texto = limpaTexto(valor);
    // Clearing the formula means a plain value replaces an earlier formula in the same cell.
    c.formula.clear();
}

void EscritorPlanilha::numero(int linha, int coluna, double valor, const QString &formato)
{
    Celula &c = celula(linha, coluna);
    c.temValor = true;
    c.ehNumero = true;
    c.numero = valor;
    c.formula.clear();
    // An empty format keeps the one the range was given beforehand.
    if (!formato.isEmpty())
        c.formato = formato;
}

void EscritorPlanilha::negrito(int linha, int coluna, bool ativo)
{
    celula(linha, coluna).negrito = ativo;
}

// The corners may be given in any order; both loops run from the smaller to the larger index.
void EscritorPlanilha::negritoIntervalo(int linha1, int coluna1, int linha2, int coluna2)
{
    for (int l = std::min(linha1, linha2); l <= std::max(linha1, linha2); ++l)
        for (int c = std::min(coluna1, coluna2); c <= std::max(coluna1, coluna2); ++c)
            negrito(l, c);
}

void EscritorPlanilha::borda(const QString &primeira, const QString &ultima, int lado, int peso)
{
    int l1, c1, l2, c2;
    // Throws when either address cannot be read as a cell reference.
    if (!enderecoCelula(primeira, l1, c1) || !enderecoCelula(ultima, l2, c2))
        throw Erro(QStringLiteral("Intervalo inválido: %1:%2").arg(primeira, ultima));
    borda(l1, c1, l2, c2, lado, peso);
}

// Each call overwrites only the named side of the touched cells, so a later call wins. The
// opposite side of the neighbouring cell is left alone.
void EscritorPlanilha::borda(int linha1, int coluna1, int linha2, int coluna2, int lado, int peso)
{
    namespace B = BordaPlanilhaCodigo;
    const int lt = std::min(linha1, linha2), lb = std::max(linha1, linha2);
    const int cl = std::min(coluna1, coluna2), cr = std::max(coluna1, coluna2);
    const uint8_t estilo = estiloBorda(peso);
    auto marca = [&](int l, int c, Lado s) {
        celula(l, c).bordas[s] = estilo;
    };
    // Todas recurses once for each of the four outer sides of the block.
    if (lado == B::Todas) {
        for (int s : {B::Esquerda, B::Inferior, B::Direita, B::Superior})
            borda(lt, cl, lb, cr, s, peso);
        return;
    }
    switch (lado) {
    case B::Esquerda:
        for (int l = lt; l <= lb; ++l)
            marca(l, cl, Esq);
        break;
    case B::Direita:
        for (int l = lt; l <= lb; ++l)
            marca(l, cr, Dir);
        break;
    case B::Superior:
        for (int c = cl; c <= cr; ++c)
            marca(lt, c, Sup);
        break;
    case B::Inferior:
        for (int c = cl; c <= cr; ++c)
            marca(lb, c, Inf);
        break;
    // Marks the right side of every column except the last. With columns 0..2 in the range,
    // columns 0 and 1 are marked.
    case B::InternaVertical:
        for (int l = lt; l <= lb; ++l)
            for (int c = cl; c < cr; ++c)
                marca(l, c, Dir);
        break;
    // Marks the bottom of every row except the last. With rows 0..2, the bottoms of rows 0 and 1
    // are marked.
    case B::InternaHorizontal:
        for (int l = lt; l < lb; ++l)
            for (int c = cl; c <= cr; ++c)
                marca(l, c, Inf);
        break;
    default:
        throw Erro(QStringLiteral("Borda desconhecida: %1").arg(lado));
    }
}

// Normalising the range first lets callers give its corners in any order.
template<typename F> void EscritorPlanilha::emCadaCelula(const IntervaloPlanilha &intervalo, F &&f)
{
    const IntervaloPlanilha n = intervalo.normalizado();
    for (int l = n.linha1; l <= n.linha2; ++l)
        for (int c = n.coluna1; c <= n.coluna2; ++c)
            f(celula(l, c));
}

void EscritorPlanilha::negrito(const IntervaloPlanilha &intervalo, bool ativo)
{
    emCadaCelula(intervalo, [&](Celula &c) { c.negrito = ativo; });
}

void EscritorPlanilha::tamanhoFonte(const IntervaloPlanilha &intervalo, double pontos)
{
    // Written as a negated test so that NaN is rejected along with sizes outside 1..409.
    if (!(pontos >= 1 && pontos <= 409))
        throw Erro(QStringLiteral("Tamanho de fonte inválido: %1").arg(pontos));
    emCadaCelula(intervalo, [&](Celula &c) { c.tamanhoFonte = pontos; });
}

void EscritorPlanilha::corFonte(const IntervaloPlanilha &intervalo, CorPlanilha cor)
{
    emCadaCelula(intervalo, [&](Celula &c) { c.corFonte = cor.rgb; });
}

void EscritorPlanilha::preenchimento(const IntervaloPlanilha &intervalo, CorPlanilha cor)
{
    emCadaCelula(intervalo, [&](Celula &c) { c.preenchimento = cor.rgb; });
}

void EscritorPlanilha::alinhamento(const IntervaloPlanilha &intervalo, AlinhamentoPlanilha a)
{
    emCadaCelula(intervalo, [&](Celula &c) { c.alinhamento = a; });
}

void EscritorPlanilha::formatoNumero(const IntervaloPlanilha &intervalo, const QString &formato)
{
    emCadaCelula(intervalo, [&](Celula &c) { c.formato = formato; });
}

void EscritorPlanilha::caixa(const IntervaloPlanilha &intervalo, int peso)
{
    borda(intervalo, BordaPlanilhaCodigo::Todas, peso);
}

// The outer box plus every inner vertical and horizontal line.
void EscritorPlanilha::grade(const IntervaloPlanilha &intervalo, int peso)
{
    namespace B = BordaPlanilhaCodigo;
    for (int lado : {B::Todas, B::InternaVertical, B::InternaHorizontal})
        borda(intervalo, lado, peso);
}

void EscritorPlanilha::borda(const IntervaloPlanilha &intervalo, int lado, int peso)
{
    borda(intervalo.linha1, intervalo.coluna1, intervalo.linha2, intervalo.coluna2, lado, peso);
}

// A range out of bounds throws here, even a single cell. A one-cell range records no merge, and
// repeating an existing merge is ignored. A partial overlap with another merge throws.
void EscritorPlanilha::mescla(const IntervaloPlanilha &intervalo)
{
    const IntervaloPlanilha n = intervalo.normalizado();
    celula(n.linha1, n.coluna1); // checks the corners against the sheet's limits
    celula(n.linha2, n.coluna2);
    if (n.linha1 == n.linha2 && n.coluna1 == n.coluna2)
        return;
    Aba &aba = abaAtual();
    for (const IntervaloPlanilha &m : std::as_const(aba.mesclas)) {
        if (m == n)
            return;
        if (m.cruza(n))
            throw Erro(QStringLiteral("Mesclagem %1 sobrepõe %2").arg(n.texto(), m.texto()));
    }
    aba.mesclas << n;
}

// numero() runs first because it clears the formula; the value then becomes the formula's cached
// numeric result, and formato follows numero's rule.
void EscritorPlanilha::formula(
    int linha, int coluna, const QString &formula, double valor, const QString &formato)
{
    numero(linha, coluna, valor, formato);
    celula(linha, coluna).formula = limpaTexto(formula);
}

// Same order as above, with the text as the cached string result.
void EscritorPlanilha::formula(int linha, int coluna, const QString &formula, const QString &valor)
{
    texto(linha, coluna, valor);
    celula(linha, coluna).formula = limpaTexto(formula);
}

void EscritorPlanilha::abaInicial(int indice)
{
    if (indice < 0 || indice >= m_abas.size())
        throw Erro(QStringLiteral("Planilha sem a aba %1").arg(indice));
    m_inicial = indice;
}

void EscritorPlanilha::ajustaColunas()
{
    abaAtual().ajustar = true;
}

void EscritorPlanilha::larguraColuna(int coluna, double largura)
{
    abaAtual().larguras[coluna] = largura;
}

// State for one grava() run, built fresh each time.
struct EscritorPlanilha::Gravacao
{
    lxw_workbook *wb;
    // One format per distinct look; libxlsxwriter keeps them until the workbook closes.
    QHash<QString, lxw_format *> formatos;
    QString falha; // the first failure; the rest of the run writes on but is thrown away

    // Only the first error is kept, so the message names the cause and not its later effects.
    void confere(lxw_error e)
    {
        if (e != LXW_NO_ERROR && falha.isEmpty())
            falha = QString::fromUtf8(lxw_strerror(e));
    }

    static lxw_color_t cor(qint64 rgb)
    {
        // libxlsxwriter reads 0 as "no colour"; black has its own value.
        return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
    }

    lxw_format *formatoDe(const Celula &c);
    // Writes one sheet; false when the workbook refused it.
    bool gravaAba(const Aba &aba, QList<lxw_worksheet *> &folhas);
};

// Returns nullptr for cells with the default look. Otherwise the format is built once per distinct
// chaveFormato and reused from the cache.
lxw_format *EscritorPlanilha::Gravacao::formatoDe(const Celula &c)
{
    if (!c.temFormato())
        return nullptr;
    const QString chave = c.chaveFormato();
    if (lxw_format *f = formatos.value(chave))
        return f;
    lxw_format *f = workbook_add_format(wb);
    if (c.negrito)
        format_set_bold(f);
    if (c.bordas[Esq])
        format_set_left(f, c.bordas[Esq]);
    if (c.bordas[Sup])
        format_set_top(f, c.bordas[Sup]);
    if (c.bordas[Inf])
        format_set_bottom(f, c.bordas[Inf]);
    if (c.bordas[Dir])
        format_set_right(f, c.bordas[Dir]);
    if (!c.formato.isEmpty())
        format_set_num_format(f, c.formato.toUtf8().constData());
    if (c.tamanhoFonte > 0)
        format_set_font_size(f, c.tamanhoFonte);
    if (c.corFonte >= 0)
        format_set_font_color(f, cor(c.corFonte));
    if (c.preenchimento >= 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, cor(c.preenchimento));
    }
    switch (c.alinhamento) {
    case AlinhamentoPlanilha::Esquerda:
        format_set_align(f, LXW_ALIGN_LEFT);
        break;
    case AlinhamentoPlanilha::Centro:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
    case AlinhamentoPlanilha::Direita:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
    case AlinhamentoPlanilha::Geral:
        break;
    }
    formatos.insert(chave, f);
    return f;
}

// Returns false only when the sheet itself is refused; errors from cell writes go to falha and
// writing continues. A merge takes the format of its top-left cell, if that cell exists.
bool EscritorPlanilha::Gravacao::gravaAba(const Aba &aba, QList<lxw_worksheet *> &folhas)
{
    const QByteArray nome = aba.nome.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, nome.constData());
    if (!ws) {
        falha = QStringLiteral("aba %1 recusada").arg(aba.nome);
        return false;
    }
    folhas << ws;
    // Merged first: merging writes blanks over the range, which the cells then overwrite.
    auto mesclada = [&](int l, int c) {
        return std::any_of(aba.mesclas.cbegin(), aba.mesclas.cend(), [&](const auto &m) {
            return m.contem(l, c);
        });
    };
    for (const IntervaloPlanilha &m : std::as_const(aba.mesclas)) {
        const auto it = aba.celulas.constFind(qMakePair(m.linha1, m.coluna1));
        lxw_format *f = it != aba.celulas.cend() ? formatoDe(*it) : nullptr;
        confere(worksheet_merge_range(ws,
                                      lxw_row_t(m.linha1),
                                      lxw_col_t(m.coluna1),
                                      lxw_row_t(m.linha2),
                                      lxw_col_t(m.coluna2),
                                      "",
                                      f));
    }
    QMap<int, double> larguras = aba.larguras;
    QMap<int, int> maiores;
    // Besides writing each cell, this loop estimates the widest content per column. Example:
    // 1234.5 formatted "#,##0.00" prints as "1234.50", 7 characters, plus 7/3 = 2 for separators,
    // giving 9. Bold adds (9+9)/10 = 1, giving 10.
    for (auto it = aba.celulas.cbegin(); it != aba.celulas.cend(); ++it) {
        const auto [l, c] = it.key();
        const Celula &cel = it.value();
        lxw_format *f = formatoDe(cel);
        const auto linha = lxw_row_t(l);
        const auto coluna = lxw_col_t(c);
        if (!cel.temValor) {
            confere(worksheet_write_blank(ws, linha, coluna, f));
            continue;
        }
        int tamanho;
        if (cel.ehNumero) {
            if (cel.formula.isEmpty())
                confere(worksheet_write_number(ws, linha, coluna, cel.numero, f));
            else
                confere(worksheet_write_formula_num(
                    ws, linha, coluna, cel.formula.toUtf8().constData(), f, cel.numero));
            // A number with any format is sized with 2 decimals; a number without one uses the
            // shortest text that represents it.
            tamanho = int(QString::number(cel.numero, 'f', cel.formato.isEmpty() ? -1 : 2).size());
            if (cel.formato.contains(','))
                tamanho += tamanho / 3;
        } else {
            if (cel.formula.isEmpty())
                confere(
                    worksheet_write_string(ws, linha, coluna, cel.texto.toUtf8().constData(), f));
            else
                confere(worksheet_write_formula_str(ws,
                                                    linha,
                                                    coluna,
                                                    cel.formula.toUtf8().constData(),
                                                    f,
                                                    cel.texto.toUtf8().constData()));
            tamanho = larguraTexto(cel.texto);
        }
        if (cel.negrito)
            tamanho += (tamanho + 9) / 10;
        // Scales against an 11-point font: 10 characters at 14 points gives ceil(12.7) = 13.
        if (cel.tamanhoFonte > 0)
            tamanho = int(std::ceil(tamanho * cel.tamanhoFonte / 11.0));
        // As the spreadsheet program does, a merged cell's text does not widen its column.
        if (!mesclada(l, c))
            maiores[c] = std::max(maiores.value(c), tamanho);
    }
    // Columns with an explicit width keep it. The others get their estimate plus 2, kept between 4
    // and 255: the example above becomes 12.
    if (aba.ajustar) {
        for (auto it = maiores.cbegin(); it != maiores.cend(); ++it)
            if (!larguras.contains(it.key()))
                larguras[it.key()] = std::clamp(it.value() + 2.0, 4.0, 255.0);
    }
    for (auto it = larguras.cbegin(); it != larguras.cend(); ++it)
        confere(worksheet_set_column(
            ws, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr));
    return true;
}

// A workbook with no sheets still gets one empty sheet.
void EscritorPlanilha::grava()
{
    if (m_abas.isEmpty())
        novaAba({});
    const QFileInfo destino(m_caminho);
    if (!QDir().mkpath(destino.absolutePath()))
        throw ErroArquivo(
            QStringLiteral("Não foi possível criar a pasta %1").arg(destino.absolutePath()));
    const QString temporario = destino.absoluteFilePath() + QStringLiteral(".tmp");
    // Removes a leftover temporary file from an earlier run before writing a new one.
    QFile::remove(temporario);

    const QByteArray nomeArquivo = QFile::encodeName(temporario);
    lxw_workbook *wb = workbook_new(nomeArquivo.constData());
    if (!wb)
        throw ErroArquivo(QStringLiteral("Não foi possível criar a planilha %1").arg(m_caminho));

    Gravacao g{wb, {}, {}};
    QList<lxw_worksheet *> folhas;
    // Stops at the first refused sheet; falha already holds the reason.
    for (const auto &aba : std::as_const(m_abas))
        if (!g.gravaAba(*aba, folhas))
            break;
    // The first sheet is the active one by default, so only a later index needs activating, and
    // only if that sheet was written.
    if (m_inicial > 0 && m_inicial < folhas.size())
        worksheet_activate(folhas[m_inicial]);

    // The workbook is closed even after a failure, so the library releases it. An earlier error in
    // falha takes precedence over the close result.
    const lxw_error fechamento = workbook_close(wb);
    QString falha = g.falha;
    if (falha.isEmpty() && fechamento != LXW_NO_ERROR)
        falha = QString::fromUtf8(lxw_strerror(fechamento));
    if (!falha.isEmpty()) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("Erro ao gravar a planilha %1: %2").arg(m_caminho, falha));
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first. A
    // target that cannot be removed, for example one open elsewhere, is left untouched.
    if (QFile::exists(m_caminho) && !QFile::remove(m_caminho)) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("O arquivo %1 está em uso ou protegido").arg(m_caminho));
    }
    if (!QFile::rename(temporario, m_caminho)) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("Não foi possível gravar %1").arg(m_caminho));
    }
}
