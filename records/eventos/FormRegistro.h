#pragma once

// The registration windows of the follow-up work as far as the record chains need them: one
// record's operations (amendments) or payments (invoicings) in an editable grid bound to the
// side's shared chain, where numbers and dates are typed, and which never adds or deletes a
// row; the amendment ones carry "&Registrar", which the operation events open and close.

#include "base/dados/LadoLote.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

class FormRegistro : public QWidget
{
    Q_OBJECT
public:
    enum class Tipo { Aditivo, Pagamento };

    FormRegistro(const LadoLote &lado, Tipo tipo, QWidget *parent = nullptr);

    // Reopens the shared chain with the record's operations (payments), in key order.
    void abre(const QString &referencia);
    // The protocol typed after Insert in a payment grid, empty when none or cancelled.
    QString protocoloInformado() const { return m_protocolo; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    const LadoLote &m_lado;
    const Tipo m_tipo;
    QString m_protocolo;
    QLineEdit *edID = nullptr;
    QTableView *grade = nullptr;
    QPushButton *btnRegistrar = nullptr;
};
