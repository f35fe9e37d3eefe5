// The JSON reader on any text: it either returns a value or throws Erro, within the nesting
// limit, and every text value it returns is whole UTF-16 (no half of a surrogate pair).
#include "platform/Erros.h"
#include "platform/Json.h"

#include <cstdint>
#include <cstdlib>

namespace {

void confere(const ValorJson &v)
{
    const QString &t = v.texto;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].isHighSurrogate()) {
            if (i + 1 >= t.size() || !t[i + 1].isLowSurrogate())
                std::abort();
            ++i;
        } else if (t[i].isLowSurrogate()) {
            std::abort();
        }
    }
    for (const QString &n : v.nomes)
        confere(ValorJson{ValorJson::Tipo::Texto, n, {}, {}});
    for (const ValorJson &i : v.itens)
        confere(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    try {
        confere(leJson(texto));
    } catch (const Erro &) {
    }
    return 0;
}
