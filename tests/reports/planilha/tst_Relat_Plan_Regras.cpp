/*
 * Tests the period spreadsheet report on both record sides, using the RAS or RVS profile chosen by
 * a bool parameter. First come checks that need no database: how the file name is built from the
 * filters, and the order in which filter validation reports problems. Next, a fixture fills a
 * small database through the side's own table and column names from LadoLote. It then runs the
 * generator and reads the written workbook back cell by cell, checking texts, displayed numbers,
 * formulas, styles, merges and progress steps. Other tests cover the in-memory build, failures
 * that must leave no file, the paid-value helper, and how emUmaLinha folds line breaks.
 */
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "billing/nucleo/ValorNF.h"
#include "platform/Erros.h"
#include "platform/PastaPrograma.h"
#include "platform/planilha/Planilha.h"
#include "reports/planilha/Relat_Plan_Regras.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Decisions without a database.

struct CasoNome
{
    // Used only to name the instantiated case; gtest needs it unique and made of letters, digits
    // or underscores.
    const char *nome;
    // True picks the RVS profile and false the RAS one, which sets the "RVS_" or "RAS_" prefix of
    // the expected name.
    bool venda;
    const char *cliente;
    // A default QDate is null and stands for "no date"; the name gets a period only when both
    // dates are set.
    QDate inicial, final;
    const char *arquivo;
};

class NomeArquivo : public testing::TestWithParam<CasoNome>
{
};

// The expected names show how the pieces are built. The client code keeps only its digits, so
// "1.2/3" becomes "123". A period becomes the two dates as ddMMyyyy run together, so 1 Jan to 31
// Dec 2014 gives "0101201431122014". The pieces are joined by "_" after the prefix.
TEST_P(NomeArquivo, pecasDosFiltros)
{
    const CasoNome &k = GetParam();
    FiltrosPlanilha f;
    f.cliente = QString::fromUtf8(k.cliente);
    f.inicial = k.inicial;
    f.final = k.final;
    EXPECT_EQ(nomeArquivoPlanilha(k.venda ? perfilPlanilhaRVS() : perfilPlanilhaRAS(), f),
              QString::fromUtf8(k.arquivo));
}

// Shared by both parameter tables and by the fixture's periodo2014, so every test reads the same
// year.
const QDate jan1(2014, 1, 1), dez31(2014, 12, 31);

INSTANTIATE_TEST_SUITE_P(
    Casos,
    NomeArquivo,
    testing::Values(
        CasoNome{"soCliente", false, "15", {}, {}, "RAS_15.xlsx"},
        CasoNome{"soPeriodo", false, "", jan1, dez31, "RAS_0101201431122014.xlsx"},
        CasoNome{"clienteEPeriodo", false, "15", jan1, dez31, "RAS_15_0101201431122014.xlsx"},
        CasoNome{"venda", true, "7", jan1, dez31, "RVS_7_0101201431122014.xlsx"},
        CasoNome{"pontuacaoSai", false, "1.2/3", {}, {}, "RAS_123.xlsx"},
        // One date alone is no period: it adds nothing to the name.
        CasoNome{"umaDataSo", true, "7", jan1, {}, "RVS_7.xlsx"}),
    [](const auto &i) { return i.param.nome; });

struct CasoValidacao
{
    const char *nome;
    const char *cliente;
    QDate inicial, final;
    // Empty when the filters pass; otherwise one of the Texto* messages.
    QString mensagem;
    // The field the form should focus; Nenhum goes with an empty message.
    CampoFiltroRelatorio foco;
};

class Validacao : public testing::TestWithParam<CasoValidacao>
{
};

// Cases trace the order of checks. With no client and no dates, the focus is on Parte. A start
// date alone fails on the final date even with client "1", so a client does not excuse a half
// period. A final date alone, with no client, fails on the start date rather than Parte, so one
// date counts as a criterion.
TEST_P(Validacao, naOrdemDasTresChecagens)
{
    FiltrosPlanilha f;
    f.cliente = QString::fromUtf8(GetParam().cliente);
    f.inicial = GetParam().inicial;
    f.final = GetParam().final;
    const ValidacaoFiltro v = validaFiltrosPlanilha(f);
    EXPECT_EQ(v.mensagem, GetParam().mensagem);
    EXPECT_EQ(v.foco, GetParam().foco);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Validacao,
    testing::Values(
        CasoValidacao{"nada", "", {}, {}, TextoSemCriterio, CampoFiltroRelatorio::Parte},
        CasoValidacao{
            "soInicial", "1", jan1, {}, TextoSemDataFinal, CampoFiltroRelatorio::DataFinal},
        CasoValidacao{
            "soFinal", "", {}, dez31, TextoSemDataInicial, CampoFiltroRelatorio::DataInicial},
        CasoValidacao{"soCliente", "1", {}, {}, {}, CampoFiltroRelatorio::Nenhum},
        // The order of the dates is not checked here: the run finds nothing.
        CasoValidacao{"datasInvertidas", "", dez31, jan1, {}, CampoFiltroRelatorio::Nenhum}),
    [](const auto &i) { return i.param.nome; });

// ---------------------------------------------------------------------------------------------
// Runs over a small fixture, on both sides. Clients: 1 (CNPJ, fee per record 100), 2 (CPF,
// period fee 500); counterparty 3 abroad. Record A1 of client 1: registered, three operations,
// one DI and one RE and two classifications on operation 1, a note with line breaks; its
// payment P1 (two lines) and the cancelled P2. Record B1 of client 2: not registered, with a
// batch error, one operation started in 2013, no payment. Entries: one of client 1 (invoiced),
// one of client 2.

class PlanilhaPeriodoLado : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    // Every helper below goes through this, so one bool switches tables, columns, titles and file
    // prefix together.
    const PerfilPlanilha &perfil() const
    {
        return GetParam() ? perfilPlanilhaRVS() : perfilPlanilhaRAS();
    }
    const LadoLote &lado() const { return *perfil().lado; }
    QString sigla() const { return lado().sigla; }

    void SetUp() override
    {
        TesteBanco::SetUp();
        // Table and column names come from the side, so the same rows land in the RAS or RVS
        // tables; hence the QString::arg calls below.
        const LadoLote &l = lado();
        // Side-independent rows. Client 1's name ends in a blank that G6 expects trimmed. Entry 1
        // is marked FATURADO -1 and shows "Sim"; entry 2 leaves it unset and shows "Não".
        for (const char *sql :
             {"INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('249', 'Estados Unidos')",
              "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO) VALUES ('220', 'Dólar')",
              "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME, VALOR_PROCESSO, "
              "VALOR_PERIODO) VALUES (1, 1, '12345678000199', 'Cliente Um ', 100, 0)",
              "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME, VALOR_PROCESSO, "
              "VALOR_PERIODO) VALUES (2, 0, '12345678901', 'Cliente Dois', 0, 500)",
              "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, "
              "CIDADE, UF, NIF, ID_PAIS) VALUES (3, 'Fornecedor', 'Main St', '10', 'sala 2', "
              "'Centro', 'Miami', 'EX', 'N-77', '249')",
              "INSERT INTO DESPESA (ID_DESPESA, DESCRICAO) VALUES (1, 'Homologação')",
              "INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, ID_DESPESA, DESCRICAO, DATA, VALOR, "
              "FATURADO) VALUES (1, 1, 1, 'Taxa', '2014-06-10', 250, -1)",
              "INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, ID_DESPESA, DESCRICAO, DATA, VALOR) "
              "VALUES (2, 2, 1, 'Outra', '2014-06-11', 75)"})
            executa(QString::fromUtf8(sql));
        // Record A1. Its note holds a real line feed built with ASCII_CHAR(10), which the sheet
        // must flatten to "linha um linha dois". Its number '1234567890' comes back as
        // "12/34567890".
        executa(QStringLiteral("INSERT INTO %1 (%2, REFERENCIA, %3, %4, ID_MOEDA, %5, %6, "
                               "OBSERVACOES, RETIFICACAO, INCLUSAO, ALTERACAO, VR_TOTAL) VALUES "
                               "('A1', 'CLI-1', 1, 3, '220', '1234567890', '2014-03-10', "
                               "'linha um' || ASCII_CHAR(10) || 'linha dois', "
                               "-1, '2014-02-01', '2014-03-11', 3300)")
                    .arg(l.registro,
                         l.chave,
                         l.parte.coluna,
                         l.contraparte.coluna,
                         l.numero,
                         l.dataRegistro));
        // Record B1 has no number and no registration date, so C9 shows just "/". Its ERRO_LOTE
        // produces the "Ref: B1 - Falha X" observation.
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4, ERRO_LOTE, INCLUSAO) VALUES "
                               "('B1', 2, 3, 'Falha X', '2014-05-10')")
                    .arg(l.registro, l.chave, l.parte.coluna, l.contraparte.coluna));
        // Columns in order: key, operation, NBS, country, mode, start date, value, ADITIVO. A1's
        // operation 3 has no mode or start, which gives " - " and an empty E8. B1's start in 2013
        // is what E9 measures.
        const char *operacoes[] = {
            "('A1', 1, '101011100', '249', 1, '2014-01-15', 1000, NULL)",
            "('A1', 2, '101011200', '249', 2, '2014-02-10', 2000, -1)",
            "('A1', 3, '101011300', '249', NULL, NULL, 300, NULL)",
            "('B1', 1, '101011100', '249', 1, '2013-12-01', 50, NULL)",
        };
        for (const char *o : operacoes)
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, ID_PAIS, "
                                   "MODO_PRESTACAO, DATA_INICIO, VALOR, ADITIVO) VALUES ")
                        .arg(l.operacao, l.chave) +
                    QString::fromUtf8(o));
        // The DI and the RE both hang on operation 1, so W6 lists both, formatted and joined by
        // ";".
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, NR_DI) VALUES ('A1', 1, "
                               "'1412345678')")
                    .arg(l.operacaoDI, l.chave));
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, NR_RE) VALUES ('A1', 1, "
                               "'140000000001')")
                    .arg(l.operacaoRE, l.chave));
        // Two classifications on one operation are shown together in V6 as "101 / 102".
        for (const char *e : {"101", "102"})
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES "
                                   "('A1', 1, '%3')")
                        .arg(l.enquadramento, l.chave, QLatin1String(e)));
        // P1's number matches the RE above and is shown as "14/0000000001". Its registration date,
        // 5 March, is what the payment-period test selects.
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, %4, %5, %6, ALTERACAO) VALUES "
                               "('A1', 'P1', 'DOC-1', '2014-02-20', '140000000001', "
                               "'2014-03-05', '2014-03-06')")
                    .arg(l.pagamento,
                         l.chave,
                         l.chavePagamento,
                         l.dataPagamento,
                         l.numeroPagamento,
                         l.dataRegistroPagamento));
        // P2 is cancelled and carries a batch error. It stays on the payment sheet with "Sim" and
        // its cancel date, but it is left out of the paid value.
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, %4, CANCELADO, "
                               "DATA_CANCELAMENTO, ERRO_LOTE, %5) VALUES ('A1', 'P2', 'DOC-2', "
                               "'2014-06-20', 1, '2014-07-01', 'Recusado', '2014-08-01')")
                    .arg(l.pagamento,
                         l.chave,
                         l.chavePagamento,
                         l.dataPagamento,
                         l.dataRegistroPagamento));
        // Columns: record, payment, operation, line key, value, value abroad. P1 pays 400 on
        // operation 1 and 500 on operation 2; P2 pays 100 on operation 1, which is dropped as
        // cancelled.
        const char *linhas[] = {"('A1', 'P1', 1, 1, 400, 10)",
                                "('A1', 'P1', 2, 1, 500, 0)",
                                "('A1', 'P2', 1, 1, 100, 0)"};
        for (const char *d : linhas)
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5, %6) VALUES ")
                        .arg(l.dadosPagamento,
                             l.chave,
                             l.chavePagamento,
                             l.chaveLinhaPagamento,
                             l.valorLinhaPagamento,
                             l.valorLinhaExterior) +
                    QString::fromUtf8(d));
    }

    // The tests also pass 3 for the payments' registration date and 2 for the change date
    // (ALTERACAO).
    FiltrosPlanilha periodo2014(int filtroData = 1) const
    {
        FiltrosPlanilha f;
        f.inicial = jan1;
        f.final = dez31;
        f.filtroData = filtroData;
        return f;
    }

    // Runs and reads the file back.
    std::unique_ptr<LeitorPlanilha> gera(const FiltrosPlanilha &f)
    {
        // The path is kept so tests can check its ending later. An empty path means nothing was
        // written, and the null reader then stops the test at ASSERT_TRUE.
        m_caminho = geraPlanilhaPeriodo(banco(), perfil(), f);
        EXPECT_FALSE(m_caminho.isEmpty());
        if (m_caminho.isEmpty())
            return {};
        // The file must sit in the program folder's Planilha subfolder, under the same name
        // nomeArquivoPlanilha gives for these filters.
        EXPECT_EQ(m_caminho,
                  QDir(pastaPrograma())
                      .filePath(QStringLiteral("Planilha/") + nomeArquivoPlanilha(perfil(), f)));
        return std::make_unique<LeitorPlanilha>(m_caminho);
    }

    QString m_caminho;
};

// The reader's answer for the cell at an A1 address.
template<class Leitura>
auto naCelula(const LeitorPlanilha &l, int aba, const char *endereco, Leitura leitura)
{
    // The address becomes the row and column passed to the reader. A member-function pointer lets
    // one helper serve texto, exibido, estilo and formula, and auto takes each member's return
    // type.
    int linha = 0, coluna = 0;
    enderecoCelula(QLatin1String(endereco), linha, coluna);
    return (l.*leitura)(aba, linha, coluna);
}
// The stored text, such as "A1"; mostrado gives the value as its number format displays it, such
// as "1.000,00".
QString em(const LeitorPlanilha &l, int aba, const char *endereco)
{
    return naCelula(l, aba, endereco, &LeitorPlanilha::texto);
}
QString mostrado(const LeitorPlanilha &l, int aba, const char *endereco)
{
    return naCelula(l, aba, endereco, &LeitorPlanilha::exibido);
}
EstiloLido estilo(const LeitorPlanilha &l, int aba, const char *endereco)
{
    return naCelula(l, aba, endereco, &LeitorPlanilha::estilo);
}
QString formula(const LeitorPlanilha &l, int aba, const char *endereco)
{
    return naCelula(l, aba, endereco, &LeitorPlanilha::formula);
}

TEST_P(PlanilhaPeriodoLado, semClienteCadaLinhaComOsSeusDados)
{
    const auto l = gera(periodo2014());
    ASSERT_TRUE(l);
    const QString s = sigla(), p = lado().siglaPagamento;
    // Two sheets: the records sheet, named by the side's sigla, then the payments sheet; the first
    // one opens active.
    ASSERT_EQ(l->abas(), (QStringList{s, p}));
    EXPECT_EQ(l->abaAtiva(), 0);

    // Heading: the period, DIVERSOS, no fee rows, the header on row 5.
    EXPECT_EQ(em(*l, 0, "A1"), s + QStringLiteral(" - 01/01/2014 a 31/12/2014"));
    EXPECT_TRUE(estilo(*l, 0, "A1").negrito);
    // With no client the party reads DIVERSOS and row 4 stays empty, so the header falls on row 5
    // and data starts on row 6.
    EXPECT_EQ(em(*l, 0, "A3"), lado().parte.titulo + QStringLiteral(": DIVERSOS"));
    EXPECT_EQ(em(*l, 0, "A4"), QString());
    EXPECT_EQ(em(*l, 0, "A5"), QStringLiteral("Ref. ") + s);
    EXPECT_EQ(em(*l, 0, "G5"), lado().parte.titulo);
    EXPECT_EQ(em(*l, 0, "AC5"), QStringLiteral("Aditivo?"));
    EXPECT_TRUE(estilo(*l, 0, "AC5").negrito);

    // Three operations of A1, then B1 (client order).
    EXPECT_EQ(em(*l, 0, "A6"), QStringLiteral("A1"));
    EXPECT_EQ(em(*l, 0, "A8"), QStringLiteral("A1"));
    // Row 8 is A1's third operation, so column L holds its operation number.
    EXPECT_EQ(em(*l, 0, "L8"), QStringLiteral("3"));
    EXPECT_EQ(em(*l, 0, "A9"), QStringLiteral("B1"));
    EXPECT_FALSE(estilo(*l, 0, "A6").negrito); // row 6 lies in the bold client block
    EXPECT_EQ(em(*l, 0, "C6"), QStringLiteral("12/34567890"));
    EXPECT_EQ(em(*l, 0, "C9"), QStringLiteral("/"));
    EXPECT_EQ(em(*l, 0, "D6"), QStringLiteral("10/03/2014"));
    EXPECT_EQ(em(*l, 0, "E6"), QStringLiteral("30/04/2014")); // start 15/01/2014, 3 months
    EXPECT_EQ(em(*l, 0, "E8"), QString());                    // no start date
    EXPECT_EQ(em(*l, 0, "E9"), QStringLiteral("30/06/2014")); // started in 2013: 6 months
    EXPECT_EQ(em(*l, 0, "G6"), QStringLiteral("Cliente Um"));
    // The counterparty's address parts are joined into one text, and its country shows as code
    // plus name.
    EXPECT_EQ(em(*l, 0, "I6"), QStringLiteral("Main St, 10 sala 2 - Centro - Miami / EX"));
    EXPECT_EQ(em(*l, 0, "J6"), QStringLiteral("249 - Estados Unidos"));
    EXPECT_EQ(em(*l, 0, "O6"), QStringLiteral("1 - Transfronteiriço"));
    EXPECT_EQ(em(*l, 0, "O8"), QStringLiteral(" - "));
    EXPECT_EQ(em(*l, 0, "R6"), QStringLiteral("220 - Dólar"));
    EXPECT_EQ(em(*l, 0, "V6"), QStringLiteral("101 / 102"));
    // The DI gets the 99/9999999-9 mask and the RE the 99/9999999999 mask, in one cell.
    EXPECT_EQ(em(*l, 0, "W6"), QStringLiteral("14/1234567-8;14/0000000001"));
    EXPECT_EQ(em(*l, 0, "Y6"), QStringLiteral("linha um linha dois"));
    EXPECT_EQ(em(*l, 0, "AA6"), QStringLiteral("Sim"));
    EXPECT_EQ(em(*l, 0, "AA9"), QStringLiteral("Não"));
    EXPECT_EQ(em(*l, 0, "AC7"), QStringLiteral("Sim"));
    EXPECT_EQ(estilo(*l, 0, "D6").alinhamento, AlinhamentoPlanilha::Direita);
    EXPECT_EQ(estilo(*l, 0, "B6").alinhamento, AlinhamentoPlanilha::Esquerda);

    // Paid value leaves the cancelled P2 out; balances follow.
    EXPECT_EQ(mostrado(*l, 0, "S6"), QStringLiteral("1.000,00"));
    EXPECT_EQ(mostrado(*l, 0, "T6"), QStringLiteral("400,00"));
    EXPECT_EQ(mostrado(*l, 0, "U6"), QStringLiteral("600,00"));
    EXPECT_EQ(mostrado(*l, 0, "T8"), QStringLiteral("0,00"));
    EXPECT_EQ(mostrado(*l, 0, "U8"), QStringLiteral("300,00"));

    // Each row's own client: A1's fee on its first row only, B1's client its period fee.
    EXPECT_EQ(mostrado(*l, 0, "X6"), QStringLiteral("100,00"));
    EXPECT_EQ(mostrado(*l, 0, "X7"), QStringLiteral("0,00"));
    EXPECT_EQ(mostrado(*l, 0, "X9"), QStringLiteral("500,00"));
    EXPECT_EQ(em(*l, 0, "W10"), QStringLiteral("Total: "));
    EXPECT_EQ(formula(*l, 0, "X10"), QStringLiteral("=SUM(X6:X9)"));
    EXPECT_EQ(mostrado(*l, 0, "X10"), QStringLiteral("600,00"));
    EXPECT_EQ(estilo(*l, 0, "X10").formato, FormatoMoedaPlanilha);
    EXPECT_TRUE(estilo(*l, 0, "W10").negrito);
    EXPECT_EQ(estilo(*l, 0, "W10").alinhamento, AlinhamentoPlanilha::Direita);
    EXPECT_EQ(estilo(*l, 0, "X10").inferior, 2);

    // Both clients' entries of the period; the sum starts at the title row.
    EXPECT_EQ(em(*l, 0, "A12"), QStringLiteral("Despesas no Período"));
    EXPECT_EQ(em(*l, 0, "B13"), QStringLiteral("Descrição do Lançamento"));
    EXPECT_EQ(em(*l, 0, "A14"), QStringLiteral("Homologação"));
    EXPECT_EQ(em(*l, 0, "E14"), QStringLiteral("Sim"));
    EXPECT_EQ(em(*l, 0, "E15"), QStringLiteral("Não"));
    EXPECT_EQ(formula(*l, 0, "D16"), QStringLiteral("=SUM(D12:D15)"));
    EXPECT_EQ(mostrado(*l, 0, "D16"), QStringLiteral("325,00"));

    // One observation per operation row of an unregistered record with a batch error.
    EXPECT_EQ(em(*l, 0, "A18"), QStringLiteral("Observações / Inconsistências"));
    // Only B1 is unregistered with a batch error, and its single operation row gives one line. A20
    // stays empty.
    EXPECT_EQ(em(*l, 0, "A19"), QStringLiteral("Ref: B1 - Falha X"));
    EXPECT_EQ(em(*l, 0, "A20"), QString());
    const QList<IntervaloPlanilha> mesclas = l->mesclas(0);
    for (const char *m : {"A1:C1", "A3:E3", "A18:E18", "A19:E19"})
        EXPECT_TRUE(std::any_of(mesclas.cbegin(), mesclas.cend(), [&](const auto &i) {
            return i.texto() == QLatin1String(m);
        })) << m;
    EXPECT_EQ(estilo(*l, 0, "E19").direita, 2);

    // Payment sheet: P1's two lines, the cancelled P2 still listed.
    EXPECT_EQ(em(*l, 1, "A1"), p);
    EXPECT_EQ(em(*l, 1, "A5"), QStringLiteral("Ref. ") + s);
    EXPECT_EQ(em(*l, 1, "D5"), QStringLiteral("Nº Registro ") + p);
    // The value column's title differs by side.
    EXPECT_EQ(em(*l, 1, "L5"),
              GetParam() ? QStringLiteral("Valor Faturado") : QStringLiteral("Valor Pago"));
    // The numbers as every screen and report shows them (99/99999999, 99/9999999999).
    EXPECT_EQ(em(*l, 1, "C6"), QStringLiteral("12/34567890"));
    EXPECT_EQ(em(*l, 1, "D6"), QStringLiteral("14/0000000001"));
    EXPECT_EQ(em(*l, 1, "B6"), QStringLiteral("CLI-1"));
    EXPECT_EQ(em(*l, 1, "K6"), QStringLiteral("101011100")); // a code of digits: a number
    EXPECT_EQ(mostrado(*l, 1, "L6"), QStringLiteral("400,00"));
    EXPECT_EQ(mostrado(*l, 1, "M6"), QStringLiteral("10,00"));
    EXPECT_EQ(em(*l, 1, "J7"), QStringLiteral("2"));
    EXPECT_EQ(em(*l, 1, "O8"), QStringLiteral("Sim"));
    EXPECT_EQ(em(*l, 1, "P8"), QStringLiteral("01/07/2014"));
    for (const char *c : {"L6", "M6", "N6"})
        EXPECT_EQ(estilo(*l, 1, c).formato, FormatoMoedaPlanilha) << c;
    EXPECT_EQ(estilo(*l, 1, "O6").formato, QString());
    // Paid 20/02/2014 after the start of operation 1: the month after the payment.
    EXPECT_EQ(em(*l, 1, "F6"), QStringLiteral("31/03/2014"));
    // Paid after the start too: the month after the payment (July, its last working day).
    EXPECT_EQ(em(*l, 1, "F8"), QStringLiteral("31/07/2014"));
    // A payment's charge on its first line; the cancelled one is charged as the invoice does.
    EXPECT_EQ(mostrado(*l, 1, "N6"), QStringLiteral("100,00"));
    // The charge is on the first line of P1 only, plus once for the cancelled P2: 100 + 0 + 100 =
    // 200.
    EXPECT_EQ(mostrado(*l, 1, "N7"), QStringLiteral("0,00"));
    EXPECT_EQ(mostrado(*l, 1, "N8"), QStringLiteral("100,00"));
    EXPECT_EQ(formula(*l, 1, "N9"), QStringLiteral("=SUM(N6:N8)"));
    EXPECT_EQ(mostrado(*l, 1, "N9"), QStringLiteral("200,00"));
    EXPECT_EQ(em(*l, 1, "A11"), QStringLiteral("Observações / Inconsistências"));
    EXPECT_EQ(em(*l, 1, "A12"), QStringLiteral("Ref: A1 - P2 - Recusado"));

    // The progress of both sheets, closed at the end.
    EXPECT_FALSE(andamento.barraAberta());
    EXPECT_EQ(andamento.resumo(QStringLiteral("inicia")),
              (QStringList{QStringLiteral("0/4 Gerando Relatório (%1), aguarde...").arg(s),
                           QStringLiteral("0/2 Gerando Relatório (%1), aguarde...").arg(p)}));
    EXPECT_TRUE(andamento.resumo(QStringLiteral("avanca"))
                    .contains(QStringLiteral("2/4 Gerando Relatório (%1) - 50%").arg(s)));
}

// Client 1 with situacao 1 and saldo 3, and no dates. The header becomes GERAL with the formatted
// CNPJ, and the two fee rows push the header down to row 7.
TEST_P(PlanilhaPeriodoLado, comClienteSemPeriodo)
{
    FiltrosPlanilha f;
    f.cliente = QStringLiteral("1");
    f.situacao = 1;
    f.saldo = 3;
    const auto l = gera(f);
    ASSERT_TRUE(l);
    EXPECT_TRUE(m_caminho.endsWith(sigla() + QStringLiteral("_1.xlsx")));
    EXPECT_EQ(em(*l, 0, "A1"), sigla() + QStringLiteral(" - GERAL"));
    EXPECT_EQ(em(*l, 0, "A3"),
              lado().parte.titulo + QStringLiteral(": 12.345.678/0001-99 - Cliente Um"));
    EXPECT_EQ(em(*l, 0, "G3"), QStringLiteral("Situação: Registrados"));
    EXPECT_EQ(em(*l, 0, "H3"), QStringLiteral("Saldo: ") + perfil().itensSaldo[3]);
    EXPECT_EQ(em(*l, 0, "A4"), QStringLiteral("Valor por Processo:"));
    EXPECT_TRUE(estilo(*l, 0, "A4").negrito);
    EXPECT_EQ(mostrado(*l, 0, "B4"), QStringLiteral("100,00"));
    EXPECT_EQ(estilo(*l, 0, "B4").formato, FormatoMoedaPlanilha);
    EXPECT_EQ(em(*l, 0, "A5"), QStringLiteral("Valor por Período:"));
    EXPECT_EQ(em(*l, 0, "A7"), QStringLiteral("Ref. ") + sigla());
    EXPECT_EQ(em(*l, 1, "A7"), QStringLiteral("Ref. ") + sigla());
    EXPECT_EQ(mostrado(*l, 1, "B4"), QStringLiteral("100,00"));
    // R.VR_PAGO (VR_FATURA) is empty: "Sem Pagamentos" keeps A1; only its rows.
    EXPECT_EQ(em(*l, 0, "A8"), QStringLiteral("A1"));
    EXPECT_EQ(em(*l, 0, "A10"), QStringLiteral("A1"));
    EXPECT_EQ(formula(*l, 0, "X11"), QStringLiteral("=SUM(X8:X10)"));
    // Every entry of the client, whatever its date.
    EXPECT_EQ(em(*l, 0, "A13"), QStringLiteral("Despesas no Período"));
    // Only client 1's entry appears, and its date is not filtered; client 2's entry is absent, so
    // A16 is empty.
    EXPECT_EQ(em(*l, 0, "A15"), QStringLiteral("Homologação"));
    EXPECT_EQ(em(*l, 0, "A16"), QString());
    EXPECT_EQ(formula(*l, 0, "D16"), QStringLiteral("=SUM(D13:D15)"));
    // No messages: the observation title alone.
    EXPECT_EQ(em(*l, 0, "A18"), QStringLiteral("Observações / Inconsistências"));
    // The sheet ends at the observation title on row 18, since no record has a message.
    EXPECT_EQ(l->linhas(0), 18);
}

// The charge columns of both sheets add up to the invoice value of the same rows.
TEST_P(PlanilhaPeriodoLado, totalCobradoIgualAoValorDaNF)
{
    // The sheet is built in memory before the NF link is set. The totals therefore come from the
    // fixture rows alone, and ValorNF is read only after both tables point at NF 1.
    const std::optional<PlanilhaPeriodo> p = montaPlanilhaPeriodo(banco(), perfil(), periodo2014());
    ASSERT_TRUE(p);
    const LadoLote &l = lado();
    executa(QStringLiteral("INSERT INTO NF (ID_NF) VALUES (1)"));
    executa(QStringLiteral("UPDATE %1 SET ID_NF = 1").arg(l.registro));
    executa(QStringLiteral("UPDATE %1 SET ID_NF = 1").arg(l.pagamento));
    EXPECT_EQ(p->totalCobrado + p->totalCobradoPagamentos, ValorNF(banco(), 1));
    EXPECT_EQ(p->totalCobrado + p->totalCobradoPagamentos, 80000);
}

// Date item "Registro do RP" (RF): only records with a payment registered in the period, and
// only those payments on the second sheet.
TEST_P(PlanilhaPeriodoLado, periodoDosPagamentos)
{
    // Only March 2014 counts: P1's registration on 5 March is inside and P2's on 1 August is
    // outside. That leaves A1's three operation rows, P1's two lines, and no payment observations.
    FiltrosPlanilha f = periodo2014(3);
    f.inicial = QDate(2014, 3, 1);
    f.final = QDate(2014, 3, 31);
    const std::optional<PlanilhaPeriodo> p = montaPlanilhaPeriodo(banco(), perfil(), f);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->geral.size(), 3);
    EXPECT_EQ(p->geral[0][0].toString(), QStringLiteral("A1"));
    ASSERT_EQ(p->pagamentos.size(), 2);
    EXPECT_EQ(p->pagamentos[1][3].toString(), QStringLiteral("14/0000000001"));
    EXPECT_TRUE(p->observacoesPagamentos.isEmpty());
}

// The final day counts whole: a change at 15:00 of it is inside the period (ALTERACAO is a
// moment on the acquisition side).
TEST_P(PlanilhaPeriodoLado, ultimoDiaDoPeriodoInteiro)
{
    // RVS stores a plain date and RAS a time of day. A run that cut at the final day's midnight
    // would lose B1.
    executa(QStringLiteral("UPDATE %1 SET ALTERACAO = %2 WHERE %3 = 'B1'")
                .arg(lado().registro,
                     GetParam() ? QStringLiteral("'2014-12-31'")
                                : QStringLiteral("'2014-12-31 15:00:00'"),
                     lado().chave));
    // December by change date: A1 changed in March, so B1's single operation row is the only one
    // left.
    FiltrosPlanilha f = periodo2014(2);
    f.inicial = QDate(2014, 12, 1);
    const std::optional<PlanilhaPeriodo> p = montaPlanilhaPeriodo(banco(), perfil(), f);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->geral.size(), 1);
    EXPECT_EQ(p->geral[0][0].toString(), QStringLiteral("B1"));
}

// Both filters match nothing: reversed dates, and a client code no party has. An empty path comes
// back and the Planilha folder is never created.
TEST_P(PlanilhaPeriodoLado, nadaAtendeNaoGravaArquivo)
{
    FiltrosPlanilha f = periodo2014();
    f.inicial = dez31;
    f.final = jan1; // reversed: matches nothing
    EXPECT_EQ(geraPlanilhaPeriodo(banco(), perfil(), f), QString());
    f = {};
    f.cliente = QStringLiteral("abc"); // no party has such a code
    EXPECT_EQ(geraPlanilhaPeriodo(banco(), perfil(), f), QString());
    EXPECT_FALSE(QDir(pastaPrograma()).exists(QStringLiteral("Planilha")));
}

// A failure on the second sheet: the bar closed, no file left, an older file kept.
TEST_P(PlanilhaPeriodoLado, falhaNoMeioNaoDeixaArquivo)
{
    const FiltrosPlanilha f = periodo2014();
    // The hook throws on the payments sheet's advance step, found by "(siglaPagamento)" in its
    // text. This fails the run after the first sheet is done.
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &passo) {
        if (passo.tipo == QLatin1String("avanca") &&
            passo.texto.contains(QLatin1Char('(') + lado().siglaPagamento + QLatin1Char(')')))
            throw ErroBanco(QStringLiteral("falha injetada"));
    };
    // The error must reach the caller, with the bar closed and the target file absent afterwards.
    EXPECT_THROW(geraPlanilhaPeriodo(banco(), perfil(), f), ErroBanco);
    EXPECT_FALSE(andamento.barraAberta());
    const QDir pasta(pastaPrograma());
    EXPECT_FALSE(pasta.exists(QStringLiteral("Planilha/") + nomeArquivoPlanilha(perfil(), f)));
}

TEST_P(PlanilhaPeriodoLado, valorPagoSemOsCancelados)
{
    // Blanks around the key still match. Operation 1 paid 400 without P2's 100; operation 3 paid
    // nothing.
    EXPECT_EQ(CalcVrPago(banco(), perfil(), QStringLiteral(" A1 "), 1), 400.0);
    EXPECT_EQ(CalcVrPago(banco(), perfil(), QStringLiteral("A1"), 3), 0.0);
    // A failed read is reported and counts as nothing.
    EXPECT_EQ(CalcVrPago(QSqlDatabase(), perfil(), QStringLiteral("A1"), 1), 0.0);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO CALCULAR O VALOR PAGO DO ") + sigla() + '\r'));
}

// Every fixture test runs once per side, named RAS and RVS.
INSTANTIATE_TEST_SUITE_P(Lados,
                         PlanilhaPeriodoLado,
                         testing::Values(false, true),
                         [](const auto &i) { return i.param ? "RVS" : "RAS"; });

// Notes typed in the program keep a bare line feed; imported ones may carry any other break.
TEST(EmUmaLinha, todaQuebraViraUmEspaco)
{
    const struct
    {
        const char *nome;
        QString nota;
    } casos[] = {
        {"crlf", QStringLiteral("um\r\ndois")},
        {"lf", QStringLiteral("um\ndois")},
        {"cr", QStringLiteral("um\rdois")},
        {"tabVertical", QStringLiteral("um\vdois")},
        {"avanco", QStringLiteral("um\fdois")},
        {"nel", QStringLiteral("um") + QChar(0x85) + QStringLiteral("dois")},
        {"separadorLinha", QStringLiteral("um") + QChar(0x2028) + QStringLiteral("dois")},
        {"separadorParagrafo", QStringLiteral("um") + QChar(0x2029) + QStringLiteral("dois")},
        {"bordas", QStringLiteral("\n um\ndois \r\n")},
    };
    // Each kind of break gives one blank. In "bordas" the breaks and blanks at both ends vanish,
    // so the result is trimmed.
    for (const auto &c : casos)
        EXPECT_EQ(emUmaLinha(c.nota), QStringLiteral("um dois")) << c.nome;
    // Two breaks are two blanks: each break is one.
    EXPECT_EQ(emUmaLinha(QStringLiteral("um\n\ndois")), QStringLiteral("um  dois"));
    // CRLF counts as a single break, so "\r\n\n" gives two blanks and not three.
    EXPECT_EQ(emUmaLinha(QStringLiteral("um\r\n\ndois")), QStringLiteral("um  dois"));
}

} // namespace
