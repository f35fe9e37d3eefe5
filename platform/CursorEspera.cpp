/*
 * The wait cursor is pushed in the constructor and popped in the destructor, only when a GUI
 * application instance exists.
 */
#include "platform/CursorEspera.h"

#include <QCursor>
#include <QGuiApplication>

CursorEspera::CursorEspera()
    : m_ativo(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
{
    if (m_ativo)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CursorEspera::~CursorEspera()
{
    if (m_ativo)
        QGuiApplication::restoreOverrideCursor();
}
