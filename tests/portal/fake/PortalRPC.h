#pragma once

#include "tests/portal/fake/PortalFalso.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// The RPC pages of the fake portal: the certificate start page on both hosts (it logs on to the
// sale module and sends the browser to its index; with the scenario "inicioPorScript" it renders
// a page that does so by script), the include page, the new-RPC page, the presence page, the
// data page with the operation form and its classification and include buttons, the pages
// after a changed answer and after an added classification, the untracked page after an
// operation is included, and the save-responsible page. It keeps the RPC as typed and never
// saves it.
class PortalRPC
{
public:
    struct Operacao
    {
        QString posicaoNbs;
        QString nbs;
        QString valor;
        QList<QPair<QString, QString>> enquadramentos; // code, RC
        QString incluir;                               // which "incluir" was clicked: 0 or 1
    };
    struct Digitado
    {
        QString cnpj;
        QString nome;
        QString endereco;
        QString paisTexto;
        QString paisCodigo;
        QString nif;
        QString motivoNif;
        QString tipoEmpresa;
        QString ano;
        QString receita;
        QList<Operacao> operacoes;
        // Changes of the classification select seen before each classification was added.
        QStringList mudancas;
    };

    explicit PortalRPC(PortalFalso &portal);

    Digitado digitado() const;

private:
    struct Dados;
    std::shared_ptr<Dados> d;
};
