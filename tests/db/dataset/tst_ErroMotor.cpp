// The engine's refusals a user meets in normal work, as every statement reports them: a taken
// key and a row another connection changed come back in the program's words (the same through a
// plain statement and through a dataset), with the engine's text kept for ERRO.LOG only.
#include "base/dados/uDM.h"
#include "db/Banco.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>
#include <QSqlQuery>

#include <functional>

namespace {

class ErroMotorTeste : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("CREATE TABLE T_CHAVE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
        executa("INSERT INTO T_CHAVE VALUES (1, 'um')");
    }
    QString erroLog() const
    {
        QFile f(arquivo(QStringLiteral("ERRO.LOG")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // What f throws, as a user would see it and as the log keeps it.
    static ErroMotor lanca(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const ErroMotor &e) {
            return e;
        }
        ADD_FAILURE() << "no ErroMotor";
        return ErroMotor(ErroMotor::Tipo::Conflito, {}, {});
    }
};

TEST_F(ErroMotorTeste, chaveTomadaNaConsultaENoConjunto)
{
    Consulta c(banco(), QStringLiteral("INSERT INTO T_CHAVE (ID, NOME) VALUES (:id, 'dois')"));
    c.bind(QStringLiteral("id"), 1);
    const ErroMotor e = lanca([&] { c.executa(); });
    EXPECT_EQ(e.tipo(), ErroMotor::Tipo::ChaveDuplicada);
    EXPECT_EQ(e.texto(), textoChaveDuplicada());
    EXPECT_TRUE(e.textoMotor().contains(QLatin1String("PRIMARY or UNIQUE KEY"))) << e.what();
    EXPECT_TRUE(chaveDuplicada(e));

    SqlDataSet sql(dm().sqlCon.nome(), QStringLiteral("SELECT * FROM T_CHAVE"));
    ClientDataSet cds(QStringLiteral("cdsChave"));
    cds.setProvider(&sql);
    cds.open();
    cds.append();
    cds.setValor(QStringLiteral("ID"), 1);
    const ErroMotor d = lanca([&] { cds.post(); });
    cds.cancel();
    EXPECT_EQ(d.texto(), textoChaveDuplicada());

    // The engine's words went to the log, once per refusal, and into no text a box shows.
    const QString log = erroLog();
    EXPECT_EQ(log.count(QLatin1String("Banco de dados - ERRO: ")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QLatin1String("PRIMARY or UNIQUE KEY")), 2) << log.toStdString();
}

// A fetch the engine refuses is a failure, never the end of the rows.
TEST_F(ErroMotorTeste, leituraRecusadaNaoEhFimDasLinhas)
{
    Consulta c(banco(), QStringLiteral("SELECT CAST(NOME AS INTEGER) FROM T_CHAVE WHERE ID = :id"));
    c.bind(QStringLiteral("id"), 1);
    c.executa();
    EXPECT_THROW(c.proximo(), ErroBanco);
}

TEST_F(ErroMotorTeste, linhaAlteradaPorOutraConexao)
{
    // The program's transaction reads the row; another connection changes it and commits; the
    // program's change of the same row then meets the engine's update conflict.
    const QString outra = QStringLiteral("outra_conexao");
    ParametrosBanco p;
    p.database = caminhoBanco();
    {
        QSqlDatabase db2 = abreConexao(outra, p);
        Transacao t(banco());
        Consulta le(banco(), QStringLiteral("SELECT NOME FROM T_CHAVE WHERE ID = 1"));
        EXPECT_EQ(le.escalar().toString(), QStringLiteral("um"));
        QSqlQuery q(db2);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE T_CHAVE SET NOME = 'outro' WHERE ID = 1")));
        Consulta muda(banco(), QStringLiteral("UPDATE T_CHAVE SET NOME = 'meu' WHERE ID = 1"));
        const ErroMotor e = lanca([&] { muda.executa(); });
        EXPECT_EQ(e.tipo(), ErroMotor::Tipo::Conflito);
        EXPECT_EQ(e.texto(), textoAlteradoPorOutro());
        EXPECT_TRUE(conflitoConcorrente(e));
    }
    fechaConexao(outra);
    EXPECT_TRUE(erroLog().contains(QLatin1String("update conflicts with concurrent update")))
        << erroLog().toStdString();

    // A save of derived values run on its own is tried again and lands once the other is done.
    int tentativas = 0;
    repeteEmConflito(banco(), [&] {
        if (++tentativas < 3)
            throw ErroMotor(ErroMotor::Tipo::Conflito, textoAlteradoPorOutro(), {});
    });
    EXPECT_EQ(tentativas, 3);
    // One that never lands gives up with the program's message, after a few tries.
    tentativas = 0;
    const ErroMotor desiste = lanca([&] {
        repeteEmConflito(banco(), [&] {
            ++tentativas;
            throw ErroMotor(ErroMotor::Tipo::Conflito, textoAlteradoPorOutro(), {});
        });
    });
    EXPECT_EQ(tentativas, TentativasEmConflito);
    EXPECT_EQ(desiste.texto(), textoGraveNovamente());
    // Inside a caller's transaction it runs once: the caller decides.
    tentativas = 0;
    {
        Transacao t(banco());
        EXPECT_THROW(repeteEmConflito(banco(),
                                      [&] {
                                          ++tentativas;
                                          throw ErroMotor(ErroMotor::Tipo::Conflito,
                                                          textoAlteradoPorOutro(),
                                                          {});
                                      }),
                     ErroMotor);
    }
    EXPECT_EQ(tentativas, 1);
}

} // namespace
