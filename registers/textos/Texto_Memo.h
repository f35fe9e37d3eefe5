#pragma once

#include <functional>

class QKeyEvent;
class QPlainTextEdit;
class QTextEdit;

// Alt+T in an observation memo: picks a stored text (TfrmTexto_Aux::GetTexto) and appends it
// as a new last line of the memo. `antes` runs first when a text was picked, so that the caller
// can put its record into edit mode. True when a text was appended.
bool InsereTextoMemo(QPlainTextEdit *memo, const std::function<void()> &antes = {});
bool InsereTextoMemo(QTextEdit *memo, const std::function<void()> &antes = {});

// True for Alt+T (Alt alone held).
bool teclaInsereTexto(const QKeyEvent *evento);
