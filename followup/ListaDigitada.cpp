/*
 * Supports grids in which the user types numbers and dates straight into a client dataset.
 * ModeloListaDigitada layers per-field edit rules, highlight colouring and input parsing over
 * DataSource; DelegadoMascara gives each cell a masked line edit. Typed text travels from the
 * delegate's setModelData into the model's setData, which converts it, ignores unchanged values,
 * lets DataSource post it, and only then calls the typing callback.
 */
#include "followup/ListaDigitada.h"

#include "app/janelas/FuncoesForm.h"

#include <QLineEdit>
#include <QPalette>

// Three outcomes: an invalid QDate inside the optional means the mask was left blank (a clear
// request), nullopt means text that is no real day, such as day 31 in a 30-day month, and a valid
// date is the value.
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
    Qt::ItemFlags f = DataSource::flags(index);
    if (!editavel(index))
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant ModeloListaDigitada::data(const QModelIndex &index, int role) const
{
    // Only ForegroundRole is handled here; when the highlight column is missing every row gets the
    // plain window text colour.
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
    // A number field's rule returns nullopt to refuse the text and empty text to clear it; a
    // refusal returns false before anything reaches the dataset.
    if (m_regras.ehNumero(campo)) {
        const auto n = m_regras.numero(value.toString());
        if (!n)
            return false;
        // A cleared number is stored as a null of string type, so the cell keeps its text type.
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
    // Equal values, or two nulls of different types (which == treats as unequal), return true
    // without edit or post, so nothing is written and the typing callback does not run.
    if (antes == novo || (antes.isNull() && novo.isNull()))
        return true;
    if (!DataSource::setData(index, novo, role))
        return false;
    // The callback runs only after DataSource::setData has posted the value.
    m_aoDigitar();
    return true;
}

bool ModeloListaDigitada::editavel(const QModelIndex &index) const
{
    // Columns past the dataset's field count are refused; the rules decide by field name.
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
    // Each editor carries the mask given to the delegate.
    e->setInputMask(m_mascara);
    return e;
}

void DelegadoMascara::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The editor starts from the displayed text, so a date appears as dd/MM/yyyy, the same shape
    // the parser expects back.
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
}

void DelegadoMascara::setModelData(QWidget *editor,
                                   QAbstractItemModel *model,
                                   const QModelIndex &index) const
{
    // The raw typed text is passed on; conversion and refusal happen in the model's setData.
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

void DelegadoMascara::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Every cell is left-aligned whatever its type, so numbers line up like typed text.
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

QLineEdit *caixaExibicao(QWidget *pai, const QString &nome)
{
    QLineEdit *e = CaixaTexto(pai, nome, true);
    e->setFocusPolicy(Qt::NoFocus); // display boxes stay out of the tab chain
    return e;
}
