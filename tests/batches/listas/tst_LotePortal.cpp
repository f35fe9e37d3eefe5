// The batch forms of both sides against the fake portal, opened as the menu opens them (the
// launcher) and linked as the program is (no portal: the launcher loads the portal module).
// "&Gerar Lote" writes the ticked records' batches and "&Enviar Lote" uploads each with its
// client company's CNPJ (the acquirer of a RAS, the seller of an RVS); a batch of records
// waiting for their rectification goes up as a rectification. "&Registrar" hands each ticked
// record to the portal's own forms, a registration row to flow 10 (11) and a rectification row
// to flow 14 (15) with its registry number. After each run the list is built again from the
// database. Every case runs on both sides; the statements use the side's names ({reg},
// {chave}, {parte}, {contra}, {op}, {enq}, {nr}, {lote}, {hist}) and the texts {S} (RAS, RVS).
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "base/filtro/uFiltrarSelecao.h"
#include "batches/listas/uRAS_XML10.h"
#include "batches/listas/uRVS_XML10.h"
#include "batches/nucleo/NomesLote.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "tests/base/filtro/AtendeFiltro.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/listas/LotePortalApoio.h"
#include "tests/portal/fake/GuardaJanelas.h"
#include "tests/portal/fake/PortalFalso.h"
#include "tests/portal/fake/PortalLotes.h"
#include "tests/portal/fake/PortalRegistro.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

const QString CnpjAcme = QStringLiteral("11222333000181");
const QString CnpjBeta = QStringLiteral("22333444000172");

// What a side's form, flows and portal pages go by. The texts a side words its own way are
// written out here; the rest with {S}.
struct LadoPortal
{
    const char *nome;
    const LadoLote &(*lado)();
    const char *chaveForm;       // the launcher's key
    int fluxoRegistro;           // the portal flow of a registration row
    int fluxoRetificacao;        // and of a rectification row
    const char *modulo;          // the portal module of the side's pages
    const char *raizRegistro;    // the registration files' root: the batch pages' variant
    const char *raizRetificacao; // the rectification files' root
    const char *acaoRetificacao; // the log line of a rectification through the portal
    bool gastoPessoal;           // the operation form asks for the personal expense (RAS)
};
void PrintTo(const LadoPortal &l, std::ostream *os)
{
    *os << l.nome;
}

const LadoPortal kRAS{"RAS",
                      &ladoRAS,
                      "TfrmRAS_XML10",
                      10,
                      14,
                      "/SiscoservAqui/",
                      "IncluirRAS",
                      "RetificarRAS",
                      "Retificação Automática de RAS realizada em ",
                      true};
const LadoPortal kRVS{"RVS",
                      &ladoRVS,
                      "TfrmRVS_XML10",
                      11,
                      15,
                      "/Siscoserv/",
                      "IncluirRVS",
                      "RetificarRVS",
                      "Retificação Automática de RVS em ",
                      false};

// Two client companies (legal entities), the foreign party every record is made with, and a
// user whose profile grants every item, so that the runs pass the permission asked again.
class LotePortal : public TesteLotePortal, public testing::WithParamInterface<LadoPortal>
{
protected:
    const LadoLote &lado() const { return GetParam().lado(); }
    QString doLado(QString t) const
    {
        const LadoLote &l = lado();
        const QList<QPair<QString, QString>> trocas{
            {QStringLiteral("{reg}"), l.registro},
            {QStringLiteral("{chave}"), l.chave},
            {QStringLiteral("{parte}"), l.parte.coluna},
            {QStringLiteral("{contra}"), l.contraparte.coluna},
            {QStringLiteral("{op}"), l.operacao},
            {QStringLiteral("{enq}"), l.enquadramento},
            {QStringLiteral("{nr}"), l.numero},
            {QStringLiteral("{dataNr}"), l.dataRegistro},
            {QStringLiteral("{lote}"), l.lote},
            {QStringLiteral("{hist}"), l.estadoRegistro.historico},
            {QStringLiteral("{S}"), l.sigla}};
        for (const auto &[de, para] : trocas)
            t.replace(de, para);
        return t;
    }
    void executaNoLado(const QString &sql) const { executa(doLado(sql)); }
    QString formLote() const override { return QLatin1String(GetParam().chaveForm); }
    // A page of the side's module ("registroIncluir.do").
    QString pagina(const QString &nome) const { return QLatin1String(GetParam().modulo) + nome; }

    void liberaPortal() override { registros.reset(); }
    void SetUp() override
    {
        TesteLotePortal::SetUp();
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES "
                               "(2, 1, '22333444000172', 'BETA LTDA')"));
    }

    // A record of the client company `parte` made with the foreign party 7, with one operation
    // the registry accepts (NBS, country, mode, both dates, a value above zero).
    void registro(const QString &id,
                  int parte,
                  int modo = 1,
                  const QString &fim = QStringLiteral("2026-02-10"))
    {
        executaNoLado(QStringLiteral("INSERT INTO {reg} ({chave}, {parte}, {contra}, ID_MOEDA, "
                                     "VR_TOTAL, VINCULO_EMPRESA) VALUES ('%1', %2, 7, '220', 10, "
                                     "0)")
                          .arg(id)
                          .arg(parte));
        executaNoLado(QStringLiteral("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, "
                                     "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES "
                                     "('%1', 1, '101011100', '249', %2, '2026-01-05', '%3', 10)")
                          .arg(id)
                          .arg(modo)
                          .arg(fim));
    }

    // The form as the menu opens it: shown, its list filled by the selection filter.
    void abreForm()
    {
        AtendeFiltro atende;
        frm = qobject_cast<FormLoteRegistro *>(lancaForm(formLote()));
        ASSERT_TRUE(frm);
        ASSERT_STREQ(frm->metaObject()->className(), GetParam().chaveForm);
        ASSERT_EQ(atende.vezes, 1);
    }

    QStringList listados() const
    {
        QStringList r;
        ClientDataSet &l = frm->lista();
        for (int i = 0; i < l.recordCount(); ++i)
            r << l.valorEm(i, l.indiceCampo(lado().chave)).toString().trimmed();
        return r;
    }
    void marca(const QStringList &ids)
    {
        for (const QString &id : ids) {
            const int linha = listados().indexOf(id);
            ASSERT_GE(linha, 0) << id.toStdString();
            frm->alternaLinha(linha);
        }
    }
    QString contador() const
    {
        return frm->findChild<QLabel *>(QStringLiteral("lbNumSel"))->text();
    }

    QString valor(const QString &sql)
    {
        Consulta c(banco(), doLado(sql));
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }
    int conta(const QString &tabela, const QString &condicao = {})
    {
        return contaLinhas(doLado(tabela), doLado(condicao));
    }

    // The CNPJs typed on the batch pages' set-declarant form, in order.
    QStringList declarantesDoLote() const
    {
        QStringList l;
        for (const auto &r : portal().requisicoes())
            if (r.caminho.endsWith(QLatin1String("/submeteLoteSetarVendedor.do")))
                l << r.campos.value(QStringLiteral("cpfjVendedor"));
        return l;
    }

    QPointer<FormLoteRegistro> frm;
    std::unique_ptr<PortalRegistro> registros;
};

// Three records of two client companies ticked, one left: "&Gerar Lote" writes one batch per
// company and "&Enviar Lote" in the end box uploads each through the side's registration batch
// pages with the company's CNPJ. Each batch row gets an "IR" protocol for exactly its own ZIP,
// its records are stamped with the batch, their file and "EP", and the list built again keeps
// only the record that was not ticked.
TEST_P(LotePortal, gerarLoteEEnviarPeloPortal)
{
    GuardaJanelas guarda;
    lotes = std::make_unique<PortalLotes>(portal());
    QDateTime momento(QDate(2026, 12, 11), QTime(3, 15, 42));
    ambiente().relogio = [&momento] {
        momento = momento.addMSecs(7);
        return momento;
    };
    registro(QStringLiteral("R1"), 1, 1);
    registro(QStringLiteral("R2"), 1, 2);
    registro(QStringLiteral("R3"), 2, 4);
    registro(QStringLiteral("R4"), 2);
    abreForm();
    ASSERT_EQ(listados(), QStringList({"R1", "R2", "R3", "R4"}));
    marca({"R1", "R2", "R3"});
    ASSERT_EQ(contador(), "3");

    roteiro.respostas << 2; // the end box: "&Enviar Lote"
    {
        VigiaForm vigia(frm);
        frm->btnGerarXMLClick();
        EXPECT_GT(vigia.vistas(), 0);
        EXPECT_EQ(vigia.aceitas(), 0);
    }

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    // The end box naming the two batches, then the portal's closing message of each upload.
    ASSERT_EQ(tipos(), "mensagem,informacao,informacao") << relato().toStdString();
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith("Arquivo(s) de Lote \r"))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_EQ(roteiro.vistas[0].botoes.value(2), "&Enviar Lote");

    EXPECT_EQ(declarantesDoLote(), QStringList({CnpjAcme, CnpjBeta}));

    EXPECT_EQ(conta("{lote}"), 2);
    EXPECT_EQ(conta("{lote}", "LOTE IS NOT NULL AND LOTE_RETIF IS NULL"), 2);
    struct Esperado
    {
        QString parte;
        QStringList registros;
    };
    for (const Esperado &e : {Esperado{CnpjAcme, {"R1", "R2"}}, Esperado{CnpjBeta, {"R3"}}}) {
        SCOPED_TRACE(e.registros.join(',').toStdString());
        const QString lote =
            valor("SELECT ID_LOTE FROM {reg} WHERE {chave} = '" + e.registros.first() + "'");
        const QString protocolo = valor("SELECT PROTOCOLO FROM {lote} WHERE ID_LOTE = " + lote);
        EXPECT_EQ(protocolo.left(2), "IR");
        EXPECT_EQ(lotes->envio(protocolo),
                  pagina(QStringLiteral("submeteLote%1.do").arg(GetParam().raizRegistro)));
        EXPECT_EQ(valor("SELECT STATUS FROM {lote} WHERE ID_LOTE = " + lote), "EP");
        QStringList arquivos;
        for (const QString &id : e.registros) {
            EXPECT_EQ(
                valor("SELECT ID_LOTE || '|' || STATUS FROM {reg} WHERE {chave} = '" + id + "'"),
                lote + "|EP");
            arquivos << valor("SELECT ARQ_XML FROM {reg} WHERE {chave} = '" + id + "'");
        }
        // What the portal received under the protocol is the batch's own files, and the ZIP
        // left in the folder is one the registry's layout accepts for this company.
        EXPECT_EQ(lotes->entradas(protocolo), arquivos);
        const QString zip = valor("SELECT LOTE FROM {lote} WHERE ID_LOTE = " + lote);
        EXPECT_TRUE(
            zipLoteAceito(pastaArquivosLote(lado().venda) + zip,
                          ContextoValidacao{e.parte, QLatin1String(GetParam().raizRegistro)}));
    }
    EXPECT_EQ(valor("SELECT COALESCE(ID_LOTE, 0) || COALESCE(STATUS, '-') FROM {reg} WHERE "
                    "{chave} = 'R4'"),
              "0-");

    EXPECT_EQ(listados(), QStringList{"R4"});
    EXPECT_EQ(contador(), "0");
    EXPECT_FALSE(frm->inerte());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

// The element names of a file, with "exclusao" written as "exclusao=<its text>".
QStringList elementos(const QByteArray &xml)
{
    QStringList l;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("exclusao"))
            l << QStringLiteral("exclusao=") + r.readElementText();
        else if (r.name() == QLatin1String("CodigoEnquadramento"))
            l << QStringLiteral("CodigoEnquadramento=") + r.readElementText();
        else
            l << r.name().toString();
    }
    return l;
}

// A registered record of BETA waiting for its rectification, one classification excluded since
// (the rectification-mode change), ticked alone beside a record to register: "&Gerar Lote" and
// "&Enviar Lote" upload its rectification file through the side's rectification batch pages
// with BETA's CNPJ. The batch row is a rectification batch (its ZIP in LOTE_RETIF) with an "RR"
// protocol; the record carries the batch and file in its rectification stamps, not in its
// registration ones, with one history row; the portal got the file with the exclusion marked,
// and the classification is sent. The record leaves the list.
TEST_P(LotePortal, loteDeRetificacaoEnviadoComoRetificacao)
{
    GuardaJanelas guarda;
    lotes = std::make_unique<PortalLotes>(portal());
    registro(QStringLiteral("R1"), 1);
    registro(QStringLiteral("X1"), 2);
    executaNoLado(QStringLiteral("UPDATE {reg} SET {nr} = '2612345678', {dataNr} = "
                                 "'2026-02-15', RETIFICACAO = -1 WHERE {chave} = 'X1'"));
    executaNoLado(QStringLiteral("INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, "
                                 "EXCLUSAO) VALUES ('X1', 1, '3', -1)"));
    abreForm();
    QStringList ordem = listados();
    std::sort(ordem.begin(), ordem.end());
    ASSERT_EQ(ordem, QStringList({"R1", "X1"}));
    marca({"X1"});

    roteiro.respostas << 2; // the end box: "&Enviar Lote"
    frm->btnGerarXMLClick();

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    ASSERT_EQ(tipos(), "mensagem,informacao") << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].botoes.value(2), "&Enviar Lote");

    // Through the rectification batch pages only, declared with BETA's CNPJ.
    const QString raiz = QLatin1String(GetParam().raizRetificacao);
    QStringList paginasLote;
    for (const auto &r : portal().requisicoes())
        if (r.caminho.contains(QLatin1String("/loteInformarVendedor")))
            paginasLote << r.caminho;
    EXPECT_EQ(paginasLote, QStringList{pagina("loteInformarVendedor" + raiz + ".do")})
        << relato().toStdString();
    EXPECT_EQ(declarantesDoLote(), QStringList{CnpjBeta});

    ASSERT_EQ(lotes->protocolos().size(), 1) << relato().toStdString();
    const QString protocolo = lotes->protocolos().first();
    EXPECT_EQ(protocolo.left(2), "RR");
    EXPECT_EQ(lotes->envio(protocolo), pagina("submeteLote" + raiz + ".do"));

    // The batch row: a rectification batch with the protocol.
    ASSERT_EQ(conta("{lote}"), 1);
    const QString lote = valor("SELECT ID_LOTE FROM {lote}");
    EXPECT_EQ(valor("SELECT COALESCE(LOTE, '-') || '|' || PROTOCOLO || '|' || STATUS FROM {lote}"),
              "-|" + protocolo + "|EP");
    const QString zip = valor("SELECT LOTE_RETIF FROM {lote}");
    EXPECT_TRUE(
        zipLoteAceito(pastaArquivosLote(lado().venda) + zip, ContextoValidacao{CnpjBeta, raiz}));

    // The record: the rectification stamps, the registration ones untouched, still waiting
    // for the return; one history row.
    EXPECT_EQ(valor("SELECT COALESCE(ID_LOTE, 0) || '|' || COALESCE(ARQ_XML, '-') || '|' || "
                    "ID_LOTE_RETIF || '|' || {nr} || '|' || RETIFICACAO FROM {reg} WHERE {chave} "
                    "= 'X1'"),
              "0|-|" + lote + "|2612345678|-1");
    const QString xml = valor("SELECT ARQ_XML_RETIF FROM {reg} WHERE {chave} = 'X1'");
    EXPECT_TRUE(xml.startsWith(lado().sigla + QStringLiteral("RETX1"))) << xml.toStdString();
    EXPECT_EQ(lotes->entradas(protocolo), QStringList{xml});
    EXPECT_EQ(conta("{hist}"), 1);
    EXPECT_EQ(conta("{hist}", "{chave} = 'X1'"), 1);

    // What the portal received: the rectification file carrying the exclusion.
    const QStringList e = elementos(lotes->conteudo(protocolo, xml));
    EXPECT_EQ(e.value(0), raiz) << e.join(' ').toStdString();
    const int enq = e.indexOf(QStringLiteral("CodigoEnquadramento=3"));
    EXPECT_GT(enq, 0) << e.join(' ').toStdString();
    EXPECT_EQ(e.value(enq + 1), QStringLiteral("exclusao=true")) << e.join(' ').toStdString();
    EXPECT_EQ(valor("SELECT EXCLUSAO || '|' || ENVIADO FROM {enq} WHERE {chave} = 'X1'"), "1|-1");

    // R1 was not ticked: nothing written for it, and it is the only row left.
    EXPECT_EQ(valor("SELECT COALESCE(ID_LOTE, 0) || COALESCE(ID_LOTE_RETIF, 0) FROM {reg} WHERE "
                    "{chave} = 'R1'"),
              "00");
    EXPECT_EQ(listados(), QStringList{"R1"});
    EXPECT_EQ(contador(), "0");
    EXPECT_FALSE(frm->inerte());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

// The portal's copy of a registered operation as registro() writes it, with the end date given.
PortalRegistro::Operacao operacaoRegistrada(const QString &fim, bool gastoPessoal)
{
    PortalRegistro::Operacao o;
    o.campos = {{"dataInicio", "05/01/2026"},
                {"dataConclusao", fim},
                {"codigoNbs", "1.0101.11.00"},
                {"cdPaisDestino", "249"},
                {"cdMoeda", "220"},
                {"servicoVO.tpModo", "1"},
                {"valorServico", "10,00"},
                {"respostaVinculacao", "N"},
                {"respostaBens", "N"}};
    if (gastoPessoal)
        o.campos.insert("gastoPessoal", "N");
    return o;
}

// "&Registrar" on a registration row of ACME and a rectification row of BETA (registered, its
// end date changed since): the first goes through the side's registration flow declared with
// ACME's CNPJ, the second through its rectification flow with BETA's CNPJ and its registry
// number. The registration gets the portal's number and the rectification its date and history
// row; both leave the list built again.
TEST_P(LotePortal, registrarRegistroERetificacao)
{
    GuardaJanelas guarda;
    registros = std::make_unique<PortalRegistro>(portal());
    PortalRegistro::Registro registrado;
    registrado.venda = lado().venda;
    registrado.declarante = CnpjBeta;
    registrado.operacoes << operacaoRegistrada(QStringLiteral("10/02/2026"),
                                               GetParam().gastoPessoal);
    const QString numero = registros->registra(registrado);
    registro(QStringLiteral("R1"), 1);
    registro(QStringLiteral("R2"), 2, 1, QStringLiteral("2026-02-28"));
    registro(QStringLiteral("R3"), 1);
    executaNoLado("UPDATE {reg} SET {nr} = '" + numero +
                  "', {dataNr} = '2026-02-15', RETIFICACAO = -1 WHERE {chave} = 'R2'");
    abreForm();
    QStringList ordem = listados();
    std::sort(ordem.begin(), ordem.end());
    ASSERT_EQ(ordem, QStringList({"R1", "R2", "R3"}));
    // The records go in list order.
    const bool registroPrimeiro = listados().indexOf("R1") < listados().indexOf("R2");
    marca({"R1", "R2"});

    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Sim);
    {
        VigiaForm vigia(frm);
        frm->btnRegistrarClick();
        EXPECT_GT(vigia.vistas(), 0);
        EXPECT_EQ(vigia.aceitas(), 0);
    }

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    ASSERT_EQ(tipos(), "pergunta,informacao,informacao") << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].texto,
              doLado("Enviar o(s) {S} selecionado(s) para registro \rvia preenchimento no site?"));

    // The registration form and the rectification form of the side's module, in list order,
    // each declared with its own company's CNPJ; only the rectification names a registry
    // number.
    QStringList fluxos;
    for (const auto &r : portal().requisicoes()) {
        if (r.caminho == pagina("registroIncluir.do"))
            fluxos << QStringLiteral("incluir");
        else if (r.caminho == pagina("registroRetificar.do"))
            fluxos << QStringLiteral("retificar");
        else if (r.caminho == pagina("registroInformarVendedor.do"))
            fluxos << r.campos.value(QStringLiteral("cpfcnpj")) + " " +
                          r.campos.value(QStringLiteral("numeroRegistro"));
    }
    const QStringList fluxoRegistro{"incluir", CnpjAcme + " "};
    const QStringList fluxoRetificacao{"retificar",
                                       CnpjBeta + " " + numero.left(2) + "/" + numero.mid(2)};
    EXPECT_EQ(fluxos,
              registroPrimeiro ? fluxoRegistro + fluxoRetificacao
                               : fluxoRetificacao + fluxoRegistro)
        << relato().toStdString();

    // The registration flow: the portal registered a new record of the side for ACME, whose
    // number the record now holds.
    const QList<PortalRegistro::Registro> todos = registros->registros();
    ASSERT_EQ(todos.size(), 2) << relato().toStdString();
    const PortalRegistro::Registro &novo = todos[0].numero == numero ? todos[1] : todos[0];
    EXPECT_EQ(novo.venda, lado().venda);
    EXPECT_EQ(novo.declarante, CnpjAcme);
    EXPECT_EQ(novo.parte.value("registroVO.nmAdquirente"), "Foreign Co");
    ASSERT_EQ(novo.operacoes.size(), 1);
    EXPECT_EQ(novo.operacoes[0].campos.value("dataConclusao"), "10/02/2026");
    EXPECT_EQ(novo.operacoes[0].campos.contains("gastoPessoal"), GetParam().gastoPessoal);
    EXPECT_EQ(valor("SELECT {nr} || '|' || IIF({dataNr} = CURRENT_DATE, 'S', 'N') FROM "
                    "{reg} WHERE {chave} = 'R1'"),
              novo.numero + "|S");
    const int mensagemRegistro = registroPrimeiro ? 1 : 2;
    EXPECT_EQ(roteiro.vistas[mensagemRegistro].texto,
              doLado("{S} Registrado com sucesso!\rNúmero de Registro do {S}: ") +
                  novo.numero.left(2) + "/" + novo.numero.mid(2));

    // The rectification flow: BETA's record rectified on the portal with the new end date;
    // the record marked rectified today with one history row.
    const auto retificado = registros->registro(numero);
    ASSERT_TRUE(retificado);
    EXPECT_EQ(retificado->retificacoes, 1);
    ASSERT_EQ(retificado->operacoes.size(), 1);
    EXPECT_EQ(retificado->operacoes[0].campos.value("dataConclusao"), "28/02/2026");
    EXPECT_EQ(valor("SELECT RETIFICACAO || '|' || IIF(DATA_RETIFICACAO = CURRENT_DATE, 'S', 'N') "
                    "|| '|' || {nr} FROM {reg} WHERE {chave} = 'R2'"),
              "1|S|" + numero);
    EXPECT_EQ(conta("{hist}", "{chave} = 'R2'"), 1);
    EXPECT_EQ(roteiro.vistas[3 - mensagemRegistro].texto, doLado("{S} retificado com sucesso!"));

    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(valor("SELECT ACAO FROM LOG WHERE ID_PROC = 'R1'"),
              doLado("Registro Automático de {S} em ") + hoje + " - " + novo.numero);
    EXPECT_EQ(valor("SELECT ACAO FROM LOG WHERE ID_PROC = 'R2'"),
              QString::fromUtf8(GetParam().acaoRetificacao) + hoje);
    // R3 was not ticked: nothing registered, and it is the only row left.
    EXPECT_EQ(valor("SELECT COALESCE({nr}, '-') FROM {reg} WHERE {chave} = 'R3'"), "-");
    EXPECT_EQ(listados(), QStringList{"R3"});
    EXPECT_EQ(contador(), "0");
    EXPECT_FALSE(frm->inerte());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

// Answered "Não", "&Registrar" opens no portal window and writes nothing, yet the list is built
// again: a record that came meanwhile is listed and nothing is ticked any more.
TEST_P(LotePortal, registrarRespondidoNaoSoReconstroiALista)
{
    registros = std::make_unique<PortalRegistro>(portal());
    registro(QStringLiteral("R1"), 1);
    registro(QStringLiteral("R2"), 2);
    abreForm();
    marca({"R1", "R2"});
    registro(QStringLiteral("R0"), 1);

    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
    frm->btnRegistrarClick();

    ASSERT_EQ(tipos(), "pergunta") << relato().toStdString();
    EXPECT_TRUE(portal().requisicoes().isEmpty()) << relato().toStdString();
    EXPECT_TRUE(registros->registros().isEmpty());
    EXPECT_EQ(conta("{reg}", "{nr} IS NOT NULL"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    EXPECT_EQ(listados(), QStringList({"R0", "R1", "R2"}));
    EXPECT_EQ(contador(), "0");
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         LotePortal,
                         testing::Values(kRAS, kRVS),
                         [](const testing::TestParamInfo<LadoPortal> &i) {
                             return std::string(i.param.nome);
                         });

} // namespace
