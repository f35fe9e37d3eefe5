#pragma once

// What a line edit shows of its text, as it paints it: the box scrolls its text to keep the
// cursor in sight, so a text longer than the box may show its end rather than its start.

#include <QLineEdit>
#include <QPoint>

// The index of the first character the box shows; 0 when the text is read from its start.
inline int primeiroCaractereMostrado(QLineEdit *caixa)
{
    caixa->grab(); // a paint sets the scroll
    return caixa->cursorPositionAt(QPoint(1, caixa->height() / 2));
}

// Whether the box's text is wider than the box (only then can its start be out of sight).
inline bool textoMaiorQueACaixa(const QLineEdit *caixa)
{
    return caixa->fontMetrics().horizontalAdvance(caixa->text()) > caixa->contentsRect().width();
}
