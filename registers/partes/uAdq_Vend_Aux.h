#pragma once

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLabel;
class QPushButton;

// The operator and the two managers of a client, chosen among the people of OPERADOR_GESTOR.
class TfrmAdq_Vend_Aux : public QDialog
{
    Q_OBJECT
public:
    // The party by its key; the lists show its stored choices.
    explicit TfrmAdq_Vend_Aux(const QVariant &codigo, QWidget *parent = nullptr);

    QComboBox *cbOperador;
    QComboBox *cbGestor1;
    QComboBox *cbGestor2;
    QPushButton *btnSalvar;
    QPushButton *btnSair;
    QLabel *lbFinalidade; // what the dialog is for

    // Writes the three choices; the dialog stays open. True when written.
    bool btnSalvarClick();

private:
    QVariant m_codigo;
};
