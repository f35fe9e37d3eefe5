#include "base/dados/uDM.h"
#include "db/PontoSalvamento.h"
#include "db/Transacao.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

namespace {

class PontoSalvamentoTeste : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("CREATE TABLE T_ITEM (ID INTEGER NOT NULL PRIMARY KEY)");
    }

    void insere(int id)
    {
        QSqlQuery q(banco());
        ASSERT_TRUE(q.prepare("INSERT INTO T_ITEM (ID) VALUES (:id)"));
        q.bindValue(":id", id);
        ASSERT_TRUE(q.exec());
    }

    // A named operation of its own guard that fails after writing: its guard dooms the outer one.
    void operacaoQueFalha(int id)
    {
        try {
            Transacao t(banco());
            insere(id);
            throw ErroBanco("recusada");
        } catch (const ErroBanco &) {
        }
    }

    QList<int> ids()
    {
        QList<int> r;
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec("SELECT ID FROM T_ITEM ORDER BY ID"));
        while (q.next())
            r.append(q.value(0).toInt());
        return r;
    }
};

enum class Fim { Libera, Desfaz, Abandona };

struct CasoPonto
{
    const char *nome;
    bool falhaAntes;  // a part failed before the savepoint was set
    bool falhaDentro; // a part failed while it was open
    Fim fim;
    bool commitFalha;
    QList<int> linhas; // kept after the outer commit
};

class PontoSalvamentoCasos : public PontoSalvamentoTeste,
                             public testing::WithParamInterface<CasoPonto>
{
};

} // namespace

// Row 1 before the savepoint, 2 (and the failed part's 20) inside it, 3 after it.
TEST_P(PontoSalvamentoCasos, desfazSoAUnidade)
{
    const CasoPonto &c = GetParam();
    bool falhou = false;
    try {
        Transacao externa(banco());
        insere(1);
        if (c.falhaAntes)
            operacaoQueFalha(10);
        {
            PontoSalvamento ponto(banco());
            insere(2);
            if (c.falhaDentro)
                operacaoQueFalha(20);
            if (c.fim == Fim::Libera)
                ponto.libera();
            else if (c.fim == Fim::Desfaz)
                ponto.desfaz();
        }
        insere(3);
        externa.commit();
    } catch (const ErroBanco &) {
        falhou = true;
    }
    EXPECT_EQ(falhou, c.commitFalha);
    EXPECT_EQ(ids(), c.linhas);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, PontoSalvamentoCasos,
    testing::Values(
        CasoPonto{"liberadoGuarda",            false, false, Fim::Libera,   false, {1, 2, 3}},
        CasoPonto{"desfeitoSomeSoAUnidade",    false, false, Fim::Desfaz,   false, {1, 3}},
        CasoPonto{"abandonadoDesfaz",          false, false, Fim::Abandona, false, {1, 3}},
        CasoPonto{"falhaDesfeitaNaoCondena",   false, true,  Fim::Desfaz,   false, {1, 3}},
        CasoPonto{"falhaAbandonadaNaoCondena", false, true,  Fim::Abandona, false, {1, 3}},
        CasoPonto{"falhaLiberadaCondena",      false, true,  Fim::Libera,   true,  {}},
        CasoPonto{"falhaAnteriorSegueCondenando", true, false, Fim::Desfaz, true,  {}}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

TEST_F(PontoSalvamentoTeste, aninhados)
{
    {
        Transacao t(banco());
        insere(1);
        PontoSalvamento fora(banco());
        insere(2);
        {
            PontoSalvamento dentro(banco());
            insere(3);
            operacaoQueFalha(30);
            dentro.desfaz();
        }
        insere(4);
        fora.libera();
        t.commit();
    }
    EXPECT_EQ(ids(), (QList<int>{1, 2, 4}));

    // Undoing the outer one takes the released inner one with it.
    {
        Transacao t(banco());
        PontoSalvamento fora(banco());
        insere(5);
        PontoSalvamento dentro(banco());
        insere(6);
        dentro.libera();
        fora.desfaz();
        t.commit();
    }
    EXPECT_EQ(ids(), (QList<int>{1, 2, 4}));
}

TEST_F(PontoSalvamentoTeste, exigeTransacaoAberta)
{
    EXPECT_THROW(PontoSalvamento{banco()}, Erro);

    // One set in a transaction that has ended has nothing to roll back to.
    std::optional<PontoSalvamento> ponto;
    {
        Transacao t(banco());
        ponto.emplace(banco());
        insere(1);
        t.commit();
    }
    Transacao outra(banco());
    EXPECT_THROW(ponto->desfaz(), ErroBanco);
    outra.commit();
    EXPECT_EQ(ids(), QList<int>{1});
}

// Callbacks registered while the savepoint was open run when it is undone, once; those of
// before it wait for the whole transaction.
TEST_F(PontoSalvamentoTeste, avisosDesdeOPonto)
{
    QStringList chamados;
    const QString conexao = banco().connectionName();
    {
        Transacao t(banco());
        Transacao::aoDesfazer(conexao, [&] { chamados << "antes"; });
        {
            PontoSalvamento desfeito(banco());
            Transacao::aoDesfazer(conexao, [&] { chamados << "desfeito"; });
            desfeito.desfaz();
        }
        EXPECT_EQ(chamados, QStringList{"desfeito"});
        PontoSalvamento liberado(banco());
        Transacao::aoDesfazer(conexao, [&] { chamados << "liberado"; });
        liberado.libera();
        EXPECT_EQ(chamados, QStringList{"desfeito"});
    }
    EXPECT_EQ(chamados, (QStringList{"desfeito", "antes", "liberado"}));
}
