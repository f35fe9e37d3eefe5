/*
 * Tests ClientDataSet against a live database, with each test's master and detail tables created
 * fresh in SetUp. Each table has a SqlDataSet that serves as the provider of a ClientDataSet. The
 * tests drive append, edit, post and remove, and check both the dataset's cursor and the rows the
 * table really holds, using contaLinhas. Other tests cover exact decimal round trips, the order of
 * events and silent aborts, master-detail following, in-memory field lists shown through a
 * DataSource model, and Consulta statements with bound parameters.
 */
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

// Fixture whose SetUp creates both tables and wires each client dataset to its provider, so every
// test starts with open-able datasets over empty tables.
class DataSetBanco : public TesteBanco
{
protected:
    void SetUp() override
    {
        // The base SetUp runs before anything else here, because the statements below use the
        // connection it prepares.
        TesteBanco::SetUp();
        executa("CREATE TABLE T_MESTRE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), "
                "VALOR NUMERIC(18,2), DATA DATE)");
        // ON DELETE CASCADE is what lets mestreDetalheSegueORegistroAtual remove a master row and
        // then find no detail rows left.
        executa("CREATE TABLE T_DETALHE (ID INTEGER NOT NULL, ITEM INTEGER NOT NULL, "
                "DESCR VARCHAR(20), PRIMARY KEY (ID, ITEM), "
                "FOREIGN KEY (ID) REFERENCES T_MESTRE (ID) ON DELETE CASCADE)");
        sqlMestre.setConexao(dm().sqlCon.nome());
        sqlMestre.setCommandText("SELECT * FROM T_MESTRE ORDER BY ID");
        mestre.setProvider(&sqlMestre);
        sqlDetalhe.setConexao(dm().sqlCon.nome());
        // The :ID parameter is what the {"ID","ID"} link given to setMestre fills from the
        // master's current row.
        sqlDetalhe.setCommandText("SELECT * FROM T_DETALHE WHERE ID = :ID ORDER BY ITEM");
        detalhe.setProvider(&sqlDetalhe);
    }

    // An empty valor leaves VALOR unset and therefore null. Each call ends in post, which the
    // tests expect to reach the table at once.
    void insereMestre(int id, const QString &nome, const QString &valor = {})
    {
        mestre.append();
        mestre.setValor("ID", id);
        mestre.setValor("NOME", nome);
        if (!valor.isEmpty())
            mestre.setValor("VALOR", valor);
        mestre.post();
    }

    // The providers are declared before the client datasets that point to them, so they are
    // destroyed after them (members die in reverse order).
    SqlDataSet sqlMestre, sqlDetalhe;
    ClientDataSet mestre{"cdsMestre"}, detalhe{"cdsDetalhe"};
};

// Every post and remove is checked in the table straight away, with no separate apply step.
TEST_F(DataSetBanco, insereAlteraExcluiAplicandoNaHora)
{
    mestre.open();
    EXPECT_TRUE(mestre.isEmpty());
    insereMestre(1, "um", "10.25");
    insereMestre(2, "dois");
    EXPECT_EQ(contaLinhas("T_MESTRE"), 2);

    ASSERT_TRUE(mestre.locate("ID", 1));
    mestre.edit();
    mestre.setValor("NOME", "UM");
    mestre.post();
    EXPECT_EQ(contaLinhas("T_MESTRE", "NOME = 'UM'"), 1);

    // This removes ID 1, the row just located. The cursor then lands on the only remaining row, ID
    // 2.
    mestre.remove();
    EXPECT_EQ(contaLinhas("T_MESTRE"), 1);
    EXPECT_EQ(mestre.recordCount(), 1);
    EXPECT_EQ(mestre.valor("ID").toInt(), 2);
}

TEST_F(DataSetBanco, valoresExatosNaIdaENaVolta)
{
    mestre.open();
    // IDs come from recordCount()+1, so the four rows get IDs 1 to 4 in order. The values cover a
    // 13-digit integer part, a negative cent and a trailing zero.
    for (const char *v : {"0.29", "1234567890123.45", "-0.01", "0.10"})
        insereMestre(mestre.recordCount() + 1, "x", v);
    // Closing and reopening means the values checked below are the ones read back, not the ones
    // just posted.
    mestre.close();
    mestre.open();
    QList<qint64> lidos;
    for (mestre.first(); !mestre.eof(); mestre.next())
        lidos << mestre.campo("VALOR").asEscalado(2);
    EXPECT_EQ(lidos, (QList<qint64>{29, 123456789012345, -1, 10}));
    QSqlQuery q(banco());
    ASSERT_TRUE(q.exec("SELECT SUM(VALOR * 100) FROM T_MESTRE"));
    ASSERT_TRUE(q.next());
    // The SUM is done by the engine on the stored values: 123456789012345 + 29 - 1 + 10.
    EXPECT_EQ(q.value(0).toString().toDouble(), 123456789012345.0 + 29 - 1 + 10);
}

// Rows of a table read by every connection so far (the engine's own counters).
static qint64 linhasLidas(QSqlDatabase db, const QString &tabela)
{
    // Adds sequential and indexed reads. COALESCE returns 0 when the table has no statistics row
    // yet.
    Consulta c(db,
               "SELECT COALESCE(SUM(R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS), 0) "
               "FROM MON$TABLE_STATS T JOIN MON$RECORD_STATS R "
               "ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
               "WHERE T.MON$STAT_GROUP = 1 AND T.MON$TABLE_NAME = :t");
    c.bind("t", tabela);
    return c.escalar().toLongLong();
}

// The first open of a statement learns which of its columns are exact decimals without going
// over the table for it: a sorted (or grouped) statement reads its rows once, at that first
// open as at the next ones, and the values stay exact.
TEST_F(DataSetBanco, primeiraAberturaLeATabelaUmaVez)
{
    // Sixty rows share one 15-digit value, while NOME runs from n99 down to n40. So ORDER BY NOME
    // reverses the ID order, and each GROUP BY group holds a single row.
    for (int i = 1; i <= 60; ++i)
        executa(QStringLiteral("INSERT INTO T_MESTRE (ID, NOME, VALOR) VALUES (%1, 'n%2', "
                               "1234567890123.45)")
                    .arg(i)
                    .arg(100 - i));
    // In each case, exata is the column expected to come back exact, and linhas is the number of
    // rows one open may read: 60 means a single pass.
    const struct
    {
        const char *sql;
        const char *exata;
        qint64 linhas;
    } casos[] = {
        {"SELECT * FROM T_MESTRE WHERE VALOR > 0 ORDER BY NOME", "VALOR", 60},
        {"SELECT NOME, SUM(VALOR) AS TOTAL FROM T_MESTRE GROUP BY NOME", "TOTAL", 60},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sql);
        // New provider and dataset objects are made on each pass. The read count must be the same
        // on the first open and on the second.
        for (int vez = 0; vez < 2; ++vez) {
            SqlDataSet sql;
            sql.setConexao(dm().sqlCon.nome());
            sql.setCommandText(QString::fromLatin1(c.sql));
            ClientDataSet cds("cdsLeitura");
            cds.setProvider(&sql);
            // The counters only grow, so the difference around open is what this open read.
            const qint64 antes = linhasLidas(banco(), "T_MESTRE");
            cds.open();
            EXPECT_EQ(linhasLidas(banco(), "T_MESTRE") - antes, c.linhas) << vez;
            ASSERT_EQ(cds.recordCount(), 60);
            // Row 0 is compared as text, so any rounding of the 15-digit value would show up as a
            // different string.
            EXPECT_EQ(cds.valorEm(0, cds.indiceCampo(c.exata)).toString(), "1234567890123.45")
                << vez;
        }
    }
}

TEST_F(DataSetBanco, edicaoVaziaInsereAPrimeiraLinha)
{
    mestre.open();
    // On an empty dataset, edit is expected to switch to Inserindo rather than fail.
    mestre.edit();
    EXPECT_EQ(mestre.estado(), ClientDataSet::Estado::Inserindo);
    mestre.setValor("ID", 7);
    mestre.post();
    EXPECT_EQ(contaLinhas("T_MESTRE"), 1);
}

TEST_F(DataSetBanco, recusaDoBancoMantemEdicao)
{
    mestre.open();
    insereMestre(1, "um");
    mestre.append();
    mestre.setValor("ID", 1); // duplicate key
    // The refusal leaves the dataset inserting with its values kept, so changing the key and
    // posting again succeeds.
    EXPECT_THROW(mestre.post(), ErroBanco);
    EXPECT_EQ(mestre.estado(), ClientDataSet::Estado::Inserindo);
    mestre.setValor("ID", 2);
    mestre.post();
    EXPECT_EQ(contaLinhas("T_MESTRE"), 2);
}

TEST_F(DataSetBanco, alteracaoPorOutroUsuarioEDetectada)
{
    mestre.open();
    insereMestre(1, "um");
    // This changes the row behind the dataset's back, which still holds NOME = 'um'.
    executa("UPDATE T_MESTRE SET NOME = 'outro' WHERE ID = 1");
    mestre.edit();
    mestre.setValor("NOME", "meu");
    // The post must fail because the row no longer matches what the dataset read, and the other
    // change must survive.
    EXPECT_THROW(mestre.post(), ErroBanco);
    EXPECT_EQ(contaLinhas("T_MESTRE", "NOME = 'outro'"), 1);
}

TEST_F(DataSetBanco, eventosNaOrdemEAbortoSilencioso)
{
    QStringList ordem;
    auto &e = mestre.eventos();
    // Each handler appends its name, so the final list proves the order of calls.
    e.beforeInsert = [&](ClientDataSet &) {
        ordem << "beforeInsert";
    };
    e.onNewRecord = [&](ClientDataSet &ds) {
        ordem << "onNewRecord";
        ds.setValor("NOME", "novo");
    };
    e.afterInsert = [&](ClientDataSet &) {
        ordem << "afterInsert";
    };
    e.beforePost = [&](ClientDataSet &ds) {
        ordem << "beforePost";
        // Throwing Abortar stops the post. The test expects the exception to reach the caller with
        // nothing written.
        if (ds.valor("ID").isNull())
            throw Abortar();
    };
    e.afterPost = [&](ClientDataSet &) {
        ordem << "afterPost";
    };
    e.beforeDelete = [&](ClientDataSet &) {
        ordem << "beforeDelete";
    };
    e.afterDelete = [&](ClientDataSet &) {
        ordem << "afterDelete";
    };
    mestre.setValidacao("ID", [&](ClientDataSet &, const QVariant &v) {
        ordem << "validaID";
        if (v.toInt() < 0)
            throw Erro("negativo");
    });
    mestre.open();
    mestre.append();
    // ID is still null, so beforePost aborts before any validaID runs.
    EXPECT_THROW(mestre.post(), Abortar);
    EXPECT_EQ(contaLinhas("T_MESTRE"), 0);
    // The validator rejects -1 before the value is stored, so ID is still null afterwards.
    EXPECT_THROW(mestre.setValor("ID", -1), Erro);
    EXPECT_TRUE(mestre.valor("ID").isNull());
    mestre.setValor("ID", 5);
    mestre.post();
    mestre.remove();
    // validaID appears twice, for -1 and then 5. beforePost appears twice, for the aborted post
    // and the successful one. There is only one beforeInsert, because the same insertion goes on.
    EXPECT_EQ(ordem,
              (QStringList{"beforeInsert",
                           "onNewRecord",
                           "afterInsert",
                           "beforePost",
                           "validaID",
                           "validaID",
                           "beforePost",
                           "afterPost",
                           "beforeDelete",
                           "afterDelete"}));
    EXPECT_EQ(contaLinhas("T_MESTRE", "ID = 5"), 0);
}

TEST_F(DataSetBanco, mestreDetalheSegueORegistroAtual)
{
    // Once linked, detalhe follows the master's position by itself; this test never calls
    // detalhe.open().
    detalhe.setMestre(&mestre, {{"ID", "ID"}});
    mestre.open();
    insereMestre(1, "um");
    insereMestre(2, "dois");
    ASSERT_TRUE(mestre.locate("ID", 1));
    ASSERT_TRUE(detalhe.ativo());
    for (int item = 1; item <= 3; ++item) {
        detalhe.append();
        detalhe.setValor("ITEM", item); // ID comes from the master
        detalhe.post();
    }
    EXPECT_EQ(contaLinhas("T_DETALHE", "ID = 1"), 3);
    mestre.locate("ID", 2);
    EXPECT_EQ(detalhe.recordCount(), 0);
    mestre.locate("ID", 1);
    EXPECT_EQ(detalhe.recordCount(), 3);

    int rolagens = 0;
    // The handler is set after the locates, so only the next() calls below are counted.
    mestre.eventos().afterScroll = [&](ClientDataSet &) {
        ++rolagens;
    };
    mestre.next();
    EXPECT_EQ(rolagens, 1);
    mestre.next(); // at the end: no move, no event
    EXPECT_TRUE(mestre.eof());
    EXPECT_EQ(rolagens, 1);

    mestre.locate("ID", 1);
    mestre.remove(); // the database removes the children
    EXPECT_EQ(contaLinhas("T_DETALHE"), 0);
}

TEST_F(DataSetBanco, listaEmMemoriaELimpa)
{
    ClientDataSet lista("cdsLista");
    // The fields are defined in code, with no provider, and criaDataSet makes the empty dataset
    // from them.
    lista.defineCampos({{"EXCLUIR", QMetaType::Bool}, {"ID_RAS", QMetaType::QString, 30}});
    lista.criaDataSet();
    for (int i = 0; i < 3; ++i) {
        lista.append();
        lista.setValor("ID_RAS", QString("RAS%1").arg(i));
        lista.post();
    }
    EXPECT_EQ(lista.recordCount(), 3);
    lista.first();
    lista.next();
    // This removes RAS1, the second row, and the cursor moves on to RAS2.
    lista.remove();
    EXPECT_EQ(lista.recordCount(), 2);
    EXPECT_EQ(lista.valor("ID_RAS").toString(), "RAS2");
    DataSource modelo(&lista);
    EXPECT_EQ(modelo.rowCount(), 2);
    // Model column 1 is ID_RAS, following the order given to defineCampos.
    EXPECT_EQ(modelo.data(modelo.index(0, 1)).toString(), "RAS0");
    // Writing through the model changes the dataset's row, which is read back after moving to it.
    modelo.setData(modelo.index(0, 0), true);
    lista.first();
    EXPECT_TRUE(lista.valor("EXCLUIR").toBool());
}

TEST_F(DataSetBanco, modeloAcompanhaInsercoes)
{
    mestre.open();
    DataSource modelo(&mestre);
    // NOME is model column 1, after ID, which is where the title is checked.
    modelo.setTitulo("NOME", "Nome");
    insereMestre(1, "um");
    insereMestre(2, "dois");
    EXPECT_EQ(modelo.rowCount(), 2);
    EXPECT_EQ(modelo.headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(modelo.data(modelo.index(1, 1)).toString(), "dois");
    // setData on a dataset with a provider is expected to reach the table, as the count confirms.
    ASSERT_TRUE(modelo.setData(modelo.index(1, 1), "DOIS"));
    EXPECT_EQ(contaLinhas("T_MESTRE", "NOME = 'DOIS'"), 1);
}

TEST_F(DataSetBanco, consultaPrivadaComParametros)
{
    executa("INSERT INTO T_MESTRE (ID, NOME) VALUES (1, 'O''Brien')");
    // The bound value contains a raw quote and matches the row inserted with a doubled-quote
    // literal, so binding needs no escaping.
    Consulta c(banco(), "SELECT ID FROM T_MESTRE WHERE NOME = :n");
    c.bind("n", "O'Brien");
    EXPECT_EQ(c.escalar().toInt(), 1);
    Consulta erro(banco());
    // The missing table is reported at prepare, before any execution.
    EXPECT_THROW(erro.prepara("SELECT * FROM NAO_EXISTE"), ErroBanco);
}
