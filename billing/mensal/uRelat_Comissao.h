#pragma once

#include "billing/mensal/FormMensal.h"
#include "billing/nucleo/RegrasComissao.h"

class QLineEdit;

// The monthly commission workbook: the invoices of a month, their lines by operator and client
// with the totals, and the summary of costs, net values and commissions.
class TfrmRelat_Comissao : public FormMensal
{
    Q_OBJECT
public:
    explicit TfrmRelat_Comissao(QWidget *parent = nullptr);

    QLineEdit *edLancamentos;
    QLineEdit *edHomologacao;
    QLineEdit *edDespesa_Mensal;
    QLineEdit *edBanco_Dados;
    QLineEdit *edPerc_Operador;
    QLineEdit *edPerc_Gestor1;
    QLineEdit *edPerc_Gestor2;

    // The seven values as the edits show them.
    ParametrosComissao parametros() const;

protected:
    QString gera() override;
};
