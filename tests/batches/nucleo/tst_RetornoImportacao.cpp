#include "app/dados/uDM.h"
#include "batches/nucleo/RetornoImportacao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

namespace {

const QDate Hoje(2026, 12, 11);
const QDate DataRetorno(2015, 3, 27);

PedidoRetorno pedido(int tipo,
                     TipoLote lote = TipoLote::Nenhum,
                     const QString &arqLote = {},
                     int idLote = 0,
                     const QString &arqRetorno = {})
{
    PedidoRetorno p;
    p.nTipoAcao = tipo;
    p.tipoLote = lote;
    p.sArq_Lote = arqLote;
    p.nID_Lote = idLote;
    p.sArqRetorno = arqRetorno;
    return p;
}

RegistroRetorno entrada(const QString &nome, const QString &status)
{
    RegistroRetorno r;
    r.nomeArquivo = nome;
    r.status = status;
    r.dataGeracao = DataRetorno;
    return r;
}

class Retorno : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        ambiente().relogio = [] {
            return QDateTime(Hoje, QTime(10, 30));
        };
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('R1')"));
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('R2')"));
        executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)"));
        executa(QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'P1')"));
        executa(QStringLiteral("INSERT INTO RVS (ID_RVS) VALUES ('V1')"));
        executa(QStringLiteral("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('V1', 1)"));
        executa(QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF) VALUES ('V1', 'F1')"));
    }

    QVariant valor(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    QString texto(const QString &sql) const { return valor(sql).toString(); }

    // Every state written anywhere: what an import that must write nothing leaves as it was.
    QString estados() const
    {
        QStringList t;
        for (const char *tabela : {"RAS",
                                   "RAS_OPERACAO",
                                   "RAS_RP",
                                   "RVS",
                                   "RVS_OPERACAO",
                                   "RVS_RF",
                                   "RAS_LOTE",
                                   "RVS_LOTE"}) {
            QSqlQuery q(banco());
            q.exec(QStringLiteral("SELECT STATUS, ERRO_LOTE FROM %1").arg(QLatin1String(tabela)));
            while (q.next())
                t << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        }
        for (const char *sql : {"SELECT NR_RAS FROM RAS",
                                "SELECT NR_ADITIVO FROM RAS_OPERACAO",
                                "SELECT NR_RP FROM RAS_RP",
                                "SELECT LOTE_OK FROM RAS_LOTE"}) {
            QSqlQuery q(banco());
            q.exec(QLatin1String(sql));
            while (q.next())
                t << q.value(0).toString();
        }
        return t.join(QLatin1Char(','));
    }
};

// ---------------------------------------------------------------------------------------------
// Every batch variant: a PS entry with its number reaches the variant's table and columns,
// sets its marks and closes the batch row of its batch-name column.

struct CasoVariante
{
    const char *nome;
    int tipo;
    TipoLote lote;
    const char *tabela;
    const char *colunaArquivo;
    QString RegistroRetorno::*campo;
    const char *numero;
    const char *colunaNumero;
    const char *colunaData;
    const char *marca; // empty: none
    const char *dataMarca;
    const char *tabelaLote;
    const char *colunaLote;
    bool erroMantido; // the amendment registration keeps an earlier error text
};

class VarianteRetorno : public Retorno, public testing::WithParamInterface<CasoVariante>
{
};

TEST_P(VarianteRetorno, psGravaNumeroDataMarcasELote)
{
    const CasoVariante &c = GetParam();
    const QString tabela = QLatin1String(c.tabela);
    executa(QStringLiteral("UPDATE %1 SET %2 = 'ARQ01.xml', ERRO_LOTE = 'antigo'")
                .arg(tabela, QLatin1String(c.colunaArquivo)));
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, %2, STATUS) VALUES (4, 'LOTE01.zip', 'EP')")
                .arg(QLatin1String(c.tabelaLote), QLatin1String(c.colunaLote)));
    RegistroRetorno r = entrada(QStringLiteral("ARQ01.xml"), QStringLiteral("PS"));
    r.*(c.campo) = QLatin1String(c.numero);

    const ResultadoRetorno res =
        gravaRetorno(banco(), pedido(c.tipo, c.lote, QStringLiteral("/lotes/LOTE01.zip"), 0), {r});

    EXPECT_EQ(res.registrados, 1);
    EXPECT_TRUE(res.loteAtualizado);
    EXPECT_EQ(texto(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.colunaNumero), tabela)),
              QLatin1String(c.numero));
    EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.colunaData), tabela))
                  .toDate(),
              DataRetorno);
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM %1").arg(tabela)), QStringLiteral("PS"));
    EXPECT_EQ(texto(QStringLiteral("SELECT ERRO_LOTE FROM %1").arg(tabela)),
              c.erroMantido ? QStringLiteral("antigo") : QString());
    if (*c.marca) {
        EXPECT_EQ(
            valor(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.marca), tabela)).toInt(),
            1);
        EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.dataMarca), tabela))
                      .toDate(),
                  Hoje);
    }
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM %1").arg(QLatin1String(c.tabelaLote))),
              QStringLiteral("PS"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT LOTE_OK FROM %1").arg(QLatin1String(c.tabelaLote))).toInt(),
        -1);
    // Nothing but the variant's table got a state.
    int comEstado = 0;
    for (const char *t : {"RAS", "RAS_OPERACAO", "RAS_RP", "RVS", "RVS_OPERACAO", "RVS_RF"})
        comEstado += contaLinhas(QLatin1String(t), QStringLiteral("STATUS IS NOT NULL"));
    EXPECT_EQ(comEstado, 1);
}

using enum TipoLote;
constexpr auto RAS = &RegistroRetorno::numeroRAS;
constexpr auto RVS = &RegistroRetorno::numeroRVS;
constexpr auto RP = &RegistroRetorno::idPagamento;
constexpr auto RF = &RegistroRetorno::numeroRF;

INSTANTIATE_TEST_SUITE_P(Casos,
                         VarianteRetorno,
                         testing::Values(CasoVariante{"rasRegistro",
                                                      1,
                                                      Nenhum,
                                                      "RAS",
                                                      "ARQ_XML",
                                                      RAS,
                                                      "1234567890",
                                                      "NR_RAS",
                                                      "DATA_REGISTRO_RAS",
                                                      "",
                                                      "",
                                                      "RAS_LOTE",
                                                      "LOTE",
                                                      false},
                                         CasoVariante{"rasRetificacao",
                                                      1,
                                                      RetifRAS,
                                                      "RAS",
                                                      "ARQ_XML_RETIF",
                                                      RAS,
                                                      "1234567890",
                                                      "NR_RAS",
                                                      "DATA_REGISTRO_RAS",
                                                      "RETIFICACAO",
                                                      "DATA_RETIFICACAO",
                                                      "RAS_LOTE",
                                                      "LOTE_RETIF",
                                                      false},
                                         CasoVariante{"rasAditivo",
                                                      1,
                                                      AditivoRAS,
                                                      "RAS_OPERACAO",
                                                      "ARQ_XML_ADITIVO",
                                                      RAS,
                                                      "12",
                                                      "NR_ADITIVO",
                                                      "DATA_ADITIVO",
                                                      "",
                                                      "",
                                                      "RAS_LOTE",
                                                      "LOTE_ADITIVO",
                                                      true},
                                         CasoVariante{"rasRetifAditivo",
                                                      1,
                                                      RetifAditivoRAS,
                                                      "RAS_OPERACAO",
                                                      "ARQ_XML_ADITIVO_RETIF",
                                                      RAS,
                                                      "12",
                                                      "NR_ADITIVO",
                                                      "DATA_ADITIVO",
                                                      "RETIF_ADITIVO",
                                                      "DATA_RETIF_ADITIVO",
                                                      "RAS_LOTE",
                                                      "LOTE_ADITIVO_RETIF",
                                                      false},
                                         CasoVariante{"rvsRegistro",
                                                      2,
                                                      Nenhum,
                                                      "RVS",
                                                      "ARQ_XML",
                                                      RVS,
                                                      "0987654321",
                                                      "NR_RVS",
                                                      "DATA_REGISTRO_RVS",
                                                      "",
                                                      "",
                                                      "RVS_LOTE",
                                                      "LOTE",
                                                      false},
                                         CasoVariante{"rvsRetificacao",
                                                      2,
                                                      RetifRVS,
                                                      "RVS",
                                                      "ARQ_XML_RETIF",
                                                      RVS,
                                                      "0987654321",
                                                      "NR_RVS",
                                                      "DATA_REGISTRO_RVS",
                                                      "RETIFICACAO",
                                                      "DATA_RETIFICACAO",
                                                      "RVS_LOTE",
                                                      "LOTE_RETIF",
                                                      false},
                                         CasoVariante{"rvsAditivo",
                                                      2,
                                                      AditivoRVS,
                                                      "RVS_OPERACAO",
                                                      "ARQ_XML_ADITIVO",
                                                      RVS,
                                                      "3",
                                                      "NR_ADITIVO",
                                                      "DATA_ADITIVO",
                                                      "",
                                                      "",
                                                      "RVS_LOTE",
                                                      "LOTE_ADITIVO",
                                                      true},
                                         CasoVariante{"rvsRetifAditivo",
                                                      2,
                                                      RetifAditivoRVS,
                                                      "RVS_OPERACAO",
                                                      "ARQ_XML_ADITIVO_RETIF",
                                                      RVS,
                                                      "3",
                                                      "NR_ADITIVO",
                                                      "DATA_ADITIVO",
                                                      "RETIF_ADITIVO",
                                                      "DATA_RETIF_ADITIVO",
                                                      "RVS_LOTE",
                                                      "LOTE_ADITIVO_RETIF",
                                                      false},
                                         CasoVariante{"rpRegistro",
                                                      6,
                                                      Nenhum,
                                                      "RAS_RP",
                                                      "ARQ_XML",
                                                      RP,
                                                      "123456789012",
                                                      "NR_RP",
                                                      "DATA_RP",
                                                      "",
                                                      "",
                                                      "RAS_LOTE",
                                                      "LOTE_RP",
                                                      false},
                                         CasoVariante{"rpCancelamento",
                                                      6,
                                                      CancRP,
                                                      "RAS_RP",
                                                      "ARQ_XML_CANC",
                                                      RP,
                                                      "123456789012",
                                                      "NR_RP",
                                                      "DATA_RP",
                                                      "CANCELADO",
                                                      "DATA_CANCELAMENTO",
                                                      "RAS_LOTE",
                                                      "LOTE_RP_CANC",
                                                      false},
                                         CasoVariante{"rpRetificacao",
                                                      6,
                                                      RetifRP,
                                                      "RAS_RP",
                                                      "ARQ_XML_RETIF",
                                                      RP,
                                                      "123456789012",
                                                      "NR_RP",
                                                      "DATA_RP",
                                                      "RETIFICACAO",
                                                      "DATA_RETIFICACAO",
                                                      "RAS_LOTE",
                                                      "LOTE_RP_RETIF",
                                                      false},
                                         CasoVariante{"rfRegistro",
                                                      8,
                                                      Nenhum,
                                                      "RVS_RF",
                                                      "ARQ_XML",
                                                      RF,
                                                      "210987654321",
                                                      "NR_RF",
                                                      "DATA_RF",
                                                      "",
                                                      "",
                                                      "RVS_LOTE",
                                                      "LOTE_RF",
                                                      false},
                                         CasoVariante{"rfCancelamento",
                                                      8,
                                                      CancRF,
                                                      "RVS_RF",
                                                      "ARQ_XML_CANC",
                                                      RF,
                                                      "210987654321",
                                                      "NR_RF",
                                                      "DATA_RF",
                                                      "CANCELADO",
                                                      "DATA_CANCELAMENTO",
                                                      "RVS_LOTE",
                                                      "LOTE_RF_CANC",
                                                      false},
                                         CasoVariante{"rfRetificacao",
                                                      8,
                                                      RetifRF,
                                                      "RVS_RF",
                                                      "ARQ_XML_RETIF",
                                                      RF,
                                                      "210987654321",
                                                      "NR_RF",
                                                      "DATA_RF",
                                                      "RETIFICACAO",
                                                      "DATA_RETIFICACAO",
                                                      "RVS_LOTE",
                                                      "LOTE_RF_RETIF",
                                                      false}),
                         [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------

TEST_F(Retorno, registroDeRasComErroNomeSemRegistroEOLoteSegueAUltimaEntrada)
{
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml', ERRO_LOTE = 'velho' "
                           "WHERE ID_RAS = 'R1'"));
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR2.xml' WHERE ID_RAS = 'R2'"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (7, 'RASA.zip', "
                           "'EP')"));
    RegistroRetorno fa = entrada(QStringLiteral("RASR2.xml"), QStringLiteral("FA"));
    fa.erros = {ErroRetorno{QStringLiteral("123"), {QStringLiteral("a"), QStringLiteral("b")}},
                ErroRetorno{QStringLiteral("9"), {QStringLiteral("ignorado")}}};
    RegistroRetorno nenhum = entrada(QStringLiteral("RASOUTRO.xml"), QStringLiteral("PS"));
    nenhum.numeroRAS = QStringLiteral("5555555555");
    RegistroRetorno ps = entrada(QStringLiteral("RASR1.xml"), QStringLiteral("PS"));
    ps.numeroRAS = QStringLiteral("1400000012");

    const ResultadoRetorno r =
        gravaRetorno(banco(),
                     pedido(1, TipoLote::Nenhum, QStringLiteral("C:\\Lotes\\RASA.zip"), 0),
                     {fa, nenhum, ps});

    EXPECT_EQ(r.registrados, 1);
    EXPECT_EQ(r.comErro, 1);
    EXPECT_EQ(r.emProcessamento, 0);
    EXPECT_EQ(r.semRegistro, 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT NR_RAS FROM RAS WHERE ID_RAS = 'R1'")),
              QStringLiteral("1400000012"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT DATA_REGISTRO_RAS FROM RAS WHERE ID_RAS = 'R1'")).toDate(),
        DataRetorno);
    EXPECT_TRUE(valor(QStringLiteral("SELECT ERRO_LOTE FROM RAS WHERE ID_RAS = 'R1'")).isNull());
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS || '|' || ERRO_LOTE FROM RAS "
                                   "WHERE ID_RAS = 'R2'")),
              QStringLiteral("FA|123 - a b"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT NR_RAS FROM RAS WHERE ID_RAS = 'R2'")).isNull());
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS || '|' || LOTE_OK FROM RAS_LOTE")),
              QStringLiteral("PS|-1"));
}

TEST_F(Retorno, ultimaEntradaSemRegistroDeixaOLoteComoEstava)
{
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (7, 'RASA.zip', "
                           "'EP')"));
    const ResultadoRetorno r =
        gravaRetorno(banco(),
                     pedido(1, TipoLote::Nenhum, QStringLiteral("RASA.zip"), 0),
                     {entrada(QStringLiteral("RASR1.xml"), QStringLiteral("EP")),
                      entrada(QStringLiteral("RASX.xml"), QStringLiteral("PS"))});
    EXPECT_EQ(r.emProcessamento, 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM RAS WHERE ID_RAS = 'R1'")),
              QStringLiteral("EP"));
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM RAS_LOTE")), QStringLiteral("EP"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT LOTE_OK FROM RAS_LOTE")).isNull());
}

TEST_F(Retorno, psSemNumeroMarcaARetificacaoDoRfSemContar)
{
    executa(QStringLiteral("UPDATE RVS_RF SET ARQ_XML_RETIF = 'RFRETF1V1.xml', RETIFICACAO = -1, "
                           "ERRO_LOTE = 'x', NR_RF = '000000000001'"));
    const ResultadoRetorno r =
        gravaRetorno(banco(),
                     pedido(8, RetifRF, {}, 0),
                     {entrada(QStringLiteral("RFRETF1V1.xml"), QStringLiteral("PS"))});
    EXPECT_EQ(r.registrados, 0);
    EXPECT_FALSE(r.loteAtualizado);
    EXPECT_EQ(texto(QStringLiteral("SELECT NR_RF || '|' || RETIFICACAO || '|' || STATUS FROM "
                                   "RVS_RF")),
              QStringLiteral("000000000001|1|PS"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_RETIFICACAO FROM RVS_RF")).toDate(), Hoje);
    EXPECT_TRUE(valor(QStringLiteral("SELECT ERRO_LOTE FROM RVS_RF")).isNull());
}

TEST_F(Retorno, pagamentoTestaONumeroQueGrava)
{
    // The RAS number beside an empty payment number must not register the payment.
    executa(QStringLiteral("UPDATE RAS_RP SET ARQ_XML = 'RPP1R1.xml'"));
    RegistroRetorno e = entrada(QStringLiteral("RPP1R1.xml"), QStringLiteral("PS"));
    e.numeroRAS = QStringLiteral("1234567890");
    const ResultadoRetorno r = gravaRetorno(banco(), pedido(6, TipoLote::Nenhum, {}, 0), {e});
    EXPECT_EQ(r.registrados, 0);
    EXPECT_TRUE(valor(QStringLiteral("SELECT NR_RP FROM RAS_RP")).isNull());
}

TEST_F(Retorno, semLinhaDeLoteATabelaDeLotesFicaIntacta)
{
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    RegistroRetorno e = entrada(QStringLiteral("RASR1.xml"), QStringLiteral("PS"));
    e.numeroRAS = QStringLiteral("1");
    const ResultadoRetorno r =
        gravaRetorno(banco(), pedido(1, TipoLote::Nenhum, QStringLiteral("NAOHA.zip"), 0), {e});
    EXPECT_FALSE(r.loteAtualizado);
    EXPECT_EQ(r.registrados, 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_LOTE")), 0);
}

// ---------------------------------------------------------------------------------------------
// A batch whose protocol was typed in a registration form: no ZIP name, no file-name stamp on
// its record; the batch id finds both.

struct CasoSemZip
{
    const char *nome;
    int tipo;
    TipoLote lote;
    const char *vinculo; // links the record to batch 9
    const char *tabela;
    const char *colunaNumero;
    QString RegistroRetorno::*campo;
    const char *tabelaLote;
};

class LoteSemZip : public Retorno, public testing::WithParamInterface<CasoSemZip>
{
};

TEST_P(LoteSemZip, registroAchadoPeloIdDoLote)
{
    const CasoSemZip &c = GetParam();
    executa(QLatin1String(c.vinculo));
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS) VALUES (9, 'IR0000000001', "
                           "'EP')")
                .arg(QLatin1String(c.tabelaLote)));
    // Another batch of the same table, which must stay as it is.
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, STATUS) VALUES (10, 'EP')")
                .arg(QLatin1String(c.tabelaLote)));
    RegistroRetorno e = entrada(QStringLiteral("NOMEDOPORTAL.xml"), QStringLiteral("PS"));
    e.*(c.campo) = QStringLiteral("42");

    const ResultadoRetorno r = gravaRetorno(banco(), pedido(c.tipo, c.lote, {}, 9), {e});

    EXPECT_EQ(r.registrados, 1);
    EXPECT_TRUE(r.loteAtualizado);
    EXPECT_EQ(texto(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL")
                        .arg(QLatin1String(c.colunaNumero), QLatin1String(c.tabela))),
              QStringLiteral("42"));
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS || '|' || LOTE_OK FROM %1 WHERE ID_LOTE = 9")
                        .arg(QLatin1String(c.tabelaLote))),
              QStringLiteral("PS|-1"));
    EXPECT_EQ(texto(QStringLiteral("SELECT STATUS FROM %1 WHERE ID_LOTE = 10")
                        .arg(QLatin1String(c.tabelaLote))),
              QStringLiteral("EP"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    LoteSemZip,
    testing::Values(
        CasoSemZip{"rasRegistro",
                   1,
                   Nenhum,
                   "UPDATE RAS SET ID_LOTE = 9 WHERE ID_RAS = 'R2'",
                   "RAS",
                   "NR_RAS",
                   &RegistroRetorno::numeroRAS,
                   "RAS_LOTE"},
        // The payment form links every typed protocol through ID_LOTE, whatever its kind.
        CasoSemZip{"rpCancelamento",
                   6,
                   CancRP,
                   "UPDATE RAS_RP SET ID_LOTE = 9",
                   "RAS_RP",
                   "NR_RP",
                   &RegistroRetorno::idPagamento,
                   "RAS_LOTE"},
        CasoSemZip{"rfRetificacao",
                   8,
                   RetifRF,
                   "UPDATE RVS_RF SET ID_LOTE_RETIF = 9",
                   "RVS_RF",
                   "NR_RF",
                   &RegistroRetorno::numeroRF,
                   "RVS_LOTE"},
        CasoSemZip{"rvsAditivo",
                   2,
                   AditivoRVS,
                   "UPDATE RVS_OPERACAO SET ID_LOTE_ADITIVO = 9",
                   "RVS_OPERACAO",
                   "NR_ADITIVO",
                   &RegistroRetorno::numeroRVS,
                   "RVS_LOTE"}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(Retorno, loteSemZipComDuasEntradasSemNomeNaoAdivinha)
{
    executa(QStringLiteral("UPDATE RAS SET ID_LOTE = 9"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (9, 'EP')"));
    RegistroRetorno a = entrada(QStringLiteral("A.xml"), QStringLiteral("PS"));
    a.numeroRAS = QStringLiteral("1");
    RegistroRetorno b = entrada(QStringLiteral("B.xml"), QStringLiteral("PS"));
    b.numeroRAS = QStringLiteral("2");
    const ResultadoRetorno r = gravaRetorno(banco(), pedido(1, TipoLote::Nenhum, {}, 9), {a, b});
    EXPECT_EQ(r.semRegistro, 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS"), QStringLiteral("NR_RAS IS NOT NULL")), 0);
}

// ---------------------------------------------------------------------------------------------
// Refused imports write nothing, not even the entries before the fault.

struct CasoImportacaoRecusada
{
    const char *nome;
    int tipo;
    TipoLote lote;
    QByteArray arquivo; // empty: no file
};

class ImportacaoRecusada : public Retorno,
                           public testing::WithParamInterface<CasoImportacaoRecusada>
{
};

const QByteArray cabeca = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const QByteArray bom = "<arquivo><nomeArquivoXML>RASR1.xml</nomeArquivoXML>"
                       "<numeroRAS>1234567890</numeroRAS>"
                       "<dataGeracaoProtocolo>2015-03-27</dataGeracaoProtocolo>"
                       "<status>PS</status></arquivo>";

TEST_P(ImportacaoRecusada, naoGravaNada)
{
    const CasoImportacaoRecusada &c = GetParam();
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
    executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR2.xml' WHERE ID_RAS = 'R2'"));
    executa(QStringLiteral("UPDATE RAS_OPERACAO SET ARQ_XML_ADITIVO = 'RASR1.xml'"));
    executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ARQ_XML_ADITIVO) "
                           "VALUES ('R2', 1, 'RASR2.xml')"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, LOTE_ADITIVO, STATUS) "
                           "VALUES (7, 'RASA.zip', 'RASA.zip', 'EP')"));
    const QString antes = estados();
    const QString caminho = c.arquivo.isEmpty()
                                ? arquivo(QStringLiteral("Protocolo_RAS/naoexiste.xml"))
                                : escreve(QStringLiteral("Protocolo_RAS/ret.xml"), c.arquivo);
    EXPECT_THROW(
        importaRetorno(banco(), pedido(c.tipo, c.lote, QStringLiteral("RASA.zip"), 0, caminho)),
        Erro);
    EXPECT_EQ(estados(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    ImportacaoRecusada,
    testing::Values(
        CasoImportacaoRecusada{"comDtd",
                               1,
                               Nenhum,
                               cabeca + "<!DOCTYPE r [<!ENTITY x \"RASR1.xml\">]><r>" + bom +
                                   "</r>"},
        CasoImportacaoRecusada{"dataRuimNaSegundaEntrada",
                               1,
                               Nenhum,
                               cabeca + "<r>" + bom +
                                   "<arquivo><nomeArquivoXML>RASR2.xml</nomeArquivoXML>"
                                   "<numeroRAS>1</numeroRAS><dataGeracaoProtocolo>2015-02-30"
                                   "</dataGeracaoProtocolo><status>PS</status></arquivo></r>"},
        CasoImportacaoRecusada{"numeroSemData",
                               1,
                               Nenhum,
                               cabeca + "<r>" + bom +
                                   "<arquivo><nomeArquivoXML>RASR2.xml</nomeArquivoXML>"
                                   "<numeroRAS>1</numeroRAS><status>PS</status></arquivo></r>"},
        // The amendment number column holds three digits: cutting would store a wrong number.
        // The valid entry before it is undone with it.
        CasoImportacaoRecusada{"numeroDeAditivoLongo",
                               1,
                               AditivoRAS,
                               cabeca +
                                   "<r><arquivo><nomeArquivoXML>RASR2.xml</nomeArquivoXML>"
                                   "<numeroRAS>12</numeroRAS><dataGeracaoProtocolo>"
                                   "2015-03-27</dataGeracaoProtocolo><status>PS</status>"
                                   "</arquivo>" +
                                   bom + "</r>"},
        CasoImportacaoRecusada{"loteDeOutroLado", 1, CancRP, cabeca + "<r>" + bom + "</r>"},
        CasoImportacaoRecusada{"tipoSemRetorno", 3, Nenhum, cabeca + "<r>" + bom + "</r>"},
        CasoImportacaoRecusada{"arquivoAusente", 1, Nenhum, QByteArray()}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
