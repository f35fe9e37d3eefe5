// The filter-form frame on a small test form opened through the launcher: the party and
// reference exits per profile, the date checks, the three validation messages, the shared
// period, the run lock, closing, and an open RAS editor left exactly as it was by a run.
#include "reports/base/FormFiltroRelatorio.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "base/filtro/CaixaDataPeriodo.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FuncoesForm.h"
#include "records/editor/EditorRegistro.h"
#include "reports/visualizacao/JanelaVisualizacao.h"
#include "reports/visualizacao/Visualizacao.h"
#include "tests/reports/apoio/Interacao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;
using Desliga = PerfilFormRelatorio::DataInicialDesliga;

// The profiles of the three kinds of form the reports use.
PerfilFormRelatorio perfilConferenciaRAS()
{
    // Reference box on. A found party keeps the focus off the date. A missing reference clears
    // party, reference and period. Leaving the initial date switches both the reference box and
    // its button. Without criteria the focus goes to the reference.
    PerfilFormRelatorio p = perfilPadrao(ladoRAS());
    p.comReferencia = true;
    p.parteEncontradaVaiParaData = false;
    p.referenciaNaoEncontradaLimpa = true;
    p.dataInicialDesliga = Desliga::ReferenciaEPesquisa;
    p.mostrarLimpaParteEReferencia = true;
    p.focoSemCriterio = CampoFiltroRelatorio::Referencia;
    return p;
}

// RVS side with a reference box. A found reference clears and locks the period. Leaving the
// initial date switches only the reference box. A found party sends the focus to the initial date.
PerfilFormRelatorio perfilRegistroRVS()
{
    PerfilFormRelatorio p = perfilPadrao(ladoRVS());
    p.comReferencia = true;
    p.referenciaLimpaPeriodo = true;
    p.dataInicialDesliga = Desliga::SoReferencia;
    return p;
}

// No reference box. The empty code and a missing party show the same text. The date order is also
// checked on leaving the initial date.
PerfilFormRelatorio perfilPorParte()
{
    PerfilFormRelatorio p = perfilPadrao(ladoRAS());
    p.parteNaoEncontrada = QStringLiteral("<Adquirente / Vendedor não encontrado>");
    p.parteVazia = p.parteNaoEncontrada;
    p.dataInicialConfereOrdem = true;
    return p;
}

// The smallest report form: the parties of the code (or all) on the test layout, and the
// records of the acquisition side read beside them.
class TfrmTesteRelat : public FormFiltroRelatorio
{
public:
    explicit TfrmTesteRelat(const PerfilFormRelatorio &perfil)
        : FormFiltroRelatorio(perfil)
    {
        setWindowTitle(QStringLiteral(" Relatório de Teste"));
    }

    // Counts calls of gera. Staying at 0 proves that the frame's validation stopped the run before
    // gera.
    int geracoes = 0;
    // What executa returned on the last run; false when the frame refuses it.
    bool ultimoResultado = false;

protected:
    // Called by the frame only after the three checks pass. It builds the request from the current
    // filters and hands it to executa.
    void gera() override
    {
        ++geracoes;
        const FiltrosRelatorio f = filtros();
        PedidoRelatorio p;
        p.layout = QStringLiteral("Partes");
        p.unidade = QStringLiteral("uRelat_Teste");
        // The party if given, else the reference, with punctuation removed, then the period
        // digits. Party "1" with 01/01/2024–31/01/2024 gives "1" + "0101202431012024". Without a
        // period it is just "1".
        p.nomeArquivo = semPontuacaoArquivo(f.parte.isEmpty() ? f.referencia : f.parte) +
                        digitosPeriodo(f.inicial, f.final);
        p.variaveis = {{QStringLiteral("TITULO"), f.parte}};
        // The filters are captured by value, so the queries run with what was on the form when
        // "&Gerar" was pressed.
        p.preenche = [f](DadosRelatorio &d) {
            // With a code, the first placeholder selects that party and '' fails the second test.
            // With an empty code, 0 goes in the first placeholder and "? = ''" is true, so every
            // party is listed.
            d.consulta(DadosRelatorio::ponte(1),
                       QStringLiteral("SELECT ID_ADQ_VEND, NOME, NOME_RESUMIDO FROM ADQ_VEND "
                                      "WHERE ID_ADQ_VEND = ? OR ? = '' ORDER BY ID_ADQ_VEND"),
                       {f.parte.isEmpty() ? QVariant(0) : QVariant(f.parte), f.parte});
            // Bridge 2 reads every RAS record whatever the filter. The editor test below looks at
            // its rows.
            d.consulta(DadosRelatorio::ponte(2),
                       QStringLiteral("SELECT ID_RAS, DOCUMENTO FROM RAS ORDER BY ID_RAS"));
        };
        // executa runs the request and gives true only when the run went through.
        ultimoResultado = executa(p);
    }
};

// The registration key the launcher opens the test form by.
const QString kChave = QStringLiteral("TfrmTesteRelat");

class FormFiltro : public TesteBanco
{
protected:
    // The test layout is copied as Relatórios/Partes.json, matching the request's layout "Partes".
    // The base holds parties 1 ACME and 2 FOO LTD, RAS R1 and RVS V1. Status-panel texts are
    // collected into status. The factory reads perfil when each form is created, and Varias lets
    // several instances be open at once.
    void SetUp() override
    {
        TesteBanco::SetUp();
        QFile modelo(QStringLiteral(PRAVENTUM_LAYOUT_TESTE));
        ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
        escreve(QStringLiteral("Relatórios/Partes.json"), modelo.readAll());
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'ACME')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (2, 'FOO LTD')");
        executa("INSERT INTO RAS (ID_RAS, DOCUMENTO) VALUES ('R1', 'A')");
        executa("INSERT INTO RVS (ID_RVS, DOCUMENTO) VALUES ('V1', 'B')");
        ambiente().painelStatus = [this](const QString &t) {
            status << t;
        };
        registraForm(
            kChave,
            [this](const ModoForm &) { return new TfrmTesteRelat(perfil); },
            Instancias::Varias);
    }
    // Forms closed with delete-on-close are deleted through posted deferred-delete events. Those
    // are flushed here so the windows are gone before the base fixture tears down.
    void TearDown() override
    {
        removeForm(kChave);
        removeForm(QStringLiteral("TfrmRAS_Dados"));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TesteBanco::TearDown();
    }

    // perfil is set before lancaForm because the registered factory reads it. The window must be
    // active so that focus moves fire the exit checks the tests rely on.
    TfrmTesteRelat *abre(const PerfilFormRelatorio &p)
    {
        perfil = p;
        auto *f = dynamic_cast<TfrmTesteRelat *>(lancaForm(kChave));
        EXPECT_NE(f, nullptr);
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }

    // An invalid date is written as 1899-12-30, the zero date the frame reads as no date.
    static void poeData(QDateEdit *d, const QDate &data)
    {
        d->setDate(data.isValid() ? data : QDate(1899, 12, 30));
    }

    // Profile the next form opened through abre is built with.
    PerfilFormRelatorio perfil;
    // Every text the form sent to the status panel, in order.
    QStringList status;
};

// Control names, tooltips and labels come from the profile's side: RAS gives Adquirente and RAS,
// RVS gives Vendedor and RVS.
TEST_F(FormFiltro, controlesComOsNomesETextosDoLado)
{
    TfrmTesteRelat *f = abre(perfilConferenciaRAS());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edID_Parte->objectName(), QStringLiteral("edID_Adquirente"));
    EXPECT_EQ(f->edParte->objectName(), QStringLiteral("edAdquirente"));
    EXPECT_EQ(f->btnPesquisa_Parte->objectName(), QStringLiteral("btnPesquisa_Adquirente"));
    EXPECT_EQ(f->edID_Parte->toolTip(), QStringLiteral("Informe o Adquirente"));
    EXPECT_EQ(f->edParte->toolTip(), QStringLiteral("Nome do Adquirente"));
    EXPECT_EQ(f->lbParte->text(), QStringLiteral("Adquirente:"));
    EXPECT_EQ(f->edID_Referencia->objectName(), QStringLiteral("edID_RAS"));
    EXPECT_EQ(f->lbReferencia->text(), QStringLiteral("Referência RAS:"));
    EXPECT_EQ(f->edID_Referencia->toolTip(), QStringLiteral("Referência do RAS"));
    EXPECT_EQ(f->btnPesquisa_Referencia->toolTip(), QStringLiteral("Pesquisar RAS"));
    EXPECT_EQ(f->btnGerar->text(), QStringLiteral("&Gerar"));
    EXPECT_EQ(f->btnGerar->toolTip(), QStringLiteral("Gerar Relatório"));
    EXPECT_EQ(f->btnSair->toolTip(), QStringLiteral("Fechar a Janela"));
    // The name box only shows the lookup result and is skipped by Tab.
    EXPECT_EQ(f->edParte->focusPolicy(), Qt::NoFocus);

    TfrmTesteRelat *g = abre(perfilRegistroRVS());
    ASSERT_NE(g, nullptr);
    EXPECT_NE(f, g); // several report forms may be open
    EXPECT_EQ(g->edID_Parte->objectName(), QStringLiteral("edID_Vendedor"));
    EXPECT_EQ(g->btnPesquisa_Referencia->objectName(), QStringLiteral("btnPesquisa_RVS"));
    EXPECT_EQ(g->lbReferencia->text(), QStringLiteral("Referência RVS:"));

    TfrmTesteRelat *h = abre(perfilPorParte());
    ASSERT_NE(h, nullptr);
    // Without a reference box the profile leaves the reference pointer null.
    EXPECT_EQ(h->edID_Referencia, nullptr);
    // A form may put its own control (a role box) in the label's place, ahead in tab order.
    auto *papel = new QComboBox(h);
    // trocaRotuloParte removes the label: the pointer is cleared and no child named lbAdquirente
    // remains. The loop then walks the focus chain past unfocusable widgets, stopping if it wraps
    // back to papel, and the first stop must be the code box.
    h->trocaRotuloParte(papel);
    EXPECT_EQ(h->lbParte, nullptr);
    EXPECT_EQ(h->findChild<QLabel *>(QStringLiteral("lbAdquirente")), nullptr);
    QWidget *seguinte = papel->nextInFocusChain();
    while (seguinte != papel && seguinte->focusPolicy() == Qt::NoFocus)
        seguinte = seguinte->nextInFocusChain();
    EXPECT_EQ(seguinte, h->edID_Parte);
}

// One party-code exit case: the profile, the code confirmed, the text the name box must show, the
// expected enabled state of the reference box and button, and whether the initial date gets the
// focus.
struct CasoParte
{
    const char *nome;
    PerfilFormRelatorio (*perfil)();
    QString codigo;
    QString nomeMostrado;
    // Checked only when the form has a reference box.
    bool referenciaLigada; // forms with a reference
    bool focoNaData;
};

void PrintTo(const CasoParte &c, std::ostream *os)
{
    *os << c.nome;
}

class SaidaDaParte : public FormFiltro, public testing::WithParamInterface<CasoParte>
{
};

TEST_P(SaidaDaParte, nomeReferenciaEFoco)
{
    const CasoParte &c = GetParam();
    TfrmTesteRelat *f = abre(c.perfil());
    ASSERT_NE(f, nullptr);
    // A party found before, so that the case shows what it changes.
    confirma(f->edID_Parte, QStringLiteral("2"));
    confirma(f->edID_Parte, c.codigo);
    EXPECT_EQ(f->edParte->text(), c.nomeMostrado);
    EXPECT_EQ(f->edID_Parte->text(), c.codigo); // the code stays as typed
    if (f->edID_Referencia) {
        EXPECT_EQ(f->edID_Referencia->isEnabled(), c.referenciaLigada);
        EXPECT_EQ(f->btnPesquisa_Referencia->isEnabled(), c.referenciaLigada);
    }
    EXPECT_EQ(f->dtData_Inicial->hasFocus(), c.focoNaData);
    // Not even a missing party opens a message box; the name box text is the only report.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// A found party switches the reference off and an empty code switches it back on. "1'" and a
// twenty-digit code are not integers and count as missing. Only the registro profile moves the
// focus to the date.
INSTANTIATE_TEST_SUITE_P(
    Perfis,
    SaidaDaParte,
    testing::Values(
        CasoParte{"conferenciaAchada", perfilConferenciaRAS, "1", "ACME", false, false},
        // A code without party leaves the enabled state as the last party left it.
        CasoParte{"conferenciaAusente",
                  perfilConferenciaRAS,
                  "999",
                  "<Adquirente não encontrado>",
                  false,
                  false},
        CasoParte{"conferenciaVazia", perfilConferenciaRAS, "", "", true, false},
        CasoParte{
            "naoInteiro", perfilConferenciaRAS, "1'", "<Adquirente não encontrado>", false, false},
        CasoParte{"naoInteiroGrande",
                  perfilPorParte,
                  "99999999999999999999",
                  "<Adquirente / Vendedor não encontrado>",
                  false,
                  false},
        CasoParte{"registroAchadaVaiParaData", perfilRegistroRVS, "1", "ACME", false, true},
        CasoParte{"porParteVazia",
                  perfilPorParte,
                  "",
                  "<Adquirente / Vendedor não encontrado>",
                  false,
                  false},
        CasoParte{"porParteAusente",
                  perfilPorParte,
                  "7",
                  "<Adquirente / Vendedor não encontrado>",
                  false,
                  false}),
    [](const testing::TestParamInfo<CasoParte> &i) { return std::string(i.param.nome); });

// Lookup through the ambiente().pesquisaChave stub. It records the table, key and column titles
// the form asks for and returns resposta as the chosen code.
TEST_F(FormFiltro, pesquisaDaParteEscreveOCodigoEMostraONome)
{
    TfrmTesteRelat *f = abre(perfilPorParte());
    ASSERT_NE(f, nullptr);
    QString tabela, chave;
    QStringList titulos;
    QString resposta = QStringLiteral("2");
    ambiente().pesquisaChave =
        [&](const QString &t, const QString &k, const QList<QPair<QString, QString>> &o) {
            tabela = t;
            chave = k;
            titulos.clear();
            for (const auto &p : o)
                titulos << p.first;
            return resposta;
        };
    QTest::mouseClick(f->btnPesquisa_Parte, Qt::LeftButton);
    EXPECT_EQ(tabela, QStringLiteral("ADQ_VEND"));
    EXPECT_EQ(chave, QStringLiteral("ID_ADQ_VEND"));
    // The lookup offers six columns.
    EXPECT_EQ(titulos.size(), 6);
    EXPECT_EQ(f->edID_Parte->text(), QStringLiteral("2"));
    EXPECT_EQ(f->edParte->text(), QStringLiteral("FOO LTD"));
    // Cancelled: the code box is emptied and the empty code's text shown.
    resposta.clear();
    QTest::mouseClick(f->btnPesquisa_Parte, Qt::LeftButton);
    EXPECT_EQ(f->edID_Parte->text(), QString());
    EXPECT_EQ(f->edParte->text(), QStringLiteral("<Adquirente / Vendedor não encontrado>"));
}

// A found reference disables the party code, its lookup and both dates, and moves the focus to
// "&Gerar".
TEST_F(FormFiltro, referenciaAchadaTravaParteEPeriodo)
{
    TfrmTesteRelat *f = abre(perfilConferenciaRAS());
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Referencia, QStringLiteral("r1"));
    EXPECT_EQ(f->edID_Referencia->text(), QStringLiteral("R1")); // capitals as typed
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    for (QWidget *w : {static_cast<QWidget *>(f->edID_Parte),
                       static_cast<QWidget *>(f->btnPesquisa_Parte),
                       static_cast<QWidget *>(f->dtData_Inicial),
                       static_cast<QWidget *>(f->dtData_Final)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->btnGerar->hasFocus());
    // Emptied, everything comes back.
    confirma(f->edID_Referencia, QString());
    EXPECT_TRUE(f->edID_Parte->isEnabled());
    EXPECT_TRUE(f->dtData_Final->isEnabled());
}

// The profile, the expected error text, and whether the party code, reference and period are all
// cleared.
struct CasoReferenciaAusente
{
    const char *nome;
    PerfilFormRelatorio (*perfil)();
    QString mensagem;
    bool limpaTudo; // party code, reference and period (checking form)
};

void PrintTo(const CasoReferenciaAusente &c, std::ostream *os)
{
    *os << c.nome;
}

class ReferenciaAusente : public FormFiltro,
                          public testing::WithParamInterface<CasoReferenciaAusente>
{
};

// The code and the date are filled without leaving the reference box, so only the reference's exit
// on Return runs. It must show exactly one error, return the focus to the reference, and clear or
// keep the other fields as the profile says.
TEST_P(ReferenciaAusente, avisaEVoltaParaACaixa)
{
    const CasoReferenciaAusente &c = GetParam();
    TfrmTesteRelat *f = abre(c.perfil());
    ASSERT_NE(f, nullptr);
    f->edID_Referencia->setFocus();
    QTest::keyClicks(f->edID_Referencia, QStringLiteral("X9"));
    // Filled in without leaving the reference (as another form fills the period).
    f->edID_Parte->setText(QStringLiteral("1"));
    poeData(f->dtData_Inicial, QDate(2024, 1, 1));
    QTest::keyClick(f->edID_Referencia, Qt::Key_Return);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_EQ(roteiro.vistas[0].texto, c.mensagem);
    EXPECT_TRUE(f->edID_Referencia->hasFocus());
    EXPECT_EQ(f->edID_Parte->text().isEmpty(), c.limpaTudo);
    EXPECT_EQ(f->edID_Referencia->text().isEmpty(), c.limpaTudo);
    EXPECT_EQ(dataDaCaixa(f->dtData_Inicial).isValid(), !c.limpaTudo);
}

INSTANTIATE_TEST_SUITE_P(
    Perfis,
    ReferenciaAusente,
    testing::Values(
        CasoReferenciaAusente{
            "conferencia", perfilConferenciaRAS, QStringLiteral("RAS X9 não encontrado!"), true},
        CasoReferenciaAusente{
            "registro", perfilRegistroRVS, QStringLiteral("RVS X9 não encontrado!"), false}),
    [](const testing::TestParamInfo<CasoReferenciaAusente> &i) {
        return std::string(i.param.nome);
    });

// In the registro profile a found reference empties both dates and disables the initial one,
// without any message.
TEST_F(FormFiltro, referenciaAchadaNoRegistroLimpaOPeriodo)
{
    TfrmTesteRelat *f = abre(perfilRegistroRVS());
    ASSERT_NE(f, nullptr);
    poeData(f->dtData_Inicial, QDate(2024, 1, 1));
    poeData(f->dtData_Final, QDate(2024, 1, 31));
    confirma(f->edID_Referencia, QStringLiteral("V1"));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_FALSE(dataDaCaixa(f->dtData_Inicial).isValid());
    EXPECT_FALSE(dataDaCaixa(f->dtData_Final).isValid());
    EXPECT_FALSE(f->dtData_Inicial->isEnabled());
}

// Refused characters never reach the box; NO_UPPER keeps the case typed.
TEST_F(FormFiltro, referenciaRecusaCaracteresECaixaDoIni)
{
    // Each pass writes the INI, opens its own form and closes it at the end. The first pass writes
    // "true" and expects capitals; the second writes " TRUE " and expects the case as typed.
    for (const bool mantem : {false, true}) {
        GravaIni(QStringLiteral("PRAVENTO.INI"),
                 QStringLiteral("GERAL"),
                 QStringLiteral("NO_UPPER"),
                 mantem ? QStringLiteral(" TRUE ") : QStringLiteral("true"));
        TfrmTesteRelat *f = abre(perfilConferenciaRAS());
        ASSERT_NE(f, nullptr);
        f->edID_Referencia->setFocus();
        // '.' and ';' are refused as keys; letters, digits and '/' get through.
        QTest::keyClicks(f->edID_Referencia, QStringLiteral("ab.c;d/1"));
        EXPECT_EQ(f->edID_Referencia->text(),
                  mantem ? QStringLiteral("abcd/1") : QStringLiteral("ABCD/1"));
        f->close();
    }
}

// The profile, whether a party code is present, whether the initial date holds a date, and the
// expected enabled state of the reference box and of its lookup button.
struct CasoDataInicial
{
    const char *nome;
    PerfilFormRelatorio (*perfil)();
    bool comParte;
    bool comData;
    bool referencia;
    bool pesquisaReferencia;
};

void PrintTo(const CasoDataInicial &c, std::ostream *os)
{
    *os << c.nome;
}

class SaidaDaDataInicial : public FormFiltro, public testing::WithParamInterface<CasoDataInicial>
{
};

// The initial date gets the focus before anything is set, so the later Tab move to the final date
// is what fires the initial date's exit.
TEST_P(SaidaDaDataInicial, desligaAReferenciaConformeOPerfil)
{
    const CasoDataInicial &c = GetParam();
    TfrmTesteRelat *f = abre(c.perfil());
    ASSERT_NE(f, nullptr);
    f->dtData_Inicial->setFocus(); // the party code's exit is behind us
    if (c.comParte)
        f->edID_Parte->setText(QStringLiteral("9"));
    // Switched off first, so that enabling shows.
    f->edID_Referencia->setEnabled(false);
    f->btnPesquisa_Referencia->setEnabled(false);
    // Without a date the box gets the zero date, which counts as empty.
    poeData(f->dtData_Inicial, c.comData ? QDate(2024, 1, 1) : QDate());
    // TabFocusReason makes the move look like the user leaving the box.
    f->dtData_Final->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f->edID_Referencia->isEnabled(), c.referencia);
    EXPECT_EQ(f->btnPesquisa_Referencia->isEnabled(), c.pesquisaReferencia);
}

// The conferência profile switches box and button together: on only with no date and no party
// code. The registro profile switches only the box.
INSTANTIATE_TEST_SUITE_P(
    Perfis,
    SaidaDaDataInicial,
    testing::Values(
        CasoDataInicial{"conferenciaComData", perfilConferenciaRAS, false, true, false, false},
        CasoDataInicial{
            "conferenciaSemDataNemParte", perfilConferenciaRAS, false, false, true, true},
        // With a party code the reference stays off.
        CasoDataInicial{
            "conferenciaSemDataComParte", perfilConferenciaRAS, true, false, false, false},
        CasoDataInicial{"registroComData", perfilRegistroRVS, false, true, false, false},
        // Only the box: its lookup button keeps the state it had.
        CasoDataInicial{"registroSemData", perfilRegistroRVS, true, false, true, false}),
    [](const testing::TestParamInfo<CasoDataInicial> &i) { return std::string(i.param.nome); });

TEST_F(FormFiltro, ordemDasDatasAoSairDasCaixas)
{
    TfrmTesteRelat *f = abre(perfilConferenciaRAS());
    ASSERT_NE(f, nullptr);
    // Focus into one box and then out of it, both with the Tab reason, so the first box's exit
    // check runs.
    const auto sai = [](QWidget *de, QWidget *para) {
        de->setFocus(Qt::TabFocusReason);
        para->setFocus(Qt::TabFocusReason);
    };
    poeData(f->dtData_Inicial, QDate(2024, 2, 1));
    // Leaving the final date empty: no message.
    sai(f->dtData_Final, f->btnGerar);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    poeData(f->dtData_Final, QDate(2024, 1, 1));
    // The checking form does not check on leaving the initial date.
    sai(f->dtData_Inicial, f->btnGerar);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    // Final 2024-01-01 before initial 2024-02-01: leaving the final date gives one information
    // message and keeps the focus there.
    sai(f->dtData_Final, f->btnGerar);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("informacao"));
    EXPECT_EQ(roteiro.vistas[0].texto, TextoOrdemDatas);
    EXPECT_TRUE(f->dtData_Final->hasFocus());

    // The per-counterparty forms check on leaving the initial date too.
    TfrmTesteRelat *g = abre(perfilPorParte());
    ASSERT_NE(g, nullptr);
    // roteiro collects messages from every form, so the first form's message is cleared before
    // checking the second.
    roteiro.vistas.clear();
    poeData(g->dtData_Inicial, QDate(2024, 2, 1));
    poeData(g->dtData_Final, QDate(2024, 1, 1));
    // In this profile leaving the initial date already reports the order, and the focus goes to
    // the final date.
    sai(g->dtData_Inicial, g->btnGerar);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, TextoOrdemDatas);
    EXPECT_TRUE(g->dtData_Final->hasFocus());
}

// A click on "&Gerar" with the given dates, the expected warning text, and the object name of the
// widget that must end up with the focus.
struct CasoGerar
{
    const char *nome;
    PerfilFormRelatorio (*perfil)();
    QDate inicial, final;
    QString mensagem;
    const char *foco;
};

void PrintTo(const CasoGerar &c, std::ostream *os)
{
    *os << c.nome;
}

class ValidacaoAoGerar : public FormFiltro, public testing::WithParamInterface<CasoGerar>
{
};

TEST_P(ValidacaoAoGerar, avisaFocaENaoGera)
{
    const CasoGerar &c = GetParam();
    TfrmTesteRelat *f = abre(c.perfil());
    ASSERT_NE(f, nullptr);
    poeData(f->dtData_Inicial, c.inicial);
    poeData(f->dtData_Final, c.final);
    // No party or reference is filled, so only the dates decide which of the three messages comes
    // out.
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
    EXPECT_EQ(roteiro.vistas[0].texto, c.mensagem);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    const QWidget *foco = QApplication::focusWidget();
    if (qobject_cast<const QLineEdit *>(foco) && foco->parentWidget() != f)
        foco = foco->parentWidget(); // a date box's inner line
    EXPECT_EQ(foco->objectName(), QLatin1String(c.foco));
    EXPECT_EQ(f->geracoes, 0);
}

// The no-criterion focus follows the profile: the reference for conferência, the party code for
// the other two. A lone date sends the focus to the other date.
INSTANTIATE_TEST_SUITE_P(
    Perfis,
    ValidacaoAoGerar,
    testing::Values(
        CasoGerar{"conferenciaNada", perfilConferenciaRAS, {}, {}, TextoSemCriterio, "edID_RAS"},
        CasoGerar{"porParteNada", perfilPorParte, {}, {}, TextoSemCriterio, "edID_Adquirente"},
        CasoGerar{"registroNada", perfilRegistroRVS, {}, {}, TextoSemCriterio, "edID_Vendedor"},
        CasoGerar{
            "soInicial", perfilPorParte, QDate(2024, 1, 1), {}, TextoSemDataFinal, "dtData_Final"},
        CasoGerar{"soFinal",
                  perfilPorParte,
                  {},
                  QDate(2024, 1, 1),
                  TextoSemDataInicial,
                  "dtData_Inicial"}),
    [](const testing::TestParamInfo<CasoGerar> &i) { return std::string(i.param.nome); });

// The period lives once for all report forms: typed in one, shown in the other; a form shown
// later clears it in both.
TEST_F(FormFiltro, periodoCompartilhadoEntreFormsAbertos)
{
    // a and b share one period: a date typed in either shows in both, and a's filtros() returns
    // it.
    TfrmTesteRelat *a = abre(perfilPorParte());
    TfrmTesteRelat *b = abre(perfilConferenciaRAS());
    ASSERT_TRUE(a && b);
    poeData(a->dtData_Inicial, QDate(2024, 3, 1));
    poeData(b->dtData_Final, QDate(2024, 3, 31));
    EXPECT_EQ(dataDaCaixa(b->dtData_Inicial), QDate(2024, 3, 1));
    EXPECT_EQ(dataDaCaixa(a->dtData_Final), QDate(2024, 3, 31));
    EXPECT_EQ(a->filtros().inicial, QDate(2024, 3, 1));

    b->edID_Parte->setText(QStringLiteral("1"));
    // Showing a third form clears the shared period in all three. b's party code is b's own and
    // stays.
    TfrmTesteRelat *c = abre(perfilPorParte());
    ASSERT_NE(c, nullptr);
    for (TfrmTesteRelat *f : {a, b, c}) {
        EXPECT_FALSE(dataDaCaixa(f->dtData_Inicial).isValid());
        EXPECT_FALSE(dataDaCaixa(f->dtData_Final).isValid());
    }
    EXPECT_EQ(b->edID_Parte->text(), QStringLiteral("1")); // only its own showing clears it
    // Showing b again is b's own showing, which clears its party code.
    b->hide();
    b->show();
    EXPECT_EQ(b->edID_Parte->text(), QString());
}

// While the run is under way (the preview is open) "&Gerar" is off, a second start is refused
// and the window stays; afterwards everything is back.
TEST_F(FormFiltro, gerarTravadoDuranteAExecucao)
{
    TfrmTesteRelat *f = abre(perfilPorParte());
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Parte, QStringLiteral("1"));
    int vistas = 0;
    QString nomeProposto;
    // For the scope of troca the preview is this callback, which runs while the run is still under
    // way.
    const TrocaVisualizador troca([&](const RelatorioPronto &r) {
        ++vistas;
        nomeProposto = r.nomeArquivo;
        EXPECT_TRUE(f->emExecucao());
        EXPECT_FALSE(f->btnGerar->isEnabled());
        EXPECT_FALSE(f->edID_Parte->isEnabled());
        // A second executa is refused. The click on "&Gerar" does nothing, which the single count
        // of geracoes confirms. close() is refused, so the window stays.
        EXPECT_FALSE(f->executa(PedidoRelatorio{.layout = QStringLiteral("Partes")}));
        QTest::mouseClick(f->btnGerar, Qt::LeftButton);
        EXPECT_FALSE(f->close());
        // Only party 1 is in bridge 1, so the second text on the first page reads "1 ACME".
        EXPECT_EQ(r.paginas.paginas.value(0).textos().value(1), QStringLiteral("1 ACME"));
    });
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    EXPECT_TRUE(f->ultimoResultado);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(f->geracoes, 1);
    // No period was set, so the proposed name is the party code alone.
    EXPECT_EQ(nomeProposto, QStringLiteral("1"));
    EXPECT_FALSE(f->emExecucao());
    EXPECT_TRUE(f->btnGerar->isEnabled());
    EXPECT_TRUE(f->edID_Parte->isEnabled());
    // Once the run ends, no bridge stays bound.
    EXPECT_TRUE(pontesVinculadas().isEmpty());
}

// Without a test preview the run opens the program's own: modal over the form, proposing the
// report's file name for an export; the run ends when it is closed.
TEST_F(FormFiltro, visualizacaoModalPropoeONomeDoArquivo)
{
    TfrmTesteRelat *f = abre(perfilPorParte());
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Parte, QStringLiteral("1"));
    poeData(f->dtData_Inicial, QDate(2024, 1, 1));
    poeData(f->dtData_Final, QDate(2024, 1, 31));
    QString proposto;
    // The save-as dialog is replaced. Its second argument is the proposed name, and returning an
    // empty path counts as cancelled, so no file is written.
    const TrocaDialogosVisualizacao dialogos(
        DialogosVisualizacao{.salvaComo =
                                 [&](const QString &, const QString &p, const QString &) {
                                     proposto = p;
                                     return QString(); // given up: nothing written
                                 },
                             .imprime = {}});
    // The first lambda starts the run. The second runs with the modal window, which must be
    // parented to the form while "&Gerar" stays off. Exporting to PDF opens the save-as dialog.
    naJanelaModal<JanelaVisualizacao>([&] { QTest::mouseClick(f->btnGerar, Qt::LeftButton); },
                                      [&](JanelaVisualizacao &j) {
                                          EXPECT_EQ(j.parentWidget(), f);
                                          EXPECT_FALSE(f->btnGerar->isEnabled());
                                          j.acExportarPdf->trigger();
                                      });
    EXPECT_TRUE(f->ultimoResultado);
    // "1" + "01012024" + "31012024". Only the file name is compared, and only its start, so the
    // folder and any extension do not matter.
    EXPECT_TRUE(QFileInfo(proposto).fileName().startsWith(QStringLiteral("10101202431012024")))
        << proposto.toStdString();
    EXPECT_TRUE(f->btnGerar->isEnabled());
}

TEST_F(FormFiltro, fecharDevolveOPainelDeStatus)
{
    QPointer<TfrmTesteRelat> f = abre(perfilPorParte());
    ASSERT_TRUE(f);
    status.clear();
    QTest::mouseClick(f->btnSair, Qt::LeftButton);
    // The form is deleted on close by a deferred delete. Flushing it turns the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f);
    // Closing leaves exactly one text in the status panel.
    EXPECT_EQ(status, QStringList(QStringLiteral("Dravo Informática LTDA EPP")));
}

// A run reads through its own queries: an open RAS editor keeps its record and its unsaved
// edit, which it can still save afterwards.
TEST_F(FormFiltro, execucaoNaoMexeNoEditorDeRASAberto)
{
    // Registers the acquisition forms so TfrmRAS_Dados can be launched; TearDown removes it again.
    registraFormsAquisicao();
    auto *editor = qobject_cast<EditorRegistro *>(lancaForm(QStringLiteral("TfrmRAS_Dados")));
    ASSERT_NE(editor, nullptr);
    auto *edID_RAS = editor->findChild<QLineEdit *>(QStringLiteral("edID_RAS"));
    auto *dbeDocumento = editor->findChild<QLineEdit *>(QStringLiteral("dbeDocumento"));
    ASSERT_TRUE(edID_RAS && dbeDocumento);
    edID_RAS->setText(QStringLiteral("R1"));
    editor->carrega();
    ASSERT_EQ(dbeDocumento->text(), QStringLiteral("A"));
    // setText does not emit textEdited, so both signals are sent by hand to make the editor hold
    // an unsaved change.
    dbeDocumento->setText(QStringLiteral("EDITADO"));
    emit dbeDocumento->textEdited(dbeDocumento->text());
    emit dbeDocumento->editingFinished();

    TfrmTesteRelat *f = abre(perfilConferenciaRAS());
    ASSERT_NE(f, nullptr);
    // A found reference is a criterion by itself, so "&Gerar" runs with no party or period.
    confirma(f->edID_Referencia, QStringLiteral("R1"));
    QStringList documentos;
    const TrocaVisualizador troca([&](const RelatorioPronto &r) {
        // Column 1 of bridge 2 is DOCUMENTO, read from the base by the run's own query.
        const LinhasRelatorio *ras = r.dados.linhasDe(DadosRelatorio::ponte(2));
        ASSERT_NE(ras, nullptr);
        for (const auto &l : ras->linhas)
            documentos << l.value(1).toString();
    });
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_TRUE(f->ultimoResultado);
    EXPECT_EQ(documentos, QStringList(QStringLiteral("A"))); // what is saved, not the edit

    EXPECT_EQ(edID_RAS->text(), QStringLiteral("R1"));
    EXPECT_EQ(dbeDocumento->text(), QStringLiteral("EDITADO"));
    // The queued answer Sim goes to the prompt the editor shows when closing with unsaved changes.
    roteiro.respostas = {QVariant::fromValue(R::Sim)}; // save the changes?
    EXPECT_TRUE(editor->close());
    QSqlQuery q(banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DOCUMENTO FROM RAS WHERE ID_RAS = 'R1'")));
    ASSERT_TRUE(q.next());
    // The edit kept through the run is the one that reaches the base.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("EDITADO"));
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormFiltro, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    // Without the variable the capture has nowhere to go, so the test fails at once.
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    TfrmTesteRelat *f = abre(perfilConferenciaRAS());
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Parte, QStringLiteral("1"));
    poeData(f->dtData_Inicial, QDate(2024, 1, 1));
    poeData(f->dtData_Final, QDate(2024, 12, 31));
    // Gives the window time to paint before grab() takes the picture.
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmTesteRelat.png")));
}

} // namespace
