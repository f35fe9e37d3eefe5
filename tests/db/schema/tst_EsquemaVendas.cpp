// The sale-side, RPC, batch and billing tables as the forms, the portal automation, the
// imports and the reports rely on them: keys, the children that the database removes with
// their parent, the twins of the inactive base and the time stamps kept by triggers.

#include "base/dados/uDM.h" // the fixture owns the data module
#include "db/Atualizacao.h"
#include "db/Banco.h"
#include "db/Catalogo.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <ostream>

namespace {

// Name and physical type of every column, in name order: archiving copies by name.
QStringList colunas(QSqlDatabase db, const QString &tabela)
{
    Consulta c(db,
               "SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
               "F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE "
               "FROM RDB$RELATION_FIELDS RF "
               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
               "WHERE RF.RDB$RELATION_NAME = :t ORDER BY RF.RDB$FIELD_NAME");
    c.bind("t", tabela);
    c.executa();
    QStringList lista;
    while (c.proximo()) {
        QStringList partes{c.valor(0).toString().trimmed()};
        for (int i = 1; i <= 5; ++i)
            partes << c.valor(i).toString();
        lista << partes.join(':');
    }
    return lista;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Every table exists with the key its writers rely on.

struct CasoTabela
{
    const char *tabela;
    const char *chave; // primary key columns, comma-separated, in key order; "" for none
};
void PrintTo(const CasoTabela &c, std::ostream *os)
{
    *os << c.tabela;
}

class TabelaVendas : public TesteBanco, public testing::WithParamInterface<CasoTabela>
{
};

TEST_P(TabelaVendas, existeComSuaChave)
{
    ASSERT_FALSE(colunas(banco(), GetParam().tabela).isEmpty());
    EXPECT_EQ(chavePrimaria(banco(), GetParam().tabela).join(',').toStdString(), GetParam().chave);
}

INSTANTIATE_TEST_SUITE_P(
    Tabelas,
    TabelaVendas,
    testing::Values(CasoTabela{"RVS", "ID_RVS"},
                    CasoTabela{"RVS_OPERACAO", "ID_RVS,ID_OPERACAO"},
                    CasoTabela{"RVS_ENQUADRAMENTO", "ID_RVS,ID_OPERACAO,ID_ENQUADRAMENTO"},
                    CasoTabela{"RVS_OPERACAO_DI", "ID_RVS,ID_OPERACAO,NR_DI"},
                    CasoTabela{"RVS_OPERACAO_RE", "ID_RVS,ID_OPERACAO,NR_RE"},
                    CasoTabela{"RVS_RF", "ID_RVS,ID_RF"},
                    CasoTabela{"RVS_RF_DADOS", "ID_RVS,ID_RF,ID_OPERACAO,ID_FATURA"},
                    CasoTabela{"RVS_DI", "ID_RVS,NR_DI"},
                    CasoTabela{"RVS_RE", "ID_RVS,NR_RE"},
                    CasoTabela{"RVS_RF_DI", "ID_RVS,ID_RF,NR_DI"},
                    CasoTabela{"RVS_RF_RE", "ID_RVS,ID_RF,NR_RE"},
                    // History rows are appended and have no key.
                    CasoTabela{"RVS_RETIFICACAO", ""},
                    CasoTabela{"RVS_ADITIVO_RETIFICACAO", ""},
                    CasoTabela{"RVS_RF_REGISTRO", ""},
                    CasoTabela{"RVS_RF_RETIFICACAO", ""},
                    CasoTabela{"RPC", "ID_RPC"},
                    CasoTabela{"RPC_OPERACAO", "ID_RPC,ID_OPERACAO"},
                    CasoTabela{"RPC_ENQUADRAMENTO", "ID_RPC,ID_OPERACAO,ID_ENQUADRAMENTO"},
                    CasoTabela{"RAS_LOTE", "ID_LOTE"},
                    CasoTabela{"RVS_LOTE", "ID_LOTE"},
                    CasoTabela{"NF", "ID_NF"},
                    CasoTabela{"DESPESA", "ID_DESPESA"},
                    CasoTabela{"LANCAMENTO", "ID_LCTO"}),
    [](const auto &i) { return std::string(i.param.tabela); });

// ---------------------------------------------------------------------------------------
// The inactive base: a column missing on one side is silently lost by archive or recovery.

struct CasoGemeo
{
    const char *principal;
    const char *inativa;
};
void PrintTo(const CasoGemeo &c, std::ostream *os)
{
    *os << c.inativa;
}

class GemeoInativo : public TesteBanco, public testing::WithParamInterface<CasoGemeo>
{
};

TEST_P(GemeoInativo, temAsColunasEAChaveDaPrincipal)
{
    const QStringList principal = colunas(banco(), GetParam().principal);
    ASSERT_FALSE(principal.isEmpty());
    EXPECT_EQ(colunas(banco(), GetParam().inativa).join('\n').toStdString(),
              principal.join('\n').toStdString());
    EXPECT_EQ(chavePrimaria(banco(), GetParam().inativa).join(',').toStdString(),
              chavePrimaria(banco(), GetParam().principal).join(',').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Gemeos,
    GemeoInativo,
    testing::Values(CasoGemeo{"RVS", "RVS_INATIVOS"},
                    CasoGemeo{"RVS_OPERACAO", "RVS_OPERACAO_INATIVOS"},
                    CasoGemeo{"RVS_ENQUADRAMENTO", "RVS_ENQUADRAMENTO_INATIVOS"},
                    CasoGemeo{"RVS_RETIFICACAO", "RVS_RETIFICACAO_INATIVOS"},
                    CasoGemeo{"RVS_ADITIVO_RETIFICACAO", "RVS_ADITIVO_RETIF_INATIVOS"},
                    CasoGemeo{"RVS_RF", "RVS_RF_INATIVOS"},
                    CasoGemeo{"RVS_RF_DADOS", "RVS_RF_DADOS_INATIVOS"},
                    CasoGemeo{"RVS_RF_DI", "RVS_RF_DI_INATIVOS"},
                    CasoGemeo{"RVS_RF_RE", "RVS_RF_RE_INATIVOS"},
                    CasoGemeo{"RVS_RF_REGISTRO", "RVS_RF_REGISTRO_INATIVOS"},
                    CasoGemeo{"RVS_OPERACAO_DI", "RVS_OPERACAO_DI_INATIVOS"},
                    CasoGemeo{"RVS_OPERACAO_RE", "RVS_OPERACAO_RE_INATIVOS"},
                    CasoGemeo{"RVS_RF_RETIFICACAO", "RVS_RF_RETIF_INATIVOS"},
                    CasoGemeo{"RVS_DI", "RVS_DI_INATIVOS"},
                    CasoGemeo{"RVS_RE", "RVS_RE_INATIVOS"},
                    CasoGemeo{"RVS_LOTE", "RVS_LOTE_INATIVOS"},
                    CasoGemeo{"RAS_LOTE", "RAS_LOTE_INATIVOS"}),
    [](const auto &i) { return std::string(i.param.inativa); });

// ---------------------------------------------------------------------------------------
// Rows on real data: two complete families per record kind, so that a delete that goes too
// far (into the other record) shows as well as one that leaves children behind.

namespace {

// A complete RVS family; every child table holds at least one row of the record.
QStringList familiaRVS(const QString &id)
{
    QStringList sql{
        "INSERT INTO RVS (ID_RVS, ID_LOTE) VALUES ('%1', 7)",
        "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('%1', 1)",
        "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('%1', 2)",
        "INSERT INTO RVS_ENQUADRAMENTO (ID_RVS, ID_OPERACAO, ID_ENQUADRAMENTO, NR_RC) "
        "VALUES ('%1', 1, '001', '12345678')",
        "INSERT INTO RVS_OPERACAO_DI (ID_RVS, ID_OPERACAO, NR_DI) VALUES ('%1', 1, '2412345678')",
        "INSERT INTO RVS_OPERACAO_RE (ID_RVS, ID_OPERACAO, NR_RE) VALUES ('%1', 1, '241234567890')",
        "INSERT INTO RVS_ADITIVO_RETIFICACAO (ID_RVS, ID_OPERACAO, DH_RETIF) "
        "VALUES ('%1', 1, '2024-01-02 10:00:00')",
        // The same RF code under both records: codes are unique per record only.
        "INSERT INTO RVS_RF (ID_RVS, ID_RF) VALUES ('%1', '2401000001')",
        "INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA, VR_FATURA) "
        "VALUES ('%1', '2401000001', 1, 1, 1234.56)",
        "INSERT INTO RVS_RF_DI (ID_RVS, ID_RF, NR_DI) VALUES ('%1', '2401000001', '2412345678')",
        "INSERT INTO RVS_RF_RE (ID_RVS, ID_RF, NR_RE) VALUES ('%1', '2401000001', '241234567890')",
        "INSERT INTO RVS_RF_REGISTRO (ID_RVS, ID_RF, DH_XML) "
        "VALUES ('%1', '2401000001', '2024-01-03 11:00:00')",
        "INSERT INTO RVS_RF_RETIFICACAO (ID_RVS, ID_RF, DH_RETIF) "
        "VALUES ('%1', '2401000001', '2024-01-04 12:00:00')",
        "INSERT INTO RVS_RETIFICACAO (ID_RVS, DH_RETIF) VALUES ('%1', '2024-01-05 13:00:00')",
        "INSERT INTO RVS_DI (ID_RVS, NR_DI) VALUES ('%1', '2412345678')",
        "INSERT INTO RVS_RE (ID_RVS, NR_RE) VALUES ('%1', '241234567890')",
    };
    for (QString &s : sql)
        s = s.arg(id);
    return sql;
}

const QStringList tabelasRVS{"RVS",
                             "RVS_OPERACAO",
                             "RVS_ENQUADRAMENTO",
                             "RVS_OPERACAO_DI",
                             "RVS_OPERACAO_RE",
                             "RVS_ADITIVO_RETIFICACAO",
                             "RVS_RF",
                             "RVS_RF_DADOS",
                             "RVS_RF_DI",
                             "RVS_RF_RE",
                             "RVS_RF_REGISTRO",
                             "RVS_RF_RETIFICACAO",
                             "RVS_RETIFICACAO",
                             "RVS_DI",
                             "RVS_RE"};

// The inactive twin of each working table that the archive moves.
QString inativa(const QString &tabela)
{
    if (tabela == "RVS_ADITIVO_RETIFICACAO")
        return "RVS_ADITIVO_RETIF_INATIVOS";
    if (tabela == "RVS_RF_RETIFICACAO")
        return "RVS_RF_RETIF_INATIVOS";
    return tabela + "_INATIVOS";
}

// The inactive base holds the families the archive moves there, the older record-level DI/RE
// lists included.
QStringList familiaInativa(const QString &id)
{
    QStringList sql;
    for (const QString &s : familiaRVS(id)) {
        const QString tabela = s.section(' ', 2, 2);
        sql << QString(s).replace("INTO " + tabela + " ", "INTO " + inativa(tabela) + " ");
    }
    return sql;
}

QStringList tabelasInativas()
{
    QStringList lista;
    for (const QString &t : tabelasRVS)
        lista << inativa(t);
    return lista;
}

QStringList familiaRPC(const QString &id)
{
    return {QString("INSERT INTO RPC (ID_RPC) VALUES ('%1')").arg(id),
            QString("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('%1', 1)").arg(id),
            QString("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('%1', 2)").arg(id),
            QString("INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, ID_ENQUADRAMENTO) "
                    "VALUES ('%1', 1, '001')")
                .arg(id)};
}

const QStringList tabelasRPC{"RPC", "RPC_OPERACAO", "RPC_ENQUADRAMENTO"};

} // namespace

class DadosVendas : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (HasFatalFailure())
            return;
        QStringList sql;
        for (const char *id : {"R1", "R2"})
            sql << familiaRVS(id) << familiaInativa(id) << familiaRPC(id);
        sql << "INSERT INTO RVS_LOTE (ID_LOTE, LOTE) VALUES (7, 'RVSACME1203202410000.zip')";
        Transacao t(banco());
        for (const QString &s : std::as_const(sql)) {
            try {
                Consulta(banco(), s).executa();
            } catch (const ErroBanco &e) {
                FAIL() << s.toStdString() << ": " << e.texto().toStdString();
            }
        }
        t.commit();
    }

    // Rows of one record in each table, as "TABLE=n" lines for a readable failure.
    std::string linhas(const QStringList &tabelas, const QString &coluna, const QString &id) const
    {
        QStringList lista;
        for (const QString &t : tabelas)
            lista << t + '=' + QString::number(contaLinhas(t, coluna + " = '" + id + "'"));
        return lista.join('\n').toStdString();
    }
};

struct CasoCascata
{
    const char *nome;
    const char *exclusao;
    const char *coluna;                         // ID_RVS or ID_RPC
    QStringList tabelas;                        // the family the delete acts on
    QList<std::pair<const char *, int>> restam; // rows of R1 left per table; others: 0
};
void PrintTo(const CasoCascata &c, std::ostream *os)
{
    *os << c.nome;
}

class Cascata : public DadosVendas, public testing::WithParamInterface<CasoCascata>
{
};

TEST_P(Cascata, removeFilhosEPoupaOutroRegistro)
{
    const CasoCascata &caso = GetParam();
    const std::string outroAntes = linhas(caso.tabelas, caso.coluna, "R2");
    Consulta(banco(), caso.exclusao).executa();

    QStringList esperado;
    for (const QString &t : caso.tabelas) {
        int n = 0;
        for (const auto &[tabela, restam] : caso.restam)
            if (t == QLatin1String(tabela))
                n = restam;
        esperado << t + '=' + QString::number(n);
    }
    EXPECT_EQ(linhas(caso.tabelas, caso.coluna, "R1"), esperado.join('\n').toStdString());
    EXPECT_EQ(linhas(caso.tabelas, caso.coluna, "R2"), outroAntes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Cascata,
    testing::Values(CasoCascata{"registroLevaFamiliaInteira",
                                "DELETE FROM RVS WHERE ID_RVS = 'R1'",
                                "ID_RVS",
                                tabelasRVS,
                                {}},
                    CasoCascata{"operacaoLevaClassificacoesNumerosEHistorico",
                                "DELETE FROM RVS_OPERACAO WHERE ID_RVS = 'R1' AND ID_OPERACAO = 1",
                                "ID_RVS",
                                tabelasRVS,
                                {{"RVS", 1},
                                 {"RVS_OPERACAO", 1},
                                 // Invoice lines of the deleted operation stay with their RF.
                                 {"RVS_RF", 1},
                                 {"RVS_RF_DADOS", 1},
                                 {"RVS_RF_DI", 1},
                                 {"RVS_RF_RE", 1},
                                 {"RVS_RF_REGISTRO", 1},
                                 {"RVS_RF_RETIFICACAO", 1},
                                 {"RVS_RETIFICACAO", 1},
                                 {"RVS_DI", 1},
                                 {"RVS_RE", 1}}},
                    CasoCascata{"rfLevaLinhasNumerosEHistorico",
                                "DELETE FROM RVS_RF WHERE ID_RVS = 'R1' AND ID_RF = '2401000001'",
                                "ID_RVS",
                                tabelasRVS,
                                {{"RVS", 1},
                                 {"RVS_OPERACAO", 2},
                                 {"RVS_ENQUADRAMENTO", 1},
                                 {"RVS_OPERACAO_DI", 1},
                                 {"RVS_OPERACAO_RE", 1},
                                 {"RVS_ADITIVO_RETIFICACAO", 1},
                                 {"RVS_RETIFICACAO", 1},
                                 {"RVS_DI", 1},
                                 {"RVS_RE", 1}}},
                    // Recovery deletes only the inactive record row.
                    CasoCascata{"inativoLevaFamiliaInativa",
                                "DELETE FROM RVS_INATIVOS WHERE ID_RVS = 'R1'",
                                "ID_RVS",
                                tabelasInativas(),
                                {}},
                    CasoCascata{"rpcLevaOperacoesEClassificacoes",
                                "DELETE FROM RPC WHERE ID_RPC = 'R1'",
                                "ID_RPC",
                                tabelasRPC,
                                {}},
                    CasoCascata{"operacaoRpcLevaClassificacoes",
                                "DELETE FROM RPC_OPERACAO WHERE ID_RPC = 'R1' AND ID_OPERACAO = 1",
                                "ID_RPC",
                                tabelasRPC,
                                {{"RPC", 1}, {"RPC_OPERACAO", 1}}},
                    // Batches and records are independent: deleting either leaves the other.
                    CasoCascata{"loteNaoLevaRegistros",
                                "DELETE FROM RVS_LOTE WHERE ID_LOTE = 7",
                                "ID_RVS",
                                tabelasRVS,
                                {{"RVS", 1},
                                 {"RVS_OPERACAO", 2},
                                 {"RVS_ENQUADRAMENTO", 1},
                                 {"RVS_OPERACAO_DI", 1},
                                 {"RVS_OPERACAO_RE", 1},
                                 {"RVS_ADITIVO_RETIFICACAO", 1},
                                 {"RVS_RF", 1},
                                 {"RVS_RF_DADOS", 1},
                                 {"RVS_RF_DI", 1},
                                 {"RVS_RF_RE", 1},
                                 {"RVS_RF_REGISTRO", 1},
                                 {"RVS_RF_RETIFICACAO", 1},
                                 {"RVS_RETIFICACAO", 1},
                                 {"RVS_DI", 1},
                                 {"RVS_RE", 1}}}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(DadosVendas, registroExcluidoNaoLevaSeuLote)
{
    Consulta(banco(), "DELETE FROM RVS WHERE ID_RVS IN ('R1', 'R2')").executa();
    EXPECT_EQ(contaLinhas("RVS_LOTE", "ID_LOTE = 7"), 1);
}

// What the writers do and what the keys must accept or refuse.
struct CasoGravacao
{
    const char *nome;
    const char *sql;
    bool aceita;
};
void PrintTo(const CasoGravacao &c, std::ostream *os)
{
    *os << c.nome;
}

class Gravacao : public DadosVendas, public testing::WithParamInterface<CasoGravacao>
{
};

TEST_P(Gravacao, aceitaOuRecusa)
{
    if (GetParam().aceita)
        EXPECT_NO_THROW(Consulta(banco(), GetParam().sql).executa());
    else
        EXPECT_THROW(Consulta(banco(), GetParam().sql).executa(), ErroBanco);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Gravacao,
    testing::Values(
        // References the program keeps without the database's help.
        CasoGravacao{"registroComPartesEMoedaInexistentes",
                     "INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_ADQUIRENTE, ID_MOEDA) "
                     "VALUES ('R9', 998, 999, 'XXX')",
                     true},
        CasoGravacao{"registroComLoteInexistente",
                     "UPDATE RVS SET ID_LOTE = 999, ID_LOTE_RETIF = 998 WHERE ID_RVS = 'R1'",
                     true},
        CasoGravacao{"linhaDeFaturaDeOperacaoInexistente",
                     "INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA) "
                     "VALUES ('R1', '2401000001', 99, 1)",
                     true},
        CasoGravacao{"lancamentoComDespesaENotaInexistentes",
                     "INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, ID_DESPESA, ID_NF) "
                     "VALUES (1, 999, 999, 999)",
                     true},
        CasoGravacao{
            "registroComNotaZero", "UPDATE RVS_RF SET ID_NF = 0 WHERE ID_RVS = 'R1'", true},
        // The orphan clean-up keeps a batch whose status was typed in lower case with a blank.
        CasoGravacao{"statusMinusculoComBranco",
                     "UPDATE RVS_LOTE SET STATUS = 'ps ' WHERE ID_LOTE = 7",
                     true},
        // A batch run must not fail because two history rows share a moment.
        CasoGravacao{"retificacaoNoMesmoMomento",
                     "INSERT INTO RVS_RETIFICACAO (ID_RVS, DH_RETIF) "
                     "VALUES ('R1', '2024-01-05 13:00:00')",
                     true},
        CasoGravacao{"retificacaoDeAditivoNoMesmoMomento",
                     "INSERT INTO RVS_ADITIVO_RETIFICACAO (ID_RVS, ID_OPERACAO, DH_RETIF) "
                     "VALUES ('R1', 1, '2024-01-02 10:00:00')",
                     true},
        CasoGravacao{"registroDeRFNoMesmoMomento",
                     "INSERT INTO RVS_RF_REGISTRO (ID_RVS, ID_RF, DH_XML) "
                     "VALUES ('R1', '2401000001', '2024-01-03 11:00:00')",
                     true},
        // Children need their parent.
        CasoGravacao{"operacaoSemRegistro",
                     "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('NAOHA', 1)",
                     false},
        CasoGravacao{"classificacaoSemOperacao",
                     "INSERT INTO RVS_ENQUADRAMENTO (ID_RVS, ID_OPERACAO, ID_ENQUADRAMENTO) "
                     "VALUES ('R1', 9, '001')",
                     false},
        CasoGravacao{"linhaSemRF",
                     "INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA) "
                     "VALUES ('R1', 'NAOHA', 1, 1)",
                     false},
        CasoGravacao{"historicoSemRegistro",
                     "INSERT INTO RVS_RETIFICACAO (ID_RVS, DH_RETIF) "
                     "VALUES ('NAOHA', '2024-02-01 09:00:00')",
                     false},
        CasoGravacao{"inativoSemRegistroInativo",
                     "INSERT INTO RVS_OPERACAO_INATIVOS (ID_RVS, ID_OPERACAO) VALUES ('NAOHA', 1)",
                     false},
        // The key refuses the same code twice in one operation.
        CasoGravacao{"classificacaoRepetida",
                     "INSERT INTO RVS_ENQUADRAMENTO (ID_RVS, ID_OPERACAO, ID_ENQUADRAMENTO) "
                     "VALUES ('R1', 1, '001')",
                     false},
        CasoGravacao{"rfRepetidoNoMesmoRegistro",
                     "INSERT INTO RVS_RF (ID_RVS, ID_RF) VALUES ('R1', '2401000001')",
                     false},
        CasoGravacao{"historicoDeRFInexistente",
                     "INSERT INTO RVS_RF_RETIFICACAO (ID_RVS, ID_RF, DH_RETIF) "
                     "VALUES ('R1', 'NAOHA', '2024-02-01 09:00:00')",
                     false}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------
// INCLUSAO and ALTERACAO kept by the database.

struct CasoCarimbo
{
    const char *tabela;
    const char *pais;     // parent rows the row needs, or empty
    const char *colunas;  // key columns of the new rows
    const char *valores1; // key values of a row inserted without INCLUSAO
    const char *valores2; // key values of a row inserted with INCLUSAO
    const char *onde2;    // condition finding the second row
    const char *mudanca;  // an ordinary change made by the forms
};
void PrintTo(const CasoCarimbo &c, std::ostream *os)
{
    *os << c.tabela;
}

class Carimbo : public TesteBanco, public testing::WithParamInterface<CasoCarimbo>
{
protected:
    QVariant le(const QString &coluna, const QString &onde)
    {
        return Consulta(banco(),
                        QString("SELECT %1 FROM %2 WHERE %3").arg(coluna, GetParam().tabela, onde))
            .escalar();
    }
    void roda(const QString &sql) { Consulta(banco(), sql).executa(); }
};

TEST_P(Carimbo, inclusaoNaInsercaoEAlteracaoNaMudanca)
{
    const CasoCarimbo &c = GetParam();
    const QString tabela = c.tabela;
    if (*c.pais)
        for (const QString &s : QString(c.pais).split(';'))
            roda(s);
    const QDate dadaPelaImportacao(2020, 5, 6);

    roda(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, c.colunas, c.valores1));
    roda(QString("INSERT INTO %1 (%2, INCLUSAO) VALUES (%3, '2020-05-06')")
             .arg(tabela, c.colunas, c.valores2));
    EXPECT_EQ(contaLinhas(tabela, "INCLUSAO IS NOT NULL AND ALTERACAO IS NULL"), 2);
    EXPECT_EQ(le("INCLUSAO", c.onde2).toDate(), dadaPelaImportacao);

    roda(QString("UPDATE %1 SET %2 WHERE %3").arg(tabela, c.mudanca, c.onde2));
    EXPECT_FALSE(le("ALTERACAO", c.onde2).isNull());
    EXPECT_EQ(le("INCLUSAO", c.onde2).toDate(), dadaPelaImportacao);
    EXPECT_EQ(contaLinhas(tabela, "ALTERACAO IS NULL"), 1); // the other row was not touched

    // The imports write INCLUSAO after the insert; the update keeps what they wrote, and a
    // writer that sets ALTERACAO itself is obeyed.
    roda(QString("UPDATE %1 SET INCLUSAO = '2019-01-02', ALTERACAO = '2019-01-03' WHERE %2")
             .arg(tabela, c.onde2));
    EXPECT_EQ(le("INCLUSAO", c.onde2).toDate(), QDate(2019, 1, 2));
    EXPECT_EQ(le("ALTERACAO", c.onde2).toDate(), QDate(2019, 1, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Tabelas,
    Carimbo,
    testing::Values(
        CasoCarimbo{"RVS", "", "ID_RVS", "'T1'", "'T2'", "ID_RVS = 'T2'", "REFERENCIA = 'X'"},
        CasoCarimbo{"RVS_OPERACAO",
                    "INSERT INTO RVS (ID_RVS) VALUES ('T')",
                    "ID_RVS, ID_OPERACAO",
                    "'T', 1",
                    "'T', 2",
                    "ID_OPERACAO = 2",
                    "VALOR = 10"},
        CasoCarimbo{"RVS_RF",
                    "INSERT INTO RVS (ID_RVS) VALUES ('T')",
                    "ID_RVS, ID_RF",
                    "'T', 'A'",
                    "'T', 'B'",
                    "ID_RF = 'B'",
                    "NR_RF = '241234567890'"},
        CasoCarimbo{"RPC", "", "ID_RPC", "'T1'", "'T2'", "ID_RPC = 'T2'", "ANO_APURACAO = 2014"},
        CasoCarimbo{"NF", "", "ID_NF", "1", "2", "ID_NF = 2", "VALOR = 0.01"}),
    [](const auto &i) { return std::string(i.param.tabela); });

// ---------------------------------------------------------------------------------------
// The batch tables as the batch report and the writers use them.

struct CasoLote
{
    const char *tabela;
    const char *agrupamento;
    // The side's processes and their registry dates: record (key, date), operation, payment
    // (key, date).
    const char *registro, *chave, *dataRegistro, *operacao, *pagamento, *chavePagamento,
        *dataPagamento;
};
void PrintTo(const CasoLote &c, std::ostream *os)
{
    *os << c.tabela;
}

class Lote : public TesteBanco, public testing::WithParamInterface<CasoLote>
{
};

// The report groups by every column of the batch table while selecting L.*: a column added
// here, or a blob, would break it.
TEST_P(Lote, relatorioAgrupaPorTodasAsColunas)
{
    const QString tabela = GetParam().tabela;
    Consulta(banco(),
             "INSERT INTO " + tabela + " (ID_LOTE, LOTE, STATUS) VALUES (1, 'A.zip', 'EP')")
        .executa();
    Consulta c(banco(),
               "SELECT L.* FROM " + tabela + " L WHERE L.ID_LOTE > 0 GROUP BY " +
                   GetParam().agrupamento);
    ASSERT_NO_THROW(c.executa());
    int n = 0;
    while (c.proximo())
        ++n;
    EXPECT_EQ(n, 1);
}

// Writers stamp the processing date with the current date and time; the readers want the day.
TEST_P(Lote, dataProcessamentoGuardaODia)
{
    const QString tabela = GetParam().tabela;
    Consulta ins(banco(),
                 "INSERT INTO " + tabela + " (ID_LOTE, DATA_PROCESSAMENTO) VALUES (1, :d)");
    ins.bind("d", QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58)));
    ins.executa();
    EXPECT_EQ(contaLinhas(tabela, "DATA_PROCESSAMENTO BETWEEN '03/05/2024' AND '03/05/2024'"), 1);
}

// Batch rows stored without a processing date (earlier versions opened them so for a protocol
// typed in the record registration forms, and the batch report, which finds batches by that
// day, never listed them) are dated by the 1.0.5 upgrade: by the earliest registry date of the
// records, amendments or payments their registration batch carries, else the day of the
// upgrade. A row with a date keeps it, and a second run changes nothing.
TEST_P(Lote, atualizacao105DataOsLotesSemData)
{
    const CasoLote &c = GetParam();
    const auto sql = [&](QString s) {
        executa(s.replace("{lote}", c.tabela)
                    .replace("{reg}", c.registro)
                    .replace("{chave}", c.chave)
                    .replace("{dtreg}", c.dataRegistro)
                    .replace("{op}", c.operacao)
                    .replace("{pag}", c.pagamento)
                    .replace("{chpag}", c.chavePagamento)
                    .replace("{dtpag}", c.dataPagamento));
    };
    // 1 records A and B, 2 payments (one without date), 3 an amendment, 4 a record without
    // date, 5 only a rectification's record, 6 already dated, 7 nothing at all.
    for (int id = 1; id <= 7; ++id)
        sql(QString("INSERT INTO {lote} (ID_LOTE, PROTOCOLO, DATA_PROCESSAMENTO) VALUES (%1, "
                    "'IR202600000%1', %2)")
                .arg(id)
                .arg(id == 6 ? "'2020-01-10'" : "NULL"));
    for (const char *r : {"('A', 1, NULL, '2026-03-05')",
                          "('B', 1, NULL, '2026-03-02')",
                          "('C', 4, NULL, NULL)",
                          "('D', NULL, 5, '2026-01-01')",
                          "('E', 6, NULL, '2026-03-01')"})
        sql(QString("INSERT INTO {reg} ({chave}, ID_LOTE, ID_LOTE_RETIF, {dtreg}) VALUES ") +
            QLatin1String(r));
    sql("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_LOTE_ADITIVO, DATA_ADITIVO) VALUES ('A', 1, "
        "3, '2026-05-01')");
    sql("INSERT INTO {pag} ({chave}, {chpag}, ID_LOTE, {dtpag}) VALUES ('A', 'P1', 2, "
        "'2026-04-01')");
    sql("INSERT INTO {pag} ({chave}, {chpag}, ID_LOTE, {dtpag}) VALUES ('B', 'P2', 2, NULL)");

    const auto datas = [&] {
        Consulta q(banco(),
                   QString("SELECT ID_LOTE, DATA_PROCESSAMENTO FROM %1 ORDER BY 1").arg(c.tabela));
        q.executa();
        QStringList r;
        while (q.proximo())
            r << q.valor(0).toString() + '=' + q.valor(1).toDate().toString(Qt::ISODate);
        return r;
    };
    const auto valor = [&](const QString &consulta) {
        Consulta q(banco(), consulta);
        q.executa();
        return q.proximo() ? q.valor(0) : QVariant();
    };
    EXPECT_TRUE(aplicaAtualizacoes(banco(), "1.0.4").contains("1.0.5"));
    EXPECT_EQ(valor("SELECT VERSAO FROM CONFIG").toString().trimmed(), versaoPrograma());
    const QString hoje =
        valor("SELECT CURRENT_DATE FROM RDB$DATABASE").toDate().toString(Qt::ISODate);
    const QStringList esperadas{"1=2026-03-02",
                                "2=2026-04-01",
                                "3=2026-05-01",
                                "4=" + hoje,
                                "5=" + hoje,
                                "6=2020-01-10",
                                "7=" + hoje};
    EXPECT_EQ(datas(), esperadas);

    sql("UPDATE {reg} SET {dtreg} = '2025-01-01'");
    aplicaAtualizacoes(banco(), "1.0.4");
    EXPECT_EQ(datas(), esperadas);
}

INSTANTIATE_TEST_SUITE_P(
    Lados,
    Lote,
    testing::Values(CasoLote{"RAS_LOTE",
                             "L.ID_LOTE, L.LOTE, L.LOTE_RETIF, L.LOTE_ADITIVO, "
                             "L.LOTE_ADITIVO_RETIF, L.LOTE_RP, L.LOTE_RP_CANC, L.PROTOCOLO, "
                             "L.STATUS, L.DATA_PROCESSAMENTO, L.ERRO_LOTE, L.LOTE_OK, "
                             "L.LOTE_RP_RETIF",
                             "RAS",
                             "ID_RAS",
                             "DATA_REGISTRO_RAS",
                             "RAS_OPERACAO",
                             "RAS_RP",
                             "ID_RP",
                             "DATA_RP"},
                    CasoLote{"RVS_LOTE",
                             "L.ID_LOTE, L.LOTE, L.LOTE_RETIF, L.LOTE_ADITIVO, "
                             "L.LOTE_ADITIVO_RETIF, L.LOTE_RF, L.LOTE_RF_CANC, L.PROTOCOLO, "
                             "L.STATUS, L.DATA_PROCESSAMENTO, L.ERRO_LOTE, L.LOTE_OK, "
                             "L.LOTE_RF_RETIF",
                             "RVS",
                             "ID_RVS",
                             "DATA_REGISTRO_RVS",
                             "RVS_OPERACAO",
                             "RVS_RF",
                             "ID_RF",
                             "DATA_RF"}),
    [](const auto &i) { return std::string(i.param.tabela); });
