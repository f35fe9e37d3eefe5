#pragma once

#include <QString>

#include <functional>

class QCloseEvent;

// The close question of every form that edits: closed with unsaved changes, it offers to save,
// to discard or to stay open. A form whose own close question is given keeps that one.

inline const QString TextoFechamentoPadrao =
    QStringLiteral("Existem alterações não salvas.\rDeseja salvá-las antes de fechar?");

enum class DecisaoFechamento { Salvar, Descartar, Cancelar };

// Asks through the message service (Sim = save, Não = discard, Cancelar = stay).
DecisaoFechamento perguntaFechamento(const QString &texto = TextoFechamentoPadrao);

// Decides whether a form may close. Nothing unsaved: true without a question. Otherwise asks;
// "save" runs salva and closes only when it returns true (a refused save keeps the form open
// with the user's edits), "discard" runs descarta, "cancel" keeps the form open.
bool podeFechar(bool modificado,
                const std::function<bool()> &salva,
                const std::function<void()> &descarta,
                const QString &texto = TextoFechamentoPadrao);

// The same wired to a close event: ignores it when the form stays open.
void decideFechamento(QCloseEvent *evento,
                      bool modificado,
                      const std::function<bool()> &salva,
                      const std::function<void()> &descarta,
                      const QString &texto = TextoFechamentoPadrao);
