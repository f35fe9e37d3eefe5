/*
 * Tests the portal's amendment flows against a test database, with no browser. The cases cover how
 * confirmacaoAditivo reads the confirmation page's texts into success, number and reason, the
 * failure messages, the registry-number format, and which side and page table each type code
 * picks. They also cover what loading, registering and rectifying an amendment read and write. The
 * database suites run every case for codes 16 and 17, named RAS and RVS, and use TesteBanco's
 * executa, contaLinhas and banco to seed rows and check them. The failure suite plants triggers
 * that raise an exception, and then checks that a write-back that throws leaves every row as it
 * was.
 */
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "portal/RegistroPortal.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

// The rules of the amendment flows without a browser: the confirmation page, the amendment as
// typed and what a confirmation writes, on both sides.

namespace {

// One row of the confirmation table: the inputs given to confirmacaoAditivo (rectification flag,
// whether the page showed its notice, the page texts in order) and the expected result. comMotivo
// only checks that some reason is set, never its wording.
struct CasoConfirmacao
{
    const char *nome;
    bool retificacao;
    bool temAviso;
    QStringList textos;
    bool sucesso;
    QString numero;
    bool comMotivo;
};
class ConfirmacaoAditivoPagina : public testing::TestWithParam<CasoConfirmacao>
{
};
TEST_P(ConfirmacaoAditivoPagina, lida)
{
    const CasoConfirmacao &c = GetParam();
    const ConfirmacaoAditivo r = confirmacaoAditivo(c.retificacao, c.temAviso, c.textos);
    EXPECT_EQ(r.sucesso, c.sucesso);
    EXPECT_EQ(r.numero, c.numero);
    // The reason text is streamed into the failure message, so an unexpected reason is visible in
    // the log.
    EXPECT_EQ(!r.motivo.isEmpty(), c.comMotivo) << r.motivo.toStdString();
}
// The number is the text after the element naming the amendment, trimmed and without leading zeros
// (" 007 " gives "7"), and "o aditivo n." is accepted as well. No notice means a refusal with no
// reason. A missing element, "000", trailing words or a value like "01234" fail with a reason. A
// rectification succeeds with an empty number.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ConfirmacaoAditivoPagina,
    testing::Values(
        CasoConfirmacao{
            "numero", false, true, {"Aditivo", "O Aditivo nº 3", "3"}, true, "3", false},
        CasoConfirmacao{"zerosAEsquerda", false, true, {"o aditivo n.", " 007 "}, true, "7", false},
        CasoConfirmacao{"recusa", false, false, {"Erro", "O Aditivo nº", "3"}, false, "", false},
        CasoConfirmacao{"semNumero", false, true, {"x", "O Aditivo nº"}, false, "", true},
        CasoConfirmacao{"semElemento", false, true, {"O Aditivo", "3"}, false, "", true},
        CasoConfirmacao{"zero", false, true, {"O Aditivo nº", "000"}, false, "", true},
        CasoConfirmacao{"texto", false, true, {"O Aditivo nº", "3 de 5"}, false, "", true},
        CasoConfirmacao{"longo", false, true, {"O Aditivo nº", "01234"}, false, "", true},
        CasoConfirmacao{"retificado", true, true, {"O Aditivo nº"}, true, "", false},
        CasoConfirmacao{
            "retificacaoRecusada", true, false, {"O Aditivo nº", "3"}, false, "", false}),
    [](const auto &i) { return std::string(i.param.nome); });

// The texts are built when the suite is instantiated, so each case only compares two finished
// strings.
struct CasoMensagem
{
    const char *nome;
    QString obtido;
    QString esperado;
};
class MensagemAditivo : public testing::TestWithParam<CasoMensagem>
{
};
TEST_P(MensagemAditivo, texto)
{
    EXPECT_EQ(GetParam().obtido, GetParam().esperado);
}
// Lines are joined with carriage returns. Code 17 gives RVS and "registrado", 18 with the
// rectification flag gives RAS and "retificado", and the reason is appended trimmed.
// numeroRegistroPortal trims, then puts a slash after the first two digits for both ten- and
// twelve-digit numbers.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    MensagemAditivo,
    testing::Values(
        CasoMensagem{"registroRVS",
                     textoFalhaAditivo(ladoAditivoWeb(17), false, {}),
                     "ATENÇÃO!!!\rADITIVO DE RVS NÃO REGISTRADO!\rHouve uma falha na conclusão do "
                     "envio do aditivo de RVS."},
        CasoMensagem{"retificacaoRASComMotivo",
                     textoFalhaAditivo(ladoAditivoWeb(18), true, " Sem número. "),
                     "ATENÇÃO!!!\rADITIVO DE RAS NÃO RETIFICADO!\rHouve uma falha na conclusão do "
                     "envio da retificação do RAS.\rSem número."},
        CasoMensagem{"numeroRegistroDez", numeroRegistroPortal("2600001234"), "26/00001234"},
        CasoMensagem{
            "numeroRegistroDoze", numeroRegistroPortal(" 260000001234 "), "26/0000001234"}),
    [](const auto &i) { return std::string(i.param.nome); });

// Codes 17 and 19 are sale sides and 16 and 18 are not. ladoRegistroWeb(19) is a sale side too.
TEST(LadoAditivo, ladosEPaginas)
{
    EXPECT_FALSE(ladoAditivoWeb(16).registro->lado->venda);
    EXPECT_FALSE(ladoAditivoWeb(18).registro->lado->venda);
    EXPECT_TRUE(ladoAditivoWeb(17).registro->lado->venda);
    EXPECT_TRUE(ladoAditivoWeb(19).registro->lado->venda);
    EXPECT_TRUE(ladoRegistroWeb(19).lado->venda);
    // The confirmation is step 8 of both tables (the list starts at step 2).
    EXPECT_EQ(paginasAditivoWeb(17).value(6), "/Siscoserv/registroConfirmarInclusao.do");
    // The two tables differ in their path prefix.
    EXPECT_EQ(paginasAditivoWeb(18).value(6), "/SiscoservAqui/registroConfirmarInclusao.do");
    EXPECT_EQ(paginasAditivoWeb(19).value(16), "/Siscoserv/registroIncluirNovoNumeroRE.do");
}

// ---- the amendment and what a confirmation writes ----

class AditivoBanco : public TesteBanco, public testing::WithParamInterface<int>
{
protected:
    // l() is the side for the suite's parameter. x() is its registry side, whose fields name every
    // table and key column the queries below use.
    const LadoAditivoWeb &l() const { return ladoAditivoWeb(GetParam()); }
    const LadoLote &x() const { return *l().registro->lado; }
    // Returns the first column of the first row as text, or "<nenhum>" when there is no row, so a
    // missing row fails a comparison visibly instead of throwing.
    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }
    // A registered record R1 (batch columns set) with its operation 1 and the amendment
    // operation 2: a live, a removed (1) and a waiting (-1) classification, a DI and a waiting
    // RE; operation 1 has a waiting classification of its own.
    void preparaRegistro()
    {
        // The record carries both batch pairs, registration (5, a.xml) and rectification (6,
        // r.xml), so a test can tell which pair a write-back clears.
        executa(QString("INSERT INTO %1 (%2, ID_MOEDA, %3, ID_LOTE_ADITIVO, ARQ_XML_ADITIVO, "
                        "ID_LOTE_ADITIVO_RETIF, ARQ_XML_ADITIVO_RETIF) VALUES ('R1', '220', "
                        "'2600001234', 5, 'a.xml', 6, 'r.xml')")
                    .arg(x().registro, x().chave, x().numero));
        // Both operations get the same batch columns. Only operation 2 gets an amendment number
        // ('4'); operation 1 gets NULL.
        for (int op : {1, 2})
            executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, DATA_INICIO, VALOR, "
                            "NR_ADITIVO, ID_LOTE_ADITIVO, ARQ_XML_ADITIVO, ID_LOTE_ADITIVO_RETIF, "
                            "ARQ_XML_ADITIVO_RETIF) VALUES ('R1', %3, '101011100', '2026-01-05', "
                            "10, %4, 5, 'a.xml', 6, 'r.xml')")
                        .arg(x().operacao, x().chave)
                        .arg(op)
                        .arg(op == 2 ? "'4'" : "NULL"));
        // exclusao is spliced in as an SQL literal, so "NULL" becomes a null column, not a string.
        const auto enq = [this](int op, const char *codigo, const char *exclusao) {
            executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                            "('R1', %3, '%4', %5)")
                        .arg(x().enquadramento, x().chave)
                        .arg(op)
                        .arg(codigo, exclusao));
        };
        enq(2, "001", "NULL");
        enq(2, "002", "1");
        enq(2, "003", "-1");
        enq(1, "004", "-1");
        executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, NR_DI, EXCLUSAO) VALUES ('R1', 2, "
                        "'2612345678', 0)")
                    .arg(x().operacaoDI, x().chave));
        executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, NR_RE, EXCLUSAO) VALUES ('R1', 2, "
                        "'261234567890', -1)")
                    .arg(x().operacaoRE, x().chave));
    }
    // What the portal reports as typed for operation 2: classification 001 and the DI. These are
    // the rows a registration then marks as sent (ENVIADO = -1).
    EnvioWeb envio()
    {
        EnvioWeb e;
        e.id = "R1";
        e.enquadramentos << qMakePair(2, QString("001"));
        e.numeros << qMakePair(2, NumeroWeb{true, "2612345678"});
        return e;
    }
    QString colunas(const QString &tabela, const QString &cols, const QString &onde)
    {
        return valor(QString("SELECT %1 FROM %2 WHERE %3").arg(cols, tabela, onde));
    }
    // Packs the four batch columns into one string, with -9 and "-" for nulls. For example,
    // "-9|-|6|r.xml" means the registration pair was cleared and the rectification pair kept.
    QString lotes(const QString &tabela, const QString &onde)
    {
        return colunas(tabela,
                       "COALESCE(ID_LOTE_ADITIVO, -9) || '|' || COALESCE(ARQ_XML_ADITIVO, '-') || "
                       "'|' || COALESCE(ID_LOTE_ADITIVO_RETIF, -9) || '|' || "
                       "COALESCE(ARQ_XML_ADITIVO_RETIF, '-')",
                       onde);
    }
};

TEST_P(AditivoBanco, carregaSoAOperacaoDoAditivo)
{
    preparaRegistro();
    // The padded id " R1 " still finds the record, and only operation 2 is loaded, with its number
    // "4".
    const std::optional<AditivoWeb> a = carregaAditivoWeb(banco(), *l().registro, " R1 ", 2, false);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->numeroAditivo, "4");
    ASSERT_EQ(a->registro.operacoes.size(), 1);
    const OperacaoWeb &op = a->registro.operacoes.first();
    EXPECT_EQ(op.id, 2);
    ASSERT_EQ(op.enquadramentos.size(), 1); // removed and waiting rows are not typed
    EXPECT_EQ(op.enquadramentos.first().codigo, "001");
    ASSERT_EQ(op.numeros.size(), 1);
    EXPECT_TRUE(op.numeros.first().di);
    // An operation or record with no row gives an empty optional rather than an error.
    EXPECT_FALSE(carregaAditivoWeb(banco(), *l().registro, "R1", 3, false));
    EXPECT_FALSE(carregaAditivoWeb(banco(), *l().registro, "R9", 2, false));
}

// The amendment's registration adds the operation to the registry: DI and RE rows sent before
// stay out. Its rectification removes the portal's items first and types every live row again.
TEST_P(AditivoBanco, registroSoDigitaNumerosNaoEnviados)
{
    preparaRegistro();
    // Every seeded DI is marked as sent, so a registration must skip it.
    executa(QString("UPDATE %1 SET ENVIADO = -1").arg(x().operacaoDI));
    executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, NR_DI, ENVIADO) VALUES ('R1', 2, "
                    "'2698765432', 0)")
                .arg(x().operacaoDI, x().chave));
    executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, NR_RE, ENVIADO) VALUES ('R1', 2, "
                    "'269876543210', -1)")
                .arg(x().operacaoRE, x().chave));
    const auto numeros = [this](bool retificacao) {
        QStringList lista;
        const auto a = carregaAditivoWeb(banco(), *l().registro, "R1", 2, retificacao);
        if (a)
            for (const NumeroWeb &n : a->registro.operacoes.value(0).numeros)
                lista << (n.di ? "DI " : "RE ") + n.numero;
        return lista;
    };
    EXPECT_EQ(numeros(false), QStringList{"DI 2698765432"});
    // A rectification ignores the sent mark: both DIs and the sent RE come back. The RE waiting
    // for removal (EXCLUSAO = -1) still stays out.
    EXPECT_EQ(numeros(true), (QStringList{"DI 2612345678", "DI 2698765432", "RE 269876543210"}));
}

TEST_P(AditivoBanco, registroGravaNumeroNaOperacaoELote)
{
    preparaRegistro();
    // Writes number "3" on operation 2, dated from the given moment.
    gravaAditivoWeb(banco(), l(), envio(), 2, "3", QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    EXPECT_EQ(colunas(x().operacao, "NR_ADITIVO || '|' || DATA_ADITIVO", "ID_OPERACAO = 2"),
              "3|2026-12-13");
    // Registration clears only the registration pair, on operation 2 and on the record. Operation
    // 1 and both rectification pairs keep their values.
    EXPECT_EQ(lotes(x().operacao, "ID_OPERACAO = 2"), "-9|-|6|r.xml");
    EXPECT_EQ(lotes(x().operacao, "ID_OPERACAO = 1"), "5|a.xml|6|r.xml");
    EXPECT_EQ(lotes(x().registro, "1 = 1"), "-9|-|6|r.xml");
    EXPECT_EQ(contaLinhas(x().enquadramento, "ENVIADO = -1"), 1);
    EXPECT_EQ(contaLinhas(x().operacaoDI, "ENVIADO = -1"), 1);
    // One LOG row. For code 17 it reads "...Aditivo RVS em 13/12/2026 - Aditivo: 3", and the RAS
    // text has "realizado" before "em".
    EXPECT_EQ(valor("SELECT TIPO_PROC || '|' || ID_PROC || '|' || ACAO FROM LOG"),
              x().sigla + "|R1|" +
                  (x().venda ? "Registro Automático de Aditivo RVS em "
                             : "Registro Automático de Aditivo RAS realizado em ") +
                  "13/12/2026 - Aditivo: 3");
}

// The amendment registered through the portal leaves its batch in processing, whose other
// operation already holds its number: the batch is processed.
TEST_P(AditivoBanco, registroFechaOLoteDeixado)
{
    preparaRegistro();
    // Batch 5 starts in 'EP'. Once operation 2 gets "3", with operation 1 already holding '7', no
    // operation of the batch lacks a number, and the batch row ends "PS|1".
    executa(QString("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS) VALUES (5, 'IA2026000001', 'EP')")
                .arg(x().lote));
    executa(QString("UPDATE %1 SET NR_ADITIVO = '7' WHERE ID_OPERACAO = 1").arg(x().operacao));
    gravaAditivoWeb(banco(), l(), envio(), 2, "3", QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    EXPECT_EQ(valor(QString("SELECT STATUS || '|' || LOTE_OK FROM %1").arg(x().lote)), "PS|1");
}

TEST_P(AditivoBanco, retificacaoUmaLinhaDeHistoricoPorAditivo)
{
    preparaRegistro();
    gravaRetificacaoAditivoWeb(
        banco(), l(), envio(), 2, QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    gravaRetificacaoAditivoWeb(
        banco(), l(), envio(), 2, QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
    const QString h = x().aditivoRetificacao;
    // The second call updates the operation's existing history row instead of adding one, so the
    // count stays 1 and DH_RETIF holds the later 10:30.
    EXPECT_EQ(contaLinhas(h), 1);
    EXPECT_EQ(colunas(h, "ID_OPERACAO || '|' || DH_RETIF", "1 = 1"), "2|2026-12-13 10:30:00.0000");
    EXPECT_EQ(
        colunas(x().operacao, "RETIF_ADITIVO || '|' || DATA_RETIF_ADITIVO", "ID_OPERACAO = 2"),
        "1|2026-12-13");
    // Only the sale side empties the rectification's batch columns on the operation row.
    EXPECT_EQ(lotes(x().operacao, "ID_OPERACAO = 2"),
              x().venda ? "5|a.xml|-9|-" : "5|a.xml|6|r.xml");
    // On the record row, both sides clear the rectification pair and keep the registration pair.
    EXPECT_EQ(lotes(x().registro, "1 = 1"), "5|a.xml|-9|-");
    // The amendment's rows waiting for removal are removed; the other operation's are not.
    EXPECT_EQ(contaLinhas(x().enquadramento, "EXCLUSAO = -1"), 1);
    EXPECT_EQ(contaLinhas(x().enquadramento, "EXCLUSAO = -1 AND ID_OPERACAO = 1"), 1);
    // The RE that was waiting (-1) ends as removed (1).
    EXPECT_EQ(contaLinhas(x().operacaoRE, "EXCLUSAO = 1"), 1);
    // The row read first from LOG carries the first rectification's date.
    EXPECT_EQ(valor("SELECT FIRST 1 ACAO FROM LOG"),
              (x().venda ? QString("Retificação Automática de Aditivo RVS em ")
                         : QString("Retificação Automática de Aditivo RAS realizada em ")) +
                  "01/12/2026");
}

TEST_P(AditivoBanco, historicoDoLoteEditadoQuandoAchadoPrimeiro)
{
    preparaRegistro();
    const QString h = x().aditivoRetificacao;
    // Two history rows with the same time for operation 2. The rectification must edit one of them
    // and add none: the count stays 2, and exactly one row has the new date.
    for (const char *dh : {"2026-01-01 00:00:00", "2026-01-01 00:00:00"})
        executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, DH_RETIF) VALUES ('R1', 2, '%3')")
                    .arg(h, x().chave, dh));
    gravaRetificacaoAditivoWeb(
        banco(), l(), envio(), 2, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    EXPECT_EQ(contaLinhas(h), 2);
    EXPECT_EQ(contaLinhas(h, "CAST(DH_RETIF AS DATE) = '2026-12-13'"), 1);
}

// A write-back that fails at any point leaves nothing of it: the batch columns, the number, the
// history and the marks as they were, and no audit row.
struct CasoFalha
{
    const char *nome;
    bool retificacao;
    const char *gatilho; // created before the write-back ({R} record, {H} history); empty: none
    // The operation the write-back targets. No row exists for 7, so those cases fail on the
    // missing operation.
    int operacao;
};
class AditivoFalha : public TesteBanco,
                     public testing::WithParamInterface<std::tuple<int, CasoFalha>>
{
};
TEST_P(AditivoFalha, nadaGravado)
{
    const auto &[tipo, caso] = GetParam();
    const LadoAditivoWeb &l = ladoAditivoWeb(tipo);
    const LadoLote &x = *l.registro->lado;
    // Record and operation 2 start with batches 5 and 6, and no number or rectification mark.
    executa(QString("INSERT INTO %1 (%2, ID_LOTE_ADITIVO, ID_LOTE_ADITIVO_RETIF) VALUES ('R1', 5, "
                    "6)")
                .arg(x.registro, x.chave));
    executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, ID_LOTE_ADITIVO, ID_LOTE_ADITIVO_RETIF) "
                    "VALUES ('R1', 2, 5, 6)")
                .arg(x.operacao, x.chave));
    executa(QString("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', 2, '001')")
                .arg(x.enquadramento, x.chave));
    // The exception each planted trigger raises, so the write-back fails partway at a known table.
    executa("CREATE EXCEPTION FALHA_TESTE 'falha'");
    if (*caso.gatilho)
        executa(
            QString(caso.gatilho).replace("{R}", x.registro).replace("{H}", x.aditivoRetificacao));
    EnvioWeb e;
    e.id = "R1";
    e.enquadramentos << qMakePair(2, QString("001"));
    const QDateTime agora(QDate(2026, 12, 13), QTime(9, 0));
    if (caso.retificacao)
        EXPECT_THROW(gravaRetificacaoAditivoWeb(banco(), l, e, caso.operacao, agora), Erro);
    else
        EXPECT_THROW(gravaAditivoWeb(banco(), l, e, caso.operacao, "3", agora), Erro);
    // "--9|56" reads as: NR_ADITIVO null ("-"), RETIF_ADITIVO null (-9), then batches 5 and 6
    // unchanged.
    Consulta c(banco(),
               QString("SELECT COALESCE(NR_ADITIVO, '-') || COALESCE(RETIF_ADITIVO, -9) || '|' || "
                       "ID_LOTE_ADITIVO || ID_LOTE_ADITIVO_RETIF FROM %1")
                   .arg(x.operacao));
    c.executa();
    ASSERT_TRUE(c.proximo());
    EXPECT_EQ(c.valor(0).toString(), "--9|56");
    EXPECT_EQ(contaLinhas(x.registro, "ID_LOTE_ADITIVO = 5 AND ID_LOTE_ADITIVO_RETIF = 6"), 1);
    EXPECT_EQ(contaLinhas(x.aditivoRetificacao), 0);
    EXPECT_EQ(contaLinhas(x.enquadramento, "ENVIADO = -1"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
}
// Crosses the two sides with the five failure points, for ten tests named like
// "RAS_registroSemOperacao". The triggers fail on the record update, the history insert and the
// LOG insert.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    AditivoFalha,
    testing::Combine(
        testing::Values(16, 17),
        testing::Values(
            CasoFalha{"registroSemOperacao", false, "", 7},
            CasoFalha{"retificacaoSemOperacao", true, "", 7},
            CasoFalha{
                "registroNoRegistro",
                false,
                "CREATE TRIGGER T_FALHA FOR {R} BEFORE UPDATE AS BEGIN EXCEPTION FALHA_TESTE; "
                "END",
                2},
            CasoFalha{
                "retificacaoNoHistorico",
                true,
                "CREATE TRIGGER T_FALHA FOR {H} BEFORE INSERT AS BEGIN EXCEPTION FALHA_TESTE; "
                "END",
                2},
            CasoFalha{
                "retificacaoNoLog",
                true,
                "CREATE TRIGGER T_FALHA FOR LOG BEFORE INSERT AS BEGIN EXCEPTION FALHA_TESTE; "
                "END",
                2})),
    [](const auto &i) {
        return std::string(std::get<0>(i.param) == 16 ? "RAS_" : "RVS_") +
               std::get<1>(i.param).nome;
    });

// The database suite runs only for 16 and 17. Codes 18 and 19 appear only in the side and page
// test.
INSTANTIATE_TEST_SUITE_P(Lados, AditivoBanco, testing::Values(16, 17), [](const auto &i) {
    return i.param == 16 ? std::string("RAS") : std::string("RVS");
});

} // namespace
