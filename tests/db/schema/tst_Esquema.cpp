// The schema laid into a new database: tables and keys, what the database removes when a
// parent goes, the stamps it keeps, the rows it starts with, and the upgrade runner.
#include "base/dados/uDM.h" // the fixture owns a TDM
#include "db/Atualizacao.h"
#include "db/Banco.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <string>
#include <vector>

namespace {

// Joins with commas and no spaces, so key and definition lists compare as one string, e.g.
// {"CODIGO","INICIO_VIGENCIA"} gives "CODIGO,INICIO_VIGENCIA", and an empty list gives the empty
// text the keyless cases expect.
QString lista(const QStringList &l)
{
    return l.join(',');
}

} // namespace

// Fixture whose helpers read the catalogue and the data through the connection from banco(); each
// helper opens its own QSqlQuery, so the helpers can be called in any order and nest freely.
class Esquema : public TesteBanco
{
protected:
    // Lists the primary-key columns of a table in key order, from the constraint's index segments;
    // the result is empty when the table has no primary key or does not exist.
    QStringList colunasChave(const QString &tabela) const
    {
        QSqlQuery q(banco());
        // TRIM removes the padding of the catalogue's fixed-width name columns, so the names
        // compare equal to plain strings such as "ID_RAS".
        q.prepare("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                  "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                  "WHERE C.RDB$RELATION_NAME = :t AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                  "ORDER BY S.RDB$FIELD_POSITION");
        // The catalogue stores names in upper case, so the table name must be passed exactly that
        // way.
        q.bindValue(":t", tabela);
        // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions that
        // return void; a failed query is recorded and an empty list is returned.
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList chave;
        while (q.next())
            chave << q.value(0).toString();
        return chave;
    }

    // Unlike the other helpers, records no failure: a failed query and a missing table both give
    // false, which lets tests skip or assert on absence.
    bool existeTabela(const QString &tabela) const
    {
        QSqlQuery q(banco());
        q.prepare("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :t");
        q.bindValue(":t", tabela);
        return q.exec() && q.next();
    }

    // Name, type, length, scale and nullability of every column, by name (the archive move
    // copies by name, so the order does not matter).
    QStringList definicao(const QString &tabela) const
    {
        // One text per column, made of the eight catalogue values that decide whether a copy by
        // name keeps the data: name, type, subtype, length, scale, precision, character length and
        // null flag.
        QSqlQuery q(banco());
        q.prepare("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                  "F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, "
                  "F.RDB$CHARACTER_LENGTH, RF.RDB$NULL_FLAG "
                  "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                  "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                  "WHERE RF.RDB$RELATION_NAME = :t ORDER BY RF.RDB$FIELD_POSITION");
        q.bindValue(":t", tabela);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList colunas;
        while (q.next()) {
            QStringList partes;
            // Eight matches the eight columns of the SELECT; adding a column to the query needs
            // this bound raised too.
            for (int i = 0; i < 8; ++i)
                partes << q.value(i).toString();
            // The name comes first in each text, so the sort below orders by column name, and two
            // tables whose columns differ only in position compare equal.
            colunas << partes.join(' ');
        }
        colunas.sort();
        return colunas;
    }

    // Returns the first column of the first row. A failing statement or an empty result is
    // recorded as a test failure, and an invalid QVariant is returned so the caller's own check
    // also fails.
    QVariant valor(const QString &sql) const
    {
        QSqlQuery q(banco());
        // An empty result counts as a failure even where the caller only checks isNull(), so the
        // row being read must exist.
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.value(0);
    }

    // Any error counts as a refusal, so each refused statement must be valid SQL apart from the
    // rule it breaks; a mistyped statement would also pass.
    bool recusa(const QString &sql) const
    {
        QSqlQuery q(banco());
        return !q.exec(sql);
    }
};

// ---------------------------------------------------------------------------------------------
// Tables and their keys. An empty key means the table is append-only history without one.

struct CasoTabela
{
    // Working table name as stored in the catalogue.
    const char *tabela;
    // Expected key columns in key order, joined by commas as lista() makes them.
    const char *chave;
};

class TabelasEsquema : public Esquema, public testing::WithParamInterface<CasoTabela>
{
};

// Asserts existence first so that a missing table reports as missing instead of as an empty key.
TEST_P(TabelasEsquema, existeComAChave)
{
    const QString tabela = GetParam().tabela;
    ASSERT_TRUE(existeTabela(tabela)) << tabela.toStdString();
    // Exact text comparison: both the set of key columns and their order within the key must
    // match.
    EXPECT_EQ(lista(colunasChave(tabela)).toStdString(), std::string(GetParam().chave));
}

// The table name doubles as the test name; gtest accepts it because catalogue names contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    TabelasEsquema,
    testing::Values(CasoTabela{"CONFIG", ""},
                    CasoTabela{"LOG", "ID_LOG"},
                    CasoTabela{"TAXAS", "CODIGO,INICIO_VIGENCIA"},
                    CasoTabela{"PAIS", "ID_PAIS"},
                    CasoTabela{"MOEDA", "ID_MOEDA"},
                    CasoTabela{"NBS", "ID_NBS"},
                    CasoTabela{"ENQUADRAMENTO", "ID_ENQUADRAMENTO"},
                    CasoTabela{"SERVICO", "ID_SERVICO"},
                    CasoTabela{"SERVICO_ENQUAD", "ID_SERVICO,ID_ENQUADRAMENTO"},
                    CasoTabela{"TEXTO", "ID_TEXTO"},
                    CasoTabela{"OPERADOR_GESTOR", "NOME"},
                    CasoTabela{"ADQ_VEND", "ID_ADQ_VEND"},
                    CasoTabela{"GRUPO_CLIENTES", "ID_CLIENTE,ID_FILHO"},
                    CasoTabela{"USUARIO", "ID_USUARIO"},
                    CasoTabela{"PERFIL", "ID_PERFIL"},
                    CasoTabela{"PERMISSAO", "ID_PERMISSAO"},
                    CasoTabela{"RAS", "ID_RAS"},
                    CasoTabela{"RAS_OPERACAO", "ID_RAS,ID_OPERACAO"},
                    CasoTabela{"RAS_ENQUADRAMENTO", "ID_RAS,ID_OPERACAO,ID_ENQUADRAMENTO"},
                    CasoTabela{"RAS_OPERACAO_DI", "ID_RAS,ID_OPERACAO,NR_DI"},
                    CasoTabela{"RAS_OPERACAO_RE", "ID_RAS,ID_OPERACAO,NR_RE"},
                    CasoTabela{"RAS_DI", "ID_RAS,NR_DI"},
                    CasoTabela{"RAS_RE", "ID_RAS,NR_RE"},
                    CasoTabela{"RAS_RETIFICACAO", ""},
                    CasoTabela{"RAS_ADITIVO_RETIFICACAO", ""},
                    CasoTabela{"RAS_RP", "ID_RAS,ID_RP"},
                    CasoTabela{"RAS_RP_DADOS", "ID_RAS,ID_RP,ID_OPERACAO,ID_PAGTO"},
                    CasoTabela{"RAS_RP_DI", "ID_RAS,ID_RP,NR_DI"},
                    CasoTabela{"RAS_RP_RE", "ID_RAS,ID_RP,NR_RE"},
                    CasoTabela{"RAS_RP_REGISTRO", ""},
                    CasoTabela{"RAS_RP_RETIFICACAO", ""},
                    CasoTabela{"RAS_INATIVOS", "ID_RAS"},
                    CasoTabela{"RAS_OPERACAO_INATIVOS", "ID_RAS,ID_OPERACAO"},
                    CasoTabela{"RAS_ENQUADRAMENTO_INATIVOS", "ID_RAS,ID_OPERACAO,ID_ENQUADRAMENTO"},
                    CasoTabela{"RAS_RETIFICACAO_INATIVOS", ""},
                    CasoTabela{"RAS_ADITIVO_RETIF_INATIVOS", ""},
                    CasoTabela{"RAS_RP_INATIVOS", "ID_RAS,ID_RP"},
                    CasoTabela{"RAS_RP_DADOS_INATIVOS", "ID_RAS,ID_RP,ID_OPERACAO,ID_PAGTO"},
                    CasoTabela{"RAS_RP_DI_INATIVOS", "ID_RAS,ID_RP,NR_DI"},
                    CasoTabela{"RAS_RP_RE_INATIVOS", "ID_RAS,ID_RP,NR_RE"},
                    CasoTabela{"RAS_RP_REGISTRO_INATIVOS", ""},
                    CasoTabela{"RAS_OPERACAO_DI_INATIVOS", "ID_RAS,ID_OPERACAO,NR_DI"},
                    CasoTabela{"RAS_OPERACAO_RE_INATIVOS", "ID_RAS,ID_OPERACAO,NR_RE"},
                    CasoTabela{"RAS_RP_RETIF_INATIVOS", ""},
                    CasoTabela{"RAS_DI_INATIVOS", "ID_RAS,NR_DI"},
                    CasoTabela{"RAS_RE_INATIVOS", "ID_RAS,NR_RE"},
                    CasoTabela{"RAS_LOTE_INATIVOS", "ID_LOTE"}),
    [](const auto &i) { return std::string(i.param.tabela); });

// The archive move copies columns by name: a column missing or different on one side is
// silently dropped or refused, so each archive table must match its working table exactly.
struct CasoArquivo
{
    // Working table as the program uses it.
    const char *trabalho;
    // Its archive twin, which must have the same definition and key.
    const char *arquivo;
};

class ArquivoEspelho : public Esquema, public testing::WithParamInterface<CasoArquivo>
{
};

TEST_P(ArquivoEspelho, mesmasColunasEChave)
{
    const QString trabalho = GetParam().trabalho;
    const QString arquivo = GetParam().arquivo;
    // The only pair whose working table is absent from the table list above is RAS_LOTE; where the
    // fresh database lacks it, the case is skipped rather than failed.
    if (!existeTabela(trabalho))
        GTEST_SKIP() << trabalho.toStdString() << " is made by the batch tables' script";
    const QStringList colunas = definicao(trabalho);
    // Guards against two missing tables passing as equal empty lists.
    ASSERT_FALSE(colunas.isEmpty());
    // The joined definitions must match exactly, so the twin must agree on nullability and
    // precision as well as on names and types.
    EXPECT_EQ(lista(definicao(arquivo)).toStdString(), lista(colunas).toStdString());
    // Keys are compared in key order, which also matters for what the archive refuses as a
    // duplicate.
    EXPECT_EQ(lista(colunasChave(arquivo)).toStdString(),
              lista(colunasChave(trabalho)).toStdString());
}

// The archive name is the test name, since it is unique across the cases.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ArquivoEspelho,
    testing::Values(CasoArquivo{"RAS", "RAS_INATIVOS"},
                    CasoArquivo{"RAS_OPERACAO", "RAS_OPERACAO_INATIVOS"},
                    CasoArquivo{"RAS_ENQUADRAMENTO", "RAS_ENQUADRAMENTO_INATIVOS"},
                    CasoArquivo{"RAS_RETIFICACAO", "RAS_RETIFICACAO_INATIVOS"},
                    CasoArquivo{"RAS_ADITIVO_RETIFICACAO", "RAS_ADITIVO_RETIF_INATIVOS"},
                    CasoArquivo{"RAS_RP", "RAS_RP_INATIVOS"},
                    CasoArquivo{"RAS_RP_DADOS", "RAS_RP_DADOS_INATIVOS"},
                    CasoArquivo{"RAS_RP_DI", "RAS_RP_DI_INATIVOS"},
                    CasoArquivo{"RAS_RP_RE", "RAS_RP_RE_INATIVOS"},
                    CasoArquivo{"RAS_RP_REGISTRO", "RAS_RP_REGISTRO_INATIVOS"},
                    CasoArquivo{"RAS_OPERACAO_DI", "RAS_OPERACAO_DI_INATIVOS"},
                    CasoArquivo{"RAS_OPERACAO_RE", "RAS_OPERACAO_RE_INATIVOS"},
                    CasoArquivo{"RAS_RP_RETIFICACAO", "RAS_RP_RETIF_INATIVOS"},
                    CasoArquivo{"RAS_DI", "RAS_DI_INATIVOS"},
                    CasoArquivo{"RAS_RE", "RAS_RE_INATIVOS"},
                    CasoArquivo{"RAS_LOTE", "RAS_LOTE_INATIVOS"}),
    [](const auto &i) { return std::string(i.param.arquivo); });

// ---------------------------------------------------------------------------------------------
// What the database removes when a parent row is deleted. Two records, A and B, each with a
// full tree; the case deletes part of A and states how many rows of A remain per table. B
// must come out untouched. The same cases run on the archive tables.

namespace {

// Working tables whose row counts are checked after each deletion; every name must also be a key
// of kCheia, because kCheia.at() throws on a missing one.
const char *const kFilhos[] = {"RAS",
                               "RAS_OPERACAO",
                               "RAS_ENQUADRAMENTO",
                               "RAS_OPERACAO_DI",
                               "RAS_OPERACAO_RE",
                               "RAS_RETIFICACAO",
                               "RAS_ADITIVO_RETIFICACAO",
                               "RAS_RP",
                               "RAS_RP_DADOS",
                               "RAS_RP_DI",
                               "RAS_RP_RE",
                               "RAS_RP_REGISTRO",
                               "RAS_RP_RETIFICACAO",
                               "RAS_DI",
                               "RAS_RE"};

// Maps a working table to its archive twin. Two twins have shortened names, e.g.
// "RAS_RP_RETIFICACAO" gives "RAS_RP_RETIF_INATIVOS", while "RAS_RP" gives "RAS_RP_INATIVOS"; the
// names must match the ArquivoEspelho cases.
QString nomeArquivo(const QString &tabela)
{
    if (tabela == "RAS_ADITIVO_RETIFICACAO")
        return "RAS_ADITIVO_RETIF_INATIVOS";
    if (tabela == "RAS_RP_RETIFICACAO")
        return "RAS_RP_RETIF_INATIVOS";
    return tabela + "_INATIVOS";
}

// Returns true for every table, so archive cases build and check the same full tree as working
// cases.
bool temArquivo(const QString &)
{
    return true; // the older DI/RE lists have their twins too
}

// Builds the INSERTs of one full record tree. Parents come before their children because the
// database refuses orphan rows; every statement begins "INSERT INTO <table> ", which criaArvore
// relies on to find the table.
QStringList arvore(const QString &ras)
{
    // The record id is pasted as a literal, so it must contain no quote.
    const QString r = "'" + ras + "'";
    // The payment id is the record id with "P1" appended, e.g. "A" gives 'AP1', so the trees of A
    // and B never share an RP.
    const QString rp = "'" + ras + "P1'";
    return {
        "INSERT INTO RAS (ID_RAS) VALUES (" + r + ")",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES (" + r + ", 1)",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES (" + r + ", 2)",
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES (" + r +
            ", 1, '001')",
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES (" + r +
            ", 2, '001')",
        "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES (" + r +
            ", 1, '2400000011')",
        "INSERT INTO RAS_OPERACAO_RE (ID_RAS, ID_OPERACAO, NR_RE) VALUES (" + r +
            ", 1, '240000000012')",
        "INSERT INTO RAS_RETIFICACAO (ID_RAS, DH_RETIF) VALUES (" + r + ", '2024-01-02 10:00')",
        "INSERT INTO RAS_ADITIVO_RETIFICACAO (ID_RAS, ID_OPERACAO, DH_RETIF) VALUES (" + r +
            ", 1, '2024-01-02 10:00')",
        "INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES (" + r + ", " + rp + ")",
        "INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) VALUES (" + r +
            ", " + rp + ", 1, 1, 10.5)",
        "INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) VALUES (" + r +
            ", " + rp + ", 2, 1, 3)",
        "INSERT INTO RAS_RP_DI (ID_RAS, ID_RP, NR_DI) VALUES (" + r + ", " + rp + ", '2400000011')",
        "INSERT INTO RAS_RP_RE (ID_RAS, ID_RP, NR_RE) VALUES (" + r + ", " + rp +
            ", '240000000012')",
        "INSERT INTO RAS_RP_REGISTRO (ID_RAS, ID_RP, DH_XML) VALUES (" + r + ", " + rp +
            ", '2024-01-02 10:00')",
        "INSERT INTO RAS_RP_RETIFICACAO (ID_RAS, ID_RP, DH_RETIF) VALUES (" + r + ", " + rp +
            ", '2024-01-02 10:00')",
        "INSERT INTO RAS_DI (ID_RAS, NR_DI) VALUES (" + r + ", '2400000011')",
        "INSERT INTO RAS_RE (ID_RAS, NR_RE) VALUES (" + r + ", '240000000012')",
    };
}

// Rows of A in each table after the full tree is made.
const std::map<std::string, int> kCheia = {{"RAS", 1},
                                           {"RAS_OPERACAO", 2},
                                           {"RAS_ENQUADRAMENTO", 2},
                                           {"RAS_OPERACAO_DI", 1},
                                           {"RAS_OPERACAO_RE", 1},
                                           {"RAS_RETIFICACAO", 1},
                                           {"RAS_ADITIVO_RETIFICACAO", 1},
                                           {"RAS_RP", 1},
                                           {"RAS_RP_DADOS", 2},
                                           {"RAS_RP_DI", 1},
                                           {"RAS_RP_RE", 1},
                                           {"RAS_RP_REGISTRO", 1},
                                           {"RAS_RP_RETIFICACAO", 1},
                                           {"RAS_DI", 1},
                                           {"RAS_RE", 1}};

} // namespace

// One deletion case: which table to delete from, on which side (working or archive), and the
// counts of A that differ afterwards.
struct CasoCascata
{
    // Test name.
    const char *nome;
    // True to run on the archive tables instead of the working ones.
    bool arquivo;
    const char *tabela; // working name; the archive name is used for archive cases
    // WHERE text appended as is to the DELETE.
    const char *condicao;
    std::map<std::string, int> mudancas; // tables whose count of A differs from kCheia
};

class Cascata : public Esquema, public testing::WithParamInterface<CasoCascata>
{
protected:
    // Resolves a working name to the table this case acts on.
    QString nome(const QString &tabela) const
    {
        return GetParam().arquivo ? nomeArquivo(tabela) : tabela;
    }

    // Inserts one record tree on the side this case uses, renaming each target table when the case
    // is an archive case.
    void criaArvore(const QString &ras)
    {
        for (QString sql : arvore(ras)) {
            // Takes the third space-separated word, e.g. in "INSERT INTO RAS_RP (ID_RAS, ID_RP)
            // ..." the words 0, 1 and 2 are INSERT, INTO and RAS_RP.
            const QString tabela = sql.section(' ', 2, 2);
            if (GetParam().arquivo && !temArquivo(tabela))
                continue;
            // Only the table after INTO is renamed; the trailing space limits the match to the
            // whole name, and the column list and values stay as they are.
            sql.replace("INTO " + tabela + " ", "INTO " + nome(tabela) + " ");
            executa(sql);
        }
    }
};

TEST_P(Cascata, removeSoOsDependentes)
{
    const CasoCascata &c = GetParam();
    // Both trees are built before the deletion, so a cascade that reaches beyond A's key shows up
    // as B losing rows.
    criaArvore("A");
    criaArvore("B");
    // A single statement is run; every other change in the counts must come from the database's
    // own cascades.
    executa("DELETE FROM " + nome(c.tabela) + " WHERE " + c.condicao);
    for (const char *t : kFilhos) {
        if (c.arquivo && !temArquivo(t))
            continue;
        const auto mudou = c.mudancas.find(t);
        // A table absent from mudancas keeps its full count, e.g. in excluiOperacao RAS_RP_DADOS
        // still expects 2 rows of A while RAS_OPERACAO expects 1.
        const int esperadoA = mudou != c.mudancas.end() ? mudou->second : kCheia.at(t);
        EXPECT_EQ(contaLinhas(nome(t), "ID_RAS = 'A'"), esperadoA) << t;
        // B is always expected at its full counts, whichever part of A was deleted.
        EXPECT_EQ(contaLinhas(nome(t), "ID_RAS = 'B'"), kCheia.at(t)) << t << " of B";
    }
}

namespace {

// Deleting the header leaves no row of A in any table.
const std::map<std::string, int> kSemA = {{"RAS", 0},
                                          {"RAS_OPERACAO", 0},
                                          {"RAS_ENQUADRAMENTO", 0},
                                          {"RAS_OPERACAO_DI", 0},
                                          {"RAS_OPERACAO_RE", 0},
                                          {"RAS_RETIFICACAO", 0},
                                          {"RAS_ADITIVO_RETIFICACAO", 0},
                                          {"RAS_RP", 0},
                                          {"RAS_RP_DADOS", 0},
                                          {"RAS_RP_DI", 0},
                                          {"RAS_RP_RE", 0},
                                          {"RAS_RP_REGISTRO", 0},
                                          {"RAS_RP_RETIFICACAO", 0},
                                          {"RAS_DI", 0},
                                          {"RAS_RE", 0}};

// Deleting operation 1 takes its classification and linked numbers; payment rows and the
// amendment history stay with the record.
const std::map<std::string, int> kSemOperacao1 = {
    {"RAS_OPERACAO", 1}, {"RAS_ENQUADRAMENTO", 1}, {"RAS_OPERACAO_DI", 0}, {"RAS_OPERACAO_RE", 0}};

// Deleting the RP takes its payment rows; the RP lists and history are tied to the record.
const std::map<std::string, int> kSemRP = {{"RAS_RP", 0}, {"RAS_RP_DADOS", 0}};

} // namespace

// The same three deletions run on both sides with the same expected counts, so each archive twin
// must carry the same cascades as its working table.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Cascata,
    testing::Values(CasoCascata{"excluiRAS", false, "RAS", "ID_RAS = 'A'", kSemA},
                    CasoCascata{"excluiOperacao",
                                false,
                                "RAS_OPERACAO",
                                "ID_RAS = 'A' AND ID_OPERACAO = 1",
                                kSemOperacao1},
                    CasoCascata{"excluiRP", false, "RAS_RP", "ID_RAS = 'A'", kSemRP},
                    CasoCascata{"excluiRASArquivado", true, "RAS", "ID_RAS = 'A'", kSemA},
                    CasoCascata{"excluiOperacaoArquivada",
                                true,
                                "RAS_OPERACAO",
                                "ID_RAS = 'A' AND ID_OPERACAO = 1",
                                kSemOperacao1},
                    CasoCascata{"excluiRPArquivado", true, "RAS_RP", "ID_RAS = 'A'", kSemRP}),
    [](const auto &i) { return std::string(i.param.nome); });

// Recreating FRETE after deleting it shows whether its links were removed with it: leftover links
// would reappear under the new row with the same id.
TEST_F(Esquema, excluirServicoLevaSeusEnquadramentos)
{
    executa("INSERT INTO SERVICO (ID_SERVICO) VALUES ('FRETE')");
    executa("INSERT INTO SERVICO (ID_SERVICO) VALUES ('SEGURO')");
    executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('FRETE', '001')");
    executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('SEGURO', '001')");
    executa("DELETE FROM SERVICO WHERE ID_SERVICO = 'FRETE'");
    executa("INSERT INTO SERVICO (ID_SERVICO) VALUES ('FRETE')");
    EXPECT_EQ(contaLinhas("SERVICO_ENQUAD", "ID_SERVICO = 'FRETE'"), 0); // nothing inherited
    EXPECT_EQ(contaLinhas("SERVICO_ENQUAD", "ID_SERVICO = 'SEGURO'"), 1);
}

// ---------------------------------------------------------------------------------------------
// What the database refuses on its own.

struct CasoRecusa
{
    // Test name.
    const char *nome;
    // Statements run first to create the parents the refused statement needs; they must succeed.
    std::vector<const char *> antes;
    // The statement the database must refuse.
    const char *recusado;
};

class Recusa : public Esquema, public testing::WithParamInterface<CasoRecusa>
{
};

TEST_P(Recusa, bancoRecusa)
{
    // The setup rows are created in the listed order, parents first.
    for (const char *sql : GetParam().antes)
        executa(sql);
    // The refused statement is printed with a failure so the broken rule can be seen.
    EXPECT_TRUE(recusa(GetParam().recusado)) << GetParam().recusado;
}

// perfilRepetido needs no setup because a fresh database already holds the ADMIN profile;
// referenciaLonga relies on the id being longer than the ID_RAS column allows.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Recusa,
    testing::Values(
        CasoRecusa{
            "operacaoSemRAS", {}, "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('X', 1)"},
        CasoRecusa{"enquadramentoSemOperacao",
                   {"INSERT INTO RAS (ID_RAS) VALUES ('X')"},
                   "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) "
                   "VALUES ('X', 1, '001')"},
        CasoRecusa{"enquadramentoRepetido",
                   {"INSERT INTO RAS (ID_RAS) VALUES ('X')",
                    "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('X', 1)",
                    "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) "
                    "VALUES ('X', 1, '001')"},
                   "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) "
                   "VALUES ('X', 1, '001')"},
        CasoRecusa{"pagamentoSemRP",
                   {"INSERT INTO RAS (ID_RAS) VALUES ('X')"},
                   "INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO) "
                   "VALUES ('X', '2401', 1, 1)"},
        CasoRecusa{
            "referenciaLonga", {}, "INSERT INTO RAS (ID_RAS) VALUES ('RAS0000001/24-XXXXXXX')"},
        CasoRecusa{"loginRepetido",
                   {"INSERT INTO USUARIO (ID_USUARIO, NOME) VALUES (1, 'ANA')"},
                   "INSERT INTO USUARIO (ID_USUARIO, NOME) VALUES (2, 'ANA')"},
        CasoRecusa{
            "perfilRepetido", {}, "INSERT INTO PERFIL (ID_PERFIL, DESCRICAO) VALUES (2, 'ADMIN')"},
        CasoRecusa{"taxaRepetida",
                   {"INSERT INTO TAXAS (CODIGO, INICIO_VIGENCIA) VALUES ('220', '2024-01-02')"},
                   "INSERT INTO TAXAS (CODIGO, INICIO_VIGENCIA) VALUES ('220', '2024-01-02')"}),
    [](const auto &i) { return std::string(i.param.nome); });

// Fifteen significant digits with two decimals, and eight decimals on the rate, are read back as
// text, so any rounding on the way in or out, for instance through a binary double, breaks the
// equality.
TEST_F(Esquema, valoresExatosSemArredondamento)
{
    executa("INSERT INTO RAS (ID_RAS, VR_TOTAL) VALUES ('X', 1234567890123.45)");
    executa("INSERT INTO TAXAS (CODIGO, INICIO_VIGENCIA, TAXA_CONVERSAO) "
            "VALUES ('220', '2024-01-02', 5.12345678)");
    EXPECT_EQ(valor("SELECT VR_TOTAL FROM RAS").toString(), "1234567890123.45");
    EXPECT_EQ(valor("SELECT TAXA_CONVERSAO FROM TAXAS").toString(), "5.12345678");
}

// ---------------------------------------------------------------------------------------------
// Creation and change stamps kept by the database.

struct CasoCarimbo
{
    // Test name.
    const char *nome;
    std::vector<const char *> pais; // parent rows the insert needs
    const char *tabela;
    // Comma-separated key columns; insere() appends any extra columns after them.
    const char *colunas; // key columns of the row, and their values
    // Literals for those key columns, in the same order.
    const char *valores;
    // WHERE text that selects the one inserted row.
    const char *condicao;
    const char *altera; // an ordinary change of the row
    bool dataHora;      // TIMESTAMP stamps; DATE otherwise
};

class Carimbo : public Esquema, public testing::WithParamInterface<CasoCarimbo>
{
protected:
    // Reads one column of the case's row, e.g. for RAS "SELECT INCLUSAO FROM RAS WHERE ID_RAS =
    // 'X'"; through valor(), a missing row is a failure.
    QVariant coluna(const QString &col) const
    {
        const CasoCarimbo &c = GetParam();
        return valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(col, c.tabela, c.condicao));
    }
    // Extras must start with a comma, e.g. insere(", INCLUSAO", ", '2001-02-03'") gives "INSERT
    // INTO RAS (ID_RAS, INCLUSAO) VALUES ('X', '2001-02-03')".
    void insere(const QString &colunasExtra = {}, const QString &valoresExtra = {})
    {
        const CasoCarimbo &c = GetParam();
        executa(QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4%5)")
                    .arg(c.tabela, c.colunas, colunasExtra, c.valores, valoresExtra));
    }
    // The base SetUp runs first so that the database exists before the parent rows go in.
    void SetUp() override
    {
        Esquema::SetUp();
        for (const char *sql : GetParam().pais)
            executa(sql);
    }
};

// An insert that gives no stamp gets its creation stamp from the database, of the type the case
// names, and no change stamp.
TEST_P(Carimbo, inclusaoPostaNaInsercao)
{
    insere();
    const QVariant inclusao = coluna("INCLUSAO");
    ASSERT_FALSE(inclusao.isNull());
    // The type must match the column's type: a TIMESTAMP reads as QDateTime, a DATE as QDate.
    EXPECT_EQ(inclusao.typeId(), GetParam().dataHora ? QMetaType::QDateTime : QMetaType::QDate);
    EXPECT_TRUE(coluna("ALTERACAO").isNull());
}

// A creation stamp given in the INSERT is stored as given and survives a later ordinary update.
TEST_P(Carimbo, inclusaoDadaEMantida)
{
    insere(", INCLUSAO", ", '2001-02-03'");
    // toDate() works for both column types; a TIMESTAMP given as a bare date reads back as that
    // date.
    EXPECT_EQ(coluna("INCLUSAO").toDate(), QDate(2001, 2, 3));
    executa(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(GetParam().tabela, GetParam().altera, GetParam().condicao));
    EXPECT_EQ(coluna("INCLUSAO").toDate(), QDate(2001, 2, 3));
}

// An ordinary update that does not touch ALTERACAO still fills it.
TEST_P(Carimbo, alteracaoPostaNaMudanca)
{
    insere();
    executa(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(GetParam().tabela, GetParam().altera, GetParam().condicao));
    EXPECT_FALSE(coluna("ALTERACAO").isNull());
}

// An update that sets ALTERACAO itself keeps that value instead of replacing it with the current
// time.
TEST_P(Carimbo, alteracaoDadaEObedecida)
{
    insere();
    executa(QStringLiteral("UPDATE %1 SET ALTERACAO = '2002-03-04' WHERE %2")
                .arg(GetParam().tabela, GetParam().condicao));
    EXPECT_EQ(coluna("ALTERACAO").toDate(), QDate(2002, 3, 4));
}

// Two cases use TIMESTAMP stamps and two use DATE stamps; the RAS_OPERACAO and RAS_RP cases insert
// their header 'X' first, as their foreign keys require.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Carimbo,
    testing::Values(
        CasoCarimbo{"RAS", {}, "RAS", "ID_RAS", "'X'", "ID_RAS = 'X'", "REFERENCIA = 'R'", true},
        CasoCarimbo{"RAS_OPERACAO",
                    {"INSERT INTO RAS (ID_RAS) VALUES ('X')"},
                    "RAS_OPERACAO",
                    "ID_RAS, ID_OPERACAO",
                    "'X', 1",
                    "ID_RAS = 'X'",
                    "VALOR = 10",
                    true},
        CasoCarimbo{"RAS_RP",
                    {"INSERT INTO RAS (ID_RAS) VALUES ('X')"},
                    "RAS_RP",
                    "ID_RAS, ID_RP",
                    "'X', '2401'",
                    "ID_RAS = 'X'",
                    "DOCUMENTO = 'D'",
                    false},
        CasoCarimbo{"ADQ_VEND",
                    {},
                    "ADQ_VEND",
                    "ID_ADQ_VEND",
                    "7",
                    "ID_ADQ_VEND = 7",
                    "NOME = 'ACME'",
                    false}),
    [](const auto &i) { return std::string(i.param.nome); });

// Archive tables do not stamp: a row moved in keeps the stamps it carries, and a row that arrives
// without them stays without them, even after an update.
TEST_F(Esquema, arquivoGuardaOsCarimbosQueRecebe)
{
    executa("INSERT INTO RAS_INATIVOS (ID_RAS) VALUES ('X')");
    EXPECT_TRUE(valor("SELECT INCLUSAO FROM RAS_INATIVOS").isNull());
    executa("UPDATE RAS_INATIVOS SET REFERENCIA = 'R'");
    EXPECT_TRUE(valor("SELECT ALTERACAO FROM RAS_INATIVOS").isNull());
}

// ---------------------------------------------------------------------------------------------
// Statements the program runs on these tables must find every column they name.

struct CasoConsulta
{
    // Test name.
    const char *nome;
    // Statement to execute; it only has to run.
    const char *sql;
};

class Consultas : public Esquema, public testing::WithParamInterface<CasoConsulta>
{
};

// Passes when the statement is accepted and runs; an empty result is fine, so this checks column
// and table names, not data.
TEST_P(Consultas, executa)
{
    QSqlQuery q(banco());
    EXPECT_TRUE(q.exec(GetParam().sql)) << q.lastError().text().toStdString();
}

// The statements are run against an empty database; date literals such as '01/31/2024' are month
// first and must be accepted as dates for these to pass.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Consultas,
    testing::Values(
        CasoConsulta{
            "config",
            "SELECT CNPJ_CLIENTE, NOME_CLIENTE, VERSAO, TIPOCOMP, CTRLDATA, RAS_REFAUTO, "
            "RVS_REFAUTO, RAS_ULTREG, RVS_ULTREG, LOGOTIPO, ARQ_XTR, ID_NBS, ID_NBS_OUTROS, "
            "MODO_PRESTACAO, COD_DESP, COD_DOCTO, CAMINHO_QUILOM, NR_DI, DI_VINC, "
            "CHK_VINCULO_EMPRESA, CONT_RP, CONT_RF, VR_LCTO, VR_HOMOLOGACAO, VR_DESPESA, "
            "VR_BD, PERC_OPERADOR, PERC_GESTOR1, PERC_GESTOR2 FROM CONFIG"},
        CasoConsulta{"log",
                     "SELECT TIPO_PROC, ID_PROC, ACAO, USUARIO, TERMINAL, DH_LOG FROM LOG "
                     "WHERE TIPO_PROC = 'RAS' AND ID_PROC = 'X'"},
        CasoConsulta{"taxas",
                     "SELECT * FROM TAXAS WHERE (CODIGO = '220' OR CODIGO = '790') "
                     "AND INICIO_VIGENCIA = '01/31/2024'"},
        CasoConsulta{"pesquisaUsuario", "SELECT ID_USUARIO, NOME, ID_PERFIL, SENHA FROM USUARIO"},
        CasoConsulta{"pesquisaPerfil", "SELECT ID_PERFIL, DESCRICAO, PERMISSOES FROM PERFIL"},
        CasoConsulta{
            "pesquisaAdqVend",
            "SELECT ID_ADQ_VEND, CNPJ_CPF, NOME_RESUMIDO, NOME, ENDERECO, CIDADE, UF, "
            "TELEFONE, EMAIL, CONTATO, ID_PAIS, OPERADOR, GESTOR1, GESTOR2, PESSOA, NUMERO, "
            "COMPLEMENTO, BAIRRO, NACIONALIDADE, TIPO_EMPRESA, MOTIVO_NIF, NIF, CEP, "
            "IMP_EXP, ID_QUILOM, INCLUSAO, ALTERACAO, VALOR_PROCESSO, VALOR_PERIODO, "
            "VALOR_PROCESSO_PAGTO, VALOR_PERIODO_PAGTO FROM ADQ_VEND"},
        CasoConsulta{"pesquisaEnquadramento",
                     "SELECT ID_ENQUADRAMENTO, DESCRICAO, INDICADOR_RC, MOD_VENDA, MOD_AQUISICAO, "
                     "MOD_RPC FROM ENQUADRAMENTO WHERE MOD_AQUISICAO = -1"},
        CasoConsulta{"pesquisaServico",
                     "SELECT ID_SERVICO, DESCRICAO, ID_NBS, ID_PAIS, ID_MOEDA, VALOR, "
                     "MODO_PRESTACAO FROM SERVICO"},
        CasoConsulta{"pesquisaCodigos",
                     "SELECT P.DESCRICAO, M.SIMBOLO, M.ID_PAIS, N.DESCRICAO, T.DESCR_RES, "
                     "T.DESCRICAO, O.GESTOR, O.OPERADOR, O.CLASSIFICADOR, G.ID_CLIENTE, G.ID_FILHO "
                     "FROM PAIS P, MOEDA M, NBS N, TEXTO T, OPERADOR_GESTOR O, GRUPO_CLIENTES G"},
        CasoConsulta{
            "pesquisaRAS",
            "SELECT RAS.*, A.NOME AS NOME_ADQUIRENTE, V.NOME AS NOME_VENDEDOR FROM RAS "
            "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = RAS.ID_ADQUIRENTE LEFT JOIN ADQ_VEND V "
            "ON V.ID_ADQ_VEND = RAS.ID_VENDEDOR WHERE (UPPER (A.NOME) LIKE '%ACME%' OR "
            "ID_ADQUIRENTE LIKE '%ACME%')"},
        CasoConsulta{
            "pesquisaRASOcultas",
            "SELECT OBSERVACOES, DH_XML, RAS_SIMPLIFICADO, OP_ADQ_EMPRESA, "
            "ID_LOTE_ADITIVO, ID_LOTE_ADITIVO_RETIF, ARQ_XML_ADITIVO, ARQ_XML_ADITIVO_RETIF, "
            "OBS_INTERNA, FATURADO, DATA_FATURAMENTO, ENV_REFCLI, ID_EXTERNO, "
            "VINCULO_EMPRESA, STATUS, ERRO_LOTE FROM RAS"},
        CasoConsulta{
            "pesquisaRASOperacao",
            "SELECT ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, DATA_INICIO, DATA_CONCLUSAO, VALOR, "
            "ID_ADITIVO, NR_ADITIVO, ID_SERVICO, LOTE_ADITIVO, LOTE_ADITIVO_RETIF, "
            "MODO_PRESTACAO, RETIF_ADITIVO, DH_XML, DH_XML_RETIF, DH_XML_ADITIVO, "
            "DH_XML_ADITIVO_RETIF, OP_ADQ_EMPRESA, CNPJ_EMPREGADOR, EXCL_EMPREGADOR, "
            "ARQ_XML_ADITIVO, ARQ_XML_ADITIVO_RETIF, STATUS, ERRO_LOTE FROM RAS_OPERACAO"},
        CasoConsulta{"pesquisaRASFilhos",
                     "SELECT E.DH_XML, E.DH_XML_RETIF, E.EXCLUSAO, E.ENVIADO, D.NR_DI, D.DH_XML, "
                     "D.DH_XML_RETIF, D.EXCLUSAO, R.DH_RETIF FROM RAS_ENQUADRAMENTO E, RAS_DI D, "
                     "RAS_RETIFICACAO R"},
        CasoConsulta{
            "pesquisaRP",
            "SELECT ID_RP, DOCUMENTO, DATA_PAGTO, NR_RP, DATA_RP, STATUS, ID_RAS, CANCELADO, "
            "DH_XML, DH_XML_CANCELAMENTO, ID_LOTE, ID_LOTE_CANC, ARQ_XML, ARQ_XML_CANC, "
            "CANC_COBR, ID_NF, ID_EXTERNO FROM RAS_RP"},
        CasoConsulta{"validaRegRAS",
                     "SELECT * FROM RAS_OPERACAO WHERE ID_RAS = 'X' AND (ADITIVO IS NULL OR "
                     "ADITIVO <> -1)"},
        CasoConsulta{"validaRegRP",
                     "SELECT ID_RAS, ID_RP, ID_OPERACAO FROM RAS_RP_DADOS WHERE ID_RP = '2401'"},
        CasoConsulta{
            "loteOrfaoRAS",
            "SELECT ID_LOTE, ID_LOTE_RETIF FROM RAS WHERE ID_LOTE = '7' OR ID_LOTE_RETIF = '7'"},
        CasoConsulta{"loteOrfaoOperacao",
                     "SELECT ID_LOTE_ADITIVO, ID_LOTE_ADITIVO_RETIF FROM RAS_OPERACAO WHERE "
                     "ID_LOTE_ADITIVO = '7' OR ID_LOTE_ADITIVO_RETIF = '7'"},
        CasoConsulta{
            "loteOrfaoRP",
            "SELECT ID_LOTE, ID_LOTE_CANC, ID_LOTE_RETIF FROM RAS_RP WHERE ID_LOTE = '7' OR "
            "ID_LOTE_CANC = '7' OR ID_LOTE_RETIF = '7'"},
        CasoConsulta{"valorNF",
                     "SELECT R.ID_RAS, R.ID_ADQUIRENTE, R.VR_TOTAL, P.ID_RP, P.DATA_RP FROM RAS R "
                     "JOIN RAS_RP P ON P.ID_RAS = R.ID_RAS WHERE R.ID_NF = 3 OR P.ID_NF = 3"},
        CasoConsulta{"conciliaVinculo",
                     "SELECT ID_RAS, ID_VENDEDOR, VINCULO_EMPRESA FROM RAS ORDER BY ID_VENDEDOR"},
        CasoConsulta{"pagamentos",
                     "SELECT VR_PAGO, VR_PAGO_EXT, NUMOPEMPRESA, DH_XML, DH_XML_CANCELAMENTO FROM "
                     "RAS_RP_DADOS WHERE ID_RAS = 'X' AND ID_RP = '2401' AND ID_OPERACAO = '1'"},
        CasoConsulta{"exclusaoRAS",
                     "SELECT R.ID_RAS, R.REFERENCIA, R.VR_TOTAL, R.VR_PAGO, R.NR_RAS, "
                     "R.DATA_REGISTRO_RAS, R.ID_MOEDA, R.ID_ADQUIRENTE, R.ID_VENDEDOR, R.VR_TOTAL, "
                     "R.VR_PAGO, A.NOME AS ADQ_NOME, V.NOME AS VEND_NOME, R.RETIFICACAO, "
                     "R.DATA_RETIFICACAO, R.DOCUMENTO, R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, "
                     "R.ID_LOTE_RETIF FROM RAS R LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = "
                     "R.ID_ADQUIRENTE LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR WHERE "
                     "ID_RAS IS NOT NULL  AND (R.INCLUSAO BETWEEN '01/01/2024' AND '12/31/2024') "
                     "AND (R.ID_ADQUIRENTE = '5') GROUP BY R.ID_RAS, R.REFERENCIA, R.VR_TOTAL, "
                     "R.VR_PAGO, R.NR_RAS, R.DATA_REGISTRO_RAS, R.ID_MOEDA, R.ID_ADQUIRENTE, "
                     "R.ID_VENDEDOR, R.VR_TOTAL, R.VR_PAGO, A.NOME, V.NOME, R.RETIFICACAO, "
                     "R.DATA_RETIFICACAO, R.DOCUMENTO, R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, "
                     "R.ID_LOTE_RETIF ORDER BY R.ID_ADQUIRENTE"},
        CasoConsulta{
            "recuperacaoRAS",
            "SELECT R.ID_RAS, R.REFERENCIA, R.NR_RAS, R.DATA_REGISTRO_RAS, R.ID_MOEDA, "
            "R.ID_ADQUIRENTE, R.ID_VENDEDOR, R.VR_TOTAL, R.VR_PAGO, A.NOME AS ADQ_NOME, "
            "V.NOME AS VEND_NOME, R.RETIFICACAO, R.DATA_RETIFICACAO, R.DOCUMENTO, "
            "R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, R.ID_LOTE_RETIF FROM RAS_INATIVOS R LEFT "
            "JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE LEFT JOIN ADQ_VEND V ON "
            "V.ID_ADQ_VEND = R.ID_VENDEDOR WHERE ID_RAS IS NOT NULL  AND "
            "(R.DATA_REGISTRO_RAS BETWEEN '01/01/2024' AND '12/31/2024') GROUP BY R.ID_RAS, "
            "R.REFERENCIA, R.NR_RAS, R.DATA_REGISTRO_RAS, R.ID_MOEDA, R.ID_ADQUIRENTE, "
            "R.ID_VENDEDOR, R.VR_TOTAL, R.VR_PAGO, A.NOME, V.NOME, R.RETIFICACAO, "
            "R.DATA_RETIFICACAO, R.DOCUMENTO,R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, "
            "R.ID_LOTE_RETIF ORDER BY ID_ADQUIRENTE"},
        CasoConsulta{
            "loteRP",
            "SELECT R.ID_RAS, R.REFERENCIA, R.VR_TOTAL, R.VR_PAGO, R.NR_RAS, "
            "R.DATA_REGISTRO_RAS, R.ID_MOEDA, R.ID_ADQUIRENTE, R.ID_VENDEDOR, A.NOME AS "
            "ADQ_NOME, V.NOME AS VEND_NOME, MAX(P.ID_RAS) AS RP_ID_RAS, P.ID_RP, P.NR_RP, "
            "P.DATA_RP, P.DATA_PAGTO, P.CANCELADO, P.DATA_CANCELAMENTO, P.RETIFICACAO, "
            "P.DATA_RETIFICACAO, P.DOCUMENTO, P.INCLUSAO, P.ALTERACAO, P.ID_LOTE, "
            "P.ID_LOTE_RETIF, P.ID_LOTE_CANC,P.DATA_RETIFICACAO, P.DATA_CANCELAMENTO FROM "
            "RAS R LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE LEFT JOIN "
            "ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR INNER JOIN RAS_RP P ON P.ID_RAS = "
            "R.ID_RAS WHERE (R.NR_RAS IS NOT NULL AND R.NR_RAS <> '') AND (P.ID_RAS = "
            "R.ID_RAS) AND ((P.NR_RP IS NULL OR P.NR_RP = '') OR ((P.NR_RP IS NOT NULL AND "
            "P.NR_RP <> '') AND ((P.CANCELADO = -1 AND P.DATA_CANCELAMENTO IS NULL) OR "
            "(P.RETIFICACAO = -1 AND P.DATA_RETIFICACAO IS NULL))))  AND (P.DATA_RP BETWEEN "
            "'01/01/2024' AND '12/31/2024') GROUP BY R.ID_RAS, R.REFERENCIA, R.VR_TOTAL, "
            "R.VR_PAGO, R.NR_RAS, R.DATA_REGISTRO_RAS, R.ID_MOEDA, R.ID_ADQUIRENTE, "
            "R.ID_VENDEDOR, A.NOME, V.NOME, P.ID_RAS, P.ID_RP, P.NR_RP, P.DATA_RP, "
            "P.DATA_PAGTO, P.CANCELADO, P.DATA_CANCELAMENTO, P.RETIFICACAO, "
            "P.DATA_RETIFICACAO, P.DOCUMENTO,P.INCLUSAO, P.ALTERACAO, P.ID_LOTE, "
            "P.ID_LOTE_RETIF, P.ID_LOTE_CANC, P.DATA_RETIFICACAO, P.DATA_CANCELAMENTO "
            "ORDER BY P.CANCELADO, P.RETIFICACAO, R.ID_ADQUIRENTE, R.ID_RAS"},
        CasoConsulta{
            "loteAditivoRAS",
            "SELECT R.ID_RAS, R.REFERENCIA, R.DOCUMENTO, R.VR_TOTAL, R.VR_PAGO, R.NR_RAS, "
            "R.ID_MOEDA, A.ID_ADQ_VEND AS ID_ADQUIRENTE, A.CNPJ_CPF, A.NOME AS ADQ_NOME, "
            "V.NOME AS VEND_NOME, O.ID_OPERACAO, O.VALOR, O.ID_NBS, O.ADITIVO, "
            "O.RETIF_ADITIVO, O.ID_LOTE_ADITIVO, O.ID_LOTE_ADITIVO_RETIF, O.DATA_ADITIVO, "
            "O.DATA_RETIF_ADITIVO, O.ID_PAIS, O.INCLUSAO, O.ALTERACAO FROM RAS R LEFT JOIN "
            "ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE LEFT JOIN ADQ_VEND V ON "
            "V.ID_ADQ_VEND = R.ID_VENDEDOR INNER JOIN RAS_OPERACAO O ON O.ID_RAS = R.ID_RAS "
            "WHERE (NR_RAS IS NOT NULL AND NR_RAS <> '') AND ((ADITIVO = -1 AND (NR_ADITIVO "
            "IS NULL OR NR_ADITIVO = '')) OR O.RETIF_ADITIVO = -1) AND (O.ALTERACAO BETWEEN "
            "'01/01/2024' AND '12/31/2024') GROUP BY R.ID_RAS, R.REFERENCIA, R.DOCUMENTO, "
            "R.VR_TOTAL, R.VR_PAGO, R.NR_RAS, R.ID_MOEDA, A.ID_ADQ_VEND, A.CNPJ_CPF, A.NOME, "
            "V.NOME, O.ID_OPERACAO, O.VALOR, O.ID_NBS, O.ADITIVO, O.RETIF_ADITIVO, "
            "O.ID_LOTE_ADITIVO, O.ID_LOTE_ADITIVO_RETIF, O.DATA_ADITIVO, "
            "O.DATA_RETIF_ADITIVO, O.ID_PAIS, O.INCLUSAO, O.ALTERACAO ORDER BY "
            "ID_ADQUIRENTE"}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// Rows a new database starts with.

TEST_F(Esquema, permissoesDoMenu)
{
    // ORDER BY makes the list of ids comparable element by element with the expected range.
    QSqlQuery q(banco());
    ASSERT_TRUE(q.exec("SELECT ID_PERMISSAO, DESCRICAO FROM PERMISSAO ORDER BY ID_PERMISSAO"));
    QList<int> ids;
    QSet<QString> descricoes;
    while (q.next()) {
        ids << q.value(0).toInt();
        const QString d = q.value(1).toString();
        // Reported by id, since the description itself is the part that is wrong.
        EXPECT_FALSE(d.trimmed().isEmpty()) << q.value(0).toInt();
        EXPECT_LE(d.size(), 60) << d.toStdString(); // the profile editor's list width
        descricoes.insert(d);
    }
    QList<int> esperados;
    // Expected ids are 1 to 104 without 32, i.e. 103 rows; a duplicate or a gap would make the
    // lists differ.
    for (int i = 1; i <= 104; ++i) {
        if (i != 32) // tied to no menu item
            esperados << i;
    }
    EXPECT_EQ(ids, esperados);
    // The set removes duplicates, so equal sizes mean every description is distinct.
    EXPECT_EQ(descricoes.size(), ids.size()); // told apart in the profile editor
    // This description holds a non-ASCII letter, so it fails when the text is stored or read in a
    // different character set.
    EXPECT_EQ(valor("SELECT DESCRICAO FROM PERMISSAO WHERE ID_PERMISSAO = 6").toString(),
              "Cadastros - País");
}

// A fresh database has exactly one profile and no user.
TEST_F(Esquema, perfilAdministradorSemUsuario)
{
    EXPECT_EQ(contaLinhas("PERFIL"), 1);
    EXPECT_EQ(valor("SELECT DESCRICAO FROM PERFIL").toString(),
              "ADMIN"); // exact, as the login compares
    EXPECT_EQ(contaLinhas("USUARIO"), 0);
}

TEST_F(Esquema, configUmaLinhaComVersao)
{
    // A single CONFIG row, carrying the program's own version.
    EXPECT_EQ(contaLinhas("CONFIG"), 1);
    EXPECT_EQ(valor("SELECT VERSAO FROM CONFIG").toString(), versaoPrograma());
    EXPECT_TRUE(valor("SELECT RAS_REFAUTO FROM CONFIG").isNull()); // automatic references off
}

// ---------------------------------------------------------------------------------------------
// Upgrade scripts.

struct CasoVersao
{
    // Test name.
    const char *nome;
    // Left version.
    const char *a;
    // Right version.
    const char *b;
    // Expected sign of the comparison: 1, 0 or -1.
    int sinal;
};

// Needs no database, so it derives from the plain parameterised fixture.
class ComparaVersoes : public testing::TestWithParam<CasoVersao>
{
};

TEST_P(ComparaVersoes, comoNumeros)
{
    const int r = comparaVersoes(GetParam().a, GetParam().b);
    // Reduces any result to its sign, e.g. r = 7 gives 1 - 0 = 1 and r = -3 gives 0 - 1 = -1, so
    // only the direction of the comparison is fixed.
    EXPECT_EQ((r > 0) - (r < 0), GetParam().sinal);
}

// Parts compare as numbers (4.10 above 4.9), a missing or empty part counts as zero, and
// surrounding spaces are ignored.
INSTANTIATE_TEST_SUITE_P(Casos,
                         ComparaVersoes,
                         testing::Values(CasoVersao{"dezMaiorQueNove", "4.10", "4.9", 1},
                                         CasoVersao{"releaseDezMaiorQueDois", "4.5.10", "4.5.2", 1},
                                         CasoVersao{"menor", "4.5.7", "4.5.8", -1},
                                         CasoVersao{"parteAusenteEZero", "1.0", "1.0.0", 0},
                                         CasoVersao{"pontoFinal", "4.10.", "4.10.0", 0},
                                         CasoVersao{"majorManda", "10.0", "9.9.9", 1},
                                         CasoVersao{"espacos", " 1.2.3 ", "1.2.3", 0}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(ComparaVersoesInvalida, recusaTexto)
{
    // A part that is not a number is an error rather than being read as zero.
    EXPECT_THROW(comparaVersoes("4.x", "4.1"), Erro);
}

// Fixture for the upgrade runner: tests write scripts into a scripts folder of their own and read
// the stored version back from CONFIG.
class Atualizacoes : public Esquema
{
protected:
    // The same path is where script() writes and what is handed to the runner.
    QString pastaScripts() const { return arquivo("upgrades"); }
    void script(const QString &versao, const QByteArray &texto)
    {
        // The file name is the version plus ".sql", e.g. "4.10" gives "upgrades/4.10.sql".
        escreve("upgrades/" + versao + ".sql", texto);
    }
    // The runner records the last version it applied in CONFIG.VERSAO.
    QString versaoBanco() const { return valor("SELECT VERSAO FROM CONFIG").toString(); }
};

TEST_F(Atualizacoes, ordenaPorNumero)
{
    script("4.10", "");
    script("4.9", "");
    script("1.0.1", "");
    QStringList versoes;
    // Scripts come back sorted by version number, the version taken from the file name.
    for (const ScriptAtualizacao &s : scriptsAtualizacao(pastaScripts()))
        versoes << s.versao;
    // A text sort would put "4.10" before "4.9"; numeric order puts it last.
    EXPECT_EQ(versoes, QStringList({"1.0.1", "4.9", "4.10"}));
}

struct CasoPastaInvalida
{
    // Test name.
    const char *nome;
    // File names to create in the scripts folder, all with empty content.
    std::vector<const char *> arquivos;
};

class PastaInvalida : public Atualizacoes, public testing::WithParamInterface<CasoPastaInvalida>
{
};

// The whole folder is refused, even though one file in each case is valid.
TEST_P(PastaInvalida, recusa)
{
    for (const char *a : GetParam().arquivos)
        escreve(QString("upgrades/") + a, "");
    EXPECT_THROW(scriptsAtualizacao(pastaScripts()), ErroArquivo);
}

// versaoRepetida holds "1.1" and "1.1.0", which compare equal, so the two files would claim one
// version.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    PastaInvalida,
    testing::Values(CasoPastaInvalida{"nomeSemVersao", {"1.0.1.sql", "extra.sql"}},
                    CasoPastaInvalida{"versaoRepetida", {"1.1.sql", "1.1.0.sql"}}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(Atualizacoes, rodaSoAsNovasEmOrdemEMarcaVersao)
{
    // Each script appends its version; the order of the rows is the order of the runs.
    executa("CREATE TABLE T_ORDEM (N INTEGER, V VARCHAR(10))");
    // COUNT(*) taken before the insert numbers the rows 0, 1, ... in the order the scripts run.
    script("4.9", "INSERT INTO T_ORDEM VALUES ((SELECT COUNT(*) FROM T_ORDEM), '4.9');");
    script("4.10", "INSERT INTO T_ORDEM VALUES ((SELECT COUNT(*) FROM T_ORDEM), '4.10');");
    script("4.2", "INSERT INTO T_ORDEM VALUES ((SELECT COUNT(*) FROM T_ORDEM), '4.2');");
    script("4.5", "INSERT INTO T_ORDEM VALUES ((SELECT COUNT(*) FROM T_ORDEM), '4.5');");

    // Starting from 4.5, only newer scripts run: 4.2 is skipped as older and 4.5 as equal; the
    // result lists the versions applied, in order.
    EXPECT_EQ(aplicaAtualizacoes(banco(), "4.5", pastaScripts()), QStringList({"4.9", "4.10"}));
    EXPECT_EQ(contaLinhas("T_ORDEM"), 2);
    EXPECT_EQ(valor("SELECT V FROM T_ORDEM WHERE N = 0").toString(), "4.9");
    EXPECT_EQ(valor("SELECT V FROM T_ORDEM WHERE N = 1").toString(), "4.10");
    // The stored version is the last one applied.
    EXPECT_EQ(versaoBanco(), "4.10");

    // A second run from the stored version finds nothing newer and changes nothing.
    EXPECT_TRUE(aplicaAtualizacoes(banco(), versaoBanco(), pastaScripts()).isEmpty());
    EXPECT_EQ(contaLinhas("T_ORDEM"), 2);
}

TEST_F(Atualizacoes, semPastaNadaARodar)
{
    // A scripts folder that was never written is no error: nothing runs and the list is empty.
    EXPECT_TRUE(aplicaAtualizacoes(banco(), "0.0.1", pastaScripts()).isEmpty());
}

// The shipped scripts also run on a database made from the current schema (a database created
// by a later program, or a run stopped half-way and started again) and leave it whole.
TEST_F(Atualizacoes, scriptsEntreguesRodamSobreOEsquemaAtual)
{
    // Rows put into existing archive twins before the run must still be there after it.
    executa("INSERT INTO RAS_INATIVOS (ID_RAS) VALUES ('A')");
    executa("INSERT INTO RAS_DI_INATIVOS (ID_RAS, NR_DI) VALUES ('A', '2400000011')");
    // Without a folder, the runner uses the shipped scripts; from 1.0.0 at least one of them must
    // run.
    EXPECT_FALSE(aplicaAtualizacoes(banco(), "1.0.0").isEmpty());
    // The twin already existed, so its row survives the run.
    EXPECT_EQ(contaLinhas("RAS_DI_INATIVOS"), 1);
    EXPECT_EQ(contaLinhas("RAS_RE_INATIVOS"), 0);
}

// Each upgrade that brings archive twins: a database of the version before, made without them,
// gets twins with the columns and key of their working tables, cascading from the archived
// header; running the shipped scripts again on the current schema keeps the rows they hold.
struct CasoGemeosAtualizacao
{
    // Test name.
    const char *nome;
    // Version passed to the runner so that every later shipped script runs.
    const char *versaoAnterior;                                // the last version without the twins
    const char *cabecalho;                                     // archived header table
    const char *chave;                                         // its key column
    // The twin recreated from each working table; the first pair holds the twin that linhaFilha
    // inserts into.
    std::vector<std::pair<const char *, const char *>> gemeos; // working table, twin
    // Its parent is the header row 'A' inserted just before it.
    const char *linhaFilha; // INSERT of a row of the first twin under the header 'A'
};
// Makes gtest print the case name for this parameter instead of a raw byte dump of the struct.
void PrintTo(const CasoGemeosAtualizacao &c, std::ostream *os)
{
    *os << c.nome;
}

class GemeosAtualizacao : public Atualizacoes,
                          public testing::WithParamInterface<CasoGemeosAtualizacao>
{
};

TEST_P(GemeosAtualizacao, criaOsQueFaltamEPreservaOsExistentes)
{
    const CasoGemeosAtualizacao &c = GetParam();
    const QString cabecalho = c.cabecalho;
    const QString chave = c.chave;
    // Header row 'A', built from the case's table and key, e.g. "INSERT INTO RAS_INATIVOS (ID_RAS)
    // VALUES ('A')".
    executa("INSERT INTO " + cabecalho + " (" + chave + ") VALUES ('A')");
    executa(c.linhaFilha);
    // First pass on the current schema, where the twins already exist: their row must be kept.
    aplicaAtualizacoes(banco(), c.versaoAnterior);
    EXPECT_EQ(contaLinhas(c.gemeos.front().second), 1);

    for (const auto &[trabalho, gemeo] : c.gemeos)
        executa(QString("DROP TABLE ") + gemeo);
    // Second pass from the same version must recreate the missing twins and still finish at the
    // program's version.
    aplicaAtualizacoes(banco(), c.versaoAnterior);
    EXPECT_EQ(versaoBanco(), versaoPrograma());
    for (const auto &[trabalho, gemeo] : c.gemeos) {
        ASSERT_TRUE(existeTabela(gemeo)) << gemeo;
        // The recreated twin must match its working table column by column and in its key.
        EXPECT_EQ(definicao(gemeo), definicao(trabalho)) << gemeo;
        EXPECT_EQ(colunasChave(gemeo), colunasChave(trabalho)) << gemeo;
    }
    // The recreated twin is empty, so a child row is inserted again before the cascade is checked.
    executa(c.linhaFilha);
    // Deleting every archived header must cascade into the recreated twin.
    executa("DELETE FROM " + cabecalho);
    EXPECT_EQ(contaLinhas(c.gemeos.front().second), 0); // cascades from the archived header
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    GemeosAtualizacao,
    testing::Values(
        CasoGemeosAtualizacao{"listasAntigasRAS",
                              "1.0.0",
                              "RAS_INATIVOS",
                              "ID_RAS",
                              {{"RAS_DI", "RAS_DI_INATIVOS"}, {"RAS_RE", "RAS_RE_INATIVOS"}},
                              "INSERT INTO RAS_DI_INATIVOS (ID_RAS, NR_DI) "
                              "VALUES ('A', '2400000011')"},
        CasoGemeosAtualizacao{"listasAntigasRVS",
                              "1.0.1",
                              "RVS_INATIVOS",
                              "ID_RVS",
                              {{"RVS_DI", "RVS_DI_INATIVOS"}, {"RVS_RE", "RVS_RE_INATIVOS"}},
                              "INSERT INTO RVS_DI_INATIVOS (ID_RVS, NR_DI) "
                              "VALUES ('A', '2400000011')"}),
    [](const auto &i) { return std::string(i.param.nome); });

// A database of 1.0.0, made before the twins of the older DI/RE lists, gets them.
TEST_F(Atualizacoes, versao101CriaGemeosDasListasAntigas)
{
    // Dropping both twins gives the shape of a 1.0.0 database.
    executa("DROP TABLE RAS_DI_INATIVOS");
    executa("DROP TABLE RAS_RE_INATIVOS");
    ASSERT_FALSE(existeTabela("RAS_DI_INATIVOS"));
    aplicaAtualizacoes(banco(), "1.0.0");
    // Starting from 1.0.0 runs every later shipped script, so the stored version ends at the
    // program's.
    EXPECT_EQ(versaoBanco(), versaoPrograma()); // the later scripts run too
    EXPECT_EQ(definicao("RAS_DI_INATIVOS"), definicao("RAS_DI"));
    EXPECT_EQ(definicao("RAS_RE_INATIVOS"), definicao("RAS_RE"));
    EXPECT_EQ(colunasChave("RAS_RE_INATIVOS"), colunasChave("RAS_RE"));
    executa("INSERT INTO RAS_INATIVOS (ID_RAS) VALUES ('A')");
    // The header 'A' inserted just above must exist first, since the twin references it.
    executa("INSERT INTO RAS_RE_INATIVOS (ID_RAS, NR_RE) VALUES ('A', '240000001100')");
    executa("DELETE FROM RAS_INATIVOS");
    EXPECT_EQ(contaLinhas("RAS_RE_INATIVOS"), 0); // cascades from the archived header
}

// The index on RVS_RF (ID_RF) the duplication's free-key check looks up: a fresh database has
// it, a database of 1.0.2 gets it, and running the shipped scripts again keeps it single.
TEST_F(Atualizacoes, versao103CriaIndiceDoCodigoDaFatura)
{
    // Returns "TABLE.COLUMN" for each segment of the index named RVS_RF_ID_RF, in segment order,
    // and an empty list when that index does not exist.
    const auto colunasDoIndice = [this] {
        QSqlQuery q(banco());
        // EXPECT because a lambda returning a list cannot use gtest's fatal assertions.
        EXPECT_TRUE(q.exec("SELECT TRIM(I.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) "
                           "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S "
                           "ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                           "WHERE I.RDB$INDEX_NAME = 'RVS_RF_ID_RF' "
                           "ORDER BY S.RDB$FIELD_POSITION"))
            << q.lastError().text().toStdString();
        QStringList r;
        while (q.next())
            r << q.value(0).toString() + "." + q.value(1).toString();
        return r;
    };
    const QStringList esperado{"RVS_RF.ID_RF"};
    // A fresh database already has the index, on exactly that one column.
    EXPECT_EQ(colunasDoIndice(), esperado);

    // Dropping the index gives the shape of a 1.0.2 database.
    executa("DROP INDEX RVS_RF_ID_RF");
    ASSERT_TRUE(colunasDoIndice().isEmpty());
    // The 1.0.3 script must be among those applied from 1.0.2.
    EXPECT_TRUE(aplicaAtualizacoes(banco(), "1.0.2").contains("1.0.3"));
    EXPECT_EQ(versaoBanco(), versaoPrograma());
    EXPECT_EQ(colunasDoIndice(), esperado);

    // Running again on a database that already has the index must still leave that single
    // one-column index.
    aplicaAtualizacoes(banco(), "1.0.2");
    EXPECT_EQ(colunasDoIndice(), esperado);
}

// The own permissions of the process imports (the general one, Marvoll) and of the invoice
// payments: a fresh database has them, a database of 1.0.3 gets them, and running the shipped
// scripts again keeps each single.
TEST_F(Atualizacoes, versao104CriaPermissoesDasImportacoes)
{
    const QList<QPair<int, QString>> permissoes{{102, "Importação de Processos - Geral"},
                                                {103, "Importação de Processos - Marvoll"},
                                                {104, "Movimentação - Baixa de Comissões"}};
    // Each permission is removed and restored on its own, so one restored row cannot mask the loss
    // of another.
    for (const auto &[id, descricao] : permissoes) {
        // Adds the id to any failure inside this pass of the loop.
        SCOPED_TRACE(id);
        const QString onde = QStringLiteral("ID_PERMISSAO = %1").arg(id);
        // A fresh database already holds the permission with this exact description.
        EXPECT_EQ(valor("SELECT DESCRICAO FROM PERMISSAO WHERE " + onde).toString(), descricao);

        // Removing it gives the shape of a 1.0.3 database for this permission.
        executa("DELETE FROM PERMISSAO WHERE " + onde);
        EXPECT_TRUE(aplicaAtualizacoes(banco(), "1.0.3").contains("1.0.4"));
        EXPECT_EQ(versaoBanco(), versaoPrograma());
        EXPECT_EQ(valor("SELECT DESCRICAO FROM PERMISSAO WHERE " + onde).toString(), descricao);

        // A second run, where the row already exists, must not add another copy.
        aplicaAtualizacoes(banco(), "1.0.3");
        EXPECT_EQ(contaLinhas("PERMISSAO", onde), 1);
    }
}

TEST_F(Atualizacoes, tabelaNovaUsadaNoMesmoScript)
{
    // Statements are separated by semicolons; each later statement uses the table or column made
    // by an earlier one in the same script.
    script("2.0.0",
           "CREATE TABLE T_NOVA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n"
           "INSERT INTO T_NOVA VALUES (1, 'um');\n"
           "ALTER TABLE T_NOVA ADD EXTRA INTEGER;\n"
           "UPDATE T_NOVA SET EXTRA = 5;\n");
    // The runner must make the new table and its added column usable by the statements that follow
    // within the same script.
    EXPECT_EQ(aplicaAtualizacoes(banco(), "1.0.0", pastaScripts()), QStringList({"2.0.0"}));
    EXPECT_EQ(valor("SELECT EXTRA FROM T_NOVA WHERE ID = 1").toInt(), 5);
    // The stored version follows the one script applied.
    EXPECT_EQ(versaoBanco(), "2.0.0");
}

TEST_F(Atualizacoes, falhaDesfazDadosEGuardaUltimaVersaoBoa)
{
    // The primary key on N is what refuses the second row 2 in script 1.2.0.
    executa("CREATE TABLE T_DADOS (N INTEGER NOT NULL PRIMARY KEY)");
    script("1.1.0", "INSERT INTO T_DADOS VALUES (1);");
    script("1.2.0",
           "INSERT INTO T_DADOS VALUES (2);\n"
           "INSERT INTO T_DADOS VALUES (2);\n"); // the second is refused by the key
    script("1.3.0", "INSERT INTO T_DADOS VALUES (3);");
    try {
        // The runner reports the failing script by throwing; returning normally would mean it
        // counted the script as applied.
        aplicaAtualizacoes(banco(), "1.0.0", pastaScripts());
        FAIL() << "a failing script was reported as applied";
    } catch (const ErroBanco &e) {
        // The error text names the version of the failing script.
        EXPECT_TRUE(e.texto().contains("1.2.0")) << e.texto().toStdString();
        // The error carries the one statement that failed, without its trailing semicolon, showing
        // the script was split into statements.
        EXPECT_EQ(e.sql(), "INSERT INTO T_DADOS VALUES (2)");
    }
    EXPECT_EQ(contaLinhas("T_DADOS"), 1); // 1.1.0 kept, 1.2.0 rolled back, 1.3.0 not run
    // The stored version stays at the last script that succeeded, so a new run starts after it.
    EXPECT_EQ(versaoBanco(), "1.1.0");

    // Replacing the failing script lets a rerun from the stored version resume with 1.2.0 and then
    // 1.3.0.
    script("1.2.0", "INSERT INTO T_DADOS VALUES (2);");
    EXPECT_EQ(aplicaAtualizacoes(banco(), versaoBanco(), pastaScripts()),
              QStringList({"1.2.0", "1.3.0"}));
    // Rows 1, 2 and 3: the first from the earlier run, the other two from the resumed one.
    EXPECT_EQ(contaLinhas("T_DADOS"), 3);
}
