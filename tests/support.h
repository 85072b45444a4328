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

// Types as a user does: each character a key press carrying it (accented letters included),
// Backspace for "\b".
inline void type(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        if (c == u'\b') {
            QTest::keyClick(w, Qt::Key_Backspace);
            continue;
        }
        const auto key = Qt::Key(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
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
