// The decisions of the record batch forms over their list, without a window: what a run of the
// ticked rows holds, the rows handed to the portal, the lookup's records and the manual mark.
#include "batches/nucleo/ListaLote.h"
#include "records/nucleo/ListaMarcada_Regras.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Linha
{
    const char *id;
    QVariant retificacao; // null, 0, -1 or 1
    bool marcada;
    int parte = 1;
};

// The side's batch list; its client company (ADQUIRENTE of a RAS, VENDEDOR of an RVS).
void enche(ClientDataSet &lista, const QList<Linha> &linhas, const LadoLote &lado = ladoRAS())
{
    lista.defineCampos(camposLista(lado.venda ? TipoLista::RVS_XML10 : TipoLista::RAS_XML10));
    lista.criaDataSet();
    for (const Linha &l : linhas) {
        lista.append();
        lista.setValor(lado.chave, QString::fromLatin1(l.id));
        lista.setValor(QStringLiteral("RETIFICACAO"), l.retificacao);
        lista.setValor(QStringLiteral("INCLUIR"), l.marcada);
        lista.setValor(lado.parte.coluna, l.parte);
        lista.setValor(lado.parte.lista, l.parte == 1 ? "CLIENTE BR" : "BETA BR");
        lista.post();
    }
}

struct CasoConteudo
{
    const char *nome;
    QList<Linha> linhas;
    ConteudoExecucao esperado;
};

// Only ticked rows count; a rectification is RETIFICACAO -1 and nothing else (1, 0 and null are
// registrations).
TEST(ListaLote, conteudoDaExecucao)
{
    const QVariant nulo;
    const QList<CasoConteudo> casos{
        {"vazia", {}, ConteudoExecucao::Nada},
        {"nada marcado", {{"A", nulo, false}, {"B", -1, false}}, ConteudoExecucao::Nada},
        {"registros",
         {{"A", nulo, true}, {"B", 0, true}, {"C", 1, true}},
         ConteudoExecucao::Registro},
        {"retificacao", {{"A", -1, true}, {"B", nulo, false}}, ConteudoExecucao::Retificacao},
        {"misto", {{"A", -1, true}, {"B", 0, true}}, ConteudoExecucao::Misto},
        {"misto com nulo", {{"A", nulo, true}, {"B", -1, true}}, ConteudoExecucao::Misto},
    };
    for (const CasoConteudo &c : casos) {
        SCOPED_TRACE(c.nome);
        ClientDataSet lista(QStringLiteral("cdsRAS"));
        enche(lista, c.linhas);
        EXPECT_EQ(conteudoExecucao(lista, QStringLiteral("INCLUIR")), c.esperado);
    }
}

// The legend "RAS a Registrar" takes neither -1 nor 1; the other legend only -1.
TEST(ListaLote, linhasDasLegendas)
{
    ClientDataSet lista(QStringLiteral("cdsRAS"));
    enche(lista, {{"A", QVariant(), false}, {"B", 0, false}, {"C", -1, false}, {"D", 1, false}});
    QList<bool> registrar, retificar;
    for (int i = 0; i < lista.recordCount(); ++i) {
        registrar << linhaARegistrar(lista, i);
        retificar << linhaDeRetificacao(lista, i);
    }
    EXPECT_EQ(registrar, QList<bool>({true, true, false, false}));
    EXPECT_EQ(retificar, QList<bool>({false, false, true, false}));
}

// The run gets every row in list order with its client company; the keys are trimmed.
TEST(ListaLote, linhasDaExecucao)
{
    ClientDataSet lista(QStringLiteral("cdsRAS"));
    enche(lista, {{" A1 ", QVariant(), true, 1}, {"B1", QVariant(), false, 3}});
    const QList<LinhaExecucao> l = linhasExecucao(lista, ladoRAS(), QStringLiteral("INCLUIR"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].chave, QVariantList({"A1"}));
    EXPECT_EQ(l[0].chaveParte.toInt(), 1);
    EXPECT_EQ(l[0].nomeParte, "CLIENTE BR");
    EXPECT_TRUE(l[0].marcada);
    EXPECT_EQ(l[1].chaveParte.toInt(), 3);
    EXPECT_FALSE(l[1].marcada);
}

// Each row carries its batch keys as the list read them, so that a run can tell a row another
// run put in a batch meanwhile.
TEST(ListaLote, linhasDaExecucaoLevamOsLotesLidos)
{
    ClientDataSet lista(QStringLiteral("cdsRAS"));
    enche(lista, {{"A1", QVariant(), true}, {"B1", -1, true}});
    lista.setLinha(1);
    lista.edit();
    lista.setValor(QStringLiteral("ID_LOTE"), 5);
    lista.setValor(QStringLiteral("ID_LOTE_RETIF"), 9);
    lista.post();
    const QList<LinhaExecucao> l = linhasExecucao(lista, ladoRAS(), QStringLiteral("INCLUIR"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].lotesLidos.keys().size(), 2);
    EXPECT_TRUE(l[0].lotesLidos.value(QStringLiteral("ID_LOTE"), 1).isNull());
    EXPECT_TRUE(l[0].lotesLidos.value(QStringLiteral("ID_LOTE_RETIF"), 1).isNull());
    EXPECT_EQ(l[1].lotesLidos.value(QStringLiteral("ID_LOTE")).toInt(), 5);
    EXPECT_EQ(l[1].lotesLidos.value(QStringLiteral("ID_LOTE_RETIF")).toInt(), 9);
}

// The batch list's order: registrations (RETIFICACAO empty, 0 or 1) before the waiting
// rectifications, and one client company's rows together within each kind, also when two
// companies share a name and their keys differ in digits (9 and 10).
TEST(ListaLote, ordemDaLista)
{
    ClientDataSet lista(QStringLiteral("cdsRAS"));
    enche(lista,
          {{"E", 1, false, 1},
           {"D", QVariant(), false, 10},
           {"C", QVariant(), false, 9},
           {"B", -1, false, 1},
           {"A", 0, false, 9},
           {"F", QVariant(), false, 10}});
    // The same name for the companies 9 and 10.
    for (int i = 0; i < lista.recordCount(); ++i) {
        lista.setLinha(i);
        lista.edit();
        lista.setValor(QStringLiteral("ADQUIRENTE"), QStringLiteral("HOMONIMA"));
        lista.post();
    }
    const auto ids = [&] {
        QStringList r;
        for (int i = 0; i < lista.recordCount(); ++i)
            r << lista.valorEm(i, lista.indiceCampo("ID_RAS")).toString();
        return r;
    };
    // By the columns alone: an empty mark first, then -1, 0 and 1, numbers by value.
    ordenaLista(lista, {"RETIFICACAO", "ID_ADQUIRENTE", "ID_RAS"});
    EXPECT_EQ(ids(), QStringList({"C", "D", "F", "B", "A", "E"}));
    // As the batch form orders it.
    ordenaLista(lista, {"ADQUIRENTE", "ID_ADQUIRENTE", "ID_RAS"}, [&](int linha) {
        return linhaDeRetificacao(lista, linha) ? 1 : 0;
    });
    EXPECT_EQ(ids(), QStringList({"E", "A", "C", "D", "F", "B"}));
    EXPECT_EQ(lista.linha(), 0);

    // Ticking by a test: the others are unticked.
    marcaSe(lista, QStringLiteral("INCLUIR"), [&](int linha) { return linha % 2 == 0; });
    EXPECT_EQ(contaMarcadas(lista, QStringLiteral("INCLUIR")), 3);
    EXPECT_EQ(valoresMarcados(lista, QStringLiteral("ID_RAS"), QStringLiteral("INCLUIR")),
              QStringList({"E", "C", "F"}));
}

TEST(ListaLote, dataDaRetificacaoManual)
{
    const QList<std::pair<const char *, QDate>> casos{
        {"13/12/2026", QDate(2026, 12, 13)},
        {" 01/02/2026 ", QDate(2026, 2, 1)},
        {"31/02/2026", QDate()},
        {"2026-12-13", QDate()},
        {"", QDate()},
        {"amanhã", QDate()},
    };
    for (const auto &[texto, data] : casos) {
        SCOPED_TRACE(texto);
        const std::optional<QDate> d = dataRetificacaoManual(QString::fromUtf8(texto));
        EXPECT_EQ(d.has_value(), data.isValid());
        if (d) {
            EXPECT_EQ(*d, data);
        }
    }
}

// The client company of each record is the side's own party (the acquirer of a RAS, the seller
// of an RVS); statements are written with {reg} {chave} {parte} {nr} and {S}.
class ListaLoteBanco : public TesteBanco, public testing::WithParamInterface<const LadoLote *>
{
protected:
    const LadoLote &lado() const { return *GetParam(); }
    QString doLado(QString t) const
    {
        const QList<QPair<QString, QString>> trocas{{"{reg}", lado().registro},
                                                    {"{chave}", lado().chave},
                                                    {"{parte}", lado().parte.coluna},
                                                    {"{nr}", lado().numero},
                                                    {"{S}", lado().sigla}};
        for (const auto &[de, para] : trocas)
            t.replace(de, para);
        return t;
    }
    void SetUp() override
    {
        TesteBanco::SetUp();
        sessao() = Sessao{};
        sessao().sUsuario = QStringLiteral("MARIA");
        for (const char *sql : {
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (1, "
                 "' 12345678000199 ', 'CLIENTE BR')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (3, "
                 "'98765432100', 'BETA BR')",
                 "INSERT INTO {reg} ({chave}, {parte}) VALUES ('A1', 1)",
                 "INSERT INTO {reg} ({chave}, {parte}, {nr}) VALUES ('A2', 1, '')",
                 "INSERT INTO {reg} ({chave}, {parte}, {nr}, RETIFICACAO) VALUES ('R1', 3, "
                 "' 26123456 ', -1)",
                 "INSERT INTO {reg} ({chave}, {parte}, {nr}, RETIFICACAO, DATA_RETIFICACAO) "
                 "VALUES ('R2', 1, '2600000001', -1, '2026-11-01')",
                 "INSERT INTO {reg} ({chave}, {parte}, {nr}, RETIFICACAO) VALUES ('N1', 1, "
                 "'2600000002', 1)",
             })
            executa(doLado(QLatin1String(sql)));
    }
    void TearDown() override
    {
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }
    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        return c.escalar().toString();
    }
};

// Each ticked row, read again: kind 10 (11 on the sale side) with the client company's CNPJ,
// kind 14 (15) with the registry number too; a record deleted meanwhile and the unticked rows
// are left out.
TEST_P(ListaLoteBanco, pedidosAoPortal)
{
    ClientDataSet lista(QStringLiteral("cdsLista"));
    enche(lista,
          {{"A1", QVariant(), true, 1},
           {"A2", 0, false, 1},
           {"R1", -1, true, 3},
           {"SUMIU", QVariant(), true, 1}},
          lado());
    const QList<PedidoRegistroPortal> p =
        pedidosRegistroPortal(banco(), lado(), lista, QStringLiteral("INCLUIR"));
    const int venda = lado().venda ? 1 : 0;
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].nTipoAcao, 10 + venda);
    EXPECT_EQ(p[0].id, "A1");
    EXPECT_FALSE(p[0].retificacao);
    EXPECT_EQ(p[0].cnpjCpf, "12345678000199");
    EXPECT_EQ(p[1].nTipoAcao, 14 + venda);
    EXPECT_EQ(p[1].id, "R1");
    EXPECT_EQ(p[1].numero, "26123456");
    EXPECT_EQ(p[1].cnpjCpf, "98765432100");
    EXPECT_TRUE(p[1].retificacao);
}

// The lookup offers the records without a number (null or empty) and those waiting for a
// rectification that has no date yet.
TEST_P(ListaLoteBanco, condicaoDaPesquisa)
{
    const CondicaoSql c = condicaoPesquisaLote(lado());
    Consulta q(banco(),
               doLado("SELECT LIST({chave}, ',') FROM (SELECT {chave} FROM {reg} WHERE ") +
                   c.texto + doLado(" ORDER BY {chave})"));
    for (auto i = c.params.cbegin(); i != c.params.cend(); ++i)
        q.bind(i.key(), i.value());
    EXPECT_EQ(q.escalar().toString(), "A1,A2,R1");
}

// The mark by hand: RETIFICACAO 1 and the typed date, nothing else, and the audit row with the
// date in the action; a record that is gone writes nothing.
TEST_P(ListaLoteBanco, retificacaoManual)
{
    executa(doLado("UPDATE {reg} SET ID_LOTE_RETIF = 7 WHERE {chave} = 'R1'"));
    EXPECT_TRUE(marcaRetificacaoManual(banco(),
                                       lado(),
                                       QStringLiteral(" R1 "),
                                       QDate(2026, 12, 10),
                                       QStringLiteral("Retificação Manual de RAS em ")));
    EXPECT_EQ(valor(doLado("SELECT RETIFICACAO || ' ' || DATA_RETIFICACAO || ' ' || ID_LOTE_RETIF "
                           "|| ' ' || {nr} FROM {reg} WHERE {chave} = 'R1'")),
              "1 2026-12-10 7  26123456 ");
    EXPECT_EQ(valor("SELECT TIPO_PROC || '|' || ID_PROC || '|' || ACAO || '|' || USUARIO FROM "
                    "LOG"),
              doLado("{S}|R1|Retificação Manual de RAS em 10/12/2026|MARIA"));

    EXPECT_FALSE(marcaRetificacaoManual(banco(),
                                        lado(),
                                        QStringLiteral("SUMIU"),
                                        QDate(2026, 12, 10),
                                        QStringLiteral("Retificação Manual de RAS em ")));
    EXPECT_EQ(contaLinhas("LOG"), 1);
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         ListaLoteBanco,
                         testing::Values(&ladoRAS(), &ladoRVS()),
                         [](const auto &i) { return i.param->sigla.toStdString(); });

} // namespace
