// The DI XML reader on any bytes: it either returns the declarations or throws ErroArquivo.
// What it returns keeps its promises: a read declaration has a 10-digit number, a freight collect
// above zero and valid dates; a rejected one a collect of zero; a failed one a message.
#include "imports/nucleo/DeclaracaoXml.h"
#include "platform/Erros.h"

#include <cstdint>
#include <cstdlib>

namespace {

void confere(const DeclaracaoLida &l, int posicao)
{
    if (l.posicao != posicao)
        std::abort();
    const Declaracao &d = l.declaracao;
    switch (l.situacao) {
    case DeclaracaoLida::Situacao::Lida:
        if (d.numeroDI.size() != 10 || d.freteCollect <= 0 || !d.dataRegistro.isValid() ||
            !d.embarque.isValid() || !d.chegada.isValid() || !l.erro.isEmpty())
            std::abort();
        for (const AdicaoDi &a : d.adicoes)
            for (const AcrescimoDi &ac : a.acrescimos)
                if (ac.codigo == QLatin1String("16") && (!ac.valor || *ac.valor < 0))
                    std::abort();
        break;
    case DeclaracaoLida::Situacao::SemCollect:
        if (d.numeroDI.size() != 10 || d.freteCollect != 0)
            std::abort();
        break;
    case DeclaracaoLida::Situacao::SemNumero:
        if (!l.numeroDI.isEmpty())
            std::abort();
        break;
    case DeclaracaoLida::Situacao::Invalida:
        if (l.erro.isEmpty())
            std::abort();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray xml(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    for (const bool acrescimos : {false, true}) {
        try {
            const QList<DeclaracaoLida> lidas = leDeclaracoes(xml, {acrescimos});
            for (qsizetype i = 0; i < lidas.size(); ++i)
                confere(lidas[i], int(i) + 1);
        } catch (const ErroArquivo &) {
        }
    }
    return 0;
}
