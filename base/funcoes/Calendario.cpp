/*
 * Date helpers for the business-day calendar: month boundaries, a date constructor that never
 * overflows the month, Easter, and a national-holiday test. UltimoDiaUtil chains PrimeiroDiaMes
 * and MesSeguinte to find the month's end, then steps back over the weekend and holidays. Feriado
 * derives the movable holidays from Pascoa. An invalid input date gives a null date or false.
 */
#include "base/funcoes/Calendario.h"

QDate UltimoDiaUtil(bool diasUteis, const QDate &data)
{
    if (!data.isValid())
        return {};
    // Going from the first day keeps MesSeguinte from lowering a day: 15/02/2024 becomes 01/02,
    // then 01/03, and one day back gives 29/02/2024.
    QDate dia = PrimeiroDiaMes(false, MesSeguinte(PrimeiroDiaMes(false, data))).addDays(-1);
    if (!diasUteis)
        return dia;
    // The weekend is stepped over once, before the holidays: no holiday of this calendar falls
    // on the last days of a month next to a weekend, so a holiday step never lands on one.
    if (dia.dayOfWeek() == Qt::Sunday)
        dia = dia.addDays(-2);
    else if (dia.dayOfWeek() == Qt::Saturday)
        dia = dia.addDays(-1);
    while (Feriado(dia))
        dia = dia.addDays(-1);
    return dia;
}

QDate PrimeiroDiaMes(bool flag, const QDate &data)
{
    Q_UNUSED(flag)
    return data.isValid() ? QDate(data.year(), data.month(), 1) : QDate();
}

QDate MesSeguinte(const QDate &data)
{
    if (!data.isValid())
        return {};
    return data.month() == 12 ? DataSegura(data.year() + 1, 1, data.day())
                              : DataSegura(data.year(), data.month() + 1, data.day());
}

QDate DataSegura(int ano, int mes, int dia)
{
    if (mes < 1 || mes > 12 || dia < 1)
        return {};
    // For example, 29/02/2023 is lowered to 28/02/2023.
    while (dia > 0 && !QDate::isValid(ano, mes, dia))
        --dia;
    return QDate(ano, mes, dia);
}

QDate Pascoa(int ano)
{
    const int a = ano % 19;
    const int b = ano / 100;
    const int c = ano % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    // n packs month and day: for 2024, n is 123, so the month is 123/31 = 3 and the day is
    // 123%31+1 = 31, giving 31 March.
    return QDate(ano, n / 31, n % 31 + 1);
}

bool Feriado(const QDate &data)
{
    if (!data.isValid())
        return false;
    static const int fixos[][2] = {
        {1, 1}, {21, 4}, {1, 5}, {7, 9}, {12, 10}, {2, 11}, {15, 11}, {25, 12}};
    for (const auto &f : fixos)
        if (data.day() == f[0] && data.month() == f[1])
            return true;
    const QDate pascoa = Pascoa(data.year());
    // Carnival Tuesday, Good Friday, Easter Sunday, Corpus Christi.
    for (const int deslocamento : {-47, -2, 0, 60})
        if (data == pascoa.addDays(deslocamento))
            return true;
    return false;
}

QString DataTexto(const QDate &data)
{
    if (!data.isValid() || data == QDate(1899, 12, 30))
        return {};
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}
