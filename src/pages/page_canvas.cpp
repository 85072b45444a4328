#include "pages/page_canvas.h"

#include "pages/element_painter.h"
#include "pages/field.h"
#include "pages/field_flow.h"
#include "pages/typefaces.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <list>
#include <map>
#include <utility>
#include <vector>

namespace pages {

FramePanel::FramePanel(PageModel &model, int frame, QWidget *parent) : QWidget(parent), model_(model), frame_(frame)
{
    setObjectName(model.at(frame).displayName());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A filled panel hides what lies under it: nothing beneath need be painted where it is.
    setAttribute(Qt::WA_OpaquePaintEvent, model.at(frame).backColor.has_value());
    place();
}

namespace {

// What decides an element's ink on the sheet, as drawn.
bool drawnAlike(const PageElement &a, const PageElement &b)
{
    return a.visible == b.visible && a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height
           && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.caption == b.caption && a.text == b.text
           && a.font == b.font && a.foreColor == b.foreColor && a.backColor == b.backColor && a.backStyle == b.backStyle
           && a.borderColor == b.borderColor && a.borderWidth == b.borderWidth && a.alignment == b.alignment
           && a.bordered == b.bordered && a.listIndex == b.listIndex && a.items == b.items && a.enabled == b.enabled;
}

} // namespace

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
    const QRectF r = sheetTwips(this).toPx(QRectF(f.left, f.top, f.width, f.height));
    // Its size from its own width and height, wherever it lies: one balloon, one picture.
    setGeometry(QRect(QPoint(qRound(r.x()), qRound(r.y())), QSize(qRound(r.width()), qRound(r.height()))));
    setVisible(f.visible);
    update();
}

namespace {

// Pictures of filled frames (the help balloon) as drawn, for every page. A Tab shows the balloon
// of the field it reaches, and drawing a long help text costs more than the rest of the Tab;
// clerks reach the same fields declaration after declaration. Kept most recent first, within a
// budget of memory.
class FramePictures {
public:
    struct Key {
        Twips twips;
        QSize pixels;
        qreal ratio = 1;
        qint64 palette = 0;
        QVector<PageElement> drawn; // the frame, at the origin, then what it contains
    };

    static FramePictures &instance()
    {
        static FramePictures pictures = [] {
            // A type installed may replace one the pictures were drawn with.
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { instance().clear(); });
            return FramePictures();
        }();
        return pictures;
    }

    const QPixmap *find(const Key &key)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!same(it->key, key))
                continue;
            entries_.splice(entries_.begin(), entries_, it);
            return &entries_.front().pixmap;
        }
        return nullptr;
    }

    const QPixmap &add(Key key, QPixmap pixmap)
    {
        bytes_ += bytesOf(pixmap);
        entries_.push_front({std::move(key), std::move(pixmap)});
        while (bytes_ > kBudget && entries_.size() > 1) {
            bytes_ -= bytesOf(entries_.back().pixmap);
            entries_.pop_back();
        }
        return entries_.front().pixmap;
    }

    void clear()
    {
        entries_.clear();
        bytes_ = 0;
    }

private:
    static constexpr qint64 kBudget = 8 * 1024 * 1024;
    struct Entry {
        Key key;
        QPixmap pixmap;
    };

    static qint64 bytesOf(const QPixmap &p) { return qint64(p.width()) * p.height() * 4; }
    static bool same(const Key &a, const Key &b)
    {
        return a.pixels == b.pixels && a.ratio == b.ratio && a.twips.dpiX == b.twips.dpiX
               && a.twips.dpiY == b.twips.dpiY && a.twips.zoom == b.twips.zoom && a.palette == b.palette
               && a.drawn.size() == b.drawn.size()
               && std::equal(a.drawn.cbegin(), a.drawn.cend(), b.drawn.cbegin(), drawnAlike);
    }

    std::list<Entry> entries_;
    qint64 bytes_ = 0;
};

} // namespace

void FramePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const PageElement &f = model_.at(frame_);
    const Twips t = sheetTwips(this);
    const auto draw = [this, &f, &t](QPainter &on) {
        if (f.backColor)
            on.fillRect(rect(), f.backColor->resolved());
        for (int i = frame_ + 1; i < model_.size(); ++i) {
            const PageElement &e = model_.at(i);
            if (e.parent != frame_)
                break;
            paintElement(on, e, t);
        }
    };
    // A frame that shows through is drawn over what lies under it, each time.
    if (!f.backColor) {
        draw(p);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    FramePictures::Key key{t, size(), ratio, QApplication::palette().cacheKey(), {f}};
    key.drawn.front().left = key.drawn.front().top = 0;
    for (int i = frame_ + 1; i < model_.size() && model_.at(i).parent == frame_; ++i)
        key.drawn.append(model_.at(i));
    FramePictures &pictures = FramePictures::instance();
    const QPixmap *picture = pictures.find(key);
    if (!picture) {
        QPixmap drawn((QSizeF(size()) * ratio).toSize());
        drawn.setDevicePixelRatio(ratio);
        QPainter on(&drawn);
        draw(on);
        on.end();
        picture = &pictures.add(std::move(key), std::move(drawn));
    }
    p.drawPixmap(0, 0, *picture);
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

    flow_ = new FieldFlow(model, this);
    QVector<int> others;
    for (int i = 0; i < model.size(); ++i) {
        const PageElement &e = model.at(i);
        if (e.isField()) {
            Field *field = createField(model, i, *flow_, this);
            fields_.insert(i, field);
            placeWidget(i);
            if (e.field.order < 0)
                others.append(i);
        } else if (e.kind == ElementKind::Frame) {
            frames_.insert(i, new FramePanel(model, i, this));
        }
    }
    for (int i : model.keyboardOrder())
        ordered_.append(widgetFor(i));
    for (int i : others) {
        // Boxes outside the keyboard order can still be clicked into.
        widgetFor(i)->setFocusPolicy(Qt::ClickFocus);
        ordered_.append(widgetFor(i));
    }
    for (int k = 1; k < ordered_.size(); ++k)
        QWidget::setTabOrder(ordered_[k - 1], ordered_[k]);
    // The balloon lies over the fields.
    for (FramePanel *f : std::as_const(frames_))
        f->raise();
    connect(&model, &PageModel::changed, this, &PageCanvas::onChanged);
    connect(flow_, &FieldFlow::moved, this, [this] {
        for (int frame : std::exchange(unplaced_, {}))
            frames_.value(frame)->place();
    });
    // A type installed meanwhile may replace a stand-in the picture was drawn with.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &PageCanvas::redrawAll);
}

void PageCanvas::placeWidget(int element)
{
    const PageElement &e = model_.at(element);
    widgetFor(element)->setGeometry(twips().toPxRect(QRectF(e.left, e.top, e.width, e.height)));
}

void PageCanvas::onChanged(int element, Property what)
{
    if (FramePanel *f = frames_.value(element)) {
        // The balloon the field left goes, and the one of the field arriving comes, in one move:
        // placed once as the move ends, it moves on screen and is never hidden and shown again.
        if (flow_->moving())
            unplaced_.insert(element);
        else
            f->place();
        return;
    }
    const PageElement &e = model_.at(element);
    if (e.parent != canvas_ && frames_.contains(e.parent)) {
        if (!unplaced_.contains(e.parent))
            frames_.value(e.parent)->update();
        return;
    }
    // Each change goes to its own field only, not to every field of the page.
    if (Field *field = fields_.value(element)) {
        field->sync(what);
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
    if (reference_) {
        if (element == canvas_ || what == Property::Geometry) {
            findDifferences();
        } else if (drawnHere(element)) {
            // A difference that went may have covered others: they are found again.
            if (drawnAlike(e, reference_->at(element)))
                findDifferences();
            else
                differs_ += area | pixelsOf(reference_->at(element));
        }
    }
    update(area);
}

QRect PageCanvas::pixelsOf(const PageElement &e, const Twips &t) const
{
    const QRectF box = e.kind == ElementKind::Line ? QRectF(QPointF(e.x1, e.y1), QPointF(e.x2, e.y2)).normalized()
                                                   : QRectF(e.left, e.top, e.width, e.height);
    // A pen half a pixel wide either side, and rounding, reach one pixel beyond.
    const int pen = e.kind == ElementKind::Shape ? borderPixels(e, zoom_) : linePixels(zoom_);
    return t.toPx(box).toAlignedRect().adjusted(-pen - 1, -pen - 1, pen + 1, pen + 1);
}

void PageCanvas::renderArt(const QRegion &area)
{
    QPainter p(&art_);
    paintOwn(p, area);
    stale_ -= area;
}

void PageCanvas::paintOwn(QPainter &p, const QRegion &area)
{
    p.save();
    p.setClipRegion(area);
    const PageElement &c = model_.at(canvas_);
    const QRect bounds = area.boundingRect();
    p.fillRect(bounds, c.backColor ? c.backColor->resolved() : QColor(Qt::white));
    const Twips t = twips();
    for (const PageElement &e : model_.elements())
        if (e.parent == canvas_ && pixelsOf(e, t).intersects(bounds))
            paintElement(p, e, t);
    p.restore();
}

namespace {

struct SharedKey {
    const PageModel *reference;
    int width, height;
    qreal ratio;
    auto operator<=>(const SharedKey &) const = default;
};

} // namespace

void PageCanvas::shareArtOf(const PageModel *reference)
{
    reference_ = reference && reference->size() == model_.size() ? reference : nullptr;
    shared_.reset();
    findDifferences();
    update();
}

bool PageCanvas::drawnHere(int element) const
{
    return model_.at(element).parent == canvas_ && !fields_.contains(element) && !frames_.contains(element);
}

void PageCanvas::findDifferences()
{
    differs_ = QRegion();
    if (!reference_)
        return;
    if (!drawnAlike(model_.at(canvas_), reference_->at(canvas_))) {
        differs_ = rect();
        return;
    }
    const Twips t = twips();
    for (int i = 0; i < model_.size(); ++i)
        if (drawnHere(i) && !drawnAlike(model_.at(i), reference_->at(i)))
            differs_ += pixelsOf(model_.at(i), t) | pixelsOf(reference_->at(i), t);
}

void PageCanvas::takeSharedArt(const QSize &pixels, qreal ratio)
{
    static std::map<SharedKey, std::weak_ptr<SharedArt>> store;
    std::erase_if(store, [](const auto &entry) { return entry.second.expired(); });
    const SharedKey key{reference_, pixels.width(), pixels.height(), ratio};
    std::shared_ptr<SharedArt> art = store[key].lock();
    if (!art) {
        art = std::make_shared<SharedArt>();
        art->pixmap = QPixmap(pixels);
        art->pixmap.setDevicePixelRatio(ratio);
        art->stale = rect();
        store[key] = art;
    }
    shared_ = std::move(art);
}

namespace {

// The canvases holding a picture of their sheet, the one painted last first. Two: going back
// and forth between the front and a back sheet, the common walk, redraws nothing.
constexpr int kCanvasesWithArt = 2;
std::vector<QPointer<PageCanvas>> &artHolders()
{
    static std::vector<QPointer<PageCanvas>> holders;
    return holders;
}

} // namespace

void PageCanvas::keepArt()
{
    std::vector<QPointer<PageCanvas>> &holders = artHolders();
    std::erase_if(holders, [this](const QPointer<PageCanvas> &c) { return !c || c == this; });
    holders.insert(holders.begin(), this);
    // Past the limit, the pictures of canvases not on screen go; one shown keeps its own.
    for (size_t i = kCanvasesWithArt; i < holders.size();) {
        if (!holders[i]->isVisible()) {
            holders[i]->dropArt();
            holders.erase(holders.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void PageCanvas::dropArt()
{
    art_ = QPixmap();
    stale_ = rect();
}

bool PageCanvas::drawsOverSharedArt() const
{
    // Drawn of its own only where it differs: past a quarter of the sheet, a picture of its own
    // is cheaper than drawing those parts at every paint.
    const QRect extent = differs_.boundingRect();
    return reference_ && qint64(extent.width()) * extent.height() * 4 <= qint64(width()) * height();
}

const QPixmap &PageCanvas::artOver(const QRegion &area)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (drawsOverSharedArt()) {
        if (!art_.isNull())
            dropArt();
        if (!shared_ || shared_->pixmap.size() != pixels || shared_->pixmap.devicePixelRatio() != ratio)
            takeSharedArt(pixels, ratio);
        if (const QRegion due = shared_->stale & area; !due.isEmpty()) {
            // The reference's own drawing, as this canvas would draw it.
            QPainter art(&shared_->pixmap);
            art.setClipRegion(due);
            const QRect bounds = due.boundingRect();
            const PageElement &c = reference_->at(canvas_);
            art.fillRect(bounds, c.backColor ? c.backColor->resolved() : QColor(Qt::white));
            const Twips t = twips();
            for (const PageElement &e : reference_->elements())
                if (e.parent == canvas_ && pixelsOf(e, t).intersects(bounds))
                    paintElement(art, e, t);
            shared_->stale -= due;
        }
        return shared_->pixmap;
    }
    if (art_.size() != pixels || art_.devicePixelRatio() != ratio) {
        art_ = QPixmap(pixels);
        art_.setDevicePixelRatio(ratio);
        stale_ = rect();
    }
    keepArt();
    // Only what is asked for is drawn: what is to be shown now, or what is prepared ahead of
    // its showing; the rest of the sheet waits.
    if (const QRegion due = stale_ & area; !due.isEmpty())
        renderArt(due);
    return art_;
}

void PageCanvas::prepareArt(const QRect &area)
{
    if (const QRect due = area & rect(); !due.isEmpty())
        artOver(due);
}

void PageCanvas::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    const bool over = drawsOverSharedArt();
    const QPixmap &art = artOver(event->region());
    QPainter p(this);
    for (const QRect &r : event->region())
        p.drawPixmap(r.topLeft(), art, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect());
    if (over)
        if (const QRegion own = differs_ & event->region(); !own.isEmpty())
            paintOwn(p, own);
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
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const PageElement &e = model_.at(it.key());
        // A field in the default type takes it, zoomed, from the sheet.
        if (e.font != FontSpec{})
            it.value()->widget()->setFont(fontFor(e.font, zoom_));
        placeWidget(it.key());
    }
    for (FramePanel *f : std::as_const(frames_))
        f->place();
    redrawAll();
}

void PageCanvas::redrawAll()
{
    stale_ = rect();
    if (shared_)
        shared_->stale = rect();
    findDifferences();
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
