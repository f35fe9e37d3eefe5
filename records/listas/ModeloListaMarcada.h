#pragma once

// The grid model of the tick lists: the form's in-memory list as the grid shows it. The tick
// column is a check box; every other cell is left-aligned and carries the row's text colour
// and, for the delegate below, the background it gets when selected; numbers read "#,##0.00".

#include "db/dataset/DataSet.h"

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

// The background of a selected cell (a QColor), beside Qt's roles.
inline constexpr int PapelFundoSelecionado = Qt::UserRole + 40;

class ModeloListaMarcada : public DataSource
{
    Q_OBJECT
public:
    using CorLinha = std::function<QColor(const ClientDataSet &lista, int linha)>;

    ModeloListaMarcada(ClientDataSet *lista, const QString &marca, QObject *parent = nullptr);

    // The text colour of a row's cells, tick excepted; an invalid colour keeps the grid's.
    void setCorLinha(CorLinha cor) { m_cor = std::move(cor); }
    // The background of a selected cell, tick excepted; invalid keeps the grid's highlight.
    void setFundoSelecionado(const QColor &cor) { m_fundo = cor; }

    int colunaMarca() const;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString m_marca;
    CorLinha m_cor;
    QColor m_fundo;
};

// Draws a selected cell on its PapelFundoSelecionado background, keeping its text colour.
class DelegadoListaMarcada : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override;
};
