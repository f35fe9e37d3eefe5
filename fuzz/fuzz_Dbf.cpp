// The dBase reader on any bytes: a table opens and every field of every record reads, orders and
// is searched, or the file is refused with ErroArquivo.
#include "platform/Erros.h"
#include "platform/dbase/TabelaDbf.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    // The reader opens files by name: each input goes to one file of this process.
    static const QString arquivo = QDir(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")))
                                       .filePath(QStringLiteral("fuzz_dbf_%1.dbf").arg(::getpid()));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(dados), qint64(tamanho));
    }
    try {
        const TabelaDbf t(arquivo);
        // Records lie inside the file: the header's count cannot run past it.
        if (qint64(t.registros()) > qint64(tamanho))
            std::abort();
        for (int r = 0; r < t.registros(); ++r) {
            t.excluido(r);
            for (int c = 0; c < t.campos(); ++c) {
                // A field never gives more characters than the record holds bytes.
                if (qint64(t.texto(r, c).size()) > qint64(tamanho))
                    std::abort();
                t.data(r, c);
                t.numero(r, c);
                t.logico(r, c);
                t.decimal(r, c, 2);
            }
        }
        QStringList nomes;
        for (int c = 0; c < t.campos() && c < 3; ++c)
            nomes << t.nomeCampo(c);
        const OrdemDbf o(t, nomes);
        if (o.tamanho() > t.registros())
            std::abort();
        if (o.tamanho() > 0) {
            const int primeiro = o.registro(0);
            QStringList chave;
            bool texto = true; // D and N keys read a non-date or non-number as blank
            for (int c = 0; c < nomes.size(); ++c) {
                const int i = t.indiceCampo(nomes[c]);
                chave << t.texto(primeiro, i);
                texto = texto && QByteArrayLiteral("DNF").indexOf(t.tipoCampo(i)) < 0;
            }
            // The first record's own key is found, and its run holds it.
            o.localiza(chave);
            if (texto && o.localiza(chave) != 0)
                std::abort();
            if (texto && !chave.isEmpty() && o.corrida(chave[0]).value(0, -1) != primeiro)
                std::abort();
        }
    } catch (const ErroArquivo &) {
    }
    return 0;
}
