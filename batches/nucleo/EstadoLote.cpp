#include "batches/nucleo/EstadoLote.h"

#include <QStringList>

#include <initializer_list>

namespace {

struct Codigo
{
    EstadoLote estado;
    const char *codigo;
};

constexpr Codigo Codigos[] = {
    {EstadoLote::EmProcessamento, "EP"},
    {EstadoLote::Sucesso, "PS"},
    {EstadoLote::Ressalvas, "PR"},
    {EstadoLote::FalhaRegras, "FA"},
    {EstadoLote::FalhaFormato, "NR"},
    {EstadoLote::Excluido, "EX"},
};

// "UPPER(TRIM(col)) IN ('PS', 'PR')": the codes are this file's constants.
QString sqlEntre(const QString &coluna, std::initializer_list<EstadoLote> estados)
{
    QStringList codigos;
    for (EstadoLote e : estados)
        codigos << QLatin1Char('\'') + codigoEstadoLote(e) + QLatin1Char('\'');
    return QStringLiteral("(UPPER(TRIM(%1)) IN (%2))")
        .arg(coluna, codigos.join(QStringLiteral(", ")));
}

} // namespace

EstadoLote estadoLote(const QString &status)
{
    const QString s = status.trimmed().toUpper();
    if (s.isEmpty())
        return EstadoLote::Nenhum;
    for (const Codigo &c : Codigos)
        if (s == QLatin1String(c.codigo))
            return c.estado;
    return EstadoLote::Outro;
}

QString codigoEstadoLote(EstadoLote e)
{
    for (const Codigo &c : Codigos)
        if (c.estado == e)
            return QLatin1String(c.codigo);
    return {};
}

bool loteFechado(EstadoLote e)
{
    return e == EstadoLote::Sucesso || e == EstadoLote::Ressalvas;
}

QString sqlLoteFechado(const QString &coluna)
{
    return sqlEntre(coluna, {EstadoLote::Sucesso, EstadoLote::Ressalvas});
}

bool loteRetemRegistros(EstadoLote e)
{
    return e == EstadoLote::EmProcessamento || loteFechado(e);
}

QString sqlLoteRetemRegistros(const QString &coluna)
{
    return sqlEntre(coluna,
                    {EstadoLote::EmProcessamento, EstadoLote::Sucesso, EstadoLote::Ressalvas});
}

bool loteAcompanhavel(EstadoLote e)
{
    return e == EstadoLote::EmProcessamento;
}

QString sqlLoteAcompanhavel(const QString &coluna)
{
    return sqlEntre(coluna, {EstadoLote::EmProcessamento});
}

bool retidaPeloLote(const QString &statusLinha, const QString &statusLote)
{
    const EstadoLote arquivo = estadoLote(statusLinha);
    const bool arquivoFalhou = arquivo == EstadoLote::FalhaRegras ||
                               arquivo == EstadoLote::FalhaFormato ||
                               arquivo == EstadoLote::Excluido;
    return loteRetemRegistros(estadoLote(statusLote)) && !arquivoFalhou;
}
