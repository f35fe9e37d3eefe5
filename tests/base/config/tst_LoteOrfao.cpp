/*
 * Exercises ChecaLoteOrfao, which deletes lot rows from RAS_LOTE and RVS_LOTE that nothing refers
 * to and whose status does not close them. The parameterised suite seeds one record per side,
 * gives lot 5 a status and sometimes one reference, and checks whether that lot survives. The
 * remaining tests cover a delete that fails on one side, the percentages written to the progress,
 * and a second start while a run is under way. Every call passes fechado, built from the
 * batch-state rules, as the test of which statuses keep a lot.
 */
#include "base/config/LoteOrfao.h"
#include "base/dados/uDM.h"
#include "batches/nucleo/EstadoLote.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>

namespace {

// The batch state's rule, as the main window passes it.
bool fechado(const QString &status)
{
    // The raw STATUS text becomes a batch state first, so the 'ps' case shows that lowercase
    // counts like 'PS'.
    return loteFechado(estadoLote(status));
}

// ---------------------------------------------------------------------------------------------
// Orphan lots: lot 5 carries the case's status and, when the case names one, a reference from
// one record column; lot 6 is an unreferenced lot in EP and always goes.

struct CasoLote
{
    const char *nome;
    // True seeds and checks the RVS side, false the RAS side.
    bool venda;
    const char *tabela; // referring table, empty for none
    // Column of tabela that is pointed at lot 5; unused when tabela is empty.
    const char *coluna;
    const char *status; // SQL literal
    // Whether lot 5 must still exist after the clean-up.
    bool mantido;
};

class LoteOrfao : public TesteBanco, public testing::WithParamInterface<CasoLote>
{
protected:
    // One parent record, one operation and one child row per side, so each referring table a case
    // names has a row for the UPDATE to point at lot 5; with no row the UPDATE changes nothing and
    // the lot looks unreferenced.
    void semeia(bool venda)
    {
        if (venda) {
            executa(QStringLiteral("INSERT INTO RVS (ID_RVS) VALUES ('V1')"));
            executa(
                QStringLiteral("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('V1', 1)"));
            executa(QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF) VALUES ('V1', 'F1')"));
        } else {
            executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('R1')"));
            executa(
                QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)"));
            executa(QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'P1')"));
        }
    }
};

TEST_P(LoteOrfao, apagaSoOsLotesSemReferenciaNaoProcessados)
{
    const CasoLote &c = GetParam();
    const QString lote = c.venda ? QStringLiteral("RVS_LOTE") : QStringLiteral("RAS_LOTE");
    semeia(c.venda);
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, STATUS) VALUES (5, %2)")
                .arg(lote, QLatin1String(c.status)));
    // Lot 6 is EP and unreferenced in every case, so each case also checks that deleting goes on
    // next to a kept lot.
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, STATUS) VALUES (6, 'EP')").arg(lote));
    // An empty C string means no reference; the UPDATE has no WHERE, which affects exactly the one
    // row semeia put in that table.
    if (*c.tabela)
        executa(QStringLiteral("UPDATE %1 SET %2 = 5")
                    .arg(QLatin1String(c.tabela), QLatin1String(c.coluna)));

    ChecaLoteOrfao(banco(), fechado);

    // Counts only the rows matching the condition.
    EXPECT_EQ(contaLinhas(lote, QStringLiteral("ID_LOTE = 5")), c.mantido ? 1 : 0);
    EXPECT_EQ(contaLinhas(lote, QStringLiteral("ID_LOTE = 6")), 0);
    // A normal run shows no message.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    LoteOrfao,
    testing::Values(
        CasoLote{"rasSemReferenciaEP", false, "", "", "'EP'", false},
        CasoLote{"rasSemStatus", false, "", "", "NULL", false},
        CasoLote{"rasStatusEmBranco", false, "", "", "' '", false},
        CasoLote{"rasProcessadoMinusculo", false, "", "", "'ps'", true},
        CasoLote{"rasProcessadoComRessalvas", false, "", "", "'PR'", true},
        CasoLote{"rasRegistro", false, "RAS", "ID_LOTE", "'EP'", true},
        CasoLote{"rasRetificacao", false, "RAS", "ID_LOTE_RETIF", "'FA'", true},
        CasoLote{"rasAditivo", false, "RAS_OPERACAO", "ID_LOTE_ADITIVO", "'NR'", true},
        CasoLote{"rasAditivoRetif", false, "RAS_OPERACAO", "ID_LOTE_ADITIVO_RETIF", "'EP'", true},
        CasoLote{"rpRegistro", false, "RAS_RP", "ID_LOTE", "'EP'", true},
        CasoLote{"rpCancelamento", false, "RAS_RP", "ID_LOTE_CANC", "'EP'", true},
        CasoLote{"rpRetificacao", false, "RAS_RP", "ID_LOTE_RETIF", "NULL", true},
        CasoLote{"rvsSemReferencia", true, "", "", "'EX'", false},
        CasoLote{"rvsProcessado", true, "", "", "'PS'", true},
        CasoLote{"rvsRegistro", true, "RVS", "ID_LOTE", "'EP'", true},
        CasoLote{"rvsRetificacao", true, "RVS", "ID_LOTE_RETIF", "'EP'", true},
        CasoLote{"rvsAditivo", true, "RVS_OPERACAO", "ID_LOTE_ADITIVO", "'EP'", true},
        CasoLote{"rvsAditivoRetif", true, "RVS_OPERACAO", "ID_LOTE_ADITIVO_RETIF", "'EP'", true},
        CasoLote{"rfRegistro", true, "RVS_RF", "ID_LOTE", "'EP'", true},
        CasoLote{"rfCancelamento", true, "RVS_RF", "ID_LOTE_CANC", "'EP'", true},
        CasoLote{"rfRetificacao", true, "RVS_RF", "ID_LOTE_RETIF", "'EP'", true}),
    [](const auto &i) { return std::string(i.param.nome); });

// A trigger makes deleting lot 2 raise an exception. Lot 1 is not deleted either, so the failure
// undoes the whole RAS side, while the RVS side still runs and deletes lot 3. The error is shown
// once, written to ERRO.LOG, and the progress bar is closed before the message box appears.
TEST_F(LoteOrfao, falhaDeUmLadoNaoApagaNadaDeleEOOutroSegue)
{
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (1, 'EP')"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (2, 'EP')"));
    executa(QStringLiteral("INSERT INTO RVS_LOTE (ID_LOTE, STATUS) VALUES (3, 'EP')"));
    executa(QStringLiteral("CREATE EXCEPTION LOTE_PRESO 'lote preso'"));
    executa(QStringLiteral("CREATE TRIGGER RAS_LOTE_PRESO FOR RAS_LOTE BEFORE DELETE AS "
                           "BEGIN IF (OLD.ID_LOTE = 2) THEN EXCEPTION LOTE_PRESO; END"));

    ChecaLoteOrfao(banco(), fechado);

    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_LOTE")), 2); // lot 1 is not deleted alone
    EXPECT_EQ(contaLinhas(QStringLiteral("RVS_LOTE")), 0);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO CHECAR OS LOTES - RAS/RP\rPor favor entre em contato")));
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("uPrincipal - ERRO: "));
    EXPECT_FALSE(andamento.barraAberta()); // never left standing over the box
}

// Three closed lots give three steps, and each caption shows step/total, the side, the lot id and
// the percentage rounded to the nearest whole number: 1/3 is 33.3, shown as 33, and 2/3 is 66.7,
// shown as 67.
TEST_F(LoteOrfao, percentualArredondadoNaLegenda)
{
    for (int lote = 1; lote <= 3; ++lote)
        executa(
            QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (%1, 'PS')").arg(lote));

    ChecaLoteOrfao(banco(), fechado);

    EXPECT_EQ(andamento.resumo(QStringLiteral("avanca")),
              (QStringList{QStringLiteral("1/3 Checando Lote de RAS/RP 1 - 33%"),
                           QStringLiteral("2/3 Checando Lote de RAS/RP 2 - 67%"),
                           QStringLiteral("3/3 Checando Lote de RAS/RP 3 - 100%")}));
}

// The progress callback calls ChecaLoteOrfao again on the first "avanca" step, as a user click
// would. That inner call must be refused: only two "inicia" steps appear, one per side of the
// single run, lot 1 is deleted once and no message is shown.
TEST_F(LoteOrfao, segundoInicioDuranteAExecucaoERecusado)
{
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (1, 'EP')"));
    // Limits the nested call to the first step; otherwise every later step would start another.
    bool clicou = false;
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
        // The progress lets input through: the user starts the clean-up again meanwhile.
        if (p.tipo == QLatin1String("avanca") && !clicou) {
            clicou = true;
            ChecaLoteOrfao(banco(), fechado);
        }
    };

    ChecaLoteOrfao(banco(), fechado);

    ASSERT_TRUE(clicou);
    EXPECT_EQ(andamento.resumo(QStringLiteral("inicia")).size(), 2); // one run, two sides
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_LOTE")), 0);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

} // namespace
