/*
 * Tests the code that writes a registry row's state back into the database: number and date,
 * rectification and cancellation marks, the three batch columns of each movement, and the
 * rectification history. EstadoRegistroTabela runs one case per side, kind of row and movement.
 * Each case is checked against the hand-written column names in Linhas, on a fixture whose batch
 * columns and marks are all filled beforehand. EstadoRegistroPartes covers the amendment batch
 * kept on the record row, sent and removed attachments, and one change written from several parts.
 * EstadoPendente covers sending a registered row back to waiting for rectification or
 * cancellation.
 */
#include "records/nucleo/EstadoRegistro.h"

#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// The columns each kind of row keeps its state in, written out here rather than read from the
// descriptors: a descriptor that names a wrong column fails these tests.
struct ColunasMovimento
{
    // SetUp and outrosLotesIntactos skip a movement whose id is null and never read its arquivo or
    // momento, so an empty entry such as {} marks a movement the row cannot have.
    const char *id = nullptr; // null: the row has no batch of that movement
    const char *arquivo = nullptr;
    const char *momento = nullptr;
};

// One kind of row on one side: the table, the WHERE clause picking the fixture's row, and the
// names of the columns each change is expected to touch.
struct LinhaEsperada
{
    const char *tabela;
    const char *onde; // the row of the fixture
    const char *numero;
    const char *dataNumero;
    // The rectification mark; SetUp sets it to -1 (waiting) on every row, and a finished
    // rectification is expected to set it to 1.
    const char *retificacao;
    const char *dataRetificacao;
    const char *cancelado; // null: never cancelled
    const char *dataCancelamento;
    ColunasMovimento lotes[3]; // registration, rectification, cancellation
    // Table where a rectification leaves a row with its DH_RETIF; ondeHistorico picks the fixture
    // row's entries there.
    const char *historico;
    const char *ondeHistorico;
};

// clang-format off
const LinhaEsperada Linhas[2][3] = {
    {
        {"RAS", "ID_RAS = 'R1'", "NR_RAS", "DATA_REGISTRO_RAS", "RETIFICACAO", "DATA_RETIFICACAO",
         nullptr, nullptr,
         {{"ID_LOTE", "ARQ_XML", "DH_XML"}, {"ID_LOTE_RETIF", "ARQ_XML_RETIF", "DH_XML_RETIF"}, {}},
         "RAS_RETIFICACAO", "ID_RAS = 'R1'"},
        {"RAS_OPERACAO", "ID_RAS = 'R1' AND ID_OPERACAO = 2", "NR_ADITIVO", "DATA_ADITIVO",
         "RETIF_ADITIVO", "DATA_RETIF_ADITIVO", nullptr, nullptr,
         {{"ID_LOTE_ADITIVO", "ARQ_XML_ADITIVO", "DH_XML_ADITIVO"},
          {"ID_LOTE_ADITIVO_RETIF", "ARQ_XML_ADITIVO_RETIF", "DH_XML_ADITIVO_RETIF"}, {}},
         "RAS_ADITIVO_RETIFICACAO", "ID_RAS = 'R1' AND ID_OPERACAO = 2"},
        {"RAS_RP", "ID_RAS = 'R1' AND ID_RP = 'P1'", "NR_RP", "DATA_RP", "RETIFICACAO",
         "DATA_RETIFICACAO", "CANCELADO", "DATA_CANCELAMENTO",
         {{"ID_LOTE", "ARQ_XML", "DH_XML"}, {"ID_LOTE_RETIF", "ARQ_XML_RETIF", "DH_XML_RETIFICACAO"},
          {"ID_LOTE_CANC", "ARQ_XML_CANC", "DH_XML_CANCELAMENTO"}},
         "RAS_RP_RETIFICACAO", "ID_RAS = 'R1' AND ID_RP = 'P1'"},
    },
    {
        {"RVS", "ID_RVS = 'R1'", "NR_RVS", "DATA_REGISTRO_RVS", "RETIFICACAO", "DATA_RETIFICACAO",
         nullptr, nullptr,
         {{"ID_LOTE", "ARQ_XML", "DH_XML"}, {"ID_LOTE_RETIF", "ARQ_XML_RETIF", "DH_XML_RETIF"}, {}},
         "RVS_RETIFICACAO", "ID_RVS = 'R1'"},
        {"RVS_OPERACAO", "ID_RVS = 'R1' AND ID_OPERACAO = 2", "NR_ADITIVO", "DATA_ADITIVO",
         "RETIF_ADITIVO", "DATA_RETIF_ADITIVO", nullptr, nullptr,
         {{"ID_LOTE_ADITIVO", "ARQ_XML_ADITIVO", "DH_XML_ADITIVO"},
          {"ID_LOTE_ADITIVO_RETIF", "ARQ_XML_ADITIVO_RETIF", "DH_XML_ADITIVO_RETIF"}, {}},
         "RVS_ADITIVO_RETIFICACAO", "ID_RVS = 'R1' AND ID_OPERACAO = 2"},
        {"RVS_RF", "ID_RVS = 'R1' AND ID_RF = 'P1'", "NR_RF", "DATA_RF", "RETIFICACAO",
         "DATA_RETIFICACAO", "CANCELADO", "DATA_CANCELAMENTO",
         {{"ID_LOTE", "ARQ_XML", "DH_XML"}, {"ID_LOTE_RETIF", "ARQ_XML_RETIF", "DH_XML_RETIFICACAO"},
          {"ID_LOTE_CANC", "ARQ_XML_CANC", "DH_XML_CANCELAMENTO"}},
         "RVS_RF_RETIFICACAO", "ID_RVS = 'R1' AND ID_RF = 'P1'"},
    },
};
// clang-format on

struct CasoEstado
{
    const char *nome;
    // True picks the RVS side, both as the first index of Linhas and as ladoRVS().
    bool venda;
    // Its integer value is the second index of Linhas, whose entries run record, amendment,
    // payment, so the enumerators must keep that order.
    AlvoEstado alvo;
    // Its integer value indexes LinhaEsperada::lotes, in the order registration, rectification,
    // cancellation.
    Movimento movimento;
    bool existe; // false: the registry has no such change for that kind of row
};

// GoogleTest calls this to print a parameter in failure messages, so a failing case shows its name
// rather than the struct's bytes.
void PrintTo(const CasoEstado &c, std::ostream *os)
{
    *os << c.nome;
}

// Fixed moments make every expected string exact: poeNoLote writes Lote, marks use Primeira or its
// date, and the second rectification uses Segunda.
const QDateTime Lote(QDate(2026, 3, 2), QTime(8, 15));
const QDateTime Primeira(QDate(2026, 4, 1), QTime(9, 0));
const QDateTime Segunda(QDate(2026, 4, 3), QTime(14, 45));

class EstadoRegistroTabela : public TesteBanco, public testing::WithParamInterface<CasoEstado>
{
protected:
    // The base fixture's SetUp has to run first: the inserts below need its database.
    void SetUp() override
    {
        TesteBanco::SetUp();
        // Both sides get a record R1, operations 1 and 2, and payments P1 and P2, so a write to
        // operation 2 or P1 can be checked against an untouched neighbour.
        for (const char *s : {"RAS", "RVS"}) {
            const QString r = QLatin1String(s);
            const QString p =
                r == QLatin1String("RAS") ? QStringLiteral("RP") : QStringLiteral("RF");
            // QString::arg fills every occurrence of the lowest marker, so for RAS this becomes
            // INSERT INTO RAS (ID_RAS).
            executa(QStringLiteral("INSERT INTO %1 (ID_%1) VALUES ('R1')").arg(r));
            executa(QStringLiteral("INSERT INTO %1_OPERACAO (ID_%1, ID_OPERACAO) VALUES ('R1', 1)")
                        .arg(r));
            executa(QStringLiteral("INSERT INTO %1_OPERACAO (ID_%1, ID_OPERACAO) VALUES ('R1', 2)")
                        .arg(r));
            executa(
                QStringLiteral("INSERT INTO %1_%2 (ID_%1, ID_%2) VALUES ('R1', 'P1')").arg(r, p));
            executa(
                QStringLiteral("INSERT INTO %1_%2 (ID_%1, ID_%2) VALUES ('R1', 'P2')").arg(r, p));
        }
        // Every batch of every movement filled, every mark waiting, on every row: a change
        // that writes one column too many shows in the columns it should have left alone.
        for (const auto &lado : Linhas)
            for (const LinhaEsperada &l : lado) {
                // ERRO_LOTE and the marks get values the changes must leave alone; ERRO_LOTE is
                // checked again after the mark.
                QStringList sets{QStringLiteral("ERRO_LOTE = 'antigo'"),
                                 QStringLiteral("%1 = -1").arg(QLatin1String(l.retificacao))};
                if (l.cancelado)
                    sets << QStringLiteral("%1 = -1").arg(QLatin1String(l.cancelado));
                // The chain of arg calls fills %1 with the key column, then every %2 with m + 1,
                // then %3 and %4; for m = 1 this writes key 2, file 'm2.xml' and day 02 of the
                // month, as loteIntacto(1) expects.
                for (int m = 0; m < 3; ++m)
                    if (const ColunasMovimento &c = l.lotes[m]; c.id)
                        sets << QStringLiteral("%1 = %2, %3 = 'm%2.xml', %4 = '2026-01-0%2 10:00'")
                                    .arg(QLatin1String(c.id))
                                    .arg(m + 1)
                                    .arg(QLatin1String(c.arquivo), QLatin1String(c.momento));
                // The UPDATE has no WHERE, so every row of the table gets the values, including
                // operation 1 and payment P2.
                executa(QStringLiteral("UPDATE %1 SET %2")
                            .arg(QLatin1String(l.tabela), sets.join(QStringLiteral(", "))));
            }
    }

    // The expected columns for this case's side and kind of row.
    const LinhaEsperada &esperada() const { return Linhas[GetParam().venda][int(GetParam().alvo)]; }
    const LadoLote &lado() const { return GetParam().venda ? ladoRVS() : ladoRAS(); }
    // The key of the fixture's row; another registro such as "X9" gives a key of a row that is not
    // there.
    ChaveEstado chave(const char *registro = "R1") const
    {
        switch (GetParam().alvo) {
        case AlvoEstado::Registro:
            return {QString::fromLatin1(registro)};
        case AlvoEstado::Aditivo:
            // Amendments are checked on operation 2, matching the onde of the Aditivo entries.
            return {QString::fromLatin1(registro), 2};
        case AlvoEstado::Pagamento:
            break;
        }
        // The payment code carries trailing blanks; the writes are expected to find row 'P1' all
        // the same.
        return {QString::fromLatin1(registro), QStringLiteral("P1  ")};
    }

    // "a|b|c" of the fixture's row, "-" for a null; `onde` picks another row.
    QString linha(const QStringList &colunas, const QString &onde = {}) const
    {
        const LinhaEsperada &l = esperada();
        Consulta c(banco(),
                   QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                       .arg(colunas.join(QStringLiteral(", ")),
                            QLatin1String(l.tabela),
                            onde.isEmpty() ? QLatin1String(l.onde) : onde));
        c.executa();
        // A missing row gives a text no expected value equals, so the assertion fails with it
        // visible.
        if (!c.proximo())
            return QStringLiteral("<nenhuma>");
        QStringList r;
        for (int i = 0; i < colunas.size(); ++i) {
            const QVariant v = c.valor(i);
            // Dates and date-times are rendered in ISO form, with a 'T' and seconds for a
            // date-time, and other values are trimmed, so the padding of fixed-width columns does
            // not show.
            r << (v.isNull()                           ? QStringLiteral("-")
                  : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate)
                  : v.typeId() == QMetaType::QDate     ? v.toDate().toString(Qt::ISODate)
                                                       : v.toString().trimmed());
        }
        return r.join(QLatin1Char('|'));
    }
    QString lote(int m, const QString &onde = {}) const
    {
        // The movement's key, file and moment columns, in that order.
        const ColunasMovimento &c = esperada().lotes[m];
        return linha({QLatin1String(c.id), QLatin1String(c.arquivo), QLatin1String(c.momento)},
                     onde);
    }
    // The batch columns as the fixture left them.
    static QString loteIntacto(int m)
    {
        // For m = 0 this gives "1|m1.xml|2026-01-01T10:00:00", the text linha renders for what
        // SetUp wrote.
        return QStringLiteral("%1|m%1.xml|2026-01-0%1T10:00:00").arg(m + 1);
    }
    // Every other movement's batch columns, untouched.
    void outrosLotesIntactos(int menos) const
    {
        // Skips the movement under test and any movement the row has no batch for.
        for (int m = 0; m < 3; ++m)
            if (m != menos && esperada().lotes[m].id) {
                EXPECT_EQ(lote(m), loteIntacto(m)) << "movement " << m;
            }
    }
    QString historico() const
    {
        // Every DH_RETIF recorded for the fixture's row, joined by ';'; with none it is an empty
        // string, equal to QString().
        const LinhaEsperada &l = esperada();
        Consulta c(banco(),
                   QStringLiteral("SELECT DH_RETIF FROM %1 WHERE %2")
                       .arg(QLatin1String(l.historico), QLatin1String(l.ondeHistorico)));
        c.executa();
        QStringList r;
        while (c.proximo())
            r << c.valor(0).toDateTime().toString(Qt::ISODate);
        return r.join(QLatin1Char(';'));
    }
};

TEST_P(EstadoRegistroTabela, gravaAsColunasDoEstado)
{
    const CasoEstado &c = GetParam();
    const LinhaEsperada &l = esperada();
    // Looked up by side and kind of row; the lookup by table name must give the same object,
    // compared by address.
    const EstadoLinha &estado = estadoLinha(lado(), c.alvo);
    const int m = int(c.movimento);
    EXPECT_EQ(estadoDaTabela(QLatin1String(l.tabela)), &estado);

    // Only record and amendment cancellations take this branch, as the instantiation below marks
    // with existe.
    if (!c.existe) {
        // No cancellation of a record or an amendment: no mark, no batch, nothing to write.
        EXPECT_TRUE(estado.cancelado.isEmpty());
        EXPECT_FALSE(colunasLote(estado, c.movimento).existe());
        return;
    }

    // Put in a batch: the movement's three columns, nothing else.
    ASSERT_TRUE(poeNoLote(banco(), lado(), c.alvo, chave(), c.movimento, 77, "lote.xml", Lote));
    EXPECT_EQ(lote(m), QStringLiteral("77|lote.xml|2026-03-02T08:15:00"));
    outrosLotesIntactos(m);
    // ...and only on its own row.
    if (c.alvo != AlvoEstado::Registro) {
        // Operation 2 becomes operation 1 or payment P1 becomes P2; each onde holds only one of
        // the two patterns, so one replace applies per kind of row.
        const QString outra = QString::fromLatin1(l.onde)
                                  .replace(QStringLiteral("= 2"), QStringLiteral("= 1"))
                                  .replace(QStringLiteral("'P1'"), QStringLiteral("'P2'"));
        EXPECT_EQ(lote(m, outra), loteIntacto(m));
    }

    switch (c.movimento) {
    case Movimento::Registro:
        // The number is passed with blanks and read back trimmed; the rectification mark must stay
        // at the fixture's -1 and no history row may appear.
        ASSERT_TRUE(marcaRegistrado(banco(), lado(), c.alvo, chave(), " 123 ", Primeira.date()));
        EXPECT_EQ(linha({QLatin1String(l.numero), QLatin1String(l.dataNumero)}),
                  QStringLiteral("123|2026-04-01"));
        EXPECT_EQ(linha({QLatin1String(l.retificacao)}), QStringLiteral("-1"));
        EXPECT_EQ(historico(), QString());
        break;
    case Movimento::Retificacao:
        // Rectified twice: one history row, at the second moment.
        ASSERT_TRUE(marcaRetificado(banco(), lado(), c.alvo, chave(), Primeira));
        ASSERT_TRUE(marcaRetificado(banco(), lado(), c.alvo, chave(), Segunda));
        EXPECT_EQ(linha({QLatin1String(l.retificacao), QLatin1String(l.dataRetificacao)}),
                  QStringLiteral("1|2026-04-03"));
        // The number stays null: rectifying never writes it.
        EXPECT_EQ(linha({QLatin1String(l.numero)}), QStringLiteral("-"));
        EXPECT_EQ(historico(), QStringLiteral("2026-04-03T14:45:00"));
        break;
    case Movimento::Cancelamento:
        // No AlvoEstado argument: of the three kinds only payments have cancellation columns.
        ASSERT_TRUE(marcaCancelado(banco(), lado(), chave(), Primeira.date()));
        EXPECT_EQ(linha({QLatin1String(l.cancelado), QLatin1String(l.dataCancelamento)}),
                  QStringLiteral("1|2026-04-01"));
        EXPECT_EQ(linha({QLatin1String(l.retificacao)}), QStringLiteral("-1"));
        EXPECT_EQ(historico(), QString());
        break;
    }
    // Sent without the batch: the batch key and file emptied, the moment kept.
    EXPECT_EQ(lote(m), QStringLiteral("-|-|2026-03-02T08:15:00"));
    outrosLotesIntactos(m);
    // The batch error written by SetUp survives a mark.
    EXPECT_EQ(linha({QStringLiteral("ERRO_LOTE")}), QStringLiteral("antigo"));

    // A row that is gone: nothing written, no history left behind.
    const ChaveEstado falta = chave("X9");
    // Each mark on the absent key X9 must report that it found no row.
    const bool achou = c.movimento == Movimento::Registro
                           ? marcaRegistrado(banco(), lado(), c.alvo, falta, "1", Primeira.date())
                       : c.movimento == Movimento::Retificacao
                           ? marcaRetificado(banco(), lado(), c.alvo, falta, Primeira)
                           : marcaCancelado(banco(), lado(), falta, Primeira.date());
    EXPECT_FALSE(achou);
    EXPECT_FALSE(poeNoLote(banco(), lado(), c.alvo, falta, c.movimento, 1, "x.xml", Lote));
    // A rectification already left one history row on R1; the call on X9 must not add another, and
    // the other movements have none.
    EXPECT_EQ(contaLinhas(QLatin1String(l.historico)),
              c.movimento == Movimento::Retificacao ? 1 : 0);
}

using enum AlvoEstado;
// Short names so each case of the table below fits on one line.
constexpr Movimento Reg = Movimento::Registro;
constexpr Movimento Ret = Movimento::Retificacao;
constexpr Movimento Can = Movimento::Cancelamento;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, EstadoRegistroTabela, testing::Values(
    CasoEstado{"rasRegistro",             false, Registro,  Reg, true},
    CasoEstado{"rasRetificacao",          false, Registro,  Ret, true},
    CasoEstado{"rasCancelamento",         false, Registro,  Can, false}, // a RAS is never cancelled
    CasoEstado{"rasAditivoRegistro",      false, Aditivo,   Reg, true},
    CasoEstado{"rasAditivoRetificacao",   false, Aditivo,   Ret, true},
    CasoEstado{"rasAditivoCancelamento",  false, Aditivo,   Can, false}, // nor is an amendment
    CasoEstado{"rpRegistro",              false, Pagamento, Reg, true},
    CasoEstado{"rpRetificacao",           false, Pagamento, Ret, true},
    CasoEstado{"rpCancelamento",          false, Pagamento, Can, true},
    CasoEstado{"rvsRegistro",             true,  Registro,  Reg, true},
    CasoEstado{"rvsRetificacao",          true,  Registro,  Ret, true},
    CasoEstado{"rvsCancelamento",         true,  Registro,  Can, false}, // an RVS is never cancelled
    CasoEstado{"rvsAditivoRegistro",      true,  Aditivo,   Reg, true},
    CasoEstado{"rvsAditivoRetificacao",   true,  Aditivo,   Ret, true},
    CasoEstado{"rvsAditivoCancelamento",  true,  Aditivo,   Can, false}, // nor is an amendment
    CasoEstado{"rfRegistro",              true,  Pagamento, Reg, true},
    CasoEstado{"rfRetificacao",           true,  Pagamento, Ret, true},
    CasoEstado{"rfCancelamento",          true,  Pagamento, Can, true}),
    [](const auto &i) { return std::string(i.param.nome); });
// clang-format on

// ---------------------------------------------------------------------------------------------
// The rest of a write-back: the amendment's batch on the record row, the rows typed into the
// registry, the removals it took, and one change built of parts (the batch results).

class EstadoRegistroPartes : public TesteBanco
{
protected:
    // Record V1 holds both amendment batches, registration (5, 'a.xml') and rectification (6,
    // 'r.xml'); each of its two operations has classifications '1' and '2' and RE '1234', every
    // one with EXCLUSAO -1.
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO RVS (ID_RVS, ID_LOTE_ADITIVO, ARQ_XML_ADITIVO, ID_LOTE_ADITIVO_RETIF, "
                "ARQ_XML_ADITIVO_RETIF) VALUES ('V1', 5, 'a.xml', 6, 'r.xml')");
        for (int op : {1, 2}) {
            executa(QStringLiteral("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('V1', "
                                   "%1)")
                        .arg(op));
            for (const char *cod : {"1", "2"})
                executa(QStringLiteral("INSERT INTO RVS_ENQUADRAMENTO (ID_RVS, ID_OPERACAO, "
                                       "ID_ENQUADRAMENTO, EXCLUSAO) VALUES ('V1', %1, '%2', -1)")
                            .arg(op)
                            .arg(QLatin1String(cod)));
            executa(QStringLiteral("INSERT INTO RVS_OPERACAO_RE (ID_RVS, ID_OPERACAO, NR_RE, "
                                   "EXCLUSAO) VALUES ('V1', %1, '1234', -1)")
                        .arg(op));
        }
    }
    // Every row of the result, columns joined by '|' and rows by ';', with '-' for a null.
    QString valor(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList r;
        while (q.next()) {
            QStringList l;
            for (int i = 0; i < q.record().count(); ++i)
                l << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString().trimmed());
            r << l.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char(';'));
    }
};

TEST_F(EstadoRegistroPartes, loteDoAditivoNoRegistro)
{
    // Emptying the rectification batch clears only its key and file; the registration batch 5 /
    // 'a.xml' stays.
    EXPECT_TRUE(esvaziaLoteAditivoNoRegistro(banco(), ladoRVS(), Movimento::Retificacao, "V1"));
    EXPECT_EQ(valor("SELECT ID_LOTE_ADITIVO, ARQ_XML_ADITIVO, ID_LOTE_ADITIVO_RETIF, "
                    "ARQ_XML_ADITIVO_RETIF FROM RVS"),
              "5|a.xml|-|-");
    EXPECT_TRUE(esvaziaLoteAditivoNoRegistro(banco(), ladoRVS(), Movimento::Registro, "V1"));
    // Emptying the registration batch clears its own two columns.
    EXPECT_EQ(valor("SELECT ID_LOTE_ADITIVO, ARQ_XML_ADITIVO FROM RVS"), "-|-");
    // A record that is not there gives false.
    EXPECT_FALSE(esvaziaLoteAditivoNoRegistro(banco(), ladoRVS(), Movimento::Registro, "X"));
}

TEST_F(EstadoRegistroPartes, enviadosEExclusoesConfirmadas)
{
    // Marks one classification (operation 2, code "2") and one RE (operation 1, number 1234) as
    // sent; no other row gets ENVIADO = -1.
    marcaEnviado(banco(), ladoRVS(), Anexo::Enquadramento, "V1", 2, "2");
    marcaEnviado(banco(), ladoRVS(), Anexo::RE, "V1", 1, "1234");
    EXPECT_EQ(valor("SELECT ID_OPERACAO, ID_ENQUADRAMENTO FROM RVS_ENQUADRAMENTO WHERE "
                    "ENVIADO = -1"),
              "2|2");
    EXPECT_EQ(valor("SELECT ID_OPERACAO FROM RVS_OPERACAO_RE WHERE ENVIADO = -1"), "1");

    // One operation's removals, then the whole record's.
    confirmaExclusoes(banco(), ladoRVS(), "V1", 2);
    EXPECT_EQ(valor("SELECT ID_OPERACAO, EXCLUSAO FROM RVS_ENQUADRAMENTO ORDER BY 1, "
                    "ID_ENQUADRAMENTO"),
              "1|-1;1|-1;2|1;2|1");
    EXPECT_EQ(valor("SELECT ID_OPERACAO, EXCLUSAO FROM RVS_OPERACAO_RE ORDER BY 1"), "1|-1;2|1");
    confirmaExclusoes(banco(), ladoRVS(), "V1");
    EXPECT_EQ(contaLinhas("RVS_ENQUADRAMENTO", "EXCLUSAO = -1") +
                  contaLinhas("RVS_OPERACAO_RE", "EXCLUSAO = -1"),
              0);
}

TEST_F(EstadoRegistroPartes, mudancaDeVariasPartesNumaInstrucao)
{
    // aplica returns the number of rows it changed.
    GravadorEstado g(banco());
    const EstadoLinha &op = ladoRVS().estadoAditivo;
    MudancaEstado m;
    m.numero = "7";
    m.dataNumero = QDate(2026, 1, 2);
    m.status = "PS";
    // The finished movement picks the mark and date columns: Retificacao writes 1 to RETIF_ADITIVO
    // and dataConcluido to DATA_RETIF_ADITIVO.
    m.concluido = Movimento::Retificacao;
    m.dataConcluido = QDate(2026, 1, 3);
    // A null QVariant typed as a string; operation 2's ERRO_LOTE is expected to read null
    // afterwards.
    m.erroLote = QVariant(QMetaType(QMetaType::QString));
    EXPECT_EQ(g.aplica(op, {"V1", 2}, m), 1);
    MudancaEstado erro;
    erro.status = "PR";
    erro.erroLote = QStringLiteral("recusado");
    EXPECT_EQ(g.aplica(op, {"V1", 1}, erro), 1);
    // Operation 9 does not exist, so no row changes.
    EXPECT_EQ(g.aplica(op, {"V1", 9}, erro), 0);
    EXPECT_EQ(valor("SELECT ID_OPERACAO, NR_ADITIVO, DATA_ADITIVO, RETIF_ADITIVO, "
                    "DATA_RETIF_ADITIVO, STATUS, ERRO_LOTE FROM RVS_OPERACAO ORDER BY 1"),
              "1|-|-|-|-|PR|recusado;2|7|2026-01-02|1|2026-01-03|PS|-");
    // Nothing to write: no statement at all.
    EXPECT_EQ(g.aplica(op, {"V1", 1}, MudancaEstado{}), 0);
}

// A registered row changed: waiting for rectification again, out of any rectification batch;
// a payment waiting for cancellation, and that undone.
class EstadoPendente : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    // Only the first row, columns joined by '|', '-' for a null, or "<nenhuma>" when the query
    // returns nothing.
    QString valor(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        if (!q.next())
            return QStringLiteral("<nenhuma>");
        QStringList l;
        for (int i = 0; i < q.record().count(); ++i)
            l << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString().trimmed());
        return l.join(QLatin1Char('|'));
    }
};

TEST_P(EstadoPendente, retificacaoECancelamento)
{
    const LadoLote &lado = GetParam() ? ladoRVS() : ladoRAS();
    const QString r = GetParam() ? QStringLiteral("RVS") : QStringLiteral("RAS");
    const QString p = GetParam() ? QStringLiteral("RVS_RF") : QStringLiteral("RAS_RP");
    const QString idP = GetParam() ? QStringLiteral("ID_RF") : QStringLiteral("ID_RP");
    // The record starts rectified (mark 1 with a date) and holds a registration batch (3, 'a.xml')
    // and a rectification batch (4, 'b.xml').
    executa(QStringLiteral("INSERT INTO %1 (ID_%1, RETIFICACAO, DATA_RETIFICACAO, ID_LOTE, "
                           "ARQ_XML, ID_LOTE_RETIF, DH_XML_RETIF, ARQ_XML_RETIF) VALUES ('R1', 1, "
                           "'2026-01-01', 3, 'a.xml', 4, '2026-01-01 10:00', 'b.xml')")
                .arg(r));
    // The payment starts rectified, in a rectification batch, with a cancellation date but a null
    // CANCELADO.
    executa(QStringLiteral("INSERT INTO %1 (ID_%2, %3, RETIFICACAO, DATA_RETIFICACAO, "
                           "ID_LOTE_RETIF, DH_XML_RETIFICACAO, ARQ_XML_RETIF, DATA_CANCELAMENTO) "
                           "VALUES ('R1', 'P1', 1, '2026-01-01', 4, '2026-01-01 10:00', 'b.xml', "
                           "'2026-01-02')")
                .arg(p, r, idP));

    // Expected: mark back to -1, its date and the whole rectification batch emptied, the
    // registration batch kept.
    EXPECT_TRUE(marcaRetificacaoPendente(banco(), lado, AlvoEstado::Registro, {"R1"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT RETIFICACAO, DATA_RETIFICACAO, ID_LOTE, ARQ_XML, "
                                   "ID_LOTE_RETIF, DH_XML_RETIF, ARQ_XML_RETIF FROM %1")
                        .arg(r)),
              QStringLiteral("-1|-|3|a.xml|-|-|-"));
    // On the payment the same, while CANCELADO stays null and DATA_CANCELAMENTO is kept.
    EXPECT_TRUE(marcaRetificacaoPendente(banco(), lado, AlvoEstado::Pagamento, {"R1", "P1"}));
    const QString pagamento = QStringLiteral("SELECT RETIFICACAO, DATA_RETIFICACAO, ID_LOTE_RETIF, "
                                             "DH_XML_RETIFICACAO, ARQ_XML_RETIF, CANCELADO, "
                                             "DATA_CANCELAMENTO FROM %1")
                                  .arg(p);
    EXPECT_EQ(valor(pagamento), QStringLiteral("-1|-|-|-|-|-|2026-01-02"));

    // Waiting for cancellation sets CANCELADO to -1 and leaves the rectification columns alone.
    EXPECT_TRUE(marcaCancelamentoPendente(banco(), lado, {"R1", "P1"}));
    EXPECT_EQ(valor(pagamento), QStringLiteral("-1|-|-|-|-|-1|2026-01-02"));
    // Undoing clears both CANCELADO and DATA_CANCELAMENTO.
    EXPECT_TRUE(desfazCancelamentoPendente(banco(), lado, {"R1", "P1"}));
    EXPECT_EQ(valor(pagamento), QStringLiteral("-1|-|-|-|-|-|-"));

    // An absent record, or an absent payment of a present record, gives false.
    EXPECT_FALSE(marcaRetificacaoPendente(banco(), lado, AlvoEstado::Registro, {"X"}));
    EXPECT_FALSE(marcaCancelamentoPendente(banco(), lado, {"R1", "X"}));
}

// Names the two instances after the side that false and true select.
INSTANTIATE_TEST_SUITE_P(Lados, EstadoPendente, testing::Values(false, true), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
