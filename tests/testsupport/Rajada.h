#pragma once

#include <QString>

// Types the keys ("\t" Tab, "\n" Enter, any other character as itself) in one burst, as a fast
// typist does: each key goes to what has the keyboard when it comes, so a question that opens on
// the way gets the keys that follow, one every few milliseconds. Returns once all were sent and
// what they set going was handled.
void digitaEmRajada(const QString &teclas);
