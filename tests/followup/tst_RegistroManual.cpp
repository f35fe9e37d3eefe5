// The registry's answer typed by hand for one record, below the form: the save of the number,
// the date and the batch's protocol in one transaction (the batch row created, linked or kept),
// the record's classification, DI and RE rows taken as sent, and the portal request of
// "&Registrar". Every case runs on both sides; the statements use the side's names ({reg},
// {chave}, {lote}, {enq}, {di}, {re}, {nr}, {dt}, {op}).
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "batches/nucleo/RegistroManual.h"
#include "db/Transacao.h"
#include "platform/Erros.h"
#include "records/nucleo/EstadoRegistro.h"
#include "tests/followup/NomesDoLado.h"
#include "tests/followup/TesteRegistro.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

class RegistroManualTeste : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const char *sql : {
                 "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES "
                 "(1, 1, '11222333000181 ', 'ACME DO BRASIL')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'FOREIGN CO')",
                 // Two batches already there: the next key is 10.
                 "INSERT INTO {lote} (ID_LOTE, STATUS) VALUES (5, NULL)",
                 "INSERT INTO {lote} (ID_LOTE, PROTOCOLO, STATUS) VALUES (9, 'IR0000000009', "
                 "'PS')",
                 "INSERT INTO {reg} ({chave}, REFERENCIA, {parte}, {contra}, ID_MOEDA, VR_TOTAL, "
                 "{vp}, DOCUMENTO) VALUES ('R1', 'REF-1', 1, 7, '220', 1234.5, 10, 'NF 1')",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO) VALUES ('R1', 1)",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO) VALUES ('R1', 2)",
             })
            executa(sql);
    }

    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    QString nomes(const QString &sql) const { return nomesDoLado(lado(), sql); }
    void executa(const char *sql) const { TesteBanco::executa(nomes(QString::fromUtf8(sql))); }
    // The columns asked of one row, "|"-joined (null as "-").
    QString linha(const char *sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(nomes(QString::fromUtf8(sql)))) << sql;
        if (!q.next())
            return QStringLiteral("<none>");
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString().trimmed());
        return v.join(QLatin1Char('|'));
    }
    // Every row of a statement, one "|"-joined entry each.
    QStringList linhas(const char *sql) const
    {
        return linhasDaConsulta(banco(), nomes(QString::fromUtf8(sql)));
    }
    // Everything the save may touch, for comparing before and after.
    QStringList estado() const
    {
        QStringList e;
        e << linhas("SELECT {chave}, {nr}, {dt}, ID_LOTE FROM {reg} ORDER BY 1")
          << linhas("SELECT * FROM {lote} ORDER BY ID_LOTE")
          << linhas("SELECT ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, ENVIADO FROM {enq} "
                    "ORDER BY 1, 2")
          << linhas("SELECT ID_OPERACAO, NR_DI, EXCLUSAO, ENVIADO FROM {di} ORDER BY 1, 2")
          << linhas("SELECT ID_OPERACAO, NR_RE, EXCLUSAO, ENVIADO FROM {re} ORDER BY 1, 2");
        return e;
    }
    // The classification, DI and RE rows of the child-mark cases, on both operations: live
    // (null and 0), waiting for removal (-1) and removal already sent (1, not yet marked sent).
    void anexos() const
    {
        for (const char *sql : {
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                 "('R1', 1, '101', NULL)",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                 "('R1', 1, '102', -1)",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                 "('R1', 1, '103', 1)",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                 "('R1', 2, '101', -1)",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) VALUES "
                 "('R1', 2, '104', 0)",
                 "INSERT INTO {di} ({chave}, ID_OPERACAO, NR_DI, EXCLUSAO) VALUES "
                 "('R1', 1, '2400000011', NULL)",
                 "INSERT INTO {di} ({chave}, ID_OPERACAO, NR_DI, EXCLUSAO) VALUES "
                 "('R1', 2, '2400000022', -1)",
                 "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE, EXCLUSAO) VALUES "
                 "('R1', 2, '240000000033', NULL)",
                 "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE, EXCLUSAO) VALUES "
                 "('R1', 1, '240000000044', 1)",
             })
            executa(sql);
    }
    QStringList marcas() const
    {
        QStringList m;
        m << linhas("SELECT 'E', ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, ENVIADO FROM {enq} "
                    "ORDER BY 2, 3")
          << linhas("SELECT 'D', ID_OPERACAO, NR_DI, EXCLUSAO, ENVIADO FROM {di} ORDER BY 2, 3")
          << linhas("SELECT 'R', ID_OPERACAO, NR_RE, EXCLUSAO, ENVIADO FROM {re} ORDER BY 2, 3");
        return m;
    }
};

// One save: the record's batch before, what is typed, and the record and batch rows after.
struct CasoGravacao
{
    const char *nome;
    const char *idLote; // the record's ID_LOTE before, as SQL
    const char *protocolo;
    const char *numero;
    const char *loteDepois; // the record's ID_LOTE after
    const char *linhaLote;  // that batch row after: "PROTOCOLO|STATUS", or "<none>"
    int lotes;              // batch rows after (two before)
};

// clang-format off
const CasoGravacao kGravacoes[] = {
    // A protocol for a record without batch: a new row with the next key, in processing.
    {"semLoteSemNumero",      "NULL", " ir0000000077 ", "",           "10", "IR0000000077|EP", 3},
    // A registered record's new batch gets no status: the follow-up has nothing to wait for.
    {"semLoteComNumero",      "NULL", "IR0000000077", "2412345678", "10", "IR0000000077|-",  3},
    // An existing batch without a status goes into processing with the protocol.
    {"loteSemStatus",         "5",    "IR0000000005", "",           "5",  "IR0000000005|EP", 2},
    // An existing batch keeps its status, whatever protocol is typed.
    {"loteComStatus",         "9",    "IR0000000099", "",           "9",  "IR0000000099|PS", 2},
    {"loteSemStatusNumerado", "5",    "IR0000000005", "2412345678", "5",  "IR0000000005|-",  2},
    // An emptied protocol box empties the batch's protocol; its status stays.
    {"loteProtocoloApagado",  "9",    "",             "",           "9",  "-|PS",            2},
    // No protocol and no batch: no batch row is written.
    {"protocoloVazio",        "NULL", "  ",           "",           "-",  "<none>",          2},
    // A batch key naming no row: a new row with the next key, and the record pointed at it.
    {"loteInexistente",       "77",   "IR0000000077", "",           "10", "IR0000000077|EP", 3},
};
// clang-format on

TEST_P(RegistroManualTeste, gravacaoDeCadaCaso)
{
    for (const CasoGravacao &c : kGravacoes) {
        SCOPED_TRACE(c.nome);
        executa("DELETE FROM {lote} WHERE ID_LOTE NOT IN (5, 9)");
        executa("UPDATE {lote} SET PROTOCOLO = NULL, STATUS = NULL WHERE ID_LOTE = 5");
        executa("UPDATE {lote} SET PROTOCOLO = 'IR0000000009', STATUS = 'PS' WHERE ID_LOTE = 9");
        TesteBanco::executa(nomes(QStringLiteral("UPDATE {reg} SET {nr} = NULL, {dt} = NULL, "
                                                 "ID_LOTE = %1 WHERE {chave} = 'R1'"))
                                .arg(QLatin1String(c.idLote)));
        const QDate dia(2024, 3, 15);
        const int lote = gravaRegistroManual(banco(),
                                             lado(),
                                             {.registro = QStringLiteral(" R1 "),
                                              .numero = QLatin1String(c.numero),
                                              .data = *c.numero ? dia : QDate(),
                                              .protocolo = QLatin1String(c.protocolo)});
        const QString numero = *c.numero ? QLatin1String(c.numero) : QStringLiteral("-");
        const QString data = *c.numero ? dia.toString(Qt::ISODate) : QStringLiteral("-");
        EXPECT_EQ(linha("SELECT {nr}, {dt}, ID_LOTE FROM {reg} WHERE {chave} = 'R1'"),
                  numero + '|' + data + '|' + QLatin1String(c.loteDepois));
        EXPECT_EQ(lote, QByteArray(c.loteDepois) == "-" ? 0 : QByteArray(c.loteDepois).toInt())
            << "the batch returned";
        const QByteArray sql =
            QByteArrayLiteral("SELECT PROTOCOLO, STATUS FROM {lote} WHERE "
                              "ID_LOTE = ") +
            (QByteArray(c.loteDepois) == "-" ? QByteArray("-1") : QByteArray(c.loteDepois));
        EXPECT_EQ(linha(sql.constData()), QString::fromLatin1(c.linhaLote));
        EXPECT_EQ(contaLinhas(lado().lote), c.lotes);
    }
}

// A batch row opened by a typed protocol is dated by the environment's clock (the batch report
// finds batches by that day); a second record joining it, and a row already there that takes
// the protocol, keep the date they had.
TEST_P(RegistroManualTeste, loteAbertoPeloProtocoloTemADataDeHoje)
{
    ambiente().relogio = [] {
        return QDateTime(QDate(2026, 12, 10), QTime(23, 59, 30));
    };
    executa("INSERT INTO {reg} ({chave}, REFERENCIA, {parte}) VALUES ('R2', 'REF-2', 1)");
    executa("INSERT INTO {reg} ({chave}, REFERENCIA, {parte}, ID_LOTE) VALUES ('R3', 'REF-3', 1, "
            "5)");
    for (const char *r : {"R1", "R2"})
        gravaRegistroManual(
            banco(),
            lado(),
            {.registro = QLatin1String(r), .protocolo = QStringLiteral("IR2026000070")});
    gravaRegistroManual(
        banco(), lado(), {.registro = QStringLiteral("R3"), .protocolo = "IR2026000071"});
    EXPECT_EQ(linhas("SELECT {chave}, ID_LOTE FROM {reg} ORDER BY 1"),
              QStringList({"R1|10", "R2|10", "R3|5"}));
    EXPECT_EQ(
        linhas("SELECT ID_LOTE, PROTOCOLO, STATUS, DATA_PROCESSAMENTO FROM {lote} ORDER BY 1"),
        QStringList(
            {"5|IR2026000071|EP|-", "9|IR0000000009|PS|-", "10|IR2026000070|EP|2026-12-10"}));
}

// Emptied number and date boxes empty both columns; the record's batch stays as it was.
TEST_P(RegistroManualTeste, numeroApagado)
{
    executa("UPDATE {reg} SET {nr} = '2412345678', {dt} = '2024-03-15', ID_LOTE = 9 WHERE "
            "{chave} = 'R1'");
    EXPECT_EQ(gravaRegistroManual(
                  banco(),
                  lado(),
                  {.registro = QStringLiteral("R1"), .protocolo = QStringLiteral("IR0000000009")}),
              9);
    EXPECT_EQ(linha("SELECT {nr}, {dt}, ID_LOTE FROM {reg} WHERE {chave} = 'R1'"), "-|-|9");
    EXPECT_EQ(linha("SELECT PROTOCOLO, STATUS FROM {lote} WHERE ID_LOTE = 9"), "IR0000000009|PS");
}

// Loading the record again shows what the save wrote: the protocol of the batch it created.
TEST_P(RegistroManualTeste, leituraMostraRegistroELote)
{
    std::optional<RegistroManual> r = leRegistroManual(banco(), lado(), QStringLiteral("R1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->referencia, "REF-1");
    EXPECT_EQ(r->parte, "1 - ACME DO BRASIL");
    EXPECT_EQ(r->contraparte, "7 - FOREIGN CO");
    EXPECT_EQ(r->cnpjParte, "11222333000181");
    EXPECT_EQ(r->moeda, "220 - DOLAR");
    EXPECT_EQ(r->simbolo, "US$");
    EXPECT_EQ(r->documento, "NF 1");
    EXPECT_EQ(r->idLote, 0);
    EXPECT_FALSE(r->loteExiste);
    EXPECT_FALSE(leRegistroManual(banco(), lado(), QStringLiteral("R9")));

    gravaRegistroManual(
        banco(),
        lado(),
        {.registro = QStringLiteral("R1"), .protocolo = QStringLiteral("IP0000000001")});
    r = leRegistroManual(banco(), lado(), QStringLiteral("R1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->idLote, 10);
    EXPECT_TRUE(r->loteExiste);
    EXPECT_EQ(r->protocolo, "IP0000000001");
    EXPECT_EQ(r->status, "EP");

    // Both parties the same: one row shows in both boxes; a missing party shows nothing.
    executa("UPDATE {reg} SET {contra} = {parte}, ID_MOEDA = '999' WHERE {chave} = 'R1'");
    r = leRegistroManual(banco(), lado(), QStringLiteral("R1"));
    EXPECT_EQ(r->contraparte, "1 - ACME DO BRASIL");
    EXPECT_EQ(r->moeda, "");
    executa("UPDATE {reg} SET {parte} = 3 WHERE {chave} = 'R1'");
    r = leRegistroManual(banco(), lado(), QStringLiteral("R1"));
    EXPECT_EQ(r->parte, "");
    EXPECT_EQ(r->cnpjParte, "");
}

// The save takes every classification, DI and RE row of the record as sent: a pending removal
// becomes a sent one, a live row is marked sent and keeps its EXCLUSAO, a sent removal stays.
// The amendment form's call (some operations only) leaves the other operations' rows waiting.
TEST_P(RegistroManualTeste, anexosMarcadosComoEnviados)
{
    anexos();
    marcaAnexosRegistrados(banco(), lado(), QStringLiteral("R1"), {2});
    EXPECT_EQ(marcas(),
              QStringList({"E|1|101|-|-",
                           "E|1|102|-1|-",
                           "E|1|103|1|-",
                           "E|2|101|1|-1",
                           "E|2|104|0|-1",
                           "D|1|2400000011|-|-",
                           "D|2|2400000022|1|-1",
                           "R|1|240000000044|1|-",
                           "R|2|240000000033|-|-1"}));

    // A registered record saved for its date or protocol only: the registry has not seen the
    // pending changes, which stay pending for the next rectification.
    executa("UPDATE {reg} SET {nr} = '2412345678' WHERE {chave} = 'R1'");
    const QStringList pendentes = marcas();
    for (const GravacaoRegistroManual &g :
         {GravacaoRegistroManual{.registro = QStringLiteral("R1"),
         .numero = QStringLiteral("2412345678"),
         .data = QDate(2024, 3, 15)},
          GravacaoRegistroManual{.registro = QStringLiteral("R1"),
          .numero = QStringLiteral("2412345678"),
          .protocolo = QStringLiteral("IR0000000077")},
          GravacaoRegistroManual{.registro = QStringLiteral("R1")}}) {
        gravaRegistroManual(banco(), lado(), g);
        EXPECT_EQ(marcas(), pendentes);
    }

    // Another number: the registry holds the record as it stands.
    gravaRegistroManual(banco(),
                        lado(),
                        {.registro = QStringLiteral("R1"),
                         .numero = QStringLiteral("2412345679"),
                         .data = QDate(2024, 3, 15)});
    EXPECT_EQ(marcas(),
              QStringList({"E|1|101|-|-1",
                           "E|1|102|1|-1",
                           "E|1|103|1|-",
                           "E|2|101|1|-1",
                           "E|2|104|0|-1",
                           "D|1|2400000011|-|-1",
                           "D|2|2400000022|1|-1",
                           "R|1|240000000044|1|-",
                           "R|2|240000000033|-|-1"}));
}

// A failure at the last step (the batch row) undoes the number, the date and the marks.
TEST_P(RegistroManualTeste, falhaNaoDeixaNada)
{
    anexos();
    const QStringList antes = estado();
    executa("CREATE EXCEPTION E_FALHA_TESTE 'falha provocada'");
    executa("CREATE TRIGGER T_FALHA_TESTE FOR {lote} BEFORE INSERT AS "
            "BEGIN EXCEPTION E_FALHA_TESTE; END");
    EXPECT_THROW(gravaRegistroManual(banco(),
                                     lado(),
                                     {.registro = QStringLiteral("R1"),
                                      .numero = QStringLiteral("2412345678"),
                                      .data = QDate(2024, 3, 15),
                                      .protocolo = QStringLiteral("IR0000000001")}),
                 ErroBanco);
    EXPECT_EQ(estado(), antes);
    // A record that is gone is refused before anything is written.
    EXPECT_THROW(gravaRegistroManual(banco(), lado(), {.registro = QStringLiteral("R9")}), Erro);
    EXPECT_EQ(estado(), antes);
}

// A typed number that does not fill its mask, or a protocol not of the registry's shape, is
// refused naming it, and nothing is written.
TEST_P(RegistroManualTeste, digitadosForaDoFormatoSaoRecusados)
{
    struct Caso
    {
        const char *numero;
        const char *protocolo;
        const char *trecho; // empty: accepted
    };
    // clang-format off
    const Caso casos[] = {
        {"2412345678",  "IR0000000001",  ""},
        {"2412345678",  " ir0000000001 ", ""},
        {"",            "",              ""},
        {"12345",       "",              "Nº Reg. {S} incompleto: \"12345\" (o número tem 10 dígitos)."},
        {"24/1234567A", "",              "Nº Reg. {S} inválido: \"24/1234567A\""},
        {"24123456789", "",              "Nº Reg. {S} inválido: \"24123456789\" (o número tem 10"},
        {"",            "xx",            "Protocolo inválido: \"xx\" (o protocolo tem duas letras e dez dígitos"},
        {"",            "I10000000001",  "Protocolo inválido: \"I10000000001\""},
        {"",            "IR00000000012", "Protocolo inválido: \"IR00000000012\""},
        {"",            "IR000000001",   "Protocolo inválido"},
    };
    // clang-format on
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.numero) + " / " + c.protocolo);
        executa("UPDATE {reg} SET {nr} = NULL, ID_LOTE = NULL WHERE {chave} = 'R1'");
        executa("DELETE FROM {lote} WHERE ID_LOTE NOT IN (5, 9)");
        const QString esperado =
            QString::fromUtf8(c.trecho).replace(QStringLiteral("{S}"), lado().sigla);
        const auto grava = [&] {
            gravaRegistroManual(banco(),
                                lado(),
                                {.registro = QStringLiteral("R1"),
                                 .numero = QString::fromUtf8(c.numero),
                                 .data = QDate(2024, 3, 15),
                                 .protocolo = QString::fromUtf8(c.protocolo)});
        };
        if (esperado.isEmpty()) {
            EXPECT_NO_THROW(grava());
            continue;
        }
        try {
            grava();
            ADD_FAILURE() << "accepted";
        } catch (const Erro &e) {
            EXPECT_TRUE(e.texto().startsWith(esperado)) << e.texto().toStdString();
        }
        EXPECT_EQ(linha("SELECT {nr}, ID_LOTE FROM {reg} WHERE {chave} = 'R1'"), "-|-");
        EXPECT_EQ(contaLinhas(lado().lote), 2);
    }
}

// "&Registrar": the registration flow, or the rectification flow with the number the form holds
// when the record waits for its rectification.
TEST_P(RegistroManualTeste, pedidoDoPortal)
{
    RegistroManual r;
    r.registro = QStringLiteral(" R1 ");
    r.cnpjParte = QStringLiteral("11222333000181");
    const int lado10 = GetParam() ? 11 : 10;
    PedidoRegistroPortal p = pedidoRegistroManual(lado(), r, QStringLiteral("2412345678"));
    EXPECT_EQ(p.nTipoAcao, lado10);
    EXPECT_FALSE(p.retificacao);
    EXPECT_EQ(p.id, "R1");
    EXPECT_EQ(p.numero, "");
    EXPECT_EQ(p.cnpjCpf, "11222333000181");
    r.retificacao = true;
    for (const char *nr : {"2412345678", ""}) {
        p = pedidoRegistroManual(lado(), r, QLatin1String(nr));
        EXPECT_EQ(p.nTipoAcao, lado10 + 4);
        EXPECT_TRUE(p.retificacao);
        EXPECT_EQ(p.numero, QLatin1String(nr));
    }
}

TEST(StatusDoProtocolo, soSemStatusComProtocoloSemNumero)
{
    EXPECT_EQ(statusDoProtocolo({}, QStringLiteral("P"), {}), QStringLiteral("EP"));
    EXPECT_EQ(statusDoProtocolo(QStringLiteral(" "), QStringLiteral("P"), QStringLiteral(" ")),
              QStringLiteral("EP"));
    EXPECT_EQ(statusDoProtocolo(QStringLiteral("PS"), QStringLiteral("P"), {}), std::nullopt);
    EXPECT_EQ(statusDoProtocolo({}, QStringLiteral(" "), {}), std::nullopt);
    EXPECT_EQ(statusDoProtocolo({}, QStringLiteral("P"), QStringLiteral("2412345678")),
              std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Lados, RegistroManualTeste, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
