/*
 * Reads dBase tables through shapelib and turns field bytes into text, dates, numbers and logical
 * values. TabelaDbf checks the header against the file size both before and after shapelib opens
 * the file, and it picks a code page from the header's language driver id, CP1252 when the id is
 * not known. Record or field numbers out of range give empty or null results and never reach the
 * library. OrdemDbf builds a sorted index of a table's live records on chosen fields once, at
 * construction, and answers full or prefix lookups by binary search. It keeps a reference to the
 * TabelaDbf, which must outlive it.
 */
#include "platform/dbase/TabelaDbf.h"

#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/TextoArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Tabela = std::array<char16_t, 128>;

// The upper halves (0x80 to 0xFF) of the code pages met in dBase files of Brazilian programs.
constexpr Tabela cp437{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
constexpr Tabela cp850{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
constexpr Tabela cp860{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E3, 0x00E0, 0x00C1, 0x00E7, 0x00EA, 0x00CA, 0x00E8, 0x00CD,
    0x00D4, 0x00EC, 0x00C3, 0x00C2, 0x00C9, 0x00C0, 0x00C8, 0x00F4, 0x00F5, 0x00F2, 0x00DA, 0x00F9,
    0x00CC, 0x00D5, 0x00DC, 0x00A2, 0x00A3, 0x00D9, 0x20A7, 0x00D3, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00D2, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
constexpr Tabela cp1252{
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Only these four names have tables; any other name, the empty one included, gives null, and
// decodificaPagina then falls back to textoDeArquivo.
const Tabela *tabelaDaPagina(const QString &pagina)
{
    if (pagina == QLatin1String("CP437"))
        return &cp437;
    if (pagina == QLatin1String("CP850"))
        return &cp850;
    if (pagina == QLatin1String("CP860"))
        return &cp860;
    if (pagina == QLatin1String("CP1252"))
        return &cp1252;
    return nullptr;
}

} // namespace

// An id not listed gives an empty name, which the TabelaDbf constructor replaces with CP1252.
QString paginaDoIdioma(int idioma)
{
    // dBase language driver ids (byte 29 of the header).
    switch (idioma) {
    case 0x01:
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0F:
    case 0x11:
    case 0x15:
    case 0x18:
    case 0x19:
    case 0x1B:
        return QStringLiteral("CP437");
    case 0x02:
    case 0x0A:
    case 0x0E:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x16:
    case 0x1A:
    case 0x1D:
    case 0x25:
    case 0x37:
        return QStringLiteral("CP850");
    case 0x24:
        return QStringLiteral("CP860");
    case 0x03:
    case 0x57:
    case 0x58:
    case 0x59:
        return QStringLiteral("CP1252");
    default:
        return {};
    }
}

QString decodificaPagina(const QByteArray &bytes, const QString &pagina)
{
    const Tabela *t = tabelaDaPagina(pagina);
    // Without a table, the bytes go through the general text decoder: a mark, then UTF-8, then
    // Windows-1252.
    if (!t)
        return textoDeArquivo(bytes);
    QString s;
    s.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes below 0x80 are taken as ASCII; the rest index the 128-entry upper half, so 0x80
        // reads entry 0 and 0xFF entry 127.
        s.append(b < 0x80 ? QChar(b) : QChar((*t)[b - 0x80]));
    }
    return s;
}

QString arquivoSemCaixa(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    // Listing the folder and comparing names without case finds the file on a case-sensitive file
    // system, whatever case it was saved with. Hidden and system entries are included, and with
    // several matches the first one listed wins.
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entradas)
        if (e.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

QString arquivoQuilom(const QString &pasta, const QString &nome)
{
    QString p = pasta.trimmed();
    // Backslashes become slashes and trailing slashes are dropped, while a lone "/" is kept:
    // "C:\dados\" becomes "C:/dados".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // An empty folder or name, or a folder that does not exist, gives an empty path rather than an
    // error.
    if (p.isEmpty() || nome.trimmed().isEmpty() || !QFileInfo(p).isDir())
        return {};
    return arquivoSemCaixa(p, nome.trimmed());
}

namespace {

quint32 le32(const unsigned char *b)
{
    // Little-endian byte order, as the dBase header stores its integers.
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint32 le16(const unsigned char *b)
{
    return quint32(b[0]) | quint32(b[1]) << 8;
}

[[noreturn]] void danificada(const QString &arquivo)
{
    throw ErroArquivo(QStringLiteral("A tabela %1 está danificada ou incompleta.")
                          .arg(QDir::toNativeSeparators(arquivo)));
}

// shapelib trusts the header's sizes; a file that does not hold what its header announces is
// refused before the library reads it.
void checaCabecalho(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir a tabela %1").arg(arquivo));
    const qint64 tamanho = f.size();
    const QByteArray cab = f.read(32);
    if (cab.size() < 32)
        danificada(arquivo);
    const auto *b = reinterpret_cast<const unsigned char *>(cab.constData());
    // The record count (offset 4), header length (8) and record length (10) must leave the header
    // and every announced record inside the file. A 1000-byte file with a 97-byte header and 10
    // records of 100 bytes needs 1097 bytes and is refused. The product stays in qint64: at most
    // 2^32 − 1 records of 65535 bytes cannot overflow it.
    const qint64 registros = le32(b + 4);
    const qint64 cabecalho = le16(b + 8);
    const qint64 registro = le16(b + 10);
    if (cabecalho < 33 || registro < 1 || cabecalho > tamanho ||
        cabecalho + registros * registro > tamanho)
        danificada(arquivo);
}

} // namespace

struct TabelaDbf::Dados
{
    // Owned shapelib handle; it is null only while a failing constructor cleans up.
    DBFHandle dbf = nullptr;
    QString arquivo;
    QString pagina;
};

TabelaDbf::TabelaDbf(const QString &arquivo)
    : d(new Dados)
{
    d->arquivo = arquivo;
    // A constructor that throws never runs the destructor, so any failure here closes the handle
    // and frees d before rethrowing.
    try {
        if (!QFileInfo(arquivo).isFile())
            throw ErroArquivo(QStringLiteral("Arquivo não encontrado: %1").arg(arquivo));
        // Checked before DBFOpen, so shapelib never reads a header that promises more than the
        // file holds.
        checaCabecalho(arquivo);
        d->dbf = DBFOpen(QFile::encodeName(arquivo).constData(), "rb");
        if (!d->dbf)
            throw ErroArquivo(QStringLiteral("Não foi possível abrir a tabela %1").arg(arquivo));
        // The fields as the library laid them out must lie inside a record, and the records
        // inside the file.
        const DBFInfo &i = *d->dbf;
        // Checked again on the values shapelib parsed, in qint64, so a negative count or a product
        // beyond int range is caught.
        if (i.nRecords < 0 || i.nRecordLength < 1 || i.nFields < 0 ||
            qint64(i.nHeaderLength) + qint64(i.nRecords) * i.nRecordLength >
                QFileInfo(arquivo).size())
            danificada(arquivo);
        // Each field must start at offset 1 or later and end within the record: offset 1 with size
        // 10 needs a record of at least 11 bytes.
        for (int c = 0; c < i.nFields; ++c)
            if (i.panFieldOffset[c] < 1 || i.panFieldSize[c] < 0 ||
                qint64(i.panFieldOffset[c]) + i.panFieldSize[c] > i.nRecordLength)
                danificada(arquivo);
    } catch (...) {
        if (d->dbf)
            DBFClose(d->dbf);
        delete d;
        throw;
    }
    // Runs only after the try block succeeded, so d->dbf is non-null here.
    d->pagina = paginaDoIdioma(d->dbf->iLanguageDriver);
    if (d->pagina.isEmpty())
        d->pagina = QStringLiteral("CP1252");
}

TabelaDbf::~TabelaDbf()
{
    // The object exists only when the constructor succeeded, so the handle is open here.
    DBFClose(d->dbf);
    delete d;
}

QString TabelaDbf::arquivo() const
{
    return d->arquivo;
}

int TabelaDbf::registros() const
{
    return DBFGetRecordCount(d->dbf);
}

bool TabelaDbf::excluido(int registro) const
{
    // Out-of-range records answer as deleted, so loops and lookups skip them without asking the
    // library.
    if (registro < 0 || registro >= registros())
        return true;
    return DBFIsRecordDeleted(d->dbf, registro);
}

// The name is trimmed and passed as Latin-1; a missing field gives a negative index, which
// campoObrigatorio turns into an error.
int TabelaDbf::indiceCampo(const QString &nome) const
{
    // shapelib compares field names without case already.
    return DBFGetFieldIndex(d->dbf, nome.trimmed().toLatin1().constData());
}

int TabelaDbf::campoObrigatorio(const QString &nome) const
{
    const int i = indiceCampo(nome);
    if (i < 0)
        throw ErroArquivo(
            QStringLiteral("Campo %1 não encontrado na tabela %2").arg(nome, d->arquivo));
    return i;
}

int TabelaDbf::campos() const
{
    return DBFGetFieldCount(d->dbf);
}

QString TabelaDbf::nomeCampo(int campo) const
{
    if (campo < 0 || campo >= campos())
        return {};
    // One byte longer than the library's read length and zero-filled, so the name ends with a
    // terminator whatever length is copied.
    char nome[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(d->dbf, campo, nome, nullptr, nullptr);
    // Field names are read as Latin-1 and trimmed, not through the table's code page.
    return QString::fromLatin1(nome).trimmed();
}

char TabelaDbf::tipoCampo(int campo) const
{
    if (campo < 0 || campo >= DBFGetFieldCount(d->dbf))
        return '\0';
    return DBFGetNativeFieldType(d->dbf, campo);
}

QString TabelaDbf::texto(int registro, int campo) const
{
    // A NULL attribute and bad coordinates both give empty text, the same as a blank field.
    if (registro < 0 || registro >= registros() || campo < 0 || campo >= DBFGetFieldCount(d->dbf) ||
        DBFIsAttributeNULL(d->dbf, registro, campo))
        return {};
    const char *bruto = DBFReadStringAttribute(d->dbf, registro, campo);
    // Decoded with the table's code page and then trimmed, which drops the padding of fixed-width
    // fields.
    return bruto ? decodificaPagina(QByteArray(bruto), d->pagina).trimmed() : QString();
}

QDate TabelaDbf::data(int registro, int campo) const
{
    const QString t = texto(registro, campo);
    // Dates are read as yyyyMMdd: any other length, a blank included, gives an invalid QDate, and
    // so does an impossible date such as 20230230.
    if (t.size() != 8)
        return {};
    return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}

std::optional<qint64> TabelaDbf::decimal(int registro, int campo, int escala) const
{
    const QString t = texto(registro, campo);
    if (t.isEmpty())
        return std::nullopt;
    return leDecimal(t, escala);
}

std::optional<double> TabelaDbf::numero(int registro, int campo) const
{
    const QString t = texto(registro, campo);
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A blank field and unparsable text both give nothing, so a 0 result comes from the text
    // itself.
    if (t.isEmpty() || !ok)
        return std::nullopt;
    return v;
}

std::optional<bool> TabelaDbf::logico(int registro, int campo) const
{
    const QString t = texto(registro, campo);
    if (t.isEmpty())
        return std::nullopt;
    // Only the first character counts: T, Y, t and y are true, F, N, f and n are false, and
    // anything else, such as "?", gives no value.
    switch (t.at(0).unicode()) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return false;
    default:
        return std::nullopt;
    }
}

// A linear scan in record order that skips deleted rows and compares trimmed text without case;
// the first match wins, and -1 means none.
int TabelaDbf::localiza(int campo, const QString &valor) const
{
    const QString procurado = valor.trimmed();
    for (int r = 0; r < registros(); ++r)
        if (!excluido(r) && texto(r, campo).compare(procurado, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

QString TabelaDbf::paginaDeCodigo() const
{
    return d->pagina;
}

namespace {

bool ehData(char tipo)
{
    return tipo == 'D';
}

bool ehNumero(char tipo)
{
    // 'F' fields are ordered as numbers, like 'N'; every other type, logical included, is ordered
    // as text.
    return tipo == 'N' || tipo == 'F';
}

} // namespace

// campoObrigatorio throws for an unknown name, so the index is never built on a missing field.
OrdemDbf::OrdemDbf(const TabelaDbf &tabela, const QStringList &campos)
    : t(tabela)
{
    for (const QString &c : campos) {
        const int i = t.campoObrigatorio(c);
        campos_ << i;
        tipos_ << t.tipoCampo(i);
    }
    // Parallel vectors: entry j holds the record number and the keys of the j-th live record.
    std::vector<int> vivos;
    std::vector<std::vector<Chave>> chaves;
    for (int r = 0; r < t.registros(); ++r) {
        if (t.excluido(r))
            continue;
        std::vector<Chave> k(campos_.size());
        for (int c = 0; c < campos_.size(); ++c) {
            Chave &ch = k[c];
            if (ehData(tipos_[c])) {
                const QDate dt = t.data(r, campos_[c]);
                // A blank or invalid date becomes a null key, which compara puts before every
                // date.
                ch.nulo = !dt.isValid();
                ch.valor = ch.nulo ? 0 : double(dt.toJulianDay());
            } else if (ehNumero(tipos_[c])) {
                const std::optional<double> v = t.numero(r, campos_[c]);
                ch.nulo = !v;
                ch.valor = v.value_or(0);
            } else {
                // Text keys are case-folded once here, so comparisons ignore case and a text key
                // is never null.
                ch.texto = t.texto(r, campos_[c]).toCaseFolded();
                ch.nulo = false;
            }
        }
        vivos.push_back(r);
        chaves.push_back(std::move(k));
    }
    // Sorting a permutation of indexes moves records and keys together. stable_sort keeps equal
    // keys in record order, so a run of equal keys lists its records in file order.
    std::vector<int> ordem(vivos.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = int(i);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        return compara(chaves[a], chaves[b], int(campos_.size())) < 0;
    });
    registros_.reserve(ordem.size());
    chaves_.reserve(ordem.size());
    for (int i : ordem) {
        registros_.push_back(vivos[i]);
        chaves_.push_back(std::move(chaves[i]));
    }
}

// Compares only the first campos keys, which lets lookups match a prefix of the fields. For dates
// and numbers a null comes first, two nulls are equal, and values compare numerically; text
// compares by code unit after case folding.
int OrdemDbf::compara(const std::vector<Chave> &a, const std::vector<Chave> &b, int campos) const
{
    for (int c = 0; c < campos; ++c) {
        const Chave &x = a[c];
        const Chave &y = b[c];
        if (ehData(tipos_[c]) || ehNumero(tipos_[c])) {
            if (x.nulo != y.nulo)
                return x.nulo ? -1 : 1;
            if (!x.nulo && x.valor != y.valor)
                return x.valor < y.valor ? -1 : 1;
        } else if (const int r = x.texto.compare(y.texto); r != 0) {
            return r < 0 ? -1 : 1;
        }
    }
    return 0;
}

std::vector<OrdemDbf::Chave> OrdemDbf::chaveDosValores(const QStringList &valores) const
{
    // An empty result: a value that cannot be a key of its field (matches nothing).
    std::vector<Chave> k(std::min<qsizetype>(valores.size(), campos_.size()));
    for (size_t c = 0; c < k.size(); ++c) {
        const QString v = valores[qsizetype(c)].trimmed();
        Chave &ch = k[c];
        if (ehData(tipos_[qsizetype(c)])) {
            // A blank date or number leaves this entry as constructed and moves on to the next
            // field.
            if (v.isEmpty())
                continue;
            // Three formats are tried in turn, so 20240131, 2024-01-31 and 31/01/2024 give the
            // same key; if none parses, nothing can match.
            QDate dt = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
            if (!dt.isValid())
                dt = QDate::fromString(v, Qt::ISODate);
            if (!dt.isValid())
                dt = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
            if (!dt.isValid())
                return {};
            ch.nulo = false;
            ch.valor = double(dt.toJulianDay());
        } else if (ehNumero(tipos_[qsizetype(c)])) {
            if (v.isEmpty())
                continue;
            bool ok = false;
            ch.valor = v.toDouble(&ok);
            if (!ok)
                return {};
            ch.nulo = false;
        } else {
            ch.texto = v.toCaseFolded();
            ch.nulo = false;
        }
    }
    return k;
}

int OrdemDbf::tamanho() const
{
    return int(registros_.size());
}

int OrdemDbf::registro(int posicao) const
{
    // Positions follow the sorted order; one out of range answers -1.
    if (posicao < 0 || posicao >= tamanho())
        return -1;
    return registros_[size_t(posicao)];
}

int OrdemDbf::localiza(const QStringList &valores) const
{
    // With no values, the first position matches, or -1 on an empty order.
    if (valores.isEmpty())
        return tamanho() > 0 ? 0 : -1;
    const std::vector<Chave> k = chaveDosValores(valores);
    if (k.empty())
        return -1;
    const int n = int(k.size());
    // lower_bound with the prefix comparison finds the first entry whose leading n keys are not
    // below k. It counts as a match only when those keys equal k, so the answer is the first
    // position of the run.
    const auto it = std::lower_bound(chaves_.begin(),
                                     chaves_.end(),
                                     k,
                                     [&](const std::vector<Chave> &a, const std::vector<Chave> &b) {
                                         return compara(a, b, n) < 0;
                                     });
    if (it == chaves_.end() || compara(*it, k, n) != 0)
        return -1;
    return int(it - chaves_.begin());
}

// Every live record whose first field equals dono, in index order. localiza finds the start of the
// run and the loop walks on until the first key differs, so a value that is absent or unparsable
// for the field gives an empty list.
QList<int> OrdemDbf::corrida(const QString &dono) const
{
    QList<int> r;
    const std::vector<Chave> k = chaveDosValores({dono});
    if (k.empty())
        return r;
    for (int p = localiza({dono});
         p >= 0 && p < tamanho() && compara(chaves_[size_t(p)], k, 1) == 0;
         ++p)
        r << registros_[size_t(p)];
    return r;
}
