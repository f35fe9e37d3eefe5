/*
 * Reads a whole .xlsx workbook into memory when the reader is constructed. The constructor opens
 * the archive, then LeituraPlanilha reads the shared strings, the styles and the workbook with its
 * relationships, and leAba reads each sheet part into hashes keyed by chaveCelula. All members
 * read share one decompressed-byte budget in Zip, and all cells and merges share one cell count
 * across the workbook, so an oversized file fails with ErroArquivo before it can exhaust memory.
 * Once construction ends the archive is closed and every accessor only looks up stored data,
 * returning empty or zero values for sheet or cell indexes outside the stored ranges.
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
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>

// The .xlsx reader: the archive read through libzip, its parts with QXmlStreamReader, the cells
// as a pt-BR spreadsheet program shows them.

namespace {

using L = LimitesPlanilha;

// A cell of the reader as one number, so that a sheet keeps only the cells it has.
quint64 chaveCelula(qint64 linha, qint64 coluna)
{
    // Each (linha, coluna) with coluna below L::colunas gets its own key: row 2, column 3 becomes
    // 2 * L::colunas + 3. The accessors check both bounds before building a key.
    return quint64(linha) * L::colunas + quint64(coluna);
}

// Owns the libzip handle opened read-only by the constructor and discards it on destruction, so
// the archive is closed on every exit path, including throws.
struct Zip
{
    zip_t *z = nullptr;
    // Decompressed-byte allowance for the whole workbook, copied from LimitesPlanilha::bytesLidos
    // by the constructor.
    qint64 limite = 0;
    // What every member read so far has decompressed to: the budget of the whole workbook, so
    // that a part named again and again counts each time.
    mutable qint64 lidos = 0;

    ~Zip()
    {
        if (z)
            zip_discard(z);
    }
    // Exact-name lookup, used to skip optional parts such as the shared strings and the styles.
    bool tem(const QString &nome) const
    {
        return zip_name_locate(z, nome.toUtf8().constData(), 0) >= 0;
    }
    // Returns a whole member. It throws ErroArquivo when the member is missing, when its declared
    // size is unknown or exceeds the remaining budget, or when the decompressed data differs from
    // that size. The budget is charged before decompressing, so a member that fails still uses up
    // its share.
    QByteArray le(const QString &nome, const QString &arquivo) const
    {
        const QByteArray n = nome.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(z, n.constData(), 0, &st) != 0)
            throw ErroArquivo(QStringLiteral("%1: falta %2 na planilha").arg(arquivo, nome));
        // The budget is checked against what is left, not the whole limit: with 100 MB allowed and
        // 90 MB already read, a member declaring 20 MB is refused even though it would fit alone.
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
        // The reservation is capped at 16 MB. Anything larger grows through append as real blocks
        // arrive.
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
        // Covers a read error from zip_fread (negative count), an overrun, and data shorter than
        // declared.
        if (nBloco < 0 || excedeu || zip_uint64_t(dados.size()) != st.size)
            throw ErroArquivo(QStringLiteral("%1: %2 danificado").arg(arquivo, nome));
        return dados;
    }
};

// The text a pt-BR spreadsheet program shows for a stored cell of the given type.
QString textoDaCelula(QStringView tipo, const QString &valor, const QString &formato, bool data1904)
{
    // Only the stored text "1" counts as true. Any other value, including an empty one, is shown
    // as FALSO.
    if (tipo == u"b")
        return valor == u"1" ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
    if (tipo == u"d") { // an ISO date written as such
        const QDateTime dt = QDateTime::fromString(valor, Qt::ISODate);
        if (!dt.isValid())
            return valor;
        // The serial counts days from 1899-12-30 plus the fraction of the day: 1900-01-01 at 12:00
        // gives 2 + 43200000/86400000 = 2.5. It is derived from the ISO text itself, so the
        // workbook's data1904 flag is not passed.
        const double serial = double(QDate(1899, 12, 30).daysTo(dt.date())) +
                              dt.time().msecsSinceStartOfDay() / 86400000.0;
        return textoExibido(serial, formato.isEmpty() ? QStringLiteral("dd/mm/yyyy") : formato);
    }
    // A missing type or "n" means a number. Every other type is returned unchanged.
    if (!tipo.isEmpty() && tipo != u"n")
        return valor; // texts, formula texts and error values show as stored
    bool ok = false;
    // A numeric cell whose text does not parse as a number is shown as stored instead of failing.
    const double v = valor.trimmed().toDouble(&ok);
    if (!ok)
        return valor;
    // An empty format means the cell has no number format of its own, so it is rendered as
    // General.
    return textoExibido(v, formato.isEmpty() ? QStringLiteral("General") : formato, data1904);
}

// Resolves a relationship target against base. For base "xl", "worksheets/sheet1.xml" becomes
// "xl/worksheets/sheet1.xml", while "/xl/worksheets/sheet1.xml" loses only its leading slash,
// because it is relative to the archive root. cleanPath folds ".." segments.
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
    // Indexed by a cell's s attribute. Entry 0 is the format of cells that have no s.
    QList<EstiloLido> xfs;
};

// A colour element of the styles: explicit ARGB, or an index into the legacy palette (0 to 7
// the eight basic colours, 8 on the default palette). Theme and system colours count as
// automatic.
std::optional<CorPlanilha> corLida(const QXmlStreamAttributes &a)
{
    // An rgb value that is not valid hexadecimal gives no colour rather than a wrong one.
    const auto rgb = a.value(QStringLiteral("rgb"));
    if (!rgb.isEmpty()) {
        bool ok = false;
        const quint32 v = rgb.toUInt(&ok, 16);
        return ok ? std::optional(CorPlanilha::deRgb(v)) : std::nullopt;
    }
    const auto indexada = a.value(QStringLiteral("indexed"));
    if (!indexada.isEmpty()) {
        // Both ranges map onto the same palette: indexed 2 and indexed 10 both give daPaleta(3),
        // and indexed 63 gives daPaleta(56). Indexes of 64 and above fall through to automatic.
        const int i = indexada.toInt();
        if (i >= 0 && i < 8)
            return CorPlanilha::daPaleta(i + 1);
        if (i >= 8 && i < 64)
            return CorPlanilha::daPaleta(i - 7);
    }
    return std::nullopt;
}

// Maps a border style name to a weight: none or empty 0, hair 1, thick and double 4, every style
// beginning with "medium" one shared value, and any other named style (thin, dashed, dotted...) 2.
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

// Anything not listed, including justify, fill or a missing attribute, reads as Geral.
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
    // These members are references, so a LeituraPlanilha must not outlive the Zip, path and limits
    // of the constructor that builds it.
    Zip &zip;
    const QString &caminho;
    const LimitesPlanilha &limites;

    // The sheets in workbook order, each with its part.
    struct Livro
    {
        // Each pair is (sheet name, resolved part path). ativa is activeTab exactly as written;
        // only abaAtiva range-checks it.
        QList<QPair<QString, QString>> folhas;
        bool data1904 = false;
        int ativa = 0;
    };

    // Called after each parse loop. A malformed or truncated XML part fails the whole workbook
    // instead of leaving a partial result.
    void falhaXml(const QXmlStreamReader &x, const QString &membro) const
    {
        if (x.hasError())
            throw ErroArquivo(
                QStringLiteral("%1: %2 inválido (%3)").arg(caminho, membro, x.errorString()));
    }
    // Returns the error rather than throwing it, so callers write throw grandeDemais(...).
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
    // A workbook without this part yields an empty list, and leAba then turns every shared-string
    // reference into an empty text.
    QStringList compartilhadas;
    if (!zip.tem(QStringLiteral("xl/sharedStrings.xml")))
        return compartilhadas;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/sharedStrings.xml"), caminho));
    QString atual;
    // Nesting depth of phonetic runs. While it is above zero, t elements belong to the hint and
    // are skipped.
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
                // Checked before appending: with a limit of 3, the fourth completed si throws.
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
    // A single pass over styles.xml, tracking the open section. Fonts, fills and borders are
    // collected by position, so the fontId, fillId and borderId of each cellXfs entry can be
    // resolved as it is reached. This assumes those lists come before cellXfs, as they do in the
    // file format.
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
    // Only the fgColor of a solid pattern gives a fill colour. Other patterns leave the fill
    // automatic.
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
            // cellStyleXfs also contains xf elements. Switching to Fora for it keeps them out of
            // e.xfs, whose order must match the s indexes used by cells.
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
                // numFmt is accepted in any section, at most L::colunas entries, with each code
                // cut to 255 characters. A repeated id replaces the earlier code.
                if (formatos.size() < L::colunas)
                    formatos.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                                    a.value(QStringLiteral("formatCode")).toString().left(255));
            } else if (secao == Fontes) {
                if (nome == u"font") {
                    cabe(fontes.size());
                    fontes << Fonte{};
                } else if (fontes.isEmpty()) {
                    // Font children that appear before any font element have nothing to attach to
                    // and are ignored.
                    continue;
                } else if (nome == u"b") {
                    const auto val = a.value(QStringLiteral("val"));
                    // A bare <b/> means bold. Only val "0" or "false" turns bold off.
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
                    // A missing attribute reads as 0, so it refers to the first font. Ids outside
                    // the list leave the defaults of EstiloLido.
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
                    // Codes declared in numFmts take precedence over the built-in table. General
                    // is stored as empty so that textoDaCelula applies its own default.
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
            // Closing any collected section returns to Fora, so identically named elements
            // elsewhere are not collected.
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
    // Maps each relationship Id to an archive path resolved against "xl". This part is required:
    // le throws if it is missing.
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
    // The relationships are read first, so each sheet element can be given its part path as soon
    // as it is met.
    const QHash<QString, QString> partes = alvos();
    Livro livro;
    QList<QPair<QString, QString>> &folhas = livro.folhas;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/workbook.xml"), caminho));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"workbookPr") {
            const auto v = x.attributes().value(QStringLiteral("date1904"));
            // Only "1" or "true" selects the 1904 date system.
            livro.data1904 = v == u"1" || v == u"true";
        } else if (x.isStartElement() && x.name() == u"workbookView") {
            const auto v = x.attributes().value(QStringLiteral("activeTab"));
            if (!v.isEmpty())
                livro.ativa = v.toInt();
        } else if (x.isStartElement() && x.name() == u"sheet") {
            // Checked before appending, so a workbook with more than limites.abas sheets is
            // rejected.
            if (folhas.size() >= limites.abas)
                throw grandeDemais(QStringLiteral("mais de %1 abas").arg(limites.abas));
            QString rid;
            // Matched by local name because the relationship id attribute carries a namespace
            // prefix. An id without a relationship gives an empty part path.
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

// Everything read from the workbook, kept after the archive closes and served by the accessors.
struct LeitorPlanilha::Dados
{
    // A column-width entry with 0-based, inclusive bounds de and ate.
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
        // Extent of the sheet: one past the highest row and column holding a c element, even an
        // empty one.
        int linhas = 0;
        int colunas = 0;
    };
    QList<Aba> abas;
    LimitesPlanilha limites;
    int ativa = 0;
    EstilosPlanilha estilos;

    // Null for any index outside the sheets, which the accessors turn into empty results.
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

// Reads one sheet part into an Aba. Column widths, merges, rows and cells are handled by element
// name wherever they appear. Merges and cells both increment celulas, so the cell limit applies to
// the workbook as a whole.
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
    // The sheet part goes through the same budgeted Zip::le, so its size counts against the
    // workbook limit.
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
            // min is raised to at least 1 and max lowered to at most L::colunas, then both become
            // 0-based: min=3, max=5 gives de=2, ate=4. An entry lying wholly beyond the last
            // column is dropped.
            const qint64 de = std::max<qint64>(a.value(QStringLiteral("min")).toLongLong(), 1);
            const qint64 ate =
                std::min<qint64>(a.value(QStringLiteral("max")).toLongLong(), L::colunas);
            if (de <= ate)
                aba.larguras << Largura{
                    int(de) - 1, int(ate) - 1, a.value(QStringLiteral("width")).toDouble()};
        } else if (x.name() == u"mergeCell") {
            // Merges count against the same budget as cells, so a file cannot get round the limit
            // with a flood of merges.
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
            // A row without r follows the previous one: after a row with r="5" (index 4), the next
            // unnumbered row gets index 5. The first row defaults to index 0, because linhaAtual
            // starts at -1.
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
            // Each row starts its unnumbered cells again at column 0.
            proximaColuna = 0;
        } else if (x.name() == u"c") {
            if (++celulas > limites.celulas)
                throw grandeDemais(QStringLiteral("mais de %1 células").arg(limites.celulas));
            const auto a = x.attributes();
            // A cell before any row lands in row 0. A cell without r takes the column after the
            // previous cell in the same row.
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
            // Consumes the cell's children up to its end tag. A later v replaces an earlier one,
            // while inline t runs are concatenated.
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
            // A shared-string index outside the list becomes an empty text, not an error.
            if (tipo == u"s" && temValor) {
                const int i = valor.toInt();
                valor = i >= 0 && i < compartilhadas.size() ? compartilhadas[i] : QString();
            }
            const quint64 chave = chaveCelula(l, c);
            // The stored text is always kept. The shown text is kept only when it differs, so
            // plain text cells are not stored twice.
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
            // Formulas are stored with a leading "=", whether or not the file wrote one.
            if (!formula.isEmpty())
                aba.formulas.insert(chave, formula.startsWith('=') ? formula : '=' + formula);
            // Index 0 and indexes outside the list are not stored. estilo() treats a missing entry
            // as index 0.
            if (estilo > 0 && estilo < xfs.size())
                aba.estilos.insert(chave, estilo);
            aba.linhas = std::max(aba.linhas, int(l) + 1);
            aba.colunas = std::max(aba.colunas, int(c) + 1);
        }
    }
    falhaXml(x, parte);
    return aba;
}

// The order matters: shared strings and styles must be read before any sheet, because leAba
// resolves cell values and formats through them. The Zip is a local, so the archive is released
// when the constructor returns or throws.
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
    // One running celulas counter is passed through every sheet, so the cell limit is enforced
    // across the workbook.
    for (const auto &folha : livro.folhas)
        d->abas << Dados::leAba(
            leitura, folha.first, folha.second, compartilhadas, estilos, livro.data1904, celulas);
}

LeitorPlanilha::~LeitorPlanilha() = default;

// Sheet names in workbook order, matching the indexes the other accessors take.
QStringList LeitorPlanilha::abas() const
{
    QStringList r;
    for (const auto &a : std::as_const(d->abas))
        r << a.nome;
    return r;
}

// The first sheet whose name matches, ignoring case, or -1 if none does.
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

// The value as stored: the shared or inline text, or the raw number such as "0.5", not its
// formatted form.
QString LeitorPlanilha::texto(int aba, int linha, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a || linha < 0 || coluna < 0 || linha >= L::linhas || coluna >= L::colunas)
        return {};
    return a->textos.value(chaveCelula(linha, coluna));
}

// The formatted text when it differs from the stored value, otherwise the stored value itself.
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
    // An activeTab outside the sheet range falls back to the first sheet.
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
    // The product is computed in 64 bits and checked against celulasTabela before anything is
    // allocated: 1000 rows by 50 columns is 50000 cells. An invalid sheet gives 0 by 0 and
    // therefore an empty table.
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
    // Returns a copy of the list, or an empty one for an invalid sheet.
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

// The shared lookup behind negrito, formatoNumero and preenchimento. A cell with no stored index
// uses xf 0, and a default EstiloLido is returned when the workbook has no styles.
EstiloLido LeitorPlanilha::estilo(int aba, int linha, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a || linha < 0 || coluna < 0 || linha >= L::linhas || coluna >= L::colunas)
        return {};
    const int i = a->estilos.value(chaveCelula(linha, coluna), 0);
    return i < d->estilos.xfs.size() ? d->estilos.xfs[i] : EstiloLido{};
}
