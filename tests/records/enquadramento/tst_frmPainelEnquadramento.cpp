/*
 * Exercises the framing panel and its rule functions against a test database. Each test adds rows
 * to RAS_ENQUADRAMENTO for R1 operation 1 through `enquadra`. It then either opens a panel bound
 * to that operation or calls the rule functions directly. Results are checked in two places: in
 * the stored rows, read back through `le`, and in the panel's widgets, found by object name.
 * Confirmation prompts get their answers from the queued `roteiro.respostas`, in order, and what
 * was shown is read back from `roteiro.vistas`.
 */
#include "base/dados/uDM.h"
#include "platform/Ambiente.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QAction>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// Register: 101, 102, 103 for acquisitions, 201 only for sales. RAS R1 is registered, with a
// rectification already done (so a new mark shows), and its operation 1 holds the rows given.
class Painel : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A module flag is set with -1 and cleared with 0; 102 and 103 leave MOD_VENDA unset.
        executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_AQUISICAO, "
                "MOD_VENDA) VALUES ('101', 'UM', -1, 0)");
        executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_AQUISICAO) "
                "VALUES ('102', 'DOIS', -1)");
        executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_AQUISICAO) "
                "VALUES ('103', 'TRES', -1)");
        executa("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_AQUISICAO, "
                "MOD_VENDA) VALUES ('201', 'VENDA', 0, -1)");
        // RETIFICACAO 1 with a date and a batch is the unmarked state that `rasMarcado` tests
        // against, so every test starts with the RAS not marked.
        executa("INSERT INTO RAS (ID_RAS, NR_RAS, RETIFICACAO, DATA_RETIFICACAO, ID_LOTE_RETIF) "
                "VALUES ('R1', '2400000001', 1, '2024-01-01', 7)");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)");
    }

    // `exclusao` and `enviado` are pasted into the SQL unquoted, so callers pass literals such as
    // "-1", "1" or "NULL"; only the code is quoted. Every row lands on R1 operation 1.
    void enquadra(const char *codigo, const char *exclusao = "NULL", const char *enviado = "NULL")
    {
        executa(
            QStringLiteral("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, "
                           "ID_ENQUADRAMENTO, EXCLUSAO, ENVIADO) VALUES ('R1', 1, '%1', %2, %3)")
                .arg(QString::fromUtf8(codigo), QLatin1String(exclusao), QLatin1String(enviado)));
    }

    // Returns the first column of the first row, or an invalid QVariant when nothing matches; a
    // failed statement is a non-fatal failure that names the SQL.
    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // Filters by code alone, which is enough because every row belongs to R1 operation 1.
    QVariant exclusao(const char *codigo) const
    {
        return le(QStringLiteral("SELECT EXCLUSAO FROM RAS_ENQUADRAMENTO WHERE ID_ENQUADRAMENTO "
                                 "= '%1'")
                      .arg(QLatin1String(codigo)));
    }
    // Marked means RETIFICACAO is -1 with both the date and the batch cleared; the seeded 1, date
    // and 7 fail all three checks.
    bool rasMarcado() const
    {
        return le("SELECT RETIFICACAO FROM RAS WHERE ID_RAS = 'R1'").toInt() == -1 &&
               le("SELECT DATA_RETIFICACAO FROM RAS WHERE ID_RAS = 'R1'").isNull() &&
               le("SELECT ID_LOTE_RETIF FROM RAS WHERE ID_RAS = 'R1'").isNull();
    }

    // `setOperacao` runs before the panel is returned, so its list is already loaded when a test
    // first looks.
    std::unique_ptr<PainelEnquadramento> abre(bool retificacao)
    {
        PainelEnquadramento::Config c;
        c.retificacao = retificacao;
        c.unidade = QStringLiteral("uRAS_Dados");
        auto p = std::make_unique<PainelEnquadramento>(c);
        p->setOperacao(QStringLiteral("R1"), 1);
        return p;
    }
    static QLineEdit *codigo(PainelEnquadramento &p)
    {
        return p.findChild<QLineEdit *>(QStringLiteral("dbeID_Enquadramento"));
    }
    static QString descricao(PainelEnquadramento &p)
    {
        return p.findChild<QLineEdit *>(QStringLiteral("edEnquadramento"))->text();
    }
    static QStringList codigos(const PainelEnquadramento &p)
    {
        QStringList r;
        for (const LinhaEnquadramento &l : p.linhas())
            r << l.codigo;
        return r;
    }
    // The foreground of column 0; an invalid QVariant means the row has no colour of its own.
    static QVariant cor(PainelEnquadramento &p, int linha)
    {
        auto *g = p.findChild<QTableView *>(QStringLiteral("dbgEnquadramento"));
        return g->model()->index(linha, 0).data(Qt::ForegroundRole);
    }
};

// The rows are stored as 102 before 101, yet they are listed as 101 then 102. Of the five rows
// inserted, the two markers are deleted and three remain.
TEST_F(Painel, listaApagaMarcadoresEEscondeCodigosDeOutroModulo)
{
    enquadra("NÃO");
    enquadra("nao");
    enquadra("102");
    enquadra("101");
    enquadra("201"); // a sale code: stays stored, not listed
    auto p = abre(false);
    EXPECT_EQ(codigos(*p), (QStringList{"101", "102"}));
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 3);
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ID_ENQUADRAMENTO = '201'"), 1);
    // The first listed row starts selected, and its code and description fill the edit fields.
    EXPECT_EQ(p->linhaAtual(), 0);
    EXPECT_EQ(codigo(*p)->text(), "101");
    EXPECT_EQ(descricao(*p), "UM");

    p->selecionaLinha(1); // the selection follows the list
    EXPECT_EQ(codigo(*p)->text(), "102");
    EXPECT_EQ(descricao(*p), "DOIS");
}

// Each refused code is cleared from the field and the reason takes the description's place;
// nothing is stored.
TEST_F(Painel, codigoDeOutroModuloOuInexistenteERecusado)
{
    auto p = abre(false);
    struct Caso
    {
        const char *codigo;
        const char *descricao;
    };
    for (const Caso &c : {Caso{"201", "<Enquadramento 201 não disponível no Módulo Aquisição>"},
                          Caso{"999", "<Enquadramento não encontrado>"}}) {
        codigo(*p)->setText(c.codigo);
        EXPECT_FALSE(p->salvar()) << c.codigo;
        EXPECT_EQ(descricao(*p), QString::fromUtf8(c.descricao));
        EXPECT_EQ(codigo(*p)->text(), QString());
    }
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 0);
}

// Both rows start flagged. Undo on the selected row changes only the list, and `salvar` writes
// only the row of the code in the field.
TEST_F(Painel, salvarAgeNaLinhaDoCodigoDigitadoENaoNaSelecionada)
{
    enquadra("101", "-1");
    enquadra("102", "-1");
    auto p = abre(true);
    p->selecionaLinha(1); // 102 selected
    p->findChild<QAction *>(QStringLiteral("DesfazerExclusao"))->trigger();
    EXPECT_TRUE(p->linhas()[1].exclusao.isNull());
    EXPECT_EQ(exclusao("102").toInt(), -1); // the list only, until "Salvar"

    // 101 is typed while 102 stays selected: 101's own row keeps its exclusion, 102's is
    // untouched.
    codigo(*p)->setText("101");
    ASSERT_TRUE(p->salvar());
    EXPECT_EQ(exclusao("101").toInt(), -1);
    EXPECT_EQ(exclusao("102").toInt(), -1);

    codigo(*p)->setText("102");
    ASSERT_TRUE(p->salvar());
    EXPECT_TRUE(exclusao("102").isNull());
    EXPECT_EQ(exclusao("101").toInt(), -1);
    // The newest log entry for R1 names the saved code and its operation.
    EXPECT_EQ(le("SELECT ACAO FROM LOG WHERE ID_PROC = 'R1' ORDER BY ID_LOG DESC ROWS 1"),
              "Inclusão/Alteração de Enquadramento: 102 Operação: 1");
}

TEST_F(Painel, incluiExcluiEDesfazEmInclusao)
{
    enquadra("101");
    auto p = abre(false);
    p->incluir();
    EXPECT_EQ(codigo(*p)->text(), QString());
    codigo(*p)->setText("103");
    ASSERT_TRUE(p->salvar());
    EXPECT_EQ(codigos(*p), (QStringList{"101", "103"}));
    EXPECT_EQ(le("SELECT RETIFICACAO FROM RAS WHERE ID_RAS = 'R1'").toInt(), 1); // no mark

    // The first prompt gets "Não" and the second "Sim"; each `excluir` consumes one answer.
    roteiro.respostas = {QVariant::fromValue(R::Nao), QVariant::fromValue(R::Sim)};
    p->excluir(); // 103 shown: "Não" keeps it
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 2);
    p->excluir();
    // The two lines of the prompt are joined with "\r".
    EXPECT_EQ(roteiro.vistas.last().texto, "Excluir o Enquadramento 103\rConfirma Exclusão?");
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 1); // deleted outright
    EXPECT_EQ(codigos(*p), QStringList{"101"});
    EXPECT_EQ(codigo(*p)->text(), "101"); // one row back
    EXPECT_FALSE(cor(*p, 0).isValid());   // nothing is ever coloured in inclusion mode
    EXPECT_FALSE(rasMarcado());

    // A flagged row met in inclusion mode: shown plain, restored by undo and "Salvar".
    enquadra("102", "-1");
    // Rereads the list so that the row inserted directly into the table shows up.
    p->AtualizaEnquad();
    p->selecionaLinha(1);
    EXPECT_FALSE(cor(*p, 1).isValid());
    p->desfazerExclusao();
    ASSERT_TRUE(p->salvar());
    EXPECT_TRUE(exclusao("102").isNull());
    EXPECT_FALSE(rasMarcado());
}

// In rectification mode deleting a row flags EXCLUSAO -1, clears ENVIADO, marks the RAS and paints
// the row red. A row whose exclusion was already sent (EXCLUSAO 1) shows purple, #800080.
TEST_F(Painel, retificacaoExcluiPorMarcaEDesfazComSalvar)
{
    enquadra("101", "NULL", "-1");
    enquadra("102", "1", "-1"); // exclusion sent: purple
    auto p = abre(true);
    EXPECT_FALSE(cor(*p, 0).isValid());
    EXPECT_EQ(cor(*p, 1).value<QColor>(), QColor(0x80, 0x00, 0x80));

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    p->excluir(); // 101 shown
    EXPECT_EQ(exclusao("101").toInt(), -1);
    EXPECT_TRUE(
        le("SELECT ENVIADO FROM RAS_ENQUADRAMENTO WHERE ID_ENQUADRAMENTO = '101'").isNull());
    EXPECT_TRUE(rasMarcado());
    EXPECT_EQ(cor(*p, 0).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 2);

    // Puts the RAS back to unmarked so that the later check proves the new inclusion marks it
    // again.
    executa("UPDATE RAS SET RETIFICACAO = 1, DATA_RETIFICACAO = '2024-02-01'");
    p->selecionaLinha(0);
    p->desfazerExclusao();
    EXPECT_FALSE(cor(*p, 0).isValid());
    EXPECT_EQ(exclusao("101").toInt(), -1); // not yet saved
    ASSERT_TRUE(p->salvar());
    EXPECT_TRUE(exclusao("101").isNull());

    // A new code after an excluded one is stored live and marks the RAS.
    p->incluir();
    codigo(*p)->setText("103");
    ASSERT_TRUE(p->salvar());
    EXPECT_TRUE(exclusao("103").isNull());
    EXPECT_TRUE(rasMarcado());
}

// Undoing an exclusion already sent clears both EXCLUSAO and ENVIADO, in the database and in the
// list, and marks the RAS.
TEST_F(Painel, desfazerExclusaoJaEnviadaVoltaComoNovaInclusao)
{
    enquadra("102", "1", "-1");
    auto p = abre(true);
    p->desfazerExclusao();
    ASSERT_TRUE(p->salvar());
    EXPECT_TRUE(exclusao("102").isNull());
    EXPECT_TRUE(
        le("SELECT ENVIADO FROM RAS_ENQUADRAMENTO WHERE ID_ENQUADRAMENTO = '102'").isNull());
    EXPECT_TRUE(rasMarcado()); // so that a rectification batch carries it
    EXPECT_TRUE(p->linhas()[0].enviado.isNull());
}

TEST_F(Painel, pesquisaDeCodigoListadoSelecionaSuaLinha)
{
    enquadra("101");
    enquadra("102");
    auto p = abre(false);
    QString escolha;
    // The stub answers every search with whatever `escolha` holds at that moment.
    ambiente().pesquisaChave = [&](const QString &, const QString &, const auto &) {
        return escolha;
    };
    p->pesquisa(); // cancelled
    EXPECT_EQ(codigo(*p)->text(), "101");
    escolha = "102";
    p->pesquisa();
    EXPECT_EQ(p->linhaAtual(), 1);
    EXPECT_EQ(descricao(*p), "DOIS");
}

// ---- rules --------------------------------------------------------------------------------

class Modelo : public Painel
{
protected:
    // Service S1 lists 102 and 103. R1 operation 1 then holds 101 live, 102 flagged -1 and 104
    // with its exclusion sent.
    void SetUp() override
    {
        Painel::SetUp();
        executa("INSERT INTO SERVICO (ID_SERVICO) VALUES ('S1')");
        executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '102')");
        executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '103')");
        enquadra("101");
        enquadra("102", "-1");
        enquadra("104", "1");
    }
    AlvoEnquadramento alvo(bool retificacao) const
    {
        return AlvoEnquadramento{.registro = "R1", .operacao = 1, .retificacao = retificacao};
    }
};

TEST_F(Modelo, retificacaoMarcaAsAntigasEMantemAsRepetidas)
{
    // Returns the service's codes. The four rows left are 101, 102, 103 and 104, and only 103 is
    // new.
    EXPECT_EQ(substituiPeloServico(banco(), alvo(true), "S1"), (QStringList{"102", "103"}));
    EXPECT_EQ(exclusao("101").toInt(), -1); // flagged, kept
    EXPECT_EQ(exclusao("102").toInt(), -1); // in both lists: as it was
    EXPECT_EQ(exclusao("104").toInt(), 1);  // exclusion already sent: left alone
    EXPECT_TRUE(exclusao("103").isNull());  // new, live
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 4);
    EXPECT_TRUE(rasMarcado());
}

// Outside rectification the operation's rows are replaced outright by the service's two codes, all
// live, and the RAS is left unmarked.
TEST_F(Modelo, inclusaoTrocaTudo)
{
    substituiPeloServico(banco(), alvo(false), "S1");
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 2);
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO",
                          "EXCLUSAO IS NULL AND ID_ENQUADRAMENTO IN "
                          "('102', '103')"),
              2);
    EXPECT_FALSE(rasMarcado());
}

// For an amendment the mark goes on the operation's RETIF_ADITIVO instead of on the RAS.
TEST_F(Modelo, aditivoMarcaAOperacaoENaoORegistro)
{
    AlvoEnquadramento a = alvo(true);
    a.aditivo = true;
    excluiEnquadramento(banco(), a, "101");
    EXPECT_EQ(exclusao("101").toInt(), -1);
    EXPECT_EQ(le("SELECT RETIF_ADITIVO FROM RAS_OPERACAO WHERE ID_OPERACAO = 1").toInt(), -1);
    EXPECT_FALSE(rasMarcado());
}

TEST(MarcadorSemEnquadramento, soNaoEmMaiusculasDeAaZ)
{
    // Surrounding spaces and letter case are ignored, and Ã in either case counts as A; Â, other
    // words and any extra character do not.
    for (const char *sim : {"NAO", " nao ", "NÃO", "NãO", "nÃo"})
        EXPECT_TRUE(ehMarcadorSemEnquadramento(QString::fromUtf8(sim))) << sim;
    for (const char *nao : {"NÂO", "N", "101", "", "NAO1"})
        EXPECT_FALSE(ehMarcadorSemEnquadramento(QString::fromUtf8(nao))) << nao;
}

} // namespace
