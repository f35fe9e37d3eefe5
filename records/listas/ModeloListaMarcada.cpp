/*
 * Serves the tick list's data set to the grid through DataSource and rewrites only the roles that
 * differ. The tick column shows a check box and no text. Other cells get the row colour from the
 * form's callback, and a selected-background colour under PapelFundoSelecionado. The delegate
 * reads that role and paints it as the highlight on selected cells only, keeping the row's text
 * colour.
 */
#include "records/listas/ModeloListaMarcada.h"

#include <QBrush>
#include <QPalette>

ModeloListaMarcada::ModeloListaMarcada(ClientDataSet *lista, const QString &marca, QObject *parent)
    : DataSource(lista, parent)
    , m_marca(marca)
{
}

int ModeloListaMarcada::colunaMarca() const
{
    // Looked up by name on each call, so the column follows the data set's current fields; with no
    // data set no column matches.
    return dataSet() ? dataSet()->indiceCampo(m_marca) : -1;
}

QVariant ModeloListaMarcada::data(const QModelIndex &index, int role) const
{
    if (!dataSet() || !index.isValid())
        return {};
    const bool marca = index.column() == colunaMarca();
    switch (role) {
    case Qt::DisplayRole:
        return marca ? QVariant() : DataSource::data(index, role);
    case Qt::CheckStateRole:
        if (!marca)
            return {};
        return dataSet()->valorEm(index.row(), index.column()).toBool() ? Qt::Checked
                                                                        : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(marca ? Qt::Alignment(Qt::AlignCenter)
                                         : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        if (marca || !m_cor)
            return {};
        if (const QColor c = m_cor(*dataSet(), index.row()); c.isValid())
            return QBrush(c);
        return {};
    case PapelFundoSelecionado:
        return marca || !m_fundo.isValid() ? QVariant() : QVariant(m_fundo);
    default:
        return DataSource::data(index, role);
    }
}

void DelegadoListaMarcada::initStyleOption(QStyleOptionViewItem *opcao,
                                           const QModelIndex &indice) const
{
    QStyledItemDelegate::initStyleOption(opcao, indice);
    const QVariant fundo = indice.data(PapelFundoSelecionado);
    if (!fundo.isValid() || !(opcao->state & QStyle::State_Selected))
        return;
    const QColor cor = fundo.value<QColor>();
    // Set for both the active and the inactive group, so the colour stays when the grid loses
    // focus.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        opcao->palette.setColor(g, QPalette::Highlight, cor);
    // Without this, a selected cell's text would take the style's highlighted-text colour instead
    // of the row colour.
    const QVariant texto = indice.data(Qt::ForegroundRole);
    if (texto.isValid())
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            opcao->palette.setColor(g, QPalette::HighlightedText, texto.value<QBrush>().color());
}

#include "moc_ModeloListaMarcada.cpp"
