#pragma once

#include <QDomNode>
#include <QString>

// The node's text, or empty text when there is no node.
inline QString TextoNo(const QDomNode &no)
{
    return no.isNull()               ? QString()
           : no.toElement().isNull() ? no.nodeValue()
                                     : no.toElement().text();
}
