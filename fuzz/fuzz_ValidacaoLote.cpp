// The batch-file check on any bytes: the program's own files are read by a reader of their own,
// anything else by the general XML reader. Whatever the bytes, both must give the same tree (or
// the own reader leave the file to the general one), and the check must give its faults without
// failing.
#include "batches/nucleo/ValidacaoLote.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    if (arvoreLidaLote(bytes) != arvoreLidaLote(bytes, true))
        std::abort();
    validaArquivoLote(bytes, QStringLiteral("RAS1.xml"), {QStringLiteral("11222333000181"), {}});
    return 0;
}
