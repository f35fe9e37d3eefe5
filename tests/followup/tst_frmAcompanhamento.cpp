// The re-send and protocol forms as the user works them, offscreen: opened through the
// launcher, their list built from the batch rows with the party of the records, the legends
// that tick one kind, the keys, "Excluir Lote" with its questions, the re-send of a batch whose
// ZIP is gone and "Procurar XML..." cancelled. What reaches the portal is the end-to-end
// suite's.
#include "followup/acompanhamento/FormAcompanhamentoLote.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/uAux_Processos.h"
#include "batches/nucleo/RetornoArquivo.h"
#include "platform/Ambiente.h"
#include "tests/testsupport/MensagensRoteiro.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using M = MembroAcompanhamento;
using R = Mensagens::Resposta;

struct Membro
{
    const char *chave; // the launcher's key (the form class)
    M membro;
    const char *item; // the main-menu item
    const char *titulo;
    const char *botao;                 // the run button's object name
    std::vector<const char *> colunas; // shown titles, in grid order
    std::vector<const char *> legendas;
    std::vector<const char *> menu; // the grid's pop-up
    bool varias;                    // several windows at once
};
void PrintTo(const Membro &m, std::ostream *os)
{
    *os << m.chave;
}

// clang-format off
const std::vector<Membro> kMembros{
    {"TfrmRAS_ReenvioLote", M::ReenvioRAS, "ReenviarLoteRAS1", " Reenviar Lote - RAS", "btnReenviar",
     {"Adquirente", "Protocolo", "Lote", "Data de Processamento", "Status", "Reenviar?"},
     {"Lote de Registro", "Lote de Retificação"}, {"Excluir Lote"}, false},
    {"TfrmRAS_Aditivo_ReenvioLote", M::ReenvioAditivoRAS, "ReenviarLoteRASAditivo1", " Reenviar Lote - Aditivo RAS", "btnReenviar",
     {"Adquirente", "Protocolo", "Lote", "Data de Processamento", "Status", "Reenviar?"},
     {"Lote de Registro", "Lote de Retificação"}, {"Excluir Lote"}, false},
    {"TfrmRAS_RP_ReenvioLote", M::ReenvioRP, "ReenviarLoteRP1", " Reenviar Lote - RP", "btnReenviar",
     {"Adquirente", "Protocolo", "Lote", "Data de Processamento", "Status", "Reenviar?"},
     {"Lote de Registro", "Lote de Retificação", "Lote de Cancelamento"}, {"Excluir Lote"}, false},
    {"TfrmRVS_ReenvioLote", M::ReenvioRVS, "ReenviarLoteRVS1", " Reenviar Lote - RVS", "btnReenviar",
     {"Vendedor", "Protocolo", "Lote", "Status", "Data de Processamento", "Reenviar?"},
     {"Lote de Registro", "Lote de Retificação"}, {"Excluir Lote"}, false},
    {"TfrmRVS_Aditivo_ReenvioLote", M::ReenvioAditivoRVS, "ReenviarLoteRVSAditivo1", " Reenviar Lote - Aditivo RVS", "btnReenviar",
     {"Vendedor", "Protocolo", "Lote", "Data de Processamento", "Status", "Reenviar?"},
     {"Lote de Registro", "Lote de Retificação"}, {"Excluir Lote"}, false},
    {"TfrmRVS_RF_ReenvioLote", M::ReenvioRF, "ReenviarLoteRF1", " Reenviar Lote - RF", "btnReenviar",
     {"Vendedor", "Protocolo", "Lote", "Status", "Data de Processamento", "Reenviar?"},
     {"Lote de Registro", "Lote de Retificação", "Lote de Cancelamento"}, {"Excluir Lote"}, false},
    {"TfrmRAS_Protocolo", M::ProtocoloRAS, "ConsultarProtocoloRAS", " Consultar Protocolo - RAS", "btnConsultar",
     {"Adquirente", "Protocolo", "Lote", "Status", "Data de Processamento", "Consultar?"},
     {"Protocolo de Registro", "Protocolo de Retificação", "Protocolo de Aditivo", "Protocolo de Retificação - Aditivo"},
     {"&Excluir Lote", "Procurar XML..."}, true},
    {"TfrmRVS_Protocolo", M::ProtocoloRVS, "ConsultarProtocoloRVS", " Consultar Protocolo - RVS", "btnConsultar",
     {"Vendedor", "Protocolo", "Lote", "Status", "Data de Processamento", "Consultar?"},
     {"Protocolo de Registro", "Protocolo de Retificação", "Protocolo de Aditivo", "Protocolo de Retificação - Aditivo"},
     {"Excluir Lote", "&Procurar XML..."}, true},
    {"TfrmRAS_RP_Protocolo", M::ProtocoloRP, "ConsultarProtocoloRP", " Consultar Protocolo - RP", "btnConsultar",
     {"Adquirente", "Protocolo", "Lote", "Status", "Data de Processamento", "Consultar?"},
     {"Protocolo de Registro", "Protocolo de Retificação", "Protocolo de Cancelamento"},
     {"Excluir Lote", "&Procurar XML..."}, true},
    {"TfrmRVS_RF_Protocolo", M::ProtocoloRF, "ConsultarProtocoloRF", " Consultar Protocolo - RF", "btnConsultar",
     {"Vendedor", "Protocolo", "Lote", "Status", "Data de Processamento", "Consultar?"},
     {"Protocolo de Registro", "Protocolo de Retificação", "Protocolo de Cancelamento"},
     {"Excluir Lote", "Procurar XML..."}, true},
};
// clang-format on

class TesteAcompanhamento : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        sessao() = Sessao{};
        sessao().sUsuario = QStringLiteral("OPERADOR");
        ambiente().painelStatus = [this](const QString &t) {
            status << t;
        };
        for (const char *sql : {
                 // A profile that grants every item: a run asks the permission again.
                 "INSERT INTO USUARIO (ID_USUARIO, NOME, ID_PERFIL) VALUES (1, 'OPERADOR', 1)",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (1, 1, "
                 "'12345678000199', 'BETA SERVICOS')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (2, 1, "
                 "'98765432000188', 'ALFA LTDA')",
                 "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, REFERENCIA, ID_LOTE) VALUES "
                 "('R1', 1, 'REF1', 10)",
                 "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, REFERENCIA, ID_LOTE_RETIF) VALUES "
                 "('R2', 2, 'REF2', 11)",
                 "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, REFERENCIA, ID_LOTE) VALUES "
                 "('R3', 2, 'REF3', 12)",
                 "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_LOTE_ADITIVO) VALUES "
                 "('R1', 1, 13)",
                 "INSERT INTO RAS_LOTE (ID_LOTE, LOTE, PROTOCOLO, STATUS) VALUES "
                 "(10, 'RASBETA.zip', 'IR0000000010', 'EP')",
                 "INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RETIF, PROTOCOLO, STATUS) VALUES "
                 "(11, 'RARALFA.zip', 'RR0000000011', 'EP')",
                 "INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (12, 'RASALFA.zip', 'FA')",
                 "INSERT INTO RAS_LOTE (ID_LOTE, LOTE_ADITIVO, PROTOCOLO, STATUS) VALUES "
                 "(13, 'RADBETA.zip', 'IA0000000013', 'EP')",
             })
            executa(QLatin1String(sql));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<FormAcompanhamentoLote *>(w) || qobject_cast<TfrmAux_Processos *>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }

    // A return file chosen by hand that answers the record R1 (sent as RASR1.xml) as processed,
    // with the number given (none: processed without its number).
    QString retornoProcessadoDeR1(const QString &numeroRAS)
    {
        executa(QStringLiteral("UPDATE RAS SET ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"));
        RegistroRetorno ps;
        ps.nomeArquivo = QStringLiteral("RASR1.xml");
        ps.status = QStringLiteral("PS");
        ps.numeroRAS = numeroRAS;
        ps.dataGeracao = QDate(2026, 12, 12);
        return escreve(QStringLiteral("escolhido.xml"), escreveRetorno({ps}));
    }
    FormAcompanhamentoLote *abre(const QString &chave)
    {
        registraFormsLotes();
        auto *f = qobject_cast<FormAcompanhamentoLote *>(lancaForm(chave));
        EXPECT_TRUE(f);
        return f;
    }
    static QTableView *grade(FormAcompanhamentoLote &f)
    {
        return f.findChild<QTableView *>(f.configuracao().nomeGrade);
    }
    // "<ID_LOTE>/<party>" per row, in list order; only the ticked ones when asked.
    static QStringList linhas(FormAcompanhamentoLote &f, bool soMarcadas = false)
    {
        const ClientDataSet &l = f.lista();
        QStringList r;
        for (int i = 0; i < l.recordCount(); ++i) {
            if (soMarcadas && !l.valorEm(i, l.indiceCampo(f.configuracao().marca)).toBool())
                continue;
            const LinhaAcompanhamento b = f.linhaDaLista(i);
            r << QString::number(b.idLote) + QLatin1Char('/') + b.parte;
        }
        return r;
    }
    static int linhaDe(FormAcompanhamentoLote &f, int idLote)
    {
        for (int i = 0; i < f.lista().recordCount(); ++i)
            if (f.linhaDaLista(i).idLote == idLote)
                return i;
        return -1;
    }
    static void duploClique(QWidget *w) { QTest::mouseDClick(w, Qt::LeftButton); }

    QStringList status;
};

class FormAcompanhamentoTeste : public TesteAcompanhamento,
                                public testing::WithParamInterface<Membro>
{
};

// Each menu item opens its form through the launcher with its captions, columns, legends, pop-up
// and tab order; the re-send forms come forward when launched again, the protocol forms open a
// new window each time.
TEST_P(FormAcompanhamentoTeste, abrePeloLancador)
{
    const Membro &m = GetParam();
    const QString chave = QLatin1String(m.chave);
    EXPECT_EQ(QString::fromLatin1(itemMenu(QLatin1String(m.item))->abre), chave);
    FormAcompanhamentoLote *f = abre(chave);
    ASSERT_TRUE(f);
    EXPECT_EQ(QString(f->metaObject()->className()), chave);
    EXPECT_EQ(f->objectName(), chave.mid(1));
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(m.titulo));
    EXPECT_TRUE(f->isVisible());
    QWidget *outra = lancaForm(chave);
    if (m.varias) {
        EXPECT_NE(outra, f);
        outra->close();
    } else {
        EXPECT_EQ(outra, f);
    }

    QHeaderView *h = grade(*f)->horizontalHeader();
    QStringList titulos;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!grade(*f)->isColumnHidden(c))
            titulos << grade(*f)->model()->headerData(c, Qt::Horizontal).toString();
    }
    QStringList esperados;
    for (const char *t : m.colunas)
        esperados << QString::fromUtf8(t);
    EXPECT_EQ(titulos, esperados);

    QStringList legendas;
    for (const auto &l : f->configuracao().legendas)
        legendas << f->findChild<QLabel *>(l.nome)->text();
    QStringList legendasEsperadas;
    for (const char *t : m.legendas)
        legendasEsperadas << QString::fromUtf8(t);
    EXPECT_EQ(legendas, legendasEsperadas);

    QStringList menu;
    for (QAction *a : f->menuLote()->actions())
        menu << a->text();
    QStringList menuEsperado;
    for (const char *t : m.menu)
        menuEsperado << QString::fromUtf8(t);
    EXPECT_EQ(menu, menuEsperado);

    auto *botao = f->findChild<QPushButton *>(QLatin1String(m.botao));
    ASSERT_TRUE(botao);
    QStringList tab;
    for (QWidget *w = grade(*f)->nextInFocusChain(); w && w != grade(*f) && tab.size() < 4;
         w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible())
            tab << w->objectName();
    if (definicaoAcompanhamento(m.membro).protocolo)
        EXPECT_EQ(tab, QStringList({"btnMarcar", "btnDesmarcar", "btnConsultar", "btnSair"}));
    else
        EXPECT_EQ(tab, QStringList({"btnReenviar", "btnSair"}));
    f->findChild<QPushButton *>("btnSair")->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Membros,
                         FormAcompanhamentoTeste,
                         testing::ValuesIn(kMembros),
                         [](const auto &i) { return std::string(i.param.chave); });

// The RAS protocol form lists the batches in EP with their party, by protocol, each in its
// kind's colour; the legends tick exactly their kind (the red one on a single click), F3 and F4
// tick and untick all.
TEST_F(TesteAcompanhamento, protocoloListaColoreEMarcaPorTipo)
{
    FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_Protocolo"));
    ASSERT_TRUE(f);
    EXPECT_EQ(linhas(*f), QStringList({"13/BETA SERVICOS", "10/BETA SERVICOS", "11/ALFA LTDA"}));
    const ModeloListaMarcada &modelo = f->modelo();
    const int colParte = f->lista().indiceCampo(QStringLiteral("ADQUIRENTE"));
    auto cor = [&](int id) {
        return modelo.data(modelo.index(linhaDe(*f, id), colParte), Qt::ForegroundRole)
            .value<QColor>();
    };
    EXPECT_EQ(cor(10), QColor(Qt::blue));
    EXPECT_EQ(cor(11), QColor(Qt::red));
    EXPECT_EQ(cor(13), QColor(Qt::darkGreen));

    auto *contador = f->findChild<QLabel *>(QStringLiteral("lbNumSel"));
    duploClique(f->findChild<QLabel *>(QStringLiteral("lbAditivo")));
    EXPECT_EQ(linhas(*f, true), QStringList({"13/BETA SERVICOS"}));
    EXPECT_EQ(contador->text(), "1");
    // The red legend of this form acts on one click; its double click acts once.
    QTest::mouseClick(f->findChild<QLabel *>(QStringLiteral("lbRetificacao")), Qt::LeftButton);
    EXPECT_EQ(linhas(*f, true), QStringList({"11/ALFA LTDA"}));
    duploClique(f->findChild<QLabel *>(QStringLiteral("lbInclusao")));
    EXPECT_EQ(linhas(*f, true), QStringList({"10/BETA SERVICOS"}));
    QTest::keyClick(grade(*f), Qt::Key_F3);
    EXPECT_EQ(contador->text(), "3");
    QTest::keyClick(grade(*f), Qt::Key_F4);
    EXPECT_EQ(contador->text(), "0");
    QTest::keyClick(grade(*f), Qt::Key_Insert);
    EXPECT_EQ(f->lista().recordCount(), 3);
    f->close();
}

// The RAS re-send form: registration batches first, then rectification ones, each by party name;
// the batch in PS or closed, and the amendment batch, are not its.
TEST_F(TesteAcompanhamento, reenvioOrdenaPorTipoEParte)
{
    executa(QStringLiteral("UPDATE RAS_LOTE SET STATUS = 'PS' WHERE ID_LOTE = 10"));
    executa(
        QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE) VALUES ('R4', 1, 14)"));
    executa(QStringLiteral(
        "INSERT INTO RAS_LOTE (ID_LOTE, LOTE, LOTE_OK) VALUES (14, 'RASB.zip', -1)"));
    executa(
        QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE) VALUES ('R5', 1, 15)"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (15, 'RASBETA2.zip')"));
    FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_ReenvioLote"));
    ASSERT_TRUE(f);
    EXPECT_EQ(linhas(*f), QStringList({"12/ALFA LTDA", "15/BETA SERVICOS", "11/ALFA LTDA"}));
    EXPECT_FALSE(f->findChild<QPushButton *>(QStringLiteral("btnMarcar"))->isVisible());
    f->close();
}

// "Excluir Lote": No keeps everything; Yes unlinks the records, deletes the batch row and its list
// row, with the status texts; a batch in EP asks a second time, and No there keeps it.
TEST_F(TesteAcompanhamento, excluirLotePerguntaEDesvincula)
{
    FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_ReenvioLote"));
    ASSERT_TRUE(f);
    const QStringList antes = linhas(*f);
    grade(*f)->selectRow(linhaDe(*f, 12));
    roteiro.respostas << QVariant::fromValue(R::Nao);
    f->ExcluirLoteClick();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, "Deseja excluir o lote selecionado?");
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(linhas(*f), antes);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_LOTE"), QStringLiteral("ID_LOTE = 12")), 1);

    roteiro.vistas.clear();
    roteiro.respostas << QVariant::fromValue(R::Sim);
    f->ExcluirLoteClick();
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_LOTE"), QStringLiteral("ID_LOTE = 12")), 0);
    EXPECT_EQ(
        contaLinhas(QStringLiteral("RAS"), QStringLiteral("ID_RAS = 'R3' AND ID_LOTE IS NULL")), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG"),
                          QStringLiteral("TIPO_PROC = 'LOTE' AND ID_PROC = 'RASALFA.zip'")),
              1);
    EXPECT_EQ(linhaDe(*f, 12), -1);
    EXPECT_EQ(status,
              QStringList({"Aguarde, desvinculando lote dos processos...",
                           "Aguarde, desvinculando processo R3 do lote...",
                           "Lote excluído com êxito!"}));

    // Batch 10 is in EP: a second question, No by default.
    roteiro.vistas.clear();
    grade(*f)->selectRow(linhaDe(*f, 10));
    roteiro.respostas << QVariant::fromValue(R::Sim) << QVariant::fromValue(R::Nao);
    f->ExcluirLoteClick();
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_TRUE(roteiro.vistas[1].texto.contains("EP"));
    EXPECT_EQ(roteiro.vistas[1].icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_LOTE"), QStringLiteral("ID_LOTE = 10")), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS"), QStringLiteral("ID_RAS = 'R1' AND ID_LOTE = 10")),
              1);
    f->close();
}

// Ticked batches whose ZIP is not in the batch folder are named in one window and not sent;
// the list comes back unticked.
TEST_F(TesteAcompanhamento, reenvioSemZipAvisaESegue)
{
    FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_ReenvioLote"));
    ASSERT_TRUE(f);
    f->alternaLinha(linhaDe(*f, 12));
    f->alternaLinha(linhaDe(*f, 11));
    f->findChild<QPushButton *>(QStringLiteral("btnReenviar"))->click();
    // Both in one window, in list order.
    ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('\n').toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "recusas");
    EXPECT_EQ(roteiro.vistas[0].texto, "Os 2 lotes abaixo não foram reenviados:");
    ASSERT_EQ(roteiro.vistas[0].linhas.size(), 2);
    EXPECT_TRUE(roteiro.vistas[0].linhas[0].contains("RASALFA.zip"));
    EXPECT_TRUE(roteiro.vistas[0].linhas[1].contains("RARALFA.zip"));
    EXPECT_TRUE(linhas(*f, true).isEmpty());
    EXPECT_EQ(f->lista().recordCount(), 3);
    f->close();
}

// A batch whose records were registered by hand since it was written: with all of them it is
// no longer offered; with some, "&Reenviar" names them and asks, No by default, and only Yes
// goes on to the upload (here refused: the ZIP is not in the folder).
TEST_F(TesteAcompanhamento, reenvioDeLoteComRegistrosDigitados)
{
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE) VALUES "
                           "('R6', 2, 12)"));
    executa(QStringLiteral("UPDATE RAS SET NR_RAS = '2612345678' WHERE ID_RAS IN ('R1', 'R3')"));
    FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_ReenvioLote"));
    ASSERT_TRUE(f);
    EXPECT_EQ(linhaDe(*f, 10), -1);
    ASSERT_NE(linhaDe(*f, 12), -1);
    for (const R resposta : {R::Nao, R::Sim}) {
        SCOPED_TRACE(resposta == R::Sim ? "Sim" : "Não");
        roteiro.vistas.clear();
        f->alternaLinha(linhaDe(*f, 12));
        roteiro.respostas << QVariant::fromValue(resposta);
        f->findChild<QPushButton *>(QStringLiteral("btnReenviar"))->click();
        ASSERT_GE(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].texto,
                  "Os processos abaixo do lote RASALFA.zip já possuem número de registro:\rR3\r"
                  "Reenviar o lote os enviará novamente ao Siscoserv.\rDeseja reenviar o lote "
                  "assim mesmo?");
        EXPECT_EQ(roteiro.vistas[0].padrao, R::Nao);
        // No: nothing more; Yes: on to the upload, which finds no ZIP.
        EXPECT_EQ(roteiro.vistas.size(), resposta == R::Sim ? 2 : 1);
        if (roteiro.vistas.size() > 1) {
            EXPECT_TRUE(roteiro.vistas[1].texto.contains("não foi encontrado"));
        }
    }
    f->close();
}

// Ticked batches whose records were all registered by hand after the list was built are not
// sent, and told once the re-send has ended: a single one in its own box with the text it
// always had, two or more (here also 50) in one refusals window that lists every batch, and
// no box of a batch.
TEST_F(TesteAcompanhamento, reenvioDeLotesJaRegistradosNumaJanela)
{
    // Batches 100, 101, ... of BETA SERVICOS, one record each (X100 in batch 100).
    int lotes = 0;
    for (const int n : {1, 2, 50}) {
        SCOPED_TRACE(n);
        for (; lotes < n; ++lotes) {
            executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_LOTE) VALUES "
                                   "('X%1', 1, %1)")
                        .arg(100 + lotes));
            executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (%1, 'RASX%1.zip')")
                        .arg(100 + lotes));
        }
        executa(QStringLiteral("UPDATE RAS SET NR_RAS = NULL WHERE ID_RAS LIKE 'X%'"));
        FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_ReenvioLote"));
        ASSERT_TRUE(f);
        QStringList esperadas;
        for (int id = 100; id < 100 + n; ++id) {
            ASSERT_NE(linhaDe(*f, id), -1);
            f->alternaLinha(linhaDe(*f, id));
            esperadas << QStringLiteral("Todos os processos do lote RASX%1.zip já possuem número "
                                        "de registro.\rO lote não foi reenviado.")
                             .arg(id);
        }
        executa(QStringLiteral("UPDATE RAS SET NR_RAS = '2612345678' WHERE ID_RAS LIKE 'X%'"));
        roteiro.vistas.clear();
        f->findChild<QPushButton *>(QStringLiteral("btnReenviar"))->click();
        const QList<MensagensRoteiro::Vista> caixas = roteiro.caixas();
        ASSERT_EQ(caixas.size(), 1) << roteiro.textos().join('\n').toStdString();
        if (n == 1) {
            EXPECT_EQ(caixas[0].tipo, "aviso");
            EXPECT_EQ(caixas[0].texto, esperadas[0]);
        } else {
            EXPECT_EQ(caixas[0].tipo, "recusas");
            EXPECT_EQ(caixas[0].texto,
                      QStringLiteral("Os %1 lotes abaixo não foram reenviados:").arg(n));
            EXPECT_EQ(caixas[0].linhas, esperadas);
        }
        EXPECT_EQ(roteiro.vistas.size(), 1); // nothing asked
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// F2 shows the records of the batch: those of the amendment batch's operations, too.
TEST_F(TesteAcompanhamento, f2MostraOsProcessosDoLote)
{
    executa(QStringLiteral("UPDATE RAS SET NR_RAS = '1234567890' WHERE ID_RAS = 'R1'"));
    FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_Aditivo_ReenvioLote"));
    ASSERT_TRUE(f);
    ASSERT_EQ(linhas(*f), QStringList({"13/BETA SERVICOS"}));
    grade(*f)->selectRow(0);
    QTest::keyClick(grade(*f), Qt::Key_F2);
    TfrmAux_Processos *p = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *j = qobject_cast<TfrmAux_Processos *>(w); j && j->isVisible())
            p = j;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), " Lote RADBETA.zip");
    ASSERT_EQ(p->cdsProcessos.recordCount(), 1);
    EXPECT_EQ(p->cdsProcessos.valorEm(0, 0).toString().trimmed(), "R1");
    const int nr = p->cdsProcessos.indiceCampo(QStringLiteral("NR_RAS"));
    EXPECT_EQ(p->dbgProcessos->model()->index(0, nr).data().toString(), "12/34567890");
    p->close();
    f->close();
}

// "Procurar XML..." cancelled: the RAS form rebuilds its list (ticks lost), the RVS form keeps
// it; the RP form with an empty list shows no dialog.
TEST_F(TesteAcompanhamento, procurarXmlCancelado)
{
    FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_Protocolo"));
    ASSERT_TRUE(f);
    f->alternaLinha(0);
    roteiro.respostas << QVariant();
    f->ProcurarXMLClick();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].titulo, "Informar Arquivo XML de Retorno do Lote...");
    EXPECT_TRUE(linhas(*f, true).isEmpty());
    f->close();

    executa(QStringLiteral("INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_LOTE) VALUES ('V1', 1, 20)"));
    executa(QStringLiteral("INSERT INTO RVS_LOTE (ID_LOTE, LOTE, PROTOCOLO, STATUS) VALUES "
                           "(20, 'RVSBETA.zip', 'IR0000000020', 'EP')"));
    f = abre(QStringLiteral("TfrmRVS_Protocolo"));
    ASSERT_TRUE(f);
    f->alternaLinha(0);
    roteiro.vistas.clear();
    roteiro.respostas << QVariant();
    f->ProcurarXMLClick();
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(linhas(*f, true), QStringList({"20/BETA SERVICOS"}));
    f->close();

    f = abre(QStringLiteral("TfrmRAS_RP_Protocolo"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lista().recordCount(), 0);
    roteiro.vistas.clear();
    f->ProcurarXMLClick();
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    f->close();
}

// "Procurar XML..." reads the picked file with the batch core: no portal module is loaded, the
// record and the batch get the answer and the summary is shown.
TEST_F(TesteAcompanhamento, procurarXmlImportaSemOPortal)
{
    const auto portalCarregado = [] {
        QFile mapas(QStringLiteral("/proc/self/maps"));
        return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains("praventum_portal");
    };
    ASSERT_FALSE(portalCarregado());
    const QString retorno = retornoProcessadoDeR1(QStringLiteral("2612345670"));
    FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_Protocolo"));
    ASSERT_TRUE(f);
    grade(*f)->selectRow(linhaDe(*f, 10));
    roteiro.respostas << retorno;
    f->ProcurarXMLClick();

    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(
        QString::fromUtf8("Consulta de Lote concluída, por favor verifique os Processos.\r"
                          "Processos Registrados: 1\r")))
        << roteiro.vistas[1].texto.toStdString();
    EXPECT_FALSE(portalCarregado());
    QSqlQuery q(banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT R.NR_RAS || '|' || L.STATUS || '|' || L.LOTE_OK "
                                      "FROM RAS R JOIN RAS_LOTE L ON L.ID_LOTE = R.ID_LOTE "
                                      "WHERE R.ID_RAS = 'R1'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2612345670|PS|-1"));
    f->close();
}

// A file whose entry for the batch's record is left out (processed without its number): the
// batch is not closed, stays in the list, and the summary names the record still open.
TEST_F(TesteAcompanhamento, procurarXmlComRegistroEmAbertoMantemOLote)
{
    const QString retorno = retornoProcessadoDeR1(QString());
    FormAcompanhamentoLote *f = abre(QStringLiteral("TfrmRAS_Protocolo"));
    ASSERT_TRUE(f);
    grade(*f)->selectRow(linhaDe(*f, 10));
    roteiro.respostas << retorno;
    QAction *procurar = f->findChild<QAction *>(QStringLiteral("ProcurarXML"));
    ASSERT_TRUE(procurar);
    procurar->trigger();

    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_TRUE(roteiro.vistas[1].texto.endsWith(
        QString::fromUtf8("\rEntradas não importadas: 1\rRASR1.xml: situação PS sem NUMERORAS"
                          "\rProcessos em aberto: 1 (o lote continua em processamento)\rR1: "
                          "RASR1.xml")))
        << roteiro.vistas[1].texto.toStdString();
    EXPECT_NE(linhaDe(*f, 10), -1);
    QSqlQuery q(banco());
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT COALESCE(R.STATUS, '-') || '|' || L.STATUS || '|' || "
                              "COALESCE(CAST(L.LOTE_OK AS VARCHAR(5)), '') FROM RAS R JOIN "
                              "RAS_LOTE L ON L.ID_LOTE = R.ID_LOTE WHERE R.ID_RAS = 'R1'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("-|EP|"));
    f->close();
}

// A look at the windows as the user sees them: with PRAVENTUM_CAPTURA set to a path prefix
// (under a real display, e.g. xvfb-run with QT_QPA_PLATFORM=xcb) two forms are drawn there.
TEST_F(TesteAcompanhamento, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    for (const char *chave :
         {"TfrmRAS_Protocolo", "TfrmRAS_RP_ReenvioLote", "TfrmRAS_ReenvioLote"}) {
        FormAcompanhamentoLote *f = abre(QLatin1String(chave));
        ASSERT_TRUE(f);
        if (f->lista().recordCount() > 1)
            f->alternaLinha(1);
        grade(*f)->setFocus();
        QTest::qWait(200);
        EXPECT_TRUE(f->grab().save(destino + QLatin1String(chave) + ".png"));
        f->close();
    }
}

} // namespace
