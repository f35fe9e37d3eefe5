#include "app/dados/uDM.h"
#include "sales/rpc/RPC_Dados_Regras.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

struct CasoCarga
{
    const char *nome;
    const char *ref;
    bool retificacao;
    bool encontrado;
    const char *nrRpc;
    CargaRPC carga;
    const char *texto;
};

class CargaDoRPC : public testing::TestWithParam<CasoCarga>
{
};

TEST_P(CargaDoRPC, decideETexto)
{
    const CasoCarga &c = GetParam();
    const CargaRPC r = decideCargaRPC(c.ref, c.retificacao, c.encontrado, c.nrRpc);
    EXPECT_EQ(int(r), int(c.carga));
    EXPECT_EQ(textoCargaRPC(r, QString::fromUtf8(c.ref).trimmed()), QString::fromUtf8(c.texto));
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    CargaDoRPC,
    testing::Values(
        CasoCarga{"vazia", "  ", false, false, "", CargaRPC::Reinicia, ""},
        CasoCarga{"inexistentePergunta",
                  "R9",
                  false,
                  false,
                  "",
                  CargaRPC::PerguntaInclusao,
                  "RPC R9 não existe!\rDeseja Incluir?"},
        CasoCarga{"registradoNoModoNormal",
                  "R1",
                  false,
                  true,
                  "012345678901",
                  CargaRPC::JaRegistrado,
                  "RPC R1 já registrado!"},
        CasoCarga{"numeroEmBrancoNaoEhRegistro", "R1", false, true, "   ", CargaRPC::Carrega, ""},
        CasoCarga{"naoRegistradoNaRetificacao",
                  "R1",
                  true,
                  true,
                  " ",
                  CargaRPC::AindaNaoRegistrado,
                  "RPC R1 ainda não registrado!"},
        CasoCarga{
            "registradoNaRetificacao", "R1", true, true, "012345678901", CargaRPC::Carrega, ""}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(RotuloRPC, canceladoVenceARetificacao)
{
    EXPECT_EQ(rotuloRetificacaoRPC(true, false), "RPC CANCELADO!");
    EXPECT_EQ(rotuloRetificacaoRPC(true, true), "RPC CANCELADO!");
    EXPECT_EQ(rotuloRetificacaoRPC(false, true), "RETIFICAÇÃO");
    EXPECT_EQ(rotuloRetificacaoRPC(false, false), "");
    for (const auto &[v, cancelado] : {std::pair{QVariant(-1), true},
                                       std::pair{QVariant(1), true},
                                       std::pair{QVariant(0), false},
                                       std::pair{QVariant(), false}})
        EXPECT_EQ(rpcCancelado(v), cancelado) << v.toString().toStdString();
}

TEST(CombosRPC, tipoEAnoGuardados)
{
    EXPECT_EQ(indiceTipoEmpresaRPC(QVariant()), -1);
    EXPECT_EQ(indiceTipoEmpresaRPC(-1), -1);
    EXPECT_EQ(indiceTipoEmpresaRPC(3), 3);
    EXPECT_EQ(indiceTipoEmpresaRPC(4), -1);
    EXPECT_EQ(itensTipoEmpresaRPC().at(2), "Sucursal");
    EXPECT_EQ(textoAnoApuracao(QVariant()), "");
    EXPECT_EQ(textoAnoApuracao(0), "");
    EXPECT_EQ(textoAnoApuracao(-5), "");
    EXPECT_EQ(textoAnoApuracao(2014), "2014");
}

class RegrasRPC : public TesteBanco
{
protected:
    QStringList coluna(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList r;
        while (q.next())
            r << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        return r;
    }
};

// Only registered RPCs: a null or a blank number is no registration. Joining the two conditions
// with OR let every RPC with an empty number through.
TEST_F(RegrasRPC, filtroDaRetificacaoSoRegistrados)
{
    executa("INSERT INTO RPC (ID_RPC) VALUES ('NULO')");
    executa("INSERT INTO RPC (ID_RPC, NR_RPC) VALUES ('VAZIO', '')");
    executa("INSERT INTO RPC (ID_RPC, NR_RPC) VALUES ('BRANCO', '   ')");
    executa("INSERT INTO RPC (ID_RPC, NR_RPC) VALUES ('REG', '012345678901')");
    EXPECT_TRUE(filtroPesquisaRPC(false).vazia());
    EXPECT_EQ(coluna("SELECT ID_RPC FROM RPC WHERE " + filtroPesquisaRPC(true).texto),
              QStringList{"REG"});
}

TEST_F(RegrasRPC, gravacaoInsereAlteraEMarcaRetificacao)
{
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'ACME')");
    RegistroRPC r;
    r.id = "R1";
    r.idVendedor = "7";
    r.anoApuracao = "";
    r.vrTotal = 123456;
    r.participacao = 125000; // 12,5 %
    EXPECT_EQ(gravaRPC(banco(), r, true, false), "Inclusão de RPC");
    // The audit row decides the next action, not the record's existence.
    executa("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO) VALUES ('RPC', 'R1', 'Inclusão de RPC')");
    executa("UPDATE RPC SET NR_RPC = '012345678901' WHERE ID_RPC = 'R1'");
    EXPECT_EQ(coluna("SELECT TIPO_EMPRESA || '|' || COALESCE(CAST(ANO_APURACAO AS VARCHAR(12)), "
                     "'null') || '|' || "
                     "VR_TOTAL || '|' || PARTICIPACAO || '|' || COALESCE(CAST(RETIFICACAO AS "
                     "VARCHAR(12)), 'null') "
                     "FROM RPC"),
              QStringList{"-1|null|1234.56|12.5000|null"});

    r.tipoEmpresa = 2;
    r.anoApuracao = "2015";
    r.idVendedor.clear();
    EXPECT_EQ(gravaRPC(banco(), r, false, true), "Alteração de RPC");
    EXPECT_EQ(
        coluna("SELECT TIPO_EMPRESA || '|' || ANO_APURACAO || '|' || RETIFICACAO || '|' || "
               "NR_RPC || '|' || COALESCE(CAST(ID_VENDEDOR AS VARCHAR(12)), 'null') FROM RPC"),
        QStringList{"2|2015|-1|012345678901|null"});
    const std::optional<RegistroRPC> lido = leRPC(banco(), "R1");
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->vrTotal, 123456);
    EXPECT_EQ(lido->nrRpc, "012345678901");
    EXPECT_FALSE(leRPC(banco(), "r1")); // the reference is matched as stored
}

// A lower-case reference numbers its operations among its own rows, not among those of the
// upper-case reference.
TEST_F(RegrasRPC, numeroDaOperacaoPelaReferenciaExata)
{
    executa("INSERT INTO RPC (ID_RPC) VALUES ('abc')");
    executa("INSERT INTO RPC (ID_RPC) VALUES ('ABC')");
    executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('abc', 1)");
    for (int i = 1; i <= 4; ++i)
        executa(QStringLiteral("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('ABC', %1)")
                    .arg(i));
    EXPECT_EQ(proximaOperacaoRPC(banco(), "abc"), 2);
    EXPECT_EQ(proximaOperacaoRPC(banco(), "ABC"), 5);
    EXPECT_EQ(proximaOperacaoRPC(banco(), "NOVO"), 1);
}

TEST_F(RegrasRPC, enquadramentosDoModuloVenda)
{
    executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA) VALUES "
            "('101', 'VENDA', -1)");
    executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA) VALUES "
            "('102', 'OUTRA VENDA', -1)");
    executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA) VALUES "
            "('201', 'COMPRA', 0)");
    executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO) VALUES ('202', 'NULO')");
    executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA) VALUES "
            "('203', 'ESTRANHO', 1)");
    executa("INSERT INTO RPC (ID_RPC) VALUES ('R1')");
    executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('R1', 1)");
    executa("INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES "
            "('R1', 1, '201')");

    // A saved code updates its row; a new one is inserted.
    EXPECT_TRUE(gravaEnquadramentoRPC(banco(), "R1", 1, "102", "12345678"));
    EXPECT_FALSE(gravaEnquadramentoRPC(banco(), "R1", 1, "102", "87654321"));
    EXPECT_TRUE(gravaEnquadramentoRPC(banco(), "R1", 1, "101", ""));
    EXPECT_EQ(coluna("SELECT ID_ENQUADRAMENTO || '=' || COALESCE(NUMERO_RC, 'null') FROM "
                     "RPC_ENQUADRAMENTO ORDER BY 1"),
              QStringList({"101=null", "102=87654321", "201=null"}));
    // Listed: the sale module's codes only, by code; the other row stays stored.
    QStringList lista;
    for (const LinhaEnquadRPC &l : leEnquadramentosRPC(banco(), "R1", 1))
        lista << l.codigo + '|' + l.descricao + '|' + l.numeroRc;
    EXPECT_EQ(lista, QStringList({"101|VENDA|", "102|OUTRA VENDA|87654321"}));

    excluiEnquadramentoRPC(banco(), "R1", 1, "102");
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO"), 2);

    const struct
    {
        const char *codigo;
        bool valido;
        const char *descricao;
    } casos[] = {{" 101 ", true, "VENDA"},
                 {"201", false, "<Enquadramento 201 não disponível no Módulo Venda>"},
                 {"202", false, "<Enquadramento 202 não disponível no Módulo Venda>"},
                 {"203", false, "<Enquadramento não encontrado>"},
                 {"999", false, "<Enquadramento não encontrado>"},
                 {"", false, ""}};
    for (const auto &c : casos) {
        const CodigoEnquadRPC r = confereEnquadramentoRPC(banco(), QString::fromUtf8(c.codigo));
        EXPECT_EQ(r.valido, c.valido) << c.codigo;
        EXPECT_EQ(r.descricao, QString::fromUtf8(c.descricao)) << c.codigo;
    }
}

TEST_F(RegrasRPC, exclusaoLevaOperacoesEEnquadramentos)
{
    for (const char *id : {"R1", "R2"}) {
        executa(QStringLiteral("INSERT INTO RPC (ID_RPC) VALUES ('%1')").arg(QLatin1String(id)));
        executa(QStringLiteral("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('%1', 1)")
                    .arg(QLatin1String(id)));
        executa(QStringLiteral("INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, "
                               "ID_ENQUADRAMENTO) VALUES ('%1', 1, '101')")
                    .arg(QLatin1String(id)));
    }
    excluiRPC(banco(), "R1");
    EXPECT_EQ(coluna("SELECT ID_RPC FROM RPC"), QStringList{"R2"});
    EXPECT_EQ(coluna("SELECT ID_RPC FROM RPC_OPERACAO"), QStringList{"R2"});
    EXPECT_EQ(coluna("SELECT ID_RPC FROM RPC_ENQUADRAMENTO"), QStringList{"R2"});
}

} // namespace
