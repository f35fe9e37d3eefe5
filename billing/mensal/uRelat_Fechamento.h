#pragma once

#include "billing/mensal/FormMensal.h"

class QLineEdit;
class QToolButton;

// The monthly closing workbook: the month's registered items of every client, or of one, with
// the fee of each, a total per client and the month's total.
class TfrmRelat_Fechamento : public FormMensal
{
    Q_OBJECT
public:
    explicit TfrmRelat_Fechamento(QWidget *parent = nullptr);

    QLineEdit *edID_Adquirente;
    QToolButton *btnPesquisa_Adquirente;
    QLineEdit *edAdquirente;

    void edID_AdquirenteExit();
    void btnPesquisa_AdquirenteClick();

protected:
    QString gera() override;
};
