/*
 * Tests the INI and table helpers. GravaIni and LeIni work in the program's folder, not in the
 * current directory. LeIniWindows reads an INI under WINEPREFIX, from drive_c/windows when the
 * file is there and otherwise from the user's VirtualStore copy, and caminhoQuilom follows the
 * same lookup. The table tests use dm().cdsTemp over sqlDsTemp: AbreTabela and FechaTabela
 * tolerate repeated calls, LimpaTabela deletes every row and shows any failure itself, and
 * limpaTabela throws instead.
 */
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDir>
#include <QFile>

class FuncoesIni : public TestePasta
{
};

TEST_F(FuncoesIni, usaAPastaDoProgramaQualquerQueSejaAPastaDeTrabalho)
{
    // The current directory is moved elsewhere and restored before the checks, which proves the
    // file goes to the program folder and not to the working folder.
    const QString anterior = QDir::currentPath();
    QTemporaryDir outra;
    QDir::setCurrent(outra.path());
    GravaIni("PRAVENTO.INI", "GERAL", "MSGBROWSER", "FALSE");
    QDir::setCurrent(anterior);
    EXPECT_TRUE(QFile::exists(arquivo("PRAVENTO.INI")));
    EXPECT_FALSE(QFile::exists(QDir(outra.path()).filePath("PRAVENTO.INI")));
    EXPECT_EQ(LeIni("PRAVENTO.INI", "GERAL", "MSGBROWSER"), "FALSE");
    // A key missing from the section reads as empty text.
    EXPECT_EQ(LeIni("PRAVENTO.INI", "GERAL", "NO_UPPER"), "");
}

TEST_F(FuncoesIni, iniDoFabricanteNaPastaWindowsOuNoVirtualStore)
{
    QTemporaryDir prefixo;
    // USER picks the profile folder inside the prefix that holds VirtualStore.
    qputenv("WINEPREFIX", prefixo.path().toLocal8Bit());
    qputenv("USER", "operador");
    // With neither file present, both reads give empty text.
    EXPECT_EQ(LeIniWindows("DRAVO.INI", "QUILOM", "CAMINHO"), "");
    EXPECT_EQ(caminhoQuilom(), "");

    const QString virtualStore =
        prefixo.filePath("drive_c/users/operador/AppData/Local/VirtualStore/Windows");
    QDir().mkpath(virtualStore);
    QFile v(virtualStore + "/DRAVO.INI");
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("[QUILOM]\r\nCAMINHO=C:\\Quilom\\\r\n");
    v.close();
    EXPECT_EQ(LeIniWindows("DRAVO.INI", "QUILOM", "CAMINHO"), "C:\\Quilom\\");

    // Once the Windows folder also has the file its value wins over the VirtualStore copy, and
    // LF-only line ends are read like CRLF ones.
    QDir().mkpath(prefixo.filePath("drive_c/windows"));
    QFile w(prefixo.filePath("drive_c/windows/DRAVO.INI"));
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write("[QUILOM]\nCAMINHO=D:\\Q\\\n");
    w.close();
    EXPECT_EQ(LeIniWindows("DRAVO.INI", "QUILOM", "CAMINHO"), "D:\\Q\\");
    EXPECT_EQ(caminhoQuilom(), "D:\\Q\\");
    qunsetenv("WINEPREFIX");
}

class FuncoesTabela : public TesteBanco
{
};

TEST_F(FuncoesTabela, abreFechaELimpa)
{
    executa("CREATE TABLE T_TEMP (ID INTEGER NOT NULL PRIMARY KEY)");
    executa("INSERT INTO T_TEMP VALUES (1)");
    executa("INSERT INTO T_TEMP VALUES (2)");
    dm().sqlDsTemp.setCommandText("SELECT * FROM T_TEMP");
    AbreTabela(dm().cdsTemp, dm().sqlDsTemp);
    EXPECT_EQ(dm().cdsTemp.recordCount(), 2);
    // The second call finds the dataset open and does not query again.
    AbreTabela(dm().cdsTemp, dm().sqlDsTemp); // already open: no re-query
    dm().cdsTemp.append();
    dm().cdsTemp.setValor("ID", 3);
    // Closing drops the unsaved append, so the table keeps two rows, and a second close on the
    // closed dataset does nothing.
    FechaTabela(dm().cdsTemp, dm().sqlDsTemp); // unsaved insert is discarded
    FechaTabela(dm().cdsTemp, dm().sqlDsTemp);
    EXPECT_FALSE(dm().cdsTemp.ativo());
    EXPECT_EQ(contaLinhas("T_TEMP"), 2);

    LimpaTabela(dm().cdsTemp);
    EXPECT_EQ(contaLinhas("T_TEMP"), 0);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(FuncoesTabela, limpaTabelaMostraOErroDaExclusao)
{
    executa("CREATE TABLE T_PAI (ID INTEGER NOT NULL PRIMARY KEY)");
    executa(
        "CREATE TABLE T_FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER REFERENCES T_PAI(ID))");
    executa("INSERT INTO T_PAI VALUES (1)");
    executa("INSERT INTO T_FILHO VALUES (1, 1)");
    dm().sqlDsTemp.setCommandText("SELECT * FROM T_PAI");
    // The child row's foreign key makes the delete fail, so LimpaTabela shows one message titled
    // "Pravex" and writes nothing to ERRO.LOG.
    LimpaTabela(dm().cdsTemp);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].titulo, "Pravex");
    EXPECT_TRUE(
        roteiro.vistas[0].texto.startsWith("OCORREU UM ERRO AO LIMPAR A TABELA TEMPORÁRIA\r"));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG"))); // this box alone writes no log line
    EXPECT_THROW(limpaTabela(dm().cdsTemp), Erro);    // the core leaves the showing to its caller
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

TEST_F(FuncoesTabela, existeTabela)
{
    EXPECT_TRUE(ExisteTabela(banco(), "CONFIG"));
    EXPECT_FALSE(ExisteTabela(banco(), "NAO_EXISTE"));
    // A default QSqlDatabase gives false rather than throwing.
    EXPECT_FALSE(ExisteTabela(QSqlDatabase(), "CONFIG"));
}
