// The page window: size rules, scroll bars and the canvas moved as one.

#include "pages/page_factory.h"
#include "support.h"

#include <QMdiArea>
#include <QtTest>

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
};

// Pure arithmetic, to the twip.
void TestPageView::barLayout_data()
{
    QTest::addColumn<QSizeF>("inner");
    QTest::addColumn<QSizeF>("canvas");
    QTest::addColumn<bool>("hVisible");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<bool>("vVisible");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<bool>("corner");
    const QSizeF canvas(11220, 18455);
    QTest::newRow("width fits exactly") << QSizeF(11520, 5000) << canvas << false << 0 << true << 13755 << true;
    QTest::newRow("one twip narrower") << QSizeF(11519, 5000) << canvas << true << 1 << true << 13755 << true;
    QTest::newRow("height fits exactly") << QSizeF(5000, 18755) << canvas << true << 6520 << false << 0 << true;
    QTest::newRow("both fit") << QSizeF(12000, 20000) << canvas << false << 0 << false << 0 << false;
    QTest::newRow("half twip rounds to even") << QSizeF(11519.5, 18754.5) << canvas << true << 0 << true << 0 << true;
    QTest::newRow("one and a half rounds to two") << QSizeF(11518.5, 18753.5) << canvas << true << 2 << true << 2 << true;
}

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
    QCOMPARE(int(b.hSmall), 15);
    QCOMPARE(int(b.vLarge), 240);
}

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

void TestPageView::roundingGoesToEven()
{
    QFETCH(double, value);
    QTEST(int(roundHalfEven16(value)), "rounded");
}

namespace {
struct Fixture {
    QMdiArea area;
    PageWindow *page;
    explicit Fixture(QSize areaSize = QSize(1000, 700), PageId id = PageId::Front)
    {
        area.resize(areaSize);
        area.show();
        page = createPage(id);
        area.addSubWindow(page);
        page->show();
        support::settle();
    }
    PageView *view() const { return page->view(); }
};
} // namespace

void TestPageView::restoredWindowTakesItsWidth_data()
{
    QTest::addColumn<QSize>("requested"); // pixels, at 96 dpi a pixel is 15 twips
    QTest::addColumn<QSize>("expected");
    QTest::newRow("narrow and low") << QSize(300, 200) << QSize(800, 434);
    QTest::newRow("wide and tall") << QSize(950, 600) << QSize(800, 600);
    QTest::newRow("exact minimum height") << QSize(800, 434) << QSize(800, 434);
}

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
    QTEST(f.view()->filler()->isVisibleTo(f.view()), "corner");
    QFETCH(bool, hVisible);
    if (hVisible) {
        QTEST(f.view()->hScroll()->maximum(), "hMax");
    } else {
        QCOMPARE(f.view()->hScroll()->value(), 0);
        QCOMPARE(f.view()->canvas()->x(), 0);
    }
    QCOMPARE(f.view()->vScroll()->singleStep(), 15);
    QCOMPARE(f.view()->vScroll()->pageStep(), 240);
}

void TestPageView::endOfVerticalBarLeavesTheStrip_data()
{
    QTest::addColumn<int>("innerWidth");
    QTest::newRow("horizontal bar shown") << 600;
    QTest::newRow("horizontal bar hidden") << 800;
}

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

QTEST_MAIN(TestPageView)
#include "test_page_view.moc"
