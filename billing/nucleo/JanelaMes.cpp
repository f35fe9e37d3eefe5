/*
 * Computes billing-month windows from the last working day that UltimoDiaUtil gives, maps a date
 * back to the window holding it, and names months in Portuguese.
 */
#include "billing/nucleo/JanelaMes.h"

#include "base/funcoes/Calendario.h"

JanelaMes janelaDoMes(int ano, int mes)
{
    const QDate primeiro(ano, mes, 1);
    // The window starts the day after the previous month's last working day, so each window begins
    // where the one before it ended, with no gap and no overlap.
    const QDate fimAnterior = UltimoDiaUtil(true, primeiro.addMonths(-1));
    return {fimAnterior.addDays(1), UltimoDiaUtil(true, primeiro)};
}

std::pair<int, int> mesDaJanela(const QDate &data)
{
    // A date after its month's last working day belongs to the next month.
    if (data > UltimoDiaUtil(true, data)) {
        // Built from day 1 so that addMonths never clamps a late day into a shorter month.
        // December rolls over to January of the next year.
        const QDate seguinte = QDate(data.year(), data.month(), 1).addMonths(1);
        return {seguinte.year(), seguinte.month()};
    }
    return {data.year(), data.month()};
}

QString nomeDoMes(int mes)
{
    static const char *const nomes[] = {"Janeiro",
                                        "Fevereiro",
                                        "Março",
                                        "Abril",
                                        "Maio",
                                        "Junho",
                                        "Julho",
                                        "Agosto",
                                        "Setembro",
                                        "Outubro",
                                        "Novembro",
                                        "Dezembro"};
    // The table is indexed only inside 1..12, so an out-of-range month gives an empty string and
    // does not read past the table.
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}
