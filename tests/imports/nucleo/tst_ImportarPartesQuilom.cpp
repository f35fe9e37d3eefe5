// The three commands that bring the sibling product's agents, clients and exporters into the
// party register: each table run twice, the rows passed over, the failed save that does not stop
// the run, the ways the command ends early, and the menu's launch keys.
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/uDM.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "tests/platform/dbase/DbfTeste.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;
using Fim = ResultadoPartesQuilom::Fim;

// clang-format off
const QList<CampoDbfTeste> camposAgente{
    {"CODIGO", FTString, 6, 0}, {"NOME_RES", FTString, 15, 0}, {"NOME1", FTString, 30, 0},
    {"NOME2", FTString, 30, 0}, {"CGCCPF", FTString, 14, 0}, {"ENDER", FTString, 30, 0},
    {"NUMERO", FTString, 6, 0}, {"COMPLEMENT", FTString, 10, 0}, {"BAIRRO", FTString, 10, 0},
    {"CIDADE", FTString, 15, 0}, {"UF", FTString, 3, 0}, {"CEP", FTString, 9, 0},
    {"CONTATO", FTString, 10, 0}, {"TELEFONE", FTString, 12, 0}, {"EMAIL", FTString, 20, 0},
    {"PAIS", FTString, 3, 0}, {"NIF", FTString, 10, 0}};
const QList<CampoDbfTeste> camposCliente{
    {"CODIGO", FTString, 6, 0}, {"CGCCPF", FTString, 14, 0}, {"NOME_RES", FTString, 15, 0},
    {"NOME1", FTString, 30, 0}, {"NOME2", FTString, 30, 0}, {"PESSOA", FTDouble, 1, 0},
    {"ENDER", FTString, 30, 0}, {"NUMERO", FTString, 6, 0}, {"COMPLEMENT", FTString, 10, 0},
    {"BAIRRO", FTString, 10, 0}, {"CIDADE", FTString, 15, 0}, {"UF", FTString, 2, 0},
    {"CEP", FTString, 9, 0}, {"PAIS", FTString, 3, 0}};
const QList<CampoDbfTeste> camposExportador{
    {"CODIGO", FTString, 6, 0}, {"NOME_RES", FTString, 15, 0}, {"NOME", FTString, 30, 0},
    {"TIPOFABR", FTString, 1, 0}, {"ENDERECO", FTString, 30, 0}, {"NUMERO", FTString, 6, 0},
    {"COMPLEM", FTString, 10, 0}, {"BAIRRO", FTString, 10, 0}, {"CIDADE", FTString, 15, 0},
    {"PAIS", FTString, 3, 0}};

// An agent: CODIGO, NOME_RES, NOME1, NOME2, CGCCPF; the address columns fixed, UF given.
QList<QByteArray> agente(const QByteArray &codigo, const QByteArray &res, const QByteArray &nome1,
                         const QByteArray &nome2, const QByteArray &cgc, const QByteArray &uf = "SP")
{
    return {codigo, res, nome1, nome2, cgc, "RUA A", "10", "SALA 1", "CENTRO", "SANTOS", uf,
            "11000-000", "JOSE", "1322223333", "a@b.com", "105", "N1"};
}
QList<QByteArray> cliente(const QByteArray &codigo, const QByteArray &cgc, const QByteArray &res,
                          const QByteArray &nome1, const QByteArray &nome2, const QByteArray &pessoa,
                          const QByteArray &pais = "105")
{
    return {codigo, cgc, res, nome1, nome2, pessoa, "AV B", "20", "", "JARDIM", "CAMPINAS", "SP",
            "13000-000", pais};
}
QList<QByteArray> exportador(const QByteArray &codigo, const QByteArray &res,
                             const QByteArray &nome, const QByteArray &tipofabr)
{
    return {codigo, res, nome, tipofabr, "1 MAIN ST", "5", "FL 2", "DOWNTOWN", "MIAMI", "249"};
}
// clang-format on

// The party register as rows "ID_QUILOM|NOME|PESSOA|CNPJ_CPF|NACIONALIDADE|UF|IMP_EXP", by key.
const char *const partes =
    "SELECT ID_ADQ_VEND, ID_QUILOM, NOME, PESSOA, CNPJ_CPF, NACIONALIDADE, UF, IMP_EXP "
    "FROM ADQ_VEND ORDER BY ID_ADQ_VEND";

class PartesQuilomTeste : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        m_quilom = arquivo(QStringLiteral("quilom"));
        ASSERT_TRUE(QDir().mkpath(m_quilom));
    }

    // The folder as CONFIG may hold it: a final "\" of a path typed on Windows.
    QString caminho() const { return m_quilom + QStringLiteral("\\"); }

    void tabela(const QString &nome,
                const QList<CampoDbfTeste> &campos,
                const QList<QList<QByteArray>> &linhas)
    {
        criaDbfTeste(QDir(m_quilom).filePath(nome), 0x57, campos, linhas);
    }

    // Every party as "ID_QUILOM|NOME|PESSOA|CNPJ_CPF|NACIONALIDADE|UF|IMP_EXP" (null "-"), by key.
    QStringList linhas(const QString &sql = QString::fromLatin1(partes)) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql));
        QStringList r;
        while (q.next()) {
            QStringList campos;
            for (int c = 1; c < q.record().count(); ++c)
                campos << (q.isNull(c) ? QStringLiteral("-") : q.value(c).toString());
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }

    ResultadoPartesQuilom roda(PartesQuilom tipo, const QString &pasta = {})
    {
        roteiro.respostas << QVariant::fromValue(R::Sim);
        return importaPartesQuilom(
            banco(), tipo, pasta.isNull() ? caminho() : pasta, interlocutorDaJanela());
    }

    QString m_quilom;
};

// Each command run twice over its table: what the first run writes, what the second changes, and
// the closing texts. Agents and exporters already registered (by name) are left alone and not
// counted; clients are found again (by ID_QUILOM, else by CNPJ) and updated.
struct CasoDuasVezes
{
    const char *nome;
    PartesQuilom tipo;
    QStringList preparo; // parties already registered
    QString tabela;
    QList<CampoDbfTeste> campos;
    QList<QList<QByteArray>> linhas;
    QString pergunta;
    QStringList depoisDaPrimeira;
    QString primeiraMensagem;
    QStringList depoisDaSegunda;
    QString segundaMensagem;
};

void PrintTo(const CasoDuasVezes &c, std::ostream *os)
{
    *os << c.nome;
}

class PartesDuasVezes : public PartesQuilomTeste, public testing::WithParamInterface<CasoDuasVezes>
{
};

TEST_P(PartesDuasVezes, importaEReimporta)
{
    const CasoDuasVezes &c = GetParam();
    for (const QString &sql : c.preparo)
        executa(sql);
    tabela(c.tabela, c.campos, c.linhas);

    const ResultadoPartesQuilom r1 = roda(c.tipo);
    EXPECT_EQ(r1.fim, Fim::Importada);
    EXPECT_EQ(r1.falhas, 0);
    ASSERT_EQ(roteiro.vistas.size(), 2) << roteiro.textos().join(" / ").toStdString();
    EXPECT_EQ(roteiro.vistas[0].texto, c.pergunta);
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Nenhum);
    EXPECT_EQ(roteiro.vistas[1].texto, c.primeiraMensagem);
    EXPECT_EQ(linhas(), c.depoisDaPrimeira);

    roteiro.vistas.clear();
    roda(c.tipo);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].texto, c.segundaMensagem);
    EXPECT_EQ(linhas(), c.depoisDaSegunda);
    EXPECT_FALSE(andamento.barraAberta());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Comandos, PartesDuasVezes,
    testing::Values(
        CasoDuasVezes{
            "agentes", PartesQuilom::Agentes,
            {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'JA CADASTRADO')"},
            "QXAGNT.DBF", camposAgente,
            {agente("A1", "ACME", "ACME", "TRANSPORTES", "12345678000190"),
             agente("A2", "SOLO", "SOLO NOME1", "", "12345678901"),
             agente("A3", "VAZIO", " ", "  ", "12345678000190"),  // no name: passed over
             agente("A4", "JA", "JA", "CADASTRADO", ""),           // registered: left alone
             agente("A5", "EXTERIOR", "FOREIGN", "CARRIER", ""),
             agente("A6", "OUTRO", "X", "Y", "123")},
            "Importar Agentes cadastrados no QUILOM?",
            {"-|JA CADASTRADO|-|-|-|-|-",
             "A1|ACME TRANSPORTES|1|12345678000190|0|SP|1",
             "A5|FOREIGN CARRIER|-|-|1|SP|1",
             "A6|X Y|-|123|0|SP|1",
             "A2|SOLO NOME1|0|12345678901|0|SP|1"},
            "4 agentes(s) importado(s) com êxito!",
            {"-|JA CADASTRADO|-|-|-|-|-",
             "A1|ACME TRANSPORTES|1|12345678000190|0|SP|1",
             "A5|FOREIGN CARRIER|-|-|1|SP|1",
             "A6|X Y|-|123|0|SP|1",
             "A2|SOLO NOME1|0|12345678901|0|SP|1"},
            "Nenhum agente foi importado do QUILOM."},
        CasoDuasVezes{
            "clientes", PartesQuilom::Clientes,
            {// found by CNPJ: takes the row's columns and its code
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (3, 'ANTIGO', '22222222000122')",
             // found by its code although the CNPJ changed
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF, ID_QUILOM) "
             "VALUES (4, 'MUDOU', '99999999000199', 'C4')",
             // a party without number is never taken for a client without one
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (5, 'SEM NUMERO')"},
            "QXIMPT.DBF", camposCliente,
            {cliente("C1", "11111111000111", "EMPRESA", "EMPRESA", "LTDA", "2"),
             cliente("C2", "22222222000122", "ANTIGO", "ANTIGO", "NOVO NOME", "2"),
             cliente("C3", "12345678901", "PESSOA", "FULANO", "DE TAL", "1", ""),
             cliente("C4", "44444444000144", "MUDOU", "MUDOU", "", "2"),
             cliente("C5", "", "SEMCNPJ", "SEM", "CNPJ", ""),
             cliente("C6", "66666666000166", "SO NOME2", "", "NOME2", "2")},  // NOME1 blank
            "Importar Clientes cadastrados no QUILOM?",
            {"C2|ANTIGO NOVO NOME|1|22222222000122|1|SP|0",
             "C4|MUDOU|1|44444444000144|1|SP|0",
             "-|SEM NUMERO|-|-|-|-|-",
             "C1|EMPRESA LTDA|1|11111111000111|1|SP|0",
             "C3|FULANO DE TAL|0|12345678901|0|SP|0",
             "C5|SEM CNPJ|-|-|1|SP|0"},
            "5 cliente(s) importado(s) com êxito!",
            {"C2|ANTIGO NOVO NOME|1|22222222000122|1|SP|0",
             "C4|MUDOU|1|44444444000144|1|SP|0",
             "-|SEM NUMERO|-|-|-|-|-",
             "C1|EMPRESA LTDA|1|11111111000111|1|SP|0",
             "C3|FULANO DE TAL|0|12345678901|0|SP|0",
             "C5|SEM CNPJ|-|-|1|SP|0"},
            "5 cliente(s) importado(s) com êxito!"},
        CasoDuasVezes{
            "exportadores", PartesQuilom::Exportadores, {},
            "QXEXPT.DBF", camposExportador,
            {exportador("E1", "ACME", "ACME INC", ""),
             exportador("E2", "FABRICA", "FABRICA CO", "1"),  // a manufacturer: never imported
             exportador("E3", "BETA", "BETA LLC", "2"),
             exportador("E4", "SEM", "", "")},
            "Importar Exportadores cadastrados no QUILOM?",
            {"E1|ACME INC|-|-|1|EX|1", "E3|BETA LLC|-|-|1|EX|1"},
            "2 exportadore(s) importado(s) com êxito!",
            {"E1|ACME INC|-|-|1|EX|1", "E3|BETA LLC|-|-|1|EX|1"},
            "Nenhum exportador foi importado do QUILOM."}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

// Every column the agents' table gives lands in its column; the bar counts the rows in NOME_RES
// order with the share done; the wait cursor is on while the run goes and off at its end.
TEST_F(PartesQuilomTeste, agenteColunaAColunaEProgressoNaOrdemDoNomeResumido)
{
    tabela("qxagnt.dbf",
           camposAgente,
           {agente("A2", "ZULU", "ZULU", "LTDA", "12345678000190"),
            agente("A1", "alfa", "ALFA", "SA", "98765432000198"),
            agente("A3", "MEIO", "MEIO", "ME", "")});
    bool cursorNaCorrida = false;
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &) {
        cursorNaCorrida = cursorNaCorrida || QGuiApplication::overrideCursor() != nullptr;
    };
    EXPECT_EQ(roda(PartesQuilom::Agentes).importadas, 3);
    EXPECT_TRUE(cursorNaCorrida);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(andamento.resumo("inicia"), QStringList{"0/3 Importando Agentes, aguarde..."});
    EXPECT_EQ(andamento.resumo("avanca"),
              (QStringList{"1/3 Importando Agente alfa - 33% - Importadas: 0 / Recusadas: 0",
                           "2/3 Importando Agente MEIO - 67% - Importadas: 1 / Recusadas: 0",
                           "3/3 Importando Agente ZULU - 100% - Importadas: 2 / Recusadas: 0"}));
    EXPECT_FALSE(andamento.barraAberta());
    EXPECT_EQ(
        linhas("SELECT ID_ADQ_VEND, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CIDADE, CEP, "
               "CONTATO, TELEFONE, EMAIL, ID_PAIS, NIF FROM ADQ_VEND WHERE ID_QUILOM = 'A1'"),
        QStringList{"RUA A|10|SALA 1|CENTRO|SANTOS|11000-000|JOSE|1322223333|a@b.com|105|N1"});
}

// A row whose save fails is shown and logged, and the others are still imported and counted.
TEST_F(PartesQuilomTeste, falhaAoGravarUmaParteMostraRegistraESegue)
{
    tabela("QXAGNT.DBF",
           camposAgente,
           {agente("A1", "A", "BOM", "UM", "12345678000190"),
            agente("A2", "B", "RUIM", "UF", "12345678000190", "XYZ"), // UF of 3: refused
            agente("A3", "C", "BOM", "DOIS", "")});
    const ResultadoPartesQuilom r = roda(PartesQuilom::Agentes);
    EXPECT_EQ(r.fim, Fim::Importada);
    EXPECT_EQ(r.importadas, 2);
    EXPECT_EQ(r.falhas, 1);
    ASSERT_EQ(roteiro.vistas.size(), 3);
    EXPECT_EQ(roteiro.vistas[1].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(
        "OCORREU UM ERRO AO IMPORTAR O AGENTE RUIM UF DO QUILOM\r"
        "Por favor entre em contato com o suporte técnico\rERRO: "))
        << roteiro.vistas[1].texto.toStdString();
    EXPECT_EQ(roteiro.vistas[2].texto, "2 agentes(s) importado(s) com êxito!");
    EXPECT_EQ(linhas("SELECT ID_ADQ_VEND, NOME FROM ADQ_VEND ORDER BY 1"),
              (QStringList{"BOM UM", "BOM DOIS"}));
    QFile log(arquivo("ERRO.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("uPrincipal - ERRO: "));
}

// Several rows whose save fails: one window at the end of the run lists them, each party with
// its error; every one still has its ERRO.LOG line.
TEST_F(PartesQuilomTeste, variasFalhasNumaSoJanela)
{
    tabela("QXAGNT.DBF",
           camposAgente,
           {agente("A1", "A", "RUIM", "UM", "12345678000190", "XYZ"),
            agente("A2", "B", "BOM", "UF", "12345678000190"),
            agente("A3", "C", "RUIM", "DOIS", "", "XYZ")});
    const ResultadoPartesQuilom r = roda(PartesQuilom::Agentes);
    EXPECT_EQ(r.importadas, 1);
    EXPECT_EQ(r.falhas, 2);
    QStringList tipos;
    for (const auto &v : std::as_const(roteiro.vistas))
        tipos << v.tipo;
    EXPECT_EQ(tipos, QStringList({"pergunta", "recusas", "informacao"}));
    ASSERT_EQ(roteiro.vistas.size(), 3);
    EXPECT_EQ(roteiro.vistas[1].texto,
              "OCORREU UM ERRO AO IMPORTAR QXAGNT.DBF DO QUILOM\rPor favor entre em contato com "
              "o suporte técnico\rERRO: 2 registros não foram importados:");
    ASSERT_EQ(roteiro.vistas[1].linhas.size(), 2);
    EXPECT_TRUE(roteiro.vistas[1].linhas[0].startsWith("RUIM UM: "));
    EXPECT_TRUE(roteiro.vistas[1].linhas[1].startsWith("RUIM DOIS: "));
    QFile log(arquivo("ERRO.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("uPrincipal - ERRO: "), 2);
}

// The ways a command ends before or during its run: nothing written, the bar and the cursor gone,
// and what the user is told.
TEST_F(PartesQuilomTeste, terminaCedo)
{
    struct Caso
    {
        const char *nome;
        PartesQuilom tipo;
        R resposta;
        QString pasta;       // CONFIG.CAMINHO_QUILOM
        QByteArray conteudo; // QXAGNT.DBF's bytes; null: the table is written whole
        Fim fim;
        QStringList textos; // after the question
    };
    const QString p = caminho();
    const QList<Caso> casos{
        {"nao", PartesQuilom::Agentes, R::Nao, p, {}, Fim::Desistiu, {}},
        {"semPastaAgentes",
         PartesQuilom::Agentes,
         R::Sim,
         "  ",
         {},
         Fim::SemPasta,
         {"QUILOM não encontrado!"}},
        {"semPastaClientes",
         PartesQuilom::Clientes,
         R::Sim,
         "",
         {},
         Fim::SemPasta,
         {"QUILOM não encontrado!"}},
        {"semPastaExportadores",
         PartesQuilom::Exportadores,
         R::Sim,
         "",
         {},
         Fim::SemPasta,
         {"Arquivo DRAVO.INI não encontrado!"}},
        {"semTabela",
         PartesQuilom::Clientes,
         R::Sim,
         p,
         {},
         Fim::Erro,
         {"OCORREU UM ERRO AO IMPORTAR QXIMPT.DBF DO QUILOM\r"
          "Por favor entre em contato com o suporte técnico\r"
          "ERRO: Arquivo QXIMPT.DBF não encontrado em " +
          m_quilom + "/"}},
        {"tabelaDanificada",
         PartesQuilom::Agentes,
         R::Sim,
         p,
         "\x03\x7c\x01\x01\xff\xff",
         Fim::Erro,
         {"OCORREU UM ERRO AO IMPORTAR QXAGNT.DBF DO QUILOM\r"
          "Por favor entre em contato com o suporte técnico\r"
          "ERRO: A tabela " +
          QDir(m_quilom).filePath("QXAGNT.DBF") + " está danificada ou incompleta."}},
    };
    tabela("QXAGNT.DBF", camposAgente, {agente("A1", "A", "UM", "", "")});
    tabela("QXEXPT.DBF", camposExportador, {exportador("E1", "E", "UM", "")});
    QFile agentes(QDir(m_quilom).filePath("QXAGNT.DBF"));
    ASSERT_TRUE(agentes.open(QIODevice::ReadOnly));
    const QByteArray inteira = agentes.readAll();
    agentes.close();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(agentes.open(QIODevice::WriteOnly | QIODevice::Truncate));
        agentes.write(c.conteudo.isNull() ? inteira : c.conteudo);
        agentes.close();
        roteiro.vistas.clear();
        roteiro.respostas << QVariant::fromValue(c.resposta);
        const ResultadoPartesQuilom r =
            importaPartesQuilom(banco(), c.tipo, c.pasta, interlocutorDaJanela());
        EXPECT_EQ(r.fim, c.fim);
        EXPECT_EQ(roteiro.textos().mid(1), c.textos);
        EXPECT_EQ(contaLinhas("ADQ_VEND"), 0);
        EXPECT_FALSE(andamento.barraAberta());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// A second click while the command runs does nothing, not even its question; the first run ends
// as usual. Another command may run meanwhile.
TEST_F(PartesQuilomTeste, umaCorridaDeCadaVez)
{
    tabela("QXAGNT.DBF",
           camposAgente,
           {agente("A1", "A", "UM", "", ""), agente("A2", "B", "DOIS", "", "")});
    std::optional<Fim> segunda;
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
        if (p.tipo == "avanca" && !segunda)
            segunda = importaPartesQuilom(
                          banco(), PartesQuilom::Agentes, caminho(), interlocutorDaJanela())
                          .fim;
    };
    EXPECT_EQ(roda(PartesQuilom::Agentes).importadas, 2);
    EXPECT_EQ(segunda, Fim::JaEmExecucao);
    EXPECT_EQ(roteiro.textos(),
              (QStringList{"Importar Agentes cadastrados no QUILOM?",
                           "2 agentes(s) importado(s) com êxito!"}));
}

// The menu items launch the commands through their keys, with the folder of CONFIG; no window
// stays open.
TEST_F(PartesQuilomTeste, itensDoMenuRodamOsComandos)
{
    registraFormsImportacao();
    executa(QStringLiteral("UPDATE CONFIG SET CAMINHO_QUILOM = '%1'").arg(caminho()));
    tabela("QXAGNT.DBF", camposAgente, {agente("A1", "A", "AGENTE", "", "")});
    tabela("QXIMPT.DBF", camposCliente, {cliente("C1", "11111111000111", "C", "CLIENTE", "", "2")});
    tabela("QXEXPT.DBF", camposExportador, {exportador("E1", "E", "EXPORTADOR", "")});
    for (const char *chave : {"ImportarAgentes", "ImportarClientes", "ImportarExportadores"}) {
        SCOPED_TRACE(chave);
        roteiro.respostas << QVariant::fromValue(R::Sim);
        EXPECT_EQ(lancaForm(QLatin1String(chave)), nullptr);
    }
    EXPECT_EQ(roteiro.respostas.size(), 0);
    EXPECT_EQ(linhas("SELECT ID_ADQ_VEND, NOME, IMP_EXP FROM ADQ_VEND ORDER BY 1"),
              (QStringList{"AGENTE|1", "CLIENTE|0", "EXPORTADOR|1"}));
}

} // namespace
