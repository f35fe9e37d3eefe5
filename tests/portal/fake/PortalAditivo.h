#pragma once

#include "tests/portal/fake/PortalFalso.h"
#include "tests/portal/fake/PortalRegistro.h"

#include <QList>
#include <QString>

#include <memory>

// The amendment pages of the fake portal, in both modules, over the record pages of
// PortalRegistro: aditivoIncluir (declarant and registry number) leads to the record's business
// page ("2. Dados do Negócio", "adicionar") and registroPrepararInclusaoServico, the empty
// operation form; aditivoRetificar (also the amendment number, numeroTermoAditivo) leads to the
// amendment's row with its "Alterar" link. From there the operation pages are the record
// pages'; the summary of a rectification shows "1- Aditivo ao RAS" (RVS) and the confirmation
// the "O Aditivo n" div with the number in the element after its text. The fake issues the
// numbers (1, 2, ... per record), keeps each amendment as its operation on the registered
// record and applies a confirmed rectification to it.
//
// Scenarios (PortalFalso::liga): "confirmacaoRecusa", "confirmacaoSemNumero", "confirmacaoZero"
// (as the record pages name them) and "aditivoZeros" (the number shown with leading zeros).
class PortalAditivo
{
public:
    struct Aditivo
    {
        bool venda = false;
        QString numeroRegistro; // ten digits
        int numero = 0;
        PortalRegistro::Operacao operacao; // as the registered record holds it now
        int retificacoes = 0;
    };

    PortalAditivo(PortalFalso &portal, PortalRegistro &registro);
    ~PortalAditivo();

    // An amendment registered earlier: the operation indice of a record PortalRegistro holds.
    // Returns its number.
    int registra(const QString &numeroRegistro, bool venda, int indice);
    QList<Aditivo> aditivos() const;

private:
    struct Dados;
    std::shared_ptr<Dados> d;
    PortalRegistro *m_registro = nullptr;
};
