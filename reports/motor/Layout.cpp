/*
 * Reads a report layout from JSON into a Layout and checks all of it before the layout is used.
 * Layout::carrega opens the file and checks its size, and Layout::le hands the bytes to a
 * LeitorLayout. The reader walks the tree from the top: the page, the variable list, then each
 * band with its objects, child bands, groups and detail bands. Each member name, JSON kind and
 * numeric range is checked, and expressions and text templates are compiled as they are met. Band
 * names cited by aggregates are only collected during the walk and resolved at the end, once every
 * band exists. bandas(), banda() and bandaDeDados() then let the engine walk and search the
 * finished tree.
 */
#include "reports/motor/Layout.h"

#include "platform/Erros.h"
#include "platform/Json.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <functional>

namespace {

// No page is larger than this (a metre), no font larger than 200 points: beyond them a value is
// a typing error, and the limits keep a hostile layout from asking for absurd allocations.
constexpr double medidaMaxima = 1000;
constexpr double fonteMaxima = 200;

// Portuguese names of the JSON kinds, used only in exigeTipo's messages. The empty return covers a
// value outside the enum.
QString tipoTexto(ValorJson::Tipo t)
{
    switch (t) {
    case ValorJson::Tipo::Nulo:
        return QStringLiteral("nulo");
    case ValorJson::Tipo::Booleano:
        return QStringLiteral("lógico");
    case ValorJson::Tipo::Numero:
        return QStringLiteral("número");
    case ValorJson::Tipo::Texto:
        return QStringLiteral("texto");
    case ValorJson::Tipo::Vetor:
        return QStringLiteral("lista");
    case ValorJson::Tipo::Objeto:
        return QStringLiteral("objeto");
    }
    return {};
}

} // namespace

// Reads the JSON tree into the model. `m_onde` names the object being read, for messages.
class LeitorLayout
{
public:
    // Keeps a reference to the Layout being filled. Layout::le builds the reader as a temporary,
    // so the Layout always outlives it.
    LeitorLayout(Layout &l, const QString &arquivo)
        : m_l(l)
        , m_arquivo(arquivo)
    {
    }

    // JSON syntax errors come back as ErroLayout naming the file only, because m_onde is not set
    // yet. Members are looked up by name, not read in the file's order. The page is read before
    // the bands because objects take the page font as their base. Variables are also read before
    // the bands, because confereIntrospeccao checks each variable a band uses against m_variaveis
    // at once.
    void le(const QByteArray &json)
    {
        ValorJson raiz;
        try {
            raiz = leJson(QString::fromUtf8(json));
        } catch (const Erro &e) {
            throw ErroLayout(QStringLiteral("Layout \"%1\": %2").arg(m_arquivo, e.texto()));
        }
        m_onde = QStringLiteral("raiz");
        exigeTipo(raiz, ValorJson::Tipo::Objeto, QStringLiteral("layout"));
        confereMembros(raiz, {"pagina", "variaveis", "bandas", "descricao"});
        if (const ValorJson *p = membro(raiz, "pagina"))
            lePagina(*p);
        if (const ValorJson *v = membro(raiz, "variaveis")) {
            exigeTipo(*v, ValorJson::Tipo::Vetor, QStringLiteral("variaveis"));
            for (const ValorJson &i : v->itens) {
                exigeTipo(i, ValorJson::Tipo::Texto, QStringLiteral("variaveis"));
                m_l.m_variaveis << i.texto;
            }
        }
        // "bandas" must be present, but an empty list is accepted.
        const ValorJson *bandas = membro(raiz, "bandas");
        if (!bandas)
            falha(QStringLiteral("falta a lista \"bandas\""));
        exigeTipo(*bandas, ValorJson::Tipo::Vetor, QStringLiteral("bandas"));
        for (const ValorJson &b : bandas->itens)
            leBandaTopo(b);
        confereExpressoes();
    }

private:
    // Every reading error goes through here, as "Layout "file", where: what". Because it is
    // [[noreturn]], callers such as numero and compila need no return after calling it.
    [[noreturn]] void falha(const QString &oque) const
    {
        throw ErroLayout(QStringLiteral("Layout \"%1\", %2: %3").arg(m_arquivo, m_onde, oque));
    }

    // A linear search by exact, case-sensitive name. When a name repeats, the first match wins.
    // The pointer points into o and stays valid while o lives.
    const ValorJson *membro(const ValorJson &o, const char *nome) const
    {
        const QString n = QString::fromLatin1(nome);
        for (size_t i = 0; i < o.nomes.size(); ++i)
            if (o.nomes[i] == n)
                return &o.itens[i];
        return nullptr;
    }

    void exigeTipo(const ValorJson &v, ValorJson::Tipo t, const QString &nome) const
    {
        if (v.tipo != t)
            falha(QStringLiteral("\"%1\" deve ser %2, não %3")
                      .arg(nome, tipoTexto(t), tipoTexto(v.tipo)));
    }

    // A misspelt member would otherwise be ignored silently.
    void confereMembros(const ValorJson &o, std::initializer_list<const char *> aceitos) const
    {
        for (const QString &n : o.nomes) {
            bool ok = false;
            for (const char *a : aceitos)
                ok = ok || n == QLatin1String(a);
            if (!ok)
                falha(QStringLiteral("membro desconhecido \"%1\"").arg(n));
        }
    }

    // An absent member gives the default, which is not checked against the range. A present member
    // must be a JSON number. Its text is parsed, and NaN, infinity and values outside [minimo,
    // maximo] are refused. Example: a page "altura" of 5000 is refused with the range 10 to 1000.
    double
    numero(const ValorJson &o, const char *nome, double padrao, double minimo, double maximo) const
    {
        const ValorJson *v = membro(o, nome);
        if (!v)
            return padrao;
        exigeTipo(*v, ValorJson::Tipo::Numero, QString::fromLatin1(nome));
        bool ok = false;
        const double d = v->texto.toDouble(&ok);
        if (!ok || !std::isfinite(d) || d < minimo || d > maximo)
            falha(QStringLiteral("\"%1\" fora do intervalo de %2 a %3")
                      .arg(QString::fromLatin1(nome))
                      .arg(minimo)
                      .arg(maximo));
        return d;
    }

    // ValorJson keeps a boolean as its text, so once the kind is known to be Booleano, anything
    // but "true" is false.
    bool logico(const ValorJson &o, const char *nome, bool padrao) const
    {
        const ValorJson *v = membro(o, nome);
        if (!v)
            return padrao;
        exigeTipo(*v, ValorJson::Tipo::Booleano, QString::fromLatin1(nome));
        return v->texto == QLatin1String("true");
    }

    // An absent member and an empty text both give "", so callers treat an empty "visivel" or
    // "formato" as if it were missing.
    QString texto(const ValorJson &o, const char *nome) const
    {
        const ValorJson *v = membro(o, nome);
        if (!v)
            return {};
        exigeTipo(*v, ValorJson::Tipo::Texto, QString::fromLatin1(nome));
        return v->texto;
    }

    // Only a text that begins with "#" and that QColor::fromString accepts is taken, so named
    // colours such as "red" are refused. An empty text gives the default; for "preenchimento" that
    // default is the invalid QColor().
    QColor cor(const ValorJson &o, const char *nome, const QColor &padrao) const
    {
        const QString t = texto(o, nome);
        if (t.isEmpty())
            return padrao;
        const QColor c = QColor::fromString(t);
        if (!c.isValid() || !t.startsWith('#'))
            falha(QStringLiteral("cor inválida \"%1\" (use #RRGGBB)").arg(t));
        return c;
    }

    // Each absent member keeps the base value. An object's base is the page font, so {"negrito":
    // true} keeps the page's family and size and only turns bold on. The size must be between 1
    // and 200 points.
    QFont fonte(const ValorJson &o, const QFont &base) const
    {
        const ValorJson *v = membro(o, "fonte");
        if (!v)
            return base;
        exigeTipo(*v, ValorJson::Tipo::Objeto, QStringLiteral("fonte"));
        confereMembros(*v, {"nome", "tamanho", "negrito", "italico", "sublinhado"});
        QFont f = base;
        if (const QString n = texto(*v, "nome"); !n.isEmpty())
            f.setFamily(n);
        f.setPointSizeF(numero(*v, "tamanho", base.pointSizeF(), 1, fonteMaxima));
        f.setBold(logico(*v, "negrito", base.bold()));
        f.setItalic(logico(*v, "italico", base.italic()));
        f.setUnderline(logico(*v, "sublinhado", base.underline()));
        return f;
    }

    // Without "margens", the margins keep the defaults of PaginaLayout. Without "orientacao", the
    // page is portrait.
    void lePagina(const ValorJson &p)
    {
        m_onde = QStringLiteral("página");
        exigeTipo(p, ValorJson::Tipo::Objeto, QStringLiteral("pagina"));
        confereMembros(p, {"largura", "altura", "orientacao", "margens", "fonte"});
        PaginaLayout &pg = m_l.m_pagina;
        pg.tamanho = QSizeF(numero(p, "largura", 210, 10, medidaMaxima),
                            numero(p, "altura", 297, 10, medidaMaxima));
        const QString o = texto(p, "orientacao");
        if (!o.isEmpty() && o != QLatin1String("retrato") && o != QLatin1String("paisagem"))
            falha(QStringLiteral("orientação desconhecida \"%1\"").arg(o));
        pg.paisagem = o == QLatin1String("paisagem");
        if (const ValorJson *m = membro(p, "margens")) {
            exigeTipo(*m, ValorJson::Tipo::Objeto, QStringLiteral("margens"));
            confereMembros(*m, {"esquerda", "topo", "direita", "base"});
            pg.margemEsquerda = numero(*m, "esquerda", 10, 0, medidaMaxima);
            pg.margemTopo = numero(*m, "topo", 10, 0, medidaMaxima);
            pg.margemDireita = numero(*m, "direita", 10, 0, medidaMaxima);
            pg.margemBase = numero(*m, "base", 10, 0, medidaMaxima);
        }
        // The margins are checked against tamanhoEfetivo(), after the orientation is set. They
        // must leave more than one unit each way: on a 210-wide page, 105 + 105 = 210 ≥ 209, so it
        // is refused.
        const QSizeF t = pg.tamanhoEfetivo();
        if (pg.margemEsquerda + pg.margemDireita >= t.width() - 1 ||
            pg.margemTopo + pg.margemBase >= t.height() - 1)
            falha(QStringLiteral("as margens não deixam espaço na página"));
        QFont base(QStringLiteral("Arial"));
        base.setPointSizeF(10);
        pg.fonte = fonte(p, base);
    }

    // Only top-level kinds are accepted, so child kinds such as "cabecalhoDados" can appear only
    // inside a data band. When *ok is false, the default value returned is never used.
    static BandaLayout::Tipo tipoBanda(const QString &t, bool *ok)
    {
        static const QHash<QString, BandaLayout::Tipo> tipos = {
            {QStringLiteral("titulo"), BandaLayout::Tipo::Titulo},
            {QStringLiteral("cabecalhoPagina"), BandaLayout::Tipo::CabecalhoPagina},
            {QStringLiteral("dados"), BandaLayout::Tipo::Dados},
            {QStringLiteral("resumo"), BandaLayout::Tipo::Resumo},
            {QStringLiteral("rodapePagina"), BandaLayout::Tipo::RodapePagina},
        };
        *ok = tipos.contains(t);
        return tipos.value(t);
    }

    // m_contaBandas counts every band read, children included, for both the "banda n" messages and
    // the "#n" names. Title, page header, summary and page footer may each appear once; data bands
    // pile up in file order. The repeat is found only after the second band has been fully read.
    void leBandaTopo(const ValorJson &b)
    {
        m_onde = QStringLiteral("banda %1").arg(++m_contaBandas);
        exigeTipo(b, ValorJson::Tipo::Objeto, QStringLiteral("banda"));
        const QString t = texto(b, "tipo");
        bool ok = false;
        const BandaLayout::Tipo tipo = tipoBanda(t, &ok);
        if (!ok)
            falha(QStringLiteral("tipo de banda desconhecido \"%1\"").arg(t));
        auto banda = leBanda(b, tipo, nullptr);
        auto coloca = [&](std::unique_ptr<BandaLayout> &onde) {
            if (onde)
                falha(QStringLiteral("a banda \"%1\" só pode aparecer uma vez").arg(t));
            onde = std::move(banda);
        };
        switch (tipo) {
        case BandaLayout::Tipo::Titulo:
            coloca(m_l.m_titulo);
            break;
        case BandaLayout::Tipo::CabecalhoPagina:
            coloca(m_l.m_cabecalhoPagina);
            break;
        case BandaLayout::Tipo::Resumo:
            coloca(m_l.m_resumo);
            break;
        case BandaLayout::Tipo::RodapePagina:
            coloca(m_l.m_rodapePagina);
            break;
        default:
            m_l.m_dados.push_back(std::move(banda));
        }
    }

    // dono points at the data band that owns this band, and is null at the top level. Band names
    // are unique without regard to case across the whole layout, children included, because
    // m_nomesBandas is shared by every call.
    std::unique_ptr<BandaLayout>
    leBanda(const ValorJson &b, BandaLayout::Tipo tipo, const BandaLayout *dono)
    {
        exigeTipo(b, ValorJson::Tipo::Objeto, QStringLiteral("banda"));
        auto banda = std::make_unique<BandaLayout>();
        banda->tipo = tipo;
        banda->dono = dono;
        banda->nome = texto(b, "nome");
        if (banda->nome.isEmpty()) {
            // Unnamed: only messages use the name; no aggregate can point at it.
            banda->nome = QStringLiteral("#%1").arg(m_contaBandas);
        } else {
            if (m_nomesBandas.contains(banda->nome.toUpper()))
                falha(QStringLiteral("nome de banda repetido \"%1\"").arg(banda->nome));
            m_nomesBandas.insert(banda->nome.toUpper());
        }
        m_onde = QStringLiteral("banda \"%1\"").arg(banda->nome);
        const bool dados = tipo == BandaLayout::Tipo::Dados;
        // Each kind has its own list of members: a data band cannot have "repeteNaNovaPagina", so
        // it stays false there, and other bands cannot have "fonte", groups or details.
        if (dados)
            confereMembros(b,
                           {"tipo",
                            "nome",
                            "altura",
                            "estica",
                            "mantemJunto",
                            "novaPagina",
                            "visivel",
                            "objetos",
                            "fonte",
                            "imprimeSeVazio",
                            "imprimeSemDetalhes",
                            "cabecalho",
                            "rodape",
                            "grupos",
                            "detalhes"});
        else
            confereMembros(b,
                           {"tipo",
                            "nome",
                            "altura",
                            "estica",
                            "mantemJunto",
                            "novaPagina",
                            "visivel",
                            "objetos",
                            "repeteNaNovaPagina"});
        banda->altura = numero(b, "altura", 0, 0, medidaMaxima);
        banda->estica = logico(b, "estica", false);
        banda->mantemJunto = logico(b, "mantemJunto", false);
        banda->novaPagina = logico(b, "novaPagina", false);
        banda->repeteNaNovaPagina = logico(b, "repeteNaNovaPagina", false);
        if (const QString v = texto(b, "visivel"); !v.isEmpty())
            banda->visivel = compila(v, QStringLiteral("visivel"));
        if (const ValorJson *o = membro(b, "objetos")) {
            exigeTipo(*o, ValorJson::Tipo::Vetor, QStringLiteral("objetos"));
            // m_onde is restored after each object, because leObjeto adds the object's name to it.
            const QString ondeBanda = m_onde;
            int n = 0;
            for (const ValorJson &i : o->itens) {
                banda->objetos.push_back(leObjeto(i, ++n));
                m_onde = ondeBanda;
            }
        }
        if (!dados)
            return banda;

        // Here "fonte" is a required text naming a data source. It is not the font object that
        // objects and the page take under the same member name.
        banda->fonte = texto(b, "fonte");
        if (banda->fonte.isEmpty())
            falha(QStringLiteral("banda de dados sem \"fonte\""));
        banda->imprimeSeVazio = logico(b, "imprimeSeVazio", false);
        // A data band prints without details unless the layout says otherwise. Every other flag
        // defaults to false.
        banda->imprimeSemDetalhes = logico(b, "imprimeSemDetalhes", true);
        const QString ondeBanda = m_onde;
        // The children keep this pointer as their dono. It stays valid when the unique_ptr is
        // moved, because the band itself does not move.
        const BandaLayout *self = banda.get();
        if (const ValorJson *c = membro(b, "cabecalho")) {
            // Counted before the child is read, so an unnamed child gets its own "#n" and not its
            // parent's.
            ++m_contaBandas;
            banda->cabecalho = leFilha(*c, BandaLayout::Tipo::CabecalhoDados, self);
            m_onde = ondeBanda;
        }
        if (const ValorJson *r = membro(b, "rodape")) {
            ++m_contaBandas;
            banda->rodape = leFilha(*r, BandaLayout::Tipo::RodapeDados, self);
            m_onde = ondeBanda;
        }
        if (const ValorJson *g = membro(b, "grupos")) {
            exigeTipo(*g, ValorJson::Tipo::Vetor, QStringLiteral("grupos"));
            for (const ValorJson &i : g->itens) {
                exigeTipo(i, ValorJson::Tipo::Objeto, QStringLiteral("grupo"));
                confereMembros(i, {"nome", "expressao", "cabecalho", "rodape"});
                GrupoLayout grupo;
                // A group's name is optional and is not added to m_nomesBandas, so groups can
                // share names, but not their header and footer bands.
                grupo.nome = texto(i, "nome");
                m_onde = QStringLiteral("grupo \"%1\" da banda \"%2\"").arg(grupo.nome, self->nome);
                const QString e = texto(i, "expressao");
                if (e.isEmpty())
                    falha(QStringLiteral("grupo sem \"expressao\""));
                grupo.expressao = compila(e, QStringLiteral("expressao"));
                const QString ondeGrupo = m_onde;
                if (const ValorJson *c = membro(i, "cabecalho")) {
                    ++m_contaBandas;
                    grupo.cabecalho = leFilha(*c, BandaLayout::Tipo::CabecalhoGrupo, self);
                    m_onde = ondeGrupo;
                }
                if (const ValorJson *r = membro(i, "rodape")) {
                    ++m_contaBandas;
                    grupo.rodape = leFilha(*r, BandaLayout::Tipo::RodapeGrupo, self);
                }
                banda->grupos.push_back(std::move(grupo));
                m_onde = ondeBanda;
            }
        }
        if (const ValorJson *d = membro(b, "detalhes")) {
            exigeTipo(*d, ValorJson::Tipo::Vetor, QStringLiteral("detalhes"));
            for (const ValorJson &i : d->itens) {
                // Each detail is read as a full data band with this band as its dono, so a detail
                // can have its own headers, groups and details in turn. Its "tipo" may be left out
                // or be "dados".
                m_onde = QStringLiteral("detalhe %1 da banda \"%2\"")
                             .arg(banda->detalhes.size() + 1)
                             .arg(self->nome);
                ++m_contaBandas;
                exigeTipo(i, ValorJson::Tipo::Objeto, QStringLiteral("detalhe"));
                const QString t = texto(i, "tipo");
                if (!t.isEmpty() && t != QLatin1String("dados"))
                    falha(QStringLiteral("tipo de banda desconhecido \"%1\"").arg(t));
                banda->detalhes.push_back(leBanda(i, BandaLayout::Tipo::Dados, self));
                m_onde = ondeBanda;
            }
        }
        return banda;
    }

    std::unique_ptr<BandaLayout>
    leFilha(const ValorJson &b, BandaLayout::Tipo tipo, const BandaLayout *dono)
    {
        exigeTipo(b, ValorJson::Tipo::Objeto, QStringLiteral("banda"));
        // "tipo" is optional in a child band. When it is given, it must match where the band sits:
        // a "rodape" marked "cabecalhoDados" is refused.
        if (const QString t = texto(b, "tipo"); !t.isEmpty()) {
            static const QHash<BandaLayout::Tipo, QString> nomes = {
                {BandaLayout::Tipo::CabecalhoDados, QStringLiteral("cabecalhoDados")},
                {BandaLayout::Tipo::RodapeDados, QStringLiteral("rodapeDados")},
                {BandaLayout::Tipo::CabecalhoGrupo, QStringLiteral("cabecalhoGrupo")},
                {BandaLayout::Tipo::RodapeGrupo, QStringLiteral("rodapeGrupo")},
            };
            if (t != nomes.value(tipo))
                falha(QStringLiteral("tipo de banda desconhecido \"%1\"").arg(t));
        }
        return leBanda(b, tipo, dono);
    }

    // An unnamed object is called "Objeto" plus its 1-based place in the band. m_onde gets the
    // object's name added, and the caller restores it. "tipo" is required, because an empty text
    // is not in the table.
    ObjetoLayout leObjeto(const ValorJson &o, int n)
    {
        exigeTipo(o, ValorJson::Tipo::Objeto, QStringLiteral("objeto"));
        ObjetoLayout obj;
        obj.nome = texto(o, "nome");
        if (obj.nome.isEmpty())
            obj.nome = QStringLiteral("Objeto%1").arg(n);
        m_onde = QStringLiteral("%1, objeto \"%2\"").arg(m_onde, obj.nome);
        const QString t = texto(o, "tipo");
        static const QHash<QString, ObjetoLayout::Tipo> tipos = {
            {QStringLiteral("texto"), ObjetoLayout::Tipo::Texto},
            {QStringLiteral("linha"), ObjetoLayout::Tipo::Linha},
            {QStringLiteral("retangulo"), ObjetoLayout::Tipo::Retangulo},
            {QStringLiteral("figura"), ObjetoLayout::Tipo::Figura},
        };
        if (!tipos.contains(t))
            falha(QStringLiteral("tipo de objeto desconhecido \"%1\"").arg(t));
        obj.tipo = tipos.value(t);
        confereMembros(o, {"tipo",     "nome",          "x",           "y",
                           "largura",  "altura",        "texto",       "formato",
                           "fonte",    "cor",           "alinhamento", "vertical",
                           "quebra",   "estica",        "bordas",      "larguraBorda",
                           "corBorda", "preenchimento", "imagem",      "mantemProporcao"});
        // A line runs from (x, y) by (largura, altura): either may be zero or negative.
        const bool linha = obj.tipo == ObjetoLayout::Tipo::Linha;
        // Only a line may have a negative size, down to minus the largest measure. Positions and
        // the sizes of other objects run from 0 to 1000.
        const double minimo = linha ? -medidaMaxima : 0;
        obj.caixa = QRectF(numero(o, "x", 0, 0, medidaMaxima),
                           numero(o, "y", 0, 0, medidaMaxima),
                           numero(o, "largura", 0, minimo, medidaMaxima),
                           numero(o, "altura", 0, minimo, medidaMaxima));
        // An object's font starts from the page font, not from any setting of its band.
        obj.fonte = fonte(o, m_l.m_pagina.fonte);
        obj.cor = cor(o, "cor", Qt::black);
        obj.corBorda = cor(o, "corBorda", Qt::black);
        obj.preenchimento = cor(o, "preenchimento", QColor());
        obj.larguraBorda = numero(o, "larguraBorda", 0.2, 0, 20);
        obj.quebra = logico(o, "quebra", false);
        obj.estica = logico(o, "estica", false);
        obj.mantemProporcao = logico(o, "mantemProporcao", true);
        // When "bordas" is missing, a rectangle gets all four borders and every other object gets
        // none.
        obj.bordas = leBordas(o, obj.tipo == ObjetoLayout::Tipo::Retangulo);
        obj.alinhamento = leAlinhamento(o);
        if (obj.tipo == ObjetoLayout::Tipo::Texto) {
            // A template compile error keeps the position given by ModeloTexto, and the message
            // gains the object's location.
            try {
                obj.modelo = ModeloTexto::compila(texto(o, "texto"));
            } catch (const Erro &e) {
                falha(e.texto());
            }
            try {
                obj.formato = FormatoExibicao::le(texto(o, "formato"));
            } catch (const Erro &e) {
                falha(e.texto());
            }
            // Only a "registro:" format can be invalid, when it names no known number column.
            if (!obj.formato.valido())
                falha(QStringLiteral("formato de número desconhecido \"%1\"")
                          .arg(texto(o, "formato")));
            confereIntrospeccao(*obj.modelo);
        }
        // "imagem" is refused on anything but a figure. A figure without it keeps an empty figura.
        if (const QString img = texto(o, "imagem"); !img.isEmpty()) {
            if (obj.tipo != ObjetoLayout::Tipo::Figura)
                falha(QStringLiteral("\"imagem\" só vale para figuras"));
            const QByteArray bytes = QByteArray::fromBase64(img.toLatin1());
            if (!obj.figura.loadFromData(bytes))
                falha(QStringLiteral("imagem ilegível (PNG ou JPEG em base64)"));
        }
        return obj;
    }

    // Either "todas", "nenhuma", or a list of sides. A side listed twice does no harm because the
    // flags are OR-ed. An empty list means no borders.
    int leBordas(const ValorJson &o, bool padraoTodas) const
    {
        const ValorJson *v = membro(o, "bordas");
        const int todas = BordaEsquerda | BordaTopo | BordaDireita | BordaBase;
        if (!v)
            return padraoTodas ? todas : BordaNenhuma;
        if (v->tipo == ValorJson::Tipo::Texto) {
            if (v->texto == QLatin1String("todas"))
                return todas;
            if (v->texto == QLatin1String("nenhuma"))
                return BordaNenhuma;
            falha(QStringLiteral("bordas desconhecidas \"%1\"").arg(v->texto));
        }
        exigeTipo(*v, ValorJson::Tipo::Vetor, QStringLiteral("bordas"));
        int r = BordaNenhuma;
        static const QHash<QString, int> nomes = {{QStringLiteral("esquerda"), BordaEsquerda},
                                                  {QStringLiteral("topo"), BordaTopo},
                                                  {QStringLiteral("direita"), BordaDireita},
                                                  {QStringLiteral("base"), BordaBase}};
        for (const ValorJson &i : v->itens) {
            exigeTipo(i, ValorJson::Tipo::Texto, QStringLiteral("bordas"));
            if (!nomes.contains(i.texto))
                falha(QStringLiteral("borda desconhecida \"%1\"").arg(i.texto));
            r |= nomes.value(i.texto);
        }
        return r;
    }

    // A missing alignment gives left and top. The two flags are combined into one value.
    Qt::Alignment leAlinhamento(const ValorJson &o) const
    {
        static const QHash<QString, Qt::Alignment> horizontal = {
            {QStringLiteral("esquerda"), Qt::AlignLeft},
            {QStringLiteral("centro"), Qt::AlignHCenter},
            {QStringLiteral("direita"), Qt::AlignRight},
            {QStringLiteral("justificado"), Qt::AlignJustify}};
        static const QHash<QString, Qt::Alignment> vertical = {
            {QStringLiteral("topo"), Qt::AlignTop},
            {QStringLiteral("meio"), Qt::AlignVCenter},
            {QStringLiteral("base"), Qt::AlignBottom}};
        const QString h = texto(o, "alinhamento");
        const QString v = texto(o, "vertical");
        if (!h.isEmpty() && !horizontal.contains(h))
            falha(QStringLiteral("alinhamento desconhecido \"%1\"").arg(h));
        if (!v.isEmpty() && !vertical.contains(v))
            falha(QStringLiteral("alinhamento vertical desconhecido \"%1\"").arg(v));
        return horizontal.value(h, Qt::AlignLeft) | vertical.value(v, Qt::AlignTop);
    }

    // The message names the member, such as "visivel" or "expressao", and keeps the compiler's
    // text. Since falha never returns, nothing follows the catch.
    Expressao compila(const QString &texto, const QString &membroNome)
    {
        try {
            Expressao e = Expressao::compila(texto);
            confereIntrospeccao(e);
            return e;
        } catch (const Erro &e) {
            falha(QStringLiteral("\"%1\": %2").arg(membroNome, e.texto()));
        }
    }

    // Variables are checked at once; band names of aggregates once every band is known.
    template<typename T> void confereIntrospeccao(const T &e)
    {
        for (const QString &v : e.variaveis())
            if (!m_l.m_variaveis.contains(v, Qt::CaseInsensitive))
                falha(QStringLiteral("variável desconhecida \"%1\"").arg(v));
        for (const Agregado &a : e.agregados())
            if (!a.banda.isEmpty())
                m_bandasCitadas.append({m_onde, a.banda});
    }

    // Runs once every band is known, so an aggregate may cite a band that comes later in the file.
    // The cited band must exist, matched without regard to case, and be a data band, which
    // includes details. A header or footer name is refused. The first failure stops the read.
    void confereExpressoes()
    {
        for (const auto &[onde, nome] : std::as_const(m_bandasCitadas)) {
            const BandaLayout *b = m_l.banda(nome);
            if (!b || b->tipo != BandaLayout::Tipo::Dados) {
                m_onde = onde;
                falha(QStringLiteral("banda de dados desconhecida \"%1\"").arg(nome));
            }
        }
    }

    // m_nomesBandas holds the upper-cased names seen so far; m_bandasCitadas holds pairs of
    // (where, band name) waiting for confereExpressoes.
    Layout &m_l;
    QString m_arquivo;
    QString m_onde;
    int m_contaBandas = 0;
    QSet<QString> m_nomesBandas;
    QList<QPair<QString, QString>> m_bandasCitadas;
};

Layout::Layout() = default;
Layout::~Layout() = default;
// Moving a Layout keeps every dono pointer valid, because the bands are owned through unique_ptr
// and stay where they are.
Layout::Layout(Layout &&) noexcept = default;
Layout &Layout::operator=(Layout &&) noexcept = default;

// m_arquivo is set before reading. If the reader throws, the partly filled Layout is discarded
// with the exception.
Layout Layout::le(const QByteArray &json, const QString &arquivo)
{
    Layout l;
    l.m_arquivo = arquivo;
    LeitorLayout(l, arquivo).le(json);
    return l;
}

// Messages name only the file, not its full path. The size is checked before anything is read, so
// a file larger than 16 MiB is never loaded.
Layout Layout::carrega(const QString &caminho)
{
    const QString nome = QFileInfo(caminho).fileName();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroLayout(
            QStringLiteral("Layout \"%1\": arquivo não encontrado ou ilegível").arg(nome));
    // Layouts are a few kilobytes; a huge file is not one.
    constexpr qint64 tamanhoMaximo = 16 * 1024 * 1024;
    if (f.size() > tamanhoMaximo)
        throw ErroLayout(QStringLiteral("Layout \"%1\": arquivo grande demais").arg(nome));
    return le(f.readAll(), nome);
}

// Builds a new list on each call, parents before children: title, page header, then each data band
// followed by its header, footer, each group's header and footer, and its details (recursively),
// then summary and page footer. Missing bands are skipped. std::function lets the lambda call
// itself.
QList<const BandaLayout *> Layout::bandas() const
{
    QList<const BandaLayout *> r;
    std::function<void(const BandaLayout *)> junta = [&](const BandaLayout *b) {
        if (!b)
            return;
        r << b;
        junta(b->cabecalho.get());
        junta(b->rodape.get());
        for (const GrupoLayout &g : b->grupos) {
            junta(g.cabecalho.get());
            junta(g.rodape.get());
        }
        for (const auto &d : b->detalhes)
            junta(d.get());
    };
    junta(m_titulo.get());
    junta(m_cabecalhoPagina.get());
    for (const auto &d : m_dados)
        junta(d.get());
    junta(m_resumo.get());
    junta(m_rodapePagina.get());
    return r;
}

// A linear search over bandas(), comparing names without regard to case; it returns the first
// match, or null.
const BandaLayout *Layout::banda(const QString &nome) const
{
    for (const BandaLayout *b : bandas())
        if (b->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

// Headers, footers and group bands give their owning data band, and a data band (a detail
// included) gives itself. Null and the top-level non-data bands give null.
const BandaLayout *Layout::bandaDeDados(const BandaLayout *b)
{
    if (!b)
        return nullptr;
    switch (b->tipo) {
    case BandaLayout::Tipo::Dados:
        return b;
    case BandaLayout::Tipo::CabecalhoDados:
    case BandaLayout::Tipo::RodapeDados:
    case BandaLayout::Tipo::CabecalhoGrupo:
    case BandaLayout::Tipo::RodapeGrupo:
        return b->dono;
    default:
        return nullptr;
    }
}
