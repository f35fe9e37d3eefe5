#pragma once

// What the registration forms with a list of typed answers share (amendments; payments and
// invoicings): the list's model, where only the registry number and its date take typing, each
// read through its mask, and one kind of row is drawn in its colour; the masked cell editor; the
// display boxes kept out of the tab chain; the reading of a typed date; the record's panel, the
// list's table, and the load and lock of the form's own list.

#include "db/dataset/DataSet.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// The date typed under the mask 99/99/9999: a date, an invalid QDate when blank; nothing when
// unreadable.
std::optional<QDate> dataDigitadaNaMascara(const QString &texto);

struct RegrasListaDigitada
{
    std::function<bool(const QString &campo)> editavel; // the number and the date
    std::function<bool(const QString &campo)> ehNumero;
    // The number as typed, digits only; nothing when refused.
    std::function<std::optional<QString>(const QString &texto)> numero;
    QString colunaDestaque;                          // ADITIVO, CANCELADO
    std::function<bool(const QVariant &)> destacada; // the row drawn in corDestaque
    QColor corDestaque;
};

class ModeloListaDigitada : public DataSource
{
public:
    ModeloListaDigitada(RegrasListaDigitada regras,
                        ClientDataSet *ds,
                        std::function<void()> aoDigitar,
                        QObject *parent);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    bool editavel(const QModelIndex &index) const;

    RegrasListaDigitada m_regras;
    std::function<void()> m_aoDigitar;
};

// The number and date cells are typed through their edit masks, left-aligned like the rest.
// Tab, Shift+Tab and Enter always leave the cell (Enter as Tab: on to the next cell), and so
// does a click elsewhere; what was typed is offered to the list on the way out. A value the
// mask leaves unfinished (some digits typed, not all), or one the list refuses, is not kept:
// the cell keeps its previous value and a message names the column.
class DelegadoMascara : public QStyledItemDelegate
{
public:
    DelegadoMascara(const QString &mascara, QObject *parent);

    bool eventFilter(QObject *objeto, QEvent *evento) override;

    QWidget *
    createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor,
                      QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString m_mascara;
};

// A display box: read-only and out of the tab chain.
QLineEdit *caixaExibicao(QWidget *pai, const QString &nome);

// The record's panel (pnlRegistro): the reference box, its lookup, the client's reference and
// the total, whose label the load completes with the currency symbol.
struct PainelRegistro
{
    QWidget *pnlRegistro = nullptr;
    QLineEdit *edID = nullptr;
    QPushButton *btnPesquisa = nullptr;
    QLineEdit *dbeReferencia = nullptr;
    QLabel *lbVR_Total = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
};
PainelRegistro painelRegistro(QWidget *pai,
                              const QString &sigla,
                              const QString &rotuloReferencia,
                              const QString &rotuloCliente);

// The list's table: one row selected, typing starts an edit, no row header.
QTableView *
tabelaDigitada(QWidget *pai, const QString &nome, const QString &dica, int alturaMinima);

// The form's own list takes no row but while it loads (`carregando`) and loses none; every
// move runs `aposMover`.
void protegeLista(ClientDataSet &lista, const bool &carregando, std::function<void()> aposMover);

// Reads the record's rows (`sql`, with the parameter :ref) into `leitura`; false, the failure
// shown, when the reading failed.
bool leRegistrosDaLista(ClientDataSet &leitura,
                        SqlDataSet &sqlLeitura,
                        const QString &sql,
                        const QString &ref,
                        const QString &unidade);
// Copies what `leitura` holds (its fields always; its rows when `lido`) into `lista`, quiet
// meanwhile, then closes the reading.
void copiaParaLista(ClientDataSet &leitura,
                    SqlDataSet &sqlLeitura,
                    bool lido,
                    ClientDataSet &lista);

// The close of a form with a list: typed rows saved or dropped as the user answers; once the
// form closes, its list is closed too.
void fechaFormLista(QCloseEvent *evento,
                    bool &modificado,
                    const std::function<bool()> &salvar,
                    ClientDataSet &lista,
                    bool &carregando);
