/*
 * Holds the data, variables and pictures one report run uses, checks the layout against them and
 * drives the engine that lays out the pages. Rows are copied into shared Fonte records that are
 * kept in binding order and found by bridge name without regard to case. Master and detail links
 * are stored on the detail record as a master name and column indices. prepara runs verifica,
 * hands all stored state to a Motor, then lays out the pages once, and again while a page-count
 * text changes the total. Motor::renderiza turns one emission of a band into positioned items, and
 * the PaginaPreparada helpers read the texts back in reading order.
 */
#include "reports/motor/Relatorio.h"

#include "reports/motor/MotorRelatorio.h"

#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "reports/motor/Medidas.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

// Copies every value by row and column index, so each row has exactly fieldCount() entries.
LinhasRelatorio LinhasRelatorio::deDataSet(const ClientDataSet &ds)
{
    LinhasRelatorio r;
    r.campos = ds.nomesCampos();
    const int n = ds.recordCount();
    const int c = ds.fieldCount();
    r.linhas.reserve(n);
    for (int i = 0; i < n; ++i) {
        QVector<QVariant> linha(c);
        for (int j = 0; j < c; ++j)
            linha[j] = ds.valorEm(i, j);
        r.linhas << linha;
    }
    return r;
}

Relatorio::Relatorio(std::shared_ptr<const Layout> layout)
    : m_layout(std::move(layout))
{
    Q_ASSERT(m_layout);
}

Relatorio::~Relatorio() = default;

void Relatorio::vincula(const QString &ponte, LinhasRelatorio linhas)
{
    // A fresh record is built on every call. Field names are keyed in upper case, so two fields
    // that differ only in case share one key, and the later column wins.
    auto f = std::make_shared<Fonte>();
    f->nome = ponte;
    for (int i = 0; i < linhas.campos.size(); ++i)
        f->indices.insert(linhas.campos[i].toUpper(), i);
    // Short rows would be read past their end.
    for (QVector<QVariant> &l : linhas.linhas)
        l.resize(linhas.campos.size());
    f->dados = std::move(linhas);
    // Rebinding a known name swaps the record in place. It keeps its position in the list and the
    // master link it had, so a link made before the new rows arrive survives. Other details name
    // their master by string, so those links hold too.
    for (auto &existente : m_fontes) {
        if (existente->nome.compare(ponte, Qt::CaseInsensitive) == 0) {
            f->mestre = existente->mestre;
            f->camposMestre = existente->camposMestre;
            f->colunasDetalhe = existente->colunasDetalhe;
            existente = f;
            return;
        }
    }
    m_fontes << f;
}

void Relatorio::vincula(const QString &ponte, const ClientDataSet &ds)
{
    vincula(ponte, LinhasRelatorio::deDataSet(ds));
}

void Relatorio::desvincula(const QString &ponte)
{
    // Every record with that name, ignoring case, is dropped. Details that name it as master keep
    // that name.
    m_fontes.removeIf([&](const std::shared_ptr<Fonte> &f) {
        return f->nome.compare(ponte, Qt::CaseInsensitive) == 0;
    });
}

void Relatorio::desvinculaTodas()
{
    m_fontes.clear();
}

QStringList Relatorio::pontesVinculadas() const
{
    QStringList r;
    for (const auto &f : m_fontes)
        r << f->nome;
    return r;
}

void Relatorio::ligaDetalhe(const QString &detalhe,
                            const QString &mestre,
                            const QStringList &camposDetalhe,
                            const QStringList &camposMestre)
{
    // Looks a bridge up without case and throws Erro when it is not bound.
    auto acha = [&](const QString &nome) -> std::shared_ptr<Fonte> {
        for (const auto &f : m_fontes)
            if (f->nome.compare(nome, Qt::CaseInsensitive) == 0)
                return f;
        throw Erro(QStringLiteral("Relatório: fonte \"%1\" não vinculada").arg(nome));
    };
    // An empty list is refused as well as unequal lengths; ["A","B"] against ["X"] throws.
    if (camposDetalhe.isEmpty() || camposDetalhe.size() != camposMestre.size())
        throw Erro(QStringLiteral("Relatório: a ligação de \"%1\" a \"%2\" precisa de listas de "
                                  "campos do mesmo tamanho")
                       .arg(detalhe, mestre));
    const auto d = acha(detalhe);
    const auto m = acha(mestre);
    // Names match without case, so linking "Pedidos" to "PEDIDOS" finds one record and is refused
    // here.
    if (d == m)
        throw Erro(
            QStringLiteral("Relatório: \"%1\" não pode ser mestre de si mesma").arg(detalhe));
    // Detail fields are resolved to column indices now, while master fields are kept as the names
    // given.
    QVector<int> colunas;
    for (const QString &c : camposDetalhe) {
        if (!d->indices.contains(c.toUpper()))
            throw Erro(
                QStringLiteral("Relatório: campo \"%1\" não existe em \"%2\"").arg(c, detalhe));
        colunas << d->indices.value(c.toUpper());
    }
    for (const QString &c : camposMestre)
        if (!m->indices.contains(c.toUpper()))
            throw Erro(
                QStringLiteral("Relatório: campo \"%1\" não existe em \"%2\"").arg(c, mestre));
    // Written only after every check has passed, so a throw leaves any earlier link untouched.
    d->mestre = m->nome;
    d->colunasDetalhe = colunas;
    d->camposMestre = camposMestre;
}

void Relatorio::defineVariavel(const QString &nome, const QVariant &valor)
{
    // Keyed in upper case so lookups ignore case; setting a name again replaces its value.
    m_variaveis.insert(nome.toUpper(), valor);
}

void Relatorio::limpaVariaveis()
{
    m_variaveis.clear();
}

// The first picture object in any band whose name matches without case accepts the image, stored
// under the upper-case name. With no match nothing is stored.
bool Relatorio::defineFigura(const QString &nome, const QImage &figura)
{
    for (const BandaLayout *b : m_layout->bandas())
        for (const ObjetoLayout &o : b->objetos)
            if (o.tipo == ObjetoLayout::Tipo::Figura &&
                o.nome.compare(nome, Qt::CaseInsensitive) == 0) {
                m_figuras.insert(nome.toUpper(), figura);
                return true;
            }
    return false;
}

using namespace MotorRelatorio;

namespace MotorRelatorio {

namespace {

// Scales the picture into the box with its aspect ratio kept and centres it. A 200x100 picture in
// a 50x50 box at (10,10) becomes 50x25 at (10, 22.5). An empty size on either side returns the box
// as it is.
QRectF encaixa(const QSizeF &figura, const QRectF &caixa)
{
    if (figura.isEmpty() || caixa.isEmpty())
        return caixa;
    const QSizeF s = figura.scaled(caixa.size(), Qt::KeepAspectRatio);
    return QRectF(caixa.x() + (caixa.width() - s.width()) / 2,
                  caixa.y() + (caixa.height() - s.height()) / 2,
                  s.width(),
                  s.height());
}

} // namespace

BandaPronta Motor::renderiza(const Emissao &e,
                             int pagina,
                             int total,
                             const std::vector<AcumuladorAgregado> *daPagina) const
{
    const BandaLayout &b = *e.banda;
    const auto &porSlot = slotsDe(&b);
    // Slot s is object s of the band, and slot objetos.size() is the band's visibility expression.
    // The i-th plan of a slot is paired with the i-th aggregate of that slot's expression.
    auto valoresDo = [&](size_t s) {
        std::vector<QVariant> v;
        if (s >= porSlot.size())
            return v;
        for (size_t i = 0; i < porSlot[s].size(); ++i) {
            const int p = porSlot[s][i];
            const Plano &pl = m_planos[size_t(p)];
            QVariant x;
            // Page-hosted aggregates have a value only when the page's accumulators are passed in;
            // otherwise they read as null.
            if (pl.host.first == int(TipoHost::Pagina)) {
                if (daPagina)
                    x = (*daPagina)[size_t(p)].valor();
            } else if (s < e.acumuladores.size() && i < e.acumuladores[s].size() &&
                       e.acumuladores[s][i]) {
                x = e.acumuladores[s][i]->valor();
            }
            const QList<Agregado> &ags = falas(&b)[s].agregados();
            // A count with no value reads as 0 rather than null, so a count over no rows prints 0.
            if (x.isNull() && ags[int(i)].funcao == Agregado::Contagem)
                x = 0;
            v.push_back(x);
        }
        return v;
    };

    BandaPronta r;
    r.altura = b.altura;
    if (b.visivel) {
        const std::vector<QVariant> v = valoresDo(b.objetos.size());
        const Contexto c(*this, e.estado, &v, pagina, total);
        const QVariant visivel = b.visivel->avalia(c);
        // Only a non-null false hides the band; a null result leaves it visible. A hidden band has
        // no items and takes no height.
        if (!visivel.isNull() && !visivel.toBool()) {
            r.oculta = true;
            r.altura = 0;
            return r;
        }
    }
    for (size_t s = 0; s < b.objetos.size(); ++s) {
        const ObjetoLayout &o = b.objetos[s];
        ItemPreparado it;
        it.nome = o.nome;
        it.banda = b.nome;
        it.caixa = o.caixa;
        it.bordas = o.bordas;
        it.larguraBorda = o.larguraBorda;
        it.corBorda = o.corBorda;
        it.preenchimento = o.preenchimento;
        switch (o.tipo) {
        case ObjetoLayout::Tipo::Texto: {
            it.tipo = ItemPreparado::Tipo::Texto;
            const std::vector<QVariant> v = valoresDo(s);
            const Contexto c(*this, e.estado, &v, pagina, total);
            const QString texto = o.modelo->avalia(c, o.formato);
            it.fonte = o.fonte;
            it.cor = o.cor;
            it.alinhamento = o.alinhamento;
            it.alturaLinha = Medidas::alturaLinha(o.fonte);
            // One text holds at most what a page can show; the rest is cut with a mark, so
            // that no text costs more than a page's worth of layout.
            const PaginaLayout &pg = m_l.pagina();
            const QSizeF tamanho = pg.tamanhoEfetivo();
            // Limit on characters for one text, measured over the page's area inside its margins
            // with this object's font.
            const qsizetype maximo =
                Medidas::caracteresPorPagina(o.fonte,
                                             tamanho.width() - pg.margemEsquerda - pg.margemDireita,
                                             tamanho.height() - pg.margemTopo - pg.margemBase);
            it.linhas = Medidas::linhas(Medidas::corta(texto, maximo),
                                        o.fonte,
                                        o.caixa.width() - 2 * Medidas::folgaHorizontal,
                                        o.quebra);
            // Stretching only grows the box, to the lines' height plus the vertical gap above and
            // below.
            if (o.estica) {
                const double precisa =
                    it.linhas.size() * it.alturaLinha + 2 * Medidas::folgaVertical;
                if (precisa > it.caixa.height())
                    it.caixa.setHeight(precisa);
            }
            break;
        }
        case ObjetoLayout::Tipo::Linha:
            it.tipo = ItemPreparado::Tipo::Linha;
            // The direction comes from the layout box as drawn, so a box with negative width gives
            // the other diagonal; only the item's box is normalized.
            it.linha = QLineF(o.caixa.topLeft(), o.caixa.bottomRight());
            it.caixa = o.caixa.normalized();
            break;
        case ObjetoLayout::Tipo::Retangulo:
            it.tipo = ItemPreparado::Tipo::Retangulo;
            break;
        case ObjetoLayout::Tipo::Figura: {
            it.tipo = ItemPreparado::Tipo::Figura;
            // A picture set through defineFigura takes the place of the one stored in the layout.
            it.figura = m_figuras.value(o.nome.toUpper(), o.figura);
            it.areaFigura =
                o.mantemProporcao ? encaixa(QSizeF(it.figura.size()), it.caixa) : it.caixa;
            break;
        }
        }
        // A stretching band grows to the lowest item bottom and never shrinks below its layout
        // height.
        if (b.estica)
            r.altura = std::max(r.altura, it.caixa.bottom());
        r.itens << it;
    }
    return r;
}

} // namespace MotorRelatorio

void Relatorio::verifica() const
{
    const Layout &l = *m_layout;
    // Always throws, so after a call to falha nothing further in that pass runs.
    auto falha = [&](const QString &onde, const QString &oque) {
        throw ErroLayout(QStringLiteral("Layout \"%1\", %2: %3").arg(l.arquivo(), onde, oque));
    };
    auto fonte = [&](const QString &nome) -> const Fonte * {
        for (const auto &f : m_fontes)
            if (f->nome.compare(nome, Qt::CaseInsensitive) == 0)
                return f.get();
        return nullptr;
    };
    auto confere = [&](const QString &onde, const QList<QPair<QString, QString>> &campos) {
        for (const auto &[f, c] : campos) {
            const Fonte *x = fonte(f);
            if (!x)
                falha(onde, QStringLiteral("fonte de dados desconhecida \"%1\"").arg(f));
            // Reached only with a found record, because falha above throws.
            if (!x->indices.contains(c.toUpper()))
                falha(onde, QStringLiteral("campo desconhecido \"%1.%2\"").arg(f, c));
        }
    };
    for (const BandaLayout *b : l.bandas()) {
        const QString banda = QStringLiteral("banda \"%1\"").arg(b->nome);
        // Only data bands must name a bound bridge; fields are checked wherever an expression uses
        // them.
        if (b->tipo == BandaLayout::Tipo::Dados && !fonte(b->fonte))
            falha(banda, QStringLiteral("fonte de dados desconhecida \"%1\"").arg(b->fonte));
        for (const ObjetoLayout &o : b->objetos)
            if (o.modelo)
                confere(QStringLiteral("%1, objeto \"%2\"").arg(banda, o.nome), o.modelo->campos());
        if (b->visivel)
            confere(banda, b->visivel->campos());
        for (const GrupoLayout &g : b->grupos)
            confere(QStringLiteral("grupo \"%1\" da %2").arg(g.nome, banda), g.expressao->campos());
    }
}

PaginasPreparadas Relatorio::prepara() const
{
    // Checked first, so layout errors surface before any layout work starts.
    verifica();
    Motor m(*m_layout,
            m_fontes,
            m_variaveis,
            m_figuras,
            m_converteNulos,
            m_agora.isValid() ? m_agora : agora(),
            m_limiteBandas);
    m.confereTamanho();
    m.percorre();
    // First layout with a page total of 0.
    PaginasPreparadas p = m.pagina(0);
    if (m.usaTotalPaginas()) {
        // "Page n of N": lay out again with the count; repeat while the count still moves.
        for (int i = 0; i < 3; ++i) {
            const int antes = p.quantas();
            p = m.pagina(antes);
            if (p.quantas() == antes)
                break;
        }
    }
    return p;
}

QStringList PaginaPreparada::textos() const
{
    QList<const ItemPreparado *> t;
    for (const ItemPreparado &i : itens)
        if (i.tipo == ItemPreparado::Tipo::Texto)
            t << &i;
    // Tops closer than 1e-6 mm count as one row and are then ordered by their left edge; the
    // stable sort keeps item order for exact ties.
    std::stable_sort(t.begin(), t.end(), [](const ItemPreparado *a, const ItemPreparado *b) {
        if (std::abs(a->caixa.top() - b->caixa.top()) > 1e-6)
            return a->caixa.top() < b->caixa.top();
        return a->caixa.left() < b->caixa.left();
    });
    QStringList r;
    for (const ItemPreparado *i : t)
        r << i->texto();
    return r;
}

// Returns the first item of any kind whose name matches exactly, with case counting.
const ItemPreparado *PaginaPreparada::item(const QString &nome) const
{
    for (const ItemPreparado &i : itens)
        if (i.nome == nome)
            return &i;
    return nullptr;
}

QList<const ItemPreparado *> PaginaPreparada::itensDe(const QString &nome) const
{
    QList<const ItemPreparado *> r;
    for (const ItemPreparado &i : itens)
        if (i.nome == nome)
            r << &i;
    return r;
}

// Each text contributes all its lines; pages follow one another with no blank line between them.
QString PaginasPreparadas::texto() const
{
    QStringList r;
    for (const PaginaPreparada &p : paginas)
        r << p.textos();
    return r.join(QLatin1Char('\n'));
}
