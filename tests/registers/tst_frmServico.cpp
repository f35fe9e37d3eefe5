/*
 * Google Test cases drive the service register form and the table import form with real keystrokes
 * and clicks against a test database. They then check the rows written, the action and deletion
 * logs, the status messages and the message boxes shown. The FormServico fixture seeds one
 * country, one NBS code and three classifications: 001 and 003 have MOD_AQUISICAO -1 and 002 has
 * 0. novoServico types and saves service S1 through the form, so the link tests start from a saved
 * record. Answers to questions go into roteiro.respostas before the click or key that raises them,
 * and roteiro.vistas is read afterwards for the text, icon and kind of each box.
 */
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "registers/Cadastros_Forms.h"
#include "registers/importacao/uImportarTabelas.h"
#include "registers/servicos/Servico_Regras.h"
#include "registers/servicos/uServico.h"
#include "tests/registers/Apoio.h"
#include "tests/testsupport/CaixaMostrada.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// Shows a form and waits until it is the active window, so the key clicks and focus checks that
// follow reach it. WA_DeleteOnClose means closing the form frees it.
template<typename T> T *mostra(T *f)
{
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    f->activateWindow();
    // EXPECT rather than ASSERT, because Google Test's ASSERT macros can only be used in functions
    // that return void.
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    return f;
}

// Replaces the whole text of a field: select all and Delete clear what was there, so the typed
// text is not appended. It then moves focus to proximo with a Tab reason, which makes the form run
// its code-exit lookup, as the asserts after each call show. With an empty texto the field is just
// cleared and left.
void digitaESai(QLineEdit *campo, const QString &texto, QWidget *proximo)
{
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, texto);
    proximo->setFocus(Qt::TabFocusReason);
}

// The expected texts use a dot for thousands, a comma for decimals and always two decimals. A
// QVariant holding a string with a point or a qint64 gives the same kind of result.
TEST(ValorServico, formataComoOBrasilMostra)
{
    const QList<QPair<QVariant, QString>> casos = {
        {QVariant(QStringLiteral("1234.5")), QStringLiteral("1.234,50")},
        {QVariant(QStringLiteral("-0.01")), QStringLiteral("-0,01")},
        {QVariant(qint64(1000000)), QStringLiteral("1.000.000,00")},
        {QVariant(QStringLiteral("999.99")), QStringLiteral("999,99")},
        {QVariant(), QString()},
    };
    for (const auto &[valor, texto] : casos) {
        EXPECT_EQ(formataValorServico(valor), texto);
        // Round trip for every non-empty result: "1.234,50" is parsed by valorServicoDigitado and
        // formatted again to "1.234,50". The null QVariant gives an empty string and is not parsed
        // back.
        if (!texto.isEmpty()) {
            EXPECT_EQ(formataValorServico(valorServicoDigitado(texto)), texto);
        }
    }
}

class FormServico : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('249', 'EUA')"));
        executa(QStringLiteral(
            "INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('114051000', 'CONSULTORIA')"));
        // MOD_AQUISICAO -1 means the classification can be linked on the acquisition side. 002,
        // stored with 0, is the one the form refuses below.
        executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, "
                               "MOD_AQUISICAO) VALUES ('001', 'AQUISICAO', -1)"));
        executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, "
                               "MOD_AQUISICAO) VALUES ('002', 'SO VENDA', 0)"));
        executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, "
                               "MOD_AQUISICAO) VALUES ('003', 'OUTRA', -1)"));
    }

    // A new service S1 saved through the form, with its classification panel then enabled.
    TfrmServico *novoServico()
    {
        TfrmServico *f = mostra(new TfrmServico);
        // The single Sim answers the "create this code?" question that the unknown service code
        // raises.
        roteiro.respostas = {QVariant::fromValue(R::Sim)};
        digitaEConfirma(f->dbeID_Servico, QStringLiteral("s1"));
        EXPECT_EQ(f->estado(), EstadoCadastro::Novo);
        EXPECT_FALSE(f->pnlEnquadramento->isEnabled());
        QTest::keyClicks(f->dbeDescricao, QStringLiteral("consultoria"));
        digitaEConfirma(f->dbeID_NBS, QStringLiteral("114051000"));
        EXPECT_EQ(f->edNBS->text(), QStringLiteral("CONSULTORIA"));
        EXPECT_TRUE(f->dbeID_Pais->hasFocus());
        digitaEConfirma(f->dbeID_Pais, QStringLiteral("249"));
        EXPECT_EQ(f->edPais->text(), QStringLiteral("EUA"));
        // Currency 999 does not exist: the box shows a placeholder, but the code is still saved as
        // typed (ID_MOEDA 999 below).
        digitaEConfirma(f->dbeID_Moeda, QStringLiteral("999"));
        EXPECT_EQ(f->edMoeda->text(), QStringLiteral("<Moeda não encontrada>"));
        // Confirming a code moves focus on to the next field, which is why typing into dbeValor
        // needs no setFocus here.
        EXPECT_TRUE(f->dbeValor->hasFocus());
        // Typed the Brazilian way with one decimal. The test below finds 1234.50 in the VALOR
        // column.
        QTest::keyClicks(f->dbeValor, QStringLiteral("1.234,5"));
        QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
        return f;
    }
};

TEST_F(FormServico, servicoNovoGravaSoDepoisVinculaEnquadramentos)
{
    TfrmServico *f = novoServico();
    EXPECT_EQ(status.last(), QStringLiteral("Serviço S1 gravado com êxito!"));
    Consulta c(banco(),
               QStringLiteral("SELECT DESCRICAO, ID_NBS, ID_PAIS, ID_MOEDA, "
                              "CAST(VALOR AS VARCHAR(20)), MODO_PRESTACAO FROM SERVICO "
                              "WHERE ID_SERVICO = 'S1'"));
    c.executa();
    ASSERT_TRUE(c.proximo());
    EXPECT_EQ(c.valor(0).toString(), QStringLiteral("CONSULTORIA"));
    EXPECT_EQ(c.valor(1).toString(), QStringLiteral("114051000"));
    EXPECT_EQ(c.valor(2).toString(), QStringLiteral("249"));
    EXPECT_EQ(c.valor(3).toString(), QStringLiteral("999"));
    EXPECT_EQ(c.valor(4).toString(), QStringLiteral("1234.50"));
    // Was typed lowercase as "s1"; the status text and the row both use S1.
    EXPECT_EQ(c.valor(5).toInt(), 0); // no mode of supply chosen
    EXPECT_EQ(acoesLog(QStringLiteral("SERVICO"), QStringLiteral("S1")),
              QStringList(QStringLiteral("Inclusão de Serviço")));
    EXPECT_TRUE(f->pnlEnquadramento->isEnabled());
    // The panel is enabled only after the save, and it starts with no links.
    EXPECT_EQ(f->cdsEnquad().recordCount(), 0);

    // A classification not usable on the acquisition side is refused and cleared.
    digitaESai(f->dbeID_Enquadramento, QStringLiteral("002"), f->dbgEnquadramento);
    EXPECT_EQ(f->edEnquadramento->text(),
              QStringLiteral("<Enquadramento 002 não disponível no Módulo Aquisição>"));
    EXPECT_TRUE(f->dbeID_Enquadramento->text().isEmpty());
    digitaESai(f->dbeID_Enquadramento, QStringLiteral("777"), f->dbgEnquadramento);
    EXPECT_EQ(f->edEnquadramento->text(), QStringLiteral("<Enquadramento não encontrado>"));

    // 003 is saved before 001 so that the code order of the grid can be checked: 001 ends up in
    // row 0 even though it was saved last. Each pass clicks Incluir first to start a new link row.
    for (const char *codigo : {"003", "001"}) {
        QTest::mouseClick(f->btnIncluir_Enquadramento, Qt::LeftButton);
        digitaESai(f->dbeID_Enquadramento, QLatin1String(codigo), f->dbgEnquadramento);
        QTest::mouseClick(f->btnSalvar_Enquadramento, Qt::LeftButton);
    }
    EXPECT_EQ(status.last(), QStringLiteral("Enquadramento 001 do Serviço S1 gravado com êxito!"));
    ASSERT_EQ(f->cdsEnquad().recordCount(), 2);
    EXPECT_EQ(f->cdsEnquad().valorEm(0, 0).toString(), QStringLiteral("001")); // code order
    EXPECT_EQ(f->edEnquadramento->text(), QStringLiteral("AQUISICAO"));
    // Each link save is logged against the service as an "Alteração" entry carrying the code.
    const QStringList acoes = {QStringLiteral("Inclusão de Serviço"),
                               QStringLiteral("Alteração de Enquadramento: 003"),
                               QStringLiteral("Alteração de Enquadramento: 001")};
    EXPECT_EQ(acoesLog(QStringLiteral("SERVICO"), QStringLiteral("S1")), acoes);

    // Saving a listed classification again writes nothing and still says so.
    QTest::mouseClick(f->btnSalvar_Enquadramento, Qt::LeftButton);
    EXPECT_EQ(contaLinhas(QStringLiteral("SERVICO_ENQUAD")), 2);
    EXPECT_EQ(acoesLog(QStringLiteral("SERVICO"), QStringLiteral("S1")), acoes);
    EXPECT_EQ(status.last(), QStringLiteral("Enquadramento 001 do Serviço S1 gravado com êxito!"));

    // Deleting one link.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // The current link is 001, the last one saved; after the delete the grid moves to the
    // remaining 003.
    QTest::mouseClick(f->btnExcluir_Enquadramento, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Excluir o Enquadramento 001\rConfirma Exclusão?"));
    EXPECT_EQ(roteiro.vistas.last().icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(contaLinhas(QStringLiteral("SERVICO_ENQUAD")), 1);
    EXPECT_EQ(f->cdsEnquad().recordCount(), 1);
    EXPECT_EQ(f->dbeID_Enquadramento->text(), QStringLiteral("003"));
    EXPECT_EQ(status.last(), QStringLiteral("Enquadramento 001 excluído com êxito!"));
    // A deleted link gets a line in EXCLUSAO.LOG as well as an entry in the service's action log.
    EXPECT_EQ(
        linhasLog(QStringLiteral("EXCLUSAO.LOG")),
        QStringList(QStringLiteral("Exclusão de Enquadramento Vinculado ao Serviço: S1: 001")));
    EXPECT_EQ(acoesLog(QStringLiteral("SERVICO"), QStringLiteral("S1")).last(),
              QStringLiteral("Exclusão de Enquadramento do Serviço: 001"));
}

// Deleting the service must also remove its links, so that a service created again with the same
// code starts with an empty link grid.
TEST_F(FormServico, servicoExcluidoECriadoDeNovoNaoTemVinculos)
{
    TfrmServico *f = novoServico();
    // No Incluir click: a freshly saved service has no links, so typing a code into the empty
    // panel and saving creates the first one.
    digitaESai(f->dbeID_Enquadramento, QStringLiteral("001"), f->dbgEnquadramento);
    QTest::mouseClick(f->btnSalvar_Enquadramento, Qt::LeftButton);
    ASSERT_EQ(contaLinhas(QStringLiteral("SERVICO_ENQUAD")), 1);

    // Sim confirms the service deletion; the second Sim, further down, confirms the inclusion of
    // S1 once more.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Excluir o Serviço S1\rConfirma Exclusão?"));
    EXPECT_EQ(roteiro.vistas.last().icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(status.last(), QStringLiteral("Serviço S1 excluído com êxito!"));
    EXPECT_EQ(contaLinhas(QStringLiteral("SERVICO")), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("SERVICO_ENQUAD")), 0);
    // After the delete the form is back in the empty state, with the link panel disabled as before
    // any load.
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_FALSE(f->pnlEnquadramento->isEnabled());

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaEConfirma(f->dbeID_Servico, QStringLiteral("S1"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(contaLinhas(QStringLiteral("SERVICO")), 1);
    EXPECT_EQ(f->cdsEnquad().recordCount(), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("SERVICO_ENQUAD")), 0);
}

TEST_F(FormServico, valorQueNaoEhNumeroNaoGrava)
{
    TfrmServico *f = mostra(new TfrmServico);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaEConfirma(f->dbeID_Servico, QStringLiteral("S2"));
    // The field takes digits and separators only.
    f->dbeValor->setFocus();
    // The input filter drops the minus sign and the letter, leaving "10,5".
    QTest::keyClicks(f->dbeValor, QStringLiteral("-1x0,5"));
    EXPECT_EQ(f->dbeValor->text(), QStringLiteral("10,5"));
    for (const auto &[texto, problema] :
         {std::pair{QStringLiteral("dez"), QStringLiteral("Valor: informe um número.")},
          std::pair{QStringLiteral("-10,00"),
                    QStringLiteral("Valor: o valor não pode ser negativo.")}}) {
        f->dbeValor->setText(texto); // what reaches the field by other means
        // Cleared so that the size check counts only the boxes raised by this save.
        roteiro.vistas.clear();
        QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
        EXPECT_EQ(roteiro.vistas[0].texto, problema);
        // After the warning, focus goes back to the field, and no SERVICO row has been written.
        EXPECT_TRUE(f->dbeValor->hasFocus());
        EXPECT_EQ(contaLinhas(QStringLiteral("SERVICO")), 0);
    }
}

TEST_F(FormServico, carregaModoEDescricoesEUmCodigoApagadoLimpaSuaCaixa)
{
    executa(QStringLiteral("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO, ID_NBS, ID_PAIS, "
                           "MODO_PRESTACAO) VALUES ('A', 'UM', '114051000', '249', 2)"));
    executa(QStringLiteral("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO, MODO_PRESTACAO) "
                           "VALUES ('B', 'DOIS', 7)"));
    executa(QStringLiteral("INSERT INTO SERVICO_ENQUAD VALUES ('A', '003')"));
    executa(QStringLiteral("INSERT INTO SERVICO_ENQUAD VALUES ('A', '999')")); // gone
    TfrmServico *f = mostra(new TfrmServico);
    digitaEConfirma(f->dbeID_Servico, QStringLiteral("a"));
    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_EQ(f->cbModoPrestacao->currentIndex(), 1);
    EXPECT_EQ(f->edNBS->text(), QStringLiteral("CONSULTORIA"));
    EXPECT_EQ(f->edPais->text(), QStringLiteral("EUA"));
    EXPECT_TRUE(f->pnlEnquadramento->isEnabled());
    // Only one link row is loaded: the row pointing at the missing classification 999 is not
    // shown.
    ASSERT_EQ(f->cdsEnquad().recordCount(), 1);
    EXPECT_EQ(f->dbeID_Enquadramento->text(), QStringLiteral("003"));
    EXPECT_EQ(f->edEnquadramento->text(), QStringLiteral("OUTRA"));

    // Clearing a code and leaving the field empties its description box, and saving stores NULL in
    // ID_NBS.
    digitaESai(f->dbeID_NBS, QString(), f->dbeID_Pais);
    EXPECT_TRUE(f->edNBS->text().isEmpty());
    digitaESai(f->dbeID_Pais, QString(), f->dbeID_Moeda);
    EXPECT_TRUE(f->edPais->text().isEmpty());
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_TRUE(
        valorBanco(QStringLiteral("SELECT ID_NBS FROM SERVICO WHERE ID_SERVICO = 'A'")).isNull());

    // Another service: no mode outside 1..4, and no box keeps the first one's text.
    digitaEConfirma(f->dbeID_Servico, QStringLiteral("B"));
    // The form is reused for B without a Limpar. Every box filled for A must be cleared by the new
    // load, including the link description.
    EXPECT_EQ(f->cbModoPrestacao->currentIndex(), -1);
    EXPECT_TRUE(f->edNBS->text().isEmpty());
    EXPECT_EQ(f->cdsEnquad().recordCount(), 0);
    EXPECT_TRUE(f->edEnquadramento->text().isEmpty());
}

// Descriptions longer than their boxes are read from their start: loaded with the service, and
// again when a code is left once more and its box gets the same text again.
TEST_F(FormServico, descricaoLongaMostradaDoInicio)
{
    const QString nbs = QStringLiteral("SERVICOS DE CONSULTORIA EM GESTAO EMPRESARIAL, FINANCEIRA, "
                                       "DE RECURSOS HUMANOS E CONSULTORIA EM TECNOLOGIA DA "
                                       "INFORMACAO");
    const QString pais =
        QStringLiteral("REPUBLICA FEDERAL DA ALEMANHA, COM O NOME LONGO DE UMA TABELA OFICIAL");
    const QString moeda =
        QStringLiteral("EURO DA UNIAO ECONOMICA E MONETARIA, MOEDA COMUM DOS ESTADOS MEMBROS");
    const QString enquadramento =
        QStringLiteral("AQUISICAO DE SERVICOS COM PAGAMENTO NO EXTERIOR SEM REMESSA");
    // The long texts are bound as a parameter named d rather than spliced into the SQL.
    for (const auto &[sql, texto] :
         {std::pair{"INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('114052000', :d)", nbs},
          std::pair{"INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('023', :d)", pais},
          std::pair{"INSERT INTO MOEDA (ID_MOEDA, DESCRICAO) VALUES ('978', :d)", moeda},
          std::pair{"INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, MOD_AQUISICAO) "
                    "VALUES ('004', :d, -1)",
                    enquadramento}}) {
        Consulta c(banco(), QLatin1String(sql));
        c.bind(QStringLiteral("d"), texto);
        c.executa();
    }
    executa(QStringLiteral("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO, ID_NBS, ID_PAIS, ID_MOEDA) "
                           "VALUES ('L', 'LONGO', '114052000', '023', '978')"));
    executa(QStringLiteral("INSERT INTO SERVICO_ENQUAD VALUES ('L', '004')"));
    TfrmServico *f = mostra(new TfrmServico);
    digitaEConfirma(f->dbeID_Servico, QStringLiteral("L"));
    ASSERT_EQ(f->estado(), EstadoCadastro::Carregado);
    // ASSERT that the text is wider than its box: otherwise a box showing the whole text would
    // pass the position checks without testing anything. Cursor 0 and first shown character 0 mean
    // the view starts at the beginning of the text.
    const auto mostraDoInicio = [](QLineEdit *caixa, const QString &texto) {
        SCOPED_TRACE(caixa->objectName().toStdString());
        EXPECT_EQ(caixa->text(), texto);
        ASSERT_TRUE(textoMaiorQueACaixa(caixa));
        EXPECT_EQ(caixa->cursorPosition(), 0);
        EXPECT_EQ(primeiroCaractereMostrado(caixa), 0);
    };
    mostraDoInicio(f->edNBS, nbs);
    mostraDoInicio(f->edPais, pais);
    mostraDoInicio(f->edMoeda, moeda);
    mostraDoInicio(f->edEnquadramento, enquadramento);

    // The same code is confirmed again, so the box is given the text it already holds and must
    // still show it from the start.
    digitaEConfirma(f->dbeID_NBS, QStringLiteral("114052000"));
    mostraDoInicio(f->edNBS, nbs);
    // "23" without the leading zero still finds country 023, and its box is filled again with the
    // same text.
    digitaEConfirma(f->dbeID_Pais, QStringLiteral("23"));
    mostraDoInicio(f->edPais, pais);
}

// ---- both forms open through the launcher ------------------------------------------------

using LancaFormsNovos = LancadorCadastros;

TEST_F(LancaFormsNovos, importacaoPedeOsCamposImportaEGuardaOCaminho)
{
    // The launcher takes the form's class name as its key. The cast fails (nullptr) if the
    // launcher returns some other widget.
    auto *f = qobject_cast<TfrmImportarTabelas *>(lancaForm(QStringLiteral("TfrmImportarTabelas")));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->rbSobrepor->isChecked());
    EXPECT_EQ(f->cbTabela->currentIndex(), -1);
    // With no table chosen and no path, importing only warns, and exactly one box is shown.
    QTest::mouseClick(f->btnImportar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Existem campos vazios, por favor preencha todos os campos!"));

    roteiro.vistas.clear();
    f->cbCaminho->setEditText(arquivo(QStringLiteral("nao-existe.csv")));
    // The exit handler of the path box is called directly; it checks that the file exists.
    f->cbCaminhoExit();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Arquivo não encontrado!"));

    roteiro.vistas.clear();
    const QString csv = escreve(QStringLiteral("p.csv"), QByteArray("ID_PAIS;DESCRICAO\n1;UM\n"));
    // The scripted answer stands in for the file picker that Procurar opens; the chosen path goes
    // into the path box.
    roteiro.respostas = {csv};
    QTest::mouseClick(f->btnProcurar, Qt::LeftButton);
    EXPECT_EQ(f->cbCaminho->currentText(), csv);
    f->cbTabela->setCurrentIndex(int(f->cbTabela->findText(QStringLiteral("PAIS"))));
    QTest::mouseClick(f->btnImportar, Qt::LeftButton);
    // The CSV code 1 ends up stored as 001.
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS = '001'")), 1);
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Planilha ") + csv +
                  QStringLiteral("\rrecebida com êxito na Tabela PAIS"));
    // The path history is checked after close, the point where HISTDIGIT.SYS is expected to
    // contain the imported path.
    f->close();
    QFile h(arquivo(QStringLiteral("HISTDIGIT.SYS")));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLocal8Bit(h.readAll()).contains(csv));
}

} // namespace
