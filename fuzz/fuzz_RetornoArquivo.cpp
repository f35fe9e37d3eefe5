// The return-file reader on any bytes: it either returns entries or throws Erro. What it
// returns holds only what the import may write: numbers of digits within their widths, texts
// within the column width, known state codes, valid dates; and it writes back to a file that
// reads the same.
#include "batches/nucleo/RetornoArquivo.h"
#include "platform/Erros.h"

#include <cstdint>
#include <cstdlib>

namespace {

void numero(const QString &n, int largura)
{
    if (n.size() > largura)
        std::abort();
    for (QChar c : n)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            std::abort();
}

void confere(const RegistroRetorno &r)
{
    numero(r.numeroRAS, LarguraNumeroRegistro);
    numero(r.numeroRVS, LarguraNumeroRegistro);
    numero(r.idPagamento, LarguraNumeroPagamento);
    numero(r.numeroRF, LarguraNumeroPagamento);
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
    if (r.nomeArquivo.size() > LarguraTextoRetorno)
        std::abort();
    for (const ErroRetorno &e : r.erros) {
        if (e.codigo.size() > LarguraTextoRetorno)
            std::abort();
        for (const QString &i : e.itens)
            if (i.size() > LarguraTextoRetorno)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray xml(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    try {
        const QList<RegistroRetorno> lidos = leRetorno(xml);
        for (const RegistroRetorno &r : lidos)
            confere(r);
        // Written back, the entries read the same (names, numbers, states, dates).
        const QList<RegistroRetorno> denovo = leRetorno(escreveRetorno(lidos));
        if (denovo.size() != lidos.size())
            std::abort();
        for (qsizetype i = 0; i < lidos.size(); ++i)
            if (denovo[i].nomeArquivo != lidos[i].nomeArquivo.trimmed() ||
                denovo[i].numeroRAS != lidos[i].numeroRAS || denovo[i].status != lidos[i].status ||
                denovo[i].dataGeracao != lidos[i].dataGeracao)
                std::abort();
    } catch (const Erro &) {
    }
    return 0;
}
