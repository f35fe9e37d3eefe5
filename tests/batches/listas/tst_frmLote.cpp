// The batch forms of both sides as the user works them, offscreen: opened through the launcher,
// the list filled by the selection filter, rows ticked by mouse, keys, legends and buttons, the
// runs they refuse and the run they make, and the manual rectification mark. The texts a side
// words its own way are written out per side; the rest with {S} (RAS, RVS) and the side's
// names ({reg}, {chave}, {parte}, {contra}, {op}, {nr}, {lote}).
#include "batches/listas/uRAS_XML10.h"
#include "batches/listas/uRVS_XML10.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "base/janelas/FuncoesForm.h"
#include "batches/nucleo/NomesLote.h"
#include "platform/Ambiente.h"
#include "tests/base/filtro/AtendeFiltro.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/listas/ApoioFormLote.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The script of the tests, with a look at the form while the end-of-run box is up.
class MensagensComOlhar : public MensagensRoteiro
{
public:
    std::function<void()> olhar;
    int mensagem(const QString &titulo,
                 const QString &texto,
                 const QStringList &botoes,
                 const QString &imagem) override
    {
        if (olhar)
            olhar();
        return MensagensRoteiro::mensagem(titulo, texto, botoes, imagem);
    }
};

struct LadoForm
{
    const char *nome;
    const LadoLote &(*lado)();
    std::function<FormLoteRegistro *()> cria;
    const char *chaveForm;
    std::vector<const char *> itensMenu;
    int permissao;
    const char *legendaRetificacao;
    const char *tituloParte;
    const char *tituloValor;
    const char *acaoRetificacao;
    bool marcarPrimeiro;
};
void PrintTo(const LadoForm &l, std::ostream *os)
{
    *os << l.nome;
}

const LadoForm kRAS{"RAS",
                    &ladoRAS,
                    [] { return new TfrmRAS_XML10; },
                    "TfrmRAS_XML10",
                    {"RASGerarArquivoXML1", "LoteRegistroRAS1"},
                    16,
                    "RAS já Registrada - Retificação",
                    "Adquirente",
                    "Valor Pago",
                    "Retificação Manual de RAS em ",
                    true};
const LadoForm kRVS{"RVS",
                    &ladoRVS,
                    [] { return new TfrmRVS_XML10; },
                    "TfrmRVS_XML10",
                    {"GerarArquivodeLoteRVS1", "LoteRegistroRVS1"},
                    37,
                    "RVS já Registrado - Retificação",
                    "Vendedor",
                    "Valor Faturado",
                    "Retificação de RVS em ",
                    false};

class FormLote : public TesteFormLote, public testing::WithParamInterface<LadoForm>
{
protected:
    const LadoLote &lado() const override { return GetParam().lado(); }
    QString chaveForm() const override { return QLatin1String(GetParam().chaveForm); }

    void SetUp() override
    {
        TesteFormLote::SetUp();
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES "
                               "(3, 1, '98765432000155', 'BETA BR')"));
        // A1, A2 (CLIENTE BR) and B1 (BETA BR) to register; R1 registered, waiting for its
        // rectification; Z1 with the mark 1 but no number (drawn as a registration, not one of
        // the legend's).
        registro("A1", 1, "NULL", "NULL", 1234.5);
        registro("A2", 1, "NULL", "0", 10);
        registro("B1", 3, "NULL", "NULL", 20);
        registro("R1", 1, "'2612345678'", "-1", 30);
        registro("Z1", 3, "NULL", "1", 40);
    }

    void registro(const char *id, int parte, const char *nr, const char *retif, double valor)
    {
        executaNoLado(QStringLiteral("INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, "
                                     "{contra}, ID_MOEDA, VR_TOTAL, {nr}, RETIFICACAO) VALUES "
                                     "('%1', 'REF-%1', 0, %2, 2, '220', %3, %4, %5)")
                          .arg(QLatin1String(id))
                          .arg(parte)
                          .arg(valor)
                          .arg(QLatin1String(nr), QLatin1String(retif)));
        executaNoLado(
            QStringLiteral("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, "
                           "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES "
                           "('%1', 1, '111111111', '249', 1, '2026-01-05', '2026-02-05', %2)")
                .arg(QLatin1String(id))
                .arg(valor));
    }

    // The form made as the launcher makes it, shown, its list filled by the filter.
    std::unique_ptr<FormLoteRegistro> abre() { return abreForm(GetParam().cria()); }

    static void tecla(FormListaMarcada &f, Qt::Key k) { QTest::keyClick(grade(f), k); }
    static void duploCliqueLegenda(FormListaMarcada &f, const char *nome)
    {
        QTest::mouseDClick(f.findChild<QLabel *>(QLatin1String(nome)), Qt::LeftButton);
    }
    static int linhaDe(FormListaMarcada &f, const QString &id)
    {
        const int c = f.lista().indiceCampo(f.configuracao().nomeLista == "cdsRAS"
                                                ? QStringLiteral("ID_RAS")
                                                : QStringLiteral("ID_RVS"));
        for (int i = 0; i < f.lista().recordCount(); ++i)
            if (f.lista().valorEm(i, c).toString() == id)
                return i;
        return -1;
    }
    static QStringList marcados(FormListaMarcada &f)
    {
        QStringList r;
        const int c = f.lista().indiceCampo(f.configuracao().nomeLista == "cdsRAS"
                                                ? QStringLiteral("ID_RAS")
                                                : QStringLiteral("ID_RVS"));
        const int m = f.lista().indiceCampo(QStringLiteral("INCLUIR"));
        for (int i = 0; i < f.lista().recordCount(); ++i)
            if (f.lista().valorEm(i, m).toBool())
                r << f.lista().valorEm(i, c).toString();
        r.sort();
        return r;
    }
    static void marca(FormListaMarcada &f, const QStringList &ids)
    {
        for (const QString &id : ids)
            f.alternaLinha(linhaDe(f, id));
    }
    QStringList arquivosLote(const QString &mascara) const
    {
        return QDir(pastaArquivosLote(lado().venda)).entryList({mascara}, QDir::Files, QDir::Name);
    }
};

// The counter follows every way of ticking: mouse, Space and Enter, the legends (after which
// single ticks still count), "Marcar Todos" and "Desmarcar Todos"; Insert adds nothing.
TEST_P(FormLote, marcasLegendasEContador)
{
    auto f = abre();
    ASSERT_EQ(f->lista().recordCount(), 5);
    EXPECT_EQ(contador(*f), "0");
    // Registrations, one client company's together (Z1's mark 1 included), then the waiting
    // rectification.
    QStringList ordem;
    for (int i = 0; i < f->lista().recordCount(); ++i)
        ordem << f->lista().valorEm(i, f->lista().indiceCampo(lado().chave)).toString();
    EXPECT_EQ(ordem, QStringList({"B1", "Z1", "A1", "A2", "R1"}));

    clicaLinha(*f, 1);
    EXPECT_EQ(contador(*f), "1");
    tecla(*f, Qt::Key_Space);
    EXPECT_EQ(contador(*f), "0");
    tecla(*f, Qt::Key_Return);
    EXPECT_EQ(contador(*f), "1");
    tecla(*f, Qt::Key_Insert);
    EXPECT_EQ(f->lista().recordCount(), 5);
    EXPECT_EQ(contador(*f), "1");

    duploCliqueLegenda(*f, "lbInclusao");
    EXPECT_EQ(marcados(*f), QStringList({"A1", "A2", "B1"}));
    EXPECT_EQ(contador(*f), "3");
    f->alternaLinha(linhaDe(*f, "R1"));
    EXPECT_EQ(contador(*f), "4");
    duploCliqueLegenda(*f, "lbRetificacao");
    EXPECT_EQ(marcados(*f), QStringList({"R1"}));
    EXPECT_EQ(contador(*f), "1");
    f->alternaLinha(linhaDe(*f, "Z1"));
    EXPECT_EQ(contador(*f), "2");

    QTest::mouseClick(f->findChild<QPushButton *>("btnMarcar"), Qt::LeftButton);
    EXPECT_EQ(contador(*f), "5");
    QTest::mouseClick(f->findChild<QPushButton *>("btnDesmarcar"), Qt::LeftButton);
    EXPECT_EQ(contador(*f), "0");
    EXPECT_EQ(f->selecionados(), 0);
}

// The model carries the grid's look: red text on a waiting rectification, blue on the others,
// the tick as a check box with no colour of its own, the sky-blue selection, numbers with
// thousands and two decimals.
TEST_P(FormLote, coresDoModelo)
{
    auto f = abre();
    const ModeloListaMarcada &m = f->modelo();
    const int id = f->lista().indiceCampo(lado().chave);
    const int marca = f->lista().indiceCampo("INCLUIR");
    const int total = f->lista().indiceCampo("VR_TOTAL");
    auto cor = [&](const char *ras, int coluna) {
        return m.index(linhaDe(*f, ras), coluna).data(Qt::ForegroundRole);
    };
    EXPECT_EQ(cor("R1", id).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(cor("A1", total).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_EQ(cor("Z1", id).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_FALSE(cor("R1", marca).isValid());
    const QModelIndex a1 = m.index(linhaDe(*f, "A1"), marca);
    EXPECT_EQ(a1.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    f->alternaLinha(a1.row());
    EXPECT_EQ(a1.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(a1.data(PapelFundoSelecionado).isValid());
    EXPECT_EQ(m.index(a1.row(), id).data(PapelFundoSelecionado).value<QColor>(),
              QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(m.index(a1.row(), total).data().toString(), "1.234,50");
    // Titles of the shown columns, in grid order.
    QStringList titulos;
    QTableView *g = grade(*f);
    for (int v = 0; v < m.columnCount(); ++v) {
        const int c = g->horizontalHeader()->logicalIndex(v);
        if (!g->isColumnHidden(c))
            titulos << m.headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titulos,
              QStringList({"Referência " + lado().sigla,
                           "Referência Cliente",
                           GetParam().tituloParte,
                           "Moeda",
                           "Valor Total",
                           GetParam().tituloValor,
                           "Incluir?"}));
}

// A run that would mix registrations and rectifications, and one with nothing ticked, say why
// and write nothing; the list stays as it was.
TEST_P(FormLote, execucoesRecusadasNaoGravam)
{
    auto f = abre();
    f->btnGerarXMLClick();
    EXPECT_EQ(roteiro.textos(),
              QStringList({doLado("Selecione pelo menos um {S} para gerar o lote!")}));
    marca(*f, {"A1", "R1"});
    f->btnGerarXMLClick();
    EXPECT_EQ(
        roteiro.textos().last(),
        doLado("{S} para Registro e para Retificação devem\rser gerados em lotes separados!"));
    EXPECT_EQ(roteiro.vistas.last().tipo, "erro");
    EXPECT_EQ(marcados(*f), QStringList({"A1", "R1"}));
    EXPECT_EQ(contador(*f), "2");
    EXPECT_EQ(contaLinhas(lado().lote), 0);
    EXPECT_EQ(valor(doLado("SELECT COUNT(*) FROM {reg} WHERE ID_LOTE IS NOT NULL OR DH_XML IS NOT "
                           "NULL")),
              "0");
    EXPECT_TRUE(arquivosLote("*").isEmpty());
}

// The registration run over three ticked records of two client companies: one batch each,
// accepted by the registry's layout, the records stamped, the end box shown once; the list is
// then selected again with the filter's settings (no dialog) and starts unticked.
TEST_P(FormLote, gerarLoteGravaERefazALista)
{
    auto f = abre();
    executaNoLado("INSERT INTO {reg} ({chave}, {parte}, ID_MOEDA) VALUES ('C9', 1, '220')");
    duploCliqueLegenda(*f, "lbInclusao");
    roteiro.respostas << 0; // "&OK"
    AtendeFiltro atende;
    f->btnGerarXMLClick();
    EXPECT_EQ(atende.vezes, 0);
    EXPECT_EQ(contaLinhas(lado().lote), 2);
    const QStringList zips = arquivosLote("*.zip");
    ASSERT_EQ(zips.size(), 2);
    EXPECT_TRUE(arquivosLote("*.xml").isEmpty());
    for (const QString &z : zips) {
        SCOPED_TRACE(z.toStdString());
        EXPECT_TRUE(zipLoteAceito(QDir(pastaArquivosLote(lado().venda)).filePath(z), {}));
    }
    EXPECT_EQ(valor(doLado("SELECT LIST({chave}, ',') FROM (SELECT {chave} FROM {reg} WHERE "
                           "ID_LOTE IS NOT NULL AND ARQ_XML IS NOT NULL AND DH_XML IS NOT NULL "
                           "ORDER BY {chave})")),
              "A1,A2,B1");
    EXPECT_EQ(valor(doLado("SELECT COUNT(DISTINCT ID_LOTE) FROM {reg} WHERE {chave} IN ('A1', "
                           "'A2')")),
              "1");
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith("Arquivo(s) de Lote \r"));
    // The record added meanwhile is in the list selected again; nothing is ticked.
    EXPECT_GE(linhaDe(*f, "C9"), 0);
    EXPECT_EQ(contador(*f), "0");
    EXPECT_TRUE(marcados(*f).isEmpty());
}

// Rows another workstation batched after the list was read are skipped; the end of the run
// lists them in ONE window, each with its reason, before the box naming the batch written.
TEST_P(FormLote, linhasDeOutroLoteNumaSoJanela)
{
    auto f = abre();
    duploCliqueLegenda(*f, "lbInclusao");
    ASSERT_EQ(marcados(*f), QStringList({"A1", "A2", "B1"}));
    executaNoLado("INSERT INTO {lote} (ID_LOTE, LOTE) VALUES (90, '{S}OUTRO11122026031542.zip')");
    executaNoLado("UPDATE {reg} SET ID_LOTE = 90 WHERE {chave} IN ('A1', 'B1')");
    roteiro.respostas << 0; // "&OK"
    AtendeFiltro atende;
    f->btnGerarXMLClick();

    QStringList tipos;
    for (const auto &v : std::as_const(roteiro.vistas))
        tipos << v.tipo;
    ASSERT_EQ(tipos, QStringList({"recusas", "mensagem"}));
    const auto &janela = roteiro.vistas.first();
    EXPECT_EQ(janela.titulo, "Praventum");
    EXPECT_EQ(janela.texto, "2 linhas da lista não foram incluídas no lote:");
    // In the order of the list: BETA BR's rows before CLIENTE BR's.
    EXPECT_EQ(janela.linhas,
              QStringList({doLado("{S} B1: gerado por outro usuário no lote "
                                  "{S}OUTRO11122026031542.zip"),
                           doLado("{S} A1: gerado por outro usuário no lote "
                                  "{S}OUTRO11122026031542.zip")}));
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith("Arquivo(s) de Lote \r"));
    EXPECT_EQ(arquivosLote("*.zip").size(), 1);
}

// "&Registrar" asks first; "Não" sends nothing and still selects the list again.
TEST_P(FormLote, registrarRecusadoRefazALista)
{
    auto f = abre();
    marca(*f, {"A1"});
    executaNoLado("INSERT INTO {reg} ({chave}, {parte}, ID_MOEDA) VALUES ('C9', 1, '220')");
    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
    f->btnRegistrarClick();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              doLado("Enviar o(s) {S} selecionado(s) para registro \rvia preenchimento no site?"));
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Pergunta);
    EXPECT_GE(linhaDe(*f, "C9"), 0);
    EXPECT_EQ(contador(*f), "0");
}

// While the run is going on (its end box is up) the form takes no ticks, keys or closing.
TEST_P(FormLote, inerteDuranteAExecucao)
{
    MensagensComOlhar mensagens;
    ambiente().mensagens = &mensagens;
    auto f = abre();
    marca(*f, {"A1"});
    bool olhou = false;
    mensagens.olhar = [&] {
        olhou = true;
        EXPECT_TRUE(f->inerte());
        tecla(*f, Qt::Key_Space);
        f->alternaLinha(linhaDe(*f, "A2"));
        duploCliqueLegenda(*f, "lbInclusao");
        QTest::mouseClick(f->findChild<QPushButton *>("btnMarcar"), Qt::LeftButton);
        EXPECT_FALSE(f->findChild<QPushButton *>("btnRegistrar")->isEnabled());
        EXPECT_FALSE(f->close());
        EXPECT_EQ(marcados(*f), QStringList({"A1"}));
    };
    mensagens.respostas << 0;
    f->btnGerarXMLClick();
    EXPECT_TRUE(olhou);
    EXPECT_FALSE(f->inerte());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->findChild<QPushButton *>("btnRegistrar")->isEnabled());
}

// The counter always tells the ticked rows the grid shows: behind the boxes a run brings up
// (a refusal, a failure, a skipped row, the end of the run), after the list is selected again
// by the run, by F5 or by the filter, and when the filter selects again while the run's box is
// up. The steps follow one another in one window opened from the menu, as a user works.
TEST_P(FormLote, contadorContaOQueAGradeMostra)
{
    RestauraAmbiente restaura;
    MensagensOlhadas mensagens;
    ambiente().mensagens = &mensagens;
    // N1 has no operation: a run skips it with a box and goes on.
    executaNoLado("INSERT INTO {reg} ({chave}, REFERENCIA, {parte}, {contra}, ID_MOEDA, VR_TOTAL) "
                  "VALUES ('N1', 'REF-N1', 3, 2, '220', 5)");
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    FormLoteBase *f = abrePeloMenu();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->lista().recordCount(), 6);
    auto cliques = [](QStringList ids) {
        return [ids](FormLoteBase &form) {
            for (const QString &id : ids)
                clicaLinha(form, linhaDe(form, id));
        };
    };
    const auto enviado = [this](FormLoteBase &) {
        enviaLotes();
    };
    const QList<PassoContador> passos{
        {"Marcar Todos, lote misto recusado",
         clica("btnMarcar"),
         clica("btnGerarXML"),
         {},
         {"6/6/6"},
         "6/6/6"},
        {"Desmarcar Todos e Espaço, Registrar recusado",
         [](FormLoteBase &form) {
             clica("btnDesmarcar")(form);
             grade(form)->setFocus();
             grade(form)->setCurrentIndex(grade(form)->model()->index(linhaDe(form, "A1"), 0));
             tecla(form, Qt::Key_Space);
         },
         clica("btnRegistrar"),
         {QVariant::fromValue(Mensagens::Resposta::Nao)},
         {"6/1/1"},
         "6/0/0"},
        {"cliques, F5",
         cliques({"A1", "A2"}),
         [](FormLoteBase &form) {
             AtendeFiltro atende;
             tecla(form, Qt::Key_F5);
         },
         {},
         {},
         "6/0/0"},
        {"legenda, o filtro (F3) seleciona de novo",
         [](FormLoteBase &form) { duploCliqueLegenda(form, "lbInclusao"); },
         [](FormLoteBase &form) {
             tecla(form, Qt::Key_F3);
             ASSERT_TRUE(form.ultimoFiltro());
             form.ultimoFiltro()->btnSelecionarClick();
         },
         {},
         {},
         "6/0/0"},
        {"execução em falha",
         cliques({"A1"}),
         [this](FormLoteBase &form) {
             executaNoLado("CREATE TRIGGER FALHA_LOTE FOR {lote} BEFORE INSERT AS BEGIN "
                           "EXCEPTION FALHA_TESTE; END");
             clica("btnGerarXML")(form);
             executa("DROP TRIGGER FALHA_LOTE");
         },
         {},
         {"6/1/1"},
         "6/0/0"},
        {"um registro recusado, o outro gerado e enviado",
         cliques({"B1", "N1"}),
         clica("btnGerarXML"),
         {0},
         {"6/2/2", "6/2/2"},
         "5/0/0",
         enviado},
        {"o filtro seleciona de novo com o fim da execução na tela",
         cliques({"A1"}),
         clica("btnGerarXML"),
         {0},
         {"4/0/0"},
         "4/0/0",
         [this](FormLoteBase &form) {
             enviaLotes();
             form.ultimoFiltro()->btnSelecionarClick();
         }},
        {"legenda, lote gerado e enviado",
         [](FormLoteBase &form) { duploCliqueLegenda(form, "lbInclusao"); },
         clica("btnGerarXML"),
         {0},
         {"4/2/2", "4/2/2"},
         "3/0/0",
         enviado},
    };
    percorre(*f, mensagens, passos);
}

struct CasoRetificacao
{
    const char *nome;
    const char *ras;
    QVariant resposta; // the text typed; invalid: cancelled
    bool pergunta;     // the date box is shown
    bool grava;
    QString mensagem; // shown after the box
};

// "Retif. Manual" on the current row: the proposed date accepted writes the mark and the audit
// row and takes the row out of the list (the counter with it); cancelled or a text that is no
// date writes nothing; a row that waits for no rectification asks nothing.
TEST_P(FormLote, retificacaoManual)
{
    RestauraAmbiente restaura;
    ambiente().relogio = [] {
        return QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    };
    const QList<CasoRetificacao> casos{
        {"proposta aceita", "R1", QStringLiteral("13/12/2026"), true, true, {}},
        {"cancelada", "R1", QVariant(), true, false, {}},
        {"não é data",
         "R1",
         QStringLiteral("31/02/2026"),
         true,
         false,
         QStringLiteral("Data inválida, por favor faça a correção.")},
        {"não espera retificação", "A1", QStringLiteral("13/12/2026"), false, false, {}},
    };
    for (const CasoRetificacao &c : casos) {
        SCOPED_TRACE(c.nome);
        executaNoLado(
            "UPDATE {reg} SET RETIFICACAO = -1, DATA_RETIFICACAO = NULL WHERE {chave} = 'R1'");
        executa("DELETE FROM LOG");
        roteiro.vistas.clear();
        auto f = abre();
        f->alternaLinha(linhaDe(*f, c.ras));
        f->lista().setLinha(linhaDe(*f, c.ras));
        roteiro.respostas = {c.resposta};
        f->RetifManual1Click();
        if (c.pergunta) {
            ASSERT_GE(roteiro.vistas.size(), 1);
            EXPECT_EQ(roteiro.vistas[0].tipo, "entrada");
            EXPECT_EQ(roteiro.vistas[0].texto, "Data da Retificação:");
        } else {
            EXPECT_TRUE(roteiro.vistas.isEmpty());
            roteiro.respostas.clear();
        }
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(roteiro.textos().last(), c.mensagem);
        }
        EXPECT_EQ(valor(doLado("SELECT RETIFICACAO || ' ' || COALESCE(DATA_RETIFICACAO, '-') "
                               "FROM {reg} WHERE {chave} = 'R1'")),
                  c.grava ? "1 2026-12-13" : "-1 -");
        EXPECT_EQ(contaLinhas("LOG"), c.grava ? 1 : 0);
        if (c.grava) {
            EXPECT_EQ(valor("SELECT TIPO_PROC || '|' || ACAO FROM LOG"),
                      lado().sigla + '|' + GetParam().acaoRetificacao + "13/12/2026");
        }
        EXPECT_EQ(linhaDe(*f, c.ras) >= 0, !c.grava);
        EXPECT_EQ(contador(*f), c.grava ? "0" : "1");
        f->close();
    }
}

// F2 ticks the record chosen in the lookup (found without regard to case) and sends no key on
// to the grid; a reference that is not listed ticks nothing. F5 asks the filter again.
TEST_P(FormLote, teclas)
{
    RestauraAmbiente restaura;
    QString escolhido;
    QStringList opcoes;
    ambiente().pesquisaChave = [&](const QString &tabela, const QString &chave, const auto &o) {
        EXPECT_EQ(tabela, lado().registro);
        EXPECT_EQ(chave, lado().chave);
        opcoes.clear();
        for (const auto &p : o)
            opcoes << p.first;
        return escolhido;
    };
    auto f = abre();
    escolhido = QStringLiteral("a2");
    tecla(*f, Qt::Key_F2);
    EXPECT_EQ(marcados(*f), QStringList({"A2"}));
    EXPECT_EQ(f->lista().linha(), linhaDe(*f, "A2"));
    EXPECT_EQ(opcoes,
              QStringList({"Referência Cliente",
                           "Código do " + lado().sigla,
                           "Documento",
                           lado().parte.titulo,
                           lado().contraparte.titulo,
                           "Nº de Registro do " + lado().sigla}));
    tecla(*f, Qt::Key_F2); // chosen again: stays ticked
    EXPECT_EQ(marcados(*f), QStringList({"A2"}));
    escolhido = QStringLiteral("N0");
    tecla(*f, Qt::Key_F2);
    EXPECT_EQ(marcados(*f), QStringList({"A2"}));
    EXPECT_EQ(contador(*f), "1");

    AtendeFiltro atende;
    tecla(*f, Qt::Key_F5);
    EXPECT_EQ(atende.vezes, 1);
    EXPECT_EQ(contador(*f), "0");
    tecla(*f, Qt::Key_F3);
    ASSERT_TRUE(f->ultimoFiltro());
    EXPECT_TRUE(f->ultimoFiltro()->isVisible());
    EXPECT_FALSE(f->ultimoFiltro()->isModal());
}

// Opening the form (and F5) takes up the work folders killed runs left in the side's batch folder
// and touches nothing else there: the user's own files stay.
TEST_P(FormLote, abrirRecolheSoAsSobrasDeGeracao)
{
    const QString pasta = pastaArquivosLote(lado().venda);
    QDir().mkpath(pasta + "sub");
    QDir().mkpath(pasta + "Geracao_a1B2c3");
    const QStringList doUsuario = {
        "velho.xml", "OUTRO.XML", "lote.zip", "nota.txt", "sub/dentro.xml", "Geracao_x.zip"};
    for (const QString &n : doUsuario + QStringList{"Geracao_a1B2c3/RASX11122026031542.zip"}) {
        QFile a(pasta + n);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    auto f = abre();
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files, QDir::Name),
              QStringList({"Geracao_x.zip", "OUTRO.XML", "lote.zip", "nota.txt", "velho.xml"}));
    EXPECT_TRUE(QFile::exists(pasta + "sub/dentro.xml"));
    EXPECT_FALSE(QFileInfo::exists(pasta + "Geracao_a1B2c3"));
    QDir().mkpath(pasta + "Geracao_d4E5f6");
    QFile(pasta + "novo.xml").open(QIODevice::WriteOnly);
    AtendeFiltro atende;
    tecla(*f, Qt::Key_F5);
    EXPECT_TRUE(QFile::exists(pasta + "novo.xml"));
    EXPECT_FALSE(QFileInfo::exists(pasta + "Geracao_d4E5f6"));
}

// Both menu items open the one form through the launcher, with the permission of the menu item
// it is asked for again at each run; a second launch brings the open form forward.
TEST_P(FormLote, abrePeloLancador)
{
    registraFormsLotes();
    AtendeFiltro atende;
    const QString chave = QLatin1String(GetParam().chaveForm);
    QWidget *w = lancaForm(chave);
    auto *f = qobject_cast<FormLoteRegistro *>(w);
    ASSERT_TRUE(f);
    EXPECT_EQ(atende.vezes, 1);
    EXPECT_EQ(QString(f->metaObject()->className()), chave);
    EXPECT_EQ(f->windowTitle(), " Geração de Lote - " + lado().sigla);
    EXPECT_EQ(f->objectName(), chave.mid(1));
    EXPECT_EQ(f->configuracao().permissoes.value(0), GetParam().permissao);
    EXPECT_EQ(lancaForm(chave), w);
    EXPECT_EQ(atende.vezes, 1);
    for (const char *item : GetParam().itensMenu)
        EXPECT_EQ(QString::fromLatin1(itemMenu(QLatin1String(item))->abre), chave);
    // Buttons and their hints, in tab order after the grid.
    QStringList ordem;
    QWidget *atual = grade(*f);
    for (int i = 0; i < 5; ++i) {
        atual = atual->nextInFocusChain();
        while (atual && !qobject_cast<QPushButton *>(atual))
            atual = atual->nextInFocusChain();
        ordem << static_cast<QPushButton *>(atual)->text();
    }
    EXPECT_EQ(
        ordem,
        GetParam().marcarPrimeiro
            ? QStringList({"Marcar Todos", "Desmarcar Todos", "&Gerar Lote", "&Registrar", "Sai&r"})
            : QStringList(
                  {"&Gerar Lote", "&Registrar", "Sai&r", "Marcar Todos", "Desmarcar Todos"}));
    EXPECT_EQ(f->findChild<QLabel *>("lbCodigo")->text(), doLado("Selecione o {S}:"));
    EXPECT_EQ(f->findChild<QLabel *>("lbInclusao")->text(), doLado("{S} a Registrar"));
    EXPECT_EQ(f->findChild<QLabel *>("lbRetificacao")->text(),
              QString::fromUtf8(GetParam().legendaRetificacao));
    EXPECT_EQ(f->findChild<QPushButton *>("btnRegistrar")->toolTip(),
              "Registrar RAS automaticamente via preenchimento no site");
    EXPECT_EQ(f->findChild<QLabel *>("lbConsulta")->text(),
              "<F2> - Consulta / <F3> - Filtrar Seleção / <F5> - Recarregar ");
    EXPECT_EQ(f->popRet()->actions().value(0)->text(), "Retif. Manual");
    f->close();
}

} // namespace

namespace {

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window of each side with its list saved as a PNG.
TEST_P(FormLote, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto f = abre();
    marca(*f, {"A1", "B1"});
    grade(*f)->selectRow(linhaDe(*f, "R1"));
    grade(*f)->setFocus();
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + GetParam().nome + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Lados, FormLote, testing::Values(kRAS, kRVS), [](const auto &i) {
    return std::string(i.param.nome);
});

} // namespace
