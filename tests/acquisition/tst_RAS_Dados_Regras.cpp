/*
 * Tests the RAS editor's pure rules and two database lookups. The table-driven load cases feed
 * decideCarga a reference, the mode, whether the RAS was found, its registration number and
 * whether inclusion is automatic. Other tests cover the warning texts, the case of a typed
 * reference and the date checks. Database fixtures check the service template as read and whether
 * a RAS's currency is locked by its RPs.
 */
#include "acquisition/RAS_Dados_Regras.h"
#include "base/dados/uDM.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

namespace {

struct CasoCarga
{
    const char *nome;
    const char *ref;
    bool retificacao;
    bool encontrado;
    // The RAS's registration number; blank, including " ", counts as unregistered.
    const char *nrRas;
    bool automatica;
    CargaRAS esperado;
};

class Carga : public testing::TestWithParam<CasoCarga>
{
};

TEST_P(Carga, decide)
{
    const CasoCarga &c = GetParam();
    // Both sides are cast to int so a failure prints plain numbers.
    EXPECT_EQ(int(decideCarga(c.ref, c.retificacao, c.encontrado, c.nrRas, c.automatica)),
              int(c.esperado));
}

// A blank reference restarts in every mode. A new one asks unless inclusion is automatic. In
// rectification a missing RAS is not found even when automatic. Inclusion refuses a registered RAS
// and rectification an unregistered one; otherwise it loads.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Carga,
    testing::Values(
        CasoCarga{"vazia", "  ", false, false, "", false, CargaRAS::Reinicia},
        CasoCarga{"novaPergunta", "R", false, false, "", false, CargaRAS::PerguntaInclusao},
        CasoCarga{"novaAutomatica", "R", false, false, "", true, CargaRAS::Inclui},
        CasoCarga{"retifNaoAcha", "R", true, false, "", true, CargaRAS::NaoEncontrado},
        CasoCarga{
            "inclusaoRegistrada", "R", false, true, "2400000001", false, CargaRAS::JaRegistrada},
        CasoCarga{"retifNaoRegistrada", "R", true, true, " ", false, CargaRAS::AindaNaoRegistrado},
        CasoCarga{"inclusaoCarrega", "R", false, true, "", false, CargaRAS::Carrega},
        CasoCarga{"retifCarrega", "R", true, true, "2400000001", false, CargaRAS::Carrega}),
    [](const auto &i) { return i.param.nome; });

TEST(Carga, avisos)
{
    // The not-found text does not name the reference.
    EXPECT_EQ(avisoCarga(CargaRAS::NaoEncontrado, "R1"), "Processo não encontrado!");
    EXPECT_EQ(avisoCarga(CargaRAS::JaRegistrada, "R1"), "RAS R1 já registrada!");
    EXPECT_EQ(avisoCarga(CargaRAS::AindaNaoRegistrado, "R1"), "RAS R1 ainda não registrado!");
}

TEST(Referencia, caixaPorNoUpper)
{
    // With true the text is only trimmed, and with false it is also upper-cased.
    EXPECT_EQ(referenciaDigitada(" ras1 ", true), "ras1");
    EXPECT_EQ(referenciaDigitada(" ras1 ", false), "RAS1");
}

TEST(Datas, inicioNoFuturoSoComLimiteEConclusaoAntesDoInicio)
{
    const QDate hoje(2026, 12, 13);
    // A start after today warns only when the limit flag is on, and today itself passes.
    EXPECT_EQ(avisoDataInicio(hoje.addDays(1), hoje, true),
              "Data de Início deve ser MENOR ou IGUAL à data de hoje!");
    EXPECT_EQ(avisoDataInicio(hoje, hoje, true), "");
    EXPECT_EQ(avisoDataInicio(hoje.addDays(1), hoje, false), "");
    // A conclusion before the start warns; an equal or null conclusion does not.
    EXPECT_EQ(avisoDataConclusao(hoje, hoje.addDays(-1)),
              "Data de Conclusão deve ser MAIOR ou IGUAL à Data de Início!");
    EXPECT_EQ(avisoDataConclusao(hoje, hoje), "");
    EXPECT_EQ(avisoDataConclusao(QDate(), hoje), "");
}

// The service template as every record editor reads it: codes trimmed, an empty value stays
// empty, an empty or unknown code gives none.
class ModeloServicoBanco : public TesteBanco
{
};

TEST_F(ModeloServicoBanco, lidoAparado)
{
    executa("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO, ID_NBS, ID_PAIS, ID_MOEDA, VALOR, "
            "MODO_PRESTACAO) VALUES ('S1', 'FRETE', '101011100', 'US ', '220', 12.5, 2)");
    executa("INSERT INTO SERVICO (ID_SERVICO) VALUES ('S2')");
    // The code is looked up trimmed, and padded columns such as 'US ' come back trimmed.
    const std::optional<ServicoModelo> m = leServicoModelo(banco(), " S1 ");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->codigo, "S1");
    EXPECT_EQ(m->descricao, "FRETE");
    EXPECT_EQ(m->nbs, "101011100");
    EXPECT_EQ(m->pais, "US");
    EXPECT_EQ(m->moeda, "220");
    // VALOR 12.5 is read in hundredths as 1250.
    EXPECT_EQ(m->valor, 1250);
    EXPECT_EQ(m->modo, 2);
    const std::optional<ServicoModelo> vazio = leServicoModelo(banco(), "S2");
    ASSERT_TRUE(vazio);
    // A row with only its code gives no value and mode 0.
    EXPECT_FALSE(vazio->valor);
    EXPECT_EQ(vazio->modo, 0);
    // An unknown or blank code gives no template.
    EXPECT_FALSE(leServicoModelo(banco(), "S9"));
    EXPECT_FALSE(leServicoModelo(banco(), "  "));
}

class TravaMoeda : public TesteBanco
{
protected:
    // RP "A" (read first) is not registered; "B" is registered and pays operation 2.
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO RAS (ID_RAS) VALUES ('R1')");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 2)");
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'A')");
        executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
                "VALUES ('R1', 'A', 1, 1, 10)");
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP) VALUES ('R1', 'B', '240000000001')");
        executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
                "VALUES ('R1', 'B', 2, 1, 10)");
    }
};

TEST_F(TravaMoeda, qualquerRPRegistradoComPagamentoTrava)
{
    // Any registered RP with a payment locks the currency. With an operation given, only payments
    // on it count: B pays operation 2, which locks, and unregistered A pays operation 1, which
    // does not. R2 has no RPs.
    EXPECT_TRUE(moedaTravada(banco(), "R1"));
    EXPECT_TRUE(moedaTravada(banco(), "R1", 2));
    EXPECT_FALSE(moedaTravada(banco(), "R1", 1));
    EXPECT_FALSE(moedaTravada(banco(), "R2"));
}

TEST_F(TravaMoeda, rpCanceladoOuPedidoNaoTrava)
{
    // Either mark value on B, -1 or 1, unlocks the currency; 0 counts as live again.
    for (const char *cancelado : {"-1", "1"}) {
        executa(QStringLiteral("UPDATE RAS_RP SET CANCELADO = %1 WHERE ID_RP = 'B'")
                    .arg(QLatin1String(cancelado)));
        EXPECT_FALSE(moedaTravada(banco(), "R1")) << cancelado;
    }
    executa("UPDATE RAS_RP SET CANCELADO = 0 WHERE ID_RP = 'B'");
    EXPECT_TRUE(moedaTravada(banco(), "R1"));
}

} // namespace
