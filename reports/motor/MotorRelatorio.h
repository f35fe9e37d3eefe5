/*
 * Turns a layout and its bound sources into a flat list of emissions: the bands to print in order,
 * each with a snapshot of every source's current row and the aggregate accumulators its
 * expressions read. The constructor indexes the sources, groups each detail source's rows by link
 * key, and calls planeja, which turns every aggregate in every band's expressions into a Plano
 * tied to a host (report, run, group, row or page). percorre must run before pagina: it walks the
 * data recursively through corrida, opening and closing host accumulators as runs, groups and rows
 * start and end, and adding each row to the sums open over its band. Paginador, a friend, then
 * renders the recorded emissions and places them on pages.
 */
#pragma once

#include "reports/motor/Relatorio.h"

#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "reports/motor/Medidas.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

// The engine under Relatorio, shared by its band evaluation (Relatorio.cpp) and its pagination
// (PaginacaoRelatorio.cpp): the sources as bound, the plan of a layout's expressions, the
// emissions of a run and the rendered bands.

struct Relatorio::Fonte
{
    QString nome;
    LinhasRelatorio dados;
    QHash<QString, int> indices; // upper-case field name -> column
    // Master-detail link.
    QString mestre;
    // Columns of this source that form its link key; they are compared with colunasMestre on the
    // master's row.
    QVector<int> colunasDetalhe;
    QStringList camposMestre;
};

namespace MotorRelatorio {

// The expression of a slot: a text object's template or a band's visibility.
struct Fala
{
    // At most one of the two is set; a slot with neither is empty, and the accessors below
    // dereference expressao when modelo is null, so callers check both first.
    const ModeloTexto *modelo = nullptr;
    const Expressao *expressao = nullptr;

    const QList<Agregado> &agregados() const
    {
        return modelo ? modelo->agregados() : expressao->agregados();
    }
    QVariant argumento(int i, const ContextoExpressao &c) const
    {
        return modelo ? modelo->argumentoAgregado(i, c) : expressao->argumentoAgregado(i, c);
    }
    QList<QPair<QString, QString>> campos() const
    {
        return modelo ? modelo->campos() : expressao->campos();
    }
    bool usaTotalPaginas() const
    {
        return modelo ? modelo->usaTotalPaginas() : expressao->usaTotalPaginas();
    }
};

// The expressions of a band by slot: its objects in order (null for objects without text), then
// its visibility.
inline std::vector<Fala> falasDe(const BandaLayout &b)
{
    std::vector<Fala> r;
    for (const ObjetoLayout &o : b.objetos)
        r.push_back(o.modelo ? Fala{&*o.modelo, nullptr} : Fala{});
    r.push_back(b.visivel ? Fala{nullptr, &*b.visivel} : Fala{});
    return r;
}

// Which instance of an aggregate's rows an expression sees.
enum class TipoHost { Relatorio, Corrida, Grupo, Linha, Pagina };
using ChaveHost = QPair<int, quintptr>;

// A host is its kind plus the address of the band or group it belongs to; the report and page
// hosts use nullptr, so each of them has one key.
inline ChaveHost chave(TipoHost t, const void *p)
{
    return {int(t), quintptr(p)};
}

// One aggregate of one band's expression: slot and indice locate it in falasDe(banda) and in that
// slot's agregados(), host says when it restarts, and alvo says which data band's rows feed it.
struct Plano
{
    const BandaLayout *banda = nullptr;
    int slot = 0;
    int indice = 0;
    const BandaLayout *alvo = nullptr; // the data band whose rows are added; null: none
    ChaveHost host;
    bool corrente = false; // a running total: the value when the band prints
};

using Estado = QVector<int>; // the current row of every source, -1 for none
using Acumuladores = std::vector<std::shared_ptr<AcumuladorAgregado>>;

struct Emissao
{
    enum class Tipo { Banda, InicioBloco, FimBloco, InicioRepete, FimRepete };
    Tipo tipo = Tipo::Banda;
    const BandaLayout *banda = nullptr;
    // A copy of the engine's current rows at emission time, so the band is later rendered with the
    // rows it was emitted for.
    Estado estado;
    std::vector<Acumuladores> acumuladores;          // per slot, per aggregate
    std::vector<std::pair<int, QVariant>> porPagina; // a row's share in page-footer sums
    // On an InicioBloco marker, the index of its matching FimBloco emission; -1 otherwise.
    int fimBloco = -1;
};

struct FonteRun
{
    const Relatorio::Fonte *f = nullptr;
    // Index of the master source in the run's source list; -1 when there is no master or its name
    // matches no source.
    int mestre = -1;
    QVector<int> colunasMestre;
    // Rows are appended in ascending order, so each key's list keeps the source's row order.
    QHash<QString, QVector<int>> porChave; // detail rows by link key
};

inline QString chaveLigacao(const QVector<QVariant> &linha, const QVector<int> &colunas)
{
    QString k;
    for (int c : colunas) {
        const QVariant &v = linha[c];
        if (v.isNull()) {
            k += QStringLiteral("\x01|");
            continue;
        }
        // 7 and 7.0 and "7" link alike: keys come from columns of different types.
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok && v.typeId() != QMetaType::QString && std::isfinite(d) && d == std::floor(d) &&
            std::abs(d) < 1e15)
            k += QString::number(qint64(d));
        else
            k += v.toString().trimmed();
        k += QLatin1Char('\x1f');
    }
    return k;
}

class Motor;

// The context an expression is evaluated in. It holds references to the engine and to an Estado,
// so it must not outlive either; field reads use that Estado rather than the engine's own current
// state.
class Contexto : public ContextoExpressao
{
public:
    Contexto(const Motor &m,
             const Estado &e,
             const std::vector<QVariant> *agregados,
             int pagina,
             int total)
        : m_m(m)
        , m_e(e)
        , m_agregados(agregados)
        , m_pagina(pagina)
        , m_total(total)
    {
    }
    QVariant campo(const QString &fonte, const QString &campo) const override;
    QVariant variavel(const QString &nome) const override;
    QVariant agregado(int indice) const override
    {
        // A null aggregate list or an index out of range gives an invalid QVariant instead of
        // failing.
        if (!m_agregados || indice < 0 || size_t(indice) >= m_agregados->size())
            return {};
        return (*m_agregados)[size_t(indice)];
    }
    int pagina() const override { return m_pagina; }
    int totalPaginas() const override { return m_total; }
    QDateTime agora() const override;
    bool converteNulos() const override;

private:
    const Motor &m_m;
    const Estado &m_e;
    const std::vector<QVariant> *m_agregados;
    int m_pagina, m_total;
};

// A band rendered at a size: its items relative to the band's top.
struct BandaPronta
{
    double altura = 0;
    bool oculta = false;
    QList<ItemPreparado> itens;
};

class Motor
{
public:
    Motor(const Layout &l,
          const QList<std::shared_ptr<Relatorio::Fonte>> &fontes,
          const QHash<QString, QVariant> &variaveis,
          const QHash<QString, QImage> &figuras,
          bool converteNulos,
          const QDateTime &agora,
          int limiteBandas)
        : m_l(l)
        , m_variaveis(variaveis)
        , m_figuras(figuras)
        , m_converteNulos(converteNulos)
        , m_agora(agora)
        , m_limiteBandas(limiteBandas)
    {
        // Sources are indexed by upper-case name; with a duplicate name, the later source wins the
        // lookup.
        for (int i = 0; i < fontes.size(); ++i) {
            FonteRun f;
            f.f = fontes[i].get();
            m_indiceFonte.insert(fontes[i]->nome.toUpper(), i);
            m_fontes.push_back(f);
        }
        // A second pass, because a master may come after its detail in the list.
        for (FonteRun &f : m_fontes) {
            if (f.f->mestre.isEmpty())
                continue;
            f.mestre = m_indiceFonte.value(f.f->mestre.toUpper(), -1);
            if (f.mestre < 0)
                continue;
            const Relatorio::Fonte &m = *m_fontes[size_t(f.mestre)].f;
            for (const QString &c : f.f->camposMestre)
                f.colunasMestre << m.indices.value(c.toUpper());
            const auto &linhas = f.f->dados.linhas;
            // Each detail row is filed under its link key, so linhasDe finds a master row's
            // details with one hash lookup.
            for (int i = 0; i < linhas.size(); ++i)
                f.porChave[chaveLigacao(linhas[i], f.f->colunasDetalhe)] << i;
        }
        // Every source starts with no current row.
        m_estado = Estado(int(m_fontes.size()), -1);
        planeja();
    }

    // Refuses, before any band is built, a layout whose data bands would print more rows than
    // the band limit allows, from the row counts of the sources alone: a detail band linked to
    // its parent band's source prints at most its source's rows per run of the parent; one not
    // linked prints all its rows for every row of its parent; one linked to another band's
    // source at most its largest group of rows per run. An upper bound, so a report that
    // passes may still reach the limit while its bands are built (confereLimite).
    void confereTamanho() const
    {
        // Compared as a double, because products of row counts can overflow an int.
        const double limite = double(m_limiteBandas);
        // runs: how many times the band's run starts in all.
        std::function<double(const BandaLayout &, double, const BandaLayout *)> linhas =
            [&](const BandaLayout &d, double corridas, const BandaLayout *pai) -> double {
            const int i = m_indiceFonte.value(d.fonte.toUpper(), -1);
            double porCorrida = 0;
            if (i >= 0) {
                const FonteRun &f = m_fontes[size_t(i)];
                const double n = double(f.f->dados.linhas.size());
                if (f.mestre < 0) {
                    porCorrida = n;
                } else {
                    const int fontePai = pai ? m_indiceFonte.value(pai->fonte.toUpper(), -1) : -1;
                    if (pai && fontePai == f.mestre) {
                        // Each row of the parent's run picks its own rows: at most all of them
                        // per run of the parent, spread over its rows.
                        const double corridasPai = std::max(1.0, m_corridas.value(pai));
                        // Bounded both by the parent's runs times n and by this band's runs times
                        // n. For example, with a parent band of 10 rows in one run and a linked
                        // detail source of 50 rows, corridas is 10 and corridasPai is 1, so soma
                        // is min(50, 500) = 50.
                        const double soma = std::min(corridasPai * n, corridas * n);
                        m_corridas.insert(&d, corridas);
                        double abaixo = 0;
                        for (const auto &det : d.detalhes) {
                            abaixo += linhas(*det, soma, &d);
                            // Stops descending once the bound passes the limit; the sum only has
                            // to prove that it is too big.
                            if (soma + abaixo > limite)
                                break;
                        }
                        return soma + abaixo;
                    }
                    // Linked to a source other than its parent band's: each run prints at most the
                    // largest group of rows sharing a key.
                    int maior = 0;
                    for (const QVector<int> &g : f.porChave)
                        maior = std::max(maior, int(g.size()));
                    porCorrida = maior;
                }
            }
            m_corridas.insert(&d, corridas);
            // A band that prints when empty counts at least one row per run. For example, 3 runs
            // with a largest group of 4 rows give 12.
            const double total = corridas * std::max(porCorrida, d.imprimeSeVazio ? 1.0 : 0.0);
            // Already over the limit: the details are not counted.
            if (total > limite)
                return total;
            double abaixo = 0;
            for (const auto &det : d.detalhes) {
                abaixo += linhas(*det, total, &d);
                if (total + abaixo > limite)
                    break;
            }
            return total + abaixo;
        };
        double total = 0;
        for (const auto &d : m_l.dados())
            total += linhas(*d, 1, nullptr);
        // Reaching the limit exactly is refused too, matching confereLimite, which throws once the
        // emission count reaches the limit.
        if (total >= limite)
            throw Erro(QStringLiteral("Layout \"%1\": o relatório passa de %2 bandas impressas "
                                      "(até %3 linhas de dados)")
                           .arg(m_l.arquivo())
                           .arg(m_limiteBandas)
                           .arg(total, 0, 'f', 0));
    }

    // Walks the data: the bands to print, in order, with their rows and sums.
    void percorre()
    {
        // The report host is opened first, so report-scoped sums exist before the title is emitted
        // and see every row.
        abre(chave(TipoHost::Relatorio, nullptr));
        if (const BandaLayout *t = m_l.titulo())
            emite(t);
        for (const auto &d : m_l.dados())
            corrida(*d);
        if (const BandaLayout *r = m_l.resumo())
            emite(r);
        // The report host stays open: page bands show its final sums.
    }

    PaginasPreparadas pagina(int totalPaginas) const;

    bool usaTotalPaginas() const
    {
        // True when any expression of any band, visibility included, reads the total page count.
        for (const BandaLayout *b : m_l.bandas()) {
            for (const Fala &f : falasDe(*b))
                if ((f.modelo || f.expressao) && f.usaTotalPaginas())
                    return true;
        }
        return false;
    }

    // What the expressions read.
    QVariant campo(const Estado &e, const QString &fonte, const QString &campo) const
    {
        // An unknown source, a source with no current row or an unknown field all give an invalid
        // QVariant; source and field names are matched in upper case.
        const int i = m_indiceFonte.value(fonte.toUpper(), -1);
        if (i < 0)
            return {};
        const int linha = e[i];
        const Relatorio::Fonte &f = *m_fontes[size_t(i)].f;
        if (linha < 0 || linha >= f.dados.linhas.size())
            return {};
        const int c = f.indices.value(campo.toUpper(), -1);
        return c < 0 ? QVariant() : f.dados.linhas[linha][c];
    }
    // Looks up the upper-cased name, so only keys stored in upper case are found.
    QVariant variavel(const QString &nome) const { return m_variaveis.value(nome.toUpper()); }
    bool converteNulos() const { return m_converteNulos; }
    QDateTime agora() const { return m_agora; }

    BandaPronta renderiza(const Emissao &e,
                          int pagina,
                          int total,
                          const std::vector<AcumuladorAgregado> *daPagina) const;
    const std::vector<Emissao> &emissoes() const { return m_emissoes; }
    const Layout &layout() const { return m_l; }

    // The page bands print with the state of the last band placed and the report's sums.
    Emissao emissaoDePagina(const BandaLayout *b, const Estado &estado) const
    {
        // A page band emitted after the walk: the accumulators come from m_atual as it stands
        // then, so it sees the last accumulator opened for each plan, and running totals are
        // copied at that moment.
        Emissao e;
        e.banda = b;
        e.estado = estado;
        preencheAcumuladores(e);
        return e;
    }
    int quantosPlanos() const { return int(m_planos.size()); }
    Estado estadoInicial() const { return Estado(int(m_fontes.size()), -1); }

private:
    void planeja()
    {
        // Fallback target for an aggregate whose named band does not exist or whose band has no
        // data band.
        const BandaLayout *primeiro = m_l.dados().empty() ? nullptr : m_l.dados().front().get();
        // The group each group band belongs to, and the groups of each data band.
        QHash<const BandaLayout *, const GrupoLayout *> grupoDaBanda;
        for (const BandaLayout *b : m_l.bandas())
            for (const GrupoLayout &g : b->grupos) {
                grupoDaBanda.insert(g.cabecalho.get(), &g);
                grupoDaBanda.insert(g.rodape.get(), &g);
            }
        // Climbs from a data band through its owners to the nearest one with groups and returns
        // its innermost group, the last in its list.
        auto grupoInterno = [](const BandaLayout *d) -> const GrupoLayout * {
            for (; d; d = d->dono)
                if (!d->grupos.empty())
                    return &d->grupos.back();
            return nullptr;
        };
        for (const BandaLayout *b : m_l.bandas()) {
            const std::vector<Fala> falas = falasDe(*b);
            m_falas.insert(b, falas);
            std::vector<std::vector<int>> porSlot(falas.size());
            for (size_t s = 0; s < falas.size(); ++s) {
                if (!falas[s].modelo && !falas[s].expressao)
                    continue;
                const QList<Agregado> &ags = falas[s].agregados();
                for (int i = 0; i < ags.size(); ++i) {
                    const Agregado &a = ags[i];
                    Plano p;
                    p.banda = b;
                    p.slot = int(s);
                    p.indice = i;
                    // An aggregate names the data band whose rows it sums; without a name it uses
                    // the data band the expression's band belongs to.
                    p.alvo = a.banda.isEmpty() ? Layout::bandaDeDados(b) : m_l.banda(a.banda);
                    if (!p.alvo)
                        p.alvo = primeiro;
                    const GrupoLayout *g = grupoDaBanda.value(b);
                    switch (a.escopo) {
                    // A report-wide sum is a running total: each emission freezes a copy, so a
                    // band shows the sum up to where it was emitted.
                    case Agregado::Relatorio:
                        p.host = chave(TipoHost::Relatorio, nullptr);
                        p.corrente = true;
                        break;
                    case Agregado::Grupo:
                        // A group band uses its own group; a data band uses the innermost group
                        // above its rows; a data header or footer uses the groups around its data
                        // band's owner, the band whose rows start the run.
                        if (!g && b->tipo == BandaLayout::Tipo::Dados)
                            g = grupoInterno(b);
                        else if (!g)
                            g = grupoInterno(Layout::bandaDeDados(b) ? Layout::bandaDeDados(b)->dono
                                                                     : nullptr);
                        p.host =
                            g ? chave(TipoHost::Grupo, g) : chave(TipoHost::Relatorio, nullptr);
                        break;
                    case Agregado::Banda:
                        switch (b->tipo) {
                        case BandaLayout::Tipo::Dados:
                            // Scope of the band itself: a data band's sum restarts on each of its
                            // rows (over its detail rows), a data header or footer's on each run,
                            // a group band's on each group, and a page footer's on each page.
                            p.host = chave(TipoHost::Linha, b);
                            break;
                        case BandaLayout::Tipo::CabecalhoDados:
                        case BandaLayout::Tipo::RodapeDados:
                            p.host = chave(TipoHost::Corrida, b->dono);
                            break;
                        case BandaLayout::Tipo::CabecalhoGrupo:
                        case BandaLayout::Tipo::RodapeGrupo:
                            p.host = chave(TipoHost::Grupo, g);
                            break;
                        case BandaLayout::Tipo::RodapePagina:
                            p.host = chave(TipoHost::Pagina, nullptr);
                            break;
                        default:
                            p.host = chave(TipoHost::Relatorio, nullptr);
                        }
                    }
                    porSlot[s].push_back(int(m_planos.size()));
                    m_planosDoHost[p.host].push_back(int(m_planos.size()));
                    // Page plans are never opened as hosts during the walk: visita records each
                    // row's value in the emission, and the paginator adds it to the sums of the
                    // page where the row is placed.
                    if (p.host.first == int(TipoHost::Pagina) && p.alvo)
                        m_planosPagina[p.alvo].push_back(int(m_planos.size()));
                    m_planos.push_back(p);
                }
            }
            m_planosDaBanda.insert(b, porSlot);
        }
    }

    // References into the plan tables (QHash's const operator[] would copy).
    const std::vector<Fala> &falas(const BandaLayout *b) const { return *m_falas.constFind(b); }
    const std::vector<std::vector<int>> &slotsDe(const BandaLayout *b) const
    {
        // Every band of the layout has an entry after planeja, so constFind is only dereferenced
        // for bands from this layout.
        return *m_planosDaBanda.constFind(b);
    }
    const std::vector<int> &deHost(ChaveHost h) const
    {
        // Hosts without plans share one empty list.
        static const std::vector<int> nenhum;
        const auto i = m_planosDoHost.constFind(h);
        return i == m_planosDoHost.cend() ? nenhum : *i;
    }

    // Gives every plan of the host a fresh accumulator. Emissions made earlier keep their shared
    // pointer to the old one, and the new one is registered under its target data band so that
    // visita feeds it.
    void abre(ChaveHost h)
    {
        for (int p : deHost(h)) {
            auto a = std::make_shared<AcumuladorAgregado>();
            m_atual[p] = a;
            if (m_planos[size_t(p)].alvo)
                m_abertos[m_planos[size_t(p)].alvo].emplace_back(p, a);
        }
    }

    // Removes the host's accumulators from their data band's open list so later rows no longer add
    // to them; m_atual keeps them until the host is opened again, so later emissions still read
    // the closed sums.
    void fecha(ChaveHost h)
    {
        for (int p : deHost(h)) {
            const auto a = m_atual.value(p);
            if (!a || !m_planos[size_t(p)].alvo)
                continue;
            auto &lista = m_abertos[m_planos[size_t(p)].alvo];
            lista.erase(std::remove_if(lista.begin(),
                                       lista.end(),
                                       [&](const auto &par) { return par.second == a; }),
                        lista.end());
        }
    }

    void preencheAcumuladores(Emissao &e) const
    {
        const auto &porSlot = slotsDe(e.banda);
        e.acumuladores.resize(porSlot.size());
        for (size_t s = 0; s < porSlot.size(); ++s) {
            for (int p : porSlot[s]) {
                // Null when the plan's host was never opened, as for page plans.
                std::shared_ptr<AcumuladorAgregado> a = m_atual.value(p);
                if (a && m_planos[size_t(p)].corrente)
                    a = std::make_shared<AcumuladorAgregado>(*a); // frozen here
                e.acumuladores[s].push_back(a);
            }
        }
    }

    void confereLimite() const
    {
        // Markers count toward the limit as well as bands.
        if (m_emissoes.size() >= size_t(m_limiteBandas))
            throw Erro(QStringLiteral("Layout \"%1\": o relatório passa de %2 bandas impressas")
                           .arg(m_l.arquivo())
                           .arg(m_limiteBandas));
    }

    void emite(const BandaLayout *b, Emissao::Tipo tipo = Emissao::Tipo::Banda)
    {
        confereLimite();
        Emissao e;
        e.tipo = tipo;
        e.banda = b;
        e.estado = m_estado;
        // Markers carry no accumulators; only printed bands read sums.
        if (tipo == Emissao::Tipo::Banda)
            preencheAcumuladores(e);
        m_emissoes.push_back(std::move(e));
    }

    // Adds the current row of the data band to every sum open over it.
    void visita(const BandaLayout *d, Emissao &e)
    {
        const auto ia = m_abertos.constFind(d);
        const auto ip = m_planosPagina.constFind(d);
        const bool temAbertos = ia != m_abertos.cend() && !ia->empty();
        if (!temAbertos && ip == m_planosPagina.cend())
            return;
        // Arguments are evaluated on the current row with no aggregates and page numbers 0, since
        // only row values are added.
        const Contexto c(*this, m_estado, nullptr, 0, 0);
        if (temAbertos)
            for (const auto &[p, a] : *ia)
                a->adiciona(argumento(p, c));
        if (ip != m_planosPagina.cend())
            for (int p : *ip)
                e.porPagina.emplace_back(p, argumento(p, c));
    }

    QVariant argumento(int plano, const ContextoExpressao &c) const
    {
        const Plano &p = m_planos[size_t(plano)];
        return falas(p.banda)[size_t(p.slot)].argumento(p.indice, c);
    }

    QVector<int> linhasDe(const BandaLayout &d) const
    {
        const int i = m_indiceFonte.value(d.fonte.toUpper(), -1);
        if (i < 0)
            return {};
        const FonteRun &f = m_fontes[size_t(i)];
        if (f.mestre < 0) {
            // An unlinked source contributes all its rows, 0 to n-1, in every run.
            QVector<int> todas(f.f->dados.linhas.size());
            std::iota(todas.begin(), todas.end(), 0);
            return todas;
        }
        const int linhaMestre = m_estado[f.mestre];
        // A linked source whose master has no current row has nothing to show.
        if (linhaMestre < 0)
            return {};
        const auto &mestre = m_fontes[size_t(f.mestre)].f->dados.linhas[linhaMestre];
        return f.porChave.value(chaveLigacao(mestre, f.colunasMestre));
    }

    bool temLinhas(const BandaLayout &d) const
    {
        // A band that prints even when empty counts as having something.
        return d.imprimeSeVazio || !linhasDe(d).isEmpty();
    }

    QVariant valorGrupo(const GrupoLayout &g) const
    {
        const Contexto c(*this, m_estado, nullptr, 0, 0);
        return g.expressao->avalia(c);
    }

    void corrida(const BandaLayout &d)
    {
        const int fi = m_indiceFonte.value(d.fonte.toUpper(), -1);
        QVector<int> linhas = linhasDe(d);
        // Unless the band prints without details, only rows for which some detail band has rows
        // (or prints when empty) are kept; each row is made current while its details are checked,
        // and the previous row is restored afterwards.
        if (fi >= 0 && !d.imprimeSemDetalhes && !d.detalhes.empty()) {
            const int antes = m_estado[fi];
            QVector<int> com;
            for (int l : linhas) {
                m_estado[fi] = l;
                if (std::any_of(d.detalhes.begin(), d.detalhes.end(), [&](const auto &det) {
                        return temLinhas(*det);
                    }))
                    com << l;
            }
            m_estado[fi] = antes;
            linhas = com;
        }
        // An empty run that does not print when empty emits nothing: no header, no footer, and no
        // run host opened.
        if (linhas.isEmpty() && !d.imprimeSeVazio)
            return;
        const int antes = fi >= 0 ? m_estado[fi] : -1;
        const ChaveHost corridaHost = chave(TipoHost::Corrida, &d);
        abre(corridaHost);
        // The InicioRepete marker follows the header directly, so the paginator takes the emission
        // just before it as the header to repeat.
        const bool repete = d.cabecalho && d.cabecalho->repeteNaNovaPagina;
        if (d.cabecalho)
            emite(d.cabecalho.get());
        if (repete)
            emite(d.cabecalho.get(), Emissao::Tipo::InicioRepete);

        const size_t ng = d.grupos.size();
        std::vector<QVariant> valores(ng);
        int anterior = -1;
        // Closes groups from the innermost down to level desde, emitting each footer before
        // closing its host, so the footer sees its group's complete sums.
        auto fechaGrupos = [&](size_t desde) {
            for (size_t k = ng; k-- > desde;) {
                if (d.grupos[k].rodape)
                    emite(d.grupos[k].rodape.get());
                fecha(chave(TipoHost::Grupo, &d.grupos[k]));
            }
        };
        for (int l : linhas) {
            if (fi >= 0)
                m_estado[fi] = l;
            // muda is the first group level whose value differs from the previous row's; all
            // levels from it inwards restart. For example, with groups (state, city), a row that
            // changes only the city gives muda = 1, so only the city group closes and reopens. On
            // the first row, anterior is -1, so muda is 0 and every group opens.
            size_t muda = ng;
            std::vector<QVariant> novos(ng);
            for (size_t k = 0; k < ng; ++k) {
                novos[k] = valorGrupo(d.grupos[k]);
                if (muda == ng && (anterior < 0 || novos[k] != valores[k]))
                    muda = k;
            }
            if (muda < ng) {
                if (anterior >= 0) {
                    // The footers show the group's last row.
                    m_estado[fi] = anterior;
                    fechaGrupos(muda);
                    m_estado[fi] = l;
                }
                for (size_t k = muda; k < ng; ++k) {
                    abre(chave(TipoHost::Grupo, &d.grupos[k]));
                    if (d.grupos[k].cabecalho)
                        emite(d.grupos[k].cabecalho.get());
                }
            }
            valores = novos;
            anterior = l;

            // Each row opens its own row host, so the data band's own-scope sums cover only this
            // row's detail rows.
            const ChaveHost linhaHost = chave(TipoHost::Linha, &d);
            abre(linhaHost);
            const int inicio = int(m_emissoes.size());
            if (d.mantemJunto)
                emite(&d, Emissao::Tipo::InicioBloco);
            // Emitted inline rather than through emite, so that visita adds the row to the open
            // sums before preencheAcumuladores copies the running totals; a running total printed
            // on a row then includes that row.
            confereLimite();
            Emissao e;
            e.banda = &d;
            e.estado = m_estado;
            visita(&d, e);
            preencheAcumuladores(e);
            m_emissoes.push_back(std::move(e));
            // Detail runs are emitted right after their master row, while the master row is
            // current, so linhasDe picks their linked rows.
            for (const auto &det : d.detalhes)
                corrida(*det);
            if (d.mantemJunto) {
                emite(&d, Emissao::Tipo::FimBloco);
                // The InicioBloco marker is patched with the index of its FimBloco, so the
                // paginator can measure the row and all its details together.
                m_emissoes[size_t(inicio)].fimBloco = int(m_emissoes.size()) - 1;
            }
            fecha(linhaHost);
        }
        // The current row is still the last one, so the closing footers show the last group's last
        // row.
        if (anterior >= 0 && ng > 0)
            fechaGrupos(0);
        if (repete)
            emite(d.cabecalho.get(), Emissao::Tipo::FimRepete);
        if (d.rodape)
            emite(d.rodape.get());
        fecha(corridaHost);
        // Restores the source's row from before the run, so the parent's later steps see their own
        // state.
        if (fi >= 0)
            m_estado[fi] = antes;
    }

    const Layout &m_l;
    std::vector<FonteRun> m_fontes;
    QHash<QString, int> m_indiceFonte;
    const QHash<QString, QVariant> &m_variaveis;

public:
    const QHash<QString, QImage> &m_figuras;

private:
    bool m_converteNulos;
    QDateTime m_agora;
    int m_limiteBandas;
    // How many runs each data band starts (confereTamanho).
    mutable QHash<const BandaLayout *, double> m_corridas;
    // The current row of each source during the walk; corrida sets and restores it.
    Estado m_estado;
    std::vector<Emissao> m_emissoes;
    std::vector<Plano> m_planos;
    QHash<const BandaLayout *, std::vector<std::vector<int>>> m_planosDaBanda;
    QHash<ChaveHost, std::vector<int>> m_planosDoHost;
    QHash<const BandaLayout *, std::vector<int>> m_planosPagina;
    // The latest accumulator opened for each plan index.
    QHash<int, std::shared_ptr<AcumuladorAgregado>> m_atual;
    // For each data band, the accumulators currently open over its rows, with their plan indices;
    // visita adds each row to all of them.
    QHash<const BandaLayout *, std::vector<std::pair<int, std::shared_ptr<AcumuladorAgregado>>>>
        m_abertos;
    QHash<const BandaLayout *, std::vector<Fala>> m_falas;

    friend class Paginador;

public:
    const std::vector<Plano> &planos() const { return m_planos; }
    const QHash<const BandaLayout *, std::vector<std::vector<int>>> &planosDaBanda() const
    {
        return m_planosDaBanda;
    }
};

inline QVariant Contexto::campo(const QString &fonte, const QString &campo) const
{
    // Reads use the context's own Estado, so an emission is evaluated with the rows it captured,
    // not with the engine's current state.
    return m_m.campo(m_e, fonte, campo);
}
inline QVariant Contexto::variavel(const QString &nome) const
{
    return m_m.variavel(nome);
}
inline QDateTime Contexto::agora() const
{
    return m_m.agora();
}
inline bool Contexto::converteNulos() const
{
    return m_m.converteNulos();
}

} // namespace MotorRelatorio
