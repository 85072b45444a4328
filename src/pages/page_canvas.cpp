#include "pages/page_canvas.h"

#include "pages/element_painter.h"
#include "pages/field_widgets.h"
#include "pages/typefaces.h"

#include <QGuiApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

namespace pages {

FramePanel::FramePanel(PageModel &model, int frame, QWidget *parent)
    : QWidget(parent), model_(model), frame_(frame)
{
    setObjectName(model.at(frame).displayName());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A filled panel hides what lies under it: nothing beneath need be painted where it is.
    setAttribute(Qt::WA_OpaquePaintEvent, model.at(frame).backColor.has_value());
    place();
}

namespace {
Twips sheetTwips(const QWidget *onCanvas)
{
    if (const auto *canvas = qobject_cast<const PageCanvas *>(onCanvas->parentWidget()))
        return canvas->twips();
    return Twips::of(onCanvas);
}
} // namespace

double zoomOf(const QWidget *onCanvas)
{
    const auto *canvas = onCanvas ? qobject_cast<const PageCanvas *>(onCanvas->parentWidget()) : nullptr;
    return canvas ? canvas->zoom() : 1.0;
}

void FramePanel::place()
{
    const PageElement &f = model_.at(frame_);
    const Twips t = sheetTwips(this);
    setGeometry(t.toPxRect(QRectF(f.left, f.top, f.width, f.height)));
    setVisible(f.visible);
    update();
}

void FramePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const PageElement &f = model_.at(frame_);
    if (f.backColor)
        p.fillRect(rect(), f.backColor->resolved());
    const Twips t = sheetTwips(this);
    for (int i = frame_ + 1; i < model_.size(); ++i) {
        const PageElement &e = model_.at(i);
        if (e.parent != frame_)
            break;
        paintElement(p, e, t);
    }
}

PageCanvas::PageCanvas(PageModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    for (int i = 0; i < model.size(); ++i)
        if (model.at(i).kind == ElementKind::PictureBox)
            canvas_ = i;
    const PageElement &c = model.at(canvas_);
    setObjectName(c.name);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const Twips t = twips();
    resize(t.toPxRect(QRectF(0, 0, c.width, c.height)).size());
    // The fields' default type, handed down to every field created on the sheet.
    setFont(fontFor(FontSpec{}));

    QVector<int> others;
    for (int i = 0; i < model.size(); ++i) {
        const PageElement &e = model.at(i);
        if (e.kind == ElementKind::TextBox) {
            auto *edit = new FieldLineEdit(model, i, this);
            edit->installEventFilter(this);
            widgets_.insert(i, edit);
        }
        else if (e.kind == ElementKind::ComboBox)
            widgets_.insert(i, new FieldComboBox(model, i, this));
        else if (e.kind == ElementKind::Frame)
            frames_.insert(i, new FramePanel(model, i, this));
        else
            continue;
        if (e.isField()) {
            placeWidget(i);
            if (e.field.order < 0)
                others.append(i);
        }
    }
    for (int i : model.keyboardOrder())
        ordered_.append(widgets_.value(i));
    for (int i : others) {
        // Boxes outside the keyboard order can still be clicked into.
        widgets_.value(i)->setFocusPolicy(Qt::ClickFocus);
        ordered_.append(widgets_.value(i));
    }
    for (int k = 1; k < ordered_.size(); ++k)
        QWidget::setTabOrder(ordered_[k - 1], ordered_[k]);
    // The balloon lies over the fields.
    for (FramePanel *f : std::as_const(frames_))
        f->raise();
    connect(&model, &PageModel::changed, this, &PageCanvas::onChanged);
    // A type installed meanwhile may replace a stand-in the picture was drawn with.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &PageCanvas::redrawAll);
}

void PageCanvas::placeWidget(int element)
{
    const PageElement &e = model_.at(element);
    widgets_.value(element)->setGeometry(twips().toPxRect(QRectF(e.left, e.top, e.width, e.height)));
}

void PageCanvas::onChanged(int element, Property what)
{
    if (FramePanel *f = frames_.value(element)) {
        f->place();
        return;
    }
    const PageElement &e = model_.at(element);
    if (e.parent != canvas_ && frames_.contains(e.parent)) {
        frames_.value(e.parent)->update();
        return;
    }
    // Each change goes to its own field only, not to every field of the page.
    if (QWidget *w = widgets_.value(element)) {
        if (auto *edit = qobject_cast<FieldLineEdit *>(w))
            edit->sync(what);
        else if (auto *list = qobject_cast<FieldComboBox *>(w))
            list->sync(what);
        if (what == Property::Geometry)
            placeWidget(element);
        return;
    }
    // A field's text, a pick and an enabled state are shown by the fields, not drawn here.
    if (what == Property::Text || what == Property::ListIndex || what == Property::Enabled)
        return;
    if (element != canvas_ && e.parent != canvas_)
        return;
    // After a move the element's old place is not known: the whole sheet is drawn again.
    const QRect area = element == canvas_ || what == Property::Geometry ? rect() : pixelsOf(e);
    stale_ += area;
    update(area);
}

QRect PageCanvas::pixelsOf(const PageElement &e) const
{
    const Twips t = twips();
    const QRectF box = e.kind == ElementKind::Line
                           ? QRectF(QPointF(e.x1, e.y1), QPointF(e.x2, e.y2)).normalized()
                           : QRectF(e.left, e.top, e.width, e.height);
    // A pen half a pixel wide either side, and rounding, reach one pixel beyond.
    const int pen = e.kind == ElementKind::Shape ? borderPixels(e, zoom_) : linePixels(zoom_);
    return t.toPx(box).toAlignedRect().adjusted(-pen - 1, -pen - 1, pen + 1, pen + 1);
}

void PageCanvas::renderArt(const QRegion &area)
{
    QPainter p(&art_);
    p.setClipRegion(area);
    const PageElement &c = model_.at(canvas_);
    const QRect bounds = area.boundingRect();
    p.fillRect(bounds, c.backColor ? c.backColor->resolved() : QColor(Qt::white));
    const Twips t = twips();
    for (const PageElement &e : model_.elements())
        if (e.parent == canvas_ && pixelsOf(e).intersects(bounds))
            paintElement(p, e, t);
    stale_ -= area;
}

void PageCanvas::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (art_.size() != pixels || art_.devicePixelRatio() != ratio) {
        art_ = QPixmap(pixels);
        art_.setDevicePixelRatio(ratio);
        stale_ = rect();
    }
    // Only what is to be shown now is drawn: the rest of the sheet waits until it is scrolled
    // into view.
    if (const QRegion due = stale_ & event->region(); !due.isEmpty())
        renderArt(due);
    QPainter p(this);
    for (const QRect &r : event->region())
        p.drawPixmap(r.topLeft(), art_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect());
}

} // namespace pages

namespace pages {

void PageCanvas::setZoom(double zoom)
{
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    const PageElement &c = model_.at(canvas_);
    const Twips t = twips();
    resize(t.toPxRect(QRectF(0, 0, c.width, c.height)).size());
    setFont(fontFor(FontSpec{}, zoom_));
    for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it) {
        const PageElement &e = model_.at(it.key());
        // A field in the default type takes it, zoomed, from the sheet.
        if (e.font != FontSpec{})
            it.value()->setFont(fontFor(e.font, zoom_));
        placeWidget(it.key());
    }
    for (FramePanel *f : std::as_const(frames_))
        f->place();
    redrawAll();
}

bool PageCanvas::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return QWidget::eventFilter(watched, event);
    auto *field = static_cast<QWidget *>(watched);
    // A context menu opened over the field leaves it the one being typed into.
    if (type == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
        return false;
    const QPalette sheet = palette();
    QPalette pal = field->palette();
    QColor base = sheet.color(QPalette::Base);
    if (type == QEvent::FocusIn) {
        const QColor mark = sheet.color(QPalette::Highlight);
        // A quarter of the highlight over the field's own background: light enough that the
        // text stays as readable as ever.
        base = QColor::fromRgbF(base.redF() * 0.75f + mark.redF() * 0.25f,
                                base.greenF() * 0.75f + mark.greenF() * 0.25f,
                                base.blueF() * 0.75f + mark.blueF() * 0.25f);
    }
    pal.setColor(QPalette::Base, base);
    field->setPalette(pal);
    return false;
}

void PageCanvas::redrawAll()
{
    stale_ = rect();
    update();
}

bool PageCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        redrawAll();
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const Twips t = twips();
    const QPointF at(t.fromPxX(help->pos().x()), t.fromPxY(help->pos().y()));
    for (int i = model_.size() - 1; i >= 0; --i) {
        const PageElement &e = model_.at(i);
        if (e.parent != canvas_ || e.kind != ElementKind::Label || e.toolTip.isEmpty() || !e.visible)
            continue;
        const QRectF box(e.left, e.top, e.width, e.height);
        if (box.contains(at)) {
            QToolTip::showText(help->globalPos(), e.toolTip, this, t.toPxRect(box));
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

} // namespace pages
