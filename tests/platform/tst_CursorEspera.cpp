/*
 * Checks that an inner wait cursor ending leaves the outer one showing Qt::WaitCursor, and that
 * once an exception unwinds the outer scope no override cursor remains.
 */
#include "platform/CursorEspera.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <stdexcept>

TEST(CursorEspera, aninhadoEInterrompidoVoltaAoNormal)
{
    try {
        CursorEspera fora;
        {
            CursorEspera dentro;
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("falha no meio do trabalho");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
