#include "platform/Ajustes.h"
#include "platform/IniArquivo.h"
#include "tests/testsupport/TestePasta.h"

#include <QDir>
#include <QFile>

class Ini : public TestePasta
{};

TEST_F(Ini, arquivoAusenteLeVazio)
{
    IniArquivo ini(arquivo("PRAVENTO.INI"));
    EXPECT_EQ(ini.le("GERAL", "Database"), QString());
    EXPECT_FALSE(ini.existe("GERAL", "Database"));
}

TEST_F(Ini, leCrlfSemCaixaEComentarios)
{
    escreve("PRAVENTO.INI", "; comentario\r\n[Geral]\r\nDatabase = /dados/x.fdb \r\nMSGBROWSER=false\r\n"
                            "[RAS]\r\nREFAUTO=\r\n");
    IniArquivo ini(arquivo("PRAVENTO.INI"));
    EXPECT_EQ(ini.le("GERAL", "database"), "/dados/x.fdb");
    EXPECT_EQ(ini.le("geral", "MSGBROWSER"), "false");
    EXPECT_TRUE(ini.existe("RAS", "REFAUTO"));
    EXPECT_EQ(ini.le("RAS", "REFAUTO"), QString());
    EXPECT_EQ(ini.le("RVS", "REFAUTO"), QString());
}

TEST_F(Ini, gravaCriaSecaoEMantemOResto)
{
    escreve("PRAVENTO.INI", "[GERAL]\r\n; nota\r\nOPER_GEST=TRUE\r\n\r\n[BROWSER]\r\nTIMER=100\r\n");
    IniArquivo ini(arquivo("PRAVENTO.INI"));
    ini.grava("GERAL", "Database", "/a/b.fdb");
    ini.grava("browser", "timer", "200");
    ini.grava("PASTAS", "XMLRAS", "/x/");
    EXPECT_EQ(ini.le("GERAL", "Database"), "/a/b.fdb");
    EXPECT_EQ(ini.le("GERAL", "OPER_GEST"), "TRUE");
    EXPECT_EQ(ini.le("BROWSER", "TIMER"), "200");
    EXPECT_EQ(ini.le("PASTAS", "XMLRAS"), "/x/");
    QFile f(arquivo("PRAVENTO.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    EXPECT_TRUE(texto.contains("; nota\r\n"));
    EXPECT_TRUE(texto.contains("[GERAL]\r\n; nota\r\nOPER_GEST=TRUE\r\nDatabase=/a/b.fdb\r\n"));
    EXPECT_EQ(texto.count("[BROWSER]"), 1);
}

TEST_F(Ini, acentosEmUtf8ELatin1)
{
    escreve("A.INI", "[X]\nNOME=Informática\n");
    escreve("B.INI", QByteArray("[X]\nNOME=Inform") + char(0xE1) + "tica\n");
    EXPECT_EQ(IniArquivo(arquivo("A.INI")).le("X", "NOME"), QString::fromUtf8("Informática"));
    EXPECT_EQ(IniArquivo(arquivo("B.INI")).le("X", "NOME"), QString::fromUtf8("Informática"));
}

struct CasoChave
{
    const char *nome;
    QByteArray valor;
    bool ligada;
};
class ChaveIni : public TestePasta, public testing::WithParamInterface<CasoChave>
{};

TEST_P(ChaveIni, comparaAparadaEMaiuscula)
{
    escreve("PRAVENTO.INI", "[GERAL]\nOPER_GEST=" + GetParam().valor + "\n");
    EXPECT_EQ(Ajustes::chave("GERAL", "OPER_GEST"), GetParam().ligada);
}

INSTANTIATE_TEST_SUITE_P(Casos, ChaveIni,
                         testing::Values(CasoChave{"maiuscula", "TRUE", true},
                                         CasoChave{"minusculaComEspacos", "  true ", true},
                                         CasoChave{"falso", "FALSE", false},
                                         CasoChave{"vazio", "", false},
                                         CasoChave{"outro", "SIM", false}),
                         [](const auto &i) { return i.param.nome; });

TEST_F(Ini, ajustesPadroes)
{
    EXPECT_EQ(Ajustes::timerBrowser(), 4000);
    EXPECT_EQ(Ajustes::usuarioBanco(), "SYSDBA");
    EXPECT_EQ(Ajustes::databasePadrao(), QDir(pasta()).filePath("PRAVENTO.FDB"));
    Ajustes::grava("BROWSER", "TIMER", "250");
    EXPECT_EQ(Ajustes::timerBrowser(), 250);
    Ajustes::grava("BROWSER", "TIMER", "abc");
    EXPECT_EQ(Ajustes::timerBrowser(), 4000);
}
