// The editor core with the services the two editors really use (keys drawn over the whole
// payment table, the record's paid value stored from the rows), run on both sides: a change
// that leaves the stored paid (invoiced) value or a balance wrong shows up at its own step.
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/Pagamentos_Regras.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QRandomGenerator>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Two records: R1 with operations 1 (1000.00) and 2 (50.00), R2 with one operation.
class CicloPagamentos : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    const LadoLote &l() const { return GetParam() ? ladoRVS() : ladoRAS(); }

    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const char *r : {"R1", "R2"})
            executa(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('%4', 0)")
                        .arg(l().registro, l().chave, l().valorPagamentos, QLatin1String(r)));
        for (const char *op : {"'R1', 1, 1000", "'R1', 2, 50", "'R2', 1, 10"})
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, VALOR) VALUES (%3)")
                        .arg(l().operacao, l().chave, QLatin1String(op)));
    }

    EditorPagamentos editor(std::function<quint32()> sorteio = {}, bool retificacao = false)
    {
        const LadoLote &lado = l();
        EditorPagamentos::Servicos s{
            .novaChave =
                [&lado, sorteio](QSqlDatabase db) {
                    return novaChavePagamento(db, lado, QDate(2026, 3, 1), sorteio);
                },
            .gravaValorPago = [&lado](QSqlDatabase db,
                                      const QString &id) { gravaValorPagamentos(db, lado, id); },
        };
        return EditorPagamentos(lado, retificacao, s, banco());
    }

    // The stored paid (invoiced) value of a record, in cents; -1 for null.
    qint64 pago(const char *ref = "R1") const
    {
        QSqlQuery q(banco());
        q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'")
                   .arg(l().valorPagamentos, l().registro, l().chave, QLatin1String(ref)));
        if (!q.next() || q.value(0).isNull())
            return -1;
        return decimalDoValor(q.value(0), 2).value_or(-2);
    }
    void registra(const QString &id)
    {
        executa(QStringLiteral("UPDATE %1 SET %2 = '260000000001' WHERE %3 = '%4'")
                    .arg(l().pagamento, l().numeroPagamento, l().chavePagamento, id));
    }
    // Adds a row for the operation with the value given (cents) to the current payment.
    static void novaLinha(EditorPagamentos &e, int operacao, qint64 valor)
    {
        e.iniciaLinha(operacao);
        const int i = int(e.linhas().size()) - 1;
        ASSERT_TRUE(e.escolheOperacao(i, operacao));
        ASSERT_GE(e.gravaLinha(i, valor, std::nullopt), 0);
    }
    static QList<qint64> saldos(EditorPagamentos &e)
    {
        e.calcSaldo();
        QList<qint64> s;
        for (const OperacaoPagamentos &o : e.operacoes())
            s << o.saldo;
        return s;
    }
};

INSTANTIATE_TEST_SUITE_P(Lados, CicloPagamentos, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

// Rows paid, the payment cancelled, its charge mark set, the cancellation undone: the stored
// paid value and the balances after every step. Undoing a cancellation brings the rows back
// into the stored value, not only into the balances.
TEST_P(CicloPagamentos, pagaCancelaComCobrancaEDesfaz)
{
    EditorPagamentos e = editor();
    ASSERT_EQ(e.carrega("R1"), EditorPagamentos::Carga::Carregado);
    const QString id = e.incluiPagamento(false);

    struct Passo
    {
        const char *nome;
        std::function<void()> faz;
        qint64 pago;
        QList<qint64> saldos;
    };
    const QList<Passo> passos{
        {"primeiraLinha", [&] { novaLinha(e, 1, 40000); }, 40000, {60000, 5000}},
        {"segundaLinha", [&] { novaLinha(e, 2, 5000); }, 45000, {60000, 0}},
        {"registradoECancelado",
         [&] {
             registra(id);
             ASSERT_EQ(e.carrega("R1"), EditorPagamentos::Carga::Carregado);
             e.cancela();
         },
         0,
         {100000, 5000}},
        {"marcaDeCobranca", [&] { ASSERT_TRUE(e.marcaCobranca(true)); }, 0, {100000, 5000}},
        {"desfeito", [&] { e.desfazCancelamento(); }, 45000, {60000, 0}},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        p.faz();
        EXPECT_EQ(pago(), p.pago);
        EXPECT_EQ(e.valorPago().isNull() ? -1 : decimalDoValor(e.valorPago(), 2).value_or(-2),
                  p.pago);
        EXPECT_EQ(saldos(e), p.saldos);
    }
    // The undo keeps the charge mark; the other record was never touched.
    EXPECT_EQ(contaLinhas(l().pagamento, "CANCELADO IS NULL AND CANC_COBR = -1"), 1);
    EXPECT_EQ(pago("R2"), 0);
}

// The last row deleted, and then the last payment: the stored value goes to 0, not to what it
// was before.
TEST_P(CicloPagamentos, semLinhaVivaOValorGravadoEZero)
{
    EditorPagamentos e = editor();
    ASSERT_EQ(e.carrega("R1"), EditorPagamentos::Carga::Carregado);
    e.incluiPagamento(false);
    novaLinha(e, 1, 12345);
    ASSERT_EQ(pago(), 12345);
    e.excluiLinha(0);
    EXPECT_EQ(pago(), 0);
    novaLinha(e, 2, 700);
    ASSERT_EQ(pago(), 700);
    e.excluiPagamento();
    EXPECT_EQ(pago(), 0);
    EXPECT_TRUE(e.registros().isEmpty());
    EXPECT_EQ(contaLinhas(l().dadosPagamento), 0);
    EXPECT_EQ(saldos(e), (QList<qint64>{100000, 5000}));
}

// Two includes on different records whose draws collide (the same seed replayed): the second
// key is drawn again, so no key names two payments anywhere in the table.
TEST_P(CicloPagamentos, sorteioRepetidoTiraOutraChave)
{
    QRandomGenerator gerador(2024);
    int chamadas = 0;
    const auto sorteio = [&] {
        if (chamadas++ == 1)
            gerador.seed(2024); // the second include starts with the first one's number
        return gerador.bounded(999999u);
    };
    EditorPagamentos a = editor(sorteio);
    EditorPagamentos b = editor(sorteio);
    ASSERT_EQ(a.carrega("R1"), EditorPagamentos::Carga::Carregado);
    ASSERT_EQ(b.carrega("R2"), EditorPagamentos::Carga::Carregado);
    const QString primeira = a.incluiPagamento(false);
    const QString segunda = b.incluiPagamento(false);
    EXPECT_EQ(chamadas, 3);
    EXPECT_NE(primeira, segunda);
    EXPECT_TRUE(primeira.startsWith("2603"));
    EXPECT_EQ(contaLinhas(l().pagamento), 2);
}

} // namespace
