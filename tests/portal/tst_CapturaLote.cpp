/*
 * Tests gravaCaptura, which records what a portal result page says about a submitted batch file.
 * It finds the batch row by file name in the column chosen by the batch variant, then stores
 * protocol, status and date on it. It sets the status of each record tied to that batch, and gives
 * an error text to those whose file the page lists as rejected. Results come back as
 * ResultadoCaptura counts, and progress messages are checked through the fixture's andamento.
 */
#include "portal/CapturaLote.h"

#include "base/dados/uDM.h"

#include "db/dataset/DataSet.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

namespace {

ElementoPagina el(const QString &texto)
{
    // A TD element with only its text set.
    return ElementoPagina{QStringLiteral("TD"), {}, {}, {}, {}, texto};
}

// A result page listing one rejected file with its error two cells later.
QList<ElementoPagina> paginaRejeitando(const QString &arquivo, const QString &erro)
{
    return {el("Nº do ProtocoloIR2026000001"), el("FA"), el(arquivo), el("Erro"), el(erro)};
}

class Captura : public TesteBanco
{
protected:
    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }
};

TEST_F(Captura, registroGravaLoteEStatusDosRegistrosNumaTransacao)
{
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (7, 'RASACME1.zip')");
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RETIF) VALUES (8, 'RARACME1.zip')");
    // R1 and R2 belong to batch 7. R3 points at batch 1 by ID_LOTE and at batch 8 only through the
    // rectification column, so this variant must leave it alone.
    executa("INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML, ERRO_LOTE) VALUES ('R1', 7, 'RAS1.xml', "
            "'velho')");
    executa("INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES ('R2', 7, 'RAS2.xml')");
    executa("INSERT INTO RAS (ID_RAS, ID_LOTE, ID_LOTE_RETIF, ARQ_XML) VALUES ('R3', 1, 8, "
            "'RAS3.xml')");
    const VarianteLote &v = *varianteLote(3, TipoLote::Nenhum);
    // Only the file name of the path is matched, and "ras2.XML" on the page matches RAS2.xml
    // regardless of case.
    const ResultadoCaptura r = gravaCaptura(banco(),
                                            v,
                                            "/lotes/RAS/RASACME1.zip",
                                            "IR2026000001",
                                            "FA",
                                            paginaRejeitando("ras2.XML", "E12 - CNPJ inválido"),
                                            QDate(2026, 12, 13));
    EXPECT_TRUE(r.loteEncontrado);
    EXPECT_EQ(r.registros, 2);
    EXPECT_EQ(r.rejeitados, 1);
    EXPECT_EQ(
        valor("SELECT PROTOCOLO || STATUS || DATA_PROCESSAMENTO FROM RAS_LOTE WHERE ID_LOTE = 7"),
        "IR2026000001FA2026-12-13");
    EXPECT_EQ(valor("SELECT COALESCE(LOTE_OK, 9) FROM RAS_LOTE WHERE ID_LOTE = 7"),
              "9"); // only the import closes it
    // R1 is not rejected, so its old error text stays.
    EXPECT_EQ(valor("SELECT STATUS || ERRO_LOTE FROM RAS WHERE ID_RAS = 'R1'"), "FAvelho");
    EXPECT_EQ(valor("SELECT STATUS || ERRO_LOTE FROM RAS WHERE ID_RAS = 'R2'"),
              "FAE12 - CNPJ inválido");
    EXPECT_EQ(valor("SELECT COALESCE(STATUS, '-') FROM RAS WHERE ID_RAS = 'R3'"), "-");
    // One progress message per record, numbered n of the total.
    EXPECT_EQ(andamento.resumo("avanca"),
              QStringList({"1/2 Atualizando Status do RAS R1, aguarde...",
                           "2/2 Atualizando Status do RAS R2, aguarde..."}));
}

TEST_F(Captura, semLinhaDoLoteNadaEGravado)
{
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (7, 'RASACME1.zip')");
    executa("INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES ('R1', 7, 'RAS1.xml')");
    // The registration batch's name in the rectification column is another batch.
    const ResultadoCaptura r = gravaCaptura(banco(),
                                            *varianteLote(3, TipoLote::RetifRAS),
                                            "RASACME1.zip",
                                            "RR2026000001",
                                            "EP",
                                            {},
                                            QDate(2026, 12, 13));
    // With no batch row found, neither the batch nor any record is touched.
    EXPECT_FALSE(r.loteEncontrado);
    EXPECT_EQ(valor("SELECT COALESCE(PROTOCOLO, '-') FROM RAS_LOTE"), "-");
    EXPECT_EQ(valor("SELECT COALESCE(STATUS, '-') FROM RAS"), "-");
}

// EP touches no error text; an empty file name never matches the page's empty cells.
TEST_F(Captura, emProcessamentoNaoTocaErroENomeVazioNaoCasa)
{
    executa("INSERT INTO RVS_LOTE (ID_LOTE, LOTE_RF_CANC) VALUES (3, 'RF_CACME1.zip')");
    executa("INSERT INTO RVS (ID_RVS) VALUES ('V1')");
    executa("INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_LOTE_CANC, ARQ_XML_CANC, ERRO_LOTE) "
            "VALUES ('V1', '1', 3, 'RFC1.xml', 'antes')");
    executa("INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_LOTE_CANC, ERRO_LOTE) VALUES ('V1', '2', 3, "
            "'antes')");
    // For this variant, the records are RVS_RF rows found by ID_LOTE_CANC.
    const VarianteLote &v = *varianteLote(7, TipoLote::CancRF);
    QList<ElementoPagina> pagina = {
        el(""), el("x"), el("erro do vazio"), el("rfc1.xml"), el(""), el("E9 - cancelado antes")};
    ResultadoCaptura r =
        gravaCaptura(banco(), v, "RF_CACME1.zip", "CF2026000001", "EP", pagina, QDate(2026, 1, 2));
    EXPECT_EQ(r.registros, 2);
    // Under EP, even rfc1.xml, which the page lists, keeps its old error text.
    EXPECT_EQ(valor("SELECT LIST(STATUS || ERRO_LOTE) FROM RVS_RF"), "EPantes,EPantes");
    // The same page under NR writes the error only to row '1', so rejeitados is 1.
    r = gravaCaptura(banco(), v, "RF_CACME1.zip", "CF2026000001", "NR", pagina, QDate(2026, 1, 2));
    EXPECT_EQ(r.rejeitados, 1);
    EXPECT_EQ(valor("SELECT ERRO_LOTE FROM RVS_RF WHERE ID_RF = '1'"), "E9 - cancelado antes");
    EXPECT_EQ(valor("SELECT ERRO_LOTE FROM RVS_RF WHERE ID_RF = '2'"), "antes");
    EXPECT_EQ(andamento.resumo("avanca").value(0),
              "1/2 Atualizando Status do RF - RVS V1, aguarde...");
}

TEST_F(Captura, aditivoGravaNasOperacoes)
{
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_ADITIVO_RETIF) VALUES (4, 'RRDACME1.zip')");
    executa("INSERT INTO RAS (ID_RAS, ID_LOTE_RETIF, STATUS) VALUES ('R1', 4, 'PS')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_LOTE_ADITIVO_RETIF, "
            "ARQ_XML_ADITIVO_RETIF) VALUES ('R1', 1, 4, 'AD1.xml')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 2)");
    const ResultadoCaptura r = gravaCaptura(banco(),
                                            *varianteLote(3, TipoLote::RetifAditivoRAS),
                                            "RRDACME1.zip",
                                            "RA2026000001",
                                            "EP",
                                            {},
                                            QDate(2026, 1, 2));
    // This variant works on operation rows: only operation 1, in batch 4, gets EP.
    EXPECT_EQ(r.registros, 1);
    EXPECT_EQ(valor("SELECT LIST(ID_OPERACAO || COALESCE(STATUS, '-')) FROM RAS_OPERACAO"),
              "1EP,2-");
    EXPECT_EQ(valor("SELECT STATUS FROM RAS"), "PS"); // the record itself is not in this batch
}

} // namespace
