/*
 * Tests of the catalog queries. They check the column list in declaration order with blob and
 * computed flags, and the primary key in key order. They also check that table lookup is
 * case-sensitive and that only exact numerics report precision and scale.
 */
#include "base/dados/uDM.h"
#include "db/Catalogo.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

class Catalogo : public TesteBanco
{
};

TEST_F(Catalogo, colunasNaOrdemComBlobECalculadaEChaveNaOrdemDaChave)
{
    executa(
        "CREATE TABLE T_CAT (B INTEGER NOT NULL, NOTA BLOB SUB_TYPE TEXT, "
        "A INTEGER NOT NULL, DOBRO COMPUTED BY (A * 2), CONSTRAINT PK_T_CAT PRIMARY KEY (B, A))");
    // The name is found despite the spaces and lower case around it.
    const QList<ColunaCatalogo> colunas = colunasCatalogo(banco(), " t_cat ");
    QStringList lidas;
    for (const ColunaCatalogo &c : colunas)
        lidas << QStringLiteral("%1%2%3").arg(
            c.nome, c.blob ? "+blob" : "", c.calculada ? "+calc" : "");
    EXPECT_EQ(lidas, (QStringList{"B", "NOTA+blob", "A", "DOBRO+calc"}));
    EXPECT_EQ(chavePrimaria(banco(), "T_CAT"), (QStringList{"B", "A"}));
    // An unknown table gives an empty list, not an error.
    EXPECT_EQ(colunasTabela(banco(), "NAO_EXISTE"), QStringList());
}

TEST_F(Catalogo, existeTabelaProcuraONomeComoDadoEFalhaSemConexao)
{
    EXPECT_TRUE(existeTabela(banco(), "CONFIG"));
    EXPECT_FALSE(existeTabela(banco(), "config")); // unquoted names are stored in upper case
    EXPECT_FALSE(existeTabela(banco(), "NAO_EXISTE"));
    // A default-constructed, unconnected QSqlDatabase raises ErroBanco rather than answering
    // false.
    EXPECT_THROW(existeTabela(QSqlDatabase(), "CONFIG"), ErroBanco);
}

TEST_F(Catalogo, numerosExatosTrazemPrecisaoEEscala)
{
    executa("CREATE TABLE T_NUM (I INTEGER, N0 NUMERIC(18,0), N2 NUMERIC(9,2), "
            "D8 DECIMAL(18,8), N4 NUMERIC(4,1), F DOUBLE PRECISION)");
    QStringList lidas;
    for (const ColunaCatalogo &c : colunasCatalogo(banco(), "T_NUM"))
        lidas << QStringLiteral("%1:%2,%3").arg(c.nome).arg(c.precisao).arg(c.escala);
    // INTEGER, NUMERIC(18,0) and DOUBLE PRECISION all report 0,0. Only columns with a nonzero
    // scale carry their declared precision and scale.
    EXPECT_EQ(lidas, (QStringList{"I:0,0", "N0:0,0", "N2:9,2", "D8:18,8", "N4:4,1", "F:0,0"}));
}
