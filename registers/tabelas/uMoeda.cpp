/*
 * Builds the currency register window, which shows the currency's country name in a read-only box
 * beside the country code. dbePaisExit is the one place that name is refreshed. It runs on load,
 * on Enter in the code, on leaving the code through a focus move inside the window, after a
 * country lookup, and as soon as a full-length code is typed. The name box is cleared on reset, on
 * a new row and while a code is only partly typed. Before a save, the country code is padded to
 * the form its table stores.
 */
#include "registers/tabelas/uMoeda.h"

#include "base/funcoes/CodigosTabela.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/uPesquisaX.h"
#include "registers/tabelas/Tabelas_Regras.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmMoeda::TfrmMoeda(QWidget *parent)
    : FormCadastro(definicaoMoeda(), parent)
    , dbeID_Moeda(criaCampo(this, "dbeID_Moeda", 5))
    , btnPesquisa_Moeda(criaBotaoPesquisa(this, "btnPesquisa_Moeda"))
    , dbeDescricao(criaCampo(this, "dbeDescricao", 40))
    , dbePais(criaCampo(this, "dbePais", 5))
    , btnPesquisa_Pais(criaBotaoPesquisa(this, "btnPesquisa_Pais"))
    , edPais(criaCampo(this, "edPais", 30))
    , dbeSimbolo(criaCampo(this, "dbeSimbolo", 10))
{
    setObjectName(QStringLiteral("frmMoeda"));
    setWindowTitle(QStringLiteral(" Cadastro de Moedas"));
    dbeID_Moeda->setMaxLength(3);
    dbePais->setMaxLength(3);
    dbeSimbolo->setMaxLength(10);
    // The name box is display only. A click on it is redirected by eventFilter, which is why both
    // fields below get this window as their filter.
    edPais->setReadOnly(true);
    edPais->setFocusPolicy(Qt::NoFocus);
    InicioVisivel(edPais);
    edPais->installEventFilter(this);
    dbePais->installEventFilter(this);

    auto *principal = new QHBoxLayout(this);
    auto *grade = new QGridLayout;
    // Puts widgets in a row with a trailing stretch, so they keep their own width at the left of
    // the cell.
    auto linha = [this](std::initializer_list<QWidget *> ws) {
        auto *l = new QHBoxLayout;
        for (QWidget *w : ws)
            l->addWidget(w);
        l->addStretch();
        return l;
    };
    grade->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    grade->addLayout(linha({dbeID_Moeda, btnPesquisa_Moeda}), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    grade->addWidget(dbeDescricao, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("País:"), this), 2, 0);
    auto *linhaPais = new QHBoxLayout;
    linhaPais->addWidget(dbePais);
    linhaPais->addWidget(btnPesquisa_Pais);
    // Stretch factor 1 gives the name box all the width the code and its button leave.
    linhaPais->addWidget(edPais, 1);
    grade->addLayout(linhaPais, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Símbolo:"), this), 3, 0);
    grade->addLayout(linha({dbeSimbolo}), 3, 1);
    // An empty last row absorbs the extra height, keeping the four rows at the top.
    grade->setRowStretch(4, 1);
    principal->addLayout(grade, 1);
    auto *botoes = new QVBoxLayout;
    criaBotoes(botoes);
    botoes->addStretch();
    principal->addLayout(botoes);

    // The chain leaves out edPais, which cannot take focus anyway.
    setTabOrder(dbeID_Moeda, btnPesquisa_Moeda);
    setTabOrder(btnPesquisa_Moeda, dbeDescricao);
    setTabOrder(dbeDescricao, dbePais);
    setTabOrder(dbePais, btnPesquisa_Pais);
    setTabOrder(btnPesquisa_Pais, dbeSimbolo);

    defineCodigo(dbeID_Moeda, btnPesquisa_Moeda, dbeDescricao);
    liga(dbeDescricao, QStringLiteral("DESCRICAO"));
    liga(dbePais, QStringLiteral("ID_PAIS"));
    liga(dbeSimbolo, QStringLiteral("SIMBOLO"));
    connect(btnPesquisa_Pais, &QToolButton::clicked, this, &TfrmMoeda::btnPesquisa_PaisClick);
    // The name follows the code as it is typed: a whole code shows its country at once, also
    // when the keys come faster than the window's focus events (a burst typed on while the
    // window is not active again moves the focus with none); a code being changed shows none.
    connect(dbePais, &QLineEdit::textEdited, this, [this](const QString &texto) {
        // With a maximum length of 3, "023" triggers the lookup and "02" clears the name. "23 "
        // trims to 2 characters, so it also clears the name.
        if (texto.trimmed().size() == dbePais->maxLength())
            dbePaisExit();
        else
            edPais->clear();
    });
    aplicaEstilo();
    // Runs after aplicaEstilo, so the colour set here is the last one applied.
    pintaPais();
}

PedidoPesquisa TfrmMoeda::pedidoPesquisa() const
{
    return pesquisaMoeda();
}

void TfrmMoeda::pintaPais()
{
    // A read-only box has the menu bar's colour, also after the lock and unlock of the fields.
    QPalette p = edPais->palette();
    // The box's Base colour becomes the application's Window colour.
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Window));
    edPais->setPalette(p);
}

void TfrmMoeda::aoReiniciar()
{
    edPais->clear();
}

void TfrmMoeda::aoCarregar()
{
    // The loaded row's code is looked up at once, so the name matches the row.
    pintaPais();
    dbePaisExit();
}

void TfrmMoeda::aoNovo()
{
    pintaPais();
    edPais->clear();
}

void TfrmMoeda::antesDeGravar(ClientDataSet &cds)
{
    // The country is stored as its table stores it: "23" is "023".
    const QString pais = codigoTabela(QStringLiteral("ID_PAIS"), dbePais->text());
    // An empty field is stored as null, not as an empty text.
    cds.setValor(QStringLiteral("ID_PAIS"), pais.isEmpty() ? QVariant() : QVariant(pais));
}

void TfrmMoeda::dbePaisExit()
{
    // An empty field is looked up like any other code. A code with no country shows the not-found
    // text that textoPais gives. The lookup can throw ErroBanco.
    edPais->setText(textoPais(descricaoPais(dbePais->text())));
}

void TfrmMoeda::btnPesquisa_PaisClick()
{
    // The lookup gets the main menu's "Pais1" action as its Insert item, and dbePaisExit to
    // refresh the name. dbeSimbolo is handed over as the field that comes next.
    pesquisaCampo(
        dbePais,
        pesquisaPais(itemMenuPrincipal(QStringLiteral("Pais1"))),
        [this] { dbePaisExit(); },
        dbeSimbolo);
}

bool TfrmMoeda::eventFilter(QObject *objeto, QEvent *evento)
{
    // The click is consumed, so the read-only box never takes the cursor.
    if (objeto == edPais && evento->type() == QEvent::MouseButtonPress) {
        dbeSimbolo->setFocus();
        return true;
    }
    if (objeto == dbePais) {
        // Enter shows the name and moves on to Símbolo. It is consumed so the base filter does not
        // handle it again.
        if (evento->type() == QEvent::KeyPress && teclaEnter(static_cast<QKeyEvent *>(evento))) {
            dbePaisExit();
            dbeSimbolo->setFocus();
            return true;
        }
        if (evento->type() == QEvent::FocusOut) {
            const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
            // Losing focus because the window was deactivated or a popup opened does not count as
            // leaving the field. Switching windows therefore never triggers a lookup.
            if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
                dbePaisExit();
        }
    }
    // All other events go through FormCadastro's own filtering.
    return FormCadastro::eventFilter(objeto, evento);
}

#include "moc_uMoeda.cpp"
