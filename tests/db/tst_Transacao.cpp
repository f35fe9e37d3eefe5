#include "base/dados/uDM.h"
#include "db/Transacao.h"
#include "platform/Erros.h"
#include "platform/Progresso.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

// How the inner guard of two nested ones ends.
enum class FimInterna {
    Commit,
    SemCommit,      // left without commit, no error
    FalhaTratada,   // its work failed and the caller caught the error before the outer commit
    FalhaAtravessa, // the error goes through both guards
};

struct CasoAninhada
{
    const char *nome;
    FimInterna fim;
    bool externaFalha; // the outer commit (or the error through it) reaches the caller
    int linhas;        // rows kept of the three written
};

class TransacaoAninhada : public TesteBanco, public testing::WithParamInterface<CasoAninhada>
{
protected:
    void insere(int id)
    {
        QSqlQuery q(banco());
        ASSERT_TRUE(q.prepare("INSERT INTO T_ITEM (ID) VALUES (:id)"));
        q.bindValue(":id", id);
        ASSERT_TRUE(q.exec());
    }
};

TEST_P(TransacaoAninhada, tudoOuNada)
{
    const CasoAninhada &c = GetParam();
    executa("CREATE TABLE T_ITEM (ID INTEGER NOT NULL PRIMARY KEY)");
    bool falhou = false;
    try {
        Transacao externa(banco());
        // While a transaction is open the user's input waits; a nested guard keeps it so.
        EXPECT_TRUE(entradaRetida());
        insere(1);
        try {
            Transacao interna(banco());
            insere(2);
            if (c.fim == FimInterna::Commit)
                interna.commit();
            if (c.fim == FimInterna::FalhaTratada || c.fim == FimInterna::FalhaAtravessa)
                throw ErroBanco("falha da parte interna");
        } catch (const ErroBanco &) {
            if (c.fim != FimInterna::FalhaTratada)
                throw;
        }
        insere(3);
        externa.commit();
    } catch (const ErroBanco &) {
        falhou = true;
    }
    EXPECT_EQ(falhou, c.externaFalha);
    EXPECT_EQ(contaLinhas("T_ITEM"), c.linhas);
    // Committed or rolled back, the input is let through again.
    EXPECT_FALSE(entradaRetida());

    // What went wrong belongs to that transaction only: the next one on the connection commits.
    {
        Transacao seguinte(banco());
        insere(9);
        seguinte.commit();
    }
    EXPECT_EQ(contaLinhas("T_ITEM"), c.linhas + 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, TransacaoAninhada,
    testing::Values(
        CasoAninhada{"internaGravada",     FimInterna::Commit,         false, 3},
        CasoAninhada{"internaAbandonada",  FimInterna::SemCommit,      true,  0},
        CasoAninhada{"falhaInternaTratada", FimInterna::FalhaTratada,  true,  0},
        CasoAninhada{"falhaAtravessaAsDuas", FimInterna::FalhaAtravessa, true, 0}),
    [](const auto &i) { return i.param.nome; });
// clang-format on
