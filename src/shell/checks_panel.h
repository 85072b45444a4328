#pragma once
// "Controlla dichiarazione": the problems the checks found, one line each beside the page (the
// page, the property and the field, then the problem); choosing a line shows its field.

#include "declaration/declaration_checks.h"

#include <QDockWidget>
#include <QListWidget>

#include <optional>

namespace shell {

class ChecksPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit ChecksPanel(QWidget *parent);
    // Lists `warnings` in place of those listed before; the same list again changes nothing.
    void list(const QVector<declaration::Warning> &warnings);
    QListWidget *lines() const { return lines_; }

signals:
    // A line was chosen: the field it names is wanted on screen with the keyboard.
    void chosen(int page, int element);

private:
    QListWidget *lines_;
    std::optional<QVector<declaration::Warning>> listed_;
};

} // namespace shell
