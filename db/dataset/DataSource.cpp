/*
 * Presents a client dataset to item views as a flat table: rows are its records, columns its
 * fields, and an edit from a view goes through the dataset's own setLinha, edit and post sequence.
 * setDataSet ties the model to the dataset's signals, so reloads, insertions and removals reset
 * the whole model, while a changed row refreshes only that row. Titles and formatters are stored
 * under upper-cased field names and looked up at display time by the field definition's name.
 */
#include "db/dataset/DataSet.h"

DataSource::DataSource(ClientDataSet *ds, QObject *parent)
    : QAbstractTableModel(parent)
{
    setDataSet(ds);
}

void DataSource::setDataSet(ClientDataSet *ds)
{
    // The reset spans both the disconnect and the swap, so a view never asks the new dataset for
    // counts cached from the old one.
    beginResetModel();
    // Connections to a former dataset are dropped first; otherwise its reloads would keep
    // resetting this model.
    for (const auto &c : std::as_const(m_conexoes))
        disconnect(c);
    m_conexoes.clear();
    m_ds = ds;
    if (m_ds) {
        // An insertion or removal also resets the model instead of reporting one row, so views
        // read row and column counts afresh.
        auto reset = [this] {
            beginResetModel();
            endResetModel();
        };
        m_conexoes << connect(m_ds, &ClientDataSet::dadosRecarregados, this, reset)
                   << connect(m_ds, &ClientDataSet::linhaInserida, this, reset)
                   << connect(m_ds, &ClientDataSet::linhaRemovida, this, reset)
                   << connect(m_ds, &ClientDataSet::linhaAlterada, this, [this](int linha) {
                          emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
                      });
    }
    endResetModel();
}

void DataSource::setTitulo(const QString &campo, const QString &titulo)
{
    m_titulos.insert(campo.toUpper(), titulo);
}

void DataSource::setFormatador(const QString &campo, std::function<QString(const QVariant &)> f)
{
    m_formatadores.insert(campo.toUpper(), std::move(f));
}

int DataSource::rowCount(const QModelIndex &parent) const
{
    // A table model has no children: any valid parent gets zero rows, as does a model with no
    // dataset.
    return parent.isValid() || !m_ds ? 0 : m_ds->recordCount();
}

int DataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->fieldCount();
}

QVariant DataSource::data(const QModelIndex &index, int role) const
{
    if (!m_ds || !index.isValid())
        return {};
    const QVariant v = m_ds->valorEm(index.row(), index.column());
    // EditRole returns the raw value, so editors see the typed value rather than the formatted
    // text.
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    const QString campo = m_ds->definicao(index.column()).nome;
    // A field's formatter takes precedence over the built-in date formats, and only for
    // DisplayRole.
    if (auto f = m_formatadores.value(campo))
        return f(v);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v;
}

QVariant DataSource::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole || !m_ds)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_ds->fieldCount())
        return {};
    const QString campo = m_ds->definicao(section).nome;
    // With no title set, the caption is the field's own name.
    return m_titulos.value(campo, campo);
}

Qt::ItemFlags DataSource::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Unless the model is read-only, every cell is offered as editable.
    if (!m_somenteLeitura)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_ds || role != Qt::EditRole || m_somenteLeitura)
        return false;
    // The current record is moved to the edited row before edit(), so the value and the post land
    // on that row rather than on whatever row was current.
    m_ds->setLinha(index.row());
    m_ds->edit();
    m_ds->campo(index.column()).setValor(value);
    m_ds->post();
    return true;
}
