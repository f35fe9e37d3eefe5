/*
 * Google Test cases that drive the buyer/seller register form through its real widgets with QTest,
 * against the test database, and then check the saved columns, the audit and file logs, the status
 * line and the dialogs that were shown. The FormAdqVend fixture adds two countries and registers
 * the forms. Its helpers open the window, start or load a party by code, type into fields, pick
 * list items and read columns back. `roteiro` supplies the queued answers to questions and records
 * every dialog shown, and `registro` starts a fake HTTP company registry. Retificacao and
 * Auxiliares add seed rows on top of this setup, and TearDown undoes it in reverse order before
 * the base class cleans up.
 */
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/janelas/FuncoesForm.h"
#include "platform/Ajustes.h"
#include "registers/Cadastros_Forms.h"
#include "registers/partes/Adq_Vend_Regras.h"
#include "registers/partes/uAdq_Vend.h"
#include "registers/partes/uAdq_Vend_Aux.h"
#include "tests/base/servicos/ServidorTeste.h"
#include "tests/registers/Apoio.h"
#include "tests/testsupport/Impressao.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using R = Mensagens::Resposta;

// Base fixture: every test starts from CadastroTeste's state plus two countries and the registered
// forms, and it owns the fake registry server that a test may start.
class FormAdqVend : public CadastroTeste
{
protected:
    // The base SetUp must run first so the database exists before the inserts. The forms are
    // registered before any test calls lancaForm.
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // Codes 105 and 249 are what the tests type into the country field, and BRASIL and EUA are
        // the names they expect to see beside it.
        executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('105', 'BRASIL')"));
        executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('249', 'EUA')"));
        registraFormsCadastros();
    }
    // The form entries are removed and the fake server is stopped before the open windows are
    // deleted. The base TearDown comes last, so the database outlives every widget that might
    // still touch it.
    void TearDown() override
    {
        // Removes the entries registered for the tests, so each test launches from a clean
        // registration.
        removeForm(QStringLiteral("TfrmAdq_Vend"));
        removeForm(QLatin1String(kConciliaVinculoEmpresa));
        servidor.reset();
        // First the registers: the drop-down of a list is a window of its own, deleted with
        // its form.
        while (QWidget *f = aberto())
            delete f;
        CadastroTeste::TearDown();
    }

    // Scans the current top-level widgets and returns the first buyer/seller form, or null when
    // none is open. TearDown calls it again after each delete, because deleting a form changes
    // that list.
    static TfrmAdq_Vend *aberto()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TfrmAdq_Vend *>(w))
                return f;
        return nullptr;
    }
    // Returns null when lancaForm gives nothing that casts to the form. The window is only
    // activated and awaited when it exists, so that later key clicks and focus checks reach it.
    TfrmAdq_Vend *abre()
    {
        auto *f = qobject_cast<TfrmAdq_Vend *>(lancaForm(QStringLiteral("TfrmAdq_Vend")));
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    // A new party under a code: the inclusion question answered Yes.
    void novo(TfrmAdq_Vend *f, const QString &codigo)
    {
        // The Yes is queued before the code is confirmed, because confirming a code with no row
        // asks the inclusion question.
        roteiro.respostas << QVariant::fromValue(R::Sim);
        digitaEConfirma(f->dbeID_Adq_Vend, codigo);
        // Closes any open popup of the nationality list, so it does not take the keys and clicks
        // that follow.
        f->cbNacionalidade->hidePopup();
        // An ASSERT in a void helper leaves only the helper; the calling test goes on, so the
        // state is checked again where it matters.
        ASSERT_EQ(f->estado(), EstadoCadastro::Novo);
    }
    void carrega(TfrmAdq_Vend *f, const QString &codigo)
    {
        digitaEConfirma(f->dbeID_Adq_Vend, codigo);
        // Typing an existing code and confirming must end in the loaded state with no question;
        // otherwise the helper fails.
        ASSERT_EQ(f->estado(), EstadoCadastro::Carregado);
    }
    // Closes the register; true when a dialog came up on the way (it is dismissed at once).
    static bool fechaComDialogo(QWidget *f)
    {
        QObject guarda; // a timer still pending when the close returns goes with it
        bool viu = false;
        // Closing a form that shows a modal dialog runs a nested event loop, so this timer fires
        // inside it and closes the dialog. If no modal widget is active by then, `viu` stays
        // false.
        QTimer::singleShot(200, &guarda, [&viu] {
            if (QWidget *d = QApplication::activeModalWidget()) {
                viu = true;
                d->close();
            }
        });
        f->close();
        // Runs the pending deleteLater calls at once, so a QPointer the caller holds to the closed
        // form is already null on return.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return viu;
    }
    // In Qt, setCurrentIndex alone never emits activated, which is the signal for a user's pick.
    // It is emitted by hand so the form reacts as it would to a real choice.
    static void escolhe(QComboBox *c, int indice)
    {
        c->setCurrentIndex(indice);
        emit c->activated(indice);
    }
    // Clears the field by selecting all and deleting. It then moves the cursor to the start, which
    // matters in masked fields where the cleared text keeps its punctuation, and types key by key
    // so masks and validators see each character. For example, "-1a2,5" typed into a fee field
    // ends as "12,5".
    static void digita(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        campo->home(false);
        QTest::keyClicks(campo, texto);
    }
    // Both arguments are placed into the SQL as they are, so the column name must be a real
    // ADQ_VEND column. Tests call isNull on the result to check for NULL columns.
    QVariant coluna(const QString &coluna, int codigo) const
    {
        return valorBanco(QStringLiteral("SELECT %1 FROM ADQ_VEND WHERE ID_ADQ_VEND = %2")
                              .arg(coluna)
                              .arg(codigo));
    }

    // The fake company registry answering every CNPJ with the body and status.
    ServidorTeste &registro(const std::string &corpo, int status = 200)
    {
        // A second call replaces the server made by an earlier one.
        servidor = std::make_unique<ServidorTeste>(ServidorTeste::Tipo::Http);
        ServidorTeste *s = servidor.get();
        s->servidor().Get(R"(/v1/cnpj/(\d+))",
                          [s, corpo, status](const httplib::Request &req, httplib::Response &res) {
                              // Records each request, which feeds the `chamadas` count and
                              // `ultimoCaminho` that the tests read.
                              s->registra(req);
                              res.status = status;
                              res.set_content(corpo, "application/json; charset=utf-8");
                          });
        s->inicia();
        // Points the CNPJ service setting at the fake server, so F7 in the form queries it instead
        // of a real registry.
        Ajustes::grava(QStringLiteral("SERVICOS"), QStringLiteral("CNPJ"), s->base());
        return *s;
    }
    // Null until `registro` is called, and reset in TearDown.
    std::unique_ptr<ServidorTeste> servidor;
};

// Launching a second time returns the same window, not a new one. On a fresh form only the code
// field and Incluir are enabled, and the fields stay closed until a party is started or loaded.
TEST_F(FormAdqVend, abrePeloMenuUmaVezComOCodigoLivre)
{
    TfrmAdq_Vend *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmAdq_Vend")), f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Cadastro de Adquirente / Vendedor"));
    EXPECT_TRUE(f->dbeID_Adq_Vend->isEnabled());
    EXPECT_TRUE(f->btnIncluir->isEnabled());
    EXPECT_FALSE(f->cbNacionalidade->isEnabled());
    EXPECT_FALSE(f->dbeNome->isEnabled());
    EXPECT_FALSE(f->btnSalvar->isEnabled());
    EXPECT_EQ(f->btnLimpar->text(), QStringLiteral("&Limpar\nCampos"));
}

TEST_F(FormAdqVend, nacionalGravadoERecarregadoComAsMascaras)
{
    // The exact title text, including its leading space, is the form's caption.
    TfrmAdq_Vend *f = abre();
    // Incluir is the user's own request for a new party: the code proposed is not questioned.
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton); // proposes 1
    f->cbNacionalidade->hidePopup();
    ASSERT_EQ(f->estado(), EstadoCadastro::Novo);
    EXPECT_EQ(f->dbeID_Adq_Vend->text(), QStringLiteral("1"));
    // No dialog at all may come up between Incluir and the nationality list taking focus.
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    EXPECT_TRUE(f->cbNacionalidade->hasFocus());
    // Unchosen nationality counts as foreign until the user picks one.
    EXPECT_FALSE(f->cbPessoa->isEnabled());
    EXPECT_EQ(f->cbUF->currentText(), QStringLiteral("EX"));
    escolhe(f->cbNacionalidade, Nacional);
    EXPECT_TRUE(f->cbPessoa->isEnabled());
    EXPECT_TRUE(f->dbeCNPJ_CPF->isEnabled());
    // Chosen Brazilian: the foreign state goes, and the person type matches the mask shown.
    EXPECT_EQ(f->cbUF->currentIndex(), -1);
    // Choosing national sets the person type to company, so the CNPJ mask below matches it.
    EXPECT_EQ(f->cbPessoa->currentIndex(), int(Juridica));
    EXPECT_EQ(f->dbeCNPJ_CPF->inputMask(), QStringLiteral("99.999.999/9999-99;_"));
    // Switching to an individual swaps the mask to the CPF pattern before anything is typed.
    escolhe(f->cbPessoa, Fisica);
    EXPECT_EQ(f->dbeCNPJ_CPF->inputMask(), QStringLiteral("999.999.999-99;_"));
    // Only digits are typed; the masks supply the dots, dashes and slash.
    digita(f->dbeCNPJ_CPF, QStringLiteral("12345678909"));
    digita(f->dbeNome, QStringLiteral("JOSÉ DA SILVA"));
    digita(f->dbeCEP, QStringLiteral("01310100"));
    digita(f->dbeTelefone, QStringLiteral("11987654321"));
    digita(f->dbePais, QStringLiteral("105"));
    f->dbeNIF->setFocus(); // leaving the country shows its name
    EXPECT_EQ(f->edPais->text(), QStringLiteral("BRASIL"));
    escolhe(f->cbUF, f->cbUF->findText(QStringLiteral("SP")));
    // Uses the comma as the decimal sign. Leaving the field on the next line formats it with the
    // thousands dot and two decimals, so "1234,5" becomes "1.234,50".
    digita(f->dbeValor_Processo, QStringLiteral("1234,5"));
    f->dbeValor_Periodo->setFocus();
    EXPECT_EQ(f->dbeValor_Processo->text(), QStringLiteral("1.234,50"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);

    // The masked fields are saved as bare digits, without the mask punctuation.
    EXPECT_EQ(coluna(QStringLiteral("CNPJ_CPF"), 1).toString(), QStringLiteral("12345678909"));
    EXPECT_EQ(coluna(QStringLiteral("CEP"), 1).toString(), QStringLiteral("01310100"));
    EXPECT_EQ(coluna(QStringLiteral("TELEFONE"), 1).toString(), QStringLiteral("11987654321"));
    // PESSOA and NACIONALIDADE are stored as numbers, both 0 for the choices made above.
    EXPECT_EQ(coluna(QStringLiteral("PESSOA"), 1).toInt(), 0);
    EXPECT_EQ(coluna(QStringLiteral("NACIONALIDADE"), 1).toInt(), 0);
    EXPECT_EQ(coluna(QStringLiteral("UF"), 1).toString(), QStringLiteral("SP"));
    EXPECT_EQ(textoValor(coluna(QStringLiteral("VALOR_PROCESSO"), 1)), QStringLiteral("1.234,50"));
    // With no reason for a missing NIF chosen, MOTIVO_NIF is stored as -1.
    EXPECT_EQ(coluna(QStringLiteral("MOTIVO_NIF"), 1).toInt(), -1);
    EXPECT_EQ(status.last(), QStringLiteral("Adquirente / Vendedor gravado com êxito!"));
    // A new party leaves exactly one audit row, the inclusion.
    EXPECT_EQ(acoesLog(QStringLiteral("ADQ_VEND"), QStringLiteral("1")),
              QStringList(QStringLiteral("Inclusão de Adquirente/Vendedor")));

    QTest::mouseClick(f->btnLimpar, Qt::LeftButton);
    // After Limpar a masked field still shows its punctuation, so only that is stripped before
    // checking that nothing else is left.
    EXPECT_TRUE(f->dbeCNPJ_CPF->text().remove(QRegularExpression("[._/-]")).isEmpty());
    carrega(f, QStringLiteral("1"));
    EXPECT_EQ(f->cbPessoa->currentIndex(), int(Fisica));
    EXPECT_EQ(f->dbeCNPJ_CPF->inputMask(), QStringLiteral("999.999.999-99;_"));
    // Reloading puts back the person type first, so the CPF mask is in place and the stored digits
    // show as "123.456.789-09".
    EXPECT_EQ(f->dbeCNPJ_CPF->text(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(f->dbeCEP->text(), QStringLiteral("01310-100"));
    EXPECT_EQ(f->dbeTelefone->text(), QStringLiteral("(11)98765-4321"));
    EXPECT_EQ(f->dbeValor_Processo->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(f->cbUF->currentText(), QStringLiteral("SP"));
    EXPECT_EQ(f->edPais->text(), QStringLiteral("BRASIL"));
    EXPECT_TRUE(f->gbMotivoNIF->isEnabled());
    // Loading is no change: closing asks nothing.
    EXPECT_FALSE(f->controle().alterado());
    // A single edit after loading makes the next save an alteration.
    digita(f->dbeNome, QStringLiteral("JOSE"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // The alteration is the second audit row, after the inclusion.
    EXPECT_EQ(acoesLog(QStringLiteral("ADQ_VEND"), QStringLiteral("1")).value(1),
              QStringLiteral("Alteração de Adquirente/Vendedor"));
}

TEST_F(FormAdqVend, documentoOuValorErradoNaoGrava)
{
    TfrmAdq_Vend *f = abre();
    novo(f, QStringLiteral("3"));
    escolhe(f->cbNacionalidade, Nacional);
    escolhe(f->cbPessoa, Juridica);
    // This CNPJ's last digit is wrong; the save is expected to refuse it.
    digita(f->dbeCNPJ_CPF, QStringLiteral("12345678000196")); // last digit wrong
    digita(f->dbeNome, QStringLiteral("ACME"));
    // The fee fields take no letters and no sign.
    digita(f->dbeValor_Processo, QStringLiteral("-1a2,5"));
    EXPECT_EQ(f->dbeValor_Processo->text(), QStringLiteral("12,5"));
    // Cleared right before the save, so that only the save's own dialogs are counted.
    roteiro.vistas.clear();
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("CNPJ inválido: o dígito verificador não confere."));
    // After the warning, the focus goes back to the field that failed.
    EXPECT_TRUE(f->dbeCNPJ_CPF->hasFocus());
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 0);
    EXPECT_EQ(f->estado(), EstadoCadastro::Novo);

    // Text put into a fee field by other means is refused by the save too.
    digita(f->dbeCNPJ_CPF, QStringLiteral("12345678000195"));
    // setText skips the key-by-key filtering, so only the check at save time can catch the
    // letters.
    f->dbeValor_Periodo->setText(QStringLiteral("doze"));
    roteiro.vistas.clear();
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Valor por Período (Registro): informe um número."));
    EXPECT_TRUE(f->dbeValor_Periodo->hasFocus());
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 0);

    // Once both the document and the fee are valid, the save shows no message and the row is
    // written under code 3.
    digita(f->dbeValor_Periodo, QStringLiteral("12"));
    roteiro.vistas.clear();
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(coluna(QStringLiteral("CNPJ_CPF"), 3).toString(), QStringLiteral("12345678000195"));
}

TEST_F(FormAdqVend, estrangeiroSemCnpjComEstadoEXEMotivoDoNif)
{
    // Seeds a national company with a CNPJ, so the test can see that switching to foreign clears
    // it.
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NACIONALIDADE, "
                           "UF) VALUES (7, 1, '12345678000195', 0, 'SP')"));
    TfrmAdq_Vend *f = abre();
    carrega(f, QStringLiteral("7"));
    EXPECT_EQ(f->dbeCNPJ_CPF->text(), QStringLiteral("12.345.678/0001-95"));
    // Foreign: the person type and the document are closed and emptied, and the state becomes EX.
    escolhe(f->cbNacionalidade, Estrangeiro);
    EXPECT_FALSE(f->cbPessoa->isEnabled());
    EXPECT_FALSE(f->dbeCNPJ_CPF->isEnabled());
    EXPECT_EQ(f->cbPessoa->currentIndex(), -1);
    EXPECT_TRUE(f->dbeCNPJ_CPF->text().remove(QRegularExpression("[._/-]")).isEmpty());
    EXPECT_EQ(f->cbUF->currentText(), QStringLiteral("EX"));
    // Back to national: enabled, the old number stays gone; the person type starts as a
    // company again and the foreign state is dropped.
    escolhe(f->cbNacionalidade, Nacional);
    EXPECT_TRUE(f->cbPessoa->isEnabled());
    EXPECT_EQ(f->cbPessoa->currentIndex(), int(Juridica));
    EXPECT_EQ(f->cbUF->currentIndex(), -1);
    EXPECT_TRUE(f->dbeCNPJ_CPF->text().remove(QRegularExpression("[._/-]")).isEmpty());
    escolhe(f->cbNacionalidade, Estrangeiro);
    digita(f->dbePais, QStringLiteral("249"));
    // Return in the country field shows the country's name and moves the focus to the NIF.
    QTest::keyClick(f->dbePais, Qt::Key_Return);
    EXPECT_TRUE(f->dbeNIF->hasFocus());
    EXPECT_EQ(f->edPais->text(), QStringLiteral("EUA"));
    // The reason button with id 1 is chosen, so the save asks no NIF question.
    f->rgMotivoNIF->button(1)->click();
    // Company type index 3, which shows as "Controlada" when the party is loaded again.
    escolhe(f->cbTipoEmpresa, 3);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);

    // A foreign party saves no document (NULL) and no person type (-1).
    EXPECT_TRUE(coluna(QStringLiteral("CNPJ_CPF"), 7).isNull());
    EXPECT_EQ(coluna(QStringLiteral("PESSOA"), 7).toInt(), -1);
    EXPECT_EQ(coluna(QStringLiteral("NACIONALIDADE"), 7).toInt(), 1);
    EXPECT_EQ(coluna(QStringLiteral("TIPO_EMPRESA"), 7).toInt(), 3);
    EXPECT_EQ(coluna(QStringLiteral("MOTIVO_NIF"), 7).toInt(), 1);
    EXPECT_EQ(coluna(QStringLiteral("UF"), 7).toString(), QStringLiteral("EX"));

    // A NIF takes the reason away.
    digita(f->dbeNIF, QStringLiteral("98-7654321"));
    // Leaving the NIF field is what closes the reason group and clears its choice.
    f->dbeTelefone->setFocus();
    EXPECT_FALSE(f->gbMotivoNIF->isEnabled());
    EXPECT_EQ(f->rgMotivoNIF->checkedId(), -1);

    QTest::mouseClick(f->btnLimpar, Qt::LeftButton);
    // The NIF typed after the save was not saved, so the reload shows the stored reason 1 again.
    carrega(f, QStringLiteral("7"));
    EXPECT_EQ(f->cbNacionalidade->currentIndex(), int(Estrangeiro));
    EXPECT_EQ(f->cbTipoEmpresa->currentText(), QStringLiteral("Controlada"));
    EXPECT_EQ(f->rgMotivoNIF->checkedId(), 1);
    EXPECT_FALSE(f->cbPessoa->isEnabled());
    EXPECT_FALSE(f->controle().alterado());
}

// A foreign party with neither its NIF nor the reason for not having one: Salvar asks, naming
// both fields, No by default; No writes nothing and goes to the NIF, Yes saves. A NIF, or a
// reason, saves without a question.
TEST_F(FormAdqVend, estrangeiroSemNifNemMotivoPergunta)
{
    // Party 8 is foreign and has neither a NIF nor a reason, so every save of it hits the
    // question.
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, NACIONALIDADE) VALUES "
                           "(8, 'ACME INC', 1)"));
    TfrmAdq_Vend *f = abre();
    carrega(f, QStringLiteral("8"));
    digita(f->dbeNome, QStringLiteral("ACME LLC"));
    const QString pergunta = QStringLiteral(
        "Parte estrangeira sem \"NIF\" e sem \"Motivo de não preenchimento do NIF\".\r"
        "O Siscoserv exige um dos dois: sem eles os processos deste Adquirente/Vendedor não "
        "entram nos lotes.\rDeseja gravar assim mesmo?");
    // The queued No makes the first save stop after the question.
    roteiro.respostas << QVariant::fromValue(R::Nao);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, pergunta);
    EXPECT_EQ(roteiro.vistas[0].padrao, R::Nao);
    // After No the stored name is still the old one.
    EXPECT_EQ(coluna(QStringLiteral("NOME"), 8).toString(), QStringLiteral("ACME INC"));
    EXPECT_TRUE(f->dbeNIF->hasFocus());

    // Yes on the second attempt lets the same change through; this makes the second recorded
    // dialog.
    roteiro.respostas << QVariant::fromValue(R::Sim);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(coluna(QStringLiteral("NOME"), 8).toString(), QStringLiteral("ACME LLC"));

    // With the reason chosen, or a NIF typed, nothing is asked.
    roteiro.vistas.clear();
    // Choosing reason 0 is enough to skip the question on the next save.
    f->rgMotivoNIF->button(0)->click();
    digita(f->dbeNome, QStringLiteral("ACME CORP"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    EXPECT_EQ(coluna(QStringLiteral("MOTIVO_NIF"), 8).toInt(), 0);
}

TEST_F(FormAdqVend, semEstadoGravaUFVazioTambemParaNacional)
{
    // The value is padded with spaces; the setting still takes effect.
    Ajustes::grava(
        QStringLiteral("GERAL"), QStringLiteral("EXSEMESTADO"), QStringLiteral(" true "));
    // A national party with a state, so the test can see that the setting drops even a real state.
    executa(QStringLiteral(
        "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NACIONALIDADE, UF) VALUES (3, 0, 'RJ')"));
    TfrmAdq_Vend *f = abre();
    carrega(f, QStringLiteral("3"));
    EXPECT_EQ(f->cbUF->currentText(), QStringLiteral("RJ"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // With the setting on, UF is saved as NULL even though the list showed RJ.
    EXPECT_TRUE(coluna(QStringLiteral("UF"), 3).isNull());
}

// One row of the table in the person-type test: a step that brings the form to a case, and what
// the person-type list must then show and save.
struct CasoPessoa
{
    // Label given to SCOPED_TRACE, so a failure names its case.
    const char *nome;
    // Runs on the same form as the cases before it, starting from the state they left.
    std::function<void(TfrmAdq_Vend *)> passo;
    // Whether the person-type list must be enabled after the step.
    bool habilitada;
    // Current index expected in the person-type list, -1 when nothing is chosen.
    int indice;
    QString texto;   // shown, greyed, when nothing is chosen
    int codigo;      // the party then saved; 0: nothing is saved
    int pessoa = -1; // PESSOA as saved
};

// The person-type list fits the party's kind: a foreign party's list is greyed and says the
// type does not apply, with nothing chosen, so that PESSOA is saved as none (-1); a national
// party's list is open, without that text. New and saved parties, both ways between the
// nationalities, and the reset form.
TEST_F(FormAdqVend, pessoaDeParteEstrangeiraNaoSeAplica)
{
    // Party 30 is foreign with a NIF; party 31 is a national company with a CNPJ, so loading
    // either asks nothing.
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, NACIONALIDADE, UF, "
                           "ID_PAIS, NIF) VALUES (30, -1, 'ACME INC', 1, 'EX', '249', 'N-1')"));
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME, "
                           "NACIONALIDADE, UF) VALUES (31, 1, '12345678000195', 'BETA', 0, 'SP')"));
    TfrmAdq_Vend *f = abre();
    const QString naoSeAplica = QStringLiteral("Não se aplica");
    // The cases run in this order on one window. After each case that saves, the loop clears the
    // form and reloads the saved party, so the next step starts from a loaded party.
    const QList<CasoPessoa> casos{
        {"nova parte estrangeira",
         [this](TfrmAdq_Vend *form) {
             novo(form, QStringLiteral("40"));
             escolhe(form->cbNacionalidade, Estrangeiro);
             digita(form->dbeNome, QStringLiteral("GLOBEX"));
             // A reason is chosen so that the save of this foreign party without a NIF asks
             // nothing.
             form->rgMotivoNIF->button(1)->click();
         },
         false,
         -1,
         naoSeAplica,
         40},
        {"parte estrangeira gravada",
         [this](TfrmAdq_Vend *form) { carrega(form, QStringLiteral("30")); },
         false,
         -1,
         naoSeAplica,
         30},
        {"estrangeira passa a nacional",
         [this](TfrmAdq_Vend *form) {
             carrega(form, QStringLiteral("30"));
             escolhe(form->cbNacionalidade, Nacional);
             // A CNPJ is typed so that the party, now national, saves without a refusal.
             digita(form->dbeCNPJ_CPF, QStringLiteral("11222333000181"));
         },
         true,
         int(Juridica),
         {},
         30,
         int(Juridica)},
        {"nacional passa a estrangeira",
         [this](TfrmAdq_Vend *form) {
             carrega(form, QStringLiteral("31"));
             escolhe(form->cbNacionalidade, Estrangeiro);
             // Party 31 has no NIF, so a reason is chosen here to keep the save free of questions.
             form->rgMotivoNIF->button(0)->click();
         },
         false,
         -1,
         naoSeAplica,
         31},
        {"formulário limpo",
         [](TfrmAdq_Vend *form) { QTest::mouseClick(form->btnLimpar, Qt::LeftButton); },
         false,
         -1,
         {},
         0},
    };
    for (const CasoPessoa &c : casos) {
        SCOPED_TRACE(c.nome);
        c.passo(f);
        // Cleared after the step, so the emptiness check after the save counts only the save's
        // dialogs.
        roteiro.vistas.clear();
        EXPECT_EQ(f->cbPessoa->isEnabled(), c.habilitada);
        EXPECT_EQ(f->cbPessoa->currentIndex(), c.indice);
        EXPECT_EQ(f->cbPessoa->placeholderText(), c.texto);
        // The text is whole in the list's field.
        QStyleOptionComboBox opcao;
        // The edit-field rectangle comes from the list's own style. Its width is compared with the
        // width of the longest placeholder, and this is checked in every case, with or without the
        // text shown.
        opcao.initFrom(f->cbPessoa);
        const QRect campo = f->cbPessoa->style()->subControlRect(
            QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, f->cbPessoa);
        EXPECT_GE(campo.width(), f->cbPessoa->fontMetrics().horizontalAdvance(naoSeAplica));
        // The cleared form has no party to save, so its case ends after the display checks.
        if (c.codigo == 0)
            continue;
        QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
        EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
        // The saved PESSOA is -1 for the foreign cases and the company value for the case that
        // became national.
        EXPECT_EQ(coluna(QStringLiteral("PESSOA"), c.codigo).toInt(), c.pessoa);
        // Loaded again, the list looks the same.
        QTest::mouseClick(f->btnLimpar, Qt::LeftButton);
        // Reloading checks that the saved party comes back with the same enabled state and
        // placeholder.
        carrega(f, QString::number(c.codigo));
        EXPECT_EQ(f->cbPessoa->isEnabled(), c.habilitada);
        EXPECT_EQ(f->cbPessoa->placeholderText(), c.texto);
    }
}

TEST_F(FormAdqVend, escolhaNegativaCarregadaDepoisDeOutraParteMostraNada)
{
    // Party 1 stores real choices. Party 2 stores -1 for the company type and the person type, and
    // a reason value that checks no button.
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NACIONALIDADE, "
                           "TIPO_EMPRESA, MOTIVO_NIF) VALUES (1, 1, 0, 2, 0)"));
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NACIONALIDADE, "
                           "TIPO_EMPRESA, MOTIVO_NIF) VALUES (2, -1, 1, -1, 7)"));
    TfrmAdq_Vend *f = abre();
    carrega(f, QStringLiteral("1"));
    EXPECT_EQ(f->cbTipoEmpresa->currentText(), QStringLiteral("Sucursal"));
    EXPECT_EQ(f->rgMotivoNIF->checkedId(), 0);
    // Loading party 2 right after party 1 must clear the choices left from party 1, not keep them.
    carrega(f, QStringLiteral("2"));
    EXPECT_EQ(f->cbTipoEmpresa->currentIndex(), -1);
    EXPECT_EQ(f->cbPessoa->currentIndex(), -1);
    EXPECT_EQ(f->rgMotivoNIF->checkedId(), -1);
    // Saved untouched, "nothing chosen" stays -1 rather than the first party's values (the
    // foreign party without NIF nor its reason is saved as it is when asked).
    roteiro.respostas << QVariant::fromValue(R::Sim);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(coluna(QStringLiteral("TIPO_EMPRESA"), 2).toInt(), -1);
    // Since no reason button is checked, the stored 7 comes back as -1.
    EXPECT_EQ(coluna(QStringLiteral("MOTIVO_NIF"), 2).toInt(), -1);
}

// One-element JSON array in the registry's reply. The complement is 80 characters, longer than its
// column, and the CEP comes punctuated.
const std::string empresa =
    R"([{"cnpj":"12.345.678/0001-95","nome":"Café & Açúcar São João Comércio de Alimentos Ltda",)"
    R"("logradouro":"Rua Ibitirama","numero":"2060","complemento":")" +
    std::string(80, 'C') +
    R"(","cep":"03.133-000","bairro":"Vila Prudente","municipio":"São Paulo","uf":"SP",)"
    R"("email":"contato@cafe.com.br","telefone":"(11) 2222-3333"}])";

TEST_F(FormAdqVend, f7PreencheDoRegistroDeEmpresas)
{
    // Every CNPJ path on the fake server answers 200 with the company above.
    ServidorTeste &s = registro(empresa);
    // Party 4 has a NIF, a contact and company type 2 stored. The lookup must empty the first two
    // and leave the type alone.
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NACIONALIDADE, NIF, "
                           "CONTATO, TIPO_EMPRESA) VALUES (4, 1, 0, 'X1', 'ANA', 2)"));
    TfrmAdq_Vend *f = abre();
    carrega(f, QStringLiteral("4"));
    f->dbeCNPJ_CPF->setFocus();
    // Focusing the document field puts the F7 hint on the status line.
    EXPECT_EQ(status.last(), QStringLiteral("<F7> - Consulta Dados do CNPJ"));
    // Eleven digits (a CPF) or an incomplete CNPJ: no lookup.
    digita(f->dbeCNPJ_CPF, QStringLiteral("1234567800"));
    QTest::keyClick(f->dbeCNPJ_CPF, Qt::Key_F7);
    EXPECT_EQ(s.chamadas, 0);
    digita(f->dbeCNPJ_CPF, QStringLiteral("12345678000195"));
    QTest::keyClick(f->dbeCNPJ_CPF, Qt::Key_F7);
    EXPECT_EQ(s.chamadas, 1);
    // The request path carries the bare 14 digits.
    EXPECT_EQ(s.ultimoCaminho(), QStringLiteral("/v1/cnpj/12345678000195"));
    EXPECT_EQ(f->dbeNome->text(),
              QStringLiteral("Café & Açúcar São João Comércio de Alimentos Ltda"));
    // The short name is the full name cut to at most 50 characters.
    EXPECT_EQ(f->dbeNome_Resumido->text(),
              QStringLiteral("Café & Açúcar São João Comércio de Alimentos Ltda").left(50));
    EXPECT_EQ(f->dbeCidade->text(), QStringLiteral("São Paulo"));
    EXPECT_EQ(f->dbeCEP->text(), QStringLiteral("03133-000"));
    // The registry's ten-digit phone goes into the mask for eleven digits: 1122223333 shows as
    // "(11)22223-333", but it is saved as the bare ten digits.
    EXPECT_EQ(f->dbeTelefone->text(), QStringLiteral("(11)22223-333"));
    // A lookup result also sets the country to 105, which shows as BRASIL.
    EXPECT_EQ(f->dbePais->text(), QStringLiteral("105"));
    EXPECT_EQ(f->edPais->text(), QStringLiteral("BRASIL"));
    EXPECT_EQ(f->cbUF->currentText(), QStringLiteral("SP"));
    EXPECT_TRUE(f->dbeNIF->text().isEmpty());
    EXPECT_TRUE(f->dbeContato->text().isEmpty());
    f->dbeEmail->setFocus();
    // Leaving the document field puts the default status text back.
    EXPECT_EQ(status.last(), TextoPadraoStatus);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);

    // Saving right after the lookup shows no dialog.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    // Longer than its column: clipped, never refused by the database.
    EXPECT_EQ(coluna(QStringLiteral("COMPLEMENTO"), 4).toString(), QString(60, 'C'));
    EXPECT_EQ(coluna(QStringLiteral("NOME"), 4).toString(),
              QStringLiteral("Café & Açúcar São João Comércio de Alimentos Ltda"));
    EXPECT_EQ(coluna(QStringLiteral("CNPJ_CPF"), 4).toString(), QStringLiteral("12345678000195"));
    EXPECT_EQ(coluna(QStringLiteral("TELEFONE"), 4).toString(), QStringLiteral("1122223333"));
    EXPECT_EQ(coluna(QStringLiteral("ID_PAIS"), 4).toString(), QStringLiteral("105"));
    EXPECT_TRUE(coluna(QStringLiteral("NIF"), 4).isNull());
    // Neither nationality, person type, company type nor fees are touched.
    EXPECT_EQ(coluna(QStringLiteral("TIPO_EMPRESA"), 4).toInt(), 2);
    EXPECT_EQ(coluna(QStringLiteral("PESSOA"), 4).toInt(), 1);
}

TEST_F(FormAdqVend, f7ComOServicoEmFalhaDizPorqueENadaMuda)
{
    // Every lookup gets status 503 with an error body.
    ServidorTeste &s = registro(R"({"erro":"fora do ar"})", 503);
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NACIONALIDADE, NOME, "
                           "CNPJ_CPF) VALUES (4, 1, 0, 'ACME', '12345678000195')"));
    TfrmAdq_Vend *f = abre();
    carrega(f, QStringLiteral("4"));
    f->dbeCNPJ_CPF->setFocus();
    QTest::keyClick(f->dbeCNPJ_CPF, Qt::Key_F7);
    EXPECT_EQ(s.chamadas, 1);
    // The single warning shown must mention the HTTP status.
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(QStringLiteral("503")))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_EQ(f->dbeNome->text(), QStringLiteral("ACME"));
    // After a failed lookup the fields are unchanged, and the form has no pending change.
    EXPECT_FALSE(f->controle().alterado());
}

// Party 5 is the foreign side of registered records and the Brazilian client of others.
class Retificacao : public FormAdqVend
{
protected:
    // In RAS, A and B are registered with party 5 as seller, and B is already rectified with a
    // date. C and D have no number, one NULL and one empty, so they count as not registered. In E,
    // party 5 is the buyer. In RVS, party 5 is the buyer in V and the seller in W.
    void SetUp() override
    {
        FormAdqVend::SetUp();
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, NACIONALIDADE, NIF) "
                               "VALUES (5, 'FOREIGN INC', 1, '12-3456789')"));
        for (const char *sql :
             {"INSERT INTO RAS (ID_RAS, ID_VENDEDOR, NR_RAS) VALUES ('A', 5, '1')",
              "INSERT INTO RAS (ID_RAS, ID_VENDEDOR, NR_RAS, RETIFICACAO, DATA_RETIFICACAO) "
              "VALUES ('B', 5, '2', 1, '2026-01-10')",
              "INSERT INTO RAS (ID_RAS, ID_VENDEDOR, NR_RAS) VALUES ('C', 5, NULL)",
              "INSERT INTO RAS (ID_RAS, ID_VENDEDOR, NR_RAS) VALUES ('D', 5, '')",
              "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, NR_RAS) VALUES ('E', 5, 6, "
              "'3')",
              "INSERT INTO RVS (ID_RVS, ID_ADQUIRENTE, NR_RVS) VALUES ('V', 5, '4')",
              "INSERT INTO RVS (ID_RVS, ID_VENDEDOR, NR_RVS) VALUES ('W', 5, '5')"})
            executa(QLatin1String(sql));
    }
    // A row counts as marked when RETIFICACAO is -1. "+data" is added when its rectification date
    // is still set, so a bare id means the date was cleared.
    QStringList marcados() const
    {
        QStringList l;
        for (const char *sql :
             {"SELECT ID_RAS, RETIFICACAO, DATA_RETIFICACAO FROM RAS ORDER BY 1",
              "SELECT ID_RVS, RETIFICACAO, DATA_RETIFICACAO FROM RVS ORDER BY 1"}) {
            Consulta c(banco(), QLatin1String(sql));
            c.executa();
            while (c.proximo())
                if (c.valor(1).toInt() == -1)
                    l << c.valor(0).toString() + (c.valor(2).isNull() ? "" : "+data");
        }
        return l;
    }
    // Loads the foreign party 5 and changes its name, so that Salvar writes it and asks about
    // rectification.
    void altera(TfrmAdq_Vend *f)
    {
        carrega(f, QStringLiteral("5"));
        digita(f->dbeNome, QStringLiteral("FOREIGN LLC"));
    }
    const QString pergunta = QStringLiteral(
        "Marcar os RAS/RVS já registrados deste\rAdquirente/Vendedor para RETIFICAÇÃO?");
};

TEST_F(Retificacao, simMarcaExatamenteOsRegistradosDaParteEstrangeira)
{
    TfrmAdq_Vend *f = abre();
    altera(f);
    // Assignment replaces the queue with this single answer, rather than adding to it.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto, pergunta);
    // The rectification question is shown with the information icon.
    EXPECT_EQ(roteiro.vistas.last().icone, Mensagens::Icone::Informacao);
    // B's rectification was done: pending again, its date cleared.
    EXPECT_EQ(marcados(), QStringList({"A", "B", "V"}));
    EXPECT_EQ(coluna(QStringLiteral("NOME"), 5).toString(), QStringLiteral("FOREIGN LLC"));
    // Marking adds its own audit row after the inclusion row already in the log.
    EXPECT_EQ(acoesLog(QStringLiteral("ADQ_VEND"), QStringLiteral("5")),
              QStringList({"Inclusão de Adquirente/Vendedor",
                           "Usuário optou por marcar processos para RETIFICAÇÃO"}));
    // Progress goes table by table: 2 RAS (A and B) and 1 RVS (V).
    EXPECT_EQ(andamento.resumo(QStringLiteral("inicia")),
              QStringList({"0/2 Marcando Processos para RETIFICAÇÃO (RAS)",
                           "0/1 Marcando Processos para RETIFICAÇÃO (RVS)"}));
    EXPECT_EQ(andamento.resumo(QStringLiteral("avanca")).value(0),
              QStringLiteral("1/2 Marcando processos para RETIFICAÇÃO (RAS), aguarde...      50%"));
    // Once the marking ends, the progress bar is closed and the form has no change left.
    EXPECT_FALSE(andamento.barraAberta());
    EXPECT_FALSE(f->controle().alterado());
}

TEST_F(Retificacao, naoNaoMarcaNemAudita)
{
    TfrmAdq_Vend *f = abre();
    altera(f);
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // No leaves every row unmarked and adds no audit row for marking.
    EXPECT_TRUE(marcados().isEmpty());
    EXPECT_EQ(acoesLog(QStringLiteral("ADQ_VEND"), QStringLiteral("5")),
              QStringList({"Inclusão de Adquirente/Vendedor"}));
}

TEST_F(Retificacao, clienteBrasileiroNaoEhPerguntado)
{
    TfrmAdq_Vend *f = abre();
    carrega(f, QStringLiteral("5"));
    // Only E and W are kept, the rows where party 5 is on the Brazilian side, so nothing qualifies
    // for the question.
    executa(QStringLiteral("DELETE FROM RAS WHERE ID_RAS <> 'E'"));
    executa(QStringLiteral("DELETE FROM RVS WHERE ID_RVS <> 'W'"));
    digita(f->dbeNome, QStringLiteral("X"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton); // an unscripted question would fail
    EXPECT_EQ(coluna(QStringLiteral("NOME"), 5).toString(), QStringLiteral("X"));
}

TEST_F(Retificacao, gravacaoQueFalhaNaoDeixaParteNemMarca)
{
    // The trigger raises on any update to RVS, so the save fails after the RAS rows are already
    // marked.
    executa(QStringLiteral("CREATE EXCEPTION RVS_PRESO 'rvs preso'"));
    executa(QStringLiteral(
        "CREATE TRIGGER RVS_PRESO FOR RVS BEFORE UPDATE AS BEGIN EXCEPTION RVS_PRESO; END"));
    TfrmAdq_Vend *f = abre();
    altera(f);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // The failure shows an error dialog whose text starts with the fixed message.
    ASSERT_EQ(roteiro.vistas.last().tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas.last().texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA\rPor favor entre em contato "
                       "com o suporte técnico\rERRO: ")));
    // The RAS were marked before the RVS failed: all of it undone, the audit rows too.
    EXPECT_TRUE(marcados().isEmpty());
    EXPECT_EQ(coluna(QStringLiteral("NOME"), 5).toString(), QStringLiteral("FOREIGN INC"));
    EXPECT_TRUE(acoesLog(QStringLiteral("ADQ_VEND"), QStringLiteral("5")).isEmpty());
    // No key is recorded as the last one saved, and the progress bar is not left open.
    EXPECT_TRUE(UltimaChaveGravada.isNull());
    EXPECT_FALSE(andamento.barraAberta());
    // The first line of ERRO.LOG is written under the form's unit name.
    EXPECT_TRUE(
        linhasLog(QStringLiteral("ERRO.LOG")).value(0).startsWith(QStringLiteral("uAdq_Vend")));
    // The typed change is still there, pending, and saves once the records are free.
    EXPECT_EQ(f->dbeNome->text(), QStringLiteral("FOREIGN LLC"));
    EXPECT_TRUE(f->controle().alterado());
    // With the trigger gone, the same pending change saves and marks the same rows as in the
    // successful case.
    executa(QStringLiteral("DROP TRIGGER RVS_PRESO"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(coluna(QStringLiteral("NOME"), 5).toString(), QStringLiteral("FOREIGN LLC"));
    EXPECT_EQ(marcados(), QStringList({"A", "B", "V"}));
}

TEST_F(Retificacao, novaParteQueFalhaContinuaNova)
{
    executa(QStringLiteral("CREATE EXCEPTION RAS_PRESO 'ras preso'"));
    executa(QStringLiteral(
        "CREATE TRIGGER RAS_PRESO FOR RAS BEFORE UPDATE AS BEGIN EXCEPTION RAS_PRESO; END"));
    // RAS N names party 8 as a registered seller, so saving new party 8 asks the rectification
    // question. Yes then runs into the RAS trigger.
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_VENDEDOR, NR_RAS) VALUES ('N', 8, '9')"));
    TfrmAdq_Vend *f = abre();
    // No nationality is chosen, so the new party counts as foreign; the NIF typed below avoids the
    // NIF question.
    novo(f, QStringLiteral("8"));
    digita(f->dbeNome, QStringLiteral("NOVA"));
    digita(f->dbeNIF, QStringLiteral("12-3456789"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // The failed save leaves no row; the form stays in the new state and keeps the typed name.
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND"), QStringLiteral("ID_ADQ_VEND = 8")), 0);
    EXPECT_EQ(f->estado(), EstadoCadastro::Novo);
    EXPECT_EQ(f->dbeNome->text(), QStringLiteral("NOVA"));
    executa(QStringLiteral("DROP TRIGGER RAS_PRESO"));
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    // With the trigger gone, No skips the marking and the party is written.
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(coluna(QStringLiteral("NOME"), 8).toString(), QStringLiteral("NOVA"));
}

class Auxiliares : public FormAdqVend
{
protected:
    void SetUp() override
    {
        FormAdqVend::SetUp();
        // Turns on the operator/manager setting used by this fixture's tests.
        Ajustes::grava(
            QStringLiteral("GERAL"), QStringLiteral("OPER_GEST"), QStringLiteral("TRUE"));
        // The three rows carry different OPERADOR/GESTOR flags: the first is only an operator, the
        // second is both, and the third is only a manager.
        executa(QStringLiteral("INSERT INTO OPERADOR_GESTOR (NOME, OPERADOR, GESTOR) "
                               "VALUES ('ANA', -1, 0)"));
        executa(QStringLiteral("INSERT INTO OPERADOR_GESTOR (NOME, OPERADOR, GESTOR) "
                               "VALUES ('BETO', -1, -1)"));
        executa(QStringLiteral("INSERT INTO OPERADOR_GESTOR (NOME, OPERADOR, GESTOR) "
                               "VALUES ('CAIO', 0, -1)"));
        // Party 1 has no nationality stored, and its first manager is stored with a trailing
        // space; this is the party that gets the dialog on closing. Party 2 is foreign.
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NACIONALIDADE, GESTOR1) "
                               "VALUES (1, NULL, 'CAIO ')"));
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NACIONALIDADE) VALUES (2, 1)"));
    }
};

TEST_F(Auxiliares, fecharNaLinhaEmBrancoFechaSemDialogo)
{
    QPointer<TfrmAdq_Vend> f = abre();
    // A blank form closes with no dialog, and the window is gone right after.
    EXPECT_FALSE(fechaComDialogo(f));
    EXPECT_TRUE(f.isNull());
}

TEST_F(Auxiliares, estrangeiroFechaSemDialogo)
{
    QPointer<TfrmAdq_Vend> f = abre();
    // Closing after loading the foreign party 2 also shows no dialog.
    carrega(f, QStringLiteral("2"));
    EXPECT_FALSE(fechaComDialogo(f));
    EXPECT_TRUE(f.isNull());
}

TEST_F(Auxiliares, nacionalGuardadoRecebeOperadorEGestores)
{
    QPointer<TfrmAdq_Vend> f = abre();
    carrega(f, QStringLiteral("1"));
    digita(f->dbeNome, QStringLiteral("CLIENTE"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)}; // save the change first
    QStringList operadores, gestores;
    QString gestor1;
    QString finalidade;
    // Handles the auxiliary dialog when it comes up modal during the close. It reads the lists and
    // makes the choices before saving and leaving.
    quandoModal<TfrmAdq_Vend_Aux>([&](TfrmAdq_Vend_Aux *d) {
        finalidade = d->lbFinalidade->text();
        for (int i = 0; i < d->cbOperador->count(); ++i)
            operadores << d->cbOperador->itemText(i);
        for (int i = 0; i < d->cbGestor2->count(); ++i)
            gestores << d->cbGestor2->itemText(i);
        gestor1 = d->cbGestor1->currentText();
        d->cbOperador->setCurrentIndex(d->cbOperador->findText(QStringLiteral("BETO")));
        // Index 0 is the blank entry, so the first manager is saved empty.
        d->cbGestor1->setCurrentIndex(0);
        d->cbGestor2->setCurrentIndex(d->cbGestor2->findText(QStringLiteral("BETO")));
        QTest::mouseClick(d->btnSalvar, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible()); // stays open after saving
        QTest::mouseClick(d->btnSair, Qt::LeftButton);
    });
    // The close saves the change first, then shows the auxiliary dialog. The short wait lets the
    // window be deleted, so the QPointer is null.
    f->close();
    QTest::qWait(50);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(coluna(QStringLiteral("NOME"), 1).toString(), QStringLiteral("CLIENTE"));
    // The dialog that comes up on closing says what it is for.
    EXPECT_TRUE(finalidade.contains(QStringLiteral("Relatório Mensal de Comissões")))
        << finalidade.toStdString();
    // Each list starts with a blank entry, followed only by the rows flagged for it.
    EXPECT_EQ(operadores, QStringList({"", "ANA", "BETO"}));
    EXPECT_EQ(gestores, QStringList({"", "BETO", "CAIO"}));
    // The stored value with the trailing space is shown as the trimmed name.
    EXPECT_EQ(gestor1, QStringLiteral("CAIO"));
    EXPECT_EQ(coluna(QStringLiteral("OPERADOR"), 1).toString(), QStringLiteral("BETO"));
    EXPECT_EQ(coluna(QStringLiteral("GESTOR1"), 1).toString(), QString());
    EXPECT_EQ(coluna(QStringLiteral("GESTOR2"), 1).toString(), QStringLiteral("BETO"));
    // No audit row for the auxiliary data; one for the save.
    EXPECT_EQ(acoesLog(QStringLiteral("ADQ_VEND"), QStringLiteral("1")).size(), 1);
}

TEST_F(Auxiliares, novaParteDescartadaFechaSemDialogo)
{
    QPointer<TfrmAdq_Vend> f = abre();
    novo(f, QStringLiteral("9"));
    // The No answers the close's question about the unsaved new party, and the party is discarded.
    roteiro.respostas << QVariant::fromValue(R::Nao); // discard the new party
    EXPECT_FALSE(fechaComDialogo(f));
    EXPECT_TRUE(f.isNull());
    // Only the two seeded rows are left; party 9 was never written.
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 2);
}

TEST_F(FormAdqVend, excluiComAsSuasPalavras)
{
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (12, 'X')"));
    TfrmAdq_Vend *f = abre();
    carrega(f, QStringLiteral("12"));
    // Yes confirms the deletion question.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Excluir o Adquirente / Vendedor 12\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 0);
    // A successful deletion sets the status line, writes one line to EXCLUSAO.LOG and one audit
    // row, and leaves the form empty.
    EXPECT_EQ(status.last(), QStringLiteral("Adquirente / Vendedor 12 excluído com êxito!"));
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de Adquirente/Vendedor: 12")));
    EXPECT_EQ(acoesLog(QStringLiteral("ADQ_VEND"), QStringLiteral("12")),
              QStringList(QStringLiteral("Exclusão de Adquirente/Vendedor")));
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
}

// A party that records name stays: the register says where it is used (a few references of
// each kind, both party columns, archived records and RPC presences included), asks nothing
// and deletes nothing; once no record names it, it goes.
TEST_F(FormAdqVend, parteEmUsoNaoEhExcluida)
{
    // Party 12 is named in four RAS (once as buyer, three times as seller), in one archived RVS
    // and as an RPC presence. A5 belongs to party 13, so it is not listed.
    for (const char *s : {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (12, 'X')",
                          "INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE) VALUES ('A1', 12)",
                          "INSERT INTO RAS (ID_RAS, ID_VENDEDOR) VALUES ('A2', 12)",
                          "INSERT INTO RAS (ID_RAS, ID_VENDEDOR) VALUES ('A3', 12)",
                          "INSERT INTO RAS (ID_RAS, ID_VENDEDOR) VALUES ('A4', 12)",
                          "INSERT INTO RAS (ID_RAS, ID_VENDEDOR) VALUES ('A5', 13)",
                          "INSERT INTO RVS_INATIVOS (ID_RVS, ID_ADQUIRENTE) VALUES ('V1', 12)",
                          "INSERT INTO RPC (ID_RPC, ID_PRESENCA) VALUES ('P1', 12)"})
        executa(QString::fromUtf8(s));
    TfrmAdq_Vend *f = abre();
    carrega(f, QStringLiteral("12"));
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    // RAS shows three ids and then the count of the rest; the archived RVS and the RPC get lines
    // of their own.
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Adquirente / Vendedor 12 não pode ser excluído!\rEle é usado em:\r"
                          "RAS A1, A2, A3 e mais 1\rRVS arquivado V1\rRPC P1"});
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 1);
    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);

    executa(QStringLiteral("DELETE FROM RAS WHERE ID_RAS <> 'A5'"));
    executa(QStringLiteral("DELETE FROM RVS_INATIVOS"));
    // The RPC now names party 12 as its seller instead of its presence, and that still blocks the
    // deletion.
    executa(QStringLiteral("UPDATE RPC SET ID_PRESENCA = 13, ID_VENDEDOR = 12"));
    roteiro.vistas.clear();
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(
        roteiro.textos(),
        QStringList{"Adquirente / Vendedor 12 não pode ser excluído!\rEle é usado em:\rRPC P1"});
    executa(QStringLiteral("DELETE FROM RPC"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // Once nothing names the party, the confirmation comes up and Yes deletes it.
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 0);
}

TEST_F(FormAdqVend, altVNoCodigoConcilia)
{
    // Party 1 has company type 2 and is the seller in RAS R.
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, TIPO_EMPRESA) VALUES (1, 2)"));
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_VENDEDOR) VALUES ('R', 1)"));
    TfrmAdq_Vend *f = abre();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // Alt+V on the code field starts the conciliation, and the queued Yes confirms it.
    QTest::keyClick(f->dbeID_Adq_Vend, Qt::Key_V, Qt::AltModifier);
    // RAS takes the seller's company type as its link, and CONFIG's flag is set to 1.
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VINCULO_EMPRESA FROM RAS")).toInt(), 2);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT CHK_VINCULO_EMPRESA FROM CONFIG")).toInt(), 1);
}

TEST_F(FormAdqVend, itemDoMenuConciliaSoComAPermissao)
{
    // Seller 77 has no party row, and the RAS stores link 3.
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_VENDEDOR, VINCULO_EMPRESA) "
                           "VALUES ('R', 77, 3)"));
    const QString item = QStringLiteral("ConciliarAdquirenteVendedor1");
    EstadoMenu semDireito;
    // Only the permission list that includes 70 enables the menu item.
    semDireito.aplicaPermissoes(QStringLiteral("9;"));
    semDireito.aplicaLancadores();
    EXPECT_FALSE(semDireito.habilitado(item));
    EstadoMenu comDireito;
    comDireito.aplicaPermissoes(QStringLiteral("9;70;"));
    comDireito.aplicaLancadores();
    EXPECT_TRUE(comDireito.habilitado(item));

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // The menu entry runs a task rather than opening a window, so lancaForm returns null.
    EXPECT_EQ(lancaForm(QLatin1String(itemMenu(item)->abre)), nullptr); // a task, no window
    EXPECT_TRUE(roteiro.viu(QStringLiteral("Deseja realmente CONCILIAR")));
    // After the confirmed conciliation, the RAS link is NULL.
    EXPECT_TRUE(valorBanco(QStringLiteral("SELECT VINCULO_EMPRESA FROM RAS")).isNull());
}

} // namespace
