// The page window: size rules, scroll bars and the canvas moved as one.

#include "pages/list_box_style.h"
#include "pages/page_style.h"
#include "pages/typefaces.h"
#include "pages/view_preferences.h"
#include "pages/window_factory.h"
#include "support.h"

#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QtTest>

#include <functional>
#include <optional>

using namespace pages;

class TestPageView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { support::registerProgramFonts(); }
    void barLayout_data();
    void barLayout();
    void roundingGoesToEven_data();
    void roundingGoesToEven();
    void restoredWindowTakesItsWidth_data();
    void restoredWindowTakesItsWidth();
    void minimisedWindowKeepsItsLayout();
    void maximisedWindowFollowsTheFrame();
    void barsFollowTheInnerSize_data();
    void barsFollowTheInnerSize();
    void endOfVerticalBarLeavesTheStrip_data();
    void endOfVerticalBarLeavesTheStrip();
    void smallerMaximumBringsTheValueDown();
    void canvasMovesAsOneWidget();
    void barsLookAsTheDesktopDrawsThem_data();
    void barsLookAsTheDesktopDrawsThem();
    void listBoxLooksAreKeptApart();
    void scrollSteps_data();
    void scrollSteps();
    void zoomKeepsEveryFieldOverItsBox_data();
    void zoomKeepsEveryFieldOverItsBox();
    void zoomSteps_data();
    void zoomSteps();
    void zoomHoldsForEveryPage();
    void statusBarShowsTheZoom_data();
    void statusBarShowsTheZoom();
    void fittedWidthFollowsTheWindow();
};

// Pure arithmetic, to the twip.
// clang-format off
void TestPageView::barLayout_data()
{
    QTest::addColumn<QSizeF>("inner");
    QTest::addColumn<QSizeF>("canvas");
    QTest::addColumn<bool>("hVisible");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<bool>("vVisible");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<bool>("corner");
    // The large step is what is in view, the other bar left out, less one line (300 twips).
    QTest::addColumn<int>("hLarge");
    QTest::addColumn<int>("vLarge");
    const QSizeF canvas(11220, 18455);
    QTest::newRow("width fits exactly") << QSizeF(11520, 5000) << canvas << false << 0 << true << 13755 << true << 10920 << 4700;
    QTest::newRow("one twip narrower") << QSizeF(11519, 5000) << canvas << true << 1 << true << 13755 << true << 10919 << 4400;
    QTest::newRow("height fits exactly") << QSizeF(5000, 18755) << canvas << true << 6520 << false << 0 << true << 4700 << 18155;
    QTest::newRow("both fit") << QSizeF(12000, 20000) << canvas << false << 0 << false << 0 << false << 11700 << 19700;
    QTest::newRow("half twip rounds to even") << QSizeF(11519.5, 18754.5) << canvas << true << 0 << true << 0 << true << 10920 << 18154;
    QTest::newRow("one and a half rounds to two") << QSizeF(11518.5, 18753.5) << canvas << true << 2 << true << 2 << true << 10918 << 18154;
    // Shown at 200%, the canvas is measured as drawn: twice as large, the ranges with it.
    QTest::newRow("zoomed to 200%") << QSizeF(12000, 9000) << canvas * 2 << true << 10740 << true << 28210 << true << 11400 << 8400;
}
// clang-format on

void TestPageView::barLayout()
{
    QFETCH(QSizeF, inner);
    QFETCH(QSizeF, canvas);
    const BarLayout b = layoutBars(inner.width(), inner.height(), canvas.width(), canvas.height(), 15, 15);
    QTEST(b.hVisible, "hVisible");
    if (b.hVisible)
        QTEST(int(b.hMax), "hMax");
    QTEST(b.vVisible, "vVisible");
    if (b.vVisible)
        QTEST(int(b.vMax), "vMax");
    QTEST(b.cornerVisible, "corner");
    QCOMPARE(b.hBar, QRectF(0, inner.height() - 300, inner.width() - 300, 300));
    QCOMPARE(b.vBar, QRectF(inner.width() - 300, 0, 300, inner.height() - 300));
    QCOMPARE(b.corner, QRectF(inner.width() - 300, inner.height() - 300, 300, 300));
    // One line of 20 pixels of 15 twips (a line was one pixel, the large step sixteen).
    QCOMPARE(int(b.hSmall), 300);
    QCOMPARE(int(b.vSmall), 300);
    QTEST(int(b.hLarge), "hLarge");
    QTEST(int(b.vLarge), "vLarge");
}

// clang-format off
void TestPageView::roundingGoesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("2.4") << 2.4 << 2;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("above 16 bits") << 70000.0 << 32767;
}
// clang-format on

void TestPageView::roundingGoesToEven()
{
    QFETCH(double, value);
    QTEST(int(roundHalfEven16(value)), "rounded");
}

namespace {
struct Fixture {
    QMdiArea area;
    PageWindow *page;
    explicit Fixture(QSize areaSize = QSize(1000, 700), int id = 0)
    {
        area.resize(areaSize);
        area.show();
        page = createPage(pageKinds().at(id));
        area.addSubWindow(page);
        page->show();
        support::settle();
    }
    PageView *view() const { return page->view(); }
};
} // namespace

// clang-format off
void TestPageView::restoredWindowTakesItsWidth_data()
{
    QTest::addColumn<QSize>("requested"); // pixels, at 96 dpi a pixel is 15 twips
    QTest::addColumn<QSize>("expected");
    QTest::newRow("narrow and low") << QSize(300, 200) << QSize(800, 434);
    QTest::newRow("wide and tall") << QSize(950, 600) << QSize(800, 600);
    QTest::newRow("exact minimum height") << QSize(800, 434) << QSize(800, 434);
}
// clang-format on

void TestPageView::restoredWindowTakesItsWidth()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    Fixture f;
    QCOMPARE(f.page->logicalDpiX(), 96);
    f.page->showNormal();
    f.page->resize(requested);
    support::settle();
    QCOMPARE(f.page->size(), expected);
    QCOMPARE(f.page->windowWidth(), 12000.0);
    QVERIFY(f.page->windowHeight() >= 6500);
}

void TestPageView::minimisedWindowKeepsItsLayout()
{
    Fixture f;
    f.page->showNormal();
    support::settle();
    const QRect vBar = f.view()->vScroll()->geometry();
    const int vMax = f.view()->vScroll()->maximum();
    f.page->showMinimized();
    support::settle();
    QCOMPARE(f.view()->vScroll()->geometry(), vBar);
    QCOMPARE(f.view()->vScroll()->maximum(), vMax);
}

void TestPageView::maximisedWindowFollowsTheFrame()
{
    Fixture f;
    f.page->showMaximized();
    support::settle();
    f.area.resize(1250, 900);
    support::settle();
    QCOMPARE(f.page->width(), f.area.viewport()->width());
    QVERIFY(f.view()->width() > 1200);
}

// clang-format off
void TestPageView::barsFollowTheInnerSize_data()
{
    QTest::addColumn<QSize>("inner"); // pixels of the page's inside
    QTest::addColumn<bool>("hVisible");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<bool>("vVisible");
    QTest::addColumn<bool>("corner");
    // The front canvas is 11220 twips wide: with the 300 of the other bar, 768 pixels.
    QTest::newRow("exactly wide enough") << QSize(768, 600) << false << 0 << true << true;
    QTest::newRow("one pixel short") << QSize(767, 600) << true << 15 << true << true;
    QTest::newRow("whole canvas fits") << QSize(800, 1300) << false << 0 << false << false;
}
// clang-format on

void TestPageView::barsFollowTheInnerSize()
{
    QFETCH(QSize, inner);
    Fixture f(QSize(1200, 1500));
    f.page->showMaximized();
    // Scroll away first: a bar that goes away takes its value back to 0 and the canvas with it.
    f.view()->hScroll()->setMaximum(1000);
    f.view()->hScroll()->setValue(500);
    f.view()->resize(inner);
    f.view()->layOut();
    QTEST(f.view()->hScroll()->isVisibleTo(f.view()), "hVisible");
    QTEST(f.view()->vScroll()->isVisibleTo(f.view()), "vVisible");
    QTEST(f.view()->findChild<QPushButton *>(QStringLiteral("cmdFiller"))->isVisibleTo(f.view()), "corner");
    QFETCH(bool, hVisible);
    if (hVisible) {
        QTEST(f.view()->hScroll()->maximum(), "hMax");
    } else {
        QCOMPARE(f.view()->hScroll()->value(), 0);
        QCOMPARE(f.view()->canvas()->x(), 0);
    }
    QCOMPARE(f.view()->vScroll()->singleStep(), 300);
    const int seen = inner.height() - (hVisible ? 20 : 0);
    QCOMPARE(f.view()->vScroll()->pageStep(), (seen - 20) * 15);
}

// clang-format off
void TestPageView::endOfVerticalBarLeavesTheStrip_data()
{
    QTest::addColumn<int>("innerWidth");
    QTest::newRow("horizontal bar shown") << 600;
    QTest::newRow("horizontal bar hidden") << 800;
}
// clang-format on

void TestPageView::endOfVerticalBarLeavesTheStrip()
{
    QFETCH(int, innerWidth);
    Fixture f;
    f.page->showMaximized();
    f.view()->resize(innerWidth, 500);
    f.view()->layOut();
    QScrollBar *v = f.view()->vScroll();
    v->setValue(v->maximum());
    // 300 twips are 20 pixels at 96 dpi.
    QCOMPARE(f.view()->canvas()->geometry().bottom() + 1, f.view()->height() - 20);
}

void TestPageView::smallerMaximumBringsTheValueDown()
{
    Fixture f;
    f.page->showMaximized();
    f.view()->resize(600, 400);
    f.view()->layOut();
    QScrollBar *v = f.view()->vScroll();
    v->setValue(v->maximum());
    f.view()->resize(600, 800);
    f.view()->layOut();
    QCOMPARE(v->value(), v->maximum());
    QCOMPARE(f.view()->canvas()->y(), -qRound(v->value() / 15.0));
}

void TestPageView::canvasMovesAsOneWidget()
{
    Fixture f;
    f.page->showMaximized();
    f.view()->resize(600, 400);
    f.view()->layOut();
    QWidget *field = f.view()->canvas()->fieldWidgets().first();
    const QPoint before = field->pos();
    f.view()->vScroll()->setValue(1500);
    f.view()->hScroll()->setValue(300);
    QCOMPARE(f.view()->canvas()->pos(), QPoint(-20, -100));
    QCOMPARE(field->pos(), before); // elements keep their place on the canvas
}

// clang-format off
void TestPageView::barsLookAsTheDesktopDrawsThem_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("vertical, tall") << Qt::Vertical << QSize(16, 900) << true;
    QTest::newRow("vertical, short") << Qt::Vertical << QSize(16, 120) << true;
    QTest::newRow("horizontal") << Qt::Horizontal << QSize(1200, 16) << true;
    QTest::newRow("vertical, disabled") << Qt::Vertical << QSize(16, 600) << false;
}
// clang-format on

// The pictures kept between paints show what the desktop's style draws, wherever the value puts
// the slider and whatever the bar went through before: a slider moved from the picture of
// another place, a bar at either end, a range changed under it.
void TestPageView::barsLookAsTheDesktopDrawsThem()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QSize, size);
    QFETCH(bool, enabled);
    QScrollBar ours(orientation), theirs(orientation);
    ours.setStyle(PageStyle::instance());
    for (QScrollBar *bar : {&ours, &theirs}) {
        bar->resize(size);
        bar->setEnabled(enabled);
    }
    struct Step {
        int maximum, pageStep, value;
    };
    const Step steps[] = {{1000, 500, 0}, {1000, 500, 1},    {1000, 500, 333},  {1000, 500, 1000},
                          {1000, 500, 0}, {5000, 200, 2500}, {5000, 200, 4999}, {40, 39, 20}};
    for (const Step &s : steps) {
        for (QScrollBar *bar : {&ours, &theirs}) {
            bar->setRange(0, s.maximum);
            bar->setPageStep(s.pageStep);
            bar->setValue(s.value);
        }
        const QImage a = ours.grab().toImage(), b = theirs.grab().toImage();
        QCOMPARE(a.size(), b.size());
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
            }
        // A translucent outline laid on the groove in two steps rounds a unit apart at most.
        QVERIFY2(
            worst <= 1,
            qPrintable(
                QStringLiteral("maximum %1, value %2: a pixel differs by %3").arg(s.maximum).arg(s.value).arg(worst)));
    }
}

// The pictures of the list boxes: each look, drawn after the others, is the look drawn alone.
void TestPageView::listBoxLooksAreKeptApart()
{
    auto draw = [](QStyle::State state, QSize size) {
        QStyleOptionComboBox o;
        o.rect = QRect(QPoint(0, 0), size);
        o.state = state;
        o.palette = QApplication::palette();
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        ListBoxStyle::instance()->drawComplexControl(QStyle::CC_ComboBox, &o, &p, nullptr);
        return image;
    };
    struct Look {
        QStyle::State state;
        QSize size;
    };
    const Look looks[] = {{QStyle::State_Enabled | QStyle::State_HasFocus, {40, 20}},
                          {QStyle::State_Enabled, {40, 20}},
                          {QStyle::State_None, {40, 20}},
                          {QStyle::State_Enabled, {60, 24}}};
    QVector<QImage> alone;
    for (const Look &l : looks) {
        QPixmapCache::clear();
        alone << draw(l.state, l.size);
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(looks); ++i)
            QCOMPARE(draw(looks[i].state, looks[i].size), alone.at(qsizetype(i)));
}

// clang-format off
void TestPageView::scrollSteps_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("200%") << 2.0;
}
// clang-format on

// The sheet moves as far on screen at every zoom: a line of 20 pixels for a bar's arrow, the
// desktop's three lines for a notch of the wheel, the view less a line for Page Down.
void TestPageView::scrollSteps()
{
    QFETCH(double, zoom);
    QApplication::setWheelScrollLines(3);
    Fixture f;
    f.page->showMaximized();
    f.view()->setZoom(zoom);
    f.view()->resize(600, 500);
    f.view()->layOut();
    support::settle();
    QScrollBar *v = f.view()->vScroll();
    QWidget *canvas = f.view()->canvas();
    // The bar's range follows the zoomed sheet: its whole height comes into view, no more.
    QCOMPARE(v->maximum(), qRound(18455 * zoom) + 300 - 500 * 15);

    auto movedBy = [&](const std::function<void()> &act, int from = 1500) {
        v->setValue(from);
        const int before = canvas->y();
        act();
        support::settle();
        return before - canvas->y();
    };
    QCOMPARE(movedBy([&] { v->triggerAction(QAbstractSlider::SliderSingleStepAdd); }), 20);
    QCOMPARE(movedBy([&] {
                 const QPoint at(100, 100);
                 QWheelEvent wheel(at, f.view()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                   Qt::NoModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(f.view(), &wheel);
             }),
             60);
    // 500 pixels less the horizontal bar's 20 are in view; one line of them stays.
    QCOMPARE(movedBy([&] { QTest::keyClick(f.view(), Qt::Key_PageDown); }), 480 - 20);
    QCOMPARE(movedBy([&] { v->triggerAction(QAbstractSlider::SliderPageStepSub); }, 9000), -(480 - 20));
}

// clang-format off
void TestPageView::zoomKeepsEveryFieldOverItsBox_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("zoom");
    for (double zoom : {0.5, 1.5, 2.0}) {
        QTest::addRow("front at %g%%", zoom * 100) << frontKind().index << zoom;
        QTest::addRow("back at %g%%", zoom * 100) << backKind().index << zoom;
    }
}
// clang-format on

// Every field lies where its box is drawn at the zoom, and its type grows with the sheet: a
// field placed at the real size and a drawing zoomed would part company box by box.
void TestPageView::zoomKeepsEveryFieldOverItsBox()
{
    QFETCH(int, id);
    QFETCH(double, zoom);
    Fixture f(QSize(1000, 700), id);
    f.view()->setZoom(zoom);
    support::settle();
    PageCanvas *canvas = f.view()->canvas();
    const PageModel &m = f.page->model();
    const Twips t = Twips{96, 96}.zoomed(zoom);
    const PageElement &sheet = m.at(canvas->canvasElement());
    QCOMPARE(canvas->size(), t.toPxRect(QRectF(0, 0, sheet.width, sheet.height)).size());
    QCOMPARE(canvas->font().pointSizeF(), fontFor(FontSpec{}).pointSizeF() * zoom);
    // The boxes of the sheet, as drawn at this zoom.
    QVector<QRectF> boxes;
    for (const PageElement &e : m.elements())
        if (e.parent == canvas->canvasElement() && e.kind == ElementKind::Shape)
            boxes.append(QRectF(e.left, e.top, e.width, e.height));
    int checked = 0;
    for (int i = 0; i < m.size(); ++i) {
        const PageElement &e = m.at(i);
        QWidget *w = canvas->widgetFor(i);
        if (!w || !e.isField())
            continue;
        const QRectF box(e.left, e.top, e.width, e.height);
        const QByteArray name = e.displayName().toUtf8();
        QVERIFY2(qAbs(w->x() - t.toPxX(box.left())) < 1 && qAbs(w->y() - t.toPxY(box.top())) < 1
                     && qAbs(w->width() - t.toPxX(box.width())) < 1 && qAbs(w->height() - t.toPxY(box.height())) < 1,
                 name.constData());
        QCOMPARE(w->font().pointSizeF(), fontFor(e.font).pointSizeF() * zoom);
        // Inside the smallest drawn box around it, to the pixel.
        const QRectF *around = nullptr;
        for (const QRectF &b : std::as_const(boxes))
            if (b.contains(box) && (!around || b.width() * b.height() < around->width() * around->height()))
                around = &b;
        if (around) {
            QVERIFY2(t.toPx(*around).adjusted(-1, -1, 1, 1).contains(QRectF(w->geometry())), name.constData());
            ++checked;
        }
    }
    QVERIFY(checked > 0);
}

// clang-format off
void TestPageView::zoomSteps_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("to");
    QTest::newRow("one larger") << 1.0 << 1 << 1.1;
    QTest::newRow("one smaller") << 1.0 << -1 << 0.9;
    QTest::newRow("three larger") << 1.0 << 3 << 1.5;
    QTest::newRow("stops at 200%") << 1.75 << 3 << 2.0;
    QTest::newRow("stops at 50%") << 0.67 << -2 << 0.5;
    QTest::newRow("a fitted width goes to the next step up") << 1.31 << 1 << 1.5;
    QTest::newRow("a fitted width goes to the next step down") << 1.31 << -1 << 1.25;
    QTest::newRow("next to a step is that step") << 1.249 << 1 << 1.5;
    QTest::newRow("beyond the range comes back into it") << 3.0 << -1 << 1.75;
    QTest::newRow("not a number is the real size") << qQNaN() << 1 << 1.1;
}
// clang-format on

void TestPageView::zoomSteps()
{
    QFETCH(double, from);
    QFETCH(int, steps);
    QTEST(steppedZoom(from, steps), "to");
}

// One zoom for every page: those open follow a change, one opened later starts at it, and
// Ctrl+wheel over a field changes it for all without scrolling.
void TestPageView::zoomHoldsForEveryPage()
{
    ViewPreferences &preferences = ViewPreferences::instance();
    preferences.setZoom(1.0);
    Fixture f;
    f.page->showMaximized();
    support::settle();
    QWidget *field = f.view()->canvas()->fieldWidgets().first();
    const QPoint at = field->rect().center();
    QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(field, &wheel);
    QCOMPARE(preferences.zoom(), 1.25);
    QCOMPARE(f.view()->zoom(), 1.25);
    QCOMPARE(f.view()->vScroll()->value(), 0);
    PageWindow *back = createPage(backKind());
    f.area.addSubWindow(back);
    QCOMPARE(back->view()->zoom(), 1.25);
    preferences.setZoom(0.5);
    QCOMPARE(f.view()->zoom(), 0.5);
    QCOMPARE(back->view()->zoom(), 0.5);
    preferences.setZoom(1.0);
}

namespace {

QSettings remembered()
{
    return QSettings(QStringLiteral("dichiarazione-ici"), QStringLiteral("dichiarazione-ici"));
}

// The program's window with the front on screen, started as the last run left the view: at
// `zoom`, and fitting the width when `fits` says so or, without it, as the last run left it.
struct ProgramWindow {
    QPointer<shell::MainWindow> window;
    explicit ProgramWindow(double zoom = 1.0, std::optional<bool> fits = false)
    {
        remembered().setValue(QStringLiteral("ingrandimento"), zoom);
        if (fits)
            remembered().setValue(QStringLiteral("adattaLarghezza"), *fits);
        window = shell::startUp(QStringLiteral(PROGRAM_DIR));
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the program's window never became active");
        support::settle();
    }
    ~ProgramWindow()
    {
        delete window.data();
        support::settle();
    }
    QString zoomShown() const
    {
        const auto *label = window->statusBar()->findChild<QLabel *>(QStringLiteral("zoomShown"));
        return label ? label->text() : QStringLiteral("no zoom in the status bar");
    }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    PageView *front() const { return window->pageWindow(0)->view(); }
    QWidget *field() const { return front()->canvas()->fieldWidgets().first(); }
};

} // namespace

// clang-format off
void TestPageView::statusBarShowsTheZoom_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<QString>("how");
    QTest::addColumn<double>("zoom"); // 0: the width fitted
    QTest::newRow("as started") << 1.5 << "" << 1.5;
    QTest::newRow("Ingrandisci") << 1.0 << "mnuIngrandisci" << 1.1;
    QTest::newRow("Riduci") << 1.0 << "mnuRiduci" << 0.9;
    QTest::newRow("Dimensioni reali") << 1.5 << "mnuDimensioniReali" << 1.0;
    QTest::newRow("Ctrl++") << 1.25 << "Ctrl++" << 1.5;
    QTest::newRow("Ctrl+-") << 0.67 << "Ctrl+-" << 0.5;
    QTest::newRow("Ctrl+wheel") << 1.0 << "Ctrl+wheel" << 1.25;
    QTest::newRow("Adatta alla larghezza") << 2.0 << "mnuAdattaLarghezza" << 0.0;
}
// clang-format on

// The status bar says the zoom the pages are shown at, however it was chosen.
void TestPageView::statusBarShowsTheZoom()
{
    QFETCH(double, from);
    QFETCH(QString, how);
    QFETCH(double, zoom);
    ProgramWindow w(from);
    QCOMPARE(w.zoomShown(), QStringLiteral("%1%").arg(qRound(from * 100)));
    w.field()->setFocus();
    if (how.startsWith(u"mnu")) {
        w.action(how.toLatin1().constData())->trigger();
    } else if (how == u"Ctrl+wheel") {
        const QPoint at = w.field()->rect().center();
        QWheelEvent wheel(at, w.field()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.field(), &wheel);
    } else if (!how.isEmpty()) {
        QTest::keyClick(w.field(), how.endsWith(u'+') ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
    }
    support::settle();
    if (zoom == 0) {
        zoom = w.front()->zoomToFitWidth();
        QVERIFY(zoom != from);
    }
    QCOMPARE(ViewPreferences::instance().zoom(), zoom);
    QCOMPARE(w.front()->zoom(), zoom);
    QCOMPARE(w.zoomShown(), QStringLiteral("%1%").arg(qRound(zoom * 100)));
}

// "Adatta alla larghezza" keeps the sheet's width fitted while the window changes size and the
// panel of problems opens beside the page, until another zoom is chosen; a next run starts
// fitting again.
void TestPageView::fittedWidthFollowsTheWindow()
{
    // The zoom that fits the front's width in its view as it is now, checked to be the one the
    // page and the status bar show.
    double fit = 0;
    const auto fitted = [&fit](ProgramWindow &w) {
        fit = w.front()->zoomToFitWidth();
        return w.front()->zoom() == fit && w.zoomShown() == QStringLiteral("%1%").arg(qRound(fit * 100));
    };
    {
        ProgramWindow w;
        w.window->showNormal();
        w.window->resize(1300, 700);
        support::settle();
        w.action("mnuAdattaLarghezza")->trigger();
        support::settle();
        QVERIFY(w.action("mnuAdattaLarghezza")->isChecked());
        QVERIFY(fitted(w));
        const double wide = fit;
        w.window->resize(1000, 700);
        support::settle();
        QVERIFY(fitted(w));
        const double narrow = fit;
        QVERIFY(narrow < wide);
        w.window->checksPanel()->show(); // the panel opens beside the page
        support::settle();
        QVERIFY(fitted(w));
        QVERIFY(fit < narrow);
        w.window->checksPanel()->hide();
        w.window->resize(1300, 700);
        support::settle();
        QVERIFY(fitted(w));
        QCOMPARE(fit, wide);
    }
    {
        // The next run fits the width again, whatever zoom the last one ended at.
        ProgramWindow w(2.0, std::nullopt);
        QVERIFY(w.action("mnuAdattaLarghezza")->isChecked());
        QVERIFY(fitted(w));
        // Another zoom chosen: the window's size no longer changes it.
        w.action("mnuDimensioniReali")->trigger();
        QVERIFY(!w.action("mnuAdattaLarghezza")->isChecked());
        w.window->showNormal();
        w.window->resize(1000, 700);
        support::settle();
        QCOMPARE(w.front()->zoom(), 1.0);
        QCOMPARE(w.zoomShown(), QStringLiteral("100%"));
    }
}

QTEST_MAIN(TestPageView)
#include "test_page_view.moc"
