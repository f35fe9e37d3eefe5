/*
 * Tests key and reference generation against a real database through the TesteBanco fixture.
 * GeraCod draws the next integer key. InsereComNovoCod repeats an insert with a fresh key when the
 * key collides. NovoID builds automatic references from counters kept in CONFIG. ValidaReg refuses
 * a typed registration number that another record already uses. The concurrency tests run threads
 * that each open and close a named connection, and the dialogs ValidaReg shows are captured in
 * roteiro and checked for text and title.
 */
#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/janelas/FuncoesForm.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QComboBox>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// ---- GeraCod ----------------------------------------------------------------------------------

struct CasoGeraCod
{
    const char *nome;
    QStringList antes;
    const char *tabela;
    const char *chave;
    // Column and value pairs that limit which rows count toward the maximum; an empty list means
    // the whole table.
    CondicaoChave condicao;
    int esperado;
};

class GeraCodCasos : public TesteBanco, public testing::WithParamInterface<CasoGeraCod>
{
};

TEST_P(GeraCodCasos, proximaChave)
{
    // The seed rows go in first. The expected key is one more than the largest key among the
    // matching rows, or 1 when no row matches.
    for (const QString &sql : GetParam().antes)
        executa(sql);
    EXPECT_EQ(GeraCod(QLatin1String(GetParam().tabela),
                      QLatin1String(GetParam().chave),
                      GetParam().condicao),
              GetParam().esperado);
}

// Two references that differ only in letter case, with operations 1 to 3 under the lower-case one
// and 7 under the upper-case one, so each condition leads to its own maximum.
const QStringList doisRAS{
    QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('ras000001/24')"),
    QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('RAS000001/24')"),
    QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('ras000001/24', 1)"),
    QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('ras000001/24', 2)"),
    QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('ras000001/24', 3)"),
    QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('RAS000001/24', 7)"),
};

// Keys 1, 2 and 5 give 6, so gaps are never reused. ' texto ' and 'id_texto' are trimmed and
// case-folded, find key 9 and give 10. The condition value is matched exactly as typed:
// ras000001/24 gives 3+1=4 and RAS000001/24 gives 7+1=8. A value that matches no row, including
// one full of quotes, gives 1.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    GeraCodCasos,
    testing::Values(CasoGeraCod{"tabelaVazia", {}, "TEXTO", "ID_TEXTO", {}, 1},
                    CasoGeraCod{"comLacunasUsaOMaior",
                                {QStringLiteral("INSERT INTO TEXTO (ID_TEXTO) VALUES (1)"),
                                 QStringLiteral("INSERT INTO TEXTO (ID_TEXTO) VALUES (2)"),
                                 QStringLiteral("INSERT INTO TEXTO (ID_TEXTO) VALUES (5)")},
                                "TEXTO",
                                "ID_TEXTO",
                                {},
                                6},
                    CasoGeraCod{"nomesEmMinusculas",
                                {QStringLiteral("INSERT INTO TEXTO (ID_TEXTO) VALUES (9)")},
                                " texto ",
                                "id_texto",
                                {},
                                10},
                    CasoGeraCod{"condicaoSemLinhas",
                                doisRAS,
                                "RAS_OPERACAO",
                                "ID_OPERACAO",
                                {{QStringLiteral("ID_RAS"), QStringLiteral("RAS000099/24")}},
                                1},
                    // References typed in lower case (GERAL/NO_UPPER) keep their own numbering.
                    CasoGeraCod{"referenciaMinusculaNaoViraMaiuscula",
                                doisRAS,
                                "RAS_OPERACAO",
                                "ID_OPERACAO",
                                {{QStringLiteral("ID_RAS"), QStringLiteral("ras000001/24")}},
                                4},
                    CasoGeraCod{"referenciaMaiuscula",
                                doisRAS,
                                "RAS_OPERACAO",
                                "ID_OPERACAO",
                                {{QStringLiteral("ID_RAS"), QStringLiteral("RAS000001/24")}},
                                8},
                    // A value that looks like SQL is only a value.
                    CasoGeraCod{"valorComAspas",
                                doisRAS,
                                "RAS_OPERACAO",
                                "ID_OPERACAO",
                                {{QStringLiteral("ID_RAS"), QStringLiteral("x' OR '1'='1")}},
                                1}),
    [](const auto &i) { return i.param.nome; });

class Chaves : public TesteBanco
{
};

// Names that are not plain identifiers throw Erro, whether they are table, column or condition
// names. A well-formed column name that does not exist reaches the database and throws ErroBanco.
TEST_F(Chaves, nomesQueNaoSaoIdentificadoresOuNaoExistemSaoRecusados)
{
    EXPECT_THROW(GeraCod(QStringLiteral("TEXTO; DELETE FROM TEXTO"), QStringLiteral("ID_TEXTO")),
                 Erro);
    EXPECT_THROW(GeraCod(QStringLiteral("TEXTO"), QStringLiteral("ID_TEXTO) FROM RAS --")), Erro);
    EXPECT_THROW(GeraCod(QStringLiteral("TEXTO"), QStringLiteral("NAO_EXISTE")), ErroBanco);
    EXPECT_THROW(GeraCod(QStringLiteral("TEXTO"),
                         QStringLiteral("ID_TEXTO"),
                         {{QStringLiteral("1=1 OR ID_TEXTO"), 1}}),
                 Erro);
}

TEST_F(Chaves, insercaoQueColideTentaDeNovoComChaveNova)
{
    // With key 1 already stored, the first key drawn is 2.
    executa(QStringLiteral("INSERT INTO TEXTO (ID_TEXTO) VALUES (1)"));
    int tentativas = 0;
    const int cod = InsereComNovoCod(
        banco(), QStringLiteral("TEXTO"), QStringLiteral("ID_TEXTO"), {}, [&](int k) {
            ++tentativas;
            if (tentativas == 1) // another workstation got there first
                executa(QStringLiteral("INSERT INTO TEXTO (ID_TEXTO) VALUES (%1)").arg(k));
            Consulta c(banco(),
                       QStringLiteral("INSERT INTO TEXTO (ID_TEXTO, DESCR_RES) "
                                      "VALUES (:k, 'meu')"));
            c.bind(QStringLiteral("k"), k);
            c.executa();
        });
    // Exactly one retry: the first attempt with 2 collides and the second with 3 succeeds, and 3
    // is the key returned.
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(cod, 3);
    // The callback's own row is the one stored under key 3.
    EXPECT_EQ(
        contaLinhas(QStringLiteral("TEXTO"), QStringLiteral("ID_TEXTO = 3 AND DESCR_RES = 'meu'")),
        1);
}

TEST_F(Chaves, outrosErrosDaInsercaoNaoSaoRepetidos)
{
    int tentativas = 0;
    // An error other than a key collision, here an unknown column, is thrown after a single call.
    EXPECT_THROW(InsereComNovoCod(banco(),
                                  QStringLiteral("TEXTO"),
                                  QStringLiteral("ID_TEXTO"),
                                  {},
                                  [&](int) {
                                      ++tentativas;
                                      Consulta c(banco(),
                                                 QStringLiteral(
                                                     "INSERT INTO TEXTO (NAO_EXISTE) VALUES (1)"));
                                      c.executa();
                                  }),
                 ErroBanco);
    EXPECT_EQ(tentativas, 1);
}

// A multi-row change draws its keys inside its own transaction, whose snapshot misses the rows
// other workstations commit after it began: GeraCod keeps answering the key they took.
TEST_F(Chaves, dentroDeUmaTransacaoPassaPelaChaveQueOutroPostoGravouDepois)
{
    executa(QStringLiteral("INSERT INTO TEXTO (ID_TEXTO) VALUES (1)"));
    ParametrosBanco p;
    p.database = caminhoBanco();
    const QString outroPosto = QStringLiteral("outroPosto");
    int cod = 0;
    {
        QSqlDatabase outro = abreConexao(outroPosto, p);
        Transacao t(banco());
        // Inside t only key 1 is visible, so 2 is drawn.
        ASSERT_EQ(GeraCod(banco(), QStringLiteral("TEXTO"), QStringLiteral("ID_TEXTO")), 2);
        QSqlQuery q(outro);
        // The second connection stores key 2 outside t, where t's snapshot cannot see it.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO TEXTO (ID_TEXTO) VALUES (2)")));
        // The first try with 2 collides with the other connection's row, and the retry has to get
        // past it to 3; the last argument is the time allowed for retrying.
        cod = InsereComNovoCod(
            banco(),
            QStringLiteral("TEXTO"),
            QStringLiteral("ID_TEXTO"),
            {},
            [&](int k) {
                Consulta c(banco(),
                           QStringLiteral("INSERT INTO TEXTO (ID_TEXTO, DESCR_RES) "
                                          "VALUES (:k, 'meu')"));
                c.bind(QStringLiteral("k"), k);
                c.executa();
            },
            std::chrono::seconds(5));
        t.commit();
    }
    // Called after the block has ended, so neither the transaction nor the QSqlDatabase copy of
    // this connection is still alive when it is closed.
    fechaConexao(outroPosto);
    EXPECT_EQ(cod, 3);
    EXPECT_EQ(
        contaLinhas(QStringLiteral("TEXTO"), QStringLiteral("ID_TEXTO = 3 AND DESCR_RES = 'meu'")),
        1);
}

// Failures that another key cannot cure are thrown after the first attempt.
struct CasoSemRepeticao
{
    const char *nome;
    const char *insercao; // each attempt; the drawn key bound to :k
    // How long retrying may go on; zero leaves no time for a second attempt.
    std::chrono::milliseconds limite;
};

class InsercaoSemRepeticao : public TesteBanco, public testing::WithParamInterface<CasoSemRepeticao>
{
};

TEST_P(InsercaoSemRepeticao, lancaNaPrimeiraTentativa)
{
    // User 1 named ANA is seeded, so both cases fail on their first attempt.
    executa(QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME) VALUES (1, 'ANA')"));
    int tentativas = 0;
    EXPECT_THROW(InsereComNovoCod(
                     banco(),
                     QStringLiteral("USUARIO"),
                     QStringLiteral("ID_USUARIO"),
                     {},
                     [&](int k) {
                         ++tentativas;
                         Consulta c(banco(), QString::fromLatin1(GetParam().insercao));
                         // Only the first case's statement has a :k placeholder; the second always
                         // inserts key 1.
                         if (QByteArray(GetParam().insercao).contains(":k"))
                             c.bind(QStringLiteral("k"), k);
                         c.executa();
                     },
                     GetParam().limite),
                 ErroBanco);
    // One attempt and no new row: the failure is thrown without a retry and leaves the table as it
    // was seeded.
    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("USUARIO")), 1);
}

// In chaveTomadaSemTempoParaOutra key 1 is taken, and with a zero limit the collision is thrown
// instead of retried.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    InsercaoSemRepeticao,
    testing::Values(
        // The login name is unique too: a new key would meet the same refusal.
        CasoSemRepeticao{"outroValorUnicoRepetido",
                         "INSERT INTO USUARIO (ID_USUARIO, NOME) VALUES (:k, 'ANA')",
                         std::chrono::seconds(2)},
        CasoSemRepeticao{"chaveTomadaSemTempoParaOutra",
                         "INSERT INTO USUARIO (ID_USUARIO, NOME) VALUES (1, 'BIA')",
                         std::chrono::milliseconds(0)}),
    [](const auto &i) { return i.param.nome; });

// ---- NovoID -----------------------------------------------------------------------------------

struct CasoNovoID
{
    const char *nome;
    const char *tipo;
    // Value written to the type's _REFAUTO column. -1 turns automatic references on, while 0 or
    // null turns them off.
    QVariant refAuto;
    // Value written to the type's _ULTREG column, the last number handed out; null counts as 0.
    QVariant ultReg;
    const char *esperado;
    // Expected counter afterwards; it stays unchanged when no reference is made.
    QVariant ultRegDepois;
};

class NovoIDCasos : public TesteBanco, public testing::WithParamInterface<CasoNovoID>
{
};

TEST_P(NovoIDCasos, referencia)
{
    const auto &k = GetParam();
    // The CONFIG column prefix comes from the type trimmed and upper-cased. Anything other than
    // RVS falls back to RAS, which is how the RPC case gets its columns set.
    const QString tipo = QString::fromLatin1(k.tipo).trimmed().toUpper();
    const QString pre =
        tipo == QLatin1String("RVS") ? QStringLiteral("RVS") : QStringLiteral("RAS");
    QSqlQuery q(banco());
    q.prepare(QStringLiteral("UPDATE CONFIG SET %1_REFAUTO = :a, %1_ULTREG = :u").arg(pre));
    q.bindValue(QStringLiteral(":a"), k.refAuto);
    q.bindValue(QStringLiteral(":u"), k.ultReg);
    ASSERT_TRUE(q.exec());
    // The date gives the two-digit year suffix: any date in 2024 ends the reference with /24.
    EXPECT_EQ(NovoID(banco(), QString::fromLatin1(k.tipo), QDate(2024, 6, 1)),
              QString::fromLatin1(k.esperado));
    EXPECT_EQ(dm().config(pre + QStringLiteral("_ULTREG")).toString(), k.ultRegDepois.toString());
}

// Counter 14 gives RAS000015/24. The number is padded to six digits but never cut, so 999999 gives
// RAS1000000/24. With the switch at 0 or null, or for a type with no automatic references, an
// empty string comes back and the counter stays at 5.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    NovoIDCasos,
    testing::Values(CasoNovoID{"contadorVazio", "RAS", -1, QVariant(), "RAS000001/24", 1},
                    CasoNovoID{"contadorQualquer", "RAS", -1, 14, "RAS000015/24", 15},
                    CasoNovoID{"ultimoDeSeisDigitos", "RAS", -1, 999998, "RAS999999/24", 999999},
                    CasoNovoID{"passaDeSeisDigitos", "RAS", -1, 999999, "RAS1000000/24", 1000000},
                    CasoNovoID{"vendas", "RVS", -1, 41, "RVS000042/24", 42},
                    CasoNovoID{"tipoComEspacos", " rvs ", -1, 0, "RVS000001/24", 1},
                    CasoNovoID{"desligado", "RAS", 0, 5, "", 5},
                    CasoNovoID{"desligadoNulo", "RAS", QVariant(), 5, "", 5},
                    CasoNovoID{"tipoSemReferenciaAutomatica", "RPC", -1, 5, "", 5}),
    [](const auto &i) { return i.param.nome; });

// Asked inside a caller's transaction with automatic references off: nothing is raised and the
// caller's work still commits.
TEST_F(Chaves, desligadoDentroDaTransacaoDoChamadorNaoADesfaz)
{
    // Automatic references are off for RAS, and the caller's transaction already holds an insert
    // when NovoID is asked.
    executa(QStringLiteral("UPDATE CONFIG SET RAS_REFAUTO = 0, RAS_ULTREG = 5"));
    Transacao t(banco());
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('A')"));
    // The empty answer comes with no exception and no rollback, so the commit goes through and row
    // A stays.
    EXPECT_EQ(NovoID(banco(), QStringLiteral("RAS"), QDate(2024, 6, 1)), QString());
    EXPECT_NO_THROW(t.commit());
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS"), QStringLiteral("ID_RAS = 'A'")), 1);
}

TEST(ReferenciaAutomatica, anoComDoisDigitos)
{
    // The number is padded to six digits and the year is written as its last two digits with a
    // leading zero, so 2005 gives 05.
    EXPECT_EQ(referenciaAutomatica(QStringLiteral("RAS"), 15, QDate(2024, 1, 1)),
              QStringLiteral("RAS000015/24"));
    EXPECT_EQ(referenciaAutomatica(QStringLiteral("RVS"), 3, QDate(2005, 1, 1)),
              QStringLiteral("RVS000003/05"));
}

// Two workstations asking for references at the same time, each on its own connection.
TEST_F(Chaves, doisPostosAoMesmoTempoNuncaRecebemAMesmaReferencia)
{
    // References are on and the counter starts from null, so the two workstations together must
    // hand out numbers 1 to 120.
    executa(QStringLiteral("UPDATE CONFIG SET RAS_REFAUTO = -1, RAS_ULTREG = NULL"));
    constexpr int porPosto = 60;
    QStringList obtidas[2];
    QString falhas[2];
    const QString caminho = caminhoBanco();
    // Each thread opens its own named connection. Exceptions are caught and stored so the main
    // thread can report them after join instead of asserting inside the thread.
    auto posto = [&](int n) {
        const QString nome = QStringLiteral("posto%1").arg(n);
        {
            try {
                ParametrosBanco p;
                p.database = caminho;
                QSqlDatabase db = abreConexao(nome, p);
                for (int i = 0; i < porPosto; ++i)
                    obtidas[n] << NovoID(db, QStringLiteral("RAS"), QDate(2024, 1, 1));
            } catch (const std::exception &e) {
                falhas[n] = QString::fromUtf8(e.what());
            }
        }
        fechaConexao(nome);
    };
    std::thread a(posto, 0), b(posto, 1);
    a.join();
    b.join();
    ASSERT_TRUE(falhas[0].isEmpty()) << falhas[0].toStdString();
    ASSERT_TRUE(falhas[1].isEmpty()) << falhas[1].toStdString();
    QSet<QString> todas;
    for (const auto &lista : obtidas)
        for (const QString &r : lista)
            todas.insert(r);
    // 120 distinct references and a counter at 120 together mean that no number was handed out
    // twice and none was skipped.
    EXPECT_EQ(todas.size(), 2 * porPosto);
    EXPECT_EQ(dm().config(QStringLiteral("RAS_ULTREG")).toInt(), 2 * porPosto);
}

// ---- ValidaReg --------------------------------------------------------------------------------

struct CasoValidaReg
{
    const char *nome;
    const char *tipo;
    const char *tabela; // table of the current record
    const char *chave;  // its key column
    const char *id;     // its key
    const char *numero; // typed number (empty: none)
    QDate data;         // typed registration date (invalid: none)
    QStringList antes;  // extra rows
    bool aceito;
    const char *mensagem; // empty: nothing shown
    // Whether ValidaReg is expected to clear the typed number on the record.
    bool numeroLimpo;
    // Whether ValidaReg is expected to clear the typed date on the record.
    bool dataLimpa;
};

class ValidaRegCasos : public TesteBanco, public testing::WithParamInterface<CasoValidaReg>
{
protected:
    // Seeds RAS000001/24 with number 2400000001 and operation 1. RAS000002/24 has one operation,
    // RAS000003/24 has only an operation with ADITIVO = -1, and RAS000004/24 has none. RAS_RP and
    // RVS_RF rows carry payment and invoice numbers, each tied to an operation so a clash can name
    // it. Payment 2401333333 has no payment rows.
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const char *sql : {
                 "INSERT INTO RAS (ID_RAS, NR_RAS) VALUES ('RAS000001/24', '2400000001')",
                 "INSERT INTO RAS (ID_RAS) VALUES ('RAS000002/24')",
                 "INSERT INTO RAS (ID_RAS) VALUES ('RAS000003/24')",
                 "INSERT INTO RAS (ID_RAS) VALUES ('RAS000004/24')",
                 "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('RAS000001/24', 1)",
                 "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('RAS000002/24', 1)",
                 "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ADITIVO) VALUES ('RAS000003/24', "
                 "1, -1)",
                 "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP) VALUES ('RAS000001/24', '2401111111', "
                 "'240000000001')",
                 "INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO) VALUES "
                 "('RAS000001/24', '2401111111', 3, 1)",
                 "INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('RAS000002/24', '2401222222')",
                 "INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO) VALUES "
                 "('RAS000002/24', '2401222222', 1, 1)",
                 "INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('RAS000002/24', '2401333333')",
                 "INSERT INTO RVS (ID_RVS, NR_RVS) VALUES ('RVS000001/24', '2400000007')",
                 "INSERT INTO RVS (ID_RVS) VALUES ('RVS000002/24')",
                 "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('RVS000001/24', 1)",
                 "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('RVS000002/24', 1)",
                 "INSERT INTO RVS_RF (ID_RVS, ID_RF, NR_RF) VALUES ('RVS000001/24', '2401444444', "
                 "'240000000009')",
                 "INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA) VALUES "
                 "('RVS000001/24', '2401444444', 5, 1)",
                 "INSERT INTO RVS_RF (ID_RVS, ID_RF) VALUES ('RVS000002/24', '2401555555')",
                 "INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA) VALUES "
                 "('RVS000002/24', '2401555555', 1, 1)",
             })
            executa(QString::fromLatin1(sql));
    }
};

TEST_P(ValidaRegCasos, numeroDeRegistro)
{
    const auto &k = GetParam();
    for (const QString &sql : k.antes)
        executa(sql);
    // Column of the typed number for each type; anything other than RAS, RP or RVS is treated as
    // RF.
    const QString numeroCol =
        QString::fromLatin1(k.tipo) == QLatin1String("RAS")   ? QStringLiteral("NR_RAS")
        : QString::fromLatin1(k.tipo) == QLatin1String("RP")  ? QStringLiteral("NR_RP")
        : QString::fromLatin1(k.tipo) == QLatin1String("RVS") ? QStringLiteral("NR_RVS")
                                                              : QStringLiteral("NR_RF");
    const QString dataCol =
        QString::fromLatin1(k.tipo) == QLatin1String("RAS")   ? QStringLiteral("DATA_REGISTRO_RAS")
        : QString::fromLatin1(k.tipo) == QLatin1String("RP")  ? QStringLiteral("DATA_RP")
        : QString::fromLatin1(k.tipo) == QLatin1String("RVS") ? QStringLiteral("DATA_REGISTRO_RVS")
                                                              : QStringLiteral("DATA_RF");
    // The current record is opened through a ClientDataSet on the shared connection and edited
    // without posting, so the typed values exist only in the dataset while the database keeps the
    // stored ones.
    SqlDataSet sql(dm().sqlCon.nome(),
                   QStringLiteral("SELECT * FROM %1 WHERE %2 = :id")
                       .arg(QLatin1String(k.tabela), QLatin1String(k.chave)));
    sql.setParam(QStringLiteral("id"), QString::fromLatin1(k.id));
    ClientDataSet atual(QStringLiteral("cdsAtual"));
    atual.setProvider(&sql);
    atual.open();
    ASSERT_EQ(atual.recordCount(), 1);
    atual.edit();
    // An empty case string means null, not an empty string.
    atual.setValor(numeroCol, *k.numero ? QVariant(QString::fromLatin1(k.numero)) : QVariant());
    atual.setValor(dataCol, k.data.isValid() ? QVariant(k.data) : QVariant());

    // The typed values are read from atual, and the record's own id is left out of the clash
    // search, which is why rasSoOProprio accepts its own stored number.
    EXPECT_EQ(ValidaReg(atual, QString::fromLatin1(k.tipo), QString::fromLatin1(k.id)), k.aceito);
    if (*k.mensagem) {
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].texto, QString::fromUtf8(k.mensagem));
        EXPECT_EQ(roteiro.vistas[0].titulo, QStringLiteral("Praventum"));
    } else {
        EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('|').toStdString();
    }
    // An empty field stays null, so null is expected either when ValidaReg cleared the field or
    // when nothing was typed.
    EXPECT_EQ(atual.valor(numeroCol).isNull(), k.numeroLimpo || !*k.numero);
    EXPECT_EQ(atual.valor(dataCol).isNull(), k.dataLimpa || !k.data.isValid());
}

// A registration date for the cases that type one.
const QDate hoje(2024, 5, 10);

// Messages split a number after its first two digits, so 2400000001 becomes 24/00000001, and lines
// are separated by \r. RAS and RP numbers are checked even with no date, and a RAS with only a
// date still has its operations checked. RVS and RF numbers with no date are accepted without a
// check. A RAS with no operations, or only ADITIVO ones, is refused with both fields cleared. A
// payment without payment rows is refused with no message.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ValidaRegCasos,
    testing::Values(
        CasoValidaReg{"rasNumeroLivre",
                      "RAS",
                      "RAS",
                      "ID_RAS",
                      "RAS000002/24",
                      "2400000002",
                      hoje,
                      {},
                      true,
                      "",
                      false,
                      false},
        CasoValidaReg{"rasNumeroDeOutro",
                      "RAS",
                      "RAS",
                      "ID_RAS",
                      "RAS000002/24",
                      "2400000001",
                      hoje,
                      {},
                      false,
                      "Número de Registro 24/00000001\rjá utilizado no RAS RAS000001/24",
                      true,
                      false},
        // The record itself is saved with the number and so is another: the other one counts.
        CasoValidaReg{"rasRepetidoComOProprio",
                      "RAS",
                      "RAS",
                      "ID_RAS",
                      "RAS000001/24",
                      "2400000009",
                      hoje,
                      {QStringLiteral("UPDATE RAS SET NR_RAS = '2400000009' WHERE ID_RAS IN "
                                      "('RAS000001/24', 'RAS000002/24')")},
                      false,
                      "Número de Registro 24/00000009\rjá utilizado no RAS RAS000002/24",
                      true,
                      false},
        CasoValidaReg{"rasSoOProprio",
                      "RAS",
                      "RAS",
                      "ID_RAS",
                      "RAS000001/24",
                      "2400000001",
                      hoje,
                      {},
                      true,
                      "",
                      false,
                      false},
        CasoValidaReg{"rasSemOperacoes",
                      "RAS",
                      "RAS",
                      "ID_RAS",
                      "RAS000004/24",
                      "2400000004",
                      hoje,
                      {},
                      false,
                      "RAS RAS000004/24não possui Operações cadastradas!",
                      true,
                      true},
        CasoValidaReg{"rasSoComAditivos",
                      "RAS",
                      "RAS",
                      "ID_RAS",
                      "RAS000003/24",
                      "2400000003",
                      hoje,
                      {},
                      false,
                      "RAS RAS000003/24não possui Operações cadastradas!",
                      true,
                      true},
        CasoValidaReg{"rasVazioNaoConfere",
                      "RAS",
                      "RAS",
                      "ID_RAS",
                      "RAS000004/24",
                      "",
                      QDate(),
                      {},
                      true,
                      "",
                      false,
                      false},
        CasoValidaReg{"rasSoDataConfereOperacoes",
                      "RAS",
                      "RAS",
                      "ID_RAS",
                      "RAS000004/24",
                      "",
                      hoje,
                      {},
                      false,
                      "RAS RAS000004/24não possui Operações cadastradas!",
                      true,
                      true},
        CasoValidaReg{
            "rpSemDataConfereMesmoAssim",
            "RP",
            "RAS_RP",
            "ID_RP",
            "2401222222",
            "240000000001",
            QDate(),
            {},
            false,
            "Número de Registro 24/0000000001\rjá utilizado no RAS RAS000001/24\rref. Operação 3",
            true,
            false},
        CasoValidaReg{"rpLivre",
                      "RP",
                      "RAS_RP",
                      "ID_RP",
                      "2401222222",
                      "240000000002",
                      hoje,
                      {},
                      true,
                      "",
                      false,
                      false},
        CasoValidaReg{"rpSemLinhasDePagamentoCalado",
                      "RP",
                      "RAS_RP",
                      "ID_RP",
                      "2401333333",
                      "240000000003",
                      hoje,
                      {},
                      false,
                      "",
                      true,
                      true},
        CasoValidaReg{"rvsNumeroDeOutro",
                      "RVS",
                      "RVS",
                      "ID_RVS",
                      "RVS000002/24",
                      "2400000007",
                      hoje,
                      {},
                      false,
                      "Número de Registro 24/00000007\rjá utilizado no RVS RVS000001/24",
                      true,
                      false},
        CasoValidaReg{"rvsSemDataNaoConfere",
                      "RVS",
                      "RVS",
                      "ID_RVS",
                      "RVS000002/24",
                      "2400000007",
                      QDate(),
                      {},
                      true,
                      "",
                      false,
                      false},
        CasoValidaReg{"rfSemDataNaoConfere",
                      "RF",
                      "RVS_RF",
                      "ID_RF",
                      "2401555555",
                      "240000000009",
                      QDate(),
                      {},
                      true,
                      "",
                      false,
                      false},
        CasoValidaReg{
            "rfNumeroDeOutro",
            "RF",
            "RVS_RF",
            "ID_RF",
            "2401555555",
            "240000000009",
            hoje,
            {},
            false,
            "Número de Registro 24/0000000009\rjá utilizado no RVS RVS000001/24\rref. Operação 5",
            true,
            false}),
    [](const auto &i) { return i.param.nome; });

// Given only a type and an id, types that ValidaReg does not check return true and show nothing.
TEST_F(Chaves, rpcEOutrosTiposPassamSemConferir)
{
    EXPECT_TRUE(ValidaReg(QStringLiteral("RPC"), QStringLiteral("X")));
    EXPECT_TRUE(ValidaReg(QStringLiteral("ZZZ"), QStringLiteral("X")));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(Chaves, tipoSemConjuntoRegistradoFalhaEmVezDeAceitar)
{
    // With null registered as the RAS dataset, the two-argument ValidaReg throws Erro instead of
    // accepting.
    registraDataSetValidaReg(QStringLiteral("RAS"), nullptr);
    EXPECT_THROW(ValidaReg(QStringLiteral("RAS"), QStringLiteral("RAS000001/24")), Erro);
}

// ---- Modes of supply --------------------------------------------------------------------------

TEST(ModoPrestacao, textosEIndicesDoCombo)
{
    // Codes 1 to 4 have texts, while 0 and 5 give empty text.
    EXPECT_EQ(RetTxtModoPrestacao(1), QStringLiteral("Transfronteiriço"));
    EXPECT_EQ(RetTxtModoPrestacao(4), QStringLiteral("Movimento Temporário de Pessoas Físicas"));
    EXPECT_EQ(RetTxtModoPrestacao(0), QString());
    EXPECT_EQ(RetTxtModoPrestacao(5), QString());
    QComboBox combo;
    combo.addItem(QStringLiteral("antes"));
    // The modes are appended after the existing item, giving 5 entries with the four texts at
    // indices 1 to 4 in code order.
    EncheComboModoPrestacao(&combo);
    ASSERT_EQ(combo.count(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(combo.itemText(i + 1), RetTxtModoPrestacao(i + 1));
}

} // namespace
