/*
 * Builds the view menu and ties it to the view preferences shared by the pages. The stored choices
 * are first put into the preferences, then the actions are made to match them. From there a
 * command changes only the preferences, and their change signals update the check marks, the zoom
 * label and the stored settings. A change made elsewhere thus takes the same path as one made from
 * the menu.
 */
#include "shell/view_menu.h"

#include "common/program_settings.h"
#include "pages/page_window.h"
#include "pages/view_preferences.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>

namespace shell {

namespace {

// The names the choices are stored under: with a name changed, the next run finds nothing and
// starts from the default.
const QString kZoomKey = QStringLiteral("ingrandimento");
const QString kFitKey = QStringLiteral("adattaLarghezza");
const QString kHelpKey = QStringLiteral("mostraSuggerimenti");

QSettings settings()
{
    return files::programSettings();
}

} // namespace

void buildViewMenu(QMainWindow *window, std::function<pages::PageWindow *()> shownPage)
{
    pages::ViewPreferences &preferences = pages::ViewPreferences::instance();
    {
        // Read back before the handlers at the end are connected, so restoring the choices does
        // not make them write the settings again.
        const QSettings s = settings();
        bool ok = false;
        const double zoom = s.value(kZoomKey, 1.0).toDouble(&ok);
        // A stored value that is not a number clears `ok` and gives 1.0, the same as when nothing
        // is stored.
        preferences.setZoom(ok ? zoom : 1.0);
        preferences.setFitsWidth(s.value(kFitKey, false).toBool());
        preferences.setShowsHelp(s.value(kHelpKey, true).toBool());
    }

    // Each with its mnemonic: the whole menu is usable from the keyboard (Alt+V, then a letter).
    QMenu *view = window->menuBar()->addMenu(QStringLiteral("&Visualizza"));
    view->setObjectName(QStringLiteral("mnuVisualizza"));
    auto add = [view](const char *caption, const char *name, const QList<QKeySequence> &keys) {
        QAction *a = view->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        return a;
    };
    // Ctrl+= is the same key as Ctrl++ where + needs Shift.
    QAction *larger = add("&Ingrandisci", "mnuIngrandisci",
                          {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction *smaller = add("&Riduci", "mnuRiduci", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    QAction *real = add("&Dimensioni reali", "mnuDimensioniReali", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    // Checked while the pages keep fitting their width; any other zoom unchecks it.
    QAction *fit = add("&Adatta alla larghezza", "mnuAdattaLarghezza", {});
    fit->setCheckable(true);
    fit->setChecked(preferences.fitsWidth());
    QObject::connect(larger, &QAction::triggered, &preferences, [&preferences] { preferences.stepZoom(1); });
    QObject::connect(smaller, &QAction::triggered, &preferences, [&preferences] { preferences.stepZoom(-1); });
    QObject::connect(real, &QAction::triggered, &preferences, [&preferences] { preferences.setZoom(1.0); });
    // Connected to triggered, which setChecked() does not emit: when the handler below moves the
    // check mark, this does not run again. With no page on screen the choice is still recorded,
    // but there is no width to fit.
    QObject::connect(fit, &QAction::triggered, window, [shownPage = std::move(shownPage), &preferences](bool fits) {
        preferences.setFitsWidth(fits);
        if (pages::PageWindow *page = shownPage(); page && fits)
            preferences.fitTo(page->view()->zoomToFitWidth());
    });
    view->addSeparator();
    QAction *help = view->addAction(QStringLiteral("&Mostra suggerimenti"));
    help->setObjectName(QStringLiteral("mnuMostraSuggerimenti"));
    help->setCheckable(true);
    help->setChecked(preferences.showsHelp());
    // Here toggled is enough: the handler below sets the check mark to the value it already has,
    // which emits nothing, so the exchange ends there.
    QObject::connect(help, &QAction::toggled, &preferences, &pages::ViewPreferences::setShowsHelp);

    // The zoom the pages are shown at, beside the page's name, whatever changed it.
    auto *shown = new QLabel(window);
    shown->setObjectName(QStringLiteral("zoomShown"));
    window->statusBar()->addPermanentWidget(shown);
    const auto showZoom = [shown, &preferences] {
        // The factor is shown as a whole percentage: 1.25 reads "125%".
        shown->setText(QStringLiteral("%1%").arg(qRound(preferences.zoom() * 100)));
        shown->setToolTip(preferences.fitsWidth() ? QStringLiteral("Ingrandimento adattato alla larghezza")
                                                  : QStringLiteral("Ingrandimento"));
    };
    // The zoom was restored before any handler was connected, so the label needs this first text.
    showZoom();

    // The menu lives as long as the window; what it remembers follows every change, however
    // made (Ctrl+wheel included).
    QObject::connect(&preferences, &pages::ViewPreferences::zoomChanged, view, [showZoom](double zoom) {
        showZoom();
        settings().setValue(kZoomKey, zoom);
    });
    QObject::connect(&preferences, &pages::ViewPreferences::fitsWidthChanged, view, [fit, showZoom](bool fits) {
        fit->setChecked(fits);
        // The label's tooltip depends on the fitting too, so it is refreshed even when the zoom
        // itself stays the same.
        showZoom();
        settings().setValue(kFitKey, fits);
    });
    QObject::connect(&preferences, &pages::ViewPreferences::showsHelpChanged, view, [help](bool shows) {
        help->setChecked(shows);
        settings().setValue(kHelpKey, shows);
    });
}

} // namespace shell
