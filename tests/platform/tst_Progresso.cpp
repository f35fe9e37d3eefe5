/*
 * Checks two guards on running work: a progress step must close its bar even when an exception
 * leaves its scope, and a single-run guard must refuse a second holder of a name while the first
 * still lives.
 */
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/Progresso.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/TestePasta.h"

#include <optional>

namespace {

class EtapaDeProgresso : public TestePasta
{
};

TEST_F(EtapaDeProgresso, etapaFechaABarraTambemQuandoFalha)
{
    EXPECT_THROW(
        {
            EtapaProgresso etapa(3, "Exportando tabela PAIS");
            etapa.avanca(1, "Exportando Registro 1 de 3");
            throw ErroArquivo("disco cheio");
        },
        ErroArquivo);
    // The throw unwound the step before this check, so a closed bar here means the step's
    // destructor closed it.
    EXPECT_FALSE(andamento.barraAberta());
    // Only the one advance made before the throw is recorded, as count over total and text.
    EXPECT_EQ(andamento.resumo("avanca"), QStringList{"1/3 Exportando Registro 1 de 3"});
}

TEST(ExecucaoUnica, recusaOMesmoNomeEnquantoCorre)
{
    // Held in an optional so the first run can be ended at a chosen point with reset, while the
    // test goes on.
    std::optional<ExecucaoUnica> primeira(std::in_place, "ChecaLoteOrfao");
    ASSERT_TRUE(primeira->iniciada());
    {
        const ExecucaoUnica segunda("ChecaLoteOrfao");
        EXPECT_FALSE(segunda.iniciada());
        const ExecucaoUnica outra("GeraPlanTab");
        EXPECT_TRUE(outra.iniciada());
    }
    // The refused one ending does not free the name: the first still runs.
    EXPECT_FALSE(ExecucaoUnica("ChecaLoteOrfao").iniciada());
    primeira.reset();
    // With the first holder destroyed, the name can be taken again.
    EXPECT_TRUE(ExecucaoUnica("ChecaLoteOrfao").iniciada());
}

} // namespace
