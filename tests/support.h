#pragma once
// Shared by the test executables: the program's fonts, and small waits on the event loop.

#include "declaration/declaration.h"
#include "pages/page_model.h"
#include "shell/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace support {

// Registers the Font folder of the built program once, as start-up does.
inline void registerProgramFonts()
{
    static const bool done = [] {
        pages::registerFonts(pages::fontFolderPath(QStringLiteral(PROGRAM_DIR)));
        return true;
    }();
    Q_UNUSED(done);
}

// The element "Text27" or "Combo3(0)" names, as the page tables and the files name them; a
// name the page lacks throws, as the program's own lookups do.
// The values of the front, and of a back sheet, of a declaration built by a test (a declaration
// of one model when it has no pages yet).
inline declaration::PageValues &frontOf(declaration::Declaration &d)
{
    if (d.pages.isEmpty())
        d = declaration::emptyDeclaration();
    return d.pages[pages::frontKind().index][0];
}
inline declaration::PageValues &backOf(declaration::Declaration &d, int sheet = 0)
{
    if (d.pages.isEmpty())
        d = declaration::emptyDeclaration();
    QVector<declaration::PageValues> &sheets = d.pages[pages::backKind().index];
    while (sheets.size() <= sheet)
        sheets.append(declaration::PageValues());
    return sheets[sheet];
}

inline int element(const pages::PageModel &m, const QString &displayName)
{
    const int i = m.findDisplayed(displayName);
    if (i < 0)
        throw pages::PageDefinitionError("the page has no element " + displayName.toStdString());
    return i;
}

// What the checks want of any declaration before it goes out without a question, where the
// test left it empty: a taxpayer (a company, so that no person's particulars are wanted) and the
// date of every back sheet.
inline void giveEssentials(pages::PageList &pages)
{
    auto give = [](pages::PageModel &m, const QString &name, const QString &value) {
        const int i = element(m, name);
        if (m.at(i).text.isEmpty())
            m.setText(i, value);
    };
    for (int i = 0; i < pages.pageCount(); ++i) {
        pages::PageModel &m = pages.page(i);
        if (pages.kindOf(i).perModel) {
            give(m, QStringLiteral("Text65"), QStringLiteral("01/07/2004"));
        } else {
            give(m, QStringLiteral("Text1"), QStringLiteral("12345678903"));
            give(m, QStringLiteral("Text27"), QStringLiteral("ACME SRL"));
        }
    }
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

// One of the ways the user discards the declaration shown: "Cancella Modulo", "Nuovo",
// "Apri…", "Esci" or "close" (the window).
inline void discardBy(shell::MainWindow *w, const QString &action)
{
    if (action == u"Cancella Modulo")
        w->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    else if (action == u"Nuovo")
        w->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    else if (action == u"Apri…")
        w->findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger();
    else if (action == u"Esci")
        w->findChild<QAction *>(QStringLiteral("mnuesci"))->trigger();
    else
        w->close();
}

// A file's bytes, empty when it cannot be read; and a file written whole.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Lets queued events (a posted Tab, deferred deletes) run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Answers the modal windows the program opens from now on, one answer each, in order: a
// message box by the caption of the button to click, a file dialog by the path to accept ("" to
// cancel it). Returns the titles and texts of the message boxes answered, as they come.
class ModalAnswers : public QObject {
public:
    explicit ModalAnswers(QStringList answers) : answers_(std::move(answers))
    {
        connect(&timer_, &QTimer::timeout, this, &ModalAnswers::poll);
        timer_.start(10);
    }
    const QStringList &seen() const { return seen_; }
    bool allGiven() const { return answers_.isEmpty(); }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == last_ || answers_.isEmpty())
            return;
        last_ = modal;
        const QString answer = answers_.takeFirst();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen_ << box->objectName() + u':' + box->text();
            // A button is known by its caption as read, without the mark of its key letter.
            for (QAbstractButton *b : box->buttons())
                if (QString(b->text()).remove(u'&') == answer) {
                    b->click();
                    return;
                }
            seen_ << QStringLiteral("no button ") + answer;
            box->reject();
        } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            seen_ << QStringLiteral("file dialog");
            if (answer.isEmpty()) {
                files->reject();
            } else {
                // The dialog leaves its name box alone while that has the keyboard, which it gets
                // as soon as the dialog is active: the name would stay the one proposed.
                if (QWidget *focused = files->focusWidget())
                    focused->clearFocus();
                files->selectFile(answer);
                static_cast<QDialog *>(files)->accept(); // public as a dialog
            }
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            seen_ << QStringLiteral("dialog ") + dialog->objectName();
            dialog->reject();
        }
    }

    QStringList answers_;
    QStringList seen_;
    QPointer<QWidget> last_;
    QTimer timer_;
};

} // namespace support
