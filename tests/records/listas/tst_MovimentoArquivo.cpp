#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/nucleo/MovimentoArquivo.h"
#include "tests/records/listas/Arvore.h"
#include "tests/records/listas/Lados.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ArquivoBase : public TesteBanco
{
protected:
    virtual const LadoLote &lado() const = 0;
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const QString &id : {QStringLiteral("A"), QStringLiteral("B")})
            for (const QString &sql : arvore(lado(), id))
                executa(sql);
    }
    QStringList tabelas(bool arquivo) const
    {
        QStringList t;
        for (const auto &par : lado().tabelasArquivo)
            t << (arquivo ? par.second : par.first);
        return t;
    }
    QStringList retrato(bool arquivo, const QString &id = QStringLiteral("A")) const
    {
        return ::retrato(banco(), lado(), tabelas(arquivo), id);
    }
    int linhasDe(bool arquivo, const QString &id) const
    {
        int n = 0;
        for (const QString &t : tabelas(arquivo))
            n += contaLinhas(t, lado().chave + " = '" + id + "'");
        return n;
    }
    ResultadoMovimento move(SentidoArquivo s, const QString &id = QStringLiteral("A"))
    {
        MovimentoArquivo m(banco(), lado(), s);
        return m.move(id);
    }
    QString logInativos() const
    {
        QFile f(arquivo(lado().logArquivo));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Tables that hang, directly or not, from the table by foreign keys, the table included.
    QStringList dependentes(const QString &raiz) const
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
        QStringList alcancadas{raiz}, fila{raiz};
        while (!fila.isEmpty())
            for (const QString &f : filhos.values(fila.takeFirst()))
                if (!alcancadas.contains(f)) {
                    alcancadas << f;
                    fila << f;
                }
        alcancadas.sort();
        return alcancadas;
    }
};

class Arquivo : public ArquivoBase, public testing::WithParamInterface<FuncaoLado>
{
protected:
    const LadoLote &lado() const override { return GetParam()(); }
};

// Every table that hangs from the record is moved: a child table left out of the list would
// lose its rows to the cascade when the working header is deleted. The archive twins hang from
// the archived header the same way.
TEST_P(Arquivo, listaCobreTodaTabelaDependenteDoRegistro)
{
    QStringList movidas = tabelas(false);
    movidas.sort();
    EXPECT_EQ(movidas, dependentes(lado().registro));
    QStringList gemeas = tabelas(true);
    gemeas.sort();
    EXPECT_EQ(gemeas, dependentes(lado().registroInativo));
}

// Archiving and recovering brings back every row of every table unchanged, the older DI/RE
// lists and the payments (invoicings) with their rows included; the other record is not
// touched; one audit row per move.
TEST_P(Arquivo, arquivarERecuperarDevolvemCadaLinha)
{
    const QString &s = lado().sigla;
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
                          "TIPO_PROC = '" + s + "' AND ID_PROC = 'A' AND ACAO = 'Envio de " + s +
                              " - inativos'"),
              1);
    EXPECT_EQ(contaLinhas("LOG",
                          "TIPO_PROC = '" + s + "' AND ID_PROC = 'A' AND ACAO = 'Recuperação de " +
                              s + " - inativos'"),
              1);
    EXPECT_EQ(contaLinhas("LOG"), 2);
}

// Moving deletes only the source header and leaves its child rows to the links, in both bases:
// every link of a table of the list, working or archived, deletes in cascade, and a record with
// a row in every table leaves none behind either way.
TEST_P(Arquivo, filhasSaemPelaCascataDoCabecalho)
{
    QStringList todas = tabelas(false) + tabelas(true);
    QStringList semCascata;
    {
        Consulta c(banco(),
                   "SELECT TRIM(F.RDB$RELATION_NAME), TRIM(F.RDB$CONSTRAINT_NAME), "
                   "TRIM(R.RDB$DELETE_RULE) FROM RDB$RELATION_CONSTRAINTS F "
                   "JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = F.RDB$CONSTRAINT_NAME "
                   "WHERE F.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'");
        c.executa();
        while (c.proximo())
            if (todas.contains(c.valor(0).toString()) &&
                c.valor(2).toString() != QLatin1String("CASCADE"))
                semCascata << c.valor(0).toString() + '.' + c.valor(1).toString();
    }
    EXPECT_TRUE(semCascata.isEmpty()) << semCascata.join(' ').toStdString();

    for (const QString &t : tabelas(false))
        EXPECT_GT(contaLinhas(t, lado().chave + " = 'A'"), 0) << t.toStdString();
    ASSERT_EQ(move(SentidoArquivo::Arquivar), ResultadoMovimento::Movido);
    const QStringList arquivado = retrato(true);
    for (const QString &t : tabelas(true))
        EXPECT_GT(contaLinhas(t, lado().chave + " = 'A'"), 0) << t.toStdString();
    EXPECT_EQ(linhasDe(false, "A"), 0);
    EXPECT_EQ(move(SentidoArquivo::Recuperar), ResultadoMovimento::Movido);
    EXPECT_EQ(linhasDe(true, "A"), 0);
    EXPECT_EQ(retrato(false), arquivado);
}

struct CasoConflito
{
    const char *nome;
    FuncaoLado lado;
    SentidoArquivo sentido;
    const char *preparo; // puts A in the target base already
    const char *linhaLog;
};

class Conflito : public ArquivoBase, public testing::WithParamInterface<CasoConflito>
{
protected:
    const LadoLote &lado() const override { return GetParam().lado(); }
};

// A record already in the target base stays whole where it was: nothing copied, no audit row,
// one line in the side's log.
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
    testing::Values(CasoConflito{"arquivarRAS",
                                 &ladoRAS,
                                 SentidoArquivo::Arquivar,
                                 "INSERT INTO RAS_INATIVOS (ID_RAS) VALUES ('A')",
                                 "Arquivar: RAS A já existe na base de processos inativos"},
                    CasoConflito{"recuperarRAS",
                                 &ladoRAS,
                                 SentidoArquivo::Recuperar,
                                 "INSERT INTO RAS (ID_RAS) VALUES ('A')",
                                 "Recuperar: RAS A já existe na base principal"},
                    CasoConflito{"arquivarRVS",
                                 &ladoRVS,
                                 SentidoArquivo::Arquivar,
                                 "INSERT INTO RVS_INATIVOS (ID_RVS) VALUES ('A')",
                                 "Arquivar: RVS A já existe na base de processos inativos"},
                    CasoConflito{"recuperarRVS",
                                 &ladoRVS,
                                 SentidoArquivo::Recuperar,
                                 "INSERT INTO RVS (ID_RVS) VALUES ('A')",
                                 "Recuperar: RVS A já existe na base principal"}),
    [](const auto &i) { return std::string(i.param.nome); });

// A failure in the middle of a record (here the payment rows, the 7th table) rolls the whole
// move back, in both directions: the record stays complete in its source base and nothing
// reaches the target.
TEST_P(Arquivo, falhaNoMeioDeixaORegistroInteiroNaOrigem)
{
    const auto &dados = lado().tabelasArquivo.at(6);
    ASSERT_EQ(dados.first, lado().dadosPagamento);
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    const auto falhaEm = [&](const QString &tabela) {
        executa("CREATE TRIGGER DADOS_FALHA FOR " + tabela +
                " BEFORE INSERT AS BEGIN EXCEPTION FALHA_TESTE; END");
    };
    falhaEm(dados.second);
    const QStringList antes = retrato(false);

    EXPECT_THROW(move(SentidoArquivo::Arquivar), ErroBanco);
    EXPECT_EQ(retrato(false), antes);
    EXPECT_EQ(linhasDe(true, "A"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    // The same run goes on with the next record.
    executa("DROP TRIGGER DADOS_FALHA");
    EXPECT_EQ(move(SentidoArquivo::Arquivar, "B"), ResultadoMovimento::Movido);

    // Recovering B fails on the working payment rows: B stays whole in the archive.
    const QStringList arquivado = retrato(true, "B");
    falhaEm(dados.first);
    EXPECT_THROW(move(SentidoArquivo::Recuperar, "B"), ErroBanco);
    EXPECT_EQ(retrato(true, "B"), arquivado);
    EXPECT_EQ(linhasDe(false, "B"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 1);
}

TEST_P(Arquivo, registroAusenteNaoFazNada)
{
    EXPECT_EQ(move(SentidoArquivo::Recuperar), ResultadoMovimento::Ausente);
    EXPECT_EQ(move(SentidoArquivo::Arquivar, "X"), ResultadoMovimento::Ausente);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    EXPECT_TRUE(logInativos().isEmpty());
    // Absent from the source and present in the target is absent, not a conflict.
    ASSERT_EQ(move(SentidoArquivo::Arquivar), ResultadoMovimento::Movido);
    const QStringList arquivado = retrato(true);
    EXPECT_EQ(move(SentidoArquivo::Arquivar), ResultadoMovimento::Ausente);
    EXPECT_EQ(retrato(true), arquivado);
    EXPECT_EQ(contaLinhas("LOG"), 1);
    EXPECT_TRUE(logInativos().isEmpty());
}

// Columns are carried by name: one only in the working table is dropped on archiving, one only
// in the archive stays empty there and is dropped on recovery.
TEST_P(Arquivo, colunasSoDeUmLadoNaoViajam)
{
    const QString &r = lado().registro;
    const QString &ri = lado().registroInativo;
    const QString id = lado().chave + " = 'A'";
    executa("ALTER TABLE " + r + " ADD SO_TRABALHO VARCHAR(5)");
    executa("ALTER TABLE " + ri + " ADD SO_ARQUIVO VARCHAR(5)");
    executa("UPDATE " + r + " SET SO_TRABALHO = 'x'");
    EXPECT_EQ(move(SentidoArquivo::Arquivar), ResultadoMovimento::Movido);
    EXPECT_EQ(contaLinhas(ri, id + " AND SO_ARQUIVO IS NULL"), 1);
    executa("UPDATE " + ri + " SET SO_ARQUIVO = 'y'");
    EXPECT_EQ(move(SentidoArquivo::Recuperar), ResultadoMovimento::Movido);
    EXPECT_EQ(contaLinhas(r, id + " AND SO_TRABALHO IS NULL"), 1);
}

INSTANTIATE_TEST_SUITE_P(Lados, Arquivo, kLados, nomeLado);

} // namespace
