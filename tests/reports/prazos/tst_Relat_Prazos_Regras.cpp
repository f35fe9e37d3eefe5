/*
 * Checks preenchePrazos, the deadline report's fill, on both sides against a test database. The
 * RelatPrazos fixture writes records, operations and payments through the side's LadoLote table
 * and column names, so one data set serves both sides. Each case runs the fill with a FiltroPrazos
 * and compares three things: its master rows and its detail rows, each reduced to "ID=deadline"
 * strings, and the party variable. Other tests check the fill's columns and values for one record,
 * the progress bar it drives, the rounding of the percentage text, and that the delivered layout
 * prints the filled rows.
 */
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "reports/prazos/Relat_Prazos_Regras.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

namespace {

// Parses the dd/MM/yyyy texts of the cases. The empty text yields an invalid QDate, which the
// cases use for a missing end of the period.
QDate d(const char *texto)
{
    return QDate::fromString(QLatin1String(texto), QStringLiteral("dd/MM/yyyy"));
}

// A null value prints as "-", so rows without a deadline still show in the compared lists.
QString textoData(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("-");
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// "ID=deadline" per master row, "ID/DOCUMENT=deadline" per detail row, in the rows' order.
QStringList mestre(const LinhasRelatorio &l)
{
    QStringList r;
    // Columns 0 and 7 are the key and DATA_LIMITE, in the column order that
    // colunasDoRegistroEDoPagamento checks.
    for (const auto &linha : l.linhas)
        r << linha[0].toString() + '=' + textoData(linha[7]);
    return r;
}

QStringList detalhe(const LinhasRelatorio &l)
{
    QStringList r;
    // Columns 0, 1 and 4 are the key, DOCUMENTO and DATA_LIMITE_RF.
    for (const auto &linha : l.linhas)
        r << linha[0].toString() + '/' + linha[1].toString() + '=' + textoData(linha[4]);
    return r;
}

struct CasoPrazos
{
    const char *nome;
    // No value means no party filter. A code absent from ADQ_VEND, such as 9, still filters and
    // leaves the party variable empty.
    std::optional<qint64> parte;
    const char *inicial; // "" none
    const char *final;
    // The expected master rows, in the fill's order, as mestre writes them. pagamentos holds the
    // expected detail rows as detalhe writes them, and variavel holds the expected party text.
    QStringList registros;
    QStringList pagamentos;
    const char *variavel;
};

// Records of both parties, each showing one rule (sale side alike, on its own tables):
//  A1 (7), registered 20/02/2014: operations from 31/12/2013 (June 2014) and 01/01/2014 (April
//     2014). Payments: PA paid after the start of its operation, PB on it (registration
//     month), PD without date, PE without payment rows (its own date), PF and PG cancelled,
//     PH with CANCELADO 0.
//  A2 (7), not registered: one operation from 15/05/2014; PX paid before its start (no base).
//  A3 (7): operations without start dates.    A4 (7): no operations.
//  A5 (8): one operation from 10/06/2013.
//  A6 (7): operations from 20/03/2014 (June 2014) and 05/01/2013 (July 2013).
class RelatPrazos : public TesteBanco,
                    public testing::WithParamInterface<std::tuple<bool, CasoPrazos>>
{
protected:
    // The first parameter picks the side: true is the sale side (RVS), false is RAS.
    const LadoLote &lado() const { return std::get<0>(GetParam()) ? ladoRVS() : ladoRAS(); }

    // Inserts a record of party parte. registro goes into the SQL as written, so it must be a
    // quoted date or NULL. The reference becomes "REF <id>".
    void registro(const char *id, int parte, const char *registro)
    {
        const LadoLote &l = lado();
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4, REFERENCIA) VALUES ('%5', %6, %7, "
                               "'REF %5')")
                    .arg(l.registro, l.chave, l.parte.coluna, l.dataRegistro, QLatin1String(id))
                    .arg(parte)
                    .arg(QLatin1String(registro)));
    }
    // inicio, like the dates below, is an SQL literal: a quoted date or NULL.
    void operacao(const char *id, int op, const char *inicio)
    {
        const LadoLote &l = lado();
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, DATA_INICIO) VALUES ('%3', %4, "
                               "%5)")
                    .arg(l.operacao, l.chave, QLatin1String(id))
                    .arg(op)
                    .arg(QLatin1String(inicio)));
    }
    // The payment's key is also its DOCUMENTO. data and cancelado are SQL literals, so NULL leaves
    // the column empty.
    void pagamento(const char *id, const char *pag, const char *data, const char *cancelado, int op)
    {
        const LadoLote &l = lado();
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, %4, CANCELADO) VALUES ('%5', "
                               "'%6', '%6', %7, %8)")
                    .arg(l.pagamento, l.chave, l.chavePagamento, l.dataPagamento)
                    .arg(QLatin1String(id), QLatin1String(pag), QLatin1String(data))
                    .arg(QLatin1String(cancelado)));
        // With op 0 the payment gets no row in the payment data table and so no operation, as PE
        // has in monta.
        if (op > 0)
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4) VALUES ('%5', '%6', "
                                   "%7, 1)")
                        .arg(l.dadosPagamento,
                             l.chave,
                             l.chavePagamento,
                             l.venda ? QStringLiteral("ID_FATURA") : QStringLiteral("ID_PAGTO"))
                        .arg(QLatin1String(id), QLatin1String(pag))
                        .arg(op));
    }

    void monta()
    {
        // The name is stored with spaces around it, and the expected party text "7 - ACME LTDA"
        // shows that the fill trims it.
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, ' ACME LTDA ')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (8, 'BETA SA')");
        // A1 is the only record with a registration date; every other record is registered with
        // NULL.
        registro("A1", 7, "'2014-02-20'");
        operacao("A1", 1, "'2013-12-31'");
        operacao("A1", 2, "'2014-01-01'");
        pagamento("A1", "PA", "'2014-03-10'", "NULL", 2);
        pagamento("A1", "PB", "'2014-01-01'", "NULL", 2);
        pagamento("A1", "PD", "NULL", "NULL", 2);
        pagamento("A1", "PE", "'2014-05-05'", "NULL", 0);
        pagamento("A1", "PF", "'2014-03-10'", "-1", 2);
        pagamento("A1", "PG", "'2014-03-10'", "1", 2);
        pagamento("A1", "PH", "'2014-06-10'", "0", 2);
        registro("A2", 7, "NULL");
        operacao("A2", 1, "'2014-05-15'");
        pagamento("A2", "PX", "'2014-05-01'", "NULL", 1);
        // A3's operations lack start dates, so its row is listed with no deadline ("A3=-"). A4 has
        // no operation and is listed in no case.
        registro("A3", 7, "NULL");
        operacao("A3", 1, "NULL");
        operacao("A3", 2, "NULL");
        registro("A4", 7, "NULL");
        registro("A5", 8, "NULL");
        operacao("A5", 1, "'2013-06-10'");
        registro("A6", 7, "NULL");
        operacao("A6", 1, "'2014-03-20'");
        operacao("A6", 2, "'2013-01-05'");
    }
};

// PF and PG are missing because they are cancelled (CANCELADO -1 and 1), while PH, with 0, counts.
// PD has no date and so no deadline. Each expected deadline here and in the cases is the last
// weekday of its month: for example, A2's is 29/08/2014 because 30 and 31 August 2014 fall on a
// weekend.
const QStringList pagamentosA1{
    "A1/PA=30/04/2014", "A1/PB=31/03/2014", "A1/PD=-", "A1/PE=30/06/2014", "A1/PH=31/07/2014"};

// As the expected values show, a record's deadline is the earliest among its operations inside the
// filter. A1 gets April 2014 with both operations, but June 2014 when only its 31/12/2013
// operation is in the period.
TEST_P(RelatPrazos, listaPrazosOrdenados)
{
    const CasoPrazos &c = std::get<1>(GetParam());
    monta();
    FiltroPrazos f;
    f.parte = c.parte;
    f.inicial = d(c.inicial);
    f.final = d(c.final);
    // The fill takes the open database and the side's names; the filter holds only the party and
    // the dates.
    const LinhasPrazos r = preenchePrazos(banco(), lado(), f);
    EXPECT_EQ(mestre(r.registros), c.registros);
    // Only payments of listed records appear. With a period holding A1 alone, A2's PX drops out.
    EXPECT_EQ(detalhe(r.pagamentos), c.pagamentos);
    // An inverted period lists nothing but still sets the party text. A single date alone is
    // ignored, so A5 is listed despite a 2020 start.
    EXPECT_EQ(r.parte, QLatin1String(c.variavel));
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    RelatPrazos,
    testing::Combine(
        testing::Bool(),
        testing::Values(
            // No period: every record with an operation; no start date sorts first, without
            // deadline; no party: the variable is empty, not some record's party.
            CasoPrazos{"todos",
                       std::nullopt,
                       "",
                       "",
                       {"A3=-", "A6=31/07/2013", "A5=31/12/2013", "A1=30/04/2014", "A2=29/08/2014"},
                       pagamentosA1 + QStringList{"A2/PX=-"},
                       ""},
            CasoPrazos{"daParte",
                       7,
                       "",
                       "",
                       {"A3=-", "A6=31/07/2013", "A1=30/04/2014", "A2=29/08/2014"},
                       pagamentosA1 + QStringList{"A2/PX=-"},
                       "7 - ACME LTDA"},
            CasoPrazos{"outraParte", 8, "", "", {"A5=31/12/2013"}, {}, "8 - BETA SA"},
            CasoPrazos{"parteSemRegistros", 9, "", "", {}, {}, ""},
            // A6's earlier operation lies outside: the one inside decides.
            CasoPrazos{"periodoEscolheOperacoes",
                       std::nullopt,
                       "01/03/2014",
                       "31/03/2014",
                       {"A6=30/06/2014"},
                       {},
                       ""},
            // Both ends count: the earlier of A1's two operations.
            CasoPrazos{"periodoComAsDuasPontas",
                       std::nullopt,
                       "31/12/2013",
                       "01/01/2014",
                       {"A1=30/04/2014"},
                       pagamentosA1,
                       ""},
            CasoPrazos{"periodoSoAOperacaoAntiga",
                       7,
                       "31/12/2013",
                       "31/12/2013",
                       {"A1=30/06/2014"},
                       pagamentosA1,
                       "7 - ACME LTDA"},
            CasoPrazos{"periodoInvertidoNadaConta",
                       7,
                       "01/01/2015",
                       "01/01/2014",
                       {},
                       {},
                       "7 - ACME LTDA"},
            // Only one date given: no period.
            CasoPrazos{"semDataFinalNaoEhPeriodo",
                       8,
                       "01/01/2020",
                       "",
                       {"A5=31/12/2013"},
                       {},
                       "8 - BETA SA"})),
    [](const auto &i) {
        // Names each instance by side and case, e.g. "RVS_daParte".
        return std::string(std::get<0>(i.param) ? "RVS_" : "RAS_") + std::get<1>(i.param).nome;
    });

// A plain database fixture for tests run on one fixed side.
class RelatPrazosLinhas : public TesteBanco
{
};

// The columns the layout reads, the record's own values beside the dates, and no zero date.
TEST_F(RelatPrazosLinhas, colunasDoRegistroEDoPagamento)
{
    executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO) VALUES ('220', 'DOLAR DOS EUA')");
    // DATA_REGISTRO_RVS holds 1899-12-30, which the fill must return as a null QDate rather than
    // as a date.
    executa("INSERT INTO RVS (ID_RVS, REFERENCIA, ID_MOEDA, VR_TOTAL, NR_RVS, DATA_REGISTRO_RVS) "
            "VALUES ('V1', 'CLI 1', '220', 1234.56, '1412345678', '1899-12-30')");
    executa("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, DATA_INICIO) VALUES ('V1', 1, "
            "'2014-02-10')");
    executa("INSERT INTO RVS_RF (ID_RVS, ID_RF, DOCUMENTO, DATA_FATURA, DATA_RF) VALUES ('V1', "
            "'F1', 'NF 1', '2014-03-05', '2014-03-20')");
    // An empty filter has no party and no period, so every record with an operation is read.
    const LinhasPrazos r = preenchePrazos(banco(), ladoRVS(), {});
    // The order matters, because mestre and detalhe index rows by these positions.
    EXPECT_EQ(r.registros.campos,
              QStringList({"ID_RVS",
                           "REFERENCIA",
                           "ID_MOEDA",
                           "DESCR_MOEDA",
                           "VR_TOTAL",
                           "NR_RVS",
                           "DATA_RVS",
                           "DATA_LIMITE"}));
    EXPECT_EQ(r.pagamentos.campos,
              QStringList({"ID_RVS", "DOCUMENTO", "DATA_FATURA", "DATA_RF", "DATA_LIMITE_RF"}));
    ASSERT_EQ(r.registros.linhas.size(), 1);
    const auto &m = r.registros.linhas[0];
    EXPECT_EQ(m[1].toString(), "CLI 1");
    EXPECT_EQ(m[2].toString(), "220");
    EXPECT_EQ(m[3].toString(), "DOLAR DOS EUA");
    EXPECT_DOUBLE_EQ(m[4].toDouble(), 1234.56);
    EXPECT_EQ(m[5].toString(), "1412345678");
    EXPECT_TRUE(m[6].isNull()) << "the zero date is no date";
    EXPECT_EQ(m[6].metaType(), QMetaType::fromType<QDate>());
    EXPECT_EQ(textoData(m[7]), "30/05/2014");
    ASSERT_EQ(r.pagamentos.linhas.size(), 1);
    const auto &p = r.pagamentos.linhas[0];
    EXPECT_EQ(textoData(p[2]), "05/03/2014");
    EXPECT_EQ(textoData(p[3]), "20/03/2014");
    // Paid after the start: the month after the invoice.
    EXPECT_EQ(textoData(p[4]), "30/04/2014");
}

// The bar counts the records read, listed or not, and is closed at the end.
TEST_F(RelatPrazosLinhas, progressoContaRegistros)
{
    // Of the three records, only R2 has an operation, so one row is listed while the bar counts
    // all three.
    for (const char *id : {"R1", "R2", "R3"})
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('%1')").arg(QLatin1String(id)));
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R2', 1)");
    const LinhasPrazos r = preenchePrazos(banco(), ladoRAS(), {});
    EXPECT_EQ(r.registros.linhas.size(), 1);
    EXPECT_EQ(andamento.resumo("inicia"), QStringList({"0/3 Gerando Relatório, aguarde..."}));
    // There is one step per record read: 1/3 rounds to 33% and 2/3 to 67%.
    EXPECT_EQ(andamento.resumo("avanca"),
              QStringList({"1/3 Gerando Relatório - 33%",
                           "2/3 Gerando Relatório - 67%",
                           "3/3 Gerando Relatório - 100%"}));
    EXPECT_FALSE(andamento.barraAberta());
}

// Percentages round to the nearest whole number, with halves going to the even one. So 1/8 = 12.5%
// gives 12, 3/8 = 37.5% gives 38, 1/200 = 0.5% gives 0 and 3/200 = 1.5% gives 2, while 9999/10000
// rounds up to 100.
TEST(TextoProgressoPrazos, metadeParaOPar)
{
    const struct
    {
        int posicao, total;
        const char *texto;
    } casos[] = {{1, 8, "Gerando Relatório - 12%"},
                 {3, 8, "Gerando Relatório - 38%"},
                 {1, 200, "Gerando Relatório - 0%"},
                 {3, 200, "Gerando Relatório - 2%"},
                 {2, 3, "Gerando Relatório - 67%"},
                 {7, 7, "Gerando Relatório - 100%"},
                 {9999, 10000, "Gerando Relatório - 100%"}};
    for (const auto &c : casos)
        EXPECT_EQ(textoProgressoPrazos(c.posicao, c.total), QString::fromUtf8(c.texto))
            << c.posicao << '/' << c.total;
}

} // namespace

namespace {

// The delivered layouts print the rows the fill makes: a record line with its deadline, its
// payments with theirs, the variables, and page n of N.
class LayoutPrazos : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    // true is the sale side, as in RelatPrazos.
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
};

TEST_P(LayoutPrazos, imprimeRegistroEPagamentos)
{
    const LadoLote &l = lado();
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'ACME LTDA')");
    executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO) VALUES ('220', 'DOLAR DOS EUA')");
    // The fill returns the number '1412345678' as it is stored, and the page is expected to show
    // "14/12345678", so the layout does the formatting.
    executa(QStringLiteral("INSERT INTO %1 (%2, %3, REFERENCIA, ID_MOEDA, VR_TOTAL, %4, %5) "
                           "VALUES ('X1', 7, 'CLI 1', '220', 1234.56, '1412345678', '2014-02-20')")
                .arg(l.registro, l.chave, l.parte.coluna, l.numero, l.dataRegistro));
    executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, DATA_INICIO) VALUES ('X1', 1, "
                           "'2014-02-10')")
                .arg(l.operacao, l.chave));
    // The payment gets both its date and its registration date. It has no operation link and no
    // CANCELADO value, and it is still printed.
    executa(
        QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, %4, %5) VALUES ('X1', 'F1', "
                       "'NF 77', '2014-03-05', '2014-03-20')")
            .arg(l.pagamento, l.chave, l.chavePagamento, l.dataPagamento, l.dataRegistroPagamento));
    FiltroPrazos f;
    f.parte = 7;
    const LinhasPrazos linhas = preenchePrazos(banco(), l, f);

    // The layout file is read from the PRAVENTUM_DIST folder, under the name that layoutPrazos
    // gives the side.
    const QString arquivo =
        QStringLiteral(PRAVENTUM_DIST "/Relatórios/%1.json").arg(layoutPrazos(l));
    auto layout = std::make_shared<const Layout>(Layout::carrega(arquivo));
    Relatorio r(layout);
    r.vincula(QStringLiteral("frxDBDataset"), linhas.registros);
    r.vincula(QStringLiteral("frxDBDataset2"), linhas.pagamentos);
    // Links each payment row to its record by the side's key, so payments print under their
    // record.
    r.ligaDetalhe(
        QStringLiteral("frxDBDataset2"), QStringLiteral("frxDBDataset"), {l.chave}, {l.chave});
    // The party variable's name differs by side, so it comes from variavelPartePrazos.
    r.defineVariavel(variavelPartePrazos(l), linhas.parte);
    r.defineVariavel(QStringLiteral("DATA_INICIAL"), QStringLiteral("01/01/2014"));
    r.defineVariavel(QStringLiteral("DATA_FINAL"), QStringLiteral("31/12/2014"));
    // prepara lays out the pages, and the data fits on one, hence "Página 1 de 1".
    const PaginasPreparadas p = r.prepara();
    ASSERT_EQ(p.quantas(), 1);
    const QString t = p.texto();
    for (const QString &esperado : {QStringLiteral("Relatório de Prazos - ") + l.sigla,
                                    QStringLiteral("7 - ACME LTDA"),
                                    QStringLiteral("Período: 01/01/2014 a 31/12/2014"),
                                    QStringLiteral("X1"),
                                    QStringLiteral("CLI 1"),
                                    QStringLiteral("14/12345678"),
                                    QStringLiteral("20/02/2014"),
                                    QStringLiteral("220 DOLAR DOS EUA"),
                                    QStringLiteral("1.234,56"),
                                    QStringLiteral("30/05/2014"), // the record's deadline
                                    QStringLiteral("NF 77"),
                                    QStringLiteral("05/03/2014"),
                                    QStringLiteral("20/03/2014"),
                                    QStringLiteral("30/04/2014"), // the payment's
                                    QStringLiteral("Página 1 de 1")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
    // No "1899" may appear anywhere in the printed text.
    EXPECT_FALSE(t.contains(QStringLiteral("1899")));
}

// true is RVS and false is RAS.
INSTANTIATE_TEST_SUITE_P(Lados, LayoutPrazos, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
