// What the sheet shows on screen: the picture kept of each page's drawing is always the drawing
// of the model as it stands, and typing or a blinking caret repaints only the field concerned.

#include "pages/element_painter.h"
#include "pages/model_factory.h"
#include "pages/page_rules.h"
#include "pages/view_preferences.h"
#include "printing/page_printing.h"
#include "recording_surface.h"
#include "support.h"

#include <QComboBox>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QStyleOptionComboBox>
#include <QtTest>

using namespace pages;
using shell::MainWindow;

namespace {

// The canvas as it paints itself, without the fields and the balloon lying on it.
QImage shown(PageCanvas *canvas)
{
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    canvas->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// The same drawing painted straight from the model, element by element.
QImage drawn(PageCanvas *canvas, const PageModel &model)
{
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    const PageElement &c = model.at(canvas->canvasElement());
    image.fill(c.backColor ? c.backColor->resolved() : QColor(Qt::white));
    QPainter p(&image);
    for (const PageElement &e : model.elements())
        if (e.parent == canvas->canvasElement())
            paintElement(p, e, canvas->twips());
    return image;
}

// The pixels where the two differ, as a rectangle, or an empty one.
QRect difference(const QImage &a, const QImage &b)
{
    QRect diff;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x])
                diff |= QRect(x, y, 1, 1);
    }
    return diff;
}

// Collects the regions a widget is asked to paint.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *w) { w->installEventFilter(this); }
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

// A device that draws nothing and counts what it is asked to draw: each text, line, rectangle,
// shape and picture one call.
class CountingEngine : public QPaintEngine {
public:
    int calls = 0;
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++calls; }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { ++calls; }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { ++calls; }
    void drawTextItem(const QPointF &, const QTextItem &) override { ++calls; }
    void drawLines(const QLineF *, int n) override { calls += n; }
    void drawRects(const QRectF *, int n) override { calls += n; }
    void drawPath(const QPainterPath &) override { ++calls; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++calls; }
};

// Keeps every run of text it is asked to draw, with where it lands: what the painter hands the
// device whatever the clip then keeps of it.
class TextEngine : public CountingEngine {
public:
    // Told the painter's transformations, not left to the painter to turn text into shapes.
    TextEngine() { gccaps = AllFeatures; }
    struct Run {
        QString text;
        QRectF box; // from the top of its line to the bottom, as wide as its letters advance
    };
    QVector<Run> runs;
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QRectF line(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        runs.append({item.text(), state->transform().mapRect(line)});
    }
};

template<class Engine>
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    QPaintEngine *paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }
    mutable Engine engine;

private:
    QSize size_;
};
using CountingDevice = RecordingDevice<CountingEngine>;

} // namespace

class TestCanvasPainting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { support::registerProgramFonts(); }
    void init()
    {
        window = shell::startUp(QStringLiteral(PROGRAM_DIR));
        QVERIFY(QTest::qWaitForWindowActive(window));
        support::settle();
    }
    void cleanup()
    {
        ViewPreferences::instance().setZoom(1.0);
        QApplication::setPalette(QPalette());
        delete window.data();
        support::settle();
    }
    void pictureFollowsTheModel_data();
    void pictureFollowsTheModel();
    void typingRepaintsOnlyItsField_data();
    void typingRepaintsOnlyItsField();
    void everyListItemShowsWhole();
    void keptPicturesFollowTheColours_data();
    void keptPicturesFollowTheColours();
    void everyCaptionShowsWhole_data();
    void everyCaptionShowsWhole();

private:
    QPointer<MainWindow> window;
};

// clang-format off
void TestCanvasPainting::pictureFollowsTheModel_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("as loaded") << "";
    QTest::newRow("a cross shown") << "acquisto";
    QTest::newRow("a cross shown and hidden") << "acquisto, blank";
    QTest::newRow("printed") << "print";
    QTest::newRow("cleared") << "Dell";
    // Sheets of one kind share one picture of the sheet: each shows its own crosses only.
    QTest::newRow("a cross on the second sheet only") << "second sheet, acquisto";
    QTest::newRow("a cross on each sheet, one hidden again") << "second sheet, both, blank";
    // The sheet next to the one shown is drawn ahead, hidden, at the zoom of the moment; what
    // changes after that must still show.
    QTest::newRow("zoomed") << "zoom";
    QTest::newRow("zoomed, then a cross shown") << "zoom, acquisto";
}
// clang-format on

// Each step comes after the pages were painted once, so that a picture left stale shows.
void TestCanvasPainting::pictureFollowsTheModel()
{
    QFETCH(QString, step);
    for (PageWindow *p : {window->pageWindow(0), window->pageWindow(1)})
        shown(p->canvas());
    if (step.startsWith(u"zoom")) {
        ViewPreferences::instance().setZoom(1.5);
        // The sheets are drawn again once the zoom has rested a moment (a quarter of a second):
        // time passes on purpose.
        QTest::qWait(500);
        support::settle();
    }
    PageModel *sheet = &window->pageWindow(1)->model();
    if (step.startsWith(u"second sheet")) {
        window->addModel();
        support::settle();
        shown(window->pageWindow(2)->canvas());
        if (step.contains(u"both"))
            sheet->setListIndex(sheet->require(u"Combo3", 0), 2);
        sheet = &window->pageWindow(2)->model();
    }
    PageModel &back = *sheet;
    const int title = back.require(u"Combo3", 0);
    if (step.contains(u"acquisto") || step.contains(u"both"))
        back.setListIndex(title, 1);
    if (step.endsWith(u"blank"))
        back.setListIndex(title, 0);
    if (step == u"print") {
        // The front changes its crosses, its copy caption and its "EURO" while it is printed.
        PageModel &front = window->pageWindow(0)->model();
        front.setListIndex(front.require(u"Combo3"), 1);
        printing::RecordingSurface paper;
        printing::StampaPagina(window->document(), 0, paper, QStringLiteral("Copia per il Comune"));
    }
    if (step == u"Dell") {
        const support::ModalAnswers answers({QStringLiteral("Non salvare")});
        window->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    }
    support::settle();
    for (int page = 0; page < window->document().pageCount(); ++page) {
        PageWindow *p = window->pageWindow(page);
        const QRect diff = difference(shown(p->canvas()), drawn(p->canvas(), p->model()));
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("%1 differs at %2,%3 %4x%5")
                                                .arg(p->objectName())
                                                .arg(diff.x())
                                                .arg(diff.y())
                                                .arg(diff.width())
                                                .arg(diff.height())));
    }
}

// clang-format off
void TestCanvasPainting::typingRepaintsOnlyItsField_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a key typed") << "key";
    QTest::newRow("the caret blinking") << "blink";
}
// clang-format on

// The sheet under a field is repainted where the field is, and nowhere else; and repainting
// there copies the kept picture instead of drawing the sheet's elements again.
void TestCanvasPainting::typingRepaintsOnlyItsField()
{
    QFETCH(QString, how);
    PageWindow *front = window->pageWindow(0);
    QWidget *field = front->canvas()->widgetFor(front->model().require(u"Text27"));
    field->setFocus(Qt::OtherFocusReason);
    support::settle();
    PaintWatch watch(front->canvas());
    if (how == u"key") {
        support::type(field, QStringLiteral("r"));
        support::settle();
        QCOMPARE(front->model().at(front->model().require(u"Text27")).text, QStringLiteral("R"));
    } else {
        // The caret blinks as time passes: time passes on purpose, one blink on and one off.
        QTest::qWait(2 * QApplication::cursorFlashTime());
    }
    QVERIFY(!watch.painted.isEmpty());
    QVERIFY2(QRegion(field->geometry()).contains(watch.painted.boundingRect()),
             qPrintable(QStringLiteral("painted %1,%2 %3x%4 for a field at %5,%6 %7x%8")
                            .arg(watch.painted.boundingRect().x())
                            .arg(watch.painted.boundingRect().y())
                            .arg(watch.painted.boundingRect().width())
                            .arg(watch.painted.boundingRect().height())
                            .arg(field->x())
                            .arg(field->y())
                            .arg(field->width())
                            .arg(field->height())));
    CountingDevice counter(front->canvas()->size());
    front->canvas()->render(&counter, QPoint(), watch.painted, {});
    QVERIFY2(counter.engine.calls <= watch.painted.rectCount(),
             qPrintable(QStringLiteral("%1 drawing calls").arg(counter.engine.calls)));
}

// In the narrowest list box of either page, in its own type, the widest item fits the room the
// list's style leaves for the chosen text ("NO" once showed as "NC").
void TestCanvasPainting::everyListItemShowsWhole()
{
    int lists = 0;
    for (PageWindow *p : {window->pageWindow(0), window->pageWindow(1)}) {
        for (QWidget *w : p->canvas()->fieldWidgets()) {
            auto *list = qobject_cast<QComboBox *>(w);
            if (!list)
                continue;
            ++lists;
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.rect = list->rect();
            const QRect room =
                list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
            for (int i = 0; i < list->count(); ++i) {
                const int width = list->fontMetrics().horizontalAdvance(list->itemText(i));
                QVERIFY2(width <= room.width(), qPrintable(QStringLiteral("%1: '%2' is %3 pixels wide in %4")
                                                               .arg(list->objectName(), list->itemText(i))
                                                               .arg(width)
                                                               .arg(room.width())));
            }
        }
    }
    QCOMPARE(lists, 13 + 21);
}

// clang-format off
void TestCanvasPainting::keptPicturesFollowTheColours_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("a list box") << "list";
    QTest::newRow("a scroll bar") << "bar";
}
// clang-format on

// List boxes and scroll bars are copied from pictures kept by their colours: other colours (the
// desktop's changed) draw them anew, and the colours of before bring back the look of before.
void TestCanvasPainting::keptPicturesFollowTheColours()
{
    QFETCH(QString, part);
    PageWindow *front = window->pageWindow(0);
    QWidget *w = part == u"list" ? front->canvas()->widgetFor(front->model().require(u"Combo3"))
                                 : static_cast<QWidget *>(front->view()->vScroll());
    QVERIFY(w && w->isVisible());
    const QImage before = w->grab().toImage();
    QPalette other = QApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::Mid,
                                           QPalette::Dark, QPalette::Light, QPalette::Shadow})
        other.setColor(role, QColor(40, 90, 40));
    QApplication::setPalette(other);
    support::settle();
    const QImage changed = w->grab().toImage();
    QVERIFY2(changed != before, "the colours of before still shown");
    // The part's middle, where nothing but its background lies, takes the new colours.
    const QRgb middle = changed.pixel(changed.width() / 2 - 3, changed.height() / 2);
    QVERIFY2(qGreen(middle) > qRed(middle) + 20,
             qPrintable(QStringLiteral("%1 in the middle").arg(QColor(middle).name())));
    QApplication::setPalette(QPalette());
    support::settle();
    QCOMPARE(w->grab().toImage(), before);
}

// clang-format off
void TestCanvasPainting::everyCaptionShowsWhole_data()
{
    QTest::addColumn<double>("zoom");
    for (double zoom : {0.5, 1.0, 1.5, 2.0})
        QTest::addRow("%g%%", zoom * 100) << zoom;
}
// clang-format on

// Every caption of either sheet, drawn at each zoom, lies whole inside its box: each line of it
// as wide and as low as the box lets it be, so that the clip to the box takes nothing away
// ("…e Natura" once lost "Giuridica)" at 150%).
void TestCanvasPainting::everyCaptionShowsWhole()
{
    QFETCH(double, zoom);
    const Twips t = Twips{96, 96}.zoomed(zoom);
    QStringList cut;
    for (const PageKind &kind : pageKinds()) {
        const PageModel &page = freshModel(kind);
        int canvas = -1;
        for (int i = 0; i < page.size(); ++i)
            if (page.at(i).kind == ElementKind::PictureBox)
                canvas = i;
        for (const PageElement &e : page.elements()) {
            if (e.kind != ElementKind::Label || e.parent != canvas || !e.visible || e.caption.trimmed().isEmpty())
                continue;
            RecordingDevice<TextEngine> device(t.toPxRect(QRectF(0, 0, 12000, 19000)).size());
            {
                QPainter p(&device);
                paintElement(p, e, t);
            }
            const QRectF box = t.toPx(QRectF(e.left, e.top, e.width, e.height));
            QString drawn;
            for (const TextEngine::Run &run : std::as_const(device.engine.runs)) {
                drawn += run.text;
                // A pixel either side: the room a letter's advance leaves beside its ink.
                if (!box.adjusted(-1, -1, 1, 1).contains(run.box))
                    cut << QStringLiteral("%1 \"%2\": \"%3\" at %4,%5 %6x%7 in %8,%9 %10x%11")
                               .arg(e.displayName(), e.caption, run.text)
                               .arg(run.box.x(), 0, 'f', 1)
                               .arg(run.box.y(), 0, 'f', 1)
                               .arg(run.box.width(), 0, 'f', 1)
                               .arg(run.box.height(), 0, 'f', 1)
                               .arg(box.x(), 0, 'f', 1)
                               .arg(box.y(), 0, 'f', 1)
                               .arg(box.width(), 0, 'f', 1)
                               .arg(box.height(), 0, 'f', 1);
            }
            // Nor a line left undrawn because it starts below the box.
            if (QString(drawn).remove(u' ') != QString(e.caption).remove(u' '))
                cut << QStringLiteral("%1 \"%2\": only \"%3\" drawn").arg(e.displayName(), e.caption, drawn);
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

QTEST_MAIN(TestCanvasPainting)
#include "test_canvas_painting.moc"
