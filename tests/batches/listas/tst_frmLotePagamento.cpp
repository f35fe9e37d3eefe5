// The payment (RP) and invoicing (RF) batch forms as the user works them, offscreen: opened
// through the launcher, one row per payment filled by the selection filter, the three kinds with
// their legends and colours, the runs they refuse and the runs they hand to the generator, the
// payments handed to the portal, and the manual cancellation and rectification marks. The side's
// names are written with {reg}, {chave}, {parte}, {contra}, {nr}, {pag}, {idpag}, {nrpag},
// {datapag}, {S} and {P}.
#include "batches/listas/uRAS_RP_XML10.h"
#include "batches/listas/uRVS_RF_XML10.h"
#include "batches/nucleo/ArquivoPagamento.h"
#include "batches/nucleo/ListaPagamento.h"
#include "batches/nucleo/NomesLote.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "tests/base/filtro/AtendeFiltro.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/listas/ApoioFormLote.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct LadoPagamento
{
    const char *nome;
    const LadoLote &(*lado)();
    std::function<FormLotePagamento *()> cria;
    const char *chaveForm;
    std::vector<const char *> itensMenu;
    int permissao;
    const char *tituloData;
    int tipoRegistro; // "&Registrar" of a registration; a rectification and a cancellation
    int tipoRetificacao;
    int tipoCancelamento;
    const char *unidadeCancelamento; // ERRO.LOG of a failed manual mark
    const char *unidadeRetificacao;
};
void PrintTo(const LadoPagamento &l, std::ostream *os)
{
    *os << l.nome;
}

const LadoPagamento kRP{"RP",
                        &ladoRAS,
                        [] { return new TfrmRAS_RP_XML10; },
                        "TfrmRAS_RP_XML10",
                        {"RAS_RPGerarArquivoXML1", "GerarLoteRPRAS1"},
                        25,
                        "Data Pagto.",
                        12,
                        20,
                        22,
                        "uRAS_RP_XML10",
                        "uRAS_RP_XML10"};
const LadoPagamento kRF{"RF",
                        &ladoRVS,
                        [] { return new TfrmRVS_RF_XML10; },
                        "TfrmRVS_RF_XML10",
                        {"GerarArquivodeLoteRFRVS1", "GerarLoteRFRVS1"},
                        47,
                        "Data Fatura",
                        13,
                        21,
                        23,
                        "uRVS_RF_XML",
                        "uRVS_RF_XML10"};

const QColor Roxo(0x80, 0x00, 0x80);

class FormLotePagamentoTeste : public TesteFormLote,
                               public testing::WithParamInterface<LadoPagamento>
{
protected:
    const LadoLote &lado() const override { return GetParam().lado(); }
    QString chaveForm() const override { return QLatin1String(GetParam().chaveForm); }

    void SetUp() override
    {
        TesteFormLote::SetUp();
        // Two client companies share one name (1 and 3); ALFA BR sorts before them.
        for (const char *sql : {
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (3, 1, "
                 "'98765432000155', 'CLIENTE BR')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (4, 1, "
                 "'11111111000111', 'ALFA BR')",
             })
            executa(QLatin1String(sql));
        registro("A1", 4, "'2600000001'");
        registro("R1", 1, "'2612345678'");
        registro("R3", 3, "'2600000003'");
        registro("R5", 1, "'2600000005'");
        registro("N1", 1, "NULL");
        // A1: P1 to register, P2 to cancel. R1: P1 to register, P2 to rectify, P3 to cancel, P4
        // registered long ago (not listed). R5/P1 and R3/P1 to register (R5/P1 once rectified
        // before it was ever registered: blue, but outside its legend). N1 has no registry
        // number: its payment is not listed.
        pagamento("A1", "P1", "NULL", "NULL", "NULL");
        pagamento("A1", "P2", "'261000000002'", "-1", "NULL");
        pagamento("R1", "P1", "NULL", "NULL", "NULL");
        pagamento("R1", "P2", "'261234567890'", "0", "-1");
        pagamento("R1", "P3", "'261234567891'", "-1", "0");
        pagamento("R1", "P4", "'261234567892'", "0", "0");
        pagamento("R5", "P1", "NULL", "0", "1");
        pagamento("R3", "P1", "NULL", "NULL", "NULL");
        pagamento("N1", "P1", "NULL", "NULL", "NULL");
    }
    void registro(const char *id, int parte, const char *nr)
    {
        executaNoLado(QStringLiteral("INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, "
                                     "{contra}, ID_MOEDA, VR_TOTAL, {nr}) VALUES "
                                     "('%1', 'REF-%1', 0, %2, 2, '220', 100, %3)")
                          .arg(QLatin1String(id))
                          .arg(parte)
                          .arg(QLatin1String(nr)));
    }
    // A registered payment came in a registration batch (ID_LOTE 40, no row: never retained).
    void pagamento(
        const char *id, const char *pag, const char *nr, const char *cancelado, const char *retif)
    {
        executaNoLado(QStringLiteral("INSERT INTO {pag} ({chave}, {idpag}, DOCUMENTO, {datapag}, "
                                     "{nrpag}, CANCELADO, RETIFICACAO, ID_LOTE, INCLUSAO) VALUES "
                                     "('%1', '%2', 'DOC %1 %2', '2026-03-10', %3, %4, %5, %6, "
                                     "'2026-03-10')")
                          .arg(QLatin1String(id),
                               QLatin1String(pag),
                               QLatin1String(nr),
                               QLatin1String(cancelado),
                               QLatin1String(retif),
                               QLatin1String(QByteArray(nr) == "NULL" ? "NULL" : "40")));
    }

    // The form made as the launcher makes it, shown, its list filled by the filter.
    std::unique_ptr<FormLotePagamento> abre() { return abreForm(GetParam().cria()); }

    QLabel *legenda(FormListaMarcada &f, const char *kind) const
    {
        return f.findChild<QLabel *>("lb" + lado().siglaPagamento + '_' + QLatin1String(kind));
    }
    // The rows as "ID_RAS/ID_RP", in list order.
    QStringList linhas(FormListaMarcada &f, bool soMarcadas = false) const
    {
        return linhasDaLista(f, lado().chavePagamento, soMarcadas);
    }
    int linhaDe(FormListaMarcada &f, const QString &chave) const
    {
        return linhas(f).indexOf(chave);
    }
    void marca(FormListaMarcada &f, const QStringList &chaves) const
    {
        for (const QString &c : chaves) {
            ASSERT_GE(linhaDe(f, c), 0) << c.toStdString();
            f.alternaLinha(linhaDe(f, c));
        }
    }
};

// One row per listed payment: cancellations, rectifications, registrations, each by the client
// company's name, then its key, then record; the titles, the number masks, the colours of the
// three kinds; the legends tick their kind only; F2 and Insert do nothing.
TEST_P(FormLotePagamentoTeste, listaOrdemTitulosCoresELegendas)
{
    auto f = abre();
    EXPECT_EQ(linhas(*f),
              QStringList({"A1/P2", "R1/P3", "R1/P2", "A1/P1", "R1/P1", "R5/P1", "R3/P1"}));
    const ModeloListaMarcada &m = f->modelo();
    QStringList titulos;
    QTableView *g = grade(*f);
    for (int v = 0; v < m.columnCount(); ++v) {
        const int c = g->horizontalHeader()->logicalIndex(v);
        if (!g->isColumnHidden(c))
            titulos << m.headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titulos,
              QStringList({"Referência do " + lado().sigla,
                           "Referência Cliente",
                           "Número do " + lado().sigla,
                           lado().parte.titulo,
                           "Documento",
                           GetParam().tituloData,
                           "Nº Reg. " + lado().siglaPagamento,
                           "Incluir?"}));
    const auto texto = [&](const char *linha, const QString &coluna) {
        return m.index(linhaDe(*f, linha), f->lista().indiceCampo(coluna)).data().toString();
    };
    EXPECT_EQ(texto("R1/P2", lado().numero), "26/12345678");
    EXPECT_EQ(texto("R1/P2", lado().numeroPagamento), "26/1234567890");
    EXPECT_EQ(texto("R1/P2", lado().parte.lista), "CLIENTE BR");
    EXPECT_EQ(texto("R1/P2", "DOCUMENTO"), "DOC R1 P2");
    const int id = f->lista().indiceCampo(lado().chave);
    const auto cor = [&](const char *linha) {
        return m.index(linhaDe(*f, linha), id).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(cor("R1/P3"), QColor(Qt::red));
    EXPECT_EQ(cor("R1/P2"), Roxo);
    EXPECT_EQ(cor("R1/P1"), QColor(Qt::blue));
    EXPECT_EQ(cor("R5/P1"), QColor(Qt::blue));
    const auto corLegenda = [&](const char *kind) {
        QLabel *l = legenda(*f, kind);
        EXPECT_TRUE(l && l->font().bold());
        return l ? l->palette().color(QPalette::WindowText) : QColor();
    };
    EXPECT_EQ(corLegenda("Registrar"), QColor(Qt::blue));
    EXPECT_EQ(corLegenda("Retificar"), Roxo);
    EXPECT_EQ(corLegenda("Cancelar"), QColor(Qt::red));

    QTest::mouseDClick(legenda(*f, "Registrar"), Qt::LeftButton);
    EXPECT_EQ(linhas(*f, true), QStringList({"A1/P1", "R1/P1", "R3/P1"}));
    EXPECT_EQ(contador(*f), "3");
    QTest::mouseDClick(legenda(*f, "Retificar"), Qt::LeftButton);
    EXPECT_EQ(linhas(*f, true), QStringList({"R1/P2"}));
    QTest::mouseDClick(legenda(*f, "Cancelar"), Qt::LeftButton);
    EXPECT_EQ(linhas(*f, true), QStringList({"A1/P2", "R1/P3"}));
    QTest::keyClick(grade(*f), Qt::Key_F2);
    QTest::keyClick(grade(*f), Qt::Key_Insert);
    EXPECT_EQ(linhas(*f, true), QStringList({"A1/P2", "R1/P3"}));
    EXPECT_EQ(linhas(*f).size(), 7);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(contador(*f), "2");
}

// The rows a run is given keep one client company's payments together: two companies of one name
// are two groups, each its own batch with its own CNPJ/CPF.
TEST_P(FormLotePagamentoTeste, duasEmpresasDeUmNomeSaoDoisLotes)
{
    auto f = abre();
    marca(*f, {"R1/P1", "R5/P1", "R3/P1"});
    const QList<LinhaExecucao> l =
        linhasExecucaoPagamento(f->lista(), lado(), QStringLiteral("INCLUIR"));
    QStringList partes;
    for (const LinhaExecucao &e : l)
        if (e.marcada)
            partes << e.nomeParte + ':' + e.chaveParte.toString() + ':' +
                          e.chave.value(0).toString() + '/' + e.chave.value(1).toString();
    EXPECT_EQ(partes,
              QStringList({"CLIENTE BR:1:R1/P1", "CLIENTE BR:1:R5/P1", "CLIENTE BR:3:R3/P1"}));

    // A generator that writes a bare file the registry accepts per payment: the run makes one
    // batch per group.
    const DefinicaoArquivo &d = definicaoArquivo(tipoArquivoPagamento(lado(), Movimento::Registro));
    f->defineGerador([&](const LadoLote &, Movimento) -> GeradorRegistro {
        return [&](QSqlDatabase, const LinhaExecucao &linha) {
            const bool v = lado().venda;
            DocumentoXml doc(d.raiz, d.esquema);
            ElementoXml &raiz = *doc.raiz;
            raiz.define(v ? "NumeroRVSEmpresa" : "NumeroRASEmpresa",
                        linha.chave.value(0).toString());
            raiz.define(v ? "IdFaturaEmpresa" : "IdPagamentoEmpresa",
                        linha.chave.value(1).toString());
            raiz.define(v ? "NumeroFatura" : "NumeroPagamento", "NF1");
            raiz.define(v ? "DataFatura" : "DataPagamento", "2026-03-01");
            ElementoXml &item = raiz.adiciona(v ? "ItemFatura" : "ItemPagamento");
            item.define(v ? "IdItemFaturaEmpresa" : "IdItemPagamentoEmpresa", "1");
            item.define("NumeroOperacaoEmpresa", "1");
            item.define(v ? "ValorFaturado" : "ValorPago", "10");
            ResultadoRegistro r;
            r.arquivo.emplace(std::move(doc));
            r.arquivo->chaveNome =
                linha.chave.value(0).toString() + linha.chave.value(1).toString();
            return r;
        };
    });
    roteiro.respostas << 0; // "&OK"
    AtendeFiltro atende;
    f->btnGerarXMLClick();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith("Arquivo(s) de Lote "));
    EXPECT_EQ(contaLinhas(lado().lote), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM {S}_LOTE WHERE LOTE_{P} IS NOT NULL"), "2");
}

// "&Gerar Lote": two kinds ticked together are refused with the ticks kept; nothing ticked
// writes nothing and says nothing; one kind goes to that kind's generator with the ticked rows
// in list order, keyed by record and payment, and the list is selected again without the dialog.
TEST_P(FormLotePagamentoTeste, gerarLote)
{
    auto f = abre();
    QList<Movimento> movimentos;
    QList<QVariantList> gerados;
    f->defineGerador([&](const LadoLote &l, Movimento m) -> GeradorRegistro {
        EXPECT_EQ(&l, &lado());
        movimentos << m;
        return [&](QSqlDatabase, const LinhaExecucao &linha) {
            gerados << linha.chave;
            return ResultadoRegistro{};
        };
    });

    AtendeFiltro atende;
    f->btnGerarXMLClick();
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_TRUE(gerados.isEmpty());
    EXPECT_EQ(contaLinhas(lado().lote), 0);

    const QString misto = "Por favor selecione " + lado().siglaPagamento +
                          "s para Registro e\rCancelamento ou Retificação em Lotes diferentes!";
    for (const QStringList &par : {QStringList{"R1/P1", "R1/P3"},
                                   QStringList{"R1/P2", "R1/P1"},
                                   QStringList{"R1/P3", "R1/P2"}}) {
        SCOPED_TRACE(par.join(' ').toStdString());
        roteiro.vistas.clear();
        f->desmarcaTodos();
        marca(*f, par);
        f->btnGerarXMLClick();
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].texto, misto);
        EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
        EXPECT_EQ(linhas(*f, true).size(), 2);
        EXPECT_EQ(contador(*f), "2");
        EXPECT_TRUE(gerados.isEmpty());
    }
    roteiro.vistas.clear();

    struct Caso
    {
        QStringList marcadas;
        Movimento movimento;
        QList<QVariantList> chaves;
    };
    for (const Caso &c :
         {Caso{{"R3/P1", "A1/P1", "R1/P1"},
               Movimento::Registro,
               {{"A1", "P1"}, {"R1", "P1"}, {"R3", "P1"}}},
          Caso{{"R1/P2"}, Movimento::Retificacao, {{"R1", "P2"}}},
          Caso{{"R1/P3", "A1/P2"}, Movimento::Cancelamento, {{"A1", "P2"}, {"R1", "P3"}}}}) {
        movimentos.clear();
        gerados.clear();
        f->desmarcaTodos();
        marca(*f, c.marcadas);
        f->btnGerarXMLClick();
        EXPECT_EQ(movimentos, QList<Movimento>({c.movimento}));
        EXPECT_EQ(gerados, c.chaves);
        EXPECT_TRUE(linhas(*f, true).isEmpty());
        EXPECT_EQ(contador(*f), "0");
    }
    EXPECT_EQ(atende.vezes, 0);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(contaLinhas(lado().lote), 0);
}

// The form's own cancellation run over two payments of two client companies: one batch each,
// accepted by the registry's layout, each payment stamped with its batch and file; the end box
// is shown once and the list selected again.
TEST_P(FormLotePagamentoTeste, gerarLoteDeCancelamentoGrava)
{
    auto f = abre();
    marca(*f, {"A1/P2", "R1/P3"});
    roteiro.respostas << 0; // "&OK"
    AtendeFiltro atende;
    f->btnGerarXMLClick();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith("Arquivo(s) de Lote "));
    EXPECT_EQ(atende.vezes, 0);
    EXPECT_EQ(contaLinhas(lado().lote), 2);
    const QDir pasta(pastaArquivosLote(lado().venda));
    const QStringList zips = pasta.entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(zips.size(), 2);
    for (const QString &z : zips) {
        SCOPED_TRACE(z.toStdString());
        EXPECT_TRUE(z.startsWith(lado().siglaPagamento + "CAN"));
        EXPECT_TRUE(zipLoteAceito(pasta.filePath(z), {}));
    }
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT ID_LOTE_CANC) FROM {pag} WHERE ARQ_XML_CANC IS NOT "
                    "NULL AND DH_XML_CANCELAMENTO IS NOT NULL"),
              "2");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM {pag} WHERE ID_LOTE_CANC IS NOT NULL AND NOT "
                    "({chave} = 'A1' AND {idpag} = 'P2' OR {chave} = 'R1' AND {idpag} = 'P3')"),
              "0");
    EXPECT_TRUE(linhas(*f, true).isEmpty());
}

// The payments "&Registrar" hands to the portal: the ticked rows in list order, the three kinds
// by side and by row, the record's number read again; a payment gone since the list was made is
// left out. Answered "Não": nothing is sent and the list is selected again.
TEST_P(FormLotePagamentoTeste, pedidosDoRegistrar)
{
    auto f = abre();
    marca(*f, {"R1/P1", "R1/P2", "R1/P3", "A1/P1"});
    executaNoLado("DELETE FROM {pag} WHERE {chave} = 'A1' AND {idpag} = 'P1'");
    const QList<PedidoPagamentoPortal> p =
        pedidosPagamentoPortal(banco(), lado(), f->lista(), QStringLiteral("INCLUIR"));
    QStringList vistos;
    for (const PedidoPagamentoPortal &e : p)
        vistos << QStringLiteral("%1 %2 %3 %4").arg(e.nTipoAcao).arg(e.id, e.numero, e.pagamento);
    const LadoPagamento &s = GetParam();
    EXPECT_EQ(vistos,
              QStringList({QString::number(s.tipoCancelamento) + " R1 2612345678 P3",
                           QString::number(s.tipoRetificacao) + " R1 2612345678 P2",
                           QString::number(s.tipoRegistro) + " R1 2612345678 P1"}));
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].movimento, Movimento::Cancelamento);
    EXPECT_EQ(p[1].movimento, Movimento::Retificacao);
    EXPECT_EQ(p[2].movimento, Movimento::Registro);

    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
    AtendeFiltro atende;
    f->btnRegistrarClick();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              "Enviar o(s) " + lado().siglaPagamento +
                  "(s) selecionado(s) para registro \rvia preenchimento no site?");
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Pergunta);
    EXPECT_EQ(contador(*f), "0");
    EXPECT_EQ(atende.vezes, 0);
    EXPECT_EQ(linhas(*f), QStringList({"A1/P2", "R1/P3", "R1/P2", "R1/P1", "R5/P1", "R3/P1"}));
}

// The counter tells the ticked rows the grid shows behind a run's boxes and after the list is
// selected again (by the run, whose uploaded payments leave it, and by F5), in the window the
// menu opens.
TEST_P(FormLotePagamentoTeste, contadorContaOQueAGradeMostra)
{
    RestauraAmbiente restaura;
    MensagensOlhadas mensagens;
    ambiente().mensagens = &mensagens;
    FormLoteBase *f = abrePeloMenu();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->lista().recordCount(), 7);
    const QList<PassoContador> passos{
        {"Marcar Todos, lote misto recusado",
         clica("btnMarcar"),
         clica("btnGerarXML"),
         {},
         {"7/7/7"},
         "7/7/7"},
        {"legenda, lote de cancelamento gerado e enviado",
         [this](FormLoteBase &form) {
             clica("btnDesmarcar")(form);
             QTest::mouseDClick(legenda(form, "Cancelar"), Qt::LeftButton);
         },
         clica("btnGerarXML"),
         {0},
         {"7/2/2"},
         "5/0/0",
         [this](FormLoteBase &) {
             enviaLotes();
         }},
        {"cliques, F5",
         [this](FormLoteBase &form) {
             clicaLinha(form, linhaDe(form, "A1/P1"));
             clicaLinha(form, linhaDe(form, "R3/P1"));
         },
         [](FormLoteBase &form) {
             AtendeFiltro atende;
             QTest::keyClick(grade(form), Qt::Key_F5);
         },
         {},
         {},
         "5/0/0"},
    };
    percorre(*f, mensagens, passos);
}

struct CasoManual
{
    const char *nome;
    const char *linha;
    QVariant resposta;    // the text typed; invalid: cancelled
    const char *pergunta; // the date box's prompt; null: no box
    const char *estado;   // of R1's P2 and P3 afterwards
    QString log;          // the audit row; empty: none
    QString mensagem;     // shown after the box
};

// "Retif. Manual" on the current row: a cancellation (rectification) with a date accepted marks
// that payment alone, writes the audit row with it and takes the row out of the list; cancelled
// or a text that is no date writes nothing; a registration row asks nothing.
TEST_P(FormLotePagamentoTeste, retificacaoManual)
{
    RestauraAmbiente restaura;
    ambiente().relogio = [] {
        return QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    };
    const QString antes = "P2:0 - -1 - 40,P3:-1 - 0 - 40";
    const QString P = lado().siglaPagamento;
    const QList<CasoManual> casos{
        {"cancelamento",
         "R1/P3",
         QStringLiteral("10/12/2026"),
         "Data do Cancelamento:",
         "P2:0 - -1 - 40,P3:1 2026-12-10 0 - 40",
         P + "|R1 - P3|Cancelamento de " + P + " em 10/12/2026",
         {}},
        {"cancelamento desistido", "R1/P3", QVariant(), "Data do Cancelamento:", nullptr, {}, {}},
        {"retificação",
         "R1/P2",
         QStringLiteral("11/12/2026"),
         "Data da Retificação:",
         "P2:0 - 1 2026-12-11 40,P3:-1 - 0 - 40",
         P + "|R1 - P2|Retificação de " + P + " em 11/12/2026",
         {}},
        {"retificação desistida", "R1/P2", QVariant(), "Data da Retificação:", nullptr, {}, {}},
        {"não é data",
         "R1/P3",
         QStringLiteral("31/02/2026"),
         "Data do Cancelamento:",
         nullptr,
         {},
         QStringLiteral("Data inválida, por favor faça a correção.")},
        {"registro", "R1/P1", QStringLiteral("10/12/2026"), nullptr, nullptr, {}, {}},
    };
    for (const CasoManual &c : casos) {
        SCOPED_TRACE(c.nome);
        executaNoLado("UPDATE {pag} SET CANCELADO = 0, DATA_CANCELAMENTO = NULL, RETIFICACAO = "
                      "-1, DATA_RETIFICACAO = NULL WHERE {chave} = 'R1' AND {idpag} = 'P2'");
        executaNoLado("UPDATE {pag} SET CANCELADO = -1, DATA_CANCELAMENTO = NULL, RETIFICACAO = "
                      "0, DATA_RETIFICACAO = NULL WHERE {chave} = 'R1' AND {idpag} = 'P3'");
        executa("DELETE FROM LOG");
        roteiro.vistas.clear();
        auto f = abre();
        f->alternaLinha(linhaDe(*f, c.linha));
        f->lista().setLinha(linhaDe(*f, c.linha));
        roteiro.respostas = {c.resposta};
        f->RetifManual1Click();
        if (c.pergunta) {
            ASSERT_GE(roteiro.vistas.size(), 1);
            EXPECT_EQ(roteiro.vistas[0].tipo, "entrada");
            EXPECT_EQ(roteiro.vistas[0].texto, QString::fromUtf8(c.pergunta));
        } else {
            EXPECT_TRUE(roteiro.vistas.isEmpty());
            roteiro.respostas.clear();
        }
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(roteiro.textos().last(), c.mensagem);
        }
        EXPECT_EQ(valor("SELECT LIST({idpag} || ':' || CANCELADO || ' ' || "
                        "COALESCE(DATA_CANCELAMENTO, '-') || ' ' || RETIFICACAO || ' ' || "
                        "COALESCE(DATA_RETIFICACAO, '-') || ' ' || ID_LOTE, ',') FROM (SELECT * "
                        "FROM {pag} WHERE {chave} = 'R1' AND {idpag} IN ('P2', 'P3') ORDER BY "
                        "{idpag})"),
                  c.estado ? QString::fromUtf8(c.estado) : antes);
        EXPECT_EQ(contaLinhas("LOG"), c.log.isEmpty() ? 0 : 1);
        if (!c.log.isEmpty()) {
            EXPECT_EQ(valor("SELECT TIPO_PROC || '|' || ID_PROC || '|' || ACAO FROM LOG"), c.log);
        }
        EXPECT_EQ(linhaDe(*f, c.linha) >= 0, c.log.isEmpty());
        EXPECT_EQ(linhas(*f).size(), c.log.isEmpty() ? 7 : 6);
        EXPECT_EQ(contador(*f), c.log.isEmpty() ? "1" : "0");
        f->close();
    }
}

// A manual mark that fails: the box of its kind with the support lines and the error, the line
// in ERRO.LOG under the kind's unit, nothing marked and the row still listed.
TEST_P(FormLotePagamentoTeste, retificacaoManualComFalha)
{
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    executa("CREATE TRIGGER LOG_FALHA FOR LOG BEFORE INSERT AS BEGIN EXCEPTION FALHA_TESTE; END");
    const QString P = lado().siglaPagamento;
    struct Caso
    {
        const char *linha;
        QString texto;
        QString unidade;
    };
    for (const Caso &c : {Caso{"R1/P3",
                               "OCORREU UM ERRO AO RETIFICAR MANUALMENTE O CANCELAMENTO DO " + P,
                               QLatin1String(GetParam().unidadeCancelamento)},
                          Caso{"R1/P2",
                               "OCORREU UM ERRO AO RETIFICAR MANUALMENTE O " + P,
                               QLatin1String(GetParam().unidadeRetificacao)}}) {
        SCOPED_TRACE(c.linha);
        QFile::remove(arquivo("ERRO.LOG"));
        roteiro.vistas.clear();
        auto f = abre();
        f->lista().setLinha(linhaDe(*f, c.linha));
        roteiro.respostas = {QStringLiteral("10/12/2026")};
        f->RetifManual1Click();
        ASSERT_EQ(roteiro.vistas.size(), 2);
        EXPECT_EQ(roteiro.vistas[1].tipo, "erro");
        EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(
            c.texto + "\rPor favor entre em contato com o suporte técnico\rERRO: "))
            << roteiro.vistas[1].texto.toStdString();
        EXPECT_TRUE(roteiro.vistas[1].texto.contains("falha provocada"));
        QFile log(arquivo("ERRO.LOG"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString linhaLog = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(linhaLog.contains(c.unidade + " - ERRO: ")) << linhaLog.toStdString();
        EXPECT_FALSE(linhaLog.contains(c.unidade + "10 - ERRO: ")) << linhaLog.toStdString();
        EXPECT_GE(linhaDe(*f, c.linha), 0);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM {pag} WHERE {chave} = 'R1' AND (CANCELADO = 1 OR "
                        "RETIFICACAO = 1)"),
                  "0");
        f->close();
    }
}

// The mark by hand without a window: that payment's mark 1 and date, its batch columns left as
// they are, one audit row; a payment that is gone or a registration writes nothing; an audit row
// that fails leaves no mark.
TEST_P(FormLotePagamentoTeste, marcaManualUmaTransacao)
{
    const auto estado = [&] {
        return valor("SELECT CANCELADO || ' ' || COALESCE(DATA_CANCELAMENTO, '-') || ' ' || "
                     "COALESCE(ID_LOTE_CANC, '-') || ' ' || COALESCE(ARQ_XML_CANC, '-') FROM {pag} "
                     "WHERE {chave} = 'R1' AND {idpag} = 'P3'");
    };
    executaNoLado("UPDATE {pag} SET ID_LOTE_CANC = 7, ARQ_XML_CANC = 'C.xml' WHERE {chave} = 'R1' "
                  "AND {idpag} = 'P3'");
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    executa("CREATE TRIGGER LOG_FALHA FOR LOG BEFORE INSERT AS BEGIN EXCEPTION FALHA_TESTE; END");
    const QDate dia(2026, 12, 10);
    EXPECT_THROW(
        marcaConclusaoManualPagamento(banco(), lado(), "R1", "P3", Movimento::Cancelamento, dia),
        ErroBanco);
    EXPECT_EQ(estado(), "-1 - 7 C.xml");
    executa("DROP TRIGGER LOG_FALHA");

    EXPECT_TRUE(marcaConclusaoManualPagamento(
        banco(), lado(), " R1 ", " P3 ", Movimento::Cancelamento, dia));
    EXPECT_EQ(estado(), "1 2026-12-10 7 C.xml");
    EXPECT_EQ(contaLinhas("LOG"), 1);
    EXPECT_EQ(contaLinhas(lado().estadoPagamento.historico), 0);
    EXPECT_FALSE(
        marcaConclusaoManualPagamento(banco(), lado(), "R1", "P9", Movimento::Retificacao, dia));
    EXPECT_FALSE(
        marcaConclusaoManualPagamento(banco(), lado(), "R1", "P1", Movimento::Registro, dia));
    EXPECT_EQ(contaLinhas("LOG"), 1);
    EXPECT_EQ(valor("SELECT COALESCE(RETIFICACAO, 0) FROM {pag} WHERE {chave} = 'R1' AND "
                    "{idpag} = 'P1'"),
              "0");
}

// Opening the form and F5 leave the user's files in the side's batch folder and select again
// through the dialog; F3 opens the filter modeless; "Sai&r" closes the form.
TEST_P(FormLotePagamentoTeste, teclasPastaESair)
{
    const QString pasta = pastaArquivosLote(lado().venda);
    QDir().mkpath(pasta);
    for (const char *n : {"velho.xml", "lote.zip"}) {
        QFile a(pasta + QLatin1String(n));
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    auto f = abre();
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files, QDir::Name),
              QStringList({"lote.zip", "velho.xml"}));
    QFile(pasta + "novo.xml").open(QIODevice::WriteOnly);
    marca(*f, {"R1/P1"});
    {
        AtendeFiltro atende;
        QTest::keyClick(grade(*f), Qt::Key_F5);
        EXPECT_EQ(atende.vezes, 1);
    }
    EXPECT_TRUE(QFile::exists(pasta + "novo.xml"));
    EXPECT_EQ(contador(*f), "0");
    EXPECT_EQ(linhas(*f).size(), 7);
    QTest::keyClick(grade(*f), Qt::Key_F3);
    ASSERT_TRUE(f->ultimoFiltro());
    EXPECT_TRUE(f->ultimoFiltro()->isVisible());
    EXPECT_FALSE(f->ultimoFiltro()->isModal());
    f->ultimoFiltro()->close();
    f->findChild<QPushButton *>("btnSair")->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// Both menu items open the one form through the launcher, with the permission of the menu item
// it is asked for again at each run; a second launch brings the open form forward.
TEST_P(FormLotePagamentoTeste, abrePeloLancador)
{
    registraFormsLotes();
    AtendeFiltro atende;
    const QString chave = QLatin1String(GetParam().chaveForm);
    QWidget *w = lancaForm(chave);
    auto *f = qobject_cast<FormLotePagamento *>(w);
    ASSERT_TRUE(f);
    EXPECT_EQ(atende.vezes, 1);
    EXPECT_EQ(QString(f->metaObject()->className()), chave);
    const QString &P = lado().siglaPagamento;
    EXPECT_EQ(f->windowTitle(), " Geração de Lote - " + P);
    EXPECT_EQ(f->objectName(), chave.mid(1));
    EXPECT_EQ(f->configuracao().permissoes.value(0), GetParam().permissao);
    EXPECT_EQ(f->configuracao().nomeLista, "cds" + P);
    EXPECT_EQ(lancaForm(chave), w);
    EXPECT_EQ(atende.vezes, 1);
    for (const char *item : GetParam().itensMenu)
        EXPECT_EQ(QString::fromLatin1(itemMenu(QLatin1String(item))->abre), chave);
    EXPECT_EQ(f->findChild<QLabel *>("lbCodigo")->text(), "Selecione o " + P + ":");
    EXPECT_EQ(grade(*f)->toolTip(), "Selecione o " + P + " Desejado");
    EXPECT_EQ(legenda(*f, "Registrar")->text(), P + " a Registrar");
    EXPECT_EQ(legenda(*f, "Retificar")->text(), P + " a Retificar");
    EXPECT_EQ(legenda(*f, "Cancelar")->text(), P + " a Cancelar");
    EXPECT_EQ(f->findChild<QLabel *>("lbConsulta")->text(),
              "<F3> - Filtrar Seleção / <F5> - Recarregar ");
    EXPECT_EQ(f->findChild<QPushButton *>("btnGerarXML")->text(), "&Gerar Lote");
    EXPECT_EQ(f->findChild<QPushButton *>("btnGerarXML")->toolTip(), "Gerar Arquivo XML do RP");
    EXPECT_EQ(f->findChild<QPushButton *>("btnRegistrar")->text(), "&Registrar");
    EXPECT_EQ(f->findChild<QPushButton *>("btnRegistrar")->toolTip(),
              "Registrar RAS automaticamente via preenchimento no site");
    EXPECT_EQ(f->findChild<QPushButton *>("btnSair")->text(), "Sai&r");
    // Tab goes from the grid through the buttons in their screen order.
    QStringList tab;
    for (QWidget *w = grade(*f)->nextInFocusChain(); w && w != grade(*f) && tab.size() < 5;
         w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            tab << w->objectName();
    EXPECT_EQ(tab,
              QStringList({"btnMarcar", "btnDesmarcar", "btnGerarXML", "btnRegistrar", "btnSair"}));
    EXPECT_EQ(f->popPagamento()->objectName(), "pop" + P);
    EXPECT_EQ(f->popPagamento()->actions().value(0)->text(), "Retif. Manual");
    f->close();
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window of each side with its list saved as a PNG.
TEST_P(FormLotePagamentoTeste, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto f = abre();
    marca(*f, {"A1/P1", "R1/P3"});
    grade(*f)->selectRow(linhaDe(*f, "R1/P2"));
    grade(*f)->setFocus();
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + "Pagamento" + GetParam().nome + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         FormLotePagamentoTeste,
                         testing::Values(kRP, kRF),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
