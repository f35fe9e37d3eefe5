#pragma once

#include "tests/portal/fake/PortalFalso.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The RP (RF) pages of the fake portal, in both modules: registration (faturamentoIncluir, the
// record's operations with each line's item link, the item form, the temporary-goods pages,
// the confirmation with its "**" line), rectification (faturamentoRetificar, the list of the
// record's RPs with their rectify and cancel links, the RP with its items, the item form, the
// saved rectification) and cancellation (faturamentoCancelar, the same list, its cancel link
// behind confirm(), the confirmation). It issues RP (RF) numbers, keeps every RP (RF) with its
// items and applies rectifications and cancellations to them.
//
// Scenarios (PortalFalso::liga): "faturamentoRecusa" (the final page has no success text),
// "faturamentoSemNumero" (the registration's page has no "**" line), "faturamentoZero" (its
// number is all zeros and nothing is kept), "faturamentoZeroEsquerda" (the numbers issued start
// with 0), "faturamentoVinculaBens" (the temporary-goods page asks for the goods link first).
class PortalFaturamento
{
public:
    // An operation of a registered record, as the portal lists it.
    struct Operacao
    {
        int numero = 0;
        QString nbs; // with dots
        QString inicio;
        QString conclusao; // dd/MM/yyyy
    };
    struct Item
    {
        int operacao = 0;
        QString nbs; // with dots
        QString data;
        QString valor;
        QString valorExterior; // as typed
    };
    struct Fatura
    {
        bool venda = false;
        QString registro; // ten digits
        QString numero;   // twelve digits
        QString documento;
        QList<Item> itens;
        int retificacoes = 0;
        bool cancelado = false;
        QList<int> itensAbertos; // the items opened by the last rectification, in order
    };

    explicit PortalFaturamento(PortalFalso &portal);

    // A registered record (ten digits) and its operations.
    void registro(bool venda, const QString &numero, const QList<Operacao> &operacoes);
    // An RP (RF) registered earlier; returns its number (the one given, or a new one).
    QString registra(Fatura f);
    QList<Fatura> faturas() const;
    std::optional<Fatura> fatura(const QString &numero) const;

private:
    struct Dados;
    std::shared_ptr<Dados> d;
};
