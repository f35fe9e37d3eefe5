/*
 * Tests which transaction each ClientDataSet post and Consulta execution runs in. With no
 * Transacao in scope, each write is kept at once. Inside a Transacao scope that ends without a
 * commit, nothing stays, and the datasets show the table as it is afterwards. Further suites check
 * that edits of exact NUMERIC values keep every digit, that the second of two users to post on one
 * row is refused with the program's message, that statements of several shapes open twice with the
 * same values, and that refresh reloads rows without closing the dataset.
 */
#include "base/dados/uDM.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <optional>

// Which transaction each dataset and statement write runs in, and what is left after it ends.
class TransacaoDataSet : public TesteBanco
{
protected:
    // cds is opened on the empty table before each test, so each test starts browsing no rows.
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("CREATE TABLE T_LINHA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
        sql.setConexao(dm().sqlCon.nome());
        sql.setCommandText("SELECT * FROM T_LINHA ORDER BY ID");
        cds.setProvider(&sql);
        cds.open();
    }

    void insere(int id, const QString &nome = QStringLiteral("x"))
    {
        cds.append();
        cds.setValor("ID", id);
        cds.setValor("NOME", nome);
        cds.post();
    }

    // This walks the whole cursor and leaves cds at eof, so callers locate again before editing.
    QList<int> idsMostrados()
    {
        QList<int> ids;
        for (cds.first(); !cds.eof(); cds.next())
            ids << cds.valor("ID").toInt();
        return ids;
    }

    // The provider is declared before cds so it outlives it at destruction.
    SqlDataSet sql;
    ClientDataSet cds{"cdsLinha"};
};

TEST_F(TransacaoDataSet, insercaoDesfeitaDepoisDeUmaRecusadaNaoFica)
{
    insere(1);
    cds.append();
    cds.setValor("ID", 1); // duplicate key, same statement as the next inserts
    cds.setValor("NOME", "dup");
    // The refusal happens with no transaction in scope, and cancel drops the pending insert.
    EXPECT_THROW(cds.post(), ErroBanco);
    cds.cancel();
    {
        // The scope ends without commit, so rows 2 and 3 must vanish from both the table and the
        // dataset.
        Transacao t(banco());
        insere(2);
        insere(3);
    }
    // Only row 1 is left: the earlier refused insert must not make the later rolled-back inserts
    // stick.
    EXPECT_EQ(contaLinhas("T_LINHA"), 1);
    EXPECT_EQ(idsMostrados(), QList<int>{1});
}

TEST_F(TransacaoDataSet, gravacoesAvulsasDepoisDeUmaTransacaoGravada)
{
    {
        Transacao t(banco());
        insere(1);
        // After an explicit commit, the posts below run with no Transacao and must each be kept on
        // their own.
        t.commit();
    }
    insere(2);
    insere(3);
    ASSERT_TRUE(cds.locate("ID", 2));
    cds.edit();
    cds.setValor("NOME", "dois");
    cds.post();
    cds.remove();
    // Row 2 was edited and then removed, leaving rows 1 and 3.
    EXPECT_EQ(contaLinhas("T_LINHA"), 2);
    EXPECT_EQ(contaLinhas("T_LINHA", "ID = 3"), 1);
}

// How the caller's transaction ends without keeping its work.
enum class Desfecho { SemCommit, CommitComParteDesfeita };

class DataSetAposDesfazer : public TransacaoDataSet, public testing::WithParamInterface<Desfecho>
{
};

TEST_P(DataSetAposDesfazer, mostraOQueOBancoGuarda)
{
    insere(1, "um");
    insere(2, "dois");
    SqlDataSet sqlOutro(dm().sqlCon.nome(), "SELECT * FROM T_LINHA ORDER BY ID");
    // apagado is allocated on the heap only so the body can delete it partway through the
    // transaction.
    auto *apagado = new ClientDataSet("cdsApagado");
    apagado->setProvider(&sqlOutro);
    apagado->open();
    {
        // Inside the transaction the test edits row 1, removes row 2, inserts row 3, and inserts
        // row 4 through a second dataset. None of it may stay.
        Transacao t(banco());
        ASSERT_TRUE(cds.locate("ID", 1));
        cds.edit();
        cds.setValor("NOME", "mudou");
        cds.post();
        cds.locate("ID", 2);
        cds.remove();
        insere(3);
        apagado->append();
        apagado->setValor("ID", 4);
        apagado->post();
        delete apagado; // gone before the rollback reaches it
        cds.edit();     // left editing when the rollback comes
        if (GetParam() == Desfecho::CommitComParteDesfeita) {
            cds.cancel();
            cds.append();
            cds.setValor("ID", 1); // refused: the transaction is doomed
            EXPECT_THROW(cds.post(), ErroBanco);
            cds.cancel();
            // The commit is expected to throw after the refused statement, so this path also ends
            // without keeping the work.
            EXPECT_THROW(t.commit(), ErroBanco);
        }
    }
    // Afterwards the table holds rows 1 and 2 again. cds, which was left editing, must be back to
    // browsing and show the original values.
    EXPECT_EQ(contaLinhas("T_LINHA"), 2);
    EXPECT_EQ(cds.estado(), ClientDataSet::Estado::Navegando);
    EXPECT_EQ(idsMostrados(), (QList<int>{1, 2}));
    ASSERT_TRUE(cds.locate("ID", 1));
    EXPECT_EQ(cds.valor("NOME").toString(), "um");
    // Editing again finds the rows as they are.
    cds.edit();
    cds.setValor("NOME", "UM");
    cds.post();
    EXPECT_EQ(contaLinhas("T_LINHA", "NOME = 'UM'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Desfechos,
                         DataSetAposDesfazer,
                         testing::Values(Desfecho::SemCommit, Desfecho::CommitComParteDesfeita));

TEST_F(TransacaoDataSet, indiceUnicoSobreRepetidosFalhaNoCommit)
{
    // Two equal X values make a unique index impossible, so the CREATE, run with no transaction in
    // scope, must fail.
    executa("CREATE TABLE T_DUP (X INTEGER)");
    executa("INSERT INTO T_DUP (X) VALUES (1)");
    executa("INSERT INTO T_DUP (X) VALUES (1)");
    Consulta avulsa(banco(), "CREATE UNIQUE INDEX T_DUP_X ON T_DUP (X)");
    EXPECT_THROW(avulsa.executa(), ErroBanco);
    {
        Consulta indices(banco(),
                         "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'T_DUP_X'");
        // The count in the index catalogue confirms that the failed CREATE left no index behind.
        EXPECT_EQ(indices.escalar().toInt(), 0);
    }
    // The refused transaction is gone from the engine too: only the one asking is active.
    Consulta ativas(banco(),
                    "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = "
                    "CURRENT_CONNECTION AND MON$STATE = 1");
    EXPECT_EQ(ativas.escalar().toInt(), 1);
    // And the table it held can be changed at once.
    executa("DELETE FROM T_DUP");
    executa("DROP TABLE T_DUP");
}

TEST_F(TransacaoDataSet, consultaRodaNaTransacaoDaExecucao)
{
    // Both statements are prepared once and reused, so each execution must use the transaction
    // current at that moment.
    Consulta insercao(banco(), "INSERT INTO T_LINHA (ID) VALUES (:id)");
    Consulta conta(banco(), "SELECT COUNT(*) FROM T_LINHA");
    insercao.bind("id", 1);
    insercao.executa();
    EXPECT_EQ(insercao.linhasAfetadas(), 1);
    EXPECT_EQ(conta.escalar().toInt(), 1);
    {
        Transacao t(banco());
        insercao.bind("id", 2);
        insercao.executa();
        EXPECT_EQ(conta.escalar().toInt(), 2); // sees the transaction's own row
    }
    // After the uncommitted scope ID 2 is gone, and ID 3 is kept on its own, so the count is 2
    // (IDs 1 and 3).
    insercao.bind("id", 3);
    insercao.executa();
    EXPECT_EQ(conta.escalar().toInt(), 2);
    EXPECT_EQ(contaLinhas("T_LINHA", "ID = 2"), 0);
}

TEST_F(TransacaoDataSet, updateReturningAvulsoDaALinhaEGrava)
{
    executa("CREATE TABLE T_NUMERO (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)");
    executa("INSERT INTO T_NUMERO (ID, N) VALUES (1, 5)");
    // RETURNING makes the update yield a row, so each escalar both runs the update and reads the
    // new N: 5 to 6, then 6 to 7.
    Consulta c(banco(), "UPDATE T_NUMERO SET N = N + 1 WHERE ID = :id RETURNING N");
    c.bind("id", 1);
    EXPECT_EQ(c.escalar().toInt(), 6);
    EXPECT_EQ(c.escalar().toInt(), 7);
    // Both increments are in the table without any commit call.
    EXPECT_EQ(contaLinhas("T_NUMERO", "N = 7"), 1);
}

// ---------------------------------------------------------------------------------------------

struct CasoExato
{
    // The column gets antes through a literal INSERT and is then changed to depois. Each pair sits
    // at the edge of that column's declared precision or scale.
    const char *coluna;
    const char *antes;
    const char *depois;
};

class ValorExato : public TesteBanco, public testing::WithParamInterface<CasoExato>
{
protected:
    // The engine casts the value to VARCHAR, so the stored digits arrive as text. A failed read
    // gives "?", which makes the comparison fail visibly.
    QString lido(int id)
    {
        QSqlQuery q(banco());
        q.prepare(QStringLiteral("SELECT CAST(%1 AS VARCHAR(40)) FROM T_EXATO WHERE ID = :id")
                      .arg(GetParam().coluna));
        q.bindValue(":id", id);
        if (!q.exec() || !q.next())
            return "?";
        return q.value(0).toString();
    }
};

TEST_P(ValorExato, alteraEInsereSemPerderDigitos)
{
    const CasoExato &c = GetParam();
    executa("CREATE TABLE T_EXATO (ID INTEGER NOT NULL PRIMARY KEY, V2 NUMERIC(18,2), "
            "V4 NUMERIC(18,4), V8 NUMERIC(18,8), V3 NUMERIC(9,3))");
    executa(QStringLiteral("INSERT INTO T_EXATO (ID, %1) VALUES (1, %2)").arg(c.coluna, c.antes));
    SqlDataSet sql(dm().sqlCon.nome(), "SELECT * FROM T_EXATO ORDER BY ID");
    ClientDataSet cds("cdsExato");
    cds.setProvider(&sql); // the changed value is part of the WHERE
    cds.open();
    cds.edit();
    cds.setValor(c.coluna, QString(c.depois));
    cds.post();
    EXPECT_EQ(lido(1), c.depois);
    cds.append();
    cds.setValor("ID", 2);
    cds.setValor(c.coluna, QString(c.antes));
    cds.post();
    EXPECT_EQ(lido(2), c.antes);
    // Closing and reopening makes row 2 come from the database, and last() selects it because the
    // rows are ordered by ID.
    cds.close();
    cds.open();
    cds.last();
    cds.edit(); // on the new row, found by its exact value again
    cds.setValor(c.coluna, QString(c.depois));
    cds.post();
    EXPECT_EQ(lido(2), c.depois);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Colunas, ValorExato, testing::Values(
    CasoExato{"V2", "99999999999999.99",   "-99999999999999.99"},
    CasoExato{"V2", "-99999999999999.99",  "0.01"},
    CasoExato{"V4", "99999999999999.9999", "12345678901234.5678"},
    CasoExato{"V8", "9999999999.99999999", "0.00000001"},
    CasoExato{"V8", "-1234567890.12345678", "1234567890.12345679"},
    CasoExato{"V3", "999999.999",          "-0.001"}));
// clang-format on

// ---------------------------------------------------------------------------------------------

// Two users on one row: the one who posts second is told the row changed, whether the first
// one's change made the row vanish from the WHERE or the engine refused the write as a conflict.
class DoisUsuarios : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    // The second connection is closed here, so it goes even when the test stops partway.
    void TearDown() override
    {
        fechaConexao(QStringLiteral("segundoUsuario"));
        TesteBanco::TearDown();
    }
};

TEST_P(DoisUsuarios, segundoAGravarEAvisado)
{
    const bool transacaoAntes = GetParam(); // the second user's snapshot predates the change
    executa("CREATE TABLE T_LINHA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
    executa("INSERT INTO T_LINHA (ID, NOME) VALUES (1, 'um')");
    ParametrosBanco p;
    p.database = caminhoBanco();
    p.usuario = banco().userName();
    p.senha = banco().password();
    // A second connection to the same database with the same credentials plays the second user.
    QSqlDatabase outra = abreConexao(QStringLiteral("segundoUsuario"), p);
    {
        SqlDataSet sql1(dm().sqlCon.nome(), "SELECT * FROM T_LINHA");
        SqlDataSet sql2(QStringLiteral("segundoUsuario"), "SELECT * FROM T_LINHA");
        ClientDataSet primeiro("cdsPrimeiro"), segundo("cdsSegundo");
        // primeiro updates in SoChave mode and segundo in WhereChanged mode, so segundo's write
        // can stop matching once primeiro has changed NOME.
        primeiro.setProvider(&sql1, ClientDataSet::ModoAtualizacao::SoChave);
        segundo.setProvider(&sql2, ClientDataSet::ModoAtualizacao::WhereChanged);
        primeiro.open();
        segundo.open();
        std::optional<Transacao> t;
        // With true, the second connection starts its transaction before primeiro's change, which
        // per the class comment makes the engine refuse segundo's write as a conflict.
        if (transacaoAntes)
            t.emplace(outra);
        primeiro.edit();
        primeiro.setValor("NOME", "primeiro");
        primeiro.post();
        segundo.edit();
        segundo.setValor("NOME", "segundo");
        try {
            segundo.post();
            ADD_FAILURE() << "the second post went through";
        } catch (const ErroBanco &e) {
            EXPECT_EQ(e.texto(), "Registro não encontrado ou alterado por outro usuário");
        }
        // The refusal keeps segundo editing with its new value.
        EXPECT_EQ(segundo.estado(), ClientDataSet::Estado::Editando);
    }
    // This drops the local handle before TearDown closes the connection by name.
    outra = QSqlDatabase();
    EXPECT_EQ(contaLinhas("T_LINHA", "NOME = 'primeiro'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Momentos, DoisUsuarios, testing::Bool());

// Statements of every shape open and show their rows; those that can be nested read scaled
// numbers digit for digit.
struct CasoLeitura
{
    const char *sql;
    const char *valor; // VALOR of the row, as read; null when it cannot be nested
};

class LeituraExata : public TesteBanco, public testing::WithParamInterface<CasoLeitura>
{
};

TEST_P(LeituraExata, abreEMostraOValor)
{
    executa("CREATE TABLE T_VALOR (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(18,2))");
    executa("INSERT INTO T_VALOR (ID, VALOR) VALUES (7, 99999999999999.99)");
    executa("INSERT INTO T_VALOR (ID, VALOR) VALUES (8, 10.50)");
    SqlDataSet sql(dm().sqlCon.nome(), GetParam().sql);
    sql.setParam("ID", 7);
    ClientDataSet cds("cdsValor");
    cds.setProvider(&sql);
    for (int vez = 0; vez < 2; ++vez) { // the second open takes what the first one learnt
        cds.close();
        cds.open();
        // Every case yields two rows: ID >= 7 matches 7 and 8, and the self-join pairs each row
        // with itself.
        ASSERT_EQ(cds.recordCount(), 2);
        cds.first();
        EXPECT_EQ(cds.valor("ID").toInt(), 7);
        // Cases with no expected text only check that VALOR was read at all.
        if (GetParam().valor)
            EXPECT_EQ(cds.valor("VALOR").toString(), GetParam().valor);
        else
            EXPECT_FALSE(cds.valor("VALOR").isNull());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Comandos, LeituraExata, testing::Values(
    CasoLeitura{"SELECT * FROM T_VALOR ORDER BY ID", "99999999999999.99"},
    CasoLeitura{"select ID, VALOR from T_VALOR where ID >= :ID order by VALOR desc", "99999999999999.99"},
    CasoLeitura{"SELECT A.ID, B.VALOR, B.ID FROM T_VALOR A JOIN T_VALOR B ON B.ID = A.ID ORDER BY 1",
                nullptr}, // repeated names
    CasoLeitura{"SELECT * FROM T_VALOR ORDER BY ID WITH LOCK", nullptr}));
// clang-format on

TEST_F(TransacaoDataSet, refreshMostraOBancoSemFecharOConjunto)
{
    insere(1);
    insere(2);
    cds.locate("ID", 2);
    // Row 3 is inserted behind the dataset's back, so only refresh can make it appear.
    executa("INSERT INTO T_LINHA (ID, NOME) VALUES (3, 'de outro')");
    int fechamentos = 0;
    cds.eventos().afterClose = [&fechamentos](ClientDataSet &) {
        ++fechamentos;
    };
    // refresh is expected to reload with no afterClose and to keep the cursor on ID 2.
    cds.refresh();
    EXPECT_TRUE(cds.ativo());
    EXPECT_EQ(cds.estado(), ClientDataSet::Estado::Navegando);
    EXPECT_EQ(fechamentos, 0);
    EXPECT_EQ(cds.valor("ID").toInt(), 2); // stays on the row it was on
    EXPECT_EQ(idsMostrados(), (QList<int>{1, 2, 3}));
    // And it still writes.
    cds.locate("ID", 3);
    cds.edit();
    cds.setValor("NOME", "meu");
    cds.post();
    EXPECT_EQ(contaLinhas("T_LINHA", "NOME = 'meu'"), 1);
}
