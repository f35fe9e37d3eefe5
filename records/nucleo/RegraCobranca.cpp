/*
 * Applies the invoice charging rule row by row. A RegraCobranca keeps two sets across calls: the
 * once-per keys already charged (the period fees) and the records whose first row was seen. One
 * instance must therefore see all the rows charged together, and a row's charge depends on the
 * rows before it. taxasDoBanco supplies the fees, reading ADQ_VEND once per client code.
 */
#include "records/nucleo/RegraCobranca.h"

#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"

#include <QHash>
#include <QVariant>

#include <memory>

#include <utility>

RegraCobranca::RegraCobranca(TaxasDoCliente taxas)
    : m_taxas(std::move(taxas))
{
}

qint64 RegraCobranca::umaVez(const QString &chave, qint64 valor)
{
    // Returns the value the first time a key is seen and 0 on every later call with that key.
    if (m_vistos.contains(chave))
        return 0;
    m_vistos.insert(chave);
    return valor;
}

Cobranca RegraCobranca::cobranca(const LinhaCobranca &l)
{
    // Entries are answered before any fee lookup and without marking their record as seen.
    if (l.tipo == TipoLinhaCobranca::Lancamento)
        return {NaturezaCobranca::Lancamento, l.valor, l.valor};
    // Without a fee source every fee is zero.
    const TaxasCliente t = m_taxas ? m_taxas(l.cliente) : TaxasCliente{};
    const QString nf = QString::number(l.nf);
    const auto periodo = [&](const char *tipo) {
        // One key per fee kind, invoice and client: nf 42 and client "7" give "PERIODO|42|7",
        // which record rows and payment rows share.
        return QStringLiteral("%1|%2|%3").arg(QLatin1String(tipo), nf, l.cliente);
    };
    // A record's later rows (its other operations) are covered by its first one, whatever
    // covered that one.
    const QString registro = QStringLiteral("REG|") + l.registro;
    // Tested before the insertion, so only the record's first row is primeira.
    const bool primeira = !m_registros.contains(registro);
    m_registros.insert(registro);

    const auto porPeriodo = [&](const char *tipo, qint64 taxa) -> Cobranca {
        const qint64 valor = umaVez(periodo(tipo), taxa);
        if (!primeira)
            return {NaturezaCobranca::Repetida, valor, taxa};
        return {NaturezaCobranca::Periodo, valor, taxa};
    };
    const auto porItem = [&](qint64 taxa) -> Cobranca {
        // A zero or negative fee gives Nenhuma even on a repeated row, so such rows never count.
        if (taxa <= 0)
            return {NaturezaCobranca::Nenhuma, 0, taxa};
        if (!primeira)
            return {NaturezaCobranca::Repetida, 0, taxa};
        return {NaturezaCobranca::PorItem, taxa, taxa};
    };

    if (l.tipo == TipoLinhaCobranca::Registro) {
        if (t.periodo > 0)
            return porPeriodo("PERIODO", t.periodo);
        // With processo 500 and no period fee, two rows of "RAS|A1" give 500 (PorItem) and then 0
        // (Repetida).
        return porItem(t.processo);
    }
    if (t.periodoPagto > 0)
        return porPeriodo("PERIODO_PAGTO", t.periodoPagto);
    if (t.periodo > 0)
        return porPeriodo("PERIODO", t.periodo);
    return porItem(t.processoPagto > 0 ? t.processoPagto : t.processo);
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

TaxasDoCliente taxasDoBanco(QSqlDatabase db)
{
    // A NUMERIC value in cents; what is not a number counts as nothing, as an empty column does.
    const auto centavos = [](const QVariant &v) {
        return decimalDoValor(v, 2).value_or(0);
    };
    // The cache is shared by every copy of the returned closure.
    auto lidas = std::make_shared<QHash<QString, TaxasCliente>>();
    return [db, lidas, centavos](const QString &cliente) {
        if (auto it = lidas->constFind(cliente); it != lidas->constEnd())
            return *it;
        TaxasCliente t;
        bool ok = false;
        // A code that is not a number, such as an empty one, skips the query and gets zero fees.
        const qint64 chave = cliente.toLongLong(&ok);
        if (ok) {
            Consulta c(db,
                       QStringLiteral("SELECT VALOR_PROCESSO, VALOR_PERIODO, VALOR_PROCESSO_PAGTO, "
                                      "VALOR_PERIODO_PAGTO FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
            c.bind(QStringLiteral("id"), chave);
            c.executa();
            if (c.proximo()) {
                t.processo = centavos(c.valor(0));
                t.periodo = centavos(c.valor(1));
                t.processoPagto = centavos(c.valor(2));
                t.periodoPagto = centavos(c.valor(3));
            }
        }
        // Unknown and non-numeric codes are cached too, so each code is queried at most once per
        // closure.
        lidas->insert(cliente, t);
        return t;
    };
}
