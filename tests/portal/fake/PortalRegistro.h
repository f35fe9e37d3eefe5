#pragma once

#include "tests/portal/fake/PortalFalso.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The single-record pages of the fake portal, in both modules: registration (registroIncluir,
// the declarant's contact form or the foreign-party form, the operation form with its
// classification, DI and RE additions, the list of operations, the business, summary and
// confirmation pages, salvarResponsavel) and rectification (registroRetificar, the list of
// operations with each link seven elements after its NBS cell, the operation opened with its
// items behind confirm(), their removal pages, registroAlterarServico or
// registroExibirTelaNegocio, registroVisualizarServico). It issues registry numbers and keeps
// every registered record; a confirmed rectification replaces the record.
//
// Scenarios (PortalFalso::liga): "contatoRegistro" (the contact form comes before the first
// registration), "semParte" (no party form: only "avancar"), "recusaServico" (the first save of
// an operation is refused), "telaNegocio" (a saved rectified operation goes to
// registroExibirTelaNegocio), "confirmacaoRecusa", "confirmacaoSemNumero", "confirmacaoZero".
class PortalRegistro
{
public:
    struct Operacao
    {
        QMap<QString, QString> campos; // the form's fields as last submitted
        QStringList enquadramentos;    // codes as selected
        QStringList rcs;               // RC numbers typed with them (sale side)
        QStringList dis;               // DI numbers as typed
        QStringList res;               // RE numbers as typed
    };
    struct Registro
    {
        bool venda = false;
        QString numero; // ten digits
        QString declarante;
        QMap<QString, QString> parte; // the party form's fields
        QString observacoes;
        QList<Operacao> operacoes;
        int retificacoes = 0;
    };

    // A module's draft, as these pages keep it between requests.
    struct Rascunho
    {
        bool retificacao = false;
        Registro reg;
        Operacao atual;
        int indice = -1; // operation of reg being changed; -1: a new one
        bool recusou = false;
    };
    // What another page set that goes through these pages (the amendments) works on, under the
    // fake's lock: the module's draft and the records registered.
    struct Contexto
    {
        bool venda;
        Rascunho &rascunho;
        QList<Registro> &registros;
    };
    using PaginaExtra =
        std::function<PortalFalso::Resposta(Contexto &, const PortalFalso::Requisicao &)>;
    // Its answer to one of these pages (by name, e.g. "registroInformarVendedor.do"), asked
    // first; std::nullopt lets the page answer as it does.
    using Desvio = std::function<std::optional<PortalFalso::Resposta>(
        const QString &nome, Contexto &, const PortalFalso::Requisicao &)>;

    explicit PortalRegistro(PortalFalso &portal);

    // A page of the module under the same lock, and the answers that go before these pages'.
    void paginaExtra(bool venda, const QString &nome, const PaginaExtra &pagina);
    void desvia(const Desvio &desvio);
    // The operation form of the draft, as these pages show it.
    PortalFalso::Resposta formularioOperacao(const Contexto &c, const QString &erro) const;

    // A record registered earlier (for a rectification); returns its ten-digit number.
    QString registra(Registro r);
    QList<Registro> registros() const;
    std::optional<Registro> registro(const QString &numero) const;
    // Every value typed into the field, in order, over all the pages (a field of the operation
    // form counts only when it was set on the page, not when it came filled in).
    QStringList digitados(const QString &campo) const;
    // The contact form's fields as saved.
    QMap<QString, QString> contato() const;

private:
    struct Dados;
    std::shared_ptr<Dados> d;
};
