/*
 * Tests the pure helpers and the database code behind the RP and RF portal flows. The portal's
 * number is rebuilt from its twelve digits, and links are found by cell position in the flat text
 * lists a page yields. The confirmation page is read for the number that was typed. Loading reads
 * an RP or RF with its value rows, and each confirmation write is checked on the RAS tables. The
 * same helpers serve both sides: a LadoFaturamento chosen by code (12 for RP, 13 for RF in these
 * tests) supplies the table and column names.
 */
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "portal/FaturamentoPortal.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

// The rules of the RP (RF) portal flows: the number as the portal lists it, the lines and items
// chosen on the portal's pages, the confirmation page and the RP (RF) as typed.

namespace {

// One parameterised case for linhaFaturamento: a name for the test, the raw number and the text
// expected back.
struct CasoLinha
{
    const char *nome;
    QString numero;
    QString esperado;
};
class LinhaFaturamento : public testing::TestWithParam<CasoLinha>
{
};
TEST_P(LinhaFaturamento, formataDosDigitos)
{
    // Only exactly twelve digits, after trimming, are split as two plus ten around a slash; any
    // other length, a slash or a letter gives an empty result.
    EXPECT_EQ(linhaFaturamento(GetParam().numero), GetParam().esperado);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    LinhaFaturamento,
    testing::Values(CasoLinha{"comum", "261234567890", "26/1234567890"},
                    // A number read as a number would lose its leading zero and not be found.
                    CasoLinha{"zeroAEsquerda", "051234567890", "05/1234567890"},
                    CasoLinha{"brancos", " 261234567890 ", "26/1234567890"},
                    CasoLinha{"vazio", "", ""},
                    CasoLinha{"curto", "26123456789", ""},
                    CasoLinha{"longo", "2612345678901", ""},
                    CasoLinha{"pontuado", "26/123456789", ""},
                    CasoLinha{"letra", "26123456789A", ""}),
    [](const auto &i) { return std::string(i.param.nome); });

// An operation's line in the registration's list: number, NBS with dots, cells, dates, link.
QStringList
linhaOperacao(bool venda, int op, const QString &nbs, const QString &ini, const QString &fim)
{
    // Ten cells for an RP row, eleven for an RF row once the extra "x" cell is added; the link
    // text is always the last cell.
    QStringList l{QString::number(op), nbs, "249", "1", "100,00", "220"};
    if (venda)
        l << "x";
    l << ini << fim << ""
      << "Incluir item";
    return l;
}

struct CasoOperacao
{
    const char *nome;
    bool venda;
    QStringList textos;
    int esperado;
};
class ItemOperacao : public testing::TestWithParam<CasoOperacao>
{
};
TEST_P(ItemOperacao, achaOLinkDaOperacao)
{
    // The item to find is operation 2 with an undotted NBS and two dates; the page rows carry the
    // NBS dotted and the dates as day/month/year text.
    ItemFaturamento item;
    item.operacao = 2;
    item.nbs = "101011100";
    item.inicio = QDate(2026, 1, 5);
    item.conclusao = QDate(2026, 2, 10);
    // Code 13 selects the RF side and 12 the RP side, which decides how many cells a row spans and
    // where the link sits.
    const LadoFaturamento &lado = ladoFaturamento(GetParam().venda ? 13 : 12);
    EXPECT_EQ(posicaoItemOperacao(lado, GetParam().textos, item), GetParam().esperado);
}
// Three heading cells before the first row shift every expected index by 3.
const QStringList Titulo{"Operações", "Nº", "NBS"};
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ItemOperacao,
    testing::Values(
        CasoOperacao{"rp",
                     false,
                     Titulo + linhaOperacao(false, 1, "1.0101.11.00", "05/01/2026", "10/02/2026") +
                         linhaOperacao(false, 2, "1.0101.11.00", "05/01/2026", "10/02/2026"),
                     3 + 10 + 9},
        CasoOperacao{"rf",
                     true,
                     Titulo + linhaOperacao(true, 2, "1.0101.11.00", "05/01/2026", "10/02/2026"),
                     3 + 10},
        // The RP offsets on an RF page read the wrong cells.
        CasoOperacao{"rpNaPaginaDeRf",
                     false,
                     linhaOperacao(true, 2, "1.0101.11.00", "05/01/2026", "10/02/2026"),
                     -1},
        CasoOperacao{"outroInicio",
                     false,
                     linhaOperacao(false, 2, "1.0101.11.00", "06/01/2026", "10/02/2026"),
                     -1},
        CasoOperacao{"outraConclusao",
                     false,
                     linhaOperacao(false, 2, "1.0101.11.00", "05/01/2026", "11/02/2026"),
                     -1},
        CasoOperacao{"outraNbs",
                     false,
                     linhaOperacao(false, 2, "1.0101.11.01", "05/01/2026", "10/02/2026"),
                     -1},
        // The link cell must be on the page.
        CasoOperacao{"linhaCortada",
                     false,
                     linhaOperacao(false, 2, "1.0101.11.00", "05/01/2026", "10/02/2026").mid(0, 9),
                     -1}),
    [](const auto &i) { return std::string(i.param.nome); });

// An item carrying only its operation number must not match a row whose NBS and dates are empty,
// even though the operation numbers agree.
TEST(ItemOperacao, operacaoSemDadosNaoCasa)
{
    ItemFaturamento item; // its operation no longer exists: no NBS, no dates
    item.operacao = 2;
    EXPECT_EQ(posicaoItemOperacao(ladoFaturamento(12), linhaOperacao(false, 2, "", "", ""), item),
              -1);
}

// An item of the rectification's list: "NBS", the code two on, its rectify link 24 on.
QStringList itemRetificacao(const QString &nbs)
{
    // The code is the third cell. Padding to 24 cells puts "Retificar" at index 24, so each item
    // spans 25 cells.
    QStringList l{"NBS", "", nbs};
    while (l.size() < 24)
        l << "-";
    l << "Retificar";
    return l;
}

struct CasoItem
{
    const char *nome;
    QStringList textos;
    QString nbs;
    int ocorrencia;
    int esperado;
};
class ItemRetificacao : public testing::TestWithParam<CasoItem>
{
};
TEST_P(ItemRetificacao, achaOLinkDoItem)
{
    // The NBS is passed undotted and compared with the dotted code in the list; ocorrencia picks
    // the nth item with that code, counting from 0.
    EXPECT_EQ(posicaoItemRetificacao(GetParam().textos, GetParam().nbs, GetParam().ocorrencia),
              GetParam().esperado);
}
// One heading cell followed by two items with the same code: the links sit at 25 and 50.
const QStringList DoisItens =
    QStringList{"Itens"} + itemRetificacao("1.0101.11.00") + itemRetificacao("1.0101.11.00");
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ItemRetificacao,
    testing::Values(CasoItem{"primeiro", DoisItens, "101011100", 0, 1 + 24},
                    // The second value row with a code opens the second item with it.
                    CasoItem{"segundoDoMesmoCodigo", DoisItens, "101011100", 1, 1 + 25 + 24},
                    CasoItem{"semTerceiro", DoisItens, "101011100", 2, -1},
                    CasoItem{"outroCodigo",
                             itemRetificacao("1.0101.11.00") + itemRetificacao("1.0202.22.00"),
                             "102022200",
                             0,
                             25 + 24},
                    CasoItem{"codigoVazio", DoisItens, "", 0, -1}),
    [](const auto &i) { return std::string(i.param.nome); });

// ocorrenciaNbs counts the earlier items with the same NBS; for index 3, items 0 and 2 share "1",
// giving 2.
TEST(OcorrenciaNbs, contaAsLinhasAnterioresDoCodigo)
{
    QList<ItemFaturamento> itens(4);
    itens[0].nbs = "1";
    itens[1].nbs = "2";
    itens[2].nbs = "1";
    itens[3].nbs = "1";
    EXPECT_EQ(ocorrenciaNbs(itens, 0), 0);
    EXPECT_EQ(ocorrenciaNbs(itens, 1), 0);
    EXPECT_EQ(ocorrenciaNbs(itens, 2), 1);
    EXPECT_EQ(ocorrenciaNbs(itens, 3), 2);
}

// Only a cell equal to the number after trimming counts: cell 0 merely contains it and is skipped.
// A suffix of the number, or an empty number, finds nothing.
TEST(LinhaFatura, primeiraIgualAoNumero)
{
    const QStringList t{"26/1234567890 x", " 26/1234567890 ", "01/01/2026", "", "Retificar"};
    EXPECT_EQ(posicaoLinhaFaturamento(t, "26/1234567890"), 1);
    EXPECT_EQ(posicaoLinhaFaturamento(t, "6/1234567890"), -1);
    EXPECT_EQ(posicaoLinhaFaturamento(t, ""), -1);
}

struct CasoConfirmacao
{
    const char *nome;
    QStringList textos;
    bool linha;
    QString mostrado;
    QString numero;
    bool zerado;
};
class Confirmacao : public testing::TestWithParam<CasoConfirmacao>
{
};
TEST_P(Confirmacao, leONumero)
{
    // The number is read from the first line beginning "** ". mostrado keeps the slash and numero
    // holds only the twelve digits. linha tells whether such a line was present, even when it is
    // too short to hold a number.
    const ConfirmacaoRegistro c = confirmacaoRegistro(GetParam().textos);
    EXPECT_EQ(c.linha, GetParam().linha);
    EXPECT_EQ(c.mostrado, GetParam().mostrado);
    EXPECT_EQ(c.numero, GetParam().numero);
    EXPECT_EQ(c.zerado(), GetParam().zerado);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Confirmacao,
    testing::Values(
        CasoConfirmacao{"numero",
                        {"O RP foi incluído com sucesso", "** 26/1234567890 em 01/01/2026"},
                        true,
                        "26/1234567890",
                        "261234567890",
                        false},
        CasoConfirmacao{"primeiraLinha",
                        {"** 05/0000000001", "** 26/1234567890"},
                        true,
                        "05/0000000001",
                        "050000000001",
                        false},
        CasoConfirmacao{"zeros", {"** 00/0000000000"}, true, "00/0000000000", "000000000000", true},
        CasoConfirmacao{
            "semLinha", {"O RP foi incluído com sucesso", "* 26/1"}, false, "", "", false},
        CasoConfirmacao{"linhaCurta", {"**"}, true, "", "", false}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(VinculacaoBens, titulo)
{
    // The title must open a cell after trimming; the same words later in a cell do not count.
    EXPECT_TRUE(pedeVinculacaoBens({"1. Dados", " 2. Vinculação a movimentação "}));
    EXPECT_FALSE(pedeVinculacaoBens({"Enviar", "Ver 2. Vinculação"}));
}

TEST(Mensagens, falhaComMotivoEmLinhaPropria)
{
    // Compared as QString: Qt's comparison with a UTF-8 literal misreads long accented texts.
    EXPECT_EQ(mensagemFalhaFaturamento(13),
              QStringLiteral("ATENÇÃO!!!\rRF NÃO REGISTRADO!\rHouve uma falha na conclusão do "
                             "envio do RF."));
    // A reason, when given, is appended as one more line joined with a carriage return.
    EXPECT_EQ(mensagemFalhaFaturamento(20, "Motivo."),
              QStringLiteral("ATENÇÃO!!!\rRP NÃO RETIFICADO!\rHouve uma falha na conclusão do "
                             "envio da retificação do RP.\rMotivo."));
    // Codes 12, 13, 20 and 23 pick the side and the action in the text; a number, when given, ends
    // the success message.
    EXPECT_EQ(mensagemFaturamento(12, "26/1234567890"),
              "RP Registrado com sucesso!\rNúmero de Registro do RP: 26/1234567890");
    EXPECT_EQ(mensagemFaturamento(23), "RF cancelado com sucesso!");
}

// The RP (RF) by its key, with its value rows in operation and row order.
class CargaFaturamento : public TesteBanco
{
};
TEST_F(CargaFaturamento, valoresPorOperacaoELinha)
{
    // The same records are written and read once for each side: RAS with RP columns and RVS with
    // RF columns.
    for (const bool venda : {false, true}) {
        const LadoFaturamento &l = ladoFaturamento(venda ? 13 : 12);
        const QString t = venda ? "RVS" : "RAS";
        const QString p = venda ? "RF" : "RP";
        executa(QString("INSERT INTO %1 (ID_%1) VALUES ('R1')").arg(t));
        executa(QString("INSERT INTO %1_OPERACAO (ID_%1, ID_OPERACAO, ID_NBS, DATA_INICIO, "
                        "DATA_CONCLUSAO) VALUES ('R1', 2, '101011100', '2026-01-05', "
                        "'2026-02-10')")
                    .arg(t));
        // The payment date column comes from the side's configuration. The document is stored with
        // surrounding spaces and the number with a leading zero, so the checks below cover
        // trimming and reading the number as text.
        executa(QString("INSERT INTO %1_%2 (ID_%1, ID_%2, DOCUMENTO, %3, NR_%2) VALUES ('R1', "
                        "'1', ' INV-1 ', '2026-03-01', '051234567890')")
                    .arg(t, p, l.lado->dataPagamento));
        // Another RP (RF) of the record with the same key elsewhere is not read.
        executa(QString("INSERT INTO %1_%2 (ID_%1, ID_%2) VALUES ('R1', '2')").arg(t, p));
        // Inserts one value row of the given RP or RF under an operation and row number; the key
        // and value column names come from the side's configuration.
        const auto valor = [&](const char *rp, int op, int linha, const char *v, const char *e) {
            executa(QString("INSERT INTO %1_%2_DADOS (ID_%1, ID_%2, ID_OPERACAO, %3, %4, %5) "
                            "VALUES ('R1', '%6', %7, %8, %9, %10)")
                        .arg(t, p)
                        .arg(l.lado->chaveLinhaPagamento,
                             l.lado->valorLinhaPagamento,
                             l.lado->valorLinhaExterior,
                             rp)
                        .arg(op)
                        .arg(linha)
                        .arg(v, e));
        };
        // Operation 9 has no operation row. Together with the rows inserted out of order, this
        // checks both the sort and the case of a missing operation.
        valor("1", 9, 1, "1.00", "2.00");
        valor("1", 2, 2, "7.00", "8.00");
        valor("1", 2, 1, "1234.5", "0.05");
        valor("2", 2, 1, "99.00", "99.00");

        // Returns an empty result when the key is not found, which is what the last two checks
        // rely on.
        const auto f = carregaFaturamento(banco(), l, "R1", "1");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->documento, "INV-1");
        EXPECT_EQ(f->data, QDate(2026, 3, 1));
        EXPECT_EQ(f->numero, "051234567890");
        ASSERT_EQ(f->itens.size(), 3);
        EXPECT_EQ(f->itens[0].operacao, 2);
        // Decimal values come back as integer hundredths: 1234.5 becomes 123450 and 0.05 becomes
        // 5.
        EXPECT_EQ(f->itens[0].valor, 123450);
        EXPECT_EQ(f->itens[0].valorExterior, 5);
        EXPECT_EQ(f->itens[0].nbs, "101011100");
        EXPECT_EQ(f->itens[0].inicio, QDate(2026, 1, 5));
        EXPECT_EQ(f->itens[1].valor, 700);
        // A row whose operation is gone keeps its values, without a line to find.
        EXPECT_EQ(f->itens[2].operacao, 9);
        EXPECT_TRUE(f->itens[2].nbs.isEmpty());
        EXPECT_FALSE(carregaFaturamento(banco(), l, "R1", "3"));
        EXPECT_FALSE(carregaFaturamento(banco(), l, "R2", "1"));
    }
}

// What each confirmation writes, in one transaction with its audit row.
class GravacaoFaturamento : public TesteBanco
{
protected:
    // Each test starts from one RP whose batch ids and XML file names are filled and whose
    // rectification and cancellation flags are -1, so every write can be seen to replace them.
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO RAS (ID_RAS) VALUES ('R1')");
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, ID_LOTE, ARQ_XML, RETIFICACAO, "
                "ID_LOTE_RETIF, ARQ_XML_RETIF, CANCELADO, ID_LOTE_CANC, ARQ_XML_CANC) VALUES "
                "('R1', '1', '261234567890', 3, 'a.xml', -1, 4, 'b.xml', -1, 5, 'c.xml')");
    }
    // The number of columns is taken from the commas in the list, so each name must be a plain
    // column. SQL nulls show as "-" and a missing row as "<nenhuma>".
    QString linha(const QString &colunas)
    {
        Consulta c(banco(), "SELECT " + colunas + " FROM RAS_RP WHERE ID_RP = '1'");
        c.executa();
        if (!c.proximo())
            return "<nenhuma>";
        QStringList l;
        for (int i = 0; i < colunas.count(',') + 1; ++i)
            l << (c.valor(i).isNull() ? QString("-") : c.valor(i).toString());
        return l.join('|');
    }
    QString historico()
    {
        Consulta c(banco(), "SELECT ID_RAS, ID_RP, DH_RETIF FROM RAS_RP_RETIFICACAO");
        c.executa();
        QStringList l;
        while (c.proximo())
            l << c.valor(0).toString() + "|" + c.valor(1).toString() + "|" +
                     c.valor(2).toDateTime().toString("yyyy-MM-dd hh:mm");
        return l.join(';');
    }
    // Two distinct moments. The second separates a later rectification from an earlier one.
    const QDateTime m1{QDate(2026, 5, 4), QTime(10, 0)};
    const QDateTime m2{QDate(2026, 5, 6), QTime(11, 30)};
};

TEST_F(GravacaoFaturamento, registroCancelamentoERetificacao)
{
    const LadoFaturamento &l = ladoFaturamento(12);
    // Registration writes the number and the moment's date and clears the batch id and the XML
    // file to null.
    ASSERT_TRUE(gravaRegistroFaturamento(banco(), l, "R1", "1", "051111111111", m1));
    EXPECT_EQ(linha("NR_RP, DATA_RP, ID_LOTE, ARQ_XML"), "051111111111|2026-05-04|-|-");
    ASSERT_TRUE(gravaCancelamentoFaturamento(banco(), l, "R1", "1", m1));
    EXPECT_EQ(linha("CANCELADO, DATA_CANCELAMENTO, ID_LOTE_CANC, ARQ_XML_CANC"),
              "1|2026-05-04|-|-");
    // Rectified twice: one history row, at the second moment.
    ASSERT_TRUE(gravaRetificacaoFaturamento(banco(), l, "R1", "1", m1));
    ASSERT_TRUE(gravaRetificacaoFaturamento(banco(), l, "R1", "1", m2));
    EXPECT_EQ(linha("RETIFICACAO, DATA_RETIFICACAO, ID_LOTE_RETIF, ARQ_XML_RETIF"),
              "1|2026-05-06|-|-");
    // Rectifying again keeps a single history row and moves it to the later moment, while the
    // row's date follows too.
    EXPECT_EQ(historico(), "R1|1|2026-05-06 11:30");
    // Each of the four calls adds one audit row under the RAS record.
    EXPECT_EQ(contaLinhas("LOG", "TIPO_PROC = 'RAS' AND ID_PROC = 'R1'"), 4);
    EXPECT_EQ(contaLinhas("LOG",
                          "ACAO = 'Registro Automático de RP em 04/05/2026 - "
                          "051111111111'"),
              1);
    EXPECT_EQ(contaLinhas("LOG", "ACAO = 'Retificação Automática de RP em 06/05/2026'"), 1);
    EXPECT_EQ(contaLinhas("LOG", "ACAO = 'Cancelamento Automático de RP em 04/05/2026'"), 1);
}

// Each confirmation takes the RP out of the movement's batch, which is in processing and whose
// other RP already holds its number or mark: the batch is processed.
TEST_F(GravacaoFaturamento, lotesDeixadosProcessados)
{
    const LadoFaturamento &l = ladoFaturamento(12);
    // With row 1's number cleared, the batches' completion depends on what the write gives row 1;
    // row 2 already holds its number, rectification and cancellation marks in batches 3, 4 and 5.
    executa("UPDATE RAS_RP SET NR_RP = NULL");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, ID_LOTE, RETIFICACAO, ID_LOTE_RETIF, "
            "CANCELADO, ID_LOTE_CANC) VALUES ('R1', '2', '262222222222', 3, 1, 4, 1, 5)");
    for (const char *lote : {"3, 'IP2026000001'", "4, 'RP2026000002'", "5, 'CP2026000003'"})
        executa(QString("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (%1, 'EP')")
                    .arg(lote));
    // Reads a batch as STATUS|LOTE_OK, with "-" for a null LOTE_OK and "<nenhum>" for a missing
    // batch.
    const auto estado = [this](int id) {
        Consulta c(banco(),
                   "SELECT STATUS || '|' || COALESCE(CAST(LOTE_OK AS VARCHAR(6)), '-') FROM "
                   "RAS_LOTE WHERE ID_LOTE = " +
                       QString::number(id));
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QString("<nenhum>");
    };
    ASSERT_TRUE(gravaRegistroFaturamento(banco(), l, "R1", "1", "051111111111", m1));
    EXPECT_EQ(estado(3), "PS|1");
    // A batch is only completed once row 1 has left it, which the rectification write does next.
    EXPECT_EQ(estado(4), "EP|-"); // the rectification batch: RP 1 not rectified yet
    ASSERT_TRUE(gravaRetificacaoFaturamento(banco(), l, "R1", "1", m1));
    EXPECT_EQ(estado(4), "PS|1");
    ASSERT_TRUE(gravaCancelamentoFaturamento(banco(), l, "R1", "1", m1));
    EXPECT_EQ(estado(5), "PS|1");
}

TEST_F(GravacaoFaturamento, linhaApagadaNadaGrava)
{
    const LadoFaturamento &l = ladoFaturamento(12);
    // With the row gone, every write reports false and leaves no history or audit row behind.
    executa("DELETE FROM RAS_RP");
    EXPECT_FALSE(gravaRegistroFaturamento(banco(), l, "R1", "1", "261111111111", m1));
    EXPECT_FALSE(gravaRetificacaoFaturamento(banco(), l, "R1", "1", m1));
    EXPECT_FALSE(gravaCancelamentoFaturamento(banco(), l, "R1", "1", m1));
    EXPECT_EQ(historico(), "");
    EXPECT_EQ(contaLinhas("LOG"), 0);
}

// A failure in any of the writes takes the others back: the row, the history and the audit
// row are kept together or not at all.
TEST_F(GravacaoFaturamento, falhaEmQualquerEscritaNadaGrava)
{
    const LadoFaturamento &l = ladoFaturamento(12);
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    // Each trigger makes one of the writes fail: the row update, the history insert or the audit
    // insert.
    for (const QString gatilho : {"RAS_RP ACTIVE BEFORE UPDATE",
                                  "RAS_RP_RETIFICACAO ACTIVE AFTER INSERT",
                                  "LOG ACTIVE AFTER INSERT"}) {
        SCOPED_TRACE(gatilho.toStdString());
        executa("CREATE TRIGGER FALHA_TESTE FOR " + gatilho +
                " POSITION 9 AS BEGIN EXCEPTION FALHA_TESTE; END");
        EXPECT_ANY_THROW(gravaRetificacaoFaturamento(banco(), l, "R1", "1", m1));
        // Only rectification writes a history row, so a trigger on that table cannot make the
        // other two writes fail.
        if (!gatilho.startsWith("RAS_RP_RETIFICACAO")) {
            EXPECT_ANY_THROW(gravaCancelamentoFaturamento(banco(), l, "R1", "1", m1));
            EXPECT_ANY_THROW(gravaRegistroFaturamento(banco(), l, "R1", "1", "261111111111", m1));
        }
        // The trigger is dropped before the next pass creates one under the same name.
        executa("DROP TRIGGER FALHA_TESTE");
        // The row still holds its setup values, so the failed writes were rolled back together.
        EXPECT_EQ(linha("NR_RP, RETIFICACAO, ID_LOTE_RETIF, CANCELADO, ID_LOTE_CANC, ID_LOTE"),
                  "261234567890|-1|4|-1|5|3");
        EXPECT_EQ(historico(), "");
        EXPECT_EQ(contaLinhas("LOG"), 0);
    }
}

} // namespace
