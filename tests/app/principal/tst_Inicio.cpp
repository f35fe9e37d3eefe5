/*
 * Tests the start-up rules of the main program. The plain decisions (the homologation argument,
 * the global shortcuts, how INI texts are read) are called directly. The Inicio fixture runs
 * iniciaPrincipal on a test database, with an AmbienteInicio that supplies the day, the computer
 * name, the arguments, the folder and a cleanup callback. It then checks what start-up leaves in
 * the session, in CONFIG, in the INI and in the menu state. Each call to inicia reruns the whole
 * start-up on the same database, session and menu, so one test can walk through several days or
 * settings in sequence.
 */
#include "tests/app/principal/Apoio.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Regras.h"
#include "base/dados/uDM.h"

#include <QSqlQuery>

namespace {

// --- plain decisions ---------------------------------------------------------------------------

struct CasoHom
{
    // Becomes the suffix of the generated test name through the naming lambda, so it must hold
    // only letters, digits or underscores, as gtest requires.
    const char *nome;
    QStringList argumentos;
    bool homologacao;
};

class Homologacao : public testing::TestWithParam<CasoHom>
{
};

TEST_P(Homologacao, primeiroArgumento)
{
    // Per the cases below, only the first argument counts. It is trimmed and compared without
    // regard to case, and it must be exactly /HOM. A longer word such as /HOMX, or /HOM in second
    // place, does not turn homologation on.
    EXPECT_EQ(argumentoHomologacao(GetParam().argumentos), GetParam().homologacao);
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         Homologacao,
                         testing::Values(CasoHom{"exato", {"/HOM"}, true},
                                         CasoHom{"minusculo", {"/hom"}, true},
                                         CasoHom{"comBrancos", {"  /Hom "}, true},
                                         CasoHom{"comSufixo", {"/HOMX"}, false},
                                         CasoHom{"semArgumento", {}, false},
                                         CasoHom{"outroArgumento", {"MANUAL"}, false},
                                         CasoHom{"soOPrimeiroConta", {"MANUAL", "/HOM"}, false}),
                         [](const auto &i) { return i.param.nome; });

TEST(Atalhos, altIEAltShiftH)
{
    EXPECT_EQ(atalhoGlobal(Qt::Key_I, Qt::AltModifier), AtalhoGlobal::AbreIni);
    EXPECT_EQ(atalhoGlobal(Qt::Key_I, Qt::AltModifier | Qt::KeypadModifier), AtalhoGlobal::AbreIni);
    EXPECT_EQ(atalhoGlobal(Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier), AtalhoGlobal::Nenhum);
    EXPECT_EQ(atalhoGlobal(Qt::Key_I, Qt::AltModifier | Qt::ControlModifier), AtalhoGlobal::Nenhum);
    EXPECT_EQ(atalhoGlobal(Qt::Key_I, Qt::NoModifier), AtalhoGlobal::Nenhum);
    EXPECT_EQ(atalhoGlobal(Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier),
              AtalhoGlobal::ExportaLog);
    EXPECT_EQ(atalhoGlobal(Qt::Key_H, Qt::AltModifier), AtalhoGlobal::Nenhum);
    EXPECT_EQ(atalhoGlobal(Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier),
              AtalhoGlobal::Nenhum);
}

class Chaves : public TestePasta
{
};

TEST_F(Chaves, msgBrowserEPesquisaRef)
{
    // Writes GERAL/MSGBROWSER and reads it back at once, so each expectation below sees only the
    // value just written.
    const auto msgBrowser = [](const QString &v) {
        Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("MSGBROWSER"), v);
        return Ajustes::mensagemFinalBrowser();
    };
    // Only the text "false", in any case and with surrounding blanks, turns the final browser
    // message off. "0", "NO" and an empty value all leave it on.
    EXPECT_FALSE(msgBrowser(QStringLiteral("false")));
    EXPECT_FALSE(msgBrowser(QStringLiteral(" FALSE ")));
    EXPECT_TRUE(msgBrowser(QStringLiteral("0")));
    EXPECT_TRUE(msgBrowser(QStringLiteral("NO")));
    EXPECT_TRUE(msgBrowser(QString()));

    // The positions start at -1 so that the expectations prove posicoesPesquisaRef assigned both
    // of them.
    const auto pesquisaRef = [](const QString &v) {
        Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("PESQUISA_REF"), v);
        int ref = -1, cod = -1;
        posicoesPesquisaRef(Ajustes::referenciaPrimeiroNaPesquisa(), ref, cod);
        return std::pair{ref, cod};
    };
    // Only the exact text TRUE puts the reference first (ref 0, code 1). Any other spelling gives
    // ref 1 and code 0.
    EXPECT_EQ(pesquisaRef(QStringLiteral("TRUE")), (std::pair{0, 1}));
    EXPECT_EQ(pesquisaRef(QStringLiteral("true")), (std::pair{1, 0})); // exact text only
    EXPECT_EQ(pesquisaRef(QStringLiteral("True")).first, 1);
}

// --- the start-up steps on a database ---------------------------------------------------------

class Inicio : public TesteBanco
{
protected:
    // The base SetUp comes first so the database exists before the session is reset. TOTAL keeps
    // permissions out of the way, and a fixed day makes the once-a-day cleanup predictable.
    void SetUp() override
    {
        TesteBanco::SetUp();
        limpaSessao();
        sessao().sPermissoes = QStringLiteral("TOTAL");
        amb.hoje = QDate(2024, 3, 15);
        amb.nomeComputador = QStringLiteral("estacao1");
        // The cleanup is counted instead of run, so tests can see how many start-ups actually
        // triggered it.
        amb.checaLoteOrfao = [this] {
            ++limpezas;
        };
    }
    void TearDown() override
    {
        limpaSessao();
        TesteBanco::TearDown();
    }
    // Returns the first CONFIG row's column, or a null QVariant when the table has no row. The
    // column name is pasted into the SQL text, so pass only literal column names.
    QVariant config(const char *coluna)
    {
        QSqlQuery q(banco());
        q.exec(QStringLiteral("SELECT %1 FROM CONFIG").arg(QLatin1String(coluna)));
        return q.next() ? q.value(0) : QVariant();
    }
    // Reuses the fixture's menu state on every call. Tests that need a clean menu pass their own
    // EstadoMenu to iniciaPrincipal.
    void inicia() { iniciaPrincipal(dm(), menu, amb); }

    AmbienteInicio amb;
    EstadoMenu menu;
    int limpezas = 0;
};

// The first start, without arguments, takes the production addresses. Those addresses are expected
// to use https and carry no trailing slash.
TEST_F(Inicio, enderecosDoPortal)
{
    inicia();
    const EnderecosPortal producao = enderecosPortal(false);
    EXPECT_EQ(sessao().sHostLogon, producao.logon);
    EXPECT_EQ(sessao().sHostAplicacao, producao.aplicacao);
    EXPECT_TRUE(sessao().sHostLogon.startsWith(QStringLiteral("https://")));
    EXPECT_FALSE(sessao().sHostLogon.endsWith(QLatin1Char('/')));

    // With /hom, the logon address comes from PORTAL/LOGON_HOM in the INI. The application address
    // takes the homologation default, which must differ from the production one.
    Ajustes::grava(QStringLiteral("PORTAL"),
                   QStringLiteral("LOGON_HOM"),
                   QStringLiteral("http://127.0.0.1:8081"));
    amb.argumentos = {QStringLiteral("/hom")};
    inicia();
    EXPECT_EQ(sessao().sHostLogon, QStringLiteral("http://127.0.0.1:8081"));
    EXPECT_EQ(sessao().sHostAplicacao, enderecosPortal(true).aplicacao);
    EXPECT_NE(sessao().sHostAplicacao, producao.aplicacao);
    EXPECT_EQ(sessao().CamposStrZero.size(), 3);
}

TEST_F(Inicio, limpezaUmaVezPorDia)
{
    // A null CTRLDATA counts as never cleaned. The sequence below shows the cleanup runs only when
    // the day is later than the stored CTRLDATA, and each run stores the new day.
    executa(QStringLiteral("UPDATE CONFIG SET CTRLDATA = NULL"));
    inicia();
    EXPECT_EQ(limpezas, 1);
    EXPECT_EQ(config("CTRLDATA").toDate(), amb.hoje);

    inicia(); // the same day
    EXPECT_EQ(limpezas, 1);

    amb.hoje = amb.hoje.addDays(1);
    inicia();
    EXPECT_EQ(limpezas, 2);
    EXPECT_EQ(config("CTRLDATA").toDate(), amb.hoje);

    amb.hoje = amb.hoje.addDays(-5); // a clock set back skips it
    inicia();
    EXPECT_EQ(limpezas, 2);
}

// esperado is -1 for a true text and 0 for a false one. apagada tells whether start-up removes the
// RAS/REFAUTO key from the INI.
struct CasoRefAuto
{
    const char *nome;
    QString ini;
    QVariant esperado; // null: CONFIG untouched
    bool apagada;
};

class RefAuto : public Inicio, public testing::WithParamInterface<CasoRefAuto>
{
};

TEST_P(RefAuto, moveParaConfig)
{
    const CasoRefAuto &c = GetParam();
    // Both columns start from known values, so an untouched column is seen keeping its 5 or 7.
    executa(QStringLiteral("UPDATE CONFIG SET RAS_REFAUTO = 5, RVS_REFAUTO = 7"));
    Ajustes::grava(QStringLiteral("RAS"), QStringLiteral("REFAUTO"), c.ini);
    inicia();
    EXPECT_EQ(config("RAS_REFAUTO").toInt(), c.esperado.isNull() ? 5 : c.esperado.toInt());
    EXPECT_EQ(config("RVS_REFAUTO").toInt(), 7); // absent key: nothing
    // Any non-blank value is removed from the INI after it is read, even an unrecognised one such
    // as SIM. A blank value simply stays empty.
    EXPECT_EQ(Ajustes::le(QStringLiteral("RAS"), QStringLiteral("REFAUTO")).isEmpty(),
              c.apagada || c.ini.trimmed().isEmpty());
}

// " true " is trimmed and matched without case, giving -1 just like TRUE.
INSTANTIATE_TEST_SUITE_P(Casos,
                         RefAuto,
                         testing::Values(CasoRefAuto{"verdadeiro", "TRUE", -1, true},
                                         CasoRefAuto{"verdadeiroMinusculo", " true ", -1, true},
                                         CasoRefAuto{"falso", "FALSE", 0, true},
                                         CasoRefAuto{"outroTexto", "SIM", QVariant(), true},
                                         CasoRefAuto{"vazio", "", QVariant(), false}),
                         [](const auto &i) { return i.param.nome; });

// With no settings, every optional item stays hidden.
TEST_F(Inicio, menusOpcionais)
{
    inicia();
    EXPECT_FALSE(menu.visivel(QStringLiteral("OperadorGestor1")));
    EXPECT_FALSE(menu.visivel(QStringLiteral("Marvoll")));
    EXPECT_FALSE(menu.visivel(QStringLiteral("ImportarDadosdoQUILOM1"))); // no sibling folder
    EXPECT_FALSE(menu.visivel(QStringLiteral("LotesRASRP1")));            // no terminal named

    // The values are deliberately untidy: a trailing blank, a leading blank with lower case, and
    // the computer name in another case. They show each setting is trimmed and compared without
    // case.
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("OPER_GEST"), QStringLiteral("true "));
    Ajustes::grava(
        QStringLiteral("GERAL"), QStringLiteral("ROTIMPPROC"), QStringLiteral(" marvoll"));
    Ajustes::grava(
        QStringLiteral("GERAL"), QStringLiteral("TERMINAL_LOTES"), QStringLiteral("ESTACAO1"));
    amb.caminhoQuilom = QStringLiteral("/srv/quilom");
    // A fresh EstadoMenu ensures the visibility checked below comes only from this start-up.
    EstadoMenu outro;
    iniciaPrincipal(dm(), outro, amb);
    for (const char *n : {"OperadorGestor1",
                          "BaixadeFaturamento1",
                          "BaixadeComissoes1",
                          "FechamentoMensal1",
                          "ComissoesMensal1",
                          "Marvoll",
                          "ImportarDadosdoQUILOM1",
                          "LotesRASRP1",
                          "LotesRVSRF1"})
        EXPECT_TRUE(outro.visivel(QLatin1String(n))) << n;
    // Start-up copies the folder from the environment into CONFIG when CONFIG has none.
    EXPECT_EQ(config("CAMINHO_QUILOM").toString(), QStringLiteral("/srv/quilom"));

    // A folder already in CONFIG is kept.
    amb.caminhoQuilom = QStringLiteral("/outra");
    inicia();
    EXPECT_EQ(config("CAMINHO_QUILOM").toString(), QStringLiteral("/srv/quilom"));
}

// The same MSGBROWSER rule as in Chaves, seen this time through start-up in sessao().lMsgBrowser.
TEST_F(Inicio, msgBrowserDoIni)
{
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("MSGBROWSER"), QStringLiteral("false"));
    inicia();
    EXPECT_FALSE(sessao().lMsgBrowser);
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("MSGBROWSER"), QStringLiteral("0"));
    inicia();
    EXPECT_TRUE(sessao().lMsgBrowser);
}

} // namespace
