/*
 * Builds the help menu and, on request, an HTML table of the window's keyboard shortcuts. The
 * table is gathered by walking the menu bar and then the toolbar, with one list of rows already
 * seen shared by both walks, and ends with fixed rows for the page keys. It is made anew whenever
 * the command is chosen, so it follows the actions as they are then.
 */
#include "shell/help_menu.h"

#include "installation.h"
#include "parametri.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>

namespace shell {

namespace {

// A command's name as the user reads it: no mnemonic mark, no blanks of the toolbar's layout.
QString readable(const QAction *a)
{
    QString text = a->text();
    text.remove(u'&');
    return text.simplified();
}

// Goes down into submenus by calling itself, adding to the same `rows` and `seen`, so order
// follows the menus and duplicates are caught across levels.
void listActions(const QList<QAction *> &actions, QStringList &rows, QStringList &seen)
{
    for (const QAction *a : actions) {
        // Tested first: an action that opens a submenu stands for its contents and gets no row
        // itself.
        if (a->menu()) {
            listActions(a->menu()->actions(), rows, seen);
            continue;
        }
        if (a->isSeparator() || a->shortcuts().isEmpty())
            continue;
        QStringList keys;
        for (const QKeySequence &k : a->shortcuts())
            keys << k.toString(QKeySequence::NativeText);
        // Both texts are escaped because they go into markup: a key or name holding "<" would
        // otherwise be read as a tag.
        const QString row = QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                                .arg(keys.join(QStringLiteral(", ")).toHtmlEscaped(), readable(a).toHtmlEscaped());
        // The whole row is compared, not the action: a command in both menu and toolbar is listed
        // once, while two commands with different names keep separate rows even on one key.
        if (!seen.contains(row)) {
            seen << row;
            rows << row;
        }
    }
}

} // namespace

QString shortcutList(const QMainWindow &window, const QToolBar &toolbar)
{
    QStringList rows, seen;
    listActions(window.menuBar()->actions(), rows, seen);
    listActions(toolbar.actions(), rows, seen);
    // Keys of the pages themselves, which no command carries.
    const std::pair<const char *, const char *> pageKeys[] = {
        {"Tab, Invio", "campo successivo"},
        {"Maiusc+Tab", "campo precedente"},
        {"Pag Giù, Pag Su", "scorre la pagina"},
        {"Alt+lettera, F10", "apre i menu"},
    };
    // Added without the duplicate test. F10 needs its row here because its action is added to the
    // window itself, outside the menus walked above.
    for (const auto &[keys, what] : pageKeys)
        rows << QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(QString::fromUtf8(keys), QString::fromUtf8(what));
    return QStringLiteral("<table cellspacing=\"4\">%1</table>").arg(rows.join(QString()));
}

void buildHelpMenu(QMainWindow &window, const QToolBar &toolbar)
{
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Aiuto"));
    help->setObjectName(QStringLiteral("mnuAiuto"));
    QAction *keys = help->addAction(QStringLiteral("&Tasti di scelta rapida"));
    keys->setObjectName(QStringLiteral("mnuTasti"));
    // The toolbar is captured by reference and read at each choice, so it must live as long as
    // this connection, which ends with the window.
    QObject::connect(keys, &QAction::triggered, &window, [&window, &toolbar] {
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tasti di scelta rapida"),
                                    shortcutList(window, toolbar), QMessageBox::Ok, &window);
        box->setObjectName(QStringLiteral("shortcutList"));
        box->setTextFormat(Qt::RichText);
        // open() returns at once, so the box outlives this function and deletes itself when
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    QAction *about = help->addAction(QStringLiteral("&Informazioni"));
    about->setObjectName(QStringLiteral("mnuInformazioni"));
    QObject::connect(about, &QAction::triggered, &window, [&window] {
        auto *box =
            new QMessageBox(QMessageBox::Information, QStringLiteral("Informazioni"),
                            QStringLiteral("Dichiarazione ICI, versione %1\n\nEdizione per il Comune di %2, "
                                           "dichiarazione per l'anno %3.")
                                .arg(installation::Version, Parametri::NomeComune, Parametri::AnnoDichiarazione),
                            QMessageBox::Ok, &window);
        box->setObjectName(QStringLiteral("about"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

} // namespace shell
