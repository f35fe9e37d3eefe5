// The RAS batch form against the fake portal, opened as the menu opens it (the launcher) and
// linked as the program is (no portal: the launcher loads the portal module). "&Gerar Lote"
// writes the ticked records' batches and "&Enviar Lote" uploads each with its acquirer's
// CNPJ; "&Registrar" hands each ticked record to the portal's own forms, a registration row to
// flow 10 and a rectification row to flow 14 with its registry number. After each run the list
// is built again from the database.
#include "app/dados/Sessao.h"
#include "app/dados/uDM.h" // TesteBanco holds the data module
#include "app/filtro/uFiltrarSelecao.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "batches/listas/uRAS_XML10.h"
#include "batches/nucleo/NomesLote.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "tests/batches/apoio/ValidadorLote.h"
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

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Generous: a loaded machine starts the browser's page processes slowly.
constexpr int LimiteJanelaMs = 90000;

const QString CnpjAcme = QStringLiteral("11222333000181");
const QString CnpjBeta = QStringLiteral("22333444000172");
const QString Modulo = QStringLiteral("/SiscoservAqui/");

PortalFalso &portalDaExecucao()
{
    static PortalFalso p;
    return p;
}

// Closes a portal window that is still open after the limit, so that a flow that never ends
// fails the test instead of hanging it.
class GuardaJanelas
{
public:
    GuardaJanelas()
    {
        m_timer.setInterval(200);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { olha(); });
        m_timer.start();
    }
    int fechadas() const { return m_fechadas; }

private:
    void olha()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qstrcmp(w->metaObject()->className(), "TfrmBrowser10") != 0 || !w->isVisible())
                continue;
            if (!m_abertas.contains(w)) {
                m_abertas.insert(w, QElapsedTimer());
                m_abertas[w].start();
            } else if (m_abertas[w].elapsed() > LimiteJanelaMs) {
                ++m_fechadas;
                w->close();
            }
        }
    }

    QTimer m_timer;
    QHash<QWidget *, QElapsedTimer> m_abertas;
    int m_fechadas = 0;
};

// While a portal window is open over the form, the form takes no input: it says it is inert
// and a click on a row ticks nothing.
class VigiaForm
{
public:
    explicit VigiaForm(FormListaMarcada *form)
        : m_form(form)
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { olha(); });
        m_timer.start();
    }
    int vistas() const { return m_vistas; }
    int aceitas() const { return m_aceitas; }

private:
    void olha()
    {
        if (!m_form)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qstrcmp(w->metaObject()->className(), "TfrmBrowser10") != 0 || !w->isVisible())
                continue;
            ++m_vistas;
            const int antes = m_form->selecionados();
            m_form->alternaLinha(0);
            if (!m_form->inerte() || m_form->selecionados() != antes)
                ++m_aceitas;
            return;
        }
    }

    QPointer<FormListaMarcada> m_form;
    QTimer m_timer;
    int m_vistas = 0;
    int m_aceitas = 0;
};

// Answers the selection filter whenever it opens modally: "Selecionar".
class AtendeFiltro
{
public:
    AtendeFiltro()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<TfrmFiltrarSelecao *>(QApplication::activeModalWidget())) {
                ++vezes;
                if (!d->btnSelecionarClick())
                    d->reject();
            }
        });
        m_timer.start();
    }
    int vezes = 0;

private:
    QTimer m_timer;
};

// Two client companies (legal entities), the foreign vendor every RAS is bought from, and a
// user whose profile grants every item, so that the runs pass the permission asked again.
class LotePortalRAS : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=30\r\n");
        portal().reinicia();
        sessao() = Sessao{};
        sessao().sHostLogon = portal().hostLogon();
        sessao().sHostAplicacao = portal().hostAplicacao();
        sessao().lMsgBrowser = true;
        sessao().sUsuario = QStringLiteral("OPERADOR");
        PeriodoFiltro::instancia().setInicial({});
        PeriodoFiltro::instancia().setFinal({});
        for (const char *sql : {
                 "INSERT INTO USUARIO (ID_USUARIO, NOME, ID_PERFIL) VALUES (1, 'OPERADOR', 1)",
                 "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (1, 1, "
                 "'11222333000181', 'ACME DO BRASIL')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (2, 1, "
                 "'22333444000172', 'BETA LTDA')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, NUMERO, CIDADE, UF, "
                 "ID_PAIS, NIF) VALUES (7, 1, 'Foreign Co', 'Main St', '10', 'Miami', 'FL', "
                 "'249', 'US-123')",
             })
            executa(QString::fromUtf8(sql));
        registraFormsLotes();
    }
    void TearDown() override
    {
        if (frm)
            frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        removeForm(QStringLiteral("TfrmRAS_XML10"));
        lotes.reset();
        registros.reset();
        portal().reinicia();
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }

    static PortalFalso &portal() { return portalDaExecucao(); }

    // A RAS of the client company bought from the vendor 7, with one operation the registry
    // accepts (NBS, country, mode, both dates, a value above zero).
    void ras(const QString &id,
             int adquirente,
             int modo = 1,
             const QString &fim = QStringLiteral("2026-02-10"))
    {
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, "
                               "VR_TOTAL, VINCULO_EMPRESA) VALUES ('%1', %2, 7, '220', 10, 0)")
                    .arg(id)
                    .arg(adquirente));
        executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, "
                               "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('%1', "
                               "1, '101011100', '249', %2, '2026-01-05', '%3', 10)")
                    .arg(id)
                    .arg(modo)
                    .arg(fim));
    }

    // The form as the menu opens it: shown, its list filled by the selection filter.
    void abreForm()
    {
        AtendeFiltro atende;
        frm = qobject_cast<TfrmRAS_XML10 *>(lancaForm(QStringLiteral("TfrmRAS_XML10")));
        ASSERT_TRUE(frm);
        ASSERT_EQ(atende.vezes, 1);
    }

    QStringList listados() const
    {
        QStringList r;
        ClientDataSet &l = frm->lista();
        for (int i = 0; i < l.recordCount(); ++i)
            r << l.valorEm(i, l.indiceCampo(QStringLiteral("ID_RAS"))).toString().trimmed();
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
        Consulta c(banco(), sql);
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }

    QString relato() const
    {
        QStringList l;
        for (const auto &r : portal().requisicoes())
            l << r.metodo + " " + r.caminho;
        for (const auto &v : roteiro.vistas)
            l << v.tipo + ": " + v.texto;
        return l.join('\n');
    }
    QString tipos() const
    {
        QStringList t;
        for (const auto &v : roteiro.vistas)
            t << v.tipo;
        return t.join(',');
    }

    QPointer<TfrmRAS_XML10> frm;
    std::unique_ptr<PortalLotes> lotes;
    std::unique_ptr<PortalRegistro> registros;
};

// Three RAS of two acquirers ticked, one left: "&Gerar Lote" writes one batch per acquirer and
// "&Enviar Lote" in the end box uploads each with its acquirer's CNPJ. Each batch row gets an
// "IR" protocol for exactly its own ZIP, its records are stamped with the batch, their file and
// "EP", and the list built again keeps only the record that was not ticked.
TEST_F(LotePortalRAS, gerarLoteEEnviarPeloPortal)
{
    GuardaJanelas guarda;
    lotes = std::make_unique<PortalLotes>(portal());
    QDateTime momento(QDate(2026, 12, 11), QTime(3, 15, 42));
    ambiente().relogio = [&momento] {
        momento = momento.addMSecs(7);
        return momento;
    };
    ras(QStringLiteral("R1"), 1, 1);
    ras(QStringLiteral("R2"), 1, 2);
    ras(QStringLiteral("R3"), 2, 4);
    ras(QStringLiteral("R4"), 2);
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

    QStringList declarantes;
    for (const auto &r : portal().requisicoes())
        if (r.caminho.endsWith(QLatin1String("/submeteLoteSetarVendedor.do")))
            declarantes << r.campos.value(QStringLiteral("cpfjVendedor"));
    EXPECT_EQ(declarantes, QStringList({CnpjAcme, CnpjBeta}));

    EXPECT_EQ(contaLinhas("RAS_LOTE"), 2);
    struct Esperado
    {
        QString adquirente;
        QStringList registros;
    };
    for (const Esperado &e : {Esperado{CnpjAcme, {"R1", "R2"}}, Esperado{CnpjBeta, {"R3"}}}) {
        SCOPED_TRACE(e.registros.join(',').toStdString());
        const QString lote =
            valor("SELECT ID_LOTE FROM RAS WHERE ID_RAS = '" + e.registros.first() + "'");
        const QString protocolo = valor("SELECT PROTOCOLO FROM RAS_LOTE WHERE ID_LOTE = " + lote);
        EXPECT_EQ(protocolo.left(2), "IR");
        EXPECT_EQ(valor("SELECT STATUS FROM RAS_LOTE WHERE ID_LOTE = " + lote), "EP");
        QStringList arquivos;
        for (const QString &id : e.registros) {
            EXPECT_EQ(valor("SELECT ID_LOTE || '|' || STATUS FROM RAS WHERE ID_RAS = '" + id + "'"),
                      lote + "|EP");
            arquivos << valor("SELECT ARQ_XML FROM RAS WHERE ID_RAS = '" + id + "'");
        }
        // What the portal received under the protocol is the batch's own files, and the ZIP
        // left in the folder is one the registry's layout accepts for this acquirer.
        EXPECT_EQ(lotes->entradas(protocolo), arquivos);
        const QString zip = valor("SELECT LOTE FROM RAS_LOTE WHERE ID_LOTE = " + lote);
        EXPECT_TRUE(zipLoteAceito(pastaArquivosLote(false) + zip,
                                  ContextoValidacao{e.adquirente, QStringLiteral("IncluirRAS")}));
    }
    EXPECT_EQ(valor("SELECT COALESCE(ID_LOTE, 0) || COALESCE(STATUS, '-') FROM RAS WHERE ID_RAS "
                    "= 'R4'"),
              "0-");

    EXPECT_EQ(listados(), QStringList{"R4"});
    EXPECT_EQ(contador(), "0");
    EXPECT_FALSE(frm->inerte());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

// The portal's copy of a registered operation as ras() writes it, with the end date given.
PortalRegistro::Operacao operacaoRegistrada(const QString &fim)
{
    PortalRegistro::Operacao o;
    o.campos = {{"dataInicio", "05/01/2026"},
                {"dataConclusao", fim},
                {"codigoNbs", "1.0101.11.00"},
                {"cdPaisDestino", "249"},
                {"cdMoeda", "220"},
                {"servicoVO.tpModo", "1"},
                {"valorServico", "10,00"},
                {"gastoPessoal", "N"},
                {"respostaVinculacao", "N"},
                {"respostaBens", "N"}};
    return o;
}

// "&Registrar" on a registration row of ACME and a rectification row of BETA (registered, its
// end date changed since): the first goes through flow 10 declared with ACME's CNPJ, the second
// through flow 14 with BETA's CNPJ and its registry number. The registration gets the portal's
// number and the rectification its date and history row; both leave the list built again.
TEST_F(LotePortalRAS, registrarRegistroERetificacao)
{
    GuardaJanelas guarda;
    registros = std::make_unique<PortalRegistro>(portal());
    PortalRegistro::Registro registrado;
    registrado.declarante = CnpjBeta;
    registrado.operacoes << operacaoRegistrada(QStringLiteral("10/02/2026"));
    const QString numero = registros->registra(registrado);
    ras(QStringLiteral("R1"), 1);
    ras(QStringLiteral("R2"), 2, 1, QStringLiteral("2026-02-28"));
    ras(QStringLiteral("R3"), 1);
    executa("UPDATE RAS SET NR_RAS = '" + numero +
            "', DATA_REGISTRO_RAS = '2026-02-15', RETIFICACAO = -1 WHERE ID_RAS = 'R2'");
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
              "Enviar o(s) RAS selecionado(s) para registro \rvia preenchimento no site?");

    // The registration form and the rectification form, in list order, each declared with its
    // own acquirer's CNPJ; only the rectification names a registry number.
    QStringList fluxos;
    for (const auto &r : portal().requisicoes()) {
        if (r.caminho == Modulo + "registroIncluir.do")
            fluxos << QStringLiteral("incluir");
        else if (r.caminho == Modulo + "registroRetificar.do")
            fluxos << QStringLiteral("retificar");
        else if (r.caminho == Modulo + "registroInformarVendedor.do")
            fluxos << r.campos.value(QStringLiteral("cpfcnpj")) + " " +
                          r.campos.value(QStringLiteral("numeroRegistro"));
    }
    const QStringList fluxo10{"incluir", CnpjAcme + " "};
    const QStringList fluxo14{"retificar", CnpjBeta + " " + numero.left(2) + "/" + numero.mid(2)};
    EXPECT_EQ(fluxos, registroPrimeiro ? fluxo10 + fluxo14 : fluxo14 + fluxo10)
        << relato().toStdString();

    // Flow 10: the portal registered a new record for ACME, whose number the RAS now holds.
    const QList<PortalRegistro::Registro> todos = registros->registros();
    ASSERT_EQ(todos.size(), 2) << relato().toStdString();
    const PortalRegistro::Registro &novo = todos[0].numero == numero ? todos[1] : todos[0];
    EXPECT_EQ(novo.declarante, CnpjAcme);
    EXPECT_EQ(novo.parte.value("registroVO.nmAdquirente"), "Foreign Co");
    ASSERT_EQ(novo.operacoes.size(), 1);
    EXPECT_EQ(novo.operacoes[0].campos.value("dataConclusao"), "10/02/2026");
    EXPECT_EQ(valor("SELECT NR_RAS || '|' || IIF(DATA_REGISTRO_RAS = CURRENT_DATE, 'S', 'N') FROM "
                    "RAS WHERE ID_RAS = 'R1'"),
              novo.numero + "|S");
    const int mensagem10 = registroPrimeiro ? 1 : 2;
    EXPECT_EQ(roteiro.vistas[mensagem10].texto,
              "RAS Registrado com sucesso!\rNúmero de Registro do RAS: " + novo.numero.left(2) +
                  "/" + novo.numero.mid(2));

    // Flow 14: BETA's record rectified on the portal with the new end date; the RAS marked
    // rectified today with one history row.
    const auto retificado = registros->registro(numero);
    ASSERT_TRUE(retificado);
    EXPECT_EQ(retificado->retificacoes, 1);
    ASSERT_EQ(retificado->operacoes.size(), 1);
    EXPECT_EQ(retificado->operacoes[0].campos.value("dataConclusao"), "28/02/2026");
    EXPECT_EQ(valor("SELECT RETIFICACAO || '|' || IIF(DATA_RETIFICACAO = CURRENT_DATE, 'S', 'N') "
                    "|| '|' || NR_RAS FROM RAS WHERE ID_RAS = 'R2'"),
              "1|S|" + numero);
    EXPECT_EQ(contaLinhas("RAS_RETIFICACAO", "ID_RAS = 'R2'"), 1);
    EXPECT_EQ(roteiro.vistas[3 - mensagem10].texto, QStringLiteral("RAS retificado com sucesso!"));

    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(valor("SELECT ACAO FROM LOG WHERE ID_PROC = 'R1'"),
              "Registro Automático de RAS em " + hoje + " - " + novo.numero);
    EXPECT_EQ(valor("SELECT ACAO FROM LOG WHERE ID_PROC = 'R2'"),
              "Retificação Automática de RAS realizada em " + hoje);
    // R3 was not ticked: nothing registered, and it is the only row left.
    EXPECT_EQ(valor("SELECT COALESCE(NR_RAS, '-') FROM RAS WHERE ID_RAS = 'R3'"), "-");
    EXPECT_EQ(listados(), QStringList{"R3"});
    EXPECT_EQ(contador(), "0");
    EXPECT_FALSE(frm->inerte());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
    EXPECT_FALSE(QFile::exists(arquivo("ERRO_BROWSER.LOG")));
}

// Answered "Não", "&Registrar" opens no portal window and writes nothing, yet the list is built
// again: a record that came meanwhile is listed and nothing is ticked any more.
TEST_F(LotePortalRAS, registrarRespondidoNaoSoReconstroiALista)
{
    registros = std::make_unique<PortalRegistro>(portal());
    ras(QStringLiteral("R1"), 1);
    ras(QStringLiteral("R2"), 2);
    abreForm();
    marca({"R1", "R2"});
    ras(QStringLiteral("R0"), 1);

    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
    frm->btnRegistrarClick();

    ASSERT_EQ(tipos(), "pergunta") << relato().toStdString();
    EXPECT_TRUE(portal().requisicoes().isEmpty()) << relato().toStdString();
    EXPECT_TRUE(registros->registros().isEmpty());
    EXPECT_EQ(contaLinhas("RAS", "NR_RAS IS NOT NULL"), 0);
    EXPECT_EQ(contaLinhas("LOG"), 0);
    EXPECT_EQ(listados(), QStringList({"R0", "R1", "R2"}));
    EXPECT_EQ(contador(), "0");
}

} // namespace
