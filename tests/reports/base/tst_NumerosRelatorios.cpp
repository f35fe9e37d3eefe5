// The records' numbers in every delivered layout that prints them: each shows the shape the
// editors show (FormataNumero), read back from the PDF the user saves, whole and apart from the
// next column.

#include "base/funcoes/FuncoesTexto.h"
#include "reports/motor/Medidas.h"
#include "reports/motor/Relatorio.h"
#include "tests/reports/apoio/RegistrosRelatorio.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The stored numbers (text, leading zeros the registry's) and how every screen shows them.
struct Numero
{
    // Field name as the layout's bridges call it, and as the Caso lists name it.
    const char *campo;
    // The text as stored, which the bridge row carries into the report.
    const char *guardado;
    // The masked form every layout must print for that stored text.
    const char *mostrado;
};
// The DI row shows the mask: "2400000011" prints as "24" / "0000001" - "1". The NBS row groups
// nine digits as 1.0101.11.00.
const Numero numeros[] = {
    {"NR_RAS", "0000004001", "00/00004001"},
    {"NR_RVS", "0000004002", "00/00004002"},
    {"NR_RP", "240000000012", "24/0000000012"},
    {"NR_RF", "240000000013", "24/0000000013"},
    {"NR_DI", "2400000011", "24/0000001-1"},
    {"NR_RE", "240000000011", "24/0000000011"},
    {"ID_NBS", "101011100", "1.0101.11.00"},
};

// A delivered layout's file name without ".json", and the fields of the table above that it is
// expected to print.
struct Caso
{
    const char *layout;
    QStringList campos; // the numbers it prints
};

// Prints the case by layout name in gtest output.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.layout;
}

class NumerosNosRelatorios : public testing::TestWithParam<Caso>
{
};

// Every bridge the layout reads, with one row: the numbers above, a date, an amount or a short
// text in the other fields, so that every band prints once.
QHash<QString, LinhasRelatorio> pontesDoLayout(const QString &arquivo)
{
    // A failed open only marks the test failed. The scan then runs over the empty text that
    // readAll gives, so no bridges are made.
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    const QString json = QString::fromUtf8(f.readAll());
    QHash<QString, QSet<QString>> campos;
    // Matches each <bridge.field> placeholder in the layout JSON. Group 1 is the bridge and group
    // 2 the field. The QSet drops a field written several times.
    static const QRegularExpression campo(QStringLiteral(R"re(<(\w+)\.(\w+)>)re"));
    for (auto m = campo.globalMatch(json); m.hasNext();) {
        const auto c = m.next();
        campos[c.captured(1)].insert(c.captured(2));
    }
    // A "fonte" entry names a bridge even when no placeholder uses it. operator[] inserts it with
    // an empty field set, so its band still gets a row.
    static const QRegularExpression fonte(QStringLiteral(R"re("fonte":\s*"(\w+)")re"));
    for (auto m = fonte.globalMatch(json); m.hasNext();)
        campos[m.next().captured(1)];

    // One LinhasRelatorio per bridge with exactly one row. Column names and values are appended in
    // the same loop, so they stay aligned whatever order the QSet yields.
    QHash<QString, LinhasRelatorio> r;
    for (auto i = campos.cbegin(); i != campos.cend(); ++i) {
        LinhasRelatorio l;
        QVector<QVariant> linha;
        for (const QString &c : i.value()) {
            l.campos << c;
            // Every field starts as "x". A listed number replaces it with its stored text. The
            // date and amount rules come after and override by prefix: DATA… or MIN becomes
            // 2024-01-10, and VR_…, VALOR, ID_OPERACAO… or ADITIVO becomes 1.
            QVariant v = QStringLiteral("x");
            for (const Numero &n : numeros)
                if (c == QLatin1String(n.campo))
                    v = QString::fromLatin1(n.guardado);
            if (c.startsWith(QLatin1String("DATA")) || c == QLatin1String("MIN"))
                v = QDate(2024, 1, 10);
            else if (c.startsWith(QLatin1String("VR_")) || c == QLatin1String("VALOR") ||
                     c.startsWith(QLatin1String("ID_OPERACAO")) || c == QLatin1String("ADITIVO"))
                v = 1;
            linha << v;
        }
        l.linhas << linha;
        r.insert(i.key(), l);
    }
    return r;
}

TEST_P(NumerosNosRelatorios, mostramOsNumerosComoOsEditores)
{
    // The same JSON is read twice: by Layout::carrega for the report, and by pontesDoLayout for
    // the bridges it needs.
    const QString arquivo = QStringLiteral(PRAVENTUM_RELATORIOS_ENTREGUES "/") +
                            QLatin1String(GetParam().layout) + QStringLiteral(".json");
    Relatorio rel(std::make_shared<const Layout>(Layout::carrega(arquivo)));
    const auto pontes = pontesDoLayout(arquivo);
    for (auto i = pontes.cbegin(); i != pontes.cend(); ++i)
        rel.vincula(i.key(), i.value());
    // The pages are laid out once and serve both the width check and the PDF.
    const PaginasPreparadas paginas = rel.prepara();

    // Each number fits its box, so it never runs into the next column.
    for (const PaginaPreparada &pg : paginas.paginas)
        for (const ItemPreparado &i : pg.itens)
            for (const Numero &n : numeros)
                for (const QString &linha : i.linhas) {
                    // Any printed line holding a masked number must fit its item: text width in
                    // the item's font plus the horizontal margin on both sides must not exceed the
                    // box width.
                    if (linha.contains(QLatin1String(n.mostrado))) {
                        EXPECT_LE(Medidas::larguraTexto(linha, i.fonte) +
                                      2 * Medidas::folgaHorizontal,
                                  i.caixa.width())
                            << i.nome.toStdString() << " " << linha.toStdString();
                    }
                }

    // The temporary folder and the PDF inside it go away when the test ends.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // paginasDoPdf writes the PDF and gives back its text page by page, or nothing when that
    // fails.
    const auto pdf = paginasDoPdf(paginas, pasta.filePath(QStringLiteral("numeros.pdf")));
    ASSERT_TRUE(pdf.has_value());
    // Pages are joined with newlines, which the \s in the pattern below accepts as separators.
    const QString texto = pdf->join(u'\n');
    for (const Numero &n : numeros) {
        const QString mostrado = QString::fromLatin1(n.mostrado);
        // Whole, and with a blank before the next column's text.
        const QRegularExpression inteiro(QStringLiteral("(^|\\s)") +
                                         QRegularExpression::escape(mostrado) +
                                         QStringLiteral("(\\s|:|$)"));
        // Presence must match the layout's list both ways, so a number the layout should not print
        // fails when it shows up.
        const bool imprime = GetParam().campos.contains(QLatin1String(n.campo));
        EXPECT_EQ(inteiro.match(texto).hasMatch(), imprime)
            << n.campo << " " << mostrado.toStdString() << "\n"
            << texto.toStdString();
        // The stored digits never show on their own.
        EXPECT_FALSE(texto.contains(QLatin1String(n.guardado))) << n.campo;
    }
}

// The two conferência layouts print five numbers each. The other layouts print only their record's
// number, plus the payment or financing number on Registro and Lotes.
INSTANTIATE_TEST_SUITE_P(
    Layouts,
    NumerosNosRelatorios,
    testing::Values(Caso{"Conf_RAS", {"NR_RAS", "NR_RP", "NR_DI", "NR_RE", "ID_NBS"}},
                    Caso{"Conf_RVS", {"NR_RVS", "NR_RF", "NR_DI", "NR_RE", "ID_NBS"}},
                    Caso{"RAS_Adquirente", {"NR_RAS"}},
                    Caso{"RVS_Vendedor", {"NR_RVS"}},
                    Caso{"RAS_Registro", {"NR_RAS", "NR_RP"}},
                    Caso{"RVS_Registro", {"NR_RVS", "NR_RF"}},
                    Caso{"RAS_Prazos", {"NR_RAS"}},
                    Caso{"RVS_Prazos", {"NR_RVS"}},
                    Caso{"RAS_Lotes", {"NR_RAS", "NR_RP"}},
                    Caso{"RVS_Lotes", {"NR_RVS", "NR_RF"}}),
    [](const testing::TestParamInfo<Caso> &i) { return std::string(i.param.layout); });

// The one formatter: each kind's full length masked, anything else as stored.
TEST(FormataNumero, cadaTipoComASuaMascara)
{
    // Input kind, stored text and expected output for each call of FormataNumero.
    const struct
    {
        TipoNumero tipo;
        const char *guardado;
        const char *mostrado;
    } casos[] = {
        {TipoNumero::Processo, "2400000001", "24/00000001"},
        {TipoNumero::Processo, "0000004001", "00/00004001"},
        {TipoNumero::Processo, " 2400000001 ", "24/00000001"},
        {TipoNumero::Processo, "24/00000001", "24/00000001"},
        {TipoNumero::Processo, "240000001", "240000001"},
        {TipoNumero::Processo, "", ""},
        {TipoNumero::Pagamento, "240000000012", "24/0000000012"},
        {TipoNumero::Pagamento, "2400000001", "2400000001"},
        {TipoNumero::DI, "2400000011", "24/0000001-1"},
        {TipoNumero::DI, "24A0000011", "24A0000011"},
        {TipoNumero::RE, "240000000011", "24/0000000011"},
        {TipoNumero::NBS, "101011100", "1.0101.11.00"},
        {TipoNumero::NBS, "10101110", "10101110"},
    };
    // The cases show the rule. Processo masks exactly ten characters as 2/8, after trimming
    // blanks. Pagamento and RE mask twelve as 2/10. DI masks ten digits as 2/7-1. NBS masks nine
    // digits as 1.4.2.2. Wrong lengths, a letter, an already-masked text or an empty text come
    // back as given.
    for (const auto &c : casos)
        EXPECT_EQ(FormataNumero(c.tipo, QString::fromLatin1(c.guardado)),
                  QString::fromLatin1(c.mostrado))
            << c.guardado;
    // tipoNumero ignores case and accepts the bare record name ("RAS"). An unknown field gives no
    // kind.
    EXPECT_EQ(tipoNumero(QStringLiteral("nr_rf")), TipoNumero::Pagamento);
    EXPECT_EQ(tipoNumero(QStringLiteral("RAS")), TipoNumero::Processo);
    EXPECT_FALSE(tipoNumero(QStringLiteral("NR_NF")).has_value());
}

} // namespace
