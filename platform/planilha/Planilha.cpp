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
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cmath>

QString ColunaPlanilha(int coluna)
{
    QString letras;
    while (coluna > 0) {
        const int resto = (coluna - 1) % 26;
        letras.prepend(QChar('A' + resto));
        coluna = (coluna - 1) / 26;
    }
    return letras;
}

bool enderecoCelula(const QString &endereco, int &linha, int &coluna)
{
    const QString e = endereco.trimmed().toUpper().remove('$');
    int i = 0;
    int c = 0;
    while (i < e.size() && e[i] >= 'A' && e[i] <= 'Z') {
        c = c * 26 + (e[i].unicode() - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    if (i == 0 || i == e.size())
        return false;
    bool ok = false;
    const int l = e.mid(i).toInt(&ok);
    if (!ok || l < 1 || l > 1048576 || !e[i].isDigit())
        return false;
    linha = l - 1;
    coluna = c - 1;
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Sides of a cell border, in the order the format calls take them.
enum Lado { Esq, Sup, Inf, Dir };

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

int larguraTexto(const QString &t)
{
    int maior = 0;
    for (const QString &l : t.split('\n'))
        maior = std::max(maior, int(l.size()));
    return maior;
}

} // namespace

IntervaloPlanilha::IntervaloPlanilha(int l1, int c1, int l2, int c2)
    : linha1(l1)
    , coluna1(c1)
    , linha2(l2)
    , coluna2(c2)
{
}

IntervaloPlanilha::IntervaloPlanilha(const QString &primeira, const QString &ultima)
{
    if (!enderecoCelula(primeira, linha1, coluna1) || !enderecoCelula(ultima, linha2, coluna2))
        throw Erro(QStringLiteral("Intervalo inválido: %1:%2").arg(primeira, ultima));
}

IntervaloPlanilha IntervaloPlanilha::normalizado() const
{
    return {std::min(linha1, linha2),
            std::min(coluna1, coluna2),
            std::max(linha1, linha2),
            std::max(coluna1, coluna2)};
}

bool IntervaloPlanilha::contem(int linha, int coluna) const
{
    const IntervaloPlanilha n = normalizado();
    return linha >= n.linha1 && linha <= n.linha2 && coluna >= n.coluna1 && coluna <= n.coluna2;
}

bool IntervaloPlanilha::cruza(const IntervaloPlanilha &outro) const
{
    const IntervaloPlanilha a = normalizado(), b = outro.normalizado();
    return a.linha1 <= b.linha2 && b.linha1 <= a.linha2 && a.coluna1 <= b.coluna2 &&
           b.coluna1 <= a.coluna2;
}

QString IntervaloPlanilha::texto() const
{
    const IntervaloPlanilha n = normalizado();
    const QString a = ColunaPlanilha(n.coluna1 + 1) + QString::number(n.linha1 + 1);
    if (n.linha1 == n.linha2 && n.coluna1 == n.coluna2)
        return a;
    return a + ':' + ColunaPlanilha(n.coluna2 + 1) + QString::number(n.linha2 + 1);
}

bool IntervaloPlanilha::operator==(const IntervaloPlanilha &o) const
{
    const IntervaloPlanilha a = normalizado(), b = o.normalizado();
    return a.linha1 == b.linha1 && a.coluna1 == b.coluna1 && a.linha2 == b.linha2 &&
           a.coluna2 == b.coluna2;
}

CorPlanilha CorPlanilha::deOle(quint32 bgr)
{
    return deRgb(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

namespace {

// The spreadsheet program's default palette, indexes 1 to 56.
constexpr quint32 paletaPadrao[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

} // namespace

CorPlanilha CorPlanilha::daPaleta(int indice)
{
    if (indice < 1 || indice > 56)
        throw Erro(QStringLiteral("Cor fora da paleta: %1").arg(indice));
    return deRgb(paletaPadrao[indice - 1]);
}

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
    qint64 preenchimento = -1;
    AlinhamentoPlanilha alinhamento = AlinhamentoPlanilha::Geral;
    uint8_t bordas[4] = {0, 0, 0, 0};

    bool temFormato() const
    {
        return negrito || bordas[0] || bordas[1] || bordas[2] || bordas[3] || !formato.isEmpty() ||
               tamanhoFonte > 0 || corFonte >= 0 || preenchimento >= 0 ||
               alinhamento != AlinhamentoPlanilha::Geral;
    }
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

struct EscritorPlanilha::Aba
{
    QString nome;
    QMap<QPair<int, int>, Celula> celulas;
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

EscritorPlanilha::Aba &EscritorPlanilha::abaAtual()
{
    if (m_atual < 0)
        novaAba({});
    return *m_abas[m_atual];
}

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

void EscritorPlanilha::negritoIntervalo(int linha1, int coluna1, int linha2, int coluna2)
{
    for (int l = std::min(linha1, linha2); l <= std::max(linha1, linha2); ++l)
        for (int c = std::min(coluna1, coluna2); c <= std::max(coluna1, coluna2); ++c)
            negrito(l, c);
}

void EscritorPlanilha::borda(const QString &primeira, const QString &ultima, int lado, int peso)
{
    int l1, c1, l2, c2;
    if (!enderecoCelula(primeira, l1, c1) || !enderecoCelula(ultima, l2, c2))
        throw Erro(QStringLiteral("Intervalo inválido: %1:%2").arg(primeira, ultima));
    borda(l1, c1, l2, c2, lado, peso);
}

void EscritorPlanilha::borda(int linha1, int coluna1, int linha2, int coluna2, int lado, int peso)
{
    namespace B = BordaPlanilhaCodigo;
    const int lt = std::min(linha1, linha2), lb = std::max(linha1, linha2);
    const int cl = std::min(coluna1, coluna2), cr = std::max(coluna1, coluna2);
    const uint8_t estilo = estiloBorda(peso);
    auto marca = [&](int l, int c, Lado s) {
        celula(l, c).bordas[s] = estilo;
    };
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
    case B::InternaVertical:
        for (int l = lt; l <= lb; ++l)
            for (int c = cl; c < cr; ++c)
                marca(l, c, Dir);
        break;
    case B::InternaHorizontal:
        for (int l = lt; l < lb; ++l)
            for (int c = cl; c <= cr; ++c)
                marca(l, c, Inf);
        break;
    default:
        throw Erro(QStringLiteral("Borda desconhecida: %1").arg(lado));
    }
}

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

void EscritorPlanilha::formula(
    int linha, int coluna, const QString &formula, double valor, const QString &formato)
{
    numero(linha, coluna, valor, formato);
    celula(linha, coluna).formula = limpaTexto(formula);
}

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

void EscritorPlanilha::grava()
{
    if (m_abas.isEmpty())
        novaAba({});
    const QFileInfo destino(m_caminho);
    if (!QDir().mkpath(destino.absolutePath()))
        throw ErroArquivo(
            QStringLiteral("Não foi possível criar a pasta %1").arg(destino.absolutePath()));
    const QString temporario = destino.absoluteFilePath() + QStringLiteral(".tmp");
    QFile::remove(temporario);

    const QByteArray nomeArquivo = QFile::encodeName(temporario);
    lxw_workbook *wb = workbook_new(nomeArquivo.constData());
    if (!wb)
        throw ErroArquivo(QStringLiteral("Não foi possível criar a planilha %1").arg(m_caminho));

    // One format per distinct look; libxlsxwriter keeps them until the workbook closes.
    QHash<QString, lxw_format *> formatos;
    auto cor = [](qint64 rgb) {
        // libxlsxwriter reads 0 as "no colour"; black has its own value.
        return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
    };
    auto formatoDe = [&](const Celula &c) -> lxw_format * {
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
    };

    QString falha;
    auto confere = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && falha.isEmpty())
            falha = QString::fromUtf8(lxw_strerror(e));
    };

    QList<lxw_worksheet *> folhas;
    for (const auto &aba : std::as_const(m_abas)) {
        const QByteArray nome = aba->nome.toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(wb, nome.constData());
        if (!ws) {
            falha = QStringLiteral("aba %1 recusada").arg(aba->nome);
            break;
        }
        folhas << ws;
        // Merged first: merging writes blanks over the range, which the cells then overwrite.
        auto mesclada = [&](int l, int c) {
            return std::any_of(aba->mesclas.cbegin(), aba->mesclas.cend(), [&](const auto &m) {
                return m.contem(l, c);
            });
        };
        for (const IntervaloPlanilha &m : std::as_const(aba->mesclas)) {
            const auto it = aba->celulas.constFind(qMakePair(m.linha1, m.coluna1));
            lxw_format *f = it != aba->celulas.cend() ? formatoDe(*it) : nullptr;
            confere(worksheet_merge_range(ws,
                                          lxw_row_t(m.linha1),
                                          lxw_col_t(m.coluna1),
                                          lxw_row_t(m.linha2),
                                          lxw_col_t(m.coluna2),
                                          "",
                                          f));
        }
        QMap<int, double> larguras = aba->larguras;
        QMap<int, int> maiores;
        for (auto it = aba->celulas.cbegin(); it != aba->celulas.cend(); ++it) {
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
                tamanho =
                    int(QString::number(cel.numero, 'f', cel.formato.isEmpty() ? -1 : 2).size());
                if (cel.formato.contains(','))
                    tamanho += tamanho / 3;
            } else {
                if (cel.formula.isEmpty())
                    confere(worksheet_write_string(
                        ws, linha, coluna, cel.texto.toUtf8().constData(), f));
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
            if (cel.tamanhoFonte > 0)
                tamanho = int(std::ceil(tamanho * cel.tamanhoFonte / 11.0));
            // As the spreadsheet program does, a merged cell's text does not widen its column.
            if (!mesclada(l, c))
                maiores[c] = std::max(maiores.value(c), tamanho);
        }
        if (aba->ajustar) {
            for (auto it = maiores.cbegin(); it != maiores.cend(); ++it)
                if (!larguras.contains(it.key()))
                    larguras[it.key()] = std::clamp(it.value() + 2.0, 4.0, 255.0);
        }
        for (auto it = larguras.cbegin(); it != larguras.cend(); ++it)
            confere(worksheet_set_column(
                ws, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr));
    }
    if (m_inicial > 0 && m_inicial < folhas.size())
        worksheet_activate(folhas[m_inicial]);

    const lxw_error fechamento = workbook_close(wb);
    if (falha.isEmpty() && fechamento != LXW_NO_ERROR)
        falha = QString::fromUtf8(lxw_strerror(fechamento));
    if (!falha.isEmpty()) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("Erro ao gravar a planilha %1: %2").arg(m_caminho, falha));
    }
    if (QFile::exists(m_caminho) && !QFile::remove(m_caminho)) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("O arquivo %1 está em uso ou protegido").arg(m_caminho));
    }
    if (!QFile::rename(temporario, m_caminho)) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("Não foi possível gravar %1").arg(m_caminho));
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

using L = LimitesPlanilha;

// A cell of the reader as one number, so that a sheet keeps only the cells it has.
quint64 chaveCelula(qint64 linha, qint64 coluna)
{
    return quint64(linha) * L::colunas + quint64(coluna);
}

struct Zip
{
    zip_t *z = nullptr;
    qint64 limite = 0;
    // What every member read so far has decompressed to: the budget of the whole workbook, so
    // that a part named again and again counts each time.
    mutable qint64 lidos = 0;

    ~Zip()
    {
        if (z)
            zip_discard(z);
    }
    bool tem(const QString &nome) const
    {
        return zip_name_locate(z, nome.toUtf8().constData(), 0) >= 0;
    }
    QByteArray le(const QString &nome, const QString &arquivo) const
    {
        const QByteArray n = nome.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(z, n.constData(), 0, &st) != 0)
            throw ErroArquivo(QStringLiteral("%1: falta %2 na planilha").arg(arquivo, nome));
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(limite - lidos))
            throw ErroArquivo(
                QStringLiteral("%1: a planilha é grande demais para ser lida (%2 passa de %3 MB "
                               "descompactados)")
                    .arg(arquivo, nome)
                    .arg(double(limite) / (1024 * 1024)));
        lidos += qint64(st.size);
        zip_file_t *f = zip_fopen(z, n.constData(), 0);
        if (!f)
            throw ErroArquivo(QStringLiteral("%1: não foi possível ler %2").arg(arquivo, nome));
        // Grown as the data really arrives: the size in the directory is only a claim, and a
        // few bytes of a crafted file must not reserve hundreds of megabytes up front.
        QByteArray dados;
        dados.reserve(qsizetype(std::min<zip_uint64_t>(st.size, 16 * 1024 * 1024)));
        char bloco[64 * 1024];
        zip_int64_t nBloco = 0;
        bool excedeu = false;
        while ((nBloco = zip_fread(f, bloco, sizeof bloco)) > 0) {
            if (zip_uint64_t(dados.size()) + zip_uint64_t(nBloco) > st.size) {
                excedeu = true;
                break;
            }
            dados.append(bloco, qsizetype(nBloco));
        }
        zip_fclose(f);
        if (nBloco < 0 || excedeu || zip_uint64_t(dados.size()) != st.size)
            throw ErroArquivo(QStringLiteral("%1: %2 danificado").arg(arquivo, nome));
        return dados;
    }
};

// The text a pt-BR spreadsheet program shows for a stored cell of the given type.
QString textoDaCelula(QStringView tipo, const QString &valor, const QString &formato, bool data1904)
{
    if (tipo == u"b")
        return valor == u"1" ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
    if (tipo == u"d") { // an ISO date written as such
        const QDateTime dt = QDateTime::fromString(valor, Qt::ISODate);
        if (!dt.isValid())
            return valor;
        const double serial = double(QDate(1899, 12, 30).daysTo(dt.date())) +
                              dt.time().msecsSinceStartOfDay() / 86400000.0;
        return textoExibido(serial, formato.isEmpty() ? QStringLiteral("dd/mm/yyyy") : formato);
    }
    if (!tipo.isEmpty() && tipo != u"n")
        return valor; // texts, formula texts and error values show as stored
    bool ok = false;
    const double v = valor.trimmed().toDouble(&ok);
    if (!ok)
        return valor;
    return textoExibido(v, formato.isEmpty() ? QStringLiteral("General") : formato, data1904);
}

QString resolveCaminho(const QString &base, const QString &alvo)
{
    if (alvo.startsWith('/'))
        return alvo.mid(1);
    return QDir::cleanPath(base + '/' + alvo);
}

} // namespace

namespace {

// The cell formats of a workbook, in the order cells refer to them.
struct EstilosPlanilha
{
    QList<EstiloLido> xfs;
};

// A colour element of the styles: explicit ARGB, or an index into the legacy palette (0 to 7
// the eight basic colours, 8 on the default palette). Theme and system colours count as
// automatic.
std::optional<CorPlanilha> corLida(const QXmlStreamAttributes &a)
{
    const auto rgb = a.value(QStringLiteral("rgb"));
    if (!rgb.isEmpty()) {
        bool ok = false;
        const quint32 v = rgb.toUInt(&ok, 16);
        return ok ? std::optional(CorPlanilha::deRgb(v)) : std::nullopt;
    }
    const auto indexada = a.value(QStringLiteral("indexed"));
    if (!indexada.isEmpty()) {
        const int i = indexada.toInt();
        if (i >= 0 && i < 8)
            return CorPlanilha::daPaleta(i + 1);
        if (i >= 8 && i < 64)
            return CorPlanilha::daPaleta(i - 7);
    }
    return std::nullopt;
}

int pesoBorda(QStringView estilo)
{
    if (estilo.isEmpty() || estilo == u"none")
        return 0;
    if (estilo == u"hair")
        return 1;
    if (estilo == u"thick" || estilo == u"double")
        return 4;
    if (estilo.startsWith(u"medium"))
        return -4138;
    return 2;
}

AlinhamentoPlanilha alinhamentoLido(QStringView h)
{
    if (h == u"left")
        return AlinhamentoPlanilha::Esquerda;
    if (h == u"center" || h == u"centerContinuous")
        return AlinhamentoPlanilha::Centro;
    if (h == u"right")
        return AlinhamentoPlanilha::Direita;
    return AlinhamentoPlanilha::Geral;
}

// One workbook being read: its archive, its path for the messages and the limits it is held to.
// Each part of the file is read by one function below.
struct LeituraPlanilha
{
    Zip &zip;
    const QString &caminho;
    const LimitesPlanilha &limites;

    // The sheets in workbook order, each with its part.
    struct Livro
    {
        QList<QPair<QString, QString>> folhas;
        bool data1904 = false;
        int ativa = 0;
    };

    void falhaXml(const QXmlStreamReader &x, const QString &membro) const
    {
        if (x.hasError())
            throw ErroArquivo(
                QStringLiteral("%1: %2 inválido (%3)").arg(caminho, membro, x.errorString()));
    }
    ErroArquivo grandeDemais(const QString &oQue) const
    {
        return ErroArquivo(
            QStringLiteral("%1: a planilha é grande demais para ser lida (%2)").arg(caminho, oQue));
    }

    QStringList compartilhadas() const;
    EstilosPlanilha estilos() const;
    QHash<QString, QString> alvos() const;
    Livro livro() const;
};

// Shared strings: a rich-text item is the concatenation of its runs; phonetic hints are not
// part of the text.
QStringList LeituraPlanilha::compartilhadas() const
{
    QStringList compartilhadas;
    if (!zip.tem(QStringLiteral("xl/sharedStrings.xml")))
        return compartilhadas;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/sharedStrings.xml"), caminho));
    QString atual;
    int fonetico = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"si")
                atual.clear();
            else if (x.name() == u"rPh")
                ++fonetico;
            else if (x.name() == u"t" && !fonetico)
                atual += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == u"si") {
                if (compartilhadas.size() >= limites.textosCompartilhados)
                    throw grandeDemais(QStringLiteral("mais de %1 textos compartilhados")
                                           .arg(limites.textosCompartilhados));
                compartilhadas << atual;
            } else if (x.name() == u"rPh") {
                --fonetico;
            }
        }
    }
    falhaXml(x, QStringLiteral("sharedStrings.xml"));
    return compartilhadas;
}

// Styles: fonts, fills and borders, and the cell formats that combine them with a number
// format and an alignment.
EstilosPlanilha LeituraPlanilha::estilos() const
{
    EstilosPlanilha e;
    if (!zip.tem(QStringLiteral("xl/styles.xml")))
        return e;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/styles.xml"), caminho));
    struct Fonte
    {
        bool negrito = false;
        double tamanho = 0;
        std::optional<CorPlanilha> cor;
    };
    QList<Fonte> fontes;
    QList<std::optional<CorPlanilha>> preenchimentos;
    struct Bordas
    {
        int esquerda = 0, superior = 0, inferior = 0, direita = 0;
    };
    QList<Bordas> bordas;
    QHash<int, QString> formatos;
    bool solido = false;
    int *ladoAtual = nullptr; // the border edge whose element is open
    enum { Fora, Fontes, Preenchimentos, ListaBordas, Xfs } secao = Fora;
    // Each list is bounded: the format allows far fewer entries than this.
    const qint64 maximo = L::colunas * 4;
    auto cabe = [&](qsizetype n) {
        if (n >= maximo)
            throw grandeDemais(QStringLiteral("formatos de célula demais"));
    };
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto nome = x.name();
            const auto a = x.attributes();
            if (nome == u"fonts")
                secao = Fontes;
            else if (nome == u"fills")
                secao = Preenchimentos;
            else if (nome == u"borders")
                secao = ListaBordas;
            else if (nome == u"cellXfs")
                secao = Xfs;
            else if (nome == u"cellStyleXfs" || nome == u"dxfs" || nome == u"cellStyles")
                secao = Fora;
            else if (nome == u"numFmt") {
                if (formatos.size() < L::colunas)
                    formatos.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                                    a.value(QStringLiteral("formatCode")).toString().left(255));
            } else if (secao == Fontes) {
                if (nome == u"font") {
                    cabe(fontes.size());
                    fontes << Fonte{};
                } else if (fontes.isEmpty()) {
                    continue;
                } else if (nome == u"b") {
                    const auto val = a.value(QStringLiteral("val"));
                    fontes.last().negrito = val.isEmpty() || (val != u"0" && val != u"false");
                } else if (nome == u"sz") {
                    fontes.last().tamanho = a.value(QStringLiteral("val")).toDouble();
                } else if (nome == u"color") {
                    fontes.last().cor = corLida(a);
                }
            } else if (secao == Preenchimentos) {
                if (nome == u"fill") {
                    cabe(preenchimentos.size());
                    preenchimentos << std::nullopt;
                    solido = false;
                } else if (nome == u"patternFill") {
                    solido = a.value(QStringLiteral("patternType")) == u"solid";
                } else if (nome == u"fgColor" && solido && !preenchimentos.isEmpty()) {
                    preenchimentos.last() = corLida(a);
                }
            } else if (secao == ListaBordas) {
                if (nome == u"border") {
                    cabe(bordas.size());
                    bordas << Bordas{};
                    ladoAtual = nullptr;
                } else if (!bordas.isEmpty() && nome != u"color") {
                    Bordas &b = bordas.last();
                    ladoAtual = nome == u"left" || nome == u"start"  ? &b.esquerda
                                : nome == u"right" || nome == u"end" ? &b.direita
                                : nome == u"top"                     ? &b.superior
                                : nome == u"bottom"                  ? &b.inferior
                                                                     : nullptr;
                    if (ladoAtual)
                        *ladoAtual = pesoBorda(a.value(QStringLiteral("style")));
                }
            } else if (secao == Xfs) {
                if (nome == u"xf") {
                    cabe(e.xfs.size());
                    EstiloLido estilo;
                    const int fonte = a.value(QStringLiteral("fontId")).toInt();
                    if (fonte >= 0 && fonte < fontes.size()) {
                        estilo.negrito = fontes[fonte].negrito;
                        estilo.tamanhoFonte = fontes[fonte].tamanho;
                        estilo.corFonte = fontes[fonte].cor;
                    }
                    const int fundo = a.value(QStringLiteral("fillId")).toInt();
                    if (fundo >= 0 && fundo < preenchimentos.size())
                        estilo.preenchimento = preenchimentos[fundo];
                    const int borda = a.value(QStringLiteral("borderId")).toInt();
                    if (borda >= 0 && borda < bordas.size()) {
                        estilo.esquerda = bordas[borda].esquerda;
                        estilo.superior = bordas[borda].superior;
                        estilo.inferior = bordas[borda].inferior;
                        estilo.direita = bordas[borda].direita;
                    }
                    const int id = a.value(QStringLiteral("numFmtId")).toInt();
                    estilo.formato = formatos.value(id, formatoEmbutido(id));
                    if (estilo.formato == u"General")
                        estilo.formato.clear();
                    e.xfs << estilo;
                } else if (nome == u"alignment" && !e.xfs.isEmpty()) {
                    e.xfs.last().alinhamento =
                        alinhamentoLido(a.value(QStringLiteral("horizontal")));
                }
            }
        } else if (x.isEndElement()) {
            const auto nome = x.name();
            if (nome == u"fonts" || nome == u"fills" || nome == u"borders" || nome == u"cellXfs")
                secao = Fora;
        }
    }
    falhaXml(x, QStringLiteral("styles.xml"));
    return e;
}

// The parts of the workbook, by relationship id.
QHash<QString, QString> LeituraPlanilha::alvos() const
{
    QHash<QString, QString> alvos;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/_rels/workbook.xml.rels"), caminho));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"Relationship")
            alvos.insert(x.attributes().value(QStringLiteral("Id")).toString(),
                         resolveCaminho(QStringLiteral("xl"),
                                        x.attributes().value(QStringLiteral("Target")).toString()));
    }
    falhaXml(x, QStringLiteral("workbook.xml.rels"));
    return alvos;
}

// Sheets in workbook order, with their parts found through the relationships.
LeituraPlanilha::Livro LeituraPlanilha::livro() const
{
    const QHash<QString, QString> partes = alvos();
    Livro livro;
    QList<QPair<QString, QString>> &folhas = livro.folhas;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/workbook.xml"), caminho));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"workbookPr") {
            const auto v = x.attributes().value(QStringLiteral("date1904"));
            livro.data1904 = v == u"1" || v == u"true";
        } else if (x.isStartElement() && x.name() == u"workbookView") {
            const auto v = x.attributes().value(QStringLiteral("activeTab"));
            if (!v.isEmpty())
                livro.ativa = v.toInt();
        } else if (x.isStartElement() && x.name() == u"sheet") {
            if (folhas.size() >= limites.abas)
                throw grandeDemais(QStringLiteral("mais de %1 abas").arg(limites.abas));
            QString rid;
            for (const auto &a : x.attributes())
                if (a.name() == u"id")
                    rid = a.value().toString();
            folhas << qMakePair(x.attributes().value(QStringLiteral("name")).toString(),
                                partes.value(rid));
        }
    }
    falhaXml(x, QStringLiteral("workbook.xml"));
    return livro;
}

} // namespace

struct LeitorPlanilha::Dados
{
    struct Largura
    {
        int de;
        int ate;
        double largura;
    };
    struct Aba
    {
        QString nome;
        QHash<quint64, QString> textos;
        QHash<quint64, QString> exibidos; // only where the shown text differs from the stored
        QHash<quint64, int> estilos;      // cell format index, where not the first
        QHash<quint64, QString> formulas;
        QList<IntervaloPlanilha> mesclas;
        QList<Largura> larguras; // as the file lists them; a later one wins
        int linhas = 0;
        int colunas = 0;
    };
    QList<Aba> abas;
    LimitesPlanilha limites;
    int ativa = 0;
    EstilosPlanilha estilos;

    const Aba *aba(int i) const { return i >= 0 && i < abas.size() ? &abas[i] : nullptr; }
    // One sheet's part; `celulas` counts the cells read over the whole workbook.
    static Aba leAba(const LeituraPlanilha &leitura,
                     const QString &nome,
                     const QString &parte,
                     const QStringList &compartilhadas,
                     const EstilosPlanilha &estilos,
                     bool data1904,
                     qint64 &celulas);
};

LeitorPlanilha::Dados::Aba LeitorPlanilha::Dados::leAba(const LeituraPlanilha &leitura,
                                                        const QString &nome,
                                                        const QString &parte,
                                                        const QStringList &compartilhadas,
                                                        const EstilosPlanilha &estilos,
                                                        bool data1904,
                                                        qint64 &celulas)
{
    const QString &caminho = leitura.caminho;
    const LimitesPlanilha &limites = leitura.limites;
    const QList<EstiloLido> &xfs = estilos.xfs;
    const auto falhaXml = [&](const QXmlStreamReader &x, const QString &membro) {
        leitura.falhaXml(x, membro);
    };
    const auto grandeDemais = [&](const QString &oQue) {
        return leitura.grandeDemais(oQue);
    };
    Zip &zip = leitura.zip;
    Aba aba;
    aba.nome = nome;
    QXmlStreamReader x(zip.le(parte, caminho));
    // 64-bit and checked against the format's limits before use: a row or cell without a
    // reference follows the previous one, and nothing may count past the last.
    qint64 linhaAtual = -1;
    qint64 proximaColuna = 0;
    auto foraDosLimites = [&](const QString &onde) {
        return ErroArquivo(QStringLiteral("%1: %2 fora dos limites da planilha (aba %3)")
                               .arg(caminho, onde, nome));
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"col") {
            // The format lists each column at most once.
            if (aba.larguras.size() >= L::colunas)
                throw grandeDemais(QStringLiteral("mais de %1 larguras de coluna").arg(L::colunas));
            const auto a = x.attributes();
            const qint64 de = std::max<qint64>(a.value(QStringLiteral("min")).toLongLong(), 1);
            const qint64 ate =
                std::min<qint64>(a.value(QStringLiteral("max")).toLongLong(), L::colunas);
            if (de <= ate)
                aba.larguras << Largura{
                    int(de) - 1, int(ate) - 1, a.value(QStringLiteral("width")).toDouble()};
        } else if (x.name() == u"mergeCell") {
            if (++celulas > limites.celulas)
                throw grandeDemais(QStringLiteral("mais de %1 células").arg(limites.celulas));
            const QStringList cantos =
                x.attributes().value(QStringLiteral("ref")).toString().split(':');
            int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
            if (cantos.size() != 2 || !enderecoCelula(cantos[0], l1, c1) ||
                !enderecoCelula(cantos[1], l2, c2))
                throw ErroArquivo(
                    QStringLiteral("%1: mesclagem %2 inválida").arg(caminho, cantos.join(':')));
            aba.mesclas << IntervaloPlanilha(l1, c1, l2, c2).normalizado();
        } else if (x.name() == u"row") {
            const auto r = x.attributes().value(QStringLiteral("r"));
            qint64 linha = linhaAtual + 1;
            if (!r.isEmpty()) {
                bool ok = false;
                linha = r.toLongLong(&ok) - 1;
                if (!ok)
                    throw foraDosLimites(QStringLiteral("linha %1").arg(r));
            }
            if (linha < 0 || linha >= L::linhas)
                throw foraDosLimites(QStringLiteral("linha %1").arg(linha + 1));
            linhaAtual = linha;
            proximaColuna = 0;
        } else if (x.name() == u"c") {
            if (++celulas > limites.celulas)
                throw grandeDemais(QStringLiteral("mais de %1 células").arg(limites.celulas));
            const auto a = x.attributes();
            qint64 l = std::max<qint64>(linhaAtual, 0);
            qint64 c = proximaColuna;
            const QString ref = a.value(QStringLiteral("r")).toString();
            if (!ref.isEmpty()) {
                int li = 0, ci = 0;
                if (!enderecoCelula(ref, li, ci))
                    throw ErroArquivo(QStringLiteral("%1: célula %2 inválida").arg(caminho, ref));
                l = li;
                c = ci;
            }
            if (c >= L::colunas)
                throw foraDosLimites(QStringLiteral("coluna %1").arg(c + 1));
            proximaColuna = c + 1;
            const QString tipo = a.value(QStringLiteral("t")).toString();
            const int estilo = a.value(QStringLiteral("s")).toInt();
            QString valor;
            QString formula;
            bool temValor = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == u"c")
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == u"v") {
                    valor = x.readElementText();
                    temValor = true;
                } else if (x.name() == u"f") {
                    formula = x.readElementText();
                } else if (x.name() == u"t") { // inline string
                    valor += x.readElementText();
                    temValor = true;
                }
            }
            if (tipo == u"s" && temValor) {
                const int i = valor.toInt();
                valor = i >= 0 && i < compartilhadas.size() ? compartilhadas[i] : QString();
            }
            const quint64 chave = chaveCelula(l, c);
            if (temValor) {
                aba.textos.insert(chave, valor);
                const QString exibido = textoDaCelula(
                    tipo,
                    valor,
                    estilo >= 0 && estilo < xfs.size() ? xfs[estilo].formato : QString(),
                    data1904);
                if (exibido != valor)
                    aba.exibidos.insert(chave, exibido);
            }
            if (!formula.isEmpty())
                aba.formulas.insert(chave, formula.startsWith('=') ? formula : '=' + formula);
            if (estilo > 0 && estilo < xfs.size())
                aba.estilos.insert(chave, estilo);
            aba.linhas = std::max(aba.linhas, int(l) + 1);
            aba.colunas = std::max(aba.colunas, int(c) + 1);
        }
    }
    falhaXml(x, parte);
    return aba;
}

LeitorPlanilha::LeitorPlanilha(const QString &caminho, const LimitesPlanilha &limites)
    : d(std::make_unique<Dados>())
{
    d->limites = limites;
    Zip zip;
    zip.limite = limites.bytesLidos;
    int erro = 0;
    zip.z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!zip.z)
        throw ErroArquivo(QStringLiteral("%1 não é uma planilha .xlsx legível").arg(caminho));
    const LeituraPlanilha leitura{zip, caminho, limites};
    const QStringList compartilhadas = leitura.compartilhadas();
    const EstilosPlanilha estilos = leitura.estilos();
    const LeituraPlanilha::Livro livro = leitura.livro();
    d->ativa = livro.ativa;
    d->estilos = estilos;
    qint64 celulas = 0;
    for (const auto &folha : livro.folhas)
        d->abas << Dados::leAba(
            leitura, folha.first, folha.second, compartilhadas, estilos, livro.data1904, celulas);
}

LeitorPlanilha::~LeitorPlanilha() = default;

QStringList LeitorPlanilha::abas() const
{
    QStringList r;
    for (const auto &a : std::as_const(d->abas))
        r << a.nome;
    return r;
}

int LeitorPlanilha::indiceAba(const QString &nome) const
{
    for (int i = 0; i < d->abas.size(); ++i)
        if (d->abas[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int LeitorPlanilha::linhas(int aba) const
{
    const Dados::Aba *a = d->aba(aba);
    return a ? a->linhas : 0;
}

int LeitorPlanilha::colunas(int aba) const
{
    const Dados::Aba *a = d->aba(aba);
    return a ? a->colunas : 0;
}

QString LeitorPlanilha::texto(int aba, int linha, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a || linha < 0 || coluna < 0 || linha >= L::linhas || coluna >= L::colunas)
        return {};
    return a->textos.value(chaveCelula(linha, coluna));
}

QString LeitorPlanilha::exibido(int aba, int linha, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a || linha < 0 || coluna < 0 || linha >= L::linhas || coluna >= L::colunas)
        return {};
    const quint64 chave = chaveCelula(linha, coluna);
    const auto it = a->exibidos.constFind(chave);
    return it != a->exibidos.cend() ? *it : a->textos.value(chave);
}

int LeitorPlanilha::abaAtiva() const
{
    return d->ativa >= 0 && d->ativa < d->abas.size() ? d->ativa : 0;
}

bool LeitorPlanilha::negrito(int aba, int linha, int coluna) const
{
    return estilo(aba, linha, coluna).negrito;
}

double LeitorPlanilha::larguraColuna(int aba, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a)
        return 0.0;
    for (auto it = a->larguras.crbegin(); it != a->larguras.crend(); ++it)
        if (coluna >= it->de && coluna <= it->ate)
            return it->largura;
    return 0.0;
}

QVector<QStringList> LeitorPlanilha::tabela(int aba) const
{
    const qint64 n = linhas(aba), m = colunas(aba);
    if (n * m > d->limites.celulasTabela)
        throw ErroArquivo(QStringLiteral("A aba %1 é grande demais para ser lida inteira "
                                         "(%2 linhas por %3 colunas)")
                              .arg(d->abas[aba].nome)
                              .arg(n)
                              .arg(m));
    QVector<QStringList> r;
    r.reserve(n);
    for (int l = 0; l < n; ++l) {
        QStringList linha;
        linha.reserve(m);
        for (int c = 0; c < m; ++c)
            linha << texto(aba, l, c);
        r << linha;
    }
    return r;
}

QString LeitorPlanilha::formula(int aba, int linha, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a || linha < 0 || coluna < 0 || linha >= L::linhas || coluna >= L::colunas)
        return {};
    return a->formulas.value(chaveCelula(linha, coluna));
}

QList<IntervaloPlanilha> LeitorPlanilha::mesclas(int aba) const
{
    const Dados::Aba *a = d->aba(aba);
    return a ? a->mesclas : QList<IntervaloPlanilha>();
}

QString LeitorPlanilha::formatoNumero(int aba, int linha, int coluna) const
{
    return estilo(aba, linha, coluna).formato;
}

std::optional<CorPlanilha> LeitorPlanilha::preenchimento(int aba, int linha, int coluna) const
{
    return estilo(aba, linha, coluna).preenchimento;
}

EstiloLido LeitorPlanilha::estilo(int aba, int linha, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a || linha < 0 || coluna < 0 || linha >= L::linhas || coluna >= L::colunas)
        return {};
    const int i = a->estilos.value(chaveCelula(linha, coluna), 0);
    return i < d->estilos.xfs.size() ? d->estilos.xfs[i] : EstiloLido{};
}
