/*
 * perguntaFechamento maps the message box's answer to a decision. podeFechar turns that decision
 * into keep-open or close, running the save or discard callback on the way. decideFechamento
 * applies the result to a close event.
 */
#include "base/janelas/FechamentoForm.h"

#include <QCloseEvent>

#include "platform/Mensagens.h"

DecisaoFechamento perguntaFechamento(const QString &texto)
{
    // "Sim" is the default answer; the three answers map to save, discard and stay open.
    switch (
        mensagens().pergunta(texto, Mensagens::Resposta::Sim, Mensagens::tituloPadrao(), true)) {
    case Mensagens::Resposta::Sim:
        return DecisaoFechamento::Salvar;
    case Mensagens::Resposta::Nao:
        return DecisaoFechamento::Descartar;
    case Mensagens::Resposta::Cancelar:
        break;
    }
    // Cancelar falls out of the switch to this line, so the form stays open.
    return DecisaoFechamento::Cancelar;
}

bool podeFechar(bool modificado,
                const std::function<bool()> &salva,
                const std::function<void()> &descarta,
                const QString &texto)
{
    if (!modificado)
        return true;
    switch (perguntaFechamento(texto)) {
    case DecisaoFechamento::Salvar:
        // An empty salva counts as a successful save, and the form closes.
        return salva ? salva() : true;
    case DecisaoFechamento::Descartar:
        // An empty descarta still lets the form close.
        if (descarta)
            descarta();
        return true;
    case DecisaoFechamento::Cancelar:
        break;
    }
    return false;
}

void decideFechamento(QCloseEvent *evento,
                      bool modificado,
                      const std::function<bool()> &salva,
                      const std::function<void()> &descarta,
                      const QString &texto)
{
    if (podeFechar(modificado, salva, descarta, texto))
        evento->accept();
    else
        evento->ignore();
}
