/*
 * Builds a ZIP archive one file at a time. CompressorZip turns each file into an EntradaZip
 * holding its raw deflate data, CRC-32 and sizes. EscritaZip writes that entry's local header and
 * data at once and keeps its central directory record in memory. fecha() then appends the
 * directory and the end record, using m_posicao, the bytes written so far, as the directory's
 * offset. Since espaco() and tamanho() add up the same fixed header sizes, a caller knows the
 * finished size before each acrescenta(); the order is constructor, acrescenta() as needed, then
 * fecha().
 */
#include "batches/nucleo/ZipLote.h"

#include "platform/Erros.h"

#include <QtEndian>

#include <zlib.h>

namespace {

// Fixed parts of the headers, without the name: 30 bytes per local header and 46 per central
// record. For a 5-byte name and 100 deflated bytes, espaco() gives 30 + 46 + 2*5 + 100 = 186.
constexpr qint64 CabecalhoLocal = 30;
constexpr qint64 RegistroCentral = 46;
constexpr quint16 Versao = 20;                  // 2.0: deflate
// High byte 3 declares a Unix origin, so readers take the external attributes at ArquivoComum as
// Unix mode bits.
constexpr quint16 FeitoPor = (3 << 8) | Versao; // Unix
constexpr quint16 NomeUtf8 = 1 << 11;           // the name's bytes are UTF-8
constexpr quint16 Deflate = 8;
// Unix mode goes in the upper 16 bits of the external attributes; octal 0100644 is a regular file
// with rw-r--r--.
constexpr quint32 ArquivoComum = 0100644u << 16; // a plain file, rw-r--r--

// ZIP fields are little-endian whatever the host order.
void poe16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void poe32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// MS-DOS time and date of the moment; before 1980 as 1980-01-01.
QPair<quint16, quint16> horaDos(const QDateTime &momento)
{
    const QDateTime local = momento.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Example: 2026-03-15 14:30:45 gives time (14<<11)|(30<<5)|22 = 29654 (seconds halved) and
    // date (46<<9)|(3<<5)|15 = 23663.
    if (!d.isValid() || d.year() < 1980)
        return {0, (1 << 5) | 1};
    return {quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2)),
            quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day())};
}

// Bit 11 is set only for names with a byte of 0x80 or more, so pure-ASCII names keep flags 0.
bool ascii(const QByteArray &b)
{
    for (char c : b)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

} // namespace

qint64 EntradaZip::espaco() const
{
    // The name is counted twice because both the local header and the central record carry it.
    return CabecalhoLocal + RegistroCentral + 2 * nomeUtf8.size() + deflado.size();
}

struct CompressorZip::Dados
{
    z_stream z{};
    bool iniciado = false;
};

CompressorZip::CompressorZip()
    : d(new Dados)
{
}

CompressorZip::~CompressorZip()
{
    if (d->iniciado)
        deflateEnd(&d->z);
}

EntradaZip CompressorZip::comprime(const QString &nome, const QByteArray &conteudo)
{
    // Raw deflate (no zlib header), the level and memory zlib takes by default.
    if (!d->iniciado) {
        // The negative window bits ask zlib for raw deflate with no zlib header or trailer, which
        // ZIP method 8 expects.
        if (deflateInit2(
                &d->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw ErroArquivo(QStringLiteral("Não foi possível comprimir %1").arg(nome));
        d->iniciado = true;
    } else if (deflateReset(&d->z) != Z_OK) {
        throw ErroArquivo(QStringLiteral("Não foi possível comprimir %1").arg(nome));
    }
    EntradaZip e;
    e.nome = nome;
    e.nomeUtf8 = nome.toUtf8();
    e.tamanho = conteudo.size();
    // The CRC is taken over the uncompressed bytes.
    e.crc = quint32(crc32(crc32(0, nullptr, 0),
                          reinterpret_cast<const Bytef *>(conteudo.constData()),
                          uInt(conteudo.size())));
    // deflateBound is the worst-case output, so one deflate(Z_FINISH) call must reach
    // Z_STREAM_END; anything else throws.
    e.deflado.resize(qsizetype(deflateBound(&d->z, uLong(conteudo.size()))));
    d->z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(conteudo.constData()));
    d->z.avail_in = uInt(conteudo.size());
    d->z.next_out = reinterpret_cast<Bytef *>(e.deflado.data());
    d->z.avail_out = uInt(e.deflado.size());
    if (deflate(&d->z, Z_FINISH) != Z_STREAM_END)
        throw ErroArquivo(QStringLiteral("Não foi possível comprimir %1").arg(nome));
    e.deflado.resize(qsizetype(d->z.total_out));
    return e;
}

EscritaZip::EscritaZip(const QString &caminho)
    : m_caminho(caminho)
    , m_arquivo(caminho)
{
    // NewOnly makes the open fail when a file already exists at the path.
    if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível criar o arquivo de lote %1: %2")
                              .arg(caminho, m_arquivo.errorString()));
}

EscritaZip::~EscritaZip() = default;

void EscritaZip::grava(const QByteArray &bytes)
{
    if (m_arquivo.write(bytes) != bytes.size())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo de lote %1: %2")
                              .arg(m_caminho, m_arquivo.errorString()));
}

void EscritaZip::acrescenta(const EntradaZip &e, const QDateTime &momento)
{
    // Checked before any byte is written: the entry count and the 32-bit size and offset fields
    // must still fit, counting the end record that tamanho() includes.
    if (m_entradas >= MaximoEntradas || tamanho() + e.espaco() > 0xFFFFFFFFll)
        throw ErroArquivo(
            QStringLiteral("O arquivo de lote %1 não comporta %2").arg(m_caminho, e.nome));
    // Named values, not a structured binding: a lambda below uses them.
    const auto horaData = horaDos(momento);
    const quint16 hora = horaData.first;
    const quint16 data = horaData.second;
    const quint16 flags = ascii(e.nomeUtf8) ? 0 : NomeUtf8;
    // Writes the fields the local header and the central record share, in the same order for both.
    const auto comum = [&](QByteArray &b) {
        poe16(b, Versao);
        poe16(b, flags);
        poe16(b, Deflate);
        poe16(b, hora);
        poe16(b, data);
        poe32(b, e.crc);
        poe32(b, quint32(e.deflado.size()));
        poe32(b, quint32(e.tamanho));
        poe16(b, quint16(e.nomeUtf8.size()));
        poe16(b, 0); // extra field
    };

    QByteArray local;
    local.reserve(CabecalhoLocal + e.nomeUtf8.size() + e.deflado.size());
    poe32(local, 0x04034b50);
    comum(local);
    local.append(e.nomeUtf8);
    local.append(e.deflado);

    poe32(m_central, 0x02014b50);
    poe16(m_central, FeitoPor);
    comum(m_central);
    poe16(m_central, 0); // comment
    poe16(m_central, 0); // disk
    poe16(m_central, 0); // internal attributes
    poe32(m_central, ArquivoComum);
    // The local header's offset is the byte count before this entry, read before m_posicao grows
    // below.
    poe32(m_central, quint32(m_posicao));
    m_central.append(e.nomeUtf8);

    grava(local);
    m_posicao += local.size();
    ++m_entradas;
}

void EscritaZip::fecha()
{
    // The end record follows the directory. Its directory offset is m_posicao, since the directory
    // starts right after the last entry's data.
    QByteArray fim = m_central;
    poe32(fim, 0x06054b50);
    poe16(fim, 0); // this disk
    poe16(fim, 0); // the central directory's disk
    poe16(fim, quint16(m_entradas));
    poe16(fim, quint16(m_entradas));
    poe32(fim, quint32(m_central.size()));
    poe32(fim, quint32(m_posicao));
    poe16(fim, 0); // comment
    grava(fim);
    // Flushing is checked so that a failure in buffered data is reported before close.
    if (!m_arquivo.flush())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo de lote %1: %2")
                              .arg(m_caminho, m_arquivo.errorString()));
    m_arquivo.close();
}
