// The CSV reader on any bytes: every field comes back, or the input is refused past the limits.
#include "platform/Erros.h"
#include "platform/TextoArquivo.h"
#include "platform/planilha/PastaTrabalho.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QString texto =
        decodificaTexto(QByteArray(reinterpret_cast<const char *>(dados), qsizetype(tamanho)))
            .texto;
    LimitesPlanilha limites;
    limites.celulas = 100000;
    try {
        const QList<QStringList> linhas = leCsv(texto, limites);
        qsizetype caracteres = 0;
        for (const QStringList &l : linhas) {
            if (l.isEmpty() || l.size() > LimitesPlanilha::colunas)
                std::abort();
            for (const QString &c : l)
                caracteres += c.size();
        }
        // Fields hold no more than the input: quotes and separators only ever go away.
        if (caracteres > texto.size())
            std::abort();
    } catch (const ErroArquivo &) {
    }
    return 0;
}
