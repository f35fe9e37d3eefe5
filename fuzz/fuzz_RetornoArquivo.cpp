// The return-file reader on any bytes: it either returns entries or throws Erro, and it does
// so quickly whatever the shape (an element with thousands of attributes is refused before the
// XML reader sees it). What it returns holds only what the import may take: texts within the
// column width, and for an entry without fault a known state code and a valid date or none; and
// it writes back to a file that reads the same.
#include "batches/nucleo/RetornoArquivo.h"
#include "platform/Erros.h"

#include <cstdint>
#include <cstdlib>

namespace {

void texto(const QString &t)
{
    if (t.size() > LarguraTextoRetorno)
        std::abort();
}

void confere(const RegistroRetorno &r)
{
    for (const QString *t :
         {&r.nomeArquivo, &r.numeroRAS, &r.numeroRVS, &r.idPagamento, &r.numeroRF})
        texto(*t);
    for (const ErroRetorno &e : r.erros) {
        texto(e.codigo);
        texto(e.descricao);
        for (const QString &i : e.itens)
            texto(i);
    }
    if (!r.recusa.isEmpty())
        return;
    static const QStringList estados{QStringLiteral("NR"),
                                     QStringLiteral("EP"),
                                     QStringLiteral("EX"),
                                     QStringLiteral("FA"),
                                     QStringLiteral("PS"),
                                     QStringLiteral("PR")};
    if (!estados.contains(r.status))
        std::abort();
    if (!r.dataGeracao.isNull() && !r.dataGeracao.isValid())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray xml(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    try {
        const QList<RegistroRetorno> lidos = leRetorno(xml);
        for (const RegistroRetorno &r : lidos)
            confere(r);
        // Written back, the sound entries read the same (names, numbers, states, dates).
        const QList<RegistroRetorno> denovo = leRetorno(escreveRetorno(lidos));
        if (denovo.size() != lidos.size())
            std::abort();
        for (qsizetype i = 0; i < lidos.size(); ++i) {
            if (!lidos[i].recusa.isEmpty())
                continue;
            if (denovo[i].nomeArquivo != lidos[i].nomeArquivo.trimmed() ||
                denovo[i].numeroRAS != lidos[i].numeroRAS.trimmed() ||
                denovo[i].status != lidos[i].status ||
                denovo[i].dataGeracao != lidos[i].dataGeracao ||
                denovo[i].erros.size() != lidos[i].erros.size() || !denovo[i].recusa.isEmpty())
                std::abort();
        }
    } catch (const Erro &) {
    }
    return 0;
}
