#pragma once

// The commission values of CONFIG, shown modally when the configuration form closes.

#include <QDialog>
#include <QList>
#include <QVariantList>

class QLineEdit;
class QPushButton;

class TfrmConfig_Comissao : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfig_Comissao(QWidget *parent = nullptr);

    // One per column of camposComissao(), in its order: dbeVr_Lcto, dbeVr_Homologacao,
    // dbeVr_Despesa, dbeVr_BD, dbePerc_Operador, dbePerc_Gestor1, dbePerc_Gestor2.
    QList<QLineEdit *> campos;
    QPushButton *btnSalvar;
    QPushButton *btnSair;

    // "&Salvar": true when the values and their LOG row were stored. The form stays open.
    bool btnSalvarClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void carrega();
    void mostra();

    QVariantList m_valores; // as stored
    QList<bool> m_editados;
    bool m_carregado = false;
};

// Ambiente::abreConfigComissao of the program: the form, modal.
void abreConfigComissao();
