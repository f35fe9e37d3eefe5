/*
 * Tests spreadsheet export of database tables. It covers how textoExportado turns one value into
 * the text shown, and runs GeraPlanTab end to end against a test database. The PlanTab fixture
 * links a SqlDataSet, ClientDataSet and DataSource chain, seeds two PAIS rows, and swaps the URL
 * opener for one that records paths and succeeds or fails as abrirFunciona says. Each test scripts
 * the message box answers, runs GeraPlanTab, then reads the written .xlsx with LeitorPlanilha to
 * check cells, bold header, column widths, messages and progress steps. The last test checks
 * BordaPlanilha's handling of a range address.
 */
#include "base/dados/uDM.h"
#include "base/pesquisa/PlanTab.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "platform/planilha/Planilha.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// One textoExportado case: nome names the generated test, escala goes into the field definition,
// and esperado is the expected UTF-8 text.
struct CasoTexto
{
    const char *nome;
    QVariant valor;
    int escala;
    const char *esperado;
};

class TextoExportado : public testing::TestWithParam<CasoTexto>
{
};

// Only escala of the field definition is set; every other member keeps its default.
TEST_P(TextoExportado, comoOSistemaMostra)
{
    DefinicaoCampo d;
    d.escala = GetParam().escala;
    EXPECT_EQ(textoExportado(GetParam().valor, d), QString::fromUtf8(GetParam().esperado));
}

// The cases trace the conversion. A QString keeps leading zeros, a QDate becomes dd/MM/yyyy, and a
// QDateTime at midnight drops its time. "1234.50" with escala 2 gets a decimal comma. Readable
// bytes come out as text, bytes 00 01 02 as "(BLOB)", and a null QVariant as an empty string.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    TextoExportado,
    testing::Values(
        CasoTexto{"zerosAEsquerda", QStringLiteral("00123"), 0, "00123"},
        CasoTexto{"data", QDate(2026, 4, 5), 0, "05/04/2026"},
        CasoTexto{
            "momento", QDateTime(QDate(2026, 4, 5), QTime(13, 7, 9)), 0, "05/04/2026 13:07:09"},
        CasoTexto{"momentoMeiaNoite", QDateTime(QDate(2026, 4, 5), QTime(0, 0)), 0, "05/04/2026"},
        CasoTexto{"decimalExato", QStringLiteral("1234.50"), 2, "1234,50"},
        CasoTexto{"inteiro", 42, 0, "42"},
        CasoTexto{"memoEmBytes", QByteArray("Observação"), 0, "Observação"},
        CasoTexto{"binario", QByteArray("\x00\x01\x02", 3), 0, "(BLOB)"},
        CasoTexto{"nulo", QVariant(), 0, ""}),
    [](const auto &i) { return i.param.nome; });

// Records the buttons too, answering from the test's script.
class MensagensComBotoes : public MensagensRoteiro
{
public:
    // Labels of the buttons offered in the last message, kept so a test can check their text and
    // order.
    QStringList botoes;
    int mensagem(const QString &titulo,
                 const QString &texto,
                 const QStringList &b,
                 const QString &imagem) override
    {
        botoes = b;
        // Delegates so the base class still gives the scripted answer and fills vistas.
        return MensagensRoteiro::mensagem(titulo, texto, b, imagem);
    }
};

class PlanTab : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // The chain must be linked before any test passes cdsTabela and sqlDsTabela to
        // GeraPlanTab.
        ligaCadeia(sqlDsTabela, cdsTabela, dsTabela, {});
        // Every folder or file the export asks to open is recorded as a local path in abertos, and
        // abrirFunciona decides whether the open is reported as done.
        ambiente().abridorUrl = [this](const QUrl &u) {
            abertos << u.toLocalFile();
            return abrirFunciona;
        };
        // IDs with leading zeros, so the export must keep "001" as text rather than a number.
        executa(
            QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('001', 'Afeganistão')"));
        executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('105', 'República "
                               "Federativa do Brasil')"));
    }
    // The chain of the form that exports its table.
    SqlDataSet sqlDsTabela;
    ClientDataSet cdsTabela{QStringLiteral("cdsTabela")};
    DataSource dsTabela;

    QStringList abertos;
    // A test sets this false to make every open fail.
    bool abrirFunciona = true;
};

TEST_F(PlanTab, cabecalhoEmNegritoECelulasComoTexto)
{
    MensagensComBotoes msg;
    // Answer 0 picks the first button, "&OK", so nothing should be opened.
    msg.respostas = {0};
    ambiente().mensagens = &msg;
    // The table name has spaces and lower case; the export is expected to trim and upper-case it,
    // giving PAIS.xlsx and a sheet named PAIS.
    GeraPlanTab(QStringLiteral(" pais "), cdsTabela, sqlDsTabela);
    // Restores the fixture's script before msg goes out of scope, since ambiente() holds a pointer
    // to it.
    ambiente().mensagens = &roteiro;

    const QString caminho = arquivo(QStringLiteral("Planilha/PAIS.xlsx"));
    ASSERT_TRUE(QFile::exists(caminho));
    LeitorPlanilha l(caminho);
    ASSERT_EQ(l.abas(), QStringList{QStringLiteral("PAIS")});
    EXPECT_EQ(l.tabela(0),
              (QVector<QStringList>{
                  {QStringLiteral("ID_PAIS"), QStringLiteral("DESCRICAO")},
                  {QStringLiteral("001"), QStringLiteral("Afeganistão")},
                  {QStringLiteral("105"), QStringLiteral("República Federativa do Brasil")}}));
    // negrito takes sheet, row and column: both header cells are bold, the first data cell is not.
    EXPECT_TRUE(l.negrito(0, 0, 0));
    EXPECT_TRUE(l.negrito(0, 0, 1));
    EXPECT_FALSE(l.negrito(0, 1, 0));
    // Column B holds the longer descriptions, so it must come out wider than column A.
    EXPECT_GT(l.larguraColuna(0, 1), l.larguraColuna(0, 0));

    ASSERT_EQ(msg.vistas.size(), 1);
    EXPECT_EQ(msg.vistas[0].titulo, QStringLiteral("Praventum"));
    EXPECT_EQ(msg.vistas[0].texto, QStringLiteral("Arquivo PAIS.xlsx\r gerado com êxito!"));
    EXPECT_EQ(msg.botoes,
              (QStringList{QStringLiteral("&OK"),
                           QStringLiteral("&Abrir Pasta"),
                           QStringLiteral("A&brir Arquivo")}));
    EXPECT_TRUE(abertos.isEmpty());
    // The export must close the dataset it opened.
    EXPECT_FALSE(cdsTabela.ativo());
    // With 2 rows, the last "avanca" step reads "2/2 Exportando Registro 2 de 2".
    EXPECT_EQ(andamento.resumo(QStringLiteral("avanca")).last(),
              QStringLiteral("2/2 Exportando Registro 2 de 2"));
    EXPECT_FALSE(andamento.barraAberta()); // closed before the box
}

TEST_F(PlanTab, segundaExportacaoDuranteAPrimeiraERecusada)
{
    roteiro.respostas = {0};
    bool recusada = false;
    // Runs inside the first export's progress, at position 1, to start a second export while the
    // first is still writing.
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
        // The progress lets input through: the user asks for the export again meanwhile.
        if (p.tipo == QLatin1String("avanca") && p.posicao == 1) {
            try {
                // The nested call is expected to throw Abortar instead of running; the outer
                // export then finishes normally.
                GeraPlanTab(QStringLiteral("PAIS"), cdsTabela, sqlDsTabela);
            } catch (const Abortar &) {
                recusada = true;
            }
        }
    };
    GeraPlanTab(QStringLiteral("PAIS"), cdsTabela, sqlDsTabela);
    EXPECT_TRUE(recusada);
    LeitorPlanilha l(arquivo(QStringLiteral("Planilha/PAIS.xlsx")));
    EXPECT_EQ(l.linhas(0), 3); // the first export is whole
    // Only the first export's success box is shown.
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

TEST_F(PlanTab, senhaNuncaVaiParaAPlanilha)
{
    // The header check shows that the SENHA column is left out entirely, and the loop confirms no
    // cell carries its stored text.
    executa(QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) "
                           "VALUES (1, 'ADMIN', 'pbkdf2$sal$hash', 1)"));
    roteiro.respostas = {0};
    GeraPlanTab(QStringLiteral("USUARIO"), cdsTabela, sqlDsTabela);
    LeitorPlanilha l(arquivo(QStringLiteral("Planilha/USUARIO.xlsx")));
    const auto linhas = l.tabela(0);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0],
              (QStringList{QStringLiteral("ID_USUARIO"),
                           QStringLiteral("NOME"),
                           QStringLiteral("ID_PERFIL")}));
    for (const QStringList &linha : linhas)
        EXPECT_FALSE(linha.join('|').contains(QStringLiteral("pbkdf2")));
}

TEST_F(PlanTab, textoLongoGuardadoEmBlobSaiComoTexto)
{
    // DESCRICAO of TEXTO holds long text that must come out as plain text, not "(BLOB)".
    executa(QStringLiteral("INSERT INTO TEXTO (ID_TEXTO, DESCR_RES, DESCRICAO) VALUES (7, 'curto', "
                           "'Texto longo do contrato')"));
    roteiro.respostas = {0};
    GeraPlanTab(QStringLiteral("TEXTO"), cdsTabela, sqlDsTabela);
    LeitorPlanilha l(arquivo(QStringLiteral("Planilha/TEXTO.xlsx")));
    EXPECT_EQ(l.tabela(0).value(1),
              (QStringList{QStringLiteral("7"),
                           QStringLiteral("curto"),
                           QStringLiteral("Texto longo do contrato")}));
}

TEST_F(PlanTab, condicaoComValorLigadoLimitaAsLinhas)
{
    // Two of the three LOG rows have ID_PROC RAS000001/24, so the bound condition keeps those two:
    // header plus 2 gives 3 lines. Uses dm()'s log chain instead of the fixture's.
    for (const char *proc : {"RAS000001/24", "RAS000002/24", "RAS000001/24"})
        executa(QStringLiteral("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO) VALUES ('RAS', '%1', "
                               "'Inclusão de RAS')")
                    .arg(QLatin1String(proc)));
    roteiro.respostas = {0};
    GeraPlanTab(QStringLiteral("LOG"),
                dm().cdsLog,
                dm().sqlDsLog,
                {QStringLiteral("ID_PROC = :proc"),
                 {{QStringLiteral("proc"), QStringLiteral("RAS000001/24")}}});
    LeitorPlanilha l(arquivo(QStringLiteral("Planilha/LOG.xlsx")));
    EXPECT_EQ(l.linhas(0), 3);
}

TEST_F(PlanTab, nadaParaExportarNaoGravaNemMostra)
{
    // The value is bound as a parameter, so its quote characters match no DESCRICAO. With no rows,
    // no file is written and no message is shown.
    GeraPlanTab(QStringLiteral("PAIS"),
                cdsTabela,
                sqlDsTabela,
                {QStringLiteral("DESCRICAO = :d"),
                 {{QStringLiteral("d"), QStringLiteral("x' OR '1'='1")}}});
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Planilha/PAIS.xlsx"))));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(PlanTab, nomeDeTabelaInvalidoERecusado)
{
    // A table name carrying a second statement must throw Erro before any SQL runs, so PAIS keeps
    // both seeded rows.
    EXPECT_THROW(GeraPlanTab(QStringLiteral("PAIS; DROP TABLE PAIS"), cdsTabela, sqlDsTabela),
                 Erro);
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 2);
}

struct CasoAbrir
{
    const char *nome;
    // Index of the button given as the scripted answer.
    int resposta;
    const char *alvo; // relative to the program folder; empty: nothing opened
};

class PlanTabAbrir : public PlanTab, public testing::WithParamInterface<CasoAbrir>
{
};

TEST_P(PlanTabAbrir, abreOQueOUsuarioEscolheu)
{
    roteiro.respostas = {GetParam().resposta};
    GeraPlanTab(QStringLiteral("PAIS"), cdsTabela, sqlDsTabela);
    // An empty alvo (first char '\0') means nothing should open; otherwise exactly one path, equal
    // to the cleaned folder or file path, is recorded.
    if (*GetParam().alvo)
        EXPECT_EQ(abertos, QStringList{QDir::cleanPath(arquivo(QLatin1String(GetParam().alvo)))});
    else
        EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

// Answers 0, 1 and 2 follow the button order "&OK", "&Abrir Pasta", "A&brir Arquivo". Answer 3
// matches no button and opens nothing.
INSTANTIATE_TEST_SUITE_P(Casos,
                         PlanTabAbrir,
                         testing::Values(CasoAbrir{"ok", 0, ""},
                                         CasoAbrir{"pasta", 1, "Planilha"},
                                         CasoAbrir{"arquivo", 2, "Planilha/PAIS.xlsx"},
                                         CasoAbrir{"fechada", 3, ""}),
                         [](const auto &i) { return i.param.nome; });

TEST_F(PlanTab, falhaAoAbrirAvisaERegistraNoLog)
{
    // Answer 1 asks for the folder and the opener fails. A second box of type "erro" follows the
    // success box, and ERRO.LOG gets a line tagged with GeraPlanTab.
    abrirFunciona = false;
    roteiro.respostas = {1};
    GeraPlanTab(QStringLiteral("PAIS"), cdsTabela, sqlDsTabela);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO ABRIR A PASTA\rPor favor entre em contato com o suporte "
                       "técnico\rERRO: ")));
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("uFunctionsX (GeraPlanTab) - ERRO: ")));
}

TEST(ColunaPlanilhaPlanTab, bordaDeIntervaloPeloEndereco)
{
    EscritorPlanilha p(QStringLiteral("/nao/importa.xlsx"));
    // Start and end are cell addresses: "H1" is accepted, while "H" lacks its row number and must
    // throw Erro.
    EXPECT_NO_THROW(BordaPlanilha(p, QStringLiteral("A1"), QStringLiteral("H1"), -1, 2));
    EXPECT_THROW(BordaPlanilha(p, QStringLiteral("A1"), QStringLiteral("H"), -1, 2), Erro);
}

} // namespace
