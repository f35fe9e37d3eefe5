/*
 * Builds fee rows from registry items and entries, orders them, charges them through
 * RegraCobranca, and turns the charged rows into the month's distinct value pairs, their net
 * values after the month's costs, and each person's commission. Rows come from linhaRegistro or
 * linhaLancamento, are ordered by ordenaLinhas and charged by cobraLinhas. adicionaPar and
 * ordenaPares then collect the pairs, and valorLiquido fills their net values. Only after that can
 * parDaComissao, comissaoDaLinha and comissoes match rows to pairs and read those values.
 */
#include "billing/nucleo/RegrasComissao.h"

#include <QHash>

#include <algorithm>

namespace {

QString pessoa(const QString &nome)
{
    const QString t = nome.trimmed();
    // Blank or space-only names become SemInformacao, so people without a name still group
    // together.
    return t.isEmpty() ? SemInformacao : t;
}

bool pagamento(const QString &tipo)
{
    return tipo == QLatin1String("RP") || tipo == QLatin1String("RF");
}

LinhaTaxa linhaDoCliente(const ClienteTaxa &c)
{
    LinhaTaxa l;
    l.cliente = c.nome.trimmed().left(60);
    l.cnpjCpf = c.cnpjCpf.trimmed().left(14);
    l.operador = pessoa(c.operador);
    l.gestor1 = pessoa(c.gestor1);
    l.gestor2 = pessoa(c.gestor2);
    l.taxas = c.taxas;
    // It is this trimmed key, not the cut name, that cobraLinhas uses to look up the client's
    // fees.
    l.cobranca.cliente = c.chave.trimmed();
    return l;
}

} // namespace

std::pair<qint64, qint64> taxasDoTipo(const QString &tipoProc, const TaxasCliente &t)
{
    // An RP with processoPagto 0 and processo 300 takes 300; with processoPagto 450 it takes 450.
    if (pagamento(tipoProc))
        return {t.processoPagto > 0 ? t.processoPagto : t.processo,
                t.periodoPagto > 0 ? t.periodoPagto : t.periodo};
    return {t.processo, t.periodo};
}

LinhaTaxa linhaRegistro(const QString &tipoProc,
                        const QString &nrProc,
                        const QString &registro,
                        const ClienteTaxa &cliente,
                        qint64 nf,
                        const QVariant &idOperacao)
{
    LinhaTaxa l = linhaDoCliente(cliente);
    l.tipoProc = tipoProc;
    l.nrProc = nrProc.trimmed().left(50);
    std::tie(l.vrProcesso, l.vrPeriodo) = taxasDoTipo(tipoProc, cliente.taxas);
    l.idOperacao = idOperacao;
    l.cobranca.tipo =
        pagamento(tipoProc) ? TipoLinhaCobranca::Pagamento : TipoLinhaCobranca::Registro;
    l.cobranca.registro = registro;
    l.cobranca.nf = nf;
    return l;
}

LinhaTaxa linhaLancamento(const QString &idLcto,
                          const QString &descricao,
                          qint64 valor,
                          qint64 vrComissao,
                          const QString &classificador,
                          const ClienteTaxa &cliente,
                          qint64 nf)
{
    LinhaTaxa l = linhaDoCliente(cliente);
    l.tipoProc = QStringLiteral("LCT");
    l.nrProc = descricao.trimmed().left(50);
    l.vrProcesso = valor;
    l.vrPeriodo = vrComissao;
    l.classificador = pessoa(classificador);
    l.cobranca.tipo = TipoLinhaCobranca::Lancamento;
    // The prefix keeps entry keys apart from registry keys such as "RAS|...".
    l.cobranca.registro = QStringLiteral("LANCAMENTO|") + idLcto;
    l.cobranca.nf = nf;
    // RegraCobranca::cobra returns this value as it stands for a Lancamento row.
    l.cobranca.valor = valor;
    return l;
}

void ordenaLinhas(QList<LinhaTaxa> &linhas)
{
    // QString::compare orders by character code and is case-sensitive. Rows equal on all five keys
    // keep their incoming order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaTaxa &a, const LinhaTaxa &b) {
        if (const int c = a.operador.compare(b.operador); c != 0)
            return c < 0;
        if (const int c = a.cliente.compare(b.cliente); c != 0)
            return c < 0;
        // Two clients whose cut names are equal stay apart.
        if (const int c = a.cobranca.cliente.compare(b.cobranca.cliente); c != 0)
            return c < 0;
        if (const int c = a.tipoProc.compare(b.tipoProc); c != 0)
            return c < 0;
        return a.nrProc.compare(b.nrProc) < 0;
    });
}

QList<Cobranca> cobraLinhas(const QList<LinhaTaxa> &linhas)
{
    QHash<QString, TaxasCliente> taxas;
    // Marker rows are left out. When several rows share a client key, the last row's fees are the
    // ones used.
    for (const LinhaTaxa &l : linhas)
        if (!l.marcador)
            taxas.insert(l.cobranca.cliente, l.taxas);
    RegraCobranca regra([&taxas](const QString &cliente) { return taxas.value(cliente); });
    QList<Cobranca> r;
    r.reserve(linhas.size());
    for (const LinhaTaxa &l : linhas)
        r << (l.marcador ? Cobranca{} : regra.cobranca(l.cobranca));
    return r;
}

void TotaisGrupo::soma(const LinhaTaxa &linha, const Cobranca &c)
{
    if (!c.contada())
        return;
    total += c.valor;
    // Entry rows count as classificacoes and registry rows as lancamentos.
    if (linha.lancamento())
        ++classificacoes;
    else
        ++lancamentos;
}

std::optional<ParValores> parDaLinha(const LinhaTaxa &linha, const Cobranca &c)
{
    if (!c.contada())
        return std::nullopt;
    ParValores p;
    p.tipoProc = linha.tipoProc;
    // A period charge earns no per-item fee, whatever fee the client also has.
    p.valor = c.natureza == NaturezaCobranca::Periodo ? 0 : linha.vrProcesso;
    p.vrComissao = linha.vrPeriodo;
    return p;
}

void adicionaPar(QList<ParValores> &pares, const LinhaTaxa &linha, const Cobranca &c)
{
    const std::optional<ParValores> novo = parDaLinha(linha, c);
    if (!novo)
        return;
    // Equality looks at the side (entry or registry) and both values, not at the kind. An RP pair
    // equal to an RAS pair is not added, and the kind seen first stays.
    for (const ParValores &p : std::as_const(pares))
        if (p.lancamento() == novo->lancamento() && p.valor == novo->valor &&
            p.vrComissao == novo->vrComissao)
            return;
    pares << *novo;
}

void ordenaPares(QList<ParValores> &pares)
{
    std::stable_sort(pares.begin(), pares.end(), [](const ParValores &a, const ParValores &b) {
        if (const int c = a.tipoProc.compare(b.tipoProc); c != 0)
            return c < 0;
        return a.valor < b.valor;
    });
}

std::optional<CustosMes>
custosDoMes(const ParametrosComissao &p, int lancamentos, int classificacoes)
{
    const int n = lancamentos + classificacoes;
    if (n <= 0)
        return std::nullopt;
    // Example: vrDespesa 1000 and vrBd 200 over 3 lancamentos and 1 classificacao give despesa 250
    // and bd 50 per item.
    return CustosMes{n, p.vrDespesa / n, p.vrBd / n};
}

std::optional<double>
valorLiquido(const ParValores &par, const ParametrosComissao &p, const CustosMes &custos)
{
    // Cents become currency units, so 1500 is 15.0. A registry pair then pays the entry cost and
    // its expense share: 15.0 - (2 + 3) = 10.0.
    const double valor = double(par.valor) / 100.0;
    if (!par.lancamento())
        return valor - (p.vrLcto + custos.despesa);
    // Entry pairs without a positive fee value get no net value, so they earn no operator or
    // manager share.
    if (par.valor <= 0)
        return std::nullopt;
    // An entry pair also bears the homologation cost, its own commission value and its share of
    // the database cost.
    return valor - (p.vrLcto + p.vrHomologacao + double(par.vrComissao) / 100.0 + custos.despesa +
                    custos.bd);
}

PartesComissao partesComissao(double liquido, const ParametrosComissao &p)
{
    // Multiplied first, divided afterwards, nothing rounded.
    return {p.percOperador * liquido / 100.0,
            p.percGestor1 * liquido / 100.0,
            p.percGestor2 * liquido / 100.0};
}

int parDaComissao(const QList<ParValores> &pares, const LinhaTaxa &linha, const Cobranca &c)
{
    // Period charges never earn: their pairs hold fee 0, and they are excluded here before any
    // match is tried.
    const bool ganha =
        (c.natureza == NaturezaCobranca::PorItem || c.natureza == NaturezaCobranca::Lancamento) &&
        linha.vrProcesso > 0;
    if (!ganha)
        return -1;
    for (int i = 0; i < pares.size(); ++i) {
        const ParValores &p = pares[i];
        // The first pair equal on side, fee and period value is returned; adicionaPar keeps at
        // most one such pair.
        if (p.lancamento() == linha.lancamento() && p.valor == linha.vrProcesso &&
            p.vrComissao == linha.vrPeriodo)
            return i;
    }
    return -1;
}

QString pessoaDaLinha(const LinhaTaxa &linha, Papel papel)
{
    switch (papel) {
    case Papel::Operador:
        return linha.operador.trimmed();
    case Papel::Gestor1:
        return linha.gestor1.trimmed();
    case Papel::Gestor2:
        return linha.gestor2.trimmed();
    case Papel::Classificador:
        return linha.classificador.trimmed();
    }
    return {};
}

double comissaoDaLinha(const QList<ParValores> &pares,
                       const LinhaTaxa &linha,
                       const Cobranca &c,
                       const ParametrosComissao &p,
                       Papel papel)
{
    const int i = parDaComissao(pares, linha, c);
    if (i < 0)
        return 0;
    // A classifier is paid the entry's period value in currency units, even when the pair has no
    // net value.
    if (papel == Papel::Classificador)
        return linha.lancamento() ? double(linha.vrPeriodo) / 100.0 : 0.0;
    // Without a net value, the pair pays no operator or manager share.
    if (!pares[i].liquido)
        return 0;
    const PartesComissao partes = partesComissao(*pares[i].liquido, p);
    switch (papel) {
    case Papel::Operador:
        return partes.operador;
    case Papel::Gestor1:
        return partes.gestor1;
    case Papel::Gestor2:
        return partes.gestor2;
    case Papel::Classificador:
        break;
    }
    return 0;
}

QMap<QString, double> comissoes(const QList<ParValores> &pares,
                                const QList<LinhaTaxa> &linhas,
                                const QList<Cobranca> &cobrancas,
                                const ParametrosComissao &p,
                                Papel papel)
{
    QMap<QString, double> r;
    // Walks only as far as the shorter of the two lists.
    for (int i = 0; i < linhas.size() && i < cobrancas.size(); ++i) {
        const QString quem = pessoaDaLinha(linhas[i], papel);
        // Rows without a person in this role are skipped. Registry rows never set classificador,
        // so they drop out for classifiers.
        if (quem.isEmpty())
            continue;
        const double v = comissaoDaLinha(pares, linhas[i], cobrancas[i], p, papel);
        // A person whose matched row earns 0 still gets a key holding 0, so they are listed.
        // People with no matched row are absent.
        if (v != 0.0 || parDaComissao(pares, linhas[i], cobrancas[i]) >= 0)
            r[quem] += v;
    }
    return r;
}
