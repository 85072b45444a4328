#include "shell/checks_panel.h"

namespace shell {

ChecksPanel::ChecksPanel(QWidget *parent) : QDockWidget(QStringLiteral("Avvisi"), parent), lines_(new QListWidget(this))
{
    setObjectName(QStringLiteral("checksPanel"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    lines_->setObjectName(QStringLiteral("checksList"));
    lines_->setWordWrap(true);
    lines_->setAlternatingRowColors(true);
    setWidget(lines_);
    // A click or Enter on a line: the mouse and the keyboard alike.
    auto choose = [this](QListWidgetItem *item) {
        if (item && item->data(Qt::UserRole).isValid())
            emit chosen(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
    };
    connect(lines_, &QListWidget::itemActivated, this, choose);
    connect(lines_, &QListWidget::itemClicked, this, choose);
}

void ChecksPanel::refresh()
{
    if (isVisible() && current_)
        list(current_());
    else
        stale_ = true;
}

void ChecksPanel::showFound(const QVector<declaration::Warning> &found)
{
    list(found);
    setVisible(!found.isEmpty());
}

void ChecksPanel::showWithKeyboard()
{
    show();
    lines_->setFocus(Qt::OtherFocusReason);
    lines_->setCurrentRow(0);
}

void ChecksPanel::afterLeaving(declaration::Document &d, const pages::PageModel *page, int left)
{
    if (declaration::readAcrossPages(page->at(left)))
        declaration::checkAcrossPages(d);
    refresh();
}

void ChecksPanel::showEvent(QShowEvent *e)
{
    QDockWidget::showEvent(e);
    if (stale_ && current_)
        list(current_());
}

void ChecksPanel::list(const QVector<declaration::Warning> &warnings)
{
    stale_ = false;
    // Listed again after every field left: a list that did not change keeps its place.
    if (listed_ == warnings)
        return;
    const bool hadSome = listed_ && !listed_->isEmpty();
    listed_ = warnings;
    lines_->clear();
    for (const declaration::Warning &w : warnings) {
        auto *item = new QListWidgetItem(QStringLiteral("%1: %2").arg(w.field, w.message), lines_);
        item->setData(Qt::UserRole, w.page);
        item->setData(Qt::UserRole + 1, w.element);
        item->setToolTip(item->text());
    }
    if (warnings.isEmpty())
        new QListWidgetItem(QStringLiteral("Nessun avviso."), lines_);
    setWindowTitle(warnings.isEmpty() ? QStringLiteral("Avvisi") : QStringLiteral("Avvisi (%1)").arg(warnings.size()));
    // A panel open on nothing takes a quarter of the width from the page for no use.
    if (warnings.isEmpty() && hadSome && isVisible()) {
        hide();
        emit emptied();
    }
}

} // namespace shell
