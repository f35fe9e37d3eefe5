/*
 * Tests the import of batch return answers into the record and batch tables. gravaRetorno takes a
 * request (PedidoRetorno) and a list of parsed entries (RegistroRetorno) and writes numbers,
 * dates, states, error texts and the batch row's state. importaRetorno first reads those entries
 * from an XML file, executaRetorno adds log lines and the user text, and mensagemRetorno turns a
 * ResultadoRetorno into the summary. The Retorno fixture seeds records on every side and fixes the
 * clock; helpers read single values or snapshot every state. The parameterized suites cover each
 * batch variant, the batch state rules, batches found by id, refused files, refused or duplicate
 * entries, which batch a file may answer, and records left open.
 */
#include "base/dados/uDM.h"
#include "batches/nucleo/AcompanhamentoLote.h"
#include "batches/nucleo/RetornoImportacao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/nucleo/EstadoRegistro.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

namespace {

// Day the fixture's clock returns. Mark dates such as DATA_RETIFICACAO are expected to equal it,
// while number dates come from DataRetorno. The two differ, so a test can tell which source a
// written date came from.
const QDate Hoje(2026, 12, 11);
// Generation date every entry built by entrada carries. Tests expect it in the data column written
// beside the number, such as DATA_REGISTRO_RAS or DATA_RP.
const QDate DataRetorno(2015, 3, 27);

// Builds the import request. The defaults are no batch variant, no ZIP name, batch id 0 and no
// return file, so a gravaRetorno call only sets what its case needs. importaRetorno and
// executaRetorno get the file to read through arqRetorno.
PedidoRetorno pedido(int tipo,
                     TipoLote lote = TipoLote::Nenhum,
                     const QString &arqLote = {},
                     int idLote = 0,
                     const QString &arqRetorno = {})
{
    PedidoRetorno p;
    p.nTipoAcao = tipo;
    p.tipoLote = lote;
    p.sArq_Lote = arqLote;
    p.nID_Lote = idLote;
    p.sArqRetorno = arqRetorno;
    return p;
}

// One return entry with only a file name, a status and DataRetorno set. Each test fills the number
// field or the error list itself.
RegistroRetorno entrada(const QString &nome, const QString &status)
{
    RegistroRetorno r;
    r.nomeArquivo = nome;
    r.status = status;
    r.dataGeracao = DataRetorno;
    return r;
}

// Fixture shared by every suite here. It builds on TesteBanco's database and adds a fixed clock
// and a small set of records on each side.
class Retorno : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A fixed clock makes the "today" dates the import stamps predictable, so they can be
        // compared with Hoje.
        ambiente().relogio = [] {
            return QDateTime(Hoje, QTime(10, 30));
        };
        // R1 gets one operation row and payment P1, R2 gets neither, and V1 gets one operation and
        // RF F1. No file column is set here, so no record answers any file until a test stamps
        // one.
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('R1')"));
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('R2')"));
        executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)"));
        executa(QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'P1')"));
        executa(QStringLiteral("INSERT INTO RVS (ID_RVS) VALUES ('V1')"));
        executa(QStringLiteral("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('V1', 1)"));
        executa(QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF) VALUES ('V1', 'F1')"));
    }

    // Returns the first column of the first row, or a null QVariant when there is no row. A failed
    // query is a non-fatal expectation, so the test goes on and sees null.
    QVariant valor(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // A null value and a missing row both become an empty string, so a check against QString()
    // accepts either.
    QString texto(const QString &sql) const { return valor(sql).toString(); }

    // Every state written anywhere: what an import that must write nothing leaves as it was.
    QString estados() const
    {
        // Each row of each table gives "STATUS/ERRO_LOTE", and a NULL shows as empty text.
        // Comparing the joined string before and after an import shows whether anything changed.
        QStringList t;
        for (const char *tabela : {"RAS",
                                   "RAS_OPERACAO",
                                   "RAS_RP",
                                   "RVS",
                                   "RVS_OPERACAO",
                                   "RVS_RF",
                                   "RAS_LOTE",
                                   "RVS_LOTE"}) {
            QSqlQuery q(banco());
            q.exec(QStringLiteral("SELECT STATUS, ERRO_LOTE FROM %1").arg(QLatin1String(tabela)));
            while (q.next())
                t << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        }
        // Numbers and LOTE_OK are read as well, because an import could write a number or close a
        // batch without touching a STATUS column.
        for (const char *sql : {"SELECT NR_RAS FROM RAS",
                                "SELECT NR_ADITIVO FROM RAS_OPERACAO",
                                "SELECT NR_RP FROM RAS_RP",
                                "SELECT LOTE_OK FROM RAS_LOTE"}) {
            QSqlQuery q(banco());
            q.exec(QLatin1String(sql));
            while (q.next())
                t << q.value(0).toString();
        }
        return t.join(QLatin1Char(','));
    }
};

// ---------------------------------------------------------------------------------------------
// Every batch variant: a PS entry with its number reaches the variant's table and columns,
// sets its marks and closes the batch row of its batch-name column.

struct CasoVariante
{
    const char *nome;
    int tipo;
    TipoLote lote;
    const char *tabela;
    const char *colunaArquivo;
    // Pointer to the RegistroRetorno field that holds the variant's number. It lets one test body
    // fill numeroRAS, numeroRVS, idPagamento or numeroRF.
    QString RegistroRetorno::*campo;
    const char *numero;
    const char *colunaNumero;
    const char *colunaData;
    const char *marca; // empty: none
    // Column expected to hold Hoje when marca is set. It is unused when marca is empty.
    const char *dataMarca;
    // Batch table, together with the column of that table that holds the variant's ZIP name. The
    // batch row is found through that column.
    const char *tabelaLote;
    const char *colunaLote;
    bool erroMantido; // the amendment registration keeps an earlier error text
};

// Runs psGravaNumeroDataMarcasELote once for each CasoVariante below, on a fresh Retorno database.
class VarianteRetorno : public Retorno, public testing::WithParamInterface<CasoVariante>
{
};

TEST_P(VarianteRetorno, psGravaNumeroDataMarcasELote)
{
    const CasoVariante &c = GetParam();
    const QString tabela = QLatin1String(c.tabela);
    // Stamps the variant's file column and an old error text on the table's rows. The error shows
    // whether a PS entry clears it or keeps it.
    executa(QStringLiteral("UPDATE %1 SET %2 = 'ARQ01.xml', ERRO_LOTE = 'antigo'")
                .arg(tabela, QLatin1String(c.colunaArquivo)));
    // Batch row 4 in processing, named only under the variant's own batch-name column. A batch
    // found by any other column would not be this row.
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, %2, STATUS) VALUES (4, 'LOTE01.zip', 'EP')")
                .arg(QLatin1String(c.tabelaLote), QLatin1String(c.colunaLote)));
    // A PS entry for that file. Only the variant's number field is filled, through the case's
    // member pointer.
    RegistroRetorno r = entrada(QStringLiteral("ARQ01.xml"), QStringLiteral("PS"));
    r.*(c.campo) = QLatin1String(c.numero);

    // The request carries a ZIP path with a directory while the row holds only "LOTE01.zip". The
    // batch is expected to be found by the file name part, because id 0 gives no batch id to use.
    const ResultadoRetorno res =
        gravaRetorno(banco(), pedido(c.tipo, c.lote, QStringLiteral("/lotes/LOTE01.zip"), 0), {r});

    // One entry written, and the batch row's state updated.
    EXPECT_EQ(res.registrados, 1);
    EXPECT_TRUE(res.loteAtualizado);
    EXPECT_EQ(texto(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.colunaNumero), tabela)),
              QLatin1String(c.numero));
    EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.colunaData), tabela))
                  .toDate(),
              DataRetorno);
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM %1").arg(tabela)), QStringLiteral("PS"));
    // A PS entry clears the old error text. The amendment registrations (erroMantido) are the only
    // cases where "antigo" stays.
    EXPECT_EQ(texto(QStringLiteral("SELECT ERRO_LOTE FROM %1").arg(tabela)),
              c.erroMantido ? QStringLiteral("antigo") : QString());
    // An empty marca means the variant sets no mark flag. Both mark checks are then skipped.
    if (*c.marca) {
        // The mark flag is expected to be 1, and its date column to hold the clock's day rather
        // than the entry's date.
        EXPECT_EQ(
            valor(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.marca), tabela)).toInt(),
            1);
        EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.dataMarca), tabela))
                      .toDate(),
                  Hoje);
    }
    // With its only file processed, the batch row becomes PS with LOTE_OK -1.
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM %1").arg(QLatin1String(c.tabelaLote))),
              QStringLiteral("PS"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT LOTE_OK FROM %1").arg(QLatin1String(c.tabelaLote))).toInt(),
        -1);
    // Nothing but the variant's table got a state.
    int comEstado = 0;
    // Counts the rows that got any state across the six record tables. A count of 1 shows that the
    // entry reached only its own row, and that the sibling variants sharing a table's rows left no
    // state behind. Batch tables are left out because their row gets a state too.
    for (const char *t : {"RAS", "RAS_OPERACAO", "RAS_RP", "RVS", "RVS_OPERACAO", "RVS_RF"})
        comEstado += contaLinhas(QLatin1String(t), QStringLiteral("STATUS IS NOT NULL"));
    EXPECT_EQ(comEstado, 1);
}

using enum TipoLote;
// Short names for the member pointers the case tables use.
constexpr auto RAS = &RegistroRetorno::numeroRAS;
constexpr auto RVS = &RegistroRetorno::numeroRVS;
constexpr auto RP = &RegistroRetorno::idPagamento;
constexpr auto RF = &RegistroRetorno::numeroRF;

// Fourteen variants: registration, retification, amendment and amendment retification for RAS and
// RVS, plus registration, cancellation and retification for RP and RF. Payments close rows of
// RAS_LOTE and RF rows close rows of RVS_LOTE. The variants of one table write the same number
// column under different file and batch-name columns.
INSTANTIATE_TEST_SUITE_P(Casos,
                         VarianteRetorno,
                         testing::Values(CasoVariante{"rasRegistro",
                                                      1,
                                                      Nenhum,
                                                      "RAS",
                                                      "ARQ_XML",
                                                      RAS,
                                                      "1234567890",
                                                      "NR_RAS",
                                                      "DATA_REGISTRO_RAS",
                                                      "",
                                                      "",
                                                      "RAS_LOTE",
                                                      "LOTE",
                                                      false},
                                         CasoVariante{"rasRetificacao",
                                                      1,
                                                      RetifRAS,
                                                      "RAS",
                                                      "ARQ_XML_RETIF",
                                                      RAS,
                                                      "1234567890",
                                                      "NR_RAS",
                                                      "DATA_REGISTRO_RAS",
                                                      "RETIFICACAO",
                                                      "DATA_RETIFICACAO",
                                                      "RAS_LOTE",
                                                      "LOTE_RETIF",
                                                      false},
                                         CasoVariante{"rasAditivo",
                                                      1,
                                                      AditivoRAS,
                                                      "RAS_OPERACAO",
                                                      "ARQ_XML_ADITIVO",
                                                      RAS,
                                                      "12",
                                                      "NR_ADITIVO",
                                                      "DATA_ADITIVO",
                                                      "",
                                                      "",
                                                      "RAS_LOTE",
                                                      "LOTE_ADITIVO",
                                                      true},
                                         CasoVariante{"rasRetifAditivo",
                                                      1,
                                                      RetifAditivoRAS,
                                                      "RAS_OPERACAO",
                                                      "ARQ_XML_ADITIVO_RETIF",
                                                      RAS,
                                                      "12",
                                                      "NR_ADITIVO",
                                                      "DATA_ADITIVO",
                                                      "RETIF_ADITIVO",
                                                      "DATA_RETIF_ADITIVO",
                                                      "RAS_LOTE",
                                                      "LOTE_ADITIVO_RETIF",
                                                      false},
                                         CasoVariante{"rvsRegistro",
                                                      2,
                                                      Nenhum,
                                                      "RVS",
                                                      "ARQ_XML",
                                                      RVS,
                                                      "0987654321",
                                                      "NR_RVS",
                                                      "DATA_REGISTRO_RVS",
                                                      "",
                                                      "",
                                                      "RVS_LOTE",
                                                      "LOTE",
                                                      false},
                                         CasoVariante{"rvsRetificacao",
                                                      2,
                                                      RetifRVS,
                                                      "RVS",
                                                      "ARQ_XML_RETIF",
                                                      RVS,
                                                      "0987654321",
                                                      "NR_RVS",
                                                      "DATA_REGISTRO_RVS",
                                                      "RETIFICACAO",
                                                      "DATA_RETIFICACAO",
                                                      "RVS_LOTE",
                                                      "LOTE_RETIF",
                                                      false},
                                         CasoVariante{"rvsAditivo",
                                                      2,
                                                      AditivoRVS,
                                                      "RVS_OPERACAO",
                                                      "ARQ_XML_ADITIVO",
                                                      RVS,
                                                      "3",
                                                      "NR_ADITIVO",
                                                      "DATA_ADITIVO",
                                                      "",
                                                      "",
                                                      "RVS_LOTE",
                                                      "LOTE_ADITIVO",
                                                      true},
                                         CasoVariante{"rvsRetifAditivo",
                                                      2,
                                                      RetifAditivoRVS,
                                                      "RVS_OPERACAO",
                                                      "ARQ_XML_ADITIVO_RETIF",
                                                      RVS,
                                                      "3",
                                                      "NR_ADITIVO",
                                                      "DATA_ADITIVO",
                                                      "RETIF_ADITIVO",
                                                      "DATA_RETIF_ADITIVO",
                                                      "RVS_LOTE",
                                                      "LOTE_ADITIVO_RETIF",
                                                      false},
                                         CasoVariante{"rpRegistro",
                                                      6,
                                                      Nenhum,
                                                      "RAS_RP",
                                                      "ARQ_XML",
                                                      RP,
                                                      "123456789012",
                                                      "NR_RP",
                                                      "DATA_RP",
                                                      "",
                                                      "",
                                                      "RAS_LOTE",
                                                      "LOTE_RP",
                                                      false},
                                         CasoVariante{"rpCancelamento",
                                                      6,
                                                      CancRP,
                                                      "RAS_RP",
                                                      "ARQ_XML_CANC",
                                                      RP,
                                                      "123456789012",
                                                      "NR_RP",
                                                      "DATA_RP",
                                                      "CANCELADO",
                                                      "DATA_CANCELAMENTO",
                                                      "RAS_LOTE",
                                                      "LOTE_RP_CANC",
                                                      false},
                                         CasoVariante{"rpRetificacao",
                                                      6,
                                                      RetifRP,
                                                      "RAS_RP",
                                                      "ARQ_XML_RETIF",
                                                      RP,
                                                      "123456789012",
                                                      "NR_RP",
                                                      "DATA_RP",
                                                      "RETIFICACAO",
                                                      "DATA_RETIFICACAO",
                                                      "RAS_LOTE",
                                                      "LOTE_RP_RETIF",
                                                      false},
                                         CasoVariante{"rfRegistro",
                                                      8,
                                                      Nenhum,
                                                      "RVS_RF",
                                                      "ARQ_XML",
                                                      RF,
                                                      "210987654321",
                                                      "NR_RF",
                                                      "DATA_RF",
                                                      "",
                                                      "",
                                                      "RVS_LOTE",
                                                      "LOTE_RF",
                                                      false},
                                         CasoVariante{"rfCancelamento",
                                                      8,
                                                      CancRF,
                                                      "RVS_RF",
                                                      "ARQ_XML_CANC",
                                                      RF,
                                                      "210987654321",
                                                      "NR_RF",
                                                      "DATA_RF",
                                                      "CANCELADO",
                                                      "DATA_CANCELAMENTO",
                                                      "RVS_LOTE",
                                                      "LOTE_RF_CANC",
                                                      false},
                                         CasoVariante{"rfRetificacao",
                                                      8,
                                                      RetifRF,
                                                      "RVS_RF",
                                                      "ARQ_XML_RETIF",
                                                      RF,
                                                      "210987654321",
                                                      "NR_RF",
                                                      "DATA_RF",
                                                      "RETIFICACAO",
                                                      "DATA_RETIFICACAO",
                                                      "RVS_LOTE",
                                                      "LOTE_RF_RETIF",
                                                      false}),
                         [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------

TEST_F(Retorno, registroDeRasComErroENomeSemRegistro)
{
    // R1 carries an old error that its PS entry must clear. R2 is the file that comes back FA.
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml', ERRO_LOTE = 'velho' "
                           "WHERE ID_RAS = 'R1'"));
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR2.xml' WHERE ID_RAS = 'R2'"));
    // Batch 7 is named RASA.zip. The request below passes a Windows path to it, and the name part
    // is expected to find the row.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (7, 'RASA.zip', "
                           "'EP')"));
    RegistroRetorno fa = entrada(QStringLiteral("RASR2.xml"), QStringLiteral("FA"));
    // First error with no description and second with one. The expected text traces to "123 - a b;
    // 9 - Moeda inválida: outro". Each error is its code, " - ", then its texts joined by spaces;
    // a description goes before a colon; errors are joined with "; ".
    fa.erros = {ErroRetorno{QStringLiteral("123"), {QStringLiteral("a"), QStringLiteral("b")}},
                ErroRetorno{QStringLiteral("9"),
                            {QStringLiteral("outro")},
                            QString::fromUtf8("Moeda inválida")}};
    // An entry for a file no record holds. It counts in semRegistro and is not listed among
    // recusadas.
    RegistroRetorno nenhum = entrada(QStringLiteral("RASOUTRO.xml"), QStringLiteral("PS"));
    nenhum.numeroRAS = QStringLiteral("5555555555");
    RegistroRetorno ps = entrada(QStringLiteral("RASR1.xml"), QStringLiteral("PS"));
    ps.numeroRAS = QStringLiteral("1400000012");

    const ResultadoRetorno r =
        gravaRetorno(banco(),
                     pedido(1, TipoLote::Nenhum, QStringLiteral("C:\\Lotes\\RASA.zip"), 0),
                     {fa, nenhum, ps});

    // Tally: R1 registered, R2 with an error, none in processing, one without a record.
    EXPECT_EQ(r.registrados, 1);
    EXPECT_EQ(r.comErro, 1);
    EXPECT_EQ(r.emProcessamento, 0);
    EXPECT_EQ(r.semRegistro, 1);
    EXPECT_TRUE(r.recusadas.isEmpty());
    EXPECT_EQ(texto(QStringLiteral("SELECT NR_RAS FROM RAS WHERE ID_RAS = 'R1'")),
              QStringLiteral("1400000012"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT DATA_REGISTRO_RAS FROM RAS WHERE ID_RAS = 'R1'")).toDate(),
        DataRetorno);
    EXPECT_TRUE(valor(QStringLiteral("SELECT ERRO_LOTE FROM RAS WHERE ID_RAS = 'R1'")).isNull());
    // Every error of the entry, with its description.
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS || '|' || ERRO_LOTE FROM RAS "
                                   "WHERE ID_RAS = 'R2'")),
              QString::fromUtf8("FA|123 - a b; 9 - Moeda inválida: outro"));
    // An FA entry writes its status and error but no number.
    EXPECT_TRUE(valor(QStringLiteral("SELECT NR_RAS FROM RAS WHERE ID_RAS = 'R2'")).isNull());
    // One file failed, the others were processed: the batch is PR whatever the last entry.
    EXPECT_EQ(r.estadoLote, QStringLiteral("PR"));
    // The batch row closes as PR, with LOTE_OK -1 as on a fully processed batch.
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS || '|' || LOTE_OK FROM RAS_LOTE")),
              QStringLiteral("PR|-1"));
}

// Checks that the joined error text is cut to the width of the ERRO_LOTE column.
TEST_F(Retorno, errosLongosSaoCortadosNaColuna)
{
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    RegistroRetorno fa = entrada(QStringLiteral("RASR1.xml"), QStringLiteral("FA"));
    // Three errors, each as long as LarguraTextoRetorno, so the joined text is longer than the
    // column.
    for (int i = 0; i < 3; ++i)
        fa.erros << ErroRetorno{QString::number(i), {}, QString(LarguraTextoRetorno, u'x')};
    gravaRetorno(banco(), pedido(1), {fa});
    // The stored text is exactly 2000 characters, whatever the length before cutting.
    EXPECT_EQ(texto(QStringLiteral("SELECT ERRO_LOTE FROM RAS WHERE ID_RAS = 'R1'")).size(), 2000);
}

// Checks that a last entry which matches no record does not decide the batch state.
TEST_F(Retorno, ultimaEntradaSemRegistroDeixaOLoteComoEstava)
{
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (7, 'RASA.zip', "
                           "'EP')"));
    // R1's entry is EP and RASX.xml matches no record. Only R1's state feeds the batch, which was
    // already EP.
    const ResultadoRetorno r =
        gravaRetorno(banco(),
                     pedido(1, TipoLote::Nenhum, QStringLiteral("RASA.zip"), 0),
                     {entrada(QStringLiteral("RASR1.xml"), QStringLiteral("EP")),
                      entrada(QStringLiteral("RASX.xml"), QStringLiteral("PS"))});
    EXPECT_EQ(r.emProcessamento, 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM RAS WHERE ID_RAS = 'R1'")),
              QStringLiteral("EP"));
    // The batch keeps EP, and LOTE_OK stays NULL because the batch was not closed.
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM RAS_LOTE")), QStringLiteral("EP"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT LOTE_OK FROM RAS_LOTE")).isNull());
}

// ---------------------------------------------------------------------------------------------
// The batch's state, as the registry defines it, from the states of all its files.

struct CasoEstadoLote
{
    const char *nome;
    // File states in entry order, as estadoDoLote receives them.
    QStringList estados;
    const char *lote; // empty: the batch row keeps its state
};

class EstadoLote : public Retorno, public testing::WithParamInterface<CasoEstadoLote>
{
};

// Checks the pure rule first, then the same states through a full import, so the two paths must
// agree.
TEST_P(EstadoLote, segueOsEstadosDeTodosOsArquivos)
{
    const CasoEstadoLote &c = GetParam();
    EXPECT_EQ(estadoDoLote(c.estados), QLatin1String(c.lote));

    // Through the import: one record per file, the batch row found by its ZIP name.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (7, 'RASA.zip', "
                           "'XX')"));
    QList<RegistroRetorno> entradas;
    for (int i = 0; i < c.estados.size(); ++i) {
        // Each state gets its own record, E0, E1 and so on, stamped with the file E0.xml, E1.xml
        // and so on.
        const QString id = QStringLiteral("E%1").arg(i);
        executa(
            QStringLiteral("INSERT INTO RAS (ID_RAS, ARQ_XML) VALUES ('%1', '%1.xml')").arg(id));
        RegistroRetorno e = entrada(id + QStringLiteral(".xml"), c.estados.at(i));
        // PS and PR entries need a number to be written, so they get 1000 plus their index; the
        // entry at index 1 gets "1001". Other states are written without one.
        if (e.status == QLatin1String("PS") || e.status == QLatin1String("PR"))
            e.numeroRAS = QString::number(1000 + i);
        entradas << e;
    }
    const ResultadoRetorno r =
        gravaRetorno(banco(), pedido(1, TipoLote::Nenhum, QStringLiteral("RASA.zip")), entradas);
    EXPECT_EQ(r.estadoLote, QLatin1String(c.lote));
    // An empty expected state means the import leaves the row's 'XX' in place.
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM RAS_LOTE")),
              *c.lote ? QLatin1String(c.lote) : QLatin1String("XX"));
}

// The table shows these rules. Any EP makes EP wherever it sits. Files all in one state give that
// state. FA among NR gives FA. PS beside FA, NR or PR gives PR. EX beside PS is ignored. No files
// gives no state.
INSTANTIATE_TEST_SUITE_P(Casos,
                         EstadoLote,
                         testing::Values(CasoEstadoLote{"todosPS", {"PS", "PS"}, "PS"},
                                         CasoEstadoLote{"falhaNoFim", {"PS", "FA"}, "PR"},
                                         CasoEstadoLote{"falhaNoInicio", {"FA", "PS"}, "PR"},
                                         CasoEstadoLote{"formatoEPS", {"NR", "PS"}, "PR"},
                                         CasoEstadoLote{"arquivoPR", {"PS", "PR"}, "PR"},
                                         CasoEstadoLote{"todosFA", {"FA", "FA"}, "FA"},
                                         CasoEstadoLote{"todosNR", {"NR", "NR"}, "NR"},
                                         CasoEstadoLote{"faENr", {"NR", "FA"}, "FA"},
                                         CasoEstadoLote{"epNoInicio", {"EP", "PS", "FA"}, "EP"},
                                         CasoEstadoLote{"epNoFim", {"PS", "EP"}, "EP"},
                                         CasoEstadoLote{"excluidos", {"EX", "EX"}, "EX"},
                                         CasoEstadoLote{"excluidoEPS", {"EX", "PS"}, "PS"},
                                         CasoEstadoLote{"nenhum", {}, ""}),
                         [](const auto &i) { return std::string(i.param.nome); });

// Checks that an RF retification answered PS without a number keeps the stored number, marks the
// retification and is not counted.
TEST_F(Retorno, psSemNumeroMarcaARetificacaoDoRfSemContar)
{
    // RETIFICACAO starts at -1 with an old error, so the test shows the import setting it to 1 and
    // clearing the error.
    executa(QStringLiteral("UPDATE RVS_RF SET ARQ_XML_RETIF = 'RFRETF1V1.xml', RETIFICACAO = -1, "
                           "ERRO_LOTE = 'x', NR_RF = '000000000001'"));
    const ResultadoRetorno r =
        gravaRetorno(banco(),
                     pedido(8, RetifRF, {}, 0),
                     {entrada(QStringLiteral("RFRETF1V1.xml"), QStringLiteral("PS"))});
    // Nothing counts as registered. With no ZIP name and batch id 0 there is no batch row to
    // update.
    EXPECT_EQ(r.registrados, 0);
    EXPECT_FALSE(r.loteAtualizado);
    EXPECT_EQ(texto(QStringLiteral("SELECT NR_RF || '|' || RETIFICACAO || '|' || STATUS FROM "
                                   "RVS_RF")),
              QStringLiteral("000000000001|1|PS"));
    // The mark's date is the clock's day, since the entry brings no number with a date of its own.
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_RETIFICACAO FROM RVS_RF")).toDate(), Hoje);
    EXPECT_TRUE(valor(QStringLiteral("SELECT ERRO_LOTE FROM RVS_RF")).isNull());
}

TEST_F(Retorno, pagamentoTestaONumeroQueGrava)
{
    // The RAS number beside an empty payment number must not register the payment.
    executa(QStringLiteral("UPDATE RAS_RP SET ARQ_XML = 'RPP1R1.xml'"));
    RegistroRetorno e = entrada(QStringLiteral("RPP1R1.xml"), QStringLiteral("PS"));
    e.numeroRAS = QStringLiteral("1234567890");
    // A type 6 request reads its number from idPagamento. Only numeroRAS is set here, so NR_RP
    // must stay NULL.
    const ResultadoRetorno r = gravaRetorno(banco(), pedido(6, TipoLote::Nenhum, {}, 0), {e});
    EXPECT_EQ(r.registrados, 0);
    EXPECT_TRUE(valor(QStringLiteral("SELECT NR_RP FROM RAS_RP")).isNull());
}

// Checks that a ZIP name matching no batch row does not create a row or touch the batch table.
TEST_F(Retorno, semLinhaDeLoteATabelaDeLotesFicaIntacta)
{
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    RegistroRetorno e = entrada(QStringLiteral("RASR1.xml"), QStringLiteral("PS"));
    e.numeroRAS = QStringLiteral("1");
    // The record is still written from the file name, even though no batch row is found.
    const ResultadoRetorno r =
        gravaRetorno(banco(), pedido(1, TipoLote::Nenhum, QStringLiteral("NAOHA.zip"), 0), {e});
    EXPECT_FALSE(r.loteAtualizado);
    EXPECT_EQ(r.registrados, 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_LOTE")), 0);
}

// With no batch row for the file, the number it writes is the last one the record's own batch
// in processing waited for: that batch is processed, as a typed number leaves it.
TEST_F(Retorno, semLinhaDeLoteOLoteDoRegistroSegueONumero)
{
    // Batch 3 has a protocol but no ZIP name. R1 and R2 both belong to it, and R2 already holds a
    // number.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (3, "
                           "'IR2026000003', 'EP')"));
    executa(
        QStringLiteral("UPDATE RAS SET ID_LOTE = 3, ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    executa(
        QStringLiteral("UPDATE RAS SET ID_LOTE = 3, NR_RAS = '2600000002' WHERE ID_RAS = 'R2'"));
    // Once R1 gets its number, every record of batch 3 holds one.
    RegistroRetorno e = entrada(QStringLiteral("RASR1.xml"), QStringLiteral("PS"));
    e.numeroRAS = QStringLiteral("2600000001");
    const ResultadoRetorno r =
        gravaRetorno(banco(), pedido(1, TipoLote::Nenhum, QStringLiteral("NAOHA.zip"), 0), {e});
    EXPECT_EQ(r.registrados, 1);
    // Closed through its records, the batch gets LOTE_OK 1, unlike the -1 set when the file's own
    // batch row is closed.
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS || '|' || LOTE_OK FROM RAS_LOTE")), "PS|1");
}

// ---------------------------------------------------------------------------------------------
// A batch whose protocol was typed in a registration form: no ZIP name, no file-name stamp on
// its record; the batch id finds both.

struct CasoSemZip
{
    const char *nome;
    int tipo;
    TipoLote lote;
    const char *vinculo; // links the record to batch 9
    const char *tabela;
    const char *colunaNumero;
    // Member pointer for the number field the variant's request reads.
    QString RegistroRetorno::*campo;
    const char *tabelaLote;
};

class LoteSemZip : public Retorno, public testing::WithParamInterface<CasoSemZip>
{
};

// Checks that a record with no file-name stamp is found through the batch id the form passes. Its
// lone entry's portal file name matches no record.
TEST_P(LoteSemZip, registroAchadoPeloIdDoLote)
{
    const CasoSemZip &c = GetParam();
    executa(QLatin1String(c.vinculo));
    // Batch 9 has a protocol and no ZIP name. Batch 10 is a second row in the same table that must
    // keep EP.
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS) VALUES (9, 'IR0000000001', "
                           "'EP')")
                .arg(QLatin1String(c.tabelaLote)));
    // Another batch of the same table, which must stay as it is.
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, STATUS) VALUES (10, 'EP')")
                .arg(QLatin1String(c.tabelaLote)));
    RegistroRetorno e = entrada(QStringLiteral("NOMEDOPORTAL.xml"), QStringLiteral("PS"));
    // The number written from the lone entry, whose file name matches nothing.
    e.*(c.campo) = QStringLiteral("42");

    // No ZIP name and batch id 9: the request finds both the batch and its record only by that id.
    const ResultadoRetorno r = gravaRetorno(banco(), pedido(c.tipo, c.lote, {}, 9), {e});

    EXPECT_EQ(r.registrados, 1);
    EXPECT_TRUE(r.loteAtualizado);
    // IS NOT NULL picks the one row that got a number, since tables such as RAS have more than one
    // row.
    EXPECT_EQ(texto(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL")
                        .arg(QLatin1String(c.colunaNumero), QLatin1String(c.tabela))),
              QStringLiteral("42"));
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS || '|' || LOTE_OK FROM %1 WHERE ID_LOTE = 9")
                        .arg(QLatin1String(c.tabelaLote))),
              QStringLiteral("PS|-1"));
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM %1 WHERE ID_LOTE = 10")
                        .arg(QLatin1String(c.tabelaLote))),
              QStringLiteral("EP"));
}

// The link column differs by variant. Registration and payment cancellation use ID_LOTE, RF
// retification uses ID_LOTE_RETIF, and RVS amendment uses ID_LOTE_ADITIVO.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    LoteSemZip,
    testing::Values(
        CasoSemZip{"rasRegistro",
                   1,
                   Nenhum,
                   "UPDATE RAS SET ID_LOTE = 9 WHERE ID_RAS = 'R2'",
                   "RAS",
                   "NR_RAS",
                   &RegistroRetorno::numeroRAS,
                   "RAS_LOTE"},
        // The payment form links every typed protocol through ID_LOTE, whatever its kind.
        CasoSemZip{"rpCancelamento",
                   6,
                   CancRP,
                   "UPDATE RAS_RP SET ID_LOTE = 9",
                   "RAS_RP",
                   "NR_RP",
                   &RegistroRetorno::idPagamento,
                   "RAS_LOTE"},
        CasoSemZip{"rfRetificacao",
                   8,
                   RetifRF,
                   "UPDATE RVS_RF SET ID_LOTE_RETIF = 9",
                   "RVS_RF",
                   "NR_RF",
                   &RegistroRetorno::numeroRF,
                   "RVS_LOTE"},
        CasoSemZip{"rvsAditivo",
                   2,
                   AditivoRVS,
                   "UPDATE RVS_OPERACAO SET ID_LOTE_ADITIVO = 9",
                   "RVS_OPERACAO",
                   "NR_ADITIVO",
                   &RegistroRetorno::numeroRVS,
                   "RVS_LOTE"}),
    [](const auto &i) { return std::string(i.param.nome); });

// Checks that several unnamed entries for a batch found by id are not matched to its records.
TEST_F(Retorno, loteSemZipComDuasEntradasSemNomeNaoAdivinha)
{
    // Both RAS rows belong to batch 9, and neither holds a file name matching A.xml or B.xml.
    executa(QStringLiteral("UPDATE RAS SET ID_LOTE = 9"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (9, 'EP')"));
    RegistroRetorno a = entrada(QStringLiteral("A.xml"), QStringLiteral("PS"));
    a.numeroRAS = QStringLiteral("1");
    RegistroRetorno b = entrada(QStringLiteral("B.xml"), QStringLiteral("PS"));
    b.numeroRAS = QStringLiteral("2");
    // With one entry the batch id alone decides the record, as in LoteSemZip. With two entries and
    // two records, neither entry is matched.
    const ResultadoRetorno r = gravaRetorno(banco(), pedido(1, TipoLote::Nenhum, {}, 9), {a, b});
    // Both entries count as without a record, and no number reaches RAS.
    EXPECT_EQ(r.semRegistro, 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS"), QStringLiteral("NR_RAS IS NOT NULL")), 0);
}

// ---------------------------------------------------------------------------------------------
// Refused imports write nothing, not even the entries before the fault.

struct CasoImportacaoRecusada
{
    const char *nome;
    int tipo;
    TipoLote lote;
    QByteArray arquivo; // empty: no file
};

// Runs naoGravaNada once for each CasoImportacaoRecusada below.
class ImportacaoRecusada : public Retorno,
                           public testing::WithParamInterface<CasoImportacaoRecusada>
{
};

// XML declaration prepended to each case's file.
const QByteArray cabeca = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// One well-formed entry for RASR1.xml with a number and PS. A case then fails only because of what
// wraps it, not because of the entry.
const QByteArray bom = "<ItemLote><NumeroRAS>1234567890</NumeroRAS>"
                       "<NomeArquivoXML>RASR1.xml</NomeArquivoXML>"
                       "<DataGeracaoProtocolo>2015-03-27</DataGeracaoProtocolo>"
                       "<Status>PS</Status></ItemLote>";

// Checks that a file refused whole throws Erro and leaves every state, number and batch column as
// it was.
TEST_P(ImportacaoRecusada, naoGravaNada)
{
    const CasoImportacaoRecusada &c = GetParam();
    // Both records and both operation rows are stamped with files, so a partly applied import
    // would change something.
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR2.xml' WHERE ID_RAS = 'R2'"));
    executa(QStringLiteral("UPDATE RAS_OPERACAO SET ARQ_XML_ADITIVO = 'RASR1.xml'"));
    executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ARQ_XML_ADITIVO) "
                           "VALUES ('R2', 1, 'RASR2.xml')"));
    // Batch 7 is named under both LOTE and LOTE_ADITIVO, so either the registration or the
    // amendment variant could close it.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, LOTE_ADITIVO, STATUS) "
                           "VALUES (7, 'RASA.zip', 'RASA.zip', 'EP')"));
    // Snapshot taken before the import, compared after the throw.
    const QString antes = estados();
    // An empty byte array means the request points at a path that is never written.
    const QString caminho = c.arquivo.isEmpty()
                                ? arquivo(QStringLiteral("Protocolo_RAS/naoexiste.xml"))
                                : escreve(QStringLiteral("Protocolo_RAS/ret.xml"), c.arquivo);
    EXPECT_THROW(
        importaRetorno(banco(), pedido(c.tipo, c.lote, QStringLiteral("RASA.zip"), 0, caminho)),
        Erro);
    EXPECT_EQ(estados(), antes);
}

// The cases: a file with a DTD and an entity, a root other than RetornoLote, type 1 paired with
// the payment variant CancRP, action type 3, and a missing file. Each keeps the valid entry, and
// each must throw.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ImportacaoRecusada,
    testing::Values(
        CasoImportacaoRecusada{"comDtd",
                               1,
                               Nenhum,
                               cabeca + "<!DOCTYPE r [<!ENTITY x \"RASR1.xml\">]><RetornoLote>" +
                                   bom + "</RetornoLote>"},
        // A file picked by mistake: not one entry of it is taken.
        CasoImportacaoRecusada{
            "outraRaiz", 1, Nenhum, cabeca + "<RetornoLotes>" + bom + "</RetornoLotes>"},
        CasoImportacaoRecusada{
            "loteDeOutroLado", 1, CancRP, cabeca + "<RetornoLote>" + bom + "</RetornoLote>"},
        CasoImportacaoRecusada{
            "tipoSemRetorno", 3, Nenhum, cabeca + "<RetornoLote>" + bom + "</RetornoLote>"},
        CasoImportacaoRecusada{"arquivoAusente", 1, Nenhum, QByteArray()}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// An entry that cannot be stored is listed and left out whole; the other entries of the file
// are imported.

struct CasoEntradaNaoImportada
{
    const char *nome;
    TipoLote lote;
    QByteArray campos;  // the fields of RASR2.xml's entry
    const char *trecho; // part of the reason
};

// Runs ficaDeForaEAsOutrasEntram once for each CasoEntradaNaoImportada below.
class EntradaNaoImportada : public Retorno,
                            public testing::WithParamInterface<CasoEntradaNaoImportada>
{
};

// Checks that one bad entry is listed and skipped while the good entry of the same file is
// written.
TEST_P(EntradaNaoImportada, ficaDeForaEAsOutrasEntram)
{
    const CasoEntradaNaoImportada &c = GetParam();
    // The amendment case writes to RAS_OPERACAO's NR_ADITIVO, the others to RAS's NR_RAS.
    const bool aditivo = c.lote == AditivoRAS;
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR2.xml' WHERE ID_RAS = 'R2'"));
    executa(QStringLiteral("UPDATE RAS_OPERACAO SET ARQ_XML_ADITIVO = 'RASR1.xml'"));
    executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ARQ_XML_ADITIVO) "
                           "VALUES ('R2', 1, 'RASR2.xml')"));
    // The good entry's number fits its column: "12" for an amendment and ten digits for a RAS
    // number. The reasons in the cases show those widths as 3 and 10 digits.
    const QByteArray numero = aditivo ? "12" : "1234567890";
    // RASR1.xml gets a valid PS entry. RASR2.xml gets only the case's fields after its file name.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RetornoLote>"
                           "<ItemLote><NumeroRAS>" +
                           numero +
                           "</NumeroRAS><NomeArquivoXML>RASR1.xml</NomeArquivoXML>"
                           "<DataGeracaoProtocolo>2015-03-27</DataGeracaoProtocolo>"
                           "<Status>PS</Status></ItemLote>"
                           "<ItemLote><NomeArquivoXML>RASR2.xml</NomeArquivoXML>" +
                           c.campos + "</ItemLote></RetornoLote>";
    const QString caminho = escreve(QStringLiteral("Protocolo_RAS/ret.xml"), xml);

    // No batch name and id 0, so only the records are checked here.
    const ResultadoRetorno r = importaRetorno(banco(), pedido(1, c.lote, {}, 0, caminho));

    const QString tabela = aditivo ? QStringLiteral("RAS_OPERACAO") : QStringLiteral("RAS");
    const QString coluna = aditivo ? QStringLiteral("NR_ADITIVO") : QStringLiteral("NR_RAS");
    EXPECT_EQ(r.registrados, 1);
    EXPECT_EQ(
        texto(
            QStringLiteral("SELECT %1 || STATUS FROM %2 WHERE ID_RAS = 'R1'").arg(coluna, tabela)),
        QString::fromLatin1(numero) + QStringLiteral("PS"));
    // COALESCE of number, status and error is NULL only when all three are NULL. R2's entry is
    // therefore left out whole.
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT COALESCE(%1, STATUS, ERRO_LOTE) FROM %2 WHERE ID_RAS = 'R2'")
                  .arg(coluna, tabela))
            .isNull());
    ASSERT_EQ(r.recusadas.size(), 1);
    // Each reason starts with the entry's file name and a colon.
    EXPECT_TRUE(r.recusadas[0].startsWith(QStringLiteral("RASR2.xml: ")));
    EXPECT_TRUE(r.recusadas[0].contains(QString::fromUtf8(c.trecho)))
        << r.recusadas[0].toStdString();
    // Lines of the summary are separated by "\r". The count of left-out entries is followed by
    // their reasons.
    EXPECT_TRUE(mensagemRetorno(1, r).endsWith(QStringLiteral("\rEntradas não importadas: 1\r") +
                                               r.recusadas[0]));
}

// Date and PS status appended to cases whose fault is only in the number.
const QByteArray dataPS = "<DataGeracaoProtocolo>2015-03-27</DataGeracaoProtocolo><Status>PS"
                          "</Status>";

// The faults: a letter in the number, a number past 10 digits, an amendment number past 3 digits,
// a PS without a date, a date that does not exist, an unknown status, and an element inside the
// status text. Each reason fragment is matched in recusadas.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    EntradaNaoImportada,
    testing::Values(
        CasoEntradaNaoImportada{
            "numeroComLetra", Nenhum, "<NumeroRAS>14A0000012</NumeroRAS>" + dataPS, "não numérico"},
        CasoEntradaNaoImportada{
            "numeroLongo", Nenhum, "<NumeroRAS>14/000000123</NumeroRAS>" + dataPS, "10 dígitos"},
        // An amendment's entry that brings a number longer than the amendment's column.
        CasoEntradaNaoImportada{
            "aditivoLongo", AditivoRAS, "<NumeroRAS>1400000012</NumeroRAS>" + dataPS, "3 dígitos"},
        CasoEntradaNaoImportada{"numeroSemData",
                                Nenhum,
                                "<NumeroRAS>1</NumeroRAS><Status>PS</Status>",
                                "sem DATAGERACAOPROTOCOLO"},
        CasoEntradaNaoImportada{"dataInexistente",
                                Nenhum,
                                "<NumeroRAS>1</NumeroRAS><DataGeracaoProtocolo>2015-02-30"
                                "</DataGeracaoProtocolo><Status>PS</Status>",
                                "DATAGERACAOPROTOCOLO"},
        CasoEntradaNaoImportada{
            "statusDesconhecido", Nenhum, "<Status>OK</Status>", "STATUS desconhecido"},
        CasoEntradaNaoImportada{
            "elementoNoCampo", Nenhum, "<Status>F<b/>A</Status>", "dentro de STATUS"}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// A file named twice with different numbers or states, or a number given to two files: those
// entries are left out. A file named twice alike counts once.

struct CasoRepetida
{
    const char *nome;
    TipoLote lote;
    // Each string is split on spaces. A missing third part leaves the number empty.
    QStringList entradas; // "file state number"
    const char *numeros;  // "R1's number|R2's number" after the import
    int registrados;
    int recusadas;
    const char *trecho; // part of the first reason
};

// Runs recusaAsQueDiscordam once for each CasoRepetida below.
class EntradaRepetida : public Retorno, public testing::WithParamInterface<CasoRepetida>
{
};

// Checks that conflicting repeats of one file, or one number given to several files, are left out,
// while exact repeats are kept.
TEST_P(EntradaRepetida, recusaAsQueDiscordam)
{
    const CasoRepetida &c = GetParam();
    const bool aditivo = c.lote == AditivoRAS;
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR2.xml' WHERE ID_RAS = 'R2'"));
    executa(QStringLiteral("UPDATE RAS_OPERACAO SET ARQ_XML_ADITIVO = 'RASR1.xml'"));
    executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ARQ_XML_ADITIVO) "
                           "VALUES ('R2', 1, 'RASR2.xml')"));
    QList<RegistroRetorno> entradas;
    for (const QString &e : c.entradas) {
        // Example: "RASR1.xml PS 111" gives file RASR1.xml, state PS and number 111.
        RegistroRetorno reg = entrada(e.section(u' ', 0, 0), e.section(u' ', 1, 1));
        reg.numeroRAS = e.section(u' ', 2, 2);
        entradas << reg;
    }

    // No batch name or id, so only record numbers and the refusal list matter.
    const ResultadoRetorno r = gravaRetorno(banco(), pedido(1, c.lote), entradas);

    const QString tabela = aditivo ? QStringLiteral("RAS_OPERACAO") : QStringLiteral("RAS");
    const QString coluna = aditivo ? QStringLiteral("NR_ADITIVO") : QStringLiteral("NR_RAS");
    // Joins each row's number in ID_RAS order with "|", with NULL shown as empty. "|333" means R1
    // got nothing and R2 got 333.
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(COALESCE(%1, ''), '|') FROM (SELECT %1 FROM %2 "
                                   "ORDER BY ID_RAS)")
                        .arg(coluna, tabela)),
              QLatin1String(c.numeros));
    EXPECT_EQ(r.registrados, c.registrados);
    ASSERT_EQ(r.recusadas.size(), c.recusadas) << r.recusadas.join(u'\n').toStdString();
    if (c.recusadas > 0) {
        EXPECT_TRUE(r.recusadas[0].contains(QString::fromUtf8(c.trecho)))
            << r.recusadas[0].toStdString();
    }
    // A record left out keeps its state too.
    if (QLatin1String(c.numeros).startsWith(u'|')) {
        EXPECT_TRUE(valor(QStringLiteral("SELECT STATUS FROM %1 WHERE ID_RAS = 'R1'").arg(tabela))
                        .isNull());
    }
}

// The tally shows the rules. RASR1 with 111 and then 222 is one refusal, while R2 is written. EP
// then FA is one refusal. The same entry twice counts once, so 2 are registered. Number 111 on two
// files refuses both. Amendment entries may share their record's number, so both are written.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    EntradaRepetida,
    testing::Values(CasoRepetida{"arquivoComDoisNumeros",
                                 Nenhum,
                                 {"RASR1.xml PS 111", "RASR2.xml PS 333", "RASR1.xml PS 222"},
                                 "|333",
                                 1,
                                 1,
                                 "RASR1.xml: o arquivo aparece 2 vezes"},
                    CasoRepetida{"arquivoComDoisEstados",
                                 Nenhum,
                                 {"RASR1.xml EP", "RASR1.xml FA"},
                                 "|",
                                 0,
                                 1,
                                 "situações diferentes"},
                    CasoRepetida{"arquivoRepetidoIgual",
                                 Nenhum,
                                 {"RASR1.xml PS 111", "RASR1.xml PS 111", "RASR2.xml PS 333"},
                                 "111|333",
                                 2,
                                 0,
                                 ""},
                    CasoRepetida{
                        "numeroEmDoisArquivos",
                        Nenhum,
                        {"RASR1.xml PS 111", "RASR2.xml PS 111"},
                        "|",
                        0,
                        2,
                        "o número 111 foi dado a mais de um arquivo (RASR1.xml, RASR2.xml)"},
                    // The number of an amendment's entry is its record's: the amendments of one
                    // record share it.
                    CasoRepetida{"aditivosComONumeroDoRegistro",
                                 AditivoRAS,
                                 {"RASR1.xml PS 12", "RASR2.xml PS 12"},
                                 "12|12",
                                 2,
                                 0,
                                 ""}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// A return file decides only the state of the batch whose records it answers; an entry the
// database refuses is undone alone.

struct CasoRespostaDoLote
{
    const char *nome;
    int tipo;
    QStringList preparo;       // statements run first
    QStringList entradas;      // "file state number"
    const char *arqLote;       // the batch's ZIP name as the form passes it
    int idLote;                // the batch row's key as the form passes it
    const char *numeros;       // the numbers of the kind's rows, "|" between, key order
    const char *lote;          // "STATUS|LOTE_OK" of the batch row asked for
    QStringList trechosResumo; // parts of the summary
    const char *trechoLog;     // part of the log lines
};

// Runs soOsRegistrosDoLoteDecidem once for each CasoRespostaDoLote below.
class RespostaDoLote : public Retorno, public testing::WithParamInterface<CasoRespostaDoLote>
{
};

// Checks which records a file may answer through the batch the form names, and what the summary
// and log lines then say.
TEST_P(RespostaDoLote, soOsRegistrosDoLoteDecidem)
{
    const CasoRespostaDoLote &c = GetParam();
    for (const QString &sql : c.preparo)
        executa(sql);
    QList<RegistroRetorno> entradas;
    for (const QString &e : c.entradas) {
        RegistroRetorno reg = entrada(e.section(u' ', 0, 0), e.section(u' ', 1, 1));
        (c.tipo == 6 ? reg.idPagamento : reg.numeroRAS) = e.section(u' ', 2, 2);
        entradas << reg;
    }

    const ResultadoRetorno r = gravaRetorno(
        banco(), pedido(c.tipo, TipoLote::Nenhum, QLatin1String(c.arqLote), c.idLote), entradas);

    // Numbers of the kind's rows in key order, with NULL shown as empty, joined with "|".
    const QString sqlNumeros =
        c.tipo == 6 ? QStringLiteral("SELECT LIST(COALESCE(NR_RP, ''), '|') FROM "
                                     "(SELECT NR_RP FROM RAS_RP ORDER BY ID_RAS, ID_RP)")
                    : QStringLiteral("SELECT LIST(COALESCE(NR_RAS, ''), '|') FROM "
                                     "(SELECT NR_RAS FROM RAS ORDER BY ID_RAS)");
    EXPECT_EQ(texto(sqlNumeros), QLatin1String(c.numeros));
    // Batch 7's state and LOTE_OK with NULLs as empty. "EP|" means the batch kept EP and was not
    // closed.
    EXPECT_EQ(texto(QStringLiteral(
                  "SELECT COALESCE(STATUS, '') || '|' || COALESCE(CAST(LOTE_OK AS VARCHAR(5)), '') "
                  "FROM RAS_LOTE WHERE ID_LOTE = 7")),
              QLatin1String(c.lote));
    const QString resumo = mensagemRetorno(c.tipo, r);
    for (const QString &trecho : c.trechosResumo)
        EXPECT_TRUE(resumo.contains(trecho)) << resumo.toStdString() << "\n"
                                             << trecho.toStdString();
    // An empty log fragment means no log line may be produced at all.
    if (*c.trechoLog)
        EXPECT_TRUE(r.linhasLog.join(u'\n').contains(QString::fromUtf8(c.trechoLog)))
            << r.linhasLog.join(u'\n').toStdString();
    else
        EXPECT_TRUE(r.linhasLog.isEmpty()) << r.linhasLog.join(u'\n').toStdString();
}

// Cases: a file belonging to another batch, a typed protocol whose portal names match no record, a
// trigger that refuses R2's number update, and a file with an unknown entry beside entries that
// answer the batch. The trigger case expects R1's number to be written, R2's row left without one,
// and batch 7 to stay EP.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    RespostaDoLote,
    testing::Values(
        // The file of batch 8 picked on batch 7: batch 7 keeps its state and its record, and the
        // record of batch 8 is not answered through batch 7.
        CasoRespostaDoLote{
            "arquivoDeOutroLote",
            1,
            {QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (7, 'RASA.zip', "
                            "'EP')"),
             QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (8, 'RASB.zip', "
                            "'EP')"),
             QStringLiteral("UPDATE RAS SET ID_LOTE = 7, ARQ_XML = 'RASR1.xml' WHERE ID_RAS = "
                            "'R1'"),
             QStringLiteral("UPDATE RAS SET ID_LOTE = 8, ARQ_XML = 'RASR2.xml' WHERE ID_RAS = "
                            "'R2'")},
            {"RASR2.xml PS 1400000012", "RASX.xml PS 1400000013"},
            "RASA.zip",
            7,
            "|",
            "EP|",
            {QString::fromUtf8("O arquivo não responde a nenhum registro do lote; o lote "
                               "continua como estava.\rRASX.xml: nenhum registro com este "
                               "arquivo"),
             QStringLiteral("Entradas não importadas: 1\rRASR2.xml: o registro deste arquivo "
                            "pertence a outro lote")},
            "RASR2.xml: o registro deste arquivo pertence a outro lote"},
        // A protocol typed for two payments: the portal's file names match neither, and the
        // batch is not closed unanswered.
        CasoRespostaDoLote{
            "loteDigitadoSemResposta",
            6,
            {QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (7, "
                            "'IP0000000001', 'EP')"),
             QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R2', 'P2')"),
             QStringLiteral("UPDATE RAS_RP SET ID_LOTE = 7")},
            {"PORTAL1.xml PS 42", "PORTAL2.xml FA"},
            "",
            7,
            "|",
            "EP|",
            {QStringLiteral("Pagamentos Registrados: 0"),
             QString::fromUtf8("O arquivo não responde a nenhum registro do lote; o lote "
                               "continua como estava.\rPORTAL1.xml: nenhum registro com este "
                               "arquivo\rPORTAL2.xml: nenhum registro com este arquivo")},
            ""},
        // The database refuses one entry: the other one and the batch state go in.
        CasoRespostaDoLote{
            "entradaRecusadaPeloBanco",
            1,
            {QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (7, 'RASA.zip', "
                            "'EP')"),
             QStringLiteral("UPDATE RAS SET ID_LOTE = 7, ARQ_XML = 'RAS' || ID_RAS || '.xml'"),
             QStringLiteral("CREATE EXCEPTION RETORNO_RECUSADO 'recusa provocada'"),
             QStringLiteral("CREATE TRIGGER RETORNO_RECUSA FOR RAS BEFORE UPDATE AS BEGIN IF "
                            "(NEW.ID_RAS = 'R2' AND NEW.NR_RAS IS NOT NULL) THEN EXCEPTION "
                            "RETORNO_RECUSADO; END")},
            {"RASR1.xml PS 1400000012", "RASR2.xml PS 1400000013"},
            "RASA.zip",
            0,
            "1400000012|",
            // R2 has no answer stored: the batch stays in processing.
            "EP|",
            {QStringLiteral("Processos Registrados: 1"),
             QString::fromUtf8("Entradas não importadas: 1\rRASR2.xml: o banco de dados recusou "
                               "a gravação (detalhes em ERRO_BROWSER.LOG)\rProcessos em aberto: 1 "
                               "(o lote continua em processamento)\rR2: RASR2.xml")},
            "recusa provocada"},
        // An entry for a file no record has is named, not only counted, beside the entries
        // that answer the batch.
        CasoRespostaDoLote{
            "entradaSemRegistroNomeada",
            1,
            {QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (7, 'RASA.zip', "
                            "'EP')"),
             QStringLiteral("UPDATE RAS SET ID_LOTE = 7, ARQ_XML = 'RAS' || ID_RAS || '.xml'")},
            {"RASR1.xml PS 1400000012", "RASR2.xml PS 1400000013", "RASX.xml FA"},
            "RASA.zip",
            0,
            "1400000012|1400000013",
            "PS|-1",
            {QStringLiteral("Processos Registrados: 2\rProcessos com Erro: 0\rEm Processamento: "
                            "0\rEntradas sem registro: 1\rRASX.xml: nenhum registro com este "
                            "arquivo")},
            ""}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// A batch closes only when each of its records that the file answers was written or already
// holds its number: a record whose entry is left out (or refused by the database) keeps the batch
// in processing and in the protocol list, and the summary names it. Every side's registration,
// and an amendment's.

struct LadoAberto
{
    const char *nome;
    int tipo;
    TipoLote lote;
    const char *tabela;
    const char *colunaArquivo;
    const char *colunaIdLote;
    const char *colunaNumero;
    QString RegistroRetorno::*campo;
    const char *numero; // a number the registry gives (the record's width)
    const char *tabelaLote;
    const char *colunaLote;
    // Which protocol tracking list is queried to see whether batch 7 is still shown.
    MembroAcompanhamento protocolo;
    const char *processos;    // the summary's word
    const char *campoRetorno; // the number's field in the return file
    const char *chaveAberta;  // the open record as the summary names it
};

// The four ways the first record's entry ends up left out. nomeAberto names them in this order.
enum class Falha {
    NumerosDiferentes, // the file twice with different numbers
    NumeroForaDaMascara,
    ProcessadaSemNumero,
    RecusadaPeloBanco,
};

// Each side is combined with each failure and with whether the number was already typed by hand.
class RegistroAberto
    : public Retorno,
      public testing::WithParamInterface<std::tuple<LadoAberto, Falha, bool /* digitado */>>
{
};

// Checks that a batch closes only when every record the file answers ends up with a number, from
// the file or typed before.
TEST_P(RegistroAberto, loteSoFechaComTodosOsRegistrosGravados)
{
    // c is the side, falha how ARQ01.xml's entry fails, and digitado whether the first row already
    // holds a typed number.
    const auto &[c, falha, digitado] = GetParam();
    const QString tabela = QLatin1String(c.tabela);
    const QString colunaArquivo = QLatin1String(c.colunaArquivo);
    const QString colunaNumero = QLatin1String(c.colunaNumero);
    // A second row of the kind, which the file answers well.
    for (const char *sql : {"INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R2', 1)",
                            "INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'P2')",
                            "INSERT INTO RVS (ID_RVS) VALUES ('V2')",
                            "INSERT INTO RVS_RF (ID_RVS, ID_RF) VALUES ('V1', 'F2')"})
        executa(QLatin1String(sql));
    // Batch 7 has both a ZIP name and a protocol. The request below finds it by the ZIP name.
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, %2, PROTOCOLO, STATUS) VALUES (7, "
                           "'LOTE01.zip', 'IR0000000001', 'EP')")
                .arg(QLatin1String(c.tabelaLote), QLatin1String(c.colunaLote)));
    // Key order: the first row gets ARQ01.xml, the second ARQ02.xml.
    executa(QStringLiteral("UPDATE %1 SET %2 = 7").arg(tabela, QLatin1String(c.colunaIdLote)));
    // The first row in key order is the one left open.
    const QStringList &colunasChave = estadoDaTabela(tabela)->chaves;
    // Reads the key values of the first row in key order. That row is the one whose entry will
    // fail.
    QSqlQuery linhas(banco());
    ASSERT_TRUE(linhas.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                                .arg(colunasChave.join(QStringLiteral(", ")), tabela)));
    ASSERT_TRUE(linhas.next());
    QStringList nomeChave;
    QStringList condicoes;
    // Builds both the summary name and a WHERE condition. For the rp side the keys give "R1 - P1"
    // and "ID_RAS = 'R1' AND ID_RP = 'P1'". Values are trimmed so padding enters neither.
    for (int i = 0; i < colunasChave.size(); ++i) {
        nomeChave << linhas.value(i).toString().trimmed();
        condicoes << colunasChave.at(i) + QStringLiteral(" = '") + nomeChave.last() +
                         QLatin1Char('\'');
    }
    // Stops the case if the row found is not the one its chaveAberta names.
    ASSERT_EQ(nomeChave.join(QStringLiteral(" - ")), QLatin1String(c.chaveAberta));
    const QString primeira = condicoes.join(QStringLiteral(" AND "));
    // Every row gets ARQ02.xml first, then only the first row is moved to ARQ01.xml. Exactly one
    // row answers each file.
    executa(QStringLiteral("UPDATE %1 SET %2 = 'ARQ02.xml'").arg(tabela, colunaArquivo));
    executa(QStringLiteral("UPDATE %1 SET %2 = 'ARQ01.xml' WHERE %3")
                .arg(tabela, colunaArquivo, primeira));
    // The number typed by hand meanwhile.
    const QString numero = QLatin1String(c.numero);
    // A typed number of the same width, all sevens. For the RAS side that is "7777777777".
    const QString digitadoNumero = QString(numero.size(), u'7');
    if (digitado)
        executa(QStringLiteral("UPDATE %1 SET %2 = '%3' WHERE %4")
                    .arg(tabela, colunaNumero, digitadoNumero, primeira));

    QList<RegistroRetorno> entradas;
    // The good entry answers ARQ02.xml with all twos, so its written number can be found by value
    // below.
    RegistroRetorno boa = entrada(QStringLiteral("ARQ02.xml"), QStringLiteral("PS"));
    boa.*(c.campo) = QString(numero.size(), u'2');
    RegistroRetorno ruim = entrada(QStringLiteral("ARQ01.xml"), QStringLiteral("PS"));
    ruim.*(c.campo) = numero;
    QString motivo;
    // NumerosDiferentes adds a copy of ARQ01.xml with all threes. NumeroForaDaMascara makes the
    // number one digit too long. ProcessadaSemNumero empties it. RecusadaPeloBanco keeps the entry
    // valid, but a trigger raises on any update of a row whose file column stays ARQ01.xml.
    switch (falha) {
    case Falha::NumerosDiferentes: {
        RegistroRetorno outra = ruim;
        outra.*(c.campo) = QString(numero.size(), u'3');
        entradas << outra;
        motivo = QStringLiteral("o arquivo aparece 2 vezes no retorno com números ou situações "
                                "diferentes");
        break;
    }
    case Falha::NumeroForaDaMascara:
        ruim.*(c.campo) = numero + QStringLiteral("0");
        motivo = QStringLiteral("com mais de");
        break;
    case Falha::ProcessadaSemNumero:
        ruim.*(c.campo) = QString();
        motivo = QStringLiteral("situação PS sem ") + QLatin1String(c.campoRetorno);
        break;
    case Falha::RecusadaPeloBanco:
        executa(QStringLiteral("CREATE EXCEPTION RETORNO_RECUSADO 'recusa provocada'"));
        executa(QStringLiteral("CREATE TRIGGER RETORNO_RECUSA FOR %1 BEFORE UPDATE AS BEGIN IF "
                               "(NEW.%2 = 'ARQ01.xml') THEN EXCEPTION RETORNO_RECUSADO; END")
                    .arg(tabela, colunaArquivo));
        motivo = QStringLiteral("o banco de dados recusou a gravação");
        break;
    }
    // The failing entry, and its twin when there is one, come before the good entry.
    entradas << ruim << boa;

    // No batch id; the batch is found by LOTE01.zip.
    const ResultadoRetorno r =
        gravaRetorno(banco(), pedido(c.tipo, c.lote, QStringLiteral("LOTE01.zip")), entradas);

    // The record: no number from the file, no state; the other one written.
    EXPECT_EQ(texto(QStringLiteral("SELECT COALESCE(%1, '') || '|' || COALESCE(STATUS, '') "
                                   "FROM %2 WHERE %3")
                        .arg(colunaNumero, tabela, primeira)),
              (digitado ? digitadoNumero : QString()) + QStringLiteral("|"));
    // The good row must hold its all-twos number with state PS.
    EXPECT_EQ(contaLinhas(tabela,
                          QStringLiteral("%1 = '%2' AND STATUS = 'PS'")
                              .arg(colunaNumero, QString(numero.size(), u'2'))),
              1);
    // Exactly one reason, named after ARQ01.xml, whatever the failure.
    ASSERT_EQ(r.recusadas.size(), 1) << r.recusadas.join(u'\n').toStdString();
    EXPECT_TRUE(r.recusadas[0].startsWith(QStringLiteral("ARQ01.xml: ")));
    EXPECT_TRUE(r.recusadas[0].contains(motivo)) << r.recusadas[0].toStdString();

    // The batch row, the protocol list and the summary.
    const QString lote = texto(QStringLiteral("SELECT STATUS || '|' || COALESCE(CAST(LOTE_OK AS "
                                              "VARCHAR(5)), '') FROM %1 WHERE ID_LOTE = 7")
                                   .arg(QLatin1String(c.tabelaLote)));
    // Runs the tracking list query with its bound values. naLista is set when its first row is
    // batch 7, the only batch row in the table.
    const ConsultaLote lista = consultaLotes(definicaoAcompanhamento(c.protocolo));
    QSqlQuery q(banco());
    q.prepare(lista.sql);
    for (int i = 0; i < lista.valores.size(); ++i)
        q.bindValue(i, lista.valores.at(i));
    ASSERT_TRUE(q.exec());
    const bool naLista = q.next() && q.value(QStringLiteral("ID_LOTE")).toInt() == 7;
    const QString resumo = mensagemRetorno(c.tipo, r);
    // Expected summary part: the side's word, the open count, then the open record's key and file.
    const QString abertos = QLatin1String(c.processos) +
                            QStringLiteral(" em aberto: 1 (o lote continua em processamento)\r") +
                            QLatin1String(c.chaveAberta) + QStringLiteral(": ARQ01.xml");
    // A typed number already registers the record, so its refused entry does not hold the batch
    // open.
    if (digitado) {
        // Already registered: the batch closes.
        EXPECT_EQ(lote, QStringLiteral("PS|-1"));
        EXPECT_FALSE(naLista);
        EXPECT_TRUE(r.abertos.isEmpty());
        EXPECT_FALSE(resumo.contains(QStringLiteral(" em aberto: "))) << resumo.toStdString();
    } else {
        // Otherwise the batch keeps EP, LOTE_OK stays NULL, it stays in the tracking list and the
        // summary names the open record.
        EXPECT_EQ(lote, QStringLiteral("EP|"));
        EXPECT_TRUE(naLista);
        EXPECT_EQ(r.estadoLote, QStringLiteral("EP"));
        EXPECT_TRUE(resumo.contains(abertos)) << resumo.toStdString();
    }
}

// Five sides: the RAS, RVS, RP and RF registrations and the RAS amendment. The numbers are 10, 10,
// 12, 12 and 3 characters wide.
const LadoAberto kLadosAbertos[] = {
    {"ras",
     1,
     Nenhum,
     "RAS",
     "ARQ_XML",
     "ID_LOTE",
     "NR_RAS",
     RAS,
     "1400000012",
     "RAS_LOTE",
     "LOTE",
     MembroAcompanhamento::ProtocoloRAS,
     "Processos",
     "NUMERORAS",
     "R1"},
    {"rvs",
     2,
     Nenhum,
     "RVS",
     "ARQ_XML",
     "ID_LOTE",
     "NR_RVS",
     RVS,
     "2400000012",
     "RVS_LOTE",
     "LOTE",
     MembroAcompanhamento::ProtocoloRVS,
     "Processos",
     "NUMERORVS",
     "V1"},
    {"rp",
     6,
     Nenhum,
     "RAS_RP",
     "ARQ_XML",
     "ID_LOTE",
     "NR_RP",
     RP,
     "140000000012",
     "RAS_LOTE",
     "LOTE_RP",
     MembroAcompanhamento::ProtocoloRP,
     "Pagamentos",
     "IDPAGAMENTO",
     "R1 - P1"},
    {"rf",
     8,
     Nenhum,
     "RVS_RF",
     "ARQ_XML",
     "ID_LOTE",
     "NR_RF",
     RF,
     "240000000012",
     "RVS_LOTE",
     "LOTE_RF",
     MembroAcompanhamento::ProtocoloRF,
     "Faturamentos",
     "NUMERORF",
     "V1 - F1"},
    {"rasAditivo",
     1,
     AditivoRAS,
     "RAS_OPERACAO",
     "ARQ_XML_ADITIVO",
     "ID_LOTE_ADITIVO",
     "NR_ADITIVO",
     RAS,
     "012",
     "RAS_LOTE",
     "LOTE_ADITIVO",
     MembroAcompanhamento::ProtocoloRAS,
     "Processos",
     "NUMERORAS",
     "R1 - 1"},
};

// Test name from side, failure and typed flag, for example "rp_recusadaPeloBanco_digitado". The
// array is indexed by the Falha value, so its order must follow the enum.
std::string nomeAberto(const testing::TestParamInfo<RegistroAberto::ParamType> &i)
{
    static const char *const falhas[] = {
        "numerosDiferentes", "numeroForaDaMascara", "processadaSemNumero", "recusadaPeloBanco"};
    return std::string(std::get<0>(i.param).nome) + "_" + falhas[int(std::get<1>(i.param))] +
           (std::get<2>(i.param) ? "_digitado" : "");
}

// Five sides, four failures and two typed states give forty tests.
INSTANTIATE_TEST_SUITE_P(Casos,
                         RegistroAberto,
                         testing::Combine(testing::ValuesIn(kLadosAbertos),
                                          testing::Values(Falha::NumerosDiferentes,
                                                          Falha::NumeroForaDaMascara,
                                                          Falha::ProcessadaSemNumero,
                                                          Falha::RecusadaPeloBanco),
                                          testing::Bool()),
                         nomeAberto);

// An error text longer than its column ends in a visible mark, and the summary says where the
// whole answer is.
TEST_F(Retorno, erroCortadoTemMarcaEOResumoApontaORetorno)
{
    // Stamps each RAS row with "RAS" plus its id, so R1 answers RASR1.xml and R2 answers
    // RASR2.xml.
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RAS' || ID_RAS || '.xml'"));
    RegistroRetorno longo = entrada(QStringLiteral("RASR1.xml"), QStringLiteral("FA"));
    // R1's three long errors overflow the column. R2's single 1000-character error fits and must
    // stay uncut.
    for (int i = 0; i < 3; ++i)
        longo.erros << ErroRetorno{QString::number(i), {}, QString(LarguraTextoRetorno, u'x')};
    RegistroRetorno curto = entrada(QStringLiteral("RASR2.xml"), QStringLiteral("FA"));
    curto.erros << ErroRetorno{QStringLiteral("1"), {}, QString(1000, u'y')};
    // Writes the entries out as a return file, so the cut is checked through the full
    // read-and-write path.
    const QString caminho =
        escreve(QStringLiteral("Protocolo_RAS/ret.xml"), escreveRetorno({longo, curto}));

    const ResultadoRetorno r = importaRetorno(banco(), pedido(1, TipoLote::Nenhum, {}, 0, caminho));

    const QString cortado = texto(QStringLiteral("SELECT ERRO_LOTE FROM RAS WHERE ID_RAS = 'R1'"));
    EXPECT_EQ(cortado.size(), 2000);
    // The cut text still totals 2000 characters, with the "[...]" mark included.
    EXPECT_TRUE(cortado.endsWith(QStringLiteral("xxx [...]"))) << cortado.right(20).toStdString();
    EXPECT_FALSE(texto(QStringLiteral("SELECT ERRO_LOTE FROM RAS WHERE ID_RAS = 'R2'"))
                     .endsWith(QStringLiteral("[...]")));
    // Only R1's text was cut.
    EXPECT_EQ(r.errosCortados, 1);
    // The summary ends with the count of cut texts and the path of the full return file.
    EXPECT_TRUE(mensagemRetorno(1, r).endsWith(
        QString::fromUtf8("\rTextos de erro cortados: 1 (terminam em \"[...]\"); o retorno "
                          "completo está em ") +
        caminho));
}

// The import as the program runs it: an ERRO_BROWSER.LOG line for each entry left out, named
// with its data file, its reason and the return file, whether a summary is shown or not (an
// entry that matches no record gets none); a file refused whole gives the automation error and
// one line.
TEST_F(Retorno, execucaoDaUmaLinhaDeLogPorEntradaDeixadaDeFora)
{
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RAS' || ID_RAS || '.xml'"));
    // Three entries: a date that does not exist, an unknown status, and an EP for RASR3.xml, which
    // no seeded record holds.
    const QByteArray xml = "<RetornoLote><ItemLote><NomeArquivoXML>RASR1.xml</NomeArquivoXML>"
                           "<DataGeracaoProtocolo>2015-02-30</DataGeracaoProtocolo>"
                           "<Status>PS</Status></ItemLote>"
                           "<ItemLote><NomeArquivoXML>RASR2.xml</NomeArquivoXML>"
                           "<Status>OK</Status></ItemLote>"
                           "<ItemLote><NomeArquivoXML>RASR3.xml</NomeArquivoXML>"
                           "<Status>EP</Status></ItemLote></RetornoLote>";
    const QString caminho = escreve(QStringLiteral("Protocolo_RAS/ret.xml"), xml);

    // executaRetorno runs the import and collects the user text and log lines.
    const DesfechoRetorno d = executaRetorno(banco(), pedido(1, TipoLote::Nenhum, {}, 0, caminho));

    // Bad entries do not stop the import, so it still counts as done.
    ASSERT_TRUE(d.importou);
    // RASR3.xml matches no record: it is counted, not left out.
    ASSERT_EQ(d.linhasLog.size(), 2) << d.linhasLog.join(u'\n').toStdString();
    // Each log line names the return file path and then the entry's file and reason.
    const QString prefixo = QStringLiteral("uBrowser (1) - ERRO: entrada não importada de ") +
                            caminho + QStringLiteral(" - ");
    EXPECT_TRUE(d.linhasLog[0].startsWith(prefixo + QStringLiteral("RASR1.xml: "
                                                                   "DATAGERACAOPROTOCOLO")));
    EXPECT_TRUE(d.linhasLog[1].startsWith(prefixo + QStringLiteral("RASR2.xml: STATUS "
                                                                   "desconhecido")));
    EXPECT_TRUE(d.texto.startsWith(QStringLiteral("Consulta de Lote concluída")));

    // A missing file refuses the import whole. The result is no import, the automation error text
    // and a single log line.
    const DesfechoRetorno falha = executaRetorno(
        banco(), pedido(1, TipoLote::Nenhum, {}, 0, arquivo(QStringLiteral("naoha.xml"))));
    EXPECT_FALSE(falha.importou);
    EXPECT_TRUE(falha.texto.startsWith(QStringLiteral("OCORREU UM ERRO NA AUTOMAÇÃO DO PROCESSO")));
    ASSERT_EQ(falha.linhasLog.size(), 1);
    EXPECT_TRUE(falha.linhasLog[0].startsWith(QStringLiteral("uBrowser (1) - ERRO: ")));
}

// Summary formatting alone, with no database or fixture.
TEST(MensagemRetorno, listaAsEntradasDeixadasDeFora)
{
    // Default counts; only registrados is set, so the summary has just its four base lines.
    ResultadoRetorno r;
    r.registrados = 2;
    const QString resumo = QStringLiteral("Consulta de Lote concluída, por favor verifique os "
                                          "Processos.\rProcessos Registrados: 2\rProcessos com "
                                          "Erro: 0\rEm Processamento: 0");
    EXPECT_EQ(mensagemRetorno(1, r), resumo);
    // Twenty-two reasons are given. The summary lists the first twenty and then "(e mais 2)" for
    // the rest.
    for (int i = 1; i <= 22; ++i)
        r.recusadas << QStringLiteral("A%1.xml: motivo").arg(i);
    const QString t = mensagemRetorno(1, r);
    EXPECT_TRUE(t.startsWith(resumo + QStringLiteral("\rEntradas não importadas: 22\rA1.xml: "
                                                     "motivo\rA2.xml: motivo\r")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("\rA20.xml: motivo\r(e mais 2)")));
}

} // namespace
