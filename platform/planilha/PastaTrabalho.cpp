/*
 * Opens a workbook of any of the three kinds and answers cell reads with 1-based coordinates. The
 * constructor picks the kind from the first bytes. It then either hands the path to LeitorPlanilha
 * (.xlsx), which answers every later query, or loads the cells of .xls (via leXls) and .csv (via
 * leCsv) into Folha maps held in Dados. Each query tests Dados::xlsx first and falls back to the
 * Folha list; ativa is the zero-based sheet all reads use.
 */
#include "platform/planilha/PastaTrabalho.h"

#include "platform/Erros.h"
#include "platform/TextoArquivo.h"
#include "platform/planilha/LeitorXls.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

using L = LimitesPlanilha;

// Packs a zero-based cell into one hash key, row by row: row 2, column 3 gives 2 * 16384 + 3 =
// 32771. Keys stay distinct only while coluna is below L::colunas, which every caller keeps.
quint64 chave(qint64 linha, qint64 coluna)
{
    return quint64(linha) * L::colunas + quint64(coluna);
}

struct Folha
{
    QString nome;
    QHash<quint64, QString> textos; // zero-based keys
    int linhas = 0;
    int colunas = 0;

    // Stores a cell and widens the extent to cover it: a cell at row 0, column 4 makes colunas at
    // least 5. Empty text is dropped, so empty cells take no memory and never stretch linhas or
    // colunas.
    void poe(int linha, int coluna, const QString &t)
    {
        if (t.isEmpty())
            return;
        textos.insert(chave(linha, coluna), t);
        linhas = std::max(linhas, linha + 1);
        colunas = std::max(colunas, coluna + 1);
    }
};

ErroArquivo grandeDemais(const QString &caminho, const QString &oQue)
{
    return ErroArquivo(
        QStringLiteral("A planilha %1 é grande demais para ser lida (%2).").arg(caminho, oQue));
}

} // namespace

QList<QStringList> leCsv(const QString &texto, const LimitesPlanilha &limites)
{
    // The separator: whichever of ";" and "," the first line holds more of, outside quotes.
    int pontoVirgula = 0, virgula = 0;
    {
        // Quotes toggle, so separators inside a quoted field are not counted: "a;b",c counts one
        // comma and no semicolon and picks ",", while a;b,c;d counts 2 to 1 and picks ";".
        bool aspas = false;
        for (const QChar c : texto) {
            if (c == QLatin1Char('"'))
                aspas = !aspas;
            else if (!aspas && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
                break;
            else if (!aspas && c == QLatin1Char(';'))
                ++pontoVirgula;
            else if (!aspas && c == QLatin1Char(','))
                ++virgula;
        }
    }
    const QChar sep = virgula > pontoVirgula ? QLatin1Char(',') : QLatin1Char(';');

    QList<QStringList> linhas;
    QStringList linha;
    QString campo;
    // aspas means the parser is inside a quoted field now. citado means the current field opened
    // with a quote, so later quotes in it are kept as text and an empty quoted field still counts
    // as content at the end of the text.
    bool aspas = false, citado = false;
    qint64 celulas = 0;
    // The column check runs before appending, so the 16385th field of a row throws. celulas counts
    // every field of the file, empty ones included.
    auto fechaCampo = [&] {
        if (linha.size() >= L::colunas)
            throw ErroArquivo(
                QStringLiteral("Uma linha do arquivo passa de %1 colunas.").arg(L::colunas));
        if (++celulas > limites.celulas)
            throw ErroArquivo(
                QStringLiteral("O arquivo passa de %1 células.").arg(limites.celulas));
        linha << campo;
        campo.clear();
        citado = false;
    };
    auto fechaLinha = [&] {
        fechaCampo();
        if (linhas.size() >= L::linhas)
            throw ErroArquivo(QStringLiteral("O arquivo passa de %1 linhas.").arg(L::linhas));
        linhas << linha;
        linha.clear();
    };
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (aspas) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes is one literal quote: "a""b" reads a"b.
                if (i + 1 < n && texto.at(i + 1) == QLatin1Char('"')) {
                    campo += c;
                    ++i;
                } else {
                    // After the closing quote, characters up to the separator are still appended,
                    // so "ab"c reads abc.
                    aspas = false;
                }
            } else {
                campo += c;
            }
        } else if (c == QLatin1Char('"') && campo.isEmpty() && !citado) {
            aspas = citado = true;
        } else if (c == sep) {
            fechaCampo();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // \r\n counts as one break; a lone \r is a break of its own.
            if (c == QLatin1Char('\r') && i + 1 < n && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            fechaLinha();
        } else {
            campo += c;
        }
    }
    // Closes a last line that has no trailing break. Text ending in a break adds nothing, and
    // empty text gives no rows; citado makes a final lone "" still become a row.
    if (!campo.isEmpty() || !linha.isEmpty() || citado)
        fechaLinha();
    return linhas;
}

struct PastaTrabalho::Dados
{
    Tipo tipo = Tipo::Csv;
    std::unique_ptr<LeitorPlanilha> xlsx;
    QList<Folha> folhas; // .xls and .csv
    int ativa = 0;       // zero-based
};

PastaTrabalho::PastaTrabalho(const QString &caminho, const LimitesPlanilha &limites)
    : d(std::make_unique<Dados>())
{
    const QFileInfo info(caminho);
    if (!info.exists())
        throw ErroArquivo(QStringLiteral("O arquivo %1 não foi encontrado.").arg(caminho));
    if (!info.isFile())
        throw ErroArquivo(QStringLiteral("%1 não é um arquivo.").arg(caminho));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("O arquivo %1 não pode ser aberto: %2. Verifique se ele "
                                         "não está aberto em outro programa.")
                              .arg(caminho, f.errorString()));
    if (f.size() == 0)
        throw ErroArquivo(QStringLiteral("O arquivo %1 está vazio.").arg(caminho));
    // peek leaves the read position at the start, so the CSV branch still reads the whole file.
    // The signatures decide before the extension: the zip signature means .xlsx and the second one
    // .xls. A file with neither is refused only when named .xlsx, .xlsm or .xls; any other name
    // falls back to CSV.
    const QByteArray inicio = f.peek(8);
    const QString ext = info.suffix().toLower();
    if (inicio.startsWith("PK\x03\x04"))
        d->tipo = Tipo::Xlsx;
    else if (inicio.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        d->tipo = Tipo::Xls;
    else if (ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm") ||
             ext == QLatin1String("xls"))
        throw ErroArquivo(
            QStringLiteral("O arquivo %1 não é uma planilha legível: está danificado ou não é uma "
                           "planilha.")
                .arg(caminho));
    else
        d->tipo = Tipo::Csv;

    switch (d->tipo) {
    case Tipo::Xlsx:
        // The file is closed before LeitorPlanilha is handed the same path.
        f.close();
        d->xlsx = std::make_unique<LeitorPlanilha>(caminho, limites);
        d->ativa = d->xlsx->abaAtiva();
        break;
    case Tipo::Xls:
        f.close();
        // The cap is celulasTabela because leXls counts the stored grid, empty cells included.
        // Cells past the format's row or column limits are dropped, keeping chave unique. ativa
        // stays 0, the first sheet.
        for (const AbaXls &aba : leXls(caminho, limites.celulasTabela)) {
            Folha folha;
            folha.nome = aba.nome;
            for (const CelulaXls &c : aba.celulas)
                if (c.linha < L::linhas && c.coluna < L::colunas)
                    folha.poe(c.linha, c.coluna, c.texto);
            d->folhas << folha;
        }
        break;
    case Tipo::Csv: {
        // The size is checked before readAll, so an oversized file is never loaded; the limit is
        // stated in MB by dividing by 1024 * 1024.
        if (f.size() > limites.bytesLidos)
            throw grandeDemais(
                caminho,
                QStringLiteral("mais de %1 MB").arg(double(limites.bytesLidos) / (1024 * 1024)));
        const QByteArray bytes = f.readAll();
        if (bytes.size() != f.size())
            throw ErroArquivo(
                QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(caminho, f.errorString()));
        Folha folha;
        folha.nome = info.completeBaseName().left(31);
        const QList<QStringList> linhas = leCsv(decodificaTexto(bytes).texto, limites);
        for (int l = 0; l < linhas.size(); ++l)
            for (int c = 0; c < linhas[l].size(); ++c)
                folha.poe(l, c, linhas[l][c]);
        d->folhas << folha;
        break;
    }
    }
}

PastaTrabalho::~PastaTrabalho() = default;

PastaTrabalho::Tipo PastaTrabalho::tipo() const
{
    return d->tipo;
}

QStringList PastaTrabalho::abas() const
{
    if (d->xlsx)
        return d->xlsx->abas();
    QStringList r;
    for (const Folha &f : std::as_const(d->folhas))
        r << f.nome;
    return r;
}

int PastaTrabalho::abaAtiva() const
{
    return d->ativa + 1;
}

bool PastaTrabalho::ativaAba(int aba)
{
    if (aba < 1 || aba > abas().size())
        return false;
    d->ativa = aba - 1;
    return true;
}

bool PastaTrabalho::ativaAba(const QString &nome)
{
    const QStringList nomes = abas();
    for (int i = 0; i < nomes.size(); ++i)
        if (nomes[i].compare(nome, Qt::CaseInsensitive) == 0)
            return ativaAba(i + 1);
    return false;
}

int PastaTrabalho::linhas() const
{
    if (d->xlsx)
        return d->xlsx->linhas(d->ativa);
    // The size guard covers a workbook that yielded no sheets, where ativa 0 names nothing.
    return d->ativa < d->folhas.size() ? d->folhas[d->ativa].linhas : 0;
}

int PastaTrabalho::colunas() const
{
    if (d->xlsx)
        return d->xlsx->colunas(d->ativa);
    return d->ativa < d->folhas.size() ? d->folhas[d->ativa].colunas : 0;
}

QString PastaTrabalho::texto(int linha, int coluna) const
{
    // Out-of-range coordinates return empty before they are shifted to zero-based, so no key is
    // built from a column that would run into the next row.
    if (linha < 1 || coluna < 1 || linha > L::linhas || coluna > L::colunas)
        return {};
    if (d->xlsx)
        return d->xlsx->exibido(d->ativa, linha - 1, coluna - 1);
    if (d->ativa >= d->folhas.size())
        return {};
    return d->folhas[d->ativa].textos.value(chave(linha - 1, coluna - 1));
}
