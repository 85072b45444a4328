#include "pages/page_window.h"

#include "pages/field_widgets.h"
#include "pages/view_preferences.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace pages {

namespace {

// The bars and the corner button the page window lays out along its edges, as the page
// definition names them: a page lacking one throws, naming the file and the element.
void requireWindowParts(const PageModel &page)
{
    const std::pair<const char16_t *, ElementKind> parts[] = {
        {u"VScroll1", ElementKind::VScrollBar},
        {u"HScroll1", ElementKind::HScrollBar},
        {u"cmdFiller", ElementKind::CommandButton},
    };
    for (const auto &[name, kind] : parts) {
        const PageElement &e = page.at(page.require(name));
        if (e.kind != kind)
            throw PageDefinitionError(QStringLiteral("%1: element %2 is a %3, not a %4")
                                          .arg(page.definition().source, e.displayName(),
                                               kindName(e.kind), kindName(kind))
                                          .toStdString());
    }
}

} // namespace

PageView::PageView(PageModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("viewport"));
    canvas_ = new PageCanvas(model, viewport_);
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    hScroll_->setObjectName(QStringLiteral("HScroll1"));
    vScroll_ = new QScrollBar(Qt::Vertical, this);
    vScroll_->setObjectName(QStringLiteral("VScroll1"));
    filler_ = new QPushButton(this);
    filler_->setObjectName(QStringLiteral("cmdFiller"));
    // The bars and the corner stay out of the keyboard order: Tab and Enter go from field to field.
    for (QWidget *w : {static_cast<QWidget *>(hScroll_), static_cast<QWidget *>(vScroll_),
                       static_cast<QWidget *>(filler_)})
        w->setFocusPolicy(Qt::NoFocus);
    hScroll_->setRange(0, 0);
    vScroll_->setRange(0, 0);
    // The bars take the wheel by the page's rule, not by their own.
    hScroll_->installEventFilter(this);
    vScroll_->installEventFilter(this);
    // Any change of value, dragging included, moves the canvas at once.
    connect(hScroll_, &QScrollBar::valueChanged, this, &PageView::MoveCanvas);
    connect(vScroll_, &QScrollBar::valueChanged, this, &PageView::MoveCanvas);
    connect(&ViewPreferences::instance(), &ViewPreferences::fitsWidthChanged, this, &PageView::fitWidthIfAsked);
}

double PageView::innerWidth() const
{
    return Twips::of(this).fromPxX(width());
}

double PageView::innerHeight() const
{
    return Twips::of(this).fromPxY(height());
}

void PageView::setZoom(double zoom)
{
    const double old = canvas_->zoom();
    if (zoom == old)
        return;
    const double h = hScroll_->value() * zoom / old, v = vScroll_->value() * zoom / old;
    canvas_->setZoom(zoom);
    layOut();
    hScroll_->setValue(roundHalfEven16(h));
    vScroll_->setValue(roundHalfEven16(v));
}

double PageView::zoomToFitWidth() const
{
    // The vertical bar stays when the sheet is zoomed to the width: it is never all in view.
    const double room = innerWidth() - kBarThickness;
    return room / model_.at(canvas_->canvasElement()).width;
}

void PageView::fitWidthIfAsked()
{
    // Pages not on screen keep whatever size they had: the one shown decides.
    ViewPreferences &preferences = ViewPreferences::instance();
    if (preferences.fitsWidth() && isVisible() && width() > 0)
        preferences.fitTo(zoomToFitWidth());
}

void PageView::MoveCanvas()
{
    const Twips t = Twips::of(this);
    canvas_->move(qRound(-t.toPxX(hScroll_->value())), qRound(-t.toPxY(vScroll_->value())));
}

void PageView::layOut()
{
    const Twips t = Twips::of(this);
    const PageElement &c = model_.at(canvas_->canvasElement());
    const double zoom = canvas_->zoom();
    const BarLayout b = layoutBars(innerWidth(), innerHeight(), c.width * zoom, c.height * zoom,
                                   t.pixelWidth(), t.pixelHeight());
    hScroll_->setGeometry(t.toPxRect(b.hBar));
    vScroll_->setGeometry(t.toPxRect(b.vBar));
    filler_->setGeometry(t.toPxRect(b.corner));
    // The bars lie over the canvas's edges: what they cover need not be seen through.
    viewport_->setGeometry(0, 0, b.vVisible ? vScroll_->x() : width(),
                           b.hVisible ? hScroll_->y() : height());
    hScroll_->raise();
    vScroll_->raise();
    filler_->raise();

    hScroll_->setSingleStep(b.hSmall);
    hScroll_->setPageStep(b.hLarge);
    vScroll_->setSingleStep(b.vSmall);
    vScroll_->setPageStep(b.vLarge);

    // A smaller maximum brings the value down with it, and the canvas follows.
    if (b.hVisible) {
        hScroll_->setMaximum(b.hMax);
        hScroll_->setVisible(true);
    } else {
        hScroll_->setValue(0);
        hScroll_->setVisible(false);
    }
    if (b.vVisible) {
        vScroll_->setMaximum(b.vMax);
        vScroll_->setVisible(true);
    } else {
        vScroll_->setValue(0);
        vScroll_->setVisible(false);
    }
    filler_->setVisible(b.cornerVisible);
    MoveCanvas();
}

void PageView::scrollByWheel(const QWheelEvent *e)
{
    // One notch is 120 eighths of a degree; what a fine wheel turns short of it is kept.
    if (e->modifiers() & Qt::ControlModifier) {
        const int turned = e->angleDelta().y() + zoomRest_;
        zoomRest_ = turned % 120;
        // Turning the wheel away from the user enlarges.
        if (turned / 120 != 0)
            ViewPreferences::instance().stepZoom(turned / 120);
        return;
    }
    QPoint turned = e->angleDelta() + wheelRest_;
    const bool sideways = e->modifiers() & Qt::ShiftModifier;
    if (sideways && turned.x() == 0)
        turned = QPoint(turned.y(), 0);
    const QPoint notches = turned / 120;
    wheelRest_ = turned - notches * 120;
    // Turning the wheel towards the user (a negative angle) moves down the sheet.
    const int lines = QApplication::wheelScrollLines();
    if (notches.y() != 0 && !sideways)
        vScroll_->setValue(vScroll_->value() - notches.y() * lines * vScroll_->singleStep());
    if (notches.x() != 0)
        hScroll_->setValue(hScroll_->value() - notches.x() * lines * hScroll_->singleStep());
}

void PageView::wheelEvent(QWheelEvent *e)
{
    scrollByWheel(e);
    e->accept();
}

bool PageView::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Wheel && (watched == vScroll_ || watched == hScroll_)) {
        scrollByWheel(static_cast<QWheelEvent *>(e));
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void PageView::keyPressEvent(QKeyEvent *e)
{
    if (e->key() != Qt::Key_PageUp && e->key() != Qt::Key_PageDown) {
        QWidget::keyPressEvent(e);
        return;
    }
    const int step = e->key() == Qt::Key_PageUp ? -vScroll_->pageStep() : vScroll_->pageStep();
    vScroll_->setValue(vScroll_->value() + step);
    e->accept();
}

void PageView::resizeEvent(QResizeEvent *)
{
    if (auto *w = qobject_cast<PageWindow *>(parentWidget()))
        w->applySizeRules();
    else
        layOut();
    fitWidthIfAsked();
}

PageWindow::PageWindow(const PageDefinition &definition, QWidget *parent)
    : PageWindow(std::make_unique<PageModel>(definition), parent)
{
}

PageWindow::PageWindow(std::unique_ptr<PageModel> owned, QWidget *parent)
    : PageWindow(*owned, parent)
{
    owned_ = std::move(owned);
}

PageWindow::PageWindow(PageModel &model, QWidget *parent)
    : QMdiSubWindow(parent), model_(&model)
{
    const PageDefinition &definition = model.definition();
    // Refused before anything is built: a page that shows help needs its balloon, and every
    // page its bars and corner.
    balloonParts(*model_);
    requireWindowParts(*model_);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(definition.caption);
    setWindowIcon(QApplication::windowIcon());
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (definition.minMaxButtons)
        flags |= Qt::WindowMinMaxButtonsHint;
    setWindowFlags(flags);

    view_ = new PageView(*model_, this);
    setWidget(view_);
    // Every page shows at the one zoom chosen, this one from the start.
    ViewPreferences &preferences = ViewPreferences::instance();
    view_->setZoom(preferences.zoom());
    connect(&preferences, &ViewPreferences::zoomChanged, this, [this](double zoom) {
        view_->setZoom(zoom);
        keepBalloonInView();
    });
    connect(&preferences, &ViewPreferences::showsHelpChanged, this, [this](bool shows) {
        if (!shows)
            hideBalloon(*model_);
    });
    const Twips t = Twips::of(this);
    resize(qRound(t.toPxX(definition.windowWidth)), qRound(t.toPxY(definition.windowHeight)));

    rules_ = new FieldRules(*this);
    // The field last used on this page, to give the focus back when the page is shown again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->parentWidget() == canvas() && canvas()->fieldWidgets().contains(now)) {
            leftField_ = lastField_;
            lastField_ = now;
        }
    });
    for (QWidget *w : canvas()->fieldWidgets()) {
        if (auto *edit = qobject_cast<FieldLineEdit *>(w)) {
            connect(edit, &FieldLineEdit::focusEntered, rules_, &FieldRules::onFocus);
            connect(edit, &FieldLineEdit::focusLeft, rules_, &FieldRules::onLeave);
        } else if (auto *list = qobject_cast<FieldComboBox *>(w)) {
            connect(list, &FieldComboBox::focusEntered, rules_, &FieldRules::onFocus);
            connect(list, &FieldComboBox::focusLeft, rules_, &FieldRules::onLeave);
        }
    }
}

ViewState PageWindow::viewState() const
{
    // The part of the sheet in view, in the sheet's own twips: the bars' values and the
    // viewport are measured on screen, where the sheet is zoomed.
    const double zoom = view_->zoom();
    const Twips t = Twips::of(view_);
    const PageElement &c = model_->at(canvas()->canvasElement());
    ViewState s;
    s.hValue = view_->hScroll()->value() / zoom;
    s.vValue = view_->vScroll()->value() / zoom;
    s.windowWidth = std::min(t.fromPxX(view_->viewport()->width()) / zoom, c.width - s.hValue);
    s.windowHeight = std::min(t.fromPxY(view_->viewport()->height()) / zoom, c.height - s.vValue);
    // Asked as a field takes the keyboard: the one it came from is still the last one used.
    QWidget *left = QApplication::focusWidget() == lastField_.data() ? leftField_.data() : lastField_.data();
    int leftElement = -1;
    if (auto *field = qobject_cast<FieldLineEdit *>(left))
        leftElement = field->element();
    else if (auto *list = qobject_cast<FieldComboBox *>(left))
        leftElement = list->element();
    if (leftElement >= 0) {
        const PageElement &e = model_->at(leftElement);
        s.leftField = QRectF(e.left, e.top, e.width, e.height);
    }
    s.showsHelp = ViewPreferences::instance().showsHelp();
    return s;
}

void PageWindow::keepBalloonInView()
{
    const BalloonParts parts = balloonParts(*model_);
    if (!model_->at(parts.frame).visible || !lastField_ || !lastField_->hasFocus())
        return;
    int element = -1;
    if (auto *field = qobject_cast<FieldLineEdit *>(lastField_.data()))
        element = field->element();
    else if (auto *list = qobject_cast<FieldComboBox *>(lastField_.data()))
        element = list->element();
    // Only the help of the field being typed into is placed again; a balloon left showing for
    // an earlier field stays where that field's rules put it.
    if (element >= 0 && model_->at(element).toolTip == model_->at(parts.label).caption)
        MostraCommento(*model_, element, viewState());
}

PageWindow::~PageWindow()
{
    // The fields go before the model they are bound to.
    delete view_;
}

double PageWindow::windowWidth() const
{
    return Twips::of(this).fromPxX(width());
}

double PageWindow::windowHeight() const
{
    return Twips::of(this).fromPxY(height());
}

void PageWindow::applySizeRules()
{
    if (!view_)
        return;
    const Qt::WindowStates state = state_;
    if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        // Resizing here runs the rules again from within; the inner run finds the size right.
        const RestoredSize fix = restoredSize(windowWidth(), windowHeight());
        const Twips t = Twips::of(this);
        // A minimum height is met by the next whole pixel, never missed by rounding down.
        if (fix.width || fix.height)
            resize(fix.width ? qRound(t.toPxX(*fix.width)) : width(),
                   fix.height ? int(std::ceil(t.toPxY(*fix.height))) : height());
    }
    if (state & Qt::WindowMinimized)
        return;
    view_->layOut();
}

void PageWindow::resizeEvent(QResizeEvent *e)
{
    QMdiSubWindow::resizeEvent(e);
    applySizeRules();
}

void PageWindow::changeEvent(QEvent *e)
{
    QMdiSubWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        state_ = windowState();
        applySizeRules();
    }
}

void PageWindow::closeEvent(QCloseEvent *e)
{
    // Closing discards the page: no field rule runs on the way out (a field losing the focus
    // as the window goes would otherwise format, cap or switch pages).
    const bool wasClosing = closing_;
    closing_ = true;
    QMdiSubWindow::closeEvent(e);
    if (!e->isAccepted())
        closing_ = wasClosing;
    else if (!wasClosing)
        emit closing(this);
}


void PageWindow::settleEditedField()
{
    if (auto *edit = qobject_cast<FieldLineEdit *>(lastField_.data()))
        rules_->settleValue(edit->element());
}

void PageWindow::restoreFieldFocus()
{
    QWidget *target = lastField_;
    if (!target && !canvas()->fieldWidgets().isEmpty())
        target = canvas()->fieldWidgets().first();
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace pages
