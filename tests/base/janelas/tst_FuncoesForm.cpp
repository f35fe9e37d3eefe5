/*
 * Checks the form helpers declared in FuncoesForm.h with Google Test suites, most of them
 * parameterised. Each case struct carries a nome that nomeDoCaso turns into the test's label, and
 * a TEST_P passes the other fields to one helper and compares the result. Widget tests build real
 * Qt widgets, either the Formulario register form or small laid-out forms, and drive them with
 * QTest key and mouse events. Tests that depend on focus first wait for an active window. History
 * tests read and write a file in a TestePasta folder. Status-panel tests replace
 * ambiente().painelStatus while a RestauraAmbiente object is alive.
 */
#include "base/janelas/FuncoesForm.h"
#include "tests/testsupport/CaixaMostrada.h"
#include "tests/testsupport/TestePasta.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace {

// Gives gtest the case's nome as the suffix of each instantiated test. gtest requires these names
// to be unique within a suite and made only of letters, digits and underscores.
template<typename T> std::string nomeDoCaso(const testing::TestParamInfo<T> &i)
{
    return i.param.nome;
}

// One permission lookup: id is searched for in the list permissoes, and concedida is the answer
// TemPermissao must give.
struct CasoPermissao
{
    const char *nome;
    QString id;
    QString permissoes;
    bool concedida;
};
class Permissao : public testing::TestWithParam<CasoPermissao>
{
};
TEST_P(Permissao, entradaInteira)
{
    // The cases fix the matching rules. An id matches only a whole entry followed by ';', so "1"
    // is found neither in "11;21;" nor in a bare "1". Any position in the list counts. Exact
    // upper-case "TOTAL" grants any id, while "total" grants none. An empty id is refused even
    // when the list holds an empty entry.
    EXPECT_EQ(TemPermissao(GetParam().id, GetParam().permissoes), GetParam().concedida);
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         Permissao,
                         testing::Values(CasoPermissao{"umNaoEOnze", "1", "11;21;", false},
                                         CasoPermissao{"umNoFim", "1", "2;1;", true},
                                         CasoPermissao{"umNoInicio", "1", "1;2;", true},
                                         CasoPermissao{"vinteEUmNoMeio", "21", "11;21;31;", true},
                                         CasoPermissao{"semPontoEVirgula", "1", "1", false},
                                         CasoPermissao{"total", "101", "TOTAL", true},
                                         CasoPermissao{"totalMinusculo", "1", "total", false},
                                         CasoPermissao{"vazia", "1", "", false},
                                         CasoPermissao{"idVazio", "", "1;;2;", false}),
                         nomeDoCaso<CasoPermissao>);

// A small register form: code field, lookup button, a spin box, a combo, a memo inside a group,
// Incluir and Sair.
struct Formulario
{
    // Parent of every control, so destroying a Formulario deletes them all. It is declared first
    // because members are initialised in declaration order, and the add() initialisers below need
    // it to exist.
    QWidget form;
    QLineEdit *dbeID_Pais = add<QLineEdit>("dbeID_Pais");
    QPushButton *btnPesquisa = add<QPushButton>("btnPesquisa");
    QSpinBox *edQtd = add<QSpinBox>("edQtd");
    QComboBox *cbUF = add<QComboBox>("cbUF");
    QGroupBox *gbObs = add<QGroupBox>("gbObs");
    // The memo is a child of the group box, not of form. This makes it a grandchild, which lets
    // the lock tests check that the helpers reach nested controls.
    QPlainTextEdit *dbmObs = new QPlainTextEdit(gbObs);
    QPushButton *btnIncluir = add<QPushButton>("btnIncluir");
    QPushButton *btnSair = add<QPushButton>("btnSair");
    // The label is left out of habilitados(). The tests expect it to stay enabled whatever
    // exceptions are given.
    QLabel *lbTitulo = add<QLabel>("lbTitulo");

    Formulario()
    {
        // The memo is named here rather than through add() because its parent is gbObs. The layout
        // places it inside the group box.
        dbmObs->setObjectName("dbmObs");
        (new QVBoxLayout(gbObs))->addWidget(dbmObs);
    }

    // Creates a W as a child of form and sets the object name that BloqueiaCampos matches its
    // exception list against.
    template<typename W> W *add(const char *nome)
    {
        auto *w = new W(&form);
        w->setObjectName(nome);
        return w;
    }

    // Returns the object names of the seven lockable controls that are enabled, in declaration
    // order. dbmObs and lbTitulo are never listed, so each case's expected list must follow this
    // order.
    QStringList habilitados() const
    {
        QStringList l;
        for (QWidget *w : {static_cast<QWidget *>(dbeID_Pais),
                           static_cast<QWidget *>(btnPesquisa),
                           static_cast<QWidget *>(edQtd),
                           static_cast<QWidget *>(cbUF),
                           static_cast<QWidget *>(gbObs),
                           static_cast<QWidget *>(btnIncluir),
                           static_cast<QWidget *>(btnSair)})
            if (w->isEnabled())
                l << w->objectName();
        return l;
    }
};

// excecoes is the list given to BloqueiaCampos, and habilitados is what must remain enabled
// afterwards, in Formulario::habilitados order.
struct CasoBloqueio
{
    const char *nome;
    QString excecoes;
    QStringList habilitados;
};
class Bloqueio : public testing::TestWithParam<CasoBloqueio>
{
};
TEST_P(Bloqueio, soAsExcecoesFicamUsaveis)
{
    Formulario f;
    BloqueiaCampos(&f.form, GetParam().excecoes);
    // Per the cases, a name is spared only when a ';' follows it, so "btnIncluir;btnSair" spares
    // btnIncluir alone. Names are case-sensitive, and an empty list locks all seven controls.
    EXPECT_EQ(f.habilitados(), GetParam().habilitados);
    EXPECT_TRUE(f.lbTitulo->isEnabled());
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Bloqueio,
    testing::Values(CasoBloqueio{"nenhuma", "", {}},
                    CasoBloqueio{"semPontoEVirgulaFinal", "btnIncluir;btnSair", {"btnIncluir"}},
                    CasoBloqueio{
                        "comPontoEVirgulaFinal", "btnIncluir;btnSair;", {"btnIncluir", "btnSair"}},
                    CasoBloqueio{"maiusculasContam", "btnincluir;", {}},
                    CasoBloqueio{"registroVazio",
                                 "dbeID_Pais;btnPesquisa;btnIncluir;btnSair;",
                                 {"dbeID_Pais", "btnPesquisa", "btnIncluir", "btnSair"}},
                    CasoBloqueio{"caixaNumerica", "edQtd;", {"edQtd"}}),
    nomeDoCaso<CasoBloqueio>);

TEST(Bloqueio, caixaNumericaLiberadaContinuaDigitavel)
{
    // The spin box's own line edit is part of it, not a control to lock on its own.
    Formulario f;
    BloqueiaCampos(&f.form, "edQtd;");
    // findChild returns the QLineEdit that QSpinBox creates for itself. It must stay enabled, or
    // the freed spin box could not take typing.
    QLineEdit *interna = f.edQtd->findChild<QLineEdit *>();
    ASSERT_NE(interna, nullptr);
    EXPECT_TRUE(interna->isEnabled());
}

TEST(Bloqueio, coresDeBloqueioELiberacao)
{
    Formulario f;
    // With an empty exception list everything is locked, and locked edits and combos get
    // corBloqueado() as their Base colour.
    BloqueiaCampos(&f.form, "");
    EXPECT_EQ(f.dbeID_Pais->palette().color(QPalette::Base), corBloqueado());
    EXPECT_EQ(f.cbUF->palette().color(QPalette::Base), corBloqueado());
    EXPECT_FALSE(f.dbmObs->isEnabled());
    // Unlocking enables the seven controls and the nested memo. It also gives the Base and Text
    // roles back the application palette's values.
    LiberaCampos(&f.form);
    EXPECT_EQ(f.habilitados().size(), 7);
    EXPECT_TRUE(f.dbmObs->isEnabled());
    EXPECT_EQ(f.dbeID_Pais->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(f.cbUF->palette().color(QPalette::Text),
              QApplication::palette().color(QPalette::Text));
}

// codigo selects the frame style. sombraMemo is the memo's expected shadow, used only when
// bordaEdit is not empty.
struct CasoEstilo
{
    const char *nome;
    QString codigo;
    QFrame::Shadow sombraMemo;
    QString bordaEdit; // text the line edit's style sheet holds, empty for none
};
class Estilo : public testing::TestWithParam<CasoEstilo>
{
};
TEST_P(Estilo, aplicaAoFormulario)
{
    Formulario f;
    // Saved so the default cases can show the memo was left alone, rather than just set to Plain.
    const QFrame::Shadow original = f.dbmObs->frameShadow();
    AplicaEstilo(&f.form, GetParam().codigo);
    // Codes "0" and "" change nothing. "1" gives a Sunken memo and inset borders, and "2" gives
    // Raised and outset. Buttons never get a style sheet.
    if (GetParam().bordaEdit.isEmpty()) {
        EXPECT_EQ(f.dbmObs->frameShadow(), original);
        EXPECT_TRUE(f.dbeID_Pais->styleSheet().isEmpty());
        EXPECT_TRUE(f.cbUF->styleSheet().isEmpty());
    } else {
        EXPECT_EQ(f.dbmObs->frameShadow(), GetParam().sombraMemo);
        EXPECT_TRUE(f.dbeID_Pais->styleSheet().contains(GetParam().bordaEdit));
        EXPECT_TRUE(f.cbUF->styleSheet().contains(GetParam().bordaEdit));
    }
    EXPECT_TRUE(f.btnIncluir->styleSheet().isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         Estilo,
                         testing::Values(CasoEstilo{"padrao", "0", QFrame::Plain, ""},
                                         CasoEstilo{"vazio", "", QFrame::Plain, ""},
                                         CasoEstilo{"rebaixado", "1", QFrame::Sunken, "inset"},
                                         CasoEstilo{"elevado", "2", QFrame::Raised, "outset"}),
                         nomeDoCaso<CasoEstilo>);

// The boxes the windows build: an input box between two others takes the focus and the typing;
// a display box is passed over by Tab, refuses typing and shows the window colour plus its own
// declarations.
struct CasoCaixa
{
    const char *nome;
    // Builds the box under test on the given parent, so each case can use a different factory and
    // options.
    std::function<QLineEdit *(QWidget *)> cria;
    bool recebeFoco;
    QStringList estilo; // fragments of the style sheet, none for an input box
};
class Caixa : public testing::TestWithParam<CasoCaixa>
{
};
TEST_P(Caixa, focoDigitacaoEAparencia)
{
    // The box sits between two plain edits, so a Tab from antes shows whether focus lands on it or
    // skips to depois.
    QWidget form;
    auto *antes = new QLineEdit(&form);
    QLineEdit *caixa = GetParam().cria(&form);
    auto *depois = new QLineEdit(&form);
    auto *l = new QVBoxLayout(&form);
    for (QWidget *w : {static_cast<QWidget *>(antes),
                       static_cast<QWidget *>(caixa),
                       static_cast<QWidget *>(depois)})
        l->addWidget(w);
    form.show();
    form.activateWindow();
    // Key events reach a widget only in an active window. Without this wait, the Tab would do
    // nothing and the focus check would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), GetParam().recebeFoco ? caixa : depois);

    EXPECT_EQ(caixa->objectName(), "dbeCodigo");
    // keyClicks sends the keys to caixa even when it lacks focus, so a display box must refuse
    // them itself and keep its text empty.
    QTest::keyClicks(caixa, "ab");
    EXPECT_EQ(caixa->text(), GetParam().recebeFoco ? "ab" : "");
    // An input box has no style sheet at all. For display boxes, every listed fragment must
    // appear, and on failure the whole sheet is printed.
    if (GetParam().estilo.isEmpty()) {
        EXPECT_TRUE(caixa->styleSheet().isEmpty());
    }
    for (const QString &trecho : GetParam().estilo)
        EXPECT_TRUE(caixa->styleSheet().contains(trecho)) << caixa->styleSheet().toStdString();
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Caixa,
    testing::Values(
        CasoCaixa{"entrada", [](QWidget *p) { return CaixaTexto(p, "dbeCodigo"); }, true, {}},
        CasoCaixa{"exibicao",
                  [](QWidget *p) { return CaixaTexto(p, "dbeCodigo", true); },
                  false,
                  {"background: palette(window)"}},
        CasoCaixa{"exibicaoEmVermelho",
                  [](QWidget *p) {
                      // The third argument adds declarations to the display style, here a red text
                      // colour.
                      return CaixaLeitura(
                          p, "dbeCodigo", QStringLiteral("color: rgb(255, 0, 0); "));
                  },
                  false,
                  {"background: palette(window)", "color: rgb(255, 0, 0)"}}),
    nomeDoCaso<CasoCaixa>);

// A display box shows the start of each long text set into it, the same text set again
// included; a selection the user makes in it (Select All of its menu, a double click) is kept.
TEST(InicioVisivel, textoPostoMostradoDoInicioSelecaoDoUsuarioMantida)
{
    QWidget form;
    QLineEdit *caixa = CaixaLeitura(&form, "edNBS");
    // The fixed 120-pixel width makes every text below overflow. The ASSERT inside the loop
    // confirms this before checking where the view starts.
    caixa->setFixedWidth(120);
    auto *l = new QVBoxLayout(&form);
    l->addWidget(caixa);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString longa = QStringLiteral("SERVICOS DE CONSULTORIA E CONSULTORIA EM TECNOLOGIA DA "
                                         "INFORMACAO");
    // The same text is set twice to show that an unchanged setText still brings the view back to
    // its start. A longer text is then set.
    for (const QString &texto : {longa, longa, longa + QStringLiteral(" E OUTROS")}) {
        caixa->setText(texto);
        ASSERT_TRUE(textoMaiorQueACaixa(caixa));
        EXPECT_EQ(caixa->cursorPosition(), 0);
        EXPECT_EQ(primeiroCaractereMostrado(caixa), 0);
    }

    // A selection made after the text was set must survive. Setting the text again still shows the
    // start, but a double click near the right edge keeps its selection and the cursor stays past
    // 0.
    caixa->selectAll();
    EXPECT_EQ(caixa->selectedText(), caixa->text());
    caixa->setText(longa);
    EXPECT_EQ(primeiroCaractereMostrado(caixa), 0);
    QTest::mouseDClick(caixa, Qt::LeftButton, {}, QPoint(caixa->width() - 8, caixa->height() / 2));
    EXPECT_FALSE(caixa->selectedText().isEmpty());
    EXPECT_GT(caixa->cursorPosition(), 0);
}

// A click into an empty masked box, wherever it lands (its middle, its end, a separator), and
// the digits typed: they fill the box from its first position. A box already holding digits
// keeps the cursor where the click put it.
TEST(CaixaMascarada, vaziaComecaNaPrimeiraPosicao)
{
    QWidget form;
    auto *caixa = new QLineEdit(&form);
    caixa->setMinimumWidth(200);
    auto *l = new QVBoxLayout(&form);
    l->addWidget(new QLineEdit(&form));
    l->addWidget(caixa);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Each pair is a mask and the start of the display expected after typing the nine digits
    // 114031000. The date mask has only eight slots, so it shows 11/40/3100.
    const QList<QPair<QString, QString>> mascaras = {
        {"9.9999.99.99;_", "1.1403.10.00"},
        {"99/99/9999;_", "11/40/3100"},
        {"(99)99999-9999;_", "(11)40310-00"},
    };
    for (const auto &[mascara, mostrado] : mascaras) {
        // Clicks at half width and near the right end land past the empty mask's first slot, yet
        // the digits must still fill from position 0.
        for (const double onde : {0.5, 0.95}) {
            SCOPED_TRACE(mascara.toStdString() + ' ' + std::to_string(onde));
            CaixaMascarada(caixa, mascara);
            caixa->clear();
            QTest::mouseClick(
                caixa, Qt::LeftButton, {}, QPoint(int(caixa->width() * onde), caixa->height() / 2));
            QTest::keyClicks(caixa, "114031000");
            EXPECT_EQ(caixa->displayText().left(mostrado.size()), mostrado);
            form.setFocus(); // the next click gives the focus again
        }
    }
    // With digits already typed, a click near the end must leave the cursor where it lands instead
    // of moving it to 0.
    CaixaMascarada(caixa, "99/99/9999;_");
    caixa->clear();
    QTest::keyClicks(caixa, "0102");
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(caixa->width() - 4, caixa->height() / 2));
    EXPECT_GT(caixa->cursorPosition(), 0);
}

// A value the form put into the box is selected when the box takes the focus, by a click or by
// Tab, and the digit typed replaces it; once the user typed, a click only places the cursor.
TEST(SelecionaAoEntrar, valorDoFormSubstituidoDoUsuarioMantido)
{
    QWidget form;
    auto *antes = new QLineEdit(&form);
    auto *caixa = new QLineEdit(&form);
    auto *l = new QVBoxLayout(&form);
    l->addWidget(antes);
    l->addWidget(caixa);
    // Installed before the first text is set. Text set through setText then counts as the form's
    // value, not the user's.
    SelecionaAoEntrar(caixa);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Trace: after setText("2"), a click and "1" give "1" because the value was selected and
    // replaced. After focus leaves, a click and "5" give "15" because the user's text is kept.
    // After setText("3") with focus still held, a click selects again, so "4" replaces it. Finally
    // Tab into setText("7") and "8" gives "8".
    caixa->setText("2");
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(caixa->width() - 4, caixa->height() / 2));
    QTest::keyClicks(caixa, "1");
    EXPECT_EQ(caixa->text(), "1");
    antes->setFocus();
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(caixa->width() - 4, caixa->height() / 2));
    QTest::keyClicks(caixa, "5");
    EXPECT_EQ(caixa->text(), "15");
    caixa->setText("3"); // the form's again, the box keeping the focus: a click selects it
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(caixa->width() - 4, caixa->height() / 2));
    QTest::keyClicks(caixa, "4");
    EXPECT_EQ(caixa->text(), "4");
    caixa->setText("7");
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Tab);
    QTest::keyClicks(caixa, "8");
    EXPECT_EQ(caixa->text(), "8");
}

// Typed letters become capitals. Inserting at position 1 of "RAS1" gives "RXAS1" with the cursor
// after the new letter.
TEST(MaiusculasAoDigitar, capitaisNoLugarDoCursor)
{
    QLineEdit e;
    MaiusculasAoDigitar(&e);
    QTest::keyClicks(&e, "ras1");
    e.setCursorPosition(1);
    QTest::keyClicks(&e, "x");
    EXPECT_EQ(e.text(), "RXAS1");
    EXPECT_EQ(e.cursorPosition(), 2);
}

// digitado is the raw box text, data the expected QDate (null when the text is not a full
// dd/MM/yyyy date), and mostrado what TextoDaData returns for that date.
struct CasoData
{
    const char *nome;
    QString digitado;
    QDate data;
    QString mostrado;
};
class DataNaCaixa : public testing::TestWithParam<CasoData>
{
};
TEST_P(DataNaCaixa, leEMostra)
{
    QLineEdit e;
    e.setText(GetParam().digitado);
    // Surrounding blanks are trimmed. An impossible day or a two-digit year gives a null QDate,
    // and a null date prints as an empty string.
    EXPECT_EQ(DataDaCaixa(&e), GetParam().data);
    EXPECT_EQ(TextoDaData(DataDaCaixa(&e)), GetParam().mostrado);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    DataNaCaixa,
    testing::Values(CasoData{"comBrancos", " 05/03/2026 ", QDate(2026, 3, 5), "05/03/2026"},
                    CasoData{"vazia", "", QDate(), ""},
                    CasoData{"diaInexistente", "31/02/2026", QDate(), ""},
                    CasoData{"anoCurto", "05/03/26", QDate(), ""}),
    nomeDoCaso<CasoData>);

// A date typed through the mask every form uses: nothing typed is no date; anything typed that
// is no date is refused (nullopt), never read as none.
struct CasoDigitada
{
    const char *nome;
    QString digitado;
    std::optional<QDate> data;
};
class DataDigitadaNaCaixa : public testing::TestWithParam<CasoDigitada>
{
};
TEST_P(DataDigitadaNaCaixa, vaziaValidaOuRecusada)
{
    QLineEdit e;
    CaixaDeData(&e);
    EXPECT_EQ(e.inputMask(), "99/99/9999;_");
    e.setText(GetParam().digitado);
    // 29/02/2024 is accepted as a leap day. 31/02/2024, the half-typed 12/03 and month 13 all give
    // nullopt, while an empty box gives an invalid QDate.
    EXPECT_EQ(DataDigitada(&e), GetParam().data);
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         DataDigitadaNaCaixa,
                         testing::Values(CasoDigitada{"vazia", "", QDate()},
                                         CasoDigitada{"valida", "29/02/2024", QDate(2024, 2, 29)},
                                         CasoDigitada{"diaInexistente", "31/02/2024", std::nullopt},
                                         CasoDigitada{"pelaMetade", "12/03", std::nullopt},
                                         CasoDigitada{"mesTreze", "01/13/2024", std::nullopt}),
                         nomeDoCaso<CasoDigitada>);

struct CasoNBS
{
    const char *nome;
    QString codigo;
    QString mostrado;
};
class NBS : public testing::TestWithParam<CasoNBS>
{
};
// Only a nine-digit code is masked, 115061000 becoming 1.1506.10.00, and blanks around it are
// trimmed first. Eight digits, an already masked code and an empty string come back unchanged.
TEST_P(NBS, mascaraSoComNoveDigitos)
{
    EXPECT_EQ(TextoNBS(GetParam().codigo), GetParam().mostrado);
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         NBS,
                         testing::Values(CasoNBS{"noveDigitos", "115061000", "1.1506.10.00"},
                                         CasoNBS{"comBrancos", " 115061000 ", "1.1506.10.00"},
                                         CasoNBS{"oitoDigitos", "11506100", "11506100"},
                                         CasoNBS{"jaMascarado", "1.1506.10.00", "1.1506.10.00"},
                                         CasoNBS{"vazio", "", ""}),
                         nomeDoCaso<CasoNBS>);

// Insert and Delete in a grid press the page's buttons; a disabled one is not pressed, and the
// key is used up all the same.
struct CasoTecla
{
    // consumida is the expected return of TeclaDeBotoes, true when the key was handled.
    // pressionados lists the buttons whose clicked signal fired.
    const char *nome;
    Qt::Key tecla;
    bool excluirHabilitado;
    bool consumida;
    QStringList pressionados;
};
class TeclaDaGrade : public testing::TestWithParam<CasoTecla>
{
};
TEST_P(TeclaDaGrade, segueOsBotoes)
{
    QWidget form;
    auto *incluir = new QPushButton("&Incluir", &form);
    auto *excluir = new QPushButton("&Excluir", &form);
    excluir->setEnabled(GetParam().excluirHabilitado);
    QStringList pressionados;
    QObject::connect(incluir, &QPushButton::clicked, [&] { pressionados << "incluir"; });
    QObject::connect(excluir, &QPushButton::clicked, [&] { pressionados << "excluir"; });
    // The event goes straight to TeclaDeBotoes, so no widget, focus or event loop is involved.
    const QKeyEvent k(QEvent::KeyPress, GetParam().tecla, Qt::NoModifier);
    EXPECT_EQ(TeclaDeBotoes(&k, incluir, excluir), GetParam().consumida);
    EXPECT_EQ(pressionados, GetParam().pressionados);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    TeclaDaGrade,
    testing::Values(CasoTecla{"insert", Qt::Key_Insert, true, true, {"incluir"}},
                    CasoTecla{"delete", Qt::Key_Delete, true, true, {"excluir"}},
                    CasoTecla{"deleteComBotaoDesabilitado", Qt::Key_Delete, false, true, {}},
                    CasoTecla{"outraTecla", Qt::Key_Return, true, false, {}}),
    nomeDoCaso<CasoTecla>);

TEST(CaractereInvalido, campoDeReferenciaDescartaOsRecusados)
{
    QLineEdit ref;
    RecusaCaracteresInvalidos(&ref);
    // '.' and ';' are dropped, while letters of either case, digits, '/' and '-' are kept:
    // "RAS.001/26-A;x" becomes "RAS001/26-Ax".
    QTest::keyClicks(&ref, "RAS.001/26-A;x");
    EXPECT_EQ(ref.text(), "RAS001/26-Ax");
}

TEST(EncheComboUF, vinteEOitoCodigos)
{
    QComboBox cb;
    cb.addItem("antigo");
    // The old item must be gone: 28 codes remain, with AC first, TO at index 26 and EX last.
    EncheComboUF(&cb);
    ASSERT_EQ(cb.count(), 28);
    EXPECT_EQ(cb.itemText(0), "AC");
    EXPECT_EQ(cb.itemText(26), "TO");
    EXPECT_EQ(cb.itemText(27), "EX");
}

// itens are the combo entries, atual its edit text, anteriores the lines already saved, and
// esperado the lines historicoAtualizado returns for writing.
struct CasoHistorico
{
    const char *nome;
    QStringList itens;
    QString atual;
    QStringList anteriores;
    QStringList esperado;
};
class Historico : public testing::TestWithParam<CasoHistorico>
{
};
TEST_P(Historico, linhasGravadas)
{
    const auto &c = GetParam();
    // Lines match whole, after trimming, and case-sensitively. " /b " is already saved, so nothing
    // is added. C:\DADOS is new even though it is a prefix of a saved line. Blank items are
    // dropped, "/Dados" differs from "/dados", and an edit text already among the items is not
    // repeated.
    EXPECT_EQ(historicoAtualizado(c.itens, c.atual, c.anteriores), c.esperado);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Historico,
    testing::Values(
        // C:\DADOS occurs inside C:\DADOS\XML but is another path: it is kept.
        CasoHistorico{"trechoDeOutraLinhaEhNovo",
                      {"C:\\DADOS\\XML"},
                      "C:\\DADOS",
                      {"C:\\DADOS\\XML"},
                      {"C:\\DADOS\\XML", "C:\\DADOS"}},
        CasoHistorico{"linhaJaConhecida", {"/a"}, " /b ", {"/a", "/b"}, {"/a"}},
        CasoHistorico{"jaEntreOsItens", {"/a", "/b"}, "/b", {"/a"}, {"/a", "/b"}},
        CasoHistorico{"brancosSaem", {"", " /a ", "  "}, "", {}, {"/a"}},
        CasoHistorico{"maiusculasContam", {}, "/Dados", {"/dados"}, {"/Dados"}}),
    nomeDoCaso<CasoHistorico>);

class HistoricoArquivo : public TestePasta
{
protected:
    QByteArray conteudo()
    {
        // Reads HISTDIGIT.SYS from the test folder. "<ausente>" marks a missing file so it cannot
        // be mistaken for an empty one.
        QFile f(arquivo("HISTDIGIT.SYS"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
};

TEST_F(HistoricoArquivo, carregaCriaOArquivoAusente)
{
    QComboBox cb;
    // Loading when no file exists must create an empty file and leave the combo empty.
    CarregaHistorico(&cb);
    EXPECT_EQ(cb.count(), 0);
    EXPECT_EQ(conteudo(), "");
}

TEST_F(HistoricoArquivo, linhasBrancasCarregamESomemNaGravacao)
{
    // The file has CRLF lines, one of them blank and one padded with spaces. Loading keeps the
    // blank line as an item and trims the padding.
    escreve("HISTDIGIT.SYS", "C:\\DADOS\\XML\r\n\r\n  /home/op/planilhas \r\n");
    QComboBox cb;
    cb.setEditable(true);
    CarregaHistorico(&cb);
    ASSERT_EQ(cb.count(), 3);
    EXPECT_EQ(cb.itemText(1), "");
    EXPECT_EQ(cb.itemText(2), "/home/op/planilhas");
    cb.setEditText("C:\\DADOS");
    // Saving writes the non-blank trimmed items plus the new edit text, each ending in CRLF.
    SalvaHistorico(&cb);
    EXPECT_EQ(conteudo(), "C:\\DADOS\\XML\r\n/home/op/planilhas\r\nC:\\DADOS\r\n");
    // Saving again with the same text adds nothing.
    QComboBox outro;
    outro.setEditable(true);
    CarregaHistorico(&outro);
    outro.setEditText("C:\\DADOS");
    SalvaHistorico(&outro);
    EXPECT_EQ(conteudo(), "C:\\DADOS\\XML\r\n/home/op/planilhas\r\nC:\\DADOS\r\n");
}

TEST(PainelStatus, restauraONomeDoFabricante)
{
    const RestauraAmbiente restaura;
    QString painel;
    // Captures whatever is sent to the status panel, so the test can read what MostraStatus and
    // RestauraPainelStatus wrote.
    ambiente().painelStatus = [&](const QString &t) {
        painel = t;
    };
    MostraStatus("Registro gravado");
    EXPECT_EQ(painel, "Registro gravado");
    // Writes the fixed default panel text.
    RestauraPainelStatus();
    EXPECT_EQ(painel, "Dravo Informática LTDA EPP");
    ambiente().painelStatus = {};
    MostraStatus("sem painel"); // nothing installed: nothing happens
    EXPECT_EQ(painel, "Dravo Informática LTDA EPP");
}

} // namespace

namespace {
// A QWidget subclass with Q_OBJECT, so it has its own class name for InstanciasAbertas to count.
// The .moc include below provides its meta-object.
class TfrmTesteContagem : public QWidget
{
    Q_OBJECT
};
} // namespace

TEST(FormsAbertos, contaCadaJanelaAbertaDaClasse)
{
    EXPECT_EQ(InstanciasAbertas("TfrmTesteContagem"), 0);
    TfrmTesteContagem a, b;
    a.show();
    b.show();
    // Only shown windows of the named class count: two shown give 2, closing one gives 1, and a
    // shown plain QWidget is not counted.
    EXPECT_EQ(InstanciasAbertas("TfrmTesteContagem"), 2);
    a.close();
    EXPECT_EQ(InstanciasAbertas("TfrmTesteContagem"), 1);
    QWidget outra;
    outra.show();
    EXPECT_EQ(InstanciasAbertas("TfrmTesteContagem"), 1);
}

#include "tst_FuncoesForm.moc"

// A run's lock switches off only what was on, brings back the same controls however the run
// ends (an exception included), and holds the window open meanwhile.
TEST(TravaExecucao, desligaOsLigadosEDevolveMesmoComExcecao)
{
    QWidget janela;
    auto *caixa = new QLineEdit(&janela);
    auto *botao = new QPushButton(&janela);
    auto *desligada = new QComboBox(&janela);
    auto *rotulo = new QLabel(&janela);
    // Disabled before the lock, so it must still be disabled afterwards. The lock turns back on
    // only what it switched off.
    desligada->setEnabled(false);
    EXPECT_FALSE(ExecucaoEmCurso(&janela));
    try {
        // The lock's destructor runs during stack unwinding, so the controls come back even though
        // the throw skips the end of the block.
        const TravaExecucao trava(&janela);
        EXPECT_TRUE(ExecucaoEmCurso(&janela));
        EXPECT_FALSE(caixa->isEnabled());
        EXPECT_FALSE(botao->isEnabled());
        // Labels are not switched off by the lock.
        EXPECT_TRUE(rotulo->isEnabled());
        throw std::runtime_error("falha no meio");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(ExecucaoEmCurso(&janela));
    EXPECT_TRUE(caixa->isEnabled());
    EXPECT_TRUE(botao->isEnabled());
    EXPECT_FALSE(desligada->isEnabled());
}
