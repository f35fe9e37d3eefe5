#include "platform/Ambiente.h"
#include "tests/testsupport/MensagensRoteiro.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QApplication app(argc, argv);
    // A test that sets no messages of its own must not wait on a real box that nobody answers:
    // what it shows is recorded here, and a question fails it.
    MensagensRoteiro semRoteiro;
    ambiente().mensagens = &semRoteiro;
    testing::InitGoogleTest(&argc, argv);
    const int r = RUN_ALL_TESTS();
    ambiente().mensagens = nullptr;
    return r;
}
