/*
 * Shared filter decisions for report forms, without widgets: the "&Gerar" checks, date order,
 * file-name pieces and the party code as a number.
 */
#include "reports/base/FiltroRelatorio.h"

#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/funcoes/Calendario.h"
#include "base/funcoes/FuncoesTexto.h"

ValidacaoFiltro
validaFiltros(const FiltrosRelatorio &f, bool temReferencia, CampoFiltroRelatorio focoSemCriterio)
{
    const bool temInicial = !DataTexto(f.inicial).isEmpty();
    const bool temFinal = !DataTexto(f.final).isEmpty();
    // The reference counts only for forms that have one.
    const bool temRef = temReferencia && !f.referencia.trimmed().isEmpty();
    // The checks run in a fixed order: given only an initial date, the party and the reference
    // being empty pass this first check, and TextoSemDataFinal comes back with focus on DataFinal.
    if (f.parte.trimmed().isEmpty() && !temRef && !temInicial && !temFinal)
        return {TextoSemCriterio, focoSemCriterio};
    if (temInicial && !temFinal)
        return {TextoSemDataFinal, CampoFiltroRelatorio::DataFinal};
    if (temFinal && !temInicial)
        return {TextoSemDataInicial, CampoFiltroRelatorio::DataInicial};
    return {};
}

bool datasForaDeOrdem(const QDate &inicial, const QDate &final)
{
    // Both dates must be given before their order matters.
    return !DataTexto(inicial).isEmpty() && !DataTexto(final).isEmpty() && inicial > final;
}

QString semPontuacaoArquivo(const QString &texto)
{
    return RetiraPontuacao(texto);
}

QString digitosPeriodo(const QDate &inicial, const QDate &final)
{
    const QString i = DataTexto(inicial);
    const QString f = DataTexto(final);
    // Either date missing gives an empty piece, which nomeArquivoDePecas then drops.
    if (i.isEmpty() || f.isEmpty())
        return {};
    return RetiraPontuacao(i + f, QChar(), true);
}

QString nomeArquivoDePecas(const QStringList &pecas)
{
    QStringList cheias;
    for (const QString &p : pecas)
        if (!p.isEmpty())
            cheias << p;
    // Empty pieces are skipped, so no "_" is doubled or left at either end.
    return cheias.join(QLatin1Char('_'));
}

std::optional<qint64> codigoParte(const QString &texto)
{
    // The selection filter's rule: the same codes count as numbers everywhere.
    qint64 valor = 0;
    if (!codigoParte(texto, &valor))
        return std::nullopt;
    return valor;
}
