#include "pages/page_window.h"

#include "pages/field.h"
#include "pages/field_flow.h"
#include "pages/page_rules.h"
#include "pages/page_style.h"
#include "pages/typefaces.h"
#include "pages/value_dialog.h"
#include "pages/view_preferences.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>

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
            throw PageDefinitionError(
                QStringLiteral("%1: element %2 is a %3, not a %4")
                    .arg(page.definition().source, e.displayName(), kindName(e.kind), kindName(kind))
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
    for (QWidget *w :
         {static_cast<QWidget *>(hScroll_), static_cast<QWidget *>(vScroll_), static_cast<QWidget *>(filler_)})
        w->setFocusPolicy(Qt::NoFocus);
    hScroll_->setStyle(PageStyle::instance());
    vScroll_->setStyle(PageStyle::instance());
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
    const BarLayout b =
        layoutBars(innerWidth(), innerHeight(), c.width * zoom, c.height * zoom, t.pixelWidth(), t.pixelHeight());
    hScroll_->setGeometry(t.toPxRect(b.hBar));
    vScroll_->setGeometry(t.toPxRect(b.vBar));
    filler_->setGeometry(t.toPxRect(b.corner));
    // The bars lie over the canvas's edges: what they cover need not be seen through.
    viewport_->setGeometry(0, 0, b.vVisible ? vScroll_->x() : width(), b.hVisible ? hScroll_->y() : height());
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
{}

PageWindow::PageWindow(std::unique_ptr<PageModel> owned, QWidget *parent) : PageWindow(*owned, parent)
{
    owned_ = std::move(owned);
}

PageWindow::PageWindow(PageModel &model, QWidget *parent) : QMdiSubWindow(parent), model_(&model)
{
    const PageDefinition &definition = model.definition();
    // Refused before anything is built: a page that shows help needs its balloon, and every
    // page its bars and corner.
    balloonParts(*model_);
    requireWindowParts(*model_);
    setWindowTitle(definition.caption);
    setWindowIcon(QApplication::windowIcon());
    // A page is part of the declaration, not a document of its own: nothing on its frame
    // closes it (no close button, no system menu with its Close and Ctrl+F4).
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (definition.minMaxButtons)
        flags |= Qt::WindowMinMaxButtonsHint;
    setWindowFlags(flags);
    // Buttons to minimise and maximise bring a system menu with them: its Close goes.
    if (QMenu *menu = systemMenu()) {
        const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
        for (QAction *a : menu->actions())
            if (std::any_of(closeKeys.cbegin(), closeKeys.cend(),
                            [a](const QKeySequence &k) { return a->shortcuts().contains(k); }))
                menu->removeAction(a);
    }

    view_ = new PageView(*model_, this);
    setWidget(view_);
    // Every page shows at the one zoom chosen, this one from the start.
    ViewPreferences &preferences = ViewPreferences::instance();
    view_->setZoom(preferences.zoom());
    connect(&preferences, &ViewPreferences::zoomChanged, this, [this](double zoom) {
        view_->setZoom(zoom);
        // The field being typed into stays in view at the new size.
        if (const Field *field = fieldOf(lastField_.data()); field && lastField_->hasFocus())
            bringIntoView(field->element());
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
    connect(canvas()->flow(), &FieldFlow::focused, rules_, &FieldRules::onFocus);
    connect(canvas()->flow(), &FieldFlow::left, rules_, &FieldRules::onLeave);
    connect(canvas()->flow(), &FieldFlow::lockedKey, this, [this](int element) {
        const QString why = rulesFor(model_->definition()).lockedBecause(*model_, element);
        emit statusMessage(why.isEmpty() ? QStringLiteral("Casella bloccata: non si compila.") : why);
    });
}

namespace {

// How tall each help text is in the balloon, by type and width, for every page: each Tab places
// a balloon, and the fields' help never changes. A type installed may replace a stand-in the
// texts were measured in.
std::map<std::pair<QString, double>, QHash<QString, double>> &measuredHeights()
{
    static std::map<std::pair<QString, double>, QHash<QString, double>> measured = [] {
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { measuredHeights().clear(); });
        return std::map<std::pair<QString, double>, QHash<QString, double>>{};
    }();
    return measured;
}

} // namespace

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
    if (const Field *field = fieldOf(left)) {
        const PageElement &e = model_->at(field->element());
        s.leftField = QRectF(e.left, e.top, e.width, e.height);
    }
    // Where the keyboard goes next from the field it is in now: the next field Tab reaches.
    const QVector<QWidget *> &fields = canvas()->fieldWidgets();
    const auto at = std::find(fields.cbegin(), fields.cend(), QApplication::focusWidget());
    if (at != fields.cend()) {
        for (auto next = at + 1; next != fields.cend(); ++next) {
            QWidget *w = *next;
            if (!w->isEnabled() || w->isHidden() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            const PageElement &e = model_->at(fieldOf(w)->element());
            s.nextField = QRectF(e.left, e.top, e.width, e.height);
            break;
        }
    }
    s.showsHelp = ViewPreferences::instance().showsHelp();
    // Measured as the label is drawn: its type at the zoom, wrapped within its width.
    const PageElement &label = model_->at(balloonParts(*model_).label);
    const Twips sheet = canvas()->twips();
    const QFont font = fontFor(label.font, zoom);
    const double width = sheet.toPxX(label.width);
    s.textHeight = [heights = &measuredHeights()[{font.key(), width}], font, width, sheet](const QString &text) {
        const auto known = heights->constFind(text);
        if (known != heights->cend())
            return *known;
        const QFontMetricsF metrics(font);
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignTop, text);
        // A pixel of room below the last line, as every line has above it.
        return (*heights)[text] = sheet.fromPxY(std::ceil(needed.height()) + 1);
    };
    return s;
}

void PageWindow::bringIntoView(int element)
{
    if (!isVisible())
        return;
    // In the bars' units: the sheet's twips at the zoom it is shown at.
    const double zoom = view_->zoom();
    const PageElement &e = model_->at(element);
    const Twips t = Twips::of(view_);
    QScrollBar *v = view_->vScroll(), *h = view_->hScroll();
    // The whole field and a line of the page around it; a field larger than the view shows its
    // start.
    auto show = [](QScrollBar *bar, double start, double length, double seen, int margin) {
        if (bar->isHidden())
            return;
        const double low = start - margin, high = start + length + margin;
        int value = bar->value();
        if (high > value + seen)
            value = int(std::ceil(high - seen));
        if (low < value)
            value = int(std::floor(low));
        bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    };
    show(v, e.top * zoom, e.height * zoom, t.fromPxY(view_->viewport()->height()), v->singleStep());
    show(h, e.left * zoom, e.width * zoom, t.fromPxX(view_->viewport()->width()), h->singleStep());
}

bool PageWindow::isValueBox(int element) const
{
    return element >= 0 && rulesFor(model_->definition()).neighbour(*model_, element, Neighbour::Value) == element;
}

bool PageWindow::calculateValue(int element)
{
    if (!isValueBox(element) || !model_->at(element).enabled)
        return false;
    const PageRules &rules = rulesFor(model_->definition());
    auto boxText = [&](Neighbour n) {
        const int box = rules.neighbour(*model_, element, n);
        return box >= 0 ? model_->at(box).text : QString();
    };
    const QString characteristic = boxText(Neighbour::Characteristic);
    const std::optional<ValueBasis> basis = basisOf(characteristic);
    if (!basis && characteristic.trimmed() == u"4") {
        auto *box =
            new QMessageBox(QMessageBox::Information, QStringLiteral("Calcola valore"),
                            QStringLiteral("Il valore di un fabbricato del gruppo D senza rendita (caratteristica 4) "
                                           "è quello delle scritture contabili: va scritto nella casella."),
                            QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("valueByBooks"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return false;
    }
    // The category matters for a building only; for another kind it is not asked.
    std::optional<QString> category = cadastralCategory(boxText(Neighbour::Category));
    if (basis && *basis != ValueBasis::CadastralRent)
        category = QString();
    QPointer<QWidget> field = canvas()->widgetFor(element);
    ValueDialog dialog(basis, category, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The keyboard back in the box, the window active again, as a window manager would leave
    // them (a bare display has none).
    if (field) {
        const ProgramFocus placing;
        field->window()->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    }
    const std::optional<Valuation> value = dialog.valuation();
    if (!accepted || !value)
        return false;
    model_->setText(element, value->value);
    rules_->settleValue(element);
    return true;
}

void PageWindow::keepBalloonInView()
{
    const BalloonParts parts = balloonParts(*model_);
    if (!model_->at(parts.frame).visible || !lastField_ || !lastField_->hasFocus())
        return;
    const Field *field = fieldOf(lastField_.data());
    // Only the help of the field being typed into is placed again; a balloon left showing for
    // an earlier field stays where that field's rules put it.
    if (field && model_->at(field->element()).toolTip == model_->at(parts.label).caption)
        MostraCommento(*model_, field->element(), viewState());
}

PageWindow::~PageWindow()
{
    // No field rule runs on the way out (a field losing the focus as the window goes would
    // otherwise format, cap or switch pages); the fields go before the model they are bound to.
    closing_ = true;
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

void PageWindow::hideEvent(QHideEvent *e)
{
    // A window without a frame that fills the area when maximised never put controls in the
    // menu bar: there is nothing to take out of it, and taking it out repaints the whole bar.
    if ((windowFlags() & Qt::FramelessWindowHint)
        && style()->styleHint(QStyle::SH_Workspace_FillSpaceOnMaximize, nullptr, this))
        return;
    QMdiSubWindow::hideEvent(e);
}

void PageWindow::closeEvent(QCloseEvent *e)
{
    // Whatever asks a page to close (a frame's button, a key, the multi-document area), it
    // stays with what it holds: a page goes only when the declaration's own commands take it
    // away ("Elimina modello", "Nuovo", opening another declaration).
    e->ignore();
}

void PageWindow::settleEditedField()
{
    if (const Field *field = fieldOf(lastField_.data()))
        rules_->settleEdited(field->element());
}

void PageWindow::setReadOnly(bool readOnly)
{
    for (QWidget *w : canvas()->fieldWidgets())
        if (Field *field = fieldOf(w))
            field->setReadOnly(readOnly);
}

void PageWindow::prepareToShow(const QSize &inner)
{
    ensurePolished();
    canvas()->prepareArt(QRect(-canvas()->pos(), inner));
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
