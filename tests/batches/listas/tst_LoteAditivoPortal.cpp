// The amendment batch forms of both sides end to end against the fake portal: opened through
// the launcher, two amendment operations of one registered record ticked (a third one left
// between them), "&Gerar Lote" answered "&Enviar Lote" uploads the batch through the side's
// amendment (amendment-rectification) batch pages with the client company's CNPJ, and the
// protocol query fetches the return file and imports it into the two operations. Every case
// runs on both sides, for the amendment and for its rectification; the statements use the
// side's names ({reg}, {chave}, {parte}, {contra}, {op}, {nr}, {lote}, {hist}).
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "base/filtro/uFiltrarSelecao.h"
#include "batches/listas/FormLoteAditivo.h"
#include "batches/nucleo/ArquivoAditivo.h"
#include "batches/nucleo/ArquivoLote.h"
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

struct LadoAditivoPortal
{
    const char *nome;
    const LadoLote &(*lado)();
    const char *chaveForm; // the launcher's key
    int consulta;          // the protocol query's kind
    const char *modulo;    // the portal module of the side's pages
};
void PrintTo(const LadoAditivoPortal &l, std::ostream *os)
{
    *os << l.nome;
}

const LadoAditivoPortal kRAS{"RAS", &ladoRAS, "TfrmRAS_Aditivo_XML10", 1, "/SiscoservAqui/"};
const LadoAditivoPortal kRVS{"RVS", &ladoRVS, "TfrmRVS_Aditivo_XML10", 2, "/Siscoserv/"};

// What differs between an amendment batch and an amendment-rectification batch.
struct MovimentoAditivo
{
    const char *nome;
    Movimento movimento;
    const char *paginas; // the batch pages' variant: loteInformarVendedor<x>.do
    const char *prefixo; // the protocol's kind
    const char *raiz;    // the files' root
    // The operations' columns: batch number, file and moment stamps.
    const char *idLote;
    const char *arquivo;
    const char *momento;
    const char *colunaLote; // the batch table's ZIP column
    // How the three operations are before the run: amendments to register, or registered
    // amendments waiting for their rectification.
    const char *aditivo;
};
void PrintTo(const MovimentoAditivo &m, std::ostream *os)
{
    *os << m.nome;
}

const MovimentoAditivo kAditivo{"Aditivo",
                                Movimento::Registro,
                                "IncluirTermoAditivo",
                                "IA",
                                "IncluirAditivo",
                                "ID_LOTE_ADITIVO",
                                "ARQ_XML_ADITIVO",
                                "DH_XML_ADITIVO",
                                "LOTE_ADITIVO",
                                "NR_ADITIVO = NULL, RETIF_ADITIVO = NULL"};
const MovimentoAditivo kRetificacao{"Retificacao",
                                    Movimento::Retificacao,
                                    "RetificarTermoAditivo",
                                    "RA",
                                    "RetificarAditivo",
                                    "ID_LOTE_ADITIVO_RETIF",
                                    "ARQ_XML_ADITIVO_RETIF",
                                    "DH_XML_ADITIVO_RETIF",
                                    "LOTE_ADITIVO_RETIF",
                                    "NR_ADITIVO = '00' || ID_OPERACAO, DATA_ADITIVO = "
                                    "'2026-03-01', RETIF_ADITIVO = -1"};

using Caso = std::tuple<LadoAditivoPortal, MovimentoAditivo>;

// A client company (legal entity), the foreign party, and a user whose profile grants every
// item, so that the run passes the permission asked again.
class LoteAditivoPortal : public TesteLotePortal, public testing::WithParamInterface<Caso>
{
protected:
    const LadoAditivoPortal &ladoPortal() const { return std::get<0>(GetParam()); }
    const MovimentoAditivo &mov() const { return std::get<1>(GetParam()); }
    const LadoLote &lado() const { return ladoPortal().lado(); }
    QString doLado(QString t) const
    {
        const LadoLote &l = lado();
        const QList<QPair<QString, QString>> trocas{
            {QStringLiteral("{reg}"), l.registro},
            {QStringLiteral("{chave}"), l.chave},
            {QStringLiteral("{parte}"), l.parte.coluna},
            {QStringLiteral("{contra}"), l.contraparte.coluna},
            {QStringLiteral("{op}"), l.operacao},
            {QStringLiteral("{nr}"), l.numero},
            {QStringLiteral("{lote}"), l.lote},
            {QStringLiteral("{hist}"), l.aditivoRetificacao},
            {QStringLiteral("{idLote}"), QLatin1String(mov().idLote)},
            {QStringLiteral("{arq}"), QLatin1String(mov().arquivo)},
            {QStringLiteral("{dh}"), QLatin1String(mov().momento)},
            {QStringLiteral("{zip}"), QLatin1String(mov().colunaLote)}};
        for (const auto &[de, para] : trocas)
            t.replace(de, para);
        return t;
    }
    void executaNoLado(const QString &sql) const { executa(doLado(sql)); }
    QString formLote() const override { return QLatin1String(ladoPortal().chaveForm); }
    QString pagina(const QString &nome) const { return QLatin1String(ladoPortal().modulo) + nome; }

    // The record R1 of ACME with the foreign party 7, registered, its first operation the
    // registered one and the operations 2, 3 and 4 amendments in the case's state.
    void registroComAditivos()
    {
        executaNoLado("INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, {contra}, "
                      "ID_MOEDA, VR_TOTAL, VINCULO_EMPRESA, {nr}) VALUES ('R1', 'REF-R1', 0, 1, "
                      "7, '220', 40, 0, '2612345678')");
        for (int op = 1; op <= 4; ++op)
            executaNoLado(QStringLiteral("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, "
                                         "ID_PAIS, MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, "
                                         "VALOR, ADITIVO) VALUES ('R1', %1, '101011100', '249', "
                                         "1, '2026-01-05', '2026-02-10', 10, %2)")
                              .arg(op)
                              .arg(op == 1 ? 0 : -1));
        executaNoLado(QStringLiteral("UPDATE {op} SET ") + QLatin1String(mov().aditivo) +
                      QStringLiteral(" WHERE ID_OPERACAO > 1"));
    }

    // The form as the menu opens it: shown, its list filled by the selection filter.
    void abreForm()
    {
        AtendeFiltro atende;
        frm = qobject_cast<FormLoteAditivo *>(lancaForm(formLote()));
        ASSERT_TRUE(frm);
        ASSERT_STREQ(frm->metaObject()->className(), ladoPortal().chaveForm);
        ASSERT_EQ(atende.vezes, 1);
    }

    // The rows as "record/operation", in list order.
    QStringList listados() const
    {
        QStringList r;
        ClientDataSet &l = frm->lista();
        for (int i = 0; i < l.recordCount(); ++i)
            r << l.valorEm(i, l.indiceCampo(lado().chave)).toString().trimmed() + '/' +
                     l.valorEm(i, l.indiceCampo(QStringLiteral("ID_OPERACAO"))).toString();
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
    QString daOperacao(int op, const QString &expressao)
    {
        return valor(QStringLiteral("SELECT ") + expressao +
                     QStringLiteral(" FROM {op} WHERE {chave} = 'R1' AND ID_OPERACAO = ") +
                     QString::number(op));
    }

    QPointer<FormLoteAditivo> frm;
};

// The root, the record as the company numbers it and the operation numbers of a file.
struct Documento
{
    QString raiz;
    QString numeroEmpresa;
    QStringList operacoes;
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
        else if (r.name() == QLatin1String("NumeroRASEmpresa") ||
                 r.name() == QLatin1String("NumeroRVSEmpresa"))
            d.numeroEmpresa = r.readElementText();
        else if (r.name() == QLatin1String("NumeroOperacaoEmpresa"))
            d.operacoes << r.readElementText();
    }
    return d;
}

// Operations 2 and 4 of R1 ticked, 3 left between them: "&Gerar Lote" answered "&Enviar Lote"
// uploads one batch through the side's amendment (rectification) batch pages declared with
// ACME's CNPJ. The portal gets exactly the two operations' files, each a document of its own
// with that one operation, which the registry's layout accepts; the batch row gets the protocol.
// The protocol query with the batch's kind fetches the return file and imports it: each ticked
// operation gets the amendment number the return gives its file, its date and "PS" (a
// rectification also its mark and date), and operation 3 gets nothing and is the one row
// listed.
TEST_P(LoteAditivoPortal, enviaConsultaEImportaORetorno)
{
    GuardaJanelas guarda;
    lotes = std::make_unique<PortalLotes>(portal());
    lotes->declarante(CnpjAcme); // the batch and query pages take only ACME's CNPJ
    registroComAditivos();
    abreForm();
    ASSERT_EQ(listados(), QStringList({"R1/2", "R1/3", "R1/4"}));
    marca({"R1/2", "R1/4"});

    roteiro.respostas << 2; // the end box: "&Enviar Lote"
    {
        VigiaForm vigia(frm);
        frm->btnGerarXMLClick();
        EXPECT_GT(vigia.vistas(), 0);
        EXPECT_EQ(vigia.aceitas(), 0);
    }
    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    // The list built again holds the operation that was not ticked.
    EXPECT_EQ(listados(), QStringList{"R1/3"});
    ASSERT_EQ(tipos(), "mensagem,informacao") << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].botoes.value(2), "&Enviar Lote");

    // Through the case's batch pages only, declared with ACME's CNPJ.
    const QString paginas = QLatin1String(mov().paginas);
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
    EXPECT_EQ(protocolo.left(2), QLatin1String(mov().prefixo));
    EXPECT_EQ(lotes->envio(protocolo), pagina("submeteLote" + paginas + ".do"));

    // The batch row: the ZIP in the case's column, the protocol, waiting.
    ASSERT_EQ(valor("SELECT COUNT(*) FROM {lote}"), "1");
    const QString lote = valor("SELECT ID_LOTE FROM {lote}");
    const QString zip = valor("SELECT {zip} FROM {lote}");
    EXPECT_EQ(valor("SELECT PROTOCOLO || '|' || STATUS FROM {lote}"), protocolo + "|EP");
    const QString tipoEsperado = QLatin1String(mov().raiz) + ' ' + lado().sigla;
    EXPECT_TRUE(zipLoteAceito(pastaArquivosLote(lado().venda) + zip,
                              ContextoValidacao{CnpjAcme, tipoEsperado}));

    // Each ticked operation stamped with the batch and a file of its own; the portal got
    // exactly those two files, each holding that one operation of R1.
    QStringList arquivos;
    for (int op : {2, 4}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(daOperacao(op, "{idLote} || '|' || STATUS || '|' || IIF({dh} IS NULL, '-', 'S')"),
                  lote + "|EP|S");
        arquivos << daOperacao(op, "{arq}");
    }
    EXPECT_NE(arquivos[0], arquivos[1]);
    QStringList recebidos = lotes->entradas(protocolo);
    EXPECT_EQ(QSet<QString>(recebidos.cbegin(), recebidos.cend()),
              QSet<QString>(arquivos.cbegin(), arquivos.cend()));
    ASSERT_EQ(recebidos.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(arquivos[i].toStdString());
        const QByteArray xml = lotes->conteudo(protocolo, arquivos[i]);
        EXPECT_TRUE(arquivoLoteAceito(xml, arquivos[i], ContextoValidacao{CnpjAcme, tipoEsperado}));
        const Documento d = documento(xml);
        EXPECT_EQ(d.raiz, QLatin1String(mov().raiz));
        EXPECT_EQ(d.numeroEmpresa, "R1"); // the record as the company numbers it
        EXPECT_EQ(d.operacoes, QStringList{QString::number(i == 0 ? 2 : 4)});
    }
    EXPECT_EQ(daOperacao(3,
                         "COALESCE({idLote}, 0) || COALESCE({arq}, '-') || COALESCE(STATUS, "
                         "'-')"),
              "0--");

    // The protocol query with the batch's kind: the return file fetched and imported.
    roteiro.vistas.clear();
    const DefinicaoArquivo &def = definicaoArquivo(tipoArquivoAditivo(lado(), mov().movimento));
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
    EXPECT_TRUE(roteiro.vistas[0].texto.contains("Processos Registrados: 2\r"))
        << roteiro.vistas[0].texto.toStdString();
    const QString pasta = QStringLiteral("Protocolo_") + lado().sigla + '/';
    EXPECT_TRUE(QFile::exists(arquivo(pasta + protocolo + ".xml")));

    // The fake numbers the files in the archive's order.
    const bool retificacao = mov().movimento == Movimento::Retificacao;
    const QString hoje = agora().date().toString(Qt::ISODate);
    recebidos = lotes->entradas(protocolo);
    for (int i = 0; i < 2; ++i) {
        const int op = i == 0 ? 2 : 4;
        SCOPED_TRACE(op);
        const QString numero = QString::number(recebidos.indexOf(arquivos[i]) + 1);
        EXPECT_EQ(daOperacao(op, "NR_ADITIVO || '|' || DATA_ADITIVO || '|' || STATUS"),
                  numero + "|2026-12-13|PS");
        EXPECT_EQ(daOperacao(op,
                             "COALESCE(RETIF_ADITIVO, 0) || '|' || "
                             "COALESCE(DATA_RETIF_ADITIVO, '-')"),
                  retificacao ? "1|" + hoje : QStringLiteral("0|-"));
    }
    EXPECT_EQ(valor("SELECT STATUS FROM {lote}"), "PS");
    EXPECT_EQ(daOperacao(3,
                         "COALESCE(NR_ADITIVO, '-') || COALESCE(STATUS, '-') || "
                         "COALESCE(RETIF_ADITIVO, 0)"),
              retificacao ? "003--1" : "--0");
    // A rectification writes one history row per operation; an amendment none.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM {hist}"), retificacao ? "2" : "0");
    // Done with, the two stay out of the list selected again (F5).
    {
        AtendeFiltro atende;
        frm->recarrega();
        EXPECT_EQ(atende.vezes, 1);
    }
    EXPECT_EQ(listados(), QStringList{"R1/3"});
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         LoteAditivoPortal,
                         testing::Combine(testing::Values(kRAS, kRVS),
                                          testing::Values(kAditivo, kRetificacao)),
                         [](const testing::TestParamInfo<Caso> &i) {
                             return std::string(std::get<0>(i.param).nome) +
                                    std::get<1>(i.param).nome;
                         });

} // namespace
