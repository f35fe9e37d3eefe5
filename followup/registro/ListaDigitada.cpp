/*
 * Provides the shared parts of the registration forms whose lists are typed into a grid.
 * ModeloListaDigitada allows editing only of the columns a rule set admits, turns number text
 * through the rules, treats any other editable column as a date, and reports each changed value
 * back to its form. DelegadoMascara edits a cell in a masked line edit, commits on Tab, Enter or
 * loss of focus, and warns when a value is refused. The helpers build the reference panel and the
 * grid, and guard a list against rows added outside a load or deleted at all. They also read rows
 * with leRegistrosDaLista into a scratch dataset, copy them with copiaParaLista, and close the
 * form with fechaFormLista.
 */
#include "followup/registro/ListaDigitada.h"

#include "followup/registro/PartesRegistro.h"

#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableView>

// There are three outcomes. Blank text, or text holding only the mask's separators, gives an
// invalid (empty) QDate that means the cell is empty. Text that does not parse as dd/MM/yyyy, such
// as an impossible day, gives nullopt and is refused. Anything else gives the date itself.
std::optional<QDate> dataDigitadaNaMascara(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QStringLiteral("/  /") || t == QStringLiteral("//"))
        return QDate();
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

ModeloListaDigitada::ModeloListaDigitada(RegrasListaDigitada regras,
                                         ClientDataSet *ds,
                                         std::function<void()> aoDigitar,
                                         QObject *parent)
    : DataSource(ds, parent)
    , m_regras(std::move(regras))
    , m_aoDigitar(std::move(aoDigitar))
{
}

Qt::ItemFlags ModeloListaDigitada::flags(const QModelIndex &index) const
{
    // Columns the rules reject lose the editable flag, and that flag is what the form's click
    // handlers test.
    Qt::ItemFlags f = DataSource::flags(index);
    if (!editavel(index))
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant ModeloListaDigitada::data(const QModelIndex &index, int role) const
{
    // The colour is chosen per row, from the row's highlight column. When the list lacks that
    // column, every cell uses the normal window text colour.
    if (role == Qt::ForegroundRole && index.isValid() && dataSet()) {
        const int c = dataSet()->indiceCampo(m_regras.colunaDestaque);
        return c >= 0 && m_regras.destacada(dataSet()->valorEm(index.row(), c))
                   ? QVariant(m_regras.corDestaque)
                   : QVariant(QPalette().color(QPalette::WindowText));
    }
    return DataSource::data(index, role);
}

bool ModeloListaDigitada::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !editavel(index))
        return false;
    const QString campo = dataSet()->definicao(index.column()).nome;
    QVariant novo;
    // Text for the number column goes through m_regras.numero. nullopt refuses the text, and an
    // empty result stores a null string.
    if (m_regras.ehNumero(campo)) {
        const auto n = m_regras.numero(value.toString());
        if (!n)
            return false;
        novo = n->isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(*n);
    } else if (value.typeId() == QMetaType::QDate) {
        novo = value;
    } else {
        const auto d = dataDigitadaNaMascara(value.toString());
        if (!d)
            return false;
        novo = d->isValid() ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
    }
    const QVariant antes = dataSet()->valorEm(index.row(), index.column());
    // A value that is equal, or null on both sides, returns true without writing or calling
    // m_aoDigitar. Committing the same text again therefore does not mark the form modified.
    if (antes == novo || (antes.isNull() && novo.isNull()))
        return true;
    if (!DataSource::setData(index, novo, role))
        return false;
    m_aoDigitar();
    return true;
}

bool ModeloListaDigitada::editavel(const QModelIndex &index) const
{
    // The bounds are checked first, so the rules are asked only about a field the list has.
    return index.isValid() && dataSet() && index.column() < dataSet()->fieldCount() &&
           m_regras.editavel(dataSet()->definicao(index.column()).nome);
}

DelegadoMascara::DelegadoMascara(const QString &mascara, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_mascara(mascara)
{
}

QWidget *DelegadoMascara::createEditor(QWidget *parent,
                                       const QStyleOptionViewItem &,
                                       const QModelIndex &) const
{
    auto *e = new QLineEdit(parent);
    // CaixaMascarada puts the delegate's mask on the editor.
    CaixaMascarada(e, m_mascara);
    return e;
}

void DelegadoMascara::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The editor starts from the displayed text, for the number column the formatter's output,
    // rather than from the stored value.
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
}

namespace {

// Set on an editor once its value went to the list: the focus it loses as it closes offers
// nothing a second time.
const char *const Entregue = "praventumEntregue";

} // namespace

bool DelegadoMascara::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *editor = qobject_cast<QLineEdit *>(objeto);
    if (!editor)
        return QStyledItemDelegate::eventFilter(objeto, evento);
    if (evento->type() == QEvent::KeyPress) {
        // The default filter keeps an editor whose mask is unfinished open on Tab and Enter, so
        // that what is typed next lands in the same cell.
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        QAbstractItemDelegate::EndEditHint dica = QAbstractItemDelegate::NoHint;
        switch (tecla) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            dica = QAbstractItemDelegate::EditNextItem;
            break;
        case Qt::Key_Backtab:
            dica = QAbstractItemDelegate::EditPreviousItem;
            break;
        default:
            return QStyledItemDelegate::eventFilter(objeto, evento);
        }
        // The mark is set before committing, so the FocusOut that follows while the editor closes
        // does not commit the value a second time.
        editor->setProperty(Entregue, true);
        emit commitData(editor);
        emit closeEditor(editor, dica);
        return true;
    }
    if (evento->type() == QEvent::FocusOut && !editor->property(Entregue).toBool()) {
        // Leaving the cell by a click elsewhere offers the value too, unfinished or not: the
        // default filter drops an unfinished one without a word.
        QWidget *foco = QApplication::focusWidget();
        // If the new focus is the editor or a widget inside it, the editor has not really been
        // left and nothing is committed.
        while (foco && foco != editor)
            foco = foco->parentWidget();
        if (foco == editor)
            return false;
        editor->setProperty(Entregue, true);
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        // Returning false lets the editor still receive its own FocusOut.
        return false;
    }
    return QStyledItemDelegate::eventFilter(objeto, evento);
}

void DelegadoMascara::setModelData(QWidget *editor,
                                   QAbstractItemModel *model,
                                   const QModelIndex &index) const
{
    auto *e = static_cast<QLineEdit *>(editor);
    const QString texto = e->text();
    bool digitado = false;
    // digitado becomes true on any letter or digit. Text made only of mask separators and blanks
    // counts as blank.
    for (const QChar c : texto)
        digitado = digitado || c.isLetterOrNumber();
    // Blank empties the cell; a value the mask leaves unfinished is not one.
    const bool aceito =
        (e->hasAcceptableInput() || !digitado) && model->setData(index, texto, Qt::EditRole);
    if (aceito)
        return;
    const QString coluna = model->headerData(index.column(), Qt::Horizontal).toString().trimmed();
    const QString aviso = QStringLiteral("O valor digitado em \"") + coluna +
                          QStringLiteral("\" (") + texto.trimmed() +
                          QStringLiteral(") está incompleto ou não é válido e não foi aceito.\r"
                                         "Digite o valor completo ou apague-o.");
    // Shown once the editor has closed: a box opened while it still has the focus would take
    // the focus from it in the middle of its closing.
    QMetaObject::invokeMethod(
        model, [aviso] { mensagens().aviso(aviso); }, Qt::QueuedConnection);
}

void DelegadoMascara::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Every cell this delegate draws is aligned left, whatever the model's alignment.
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

QLineEdit *caixaExibicao(QWidget *pai, const QString &nome)
{
    QLineEdit *e = CaixaTexto(pai, nome, true);
    e->setFocusPolicy(Qt::NoFocus); // display boxes stay out of the tab chain
    // Locked with the rest of the form, a display box still shows what is stored in the text
    // colour, not greyed out past reading.
    e->setStyleSheet(e->styleSheet() +
                     QStringLiteral(" QLineEdit:disabled { color: palette(text); }"));
    return e;
}

PainelRegistro painelRegistro(QWidget *pai,
                              const QString &sigla,
                              const QString &rotuloReferencia,
                              const QString &rotuloCliente)
{
    PainelRegistro p;
    p.pnlRegistro = new QWidget(pai);
    p.pnlRegistro->setObjectName(QStringLiteral("pnlRegistro"));
    auto *h = new QHBoxLayout(p.pnlRegistro);
    h->setContentsMargins(0, 0, 0, 0);
    const CaixaReferencia c = caixaReferencia(p.pnlRegistro, sigla);
    p.edID = c.edID;
    p.edID->setMaximumWidth(160);
    p.btnPesquisa = c.btnPesquisa;
    p.btnPesquisa->setMaximumWidth(30);
    p.dbeReferencia = caixaExibicao(p.pnlRegistro, QStringLiteral("dbeReferencia"));
    p.dbeVR_Total = caixaExibicao(p.pnlRegistro, QStringLiteral("dbeVR_Total"));
    p.dbeVR_Total->setAlignment(Qt::AlignRight);
    p.dbeVR_Total->setMaximumWidth(140);
    auto *rotuloRef = new QLabel(rotuloReferencia, p.pnlRegistro);
    // As the buddy of the label, the reference box receives the focus from the label's mnemonic.
    rotuloRef->setBuddy(p.edID);
    p.lbVR_Total = new QLabel(QStringLiteral("Valor Total:"), p.pnlRegistro);
    p.lbVR_Total->setObjectName(QStringLiteral("lbVR_Total"));
    h->addWidget(rotuloRef);
    h->addWidget(p.edID);
    h->addWidget(p.btnPesquisa);
    h->addWidget(new QLabel(rotuloCliente, p.pnlRegistro));
    h->addWidget(p.dbeReferencia, 1);
    h->addWidget(p.lbVR_Total);
    h->addWidget(p.dbeVR_Total);
    return p;
}

QTableView *tabelaDigitada(QWidget *pai, const QString &nome, const QString &dica, int alturaMinima)
{
    auto *t = new QTableView(pai);
    t->setObjectName(nome);
    t->setToolTip(dica);
    t->setAlternatingRowColors(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing on an editable cell starts editing it. flags() keeps the other
    // cells closed.
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    t->setMinimumHeight(alturaMinima);
    t->verticalHeader()->hide();
    return t;
}

void protegeLista(ClientDataSet &lista, const bool &carregando, std::function<void()> aposMover)
{
    // carregando is captured by reference, so the caller's flag must live as long as the list's
    // handlers do. Any append made while the flag is down throws Abortar.
    lista.eventos().beforeInsert = [&carregando](ClientDataSet &) {
        if (!carregando)
            throw Abortar();
    };
    // A delete always throws, so no row ever leaves the list through the dataset.
    lista.eventos().beforeDelete = [](ClientDataSet &) {
        throw Abortar();
    };
    lista.eventos().afterScroll = [aposMover = std::move(aposMover)](ClientDataSet &) {
        aposMover();
    };
}

bool leRegistrosDaLista(ClientDataSet &leitura,
                        SqlDataSet &sqlLeitura,
                        const QString &sql,
                        const QString &ref,
                        const QString &unidade)
{
    // The result is false when executaComAviso reports a failure. The table is closed before its
    // text and parameter are replaced, and the reference is trimmed.
    return executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), unidade, [&] {
        FechaTabela(leitura, sqlLeitura);
        sqlLeitura.setCommandText(sql);
        sqlLeitura.limpaParams();
        sqlLeitura.setParam(QStringLiteral("ref"), ref.trimmed());
        AbreTabela(leitura, sqlLeitura);
    });
}

void copiaParaLista(ClientDataSet &leitura, SqlDataSet &sqlLeitura, bool lido, ClientDataSet &lista)
{
    // afterScroll is detached during the copy, so the appends do not call aposMover once per row.
    // The caller must still raise carregando, since every append passes beforeInsert.
    auto aposMover = std::move(lista.eventos().afterScroll);
    lista.eventos().afterScroll = nullptr;
    lista.close();
    QList<DefinicaoCampo> campos;
    for (int i = 0; i < leitura.fieldCount(); ++i)
        campos << leitura.definicao(i);
    // The list is recreated with the fields of leitura, so its columns follow whatever the query
    // returned.
    lista.defineCampos(campos);
    lista.criaDataSet();
    if (lido) {
        const QStringList nomes = leitura.nomesCampos();
        for (int l = 0; l < leitura.recordCount(); ++l) {
            lista.append();
            for (int c = 0; c < nomes.size(); ++c)
                lista.setValor(nomes[c], leitura.valorEm(l, c));
            lista.post();
        }
    }
    FechaTabela(leitura, sqlLeitura);
    lista.eventos().afterScroll = std::move(aposMover);
}

void fechaFormLista(QCloseEvent *evento,
                    bool &modificado,
                    const std::function<bool()> &salvar,
                    ClientDataSet &lista,
                    bool &carregando)
{
    // The callback given as the last argument clears modificado when the user discards the typing.
    decideFechamento(evento, modificado, salvar, [&modificado] { modificado = false; });
    if (evento->isAccepted()) {
        // The list is closed under carregando, so its guards and handlers let the close pass.
        carregando = true;
        lista.close();
        carregando = false;
        RestauraPainelStatus();
    }
}
