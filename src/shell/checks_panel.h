#pragma once
// "Controlla dichiarazione": the problems the checks found, one line each beside the page (the
// page, the property and the field, then the problem); choosing a line shows its field.

#include "declaration/declaration_checks.h"
#include "declaration/document.h"

#include <QDockWidget>
#include <QListWidget>

#include <functional>
#include <optional>

namespace shell {

class ChecksPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit ChecksPanel(QWidget *parent);
    // Lists `warnings` in place of those listed before; the same list again changes nothing.
    void list(const QVector<declaration::Warning> &warnings);
    QListWidget *lines() const { return lines_; }
    // Where the warnings as the declaration has them now come from.
    void setSource(std::function<QVector<declaration::Warning>()> current) { current_ = std::move(current); }
    // Lists the warnings from the source: at once while the panel is shown, as it is next shown
    // otherwise (working them out after every field left is a good part of a Tab).
    void refresh();
    // Lists `found`, the panel shown when there is anything and hidden otherwise.
    void showFound(const QVector<declaration::Warning> &found);
    // Shown, with the keyboard on its first line.
    void showWithKeyboard();
    // After field `left` of `page` of `d` was left: the checks across pages again when they read
    // it, and the list of problems as the pages hold them now.
    void afterLeaving(declaration::Document &d, const pages::PageModel *page, int left);

signals:
    // A line was chosen: the field it names is wanted on screen with the keyboard.
    void chosen(int page, int element);
    // The last problem listed went while the panel was open: it closed, nothing being left to
    // show beside the page.
    void emptied();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QListWidget *lines_;
    std::function<QVector<declaration::Warning>()> current_;
    bool stale_ = false;
    std::optional<QVector<declaration::Warning>> listed_;
};

} // namespace shell
