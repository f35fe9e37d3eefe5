#pragma once

// The window of the register pattern: a code field with its lookup button, the table's other
// fields bound to the row on screen, and Incluir, Salvar, Excluir, Limpar Campos and Sair.
// The decisions are the ControleCadastro's; this class wires keys, focus and locking.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "registers/base/Cadastro_Regras.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAction;
class QBoxLayout;
class QKeyEvent;
class QToolButton;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FormCadastro : public QWidget
{
    Q_OBJECT
public:
    ~FormCadastro() override;

    ControleCadastro &controle() { return m_controle; }
    EstadoCadastro estado() const { return m_controle.estado(); }

    // The buttons of the pattern (btnLimpar is null in a register without it).
    QPushButton *btnIncluir = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnExcluir = nullptr;
    QPushButton *btnLimpar = nullptr;
    QPushButton *btnSair = nullptr;

    // The handlers, as the buttons and keys run them.
    virtual void btnIncluirClick();
    void btnLimparClick();
    virtual bool btnSalvarClick();
    virtual void btnExcluirClick();
    void btnPesquisaClick();
    // Leaving the code field: processes the code typed since it was last processed.
    void saiCodigo();

protected:
    FormCadastro(DefinicaoCadastro definicao, QWidget *parent);

    // Set up by each register in its constructor.
    void defineCodigo(QLineEdit *codigo, QAbstractButton *pesquisa, QWidget *proximo);
    void liga(QLineEdit *campo, const QString &coluna);
    void liga(QPlainTextEdit *campo, const QString &coluna);
    // The button row of the pattern, added to the layout given. A register with several
    // button rows names these with a suffix ("btnIncluir_Servico").
    void criaBotoes(QBoxLayout *destino, bool comLimpar = true, const QString &sufixo = {});
    // Applies the window style of the session.
    void aplicaEstilo();
    // The window of a plain register: a grid whose first row holds "Código:", the code and its
    // lookup button, with the button column of the pattern on the right. The register adds its
    // fields to the grid from row 1 on.
    QGridLayout *montaJanela(QLineEdit *codigo, QAbstractButton *pesquisa);
    // The lookup of a field other than the code: the chosen key goes into the field, its exit
    // processing runs and the focus moves on. A cancelled lookup leaves the field as it was.
    static void pesquisaCampo(QLineEdit *campo,
                              const PedidoPesquisa &pedido,
                              const std::function<void()> &aoSair,
                              QWidget *proximo);

    // The request of the register's own lookup.
    virtual PedidoPesquisa pedidoPesquisa() const = 0;
    // The screen after a reset, a load or a new row: registers add what is outside the row.
    virtual void aoReiniciar() {}
    virtual void aoCarregar() {}
    virtual void aoNovo() {}
    // What the screen holds outside the row, written just before the row is applied.
    virtual void antesDeGravar(ClientDataSet &) {}
    // The save that Salvar and the close question run; a register with more to do in the same
    // save replaces it.
    virtual bool gravaRegistro();
    // After a successful save.
    virtual void aposGravar() {}

    // Processes a code. Confirmed (Enter, a lookup) the focus goes on to the next field, or
    // stays at the code when the form is left empty; leaving the field it moves only for a new
    // row (to the next field) or a refused one (back to the code).
    void processaCodigo(const QString &texto, bool confirmado);
    // Incluir without a proposed key: the next code the user types that the table lacks is a new
    // row without the inclusion question (the user already asked for one).
    void esperaCodigoNovo() { m_incluindo = true; }
    // Incluir's new row under the key the register proposes (GeraCod): the user asked for a
    // new row, so there is no inclusion question; the focus goes to the next field.
    void incluiProposto(const QVariant &chave);
    // A loaded row takes the focus to the next field even when the code was only left.
    virtual bool focaAoCarregar() const { return false; }
    // Resets to the empty state with the focus in the code field; `bloqueia` false leaves the
    // other controls enabled.
    void reinicia(bool bloqueia = true);
    // Shows the row on screen in the bound fields.
    void mostraRegistro();

    QLineEdit *campoCodigo() const { return m_codigo; }
    QWidget *proximoCampo() const { return m_proximo; }

    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void aplicaEstado(bool bloqueia);
    void aposProcessar();

    ControleCadastro m_controle;
    QLineEdit *m_codigo = nullptr;
    QAbstractButton *m_pesquisa = nullptr;
    QWidget *m_proximo = nullptr;
    struct Ligacao
    {
        QWidget *campo;
        QString coluna;
    };
    QList<Ligacao> m_ligacoes;
    bool m_codigoProcessado = true; // nothing typed in the code field since it was processed
    bool m_incluindo = false;       // Incluir pressed: the next new code asks nothing
    bool m_mostrado = false;
    bool m_mostrando = false; // filling the fields from the row: not a user's change
};

// A menu item of the main window by its name ("Pais1"), or null when there is none: a lookup's
// Insert obeys its enabled state (the user's right to that register).
QAction *itemMenuPrincipal(const QString &nome);

// Opens a register over a lookup (modal to it) and returns the key saved there last, or a
// null value when nothing was saved.
QVariant abreCadastroSobre(QWidget *pai, FormCadastro *form);

// Controls of a register's screen, named as the handlers know them.
QLineEdit *criaCampo(QWidget *pai, const char *nome, int caracteres = 0);
QToolButton *criaBotaoPesquisa(QWidget *pai, const char *nome);

// Alt alone held and the key given.
bool teclaAlt(const QKeyEvent *evento, Qt::Key tecla);
// Enter or Return without modifiers that matter.
bool teclaEnter(const QKeyEvent *evento);
