/*
 * Tests the selection filter. executaSelecao fills a list dataset from the database for a
 * TipoLista and a Filtro, filtraEmMemoria narrows a settlement list that is already filled,
 * rotulosFiltro builds the caption texts, and TfrmFiltrarSelecao is the dialog a HostFiltro form
 * opens over its own list. BancoSemeado seeds one fixed set of records, payments, operations and
 * lots before every test, and every expected key list below is worked out from those rows, so
 * changing one seed row affects many cases. Lists are built from camposLista so they carry exactly
 * the host form's columns, and chaves turns a list into sorted keys for comparison. The dialog
 * tests clear the shared PeriodoFiltro, which dialogs and re-runs read when they run.
 */
#include "base/dados/uDM.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "batches/nucleo/EstadoLote.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <ostream>
#include <utility>

// Lets gtest print QString values in failure messages; it sits in Qt's namespace so
// argument-dependent lookup finds it.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Records seeded once for every statement test. Lots: 10 EP, 11 PS, 12 NR, 13 without
// status, 14 FA; lot 99 has no row.
// clang-format off
const char *const semente[] = {
    "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (1, 'ACME IMPORT', '11222333000144')",
    "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (2, 'SELLER LTDA', '55666777000188')",
    "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (3, 'OUTRO')",
    "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO) VALUES ('USD', 'DOLAR')",
    "INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (10, 'EP')",
    "INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (11, 'PS')",
    "INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (12, 'NR')",
    "INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (13, NULL)",
    "INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (14, 'FA')",
    "INSERT INTO RVS_LOTE (ID_LOTE, STATUS) VALUES (10, 'EP')",
    "INSERT INTO RVS_LOTE (ID_LOTE, STATUS) VALUES (11, 'PS')",
    "INSERT INTO RVS_LOTE (ID_LOTE, STATUS) VALUES (12, 'NR')",
    // RAS: key, parties, currency, registry, rectification, lots, time stamps
    "INSERT INTO RAS (ID_RAS, REFERENCIA, DOCUMENTO, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, VR_TOTAL, "
    "VR_PAGO, INCLUSAO, ALTERACAO) VALUES ('RAS-NOVO', 'REF NOVO', 'DOC1', 1, 2, 'USD', 1234.56, 0, "
    "'2024-01-10 15:30:00', '2024-02-01 09:00:00')",
    "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, ID_LOTE, INCLUSAO) "
    "VALUES ('RAS-EP', 1, 2, 'USD', 10, '2024-01-15 10:00:00')",
    "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, ID_LOTE, INCLUSAO) "
    "VALUES ('RAS-NR', 3, 2, 'USD', 12, '2024-01-20 10:00:00')",
    "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, ID_LOTE, INCLUSAO) "
    "VALUES ('RAS-SEMSTATUS', 1, 3, 'USD', 13, '2024-01-20 10:00:00')",
    "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, ID_LOTE, INCLUSAO) "
    "VALUES ('RAS-SEMLOTE', 77, 2, 'XXX', 99, '2024-01-20 10:00:00')",
    "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, NR_RAS, DATA_REGISTRO_RAS, ID_LOTE, "
    "INCLUSAO) VALUES ('RAS-REG', 1, 2, 'USD', '2400000001', '2024-03-05', 11, '2023-12-01 10:00:00')",
    "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, NR_RAS, DATA_REGISTRO_RAS, ID_LOTE, "
    "RETIFICACAO, INCLUSAO) VALUES ('RAS-RETIF', 3, 2, 'USD', '2400000002', '2024-03-20', 11, -1, "
    "'2023-12-01 10:00:00')",
    "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, NR_RAS, DATA_REGISTRO_RAS, ID_LOTE, "
    "ID_LOTE_RETIF, RETIFICACAO, INCLUSAO) VALUES ('RAS-RETIF-EP', 1, 2, 'USD', '2400000003', "
    "'2024-04-02', 11, 10, -1, '2023-12-01 10:00:00')",
    "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, NR_RAS, DATA_REGISTRO_RAS, ID_LOTE, "
    "ID_LOTE_RETIF, RETIFICACAO, DATA_RETIFICACAO, INCLUSAO) VALUES ('RAS-RETIF-FEITA', 1, 2, 'USD', "
    "'2400000004', '2024-04-02', 11, 14, 1, '2024-05-01', '2023-12-01 10:00:00')",
    "INSERT INTO RAS_INATIVOS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, NR_RAS, INCLUSAO) "
    "VALUES ('RAS-ARQ', 1, 2, 'USD', '2200000001', '2022-01-01 10:00:00')",
    // RPs of the registered RAS-REG, and one of the unregistered RAS-NOVO
    "INSERT INTO RAS_RP (ID_RAS, ID_RP, DOCUMENTO, DATA_PAGTO, INCLUSAO) "
    "VALUES ('RAS-REG', 'RP1', 'PAG 1', '2024-03-10', '2024-03-10')",
    "INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_LOTE, INCLUSAO) VALUES ('RAS-REG', 'RP2', 10, '2024-03-11')",
    "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, ID_LOTE, CANCELADO, INCLUSAO) "
    "VALUES ('RAS-REG', 'RP3', '240000000003', '2024-03-12', 11, -1, '2024-03-12')",
    "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, ID_LOTE, CANCELADO, ID_LOTE_CANC, INCLUSAO) "
    "VALUES ('RAS-REG', 'RP4', '240000000004', '2024-03-13', 11, -1, 10, '2024-03-13')",
    "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, ID_LOTE, RETIFICACAO, ID_LOTE_RETIF, INCLUSAO) "
    "VALUES ('RAS-REG', 'RP5', '240000000005', '2024-03-14', 11, -1, 12, '2024-03-14')",
    "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, ID_LOTE, CANCELADO, RETIFICACAO, INCLUSAO) "
    "VALUES ('RAS-REG', 'RP6', '240000000006', '2024-03-15', 11, -1, -1, '2024-03-15')",
    "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, ID_LOTE, CANCELADO, DATA_CANCELAMENTO, INCLUSAO) "
    "VALUES ('RAS-REG', 'RP7', '240000000007', '2024-04-15', 11, 1, '2024-04-20', '2024-03-16')",
    "INSERT INTO RAS_RP (ID_RAS, ID_RP, INCLUSAO) VALUES ('RAS-NOVO', 'RP8', '2024-03-17')",
    // Operations of the registered RAS-REG: amendments and one original operation
    "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, VALOR, ADITIVO, DATA_ADITIVO, "
    "INCLUSAO) VALUES ('RAS-REG', 1, '101011100', 'US', 500.25, -1, '2024-06-01', '2024-06-01 08:00:00')",
    "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ADITIVO, ID_LOTE_ADITIVO) VALUES ('RAS-REG', 2, -1, 10)",
    "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ADITIVO, NR_ADITIVO, ID_LOTE_ADITIVO, RETIF_ADITIVO) "
    "VALUES ('RAS-REG', 3, -1, '001', 11, -1)",
    "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('RAS-REG', 4)",
    "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ADITIVO) VALUES ('RAS-NOVO', 1, -1)",
    // The sale side: the client is the seller
    "INSERT INTO RVS (ID_RVS, REFERENCIA, ID_VENDEDOR, ID_ADQUIRENTE, ID_MOEDA, VR_TOTAL, VR_FATURA, "
    "INCLUSAO) VALUES ('RVS-NOVO', 'REF V', 2, 1, 'USD', 10.5, 0, '2024-01-10')",
    "INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_ADQUIRENTE, ID_MOEDA, INCLUSAO) "
    "VALUES ('RVS-OUTRO', 3, 2, 'USD', '2024-01-10')",
    "INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_ADQUIRENTE, ID_MOEDA, NR_RVS, DATA_REGISTRO_RVS, ID_LOTE, "
    "INCLUSAO) VALUES ('RVS-REG', 2, 1, 'USD', '2400000009', '2024-03-05', 11, '2023-12-01')",
    "INSERT INTO RVS_INATIVOS (ID_RVS, ID_VENDEDOR, ID_ADQUIRENTE, INCLUSAO) "
    "VALUES ('RVS-ARQ', 2, 1, '2022-01-01')",
    "INSERT INTO RVS_RF (ID_RVS, ID_RF, DOCUMENTO, DATA_FATURA, INCLUSAO) "
    "VALUES ('RVS-REG', 'RF1', 'FAT 1', '2024-03-10', '2024-03-10')",
    "INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_LOTE, INCLUSAO) VALUES ('RVS-REG', 'RF2', 10, '2024-03-11')",
    "INSERT INTO RVS_RF (ID_RVS, ID_RF, NR_RF, ID_LOTE, RETIFICACAO, INCLUSAO) "
    "VALUES ('RVS-REG', 'RF3', '240000000013', 11, -1, '2024-03-12')",
    "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, VALOR, ADITIVO, INCLUSAO) "
    "VALUES ('RVS-REG', 1, 7.5, -1, '2024-06-01')",
    "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, ADITIVO, ID_LOTE_ADITIVO) VALUES ('RVS-REG', 2, -1, 12)",
};
// clang-format on

class BancoSemeado : public TesteBanco
{
protected:
    void SetUp() override
    {
        // Each seed statement runs in order on the fresh test database.
        TesteBanco::SetUp();
        for (const char *sql : semente)
            executa(QString::fromUtf8(sql));
    }

    // A list with exactly the columns the host form has.
    static std::unique_ptr<ClientDataSet> lista(TipoLista tipo)
    {
        // The list is created empty with the host's fields, ready for executaSelecao to fill.
        auto l = std::make_unique<ClientDataSet>(QStringLiteral("cdsLista"));
        l->defineCampos(camposLista(tipo));
        l->criaDataSet();
        return l;
    }
};

// The key of each listed row: the record, and the payment or operation within it.
QStringList chaves(ClientDataSet &l)
{
    QStringList r;
    // The record column is ID_RAS when the list has it, otherwise ID_RVS.
    const QString registro =
        l.temCampo(QStringLiteral("ID_RAS")) ? QStringLiteral("ID_RAS") : QStringLiteral("ID_RVS");
    QString filho;
    // The child column is the last of these three the list has; none leaves it empty, and the key
    // is then just the record id, for example "RAS-NOVO" instead of "RAS-REG/RP3".
    for (const char *c : {"ID_RP", "ID_RF", "ID_OPERACAO"})
        if (l.temCampo(QLatin1String(c)))
            filho = QLatin1String(c);
    for (l.first(); !l.eof(); l.next())
        r << l.campo(registro).asString() +
                 (filho.isEmpty() ? QString() : '/' + l.campo(filho).asString());
    // Sorting makes the comparison independent of the order the query returned.
    r.sort();
    return r;
}

struct CasoSelecao
{
    const char *nome;
    TipoLista tipo;
    Filtro filtro;
    QStringList esperadas;
};

// Defaults: the Inclusao item, no code, no dates, no lot state and archiving mode on; arguments
// follow the order of Filtro's members.
Filtro filtro(CampoFiltro campo = CampoFiltro::Inclusao,
              const QString &codigo = {},
              QDate d1 = {},
              QDate d2 = {},
              SituacaoLote lote = SituacaoLote::Nenhuma,
              bool arquivamento = true)
{
    return Filtro{campo, codigo, d1, d2, lote, arquivamento};
}

Filtro lote(SituacaoLote s)
{
    // A filter on the lot state alone.
    return filtro(CampoFiltro::Inclusao, {}, {}, {}, s);
}

class Selecao : public BancoSemeado, public testing::WithParamInterface<CasoSelecao>
{
};

TEST_P(Selecao, listaAsLinhasDoCaso)
{
    const CasoSelecao &c = GetParam();
    auto l = lista(c.tipo);
    // Uses the same lot rule that FormLista forwards to, so the results match what a host form
    // gets.
    executaSelecao(banco(), c.tipo, c.filtro, *l, retidaPeloLote);
    EXPECT_EQ(chaves(*l), c.esperadas);
    // After filling, the list must be back in browse state, not left inserting or editing.
    EXPECT_EQ(l->estado(), ClientDataSet::Estado::Navegando);
}

// clang-format off
const QDate jan10(2024, 1, 10);
// RAS-NOVO was included on January 10 at 15:30; RAS-NR, RAS-SEMSTATUS and RAS-SEMLOTE on January
// 20.
const QDate jan20(2024, 1, 20);

// Exclusion and archive lists. Traced from the seeds: Adquirente " 1 " is trimmed, and with March
// dates the period applies to the registry date, leaving RAS-REG only, since RAS-RETIF has
// acquirer 3 and the other rectified ones were registered in April. A single date is ignored, so
// Vendedor 3 gives RAS-SEMSTATUS alone. "Awaiting return" takes rows whose lot is EP, NR, has no
// status, or is missing from RAS_LOTE (lot 99), and none of the rows in PS lot 11. On RVS lists
// the Inclusao item with a code compares the seller. The RP period with the Registro item uses
// DATA_RP, which picks RP3 and RP4.
INSTANTIATE_TEST_SUITE_P(
    ExclusaoArquivo, Selecao,
    testing::Values(
        CasoSelecao{"rasTodos", TipoLista::RAS_Excl, filtro(),
                    {"RAS-EP", "RAS-NOVO", "RAS-NR", "RAS-REG", "RAS-RETIF", "RAS-RETIF-EP",
                     "RAS-RETIF-FEITA", "RAS-SEMLOTE", "RAS-SEMSTATUS"}},
        // An inclusion at 15:30 belongs to its day.
        CasoSelecao{"rasUmDiaDeInclusao", TipoLista::RAS_Excl, filtro(CampoFiltro::Inclusao, {}, jan10, jan10),
                    {"RAS-NOVO"}},
        CasoSelecao{"rasAlteracao", TipoLista::RAS_Excl,
                    filtro(CampoFiltro::Alteracao, {}, QDate(2024, 2, 1), QDate(2024, 2, 1)), {"RAS-NOVO"}},
        CasoSelecao{"rasRegistroComAdquirente", TipoLista::RAS_Excl,
                    filtro(CampoFiltro::Adquirente, QStringLiteral(" 1 "), QDate(2024, 3, 1), QDate(2024, 3, 31)),
                    {"RAS-REG"}},
        CasoSelecao{"rasPeriodoInvertidoNadaSeleciona", TipoLista::RAS_Excl,
                    filtro(CampoFiltro::Inclusao, {}, jan20, jan10), {}},
        CasoSelecao{"rasSoUmaDataNaoFiltra", TipoLista::RAS_Excl,
                    filtro(CampoFiltro::Vendedor, QStringLiteral("3"), jan10, {}), {"RAS-SEMSTATUS"}},
        CasoSelecao{"rasItem3ComparaAdquirente", TipoLista::RAS_Excl,
                    filtro(CampoFiltro::Adquirente, QStringLiteral("3")), {"RAS-NR", "RAS-RETIF"}},
        CasoSelecao{"rasLoteNaoGerado", TipoLista::RAS_Excl, lote(SituacaoLote::AindaNaoGerado), {"RAS-NOVO"}},
        CasoSelecao{"rasAguardandoRetorno", TipoLista::RAS_Excl, lote(SituacaoLote::AguardandoRetorno),
                    {"RAS-EP", "RAS-NR", "RAS-SEMLOTE", "RAS-SEMSTATUS"}},
        CasoSelecao{"rasRetificacaoNaoGerada", TipoLista::RAS_Excl, lote(SituacaoLote::AindaNaoGeradoRetif),
                    {"RAS-RETIF"}},
        CasoSelecao{"rasRetificacaoAguardando", TipoLista::RAS_Excl, lote(SituacaoLote::AguardandoRetornoRetif),
                    {"RAS-RETIF-EP"}},
        CasoSelecao{"rasArquivar", TipoLista::RAS_Inativos, filtro(CampoFiltro::Adquirente, QStringLiteral("3")),
                    {"RAS-NR", "RAS-RETIF"}},
        CasoSelecao{"rasRecuperar", TipoLista::RAS_Inativos,
                    filtro(CampoFiltro::Inclusao, {}, {}, {}, SituacaoLote::Nenhuma, false), {"RAS-ARQ"}},
        CasoSelecao{"rpTodos", TipoLista::RAS_RP_Excl, filtro(),
                    {"RAS-NOVO/RP8", "RAS-REG/RP1", "RAS-REG/RP2", "RAS-REG/RP3", "RAS-REG/RP4",
                     "RAS-REG/RP5", "RAS-REG/RP6", "RAS-REG/RP7"}},
        CasoSelecao{"rpPeriodoDoPagamento", TipoLista::RAS_RP_Excl,
                    filtro(CampoFiltro::Registro, {}, QDate(2024, 3, 12), QDate(2024, 3, 13)),
                    {"RAS-REG/RP3", "RAS-REG/RP4"}},
        CasoSelecao{"rpVendedorDoRegistro", TipoLista::RAS_RP_Excl,
                    filtro(CampoFiltro::Vendedor, QStringLiteral("2"), QDate(2024, 3, 14), QDate(2024, 3, 15)),
                    {"RAS-REG/RP5", "RAS-REG/RP6"}},
        CasoSelecao{"rpAguardandoRetorno", TipoLista::RAS_RP_Excl, lote(SituacaoLote::AguardandoRetorno),
                    {"RAS-REG/RP2", "RAS-REG/RP4"}},
        CasoSelecao{"rpRetificacaoNaoGerada", TipoLista::RAS_RP_Excl, lote(SituacaoLote::AindaNaoGeradoRetif),
                    {"RAS-REG/RP6"}},
        CasoSelecao{"rpRetificacaoAguardando", TipoLista::RAS_RP_Excl,
                    lote(SituacaoLote::AguardandoRetornoRetif), {"RAS-REG/RP5"}},
        CasoSelecao{"rvsVendedorPorPadrao", TipoLista::RVS_Excl, filtro(CampoFiltro::Inclusao, QStringLiteral("2")),
                    {"RVS-NOVO", "RVS-REG"}},
        CasoSelecao{"rvsItem3ComparaAdquirente", TipoLista::RVS_Excl,
                    filtro(CampoFiltro::Adquirente, QStringLiteral("2")), {"RVS-OUTRO"}},
        CasoSelecao{"rvsRecuperar", TipoLista::RVS_Inativos,
                    filtro(CampoFiltro::Inclusao, {}, {}, {}, SituacaoLote::Nenhuma, false), {"RVS-ARQ"}},
        CasoSelecao{"rfTodos", TipoLista::RVS_RF_Excl, filtro(), {"RVS-REG/RF1", "RVS-REG/RF2", "RVS-REG/RF3"}},
        CasoSelecao{"rfPeriodoDaInclusao", TipoLista::RVS_RF_Excl,
                    filtro(CampoFiltro::Inclusao, {}, QDate(2024, 3, 11), QDate(2024, 3, 11)), {"RVS-REG/RF2"}}),
    [](const auto &i) { return std::string(i.param.nome); });

// Batch lists. With no filter RAS-EP is held by EP lot 10 and the PS-lot rows are held too, except
// RAS-RETIF, which is listed for its rectification not yet generated. For payments, RP2 and RP4
// are held by EP lot 10 through ID_LOTE and ID_LOTE_CANC, RP6 is both cancelled and rectified, RP7
// is not listed, and RP8 belongs to the unregistered RAS-NOVO. For amendments, RAS-REG/2 is held
// by lot 10, operation 4 is not an amendment and operation 3 is listed for its rectification.
// RVS-REG/2 sits in NR lot 12 and still counts as awaiting return.
INSTANTIATE_TEST_SUITE_P(
    Lotes, Selecao,
    testing::Values(
        // Sent lots in EP, PR or PS keep their rows out; NR, no status and a missing lot do not.
        CasoSelecao{"rasTodos", TipoLista::RAS_XML10, filtro(),
                    {"RAS-NOVO", "RAS-NR", "RAS-RETIF", "RAS-SEMLOTE", "RAS-SEMSTATUS"}},
        CasoSelecao{"rasAdquirente", TipoLista::RAS_XML10, filtro(CampoFiltro::Inclusao, QStringLiteral("1")),
                    {"RAS-NOVO", "RAS-SEMSTATUS"}},
        CasoSelecao{"rasUmDia", TipoLista::RAS_XML10, filtro(CampoFiltro::Inclusao, {}, jan20, jan20),
                    {"RAS-NR", "RAS-SEMLOTE", "RAS-SEMSTATUS"}},
        CasoSelecao{"rasNaoGerado", TipoLista::RAS_XML10, lote(SituacaoLote::AindaNaoGerado), {"RAS-NOVO"}},
        CasoSelecao{"rasRetificacaoNaoGerada", TipoLista::RAS_XML10, lote(SituacaoLote::AindaNaoGeradoRetif),
                    {"RAS-RETIF"}},
        CasoSelecao{"rvsTodos", TipoLista::RVS_XML10, filtro(), {"RVS-NOVO", "RVS-OUTRO"}},
        CasoSelecao{"rvsVendedor", TipoLista::RVS_XML10, filtro(CampoFiltro::Vendedor, QStringLiteral("3")),
                    {"RVS-OUTRO"}},
        // Only payments of registered records; a cancellation and a rectification together never.
        CasoSelecao{"rpTodos", TipoLista::RAS_RP_XML10, filtro(),
                    {"RAS-REG/RP1", "RAS-REG/RP3", "RAS-REG/RP5"}},
        // RP3 waits for its cancellation, which no batch holds yet.
        CasoSelecao{"rpNaoGerado", TipoLista::RAS_RP_XML10, lote(SituacaoLote::AindaNaoGerado),
                    {"RAS-REG/RP1", "RAS-REG/RP3"}},
        CasoSelecao{"rpRetificacaoAguardando", TipoLista::RAS_RP_XML10,
                    lote(SituacaoLote::AguardandoRetornoRetif), {"RAS-REG/RP5"}},
        CasoSelecao{"rpAdquirenteOutro", TipoLista::RAS_RP_XML10, filtro(CampoFiltro::Inclusao, QStringLiteral("3")),
                    {}},
        CasoSelecao{"rfTodos", TipoLista::RVS_RF_XML10, filtro(), {"RVS-REG/RF1", "RVS-REG/RF3"}},
        CasoSelecao{"aditivoRasTodos", TipoLista::RAS_Aditivo_XML10, filtro(), {"RAS-REG/1", "RAS-REG/3"}},
        CasoSelecao{"aditivoRasNaoGerado", TipoLista::RAS_Aditivo_XML10, lote(SituacaoLote::AindaNaoGerado),
                    {"RAS-REG/1"}},
        CasoSelecao{"aditivoRasRetificacao", TipoLista::RAS_Aditivo_XML10,
                    lote(SituacaoLote::AindaNaoGeradoRetif), {"RAS-REG/3"}},
        CasoSelecao{"aditivoRasDataDoAditivo", TipoLista::RAS_Aditivo_XML10,
                    filtro(CampoFiltro::Registro, {}, QDate(2024, 6, 1), QDate(2024, 6, 1)), {"RAS-REG/1"}},
        CasoSelecao{"aditivoRvsTodos", TipoLista::RVS_Aditivo_XML10, filtro(), {"RVS-REG/1", "RVS-REG/2"}},
        CasoSelecao{"aditivoRvsAguardando", TipoLista::RVS_Aditivo_XML10,
                    lote(SituacaoLote::AguardandoRetorno), {"RVS-REG/2"}},
        // The RVS amendment list compares the acquirer unless the seller item is chosen.
        CasoSelecao{"aditivoRvsAdquirente", TipoLista::RVS_Aditivo_XML10,
                    filtro(CampoFiltro::Inclusao, QStringLiteral("2")), {}}),
    [](const auto &i) { return std::string(i.param.nome); });
// clang-format on

TEST_F(BancoSemeado, colunasCopiadasNaListaDeExclusao)
{
    // ADQUIRENTE and VENDEDOR hold the ADQ_VEND names, MOEDA the currency id, VR_TOTAL 1234.56
    // read at 2 decimals as 123456, INCLUSAO only the date of "2024-01-10 15:30", and EXCLUIR
    // starts false.
    auto l = lista(TipoLista::RAS_Excl);
    executaSelecao(banco(), TipoLista::RAS_Excl, filtro(), *l, retidaPeloLote);
    ASSERT_TRUE(l->locate(QStringLiteral("ID_RAS"), QStringLiteral("RAS-NOVO")));
    EXPECT_EQ(l->campo(QStringLiteral("REFERENCIA")).asString(), QStringLiteral("REF NOVO"));
    EXPECT_EQ(l->campo(QStringLiteral("DOCUMENTO")).asString(), QStringLiteral("DOC1"));
    EXPECT_EQ(l->campo(QStringLiteral("ADQUIRENTE")).asString(), QStringLiteral("ACME IMPORT"));
    EXPECT_EQ(l->campo(QStringLiteral("VENDEDOR")).asString(), QStringLiteral("SELLER LTDA"));
    EXPECT_EQ(l->campo(QStringLiteral("MOEDA")).asString(), QStringLiteral("USD"));
    EXPECT_EQ(l->campo(QStringLiteral("VR_TOTAL")).asEscalado(2), 123456);
    EXPECT_EQ(l->campo(QStringLiteral("INCLUSAO")).asDate(), jan10);
    // RAS-NOVO has no registry date, so DATA_RAS is null; for RAS-RETIF it is copied from
    // DATA_REGISTRO_RAS.
    EXPECT_TRUE(l->campo(QStringLiteral("DATA_RAS")).isNull());
    EXPECT_EQ(l->valor(QStringLiteral("EXCLUIR")), QVariant(false));
    ASSERT_TRUE(l->locate(QStringLiteral("ID_RAS"), QStringLiteral("RAS-RETIF")));
    EXPECT_EQ(l->campo(QStringLiteral("RETIFICACAO")).asInteger(), -1);
    EXPECT_EQ(l->campo(QStringLiteral("NR_RAS")).asString(), QStringLiteral("2400000002"));
    EXPECT_EQ(l->campo(QStringLiteral("DATA_RAS")).asDate(), QDate(2024, 3, 20));
}

TEST_F(BancoSemeado, colunasCopiadasNasListasDeLote)
{
    auto ras = lista(TipoLista::RAS_XML10);
    executaSelecao(banco(), TipoLista::RAS_XML10, filtro(), *ras, retidaPeloLote);
    ASSERT_TRUE(ras->locate(QStringLiteral("ID_RAS"), QStringLiteral("RAS-NOVO")));
    EXPECT_EQ(ras->campo(QStringLiteral("ADQUIRENTE")).asString(), QStringLiteral("ACME IMPORT"));
    EXPECT_EQ(ras->campo(QStringLiteral("MOEDA")).asString(), QStringLiteral("USD"));
    // Batch lists keep the raw seller id next to the names.
    EXPECT_EQ(ras->campo(QStringLiteral("ID_VENDEDOR")).asInteger(), 2);
    EXPECT_EQ(ras->valor(QStringLiteral("INCLUIR")), QVariant(false));
    // A party or currency missing from its table leaves the column empty; the row stays.
    ASSERT_TRUE(ras->locate(QStringLiteral("ID_RAS"), QStringLiteral("RAS-SEMLOTE")));
    // RAS-SEMLOTE names acquirer 77 and currency XXX, which have no rows, yet it is still listed.
    EXPECT_EQ(ras->campo(QStringLiteral("ADQUIRENTE")).asString(), QString());
    EXPECT_EQ(ras->campo(QStringLiteral("MOEDA")).asString(), QString());

    // Payment rows carry the parent record's number, registry date and seller name along with
    // their own document and payment date.
    auto rp = lista(TipoLista::RAS_RP_XML10);
    executaSelecao(banco(), TipoLista::RAS_RP_XML10, filtro(), *rp, retidaPeloLote);
    ASSERT_TRUE(rp->locate(QStringLiteral("ID_RP"), QStringLiteral("RP1")));
    EXPECT_EQ(rp->campo(QStringLiteral("NR_RAS")).asString(), QStringLiteral("2400000001"));
    EXPECT_EQ(rp->campo(QStringLiteral("DATA_RAS")).asDate(), QDate(2024, 3, 5));
    EXPECT_EQ(rp->campo(QStringLiteral("DOCUMENTO")).asString(), QStringLiteral("PAG 1"));
    EXPECT_EQ(rp->campo(QStringLiteral("DATA_PAGTO")).asDate(), QDate(2024, 3, 10));
    EXPECT_EQ(rp->campo(QStringLiteral("VENDEDOR")).asString(), QStringLiteral("SELLER LTDA"));
    EXPECT_TRUE(rp->campo(QStringLiteral("VR_TOTAL")).isNull());

    auto ad = lista(TipoLista::RAS_Aditivo_XML10);
    executaSelecao(banco(), TipoLista::RAS_Aditivo_XML10, filtro(), *ad, retidaPeloLote);
    ASSERT_TRUE(ad->locate(QStringLiteral("ID_OPERACAO"), 1));
    // 500.25 read at 2 decimals gives 50025; CNPJ_CPF and ADQUIRENTE come from acquirer 1 of
    // RAS-REG.
    EXPECT_EQ(ad->campo(QStringLiteral("VALOR")).asEscalado(2), 50025);
    EXPECT_EQ(ad->campo(QStringLiteral("CNPJ_CPF")).asString(), QStringLiteral("11222333000144"));
    EXPECT_EQ(ad->campo(QStringLiteral("ADQUIRENTE")).asString(), QStringLiteral("ACME IMPORT"));
    EXPECT_EQ(ad->campo(QStringLiteral("ID_NBS")).asString(), QStringLiteral("101011100"));
    ASSERT_TRUE(ad->locate(QStringLiteral("ID_OPERACAO"), 3));
    // RETIF_ADITIVO of operation 3 shows up in the list's RETIFICACAO column.
    EXPECT_EQ(ad->campo(QStringLiteral("RETIFICACAO")).asInteger(), -1);
}

// Running the selection again on the same list replaces its rows: once lot 12 goes to EP, RAS-NR
// drops out while the unrelated RAS-SEMSTATUS stays.
TEST_F(BancoSemeado, listaDeLotePerdeALinhaQuandoOLoteEntraEmProcessamento)
{
    auto l = lista(TipoLista::RAS_XML10);
    executaSelecao(banco(), TipoLista::RAS_XML10, filtro(), *l, retidaPeloLote);
    ASSERT_TRUE(l->locate(QStringLiteral("ID_RAS"), QStringLiteral("RAS-NR")));
    executa(QStringLiteral("UPDATE RAS_LOTE SET STATUS = 'EP' WHERE ID_LOTE = 12"));
    executaSelecao(banco(), TipoLista::RAS_XML10, filtro(), *l, retidaPeloLote);
    EXPECT_FALSE(l->locate(QStringLiteral("ID_RAS"), QStringLiteral("RAS-NR")));
    EXPECT_TRUE(l->locate(QStringLiteral("ID_RAS"), QStringLiteral("RAS-SEMSTATUS")));
}

// A lot that partly succeeded (PR) holds the rows the registry took or left unanswered; a row
// whose own file failed there (its STATUS FA, NR or EX) is listed for a new batch.
struct CasoLoteParcial
{
    const char *nome;
    TipoLista tipo;
    // Statements run after the first listing, on top of the seeds and the PR lot 15.
    QStringList preparo;
    QStringList novas; // keys listed now that were not listed before the preparation
};

class LoteParcial : public BancoSemeado, public testing::WithParamInterface<CasoLoteParcial>
{
};

// Only keys added since the first listing are compared, so the seeded rows do not matter. The
// cases show rows with their own FA, NR in any case, or EX listed even in EP lot 10, while EP, PS
// or no status of their own in lot 15 keeps them held.
TEST_P(LoteParcial, listaSoAsLinhasCujoArquivoFalhou)
{
    const CasoLoteParcial &c = GetParam();
    auto l = lista(c.tipo);
    executaSelecao(banco(), c.tipo, filtro(), *l, retidaPeloLote);
    const QStringList antes = chaves(*l);
    // Lot 15 is added on both sides so each case can use it.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (15, 'PR')"));
    executa(QStringLiteral("INSERT INTO RVS_LOTE (ID_LOTE, STATUS) VALUES (15, 'PR')"));
    for (const QString &sql : c.preparo)
        executa(sql);
    executaSelecao(banco(), c.tipo, filtro(), *l, retidaPeloLote);
    QStringList novas = chaves(*l);
    // Removes the keys listed before; what is left stays sorted.
    novas.removeIf([&](const QString &k) { return antes.contains(k); });
    EXPECT_EQ(novas, c.novas);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, LoteParcial,
    testing::Values(
        CasoLoteParcial{"ras", TipoLista::RAS_XML10,
                        {"INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE, STATUS) VALUES ('RAS-FA', 1, 15, 'FA')",
                         "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE, STATUS) VALUES ('RAS-NR2', 1, 15, 'nr')",
                         "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE, STATUS) VALUES ('RAS-EX', 1, 15, 'EX')",
                         "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE) VALUES ('RAS-SEMRESPOSTA', 1, 15)",
                         "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE, STATUS) VALUES ('RAS-EP2', 1, 15, 'EP')",
                         // Whatever the lot's state: a failed row of a lot in processing too.
                         "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE, STATUS) VALUES ('RAS-FA-EP', 1, 10, 'FA')"},
                        {"RAS-EX", "RAS-FA", "RAS-FA-EP", "RAS-NR2"}},
        CasoLoteParcial{"rvs", TipoLista::RVS_XML10,
                        {"INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_LOTE, STATUS) VALUES ('RVS-FA', 2, 15, 'FA')",
                         "INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_LOTE, STATUS) VALUES ('RVS-PS', 2, 15, 'PS')"},
                        {"RVS-FA"}},
        CasoLoteParcial{"rp", TipoLista::RAS_RP_XML10,
                        {"INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_LOTE, STATUS) VALUES ('RAS-REG', 'RP9', 15, 'NR')",
                         "INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_LOTE) VALUES ('RAS-REG', 'RP10', 15)"},
                        {"RAS-REG/RP9"}},
        CasoLoteParcial{"aditivo", TipoLista::RAS_Aditivo_XML10,
                        {"INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ADITIVO, ID_LOTE_ADITIVO, STATUS) "
                         "VALUES ('RAS-REG', 5, -1, 15, 'FA')",
                         "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ADITIVO, ID_LOTE_ADITIVO, STATUS) "
                         "VALUES ('RAS-REG', 6, -1, 15, 'EP')"},
                        {"RAS-REG/5"}}),
    [](const auto &i) { return std::string(i.param.nome); });
// clang-format on

// "Ainda não gerado" on the payment (invoicing) batch lists: a registered one waiting for its
// cancellation keeps the batch it was registered in, and is still to generate until a
// cancellation batch holds it; one in a cancellation batch not yet sent is listed without the
// choice only.
class CancelamentoNaoGerado : public BancoSemeado, public testing::WithParamInterface<TipoLista>
{
};

// Adds two cancelled payments in lot 13 to the registered record of the list's side: C1 has no
// cancellation lot, C2 has cancellation lot 13, which has no status. "Ainda não gerado" lists only
// C1, while no lot state lists both.
TEST_P(CancelamentoNaoGerado, listaOCancelamentoAindaSemLote)
{
    const TipoLista tipo = GetParam();
    // ladoLista gives the side's table and column names, so one test body covers RP and RF.
    const LadoLote &l = ladoLista(tipo);
    const QString registro = l.venda ? QStringLiteral("RVS-REG") : QStringLiteral("RAS-REG");
    // UPDATE OR INSERT because the seeds already hold lot 13 in RAS_LOTE but not in RVS_LOTE.
    executa(QStringLiteral("UPDATE OR INSERT INTO %1 (ID_LOTE, STATUS) VALUES (13, NULL) "
                           "MATCHING (ID_LOTE)")
                .arg(l.lote));
    // The first arg call fills %1 to %5 and the second fills %6 and %7, since arg replaces the
    // lowest markers first; '%6' gives both the key and the number, for example C1 and
    // 2400000000C1.
    for (const auto &[id, loteCanc] : {std::pair{"C1", "NULL"}, std::pair{"C2", "13"}})
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4, ID_LOTE, CANCELADO, ID_LOTE_CANC, "
                               "INCLUSAO) VALUES ('%5', '%6', '2400000000%6', 13, -1, %7, "
                               "'2024-03-20')")
                    .arg(l.pagamento, l.chave, l.chavePagamento, l.numeroPagamento, registro)
                    .arg(QLatin1String(id), QLatin1String(loteCanc)));
    // Keeps only the keys of the two new rows, found by "/C", so seeded payments stay out of the
    // comparison.
    const auto listadas = [&](SituacaoLote s) {
        auto lst = lista(tipo);
        executaSelecao(banco(), tipo, lote(s), *lst, retidaPeloLote);
        QStringList r;
        for (const QString &k : chaves(*lst))
            if (k.contains(QStringLiteral("/C")))
                r << k;
        return r;
    };
    EXPECT_EQ(listadas(SituacaoLote::AindaNaoGerado), QStringList({registro + "/C1"}));
    EXPECT_EQ(listadas(SituacaoLote::Nenhuma), QStringList({registro + "/C1", registro + "/C2"}));
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         CancelamentoNaoGerado,
                         testing::Values(TipoLista::RAS_RP_XML10, TipoLista::RVS_RF_XML10),
                         [](const auto &i) {
                             // The parameter is a bare TipoLista, so the case name is chosen from
                             // it.
                             return std::string(i.param == TipoLista::RAS_RP_XML10 ? "rp" : "rf");
                         });

struct CasoRotulos
{
    const char *nome;
    TipoLista tipo;
    Filtro filtro;
    // Expected party caption: the item's label and the ADQ_VEND name, empty when the code has no
    // row.
    QString parte;
    // Expected lot-state caption, empty for the rectification states.
    QString lote;
};

class Rotulos : public BancoSemeado, public testing::WithParamInterface<CasoRotulos>
{
};

TEST_P(Rotulos, descrevemOFiltro)
{
    const CasoRotulos &c = GetParam();
    const RotulosFiltro r = rotulosFiltro(banco(), c.tipo, c.filtro);
    EXPECT_EQ(r.parte, c.parte);
    EXPECT_EQ(r.lote, c.lote);
}

// On RVS lists the Inclusao item names the code as the seller, as the selection compares the
// seller there; code 555 has no ADQ_VEND row, so no party caption is written.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Rotulos,
    testing::Values(CasoRotulos{"rasAdquirente",
                                TipoLista::RAS_Excl,
                                filtro(CampoFiltro::Adquirente, QStringLiteral("1")),
                                QStringLiteral("Adquirente: ACME IMPORT"),
                                {}},
                    CasoRotulos{"rasVendedor",
                                TipoLista::RAS_RP_Excl,
                                filtro(CampoFiltro::Vendedor, QStringLiteral("2")),
                                QStringLiteral("Vendedor: SELLER LTDA"),
                                {}},
                    CasoRotulos{"rvsItem0Vendedor",
                                TipoLista::RVS_Excl,
                                filtro(CampoFiltro::Inclusao, QStringLiteral("2")),
                                QStringLiteral("Vendedor: SELLER LTDA"),
                                {}},
                    CasoRotulos{"rvsItem3Adquirente",
                                TipoLista::RVS_RF_Excl,
                                filtro(CampoFiltro::Adquirente, QStringLiteral("1")),
                                QStringLiteral("Adquirente: ACME IMPORT"),
                                {}},
                    CasoRotulos{"codigoSemCadastro",
                                TipoLista::RAS_Excl,
                                filtro(CampoFiltro::Inclusao, QStringLiteral("555")),
                                {},
                                {}},
                    CasoRotulos{"loteNaoGerado",
                                TipoLista::RAS_Excl,
                                lote(SituacaoLote::AindaNaoGerado),
                                {},
                                QStringLiteral("Lote ainda não gerado")},
                    CasoRotulos{"loteAguardando",
                                TipoLista::RVS_Excl,
                                lote(SituacaoLote::AguardandoRetorno),
                                {},
                                QStringLiteral("Aguardando retorno de Lote")},
                    CasoRotulos{"loteRetificacaoSemRotulo",
                                TipoLista::RAS_Excl,
                                lote(SituacaoLote::AguardandoRetornoRetif),
                                {},
                                {}}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(BancoSemeado, rotuloDoPeriodoSoComAsDuasDatas)
{
    // With only the start date there is no period caption.
    EXPECT_EQ(
        rotulosFiltro(banco(), TipoLista::RAS_Excl, filtro(CampoFiltro::Inclusao, {}, jan10, {}))
            .periodo,
        QString());
    // The expectation is built with the same locale call, so it holds on a machine in any
    // language.
    const QLocale local = QLocale::system();
    // With both dates the Vendedor item still labels the registry date.
    EXPECT_EQ(
        rotulosFiltro(banco(), TipoLista::RAS_Excl, filtro(CampoFiltro::Vendedor, {}, jan10, jan20))
            .periodo,
        QStringLiteral("Data de Registro entre ") + local.toString(jan10, QLocale::ShortFormat) +
            QStringLiteral(" e ") + local.toString(jan20, QLocale::ShortFormat));
}

TEST_F(BancoSemeado, codigoQueNaoENumeroERecusadoSemTocarALista)
{
    auto l = lista(TipoLista::RAS_Excl);
    executaSelecao(banco(), TipoLista::RAS_Excl, filtro(), *l, retidaPeloLote);
    const int antes = l->recordCount();
    // A code that is not a number gets a message from validaFiltro, and executaSelecao throws Erro
    // before touching the list, which keeps its rows.
    EXPECT_FALSE(
        validaFiltro(filtro(CampoFiltro::Inclusao, QStringLiteral("1' OR '1'='1"))).isEmpty());
    EXPECT_THROW(executaSelecao(banco(),
                                TipoLista::RAS_Excl,
                                filtro(CampoFiltro::Inclusao, QStringLiteral("1' OR '1'='1")),
                                *l),
                 Erro);
    EXPECT_EQ(l->recordCount(), antes);
}

TEST_F(BancoSemeado, listaComProvedorERecusada)
{
    // The filter empties its list first: a list over a table would lose its rows.
    SqlDataSet sqlDsAdq_Vend(dm().sqlCon.nome(), QStringLiteral("SELECT * FROM ADQ_VEND"));
    ClientDataSet cdsAdq_Vend;
    cdsAdq_Vend.setProvider(&sqlDsAdq_Vend);
    // cdsAdq_Vend reads ADQ_VEND through its provider; executaSelecao must throw Erro for it, and
    // the table must still hold its three seeded rows.
    EXPECT_THROW(
        executaSelecao(banco(), TipoLista::RAS_Excl, filtro(), cdsAdq_Vend, retidaPeloLote), Erro);
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 3);
}

// ---------------------------------------------------------------------------------------------
// Settlement lists: the filter works in memory on the list it was opened on.

struct CasoBaixa
{
    const char *nome;
    TipoLista tipo;
    Filtro filtro;
    QStringList esperadas;
};

class Baixa : public testing::TestWithParam<CasoBaixa>
{
};

// Builds a settlement list in memory: A included 2024-05-01 with acquirer 1 and seller 2, B
// 2024-05-02 with 3 and 2, C with no date with 1 and 3. Party columns are filled only when the
// list type has them.
std::unique_ptr<ClientDataSet> listaBaixaPreenchida(TipoLista tipo)
{
    auto l = std::make_unique<ClientDataSet>(QStringLiteral("cdsBaixa"));
    l->defineCampos(camposLista(tipo));
    l->criaDataSet();
    const bool venda = listaVenda(tipo);
    const QString chave = venda ? QStringLiteral("ID_RVS") : QStringLiteral("ID_RAS");
    struct Linha
    {
        const char *id;
        QDate inclusao;
        int adq;
        int vend;
    };
    const Linha linhas[] = {
        {"A", QDate(2024, 5, 1), 1, 2}, {"B", QDate(2024, 5, 2), 3, 2}, {"C", QDate(), 1, 3}};
    for (const Linha &x : linhas) {
        l->append();
        l->setValor(chave, QString::fromLatin1(x.id));
        // A missing date is stored as null, not as an invalid QDate.
        l->setValor(QStringLiteral("INCLUSAO"),
                    x.inclusao.isValid() ? QVariant(x.inclusao) : QVariant());
        if (l->temCampo(QStringLiteral("ID_ADQUIRENTE")))
            l->setValor(QStringLiteral("ID_ADQUIRENTE"), x.adq);
        if (l->temCampo(QStringLiteral("ID_VENDEDOR")))
            l->setValor(QStringLiteral("ID_VENDEDOR"), x.vend);
        l->post();
    }
    return l;
}

TEST_P(Baixa, mantemSoAsLinhasQuePassam)
{
    const CasoBaixa &c = GetParam();
    auto l = listaBaixaPreenchida(c.tipo);
    const QStringList colunasAntes = l->nomesCampos();
    // The filter may only remove rows: the column set and the browse state stay as they were.
    filtraEmMemoria(c.tipo, c.filtro, *l);
    QStringList ids;
    const QString chave = listaVenda(c.tipo) ? QStringLiteral("ID_RVS") : QStringLiteral("ID_RAS");
    for (l->first(); !l->eof(); l->next())
        ids << l->campo(chave).asString();
    EXPECT_EQ(ids, c.esperadas);
    EXPECT_EQ(l->nomesCampos(), colunasAntes);
    EXPECT_EQ(l->estado(), ClientDataSet::Estado::Navegando);
}

// Traced from the three rows: May 2 to 31 keeps B; a period on the day 1899-12-30 keeps C, so a
// null date is compared as that day; Adquirente 1 keeps A and C; on RVS_Baixa the Inclusao item
// with code 2 compares the seller, keeping A and B; Vendedor 3 on RVS_Baixa_RF keeps C.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Baixa,
    testing::Values(
        CasoBaixa{"semFiltro", TipoLista::RAS_Baixa, filtro(), {"A", "B", "C"}},
        CasoBaixa{"periodoDeInclusao",
                  TipoLista::RAS_Baixa,
                  filtro(CampoFiltro::Inclusao, {}, QDate(2024, 5, 2), QDate(2024, 5, 31)),
                  {"B"}},
        CasoBaixa{"dataVaziaEhADataNula",
                  TipoLista::RAS_Baixa_RP,
                  filtro(CampoFiltro::Inclusao, {}, QDate(1899, 12, 30), QDate(1899, 12, 30)),
                  {"C"}},
        CasoBaixa{"adquirente",
                  TipoLista::RAS_Baixa_RP,
                  filtro(CampoFiltro::Adquirente, QStringLiteral("1")),
                  {"A", "C"}},
        CasoBaixa{"vendedorNoRvsPorPadrao",
                  TipoLista::RVS_Baixa,
                  filtro(CampoFiltro::Inclusao, QStringLiteral("2")),
                  {"A", "B"}},
        CasoBaixa{"vendedorNoRf",
                  TipoLista::RVS_Baixa_RF,
                  filtro(CampoFiltro::Vendedor, QStringLiteral("3")),
                  {"C"}}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(BaixaOferta, itensSemColunaNaListaNaoSaoOferecidos)
{
    // Items whose column the list lacks are not offered, and RVS_Baixa offers no "ainda não
    // gerado" state; the initial item of RVS_Baixa_RF is one it offers.
    EXPECT_FALSE(campoOferecido(TipoLista::RAS_Baixa, CampoFiltro::Registro));
    EXPECT_FALSE(campoOferecido(TipoLista::RAS_Baixa_RP, CampoFiltro::Vendedor));
    EXPECT_FALSE(campoOferecido(TipoLista::RVS_Baixa_RF, CampoFiltro::Adquirente));
    EXPECT_TRUE(campoOferecido(TipoLista::RVS_Baixa_RF, campoInicial(TipoLista::RVS_Baixa_RF)));
    EXPECT_FALSE(situacaoOferecida(TipoLista::RVS_Baixa, SituacaoLote::AindaNaoGerado));
    EXPECT_TRUE(situacaoOferecida(TipoLista::RAS_Excl, SituacaoLote::AguardandoRetornoRetif));
}

// ---------------------------------------------------------------------------------------------
// The dialog with list forms that have exactly the columns of the real ones.

class FormLista : public QWidget, public HostFiltro
{
public:
    // A minimal HostFiltro: a widget owning a list with the real form's columns, with a fixed list
    // type and archiving mode. escreveRotulos keeps the last captions and counts its calls.
    FormLista(TipoLista tipo, bool arquivamento = true)
        : m_tipo(tipo)
        , m_arquivamento(arquivamento)
    {
        lista.defineCampos(camposLista(tipo));
        lista.criaDataSet();
    }
    QWidget *formularioHost() override { return this; }
    // The dataset is ignored: every list this host opens has the same type.
    TipoLista tipoLista(const ClientDataSet &) const override { return m_tipo; }
    void escreveRotulos(const RotulosFiltro &r) override
    {
        rotulos = r;
        ++escritas;
    }
    bool modoArquivamento() const override { return m_arquivamento; }
    bool retidaPeloLote(const QString &linha, const QString &lote) const override
    {
        // The :: prefix calls the free function; without it the call would reach this override
        // again.
        return ::retidaPeloLote(linha, lote);
    }

    ClientDataSet lista{QStringLiteral("cdsLista")};
    RotulosFiltro rotulos;
    int escritas = 0;

private:
    TipoLista m_tipo;
    bool m_arquivamento;
};

class Dialogo : public BancoSemeado
{
protected:
    // PeriodoFiltro is one shared object, so both dates are cleared to keep one test's period out
    // of the next.
    void SetUp() override
    {
        BancoSemeado::SetUp();
        PeriodoFiltro::instancia().setInicial({});
        PeriodoFiltro::instancia().setFinal({});
    }
    // setText alone does not emit editingFinished, so the signal is emitted by hand; the dialog
    // looks the code up on it, and the name it found is what nomeMostrado reads.
    static void codigo(TfrmFiltrarSelecao *d, const QString &c)
    {
        auto *ed = d->findChild<QLineEdit *>(QStringLiteral("edID_Adq_Vend"));
        ed->setText(c);
        emit ed->editingFinished();
    }
    static QString nomeMostrado(TfrmFiltrarSelecao *d)
    {
        return d->findChild<QLineEdit *>(QStringLiteral("edAdq_Vend"))->text();
    }
    static void seleciona(TfrmFiltrarSelecao *d)
    {
        // Clicks the button, so selecting goes through the same path as a user's click.
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnSelecionar")),
                          Qt::LeftButton);
    }
};

// Two hosts with open dialogs: each Selecionar fills only its own host's list. The RVS exclusion
// host receives "Vendedor: OUTRO", while the batch host's captions are never written.
TEST_F(Dialogo, doisHostsAbertosCadaUmRecebeSuaLista)
{
    FormLista lote(TipoLista::RAS_XML10);
    FormLista exclusao(TipoLista::RVS_Excl);
    TfrmFiltrarSelecao *dLote = lote.abreFiltro(lote.lista);
    TfrmFiltrarSelecao *dExcl = exclusao.abreFiltro(exclusao.lista);
    codigo(dLote, QStringLiteral("1"));
    codigo(dExcl, QStringLiteral("3"));
    EXPECT_EQ(nomeMostrado(dExcl), QStringLiteral("OUTRO"));

    seleciona(dLote);
    seleciona(dExcl);
    EXPECT_EQ(chaves(lote.lista), (QStringList{"RAS-NOVO", "RAS-SEMSTATUS"}));
    EXPECT_EQ(chaves(exclusao.lista), QStringList{"RVS-OUTRO"});
    EXPECT_EQ(exclusao.rotulos.parte, QStringLiteral("Vendedor: OUTRO"));
    EXPECT_EQ(lote.escritas, 0);
    // Selecting successfully hides the dialog.
    EXPECT_FALSE(dLote->isVisible());

    // The batch form's re-run after "Gerar Lote" uses its own settings, not the latest dialog's.
    lote.lista.criaDataSet();
    // The list was just recreated empty; the re-run fills it again with code 1 from this host's
    // own dialog, and the other host's list is untouched.
    ASSERT_TRUE(lote.reexecutaFiltro());
    EXPECT_EQ(chaves(lote.lista), (QStringList{"RAS-NOVO", "RAS-SEMSTATUS"}));
    EXPECT_EQ(chaves(exclusao.lista), QStringList{"RVS-OUTRO"});
}

TEST_F(Dialogo, reexecucaoUsaOPeriodoCompartilhadoDoMomento)
{
    FormLista lote(TipoLista::RAS_XML10);
    TfrmFiltrarSelecao *d = lote.abreFiltro(lote.lista);
    seleciona(d);
    // With no period, five rows are listed.
    EXPECT_EQ(lote.lista.recordCount(), 5);
    // Another form changes the shared period meanwhile.
    PeriodoFiltro::instancia().setInicial(jan10);
    PeriodoFiltro::instancia().setFinal(jan10);
    // The re-run reads the period set now, January 10 for both dates, which keeps RAS-NOVO only.
    ASSERT_TRUE(lote.reexecutaFiltro());
    EXPECT_EQ(chaves(lote.lista), QStringList{"RAS-NOVO"});
}

// Hiding the host unbinds its dialog: Selecionar then returns false, the list stays empty and the
// re-run fails. Destroying the host also destroys the dialog, which the QPointer shows by becoming
// null.
TEST_F(Dialogo, fecharOHostDesligaODialogo)
{
    auto host = std::make_unique<FormLista>(TipoLista::RAS_Excl);
    host->show();
    QPointer<TfrmFiltrarSelecao> d = host->abreFiltro(host->lista);
    ASSERT_TRUE(d);
    host->close(); // the form hides; its list must no longer be filled
    EXPECT_FALSE(d->vinculado());
    EXPECT_FALSE(d->btnSelecionarClick());
    EXPECT_TRUE(host->lista.isEmpty());
    EXPECT_FALSE(host->reexecutaFiltro());

    host.reset(); // and when it is freed, its dialog goes with it
    EXPECT_TRUE(d.isNull());
}

// A second dialog on the same host becomes ultimoFiltro and unbinds the first, which stays alive.
TEST_F(Dialogo, novoDialogoDoMesmoHostSubstituiOAnterior)
{
    FormLista host(TipoLista::RAS_Excl);
    QPointer<TfrmFiltrarSelecao> primeiro = host.abreFiltro(host.lista);
    TfrmFiltrarSelecao *segundo = host.abreFiltro(host.lista);
    EXPECT_EQ(host.ultimoFiltro(), segundo);
    ASSERT_TRUE(primeiro);
    EXPECT_FALSE(primeiro->vinculado());
}

// A non-numeric code shows the not-found text as the name. Selecionar then shows validaFiltro's
// message once, fills nothing, writes no captions and leaves the dialog open.
TEST_F(Dialogo, codigoQueNaoENumeroMostraAvisoENaoRoda)
{
    FormLista host(TipoLista::RAS_Excl);
    TfrmFiltrarSelecao *d = host.abreFiltro(host.lista);
    codigo(d, QStringLiteral("ABC"));
    EXPECT_EQ(nomeMostrado(d), textoParteNaoEncontrada());
    seleciona(d);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              validaFiltro(filtro(CampoFiltro::Inclusao, QStringLiteral("ABC"))));
    EXPECT_TRUE(host.lista.isEmpty());
    EXPECT_EQ(host.escritas, 0);
    EXPECT_TRUE(d->isVisible());
}

// The opening item and label follow the host's list type: RVS_XML10 preselects Vendedor and labels
// the code "Vendedor:", RVS_Inativos preselects Inclusao with "Adquirente:"; the lot combo starts
// with no choice.
TEST_F(Dialogo, aberturaEscolheItemECaptionDoHost)
{
    FormLista rvs(TipoLista::RVS_XML10);
    FormLista inativos(TipoLista::RVS_Inativos);
    TfrmFiltrarSelecao *d1 = rvs.abreFiltro(rvs.lista);
    TfrmFiltrarSelecao *d2 = inativos.abreFiltro(inativos.lista);
    EXPECT_EQ(d1->grupoCampo()->checkedId(), int(CampoFiltro::Vendedor));
    EXPECT_EQ(d1->findChild<QLabel *>(QStringLiteral("lbID_Adq_Vend"))->text(),
              QStringLiteral("Vendedor:"));
    EXPECT_EQ(d2->grupoCampo()->checkedId(), int(CampoFiltro::Inclusao));
    EXPECT_EQ(d2->findChild<QLabel *>(QStringLiteral("lbID_Adq_Vend"))->text(),
              QStringLiteral("Adquirente:"));
    EXPECT_EQ(d1->findChild<QComboBox *>(QStringLiteral("cbLote"))->currentIndex(), -1);
}

TEST_F(Dialogo, arquivoEmModoRecuperarLeOsArquivados)
{
    // With archiving off, the inactive list reads the archived table and gets RAS-ARQ, with both
    // its ARQUIVAR and RECUPERAR marks false.
    FormLista host(TipoLista::RAS_Inativos, false);
    TfrmFiltrarSelecao *d = host.abreFiltro(host.lista);
    seleciona(d);
    EXPECT_EQ(chaves(host.lista), QStringList{"RAS-ARQ"});
    EXPECT_EQ(host.lista.valor(QStringLiteral("ARQUIVAR")), QVariant(false));
    EXPECT_EQ(host.lista.valor(QStringLiteral("RECUPERAR")), QVariant(false));
}

TEST_F(Dialogo, sairNaoMexeNaLista)
{
    // A row already in the list must survive Sair, which only hides the dialog.
    FormLista host(TipoLista::RAS_Excl);
    host.lista.append();
    host.lista.setValor(QStringLiteral("ID_RAS"), QStringLiteral("JA-ESTAVA"));
    host.lista.post();
    TfrmFiltrarSelecao *d = host.abreFiltro(host.lista);
    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnSair")), Qt::LeftButton);
    EXPECT_EQ(chaves(host.lista), QStringList{"JA-ESTAVA"});
    EXPECT_FALSE(d->isVisible());
}

TEST_F(Dialogo, periodoInvertidoAvisaAoSairDaData)
{
    FormLista host(TipoLista::RAS_Excl);
    TfrmFiltrarSelecao *d = host.abreFiltro(host.lista);
    PeriodoFiltro::instancia().setInicial(jan20);
    PeriodoFiltro::instancia().setFinal(jan10);
    // The dates are set on the shared period directly, so the end date's editingFinished is
    // emitted by hand to make the dialog check them.
    emit d->findChild<QDateEdit *>(QStringLiteral("dtDataFinal"))->editingFinished();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Data Final deve ser MAIOR ou IGUAL à Data Inicial!"));
}

TEST_F(Dialogo, dialogoModalFechaAoSelecionar)
{
    FormLista host(TipoLista::RAS_RP_Excl);
    // abreFiltroModal blocks in its own event loop, so the click comes from a zero-delay timer
    // that fires inside it.
    QTimer::singleShot(0, &host, [&] {
        if (TfrmFiltrarSelecao *d = host.ultimoFiltro())
            seleciona(d);
    });
    // If selecting did not close the dialog, this rejects it after five seconds so the test cannot
    // hang; both timers belong to host and are not called after it is destroyed.
    QTimer::singleShot(5000, &host, [&] {
        if (TfrmFiltrarSelecao *d = host.ultimoFiltro())
            d->reject();
    });
    EXPECT_TRUE(host.abreFiltroModal(host.lista));
    // RAS_RP_Excl with no filter lists all eight seeded payments, RP1 to RP8.
    EXPECT_EQ(host.lista.recordCount(), 8);
}

} // namespace
