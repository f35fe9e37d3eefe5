/*
 * Tests the search lookup in two parts. The first part tests pure helpers with no database: masked
 * numbers, money formatting, and the per-dataset dressings, which hold titles, masks, money
 * fields, hidden columns and column positions. The second part tests the TfrmPesquisa dialog
 * against a test database that the fixture seeds. Each dialog test builds a request with pedido(),
 * shows the dialog, picks an option with selecionaOpcao, types the text and presses Return through
 * QTest, then reads the found keys back from cdsPesquisa. Messages raised by the code under test
 * land in roteiro, so an empty roteiro.vistas is how a test asserts that nothing surfaced. Shared
 * state (UltimaChaveGravada, sessao().nPosCodigo and the PAIS register hook) is reset around each
 * fixture test so one test's leftovers don't reach the next.
 */
#include "acquisition/Aquisicao_Pesquisa.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/pesquisa/uPesquisaX.h"
#include "registers/Cadastros_Pesquisa.h"
#include "sales/Vendas_Pesquisa.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The dressings are registered by the subsystems that own the tables, as the program's start does.
void registraPesquisas()
{
    // Fixture tests get this from SetUp; the dressing tests have no fixture and call it
    // themselves.
    registraPesquisasCadastros();
    registraPesquisasAquisicao();
    registraPesquisasVendas();
}

// ---- Display formats (no database) -----------------------------------------------------------

struct CasoMascara
{
    const char *nome;
    // The expected strings show how a mask applies: each '9' takes the next digit of valor, and
    // each backslash-escaped character is copied as written. For example, '99\/99999999' with
    // '2400000001' gives '24/00000001'.
    const char *mascara;
    const char *valor;
    const char *esperado;
};

class Mascara : public testing::TestWithParam<CasoMascara>
{
};

TEST_P(Mascara, exibe)
{
    // A short value ends where its digits run out, so '24000' gives '24/000'. A value with more
    // digits than the mask holds comes back unchanged, and an empty value stays empty.
    EXPECT_EQ(aplicaMascara(QString::fromLatin1(GetParam().mascara),
                            QString::fromLatin1(GetParam().valor)),
              QString::fromLatin1(GetParam().esperado));
}

// The lambda names each instance after nome. gtest requires these names to be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Mascara,
    testing::Values(
        CasoMascara{"numeroRegistro", "99\\/99999999;0", "2400000001", "24/00000001"},
        CasoMascara{"cnpj", "99\\.999\\.999\\/9999\\-99;0", "12345678000199", "12.345.678/0001-99"},
        CasoMascara{"cpf", "999\\.999\\.999\\-99;0", "12345678901", "123.456.789-01"},
        CasoMascara{"nbs", "9\\.9999\\.99\\.99;0", "114051000", "1.1405.10.00"},
        CasoMascara{"telefone", "\\(99\\)99999\\-9999;0", "11987654321", "(11)98765-4321"},
        CasoMascara{"curtoParaNoFim", "99\\/99999999;0", "24000", "24/000"},
        CasoMascara{"longoDemaisFicaComoEsta",
                    "999\\.999\\.999\\-99;0",
                    "12345678000199",
                    "12345678000199"},
        CasoMascara{"vazio", "99\\/99999999;0", "", ""}),
    [](const auto &i) { return i.param.nome; });

struct CasoDinheiro
{
    const char *nome;
    // A QVariant, so the same parameter can carry decimal text, a plain int and a null value.
    QVariant valor;
    const char *esperado;
};

class Dinheiro : public testing::TestWithParam<CasoDinheiro>
{
};

TEST_P(Dinheiro, formata)
{
    // The expected output groups thousands with '.' and puts ',' before two decimals. '999.995'
    // rounds up to '1.000,00', which carries into a new thousands group, and a null QVariant
    // formats to an empty string rather than '0,00'.
    EXPECT_EQ(formataDinheiro(GetParam().valor), QString::fromLatin1(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Dinheiro,
    testing::Values(CasoDinheiro{"milhar", QStringLiteral("1234.5"), "1.234,50"},
                    CasoDinheiro{"milhoes", QStringLiteral("1234567.89"), "1.234.567,89"},
                    CasoDinheiro{"centavos", QStringLiteral("0.05"), "0,05"},
                    CasoDinheiro{"negativo", QStringLiteral("-1000.00"), "-1.000,00"},
                    CasoDinheiro{"arredondaPraCima", QStringLiteral("999.995"), "1.000,00"},
                    CasoDinheiro{"inteiro", 42, "42,00"},
                    CasoDinheiro{"nulo", QVariant(), ""}),
    [](const auto &i) { return i.param.nome; });

// For cdsAdq_Vend, the second argument chooses the CNPJ_CPF mask: 1 gives the 14-digit mask, 0
// gives the 11-digit mask, and -1 leaves the field with no mask at all.
TEST(Vestimenta, mascaraDoCnpjCpfSegueAPrimeiraLinha)
{
    registraPesquisas();
    EXPECT_EQ(vestimentaPesquisa(QStringLiteral("cdsAdq_Vend"), 1)
                  .mascaras.value(QStringLiteral("CNPJ_CPF")),
              QStringLiteral("99\\.999\\.999\\/9999\\-99;0"));
    EXPECT_EQ(vestimentaPesquisa(QStringLiteral("cdsAdq_Vend"), 0)
                  .mascaras.value(QStringLiteral("CNPJ_CPF")),
              QStringLiteral("999\\.999\\.999\\-99;0"));
    EXPECT_FALSE(vestimentaPesquisa(QStringLiteral("cdsAdq_Vend"), -1)
                     .mascaras.contains(QStringLiteral("CNPJ_CPF")));
    // An unregistered dataset name is not an error; it yields a dressing with no titles.
    EXPECT_TRUE(vestimentaPesquisa(QStringLiteral("cdsQualquer")).titulos.isEmpty());
}

// Both sides' dressings are built from one description: each must come out with its own names.
struct CasoLado
{
    const char *nome;
    const char *registro;  // source dataset of the records
    const char *pagamento; // source dataset of the payments (invoicings)
    // Key field of the record dataset. Its title is checked in the record dressing, and it must be
    // hidden in the payment dressing.
    const char *chave;
    // Titles are padded with spaces to 20 characters, and the padding is part of the expected
    // value.
    const char *tituloChave;
    // The money field besides VR_TOTAL; the record dressing's money set must hold exactly these
    // two.
    const char *valorPagamentos;
    const char *numero;
    const char *terceiraColuna; // party name placed after the document
    const char *simplificado;
    // True when both party code columns are expected hidden in the record dressing. The sides
    // differ here: true for RAS, false for RVS.
    bool codigosDasPartesOcultos;
    const char *chavePagamento;
    const char *tituloChavePagamento;
    const char *numeroPagamento;
};

class VestimentaLado : public testing::TestWithParam<CasoLado>
{
};

TEST_P(VestimentaLado, registroEPagamentoComOsNomesDoLado)
{
    registraPesquisas();
    const CasoLado &c = GetParam();
    const VestimentaPesquisa r = vestimentaPesquisa(QLatin1String(c.registro));
    EXPECT_EQ(r.titulos.value(QLatin1String(c.chave)), QString::fromUtf8(c.tituloChave));
    // Set equality, so an extra money field fails the test just as a missing one does.
    EXPECT_EQ(r.dinheiro, (QSet<QString>{QStringLiteral("VR_TOTAL"), c.valorPagamentos}));
    EXPECT_EQ(r.mascaras.value(QLatin1String(c.numero)), QLatin1String(MascaraNrRegistro));
    // posicoes holds (field, visual index) pairs; the party name must sit at index 3.
    EXPECT_TRUE(r.posicoes.contains(qMakePair(QString::fromLatin1(c.terceiraColuna), 3)));
    EXPECT_TRUE(r.ocultos.contains(QLatin1String(c.simplificado)));
    EXPECT_EQ(r.ocultos.contains(QStringLiteral("ID_ADQUIRENTE")), c.codigosDasPartesOcultos);
    EXPECT_EQ(r.ocultos.contains(QStringLiteral("ID_VENDEDOR")), c.codigosDasPartesOcultos);

    const VestimentaPesquisa p = vestimentaPesquisa(QLatin1String(c.pagamento));
    EXPECT_EQ(p.titulos.value(QLatin1String(c.chavePagamento)),
              QString::fromUtf8(c.tituloChavePagamento));
    EXPECT_EQ(p.mascaras.value(QLatin1String(c.numeroPagamento)), QLatin1String(MascaraNrRegistro));
    // The record key is hidden in the payment grid, which shows its own reference instead.
    EXPECT_TRUE(p.ocultos.contains(QLatin1String(c.chave)));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lados, VestimentaLado,
    testing::Values(
        CasoLado{"ras", "cdsRAS", "cdsRAS_RP", "ID_RAS", "Código do RAS       ", "VR_PAGO", "NR_RAS",
                 "NOME_ADQUIRENTE", "RAS_SIMPLIFICADO", true,
                 "ID_RP", "Ref. do RP          ", "NR_RP"},
        CasoLado{"rvs", "cdsRVS", "cdsRVS_RF", "ID_RVS", "Código do RVS       ", "VR_FATURA", "NR_RVS",
                 "NOME_VENDEDOR", "RVS_SIMPLIFICADO", false,
                 "ID_RF", "Ref. do RF          ", "NR_RF"}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

// ---- The dialog on a database ----------------------------------------------------------------

class Pesquisa : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // Rows chosen for the search cases. '105' and '99' both contain 'bras'. Party 7 has a
        // quote (doubled in the SQL literal, stored as one) and an ampersand in its name. The
        // three RAS rows pair parties 1, 12 and 7 as buyer and seller in rotation, so each party
        // search finds a single row.
        for (const char *sql : {
                 "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('105', 'Brasil')",
                 "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('99', 'Brasilia do Sul')",
                 "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('249', 'Estados Unidos')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, CNPJ_CPF) VALUES (1, 1, 'Acme "
                 "Corp', '12345678000199')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME) VALUES (12, 1, 'Beta Ltda')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME) VALUES (7, -1, 'O''Brien & "
                 "Sons')",
                 "INSERT INTO RAS (ID_RAS, REFERENCIA, ID_ADQUIRENTE, ID_VENDEDOR, VR_TOTAL, "
                 "NR_RAS) "
                 "VALUES ('RAS000001/24', 'pedido 1', 1, 12, 1234.5, '2400000001')",
                 "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR) VALUES ('RAS000002/24', 12, "
                 "7)",
                 "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR) VALUES ('RAS000003/24', 7, "
                 "1)",
                 "INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) VALUES (1, 'ADMIN', "
                 "'pbkdf2$segredo', 1)",
             })
            executa(QString::fromLatin1(sql));
        // UltimaChaveGravada holds a key saved by a register. Clearing it keeps a key from an
        // earlier test from being taken as a fresh record.
        UltimaChaveGravada = QVariant();
        sessao().nPosCodigo = 0;
        registraPesquisas();
    }
    void TearDown() override
    {
        // Replaces any PAIS register hook that an Insert test installed with an empty one, so
        // later tests find no hook of theirs.
        registraCadastroPesquisa(QStringLiteral("PAIS"), {});
        UltimaChaveGravada = QVariant();
        TesteBanco::TearDown();
    }

    // Filter and include action default to none; the request's last member is left
    // default-initialized.
    static PedidoPesquisa pedido(const QString &tabela,
                                 const QString &chave,
                                 const QList<OpcaoPesquisa> &opcoes,
                                 const CondicaoSql &filtro = {},
                                 QAction *itemIncluir = nullptr)
    {
        // The include action is passed as a pointer; the Insert tests check that a null action
        // opens nothing.
        return {tabela, chave, opcoes, filtro, itemIncluir, {}};
    }
    static QList<OpcaoPesquisa> opcoesPais()
    {
        return {{QStringLiteral("Código"), QStringLiteral("ID_PAIS")},
                {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")}};
    }
    static QList<OpcaoPesquisa> opcoesRAS()
    {
        return {{QStringLiteral("Código"), QStringLiteral("ID_RAS")},
                {QStringLiteral("Referência"), QStringLiteral("REFERENCIA")},
                {QStringLiteral("Adquirente"), QStringLiteral("ID_ADQUIRENTE")},
                {QStringLiteral("Vendedor"), QStringLiteral("ID_VENDEDOR")}};
    }

    // Sorted so that expectations don't depend on the row order the search returns. An inactive
    // dataset means no search ran, and it gives the same empty list as a search that found
    // nothing.
    static QStringList chaves(TfrmPesquisa &frm, const QString &campo)
    {
        QStringList r;
        ClientDataSet &cds = frm.cdsPesquisa();
        if (!cds.ativo())
            return r;
        const int c = cds.indiceCampo(campo);
        for (int i = 0; i < cds.recordCount(); ++i)
            r << cds.valorEm(i, c).toString();
        r.sort();
        return r;
    }

    // Real key events in the edit, ending with Return, so the search runs through the same handler
    // a user triggers.
    static void digitaEPesquisa(TfrmPesquisa &frm, const QString &texto)
    {
        frm.edtPesquisa->setFocus();
        QTest::keyClicks(frm.edtPesquisa, texto);
        QTest::keyClick(frm.edtPesquisa, Qt::Key_Return);
    }
};

struct CasoBusca
{
    const char *nome;
    const char *tabela;
    const char *chave;
    // Index into the option list built for the table, counted in list order; for RAS, 2 is the
    // buyer and 3 the seller.
    int opcao;
    const char *texto;
    // Extra condition with named parameters, combined with the search so both must hold. For
    // example, 'bras' alone finds 105 and 99, while ':fora' bound to '99' leaves only 105.
    CondicaoSql filtro;
    // Written already sorted, because chaves sorts what it reads; '105' sorts before '99' as text.
    QStringList esperadas;
};

class BuscaCasos : public Pesquisa, public testing::WithParamInterface<CasoBusca>
{
};

TEST_P(BuscaCasos, encontra)
{
    const auto &k = GetParam();
    const QString tabela = QString::fromLatin1(k.tabela);
    // Any table other than PAIS and RAS gets the ADQ_VEND options of code and name.
    QList<OpcaoPesquisa> opcoes =
        tabela == QLatin1String("PAIS") ? opcoesPais()
        : tabela == QLatin1String("RAS")
            ? opcoesRAS()
            : QList<OpcaoPesquisa>{{QStringLiteral("Código"), QStringLiteral("ID_ADQ_VEND")},
                                   {QStringLiteral("Nome"), QStringLiteral("NOME")}};
    TfrmPesquisa frm(pedido(tabela, QString::fromLatin1(k.chave), opcoes, k.filtro));
    frm.show();
    frm.selecionaOpcao(k.opcao);
    digitaEPesquisa(frm, QString::fromUtf8(k.texto));
    // No message may have been shown; a failing statement would appear here, and the streamed
    // texts say which one.
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(chaves(frm, QString::fromLatin1(k.chave)), k.esperadas);
}

// Traces of the cases: 'campoInteiro' finds both 1 and 12 for '1', so an integer column is matched
// on the text it contains. 'textoQueImitaSql' finds nothing and shows nothing, so the quotes are
// searched for as characters. 'rasPorCodigoDoAdquirente' finds only RAS000002/24, because no other
// buyer code contains '12'. 'rasPorReferenciaComFiltro' matches 'pedido 1' in any case, within the
// rows whose seller is 12.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    BuscaCasos,
    testing::Values(
        CasoBusca{"contemSemCaixa",
                  "PAIS",
                  "ID_PAIS",
                  1,
                  "bras",
                  {},
                  {QStringLiteral("105"), QStringLiteral("99")}},
        // The pattern is longer than the column it is matched against.
        CasoBusca{"codigoEmColunaCurta", "PAIS", "ID_PAIS", 0, "10", {}, {QStringLiteral("105")}},
        CasoBusca{"textoLongo",
                  "PAIS",
                  "ID_PAIS",
                  1,
                  "uma pesquisa bem comprida que passa de cem caracteres para ver se o banco nao "
                  "recusa o padrao por ser maior que a coluna DESCRICAO",
                  {},
                  {}},
        CasoBusca{
            "filtroComValorLigado",
            "PAIS",
            "ID_PAIS",
            1,
            "bras",
            {QStringLiteral("ID_PAIS <> :fora"), {{QStringLiteral("fora"), QStringLiteral("99")}}},
            {QStringLiteral("105")}},
        CasoBusca{"campoInteiro",
                  "ADQ_VEND",
                  "ID_ADQ_VEND",
                  0,
                  "1",
                  {},
                  {QStringLiteral("1"), QStringLiteral("12")}},
        CasoBusca{"textoComAspasEComercial",
                  "ADQ_VEND",
                  "ID_ADQ_VEND",
                  1,
                  "o'brien &",
                  {},
                  {QStringLiteral("7")}},
        CasoBusca{"textoQueImitaSql", "PAIS", "ID_PAIS", 1, "x' OR '1'='1", {}, {}},
        CasoBusca{
            "rasPorCodigo", "RAS", "ID_RAS", 0, "000002", {}, {QStringLiteral("RAS000002/24")}},
        // A party is found by its name in any case...
        CasoBusca{"rasPorNomeDoAdquirente",
                  "RAS",
                  "ID_RAS",
                  2,
                  "acme",
                  {},
                  {QStringLiteral("RAS000001/24")}},
        // ...or by its code.
        CasoBusca{"rasPorCodigoDoAdquirente",
                  "RAS",
                  "ID_RAS",
                  2,
                  "12",
                  {},
                  {QStringLiteral("RAS000002/24")}},
        CasoBusca{"rasPorNomeDoVendedor",
                  "RAS",
                  "ID_RAS",
                  3,
                  "brien",
                  {},
                  {QStringLiteral("RAS000002/24")}},
        CasoBusca{"rasPorReferenciaComFiltro",
                  "RAS",
                  "ID_RAS",
                  1,
                  "PEDIDO",
                  {QStringLiteral("RAS.ID_VENDEDOR = :v"), {{QStringLiteral("v"), 12}}},
                  {QStringLiteral("RAS000001/24")}}),
    [](const auto &i) { return i.param.nome; });

// "%", "_" and the escape character typed by the user are searched for as they are: as
// wildcards "%" would list every row and "B_A" would find "BRAsil".
TEST_F(Pesquisa, curingasDigitadosValemComoTexto)
{
    // One description holding '%', '_' and a backslash, so each of those characters, taken
    // literally, has exactly this row to find.
    executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('300', 'Ilha 50% A_B "
                           "C\\D')"));
    // Taken as wildcards, 'b_a' would find 'Brasil', and 'l%l' would find 'Brasilia do Sul'. Both
    // must find nothing.
    const struct
    {
        const char *texto;
        QStringList esperadas;
    } casos[] = {
        {"%", {QStringLiteral("300")}},
        {"_", {QStringLiteral("300")}},
        {"\\", {QStringLiteral("300")}},
        {"50%", {QStringLiteral("300")}},
        {"a_b", {QStringLiteral("300")}},
        {"c\\d", {QStringLiteral("300")}},
        {"b_a", {}},
        {"l%l", {}},
    };
    for (const auto &c : casos) {
        // A fresh dialog for each text, so nothing from the previous search carries over.
        TfrmPesquisa frm(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais()));
        frm.show();
        frm.selecionaOpcao(1);
        digitaEPesquisa(frm, QString::fromLatin1(c.texto));
        EXPECT_EQ(chaves(frm, QStringLiteral("ID_PAIS")), c.esperadas) << c.texto;
    }
    // Checked once after the loop: none of the eight searches may have raised a message.
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('|').toStdString();
}

TEST_F(Pesquisa, resultadoDeRasTrazOsNomesDasPartes)
{
    TfrmPesquisa frm(pedido(QStringLiteral("RAS"), QStringLiteral("ID_RAS"), opcoesRAS()));
    frm.show();
    // With no option selected, the dialog's default option applies; '000001' is expected to match
    // exactly one key.
    digitaEPesquisa(frm, QStringLiteral("000001"));
    ASSERT_EQ(frm.cdsPesquisa().recordCount(), 1);
    // The row carries the party names joined in. RAS000001/24 has buyer 1 and seller 12, seeded as
    // Acme Corp and Beta Ltda.
    EXPECT_EQ(frm.cdsPesquisa().valor(QStringLiteral("NOME_ADQUIRENTE")).toString(),
              QStringLiteral("Acme Corp"));
    EXPECT_EQ(frm.cdsPesquisa().valor(QStringLiteral("NOME_VENDEDOR")).toString(),
              QStringLiteral("Beta Ltda"));
}

// Rows of a table read by every connection so far (the engine's own counters).
qint64 linhasLidas(QSqlDatabase db, const QString &tabela)
{
    // Adds sequential and indexed reads from the engine's monitoring tables. COALESCE gives 0 when
    // the table has no counters yet.
    Consulta c(db,
               "SELECT COALESCE(SUM(R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS), 0) "
               "FROM MON$TABLE_STATS T JOIN MON$RECORD_STATS R "
               "ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
               "WHERE T.MON$STAT_GROUP = 1 AND T.MON$TABLE_NAME = :t");
    c.bind(QStringLiteral("t"), tabela);
    return c.escalar().toLongLong();
}

// The first search of a lookup after login, the one that learns how its statement's exact
// decimals are read, goes over the table once: a search that finds nothing reads each row
// once, the next search the same.
TEST_F(Pesquisa, primeiraPesquisaLeATabelaUmaVez)
{
    // Brings RAS to 199 rows: the 3 seeded ones plus keys 'RAS000004/24' to 'RAS000199/24'. The
    // keys are zero-padded to six digits by arg(i, 6, 10, '0'), so 4 becomes '000004'.
    for (int i = 4; i < 200; ++i)
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS, REFERENCIA, VR_TOTAL) "
                               "VALUES ('RAS%1/24', 'pedido %1', 10.5)")
                    .arg(i, 6, 10, QLatin1Char('0')));
    const qint64 linhas = contaLinhas(QStringLiteral("RAS"));
    ASSERT_EQ(linhas, 199);
    // A filter of this test's own: the statement is new to the process.
    const CondicaoSql filtro{QStringLiteral("RAS.VR_TOTAL IS NULL OR RAS.VR_TOTAL > -1"), {}};
    // Two rounds with a new dialog each time: the first runs the new statement, and the second
    // repeats it.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        TfrmPesquisa frm(
            pedido(QStringLiteral("RAS"), QStringLiteral("ID_RAS"), opcoesRAS(), filtro));
        frm.show();
        frm.selecionaOpcao(1);
        // Counters are read right before and after the search, so only its own reads count; each
        // round expects a difference of exactly 199.
        const qint64 antes = linhasLidas(banco(), QStringLiteral("RAS"));
        digitaEPesquisa(frm, QStringLiteral("nada assim"));
        EXPECT_EQ(frm.cdsPesquisa().recordCount(), 0);
        EXPECT_EQ(linhasLidas(banco(), QStringLiteral("RAS")) - antes, linhas);
    }
}

TEST_F(Pesquisa, senhaNuncaChegaAoResultado)
{
    TfrmPesquisa frm(pedido(QStringLiteral("USUARIO"),
                            QStringLiteral("ID_USUARIO"),
                            {{QStringLiteral("Login"), QStringLiteral("NOME")}}));
    // The only option searches NOME, and 'adm' must match the single seeded user.
    frm.show();
    digitaEPesquisa(frm, QStringLiteral("adm"));
    ASSERT_EQ(frm.cdsPesquisa().recordCount(), 1);
    EXPECT_TRUE(frm.cdsPesquisa().temCampo(QStringLiteral("NOME")));
    // The column must be absent from the dataset itself, not merely hidden in the grid.
    EXPECT_FALSE(frm.cdsPesquisa().temCampo(QStringLiteral("SENHA")));
}

TEST_F(Pesquisa, textoEmBrancoNaoPesquisaESemOpcaoAvisa)
{
    TfrmPesquisa frm(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais()));
    frm.show();
    // Spaces only: no search runs, so the dataset stays inactive, no message appears, and the
    // dialog stays open.
    digitaEPesquisa(frm, QStringLiteral("   "));
    EXPECT_FALSE(frm.cdsPesquisa().ativo());
    EXPECT_TRUE(frm.isVisible());

    // With an empty option list, typing text and pressing Return shows exactly one warning and
    // keeps the dialog open.
    TfrmPesquisa semOpcoes(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), {}));
    semOpcoes.show();
    digitaEPesquisa(semOpcoes, QStringLiteral("bra"));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Selecione o campo para pesquisa !"));
    EXPECT_TRUE(semOpcoes.isVisible());
}

TEST_F(Pesquisa, filtroInvalidoMostraOErroEMantemODialogo)
{
    TfrmPesquisa frm(pedido(QStringLiteral("PAIS"),
                            QStringLiteral("ID_PAIS"),
                            opcoesPais(),
                            {QStringLiteral("NAO_EXISTE = 1"), {}}));
    frm.show();
    digitaEPesquisa(frm, QStringLiteral("bra"));
    // The filter names a column that PAIS lacks, so the statement fails. The failure must arrive
    // as a single 'erro' message, with the dataset still closed.
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_FALSE(frm.cdsPesquisa().ativo());
    EXPECT_TRUE(frm.isVisible());
}

TEST_F(Pesquisa, enterNaGradeEscolheALinhaAtual)
{
    TfrmPesquisa frm(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais()));
    frm.show();
    frm.selecionaOpcao(1);
    digitaEPesquisa(frm, QStringLiteral("bras"));
    ASSERT_EQ(frm.cdsPesquisa().recordCount(), 2);
    // Down moves the grid to the second record; its key is read from dataset row 1 to compare with
    // what Return returns.
    QTest::keyClick(frm.dbgPesquisa, Qt::Key_Down);
    const QString segunda =
        frm.cdsPesquisa()
            .valorEm(1, frm.cdsPesquisa().indiceCampo(QStringLiteral("ID_PAIS")))
            .toString();
    QTest::keyClick(frm.dbgPesquisa, Qt::Key_Return);
    // Accepted result, escolheu and the key all have to agree.
    EXPECT_EQ(frm.result(), int(QDialog::Accepted));
    EXPECT_TRUE(frm.escolheu());
    EXPECT_EQ(frm.resultado().toString(), segunda);
}

TEST_F(Pesquisa, escNaoEscolheMesmoComLinhas)
{
    TfrmPesquisa frm(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais()));
    frm.show();
    frm.selecionaOpcao(1);
    digitaEPesquisa(frm, QStringLiteral("bras"));
    // Escape rejects even with rows present, and resultado is then an empty-string QVariant, not
    // an invalid one.
    QTest::keyClick(frm.dbgPesquisa, Qt::Key_Escape);
    EXPECT_EQ(frm.result(), int(QDialog::Rejected));
    EXPECT_FALSE(frm.escolheu());
    EXPECT_EQ(frm.resultado(), QVariant(QString()));
}

TEST_F(Pesquisa, enterNaGradeVaziaFechaSemResultado)
{
    TfrmPesquisa frm(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais()));
    frm.show();
    frm.selecionaOpcao(1);
    digitaEPesquisa(frm, QStringLiteral("nenhum"));
    EXPECT_EQ(frm.cdsPesquisa().recordCount(), 0);
    // Return on an empty grid closes the dialog with the same empty resultado that Escape gives.
    QTest::keyClick(frm.dbgPesquisa, Qt::Key_Return);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.resultado(), QVariant(QString()));
}

TEST_F(Pesquisa, duploCliqueEscolheALinhaClicada)
{
    TfrmPesquisa frm(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais()));
    frm.show();
    frm.selecionaOpcao(1);
    digitaEPesquisa(frm, QStringLiteral("bras"));
    const int coluna = frm.cdsPesquisa().indiceCampo(QStringLiteral("ID_PAIS"));
    // Clicks at the centre of row 1's key cell, found through visualRect; the clicked row's key
    // must be the one returned.
    const QRect r = frm.dbgPesquisa->visualRect(frm.dbgPesquisa->model()->index(1, coluna));
    QTest::mouseDClick(frm.dbgPesquisa->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(frm.escolheu());
    EXPECT_EQ(frm.resultado().toString(), frm.cdsPesquisa().valorEm(1, coluna).toString());
}

TEST_F(Pesquisa, insertAbreOCadastroEDevolveAChaveExata)
{
    // "99" also contains "9" and comes first in the table: only an exact match returns the new one.
    registraCadastroPesquisa(QStringLiteral("PAIS"), [this](QWidget *) {
        // The hook inserts key '9', records it in UltimaChaveGravada and hands it back through
        // consomeUltimaChaveGravada. The test then expects the global to be empty again.
        executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('9', 'Novo')"));
        UltimaChaveGravada = QStringLiteral("9");
        return consomeUltimaChaveGravada();
    });
    QAction item(QStringLiteral("&País"));
    TfrmPesquisa frm(
        pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais(), {}, &item));
    frm.show();
    // Insert in the edit calls the hook because an include action was given. The returned '9'
    // counts as the choice and closes the dialog.
    QTest::keyClick(frm.edtPesquisa, Qt::Key_Insert);
    EXPECT_TRUE(frm.escolheu());
    EXPECT_EQ(frm.resultado().toString(), QStringLiteral("9"));
    EXPECT_FALSE(frm.isVisible());
    EXPECT_FALSE(UltimaChaveGravada.isValid());
}

TEST_F(Pesquisa, insertSemGravarOuSemDireitoNaoFecha)
{
    // Counts hook calls across three Insert presses. Only the first may run the hook. Its invalid
    // result must leave the dialog open, and both the disabled action and the missing action must
    // skip the hook.
    int aberturas = 0;
    registraCadastroPesquisa(QStringLiteral("PAIS"), [&](QWidget *) {
        ++aberturas;
        return QVariant();
    });
    QAction item(QStringLiteral("&País"));
    TfrmPesquisa frm(
        pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais(), {}, &item));
    frm.show();
    QTest::keyClick(frm.edtPesquisa, Qt::Key_Insert);
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(frm.isVisible());

    item.setEnabled(false); // the profile lacks the register's permission
    QTest::keyClick(frm.edtPesquisa, Qt::Key_Insert);
    EXPECT_EQ(aberturas, 1);

    TfrmPesquisa semItem(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais()));
    semItem.show();
    QTest::keyClick(semItem.edtPesquisa, Qt::Key_Insert);
    EXPECT_EQ(aberturas, 1);
}

TEST_F(Pesquisa, chaveAntigaDeOutroCadastroNaoFechaOutraPesquisa)
{
    UltimaChaveGravada = QStringLiteral("105"); // saved by a register opened from the menu
    TfrmPesquisa frm(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais()));
    frm.show();
    // Activating the window and processing events lets any activation handling run. A key left by
    // another register must neither close this dialog nor be consumed.
    frm.activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(frm.isVisible());
    EXPECT_FALSE(frm.escolheu());
    EXPECT_EQ(UltimaChaveGravada.toString(), QStringLiteral("105"));
}

TEST_F(Pesquisa, colunasDoRasComTitulosFormatosEPosicoes)
{
    PedidoPesquisa p = pedido(QStringLiteral("RAS"), QStringLiteral("ID_RAS"), opcoesRAS());
    // Naming cdsRAS as the origin applies the RAS dressing to this dialog's grid.
    p.origem = QStringLiteral("cdsRAS");
    TfrmPesquisa frm(p);
    frm.show();
    digitaEPesquisa(frm, QStringLiteral("000001"));
    ClientDataSet &cds = frm.cdsPesquisa();
    ASSERT_EQ(cds.recordCount(), 1);
    QAbstractItemModel *m = frm.dbgPesquisa->model();
    auto coluna = [&](const char *campo) {
        return cds.indiceCampo(QLatin1String(campo));
    };
    // Titles come padded: 'Código do RAS' to 20 characters, and 'Adquirente' with one trailing
    // space.
    EXPECT_EQ(m->headerData(coluna("ID_RAS"), Qt::Horizontal).toString(),
              QStringLiteral("Código do RAS").leftJustified(20));
    EXPECT_EQ(m->headerData(coluna("NOME_ADQUIRENTE"), Qt::Horizontal).toString(),
              QStringLiteral("Adquirente "));
    // Cells show formatted values: VR_TOTAL 1234.5 appears as '1.234,50', and NR_RAS '2400000001'
    // appears through the record-number mask as '24/00000001'.
    EXPECT_EQ(m->data(m->index(0, coluna("VR_TOTAL"))).toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(m->data(m->index(0, coluna("NR_RAS"))).toString(), QStringLiteral("24/00000001"));
    EXPECT_TRUE(frm.dbgPesquisa->isColumnHidden(coluna("OBSERVACOES")));
    EXPECT_TRUE(frm.dbgPesquisa->isColumnHidden(coluna("ID_ADQUIRENTE")));
    EXPECT_FALSE(frm.dbgPesquisa->isColumnHidden(coluna("REFERENCIA")));
    // Visual order differs from field order: the party names are moved to positions 3 and 4, and
    // STATUS to 13.
    QHeaderView *cab = frm.dbgPesquisa->horizontalHeader();
    EXPECT_EQ(cab->visualIndex(coluna("NOME_ADQUIRENTE")), 3);
    EXPECT_EQ(cab->visualIndex(coluna("NOME_VENDEDOR")), 4);
    EXPECT_EQ(cab->visualIndex(coluna("STATUS")), 13);
}

TEST_F(Pesquisa, resultadoGrandeVemEmPaginasAoRolar)
{
    // A server-side block inserts parties 100 to 349 named 'Parte 100' onward. No seeded name
    // contains 'parte', so the search matches exactly 250 rows.
    executa(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 100; BEGIN "
                           "WHILE (i < 350) DO BEGIN "
                           "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (:i, 'Parte ' || :i); "
                           "i = i + 1; END END"));
    TfrmPesquisa frm(pedido(QStringLiteral("ADQ_VEND"),
                            QStringLiteral("ID_ADQ_VEND"),
                            {{QStringLiteral("Nome"), QStringLiteral("NOME")}}));
    frm.show();
    digitaEPesquisa(frm, QStringLiteral("parte"));
    // At first only one page of PaginaPesquisa rows is fetched.
    EXPECT_EQ(frm.cdsPesquisa().recordCount(), PaginaPesquisa);
    QScrollBar *barra = frm.dbgPesquisa->verticalScrollBar();
    // Each scroll to the bottom may bring another page. The loop stops as soon as all 250 rows are
    // in, and is bounded at five scrolls.
    for (int i = 0; i < 5 && frm.cdsPesquisa().recordCount() < 250; ++i)
        barra->setValue(barra->maximum());
    EXPECT_EQ(frm.cdsPesquisa().recordCount(), 250);
}

TEST_F(Pesquisa, pesquisaRegistroDevolveAEscolhaComAsOpcoesDoPedido)
{
    bool dirigiu = false;
    qsizetype opcoes = -1;
    // PesquisaRegistro runs the dialog modally and blocks. A zero-delay timer, firing inside that
    // loop, finds the dialog as the active modal widget, counts its option buttons, searches code
    // '249' and presses Return.
    QTimer::singleShot(0, [&] {
        auto *frm = qobject_cast<TfrmPesquisa *>(QApplication::activeModalWidget());
        if (!frm)
            return;
        dirigiu = true;
        opcoes = frm->dbrPesquisa->findChildren<QRadioButton *>().size();
        frm->selecionaOpcao(0);
        frm->edtPesquisa->setText(QStringLiteral("249"));
        // Called directly after setText; no key events are needed for this search.
        frm->ExecutaPesquisa();
        QTest::keyClick(frm->dbgPesquisa, Qt::Key_Return);
    });
    // Safety net: never leave a modal dialog waiting.
    QTimer guarda;
    guarda.setSingleShot(true);
    // If driving the dialog failed, the guard closes whatever modal widget is open after 5
    // seconds. The blocking call then returns and the expectations fail instead of the test
    // hanging.
    QObject::connect(&guarda, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    guarda.start(5000);
    const QVariant r =
        PesquisaRegistro(pedido(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), opcoesPais()));
    EXPECT_TRUE(dirigiu);
    // Only the dialog's Return choice can yield '249', the seeded code of Estados Unidos.
    EXPECT_EQ(r.toString(), QStringLiteral("249"));
    // The dialog offers the request's options and nothing left from an earlier lookup.
    EXPECT_EQ(opcoes, opcoesPais().size());
}

} // namespace
