// Prepared pages of small layouts: nesting, groups, stretching, keep-together, page numbers,
// and the messages of layouts that cannot be used.
#include "db/dataset/DataSet.h"
#include "reports/motor/Medidas.h"
#include "reports/motor/Relatorio.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTextLayout>

namespace {

// The fixed file name "teste.json" is what LayoutRecusado expects to find in every error message.
// Parse errors throw from here, before any Relatorio exists.
std::shared_ptr<const Layout> layoutDe(const QString &json)
{
    return std::make_shared<const Layout>(Layout::le(json.toUtf8(), QStringLiteral("teste.json")));
}

// A text object of one line, `altura` mm tall.
QString texto(const QString &nome, const QString &t, int altura = 5, const QString &extra = {})
{
    // The text t is inserted verbatim, so it must already be valid inside a JSON string. Any extra
    // is appended after a comma as raw JSON members, such as a "formato".
    return QStringLiteral(R"({"tipo":"texto","nome":"%1","largura":80,"altura":%2,"texto":"%3"%4})")
        .arg(nome)
        .arg(altura)
        .arg(t, extra.isEmpty() ? QString() : QStringLiteral(",") + extra);
}

// Each row's values are matched to campos by position.
LinhasRelatorio linhas(const QStringList &campos, const QList<QVector<QVariant>> &l)
{
    return LinhasRelatorio{campos, l};
}

// Which page (1-based) shows a text first; 0 when none.
int paginaDe(const PaginasPreparadas &p, const QString &t)
{
    // Pages are scanned in order, and a text must equal a whole entry of textos(), not just part
    // of one.
    for (int i = 0; i < p.quantas(); ++i)
        if (p.paginas[i].textos().contains(t))
            return i + 1;
    return 0;
}

// A page 100 x 60 mm with 10 mm margins: 40 mm of body.
const QString paginaPequena = QStringLiteral(
    R"("pagina":{"largura":100,"altura":60,"margens":{"esquerda":10,"topo":10,"direita":10,"base":10}})");

// Master (in-memory dataset) with operations and payments, the operations with their
// classifications: two sibling details and a sub-detail. Master 2 has no payments.
class MestreDetalhe : public testing::Test
{
protected:
    // The master is a ClientDataSet rather than in-memory lines, so the binding of both kinds of
    // source is exercised. Its fields must be defined before criaDataSet, and each
    // append/setValor/post adds one record (ID 1, then 2).
    MestreDetalhe()
    {
        mestre.defineCampos({{QStringLiteral("ID"), QMetaType::Int}});
        mestre.criaDataSet();
        for (int id : {1, 2}) {
            mestre.append();
            mestre.setValor(QStringLiteral("ID"), id);
            mestre.post();
        }
    }

    // The Mestre band has two sibling details, Ops (with the sub-detail Enq) and Pags. The flag
    // pagamentosSeVazio becomes Pags's imprimeSeVazio. O and P are linked to M by ID, and E to O
    // by ID and OP. So master 2 gets one operation with E3 and no payments.
    std::unique_ptr<Relatorio> relatorio(bool pagamentosSeVazio)
    {
        const QString json =
            QStringLiteral(R"({"bandas":[
          {"tipo":"dados","nome":"Mestre","fonte":"M","altura":5,"objetos":[%1],
           "detalhes":[
             {"nome":"Ops","fonte":"O","altura":5,
              "cabecalho":{"altura":5,"objetos":[%2]},
              "objetos":[%3],
              "detalhes":[{"nome":"Enq","fonte":"E","altura":5,"objetos":[%4]}]},
             {"nome":"Pags","fonte":"P","altura":5,"imprimeSeVazio":%5,
              "cabecalho":{"altura":5,"objetos":[%6]},
              "rodape":{"altura":5,"objetos":[%7]},
              "objetos":[%8]}]}]})")
                .arg(texto("tM", "M [<M.ID>]"),
                     texto("hO", "Operações"),
                     texto("tO", "op [<O.OP>]"),
                     texto("tE", "enq [<E.COD>]"),
                     pagamentosSeVazio ? "true" : "false",
                     texto("hP", "Pagamentos"),
                     texto("rP", "Total pago [SUM(<P.VALOR>)]", 5, R"("formato":"#,##0.00")"),
                     texto("tP", "pag [<P.NR>]"));
        auto r = std::make_unique<Relatorio>(layoutDe(json));
        r->vincula(QStringLiteral("M"), mestre);
        r->vincula(QStringLiteral("O"), linhas({"ID", "OP"}, {{1, 1}, {1, 2}, {2, 1}}));
        r->vincula(QStringLiteral("E"),
                   linhas({"ID", "OP", "COD"}, {{1, 1, "E1"}, {1, 2, "E2"}, {2, 1, "E3"}}));
        r->vincula(QStringLiteral("P"),
                   linhas({"ID", "NR", "VALOR"}, {{1, "P1", 1234.5}, {1, "P2", 2}}));
        r->ligaDetalhe(QStringLiteral("O"), QStringLiteral("M"), {"ID"}, {"ID"});
        r->ligaDetalhe(QStringLiteral("E"), QStringLiteral("O"), {"ID", "OP"}, {"ID", "OP"});
        r->ligaDetalhe(QStringLiteral("P"), QStringLiteral("M"), {"ID"}, {"ID"});
        return r;
    }

    // Bound by reference through vincula, so it must outlive every report built by relatorio().
    ClientDataSet mestre;
};

// The Pags footer sums only master 1's payments: 1234.5 + 2 = 1236.5, shown through "#,##0.00" as
// "1.236,50". Master 2 has no payments, and with imprimeSeVazio false neither the Pags header nor
// its footer prints for it.
TEST_F(MestreDetalhe, detalhesIrmaosESubdetalheSoComAsLinhasDoMestre)
{
    const PaginasPreparadas p = relatorio(false)->prepara();
    ASSERT_EQ(p.quantas(), 1);
    EXPECT_EQ(p.paginas[0].textos(),
              QStringList({"M 1",
                           "Operações",
                           "op 1",
                           "enq E1",
                           "op 2",
                           "enq E2",
                           "Pagamentos",
                           "pag P1",
                           "pag P2",
                           "Total pago 1.236,50",
                           "M 2",
                           "Operações",
                           "op 1",
                           "enq E3"}));
}

// With imprimeSeVazio true, master 2 also prints the Pags header and footer. The SUM over no rows
// shows as "0,00", so "Pagamentos" appears twice.
TEST_F(MestreDetalhe, cabecalhoERodapeDeDetalheVazioSoQuandoPedido)
{
    const PaginasPreparadas p = relatorio(true)->prepara();
    const QStringList t = p.paginas[0].textos();
    EXPECT_EQ(t.count("Pagamentos"), 2);
    EXPECT_EQ(t.mid(t.lastIndexOf("M 2")),
              QStringList({"M 2", "Operações", "op 1", "enq E3", "Pagamentos", "Total pago 0,00"}));
}

// Each link is refused at once: one names a field in neither source, one names a source "X" that
// was never bound, and one has field lists of different lengths.
TEST_F(MestreDetalhe, ligacaoAFonteOuCampoInexistenteRecusada)
{
    auto r = relatorio(false);
    EXPECT_THROW(r->ligaDetalhe("P", "M", {"NADA"}, {"ID"}), Erro);
    EXPECT_THROW(r->ligaDetalhe("P", "X", {"ID"}, {"ID"}), Erro);
    EXPECT_THROW(r->ligaDetalhe("P", "M", {"ID", "NR"}, {"ID"}), Erro);
}

// The SUM in the group header already holds the whole group (15 before rows 10 and 5). The row's
// SUM with 'relatório' keeps running across groups (10, 15, 22). COUNT in the group footer counts
// only that group's rows, while the summary covers all 3.
TEST(Grupos, somasNoCabecalhoENoRodapeDoGrupo)
{
    const QString json = QStringLiteral(R"({"bandas":[
      {"tipo":"dados","nome":"Itens","fonte":"V","altura":5,"objetos":[%1],
       "grupos":[{"nome":"PorGrupo","expressao":"<V.GRUPO>",
                  "cabecalho":{"altura":5,"objetos":[%2]},
                  "rodape":{"altura":5,"objetos":[%3]}}]},
      {"tipo":"resumo","altura":5,"objetos":[%4]}]})")
                             .arg(texto("tV", "[<V.VALOR>] acum [SUM(<V.VALOR>, '', 'relatório')]"),
                                  texto("hG", "[<V.GRUPO>] soma [SUM(<V.VALOR>)]"),
                                  texto("rG", "fim [<V.GRUPO>] [SUM(<V.VALOR>)] em [COUNT()]"),
                                  texto("tR", "Geral [SUM(<V.VALOR>)] em [COUNT()]"));
    Relatorio r(layoutDe(json));
    r.vincula("V", linhas({"GRUPO", "VALOR"}, {{"A", 10}, {"A", 5}, {"B", 7}}));
    EXPECT_EQ(r.prepara().paginas[0].textos(),
              QStringList({"A soma 15",
                           "10 acum 10",
                           "5 acum 15",
                           "fim A 15 em 2",
                           "B soma 7",
                           "7 acum 22",
                           "fim B 7 em 1",
                           "Geral 22 em 3"}));
}

// One record whose text has 30 lines must spill over at least three pages of 40 mm body. Every
// line must arrive once and in order, and every piece must stay between the top margin (10) and
// the body's bottom (60 - 10 = 50).
TEST(Paginacao, bandaEsticadaContinuaNaPaginaSeguinteSemPerderLinhas)
{
    QStringList todas;
    for (int i = 1; i <= 30; ++i)
        todas << QStringLiteral("linha %1").arg(i);
    const QString json = QStringLiteral(R"({%1,"bandas":[
      {"tipo":"titulo","altura":15,"objetos":[%2]},
      {"tipo":"dados","nome":"Obs","fonte":"V","altura":5,"estica":true,"objetos":[%3]}]})")
                             .arg(paginaPequena,
                                  texto("tT", "Título"),
                                  texto("tO", "[<V.OBS>]", 5, R"("estica":true,"quebra":true)"));
    Relatorio r(layoutDe(json));
    r.vincula("V", linhas({"OBS"}, {{todas.join('\n')}}));
    const PaginasPreparadas p = r.prepara();
    ASSERT_GE(p.quantas(), 3);
    QStringList lidas;
    for (const PaginaPreparada &pg : p.paginas) {
        for (const ItemPreparado *it : pg.itensDe("tO")) {
            lidas << it->linhas;
            // The 1e-6 tolerance absorbs floating-point error in the millimetre positions.
            EXPECT_LE(it->caixa.bottom(), 50 + 1e-6) << "past the page's body";
            EXPECT_GE(it->caixa.top(), 10 - 1e-6);
        }
    }
    EXPECT_EQ(lidas, todas);
    // The first part starts below the title, on the title's page.
    ASSERT_FALSE(p.paginas[0].itensDe("tO").isEmpty());
    // The first piece starts at 10 mm margin + 15 mm title = 25 mm.
    EXPECT_NEAR(p.paginas[0].itensDe("tO").first()->caixa.top(), 25, 1e-6);
}

struct CasoJunto
{
    const char *nome;
    bool mantemJunto;
    // The page (1-based) on which "M 2" must first appear.
    int paginaDoMestre2;
};
class MantemJunto : public testing::TestWithParam<CasoJunto>
{
};

// Each master prints 10 mm and two details of 10 mm: the second block no longer fits after
// the first (30 of 40 mm used).
TEST_P(MantemJunto, blocoQueNaoCabeComecaNaPaginaSeguinte)
{
    // Each block is 10 + 2 × 10 = 30 mm, and the body is 40 mm. After block 1 only 10 mm are left,
    // room for "M 2" alone. Without mantemJunto "M 2" stays on page 1 and its details go to page
    // 2; with it the whole block moves to page 2.
    const QString json = QStringLiteral(R"({%1,"bandas":[
      {"tipo":"dados","nome":"Mestre","fonte":"M","altura":10,"mantemJunto":%2,"objetos":[%3],
       "detalhes":[{"nome":"Det","fonte":"D","altura":10,"objetos":[%4]}]}]})")
                             .arg(paginaPequena,
                                  GetParam().mantemJunto ? "true" : "false",
                                  texto("tM", "M [<M.ID>]", 10),
                                  texto("tD", "D [<D.ID>].[<D.N>]", 10));
    Relatorio r(layoutDe(json));
    r.vincula("M", linhas({"ID"}, {{1}, {2}}));
    r.vincula("D", linhas({"ID", "N"}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    r.ligaDetalhe("D", "M", {"ID"}, {"ID"});
    const PaginasPreparadas p = r.prepara();
    EXPECT_EQ(paginaDe(p, "M 2"), GetParam().paginaDoMestre2);
    EXPECT_EQ(paginaDe(p, "D 2.1"), 2);
    EXPECT_EQ(paginaDe(p, "D 2.2"), 2);
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         MantemJunto,
                         testing::Values(CasoJunto{"junto", true, 2},
                                         CasoJunto{"separado", false, 1}),
                         [](const auto &i) { return i.param.nome; });

// The page header comes first and the band header is repeated, so each page must start with both.
// [TotalPages#] needs the final count, so page 1 already says "de 4".
TEST(Paginacao, paginaNDeNEmTodasEOCabecalhoRepetido)
{
    const QString json = QStringLiteral(R"({%1,"bandas":[
      {"tipo":"cabecalhoPagina","altura":5,"objetos":[%2]},
      {"tipo":"dados","nome":"Itens","fonte":"V","altura":5,"objetos":[%3],
       "cabecalho":{"altura":5,"repeteNaNovaPagina":true,"objetos":[%4]}},
      {"tipo":"rodapePagina","altura":5,"objetos":[%5]}]})")
                             .arg(paginaPequena,
                                  texto("tC", "Relatório"),
                                  texto("tV", "item [<V.N>]"),
                                  texto("tH", "Itens"),
                                  texto("tP", "Página [Page#] de [TotalPages#]"));
    QList<QVector<QVariant>> l;
    for (int i = 1; i <= 20; ++i)
        l << QVector<QVariant>{i};
    Relatorio r(layoutDe(json));
    r.vincula("V", linhas({"N"}, l));
    const PaginasPreparadas p = r.prepara();
    // 40 mm less header, repeated header and footer: 5 items a page.
    ASSERT_EQ(p.quantas(), 4);
    QStringList itens;
    for (int i = 0; i < p.quantas(); ++i) {
        const QStringList t = p.paginas[i].textos();
        EXPECT_EQ(t.mid(0, 2), QStringList({"Relatório", "Itens"})) << "page " << i + 1;
        EXPECT_EQ(t.last(), QStringLiteral("Página %1 de 4").arg(i + 1));
        const ItemPreparado *rodape = p.paginas[i].item("tP");
        ASSERT_TRUE(rodape);
        // The page footer sits at the body's bottom: 60 - 10 margin - 5 height = 45.
        EXPECT_NEAR(rodape->caixa.top(), 45, 1e-6) << "at the foot of the page";
        for (const QString &x : t)
            if (x.startsWith("item "))
                itens << x;
    }
    // All 20 items appear once across the pages, from first to last, with none lost at page
    // breaks.
    EXPECT_EQ(itens.size(), 20);
    EXPECT_EQ(itens.first(), "item 1");
    EXPECT_EQ(itens.last(), "item 20");
}

struct CasoBanda
{
    const char *nome;
    QString bandas; // the "bandas" list, over V (N 1 to 4) and D (N 2) linked by N
    // Expected texts of each page, in page order.
    QList<QStringList> paginas;
};
class OpcoesDeBanda : public testing::TestWithParam<CasoBanda>
{
};
// Only V's row N 2 has a matching D row, which the "imprimeSemDetalhes" case relies on.
TEST_P(OpcoesDeBanda, paginas)
{
    Relatorio r(
        layoutDe(QStringLiteral("{%1,\"bandas\":[%2]}").arg(paginaPequena, GetParam().bandas)));
    r.vincula("V", linhas({"N"}, {{1}, {2}, {3}, {4}}));
    r.vincula("D", linhas({"N"}, {{2}}));
    r.ligaDetalhe("D", "V", {"N"}, {"N"});
    QList<QStringList> paginas;
    for (const PaginaPreparada &p : r.prepara().paginas)
        paginas << p.textos();
    EXPECT_EQ(paginas, GetParam().paginas);
}
// Each item is 10 mm, so four items fill the 40 mm body exactly.
const QString item = texto("tV", "item [<V.N>]", 10);
// novaPagina starts each row on a new page, and visivel hides the row where N is 2. A 10 mm page
// footer leaves room for three items, and its SUM restarts each page: 1 + 2 + 3 = 6, then 4. With
// imprimeSemDetalhes false, only the master that has a detail row prints.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    OpcoesDeBanda,
    testing::Values(
        CasoBanda{"novaPagina",
                  R"({"tipo":"dados","fonte":"V","altura":10,"novaPagina":true,"objetos":[)" +
                      item + "]}",
                  {{"item 1"}, {"item 2"}, {"item 3"}, {"item 4"}}},
        CasoBanda{"visivel",
                  R"({"tipo":"dados","fonte":"V","altura":10,"visivel":"<V.N> <> 2","objetos":[)" +
                      item + "]}",
                  {{"item 1", "item 3", "item 4"}}},
        CasoBanda{"somaDaPaginaNoRodape",
                  R"({"tipo":"dados","fonte":"V","altura":10,"objetos":[)" + item +
                      R"(]},{"tipo":"rodapePagina","altura":10,"objetos":[)" +
                      texto("tS", "soma [SUM(<V.N>)]") + "]}",
                  {{"item 1", "item 2", "item 3", "soma 6"}, {"item 4", "soma 4"}}},
        CasoBanda{
            "semDetalhesFora",
            R"({"tipo":"dados","fonte":"V","altura":10,"imprimeSemDetalhes":false,"objetos":[)" +
                texto("tM", "M [<V.N>]") + R"(],"detalhes":[{"fonte":"D","altura":5,"objetos":[)" +
                texto("tD", "D [<D.N>]") + "]}]}",
            {{"M 2", "D 2"}}}),
    [](const auto &i) { return i.param.nome; });

TEST(Limites, detalhesSemLigacaoQueMultiplicamAsLinhasSaoRecusados)
{
    // Every V row under every V row under every V row: 4 + 16 + 64 bands.
    const QString d = R"({"tipo":"dados","fonte":"V","altura":1,"detalhes":[%1]})";
    Relatorio r(layoutDe(QStringLiteral(R"({"bandas":[%1]})")
                             .arg(QString(d).arg(QString(d).arg(QString(d).arg(""))))));
    r.vincula("V", linhas({"N"}, {{1}, {2}, {3}, {4}}));
    // The limit of 50 is below the 84 bands and must throw; 100 is above them and must pass.
    r.setLimiteBandas(50);
    EXPECT_THROW(r.prepara(), Erro);
    r.setLimiteBandas(100);
    EXPECT_EQ(r.prepara().quantas(), 1);
}

// 2,000 rows under each of 2,000 rows: four million bands. Refused from the row counts alone,
// before a band is built, the message saying how many rows the layout would print; the same
// detail linked to its master prints its own rows once and passes.
TEST(Limites, explosaoDeLinhasRecusadaAntesDasBandas)
{
    // 2000 rows, N from 0 to 1999, used for both master and detail.
    QList<QVector<QVariant>> mil;
    for (int i = 0; i < 2000; ++i)
        mil << QVector<QVariant>{i};
    const QString semLigacao = QStringLiteral(
        R"({"bandas":[{"tipo":"dados","fonte":"M","altura":1,"detalhes":[{"fonte":"D","altura":1}]}]})");
    Relatorio r(layoutDe(semLigacao));
    r.vincula("M", linhas({"N"}, mil));
    r.vincula("D", linhas({"N"}, mil));
    try {
        r.prepara();
        ADD_FAILURE() << "not refused";
    } catch (const Erro &e) {
        // The count quoted is 2000 masters + 2000 × 2000 details = 4,002,000 rows.
        EXPECT_TRUE(e.texto().contains(QStringLiteral("(até 4002000 linhas de dados)")))
            << e.texto().toStdString();
    }

    Relatorio ligado(layoutDe(semLigacao));
    ligado.vincula("M", linhas({"N"}, mil));
    ligado.vincula("D", linhas({"N"}, mil));
    // Linked by N, each master matches exactly one detail row: 2000 + 2000 = 4000 bands, which
    // fits under the limit of 4001.
    ligado.ligaDetalhe("D", "M", {"N"}, {"N"});
    ligado.setLimiteBandas(4001);
    EXPECT_NO_THROW(ligado.prepara());
}

// The lines of one paragraph as a layout of the whole paragraph breaks them.
QStringList quebraInteira(const QString &p, const QFont &fonte, double largura)
{
    // An image at 720 dots per inch serves as the paint device, so layout units are 25.4/720 mm.
    // The wrap mode breaks inside words longer than a line.
    QImage d(8, 8, QImage::Format_ARGB32);
    d.setDotsPerMeterX(qRound(720 / 0.0254));
    d.setDotsPerMeterY(qRound(720 / 0.0254));
    QTextLayout tl(p, fonte, &d);
    QTextOption op;
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    tl.setTextOption(op);
    tl.beginLayout();
    QStringList r;
    for (QTextLine l = tl.createLine(); l.isValid(); l = tl.createLine()) {
        // Millimetres become device dots: 20 mm is 20 / (25.4/720) ≈ 567 dots.
        l.setLineWidth(largura / (25.4 / 720));
        QString linha = p.mid(l.textStart(), l.textLength());
        // Trailing blanks are dropped from each line, as Medidas::linhas is expected to do.
        while (linha.endsWith(QLatin1Char(' ')))
            linha.chop(1);
        r << linha;
    }
    tl.endLayout();
    return r;
}

// Wrapping a paragraph piece by piece breaks it where a layout of the whole would: words,
// runs of blanks, words longer than a line, and texts many windows long.
TEST(Quebra, igualAoLayoutInteiro)
{
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSizeF(8);
    QString palavras;
    // The number i*37 % 1000 varies the word widths, and every ninth word (i % 9 == 0) is followed
    // by three extra blanks to test runs of blanks.
    for (int i = 0; i < 400; ++i)
        palavras += QStringLiteral("palavra%1 ").arg(i * 37 % 1000) +
                    (i % 9 == 0 ? QStringLiteral("   ") : QString());
    // A single word of 3000 characters, longer than any line at these widths, so it must be broken
    // inside the word.
    const QString longa = QString(3000, QLatin1Char('x'));
    for (const QString &t : {palavras,
                             longa,
                             QStringLiteral("curta ") + longa + QStringLiteral(" fim"),
                             palavras + longa + palavras}) {
        for (double largura : {20.0, 57.5, 180.0})
            EXPECT_EQ(Medidas::linhas(t, fonte, largura, true), quebraInteira(t, fonte, largura))
                << t.size() << " chars at " << largura << " mm";
    }
}

// A text holding more than a page can show is cut there with a mark; the stretched object of
// a 320,000-character word then runs over the pages it needs, the last line ending in the mark.
TEST(Quebra, textoAlemDaPaginaCortadoComMarca)
{
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSizeF(8);
    // The count of characters that fit in 80 × 40 mm; the bounds only check that it is of a
    // plausible size.
    const qsizetype pagina = Medidas::caracteresPorPagina(fonte, 80, 40);
    EXPECT_GT(pagina, 200);
    EXPECT_LT(pagina, 10000);
    const QString longa = QString(320000, QLatin1Char('y'));
    // corta keeps the first pagina characters and appends marcaCorte, while a text no longer than
    // the limit (3 of 3) is returned unchanged.
    EXPECT_EQ(Medidas::corta(longa, pagina),
              QString(pagina, QLatin1Char('y')) + Medidas::marcaCorte);
    EXPECT_EQ(Medidas::corta(QStringLiteral("abc"), 3), QStringLiteral("abc"));

    Relatorio r(layoutDe(
        QStringLiteral(R"({%1,"bandas":[{"tipo":"dados","fonte":"V","altura":5,"estica":true,)"
                       R"("objetos":[{"tipo":"texto","nome":"t","largura":60,"altura":5,)"
                       R"("quebra":true,"estica":true,"texto":"[<V.T>]"}]}]})")
            .arg(paginaPequena)));
    r.vincula("V", linhas({"T"}, {{longa}}));
    const PaginasPreparadas pp = r.prepara();
    QString lido;
    for (const PaginaPreparada &pg : pp.paginas)
        for (const ItemPreparado *it : pg.itensDe("t"))
            lido += it->linhas.join(QString());
    EXPECT_TRUE(lido.endsWith(Medidas::marcaCorte.trimmed())) << lido.right(20).toStdString();
    // Fewer than 20,000 characters reaching the pages shows that the 320,000-character text was
    // cut before layout.
    EXPECT_LT(lido.size(), 20000);
}

struct CasoNulo
{
    const char *nome;
    bool converte;
    QString esperado;
};
class Nulos : public testing::TestWithParam<CasoNulo>
{
};
// The VALOR field is null. With setConverteNulos(true), the null counts as 0 and "[<V.VALOR> + 1]"
// gives "1"; with it false, the result is empty.
TEST_P(Nulos, opcaoDaExecucaoChegaAsExpressoes)
{
    const QString json = QStringLiteral(R"({"bandas":[
      {"tipo":"dados","nome":"Itens","fonte":"V","altura":5,"objetos":[%1]}]})")
                             .arg(texto("tV", "[<V.VALOR> + 1]"));
    Relatorio r(layoutDe(json));
    r.vincula("V", linhas({"VALOR"}, {{QVariant()}}));
    r.setConverteNulos(GetParam().converte);
    EXPECT_EQ(r.prepara().paginas[0].textos(), QStringList{GetParam().esperado});
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         Nulos,
                         testing::Values(CasoNulo{"convertidos", true, "1"},
                                         CasoNulo{"mantidos", false, ""}),
                         [](const auto &i) { return i.param.nome; });

TEST(Figuras, figuraNomeadaMantemAProporcaoEVariavelDefinida)
{
    const QString json = QStringLiteral(R"({"variaveis":["ADQUIRENTE"],"bandas":[
      {"tipo":"titulo","altura":20,"objetos":[
        {"tipo":"figura","nome":"Picture","x":0,"y":0,"largura":40,"altura":20},
        {"tipo":"retangulo","nome":"Moldura","x":0,"y":0,"largura":40,"altura":20},
        {"tipo":"linha","nome":"Traco","x":0,"y":20,"largura":80,"altura":0},
        %1]}]})")
                             .arg(texto("tA", "Adquirente: [<ADQUIRENTE>]"));
    // "ADQUIRENTE" is declared under "variaveis", which lets [<ADQUIRENTE>] resolve; without the
    // declaration, preparing would fail with "variável desconhecida".
    Relatorio r(layoutDe(json));
    QImage quadrada(100, 100, QImage::Format_RGB32);
    quadrada.fill(Qt::red);
    EXPECT_TRUE(r.defineFigura("Picture", quadrada));
    // defineFigura returns false for a name that no figure object in the layout has.
    EXPECT_FALSE(r.defineFigura("Logo", quadrada));
    r.defineVariavel("ADQUIRENTE", "ACME");
    const PaginasPreparadas p = r.prepara();
    const ItemPreparado *f = p.paginas[0].item("Picture");
    ASSERT_TRUE(f);
    // The image is kept at its own pixel size, and only its target area is scaled.
    EXPECT_EQ(f->figura.size(), QSize(100, 100));
    // 20 x 20 mm centred in the 40 x 20 mm box, 10 mm from the page's corner.
    EXPECT_EQ(f->areaFigura, QRectF(20, 10, 20, 20));
    EXPECT_EQ(p.paginas[0].item("Moldura")->bordas,
              BordaEsquerda | BordaTopo | BordaDireita | BordaBase);
    // The line at y 20 from x 0, 80 mm long, shifted by the 10 mm margins, goes from (10,30) to
    // (90,30).
    EXPECT_EQ(p.paginas[0].item("Traco")->linha, QLineF(10, 30, 90, 30));
    EXPECT_EQ(p.paginas[0].textos(), QStringList{"Adquirente: ACME"});
    r.limpaVariaveis();
    // After limpaVariaveis the declared variable prints as empty rather than being refused.
    EXPECT_EQ(r.prepara().paginas[0].textos(), QStringList{"Adquirente: "});
}

struct CasoErro
{
    const char *nome;
    QString json;
    QStringList trechos; // every one must be in the message
};
class LayoutRecusado : public testing::TestWithParam<CasoErro>
{
};

// Refused when read or, for fields and sources, when prepared against the bound data; the
// message names the file and the object.
TEST_P(LayoutRecusado, mensagemNomeiaArquivoEObjeto)
{
    // The Relatorio is built inside the try because read errors throw from layoutDe, while field
    // and source errors throw only at prepara. Only ErroLayout is caught, so any other exception
    // fails the test.
    QString mensagem;
    try {
        Relatorio r(layoutDe(GetParam().json));
        r.vincula("V", linhas({"GRUPO", "VALOR"}, {{"A", 1}}));
        r.prepara();
    } catch (const ErroLayout &e) {
        mensagem = e.texto();
    }
    ASSERT_FALSE(mensagem.isEmpty()) << "accepted";
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Layout \"teste.json\"")))
        << mensagem.toStdString();
    for (const QString &t : GetParam().trechos)
        EXPECT_TRUE(mensagem.contains(t)) << mensagem.toStdString();
}
// An unclosed band prefix; each case appends its own members and closes it with "}]}".
const QString dados =
    QStringLiteral(R"({"bandas":[{"tipo":"dados","nome":"Itens","fonte":"V","altura":5)");
// The messages locate the fault by band number or band name, detail index, object name or group
// name. Also refused are a misspelt member ("alturra"), a missing "bandas" list, margins that
// leave no width (20 - 10 - 10 = 0) and a repeated band name.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    LayoutRecusado,
    testing::Values(
        CasoErro{"jsonInvalido", R"({"bandas":[{"tipo":"dados",)", {"JSON inválido"}},
        CasoErro{"tipoDeBandaDesconhecido",
                 R"({"bandas":[{"tipo":"cabecalhoX","altura":5}]})",
                 {"banda 1", "tipo de banda desconhecido \"cabecalhoX\""}},
        CasoErro{"tipoDeDetalheDesconhecido",
                 dados + R"(,"detalhes":[{"tipo":"grafico","fonte":"V"}]}]})",
                 {"detalhe 1 da banda \"Itens\"", "tipo de banda desconhecido \"grafico\""}},
        CasoErro{"tipoDeObjetoDesconhecido",
                 dados + R"(,"objetos":[{"tipo":"grafico","nome":"G1"}]}]})",
                 {"banda \"Itens\", objeto \"G1\"", "tipo de objeto desconhecido"}},
        CasoErro{"campoDesconhecido",
                 dados + R"(,"objetos":[{"tipo":"texto","nome":"tV","texto":"[<V.NADA>]"}]}]})",
                 {"banda \"Itens\", objeto \"tV\"", "campo desconhecido \"V.NADA\""}},
        CasoErro{"campoDeFonteNaoVinculada",
                 dados + R"(,"objetos":[{"tipo":"texto","nome":"tV","texto":"[<X.A>]"}]}]})",
                 {"objeto \"tV\"", "fonte de dados desconhecida \"X\""}},
        CasoErro{"bandaDeFonteNaoVinculada",
                 R"({"bandas":[{"tipo":"dados","nome":"Outra","fonte":"X"}]})",
                 {"banda \"Outra\"", "fonte de dados desconhecida \"X\""}},
        CasoErro{"campoNoGrupo",
                 dados + R"(,"grupos":[{"nome":"G","expressao":"<V.NADA>"}]}]})",
                 {"grupo \"G\"", "campo desconhecido \"V.NADA\""}},
        CasoErro{"variavelNaoDeclarada",
                 dados + R"(,"objetos":[{"tipo":"texto","nome":"tV","texto":"[<ADQ>]"}]}]})",
                 {"objeto \"tV\"", "variável desconhecida \"ADQ\""}},
        CasoErro{
            "bandaDesconhecidaNaSoma",
            dados +
                R"(,"objetos":[{"tipo":"texto","nome":"tV","texto":"[SUM(<V.VALOR>, 'Nada')]"}]}]})",
            {"objeto \"tV\"", "banda de dados desconhecida \"Nada\""}},
        CasoErro{
            "numeroDeColunaDesconhecida",
            dados +
                R"(,"objetos":[{"tipo":"texto","nome":"tV","texto":"[<V.GRUPO>]","formato":"registro:NR_NF"}]}]})",
            {"objeto \"tV\"", "formato de número desconhecido \"registro:NR_NF\""}},
        CasoErro{"expressaoInvalida",
                 dados + R"(,"objetos":[{"tipo":"texto","nome":"tV","texto":"[IIF(]"}]}]})",
                 {"objeto \"tV\""}},
        CasoErro{"membroDesconhecido",
                 dados + R"(,"alturra":5}]})",
                 {"banda \"Itens\"", "membro desconhecido \"alturra\""}},
        CasoErro{"semBandas", R"({"pagina":{}})", {"falta a lista \"bandas\""}},
        CasoErro{"margensSemEspaco",
                 R"({"pagina":{"largura":20,"margens":{"esquerda":10,"direita":10}},"bandas":[]})",
                 {"página", "margens"}},
        CasoErro{
            "nomeDeBandaRepetido",
            R"({"bandas":[{"tipo":"dados","nome":"A","fonte":"V"},{"tipo":"dados","nome":"A","fonte":"V"}]})",
            {"nome de banda repetido \"A\""}}),
    [](const auto &i) { return i.param.nome; });

TEST(LayoutArquivo, arquivoAusenteNomeadoNaMensagem)
{
    try {
        // Layout::carrega on a path that does not exist must throw ErroLayout naming the file.
        Layout::carrega(QStringLiteral("/nao/existe/Conf_RAS.json"));
        FAIL() << "accepted";
    } catch (const ErroLayout &e) {
        EXPECT_TRUE(e.texto().contains("Conf_RAS.json")) << e.texto().toStdString();
    }
    // What a runner prepares instead: one blank page.
    const PaginasPreparadas vazio = Relatorio(std::make_shared<const Layout>()).prepara();
    ASSERT_EQ(vazio.quantas(), 1);
    EXPECT_TRUE(vazio.paginas[0].itens.isEmpty());
    // A default Layout prepares one empty page of 210 × 297 mm.
    EXPECT_EQ(vazio.paginas[0].tamanho, QSizeF(210, 297));
}

} // namespace
