/*
 * Reads legacy .xls workbooks in a separate process. leXls starts the leitor_xls executable and
 * waits for it with a time limit. That executable runs executaLeitorXls, which reads the file
 * through FreeXL and writes every non-empty cell to its output as a QDataStream. The exit codes
 * and the marker defined here are shared by both sides, and the parent checks them before decoding
 * the cells.
 */
#include "platform/planilha/LeitorXls.h"

#include "platform/Erros.h"
#include "platform/planilha/FormatoNumero.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <freexl.h>

namespace {

// The stream begins with this value, and leXls rejects any output that does not.
constexpr quint32 Marca = 0x50584c53; // what every answer of the reader starts with
// Exit codes of the child: 0 is success, and each of these selects a distinct error message in
// leXls.
constexpr int SaidaSenha = 3;
constexpr int SaidaGrande = 4;
constexpr int SaidaIlegivel = 5;
// Two minutes, after which the child is killed.
constexpr int TempoLimiteMs = 120000;

// "2024-12-31" as the short date; a date and time with hours and minutes, as shown by default.
QString dataIso(const char *t)
{
    // For "2024-12-31 08:30:00" this gives "31/12/2024 08:30", dropping the seconds. Text not
    // shaped like an ISO date is returned as is.
    const QString s = QString::fromLatin1(t);
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
        QString r = s.mid(8, 2) + QLatin1Char('/') + s.mid(5, 2) + QLatin1Char('/') + s.left(4);
        if (s.size() >= 16)
            r += QLatin1Char(' ') + s.mid(11, 5);
        return r;
    }
    return s;
}

// Numbers are formatted as General, and times are kept as FreeXL gives them. Any other type yields
// empty text, so the cell is not sent.
QString textoCelula(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return textoGeral(double(v.value.int_value));
    case FREEXL_CELL_DOUBLE:
        return textoGeral(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return v.value.text_value ? dataIso(v.value.text_value) : QString();
    case FREEXL_CELL_TIME:
        return v.value.text_value ? QString::fromLatin1(v.value.text_value) : QString();
    default:
        return {};
    }
}

QString caminhoLeitor()
{
    // An environment variable overrides the location. Otherwise the executable's own directory is
    // found through /proc/self/exe.
    const QByteArray definido = qgetenv("PRAVENTUM_LEITOR_XLS");
    if (!definido.isEmpty())
        return QFile::decodeName(definido);
    // Beside the running executable, whoever it is (the program, a test, a fuzz target).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2) +
           QStringLiteral("/leitor_xls");
}

} // namespace

int executaLeitorXls(const QString &caminho, qint64 maxCelulas, QIODevice &saida)
{
    const void *h = nullptr;
    // Closes the FreeXL handle on every return path once freexl_open has set it.
    struct Fecha
    {
        const void *&h;
        ~Fecha()
        {
            if (h)
                freexl_close(h);
        }
    } fecha{h};
    if (freexl_open(QFile::encodeName(caminho).constData(), &h) != FREEXL_OK)
        return SaidaIlegivel;
    unsigned int info = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return SaidaSenha;
    unsigned int nAbas = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &nAbas) != FREEXL_OK)
        return SaidaIlegivel;
    QList<AbaXls> abas;
    qint64 celulas = 0;
    // The index is capped at 0xffff because FreeXL takes sheet indexes as unsigned short.
    for (unsigned int a = 0; a < nAbas && a <= 0xffff; ++a) {
        AbaXls aba;
        const char *nome = nullptr;
        if (freexl_get_worksheet_name(h, static_cast<unsigned short>(a), &nome) == FREEXL_OK &&
            nome)
            aba.nome = QString::fromUtf8(nome);
        unsigned int linhas = 0;
        unsigned short colunas = 0;
        if (freexl_select_active_worksheet(h, static_cast<unsigned short>(a)) != FREEXL_OK ||
            freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK)
            return SaidaIlegivel;
        // Cells are counted from each sheet's dimensions before reading, empty ones included: two
        // sheets of 1000 by 100 count 200000.
        celulas += qint64(linhas) * colunas;
        if (celulas > maxCelulas)
            return SaidaGrande;
        for (unsigned int l = 0; l < linhas; ++l) {
            for (unsigned short c = 0; c < colunas; ++c) {
                FreeXL_CellValue v;
                // A cell that cannot be read is skipped rather than failing the sheet.
                if (freexl_get_cell_value(h, l, c, &v) != FREEXL_OK)
                    continue;
                const QString t = textoCelula(v);
                if (!t.isEmpty())
                    aba.celulas << CelulaXls{qint32(l), qint32(c), t};
            }
        }
        abas << aba;
    }
    // Stream layout: marker, sheet count, then for each sheet its name, its cell count and one
    // (linha, coluna, texto) triple per cell.
    QDataStream s(&saida);
    s << Marca << qint32(abas.size());
    for (const AbaXls &aba : std::as_const(abas)) {
        s << aba.nome << qint32(aba.celulas.size());
        for (const CelulaXls &c : aba.celulas)
            s << c.linha << c.coluna << c.texto;
    }
    // A failed write to the output is reported as unreadable.
    return s.status() == QDataStream::Ok ? 0 : SaidaIlegivel;
}

QList<AbaXls> leXls(const QString &caminho, qint64 maxCelulas)
{
    const QString leitor = caminhoLeitor();
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard output carries data, so the child's error output is discarded.
    p.setStandardErrorFile(QProcess::nullDevice());
    // The path follows "--", the usual end-of-options marker, and the cell limit comes last.
    p.start(leitor, {QStringLiteral("--"), caminho, QString::number(maxCelulas)});
    if (!p.waitForStarted())
        throw ErroArquivo(
            QStringLiteral("O leitor de planilhas .xls (%1) não pôde ser iniciado.").arg(leitor));
    if (!p.waitForFinished(TempoLimiteMs)) {
        // After the kill, the second wait lets the killed child be reaped before the error is
        // thrown.
        p.kill();
        p.waitForFinished();
        throw ErroArquivo(
            QStringLiteral("A leitura da planilha %1 passou do tempo limite.").arg(caminho));
    }
    const QByteArray dados = p.readAllStandardOutput();
    // A crash counts the same as an unreadable file, since the output cannot be trusted.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() == SaidaIlegivel)
        throw ErroArquivo(QStringLiteral("O arquivo %1 não é uma planilha .xls legível: está "
                                         "danificado ou não é uma planilha.")
                              .arg(caminho));
    if (p.exitCode() == SaidaSenha)
        throw ErroArquivo(
            QStringLiteral("A planilha %1 está protegida por senha e não pode ser lida.")
                .arg(caminho));
    if (p.exitCode() == SaidaGrande)
        throw ErroArquivo(QStringLiteral("A planilha %1 é grande demais para ser lida (mais de "
                                         "%2 células).")
                              .arg(caminho)
                              .arg(maxCelulas));
    QDataStream s(dados);
    quint32 marca = 0;
    qint32 nAbas = 0;
    s >> marca >> nAbas;
    QList<AbaXls> abas;
    // Decoding goes ahead only after a zero exit code and the right marker. Per-sheet counts are
    // bounded by maxCelulas, and the first bad read stops every loop and discards everything read.
    bool ok = p.exitCode() == 0 && marca == Marca && nAbas >= 0;
    for (qint32 a = 0; ok && a < nAbas; ++a) {
        AbaXls aba;
        qint32 n = 0;
        s >> aba.nome >> n;
        ok = s.status() == QDataStream::Ok && n >= 0 && n <= maxCelulas;
        for (qint32 i = 0; ok && i < n; ++i) {
            CelulaXls c;
            s >> c.linha >> c.coluna >> c.texto;
            ok = s.status() == QDataStream::Ok && c.linha >= 0 && c.coluna >= 0;
            aba.celulas << c;
        }
        abas << aba;
    }
    if (!ok)
        throw ErroArquivo(
            QStringLiteral("O leitor de planilhas .xls falhou ao ler %1.").arg(caminho));
    return abas;
}
