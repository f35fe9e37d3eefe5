// Typing into the registers as a person does, through the launcher: a click into the middle of
// an empty masked box, Tab from a code past its lookup button, a burst of keys.
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "registers/base/FormCadastro.h"
#include "tests/registers/Apoio.h"
#include "tests/testsupport/Rajada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using R = Mensagens::Resposta;

class Digitacao : public LancadorCadastros
{
protected:
    void SetUp() override
    {
        LancadorCadastros::SetUp();
        executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('399', 'JAPAO')"));
        executa(QStringLiteral("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('114031000', "
                               "'PROJETOS')"));
        executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, "
                               "MOD_AQUISICAO) VALUES ('001', 'AQUISICAO', -1)"));
    }

    FormCadastro *abre(const char *chave)
    {
        auto *f = qobject_cast<FormCadastro *>(lancaForm(QLatin1String(chave)));
        EXPECT_NE(f, nullptr) << chave;
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    template<typename T = QLineEdit> static T *campo(QWidget *f, const char *nome)
    {
        T *w = f->findChild<T *>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // A new row under the code typed, the inclusion question answered Yes.
    void novo(FormCadastro *f, const char *codigo)
    {
        roteiro.respostas = {QVariant::fromValue(R::Sim)};
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(codigo));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(f->estado(), EstadoCadastro::Novo);
    }
};

// A click into the middle of an empty masked box and the digits typed: they fill the box from
// its first position, whatever the mask (NBS, CNPJ/CPF, CEP, telephone), wherever the box is.
TEST_F(Digitacao, mascaraVaziaComecaNaPrimeiraPosicaoOndeOCliqueCair)
{
    struct Caso
    {
        const char *form;
        const char *codigo; // a new row first, when the box is locked in the empty state
        const char *caixa;
        const char *digitos;
        const char *mostrado;
    };
    const QList<Caso> casos = {
        {"TfrmNBS", nullptr, "dbeID_NBS", "114031000", "1.1403.10.00"},
        {"TfrmServico", "S1", "dbeID_NBS", "114031000", "1.1403.10.00"},
        {"TfrmAdq_Vend", "", "dbeCEP", "01310100", "01310-100"},
        {"TfrmAdq_Vend", "", "dbeTelefone", "11987654321", "(11)98765-4321"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.form, c.caixa).toStdString());
        FormCadastro *f = abre(c.form);
        ASSERT_NE(f, nullptr);
        if (c.codigo && *c.codigo) {
            novo(f, c.codigo);
        } else if (c.codigo) {
            QTest::mouseClick(f->btnIncluir, Qt::LeftButton); // proposes a code
            if (auto *combo = QApplication::activePopupWidget())
                combo->close();
            ASSERT_EQ(f->estado(), EstadoCadastro::Novo);
        }
        QLineEdit *e = campo(f, c.caixa);
        ASSERT_TRUE(e->isEnabled());
        ASSERT_TRUE(e->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))).isEmpty());
        // Twice: on the click that gives the box the focus and on one into the box that has it.
        for (int vez = 0; vez < 2; ++vez) {
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() * 2 / 3, e->height() / 2));
            ASSERT_TRUE(e->hasFocus());
            QTest::keyClicks(e, QLatin1String(c.digitos));
            EXPECT_EQ(e->displayText(), QLatin1String(c.mostrado)) << vez;
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
        }
        roteiro.respostas = {QVariant::fromValue(R::Nao)}; // the close asks about the new row
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        roteiro.respostas.clear();
    }
}

// The code typed in the Serviço register's NBS box after a click into its middle finds the NBS.
TEST_F(Digitacao, nbsDoServicoDigitadaNoMeioDaCaixaAchaADescricao)
{
    FormCadastro *f = abre("TfrmServico");
    ASSERT_NE(f, nullptr);
    novo(f, "S1");
    QLineEdit *nbs = campo(f, "dbeID_NBS");
    QTest::mouseClick(nbs, Qt::LeftButton, {}, QPoint(nbs->width() / 2, nbs->height() / 2));
    QTest::keyClicks(nbs, QStringLiteral("114031000"));
    QTest::keyClick(nbs, Qt::Key_Tab);
    EXPECT_EQ(campo(f, "edNBS")->text(), QStringLiteral("PROJETOS"));
    EXPECT_EQ(QApplication::focusWidget(), campo(f, "dbeID_Pais"));
}

// Moeda: the country, Tab and the symbol typed on. Tab goes past the country's lookup button to
// "Símbolo", the country's name is shown and the record is saved with its symbol. Typed at a
// person's pace and in a burst, also while the window is not yet active again after the
// inclusion question (the keys reach its focus field; no focus event comes with them).
TEST_F(Digitacao, moedaPaisTabESimbolo)
{
    enum Modo { Pausado, Rajada, JanelaInativa };
    for (const Modo modo : {Pausado, Rajada, JanelaInativa}) {
        SCOPED_TRACE(int(modo));
        executa(QStringLiteral("DELETE FROM MOEDA"));
        FormCadastro *f = abre("TfrmMoeda");
        ASSERT_NE(f, nullptr);
        novo(f, "392");
        QTest::keyClicks(campo(f, "dbeDescricao"), QStringLiteral("IENE"));
        QLineEdit *pais = campo(f, "dbePais");
        QTest::mouseClick(pais, Qt::LeftButton);
        ASSERT_TRUE(pais->hasFocus());
        QWidget outra; // another window active while the keys come
        if (modo == Pausado) {
            QTest::keyClicks(pais, QStringLiteral("399"));
            QTest::keyClick(pais, Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("JPY"));
        } else if (modo == Rajada) {
            digitaEmRajada(QStringLiteral("399\tJPY"));
        } else {
            outra.show();
            outra.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
            for (const QChar ch : QStringLiteral("399\tJPY")) {
                QWidget *alvo = f->focusWidget();
                if (ch == QLatin1Char('\t'))
                    QTest::keyClick(alvo, Qt::Key_Tab);
                else
                    QTest::keyClick(alvo, ch.toLatin1());
            }
            outra.hide();
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        }
        EXPECT_EQ(f->focusWidget(), campo(f, "dbeSimbolo"));
        EXPECT_EQ(campo(f, "dbeSimbolo")->text(), QStringLiteral("JPY"));
        EXPECT_EQ(campo(f, "edPais")->text(), QStringLiteral("JAPAO"));
        QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
        EXPECT_EQ(valorBanco(QStringLiteral("SELECT SIMBOLO FROM MOEDA WHERE ID_MOEDA = '392'")),
                  QVariant(QStringLiteral("JPY")));
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Tab from a code goes to the next field a user types into, in every register with a code and
// its lookup button; the button is still there for the mouse.
TEST_F(Digitacao, tabDoCodigoPassaPeloBotaoDePesquisa)
{
    struct Caso
    {
        const char *form;
        const char *codigo;
        const char *digitado;
        const char *botao;
        const char *seguinte;
    };
    const QList<Caso> casos = {
        {"TfrmPais", "dbeID_Pais", "399", "btnPesquisa", "dbeDescricao"},
        {"TfrmNBS", "dbeID_NBS", "114031000", "btnPesquisa", "dbeDescricao"},
        {"TfrmEnquadramento",
         "dbeID_Enquadramento",
         "001",
         "btnPesquisa_Enquadramento",
         "dbeDescricao"},
        {"TfrmMoeda", "dbeID_Moeda", "392", "btnPesquisa_Moeda", "dbeDescricao"},
        {"TfrmServico", "dbeID_Servico", "S1", "btnPesquisa_Servico", "dbeDescricao"},
        {"TfrmServico", "dbeID_NBS", "114031000", "btnPesquisa_NBS", "dbeID_Pais"},
        {"TfrmServico", "dbeID_Pais", "399", "btnPesquisa_Pais", "dbeID_Moeda"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.form, c.codigo).toStdString());
        FormCadastro *f = abre(c.form);
        ASSERT_NE(f, nullptr);
        QLineEdit *codigo = campo(f, c.codigo);
        if (!codigo->isEnabled())
            novo(f, "S1");
        roteiro.respostas = {QVariant::fromValue(R::Sim)}; // a new code is taken
        QTest::mouseClick(codigo, Qt::LeftButton);
        ASSERT_TRUE(codigo->hasFocus());
        codigo->selectAll();
        QTest::keyClicks(codigo, QLatin1String(c.digitado));
        QTest::keyClick(codigo, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), campo<QWidget>(f, c.seguinte))
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                            : "none");
        auto *botao = campo<QAbstractButton>(f, c.botao);
        EXPECT_TRUE(botao->isVisible());
        EXPECT_EQ(botao->text(), QStringLiteral("..."));
        roteiro.respostas = {QVariant::fromValue(R::Nao)};
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        roteiro.respostas.clear();
    }
}

} // namespace
