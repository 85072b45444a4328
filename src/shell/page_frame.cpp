#include "shell/page_frame.h"

#include "pages/field_rules.h"
#include "pages/page_kind.h"
#include "pages/page_style.h"
#include "pages/view_preferences.h"
#include "pages/window_factory.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace shell {

using pages::PageWindow;

namespace {

// Runs `then` each time `watched` takes a new size.
class OnResize : public QObject {
public:
    OnResize(QWidget *watched, std::function<void()> then) : QObject(watched), then_(std::move(then))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            then_();
        return false;
    }

private:
    std::function<void()> then_;
};

// Runs `then` once, right after `watched` was first painted.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *watched, std::function<void()> then) : QObject(watched), then_(std::move(then))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(watched, then_, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

PageFrame::PageFrame(declaration::Document &document, QWidget *parent) : QMdiArea(parent), document_(document)
{
    // Given the activation back (the user returning from another program), the frame activates
    // the window it last saw active, which may be a page kept hidden: typing would then go into
    // a page the status bar does not name. The page shown is put back at once.
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        if (!w || ending_ || shown_ < 0 || size_t(shown_) >= windows_.size())
            return;
        const QPointer<PageWindow> shown = windows_.at(size_t(shown_));
        if (shown && w != shown.data())
            QTimer::singleShot(0, this, [this, shown] {
                if (!ending_ && shown && size_t(shown_) < windows_.size() && windows_.at(size_t(shown_)) == shown
                    && activeSubWindow() != shown.data())
                    showPage(shown_);
            });
    });
    connectPages();
    // A new zoom draws every sheet anew, and a larger area shows more of it: the sheets are made
    // ready again once the zoom or the size rests (a window dragged to a new size, with the
    // pages fitting their width, changes both at every step).
    auto *again = new QTimer(this);
    again->setSingleShot(true);
    again->setInterval(250);
    connect(again, &QTimer::timeout, this, &PageFrame::prepareAround);
    connect(&pages::ViewPreferences::instance(), &pages::ViewPreferences::zoomChanged, again,
            qOverload<>(&QTimer::start));
    new OnResize(viewport(), [again = QPointer<QTimer>(again)] {
        if (again)
            again->start();
    });
}

PageFrame::~PageFrame()
{
    ending_ = true;
    for (QMdiSubWindow *w : subWindowList())
        delete w;
}

PageWindow *PageFrame::pageWindow(int index)
{
    QPointer<PageWindow> &slot = windows_.at(size_t(index));
    if (!slot) {
        PageWindow *p = pages::createPage(document_.page(index));
        // Always shown maximised, a page has no frame to show. Without one, and kept out of the
        // menu bar (where a maximised window's controls go, and the toolkit repaints the whole
        // bar each time a page goes or comes), a page switch draws only the page.
        p->setWindowFlag(Qt::FramelessWindowHint);
        p->setStyle(pages::PageStyle::instance());
        addSubWindow(p);
        p->hide();
        connect(p, &PageWindow::otherPageRequested, this, [this] {
            if (!ending_)
                emit otherPageRequested();
        });
        connect(p, &PageWindow::fieldLeft, this, [this, p](int element) { emit fieldLeft(&p->model(), element); });
        connect(p, &PageWindow::statusMessage, this, &PageFrame::statusMessage);
        p->setFieldCommands(fieldCommands_);
        if (document_.readOnly())
            p->setReadOnly(true);
        slot = p;
    }
    return slot;
}

PageWindow *PageFrame::visiblePage() const
{
    if (shown_ < int(windows_.size()) && windows_.at(size_t(shown_)) && windows_.at(size_t(shown_))->isVisible())
        return windows_.at(size_t(shown_));
    return nullptr;
}

void PageFrame::connectPages()
{
    windows_.resize(size_t(document_.pageCount()));
    connect(&document_, &declaration::Document::pageRetiring, this, [this](pages::PageModel *model) {
        // A window still showing the page keeps it until the window itself goes.
        for (QMdiSubWindow *sub : subWindowList()) {
            auto *w = qobject_cast<PageWindow *>(sub);
            if (!w || &w->model() != model)
                continue;
            model->setParent(w);
            w->hide();
            w->deleteLater();
        }
    });
    connect(&document_, &declaration::Document::pagesAboutToBeReset, this, [this] {
        // The focus leaves the pages first, so that nothing walks it along fields on their way out.
        if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
            window()->setFocus(Qt::OtherFocusReason);
    });
    connect(&document_, &declaration::Document::pagesReset, this, [this] {
        windows_.assign(size_t(document_.pageCount()), nullptr);
        shown_ = 0;
    });
    connect(&document_, &declaration::Document::pageInserted, this, [this](int index) {
        windows_.insert(windows_.begin() + index, nullptr);
        if (shown_ >= index)
            ++shown_;
    });
    connect(&document_, &declaration::Document::pageAboutToBeRemoved, this, [this](int index) {
        if (QWidget *f = QApplication::focusWidget();
            f && windows_.at(size_t(index)) && windows_.at(size_t(index))->isAncestorOf(f))
            window()->setFocus(Qt::OtherFocusReason);
    });
    connect(&document_, &declaration::Document::pageRemoved, this, [this](int index) {
        windows_.erase(windows_.begin() + index);
        if (shown_ > index)
            --shown_;
        shown_ = std::min(shown_, document_.pageCount() - 1);
    });
}

// The page made visible is maximised in the same step; the pages hidden keep their state.
QLabel *shownPageLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("pageShown"));
    for (const pages::PageKind &kind : pages::pageKinds()) {
        const QString longest = pages::PageList::describe(kind, pages::kMostModels, pages::kMostModels);
        if (label->fontMetrics().horizontalAdvance(longest) > label->fontMetrics().horizontalAdvance(label->text()))
            label->setText(longest);
    }
    label->setFixedSize(label->sizeHint() + QSize(label->fontMetrics().averageCharWidth(), 0));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void PageFrame::showNewSheet(int index)
{
    showPage(index);
    // A new sheet starts at its first field, the first order number, whatever the sheet shown
    // before had last.
    const QVector<int> order = document_.page(index).keyboardOrder();
    if (!order.isEmpty())
        if (QWidget *w = pageWindow(index)->canvas()->widgetFor(order.first()))
            w->setFocus(Qt::OtherFocusReason);
}

void PageFrame::showField(int index, int element)
{
    showPage(index);
    pages::PageWindow *shown = pageWindow(index);
    if (pages::Field *field = shown->canvas()->fieldFor(element)) {
        field->widget()->setFocus(Qt::OtherFocusReason);
        shown->bringIntoView(element);
        // Typing replaces what is there: the fix, not a digit added to the wrong value.
        field->selectAll();
    }
}

bool PageFrame::valueBoxFocused() const
{
    QWidget *focused = QApplication::focusWidget();
    const pages::Field *field = pages::fieldOf(focused);
    pages::PageWindow *page = visiblePage();
    return field && page && page->isAncestorOf(focused) && page->isValueBox(field->element());
}

void PageFrame::calculateFocusedValue()
{
    const pages::Field *field = pages::fieldOf(QApplication::focusWidget());
    if (field && visiblePage())
        visiblePage()->calculateValue(field->element());
}

void PageFrame::showPage(int index)
{
    const pages::ProgramFocus placing;
    PageWindow *show = pageWindow(index);
    // The focus is taken off the page first, so that the frame's own shuffling of the windows
    // cannot walk it along that page's fields. Switching pages is not leaving a field: no leave
    // rule runs, and the field keeps its text as typed and its balloon.
    for (const QPointer<PageWindow> &w : windows_) {
        if (!w || w == show || !w->isVisible())
            continue;
        if (QWidget *f = QApplication::focusWidget(); f && w->isAncestorOf(f))
            window()->setFocus(Qt::OtherFocusReason);
        // The frame restores a maximised window that loses the activation to another; hidden
        // first, the page keeps its state and is not laid out twice on the way.
        w->hide();
    }
    shown_ = index;
    show->show();
    show->showMaximized();
    setActiveSubWindow(show);
    show->restoreFieldFocus();
    // The frame hands its own modified mark to the page it maximises: the declaration's is put
    // back.
    window()->setWindowModified(document_.isModified());
    emit pageShown();
    prepareNeighbours(show);
}

// The windows of the pages F1 and F2 lead to from the one shown, made hidden once it is on
// screen, as at start-up, and made ready to be shown: after "Nuovo", an opened declaration or a
// model added, the first switch then only shows a page, rather than building its hundreds of
// fields and drawing its sheet on the way.
void PageFrame::prepareNeighbours(PageWindow *shown)
{
    // Asked for again before the page was drawn, once is enough.
    if (preparing_ && preparing_->parent() == shown->canvas())
        return;
    preparing_ = new AfterFirstPaint(shown->canvas(), [this] { prepareAround(); });
}

void PageFrame::prepareAround()
{
    if (ending_ || shown_ < 0 || shown_ >= document_.pageCount())
        return;
    // The rest of the sheet shown is drawn too, while the user reads its top: a scroll, or a
    // Tab that scrolls, then only copies it.
    if (PageWindow *page = visiblePage())
        page->canvas()->prepareArt(page->canvas()->rect());
    for (const int i : {shown_ - 1, shown_ + 1})
        if (i >= 0 && i < document_.pageCount())
            pageWindow(i)->prepareToShow(viewport()->size());
}

// Paper never shows an amount as typed or a share over 100: the field being edited on each page
// is settled first, as leaving it would, with the focus left where it is.
void PageFrame::settleEditedFields()
{
    for (const QPointer<PageWindow> &p : windows_)
        if (p)
            p->settleEditedField();
}

void PageFrame::applyReadOnly()
{
    for (const QPointer<PageWindow> &page : windows_)
        if (page)
            page->setReadOnly(document_.readOnly());
}

} // namespace shell
