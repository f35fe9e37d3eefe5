// The .xls reader on any file: it reads or refuses with ErroArquivo, within its limits.
#include "platform/Erros.h"
#include "platform/planilha/PastaTrabalho.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    // One temporary folder serves the whole run, and each input overwrites the same x.xls in it.
    static QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("x.xls"));
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char *>(dados), qint64(tamanho)) != qint64(tamanho))
            std::abort();
    }
    LimitesPlanilha limites;
    // Only the table-cell limit is set here; the other limits keep LimitesPlanilha's defaults.
    limites.celulasTabela = 200000;
    try {
        PastaTrabalho p(caminho, limites);
        // Sheets count from 1 here; each must activate, since linhas, colunas and texto read the
        // active sheet.
        for (int a = 1; a <= p.abas().size(); ++a) {
            if (!p.ativaAba(a))
                std::abort();
            const int n = p.linhas(), m = p.colunas();
            if (n < 0 || m < 0 || n > LimitesPlanilha::linhas || m > LimitesPlanilha::colunas)
                std::abort();
            // Reads the bottom-right cell (n, m); for an empty sheet that is row or column 0.
            p.texto(n, m);
        }
    } catch (const ErroArquivo &) {
    }
    return 0;
}
