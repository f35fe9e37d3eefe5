#pragma once

// The mass exclusion forms of both sides: whole records (RAS, RVS) or single payments
// (invoicings: RP, RF). The side forms only name themselves.

#include "base/dados/LadoLote.h"
#include "records/listas/ListaMarcada.h"

// Deletes the ticked records with their dependent rows, each in its own transaction.
class FormExclusaoRegistro : public FormListaMarcada
{
    Q_OBJECT
public:
    // `unidade` names the form in ERRO.LOG ("uRAS_Excl").
    FormExclusaoRegistro(const LadoLote &lado,
                         const QString &unidade,
                         const QList<int> &permissoes,
                         QWidget *parent = nullptr);

protected:
    bool executa() override;

private:
    const LadoLote &m_lado;
    QString m_unidade;
};

// Deletes the ticked payments (invoicings); the paid (invoiced) value of each record touched is
// computed again from the payments left, in the same transaction.
class FormExclusaoPagamento : public FormListaMarcada
{
    Q_OBJECT
public:
    FormExclusaoPagamento(const LadoLote &lado,
                          const QString &unidade,
                          const QList<int> &permissoes,
                          QWidget *parent = nullptr);

protected:
    bool executa() override;

private:
    const LadoLote &m_lado;
    QString m_unidade;
};

// The columns of the record lists of the bulk forms (exclusion and archive), without the tick.
QList<FormListaMarcada::Coluna> colunasListaRegistro(const LadoLote &lado);
