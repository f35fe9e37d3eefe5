/*
 * Appends a picked stored text to either kind of memo through one template, and recognises Alt+T.
 * insere shows the picker only when a memo exists. It stops when no text was picked, runs `antes`,
 * then inserts only what comNovaLinha adds beyond the memo's current text.
 */
#include "registers/textos/Texto_Memo.h"

#include "registers/base/FormCadastro.h"
#include "registers/textos/Texto_Regras.h"
#include "registers/textos/uTexto_Aux.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Appends at the end through the cursor, so the memo's undo and change signals see it.
template<typename Memo> bool insere(Memo *memo, const std::function<void()> &antes)
{
    if (!memo)
        return false;
    const QString texto = TfrmTexto_Aux::GetTexto();
    if (texto.isEmpty())
        return false;
    if (antes)
        antes();
    const QString atual = memo->toPlainText();
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    // With "abc" in the memo and "xyz" picked, comNovaLinha gives "abc\nxyz". mid(3) is "\nxyz",
    // which is inserted at the end.
    cursor.insertText(comNovaLinha(atual, texto).mid(atual.size()));
    // Leaves the memo's caret after the inserted text.
    memo->setTextCursor(cursor);
    return true;
}

} // namespace

bool InsereTextoMemo(QPlainTextEdit *memo, const std::function<void()> &antes)
{
    return insere(memo, antes);
}

bool InsereTextoMemo(QTextEdit *memo, const std::function<void()> &antes)
{
    return insere(memo, antes);
}

bool teclaInsereTexto(const QKeyEvent *evento)
{
    return teclaAlt(evento, Qt::Key_T);
}
