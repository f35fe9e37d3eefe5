// A batch follows the registry numbers typed by hand, through each registration save (records,
// amendments, payments) on both sides: in processing while any of its processes lacks its
// number, processed (as a return file leaves it) once all have one, and back in processing
// when a number is cleared again, unless the registry answered the batch.
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "batches/nucleo/RegistroManual.h"
#include "batches/nucleo/RegistroPagamento.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

enum class Tipo { Registros, Aditivos, Pagamentos };

struct Caso
{
    bool venda;
    Tipo tipo;
    int numerados; // of the batch's two processes, typed in one save each
};

std::string nomeCaso(const testing::TestParamInfo<Caso> &i)
{
    const char *tipos[] = {"Registros", "Aditivos", "Pagamentos"};
    return std::string(i.param.venda ? "RVS_" : "RAS_") + tipos[int(i.param.tipo)] + "_" +
           std::to_string(i.param.numerados);
}

const QString Protocolo = QStringLiteral("IP2026000050");

class BaseLoteDigitado : public TesteBanco
{
protected:
    virtual const LadoLote &l() const = 0;

    // "<STATUS>|<LOTE_OK>" of a batch row ("-" for null).
    QString lote(int id) const
    {
        return linha("SELECT STATUS, LOTE_OK FROM %1 WHERE ID_LOTE = " + QString::number(id),
                     l().lote);
    }
    QString linha(const QString &sql, const QString &tabela) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql.arg(tabela))) << sql.toStdString();
        if (!q.next())
            return QStringLiteral("<nenhuma>");
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString().trimmed());
        return v.join(QLatin1Char('|'));
    }
    // The STATUS of each row of a table, in key order, "|"-joined.
    QString estados(const QString &tabela, const QString &ordem) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT STATUS FROM %1 ORDER BY %2").arg(tabela, ordem)));
        QStringList v;
        while (q.next())
            v << (q.isNull(0) ? QStringLiteral("-") : q.value(0).toString().trimmed());
        return v.join(QLatin1Char('|'));
    }

    // Records R1 and R2; the processes of the kind asked, two of them, tied to batch 1 by their
    // registration column, without numbers: the first never stamped, the second stamped EP by
    // an upload. Batch 1 is in processing with a typed protocol.
    void processos(Tipo tipo, int idLote = 1, const char *status = "'EP'")
    {
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS) VALUES (%2, '%3', %4)")
                    .arg(l().lote)
                    .arg(idLote)
                    .arg(Protocolo, QLatin1String(status)));
        const bool registros = tipo == Tipo::Registros;
        for (const char *r : {"R1", "R2"})
            executa(
                QStringLiteral("INSERT INTO %1 (%2, ID_LOTE, STATUS) VALUES ('%3', %4, %5)")
                    .arg(l().registro, l().chave, QLatin1String(r))
                    .arg(registros ? QString::number(idLote) : QStringLiteral("NULL"))
                    .arg(QLatin1String(QLatin1String(r) == QLatin1String("R2") ? "'EP'" : "NULL")));
        for (int i = 1; i <= 2; ++i) {
            const QString st = i == 2 ? QStringLiteral("'EP'") : QStringLiteral("NULL");
            if (tipo == Tipo::Aditivos)
                executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ADITIVO, "
                                       "ID_LOTE_ADITIVO, STATUS) VALUES ('R1', %3, -1, %4, %5)")
                            .arg(l().operacao, l().chave)
                            .arg(i)
                            .arg(idLote)
                            .arg(st));
            else if (tipo == Tipo::Pagamentos)
                executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_LOTE, STATUS) VALUES ('R1', "
                                       "'P%4', %5, %6)")
                            .arg(l().pagamento, l().chave, l().chavePagamento)
                            .arg(i)
                            .arg(idLote)
                            .arg(st));
        }
    }

    // The numbers of process i (1, 2) typed (or cleared, numero false) and saved as its form
    // saves them, the protocol shown as it was loaded.
    void digita(Tipo tipo, int i, bool numero)
    {
        const QDate dia(2026, 3, 10);
        switch (tipo) {
        case Tipo::Registros:
            gravaRegistroManual(
                banco(),
                l(),
                {.registro = QStringLiteral("R%1").arg(i),
                 .numero = numero ? QStringLiteral("260000000%1").arg(i) : QString(),
                 .data = numero ? dia : QDate(),
                 .protocolo = Protocolo});
            return;
        case Tipo::Aditivos:
            EXPECT_TRUE(gravaAditivosDigitados(
                            banco(),
                            l(),
                            QStringLiteral("R1"),
                            {{.operacao = i,
                              .numero = numero ? QStringLiteral("00%1").arg(i) : QString(),
                              .data = numero ? dia : QDate()}})
                            .isEmpty());
            return;
        case Tipo::Pagamentos:
            gravaNumerosPagamento(banco(),
                                  l(),
                                  QStringLiteral("R1"),
                                  {{QStringLiteral("P%1").arg(i),
                                    numero ? QStringLiteral("26000000000%1").arg(i) : QString(),
                                    numero ? dia : QDate()}});
            return;
        }
    }

    // The table of the processes of the kind, and its key order.
    std::pair<QString, QString> tabela(Tipo tipo) const
    {
        switch (tipo) {
        case Tipo::Registros:
            return {l().registro, l().chave};
        case Tipo::Aditivos:
            return {l().operacao, QStringLiteral("ID_OPERACAO")};
        case Tipo::Pagamentos:
            break;
        }
        return {l().pagamento, l().chavePagamento};
    }
};

class LoteDigitado : public BaseLoteDigitado, public testing::WithParamInterface<Caso>
{
protected:
    const LadoLote &l() const override { return GetParam().venda ? ladoRVS() : ladoRAS(); }
};

// None, one or both processes numbered, each in a save of its own: the batch stays in
// processing until the last number, then is processed with its processes; clearing a number
// puts the batch closed this way back in processing.
TEST_P(LoteDigitado, loteSegueOsNumeros)
{
    const Caso &c = GetParam();
    processos(c.tipo);
    const auto [tabelaProc, ordem] = tabela(c.tipo);
    for (int i = 1; i <= 2; ++i)
        digita(c.tipo, i, i <= c.numerados);
    if (c.numerados < 2) {
        EXPECT_EQ(lote(1), "EP|-");
        EXPECT_EQ(estados(tabelaProc, ordem), "-|EP");
        return;
    }
    EXPECT_EQ(lote(1), "PS|1");
    EXPECT_EQ(estados(tabelaProc, ordem), "PS|PS");

    digita(c.tipo, 2, false);
    EXPECT_EQ(lote(1), "EP|-");
    EXPECT_EQ(estados(tabelaProc, ordem), "EP|EP");
    digita(c.tipo, 2, true);
    EXPECT_EQ(lote(1), "PS|1");
}

std::vector<Caso> casos()
{
    std::vector<Caso> v;
    for (bool venda : {false, true})
        for (Tipo t : {Tipo::Registros, Tipo::Aditivos, Tipo::Pagamentos})
            for (int n : {0, 1, 2})
                v.push_back({venda, t, n});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Casos, LoteDigitado, testing::ValuesIn(casos()), nomeCaso);

// Batches the typed numbers leave as they are, on both sides: one the registry answered (a
// return file closed it, or failed it), one never sent, and a cancellation batch whose payments
// hold their numbers but are not cancelled yet.
class LoteRespondido : public BaseLoteDigitado, public testing::WithParamInterface<bool>
{
protected:
    const LadoLote &l() const override { return GetParam() ? ladoRVS() : ladoRAS(); }
};

TEST_P(LoteRespondido, numerosNaoMexem)
{
    processos(Tipo::Pagamentos);
    // Batch 1 closed by its return file: a number cleared does not reopen it.
    executa(QStringLiteral("UPDATE %1 SET STATUS = 'PS', LOTE_OK = -1 WHERE ID_LOTE = 1")
                .arg(l().lote));
    digita(Tipo::Pagamentos, 1, true);
    digita(Tipo::Pagamentos, 2, true);
    EXPECT_EQ(lote(1), "PS|-1");
    digita(Tipo::Pagamentos, 2, false);
    EXPECT_EQ(lote(1), "PS|-1");

    // Failed, and never sent: all numbered, each keeps its state.
    for (const auto &[id, status] : {std::pair{2, "'FA'"}, std::pair{3, "NULL"}}) {
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, STATUS) VALUES (%2, %3)")
                    .arg(l().lote)
                    .arg(id)
                    .arg(QLatin1String(status)));
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_LOTE) VALUES ('R2', 'Q%4', %4)")
                    .arg(l().pagamento, l().chave, l().chavePagamento)
                    .arg(id));
        gravaNumerosPagamento(banco(),
                              l(),
                              QStringLiteral("R2"),
                              {{QStringLiteral("Q%1").arg(id),
                                QStringLiteral("26000000010%1").arg(id),
                                QDate(2026, 3, 10)}});
    }
    EXPECT_EQ(lote(2), "FA|-");
    EXPECT_EQ(lote(3), "-|-");

    // A cancellation in processing: the payment's number does not close it; the cancelled mark
    // does.
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS) VALUES (4, "
                           "'CP2026000051', 'EP')")
                .arg(l().lote));
    executa(QStringLiteral("UPDATE %1 SET ID_LOTE_CANC = 4, CANCELADO = -1 WHERE %2 = 'R1'")
                .arg(l().pagamento, l().chave));
    digita(Tipo::Pagamentos, 2, true);
    EXPECT_EQ(lote(4), "EP|-");
    executa(QStringLiteral("UPDATE %1 SET CANCELADO = 1 WHERE %2 = 'R1'")
                .arg(l().pagamento, l().chave));
    digita(Tipo::Pagamentos, 2, true);
    EXPECT_EQ(lote(4), "PS|1");
}

INSTANTIATE_TEST_SUITE_P(Lados, LoteRespondido, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
