/*
 * Tests the calendar helpers against fixed dates: last business day of a month, Easter, national
 * holidays, next month, clamped dates, date text and the year combo. Most suites are parameterized
 * by a case struct whose nome becomes the test's name. The last suite replaces the environment's
 * clock through ambiente().relogio and keeps a RestauraAmbiente member in its fixture while it
 * does so.
 */
#include "base/funcoes/Calendario.h"
#include "base/janelas/FuncoesForm.h"
#include "platform/Ambiente.h"
#include "tests/testsupport/Impressao.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Input date and expected result, shared by the UltimoDiaUtil and MesSeguinte suites.
struct CasoData
{
    const char *nome;
    QDate entrada;
    QDate esperada;
};

class UltimoDiaUtilCasos : public testing::TestWithParam<CasoData>
{
};

TEST_P(UltimoDiaUtilCasos, diasUteis)
{
    // With true, the result is the month's last day that is not a Saturday, Sunday or holiday,
    // whatever day is passed in. For example, 2 May 2018 and 31 May 2018 both give 30 May.
    EXPECT_EQ(UltimoDiaUtil(true, GetParam().entrada), GetParam().esperada);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    UltimoDiaUtilCasos,
    testing::Values(
        // 31 May 2018 is Corpus Christi (Thursday).
        CasoData{"corpusChristiNoFimDeMaio", QDate(2018, 5, 2), QDate(2018, 5, 30)},
        CasoData{"qualquerDiaDoMes", QDate(2018, 5, 31), QDate(2018, 5, 30)},
        CasoData{"sextaUtil", QDate(2021, 4, 10), QDate(2021, 4, 30)},
        CasoData{"terminaNoSabado", QDate(2021, 7, 1), QDate(2021, 7, 30)},
        CasoData{"terminaNoDomingo", QDate(2021, 10, 5), QDate(2021, 10, 29)},
        // 31 March 2024 is Easter Sunday; Friday 29 is Good Friday.
        CasoData{"pascoaESextaSanta", QDate(2024, 3, 15), QDate(2024, 3, 28)},
        // Carnival Tuesday on 28 February 2017.
        CasoData{"carnavalNoFimDeFevereiro", QDate(2017, 2, 1), QDate(2017, 2, 27)},
        CasoData{"dezembroNoSabado", QDate(2022, 12, 1), QDate(2022, 12, 30)},
        CasoData{"dezembroNoDomingo", QDate(2023, 12, 24), QDate(2023, 12, 29)},
        CasoData{"fevereiroBissexto", QDate(2024, 2, 10), QDate(2024, 2, 29)}),
    [](const auto &i) { return i.param.nome; });

// With false there is no business-day rule: the plain last calendar day is returned, 31 for March
// and 28 for February of a common year.
TEST(UltimoDiaUtil, semODiasUteisEOUltimoDiaDoMes)
{
    EXPECT_EQ(UltimoDiaUtil(false, QDate(2024, 3, 15)), QDate(2024, 3, 31));
    EXPECT_EQ(UltimoDiaUtil(false, QDate(2023, 2, 15)), QDate(2023, 2, 28));
}

struct CasoPascoa
{
    const char *nome;
    int ano;
    QDate pascoa;
};

class PascoaCasos : public testing::TestWithParam<CasoPascoa>
{
};

TEST_P(PascoaCasos, data)
{
    EXPECT_EQ(Pascoa(GetParam().ano), GetParam().pascoa);
}

// 2285 and 2038 are named as the earliest and latest cases; 22 March and 25 April are the limits
// of the Gregorian Easter date.
INSTANTIATE_TEST_SUITE_P(Casos,
                         PascoaCasos,
                         testing::Values(CasoPascoa{"a2018", 2018, QDate(2018, 4, 1)},
                                         CasoPascoa{"a2029", 2029, QDate(2029, 4, 1)},
                                         CasoPascoa{"a2025", 2025, QDate(2025, 4, 20)},
                                         CasoPascoa{"a2026", 2026, QDate(2026, 4, 5)},
                                         CasoPascoa{"a2024", 2024, QDate(2024, 3, 31)},
                                         CasoPascoa{"maisCedo2285", 2285, QDate(2285, 3, 22)},
                                         CasoPascoa{"maisTarde2038", 2038, QDate(2038, 4, 25)}),
                         [](const auto &i) { return i.param.nome; });

struct CasoFeriado
{
    const char *nome;
    QDate dia;
    bool feriado;
};

class FeriadoCasos : public testing::TestWithParam<CasoFeriado>
{
};

TEST_P(FeriadoCasos, nacional)
{
    // Fixed national dates count, and so do movable ones tied to Easter: Good Friday, Carnival
    // Tuesday, Corpus Christi and Easter Sunday itself. The false cases show that Carnival Monday,
    // 20 November and Christmas Eve do not count, and that a movable date from one year is not a
    // holiday in another.
    EXPECT_EQ(Feriado(GetParam().dia), GetParam().feriado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    FeriadoCasos,
    testing::Values(CasoFeriado{"confraternizacao", QDate(2025, 1, 1), true},
                    CasoFeriado{"tiradentes", QDate(2025, 4, 21), true},
                    CasoFeriado{"trabalho", QDate(2025, 5, 1), true},
                    CasoFeriado{"independencia", QDate(2025, 9, 7), true},
                    CasoFeriado{"aparecida", QDate(2025, 10, 12), true},
                    CasoFeriado{"finados", QDate(2025, 11, 2), true},
                    CasoFeriado{"republica", QDate(2025, 11, 15), true},
                    CasoFeriado{"natal", QDate(2025, 12, 25), true},
                    CasoFeriado{"sextaSanta2018", QDate(2018, 3, 30), true},
                    CasoFeriado{"corpusChristi2018", QDate(2018, 5, 31), true},
                    CasoFeriado{"pascoa2026", QDate(2026, 4, 5), true},
                    CasoFeriado{"carnavalTerca2017", QDate(2017, 2, 28), true},
                    CasoFeriado{"carnavalSegundaNao", QDate(2017, 2, 27), false},
                    CasoFeriado{"consciencia20NovNao", QDate(2025, 11, 20), false},
                    CasoFeriado{"vesperaDeNatalNao", QDate(2025, 12, 24), false},
                    CasoFeriado{"diaComum", QDate(2025, 6, 10), false},
                    CasoFeriado{"sextaSantaDeOutroAnoNao", QDate(2019, 3, 30), false}),
    [](const auto &i) { return i.param.nome; });

// The day of the month is kept and clamped to the next month's length: 31 January gives 28
// February, or 29 in a leap year, and December rolls into January of the next year.
class MesSeguinteCasos : public testing::TestWithParam<CasoData>
{
};

TEST_P(MesSeguinteCasos, data)
{
    EXPECT_EQ(MesSeguinte(GetParam().entrada), GetParam().esperada);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    MesSeguinteCasos,
    testing::Values(CasoData{"fevereiroComum", QDate(2025, 1, 31), QDate(2025, 2, 28)},
                    CasoData{"fevereiroBissexto", QDate(2024, 1, 31), QDate(2024, 2, 29)},
                    CasoData{"viradaDoAno", QDate(2025, 12, 15), QDate(2026, 1, 15)},
                    CasoData{"abrilTem30", QDate(2025, 3, 31), QDate(2025, 4, 30)}),
    [](const auto &i) { return i.param.nome; });

// The day is lowered until the date exists, so 31 April gives 30 and 31 February gives 28 or 29.
TEST(DataSegura, diminuiODiaAteExistir)
{
    EXPECT_EQ(DataSegura(2025, 4, 31), QDate(2025, 4, 30));
    EXPECT_EQ(DataSegura(2023, 2, 31), QDate(2023, 2, 28));
    EXPECT_EQ(DataSegura(2024, 2, 31), QDate(2024, 2, 29));
}

TEST(DataTexto, vaziaOuDiaMesAno)
{
    // An invalid date and 30 December 1899 both come out as empty text, that is, as no date.
    EXPECT_EQ(DataTexto(QDate()), QString());
    EXPECT_EQ(DataTexto(QDate(1899, 12, 30)), QString());
    // Day and month are written with two digits, separated by slashes.
    EXPECT_EQ(DataTexto(QDate(2026, 4, 5)), QStringLiteral("05/04/2026"));
}

TEST(EncheComboAno, doAnoAtualAte1900SemApagar)
{
    // The existing item must survive. EncheComboAno appends, so the years start at index 1.
    QComboBox combo;
    combo.addItem(QStringLiteral("existente"));
    EncheComboAno(&combo);
    // One entry per year, from the current year down to 1900 inclusive.
    const int anos = QDate::currentDate().year() - 1900 + 1;
    ASSERT_EQ(combo.count(), 1 + anos);
    EXPECT_EQ(combo.itemText(1), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(combo.itemText(combo.count() - 1), QStringLiteral("1900"));
}

// The current year is the environment's clock, whatever the machine's date.
struct CasoAnoRelogio
{
    const char *nome;
    int ano;
};

class EncheComboAnoRelogio : public testing::TestWithParam<CasoAnoRelogio>
{
protected:
    // Held for the life of each case while the clock is replaced below.
    RestauraAmbiente m_ambiente;
};

TEST_P(EncheComboAnoRelogio, comecaNoAnoDoRelogio)
{
    const int ano = GetParam().ano;
    // The replacement clock always returns one fixed date-time; only its year matters to
    // EncheComboAno.
    ambiente().relogio = [ano] {
        return QDateTime(QDate(ano, 6, 15), QTime(9, 30));
    };
    QComboBox combo;
    EncheComboAno(&combo);
    // 2071 gives 172 entries, 1999 gives 100 and 1900 a single one. A fresh combo puts the first
    // year at index 0.
    ASSERT_EQ(combo.count(), ano - 1900 + 1);
    EXPECT_EQ(combo.itemText(0), QString::number(ano));
    EXPECT_EQ(combo.itemText(combo.count() - 1), QStringLiteral("1900"));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         EncheComboAnoRelogio,
                         testing::Values(CasoAnoRelogio{"futuro", 2071},
                                         CasoAnoRelogio{"passado", 1999},
                                         CasoAnoRelogio{"so1900", 1900}),
                         [](const auto &i) { return i.param.nome; });

} // namespace
