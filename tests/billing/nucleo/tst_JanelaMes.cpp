#include "billing/nucleo/JanelaMes.h"

#include <gtest/gtest.h>

namespace {

struct CasoJanela
{
    const char *nome;
    int ano, mes;
    QDate inicio, fim;
};

class JanelaMesTabela : public ::testing::TestWithParam<CasoJanela>
{
};

TEST_P(JanelaMesTabela, LimitesDoMes)
{
    const CasoJanela &c = GetParam();
    const JanelaMes j = janelaDoMes(c.ano, c.mes);
    EXPECT_EQ(j.inicio, c.inicio);
    EXPECT_EQ(j.fim, c.fim);
    // Both ends belong to the month, the days just outside to its neighbours.
    EXPECT_EQ(mesDaJanela(j.inicio), std::make_pair(c.ano, c.mes));
    EXPECT_EQ(mesDaJanela(j.fim), std::make_pair(c.ano, c.mes));
    EXPECT_NE(mesDaJanela(j.inicio.addDays(-1)), std::make_pair(c.ano, c.mes));
    EXPECT_NE(mesDaJanela(j.fim.addDays(1)), std::make_pair(c.ano, c.mes));
}

INSTANTIATE_TEST_SUITE_P(
    Meses,
    JanelaMesTabela,
    ::testing::Values(
        // April 2024 ends on a Tuesday, May 2024 on a Friday.
        CasoJanela{"Comum", 2024, 5, QDate(2024, 5, 1), QDate(2024, 5, 31)},
        // 31/08/2025 is a Sunday: the window ends on Friday 29 and the weekend goes to September.
        CasoJanela{"FimDeSemana", 2025, 8, QDate(2025, 8, 1), QDate(2025, 8, 29)},
        CasoJanela{"DepoisDoFimDeSemana", 2025, 9, QDate(2025, 8, 30), QDate(2025, 9, 30)},
        // 28/02/2017 is Carnival Tuesday: it falls into March.
        CasoJanela{"FeriadoNoUltimoDia", 2017, 2, QDate(2017, 2, 1), QDate(2017, 2, 27)},
        CasoJanela{"DepoisDoFeriado", 2017, 3, QDate(2017, 2, 28), QDate(2017, 3, 31)},
        // 31/03/2018 a Saturday, Friday 30 Good Friday: the window ends on Thursday 29.
        CasoJanela{"FimDeSemanaEFeriado", 2018, 3, QDate(2018, 3, 1), QDate(2018, 3, 29)},
        // 31/12/2022 is a Saturday: January 2023 starts in the previous year.
        CasoJanela{"Janeiro", 2023, 1, QDate(2022, 12, 31), QDate(2023, 1, 31)},
        CasoJanela{"DezembroAntesDeJaneiro", 2022, 12, QDate(2022, 12, 1), QDate(2022, 12, 30)}),
    [](const ::testing::TestParamInfo<CasoJanela> &i) { return std::string(i.param.nome); });

TEST(JanelaMes, CadaDiaEmExatamenteUmaJanela)
{
    // Every day from the end of 2016 to the start of 2019 against all the windows around it.
    for (QDate d(2016, 12, 1); d <= QDate(2019, 1, 31); d = d.addDays(1)) {
        int janelas = 0;
        std::pair<int, int> mes;
        for (int ano = 2016; ano <= 2019; ++ano) {
            for (int m = 1; m <= 12; ++m) {
                const JanelaMes j = janelaDoMes(ano, m);
                if (d >= j.inicio && d <= j.fim) {
                    ++janelas;
                    mes = {ano, m};
                }
            }
        }
        ASSERT_EQ(janelas, 1) << d.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(mesDaJanela(d), mes) << d.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
