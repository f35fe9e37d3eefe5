// The one decoder of text files: whatever the bytes, it returns, and what it calls whole is
// written back byte for byte.
#include "platform/TextoArquivo.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    const TextoDecodificado d = decodificaTexto(bytes);
    if (textoDeArquivo(bytes) != d.texto)
        std::abort();
    if (d.integro && codificaTexto(d.texto, d.codificacao) != bytes)
        std::abort();
    return 0;
}
