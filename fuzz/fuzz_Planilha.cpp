// The .xlsx reader on any file: it reads or refuses with ErroArquivo, within its limits.
//
// Random bytes rarely get past a zip's checksums, so an input is taken two ways: one starting
// with "PK" is the file itself (the archive layer); any other is the XML of the parts, separated
// by NUL bytes in the order sheet, shared strings, styles, workbook, relationships, packed into a
// valid archive here (the XML layer). An empty or missing part is left out, but for the workbook
// and its relationships, which then get plain ones naming the sheet.
#include "platform/Erros.h"
#include "platform/planilha/Planilha.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdint>
#include <cstdlib>

namespace {

bool gravaPartes(const QString &caminho, const QList<QByteArray> &partes)
{
    static const char *const nomes[] = {"xl/worksheets/sheet1.xml",
                                        "xl/sharedStrings.xml",
                                        "xl/styles.xml",
                                        "xl/workbook.xml",
                                        "xl/_rels/workbook.xml.rels"};
    static const QByteArray padrao[] = {
        {},
        {},
        {},
        "<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" r:id=\"rId1\"/></sheets></workbook>",
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>"};
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    for (int i = 0; i < 5; ++i) {
        if (i < 3 && (i >= partes.size() || partes[i].isEmpty()))
            continue;
        const QByteArray &p = i < partes.size() && !partes[i].isEmpty() ? partes[i] : padrao[i];
        zip_source_t *fonte = zip_source_buffer(z, p.constData(), zip_uint64_t(p.size()), 0);
        const zip_int64_t indice = fonte ? zip_file_add(z, nomes[i], fonte, ZIP_FL_OVERWRITE) : -1;
        if (indice < 0) {
            zip_source_free(fonte);
            zip_discard(z);
            return false;
        }
        // Stored, not deflated: the run goes to the reader, not to zlib.
        zip_set_file_compression(z, zip_uint64_t(indice), ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    static QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("x.xlsx"));
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    if (bytes.startsWith("PK")) {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    } else if (!gravaPartes(caminho, bytes.split('\0').mid(0, 5))) {
        std::abort();
    }

    // Smaller than the program's, so that each run stays quick; the checks are the same.
    LimitesPlanilha limites;
    limites.bytesLidos = 16 * 1024 * 1024;
    limites.celulas = 100000;
    limites.textosCompartilhados = 100000;
    limites.celulasTabela = 200000;
    try {
        LeitorPlanilha l(caminho, limites);
        for (int a = 0; a < l.abas().size(); ++a) {
            if (l.indiceAba(l.abas()[a]) < 0)
                std::abort();
            const int n = l.linhas(a), m = l.colunas(a);
            if (n < 0 || m < 0 || n > LimitesPlanilha::linhas || m > LimitesPlanilha::colunas)
                std::abort();
            l.texto(a, n - 1, m - 1);
            l.negrito(a, n - 1, m - 1);
            l.larguraColuna(a, m - 1);
            try {
                const QVector<QStringList> t = l.tabela(a);
                if (t.size() != n)
                    std::abort();
            } catch (const ErroArquivo &) {
            }
        }
    } catch (const ErroArquivo &) {
    }
    return 0;
}
