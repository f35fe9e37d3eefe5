/*
 * Tests the RAS data editor, TfrmRAS_Dados, against the test database, where the constructor
 * argument 1 selects rectification mode and 0 selects inclusion. The areas covered are automatic
 * references, mode rules, saving and closing, operations with their totals and RP payments,
 * service-template import with classification rows, grid keys, and the freight and
 * temporary-movement buttons. FormRAS seeds two currencies and two companies. Its helpers type
 * into fields with the signals a user would produce, load a reference and read a single value.
 * OperacoesRAS adds NBS codes and ModeloServicoRAS adds classifications and a service. Answers to
 * questions are queued in roteiro before the call that asks them.
 */
#include "acquisition/uDM2.h"
#include "acquisition/uRAS_Dados.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "platform/Ambiente.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "tests/platform/dbase/DbfTeste.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

class FormRAS : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')");
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('978', 'EURO', 'EUR')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, TIPO_EMPRESA) VALUES (1, 'ACME', 0)");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, TIPO_EMPRESA) VALUES (2, 'FOO LTD', 3)");
    }

    // Returns the first column of the first row, or an invalid QVariant when there is no row; a
    // query that fails to run also fails the test.
    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Tests close these editors explicitly; 1 opens rectification mode and 0 inclusion mode.
    static TfrmRAS_Dados *abre(int modoRetificacao) { return new TfrmRAS_Dados(modoRetificacao); }

    template<typename T> static T *campo(QWidget *f, const char *nome)
    {
        T *w = f->findChild<T *>(QLatin1String(nome));
        // EXPECT rather than ASSERT, so a missing widget is reported by name, but callers still
        // dereference the returned pointer.
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    // setText alone emits no textEdited, so the helper emits textEdited and then editingFinished
    // itself, in the order user typing would, which runs the field's lookup and validation
    // handlers.
    static void digita(QWidget *f, const char *nome, const QString &texto)
    {
        auto *e = campo<QLineEdit>(f, nome);
        e->setText(texto);
        emit e->textEdited(texto);
        emit e->editingFinished();
    }

    // carrega takes the reference from edID_RAS, so that field is set first.
    static void carrega(TfrmRAS_Dados *f, const QString &ref)
    {
        campo<QLineEdit>(f, "edID_RAS")->setText(ref);
        f->carrega();
    }

    // Creates a RAS with NR_RAS filled, which the editor treats as registered, plus the
    // rectification flag, date and batch 7 that a rectification save must clear.
    void registrada(const char *ref)
    {
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS, NR_RAS, DOCUMENTO, ID_MOEDA, "
                               "RETIFICACAO, DATA_RETIFICACAO, ID_LOTE_RETIF) "
                               "VALUES ('%1', '2400000001', 'D', '220', 1, '2024-01-01', 7)")
                    .arg(QLatin1String(ref)));
    }
};

TEST_F(FormRAS, incluiPorReferenciaAutomaticaGravaERecarrega)
{
    // Turns automatic references on with the counter at 0; because RAS000001 for this year already
    // exists, incluir has to move past it.
    executa("UPDATE CONFIG SET RAS_REFAUTO = -1, RAS_ULTREG = 0");
    const QString ano = QDate::currentDate().toString("yy");
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('RAS000001/%1')").arg(ano));

    QPointer<TfrmRAS_Dados> f = abre(0);
    f->show();
    f->incluir();
    // The expected reference is "RAS", a six-digit sequence, "/" and the two-digit year, for
    // example RAS000002/24.
    const QString ref = QStringLiteral("RAS000002/") + ano; // the used one is passed over
    EXPECT_EQ(campo<QLineEdit>(f, "edID_RAS")->text(), ref);
    EXPECT_TRUE(roteiro.vistas.isEmpty()); // inserted without a question

    digita(f, "dbeReferencia", "PROC-1");
    digita(f, "dbeID_Adquirente", "1");
    digita(f, "dbeID_Vendedor", "2");
    digita(f, "dbeID_Moeda", "220");
    digita(f, "dbeDocumento", "DOC 9");
    EXPECT_EQ(campo<QLineEdit>(f, "edAdquirente")->text(), "ACME");
    EXPECT_EQ(campo<QLineEdit>(f, "edVendedor")->text(), "FOO LTD");
    // Seller 2 has TIPO_EMPRESA 3, which shows as "Controlada" in the combo and is stored as
    // VINCULO_EMPRESA 3.
    EXPECT_EQ(campo<QComboBox>(f, "cbVincEmpresa")->currentText(), "Controlada");
    EXPECT_EQ(campo<QLineEdit>(f, "edMoeda")->text(), "DOLAR");
    ASSERT_TRUE(f->salvar());

    EXPECT_EQ(le(QStringLiteral("SELECT DOCUMENTO FROM RAS WHERE ID_RAS = '%1'").arg(ref)),
              "DOC 9");
    EXPECT_EQ(
        le(QStringLiteral("SELECT VINCULO_EMPRESA FROM RAS WHERE ID_RAS = '%1'").arg(ref)).toInt(),
        3);
    // With no operations the saved total is 0.
    EXPECT_EQ(
        le(QStringLiteral("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = '%1'").arg(ref)).toDouble(), 0);
    EXPECT_EQ(le(QStringLiteral("SELECT ACAO FROM LOG WHERE ID_PROC = '%1'").arg(ref)),
              "Inclusão de RAS");

    TfrmRAS_Dados *g = abre(0);
    // A second editor is a separate instance, and it reads back what the first one saved.
    EXPECT_NE(g, f.data()); // several editors may be open
    carrega(g, ref);
    EXPECT_EQ(campo<QLineEdit>(g, "dbeReferencia")->text(), "PROC-1");
    EXPECT_EQ(campo<QComboBox>(g, "cbVincEmpresa")->currentIndex(), 3);
    g->close();
    f->close();
}

TEST_F(FormRAS, retificacaoGuardaOModoMesmoComOutroEditorEmInclusao)
{
    registrada("R1");
    executa("INSERT INTO RAS (ID_RAS) VALUES ('R2')");
    TfrmRAS_Dados *retif = abre(1);
    TfrmRAS_Dados *incl = abre(0);
    // The rectification label appears only in mode 1.
    EXPECT_TRUE(campo<QLabel>(retif, "lbRetif_Dados")->isVisibleTo(retif));
    EXPECT_FALSE(campo<QLabel>(incl, "lbRetif_Dados")->isVisibleTo(incl));

    // Each mode refuses the other's records: rectification needs a registered RAS, and inclusion
    // refuses one.
    carrega(retif, "R2"); // not registered: refused in rectification mode
    EXPECT_EQ(roteiro.textos(), QStringList{"RAS R2 ainda não registrado!"});
    carrega(incl, "R1"); // registered: refused in inclusion mode
    EXPECT_TRUE(roteiro.viu("RAS R1 já registrada!"));

    carrega(retif, "R1");
    EXPECT_EQ(retif->referencia(), "R1");
    // Rectification disables including and deleting; calling excluir directly still leaves R1 in
    // place.
    EXPECT_FALSE(campo<QPushButton>(retif, "btnIncluir_RAS")->isEnabled());
    EXPECT_FALSE(campo<QPushButton>(retif, "btnExcluir_RAS")->isEnabled());
    retif->excluir();
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = 'R1'"), 1);

    digita(retif, "dbeDocumento", "NOVO");
    ASSERT_TRUE(retif->salvar());
    // Saving in rectification sets RETIFICACAO to -1 and clears the date and the batch that
    // registrada set to '2024-01-01' and 7.
    EXPECT_EQ(le("SELECT RETIFICACAO FROM RAS WHERE ID_RAS = 'R1'").toInt(), -1);
    EXPECT_TRUE(le("SELECT DATA_RETIFICACAO FROM RAS WHERE ID_RAS = 'R1'").isNull());
    EXPECT_TRUE(le("SELECT ID_LOTE_RETIF FROM RAS WHERE ID_RAS = 'R1'").isNull());
    EXPECT_EQ(le("SELECT DOCUMENTO FROM RAS WHERE ID_RAS = 'R1'"), "NOVO");
    retif->close();
    incl->close();
}

TEST_F(FormRAS, calcTotalDeImportacaoNaoGravaEdicaoPendenteDoEditor)
{
    executa("INSERT INTO RAS (ID_RAS, DOCUMENTO) VALUES ('R1', 'ANTES')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10.50)");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    digita(f, "dbeDocumento", "PENDENTE");

    ASSERT_TRUE(CalcTotal("R1")); // what an import calls
    EXPECT_EQ(le("SELECT DOCUMENTO FROM RAS WHERE ID_RAS = 'R1'"), "ANTES");
    EXPECT_EQ(le("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'R1'").toDouble(), 10.5);

    // The editor's later save neither fails on the new totals nor writes old ones back.
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(le("SELECT DOCUMENTO FROM RAS WHERE ID_RAS = 'R1'"), "PENDENTE");
    EXPECT_EQ(le("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'R1'").toDouble(), 10.5);
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVR_Total")->text(), "10,50");
    f->close();
}

TEST_F(FormRAS, pesquisaCanceladaMantemOCodigo)
{
    executa("INSERT INTO RAS (ID_RAS, ID_MOEDA) VALUES ('R1', '220')");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    QString escolha;
    // Replaces the key search with a stub that returns escolha; an empty result stands for a
    // cancelled search and keeps the code 220.
    ambiente().pesquisaChave = [&](const QString &, const QString &, const auto &) {
        return escolha;
    };
    f->pesquisaMoeda();
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Moeda")->text(), "220");
    escolha = "978";
    f->pesquisaMoeda();
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Moeda")->text(), "978");
    EXPECT_EQ(campo<QLineEdit>(f, "edMoeda")->text(), "EURO");
    // Não answers the question asked at close about the unsaved change, so nothing is written.
    roteiro.respostas = {QVariant::fromValue(R::Nao)}; // the chosen code is an unsaved change
    f->close();
}

TEST_F(FormRAS, parteVaziaContinuaVaziaAoSalvar)
{
    // A null buyer must stay null through a save rather than becoming 0 or an empty value.
    executa("INSERT INTO RAS (ID_RAS, ID_VENDEDOR) VALUES ('R1', 2)");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Adquirente")->text(), QString());
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Vendedor")->text(), "2");
    ASSERT_TRUE(f->salvar());
    EXPECT_TRUE(le("SELECT ID_ADQUIRENTE FROM RAS WHERE ID_RAS = 'R1'").isNull());
    EXPECT_EQ(le("SELECT ID_VENDEDOR FROM RAS WHERE ID_RAS = 'R1'").toInt(), 2);
    f->close();
}

TEST_F(FormRAS, fecharComEdicaoPerguntaSalvarOuDescartar)
{
    executa("INSERT INTO RAS (ID_RAS, DOCUMENTO) VALUES ('R1', 'A')");
    TfrmRAS_Dados *f = abre(0);
    f->show();
    carrega(f, "R1");
    digita(f, "dbeDocumento", "B");
    // Não to the close question discards B, leaving A in the database; Sim in the second editor
    // saves C.
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    EXPECT_TRUE(f->close());
    EXPECT_EQ(le("SELECT DOCUMENTO FROM RAS WHERE ID_RAS = 'R1'"), "A");

    TfrmRAS_Dados *g = abre(0);
    g->show();
    carrega(g, "R1");
    digita(g, "dbeDocumento", "C");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    EXPECT_TRUE(g->close());
    EXPECT_EQ(le("SELECT DOCUMENTO FROM RAS WHERE ID_RAS = 'R1'"), "C");
}

TEST_F(FormRAS, noUpperMantemAReferenciaEmMinusculas)
{
    // With NO_UPPER set, the surrounding spaces are trimmed but the reference keeps its lowercase,
    // and Sim answers the question that offers to include the unknown code.
    GravaIni("PRAVENTO.INI", "GERAL", "NO_UPPER", "TRUE");
    TfrmRAS_Dados *f = abre(0);
    roteiro.respostas = {QVariant::fromValue(R::Sim)}; // "Código não encontrado!\rDeseja incluir?"
    carrega(f, " ras9 ");
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = 'ras9'"), 1);
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = 'RAS9'"), 0);
    EXPECT_EQ(proximaOperacaoRAS(banco(), "ras9"), 1);
    f->close();
}

TEST_F(FormRAS, travaDaMoedaComRPRegistradoQueNaoEOPrimeiro)
{
    // RP A has no NR_RP and RP B is registered with a payment; the currency locks even though the
    // registered RP is not the first one.
    executa("INSERT INTO RAS (ID_RAS, ID_MOEDA) VALUES ('R1', '220')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'A')");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP) VALUES ('R1', 'B', '240000000001')");
    executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
            "VALUES ('R1', 'B', 1, 1, 5)");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    EXPECT_FALSE(campo<QLineEdit>(f, "dbeID_Moeda")->isEnabled());
    EXPECT_FALSE(campo<QPushButton>(f, "btnPesquisa_Moeda")->isEnabled());
    f->close();
}

TEST_F(FormRAS, excluirPerguntaEApagaEmInclusao)
{
    executa("INSERT INTO RAS (ID_RAS) VALUES ('R1')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    // The first Não keeps the RAS; the second Sim deletes it together with its operations and
    // clears the loaded reference.
    roteiro.respostas = {QVariant::fromValue(R::Nao), QVariant::fromValue(R::Sim)};
    f->excluir();
    EXPECT_EQ(contaLinhas("RAS"), 1);
    f->excluir();
    EXPECT_EQ(roteiro.vistas.last().texto, "Excluir o RAS R1\rConfirma Exclusão?");
    EXPECT_EQ(contaLinhas("RAS"), 0);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO"), 0);
    EXPECT_EQ(f->referencia(), QString());
    f->close();
}

// ---- operations ------------------------------------------------------------------------------

class OperacoesRAS : public FormRAS
{
protected:
    void SetUp() override
    {
        FormRAS::SetUp();
        // The NBS codes the operations take: an operation is saved only with a known one.
        executa("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('101011100', 'CONSULTORIA')");
        executa("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('101011200', 'ASSESSORIA')");
    }
    // Fills an operation's fields. modo is a combo index rather than the stored value, and 249 is
    // the country code used throughout.
    static void preenche(TfrmRAS_Dados *f, const char *nbs, const char *valor, int modo = 0)
    {
        campo<QLineEdit>(f, "dbeID_NBS")->setText(nbs);
        campo<QLineEdit>(f, "dbeID_Pais")->setText("249");
        campo<QComboBox>(f, "cbModoPrestacao")->setCurrentIndex(modo);
        campo<QLineEdit>(f, "dbeData_Inicio")->setText("01/02/2024");
        campo<QLineEdit>(f, "dbeValor")->setText(valor);
    }
    // Compares money in whole cents, for example 1100.00 becomes 110000, so floating-point noise
    // cannot fail an equality.
    qint64 centavos(const QString &sql) const { return qRound64(le(sql).toDouble() * 100); }
};

TEST_F(OperacoesRAS, incluiDuasOperacoesGravaERecarrega)
{
    TfrmRAS_Dados *f = abre(0);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    carrega(f, "R1");
    digita(f, "dbeID_Moeda", "220");
    ASSERT_TRUE(f->salvar());
    f->incluirOperacao();
    // Values use the Brazilian format: 1.000,10 plus 99,90 totals 1100.00, checked below as 110000
    // cents.
    preenche(f, "101011100", "1.000,10");
    ASSERT_TRUE(f->salvarOperacao());
    f->incluirOperacao();
    preenche(f, "101011200", "99,90", 3);
    ASSERT_TRUE(f->salvarOperacao());

    EXPECT_EQ(contaLinhas("RAS_OPERACAO", "ID_RAS = 'R1'"), 2);
    // Combo index 3 is stored as MODO_PRESTACAO 4.
    EXPECT_EQ(le("SELECT MODO_PRESTACAO FROM RAS_OPERACAO WHERE ID_OPERACAO = 2").toInt(), 4);
    EXPECT_EQ(le("SELECT DATA_INICIO FROM RAS_OPERACAO WHERE ID_OPERACAO = 1").toDate(),
              QDate(2024, 2, 1));
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'R1'"), 110000);
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVR_Total")->text(), "1.100,00");
    f->close();

    TfrmRAS_Dados *g = abre(0);
    carrega(g, "R1");
    EXPECT_EQ(g->operacoes(), 2);
    // Shown through its mask; stored as the nine digits.
    EXPECT_EQ(campo<QLineEdit>(g, "dbeID_NBS")->text(), "1.0101.11.00");
    g->close();
}

TEST_F(OperacoesRAS, modoPresencaComercialNaoPodeSerEscolhido)
{
    TfrmRAS_Dados *f = abre(0);
    auto *cb = campo<QComboBox>(f, "cbModoPrestacao");
    // The combo has four entries, and choosing index 2 leaves it with no selection at all.
    ASSERT_EQ(cb->count(), 4);
    cb->setCurrentIndex(2);
    EXPECT_EQ(cb->currentIndex(), -1);
    f->close();
}

TEST_F(OperacoesRAS, totaisAposAlterarEExcluirAteAUltima)
{
    // Totals of 999 are stale, and saving recomputes them. Operation 1 becomes 15, giving 15 + 20
    // = 3500 cents. The paid value of 3 comes from P1's row on operation 9, which has no operation
    // row. Deleting operation 1 leaves 2000, deleting the last leaves 0, and the paid value stays
    // 300.
    executa("INSERT INTO RAS (ID_RAS, VR_TOTAL, VR_PAGO) VALUES ('R1', 999, 999)");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 2, 20)");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'P1')");
    executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
            "VALUES ('R1', 'P1', 9, 1, 3)");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    campo<QLineEdit>(f, "dbeValor")->setText("15,00");
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00"); // a known NBS
    ASSERT_TRUE(f->salvarOperacao()); // operation 1: no payment row of its own, no question
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'R1'"), 3500);
    EXPECT_EQ(centavos("SELECT VR_PAGO FROM RAS WHERE ID_RAS = 'R1'"), 300);

    // One Sim for each of the two deletions.
    roteiro.respostas = {QVariant::fromValue(R::Sim), QVariant::fromValue(R::Sim)};
    f->excluirOperacao();
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'R1'"), 2000);
    f->excluirOperacao();
    EXPECT_EQ(f->operacoes(), 0);
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'R1'"), 0);
    EXPECT_EQ(centavos("SELECT VR_PAGO FROM RAS WHERE ID_RAS = 'R1'"), 300);
    EXPECT_EQ(roteiro.vistas[0].texto, "Excluir a Operação 1\rConfirma Exclusão?");
    f->close();
}

TEST_F(OperacoesRAS, conferenciaDoValorAvisaSemGravar)
{
    executa("INSERT INTO RAS (ID_RAS) VALUES ('R1')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 2, 20)");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'P1')");
    executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
            "VALUES ('R1', 'P1', 2, 1, 25)");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    campo<QLineEdit>(f, "dbeValor")->setText("4,99"); // 4.99 + 20 < 25 paid
    // 4.99 + 20 = 24.99 is below the 25 paid and warns, while 5.00 + 20 = 25 does not. Neither
    // check writes anything: VALOR stays 10 and VR_TOTAL stays null.
    f->confereValor();
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Valor total do RAS não pode ser inferior ao valor pago!"});
    campo<QLineEdit>(f, "dbeValor")->setText("5,00");
    f->confereValor();
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(le("SELECT VALOR FROM RAS_OPERACAO WHERE ID_OPERACAO = 1").toDouble(), 10);
    EXPECT_TRUE(le("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'R1'").isNull());
    f->close();
}

TEST_F(OperacoesRAS, rpUnicoRegistradoAtualizadoFicaParaRetificar)
{
    executa("INSERT INTO RAS (ID_RAS) VALUES ('R1')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
    // A single registered RP that already has a rectification mark, with one payment row on
    // operation 1.
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, RETIFICACAO, DATA_RETIFICACAO) "
            "VALUES ('R1', 'P1', '240000000001', 1, '2024-05-05')");
    executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
            "VALUES ('R1', 'P1', 1, 1, 10)");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    campo<QLineEdit>(f, "dbeValor")->setText("12,34");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00"); // a known NBS
    // Saving offers to update the RP; after Sim its payment becomes 12.34, its rectification flag
    // is set to -1 with the date cleared, and R1's paid value follows at 1234 cents.
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(roteiro.vistas[0].texto, "Deseja atualizar o RP P1 referente a esta operação?");
    EXPECT_TRUE(roteiro.viu("RP P1 atualizado com êxito!"));
    EXPECT_EQ(centavos("SELECT VR_PAGO FROM RAS_RP_DADOS WHERE ID_RP = 'P1'"), 1234);
    EXPECT_EQ(le("SELECT RETIFICACAO FROM RAS_RP WHERE ID_RP = 'P1'").toInt(), -1);
    EXPECT_TRUE(le("SELECT DATA_RETIFICACAO FROM RAS_RP WHERE ID_RP = 'P1'").isNull());
    EXPECT_EQ(centavos("SELECT VR_PAGO FROM RAS WHERE ID_RAS = 'R1'"), 1234);

    // With two payment rows nothing is offered.
    executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
            "VALUES ('R1', 'P1', 1, 2, 1)");
    // With a second payment row on the same operation, no question is asked; the two messages are
    // still the earlier question and success notice.
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(roteiro.vistas.size(), 2);
    f->close();
}

TEST_F(OperacoesRAS, retificacaoNaoIncluiNemExcluiOperacaoEMarcaOsRAS)
{
    registrada("R1");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
    TfrmRAS_Dados *f = abre(1);
    carrega(f, "R1");
    // In rectification both operation buttons are disabled, and calling their methods directly
    // adds and deletes nothing.
    EXPECT_FALSE(campo<QPushButton>(f, "btnIncluir_Operacao")->isEnabled());
    EXPECT_FALSE(campo<QPushButton>(f, "btnExcluir_Operacao")->isEnabled());
    f->incluirOperacao();
    f->excluirOperacao();
    EXPECT_EQ(f->operacoes(), 1);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO"), 1);
    campo<QLineEdit>(f, "dbeValor")->setText("11,00");
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00"); // a known NBS
    // Saving an operation in rectification marks the RAS with RETIFICACAO -1, clears its batch and
    // shows no message.
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(le("SELECT RETIFICACAO FROM RAS WHERE ID_RAS = 'R1'").toInt(), -1);
    EXPECT_TRUE(le("SELECT ID_LOTE_RETIF FROM RAS WHERE ID_RAS = 'R1'").isNull());
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    f->close();
}

TEST_F(OperacoesRAS, referenciaMinusculaGanhaSuaSegundaOperacao)
{
    GravaIni("PRAVENTO.INI", "GERAL", "NO_UPPER", "TRUE");
    executa("INSERT INTO RAS (ID_RAS) VALUES ('RAS9')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('RAS9', 1)");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('RAS9', 2)");
    executa("INSERT INTO RAS (ID_RAS) VALUES ('ras9')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('ras9', 1)");
    // RAS9 has two operations and ras9 has one; the next operation for ras9 is numbered 2,
    // counting only the reference with the exact same case.
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "ras9");
    f->incluirOperacao();
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao")->text(), "2");
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00"); // a known NBS
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(contaLinhas("RAS_OPERACAO", "ID_RAS = 'ras9'"), 2);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO", "ID_RAS = 'RAS9'"), 2);
    f->close();
}

// ---- service template, amendment rows, grid keys --------------------------------------------

// A service S1 in dollars with classifications 102 and 103; operation 1 of R1 holds 101 (live),
// 102 (excluded, not yet sent) and 104 (exclusion sent).
class ModeloServicoRAS : public OperacoesRAS
{
protected:
    // Four classification codes with MOD_AQUISICAO -1; service S1 carries NBS 101011100, country
    // 249, currency 220, mode 2 and classifications 102 and 103.
    void SetUp() override
    {
        OperacoesRAS::SetUp();
        for (const char *c : {"101", "102", "103", "104"})
            executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, "
                                   "MOD_AQUISICAO) VALUES ('%1', 'E%1', -1)")
                        .arg(QLatin1String(c)));
        executa("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO, ID_NBS, ID_PAIS, ID_MOEDA, "
                "MODO_PRESTACAO) VALUES ('S1', 'FRETE', '101011100', '249', '220', 2)");
        executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '102')");
        executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '103')");
    }
    void operacaoComEnquadramentos(const char *moeda)
    {
        executa(QStringLiteral("UPDATE RAS SET ID_MOEDA = '%1' WHERE ID_RAS = 'R1'")
                    .arg(QLatin1String(moeda)));
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 10)");
        // EXCLUSAO NULL is live, -1 excluded and not yet sent, 1 exclusion sent.
        const char *linhas[][2] = {{"101", "NULL"}, {"102", "-1"}, {"104", "1"}};
        for (const auto &l : linhas)
            executa(QStringLiteral("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, "
                                   "ID_ENQUADRAMENTO, EXCLUSAO) VALUES ('R1', 1, '%1', %2)")
                        .arg(QLatin1String(l[0]), QLatin1String(l[1])));
    }
    QVariant exclusao(const char *codigo) const
    {
        return le(QStringLiteral("SELECT EXCLUSAO FROM RAS_ENQUADRAMENTO WHERE ID_ENQUADRAMENTO "
                                 "= '%1'")
                      .arg(QLatin1String(codigo)));
    }
    // Codes in the order the classification panel lists them.
    static QStringList listados(TfrmRAS_Dados *f)
    {
        QStringList r;
        for (const LinhaEnquadramento &l :
             campo<PainelEnquadramento>(f, "pnlRAS_Enquadramento")->linhas())
            r << l.codigo;
        return r;
    }
};

// The code typed as lowercase "s1" is accepted and stored as "S1". One question is asked because
// the currencies match. The service's NBS, mode and descriptions are copied into operation 1, and
// the classification rows are then merged as the comments on the next checks show.
TEST_F(ModeloServicoRAS, retificacaoMarcaAsAntigasEORAS)
{
    registrada("R1");
    operacaoComEnquadramentos("220");
    TfrmRAS_Dados *f = abre(1);
    carrega(f, "R1");
    EXPECT_EQ(listados(f), (QStringList{"101", "102", "104"}));
    roteiro.respostas = {QVariant::fromValue(R::Sim)}; // same currency: one question
    digita(f, "dbeID_Servico", "s1");
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Deseja importar os dados do Servico S1\rpara esta Operação?"});
    EXPECT_EQ(le("SELECT ID_SERVICO FROM RAS_OPERACAO WHERE ID_OPERACAO = 1"), "S1");
    EXPECT_EQ(le("SELECT ID_NBS FROM RAS_OPERACAO WHERE ID_OPERACAO = 1"), "101011100");
    EXPECT_EQ(le("SELECT MODO_PRESTACAO FROM RAS_OPERACAO WHERE ID_OPERACAO = 1").toInt(), 2);
    EXPECT_EQ(campo<QLineEdit>(f, "edServico")->text(), "FRETE");
    EXPECT_EQ(campo<QLineEdit>(f, "edNBS")->text(), "CONSULTORIA");

    EXPECT_EQ(exclusao("101").toInt(), -1); // kept, flagged
    EXPECT_EQ(exclusao("102").toInt(), -1); // in both lists: as it was
    EXPECT_EQ(exclusao("104").toInt(), 1);  // sent exclusion left alone
    EXPECT_TRUE(exclusao("103").isNull());  // the template's new code, live
    // Changing the template in rectification marks the RAS as rectified and clears its date.
    EXPECT_EQ(le("SELECT RETIFICACAO FROM RAS WHERE ID_RAS = 'R1'").toInt(), -1);
    EXPECT_TRUE(le("SELECT DATA_RETIFICACAO FROM RAS WHERE ID_RAS = 'R1'").isNull());
    EXPECT_EQ(listados(f), (QStringList{"101", "102", "103", "104"}));

    // Retyping the operation's own service asks nothing again, so only the one earlier message
    // exists.
    digita(f, "dbeID_Servico", "S1"); // the operation's own service: nothing offered again
    EXPECT_EQ(roteiro.vistas.size(), 1);
    f->close();
}

TEST_F(ModeloServicoRAS, inclusaoSoTrocaDepoisDeGravarAOperacao)
{
    executa("INSERT INTO RAS (ID_RAS) VALUES ('R1')");
    operacaoComEnquadramentos("978");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");

    // Other currency: the second question answered No keeps the typed code, changes nothing.
    roteiro.respostas = {QVariant::fromValue(R::Sim), QVariant::fromValue(R::Nao)};
    digita(f, "dbeID_Servico", "S1");
    EXPECT_EQ(roteiro.vistas.last().texto,
              QString::fromUtf8(
                  "ATENÇÃO!\rMoeda do Serviço S1 (220)\ré diferente da Moeda do RAS R1 (978)."
                  "\rDeseja importar os dados mesmo assim?"));
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 3);
    EXPECT_TRUE(le("SELECT ID_SERVICO FROM RAS_OPERACAO").isNull());

    // A save that fails leaves the old classifications.
    campo<QLineEdit>(f, "dbeValor")->setText("abc");
    roteiro.respostas = {QVariant::fromValue(R::Sim), QVariant::fromValue(R::Sim)};
    // The field is cleared before retyping S1, so the import runs again.
    campo<QLineEdit>(f, "dbeID_Servico")->clear();
    digita(f, "dbeID_Servico", "S1");
    EXPECT_TRUE(roteiro.viu("Valor inválido!"));
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 3);
    EXPECT_TRUE(le("SELECT ID_SERVICO FROM RAS_OPERACAO").isNull());

    campo<QLineEdit>(f, "dbeValor")->setText("10,00");
    roteiro.respostas = {QVariant::fromValue(R::Sim), QVariant::fromValue(R::Sim)};
    campo<QLineEdit>(f, "dbeID_Servico")->clear();
    digita(f, "dbeID_Servico", "S1");
    // In inclusion mode the import removes the old rows and inserts the template's 102 and 103 as
    // live rows, without marking the RAS as rectified.
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO"), 2); // replaced outright
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "EXCLUSAO IS NULL"), 2);
    EXPECT_EQ(listados(f), (QStringList{"102", "103"}));
    EXPECT_TRUE(le("SELECT RETIFICACAO FROM RAS WHERE ID_RAS = 'R1'").isNull());
    f->close();
}

TEST_F(ModeloServicoRAS, primeiraPerguntaRecusadaDevolveOServicoAnterior)
{
    executa("INSERT INTO RAS (ID_RAS, ID_MOEDA) VALUES ('R1', '220')");
    executa("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO) VALUES ('S0', 'ANTIGO')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_SERVICO) VALUES ('R1', 1, 'S0')");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    EXPECT_EQ(campo<QLineEdit>(f, "edServico")->text(), "ANTIGO");
    // Não to the first question puts back S0 and its description ANTIGO.
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    digita(f, "dbeID_Servico", "S1");
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Servico")->text(), "S0");
    EXPECT_EQ(campo<QLineEdit>(f, "edServico")->text(), "ANTIGO");
    // An unknown code shows a placeholder description and asks no question.
    digita(f, "dbeID_Servico", "NADA");
    EXPECT_EQ(campo<QLineEdit>(f, "edServico")->text(), "<Serviço não encontrado>");
    EXPECT_EQ(roteiro.vistas.size(), 1);
    f->close();
}

TEST_F(OperacoesRAS, aditivoEmVerdeETravadoComSeusEnquadramentos)
{
    executa("INSERT INTO RAS (ID_RAS) VALUES ('R1')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ADITIVO, NR_ADITIVO) "
            "VALUES ('R1', 2, -1, '001')");
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    auto *grade = campo<QTableView>(f, "dbgOperacao");
    const QAbstractItemModel *m = grade->model();
    EXPECT_FALSE(m->index(0, 0).data(Qt::ForegroundRole).isValid());
    // The addendum row is drawn in dark green (0, 128, 0), while an ordinary row has no foreground
    // role at all.
    EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0x80, 0));
    // Titles of the page; the technical columns hidden.
    QStringList visiveis;
    for (int v = 0; v < m->columnCount(); ++v) {
        // Walks the header in visual order through logicalIndex, so the titles come out in
        // on-screen order.
        const int c = grade->horizontalHeader()->logicalIndex(v);
        if (!grade->isColumnHidden(c))
            visiveis << m->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(visiveis.mid(0, 8),
              (QStringList{"Operação",
                           "NBS",
                           "País",
                           "Data Início",
                           "Data Conclusão",
                           "Valor da Operação",
                           "Nº Aditivo",
                           "Data Aditivo"}));
    EXPECT_FALSE(visiveis.contains("ADITIVO"));

    EXPECT_TRUE(campo<QPushButton>(f, "btnSalvar_Operacao")->isEnabled());
    // Selecting the addendum row disables the save, service search and classification buttons and
    // the value field; going back to row 0 enables them again.
    grade->selectRow(1);
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao")->text(), "2");
    for (const char *nome : {"btnSalvar_Operacao",
                             "btnPesquisa_Servico",
                             "btnIncluir_Enquad",
                             "btnSalvar_Enquad",
                             "btnExcluir_Enquad"})
        EXPECT_FALSE(campo<QPushButton>(f, nome)->isEnabled()) << nome;
    EXPECT_FALSE(campo<QLineEdit>(f, "dbeValor")->isEnabled());
    grade->selectRow(0);
    EXPECT_TRUE(campo<QPushButton>(f, "btnIncluir_Enquad")->isEnabled());
    f->close();
}

TEST_F(OperacoesRAS, teclasDaGradeSeguemOsBotoes)
{
    registrada("R1");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)");
    executa("INSERT INTO RAS (ID_RAS) VALUES ('R2')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R2', 1)");
    // Runs the same keys in rectification with R1 and in inclusion with R2, each RAS having one
    // stored operation.
    for (int modo : {1, 0}) {
        TfrmRAS_Dados *f = abre(modo);
        carrega(f, modo == 1 ? "R1" : "R2");
        auto *grade = campo<QTableView>(f, "dbgOperacao");
        roteiro.respostas = {QVariant::fromValue(R::Nao)};
        // Delete asks the Não-answered question only in inclusion mode, and Insert there adds an
        // unsaved operation 2; in both modes the table still holds the two stored rows.
        QTest::keyClick(grade, Qt::Key_Delete);
        QTest::keyClick(grade, Qt::Key_Insert);
        if (modo == 1) { // refused like the buttons: no question, no new operation
            EXPECT_TRUE(roteiro.vistas.isEmpty());
            EXPECT_EQ(f->operacoes(), 1);
        } else {
            EXPECT_EQ(roteiro.textos(), QStringList{"Excluir a Operação 1\rConfirma Exclusão?"});
            EXPECT_EQ(f->operacoes(), 2); // the new one, not saved yet
            EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao")->text(), "2");
        }
        EXPECT_EQ(contaLinhas("RAS_OPERACAO"), 2);
        f->close();
        // Clears the recorded messages so the next mode's checks start from none.
        roteiro.vistas.clear();
    }
}

// The freight button over the sibling product's table in a Wine prefix.
TEST_F(OperacoesRAS, botaoDoFreteSomaAsDIsEAvisaAMoedaDiferente)
{
    QTemporaryDir prefixo;
    qputenv("WINEPREFIX", prefixo.path().toLocal8Bit());
    QDir raiz(prefixo.path());
    raiz.mkpath("drive_c/windows");
    raiz.mkpath("drive_c/Quilom");
    raiz.mkpath("dosdevices");
    QFile::link("../drive_c", raiz.filePath("dosdevices/c:"));
    executa("INSERT INTO RAS (ID_RAS, ID_MOEDA) VALUES ('R1', '220')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 7)");
    for (const char *di : {"2400000011", "2400000022"})
        executa(QStringLiteral("INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) "
                               "VALUES ('R1', 1, '%1')")
                    .arg(QLatin1String(di)));
    TfrmRAS_Dados *f = abre(0);
    carrega(f, "R1");
    auto *botao = campo<QPushButton>(f, "btnFrt_QUILOM");

    // With no DRAVO.INI the click only warns, and the value keeps its stored 7,00.
    QTest::mouseClick(botao, Qt::LeftButton); // no DRAVO.INI
    EXPECT_EQ(roteiro.textos(), QStringList{"Arquivo DRAVO.INI não encontrado!"});
    EXPECT_EQ(campo<QLineEdit>(f, "dbeValor")->text(), "7,00");

    QFile ini(raiz.filePath("drive_c/windows/DRAVO.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Points the QUILOM section at C:\Quilom, where the DBF below is written.
    ini.write("[QUILOM]\r\nCAMINHO=C:\\Quilom\r\n");
    ini.close();
    // DI 2400000011 carries freight 100.10 in currency 220 and DI 2400000022 carries 55.00 in 978;
    // only the first matches R1's currency, so the field gets 100,10 and the second is reported as
    // 24/0000002-2.
    criaDbfTeste(
        raiz.filePath("drive_c/Quilom/QXPROC.DBF"),
        0x02,
        {{"NR_DI", FTString, 10, 0}, {"MOEDA_FRT", FTString, 3, 0}, {"COLLECT", FTDouble, 15, 2}},
        {{"2400000011", "220", "100.10"}, {"2400000022", "978", "55.00"}});
    roteiro.vistas.clear();
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Moeda do Frete da DI 24/0000002-2 (978)\r"
                          "diferente da Moeda informada no RAS (220)"});
    EXPECT_EQ(campo<QLineEdit>(f, "dbeValor")->text(), "100,10");
    // The button fills only the field; VALOR stays 7 until salvarOperacao writes 10010 cents.
    EXPECT_EQ(le("SELECT VALOR FROM RAS_OPERACAO").toDouble(), 7); // saved with the operation
    campo<QLineEdit>(f, "dbeID_NBS")->setText("1.0101.11.00");     // a known NBS
    ASSERT_TRUE(f->salvarOperacao());
    EXPECT_EQ(centavos("SELECT VALOR FROM RAS_OPERACAO"), 10010);
    f->close();
    // Unsets the variable so later tests do not look inside this prefix.
    qunsetenv("WINEPREFIX");
}

// The linked DI/RE numbers open for a stored operation only, on that operation.
TEST_F(OperacoesRAS, movimentacaoTemporariaSoParaOperacaoGravada)
{
    executa("INSERT INTO RAS (ID_RAS, ID_MOEDA) VALUES ('R1', '220')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 7)");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 2, 8)");
    executa("INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) "
            "VALUES ('R1', 2, '2400000022')");
    TfrmRAS_Dados *f = abre(0);
    auto *botao = campo<QPushButton>(f, "btnProc_Vinc");
    EXPECT_EQ(botao->text(), "&Movim. Temp. de Bens");
    // The button is disabled before a RAS loads and enabled once the stored operation 2 is
    // selected.
    EXPECT_FALSE(botao->isEnabled());
    carrega(f, "R1");
    campo<QTableView>(f, "dbgOperacao")->selectRow(1);
    ASSERT_TRUE(botao->isEnabled());

    int linhas = -1;
    // Queued before the click, this runs inside the dialog's modal loop, counts the DI rows and
    // closes the dialog so the click returns; ASSERT_TRUE here leaves only the lambda.
    QTimer::singleShot(0, [&] {
        QWidget *d = QApplication::activeModalWidget();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), " Movimentação Temporária de Bens");
        if (auto *g = d->findChild<QTableWidget *>(QStringLiteral("dbgNR_DI")))
            linhas = g->rowCount();
        d->close();
    });
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(linhas, 1); // the second operation's DI

    // A new, unsaved operation disables the button again.
    f->incluirOperacao();
    EXPECT_FALSE(botao->isEnabled());
    f->close();
}

} // namespace
