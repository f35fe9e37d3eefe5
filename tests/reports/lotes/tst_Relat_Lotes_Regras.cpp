/*
 * Tests the batch report over a test database, for the purchase side (RAS) and the sale side (RVS)
 * as the test parameter picks. Each fixture writes batch rows and their records, operations and
 * payments. consultaLotes turns a filter into SQL with bound values, and executaConsulta runs it
 * into one row per process. dobraLotes then folds those rows into one row per batch. The layout
 * tests load the delivered JSON layout, bind the folded rows as the master dataset and the process
 * rows as its detail, join the two on ID_LOTE, and check the prepared pages.
 */
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "batches/nucleo/LinhaLote.h"
#include "batches/nucleo/RegistroManual.h"
#include "batches/nucleo/RegistroPagamento.h"
#include "reports/lotes/Relat_Lotes_Regras.h"
#include "reports/motor/Medidas.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// Prepares the query's SQL, binds its values by position in list order, and runs it forward-only.
// It copies the field names first and then every row, column by column. Failures are reported with
// EXPECT and do not stop the test, so a query that fails gives an empty column list and no rows.
LinhasRelatorio executaConsulta(QSqlDatabase db, const ConsultaLotes &c)
{
    QSqlQuery q(db);
    // Each row is read once, in order, so no scrolling back is needed.
    q.setForwardOnly(true);
    EXPECT_TRUE(q.prepare(c.sql)) << q.lastError().text().toStdString();
    // The values bind positionally, so c.valores must follow the order of the placeholders in
    // c.sql.
    for (const QVariant &v : c.valores)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << "\n" << c.sql.toStdString();
    LinhasRelatorio r;
    // The record is taken after exec, so the names and column count belong to the result set.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.campos << rec.fieldName(i);
    while (q.next()) {
        QVector<QVariant> l;
        for (int i = 0; i < rec.count(); ++i)
            l << q.value(i);
        r.linhas << l;
    }
    return r;
}

// A value as text, null as empty (a null number would read "0").
QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Looks the column up by name. An unknown name fails the test and gives empty text instead of
// indexing with -1. The row index itself is not checked and must be in range.
QString valor(const LinhasRelatorio &l, int linha, const QString &campo)
{
    const int c = int(l.campos.indexOf(campo));
    EXPECT_GE(c, 0) << campo.toStdString();
    return c < 0 ? QString() : texto(l.linhas[linha].value(c));
}

// Batches of every kind on one side (the sale side alike on its own tables):
//  1 registration (processed 10/01/2020, PS) of R1 (7), R2 (8), R3 (7)
//  2 record rectification (STATUS null) of R1      3 amendment (EP) of R1's operation 1
//  4 amendment rectification (STATUS '') of R1's operation 2
//  5 payment (PR): R2's P1 with rows on operations 1 and 2; R3 has a payment P1 too
//  6 payment rectification (FA) of R2's P1         7 payment cancellation (NR) of R3's P2
//  8 registration (EX, 01/02/2020) whose records were deleted
//  9 without ZIP name, 10 with an empty one, 0 with a key that is no batch: never listed
class RelatLotes : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    // A true parameter is the sale side. The instantiation names it RVS and the false case RAS.
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    // The payment abbreviation: RP on RAS and RF on RVS, as the TiposLote test expects.
    QString p() const { return lado().siglaPagamento; }

    // Writes one batch row with its ZIP name in the given column. For example, lote(5, "LOTE_RP",
    // "'PR'") stores 'L5.zip' in LOTE_RP, with protocol 'PROT5' and error 'ERRO 5'. status and
    // data are pasted in as SQL literals, so strings carry their own quotes and "NULL" stores
    // null.
    void lote(int id, const QString &coluna, const char *status, const char *data = "NULL")
    {
        // With no column, the row still needs LOTE named in the insert, and it gets NULL there.
        // That is batch 9.
        const QString nome = coluna.isEmpty() ? QStringLiteral("LOTE") : coluna;
        const QString arq =
            coluna.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'L%1.zip'").arg(id);
        // Each arg call fills the lowest placeholders left: first the table and column, then the
        // id (both %3), then ZIP name, status and date.
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, %2, STATUS, DATA_PROCESSAMENTO, "
                               "PROTOCOLO, ERRO_LOTE) VALUES (%3, %4, %5, %6, 'PROT%3', 'ERRO %3')")
                    .arg(lado().lote, nome)
                    .arg(id)
                    .arg(arq, QLatin1String(status), QLatin1String(data)));
    }

    void monta()
    {
        const LadoLote &l = lado();
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'ACME LTDA')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (8, 'BETA SA')");
        lote(1, "LOTE", "'PS'", "'2020-01-10'");
        lote(2, "LOTE_RETIF", "NULL");
        lote(3, "LOTE_ADITIVO", "'EP'");
        lote(4, "LOTE_ADITIVO_RETIF", "''");
        lote(5, "LOTE_" + p(), "'PR'");
        lote(6, "LOTE_" + p() + "_RETIF", "'FA'");
        lote(7, "LOTE_" + p() + "_CANC", "'NR'");
        lote(8, "LOTE", "'EX'", "'2020-02-01'");
        lote(9, {}, "'PS'");
        // Batches 10 and 0 get only a key and a ZIP name, so every other column stays null.
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, LOTE) VALUES (10, '')").arg(l.lote));
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, LOTE) VALUES (0, 'L0.zip')").arg(l.lote));
        // All three records sit under registration batch 1. R1 is also under rectification batch
        // 2. Each record's STATUS is its own key, so the process state read back ("R1") can be
        // told apart from the batch's.
        for (const auto &[id, parte, retif] :
             {std::tuple{"R1", 7, "2"}, std::tuple{"R2", 8, "NULL"}, std::tuple{"R3", 7, "NULL"}})
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4, REFERENCIA, ID_LOTE, "
                                   "ID_LOTE_RETIF, STATUS) VALUES ('%5', %6, 'NR %5', 'REF %5', 1, "
                                   "%7, '%5')")
                        .arg(l.registro, l.chave, l.parte.coluna, l.numero, QLatin1String(id))
                        .arg(parte)
                        .arg(QLatin1String(retif)));
        // R1's operation 1 belongs to amendment batch 3 and its operation 2 to amendment
        // rectification batch 4. Each STATUS is 'O' plus the operation, for example 'O1'.
        for (const auto &[id, op, aditivo, retif] : {std::tuple{"R1", 1, "3", "NULL"},
                                                     std::tuple{"R1", 2, "NULL", "4"},
                                                     std::tuple{"R2", 1, "NULL", "NULL"},
                                                     std::tuple{"R2", 2, "NULL", "NULL"},
                                                     std::tuple{"R3", 3, "NULL", "NULL"}})
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_LOTE_ADITIVO, "
                                   "ID_LOTE_ADITIVO_RETIF, STATUS) VALUES ('%3', %4, %5, %6, "
                                   "'O%4')")
                        .arg(l.operacao, l.chave, QLatin1String(id))
                        .arg(op)
                        .arg(QLatin1String(aditivo), QLatin1String(retif)));
        // R2's P1 is in payment batch 5 and rectification batch 6. R3's P1 is in no batch, and
        // R3's P2 only in cancellation batch 7. Every payment has status 'P' and number 'NR' plus
        // its key.
        for (const auto &[id, pag, lote, retif, canc] :
             {std::tuple{"R2", "P1", "5", "6", "NULL"},
              std::tuple{"R3", "P1", "NULL", "NULL", "NULL"},
              std::tuple{"R3", "P2", "NULL", "NULL", "7"}})
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_LOTE, ID_LOTE_RETIF, ID_LOTE_CANC, "
                                   "%4, STATUS) VALUES ('%5', '%6', %7, %8, %9, 'NR%6', 'P')")
                        .arg(l.pagamento, l.chave, l.chavePagamento, l.numeroPagamento)
                        .arg(QLatin1String(id), QLatin1String(pag), QLatin1String(lote))
                        .arg(QLatin1String(retif), QLatin1String(canc)));
        // R2's P1 gets rows on operations 1 and 2, so it becomes two processes under batch 5. R3's
        // P1 shares the key P1 but lies on operation 3, which lets processosDoLote check that it
        // does not join in.
        for (const auto &[id, pag, op] :
             {std::tuple{"R2", "P1", 1}, std::tuple{"R2", "P1", 2}, std::tuple{"R3", "P1", 3}})
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4) VALUES ('%5', '%6', "
                                   "%7, 1)")
                        .arg(l.dadosPagamento, l.chave, l.chavePagamento, l.chaveLinhaPagamento)
                        .arg(QLatin1String(id), QLatin1String(pag))
                        .arg(op));
    }

    // Returns the unfolded rows, one per process, for this side.
    LinhasRelatorio consulta(const FiltroLotes &f)
    {
        return executaConsulta(banco(), consultaLotes(lado(), f));
    }
};

// Adds nothing. The separate name gives the filter tests their own suite and instantiation.
class FiltroDeLotes : public RelatLotes
{
};

const std::array<bool, kTiposLote> nenhum{};
const std::array<bool, kTiposLote> todos{true, true, true, true, true, true, true};

// Which batches a filter lists, one row each after the fold.
TEST_P(FiltroDeLotes, lotesListados)
{
    monta();
    // A null QDate leaves that end of the period unbounded.
    const QDate semData;
    // In these cases, ticking nothing lists the same batches as ticking everything, 1 to 8, while
    // 9, 10 and 0 never appear. Null and '' states both count as not sent (2 and 4). Party 8
    // reaches batches 1, 5 and 6 through R2. Period ends are inclusive: 11/01 to 01/02 keeps 8 and
    // drops 1, which was processed on 10/01.
    const struct
    {
        const char *nome;
        std::array<bool, kTiposLote> tipos;
        SituacaoLoteRelatorio situacao;
        std::optional<qint64> parte;
        QDate inicial, final;
        QList<int> lotes;
    } casos[] = {
        {"nada",
         nenhum,
         SituacaoLoteRelatorio::Qualquer,
         {},
         semData,
         semData,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"todosMarcados",
         todos,
         SituacaoLoteRelatorio::Qualquer,
         {},
         semData,
         semData,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"soCancelamento",
         {false, false, false, false, false, false, true},
         SituacaoLoteRelatorio::Qualquer,
         {},
         semData,
         semData,
         {7}},
        {"registroEAditivo",
         {true, false, true, false, false, false, false},
         SituacaoLoteRelatorio::Qualquer,
         {},
         semData,
         semData,
         {1, 3, 8}},
        {"naoEnviado", nenhum, SituacaoLoteRelatorio::NaoEnviado, {}, semData, semData, {2, 4}},
        {"emProcessamento",
         nenhum,
         SituacaoLoteRelatorio::EmProcessamento,
         {},
         semData,
         semData,
         {3}},
        {"processado", nenhum, SituacaoLoteRelatorio::Processado, {}, semData, semData, {1, 5}},
        {"falhaOuNaoRecebido", nenhum, SituacaoLoteRelatorio::Falha, {}, semData, semData, {6, 7}},
        // The party of the processes; the batch without processes has none.
        {"parte", nenhum, SituacaoLoteRelatorio::Qualquer, 8, semData, semData, {1, 5, 6}},
        {"periodo",
         nenhum,
         SituacaoLoteRelatorio::Qualquer,
         {},
         QDate(2020, 1, 1),
         QDate(2020, 1, 31),
         {1}},
        {"periodoComAPonta",
         nenhum,
         SituacaoLoteRelatorio::Qualquer,
         {},
         QDate(2020, 1, 11),
         QDate(2020, 2, 1),
         {8}},
        {"tudoJunto",
         {true, false, false, false, false, false, false},
         SituacaoLoteRelatorio::Processado,
         7,
         QDate(2020, 1, 10),
         QDate(2020, 1, 10),
         {1}},
    };
    // Each case builds its own filter, so no setting carries over from the case before.
    for (const auto &c : casos) {
        FiltroLotes f;
        f.tipos = c.tipos;
        f.situacao = c.situacao;
        f.parte = c.parte;
        f.inicial = c.inicial;
        f.final = c.final;
        // The ids come from the folded rows' first column, and the expected lists require them in
        // ascending order.
        const LinhasRelatorio proc = dobraLotes(lado(), consulta(f));
        QList<int> ids;
        for (const auto &l : proc.linhas)
            ids << l[0].toInt();
        EXPECT_EQ(ids, c.lotes) << c.nome;
    }
}

// The batch line: its kind, ZIP name and own columns, and the party of its first process.
TEST_P(FiltroDeLotes, linhaDoLote)
{
    monta();
    // An empty filter, so every listed batch is folded.
    const LinhasRelatorio proc = dobraLotes(lado(), consulta({}));
    const LadoLote &l = lado();
    // The folded columns in order. The party id and name columns are named per side.
    EXPECT_EQ(proc.campos,
              QStringList({"ID_LOTE",
                           l.parte.coluna,
                           l.parte.lista,
                           "ARQ_LOTE",
                           "TIPO_LOTE",
                           "PROTOCOLO",
                           "DATA_PROCESSAMENTO",
                           "STATUS",
                           "ERRO_LOTE"}));
    // Each batch row becomes one line of text. The date goes through toDate, so a null date prints
    // as empty.
    QStringList vistas;
    for (const auto &r : proc.linhas)
        vistas << QStringList{texto(r[0]),
                              texto(r[1]),
                              texto(r[2]),
                              texto(r[3]),
                              texto(r[4]),
                              texto(r[5]),
                              r[6].toDate().toString("dd/MM/yyyy"),
                              texto(r[7]),
                              texto(r[8])}
                      .join('|');
    const QString s = l.sigla;
    const QString sp = p();
    // Batches 2 and 4 show an empty state, from null and from ''. Batches 1 to 4 and 7 take ACME
    // from R1 or R3, batches 5 and 6 take BETA from R2, and batch 8 has no party. The kind text is
    // the side's abbreviation plus the kind.
    EXPECT_EQ(vistas,
              QStringList({"1|7|ACME LTDA|L1.zip|" + s + " - Registro|PROT1|10/01/2020|PS|ERRO 1",
                           "2|7|ACME LTDA|L2.zip|" + s + " - Retificação|PROT2|||ERRO 2",
                           "3|7|ACME LTDA|L3.zip|" + s + " - Aditivo|PROT3||EP|ERRO 3",
                           "4|7|ACME LTDA|L4.zip|" + s + " - Retif. Aditivo|PROT4|||ERRO 4",
                           "5|8|BETA SA|L5.zip|" + s + " - " + sp + "|PROT5||PR|ERRO 5",
                           "6|8|BETA SA|L6.zip|" + s + " - Retif. " + sp + "|PROT6||FA|ERRO 6",
                           "7|7|ACME LTDA|L7.zip|" + s + " - Cancel. " + sp + "|PROT7||NR|ERRO 7",
                           "8|||L8.zip|" + s + " - Registro|PROT8|01/02/2020|EX|ERRO 8"}));
}

// The process rows under a batch: the three records of a registration batch, each payment row
// of a payment batch with its operation (and not the row of another record's payment of the
// same key), and the empty row of a batch whose records are gone.
TEST_P(FiltroDeLotes, processosDoLote)
{
    monta();
    const LadoLote &l = lado();
    const LinhasRelatorio linhas = consulta({});
    // Collects the process rows of one batch as "kind|record|party|process state|operation|payment
    // row's operation". The rows are scanned in query order.
    const auto de = [&](int lote) {
        QStringList r;
        for (int i = 0; i < linhas.linhas.size(); ++i) {
            if (valor(linhas, i, "ID_LOTE").toInt() != lote)
                continue;
            r << QStringList{valor(linhas, i, "TIPO_PROC"),
                             valor(linhas, i, l.chave),
                             valor(linhas, i, l.parte.lista),
                             valor(linhas, i, "STATUS_PROC"),
                             valor(linhas, i, "ID_OPERACAO"),
                             valor(linhas, i, "ID_OPERACAO_" + p() + "_DADOS")}
                     .join('|');
        }
        return r;
    };
    // The registration batch shows its three records, each with its own STATUS as process state
    // and no operation.
    EXPECT_EQ(de(1),
              QStringList({l.sigla + "|R1|ACME LTDA|R1||",
                           l.sigla + "|R2|BETA SA|R2||",
                           l.sigla + "|R3|ACME LTDA|R3||"}));
    // Only operation 1 shows here. Operation 2 is tied to batch 4 instead.
    EXPECT_EQ(de(3), QStringList({l.sigla + "|R1|ACME LTDA|O1|1|"}));
    // R2's P1 gives one process per payment row. R3's P1 on operation 3 stays out, although its
    // payment key is the same.
    EXPECT_EQ(de(5), QStringList({p() + "|R2|BETA SA|P|1|1", p() + "|R2|BETA SA|P|2|2"}));
    // R3's P2 has no payment rows, so its operation columns are empty.
    EXPECT_EQ(de(7), QStringList({p() + "|R3|ACME LTDA|P||"}));
    // Batch 8 still gives one process row, and everything but its kind is empty.
    EXPECT_EQ(de(8), QStringList({l.sigla + "|||||"}));
    // The record's own batch keys keep names apart from the batch's.
    EXPECT_EQ(linhas.campos.count("ID_LOTE"), 1);
    // The first row belongs to batch 1, and R1's own registration batch column reads 1 under its
    // prefixed name.
    EXPECT_EQ(valor(linhas, 0, "ID_LOTE_" + l.sigla), "1");
}

// A registration batch that got no status, whose processes had their number and protocol typed
// by hand: each numbered process shows processed, and the batch too when all of them are; one
// still without its number keeps the batch as it was. The payment's twelve-digit number prints
// masked, within its column.
TEST_P(FiltroDeLotes, registradoAMaoApareceProcessado)
{
    monta();
    const LadoLote &l = lado();
    // A payment batch and a registration batch with no status, as a typed protocol might leave
    // them.
    lote(11, "LOTE_" + p(), "NULL");
    lote(12, "LOTE", "NULL");
    // R1's P3 is the only process of batch 11, and it has a twelve-digit number.
    executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_LOTE, %4) VALUES ('R1', 'P3', 11, "
                           "'261234567890')")
                .arg(l.pagamento, l.chave, l.chavePagamento, l.numeroPagamento));
    // R4 has a number and R5 none, and both sit under batch 12.
    for (const auto &[id, nr] : {std::pair{"R4", "'2612345678'"}, std::pair{"R5", "NULL"}})
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_LOTE, %4) VALUES ('%5', 7, 12, %6)")
                    .arg(l.registro, l.chave, l.parte.coluna, l.numero)
                    .arg(QLatin1String(id), QLatin1String(nr)));
    const LinhasRelatorio linhas = consulta({});
    QStringList processos;
    for (int i = 0; i < linhas.linhas.size(); ++i) {
        const int lote = valor(linhas, i, "ID_LOTE").toInt();
        if (lote == 11 || lote == 12)
            processos << QString::number(lote) + '|' + valor(linhas, i, l.chave) + '|' +
                             valor(linhas, i, "STATUS_PROC");
    }
    // A numbered process shows PS. R5, with no number, shows an empty state.
    EXPECT_EQ(processos, QStringList({"11|R1|PS", "12|R4|PS", "12|R5|"}));
    QStringList situacao;
    const LinhasRelatorio dobradas = dobraLotes(l, linhas);
    for (const QVector<QVariant> &d : dobradas.linhas)
        situacao << d[0].toString() + '=' + texto(d[7]);
    // Batch 11 counts as processed because its one process is numbered. Batch 12 stays empty
    // because of R5. Rectification batch 2 stays empty too, although R1 has a number.
    EXPECT_TRUE(situacao.contains("11=PS")) << situacao.join(' ').toStdString();
    EXPECT_TRUE(situacao.contains("12=")) << situacao.join(' ').toStdString();
    EXPECT_TRUE(situacao.contains("2=")) << situacao.join(' ').toStdString();

    // The layout delivered with the program, named per side by layoutLotes.
    const QString arquivo =
        QStringLiteral(PRAVENTUM_DIST "/Relatórios/%1.json").arg(layoutLotes(l));
    Relatorio r(std::make_shared<const Layout>(Layout::carrega(arquivo)));
    // Nulls are kept instead of being converted.
    r.setConverteNulos(false);
    // The folded batches are the master and the process rows the detail, joined on ID_LOTE.
    r.vincula(QStringLiteral("frxDBDataset"), dobradas);
    r.vincula(QStringLiteral("frxDBDataset2"), linhas);
    r.ligaDetalhe(
        QStringLiteral("frxDBDataset2"), QStringLiteral("frxDBDataset"), {"ID_LOTE"}, {"ID_LOTE"});
    // The header's party and period fields are given empty values.
    r.defineVariavel(l.parte.lista, QString());
    r.defineVariavel(QStringLiteral("DATA_INICIAL"), QString());
    r.defineVariavel(QStringLiteral("DATA_FINAL"), QString());
    const PaginasPreparadas pp = r.prepara();
    bool achou = false;
    for (const PaginaPreparada &pg : pp.paginas)
        for (const ItemPreparado &i : pg.itens) {
            // '261234567890' is expected to print masked as "26/1234567890". Only items whose
            // joined lines match that text exactly are checked.
            if (i.linhas.join(QString()) != QLatin1String("26/1234567890"))
                continue;
            achou = true;
            // The masked number's rendered width, in the item's font, must fit inside its box.
            EXPECT_LE(Medidas::larguraTexto(i.linhas.join(QString()), i.fonte), i.caixa.width());
        }
    // On failure, the whole prepared text is shown.
    EXPECT_TRUE(achou) << pp.texto().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lados, FiltroDeLotes, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

// Batch rows written for protocols typed by hand have no ZIP name: each takes its kind from the
// processes tied to it. One batch of each kind in each state: in processing as the typed
// protocol leaves it (EP), and processed as a return file leaves it (PS, LOTE_OK -1). The record
// and payment registrations go through the forms' own operations (the payment's protocol typed
// on two payments of K4E gives one batch row); the other kinds' rows are written as a typed
// protocol writes them and tied to their process by its batch column.
class LotesSemZip : public RelatLotes
{
protected:
    // Two states per kind, so there are fourteen batches. ids keeps each batch id by kind and
    // state and starts at zero.
    static constexpr int kEstados = 2; // 0 EP, 1 PS
    int ids[kTiposLote][kEstados] = {};

    // Each kind and state gets its own protocol. For example, kind 4 in state 1 gives 2026000050 +
    // 4*2 + 1 = 2026000059, which reads "IP2026000059". The padding to ten digits leaves these
    // numbers unchanged.
    static QString protocolo(int tipo, int estado)
    {
        return QStringLiteral("IP%1").arg(
            2026000050 + tipo * kEstados + estado, 10, 10, QChar('0'));
    }

    // Builds one record per kind and state, each with party 7, one operation, and two payments Q1
    // and Q2 with one row each on operation 1.
    void monta()
    {
        const LadoLote &l = lado();
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'ACME LTDA')");
        const QDate dia(2026, 1, 5);
        for (int tipo = 0; tipo < kTiposLote; ++tipo)
            for (int estado = 0; estado < kEstados; ++estado) {
                // Keys read like "K4E" for kind 4 in processing or "K0P" for kind 0 processed.
                const QString reg = QStringLiteral("K%1%2").arg(tipo).arg(estado ? 'P' : 'E');
                const QString prot = protocolo(tipo, estado);
                executa(QStringLiteral("INSERT INTO %1 (%2, %3, REFERENCIA) VALUES ('%4', 7, "
                                       "'REF %4')")
                            .arg(l.registro, l.chave, l.parte.coluna, reg));
                executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO) VALUES ('%3', 1)")
                            .arg(l.operacao, l.chave, reg));
                for (const char *pag : {"Q1", "Q2"}) {
                    executa(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('%4', '%5')")
                                .arg(l.pagamento, l.chave, l.chavePagamento, reg)
                                .arg(QLatin1String(pag)));
                    executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4) VALUES "
                                           "('%5', '%6', 1, 1)")
                                .arg(l.dadosPagamento,
                                     l.chave,
                                     l.chavePagamento,
                                     l.chaveLinhaPagamento,
                                     reg)
                                .arg(QLatin1String(pag)));
                }
                // Used only to name the kind when the id check fails.
                const TipoLoteRelatorio &t = tiposLote(l)[size_t(tipo)];
                int &id = ids[tipo][estado];
                // The record registration goes through gravaRegistroManual with the protocol.
                if (tipo == 0) {
                    id = gravaRegistroManual(banco(), l, {reg, {}, {}, prot});
                } else if (tipo == 4) {
                    id = gravaProtocoloPagamento(banco(), l, reg, "Q1", prot, dia).idLote;
                    EXPECT_EQ(gravaProtocoloPagamento(banco(), l, reg, "Q2", prot, dia).idLote, id);
                } else {
                    // The other kinds get a batch row in processing, written on the fixed day,
                    // which is then tied to its process.
                    id = insereLoteDigitado(banco(), l.lote, prot, "EP", dia);
                    // The process column that ties it, by kind.
                    const char *const colunas[] = {"",
                                                   "ID_LOTE_RETIF",
                                                   "ID_LOTE_ADITIVO",
                                                   "ID_LOTE_ADITIVO_RETIF",
                                                   "",
                                                   "ID_LOTE_RETIF",
                                                   "ID_LOTE_CANC"};
                    // Kind 1 ties the record, kinds 2 and 3 the operation, and kinds 5 and 6 the
                    // payment. The empty entries of colunas belong to kinds 0 and 4, which never
                    // reach here.
                    const QString tabela = tipo < 2   ? l.registro
                                           : tipo < 4 ? l.operacao
                                                      : l.pagamento;
                    // For the payment rectification and cancellation, only payment Q1 is tied, so
                    // the batch has one payment.
                    executa(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = '%5'")
                                .arg(tabela, QLatin1String(colunas[tipo]))
                                .arg(id)
                                .arg(l.chave, reg) +
                            (tipo > 4 ? QStringLiteral(" AND %1 = 'Q1'").arg(l.chavePagamento)
                                      : QString()));
                }
                // A failed ASSERT leaves only monta, so each test checks HasFatalFailure
                // afterwards.
                ASSERT_GT(id, 0) << t.descricao.toStdString();
                // The processed state is stamped afterwards, on the batch row only.
                if (estado == 1)
                    gravaStatusLote(banco(), l.lote, id, QStringLiteral("PS"));
            }
    }

    // The batches of a filter, after the fold: "<kind>|<ZIP name>|<protocol>|<state>|<party>".
    QStringList linhas(const FiltroLotes &f)
    {
        // Takes columns 4, 3, 5, 7 and 2 of each folded row: kind, ZIP name, protocol, state and
        // party name.
        QStringList r;
        for (const QVector<QVariant> &d : dobraLotes(lado(), consulta(f)).linhas)
            r << QStringList{texto(d[4]), texto(d[3]), texto(d[5]), texto(d[7]), texto(d[2])}.join(
                '|');
        return r;
    }
    // A negative argument matches any kind or any state. Lines come kind by kind, and state 0
    // before state 1, which is the order monta creates the batches in.
    QStringList esperadas(int soTipo, int soEstado) const
    {
        QStringList r;
        for (int tipo = 0; tipo < kTiposLote; ++tipo)
            for (int estado = 0; estado < kEstados; ++estado)
                if ((soTipo < 0 || soTipo == tipo) && (soEstado < 0 || soEstado == estado))
                    r << QStringList{tiposLote(lado())[size_t(tipo)].descricao,
                                     QString(),
                                     protocolo(tipo, estado),
                                     estado ? QStringLiteral("PS") : QStringLiteral("EP"),
                                     QStringLiteral("ACME LTDA")}
                             .join('|');
        return r;
    }
};

// Each batch is listed once with its kind's text, an empty file name, its protocol and state and
// the party of its process; its kind's box and the state list select it.
TEST_P(LotesSemZip, listadosPeloTipoDosProcessos)
{
    monta();
    // monta's ASSERT ended only monta, so the test stops here.
    if (HasFatalFailure())
        return;
    // No filter and all kinds ticked both list all fourteen batches.
    EXPECT_EQ(linhas({}), esperadas(-1, -1));
    FiltroLotes f;
    f.tipos = todos;
    EXPECT_EQ(linhas(f), esperadas(-1, -1));
    // Each box alone selects its kind's two batches. These rows have no ZIP name, so the kind has
    // to come from the tied processes.
    for (int tipo = 0; tipo < kTiposLote; ++tipo) {
        SCOPED_TRACE(tiposLote(lado())[size_t(tipo)].caixa.toStdString());
        FiltroLotes so;
        so.tipos[size_t(tipo)] = true;
        EXPECT_EQ(linhas(so), esperadas(tipo, -1));
    }
    const struct
    {
        SituacaoLoteRelatorio situacao;
        int estado; // -1 none of them
    } situacoes[] = {{SituacaoLoteRelatorio::EmProcessamento, 0},
                     {SituacaoLoteRelatorio::Processado, 1},
                     {SituacaoLoteRelatorio::NaoEnviado, -2},
                     {SituacaoLoteRelatorio::Falha, -2}};
    // An estado below -1 expects no rows at all. Neither "not sent" nor "failed" matches these
    // batches.
    for (const auto &c : situacoes) {
        SCOPED_TRACE(int(c.situacao));
        FiltroLotes s;
        s.situacao = c.situacao;
        EXPECT_EQ(linhas(s), c.estado < -1 ? QStringList() : esperadas(-1, c.estado));
    }
    // The payments of the typed protocol under their one batch.
    const LinhasRelatorio todas = consulta({});
    // Keeps the unfolded rows of the payment registration batch in processing.
    QStringList pagamentos;
    for (int i = 0; i < todas.linhas.size(); ++i)
        if (valor(todas, i, "ID_LOTE").toInt() == ids[4][0])
            pagamentos << QStringList{valor(todas, i, "TIPO_PROC"),
                                      valor(todas, i, lado().chave),
                                      valor(todas, i, lado().chavePagamento + "_DADOS"),
                                      valor(todas, i, "ID_LOTE_" + p())}
                              .join('|');
    const QString id = QString::number(ids[4][0]);
    // Q1 and Q2 both show as processes of that one batch, and each carries the batch id in its own
    // batch column.
    EXPECT_EQ(pagamentos, QStringList({p() + "|K4E|Q1|" + id, p() + "|K4E|Q2|" + id}));
}

// Their processes have no state of their own (a typed protocol stamps none): each process line
// shows its batch's state, as an upload would have left it, and not "Não Enviado".
TEST_P(LotesSemZip, processosComOEstadoDoLote)
{
    monta();
    if (HasFatalFailure())
        return;
    // The unfolded rows are read once and filtered for each batch.
    const LinhasRelatorio todas = consulta({});
    for (int tipo = 0; tipo < kTiposLote; ++tipo)
        for (int estado = 0; estado < kEstados; ++estado) {
            SCOPED_TRACE(protocolo(tipo, estado).toStdString());
            QStringList processos;
            for (int i = 0; i < todas.linhas.size(); ++i)
                if (valor(todas, i, "ID_LOTE").toInt() == ids[tipo][estado])
                    processos << valor(todas, i, "STATUS_PROC");
            // A batch with no process rows ends the test.
            ASSERT_FALSE(processos.isEmpty());
            // Every process row of a batch shows the batch's state, EP or PS.
            EXPECT_EQ(processos,
                      QStringList(processos.size(), estado ? QStringLiteral("PS") : "EP"));
        }
}

// The delivered layout prints them and counts them in "Total de lotes".
TEST_P(LotesSemZip, layoutContaOsLotes)
{
    monta();
    if (HasFatalFailure())
        return;
    const LadoLote &l = lado();
    const LinhasRelatorio todas = consulta({});
    Relatorio r(std::make_shared<const Layout>(
        Layout::carrega(QStringLiteral(PRAVENTUM_DIST "/Relatórios/%1.json").arg(layoutLotes(l)))));
    // The binding mirrors the other layout tests: folded master, process detail, ID_LOTE join.
    r.setConverteNulos(false);
    r.vincula(QStringLiteral("frxDBDataset"), dobraLotes(l, todas));
    r.vincula(QStringLiteral("frxDBDataset2"), todas);
    r.ligaDetalhe(
        QStringLiteral("frxDBDataset2"), QStringLiteral("frxDBDataset"), {"ID_LOTE"}, {"ID_LOTE"});
    r.defineVariavel(l.parte.lista, QString());
    r.defineVariavel(QStringLiteral("DATA_INICIAL"), QString());
    r.defineVariavel(QStringLiteral("DATA_FINAL"), QString());
    const QString t = r.prepara().texto();
    // Seven kinds times two states gives "Total de lotes: 14".
    EXPECT_TRUE(t.contains(QStringLiteral("Total de lotes: %1").arg(kTiposLote * kEstados)))
        << t.toStdString();
    for (const TipoLoteRelatorio &tipo : tiposLote(l))
        EXPECT_TRUE(t.contains(tipo.descricao)) << tipo.descricao.toStdString();
    // Each in-processing protocol prints exactly once, so no batch repeats.
    for (int tipo = 0; tipo < kTiposLote; ++tipo)
        EXPECT_EQ(t.count(protocolo(tipo, 0)), 1) << protocolo(tipo, 0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lados, LotesSemZip, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

TEST(DobraLotes, primeiraLinhaDeCadaLote)
{
    LinhasRelatorio l;
    l.campos = {"ID_LOTE",
                "LOTE",
                "ID_ADQUIRENTE",
                "ADQUIRENTE",
                "ARQ_LOTE",
                "TIPO_LOTE",
                "PROTOCOLO",
                "DATA_PROCESSAMENTO",
                "STATUS",
                "ERRO_LOTE",
                "ID_LOTE_RAS"};
    // Builds one input row with every input column. Only the batch, party id and party name vary.
    const auto linha = [](int lote, QVariant adq, const char *nome) {
        return QVector<QVariant>{
            lote, "x", adq, nome, "A.zip", "RAS - Registro", "P", QDate(2020, 1, 1), "PS", "", 99};
    };
    // Batch 2's rows come before and after batch 1's row.
    l.linhas = {
        linha(2, 8, "BETA"), linha(2, 7, "ACME"), linha(1, QVariant(), ""), linha(2, 9, "GAMA")};
    const LinhasRelatorio r = dobraLotes(ladoRAS(), l);
    // Rows are folded per batch, so two batches give two rows, in the order each batch first
    // appears.
    ASSERT_EQ(r.linhas.size(), 2);
    EXPECT_EQ(r.linhas[0][0].toInt(), 2);
    // Batch 2 keeps the party of its first row, BETA, not ACME or GAMA.
    EXPECT_EQ(r.linhas[0][2].toString(), "BETA");
    EXPECT_EQ(r.linhas[1][0].toInt(), 1);
    // Batch 1's first row has a null party, and that null is kept.
    EXPECT_TRUE(r.linhas[1][1].isNull());

    // Without the TIPO_LOTE column the fold throws Erro.
    l.campos.removeOne("TIPO_LOTE");
    EXPECT_THROW(dobraLotes(ladoRAS(), l), Erro);
}

// "Selecionar Todos" is unticked by any unticked kind and never ticked by the kinds.
TEST(ChecaTodos, soDesmarca)
{
    // Every kind is ticked except the payment kind.
    std::array<bool, kTiposLote> umFora = todos;
    umFora[4] = false;
    // In these cases the result is true only with every kind ticked and a true second argument.
    EXPECT_TRUE(todosAposClique(todos, true));
    EXPECT_FALSE(todosAposClique(todos, false));
    EXPECT_FALSE(todosAposClique(umFora, true));
    EXPECT_FALSE(todosAposClique(nenhum, true));
}

TEST(TiposLote, caixasETextosDosDoisLados)
{
    // Each kind is shown as box, label, batch column and report text.
    QStringList ras, rvs;
    for (const TipoLoteRelatorio &t : tiposLote(ladoRAS()))
        ras << t.caixa + '=' + t.rotulo + '=' + t.coluna + '=' + t.descricao;
    for (const TipoLoteRelatorio &t : tiposLote(ladoRVS()))
        rvs << t.caixa + '=' + t.rotulo + '=' + t.coluna + '=' + t.descricao;
    EXPECT_EQ(ras,
              QStringList(
                  {"cbRAS=RAS=LOTE=RAS - Registro",
                   "cbRAS_Retif=RAS - Retificação=LOTE_RETIF=RAS - Retificação",
                   "cbAditivo=Aditivo=LOTE_ADITIVO=RAS - Aditivo",
                   "cbAditivo_Retif=Aditivo - Retificação=LOTE_ADITIVO_RETIF=RAS - Retif. Aditivo",
                   "cbRP=RP=LOTE_RP=RAS - RP",
                   "cbRP_Retif=RP - Retificação=LOTE_RP_RETIF=RAS - Retif. RP",
                   "cbRP_Canc=RP - Cancelamento=LOTE_RP_CANC=RAS - Cancel. RP"}));
    EXPECT_EQ(rvs,
              QStringList(
                  {"cbRVS=RVS=LOTE=RVS - Registro",
                   "cbRVS_Retif=RVS - Retificação=LOTE_RETIF=RVS - Retificação",
                   "cbAditivo=Aditivo=LOTE_ADITIVO=RVS - Aditivo",
                   "cbAditivo_Retif=Aditivo - Retificação=LOTE_ADITIVO_RETIF=RVS - Retif. Aditivo",
                   "cbRF=RF=LOTE_RF=RVS - RF",
                   "cbRF_Retif=RF - Retificação=LOTE_RF_RETIF=RVS - Retif. RF",
                   "cbRF_Canc=RF - Cancelamento=LOTE_RF_CANC=RVS - Cancel. RF"}));
    // The first, empty entry of the state list stands for any state.
    EXPECT_EQ(
        itensSituacaoLote(),
        QStringList({"", "Não Enviado", "Em Processamento", "Processado", "Falha / Não Recebido"}));
}

} // namespace

namespace {

// The delivered layouts: a batch line with its kind, ZIP name, protocol, date, state and error,
// its processes with their state, nulls kept, the logo and page n of N.
TEST_P(FiltroDeLotes, layoutImprimeLotesEProcessos)
{
    monta();
    const LadoLote &l = lado();
    const LinhasRelatorio linhas = consulta({});
    const QString arquivo =
        QStringLiteral(PRAVENTUM_DIST "/Relatórios/%1.json").arg(layoutLotes(l));
    auto layout = std::make_shared<const Layout>(Layout::carrega(arquivo));
    Relatorio r(layout);
    r.setConverteNulos(false);
    r.vincula(QStringLiteral("frxDBDataset"), dobraLotes(l, linhas));
    r.vincula(QStringLiteral("frxDBDataset2"), linhas);
    r.ligaDetalhe(
        QStringLiteral("frxDBDataset2"), QStringLiteral("frxDBDataset"), {"ID_LOTE"}, {"ID_LOTE"});
    r.defineVariavel(l.parte.lista, QString());
    r.defineVariavel(QStringLiteral("DATA_INICIAL"), QString());
    r.defineVariavel(QStringLiteral("DATA_FINAL"), QString());
    // A small filled image serves as the logo, and the layout must have a Picture item that
    // accepts it.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    EXPECT_TRUE(r.defineFigura(QStringLiteral("Picture"), logo));
    const PaginasPreparadas pp = r.prepara();
    // At least one page must be prepared before its text is read.
    ASSERT_GE(pp.quantas(), 1);
    const QString t = pp.texto();
    // Among the expected texts: PS prints as "Processado com Sucesso", a null or empty state
    // prints as "Não Enviado", a payment row prints its operation as "Op. 2", and the footer
    // prints "Página 1 de" followed by the page count.
    for (const QString &esperado : {QStringLiteral("Relatório de Lotes - %1/%2").arg(l.sigla, p()),
                                    l.sigla + QStringLiteral(" - Registro"),
                                    QStringLiteral("L1.zip"),
                                    QStringLiteral("PROT1"),
                                    QStringLiteral("10/01/2020"),
                                    QStringLiteral("Processado com Sucesso"),
                                    QStringLiteral("ERRO 1"),
                                    QStringLiteral("REF R2"),
                                    QStringLiteral("BETA SA"),
                                    QStringLiteral("Op. 2"),
                                    QStringLiteral("Não Enviado"),
                                    QStringLiteral("L8.zip"),
                                    QStringLiteral("Página 1 de %1").arg(pp.quantas())})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
    // R3 under its registration batch and under the cancellation of its payment, nowhere else.
    EXPECT_EQ(t.count(QStringLiteral("REF R3")), 2);
    // The logo must appear on the first page as a Picture item with an image.
    bool comLogo = false;
    for (const ItemPreparado &i : pp.paginas[0].itens)
        comLogo = comLogo || (i.nome == "Picture" && !i.figura.isNull());
    EXPECT_TRUE(comLogo);
}

} // namespace
