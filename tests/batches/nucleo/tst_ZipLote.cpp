/*
 * Tests the zip writer by building archives with CompressorZip and EscritaZip and reading them
 * back through libzip. Each file is compressed first, its space is added to the writer's fixed
 * trailing size, and then it is appended with a timestamp. fecha has to run before the file on
 * disk is complete. The helper le reopens the archive read-only and returns each entry's name,
 * method, data and time, and it fails the test on any open, read or CRC problem.
 */
#include "batches/nucleo/ZipLote.h"
#include "platform/Erros.h"
#include "tests/testsupport/TestePasta.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zip.h>

namespace {

struct Lido
{
    QString nome;
    // Holds -1 until le copies libzip's compression method into it; the test compares it with
    // ZIP_CM_DEFLATE.
    int metodo = -1;
    QByteArray dados;
    QDateTime momento;
};

// The archive as libzip reads it, every entry's data checked against its CRC.
QList<Lido> le(const QString &caminho)
{
    int erro = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's directory consistency on open. On failure
    // erro holds libzip's error code and an empty list comes back, so the caller's size assertion
    // fails too.
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
    if (!z) {
        ADD_FAILURE() << "cannot open " << caminho.toStdString() << ": " << erro;
        return {};
    }
    QList<Lido> l;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        Lido e;
        e.nome = QString::fromUtf8(st.name);
        e.metodo = st.comp_method;
        e.momento = QDateTime::fromSecsSinceEpoch(st.mtime);
        // Sized from the uncompressed size in the stat, so a single zip_fread can fill it.
        e.dados.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        EXPECT_NE(f, nullptr);
        if (f) {
            EXPECT_EQ(zip_fread(f, e.dados.data(), st.size), zip_int64_t(st.size));
            char resto = 0;
            // libzip checks the CRC only when the stream reaches its end, so one read past the
            // last byte returns 0 for a good entry and an error for a bad one.
            EXPECT_EQ(zip_fread(f, &resto, 1), 0) << "CRC or length mismatch in " << st.name;
            zip_fclose(f);
        }
        l.append(e);
    }
    zip_discard(z);
    return l;
}

class ZipLote : public TestePasta
{
};

// Files of every shape go in, in order, each deflated, named and dated as given; the size the
// writer announces is the archive's size.
TEST_F(ZipLote, leitorRecebeOsArquivosComoEntraram)
{
    // The fixed seed makes the 70000 bytes the same on every run; random bytes hardly deflate,
    // unlike the 100000 repeated letters.
    QRandomGenerator g(5);
    QByteArray aleatorio(70000, Qt::Uninitialized);
    for (char &c : aleatorio)
        c = char(g.bounded(256));
    const QList<QPair<QString, QByteArray>> arquivos = {
        {"RASR11112202603154207.xml", "<?xml version=\"1.0\"?><IncluirRAS/>"},
        {"vazio.xml", ""},
        {"Relatório ção.xml", QByteArray(100000, 'a')},
        {"aleatorio.bin", aleatorio},
    };
    const QDateTime momento(QDate(2026, 12, 11), QTime(3, 15, 42));
    const QString caminho = arquivo("lote.zip");
    CompressorZip compressor;
    EscritaZip zip(caminho);
    // Fim is the size of an archive with no entries, as the empty-archive test checks; each
    // entry's espaco is added to it.
    qint64 espaco = EscritaZip::Fim;
    for (const auto &[nome, dados] : arquivos) {
        const EntradaZip e = compressor.comprime(nome, dados);
        espaco += e.espaco();
        zip.acrescenta(e, momento);
    }
    zip.fecha();

    EXPECT_EQ(zip.entradas(), 4);
    EXPECT_EQ(zip.tamanho(), espaco);
    EXPECT_EQ(QFileInfo(caminho).size(), espaco);
    const QList<Lido> lidos = le(caminho);
    ASSERT_EQ(lidos.size(), arquivos.size());
    for (int i = 0; i < lidos.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lidos.at(i).nome, arquivos.at(i).first);
        EXPECT_EQ(lidos.at(i).metodo, ZIP_CM_DEFLATE);
        EXPECT_EQ(lidos.at(i).dados, arquivos.at(i).second);
        EXPECT_EQ(lidos.at(i).momento, momento);
    }
}

// An archive is never written over an existing file; one with no entries is still an archive.
TEST_F(ZipLote, naoEscreveSobreArquivoExistente)
{
    const QString caminho = escreve("lote.zip", "PK velho");
    // The constructor must throw before it touches the file, which the read-back of the old bytes
    // below shows.
    EXPECT_THROW(EscritaZip{caminho}, ErroArquivo);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "PK velho");

    const QString vazio = arquivo("vazio.zip");
    EscritaZip zip(vazio);
    zip.fecha();
    // An archive with no entries is exactly Fim bytes long, and libzip opens it with zero entries.
    EXPECT_EQ(QFileInfo(vazio).size(), EscritaZip::Fim);
    EXPECT_TRUE(le(vazio).isEmpty());
}

} // namespace
