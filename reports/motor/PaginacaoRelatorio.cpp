/*
 * Lays out the emissions of a finished walk on pages. Paginador goes through the emission list
 * once: it renders each band with the current page number, total page count and page sums, places
 * it at the running height m_y, and splits it with divide when a stretched band does not fit.
 * quebra ends a page with its footer, starts a new page (resetting the page sums) and puts the
 * page header plus any repeating data headers at its top. Markers in the list drive the repeated
 * headers and the keep-together blocks.
 */
#include "reports/motor/MotorRelatorio.h"

// The pagination of a prepared run: bands placed page by page, split where a stretched band
// does not fit, headers and footers repeated, page totals kept.
namespace MotorRelatorio {

namespace {

// Splits a band at `altura`: what fits above, and the rest moved up to start at 0. Texts split
// between lines; anything else that crosses the cut goes whole to the rest.
std::pair<BandaPronta, BandaPronta> divide(const BandaPronta &b, double altura)
{
    // Tolerance for floating-point rounding in millimetre comparisons.
    constexpr double folga = 1e-6;
    BandaPronta cima, resto;
    cima.altura = altura;
    double fimResto = b.altura - altura;
    for (const ItemPreparado &it : b.itens) {
        // Items wholly above the cut stay where they are.
        if (it.caixa.bottom() <= altura + folga) {
            cima.itens << it;
            continue;
        }
        // Items wholly below the cut move up by the cut height, keeping their place relative to
        // the rest.
        if (it.caixa.top() >= altura - folga) {
            ItemPreparado r = it;
            r.caixa.translate(0, -altura);
            r.linha.translate(0, -altura);
            r.areaFigura.translate(0, -altura);
            resto.itens << r;
            fimResto = std::max(fimResto, r.caixa.bottom());
            continue;
        }
        const double lh = it.alturaLinha;
        // Text lines that fit above the cut inside the box's inner margins. For example, with the
        // cut at 20, the box top at 12, margins of 0.25 and a line height of 4: (20 - 12 - 0.5) /
        // 4 = 1.875, so 1 line fits.
        const int cabem =
            it.tipo == ItemPreparado::Tipo::Texto && lh > 0
                ? int(std::floor((altura - it.caixa.top() - 2 * Medidas::folgaVertical) / lh +
                                 folga))
                : 0;
        // A text is split only if at least one line goes on each side; otherwise the whole item
        // moves to the top of the rest.
        if (cabem >= 1 && cabem < it.linhas.size()) {
            ItemPreparado a = it;
            a.linhas = it.linhas.mid(0, cabem);
            a.caixa.setHeight(cabem * lh + 2 * Medidas::folgaVertical);
            cima.itens << a;
            ItemPreparado r = it;
            r.linhas = it.linhas.mid(cabem);
            r.caixa.moveTop(0);
            r.caixa.setHeight(r.linhas.size() * lh + 2 * Medidas::folgaVertical);
            resto.itens << r;
            fimResto = std::max(fimResto, r.caixa.bottom());
        } else {
            ItemPreparado r = it;
            const double sobe = it.caixa.top();
            r.caixa.translate(0, -sobe);
            r.linha.translate(0, -sobe);
            r.areaFigura.translate(0, -sobe);
            resto.itens << r;
            fimResto = std::max(fimResto, r.caixa.bottom());
        }
    }
    // The rest is as tall as the band's remaining height, or as the lowest item moved into it if
    // that is lower.
    resto.altura = std::max(0.0, fimResto);
    return {cima, resto};
}

class Paginador
{
public:
    Paginador(const Motor &m, int total)
        : m_m(m)
        , m_l(m.layout())
        , m_total(total)
        , m_daPagina(size_t(m.quantosPlanos()))
        , m_ultimo(m.estadoInicial())
    {
        const PaginaLayout &p = m_l.pagina();
        m_tamanho = p.tamanhoEfetivo();
        // The lowest point of the page body: the page height minus the bottom margin and the page
        // footer's layout height.
        m_limite = m_tamanho.height() - p.margemBase -
                   (m_l.rodapePagina() ? m_l.rodapePagina()->altura : 0);
    }

    PaginasPreparadas executa()
    {
        const auto &es = m_m.emissoes();
        novaPagina();
        size_t i = 0;
        // The title comes before the page header on the first page.
        if (!es.empty() && es[0].banda == m_l.titulo()) {
            coloca(es[0]);
            i = 1;
        }
        cabecalhos();
        for (; i < es.size(); ++i) {
            const Emissao &e = es[i];
            switch (e.tipo) {
            case Emissao::Tipo::InicioRepete:
                // The emission just before the marker is the data header corrida emitted; headers
                // stack so nested runs repeat theirs in order.
                m_repetidos.push_back(&es[i - 1]);
                break;
            case Emissao::Tipo::FimRepete:
                if (!m_repetidos.empty())
                    m_repetidos.pop_back();
                break;
            case Emissao::Tipo::InicioBloco:
                mantemJunto(size_t(i), size_t(e.fimBloco));
                break;
            case Emissao::Tipo::FimBloco:
                break;
            case Emissao::Tipo::Banda:
                coloca(e);
            }
        }
        fechaPagina();
        return m_saida;
    }

private:
    double disponivel() const { return m_limite - m_y; }
    // The page counts as empty while nothing has been placed below its headers.
    bool vazia() const { return m_y <= m_topoCorpo + 1e-6; }

    void novaPagina()
    {
        PaginaPreparada p;
        p.tamanho = m_tamanho;
        m_saida.paginas << p;
        m_y = m_l.pagina().margemTopo;
        m_topoCorpo = m_y;
        // Page sums restart with every page.
        for (AcumuladorAgregado &a : m_daPagina)
            a.zera();
    }

    void cabecalhos()
    {
        if (const BandaLayout *c = m_l.cabecalhoPagina())
            poe(m_m.renderiza(m_m.emissaoDePagina(c, m_ultimo), pagina(), m_total, &m_daPagina));
        for (const Emissao *e : m_repetidos)
            poe(m_m.renderiza(*e, pagina(), m_total, &m_daPagina));
        // The body starts after the headers, so a page holding only headers still counts as empty.
        m_topoCorpo = m_y;
    }

    void fechaPagina()
    {
        const BandaLayout *r = m_l.rodapePagina();
        if (!r)
            return;
        const BandaPronta b =
            m_m.renderiza(m_m.emissaoDePagina(r, m_ultimo), pagina(), m_total, &m_daPagina);
        // The footer is anchored to the bottom margin, whatever height the body reached.
        m_y = m_tamanho.height() - m_l.pagina().margemBase - b.altura;
        poe(b);
    }

    void quebra()
    {
        fechaPagina();
        novaPagina();
        cabecalhos();
    }

    int pagina() const { return int(m_saida.paginas.size()); }

    void poe(const BandaPronta &b)
    {
        const double x = m_l.pagina().margemEsquerda;
        PaginaPreparada &p = m_saida.paginas.last();
        for (ItemPreparado it : b.itens) {
            it.caixa.translate(x, m_y);
            it.linha.translate(x, m_y);
            it.areaFigura.translate(x, m_y);
            p.itens << it;
        }
        m_y += b.altura;
    }

    void coloca(const Emissao &e)
    {
        const BandaLayout &b = *e.banda;
        // A band that starts a new page breaks only if the current page already holds body
        // content.
        if (b.novaPagina && !vazia())
            quebra();
        BandaPronta r = m_m.renderiza(e, pagina(), m_total, &m_daPagina);
        if (r.oculta)
            return;
        bool contada = false;
        // The state and page sums are counted once, on the page where the band first lands, even
        // when it is split over several pages.
        auto conta = [&] {
            if (contada)
                return;
            contada = true;
            m_ultimo = e.estado;
            for (const auto &[p, v] : e.porPagina)
                m_daPagina[size_t(p)].adiciona(v);
        };
        for (;;) {
            if (r.altura <= disponivel() + 1e-6) {
                conta();
                poe(r);
                return;
            }
            // Only a band rendered taller than its layout height (a stretched one) that is not
            // kept together may be split.
            const bool divisivel = !b.mantemJunto && r.altura > b.altura + 1e-6;
            if (!vazia() && (!divisivel || disponivel() <= 0)) {
                quebra();
                if (!contada) // drawn again: the page number changed
                    r = m_m.renderiza(e, pagina(), m_total, &m_daPagina);
                continue;
            }
            auto [cima, resto] = divide(r, std::max(0.0, disponivel()));
            // Splitting on an empty page moved nothing down: the band cannot be cut, so it is
            // placed whole.
            if (vazia() && resto.altura >= r.altura - 1e-6) {
                // Taller than a page and nothing to cut: printed as it is, cut by the page.
                conta();
                poe(r);
                // Clamped to the body's bottom, so the next band does not fit and breaks the page.
                m_y = std::min(m_y, m_limite);
                return;
            }
            conta();
            poe(cima);
            quebra();
            r = resto;
        }
    }

    // A block (a row with its details) that fits on a fresh page starts on one rather than
    // being split.
    void mantemJunto(size_t inicio, size_t fim)
    {
        if (vazia() || fim <= inicio)
            return;
        const auto &es = m_m.emissoes();
        double altura = 0;
        // Adds up the rendered heights of the block's bands, stopping once the sum exceeds the
        // space left, since by then the answer is known.
        for (size_t j = inicio + 1; j < fim && altura <= disponivel(); ++j)
            if (es[j].tipo == Emissao::Tipo::Banda)
                altura += m_m.renderiza(es[j], pagina(), m_total, &m_daPagina).altura;
        if (altura <= disponivel() + 1e-6)
            return;
        // The body height of a fresh page, less the page header's layout height; repeated data
        // headers are not subtracted.
        double fresca = m_limite - m_l.pagina().margemTopo;
        if (const BandaLayout *c = m_l.cabecalhoPagina())
            fresca -= c->altura;
        // A block too tall even for a fresh page stays here and is split as it goes.
        if (altura <= fresca)
            quebra();
    }

    const Motor &m_m;
    const Layout &m_l;
    int m_total;
    std::vector<AcumuladorAgregado> m_daPagina;
    Estado m_ultimo;
    QSizeF m_tamanho;
    double m_limite = 0;
    double m_y = 0;
    double m_topoCorpo = 0;
    std::vector<const Emissao *> m_repetidos;
    PaginasPreparadas m_saida;
};

} // namespace

PaginasPreparadas Motor::pagina(int totalPaginas) const
{
    // Each call paginates from scratch with a new Paginador, so the engine can be paginated again
    // with a different total page count.
    return Paginador(*this, totalPaginas).executa();
}

} // namespace MotorRelatorio
