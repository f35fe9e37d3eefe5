/*
 * Tests the client-group register, whose groups are rows of GRUPO_CLIENTES linking a principal
 * party to its member parties. A shared fixture seeds seven parties and two stored groups, then
 * one suite calls gravaGrupo directly on whole lists for principal 10, and another drives
 * TfrmGrupo_Clientes with real keys and clicks. In the form tests, answers to the next questions
 * are queued in roteiro.respostas before the action that asks them, and every message shown is
 * read back from roteiro.vistas in the order it appeared. Database state is checked through
 * grupo(), LOG row counts and the log files, so that edits on screen are kept apart from what a
 * save writes.
 */
#include "base/dados/uDM.h"
#include "base/janelas/FechamentoForm.h"
#include "base/pesquisa/uPesquisaX.h"
#include "registers/grupos/uGrupo_Clientes.h"
#include "tests/registers/Apoio.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// Principal 10 with members 11 and 12; principal 20 with member 21; 13 a natural person.
class GrupoTeste : public CadastroTeste
{
protected:
    void SetUp() override
    {
        // The base setup runs before the inserts, which write through it.
        CadastroTeste::SetUp();
        // After the id, each string supplies PESSOA, CNPJ_CPF and NOME; for example {13, "0,
        // '12345678909', 'JOAO PESSOA'"} becomes VALUES (13, 0, '12345678909', 'JOAO PESSOA').
        // Party 14 belongs to no group and serves as a free legal entity.
        const QList<QPair<int, const char *>> partes = {{10, "1, '11222333000181', 'MATRIZ SA'"},
                                                        {11, "1, '22333444000102', 'FILHA UM'"},
                                                        {12, "1, '33444555000103', 'FILHA DOIS'"},
                                                        {13, "0, '12345678909', 'JOAO PESSOA'"},
                                                        {14, "1, '44555666000104', 'AVULSA SA'"},
                                                        {20, "1, '55666777000105', 'OUTRA SA'"},
                                                        {21, "1, '66777888000106', 'DA OUTRA'"}};
        // The two arg calls fill %1 with the id and %2 with the rest, in that order.
        for (const auto &[id, resto] : partes)
            executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) "
                                   "VALUES (%1, %2)")
                        .arg(id)
                        .arg(QLatin1String(resto)));
        // Each pair fills both columns; "10, 11" stores member 11 under principal 10.
        for (const char *par : {"10, 11", "10, 12", "20, 21"})
            executa(QStringLiteral("INSERT INTO GRUPO_CLIENTES (ID_CLIENTE, ID_FILHO) VALUES (%1)")
                        .arg(QLatin1String(par)));
    }

    // Returns the stored members of a principal in ascending order, so comparisons with lists such
    // as {11, 12} do not depend on insertion order; a principal with no rows gives an empty list.
    QList<int> grupo(int principal) const
    {
        Consulta c(banco(),
                   QStringLiteral("SELECT ID_FILHO FROM GRUPO_CLIENTES WHERE ID_CLIENTE = :p "
                                  "ORDER BY ID_FILHO"));
        c.bind(QStringLiteral("p"), principal);
        c.executa();
        QList<int> l;
        // Reads rows until proximo reports there are no more.
        while (c.proximo())
            l << c.valor(0).toInt();
        return l;
    }
};

// --- the save, without a window ----------------------------------------------------------------

struct CasoGrava
{
    // Used as the suffix of the generated test name.
    const char *nome;
    // The list handed to gravaGrupo for principal 10; it may hold duplicates, unknown codes or the
    // principal itself.
    QList<int> lista;
    bool gravado;
    RecusaMembro recusa;
    // Index in lista of the refused entry, -1 when nothing is refused; in {11, 14, 21} the refusal
    // is at 2, because 21 already belongs to group 20.
    int posicao;
    QList<int> esperado; // stored group of 10 afterwards
    // Members of the stored group that the save drops; their count is also the number of LOG rows
    // expected.
    QList<int> removidos;
};

class GravaGrupo : public GrupoTeste, public testing::WithParamInterface<CasoGrava>
{
};

TEST_P(GravaGrupo, regraDeMembroNaListaInteira)
{
    const CasoGrava &c = GetParam();
    // Every case saves principal 10, and group 20 must stay {21} whatever happens.
    const ResultadoGrupo r = gravaGrupo(bancoConectado(), 10, c.lista);
    EXPECT_EQ(r.gravado, c.gravado);
    EXPECT_EQ(r.recusa, c.recusa);
    EXPECT_EQ(r.posicao, c.posicao);
    EXPECT_EQ(grupo(10), c.esperado);
    EXPECT_EQ(r.removidos, c.removidos);
    // One LOG row for each removal; "vaziaApagaOGrupo" removes 11 and 12 and so expects two rows.
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), c.removidos.size());
    EXPECT_EQ(grupo(20), QList<int>({21}));
}

// "repetidosUmaVez" sends {12, 14, 12, 11} and stores {11, 12, 14}, each code once. Each refused
// case leaves the old {11, 12} in place. 20 is itself a principal but no member, so it is accepted
// as a member.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    GravaGrupo,
    testing::Values(
        CasoGrava{
            "repetidosUmaVez", {12, 14, 12, 11}, true, RecusaMembro::Nenhuma, -1, {11, 12, 14}, {}},
        CasoGrava{"pessoaFisicaDigitada",
                  {11, 12, 13},
                  true,
                  RecusaMembro::Nenhuma,
                  -1,
                  {11, 12, 13},
                  {}},
        CasoGrava{"vaziaApagaOGrupo", {}, true, RecusaMembro::Nenhuma, -1, {}, {11, 12}},
        CasoGrava{"removeUm", {12}, true, RecusaMembro::Nenhuma, -1, {12}, {11}},
        // Whatever way they came into the list (F2 included), all are checked.
        CasoGrava{
            "membroDeOutroGrupo", {11, 14, 21}, false, RecusaMembro::EmOutroGrupo, 2, {11, 12}, {}},
        CasoGrava{"oProprioPrincipal", {11, 10}, false, RecusaMembro::Principal, 1, {11, 12}, {}},
        CasoGrava{"outroPrincipalNaoEMembro",
                  {11, 12, 20},
                  true,
                  RecusaMembro::Nenhuma,
                  -1,
                  {11, 12, 20},
                  {}},
        CasoGrava{"inexistente", {11, 99}, false, RecusaMembro::NaoEncontrado, 1, {11, 12}, {}}),
    [](const auto &i) { return i.param.nome; });

// --- the form ------------------------------------------------------------------------------------

class FormGrupo : public GrupoTeste
{
protected:
    TfrmGrupo_Clientes *abre()
    {
        // WA_DeleteOnClose makes a close free the form; waiting until it is active lets the
        // simulated keys reach it.
        auto *f = new TfrmGrupo_Clientes;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // Insert in the list, the code typed in the new row's editor and confirmed.
    static void digitaMembro(TfrmGrupo_Clientes *f, const QString &codigo)
    {
        // The grid needs the focus for Insert to open a row, and the editor that opens becomes the
        // focus widget.
        f->dbgGrupo->setFocus();
        QTest::keyClick(f->dbgGrupo, Qt::Key_Insert);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // A failed ASSERT here leaves only this helper; the test itself goes on.
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, codigo);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits from the event queue, and the check runs after it.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static void selecionaMembro(TfrmGrupo_Clientes *f, int codigo)
    {
        // Makes current the row whose column 0 shows the code; when no row matches, the selection
        // is left as it was.
        for (int i = 0; i < f->dbgGrupo->rowCount(); ++i)
            if (f->dbgGrupo->item(i, 0)->text() == QString::number(codigo))
                f->dbgGrupo->setCurrentCell(i, 0);
    }
    // Answers the next lookup with the party of that code, searched by code.
    static void escolheNaPesquisa(int codigo, int *linhas = nullptr)
    {
        // The handler must be registered before F2 opens the lookup. The row count is taken before
        // any choice, so a caller can see an empty result, and an empty result rejects the dialog,
        // which adds nothing.
        quandoModal<TfrmPesquisa>([codigo, linhas](TfrmPesquisa *p) {
            p->selecionaOpcao(1);
            p->edtPesquisa->setText(QString::number(codigo));
            p->ExecutaPesquisa();
            if (linhas)
                *linhas = p->cdsPesquisa().recordCount();
            if (p->cdsPesquisa().recordCount() == 0) {
                p->reject();
                return;
            }
            // The first row is made current and Return picks it.
            p->dbgPesquisa->setCurrentIndex(p->dbgPesquisa->model()->index(0, 0));
            QTest::keyClick(p->dbgPesquisa, Qt::Key_Return);
        });
    }
};

TEST_F(FormGrupo, principalMostraOsMembrosPorCodigo)
{
    // Links member 77, which has no ADQ_VEND row.
    executa(QStringLiteral("INSERT INTO GRUPO_CLIENTES (ID_CLIENTE, ID_FILHO) VALUES (10, 77)"));
    TfrmGrupo_Clientes *f = abre();
    // Until a principal is confirmed, neither the grid nor Save can be used.
    EXPECT_FALSE(f->dbgGrupo->isEnabled());
    EXPECT_FALSE(f->btnSalvar->isEnabled());
    digitaEConfirma(f->edID_ClientePrincipal, QStringLiteral("10"));
    EXPECT_EQ(f->edClientePrincipal->text(), QStringLiteral("MATRIZ SA"));
    EXPECT_EQ(f->edCNPJ_CPF->text(), QStringLiteral("11.222.333/0001-81"));
    // 77 has no party any more: not shown.
    EXPECT_EQ(f->membros(), QList<int>({11, 12}));
    EXPECT_EQ(f->dbgGrupo->item(0, 1)->text(), QStringLiteral("FILHA UM"));
    EXPECT_EQ(f->dbgGrupo->item(0, 2)->text(), QStringLiteral("22.333.444/0001-02"));
    EXPECT_TRUE(f->dbgGrupo->isEnabled());
    EXPECT_TRUE(f->dbgGrupo->hasFocus());

    // An unknown principal clears the members and leaves no principal set.
    digitaEConfirma(f->edID_ClientePrincipal, QStringLiteral("99"));
    EXPECT_EQ(f->edClientePrincipal->text(), QStringLiteral("<Cliente não encontrado>"));
    EXPECT_TRUE(f->membros().isEmpty());
    EXPECT_FALSE(f->principal());
}

TEST_F(FormGrupo, principalQueEMembroVoltaAoInicio)
{
    TfrmGrupo_Clientes *f = abre();
    // 21 is a member of group 20, so it is refused as a principal with a single message, and its
    // box is emptied.
    digitaEConfirma(f->edID_ClientePrincipal, QStringLiteral("21"));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(
        roteiro.vistas[0].texto,
        QStringLiteral("ATENÇÃO!\rCliente 21 - DA OUTRA já pertence a um grupo de clientes!"));
    EXPECT_EQ(roteiro.vistas[0].titulo, QStringLiteral("Pravento"));
    EXPECT_TRUE(f->edID_ClientePrincipal->text().isEmpty());
    EXPECT_FALSE(f->principal());
    EXPECT_FALSE(f->dbgGrupo->isEnabled());
}

struct CasoDigitado
{
    const char *nome;
    QString codigo;
    QString aviso;    // empty: accepted
    QList<int> lista; // the list afterwards
};

class MembroDigitado : public FormGrupo, public testing::WithParamInterface<CasoDigitado>
{
};

TEST_P(MembroDigitado, recusadoSaiSoASuaLinha)
{
    const CasoDigitado &c = GetParam();
    TfrmGrupo_Clientes *f = abre();
    digitaEConfirma(f->edID_ClientePrincipal, QStringLiteral("10"));
    // Nothing is saved in this test, so the stored group of 10 stays {11, 12} in every case.
    digitaMembro(f, QStringLiteral("14")); // an unsaved row that must survive
    ASSERT_TRUE(roteiro.vistas.isEmpty());
    digitaMembro(f, c.codigo);
    if (c.aviso.isEmpty()) {
        EXPECT_TRUE(roteiro.vistas.isEmpty());
    } else {
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].texto, c.aviso);
        EXPECT_EQ(roteiro.vistas[0].titulo, QStringLiteral("Pravento"));
    }
    EXPECT_EQ(f->membros(), c.lista);
    EXPECT_EQ(f->principal(), std::optional<int>(10));
    EXPECT_EQ(grupo(10), QList<int>({11, 12}));
}

// A code already in the list ("jaNaLista") gets the same message as one from another group.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    MembroDigitado,
    testing::Values(
        CasoDigitado{"pessoaFisica", QStringLiteral("13"), {}, {11, 12, 14, 13}},
        CasoDigitado{
            "deOutroGrupo",
            QStringLiteral("21"),
            QStringLiteral("ATENÇÃO!\rCliente 21 - DA OUTRA já pertence a um grupo de clientes!"),
            {11, 12, 14}},
        CasoDigitado{
            "jaNaLista",
            QStringLiteral("11"),
            QStringLiteral("ATENÇÃO!\rCliente 11 - FILHA UM já pertence a um grupo de clientes!"),
            {11, 12, 14}},
        CasoDigitado{"oPrincipal",
                     QStringLiteral("10"),
                     QStringLiteral("ATENÇÃO!\rCliente 10 - MATRIZ SA é o Cliente Principal do "
                                    "grupo!"),
                     {11, 12, 14}},
        // Kept for correction.
        CasoDigitado{"inexistente",
                     QStringLiteral("99"),
                     QStringLiteral("Cliente 99 não encontrado!"),
                     {11, 12, 14, 99}}),
    [](const auto &i) { return i.param.nome; });

TEST_F(FormGrupo, remocaoSoEntraNoLogQuandoSalva)
{
    TfrmGrupo_Clientes *f = abre();
    digitaEConfirma(f->edID_ClientePrincipal, QStringLiteral("10"));
    selecionaMembro(f, 11);
    // Sim answers the delete question; Nao is left for the question asked on close (vistas[1]), so
    // the form closes without saving.
    roteiro.respostas = {QVariant::fromValue(R::Sim), QVariant::fromValue(R::Nao)};
    QTest::keyClick(f->dbgGrupo, Qt::Key_Delete);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Deseja excluir o Cliente \rFILHA UM ?"));
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Aviso);
    // The status line reports the removal, though the change exists only on screen.
    EXPECT_EQ(status.last(), QStringLiteral("Cliente excluído do grupo com êxito!"));
    EXPECT_EQ(f->membros(), QList<int>({12}));
    // Closed without saving: the stored group and the logs are as they were.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(roteiro.vistas[1].texto, TextoFechamentoPadrao);
    EXPECT_EQ(grupo(10), QList<int>({11, 12}));
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
    EXPECT_TRUE(linhasLog(QStringLiteral("EXCLUSAO.LOG")).isEmpty());

    f = abre();
    digitaEConfirma(f->edID_ClientePrincipal, QStringLiteral("10"));
    selecionaMembro(f, 11);
    // In the second round the button deletes 11 with Sim, and Nao keeps 12.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    selecionaMembro(f, 12);
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton); // No: nothing changes
    EXPECT_EQ(f->membros(), QList<int>({12}));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(grupo(10), QList<int>({12}));
    // The single removal writes one LOG row and one EXCLUSAO.LOG line keyed "10 - 11".
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 1);
    EXPECT_EQ(acoesLog(QStringLiteral("GRUPO"), QStringLiteral("10 - 11")),
              QStringList(QStringLiteral("Exclusão de Cliente do grupo")));
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de Cliente do grupo: 10 - 11")));
    // After the save the form no longer reports changes.
    EXPECT_FALSE(f->alterado());
    EXPECT_TRUE(f->close());
}

TEST_F(FormGrupo, falhaAoSalvarDeixaOGrupoAntigoInteiro)
{
    executa(QStringLiteral("CREATE EXCEPTION E_GRUPO_TRAVADO 'grupo travado'"));
    // The trigger fails any insert of member 14, so a save that had already dropped 11 has to fail
    // without storing any part of itself.
    executa(QStringLiteral("CREATE TRIGGER GRUPO_TRAVA FOR GRUPO_CLIENTES BEFORE INSERT AS "
                           "BEGIN IF (NEW.ID_FILHO = 14) THEN EXCEPTION E_GRUPO_TRAVADO; END"));
    TfrmGrupo_Clientes *f = abre();
    digitaEConfirma(f->edID_ClientePrincipal, QStringLiteral("10"));
    selecionaMembro(f, 11);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::keyClick(f->dbgGrupo, Qt::Key_Delete);
    digitaMembro(f, QStringLiteral("14"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // Two messages were shown: the delete question and the save error.
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA\r"
                       "Por favor entre em contato com o suporte técnico\rERRO: ")));
    EXPECT_EQ(grupo(10), QList<int>({11, 12}));
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
    EXPECT_TRUE(linhasLog(QStringLiteral("EXCLUSAO.LOG")).isEmpty());
    // The error log names the form at the start of its last line.
    EXPECT_TRUE(
        linhasLog(QStringLiteral("ERRO.LOG")).last().startsWith(QStringLiteral("uGrupo_Clientes")));
    // The screen keeps the user's list to try again.
    EXPECT_EQ(f->membros(), QList<int>({12, 14}));
    EXPECT_TRUE(f->alterado());
}

TEST_F(FormGrupo, membroDoF2ConfereAoSalvarESoEleSai)
{
    TfrmGrupo_Clientes *f = abre();
    digitaEConfirma(f->edID_ClientePrincipal, QStringLiteral("10"));
    digitaMembro(f, QStringLiteral("14"));

    // The lookup offers legal entities only.
    int linhas = -1;
    // 13 is a natural person, so the lookup returns no rows and the handler rejects it.
    escolheNaPesquisa(13, &linhas);
    QTest::keyClick(f->dbgGrupo, Qt::Key_F2);
    EXPECT_EQ(linhas, 0);
    EXPECT_EQ(f->membros(), QList<int>({11, 12, 14}));

    escolheNaPesquisa(21);
    // F2 adds 21 without a warning even though it belongs to group 20; the check waits for the
    // save.
    QTest::keyClick(f->dbgGrupo, Qt::Key_F2);
    ASSERT_EQ(f->membros(), QList<int>({11, 12, 14, 21}));
    EXPECT_EQ(f->dbgGrupo->item(3, 1)->text(), QStringLiteral("DA OUTRA"));
    // Already in the list: nothing added.
    escolheNaPesquisa(11);
    QTest::keyClick(f->dbgGrupo, Qt::Key_F2);
    EXPECT_EQ(f->membros().size(), 4);
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    // The first save is refused, and only 21 leaves the list; the second save then stores {11, 12,
    // 14}.
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(
        roteiro.vistas[0].texto,
        QStringLiteral("ATENÇÃO!\rCliente 21 - DA OUTRA já pertence a um grupo de clientes!"));
    EXPECT_EQ(grupo(10), QList<int>({11, 12}));
    EXPECT_EQ(f->membros(), QList<int>({11, 12, 14}));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(grupo(10), QList<int>({11, 12, 14}));
    EXPECT_EQ(grupo(20), QList<int>({21}));
}

} // namespace
