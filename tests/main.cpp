// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication for the whole test program, on the offscreen platform, so widgets,
// fonts and pictures are real.
#include "support/read_only.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Before any thread starts: a mount namespace of its own for read-only game folders
    // that hold for root too.
    tess::test::enterOwnMountNamespace();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
