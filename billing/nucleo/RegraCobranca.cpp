/*
 * Charges each row once by the client's fees, remembering in m_vistos which periods and records
 * were already charged so that repeats return 0. Because cobrancas runs one rule over the whole
 * list, the list's order decides which row is the repeat.
 */
#include "billing/nucleo/RegraCobranca.h"

#include <utility>

RegraCobranca::RegraCobranca(TaxasDoCliente taxas)
    : m_taxas(std::move(taxas))
{
}

qint64 RegraCobranca::umaVez(const QString &chave, qint64 valor)
{
    if (m_vistos.contains(chave))
        return 0;
    m_vistos.insert(chave);
    return valor;
}

qint64 RegraCobranca::cobra(const LinhaCobranca &l)
{
    if (l.tipo == TipoLinhaCobranca::Lancamento)
        return l.valor;
    const TaxasCliente t = m_taxas ? m_taxas(l.cliente) : TaxasCliente{};
    const QString nf = QString::number(l.nf);
    // A period key holds the kind, the invoice and the client: a client with periodo 5000 and two
    // rows on invoice 7 is charged 5000, then 0.
    const auto periodo = [&](const char *tipo) {
        return QStringLiteral("%1|%2|%3").arg(QLatin1String(tipo), nf, l.cliente);
    };
    const QString registro = QStringLiteral("REG|") + l.registro;
    if (l.tipo == TipoLinhaCobranca::Registro) {
        if (t.periodo > 0)
            return umaVez(periodo("PERIODO"), t.periodo);
        return umaVez(registro, t.processo);
    }
    if (t.periodoPagto > 0)
        return umaVez(periodo("PERIODO_PAGTO"), t.periodoPagto);
    // A payment without its own period fee shares the "PERIODO" key with the registry rows, so one
    // period charge covers both.
    if (t.periodo > 0)
        return umaVez(periodo("PERIODO"), t.periodo);
    return umaVez(registro, t.processoPagto > 0 ? t.processoPagto : t.processo);
}

QList<qint64> cobrancas(const QList<LinhaCobranca> &linhas, const TaxasDoCliente &taxas)
{
    RegraCobranca regra(taxas);
    QList<qint64> r;
    r.reserve(linhas.size());
    for (const LinhaCobranca &l : linhas)
        r << regra.cobra(l);
    return r;
}
