// The payment (RP) and invoicing (RF) batch forms end to end against the fake portal: opened
// through the launcher, two payments of one registered record of the client company ticked (a
// third one of the same kind left between them), "&Gerar Lote" answered "&Enviar Lote" uploads
// the batch through the side's payment (invoicing) pages of the run's kind with the company's
// CNPJ, and the protocol query with the batch's kind fetches the return file and imports it
// into the two payments. Every case runs on both sides, for the registration, the cancellation
// and the rectification; the statements use the side's names ({reg}, {chave}, {parte},
// {contra}, {op}, {nr}, {lote}, {pag}, {idpag}, {nrpag}, {datanr}, {datapag}, {dados},
// {linha}, {valor}, {S}, {P}) and the case's columns ({idLote}, {arq}, {dh}, {zip}).
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "base/filtro/uFiltrarSelecao.h"
#include "batches/listas/FormLotePagamento.h"
#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/ArquivoPagamento.h"
#include "batches/nucleo/NomesLote.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "portal/EnderecoPortal.h"
#include "portal/Lancador.h"
#include "tests/base/filtro/AtendeFiltro.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/listas/LotePortalApoio.h"
#include "tests/portal/fake/GuardaJanelas.h"
#include "tests/portal/fake/PortalLotes.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <tuple>

namespace {

const QString CnpjAcme = QStringLiteral("11222333000181");

struct LadoPagamentoPortal
{
    const char *nome;
    const LadoLote &(*lado)();
    const char *chaveForm; // the launcher's key
    int indice;            // 0 RP, 1 RF: which of a movement's pairs is the side's
    int consulta;          // the protocol query's kind
    const char *modulo;    // the portal module of the side's pages
};
void PrintTo(const LadoPagamentoPortal &l, std::ostream *os)
{
    *os << l.nome;
}

const LadoPagamentoPortal kRP{"RP", &ladoRAS, "TfrmRAS_RP_XML10", 0, 6, "/SiscoservAqui/"};
const LadoPagamentoPortal kRF{"RF", &ladoRVS, "TfrmRVS_RF_XML10", 1, 8, "/Siscoserv/"};

// What differs between the three kinds of payment batch; the pairs are {RP, RF}.
struct MovimentoPagamentoPortal
{
    const char *nome;
    Movimento movimento;
    const char *paginas[2]; // the batch pages' variant: loteInformarVendedor<x>.do
    const char *prefixo[2]; // the protocol's kind
    const char *raiz[2];    // the files' root
    // The payments' columns: batch number, file and moment stamps; the batch table's ZIP column.
    const char *idLote;
    const char *arquivo;
    const char *momento;
    const char *colunaLote;
    // How the three payments are before the run: to register, or registered (through a batch
    // of long ago) and waiting for the movement.
    const char *antes;
    // The movement's marks, as they are after the import; the unticked payment keeps them as
    // they were before.
    const char *marcas;
    const char *marcasAntes;
    const char *marcasDepois; // with today's date for {hoje}
};
void PrintTo(const MovimentoPagamentoPortal &m, std::ostream *os)
{
    *os << m.nome;
}

const MovimentoPagamentoPortal kRegistro{
    "Registro",
    Movimento::Registro,
    {"IncluirPagamento", "FaturamentoRVS"},
    {"IP", "IF"},
    {"InclusaoPagamento", "InclusaoFatura"},
    "ID_LOTE",
    "ARQ_XML",
    "DH_XML",
    "LOTE_{P}",
    "{nrpag} = NULL, {datanr} = NULL, ID_LOTE = NULL",
    "COALESCE(CANCELADO, 0) || '|' || COALESCE(RETIFICACAO, 0)",
    "0|0",
    "0|0"};
const MovimentoPagamentoPortal kCancelamento{"Cancelamento",
                                             Movimento::Cancelamento,
                                             {"CancelarPagamento", "CancelarFaturamentoRVS"},
                                             {"CP", "CF"},
                                             {"CancelarPagamento", "CancelarFatura"},
                                             "ID_LOTE_CANC",
                                             "ARQ_XML_CANC",
                                             "DH_XML_CANCELAMENTO",
                                             "LOTE_{P}_CANC",
                                             "CANCELADO = -1",
                                             "CANCELADO || '|' || COALESCE(DATA_CANCELAMENTO, '-')",
                                             "-1|-",
                                             "1|{hoje}"};
const MovimentoPagamentoPortal kRetificacao{"Retificacao",
                                            Movimento::Retificacao,
                                            {"RetificarPagamentoRAS", "RetificarFaturamentoRVS"},
                                            {"RP", "RF"},
                                            {"RetificarPagamento", "RetificarFatura"},
                                            "ID_LOTE_RETIF",
                                            "ARQ_XML_RETIF",
                                            "DH_XML_RETIFICACAO",
                                            "LOTE_{P}_RETIF",
                                            "RETIFICACAO = -1",
                                            "RETIFICACAO || '|' || COALESCE(DATA_RETIFICACAO, '-')",
                                            "-1|-",
                                            "1|{hoje}"};

using Caso = std::tuple<LadoPagamentoPortal, MovimentoPagamentoPortal>;

// The client company ACME (legal entity), the foreign party, and a user whose profile grants
// every item, so that the run passes the permission asked again.
class LotePagamentoPortal : public TesteLotePortal, public testing::WithParamInterface<Caso>
{
protected:
    const LadoPagamentoPortal &ladoPortal() const { return std::get<0>(GetParam()); }
    const MovimentoPagamentoPortal &mov() const { return std::get<1>(GetParam()); }
    const LadoLote &lado() const { return ladoPortal().lado(); }
    int indice() const { return ladoPortal().indice; }
    QString doLado(QString t) const
    {
        const LadoLote &l = lado();
        const QList<QPair<QString, QString>> trocas{
            {QStringLiteral("{idLote}"), QLatin1String(mov().idLote)},
            {QStringLiteral("{arq}"), QLatin1String(mov().arquivo)},
            {QStringLiteral("{dh}"), QLatin1String(mov().momento)},
            {QStringLiteral("{zip}"), QLatin1String(mov().colunaLote)},
            {QStringLiteral("{reg}"), l.registro},
            {QStringLiteral("{chave}"), l.chave},
            {QStringLiteral("{parte}"), l.parte.coluna},
            {QStringLiteral("{contra}"), l.contraparte.coluna},
            {QStringLiteral("{op}"), l.operacao},
            {QStringLiteral("{nrpag}"), l.numeroPagamento},
            {QStringLiteral("{datanr}"), l.dataRegistroPagamento},
            {QStringLiteral("{datapag}"), l.dataPagamento},
            {QStringLiteral("{nr}"), l.numero},
            {QStringLiteral("{lote}"), l.lote},
            {QStringLiteral("{dados}"), l.dadosPagamento},
            {QStringLiteral("{idpag}"), l.chavePagamento},
            {QStringLiteral("{pag}"), l.pagamento},
            {QStringLiteral("{linha}"), l.chaveLinhaPagamento},
            {QStringLiteral("{valor}"), l.valorLinhaPagamento},
            {QStringLiteral("{S}"), l.sigla},
            {QStringLiteral("{P}"), l.siglaPagamento}};
        for (const auto &[de, para] : trocas)
            t.replace(de, para);
        return t;
    }
    void executaNoLado(const QString &sql) const { executa(doLado(sql)); }
    QString formLote() const override { return QLatin1String(ladoPortal().chaveForm); }
    QString pagina(const QString &nome) const { return QLatin1String(ladoPortal().modulo) + nome; }

    // The registered record R1 of ACME with the foreign party 7 and its two operations; its
    // payments P1, P2 and P3 (each registered through the batch 40 of long ago, with the number
    // 26100000000n) in the case's state, each with an amount row on each operation.
    void registroComPagamentos()
    {
        executaNoLado("INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, {contra}, "
                      "ID_MOEDA, VR_TOTAL, VINCULO_EMPRESA, {nr}) VALUES ('R1', 'REF-R1', 0, 1, "
                      "7, '220', 40, 0, '2612345678')");
        for (int op = 1; op <= 2; ++op)
            executaNoLado(QStringLiteral("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, "
                                         "ID_PAIS, MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, "
                                         "VALOR) VALUES ('R1', %1, '101011100', '249', 1, "
                                         "'2026-01-05', '2026-02-10', 20)")
                              .arg(op));
        for (int p = 1; p <= 3; ++p) {
            executaNoLado(QStringLiteral("INSERT INTO {pag} ({chave}, {idpag}, DOCUMENTO, "
                                         "{datapag}, {nrpag}, {datanr}, ID_LOTE) VALUES ('R1', "
                                         "'P%1', 'NF-%1', '2026-03-0%1', '26100000000%1', "
                                         "'2026-03-20', 40)")
                              .arg(p));
            for (int op = 1; op <= 2; ++op)
                executaNoLado(QStringLiteral("INSERT INTO {dados} ({chave}, {idpag}, "
                                             "ID_OPERACAO, {linha}, {valor}) VALUES ('R1', "
                                             "'P%1', %2, 1, %3)")
                                  .arg(p)
                                  .arg(op)
                                  .arg(p * 10 + op));
        }
        executaNoLado(QStringLiteral("UPDATE {pag} SET ") + QLatin1String(mov().antes));
    }

    // The form as the menu opens it: shown, its list filled by the selection filter.
    void abreForm()
    {
        AtendeFiltro atende;
        frm = qobject_cast<FormLotePagamento *>(lancaForm(formLote()));
        ASSERT_TRUE(frm);
        ASSERT_STREQ(frm->metaObject()->className(), ladoPortal().chaveForm);
        ASSERT_EQ(atende.vezes, 1);
    }

    // The rows as "record/payment", in list order.
    QStringList listados() const
    {
        QStringList r;
        ClientDataSet &l = frm->lista();
        for (int i = 0; i < l.recordCount(); ++i)
            r << l.valorEm(i, l.indiceCampo(lado().chave)).toString().trimmed() + '/' +
                     l.valorEm(i, l.indiceCampo(lado().chavePagamento)).toString().trimmed();
        return r;
    }
    void marca(const QStringList &linhas)
    {
        for (const QString &c : linhas) {
            const int linha = listados().indexOf(c);
            ASSERT_GE(linha, 0) << c.toStdString();
            frm->alternaLinha(linha);
        }
    }

    QString valor(const QString &sql)
    {
        Consulta c(banco(), doLado(sql));
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }
    QString doPagamento(const QString &pagamento, const QString &expressao)
    {
        return valor(QStringLiteral("SELECT ") + expressao +
                     QStringLiteral(" FROM {pag} WHERE {chave} = 'R1' AND {idpag} = '") +
                     pagamento + '\'');
    }

    QPointer<FormLotePagamento> frm;
};

// The root and the payment as the company numbers it of a file.
struct Documento
{
    QString raiz;
    QString pagamento;
};
Documento documento(const QByteArray &xml)
{
    Documento d;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (d.raiz.isEmpty())
            d.raiz = r.name().toString();
        else if (r.name() == QLatin1String("IdPagamentoEmpresa") ||
                 r.name() == QLatin1String("IdFaturaEmpresa"))
            d.pagamento = r.readElementText();
    }
    return d;
}

// P1 and P3 of R1 ticked, P2 left between them: "&Gerar Lote" answered "&Enviar Lote" uploads
// one batch through the side's pages of the run's kind declared with ACME's CNPJ. The portal gets
// exactly the two payments' files, each of the kind's root with its own payment, which the
// registry's layout accepts; the batch row gets the protocol and the payments their batch
// stamps, both waiting (EP). The protocol query with the batch's kind fetches the return file and
// imports it: each ticked payment gets the number and date the return gives its file, "PS" and
// the movement's mark with today's date; the batch row ends PS; P2 gets nothing and is the one
// row listed.
TEST_P(LotePagamentoPortal, enviaConsultaEImportaORetorno)
{
    GuardaJanelas guarda;
    lotes = std::make_unique<PortalLotes>(portal());
    lotes->declarante(CnpjAcme); // the batch and query pages take only ACME's CNPJ
    registroComPagamentos();
    abreForm();
    ASSERT_EQ(listados(), QStringList({"R1/P1", "R1/P2", "R1/P3"}));
    marca({"R1/P1", "R1/P3"});

    roteiro.respostas << 2; // the end box: "&Enviar Lote"
    {
        VigiaForm vigia(frm);
        frm->btnGerarXMLClick();
        EXPECT_GT(vigia.vistas(), 0);
        EXPECT_EQ(vigia.aceitas(), 0);
    }
    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    // The list built again holds the payment that was not ticked.
    EXPECT_EQ(listados(), QStringList{"R1/P2"});
    ASSERT_EQ(tipos(), "mensagem,informacao") << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].botoes.value(2), "&Enviar Lote");

    // Through the kind's batch pages only, declared with ACME's CNPJ.
    const QString paginas = QLatin1String(mov().paginas[indice()]);
    QStringList paginasLote, declarantes;
    for (const auto &r : portal().requisicoes()) {
        if (r.caminho.contains(QLatin1String("/loteInformarVendedor")))
            paginasLote << r.caminho;
        if (r.caminho.endsWith(QLatin1String("/submeteLoteSetarVendedor.do")))
            declarantes << r.campos.value(QStringLiteral("cpfjVendedor"));
    }
    EXPECT_EQ(paginasLote, QStringList{pagina("loteInformarVendedor" + paginas + ".do")})
        << relato().toStdString();
    EXPECT_EQ(declarantes, QStringList{CnpjAcme});
    ASSERT_EQ(lotes->protocolos().size(), 1) << relato().toStdString();
    const QString protocolo = lotes->protocolos().first();
    EXPECT_EQ(protocolo.left(2), QLatin1String(mov().prefixo[indice()]));
    EXPECT_EQ(lotes->envio(protocolo), pagina("submeteLote" + paginas + ".do"));

    // The batch row: the ZIP in the kind's column, the protocol, waiting.
    ASSERT_EQ(valor("SELECT COUNT(*) FROM {lote}"), "1");
    const QString lote = valor("SELECT ID_LOTE FROM {lote}");
    const QString zip = valor("SELECT {zip} FROM {lote}");
    EXPECT_EQ(valor("SELECT PROTOCOLO || '|' || STATUS FROM {lote}"), protocolo + "|EP");
    const QString raiz = QLatin1String(mov().raiz[indice()]);
    EXPECT_TRUE(
        zipLoteAceito(pastaArquivosLote(lado().venda) + zip, ContextoValidacao{CnpjAcme, raiz}));

    // Each ticked payment stamped with the batch and a file of its own; the portal got exactly
    // those two files, each holding that payment.
    const QStringList marcados{"P1", "P3"};
    QStringList arquivos;
    for (const QString &p : marcados) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(doPagamento(p, "{idLote} || '|' || STATUS || '|' || IIF({dh} IS NULL, '-', 'S')"),
                  lote + "|EP|S");
        arquivos << doPagamento(p, "{arq}");
    }
    EXPECT_NE(arquivos[0], arquivos[1]);
    QStringList recebidos = lotes->entradas(protocolo);
    EXPECT_EQ(QSet<QString>(recebidos.cbegin(), recebidos.cend()),
              QSet<QString>(arquivos.cbegin(), arquivos.cend()));
    ASSERT_EQ(recebidos.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(arquivos[i].toStdString());
        const QByteArray xml = lotes->conteudo(protocolo, arquivos[i]);
        EXPECT_TRUE(arquivoLoteAceito(xml, arquivos[i], ContextoValidacao{CnpjAcme, raiz}));
        const Documento d = documento(xml);
        EXPECT_EQ(d.raiz, raiz);
        EXPECT_EQ(d.pagamento, marcados[i]); // the payment as the company numbers it
    }
    const QString intocado = doPagamento("P2",
                                         "COALESCE({nrpag}, '-') || '|' || COALESCE(STATUS, '-') "
                                         "|| '|' || COALESCE({idLote}, 0) || COALESCE({arq}, '-')");
    EXPECT_EQ(doPagamento("P2", QLatin1String(mov().marcas)), mov().marcasAntes);
    // Only a registration run keeps a history row of the files it wrote.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM {S}_{P}_REGISTRO"),
              mov().movimento == Movimento::Registro ? "2" : "0");

    // The protocol query with the batch's kind: the return file fetched and imported.
    roteiro.vistas.clear();
    const DefinicaoArquivo &def = definicaoArquivo(tipoArquivoPagamento(lado(), mov().movimento));
    EXPECT_TRUE(
        LancadorPortal::Lanca(PedidosPortal::ConsultaProtocolo(ladoPortal().consulta,
                                                               def.tipoLote,
                                                               enderecoLogon(sessao().sHostLogon),
                                                               zip,
                                                               protocolo,
                                                               CnpjAcme,
                                                               true)));
    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    ASSERT_EQ(tipos(), "informacao") << relato().toStdString();
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(" Registrados: 2\r"))
        << roteiro.vistas[0].texto.toStdString();
    const QString pasta = QStringLiteral("Protocolo_") + lado().sigla + '/';
    EXPECT_TRUE(QFile::exists(arquivo(pasta + protocolo + ".xml")));

    // The fake numbers the files in the archive's order.
    const QString hoje = agora().date().toString(Qt::ISODate);
    recebidos = lotes->entradas(protocolo);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(marcados[i].toStdString());
        const QString numero =
            QStringLiteral("%1").arg(recebidos.indexOf(arquivos[i]) + 4001, 10, 10, QChar('0'));
        EXPECT_EQ(doPagamento(marcados[i], "{nrpag} || '|' || {datanr} || '|' || STATUS"),
                  numero + "|2026-12-13|PS");
        EXPECT_EQ(doPagamento(marcados[i], QLatin1String(mov().marcas)),
                  QString::fromLatin1(mov().marcasDepois).replace("{hoje}", hoje));
    }
    EXPECT_EQ(valor("SELECT STATUS FROM {lote}"), "PS");
    EXPECT_EQ(doPagamento("P2",
                          "COALESCE({nrpag}, '-') || '|' || COALESCE(STATUS, '-') || '|' || "
                          "COALESCE({idLote}, 0) || COALESCE({arq}, '-')"),
              intocado);
    EXPECT_EQ(doPagamento("P2", QLatin1String(mov().marcas)), mov().marcasAntes);
    // Done with, the two stay out of the list selected again (F5).
    {
        AtendeFiltro atende;
        frm->recarrega();
        EXPECT_EQ(atende.vezes, 1);
    }
    EXPECT_EQ(listados(), QStringList{"R1/P2"});
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         LotePagamentoPortal,
                         testing::Combine(testing::Values(kRP, kRF),
                                          testing::Values(kRegistro, kCancelamento, kRetificacao)),
                         [](const testing::TestParamInfo<Caso> &i) {
                             return std::string(std::get<0>(i.param).nome) +
                                    std::get<1>(i.param).nome;
                         });

} // namespace
