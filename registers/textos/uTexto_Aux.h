#pragma once

#include "db/dataset/DataSet.h"

#include <QDialog>

class QLineEdit;
class QToolButton;

// The picker of a stored text: a code typed or looked up shows the text's short description;
// closing the picker hands the text to the caller. Nothing typed here is ever saved.
class TfrmTexto_Aux : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTexto_Aux(QWidget *parent = nullptr);
    ~TfrmTexto_Aux() override;

    // Shows the picker modally and returns the text of the row loaded when it closed (empty
    // when none was).
    static QString GetTexto();

    QLineEdit *dbeID_Texto;
    QToolButton *btnPesquisa;
    QLineEdit *dbeDescr_Res;

    bool carregado() const { return m_carregado; }
    // The text of the row on screen, empty when none is loaded.
    QString texto() const;

    void btnPesquisaClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void reinicia();
    void processaCodigo();

    // Its own statement: an open text register keeps its pending changes.
    SqlDataSet m_sql;
    ClientDataSet m_cds{QStringLiteral("cdsTexto")};
    bool m_carregado = false;
    bool m_codigoProcessado = true;
    bool m_mostrado = false;
};
