#pragma once
// Shared by the test executables: the program's fonts, and small waits on the event loop.

#include "shell/startup.h"

#include <QApplication>
#include <QTest>

namespace support {

// Registers the Font folder of the built program once, as start-up does.
inline void registerProgramFonts()
{
    static const bool done = [] {
        shell::registerFonts(shell::fontFolderPath(QStringLiteral(PROGRAM_DIR)));
        return true;
    }();
    Q_UNUSED(done);
}

// Lets queued events (a posted Tab, deferred deletes) run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace support
