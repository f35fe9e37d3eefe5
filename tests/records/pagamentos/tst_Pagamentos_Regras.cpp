/*
 * Checks the pure payment rules and the editor core that builds on them, run against the test
 * database for both sides (RAS and RVS) through each side's table and column names. The cent
 * conversion and the payment colour and future-date rules are tested as plain functions.
 * EditorPagamentosLado gives the editor stub services, a counter-based key and a recompute that
 * only counts its calls, so the tests can watch balances, refused loads, locks and row numbering.
 * DoisUsuarios loads two editors on the same payment before either writes, applies the first
 * user's change and then the second's, and checks whether the second is refused and what the table
 * holds afterwards.
 */
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/nucleo/Pagamentos_Regras.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// One case for centavosPar: the input as text, as a double or null, and the cents expected; nome
// becomes the test instance's name.
struct CasoCentavos
{
    const char *nome;
    QVariant valor;
    qint64 centavos;
};

class CentavosPar : public testing::TestWithParam<CasoCentavos>
{
};

// Only the exact half rounds to the even cent; anything past the half rounds up, as the cases
// below show.
TEST_P(CentavosPar, meioVaiParaOPar)
{
    EXPECT_EQ(centavosPar(GetParam().valor), GetParam().centavos);
}

// Worked cases: "10.125" has even 2 before the half and stays 1012; "10.375" has odd 7 and goes to
// 1038; "0.015" goes from odd 1 to 2; "10.1251" is past the half and gives 1013; a negative half
// keeps its sign (-1012); a null value gives 0.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    CentavosPar,
    testing::Values(CasoCentavos{"meioParaBaixo", QStringLiteral("10.125"), 1012},
                    CasoCentavos{"meioParaCima", QStringLiteral("10.375"), 1038},
                    CasoCentavos{"meioNegativo", QStringLiteral("-10.125"), -1012},
                    CasoCentavos{"meioImpar", QStringLiteral("0.015"), 2},
                    CasoCentavos{"acimaDoMeio", QStringLiteral("10.1251"), 1013},
                    CasoCentavos{"duplo", QVariant(10.375), 1038},
                    CasoCentavos{"exato", QStringLiteral("1000.00"), 100000},
                    CasoCentavos{"nulo", QVariant(), 0}),
    [](const auto &i) { return i.param.nome; });

// Pins the exact texts built from the RAS side's names, with \r as the line break; the future-date
// text is read from the RVS side, so the side's own word for the payment date appears in it.
TEST(TextosPagamento, osDoLadoDoRAS)
{
    const LadoLote &l = ladoRAS();
    EXPECT_EQ(avisoOperacaoNaoCadastrada(l, " 7 "), "Operação 7não cadastrada neste RAS");
    EXPECT_EQ(avisoSaldoNegativo(l, "R1", 2),
              QString("ATENÇÃO!!!\rSaldo do RAS R1 / Operação 2 está negativo!\r"
                      "Por favor verifique os valores dos RPs"));
    EXPECT_EQ(avisoSemRegistrados(l, "R1"), "RAS R1 não possui RPs registrados!");
    EXPECT_EQ(erroNaoRegistrado(l, "2401", "R1"), "RP 2401 / RAS R1\rainda não registrado!");
    EXPECT_EQ(perguntaExcluirLinha(l, 3, "2401", "R1"),
              "Excluir o Pagamento 3 do RP 2401 / RAS R1\rConfirma Exclusão?");
    EXPECT_EQ(perguntaCancelar(l, "2401", "R1"),
              "Cancelar o RP 2401 / RAS R1\rConfirma o Cancelamento?");
    EXPECT_EQ(textosPagamento(ladoRVS()).dataFutura,
              "Data de Faturamento não pode ser superior à data atual!");
}

// The table gives the colour rule: a null or 0 CANCELADO is Normal; a nonzero one (-1 or 1) with
// charge -1 is cancelled with charge; with a null or 0 charge it is cancelled without charge; any
// other charge value (5 here) counts as Normal.
TEST(RegrasPagamento, corDataEChave)
{
    struct Caso
    {
        QVariant cancelado, cobranca;
        CorPagamento cor;
    };
    const Caso casos[] = {{QVariant(), -1, CorPagamento::Normal},
                          {0, -1, CorPagamento::Normal},
                          {-1, -1, CorPagamento::CanceladoComCobranca},
                          {1, -1, CorPagamento::CanceladoComCobranca},
                          {1, QVariant(), CorPagamento::CanceladoSemCobranca},
                          {-1, 0, CorPagamento::CanceladoSemCobranca},
                          {-1, 5, CorPagamento::Normal}};
    for (const Caso &c : casos) {
        RegistroPagamento r;
        r.cancelado = c.cancelado;
        r.cobranca = c.cobranca;
        EXPECT_EQ(corPagamento(r), c.cor)
            << c.cancelado.toString().toStdString() << " " << c.cobranca.toString().toStdString();
    }
    // dataPagamentoFutura is true only for a valid date after today with the check switched on;
    // today itself, an invalid date or the check switched off give false.
    const QDate hoje(2024, 5, 10);
    EXPECT_TRUE(dataPagamentoFutura(hoje.addDays(1), hoje, true));
    EXPECT_FALSE(dataPagamentoFutura(hoje, hoje, true));
    EXPECT_FALSE(dataPagamentoFutura(QDate(), hoje, true));
    EXPECT_FALSE(dataPagamentoFutura(hoje.addDays(1), hoje, false));
}

// The editor core over a record with two operations (1000.00 and 50.00), on either side:
// the rules are written once over the side's names.
class EditorPagamentosLado : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    // A true parameter runs the RVS side, false the RAS side.
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }

    // R1 carries operation 1 worth 1000 and operation 2 worth 50 in currency units, which the
    // editor reads as 100000 and 5000 cents.
    void SetUp() override
    {
        TesteBanco::SetUp();
        const LadoLote &l = lado();
        executa(QStringLiteral("INSERT INTO %1 (%2, DOCUMENTO) VALUES ('R1', 'DOC')")
                    .arg(l.registro, l.chave));
        for (const char *op : {"1, 1000", "2, 50"})
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, VALOR) VALUES ('R1', %3)")
                        .arg(l.operacao, l.chave, QLatin1String(op)));
    }

    // The keys are K1, K2, … taken from m_chaves, and the paid-value service only counts its calls
    // in m_recalculos, so a test can see how often the stored value would be recomputed without
    // the database changing.
    EditorPagamentos editor(bool retificacao = false)
    {
        EditorPagamentos::Servicos s;
        s.novaChave = [this](QSqlDatabase) {
            return QStringLiteral("K%1").arg(++m_chaves);
        };
        s.gravaValorPago = [this](QSqlDatabase, const QString &) {
            ++m_recalculos;
        };
        return EditorPagamentos(lado(), retificacao, s, banco());
    }

    // cancelado and nr go into the SQL as written, so "NULL", "-1" or a quoted number; a NULL nr
    // makes the payment unregistered.
    void pagamento(const char *id, const char *cancelado, const char *nr = "NULL")
    {
        const LadoLote &l = lado();
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, CANCELADO, %4) VALUES ('R1', '%5', %6, %7)")
                    .arg(l.pagamento, l.chave, l.chavePagamento, l.numeroPagamento)
                    .arg(QLatin1String(id), QLatin1String(cancelado), QLatin1String(nr)));
    }
    // Row n of operation op under payment id, its value in currency units given as SQL text.
    void linha(const char *id, int op, int n, const char *valor)
    {
        const LadoLote &l = lado();
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5) "
                               "VALUES ('R1', '%6', %7, %8, %9)")
                    .arg(l.dadosPagamento, l.chave, l.chavePagamento, l.chaveLinhaPagamento)
                    .arg(l.valorLinhaPagamento, QLatin1String(id))
                    .arg(op)
                    .arg(n)
                    .arg(QLatin1String(valor)));
    }

    // Last key number handed out by the stub novaChave.
    int m_chaves = 0;
    // Calls to the stub gravaValorPago so far.
    int m_recalculos = 0;
};

INSTANTIATE_TEST_SUITE_P(Lados,
                         EditorPagamentosLado,
                         testing::Values(false, true),
                         [](const auto &i) { return i.param ? "RVS" : "RAS"; });

// Live rows count against the balance, rows of payments cancelled or waiting for cancellation
// do not; only a balance below zero warns.
TEST_P(EditorPagamentosLado, saldoContaSoPagamentosVivos)
{
    // A (null) and D (0) are live, while B (-1) and C (1) are cancelled or waiting for
    // cancellation, so their rows must not count.
    pagamento("A", "NULL");
    pagamento("B", "-1");
    pagamento("C", "1");
    pagamento("D", "0");
    linha("A", 1, 1, "400");
    linha("D", 1, 1, "700");
    linha("B", 2, 1, "50");
    linha("C", 2, 1, "50");
    linha("A", 2, 1, "50");
    EditorPagamentos e = editor();
    // The blanks around the reference are dropped, so R1 itself loads.
    ASSERT_EQ(e.carrega(" R1 "), EditorPagamentos::Carga::Carregado);
    // Operation 1: 1000 − 400 (A) − 700 (D) = −100, or −10000 cents, and only this one warns.
    // Operation 2: 50 − 50 (A) = 0, which raises no warning.
    const QStringList avisos = e.calcSaldo();
    EXPECT_EQ(avisos, QStringList{avisoSaldoNegativo(lado(), "R1", 1)});
    EXPECT_EQ(e.operacoes()[0].saldo, -10000);
    EXPECT_EQ(e.operacoes()[1].saldo, 0);
}

TEST_P(EditorPagamentosLado, cargaRecusadaDeixaOEditorVazio)
{
    // Rectification mode, so each refusal below happens in order: an unknown record, a record with
    // no operations, and a record whose only payment is unregistered.
    EditorPagamentos e = editor(true);
    EXPECT_EQ(e.carrega("NADA"), EditorPagamentos::Carga::NaoCadastrado);
    executa(QStringLiteral("INSERT INTO %1 (%2) VALUES ('R2')").arg(lado().registro, lado().chave));
    EXPECT_EQ(e.carrega("R2"), EditorPagamentos::Carga::SemOperacoes);
    pagamento("A", "NULL");
    EXPECT_EQ(e.carrega("R1"), EditorPagamentos::Carga::SemRegistrados);
    // A refused load leaves the editor unloaded, even though R1 was found.
    EXPECT_FALSE(e.carregado());
    pagamento("B", "NULL", "'240000000001'");
    // Only once B has a registry number does R1 load; A, unregistered, stays out of the list.
    ASSERT_EQ(e.carrega("R1"), EditorPagamentos::Carga::Carregado);
    ASSERT_EQ(e.registros().size(), 1); // rectification lists the registered ones only
    EXPECT_EQ(e.registros()[0].id, "B");
}

// The charge mark follows a cancellation only: a live payment keeps none; a registered
// payment is locked in normal mode but for these marks.
TEST_P(EditorPagamentosLado, marcaDeCobrancaSoEmPagamentoCancelado)
{
    // A registered payment in normal mode is locked: saving and deleting throw Erro, and a live
    // payment takes no charge mark.
    pagamento("A", "NULL", "'240000000001'");
    EditorPagamentos e = editor();
    ASSERT_EQ(e.carrega("R1"), EditorPagamentos::Carga::Carregado);
    EXPECT_TRUE(e.travado());
    EXPECT_THROW(e.gravaPagamento("X", QDate()), Erro);
    EXPECT_THROW(e.excluiPagamento(), Erro);
    EXPECT_FALSE(e.marcaCobranca(true));
    e.cancela();
    EXPECT_TRUE(e.marcaCobranca(true));
    const QString tabela = lado().pagamento;
    EXPECT_EQ(contaLinhas(tabela, "CANCELADO = -1 AND CANC_COBR = -1"), 1);
    e.desfazCancelamento();
    EXPECT_EQ(contaLinhas(tabela, "CANCELADO IS NULL AND CANC_COBR = -1"), 1);
    // Across the cancellation, the mark and the undo, the stored paid value is recomputed exactly
    // twice.
    EXPECT_EQ(m_recalculos, 2);
}

// A new row's number is drawn at save for the operation it ends under.
TEST_P(EditorPagamentosLado, linhaNovaTomaONumeroDaSuaOperacao)
{
    // An existing row 1 under operation 2 (10.00) means the next number under operation 2 is 2,
    // while under operation 1 it is still 1.
    pagamento("A", "NULL");
    linha("A", 2, 1, "10");
    EditorPagamentos e = editor();
    ASSERT_EQ(e.carrega("R1"), EditorPagamentos::Carga::Carregado);
    e.calcSaldo();
    e.iniciaLinha(1);
    const int nova = int(e.linhas().size()) - 1;
    EXPECT_EQ(e.linhas()[nova].numero, 1);
    ASSERT_TRUE(e.escolheOperacao(nova, 2));
    // The proposal is operation 2's balance, 50.00 − 10.00 = 40.00, or 4000 cents.
    EXPECT_EQ(e.linhas()[nova].valor, 4000); // the balance of operation 2 proposed
    // Operation 9 is not on the record, so the choice is refused and the row stays under operation
    // 2.
    EXPECT_FALSE(e.escolheOperacao(nova, 9));
    const int gravada = e.gravaLinha(nova, 4000, std::nullopt);
    ASSERT_GE(gravada, 0);
    // Saving renumbers the row for operation 2, so it comes back as 2 and not as the 1 drawn under
    // operation 1; it is stored as 40 in currency units.
    EXPECT_EQ(e.linhas()[gravada].numero, 2);
    const LadoLote &l = lado();
    EXPECT_EQ(contaLinhas(l.dadosPagamento,
                          QStringLiteral("ID_OPERACAO = 2 AND %1 = 2 AND %2 = 40")
                              .arg(l.chaveLinhaPagamento, l.valorLinhaPagamento)),
              1);
}

// Two users on one payment: each editor read the payment "A" (document "DOC", date
// 10/01/2024) with its row of operation 1 (50.00 counted, 5.00 abroad); the other user saves
// first. What this user saves over the other's change, or over a row the other deleted, is
// refused with the dataset layer's text and leaves the other's values; a change of a column
// the other left alone, or to the value the other already wrote, goes through.
struct CasoDoisUsuarios
{
    // Names the test instance and is what PrintTo shows.
    const char *nome;
    // The first user's action, applied and saved before the second user's.
    std::function<void(EditorPagamentos &)> outro;
    // The second user's action, run on an editor that read the payment before the first user
    // saved.
    std::function<void(EditorPagamentos &)> este;
    // True when the second action must throw ErroBanco with the dataset layer's text.
    bool recusado;
    // {P} payment table, {K} payment key, {DT} its date, {D} rows, {V} counted, {X} abroad.
    QList<QPair<const char *, const char *>> confere; // a query of one value; nullptr: none
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const CasoDoisUsuarios &c, std::ostream *os)
{
    *os << c.nome;
}

// The list is static so ValuesIn can keep references to its elements. For example, in valorDaLinha
// the first user stores 60.00, so the second user's 70.00 over the 50.00 it read is refused and
// 60.00 stays; in colunaQueOOutroNaoMudou only the abroad value changed, so both saves go through
// (70.00 and 9.00).
const QList<CasoDoisUsuarios> &casosDoisUsuarios()
{
    const QDate dia(2024, 1, 10);
    static const QList<CasoDoisUsuarios> c{
        {"valorDaLinha",
         [](EditorPagamentos &e) { e.gravaLinha(0, 6000, 500); },
         [](EditorPagamentos &e) { e.gravaLinha(0, 7000, 500); },
         true,
         {{"SELECT CAST({V} AS VARCHAR(20)) FROM {D}", "60.00"}}},
        {"valorQueOOutroJaGravou",
         [](EditorPagamentos &e) { e.gravaLinha(0, 7000, 500); },
         [](EditorPagamentos &e) { e.gravaLinha(0, 7000, 500); },
         false,
         {{"SELECT CAST({V} AS VARCHAR(20)) FROM {D}", "70.00"}}},
        {"colunaQueOOutroNaoMudou",
         [](EditorPagamentos &e) { e.gravaLinha(0, 5000, 900); },
         [](EditorPagamentos &e) { e.gravaLinha(0, 7000, 500); },
         false,
         {{"SELECT CAST({V} AS VARCHAR(20)) FROM {D}", "70.00"},
          {"SELECT CAST({X} AS VARCHAR(20)) FROM {D}", "9.00"}}},
        {"linhaMovidaDepoisDeAlterada",
         [](EditorPagamentos &e) { e.gravaLinha(0, 6000, 500); },
         [](EditorPagamentos &e) {
             // Moving the row to operation 2 is part of the refused save: the row stays under
             // operation 1 with the first user's 60.00.
             e.escolheOperacao(0, 2);
             e.gravaLinha(0, 5000, 500);
         },
         true,
         {{"SELECT ID_OPERACAO FROM {D}", "1"},
          {"SELECT CAST({V} AS VARCHAR(20)) FROM {D}", "60.00"}}},
        {"linhaExcluidaDepoisDeAlterada",
         [](EditorPagamentos &e) { e.gravaLinha(0, 6000, 500); },
         [](EditorPagamentos &e) { e.excluiLinha(0); },
         true,
         {{"SELECT CAST({V} AS VARCHAR(20)) FROM {D}", "60.00"}}},
        {"linhaQueOOutroExcluiu",
         [](EditorPagamentos &e) { e.excluiLinha(0); },
         [](EditorPagamentos &e) { e.gravaLinha(0, 7000, 500); },
         true,
         {{"SELECT COUNT(*) FROM {D}", "0"}}},
        {"documento",
         [dia](EditorPagamentos &e) { e.gravaPagamento("DOC B", dia); },
         [dia](EditorPagamentos &e) { e.gravaPagamento("DOC C", dia); },
         true,
         {{"SELECT DOCUMENTO FROM {P}", "DOC B"}}},
        {"data",
         [dia](EditorPagamentos &e) { e.gravaPagamento("DOC", dia.addDays(1)); },
         [dia](EditorPagamentos &e) { e.gravaPagamento("DOC", QDate()); },
         true,
         {{"SELECT {DT} FROM {P}", "2024-01-11"}}},
        {"dataQueOOutroNaoMudou",
         [dia](EditorPagamentos &e) { e.gravaPagamento("DOC B", dia); },
         [dia](EditorPagamentos &e) { e.gravaPagamento("DOC", dia.addDays(2)); },
         false,
         {{"SELECT DOCUMENTO FROM {P}", "DOC B"}, {"SELECT {DT} FROM {P}", "2024-01-12"}}},
        {"pagamentoQueOOutroExcluiu",
         [](EditorPagamentos &e) { e.excluiPagamento(); },
         [dia](EditorPagamentos &e) { e.gravaPagamento("DOC C", dia); },
         true,
         {{"SELECT COUNT(*) FROM {P}", "0"}}},
        {"pagamentoJaExcluido",
         [](EditorPagamentos &e) { e.excluiPagamento(); },
         [](EditorPagamentos &e) { e.excluiPagamento(); },
         true,
         {{"SELECT COUNT(*) FROM {P}", "0"}}},
    };
    return c;
}

// The parameter pairs a side (true for RVS) with one case.
class DoisUsuarios : public TesteBanco,
                     public testing::WithParamInterface<std::tuple<bool, CasoDoisUsuarios>>
{
protected:
    const LadoLote &lado() const { return std::get<0>(GetParam()) ? ladoRVS() : ladoRAS(); }
    const CasoDoisUsuarios &caso() const { return std::get<1>(GetParam()); }
    // Swaps the placeholders for the side's table and column names; the whole test writes its SQL
    // this way.
    QString sql(const char *s) const
    {
        const LadoLote &l = lado();
        return QString::fromUtf8(s)
            .replace("{DT}", l.dataPagamento)
            .replace("{P}", l.pagamento)
            .replace("{K}", l.chavePagamento)
            .replace("{D}", l.dadosPagamento)
            .replace("{V}", l.valorLinhaPagamento)
            .replace("{X}", l.valorLinhaExterior);
    }
    // No key service is set, since no case includes a payment, and the paid-value recompute does
    // nothing.
    EditorPagamentos editor()
    {
        EditorPagamentos::Servicos s;
        s.gravaValorPago = [](QSqlDatabase, const QString &) {
        };
        return EditorPagamentos(lado(), false, s, banco());
    }
};

// Payment A of R1 is dated 10/01/2024 with document DOC and holds one row of operation 1: 50
// counted and 5 abroad.
TEST_P(DoisUsuarios, oSegundoNaoApagaOPrimeiro)
{
    const LadoLote &l = lado();
    executa(QStringLiteral("INSERT INTO %1 (%2, DOCUMENTO) VALUES ('R1', 'DOC')")
                .arg(l.registro, l.chave));
    for (const char *op : {"1, 1000", "2, 50"})
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, VALOR) VALUES ('R1', %3)")
                    .arg(l.operacao, l.chave, QLatin1String(op)));
    executa(sql("INSERT INTO {P} (%1, {K}, DOCUMENTO, {DT}) VALUES ('R1', 'A', 'DOC', "
                "'2024-01-10')")
                .arg(l.chave));
    executa(sql("INSERT INTO {D} (%1, {K}, ID_OPERACAO, %2, {V}, {X}) VALUES ('R1', 'A', 1, 1, "
                "50, 5)")
                .arg(l.chave, l.chaveLinhaPagamento));
    // Both editors load before anyone writes, so each one holds the same state as read.
    EditorPagamentos outro = editor();
    EditorPagamentos este = editor();
    for (EditorPagamentos *e : {&outro, &este}) {
        ASSERT_EQ(e->carrega("R1"), EditorPagamentos::Carga::Carregado);
        ASSERT_EQ(e->linhas().size(), 1);
    }
    caso().outro(outro);
    if (caso().recusado) {
        // Only ErroBanco is caught, so any other exception still fails the test; a refused case
        // that throws nothing fails through ADD_FAILURE.
        try {
            caso().este(este);
            ADD_FAILURE() << "saved over the other user's change";
        } catch (const ErroBanco &e) {
            EXPECT_EQ(e.texto(), "Registro não encontrado ou alterado por outro usuário");
        }
    } else {
        caso().este(este);
    }
    // Each check reads one value: nullptr expects null, and otherwise the text is compared after
    // trimming.
    for (const auto &[consulta, esperado] : caso().confere) {
        SCOPED_TRACE(consulta);
        QSqlQuery q(banco());
        ASSERT_TRUE(q.exec(sql(consulta)));
        // A query with no row counts as null.
        const QVariant v = q.next() ? q.value(0) : QVariant();
        if (!esperado)
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString().trimmed(), QString::fromUtf8(esperado));
    }
}

// Each side runs every case, named RF_ for the RVS side and RP_ for the RAS side, followed by the
// case name.
INSTANTIATE_TEST_SUITE_P(Casos,
                         DoisUsuarios,
                         testing::Combine(testing::Bool(), testing::ValuesIn(casosDoisUsuarios())),
                         [](const auto &i) {
                             return std::string(std::get<0>(i.param) ? "RF_" : "RP_") +
                                    std::get<1>(i.param).nome;
                         });

} // namespace
