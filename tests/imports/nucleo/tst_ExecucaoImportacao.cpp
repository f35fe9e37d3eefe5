// The import run over a real database: each unit writes a row of T_ITEM under its sheet row
// number and ends one way or another; the rows left, the counts and the refusals are checked.
#include "base/dados/uDM.h"
#include "db/Banco.h"
#include "imports/nucleo/ExecucaoImportacao.h"
#include "records/nucleo/GravacaoRegistro.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <csignal>

namespace {

enum class Unidade {
    Mantida,
    Recusada,     // throws RecusaUnidade
    ErroOperacao, // a named operation of the record core refuses its statement (ErroBanco)
    ErroGeral,    // any other error
    PerdeConexao, // the server drops the connection under the unit
    FalhaCommit,  // kept, but its row makes the commit of its block fail
};

enum class Fim { Conclui, Interrompida };

struct CasoExecucao
{
    const char *nome;
    int porConfirmacao;
    QList<Unidade> unidades; // sheet rows 1, 2, ...
    Fim fim;
    QList<int> linhas; // T_ITEM rows left
    int importadas;
    QList<int> recusadas;    // sheet rows listed as refused
    const char *motivo = ""; // the start of the stop's text, in the program's words
};

class ExecucaoImportacaoTeste : public TesteBanco
{
protected:
    void TearDown() override
    {
        QSqlDatabase::database(QStringLiteral("derruba"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("derruba"));
        TesteBanco::TearDown();
    }

    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("CREATE TABLE T_ITEM (ID INTEGER NOT NULL PRIMARY KEY)");
        // A commit that holds a row from 900 up is refused by the database.
        executa("CREATE EXCEPTION E_TESTE_CONFIRMA 'confirmação recusada'");
        executa("CREATE TRIGGER TG_TESTE_CONFIRMA ON TRANSACTION COMMIT AS BEGIN "
                "IF (EXISTS (SELECT 1 FROM T_ITEM WHERE ID >= 900)) THEN "
                "EXCEPTION E_TESTE_CONFIRMA; END");
        RegistroDados r;
        r.id = QStringLiteral("R0");
        gravaRegistro(banco(), ladoRAS(), r);
    }

    void insere(int id)
    {
        QSqlQuery q(banco());
        ASSERT_TRUE(q.prepare("INSERT INTO T_ITEM (ID) VALUES (:id)"));
        q.bindValue(":id", id);
        ASSERT_TRUE(q.exec());
    }

    // A connection of its own ends the run's attachment, as a server shutting it down would.
    void derrubaConexao()
    {
        QSqlQuery id(banco());
        ASSERT_TRUE(id.exec("SELECT CURRENT_CONNECTION FROM RDB$DATABASE") && id.next());
        QSqlDatabase outra = QSqlDatabase::cloneDatabase(banco(), QStringLiteral("derruba"));
        ASSERT_TRUE(outra.open()) << outra.lastError().text().toStdString();
        QSqlQuery q(outra);
        ASSERT_TRUE(q.prepare("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :id"));
        q.bindValue(":id", id.value(0));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Read on a connection of its own: the run's one may have been dropped.
    QList<int> ids()
    {
        QList<int> r;
        QSqlDatabase outra = QSqlDatabase::database(QStringLiteral("derruba"), false);
        if (!outra.isValid())
            outra = QSqlDatabase::cloneDatabase(banco(), QStringLiteral("derruba"));
        if (!outra.isOpen()) {
            EXPECT_TRUE(outra.open());
        }
        QSqlQuery q(outra);
        EXPECT_TRUE(q.exec("SELECT ID FROM T_ITEM ORDER BY ID"))
            << q.lastError().text().toStdString();
        while (q.next())
            r.append(q.value(0).toInt());
        return r;
    }

    void executaUnidade(Unidade u, int linha, QList<int> &estado)
    {
        estado.append(linha);
        switch (u) {
        case Unidade::Mantida:
            insere(linha);
            break;
        case Unidade::Recusada:
            insere(linha);
            throw RecusaUnidade({QStringLiteral("motivo %1").arg(linha), QStringLiteral("outro")});
        case Unidade::ErroOperacao: {
            insere(linha);
            RegistroDados repetido;
            repetido.id = QStringLiteral("R0");
            gravaRegistro(banco(), ladoRAS(), repetido);
            break;
        }
        case Unidade::ErroGeral:
            insere(linha);
            throw Erro(QStringLiteral("falha geral"));
        case Unidade::PerdeConexao:
            insere(linha);
            derrubaConexao();
            break;
        case Unidade::FalhaCommit:
            insere(900 + linha);
            break;
        }
    }
};

class ExecucaoImportacaoCasos : public ExecucaoImportacaoTeste,
                                public testing::WithParamInterface<CasoExecucao>
{
};

} // namespace

TEST_P(ExecucaoImportacaoCasos, unidades)
{
    const CasoExecucao &c = GetParam();
    ExecucaoImportacao exec(banco(), {QStringLiteral("ImportarTeste"), c.porConfirmacao});
    ASSERT_TRUE(exec.iniciada());
    exec.inicia(c.unidades.size(), QStringLiteral("Importando"));
    QList<int> estado;
    QList<int> mantidas;
    Fim fim = Fim::Conclui;
    try {
        for (int i = 0; i < c.unidades.size(); ++i) {
            const int linha = i + 1;
            if (exec.unidade(
                    linha, estado, [&](QList<int> &e) { executaUnidade(c.unidades[i], linha, e); }))
                mantidas << linha;
        }
        exec.conclui();
    } catch (const ImportacaoInterrompida &e) {
        fim = Fim::Interrompida;
        // What stayed and the last unit that went in, the engine's words left out of it.
        EXPECT_EQ(e.mantidas(), c.importadas);
        const QString ultima =
            c.linhas.isEmpty() ? QString() : QStringLiteral("linha %1").arg(c.linhas.last());
        EXPECT_EQ(e.ultima(), ultima);
        EXPECT_TRUE(e.motivo().startsWith(QString::fromUtf8(c.motivo))) << e.texto().toStdString();
        EXPECT_TRUE(c.linhas.isEmpty()
                        ? e.texto().endsWith("nada foi mantido.")
                        : e.texto().endsWith(QStringLiteral("%1 importado(s) e mantido(s), "
                                                            "o último gravado: %2.")
                                                 .arg(c.importadas)
                                                 .arg(ultima)))
            << e.texto().toStdString();
        EXPECT_FALSE(e.texto().contains("E_TESTE_CONFIRMA")) << e.texto().toStdString();
    }
    EXPECT_EQ(fim, c.fim);
    EXPECT_EQ(exec.importadas(), c.importadas);
    QList<int> recusadas;
    for (const UnidadeRecusada &r : exec.recusas()) {
        recusadas << r.linha;
        EXPECT_FALSE(r.motivos.isEmpty()) << r.linha;
        if (c.unidades[r.linha - 1] == Unidade::Recusada) {
            EXPECT_EQ(r.motivos, QStringList({QStringLiteral("motivo %1").arg(r.linha), "outro"}));
        }
    }
    EXPECT_EQ(recusadas, c.recusadas);
    EXPECT_EQ(exec.recusadas(), c.recusadas.size());
    // The run's state holds what the kept units did, never what a refused one did.
    EXPECT_EQ(estado, mantidas);
    if (c.fim == Fim::Interrompida) {
        // The bar is closed before the caller shows the error, and the run stays ended.
        EXPECT_FALSE(andamento.barraAberta());
        EXPECT_THROW(exec.unidade(99, [] {}), Erro);
    }
    EXPECT_FALSE(andamento.barraAberta());
    EXPECT_EQ(ids(), c.linhas);
}

using U = Unidade;
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, ExecucaoImportacaoCasos,
    testing::Values(
        CasoExecucao{"recusasNaoInterrompem", 2, {U::Mantida, U::Recusada, U::ErroOperacao, U::Mantida, U::Mantida},
                     Fim::Conclui, {1, 4, 5}, 3, {2, 3}},
        CasoExecucao{"umaPorConfirmacao", 1, {U::Mantida, U::Recusada, U::Mantida},
                     Fim::Conclui, {1, 3}, 2, {2}},
        CasoExecucao{"erroGeralMantemBlocosConfirmados", 2, {U::Mantida, U::Mantida, U::Mantida, U::ErroGeral, U::Mantida},
                     Fim::Interrompida, {1, 2}, 2, {}, "falha geral"},
        CasoExecucao{"conexaoPerdida", 2, {U::Mantida, U::Mantida, U::Mantida, U::PerdeConexao, U::Mantida},
                     Fim::Interrompida, {1, 2}, 2, {}, "A conexão com o banco de dados foi perdida."},
        CasoExecucao{"commitRecusado", 2, {U::Mantida, U::Mantida, U::Mantida, U::FalhaCommit, U::Mantida},
                     Fim::Interrompida, {1, 2}, 2, {}, "A confirmação do bloco foi recusada."},
        CasoExecucao{"commitFinalRecusado", 10, {U::Mantida, U::Recusada, U::FalhaCommit},
                     Fim::Interrompida, {}, 0, {2}, "A confirmação do bloco foi recusada."}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

// The rows the transaction of a run dropped without conclui() leaves.
TEST_F(ExecucaoImportacaoTeste, abandonadaDesfazOBlocoAberto)
{
    {
        ExecucaoImportacao exec(banco(), {QStringLiteral("ImportarTeste"), 2});
        for (int linha = 1; linha <= 3; ++linha)
            EXPECT_TRUE(exec.unidade(linha, [&] { insere(linha); }));
    }
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
}

// What follows a commit sees the rows of that block committed, and is never run for a block
// that is rolled back.
TEST_F(ExecucaoImportacaoTeste, aoConfirmarDepoisDeCadaCommit)
{
    QList<QList<int>> vistos;
    {
        ExecucaoImportacao exec(banco(), {QStringLiteral("ImportarTeste"), 2, [&] {
                                              vistos << ids();
                                          }});
        for (int linha = 1; linha <= 5; ++linha)
            exec.unidade(linha, [&] { insere(linha); });
        EXPECT_EQ(vistos, (QList<QList<int>>{{1, 2}, {1, 2, 3, 4}}));
        exec.conclui();
    }
    EXPECT_EQ(vistos, (QList<QList<int>>{{1, 2}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}}));
    {
        ExecucaoImportacao exec(banco(), {QStringLiteral("ImportarTeste"), 2, [&] {
                                              vistos << ids();
                                          }});
        exec.unidade(6, [&] { insere(6); });
    }
    EXPECT_EQ(vistos.size(), 3);
}

// The caller's text with the counts so far; a refused row's notes go with it.
TEST_F(ExecucaoImportacaoTeste, progressoEAvisos)
{
    ExecucaoImportacao exec(banco(), {QStringLiteral("ImportarTeste"), 1000});
    exec.inicia(3, QStringLiteral("Recebendo Processos..."));
    exec.avanca(1, QStringLiteral("Recebendo linha 1 - 33%"));
    exec.unidade(1, [&] {
        exec.aviso(1, QStringLiteral("DI 12 ignorada"));
        exec.aviso(1, QStringLiteral("RE 34 ignorado"));
    });
    exec.avanca(2, QStringLiteral("Recebendo linha 2 - 66%"));
    exec.unidade(2, [&] {
        exec.aviso(2, QStringLiteral("DI 56 ignorada"));
        throw RecusaUnidade({QStringLiteral("recusada")});
    });
    exec.avanca(3, QStringLiteral("Recebendo linha 3 - 100%"));
    exec.conclui();

    EXPECT_EQ(andamento.resumo("inicia"), QStringList{"0/3 Recebendo Processos..."});
    EXPECT_EQ(andamento.resumo("avanca"),
              (QStringList{"1/3 Recebendo linha 1 - 33% - Importadas: 0 / Recusadas: 0",
                           "2/3 Recebendo linha 2 - 66% - Importadas: 1 / Recusadas: 0",
                           "3/3 Recebendo linha 3 - 100% - Importadas: 1 / Recusadas: 1"}));
    EXPECT_FALSE(andamento.barraAberta());
    ASSERT_EQ(exec.avisos().size(), 1);
    EXPECT_EQ(exec.avisos()[0].linha, 1);
    EXPECT_EQ(exec.avisos()[0].motivos, (QStringList{"DI 12 ignorada", "RE 34 ignorado"}));
}

// A second run of the same import while the first goes on does nothing; the name is free again
// once the first has ended.
TEST_F(ExecucaoImportacaoTeste, segundaExecucaoRecusada)
{
    {
        ExecucaoImportacao primeira(banco(), {QStringLiteral("ImportarTeste"), 1000});
        ASSERT_TRUE(primeira.iniciada());
        {
            ExecucaoImportacao segunda(banco(), {QStringLiteral("ImportarTeste"), 1000});
            EXPECT_FALSE(segunda.iniciada());
            EXPECT_THROW(segunda.unidade(1, [&] { insere(1); }), Erro);
            ExecucaoImportacao outra(banco(), {QStringLiteral("OutraImportacao"), 1000});
            EXPECT_TRUE(outra.iniciada());
        }
        EXPECT_TRUE(primeira.unidade(2, [&] { insere(2); }));
        primeira.conclui();
    }
    EXPECT_EQ(ids(), QList<int>{2});
    ExecucaoImportacao depois(banco(), {QStringLiteral("ImportarTeste"), 1000});
    EXPECT_TRUE(depois.iniciada());
}

// A question asked inside a unit: the unit's writes are undone, the kept units committed before
// the question is put (another connection sees them), and the unit runs again with the answer.
TEST_F(ExecucaoImportacaoTeste, perguntaSemTransacaoAberta)
{
    QList<QList<int>> vistosAoPerguntar;
    int execucoes = 0;
    ExecucaoImportacao::Opcoes opcoes{QStringLiteral("ImportarTeste"), 1000};
    opcoes.interlocutor = [&](const PerguntaImportacao &p) {
        EXPECT_EQ(p.texto, "sobrescrever?");
        vistosAoPerguntar << ids();
        return 1;
    };
    ExecucaoImportacao exec(banco(), opcoes);
    exec.unidade(1, [&] { insere(1); });
    exec.unidade(2, [&] { insere(2); });
    int resposta = -1;
    EXPECT_TRUE(exec.unidade(3, [&] {
        ++execucoes;
        insere(3);
        resposta =
            exec.pergunta({PerguntaImportacao::Tipo::SimNao, QStringLiteral("sobrescrever?")});
    }));
    // Outside a unit: the same, without running anything again.
    exec.unidade(4, [&] { insere(4); });
    EXPECT_EQ(exec.pergunta({PerguntaImportacao::Tipo::SimNao, QStringLiteral("sobrescrever?")}),
              1);
    exec.conclui();

    EXPECT_EQ(resposta, 1);
    EXPECT_EQ(execucoes, 2);
    EXPECT_EQ(vistosAoPerguntar, (QList<QList<int>>{{1, 2}, {1, 2, 3, 4}}));
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(exec.importadas(), 4);
}

// A unit the database refuses is listed in the program's words; the engine's text is in ERRO.LOG.
TEST_F(ExecucaoImportacaoTeste, recusaDoBancoComTextoDoPrograma)
{
    ExecucaoImportacao exec(banco(), {QStringLiteral("ImportarTeste"), 1000});
    exec.unidade(1, [&] { insere(1); });
    EXPECT_FALSE(exec.unidade(2, [&] {
        QSqlQuery q(banco());
        if (!q.exec("INSERT INTO T_ITEM (ID) VALUES (1)"))
            throw ErroBanco(q.lastError().text());
    }));
    exec.conclui();
    ASSERT_EQ(exec.recusas().size(), 1);
    EXPECT_EQ(exec.recusas()[0].motivos,
              QStringList{"Gravação recusada pelo banco de dados: registro já cadastrado (chave "
                          "repetida)"});
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(texto.contains("ImportarTeste - linha 2 - ERRO: ")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("PRIMARY or UNIQUE KEY", Qt::CaseInsensitive))
        << texto.toStdString();
}

namespace {
constexpr const char *variavelFilho = "PRAVENTUM_TESTE_FILHO_BANCO";
}

// The child of morteNoMeioDeixaORastro: a run of 3 units per commit that dies at its unit 8.
TEST(ExecucaoImportacaoFilho, importaEMorre)
{
    const QString caminho = qEnvironmentVariable(variavelFilho);
    if (caminho.isEmpty())
        GTEST_SKIP() << "run by morteNoMeioDeixaORastro only";
    ParametrosBanco p;
    p.database = caminho;
    QSqlDatabase db = abreConexao(QStringLiteral("filho"), p);
    ExecucaoImportacao exec(db, {QStringLiteral("ImportarTeste"), 3});
    for (int linha = 1; linha <= 10; ++linha)
        exec.unidade(linha, [&] {
            if (linha == 8)
                ::raise(SIGKILL);
            QSqlQuery q(db);
            q.prepare("INSERT INTO T_ITEM (ID) VALUES (:id)");
            q.bindValue(":id", linha);
            if (!q.exec())
                throw ErroBanco(q.lastError().text());
        });
}

// Killed halfway, a run leaves its committed blocks and IMPORTACAO.LOG names the last row of the
// last one.
TEST_F(ExecucaoImportacaoTeste, morteNoMeioDeixaORastro)
{
    dm().sqlCon.fecha(); // the child opens the file alone
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variavelFilho), caminhoBanco());
    // The child runs its one case whatever share of the cases this process was given.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    filho.setProcessEnvironment(env);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ExecucaoImportacaoFilho.importaEMorre")});
    ASSERT_TRUE(filho.waitForFinished(120000));
    EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAll().toStdString();
    dm().sqlCon.abre(enderecoBanco());

    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5, 6}));
    QFile log(arquivo(QStringLiteral("IMPORTACAO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas.last().startsWith(
        "ImportarTeste - bloco confirmado: 3 unidade(s), 6 no total; a última: linha 6 | "))
        << linhas.last().toStdString();
}
