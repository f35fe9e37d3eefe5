// PROVISIONAL, test-only: the kind table's definitions (batches/nucleo/ArquivoLote.cpp) are
// written beside this work. Until they are in the tree, the hand-off tests link this stand-in,
// which gives what the hand-off reads (upload kind, batch variant, log name); the CMake of
// the tests drops it by itself as soon as ArquivoLote.cpp exists. Delete it then.
#include "batches/nucleo/ArquivoLote.h"

#include <QHash>

const DefinicaoArquivo &definicaoArquivo(TipoArquivo tipo)
{
    static const QHash<TipoArquivo, DefinicaoArquivo> tabela = [] {
        struct Linha
        {
            TipoArquivo tipo;
            bool venda;
            int nTipoAcao;
            TipoLote tipoLote;
            const char *unidade;
        };
        using T = TipoArquivo;
        using L = TipoLote;
        // clang-format off
        const Linha linhas[] = {
            {T::RegistroRAS,     false, 3, L::Nenhum,          "uRAS_XML10"},
            {T::RetificacaoRAS,  false, 3, L::RetifRAS,        "uRAS_XML10"},
            {T::RegistroRVS,     true,  4, L::Nenhum,          "uRVS_XML10"},
            {T::RetificacaoRVS,  true,  4, L::RetifRVS,        "uRVS_XML10"},
            {T::AditivoRAS,      false, 3, L::AditivoRAS,      "uRAS_Aditivo_XML10"},
            {T::RetifAditivoRAS, false, 3, L::RetifAditivoRAS, "uRAS_Aditivo_XML10"},
            {T::AditivoRVS,      true,  4, L::AditivoRVS,      "uRVS_Aditivo_XML10"},
            {T::RetifAditivoRVS, true,  4, L::RetifAditivoRVS, "uRVS_Aditivo_XML10"},
            {T::RegistroRP,      false, 5, L::Nenhum,          "uRAS_RP_XML10"},
            {T::CancelamentoRP,  false, 5, L::CancRP,          "uRAS_RP_XML10"},
            {T::RetificacaoRP,   false, 5, L::RetifRP,         "uRAS_RP_XML10"},
            {T::RegistroRF,      true,  7, L::Nenhum,          "uRVS_RF_XML10"},
            {T::CancelamentoRF,  true,  7, L::CancRF,          "uRVS_RF_XML10"},
            {T::RetificacaoRF,   true,  7, L::RetifRF,         "uRVS_RF_XML10"},
        };
        // clang-format on
        QHash<TipoArquivo, DefinicaoArquivo> t;
        for (const Linha &l : linhas) {
            DefinicaoArquivo d{};
            d.tipo = l.tipo;
            d.venda = l.venda;
            d.nTipoAcao = l.nTipoAcao;
            d.tipoLote = l.tipoLote;
            d.unidade = QString::fromLatin1(l.unidade);
            t.insert(l.tipo, d);
        }
        return t;
    }();
    return *tabela.find(tipo);
}
