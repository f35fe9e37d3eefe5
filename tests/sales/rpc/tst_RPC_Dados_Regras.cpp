/*
 * Checks the RPC rules that run outside any window. Pure functions come first, driven by tables:
 * the decision taken on a typed reference, the cancelled or rectification label, and the stored
 * company type and year. The RegrasRPC tests then run on the TesteBanco database (banco(),
 * executa, contaLinhas), inserting the rows they need before calling the rule under test: the
 * rectification filter, saving and reading an RPC, operation numbering, classification rows and
 * the deletion cascade. The AlvoRPC suite applies each change first to an RVS operation and then
 * to an RPC operation seeded with the same rows, and compares the two tables afterwards.
 */
#include "base/dados/uDM.h"
#include "records/nucleo/GravacaoRPC.h"
#include "sales/rpc/RPC_Dados_Regras.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the loading table: the typed reference, the mode, whether the RPC was found and its
// stored NR_RPC. Then the decision expected from decideCargaRPC and the message expected from
// textoCargaRPC.
struct CasoCarga
{
    const char *nome;
    const char *ref;
    bool retificacao;
    bool encontrado;
    const char *nrRpc;
    CargaRPC carga;
    const char *texto;
    // The default lets every row before the "Incluir" cases leave this field out.
    bool incluindo = false; // "Incluir" pressed before the reference was typed
};

class CargaDoRPC : public testing::TestWithParam<CasoCarga>
{
};

TEST_P(CargaDoRPC, decideETexto)
{
    const CasoCarga &c = GetParam();
    const CargaRPC r = decideCargaRPC(c.ref, c.retificacao, c.encontrado, c.nrRpc, c.incluindo);
    // The enum is compared as int on both sides.
    EXPECT_EQ(int(r), int(c.carga));
    // The message gets the trimmed reference, so the blank "  " case expects an empty text and
    // "R9" appears by name in the question.
    EXPECT_EQ(textoCargaRPC(r, QString::fromUtf8(c.ref).trimmed()), QString::fromUtf8(c.texto));
}

// A blank or empty reference always gives Reinicia. A number of only spaces counts as
// unregistered: it loads in normal mode and is refused as not yet registered in rectification.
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
            "registradoNaRetificacao", "R1", true, true, "012345678901", CargaRPC::Carrega, ""},
        // After "Incluir" the user already asked for a new RPC: no question; a stored one
        // still loads, and a registered one is still refused.
        CasoCarga{"inexistenteAposIncluir", "R9", false, false, "", CargaRPC::Inclui, "", true},
        CasoCarga{"existenteAposIncluir", "R1", false, true, "", CargaRPC::Carrega, "", true},
        CasoCarga{"registradoAposIncluir",
                  "R1",
                  false,
                  true,
                  "012345678901",
                  CargaRPC::JaRegistrado,
                  "RPC R1 já registrado!",
                  true},
        CasoCarga{"vaziaAposIncluir", "", false, false, "", CargaRPC::Reinicia, "", true}),
    [](const auto &i) { return std::string(i.param.nome); });

// Cancellation wins over rectification in the label. rpcCancelado takes both -1 and 1 as
// cancelled, and 0 and a null value as not cancelled.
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

// The stored company type maps to a combo index: null, -1 and 4 give -1 (no selection) and 3
// passes through. A year of null, zero or below zero shows as empty text.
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
    // Reads the first column of every row, writing a null as "<null>" so it cannot be mistaken for
    // an empty string.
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
    // The four rows cover a null number, an empty number, a blank number and a real one; only
    // 'REG' may pass the rectification filter.
    executa("INSERT INTO RPC (ID_RPC) VALUES ('NULO')");
    executa("INSERT INTO RPC (ID_RPC, NR_RPC) VALUES ('VAZIO', '')");
    executa("INSERT INTO RPC (ID_RPC, NR_RPC) VALUES ('BRANCO', '   ')");
    executa("INSERT INTO RPC (ID_RPC, NR_RPC) VALUES ('REG', '012345678901')");
    // In normal mode the filter is empty, so the search has no restriction; in rectification its
    // text is appended after WHERE as written.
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
    // Stored values are scaled on the way in: 123456 reads back from VR_TOTAL as 1234.56, and
    // 125000 reads back as 12.5000 in PARTICIPACAO.
    r.participacao = 125000; // 12,5 %
    EXPECT_EQ(gravaRPC(banco(), r, true, false), "Inclusão de RPC");
    // The audit row decides the next action, not the record's existence.
    executa("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO) VALUES ('RPC', 'R1', 'Inclusão de RPC')");
    // NR_RPC is set outside gravaRPC so the next check shows that the alteration keeps it.
    executa("UPDATE RPC SET NR_RPC = '012345678901' WHERE ID_RPC = 'R1'");
    // After the inclusion, the unset company type is stored as -1, the empty year as null, and
    // RETIFICACAO stays null.
    EXPECT_EQ(coluna("SELECT TIPO_EMPRESA || '|' || COALESCE(CAST(ANO_APURACAO AS VARCHAR(12)), "
                     "'null') || '|' || "
                     "VR_TOTAL || '|' || PARTICIPACAO || '|' || COALESCE(CAST(RETIFICACAO AS "
                     "VARCHAR(12)), 'null') "
                     "FROM RPC"),
              QStringList{"-1|null|1234.56|12.5000|null"});

    r.tipoEmpresa = 2;
    r.anoApuracao = "2015";
    r.idVendedor.clear();
    // This call, with the last flag true, stores RETIFICACAO as -1; the cleared vendor is stored
    // as null and the number stays as it was.
    EXPECT_EQ(gravaRPC(banco(), r, false, true), "Alteração de RPC");
    EXPECT_EQ(
        coluna("SELECT TIPO_EMPRESA || '|' || ANO_APURACAO || '|' || RETIFICACAO || '|' || "
               "NR_RPC || '|' || COALESCE(CAST(ID_VENDEDOR AS VARCHAR(12)), 'null') FROM RPC"),
        QStringList{"2|2015|-1|012345678901|null"});
    const std::optional<RegistroRPC> lido = leRPC(banco(), "R1");
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->vrTotal, 123456);
    EXPECT_EQ(lido->nrRpc, "012345678901");
    // leRPC gives no value for a reference that differs only in case.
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
    // The next number is the highest operation of the exact reference plus one: 'abc' has 1,
    // giving 2; 'ABC' has 1 to 4, giving 5; a reference with no rows starts at 1.
    EXPECT_EQ(proximaOperacaoRPC(banco(), "abc"), 2);
    EXPECT_EQ(proximaOperacaoRPC(banco(), "ABC"), 5);
    EXPECT_EQ(proximaOperacaoRPC(banco(), "NOVO"), 1);
}

TEST_F(RegrasRPC, enquadramentosDoModuloVenda)
{
    // MOD_VENDA -1 marks a sale-module code; 0, null and 1 give the cases checked at the end of
    // this test.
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
    const AlvoEnquadramento alvo = alvoEnquadramentoRPC("R1", 1);
    const auto inclui = [&](const char *codigo, const char *rc) {
        // True only when a row is inserted; writing 102 a second time only replaces its RC number
        // with 87654321.
        return gravaEnquadramento(banco(), alvo, codigo, rc, nullptr) ==
               GravacaoEnquadramento::Incluido;
    };
    EXPECT_TRUE(inclui("102", "12345678"));
    EXPECT_FALSE(inclui("102", "87654321"));
    // An empty RC number is stored as null, as the "101=null" below shows.
    EXPECT_TRUE(inclui("101", ""));
    EXPECT_EQ(coluna("SELECT ID_ENQUADRAMENTO || '=' || COALESCE(NUMERO_RC, 'null') FROM "
                     "RPC_ENQUADRAMENTO ORDER BY 1"),
              QStringList({"101=null", "102=87654321", "201=null"}));
    // Listed: the sale module's codes only, by code; the other row stays stored.
    QStringList lista;
    // The listing keeps only sale-module codes, ordered by code, with an empty RC number shown as
    // empty text. Row 201 is left out of the list but stays in the table.
    for (const LinhaEnquadramento &l : listaEnquadramentos(banco(), alvo).linhas)
        lista << l.codigo + '|' + l.descricao + '|' + l.nrRc;
    EXPECT_EQ(lista, QStringList({"101|VENDA|", "102|OUTRA VENDA|87654321"}));

    // Three rows stored, one removed, two left.
    excluiEnquadramento(banco(), alvo, "102");
    EXPECT_EQ(contaLinhas("RPC_ENQUADRAMENTO"), 2);

    // The code is trimmed before lookup. 201 (MOD_VENDA 0) and 202 (null) are named as unavailable
    // in the module. 203 (MOD_VENDA 1) and 999 are reported as not found, and an empty code is
    // invalid with an empty description.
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
        const CodigoEnquadramento r = confereCodigoEnquadramento(
            banco(), esquemaEnquadramentoRPC(), QString::fromUtf8(c.codigo));
        EXPECT_EQ(r.situacao == SituacaoCodigo::Valido, c.valido) << c.codigo;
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
    // Only R1's rows go from RPC, RPC_OPERACAO and RPC_ENQUADRAMENTO; R2's stay in all three.
    excluiRPC(banco(), "R1");
    EXPECT_EQ(coluna("SELECT ID_RPC FROM RPC"), QStringList{"R2"});
    EXPECT_EQ(coluna("SELECT ID_RPC FROM RPC_OPERACAO"), QStringList{"R2"});
    EXPECT_EQ(coluna("SELECT ID_RPC FROM RPC_ENQUADRAMENTO"), QStringList{"R2"});
}

// ---- the RPC's classifications beside the RVS side's ------------------------------------

// The same change applied to an RVS operation and to an RPC operation holding the same rows
// (101 with an RC number, 201 of another module, a "NAO" placeholder): the RPC table keeps no
// exclusion marks and no placeholder rule, and nothing of it marks the RPC for rectification.
struct CasoAlvoRPC
{
    const char *nome;
    // Set on both targets, so each case compares the two sides in the same mode.
    bool retificacao;
    // The change; returns what it reports (the listed codes), empty for none.
    std::function<QString(QSqlDatabase, const AlvoEnquadramento &)> acao;
    const char *rvs; // RVS_ENQUADRAMENTO after it: code=RC=EXCLUSAO; "+RETIFICACAO": RVS marked
    const char *rpc; // RPC_ENQUADRAMENTO after it: code=RC; "+RETIFICACAO": RPC marked
};

void PrintTo(const CasoAlvoRPC &c, std::ostream *os)
{
    *os << c.nome;
}

class AlvoRPC : public TesteBanco, public testing::WithParamInterface<CasoAlvoRPC>
{
protected:
    // Seeds codes 101 (sale module, INDICADOR_RC -1), 102 (sale module, with service S1 as its
    // model) and 201 (another module). RVS V1 is stored with RETIFICACAO 1, not -1, so no mark
    // shows before a change. Both operations get 101, 201 and the NAO placeholder.
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA, "
                "INDICADOR_RC) VALUES ('101', 'COM RC', -1, -1)");
        executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA) VALUES "
                "('102', 'SEM RC', -1)");
        executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_VENDA) VALUES "
                "('201', 'COMPRA', 0)");
        executa("INSERT INTO SERVICO (ID_SERVICO) VALUES ('S1')");
        executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '102')");
        executa("INSERT INTO RVS (ID_RVS, NR_RVS, RETIFICACAO) VALUES ('V1', '2400000001', 1)");
        executa("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('V1', 1)");
        executa("INSERT INTO RPC (ID_RPC, NR_RPC) VALUES ('P1', '012345678901')");
        executa("INSERT INTO RPC_OPERACAO (ID_RPC, ID_OPERACAO) VALUES ('P1', 1)");
        for (const char *c : {"101", "201", "NAO"}) {
            // Only 101 carries an RC number; the other two rows store null.
            const QString rc = QLatin1String(c) == QLatin1String("101") ? "'11111111'" : "NULL";
            executa(QStringLiteral("INSERT INTO RVS_ENQUADRAMENTO (ID_RVS, ID_OPERACAO, "
                                   "ID_ENQUADRAMENTO, NR_RC, ENVIADO) VALUES ('V1', 1, '%1', "
                                   "%2, -1)")
                        .arg(QLatin1String(c), rc));
            executa(QStringLiteral("INSERT INTO RPC_ENQUADRAMENTO (ID_RPC, ID_OPERACAO, "
                                   "ID_ENQUADRAMENTO, NUMERO_RC) VALUES ('P1', 1, '%1', %2)")
                        .arg(QLatin1String(c), rc));
        }
    }

    // Joins the rows of the first query with spaces and appends "+RETIFICACAO" only when the
    // second query's first value is -1.
    QString estado(const char *linhas, const char *marca) const
    {
        QStringList r;
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(QLatin1String(linhas)));
        while (q.next())
            r << q.value(0).toString();
        if (le(marca).toInt() == -1)
            r << "+RETIFICACAO";
        return r.join(' ');
    }
    QVariant le(const char *sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(QLatin1String(sql))) << sql;
        return q.next() ? q.value(0) : QVariant();
    }
};

// Lists the codes as "[101]"; in the seeded data neither 201 nor NAO is listed.
QString listados(QSqlDatabase db, const AlvoEnquadramento &a)
{
    QStringList r;
    for (const LinhaEnquadramento &l : listaEnquadramentos(db, a).linhas)
        r << l.codigo;
    return QLatin1Char('[') + r.join(',') + QLatin1Char(']');
}

TEST_P(AlvoRPC, mesmaMudancaNosDoisAlvos)
{
    const CasoAlvoRPC &c = GetParam();
    const AlvoEnquadramento rvs{
        .lado = &ladoRVS(), .registro = "V1", .operacao = 1, .retificacao = c.retificacao};
    AlvoEnquadramento rpc = alvoEnquadramentoRPC("P1", 1);
    rpc.retificacao = c.retificacao;

    // The RVS runs first; the RPC expectations still show their seeded rows, so that run leaves
    // RPC_ENQUADRAMENTO as it was.
    QString r = c.acao(banco(), rvs);
    // A space joins the state and what the action reports; trimmed() removes it when the action
    // reports nothing.
    r.prepend(estado("SELECT ID_ENQUADRAMENTO || '=' || COALESCE(NR_RC, '') || '=' || "
                     "COALESCE(CAST(EXCLUSAO AS VARCHAR(2)), '') FROM RVS_ENQUADRAMENTO "
                     "ORDER BY ID_ENQUADRAMENTO",
                     "SELECT RETIFICACAO FROM RVS") +
              QLatin1Char(' '));
    EXPECT_EQ(r.trimmed(), QString::fromUtf8(c.rvs)) << "RVS";

    r = c.acao(banco(), rpc);
    r.prepend(estado("SELECT ID_ENQUADRAMENTO || '=' || COALESCE(NUMERO_RC, '') FROM "
                     "RPC_ENQUADRAMENTO ORDER BY ID_ENQUADRAMENTO",
                     "SELECT RETIFICACAO FROM RPC") +
              QLatin1Char(' '));
    EXPECT_EQ(r.trimmed(), QString::fromUtf8(c.rpc)) << "RPC";
}

// In rectification the RVS side marks rows with EXCLUSAO -1 and the RVS with RETIFICACAO -1; the
// RPC side deletes or replaces its rows and leaves RETIFICACAO untouched.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    AlvoRPC,
    testing::Values(
        // Read: the placeholder goes from the RVS table only; 201 stays in both, unlisted.
        CasoAlvoRPC{
            "lista", false, listados, "101=11111111= 201== [101]", "101=11111111 201= NAO= [101]"},
        CasoAlvoRPC{"exclusaoNaRetificacao",
                    true,
                    [](QSqlDatabase db, const AlvoEnquadramento &a) {
                        excluiEnquadramento(db, a, "101");
                        return QString();
                    },
                    "101=11111111=-1 201== NAO== +RETIFICACAO",
                    "201= NAO="},
        CasoAlvoRPC{"exclusaoNaInclusao",
                    false,
                    [](QSqlDatabase db, const AlvoEnquadramento &a) {
                        excluiEnquadramento(db, a, "101");
                        return QString();
                    },
                    "201== NAO==",
                    "201= NAO="},
        CasoAlvoRPC{"novoCodigoNaRetificacao",
                    true,
                    [](QSqlDatabase db, const AlvoEnquadramento &a) {
                        EXPECT_EQ(gravaEnquadramento(db, a, " 102", "", nullptr),
                                  GravacaoEnquadramento::Incluido);
                        return QString();
                    },
                    "101=11111111= 102== 201== NAO== +RETIFICACAO",
                    "101=11111111 102= 201= NAO="},
        CasoAlvoRPC{"numeroRCDoCodigoListado",
                    false,
                    [](QSqlDatabase db, const AlvoEnquadramento &a) {
                        LinhaEnquadramento l;
                        l.codigo = "101";
                        l.enviado = -1;
                        // Passing the listed row with enviado -1 makes the write an alteration on
                        // both tables.
                        EXPECT_EQ(gravaEnquadramento(db, a, "101", "22222222", &l),
                                  GravacaoEnquadramento::Alterado);
                        return QString();
                    },
                    "101=22222222= 201== NAO==",
                    "101=22222222 201= NAO="},
        CasoAlvoRPC{"modeloNaRetificacao",
                    true,
                    [](QSqlDatabase db, const AlvoEnquadramento &a) {
                        // On the RVS the existing rows are marked excluded and 102 is added; on
                        // the RPC every row gives way to 102. Both report "102".
                        return substituiPeloServico(db, a, "S1").join(',');
                    },
                    "101=11111111=-1 102== 201==-1 NAO==-1 +RETIFICACAO 102",
                    "102= 102"}),
    [](const auto &i) { return std::string(i.param.nome); });

// The RPC takes an RC number for any code of the sale module; the RVS side only for a code
// whose INDICADOR_RC is -1. The check of a code names the module as the RVS side does.
TEST(EsquemaRPC, numeroRCETextos)
{
    const EsquemaEnquadramento &rpc = esquemaEnquadramentoRPC();
    const EsquemaEnquadramento &rvs = esquemaEnquadramento(ladoRVS());
    // The RPC schema accepts an RC number whatever the code's indicator; RVS accepts one only with
    // the indicator, and RAS not even then.
    EXPECT_TRUE(aceitaNumeroRC(rpc, false));
    EXPECT_TRUE(aceitaNumeroRC(rpc, true));
    EXPECT_FALSE(aceitaNumeroRC(rvs, false));
    EXPECT_TRUE(aceitaNumeroRC(rvs, true));
    EXPECT_FALSE(aceitaNumeroRC(esquemaEnquadramento(ladoRAS()), true));
    EXPECT_EQ(rpc.sigla, "RPC");
    EXPECT_EQ(rpc.tituloModulo, rvs.tituloModulo);
    // esquemaDe picks the table from the target: an RPC target gives RPC_ENQUADRAMENTO, and a
    // target whose lado is the RVS side gives RVS_ENQUADRAMENTO.
    EXPECT_EQ(esquemaDe(alvoEnquadramentoRPC("P1", 2)).tabela, "RPC_ENQUADRAMENTO");
    AlvoEnquadramento doLado;
    doLado.lado = &ladoRVS();
    EXPECT_EQ(esquemaDe(doLado).tabela, "RVS_ENQUADRAMENTO");
}

} // namespace
