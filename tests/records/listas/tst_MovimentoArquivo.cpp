#include "app/dados/LadoLote.h"
#include "app/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/listas/MovimentoArquivo.h"
#include "tests/records/listas/Arvore.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class Arquivo : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const QString &ras : {QStringLiteral("A"), QStringLiteral("B")})
            for (const QString &sql : arvoreRAS(ras))
                executa(sql);
    }
    static QStringList tabelas(bool arquivo)
    {
        QStringList t;
        for (const auto &par : ladoRAS().tabelasArquivo)
            t << (arquivo ? par.second : par.first);
        return t;
    }
    QStringList retrato(bool arquivo, const QString &ras = QStringLiteral("A")) const
    {
        return retratoRAS(banco(), tabelas(arquivo), ras);
    }
    int linhasDe(bool arquivo, const QString &ras) const
    {
        int n = 0;
        for (const QString &t : tabelas(arquivo))
            n += contaLinhas(t, "ID_RAS = '" + ras + "'");
        return n;
    }
    ResultadoMovimento move(SentidoArquivo s, const QString &ras = QStringLiteral("A"))
    {
        MovimentoArquivo m(banco(), ladoRAS(), s);
        return m.move(ras);
    }
    QString logInativos() const
    {
        QFile f(arquivo("RAS_INAT.LOG"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Every table that hangs from RAS is moved: a child table left out of the list would lose its
// rows to the cascade when the working header is deleted.
TEST_F(Arquivo, listaCobreTodaTabelaDependenteDoRAS)
{
    Consulta c(banco(),
               "SELECT TRIM(F.RDB$RELATION_NAME), TRIM(P.RDB$RELATION_NAME) "
               "FROM RDB$RELATION_CONSTRAINTS F "
               "JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = F.RDB$CONSTRAINT_NAME "
               "JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
               "WHERE F.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'");
    c.executa();
    QMultiHash<QString, QString> filhos;
    while (c.proximo())
        filhos.insert(c.valor(1).toString(), c.valor(0).toString());
    QStringList alcancadas{"RAS"}, fila{"RAS"};
    while (!fila.isEmpty())
        for (const QString &f : filhos.values(fila.takeFirst()))
            if (!alcancadas.contains(f)) {
                alcancadas << f;
                fila << f;
            }
    alcancadas.sort();
    QStringList movidas = tabelas(false);
    movidas.sort();
    EXPECT_EQ(movidas, alcancadas);
}

// Archiving and recovering brings back every row of every table unchanged, the older DI/RE
// lists included; the other record is not touched; one audit row per move.
TEST_F(Arquivo, arquivarERecuperarDevolvemCadaLinha)
{
    const QStringList original = retrato(false);
    const QStringList outro = retrato(false, "B");
    ASSERT_EQ(linhasDe(false, "A"), 21);

    EXPECT_EQ(move(SentidoArquivo::Arquivar), ResultadoMovimento::Movido);
    EXPECT_EQ(linhasDe(false, "A"), 0);
    EXPECT_EQ(retrato(true), original);
    EXPECT_EQ(retrato(false, "B"), outro);

    EXPECT_EQ(move(SentidoArquivo::Recuperar), ResultadoMovimento::Movido);
    EXPECT_EQ(linhasDe(true, "A"), 0);
    EXPECT_EQ(retrato(false), original);
    EXPECT_EQ(retrato(false, "B"), outro);

    EXPECT_EQ(contaLinhas("LOG",
                          "TIPO_PROC = 'RAS' AND ID_PROC = 'A' AND "
                          "ACAO = 'Envio de RAS - inativos'"),
              1);
    EXPECT_EQ(contaLinhas("LOG",
                          "TIPO_PROC = 'RAS' AND ID_PROC = 'A' AND "
                          "ACAO = 'Recuperação de RAS - inativos'"),
              1);
    EXPECT_EQ(contaLinhas("LOG"), 2);
}

struct CasoConflito
{
    const char *nome;
    SentidoArquivo sentido;
    const char *preparo; // puts A in the target base already
    const char *linhaLog;
};

class Conflito : public Arquivo, public testing::WithParamInterface<CasoConflito>
{
};

// A record already in the target base stays whole where it was: nothing copied, no audit row,
// one log line.
TEST_P(Conflito, deixaORegistroOndeEstava)
{
    const CasoConflito &c = GetParam();
    const bool recuperar = c.sentido == SentidoArquivo::Recuperar;
    if (recuperar) {
        ASSERT_EQ(move(SentidoArquivo::Arquivar), ResultadoMovimento::Movido);
    }
    executa(c.preparo);
    executa("DELETE FROM LOG");
    const QStringList antes = retrato(recuperar);
    const int destino = linhasDe(!recuperar, "A");

    EXPECT_EQ(move(c.sentido), ResultadoMovimento::Conflito);
    EXPECT_EQ(retrato(recuperar), antes);
    EXPECT_EQ(linhasDe(!recuperar, "A"), destino);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    EXPECT_TRUE(logInativos().startsWith(QString::fromUtf8(c.linhaLog)))
        << logInativos().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Conflito,
    testing::Values(CasoConflito{"arquivar",
                                 SentidoArquivo::Arquivar,
                                 "INSERT INTO RAS_INATIVOS (ID_RAS) VALUES ('A')",
                                 "Arquivar: RAS A já existe na base de processos inativos"},
                    CasoConflito{"recuperar",
                                 SentidoArquivo::Recuperar,
                                 "INSERT INTO RAS (ID_RAS) VALUES ('A')",
                                 "Recuperar: RAS A já existe na base principal"}),
    [](const auto &i) { return std::string(i.param.nome); });

// A failure in the middle of a record (here the payment rows, the 7th table) rolls the whole
// move back: the record stays complete in its source base and nothing reaches the target.
TEST_F(Arquivo, falhaNoMeioDeixaORegistroInteiroNaOrigem)
{
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    executa("CREATE TRIGGER RP_DADOS_INAT_FALHA FOR RAS_RP_DADOS_INATIVOS BEFORE INSERT AS "
            "BEGIN EXCEPTION FALHA_TESTE; END");
    const QStringList antes = retrato(false);

    EXPECT_THROW(move(SentidoArquivo::Arquivar), ErroBanco);
    EXPECT_EQ(retrato(false), antes);
    EXPECT_EQ(linhasDe(true, "A"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    // The same run goes on with the next record.
    executa("DROP TRIGGER RP_DADOS_INAT_FALHA");
    EXPECT_EQ(move(SentidoArquivo::Arquivar, "B"), ResultadoMovimento::Movido);
}

TEST_F(Arquivo, registroAusenteNaoFazNada)
{
    EXPECT_EQ(move(SentidoArquivo::Recuperar), ResultadoMovimento::Ausente);
    EXPECT_EQ(move(SentidoArquivo::Arquivar, "X"), ResultadoMovimento::Ausente);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    EXPECT_TRUE(logInativos().isEmpty());
}

// Columns are carried by name: one only in the working table is dropped on archiving, one only
// in the archive stays empty there and is dropped on recovery.
TEST_F(Arquivo, colunasSoDeUmLadoNaoViajam)
{
    executa("ALTER TABLE RAS ADD SO_TRABALHO VARCHAR(5)");
    executa("ALTER TABLE RAS_INATIVOS ADD SO_ARQUIVO VARCHAR(5)");
    executa("UPDATE RAS SET SO_TRABALHO = 'x'");
    EXPECT_EQ(move(SentidoArquivo::Arquivar), ResultadoMovimento::Movido);
    EXPECT_EQ(contaLinhas("RAS_INATIVOS", "ID_RAS = 'A' AND SO_ARQUIVO IS NULL"), 1);
    executa("UPDATE RAS_INATIVOS SET SO_ARQUIVO = 'y'");
    EXPECT_EQ(move(SentidoArquivo::Recuperar), ResultadoMovimento::Movido);
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = 'A' AND SO_TRABALHO IS NULL"), 1);
}

} // namespace
