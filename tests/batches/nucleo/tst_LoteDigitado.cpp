// A batch follows the registry numbers typed by hand, through each registration save (records,
// amendments, payments) on both sides: in processing while any of its processes lacks its
// number, processed (as a return file leaves it) once all have one, and back in processing
// when a number is cleared again, unless the registry answered the batch.
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "batches/nucleo/LoteDigitado.h"
#include "batches/nucleo/RegistroManual.h"
#include "batches/nucleo/RegistroPagamento.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "records/nucleo/ExclusaoMassa.h"
#include "records/nucleo/GravacaoRegistro.h"
#include "records/nucleo/Pagamentos_Regras.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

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

    // Process i (1, 2) of the kind, as the state writes name it.
    static AlvoEstado alvo(Tipo tipo)
    {
        switch (tipo) {
        case Tipo::Registros:
            return AlvoEstado::Registro;
        case Tipo::Aditivos:
            return AlvoEstado::Aditivo;
        case Tipo::Pagamentos:
            break;
        }
        return AlvoEstado::Pagamento;
    }
    static ChaveEstado chave(Tipo tipo, int i)
    {
        switch (tipo) {
        case Tipo::Registros:
            return {QStringLiteral("R%1").arg(i)};
        case Tipo::Aditivos:
            return {QStringLiteral("R1"), i};
        case Tipo::Pagamentos:
            break;
        }
        return {QStringLiteral("R1"), QStringLiteral("P%1").arg(i)};
    }
    // Process i registered through the portal's own forms ("&Registrar").
    void registraNoPortal(Tipo tipo, int i)
    {
        const QString numero = tipo == Tipo::Aditivos    ? QStringLiteral("00%1").arg(i)
                               : tipo == Tipo::Registros ? QStringLiteral("260000000%1").arg(i)
                                                         : QStringLiteral("26000000000%1").arg(i);
        EXPECT_TRUE(registraForaDoLote(
            banco(), l(), alvo(tipo), chave(tipo, i), numero, QDate(2026, 3, 11)));
    }
    // The registration batch column of process i ("-" once it left its batch).
    QString loteDoProcesso(Tipo tipo, int i) const
    {
        const auto [tabelaProc, ordem] = tabela(tipo);
        const QString coluna =
            tipo == Tipo::Aditivos ? QStringLiteral("ID_LOTE_ADITIVO") : QStringLiteral("ID_LOTE");
        const QString onde =
            tipo == Tipo::Registros  ? QStringLiteral("%1 = 'R%2'").arg(ordem).arg(i)
            : tipo == Tipo::Aditivos ? QStringLiteral("%1 = %2").arg(ordem).arg(i)
                                     : QStringLiteral("%1 = 'P%2'").arg(ordem).arg(i);
        return linha(QStringLiteral("SELECT %1 FROM %3 WHERE %2").arg(coluna, onde), tabelaProc);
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

// A process registered through the portal's own forms leaves its batch, and the batch it left
// follows the numbers of the processes it keeps, as if the last one had been typed.
enum class Saida {
    Ultima,  // the other process already typed: the batch is processed
    Meio,    // the other still without its number: in processing until it is typed
    Todas,   // both leave: a batch with no process keeps its state
    Fechado, // both typed, then both leave: the batch stays processed
};

struct CasoSaida
{
    bool venda;
    Tipo tipo;
    Saida saida;
};

class LoteDeixado : public BaseLoteDigitado, public testing::WithParamInterface<CasoSaida>
{
protected:
    const LadoLote &l() const override { return GetParam().venda ? ladoRVS() : ladoRAS(); }
};

TEST_P(LoteDeixado, loteSegueOsQueFicam)
{
    const CasoSaida &c = GetParam();
    processos(c.tipo);
    const auto [tabelaProc, ordem] = tabela(c.tipo);
    switch (c.saida) {
    case Saida::Ultima:
        digita(c.tipo, 1, true);
        registraNoPortal(c.tipo, 2);
        EXPECT_EQ(loteDoProcesso(c.tipo, 2), "-");
        EXPECT_EQ(lote(1), "PS|1");
        EXPECT_EQ(estados(tabelaProc, ordem), "PS|EP");
        return;
    case Saida::Meio:
        registraNoPortal(c.tipo, 1);
        EXPECT_EQ(loteDoProcesso(c.tipo, 1), "-");
        EXPECT_EQ(lote(1), "EP|-");
        digita(c.tipo, 2, true);
        EXPECT_EQ(lote(1), "PS|1");
        return;
    case Saida::Todas:
        registraNoPortal(c.tipo, 1);
        registraNoPortal(c.tipo, 2);
        EXPECT_EQ(lote(1), "EP|-");
        return;
    case Saida::Fechado:
        digita(c.tipo, 1, true);
        digita(c.tipo, 2, true);
        ASSERT_EQ(lote(1), "PS|1");
        registraNoPortal(c.tipo, 1);
        registraNoPortal(c.tipo, 2);
        EXPECT_EQ(lote(1), "PS|1");
        return;
    }
}

std::vector<CasoSaida> casosSaida()
{
    std::vector<CasoSaida> v;
    for (bool venda : {false, true})
        for (Tipo t : {Tipo::Registros, Tipo::Aditivos, Tipo::Pagamentos})
            for (Saida s : {Saida::Ultima, Saida::Meio, Saida::Todas, Saida::Fechado})
                v.push_back({venda, t, s});
    return v;
}

std::string nomeSaida(const testing::TestParamInfo<CasoSaida> &i)
{
    const char *saidas[] = {"Ultima", "Meio", "Todas", "Fechado"};
    const testing::TestParamInfo<Caso> caso({i.param.venda, i.param.tipo, 0}, i.index);
    return nomeCaso(caso) + saidas[int(i.param.saida)];
}

INSTANTIATE_TEST_SUITE_P(Casos, LoteDeixado, testing::ValuesIn(casosSaida()), nomeSaida);

// A process deleted by hand (in its editor, or ticked for the mass deletion) leaves its batch,
// and the batch follows the numbers of the processes it keeps, in the deletion's transaction.
enum class Exclusao {
    Registro,         // the record editor
    RegistroEmMassa,  // the mass deletion of records
    Aditivo,          // an amendment's operation, in the record editor
    Pagamento,        // the payment editor
    PagamentoEmMassa, // the mass deletion of payments
};

enum class Deixado {
    Ultima,   // the other process numbered: the batch is processed, with it
    Numerado, // the numbered one goes: the other still lacks its number, in processing
    Todas,    // the unnumbered one, then the other: the batch left empty keeps its state
};

struct CasoExclusao
{
    bool venda;
    Exclusao exclusao;
    Deixado deixado;
};

class ProcessoExcluido : public BaseLoteDigitado, public testing::WithParamInterface<CasoExclusao>
{
protected:
    const LadoLote &l() const override { return GetParam().venda ? ladoRVS() : ladoRAS(); }

    Tipo tipo() const
    {
        switch (GetParam().exclusao) {
        case Exclusao::Registro:
        case Exclusao::RegistroEmMassa:
            return Tipo::Registros;
        case Exclusao::Aditivo:
            return Tipo::Aditivos;
        case Exclusao::Pagamento:
        case Exclusao::PagamentoEmMassa:
            break;
        }
        return Tipo::Pagamentos;
    }

    // Process i (1, 2) deleted the way the case names, the batches given the hook the forms
    // pass.
    void exclui(int i)
    {
        const QString registro = QStringLiteral("R%1").arg(i);
        const QString pagamento = QStringLiteral("P%1").arg(i);
        switch (GetParam().exclusao) {
        case Exclusao::Registro:
            excluiRegistro(banco(), l(), registro, excluiDosLotes);
            return;
        case Exclusao::RegistroEmMassa:
            EXPECT_TRUE(excluiRegistroEmMassa(banco(), l(), registro, excluiDosLotes));
            return;
        case Exclusao::Aditivo:
            excluiOperacao(banco(), l(), QStringLiteral("R1"), i, excluiDosLotes);
            return;
        case Exclusao::Pagamento:
            excluiNoEditor(pagamento);
            return;
        case Exclusao::PagamentoEmMassa:
            EXPECT_TRUE(excluiPagamentoEmMassa(
                banco(), l(), QStringLiteral("R1"), pagamento, {}, excluiDosLotes));
            return;
        }
    }

    // The payment editor over R1 (it opens only a record with an operation), the payment made
    // current and deleted.
    void excluiNoEditor(const QString &pagamento)
    {
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)")
                    .arg(l().operacao, l().chave));
        EditorPagamentos::Servicos s;
        s.nosLotes = excluiDosLotes;
        EditorPagamentos e(l(), false, s, banco());
        ASSERT_EQ(e.carrega(QStringLiteral("R1")), EditorPagamentos::Carga::Carregado);
        for (int k = 0; k < e.registros().size(); ++k)
            if (e.registros().at(k).id == pagamento)
                e.setAtual(k);
        ASSERT_NE(e.registroAtual(), nullptr);
        ASSERT_EQ(e.registroAtual()->id, pagamento);
        e.excluiPagamento();
    }
};

TEST_P(ProcessoExcluido, loteSegueOsQueFicam)
{
    const CasoExclusao &c = GetParam();
    processos(tipo());
    const auto [tabelaProc, ordem] = tabela(tipo());
    digita(tipo(), 1, true);
    ASSERT_EQ(lote(1), "EP|-");
    switch (c.deixado) {
    case Deixado::Ultima:
        exclui(2);
        EXPECT_EQ(lote(1), "PS|1");
        EXPECT_EQ(estados(tabelaProc, ordem), "PS");
        return;
    case Deixado::Numerado:
        exclui(1);
        EXPECT_EQ(lote(1), "EP|-");
        EXPECT_EQ(estados(tabelaProc, ordem), "EP");
        return;
    case Deixado::Todas:
        exclui(2);
        exclui(1);
        EXPECT_EQ(lote(1), "PS|1"); // closed when the last unnumbered one went, and kept
        EXPECT_EQ(estados(tabelaProc, ordem), "");
        return;
    }
}

std::vector<CasoExclusao> casosExclusao()
{
    std::vector<CasoExclusao> v;
    for (bool venda : {false, true})
        for (Exclusao e : {Exclusao::Registro,
                           Exclusao::RegistroEmMassa,
                           Exclusao::Aditivo,
                           Exclusao::Pagamento,
                           Exclusao::PagamentoEmMassa})
            for (Deixado d : {Deixado::Ultima, Deixado::Numerado, Deixado::Todas})
                // The payment editor refuses to delete a registered payment.
                if (e != Exclusao::Pagamento || d == Deixado::Ultima)
                    v.push_back({venda, e, d});
    return v;
}

std::string nomeExclusao(const testing::TestParamInfo<CasoExclusao> &i)
{
    const char *exclusoes[] = {
        "Registro", "RegistroEmMassa", "Aditivo", "Pagamento", "PagamentoEmMassa"};
    const char *deixados[] = {"Ultima", "Numerado", "Todas"};
    return std::string(i.param.venda ? "RVS_" : "RAS_") + exclusoes[int(i.param.exclusao)] + "_" +
           deixados[int(i.param.deixado)];
}

INSTANTIATE_TEST_SUITE_P(Casos, ProcessoExcluido, testing::ValuesIn(casosExclusao()), nomeExclusao);

// A rectification and a cancellation done through the portal's own forms take the process out
// of its batch: the batch whose other process already holds its mark is processed.
class MarcaForaDoLote : public BaseLoteDigitado, public testing::WithParamInterface<bool>
{
protected:
    const LadoLote &l() const override { return GetParam() ? ladoRVS() : ladoRAS(); }
};

TEST_P(MarcaForaDoLote, loteDeixadoSegueAsMarcas)
{
    processos(Tipo::Pagamentos);
    for (const char *lote : {"2, 'RR2026000052'", "3, 'CP2026000053'"})
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS) VALUES (%2, 'EP')")
                    .arg(l().lote, QLatin1String(lote)));
    // Records R1 (rectified already) and R2 in rectification batch 2; payments P1 (cancelled
    // already) and P2 in cancellation batch 3.
    executa(QStringLiteral("UPDATE %1 SET ID_LOTE_RETIF = 2, RETIFICACAO = CASE %2 WHEN 'R1' "
                           "THEN 1 ELSE -1 END")
                .arg(l().registro, l().chave));
    executa(QStringLiteral("UPDATE %1 SET ID_LOTE_CANC = 3, CANCELADO = CASE %2 WHEN 'P1' THEN "
                           "1 ELSE -1 END")
                .arg(l().pagamento, l().chavePagamento));
    ASSERT_TRUE(retificaForaDoLote(banco(),
                                   l(),
                                   AlvoEstado::Registro,
                                   {QStringLiteral("R2")},
                                   QDateTime(QDate(2026, 3, 11), QTime(9, 0))));
    EXPECT_EQ(lote(2), "PS|1");
    ASSERT_TRUE(cancelaForaDoLote(
        banco(), l(), {QStringLiteral("R1"), QStringLiteral("P2")}, QDate(2026, 3, 11)));
    EXPECT_EQ(lote(3), "PS|1");
    EXPECT_EQ(lote(1), "EP|-"); // the payments' registration batch: no number yet
}

INSTANTIATE_TEST_SUITE_P(Lados, MarcaForaDoLote, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

// Two workstations save the last two numbers of one batch at the same moment: the second save
// starts while the first is still open, its number written and not committed. Each alone sees
// the other's process without a number; once both are committed the batch is processed.
class LoteConcorrente : public BaseLoteDigitado, public testing::WithParamInterface<Caso>
{
protected:
    const LadoLote &l() const override { return GetParam().venda ? ladoRVS() : ladoRAS(); }
};

TEST_P(LoteConcorrente, ultimosNumerosAoMesmoTempo)
{
    const Tipo tipo = GetParam().tipo;
    processos(tipo);
    const QString caminho = caminhoBanco();
    std::future<std::string> outra;
    {
        Transacao t(banco());
        digita(tipo, 1, true); // joins t: written, not committed
        // The other workstation, on a connection of its own: its save waits for this one's
        // batch row, or (when nothing holds it) ends seeing process 1 without its number.
        outra = std::async(std::launch::async, [this, caminho, tipo] {
            const QString nome = QStringLiteral("outraEstacaoLote");
            std::string falha;
            {
                ParametrosBanco p;
                p.database = caminho;
                QSqlDatabase db = abreConexao(nome, p);
                try {
                    const QDate dia(2026, 3, 10);
                    if (tipo == Tipo::Registros)
                        gravaRegistroManual(db,
                                            l(),
                                            {.registro = QStringLiteral("R2"),
                                             .numero = QStringLiteral("2600000002"),
                                             .data = dia,
                                             .protocolo = Protocolo});
                    else if (tipo == Tipo::Aditivos)
                        gravaAditivosDigitados(
                            db, l(), QStringLiteral("R1"), {{2, QStringLiteral("002"), dia}});
                    else
                        gravaNumerosPagamento(
                            db,
                            l(),
                            QStringLiteral("R1"),
                            {{QStringLiteral("P2"), QStringLiteral("260000000002"), dia}});
                } catch (const std::exception &e) {
                    falha = e.what();
                }
            }
            fechaConexao(nome);
            return falha;
        });
        outra.wait_for(std::chrono::milliseconds(500));
        t.commit();
    }
    ASSERT_EQ(outra.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(outra.get(), "");
    EXPECT_EQ(lote(1), "PS|1");
    const auto [tabelaProc, ordem] = tabela(tipo);
    EXPECT_EQ(estados(tabelaProc, ordem), "PS|PS");
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         LoteConcorrente,
                         testing::Values(Caso{false, Tipo::Registros, 2},
                                         Caso{true, Tipo::Aditivos, 2},
                                         Caso{false, Tipo::Pagamentos, 2},
                                         Caso{true, Tipo::Pagamentos, 2}),
                         nomeCaso);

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
