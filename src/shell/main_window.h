#pragma once
// The main window: a multi-document frame holding the two declaration pages, with the toolbar
// that switches, clears and prints them, and the File menu.

#include "pages/page_factory.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QToolBar>

namespace shell {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Loads page 2 hidden, shows page 1 maximised, then shows the frame maximised.
    void initialise();

    // The pages, created anew (empty, loaded) when they are not open.
    pages::PageWindow *page1();
    pages::PageWindow *page2();
    // The page currently shown, or nullptr.
    pages::PageWindow *visiblePage() const;

    // The toolbar's command dispatch: "Ava", "Die", "Dell", "Print"; any other key does nothing.
    void command(const QString &key);

    QMdiArea *mdiArea() const { return mdi_; }
    QToolBar *toolbar() const { return toolbar_; }
    QAction *toolbarAction(const QString &key) const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    pages::PageWindow *page(pages::PageId id);
    void showOnly(pages::PageId shown);
    void buildToolbar();
    void buildMenu();

    QMdiArea *mdi_;
    QToolBar *toolbar_ = nullptr;
    QPointer<pages::PageWindow> page1_, page2_;
    bool ending_ = false;
    bool busy_ = false;
};

} // namespace shell
