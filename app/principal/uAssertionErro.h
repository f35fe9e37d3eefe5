#pragma once

#include <QString>

// Failed assertions are recorded (file name without folder, and line) in TVerificaException,
// replacing the previous record, and then handed on to the message handler that was installed
// before. Release builds compile assertions out, so the program goes on after them.
void instalaAssertionErro();

// Records one failure; also used by the message handler. Returns false when the text is not
// an assertion message.
bool registraAssertion(const QString &mensagem);
