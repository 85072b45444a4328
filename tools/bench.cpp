// Times what a clerk feels, the program against a minimal Qt program doing the same thing, in
// one run: idle CPU with the caret blinking, CPU and latency of a typed key, Tab, a scroll step,
// a page switch, a walk through the back sheets of ten models (these also with the pages zoomed
// to 150%), start-up to the first painted page, a six-copy print run to PDF and the export
// of the six copies into one PDF file, these two against the same primitives drawn raw; and the
// archive of declarations, on a generated archive of 100,000. Prints each figure, its baseline,
// the ratio and a verdict per goal. Usage: bench [--rounds N] [--archivio | --vista | --avvio]
// (--archivio: the archive's rows alone; --vista: the page on screen alone; --avvio: the start-up
// rows and --version alone); make bench builds and runs it; it needs a display or
// QT_QPA_PLATFORM=offscreen).

#include "archive/archive.h"
#include "archive/search_text.h"
#include "declaration/declaration.h"
#include "declaration/declaration_file.h"
#include "declaration/document.h"
#include "pages/model_factory.h"
#include "pages/typefaces.h"
#include "pages/view_preferences.h"
#include "printing/painter_surface.h"
#include "printing/pdf_export.h"
#include "printing/print_run.h"
#include "shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <fcntl.h>
#include <spawn.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "postgres_server.h"

#include <xcb/xcb.h>

namespace {

// CPU time of the whole process, in milliseconds.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Lets everything queued run: posted events, the repaint they ask for, and its flush.
// What the program's event loop would have done by now. The bench runs no event loop of its
// own, and processEvents() leaves the objects given to deleteLater(): the windows of the pages
// a "Nuovo" retired would pile up under the window, thousands of widgets a walk, and any
// search of the window's children would cost more with every round.
void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Maximised: without a window manager (a bare virtual display) nothing else makes the window
// cover the screen, as the program's own window does.
void fillScreen(QWidget *w)
{
    if (w->screen())
        w->setGeometry(w->screen()->availableGeometry());
}

// Brings a window to the front and waits until it has the keyboard.
void activate(QWidget *w)
{
    w->activateWindow();
    QElapsedTimer t;
    t.start();
    while (!w->isActiveWindow() && t.elapsed() < 3000)
        runFor(10);
    drain();
}

void sendKey(QWidget *to, Qt::Key key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &release);
}

// One side of a comparison: the program, or the minimal program doing the same.
struct Side {
    std::function<void()> show;       // brings its window up, focus in its field
    std::function<QWidget *()> field; // where keys go
    std::function<void()> tab;        // one Tab
    std::function<void(int)> scroll;  // scrolls by so many pixels, down or (negative) up
    std::function<void()> switchPage; // to the other page and back counts as two
};

struct Figure {
    QString what;
    double program = 0, baseline = 0;
    QString unit;
    double goal = 0;      // the largest ratio allowed, or 0 for none
    double absolute = -1; // a largest value allowed for the program's figure, or -1
};

QVector<Figure> figures;

// The keys a clerk types: a letter, then Backspace, so the field never fills up.
struct KeyTimes {
    double cpuPerKey = 0, medianLatency = 0, maxLatency = 0;
};

KeyTimes typeKeys(QWidget *field, int keys)
{
    std::vector<double> latency;
    QElapsedTimer wall;
    const double start = cpuMs();
    for (int i = 0; i < keys; ++i) {
        wall.start();
        if (i % 2 == 0)
            sendKey(field, Qt::Key_A, QStringLiteral("a"));
        else
            sendKey(field, Qt::Key_Backspace);
        drain();
        latency.push_back(wall.nsecsElapsed() / 1e6);
    }
    return {(cpuMs() - start) / keys, median(latency), *std::max_element(latency.begin(), latency.end())};
}

double cpuPer(int times, const std::function<void(int)> &step)
{
    const double start = cpuMs();
    for (int i = 0; i < times; ++i) {
        step(i);
        drain();
    }
    return (cpuMs() - start) / times;
}

double idleCpu(int ms)
{
    drain();
    const double start = cpuMs();
    runFor(ms);
    return cpuMs() - start;
}

// ---- The minimal programs -------------------------------------------------------------------

class Minimal {
public:
    Minimal()
    {
        // A maximised main window with one line edit.
        single_.setCentralWidget(new QLineEdit);
        // The same with a page of line edits to tab through.
        auto *grid = new QWidget;
        auto *layout = new QGridLayout(grid);
        for (int i = 0; i < 60; ++i)
            layout->addWidget(new QLineEdit, i / 4, i % 4);
        many_.setCentralWidget(grid);
        // A scroll area over a sheet as large as the page, with one line edit on it.
        auto *sheet = new QWidget;
        sheet->setFixedSize(748, 1230);
        sheet->setAutoFillBackground(true);
        new QLineEdit(sheet);
        scroll_.setWidget(sheet);
        // A multi-document frame with two pages.
        auto *area = new QMdiArea;
        for (QMdiSubWindow *&w : pages_) {
            w = area->addSubWindow(new QLineEdit);
            w->hide();
        }
        mdi_.setCentralWidget(area);
    }

    Side side()
    {
        return {[this] { showOnly(&single_); }, [this] { return single_.centralWidget(); },
                [this] {
                    QWidget *at = QApplication::focusWidget();
                    sendKey(at ? at : many_.centralWidget()->findChild<QLineEdit *>(), Qt::Key_Tab);
                },
                [this](int pixels) {
                    QScrollBar *v = scroll_.verticalScrollBar();
                    v->setValue(v->value() + pixels);
                },
                [this] {
                    QMdiSubWindow *show = pages_[shown_ ^ 1], *hide = pages_[shown_];
                    show->show();
                    show->showMaximized();
                    show->mdiArea()->setActiveSubWindow(show);
                    hide->hide();
                    shown_ ^= 1;
                }};
    }

    void showForTab() { showOnly(&many_); }
    void showForScroll() { showOnly(&scroll_); }
    void showForSwitch()
    {
        showOnly(&mdi_);
        pages_[0]->showMaximized();
        shown_ = 0;
    }
    void hideAll()
    {
        for (QWidget *w : {static_cast<QWidget *>(&single_), static_cast<QWidget *>(&many_),
                           static_cast<QWidget *>(&scroll_), static_cast<QWidget *>(&mdi_)})
            w->hide();
    }

private:
    void showOnly(QWidget *w)
    {
        hideAll();
        w->showMaximized();
        fillScreen(w);
        activate(w);
        if (auto *edit = w->findChild<QLineEdit *>())
            edit->setFocus();
        drain();
    }

    QMainWindow single_, many_, mdi_;
    QScrollArea scroll_;
    QMdiSubWindow *pages_[2] = {nullptr, nullptr};
    int shown_ = 0;
};

// ---- Printing ---------------------------------------------------------------------------

// The program's own path to PDF: each copy a document of its own, drawn by the page printing on
// the painter surface over a PDF printer, as on a print queue.
class PdfJob : public printing::PrintJob {
public:
    explicit PdfJob(const QString &path) : printer_(QPrinter::HighResolution)
    {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(path);
    }
    printing::PrintSurface *begin() override
    {
        if (!painter_.begin(&printer_))
            return nullptr;
        const QSizeF paper = printer_.pageLayout().fullRect(QPageLayout::Point).size() * 20.0;
        surface_ =
            std::make_unique<printing::PainterSurface>(painter_, paper, QSizeF(printer_.width(), printer_.height()));
        return surface_.get();
    }
    bool finish() override
    {
        surface_.reset();
        return painter_.end();
    }
    QString error() const override { return QStringLiteral("PDF"); }

private:
    QPrinter printer_;
    QPainter painter_;
    std::unique_ptr<printing::PainterSurface> surface_;
};

class PdfJobs : public printing::PrintJobFactory {
public:
    explicit PdfJobs(QString dir) : dir_(std::move(dir)) {}
    std::unique_ptr<printing::PrintJob> create(const QString &) override
    {
        return std::make_unique<PdfJob>(QStringLiteral("%1/job%2.pdf").arg(dir_).arg(++n_));
    }

private:
    QString dir_;
    int n_ = 0;
};

// What one copy draws, in device dots, with each text's font resolved beforehand: what a
// program drawing the same sheet straight with QPainter would do.
struct Primitive {
    enum Kind { Line, Outline, Fill, Text } kind = Line;
    QLineF line;
    QRectF rect;
    QColor colour;
    int width = 1;
    int font = -1;
    QString text;

    static Primitive shape(Kind kind, QLineF line, QRectF rect, QColor colour, int width)
    {
        Primitive p;
        p.kind = kind;
        p.line = line;
        p.rect = rect;
        p.colour = colour;
        p.width = width;
        return p;
    }
};

struct Copy {
    std::vector<Primitive> drawn;
    std::vector<QFont> fonts;
};

// A surface that writes down what the painter surface would draw, mapped the same way.
class Capture : public printing::PrintSurface {
public:
    Capture(Copy &copy, QPaintDevice &device, QSizeF paper, QSizeF printable)
        : copy_(copy), device_(device), paper_(paper), printable_(printable)
    {
        initScale(printable.width() * 1440.0 / device.logicalDpiX(),
                  printable.height() * 1440.0 / device.logicalDpiY());
    }
    QSizeF paperSize() const override { return paper_; }
    void line(double x1, double y1, double x2, double y2) override
    {
        copy_.drawn.push_back(
            Primitive::shape(Primitive::Line, QLineF(map(x1, y1), map(x2, y2)), {}, foreColor(), lineWidth()));
    }
    void rectangle(double x, double y, double w, double h) override
    {
        copy_.drawn.push_back(Primitive::shape(Primitive::Outline, {},
                                               QRectF(map(x, y), map(x + w, y + h)).normalized(), foreColor(),
                                               lineWidth()));
    }
    void filledRectangle(double x, double y, double w, double h, const QColor &c) override
    {
        copy_.drawn.push_back(
            Primitive::shape(Primitive::Fill, {}, QRectF(map(x, y), map(x + w, y + h)).normalized(), c, lineWidth()));
    }
    double textWidth(const QString &text) const override
    {
        return QFontMetricsF(deviceFont(), &device_).horizontalAdvance(text) * scaleWidth() / printable_.width();
    }
    double textHeight(const QString &) const override
    {
        return QFontMetricsF(deviceFont(), &device_).height() * scaleHeight() / printable_.height();
    }
    // Each copy is captured on a surface of its own.
    bool newPage() override { return true; }

protected:
    void drawText(double x, double y, const QString &text) override
    {
        if (text.isEmpty())
            return;
        const QFont f = deviceFont();
        copy_.fonts.push_back(f);
        Primitive p = Primitive::shape(Primitive::Text, {}, {}, foreColor(), 1);
        p.font = int(copy_.fonts.size()) - 1;
        p.text = text;
        const QPointF corner = map(x, y);
        p.rect = QRectF(corner + QPointF(0, QFontMetricsF(f, &device_).ascent()), QSizeF());
        copy_.drawn.push_back(p);
    }

private:
    QFont deviceFont() const { return QFont(pages::fontFor(font()), &device_); }
    QPointF map(double x, double y) const
    {
        return {(x - scaleLeft()) * printable_.width() / scaleWidth(),
                (y - scaleTop()) * printable_.height() / scaleHeight()};
    }
    Copy &copy_;
    QPaintDevice &device_;
    QSizeF paper_, printable_;
};

void drawCopy(QPainter &p, const Copy &copy)
{
    for (const Primitive &d : copy.drawn) {
        switch (d.kind) {
        case Primitive::Line:
            p.setPen(QPen(d.colour, d.width));
            p.drawLine(d.line);
            break;
        case Primitive::Outline:
            p.setPen(QPen(d.colour, d.width));
            p.setBrush(Qt::NoBrush);
            p.drawRect(d.rect);
            break;
        case Primitive::Fill:
            p.setPen(QPen(d.colour, d.width));
            p.setBrush(d.colour);
            p.drawRect(d.rect);
            break;
        case Primitive::Text:
            p.setFont(copy.fonts[d.font]);
            p.setPen(d.colour);
            p.drawText(d.rect.topLeft(), d.text);
            break;
        }
    }
}

void drawRaw(const Copy &copy, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    drawCopy(p, copy);
}

// Every copy a page of one titled document, as a program exporting the sheet with QPainter
// would write it.
void drawRawDocument(const std::vector<Copy> &copies, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(printing::documentTitle());
    QPainter p(&writer);
    for (size_t i = 0; i < copies.size(); ++i) {
        if (i > 0)
            writer.newPage();
        drawCopy(p, copies[i]);
    }
}

// ---- Processes timed from outside, as a clerk's shell starts them -----------------------------

// `program` (looked for in PATH when it names no folder) with `arguments`, started with its output
// going nowhere; its pid, or 0 when it did not start.
pid_t spawnQuiet(const QString &program, const QStringList &arguments, char **environment = environ)
{
    std::vector<QByteArray> held{QFile::encodeName(program)};
    for (const QString &a : arguments)
        held.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &a : held)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, held.front().constData(), &quiet, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&quiet);
    return spawned == 0 ? pid : 0;
}

// Milliseconds by the clock from starting `program` to its end; infinite when it did not start
// or did not end well.
double processMs(const QString &program, const QStringList &arguments)
{
    QElapsedTimer t;
    t.start();
    const pid_t pid = spawnQuiet(program, arguments);
    int status = 0;
    if (pid == 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::numeric_limits<double>::infinity();
    return t.nsecsElapsed() / 1e6;
}

// The program's command line and another program's, run in turn `runs` times so that whatever
// else the machine does weighs on both alike: the median of each, in milliseconds.
std::pair<double, double> sideBySide(int runs, const QStringList &programArguments, const QString &other,
                                     const QStringList &otherArguments)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/dichiarazione-ici");
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(processMs(program, programArguments));
        b.push_back(processMs(other, otherArguments));
    }
    return {median(a), median(b)};
}

bool sqliteShellFound()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty();
}

// ---- Start-up, timed in a process of its own -----------------------------------------------

// In a child: start the program (or the minimal one), and on its first painted page print the
// process's CPU time and exit.
int firstPaint(bool program, const QString &file = {})
{
    QWidget *watched = nullptr;
    QMainWindow *minimal = nullptr;
    if (program) {
        shell::MainWindow *w = shell::startUp(QCoreApplication::applicationDirPath());
        // A declaration opened as `dichiarazione-ici FILE` opens it: once the window is up.
        if (!file.isEmpty() && !w->session().open(declaration::Locator::ofFile(file)))
            return 1;
        watched = w->pageWindow(0)->canvas();
    } else {
        minimal = new QMainWindow;
        minimal->setCentralWidget(new QLineEdit);
        minimal->showMaximized();
        fillScreen(minimal);
        watched = minimal->centralWidget();
    }
    struct Watch : QObject {
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                QTimer::singleShot(0, [] {
                    std::printf("%.3f\n", cpuMs());
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            return false;
        }
    } watch;
    watched->installEventFilter(&watch);
    return QApplication::exec();
}

struct Startup {
    double wall = 0, cpu = 0;
};

// The program and the minimal program started in turn, so that whatever else the machine is
// doing weighs on both alike.
// With `file`, the program opens it and is compared with the program started empty instead.
std::pair<Startup, Startup> startups(int rounds, const QString &file = {})
{
    std::vector<double> wall[2], cpu[2];
    for (int i = 0; i < rounds; ++i) {
        for (int which : {0, 1}) {
            QProcess child;
            QElapsedTimer t;
            t.start();
            QStringList arguments = {QStringLiteral("--first-paint"), which == 0 || !file.isEmpty()
                                                                          ? QStringLiteral("program")
                                                                          : QStringLiteral("minimal")};
            if (which == 0 && !file.isEmpty())
                arguments << file;
            child.start(QCoreApplication::applicationFilePath(), arguments);
            child.waitForFinished(60000);
            wall[which].push_back(t.nsecsElapsed() / 1e6);
            cpu[which].push_back(child.readAllStandardOutput().trimmed().toDouble());
        }
    }
    return {Startup{median(wall[0]), median(cpu[0])}, Startup{median(wall[1]), median(cpu[1])}};
}

// Whether a top-level window of process `pid` is viewable on the X display `x`: mapped, as the
// user sees it. Windows report their process in _NET_WM_PID.
bool viewableWindowOf(xcb_connection_t *x, xcb_atom_t pidAtom, pid_t pid)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(x, xcb_query_tree(x, screen->root), nullptr);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    std::vector<xcb_get_property_cookie_t> pids;
    std::vector<xcb_get_window_attributes_cookie_t> states;
    for (int i = 0; i < count; ++i) {
        pids.push_back(xcb_get_property(x, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1));
        states.push_back(xcb_get_window_attributes(x, children[i]));
    }
    bool found = false;
    for (int i = 0; i < count; ++i) {
        xcb_get_property_reply_t *p = xcb_get_property_reply(x, pids[size_t(i)], nullptr);
        xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(x, states[size_t(i)], nullptr);
        if (p && a && xcb_get_property_value_length(p) == 4
            && *static_cast<const uint32_t *>(xcb_get_property_value(p)) == uint32_t(pid)
            && a->map_state == XCB_MAP_STATE_VIEWABLE)
            found = true;
        std::free(p);
        std::free(a);
    }
    std::free(tree);
    return found;
}

// Launched as a clerk launches them, the program and the minimal Qt program in turn, each with a
// home of its own (nothing to recover, nothing recent): the milliseconds by the clock until a
// window of each is viewable, looked for every half millisecond. Nothing without an X display.
std::optional<std::pair<double, double>> launches(int rounds)
{
    if (QGuiApplication::platformName() != u"xcb")
        return std::nullopt;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return std::nullopt;
    }
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t pidAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    QTemporaryDir home;
    QByteArrayList variables;
    for (char **e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("HOME=") && !QByteArray(*e).startsWith("XDG_"))
            variables << QByteArray(*e);
    variables << "HOME=" + QFile::encodeName(home.path());
    std::vector<char *> environment;
    for (QByteArray &v : variables)
        environment.push_back(v.data());
    environment.push_back(nullptr);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString programs[2] = {dir + QStringLiteral("/dichiarazione-ici"), dir + QStringLiteral("/minimal-window")};
    std::vector<double> ms[2];
    // One launch of each first, not counted: the caches of the disk and of the fonts are warm.
    for (int i = 0; i <= rounds; ++i) {
        for (int which : {0, 1}) {
            QElapsedTimer t;
            t.start();
            const pid_t pid = spawnQuiet(programs[which], {}, environment.data());
            if (pid == 0) {
                xcb_disconnect(x);
                return std::nullopt;
            }
            bool seen = false;
            while (!(seen = viewableWindowOf(x, pidAtom, pid)) && t.elapsed() < 20000)
                usleep(500);
            const double elapsed = t.nsecsElapsed() / 1e6;
            ::kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            if (!seen) {
                xcb_disconnect(x);
                return std::nullopt;
            }
            if (i > 0)
                ms[which].push_back(elapsed);
        }
    }
    xcb_disconnect(x);
    return std::pair{median(ms[0]), median(ms[1])};
}

void add(const QString &what, double program, double baseline, const QString &unit, double goal, double absolute = -1)
{
    figures.append({what, program, baseline, unit, goal, absolute});
}

// CPU of the children that have ended, in milliseconds.
double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Resident memory of this process, in megabytes.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// In a child: the program with `models` models, every sheet shown once as a clerk walks them,
// then its resident memory.
int memoryWith(int models)
{
    shell::MainWindow *w = shell::startUp(QCoreApplication::applicationDirPath());
    fillScreen(w);
    drain();
    for (int i = 1; i < models; ++i)
        w->addModel();
    for (int i = 0; i < w->document().pageCount(); ++i) {
        w->showPage(i);
        drain();
    }
    w->showPage(0);
    runFor(300);
    std::printf("%.3f\n", residentMb());
    std::fflush(stdout);
    std::_Exit(0);
}

double childMemory(int models)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), QString::number(models)});
    child.waitForFinished(120000);
    return child.readAllStandardOutput().trimmed().toDouble();
}

// The program's own command line run once: its peak resident memory (KB) and CPU (ms).
struct CommandCost {
    double kb = 0, cpuMs = 0;
};
CommandCost commandLineCost(const QStringList &arguments)
{
    const QByteArray program =
        QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/dichiarazione-ici"));
    std::vector<QByteArray> held{program};
    for (const QString &a : arguments)
        held.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    argv.reserve(held.size() + 1);
    for (QByteArray &a : held)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // What it finds goes nowhere: only its cost is looked at.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return {};
    int status = 0;
    rusage used{};
    if (wait4(pid, &status, 0, &used) != pid)
        return {};
    return {double(used.ru_maxrss), (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3
                                        + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3};
}

// `count` declarations with both pages filled, each a little different and of `models` models,
// written into `folder`.
QStringList writeDeclarations(const QString &folder, int count, int models = 1)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        declaration::Declaration d = declaration::emptyDeclaration(models);
        for (int sheet = 1; sheet < models; ++sheet)
            d.pages[1][sheet].insert(QStringLiteral("Text19"), QStringLiteral("VIA VERDI %1").arg(sheet));
        const QString n = QString::number(i).rightJustified(3, u'0');
        d.pages[0][0].insert(QStringLiteral("Text1"), QStringLiteral("RSSMRA70A01H") + n + u'U');
        d.pages[0][0].insert(QStringLiteral("Text27"), QStringLiteral("ROSSI ") + n);
        d.pages[0][0].insert(QStringLiteral("Text28"), QStringLiteral("MARIO"));
        d.pages[0][0].insert(QStringLiteral("Text29"), QStringLiteral("VIA ROMA"));
        d.pages[0][0].insert(QStringLiteral("Combo3"), QStringLiteral("M"));
        d.pages[1][0].insert(QStringLiteral("Text19"), QStringLiteral("VIA GARIBALDI ") + n);
        d.pages[1][0].insert(QStringLiteral("Text99(0)"), QStringLiteral("1.234,") + n.right(2));
        d.pages[1][0].insert(QStringLiteral("Combo1(0)"), QStringLiteral("SI"));
        d.pages[1][0].insert(QStringLiteral("Combo3(0)"), QStringLiteral("acquisto"));
        d.pages[1][0].insert(QStringLiteral("ComboStor(0)"), QStringLiteral("SI"));
        QFile f(folder + QStringLiteral("/dichiarazione-") + n + QStringLiteral(".ici"));
        if (f.open(QIODevice::WriteOnly))
            f.write(declaration::toJson(d));
        files << f.fileName();
    }
    return files;
}

// The archive of an office after some seasons: declaration `i` of a generated set, its taxpayer
// one of 200 surnames, its properties 1 to 5 on streets, sheets and parcels spread as a
// municipality's are.
constexpr int kArchived = 100000;

QString archivedSurname(int i)
{
    static const char *const roots[] = {"ROSS",      "BIANCH",  "FERRAR",   "RUSS",      "ROMAN",  "COLOMB",  "RICC",
                                        "MARIN",     "GRECO",   "BRUN",     "GALL",      "CONT",   "DE LUC",  "MANCIN",
                                        "COST",      "GIORDAN", "RIZZ",     "LOMBARD",   "MORETT", "BARBIER", "FONTAN",
                                        "SANTOR",    "MARIOTT", "RINALD",   "CARUS",     "FERR",   "GALLI",   "MARTIN",
                                        "LEON",      "LONG",    "GENTIL",   "MARTINELL", "VITAL",  "SERR",    "COPPOL",
                                        "DE SANTIS", "D'ANGEL", "MARCHETT", "PARRIN",    "VILLA"};
    static const char *const endings[] = {"I", "INI", "ETTI", "ONE", "ELLO"};
    return QString::fromLatin1(roots[i % 40]) + QString::fromLatin1(endings[(i / 40) % 5]);
}

QString archivedTaxCode(int i)
{
    return QStringLiteral("CF%1A01H501X").arg(i, 6, 10, QLatin1Char('0'));
}

int archivedProperties(int i)
{
    return 1 + (i * 7) % 5;
}

QString archivedSheet(int i, int k)
{
    return QString::number((i * 3 + k) % 400 + 1);
}

QString archivedParcel(int i, int k)
{
    return QString::number((i * 11 + k * 13) % 3000 + 1);
}

declaration::Declaration archivedDeclaration(int i)
{
    static const char *const names[] = {"MARIO",    "ANNA",      "GIUSEPPE", "MARIA",   "LUIGI",
                                        "GIOVANNA", "FRANCESCO", "ROSA",     "ANTONIO", "LUCIA"};
    static const char *const streets[] = {"VIA ROMA",   "VIA GARIBALDI", "CORSO MAZZINI",  "PIAZZA DEL DUOMO",
                                          "VIA CAVOUR", "VIA VERDI",     "VICOLO STRETTO", "VIA DANTE"};
    struct Block {
        const char *address, *sheet, *parcel, *value, *share, *category;
    };
    static const Block blocks[3] = {{"Text19", "Text6", "Text7", "Text99(0)", "Text23", "Text11"},
                                    {"Text38", "Text32", "Text31", "Text21", "Text40", "Text27"},
                                    {"Text59", "Text53", "Text52", "Text45", "Text61", "Text48"}};
    const int properties = archivedProperties(i);
    declaration::Declaration d = declaration::emptyDeclaration((properties + 2) / 3);
    declaration::PageValues &front = d.pages[0][0];
    front.insert(QStringLiteral("Text1"), archivedTaxCode(i));
    front.insert(QStringLiteral("Text27"), archivedSurname(i));
    front.insert(QStringLiteral("Text28"), QString::fromLatin1(names[i % 10]));
    front.insert(QStringLiteral("Text31(0)"), QStringLiteral("VIA ROMA %1").arg(i % 200 + 1));
    front.insert(QStringLiteral("Text33(0)"), QStringLiteral("VELDRIA"));
    for (int k = 0; k < properties; ++k) {
        const Block &b = blocks[k % 3];
        declaration::PageValues &sheet = d.pages[1][k / 3];
        sheet.insert(QStringLiteral("Text64(%1)").arg(2 - k % 3), QString::number(k + 1));
        sheet.insert(QString::fromLatin1(b.address),
                     QStringLiteral("%1 %2").arg(QString::fromLatin1(streets[(i + k) % 8])).arg((i + k) % 150 + 1));
        sheet.insert(QString::fromLatin1(b.sheet), archivedSheet(i, k));
        sheet.insert(QString::fromLatin1(b.parcel), archivedParcel(i, k));
        sheet.insert(QString::fromLatin1(b.category), QStringLiteral("A/2"));
        sheet.insert(QString::fromLatin1(b.value),
                     QStringLiteral("%1.%2,00").arg(10 + i % 90).arg(i % 1000, 3, 10, QLatin1Char('0')));
        sheet.insert(QString::fromLatin1(b.share), QStringLiteral("100"));
    }
    return d;
}

// Milliseconds by the clock of `work`, the median of its runs over `inputs`.
double medianMs(int runs, const std::function<void(int)> &work)
{
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        work(r);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// `--importa` of `files` into the archive at `where`, the program itself on one core: the CPU it
// took and the time by the clock, in milliseconds; infinite when it failed.
struct ImportTimes {
    double cpu, wall;
};

ImportTimes importTimes(const QString &where, const QStringList &files)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    child.setProcessEnvironment(env);
    const double start = childrenCpuMs();
    QElapsedTimer t;
    t.start();
    child.start(QStringLiteral("taskset"),
                QStringList{QStringLiteral("-c"), QStringLiteral("0"),
                            QCoreApplication::applicationDirPath() + QStringLiteral("/dichiarazione-ici"),
                            QStringLiteral("--archivio"), where, QStringLiteral("--importa")}
                    + files);
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the import failed: %s\n", child.readAllStandardError().constData());
        return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    }
    return {childrenCpuMs() - start, t.nsecsElapsed() / 1e6};
}

void archiveRows(int rounds)
{
    QTemporaryDir folder;
    archive::Location where;
    where.path = folder.filePath(QStringLiteral("archivio.sqlite"));
    std::printf("an archive of %d declarations...\n", kArchived);
    {
        archive::Archive a(where);
        QElapsedTimer t;
        t.start();
        constexpr int kChunk = 10000;
        for (int start = 0; start < kArchived; start += kChunk) {
            QVector<declaration::Declaration> chunk;
            chunk.reserve(kChunk);
            for (int i = start; i < start + kChunk; ++i)
                chunk.append(archivedDeclaration(i));
            a.registerAll(chunk, QDate(2004, 5, 3));
        }
        std::printf("(generated in %.1f s)\n", t.nsecsElapsed() / 1e9);
    }
    const qint64 bytes = QFileInfo(where.path).size();
    add(QStringLiteral("archive size per declaration (SQLite)"), bytes / 1024.0 / kArchived, 0, QStringLiteral("KB"), 0,
        4);

    std::printf("upgrading it from the schema before the register of holders...\n");
    {
        const QString name = QStringLiteral("bench-upgrade");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(where.path);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP TABLE possessi"));
            q.exec(QStringLiteral("UPDATE archivio SET valore = '2' WHERE chiave = 'versione'"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        QElapsedTimer t;
        t.start();
        archive::Archive upgraded(where);
        add(QStringLiteral("schema upgrade of %1 declarations (SQLite): wall").arg(kArchived), t.nsecsElapsed() / 1e6,
            0, QStringLiteral("ms"), 0, 60000);
    }

    archive::Archive a(where);
    std::mt19937 pick(2004);
    std::uniform_int_distribution<int> any(0, kArchived - 1);
    const int searches = 50 * rounds;
    std::vector<int> chosen(static_cast<size_t>(searches));
    for (int &i : chosen)
        i = any(pick);
    auto searchMs = [&](const std::function<QString(int)> &text) {
        return medianMs(searches, [&](int r) { a.search({text(chosen[size_t(r)])}, 0, 50); });
    };
    std::printf("searching...\n");
    add(QStringLiteral("archive search by tax code: median"), searchMs(archivedTaxCode), 0, QStringLiteral("ms"), 0,
        20);
    add(QStringLiteral("archive search by surname prefix: median"),
        searchMs([](int i) { return archivedSurname(i).left(4).toLower(); }), 0, QStringLiteral("ms"), 0, 20);
    add(QStringLiteral("archive search by sheet/parcel: median"),
        searchMs([](int i) { return archivedSheet(i, 0) + u'/' + archivedParcel(i, 0); }), 0, QStringLiteral("ms"), 0,
        20);

    if (sqliteShellFound()) {
        // The command a clerk's script runs, as a process, against SQLite's own shell running the
        // statement the archive runs for it: the start-up of each counts, as it does for the clerk.
        std::printf("--cerca by tax code as a process, against sqlite3...\n");
        const int runs = 10 * rounds + 1;
        std::vector<double> program, shell;
        for (int r = 0; r < runs; ++r) {
            const QString code = archivedTaxCode(chosen[size_t(r)]);
            const QString word = archive::readSearchText(code).words.value(0);
            const QString statement =
                QStringLiteral(
                    "SELECT d.anno, d.numero, d.data_ricezione, d.contribuente_cognome, d.contribuente_nome, "
                    "d.contribuente_codice_fiscale, d.immobili, d.revisioni FROM dichiarazioni d WHERE "
                    "(d.ultima IN (SELECT revisione FROM parole WHERE parola >= '%1' AND parola < '%2')) "
                    "ORDER BY d.anno ASC, d.numero ASC, d.anno DESC, d.numero DESC LIMIT 500 OFFSET 0")
                    .arg(word, archive::prefixEnd(word));
            program.push_back(processMs(QCoreApplication::applicationDirPath() + QStringLiteral("/dichiarazione-ici"),
                                        {QStringLiteral("--archivio"), where.path, QStringLiteral("--cerca"), code}));
            shell.push_back(processMs(QStringLiteral("sqlite3"), {where.path, statement}));
        }
        add(QStringLiteral("--cerca by tax code, process (baseline: sqlite3)"), median(program), median(shell),
            QStringLiteral("ms"), 4);
    } else {
        std::printf("(--cerca against sqlite3: not measured, no sqlite3 in PATH)\n");
    }

    std::printf("checking declarations against the register...\n");
    {
        QVector<declaration::Declaration> checked;
        for (const int i : chosen)
            checked.append(archivedDeclaration(i));
        add(QStringLiteral("checks across declarations of one declaration: median"),
            medianMs(searches,
                     [&](int r) {
                         a.checkAcrossDeclarations(checked.at(r), archive::Protocol{2004, chosen[size_t(r)] + 1});
                     }),
            0, QStringLiteral("ms"), 0, 20);
    }

    std::printf("opening from the archive and from files...\n");
    {
        QTemporaryDir files;
        const int opens = 20 * rounds;
        QStringList paths;
        for (int r = 0; r < opens; ++r) {
            paths << files.filePath(QStringLiteral("%1.ici").arg(r));
            declaration::writeFile(paths.last(), archivedDeclaration(chosen[size_t(r)]));
        }
        declaration::Document d;
        const double fromFile = medianMs(opens, [&](int r) { d.load(declaration::readFile(paths.at(r))); });
        const double fromArchive = medianMs(opens, [&](int r) {
            d.load(a.load(archive::Protocol{2004, chosen[size_t(r)] + 1}).declaration);
        });
        add(QStringLiteral("opening a declaration from the archive (baseline: its .ici file)"), fromArchive, fromFile,
            QStringLiteral("ms"), 1.2);
    }

    std::printf("exporting the CSV of %d declarations...\n", kArchived);
    {
        QElapsedTimer t;
        t.start();
        const int rows = a.exportCsv(folder.filePath(QStringLiteral("tributi.csv")));
        add(QStringLiteral("CSV export of %1 declarations: wall").arg(kArchived), t.nsecsElapsed() / 1e6, 0,
            QStringLiteral("ms"), 0, 10000);
        std::printf("(%d rows)\n", rows);
    }

    constexpr int kImported = 1000;
    std::printf("--importa of %d files on one core...\n", kImported);
    QTemporaryDir inputs;
    QStringList files;
    for (int i = 0; i < kImported; ++i) {
        files << inputs.filePath(QStringLiteral("d%1.ici").arg(i));
        declaration::writeFile(files.last(), archivedDeclaration(i));
    }
    // Each file is a transaction of its own, on disk before the next: by the clock, an import
    // waits for the disk once a file, whatever the program does.
    const ImportTimes sqlite = importTimes(inputs.filePath(QStringLiteral("importate.sqlite")), files);
    std::printf("(SQLite: %.0f declarations a CPU second, %.0f a second by the clock)\n",
                kImported / (sqlite.cpu / 1e3), kImported / (sqlite.wall / 1e3));
    // At least 300 declarations a second on one core: at most 3.33 ms of CPU each.
    add(QStringLiteral("--importa into SQLite, CPU per declaration"), sqlite.cpu / kImported, 0, QStringLiteral("ms"),
        0, 1000.0 / 300);
    add(QStringLiteral("--importa into SQLite, wall per declaration"), sqlite.wall / kImported, 0, QStringLiteral("ms"),
        0);
    if (const QString why = support::PostgresServer::unavailable(); !why.isEmpty()) {
        std::printf("(PostgreSQL: not measured, %s)\n", qPrintable(why));
        return;
    }
    support::PostgresServer server;
    if (const QString why = server.start(); !why.isEmpty()) {
        std::printf("(PostgreSQL: not measured, %s)\n", qPrintable(why));
        return;
    }
    // The server's own work is its process's, not the program's: by the clock only.
    const ImportTimes postgres = importTimes(server.location(server.createDatabase()).toString(), files);
    std::printf("(PostgreSQL: %.0f declarations a second by the clock)\n", kImported / (postgres.wall / 1e3));
    add(QStringLiteral("--importa into PostgreSQL, wall per declaration"), postgres.wall / kImported, 0,
        QStringLiteral("ms"), 0);
}

void report()
{
    std::printf("\n%-44s %12s %12s %8s   %s\n", "", "program", "minimal", "ratio", "goal");
    bool all = true;
    for (const Figure &f : figures) {
        const double ratio = f.baseline > 0 ? f.program / f.baseline : 0;
        QString goal;
        bool met = true;
        if (f.goal > 0) {
            goal = QStringLiteral("ratio <= %1").arg(f.goal);
            met = ratio <= f.goal;
        }
        if (f.absolute >= 0) {
            goal = QStringLiteral("<= %1 %2").arg(f.absolute).arg(f.unit);
            met = f.program <= f.absolute;
        }
        all = all && met;
        std::printf("%-44s %9.2f %-2s %9.2f %-2s %7.2fx   %s%s\n", qPrintable(f.what), f.program, qPrintable(f.unit),
                    f.baseline, qPrintable(f.unit), ratio, qPrintable(goal),
                    goal.isEmpty() ? "" : (met ? "  met" : "  MISSED"));
    }
    std::printf("\n%s\n", all ? "every goal met" : "some goals missed");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args[1] == u"--first-paint")
        return firstPaint(args[2] == u"program", args.value(3));
    if (args.size() == 3 && args[1] == u"--memory")
        return memoryWith(args[2].toInt());
    int rounds = 3;
    bool archiveOnly = false, viewOnly = false, startOnly = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--rounds" && i + 1 < args.size()) {
            rounds = std::max(1, args[++i].toInt());
        } else if (args[i] == u"--archivio") {
            archiveOnly = true;
        } else if (args[i] == u"--vista") {
            viewOnly = true;
        } else if (args[i] == u"--avvio") {
            startOnly = true;
        } else {
            std::fprintf(stderr, "usage: bench [--rounds N] [--archivio | --vista | --avvio]\n");
            return 2;
        }
    }
    if (archiveOnly) {
        archiveRows(rounds);
        report();
        return 0;
    }

    if (!viewOnly) {
        std::printf("start-up to the first painted page, %d runs each...\n", rounds * 4 + 1);
        const auto [programStart, minimalStart] = startups(rounds * 4 + 1);
        add(QStringLiteral("start-up to first paint: wall"), programStart.wall, minimalStart.wall, QStringLiteral("ms"),
            1.3);
        add(QStringLiteral("start-up to first paint: CPU"), programStart.cpu, minimalStart.cpu, QStringLiteral("ms"),
            0);
        std::printf("launch to a viewable window, %d runs each...\n", rounds * 4 + 1);
        if (const auto launched = launches(rounds * 4 + 1))
            add(QStringLiteral("launch to a viewable window: wall"), launched->first, launched->second,
                QStringLiteral("ms"), 1.6);
        else
            std::printf("(launch to a viewable window: not measured, it needs an X display)\n");
        if (sqliteShellFound()) {
            // What every command pays before its work: the program's start, to its version,
            // against SQLite's shell starting and answering one statement.
            std::printf("--version as a process, against sqlite3, %d runs each...\n", rounds * 20 + 1);
            const auto [version, shell] =
                sideBySide(rounds * 20 + 1, {QStringLiteral("--version")}, QStringLiteral("sqlite3"),
                           {QStringLiteral(":memory:"), QStringLiteral("select 1")});
            add(QStringLiteral("--version, process (baseline: sqlite3 :memory:)"), version, shell, QStringLiteral("ms"),
                5);
        } else {
            std::printf("(--version against sqlite3: not measured, no sqlite3 in PATH)\n");
        }
        if (startOnly) {
            report();
            return 0;
        }
        {
            // Against the program started empty, one model: a declaration of many opens as fast.
            std::printf("opening a ten-model declaration, %d runs...\n", rounds * 2 + 1);
            QTemporaryDir ten;
            const QString file = writeDeclarations(ten.path(), 1, 10).constFirst();
            const auto [opened, empty] = startups(rounds * 2 + 1, file);
            add(QStringLiteral("start-up opening 10 models: wall"), opened.wall, empty.wall, QStringLiteral("ms"), 1.5);
            figures.last().what += QStringLiteral(" (baseline: empty)");
        }
        std::printf("resident memory with 1 and 10 models...\n");
        const double oneModel = childMemory(1), tenModels = childMemory(10);
        add(QStringLiteral("resident memory, 1 model"), oneModel, 0, QStringLiteral("MB"), 0);
        add(QStringLiteral("resident memory, 10 models"), tenModels, 0, QStringLiteral("MB"), 0);
        add(QStringLiteral("resident memory per added model"), (tenModels - oneModel) / 9, 0, QStringLiteral("MB"), 0,
            3);
        {
            // An opened sheet on the command line, without a window: what each back sheet of a
            // declaration of 99 models costs over one of one model, checked whole by --controlla.
            std::printf("--controlla of 1 and of 99 models, %d runs each...\n", rounds * 2 + 1);
            QTemporaryDir folder;
            const QString one = writeDeclarations(folder.path(), 1, 1).constFirst();
            QTemporaryDir other;
            const QString many = writeDeclarations(other.path(), 1, pages::kMostModels).constFirst();
            std::vector<double> kb, ms;
            for (int i = 0; i < rounds * 2 + 1; ++i) {
                const CommandCost a = commandLineCost({QStringLiteral("--controlla"), one});
                const CommandCost b = commandLineCost({QStringLiteral("--controlla"), many});
                kb.push_back((b.kb - a.kb) / (pages::kMostModels - 1));
                ms.push_back((b.cpuMs - a.cpuMs) / (pages::kMostModels - 1));
            }
            add(QStringLiteral("--controlla, resident memory per back sheet"), median(kb), 0, QStringLiteral("KB"), 0,
                20);
            add(QStringLiteral("--controlla, CPU per back sheet"), median(ms), 0, QStringLiteral("ms"), 0, 0.5);
        }
    }

    pages::registerFonts(pages::fontFolderPath(QCoreApplication::applicationDirPath()));
    std::unique_ptr<shell::MainWindow> window(shell::startUp(QCoreApplication::applicationDirPath()));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Measured at the real size whatever zoom the user last chose; that choice is put back at
    // the end.
    pages::ViewPreferences &view = pages::ViewPreferences::instance();
    const double userZoom = view.zoom();
    view.setZoom(1.0);
    // The window's commands, as its toolbar, menus and keys reach them.
    QAction *previous = window->findChild<QAction *>(QStringLiteral("mnuPrevious"));
    QAction *next = window->findChild<QAction *>(QStringLiteral("mnuNext"));
    QAction *clear = window->findChild<QAction *>(QStringLiteral("mnuNew"));
    Minimal minimal;
    drain();

    // The program with the front page shown and the focus in its surname field.
    QWidget *surname = nullptr;
    auto showProgram = [&] {
        minimal.hideAll();
        window->showMaximized();
        fillScreen(window.get());
        activate(window.get());
        previous->trigger();
        surname = window->pageWindow(0)->canvas()->widgetFor(window->pageWindow(0)->model().require(u"Text27"));
        surname->setFocus(Qt::OtherFocusReason);
        drain();
    };

    if (!viewOnly) {
        std::printf("idle with the caret blinking...\n");
        std::vector<double> idleProgram, idleMinimal;
        for (int r = 0; r < rounds; ++r) {
            showProgram();
            idleProgram.push_back(idleCpu(3000) / 3);
            window->hide();
            minimal.side().show();
            idleMinimal.push_back(idleCpu(3000) / 3);
        }
        add(QStringLiteral("idle, caret blinking: CPU per second"), median(idleProgram), median(idleMinimal),
            QStringLiteral("ms"), 1.3);
    }

    std::printf("typing...\n");
    std::vector<double> keyCpuP, keyCpuM, latP, latM, maxP, maxM;
    for (int r = 0; r < rounds; ++r) {
        showProgram();
        const KeyTimes p = typeKeys(surname, 200);
        keyCpuP.push_back(p.cpuPerKey);
        latP.push_back(p.medianLatency);
        maxP.push_back(p.maxLatency);
        window->hide();
        minimal.side().show();
        const KeyTimes m = typeKeys(minimal.side().field(), 200);
        keyCpuM.push_back(m.cpuPerKey);
        latM.push_back(m.medianLatency);
        maxM.push_back(m.maxLatency);
    }
    add(QStringLiteral("one key typed: CPU"), median(keyCpuP), median(keyCpuM), QStringLiteral("ms"), 1.3);
    add(QStringLiteral("one key typed: latency, median"), median(latP), median(latM), QStringLiteral("ms"), 0, 2.0);
    add(QStringLiteral("one key typed: latency, worst"), median(maxP), median(maxM), QStringLiteral("ms"), 0);

    // Tab through the first forty fields of the front, each entered as the user enters it.
    auto programTab = [&] {
        showProgram();
        QWidget *first = window->pageWindow(0)->canvas()->fieldWidgets().first();
        first->setFocus(Qt::OtherFocusReason);
        drain();
        return cpuPer(40, [first](int) {
            sendKey(QApplication::focusWidget() ? QApplication::focusWidget() : first, Qt::Key_Tab);
        });
    };
    // Thirty steps down and back; the step in screen pixels, which is the same at every zoom.
    auto programScroll = [&](bool large, int *pixels) {
        showProgram();
        QScrollBar *v = window->pageWindow(0)->view()->vScroll();
        v->setValue(0);
        drain();
        const int step = large ? v->pageStep() : v->singleStep();
        *pixels = qRound(step * v->logicalDpiY() / 1440.0);
        return cpuPer(60, [v, step](int i) { v->setValue(v->value() + (i < 30 ? step : -step)); });
    };
    auto programSwitch = [&] {
        showProgram();
        return cpuPer(20, [&](int i) { (i % 2 == 0 ? next : previous)->trigger(); });
    };

    std::printf("Tab, scroll, page switch...\n");
    std::vector<double> tabP, tabM, scrollP, scrollM, scrollLargeP, scrollLargeM, switchP, switchM;
    for (int r = 0; r < rounds; ++r) {
        tabP.push_back(programTab());
        minimal.showForTab();
        Side m = minimal.side();
        tabM.push_back(cpuPer(40, [&m](int) { m.tab(); }));

        // A scroll step moves the sheet as far as the same step of a scroll area moves its
        // contents: a line for the small step, the view less a line for the large one.
        for (const bool large : {false, true}) {
            int pixels = 0;
            (large ? scrollLargeP : scrollP).push_back(programScroll(large, &pixels));
            minimal.showForScroll();
            (large ? scrollLargeM : scrollM).push_back(cpuPer(60, [&m, pixels](int i) {
                m.scroll(i < 30 ? pixels : -pixels);
            }));
        }

        switchP.push_back(programSwitch());
        minimal.showForSwitch();
        switchM.push_back(cpuPer(20, [&m](int) { m.switchPage(); }));
    }
    add(QStringLiteral("Tab to the next field: CPU"), median(tabP), median(tabM), QStringLiteral("ms"), 1.5);
    add(QStringLiteral("one scroll step (small): CPU"), median(scrollP), median(scrollM), QStringLiteral("ms"), 2);
    add(QStringLiteral("one scroll step (large): CPU"), median(scrollLargeP), median(scrollLargeM),
        QStringLiteral("ms"), 2);
    add(QStringLiteral("page switch: CPU"), median(switchP), median(switchM), QStringLiteral("ms"), 2);

    // Ten models built as a clerk builds them, a sheet at a time, then walked from the first
    // back sheet to the last and back.
    std::printf("ten models: adding sheets, walking them...\n");
    std::vector<double> addWall, sheetSwitch;
    // Ten models built, then walked: the CPU of one step from a back sheet to the next.
    auto walkTenModels = [&](std::vector<double> *adding = nullptr) {
        showProgram();
        window->document().markSaved();
        clear->trigger();
        drain();
        for (int i = 1; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            window->addModel();
            drain();
            if (adding)
                adding->push_back(t.nsecsElapsed() / 1e6);
        }
        window->showPage(1);
        drain();
        const double step = cpuPer(18, [&](int i) { (i < 9 ? next : previous)->trigger(); });
        window->document().markSaved();
        clear->trigger();
        drain();
        return step;
    };
    for (int r = 0; r < rounds; ++r)
        sheetSwitch.push_back(walkTenModels(&addWall));
    add(QStringLiteral("adding a model: wall"), median(addWall), 0, QStringLiteral("ms"), 0, 50);
    add(QStringLiteral("switching back sheets of 10 models: CPU"), median(sheetSwitch), median(switchM),
        QStringLiteral("ms"), 2);

    // A zoomed sheet must not cost typing: the same figures at 150%, against the same baselines
    // (the minimal program scrolls the same pixels).
    std::printf("at 150%%: typing, Tab, scroll, page switch, back sheets...\n");
    view.setZoom(1.5);
    std::vector<double> keyZ, latZ, tabZ, scrollZ, scrollLargeZ, switchZ, sheetSwitchZ;
    for (int r = 0; r < rounds; ++r) {
        showProgram();
        const KeyTimes k = typeKeys(surname, 200);
        keyZ.push_back(k.cpuPerKey);
        latZ.push_back(k.medianLatency);
        tabZ.push_back(programTab());
        int pixels = 0;
        scrollZ.push_back(programScroll(false, &pixels));
        scrollLargeZ.push_back(programScroll(true, &pixels));
        switchZ.push_back(programSwitch());
        sheetSwitchZ.push_back(walkTenModels());
    }
    view.setZoom(1.0);
    add(QStringLiteral("at 150%: one key typed: CPU"), median(keyZ), median(keyCpuM), QStringLiteral("ms"), 1.3);
    add(QStringLiteral("at 150%: one key typed: latency, median"), median(latZ), median(latM), QStringLiteral("ms"), 0,
        2.0);
    add(QStringLiteral("at 150%: Tab to the next field: CPU"), median(tabZ), median(tabM), QStringLiteral("ms"), 1.5);
    add(QStringLiteral("at 150%: one scroll step (small): CPU"), median(scrollZ), median(scrollM), QStringLiteral("ms"),
        2);
    add(QStringLiteral("at 150%: one scroll step (large): CPU"), median(scrollLargeZ), median(scrollLargeM),
        QStringLiteral("ms"), 2);
    add(QStringLiteral("at 150%: page switch: CPU"), median(switchZ), median(switchM), QStringLiteral("ms"), 2);
    add(QStringLiteral("at 150%: switching back sheets of 10 models: CPU"), median(sheetSwitchZ), median(switchM),
        QStringLiteral("ms"), 2);
    // --vista: what the clerk feels on the page is all that is asked for.
    if (viewOnly) {
        view.setZoom(userZoom);
        report();
        return 0;
    }

    std::printf("six copies to PDF...\n");
    showProgram();
    QTemporaryDir out;
    printing::PageSource &pages = window->document();
    // A print run to PDF files against the same primitives drawn raw: what the run draws is
    // written down once with the fonts resolved, for the raw replay.
    auto printAgainstRaw = [&](printing::PageSource &source, std::vector<Copy> &copies) {
        QPdfWriter reference(out.filePath(QStringLiteral("reference.pdf")));
        reference.setResolution(1200);
        reference.setPageSize(QPageSize(QPageSize::A4));
        reference.setPageMargins(QMarginsF(0, 0, 0, 0));
        struct CaptureJobs : printing::PrintJobFactory {
            std::vector<Copy> &copies;
            QPdfWriter &device;
            CaptureJobs(std::vector<Copy> &c, QPdfWriter &d) : copies(c), device(d) {}
            std::unique_ptr<printing::PrintJob> create(const QString &) override
            {
                struct Job : printing::PrintJob {
                    std::unique_ptr<Capture> surface;
                    printing::PrintSurface *begin() override { return surface.get(); }
                    bool finish() override { return true; }
                    QString error() const override { return {}; }
                };
                copies.emplace_back();
                auto job = std::make_unique<Job>();
                const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point) * 20.0;
                job->surface =
                    std::make_unique<Capture>(copies.back(), device, a4, QSizeF(device.width(), device.height()));
                return job;
            }
        } capture(copies, reference);
        const QVector<printing::JobSpec> run = printing::fullRun(source);
        copies.reserve(size_t(run.size()));
        printing::printRun(run, source, capture);
        std::vector<double> printP, printM;
        for (int r = 0; r < rounds; ++r) {
            PdfJobs jobs(out.path());
            double start = cpuMs();
            printing::printRun(run, source, jobs);
            printP.push_back(cpuMs() - start);
            start = cpuMs();
            for (size_t i = 0; i < copies.size(); ++i)
                drawRaw(copies[i], out.filePath(QStringLiteral("raw%1.pdf").arg(i)));
            printM.push_back(cpuMs() - start);
        }
        size_t primitives = 0;
        for (const Copy &c : copies)
            primitives += c.drawn.size();
        std::printf("(%zu primitives in %zu copies)\n", primitives, copies.size());
        return std::pair{median(printP), median(printM)};
    };
    std::vector<Copy> copies;
    {
        const auto [program, raw] = printAgainstRaw(pages, copies);
        figures.append({QStringLiteral("six-copy print run to PDF: CPU"), program, raw, QStringLiteral("ms"), 1.2});
        figures.last().what += QStringLiteral(" (baseline: raw)");
    }
    {
        std::printf("a ten-model declaration to PDF...\n");
        declaration::Document tenModels;
        tenModels.load(declaration::readFile(writeDeclarations(out.path(), 1, 10).constFirst()));
        std::vector<Copy> tenCopies;
        const auto [program, raw] = printAgainstRaw(tenModels, tenCopies);
        figures.append({QStringLiteral("10-model print run to PDF: CPU (baseline: raw)"), program, raw,
                        QStringLiteral("ms"), 1.2});
    }

    std::printf("PDF export...\n");
    std::vector<double> exportP, exportM;
    for (int r = 0; r < rounds; ++r) {
        double start = cpuMs();
        QString error;
        if (!printing::exportPdf(out.filePath(QStringLiteral("export.pdf")), printing::fullRun(pages), pages, &error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
        exportP.push_back(cpuMs() - start);
        start = cpuMs();
        drawRawDocument(copies, out.filePath(QStringLiteral("raw-export.pdf")));
        exportM.push_back(cpuMs() - start);
    }
    figures.append({QStringLiteral("PDF export, six copies: CPU (baseline: raw)"), median(exportP), median(exportM),
                    QStringLiteral("ms"), 1.2});

    // `--pdf-dir` over `files` into `folder`, the program itself with no display, on one core:
    // the CPU it took and the time by the clock, in milliseconds; infinite when it failed.
    struct Batch {
        double cpu, wall;
    };
    auto runBatch = [](const QStringList &files, const QString &folder) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        child.setProcessEnvironment(env);
        const double start = childrenCpuMs();
        QElapsedTimer t;
        t.start();
        child.start(QStringLiteral("taskset"),
                    QStringList{QStringLiteral("-c"), QStringLiteral("0"),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/dichiarazione-ici"),
                                QStringLiteral("--pdf-dir"), folder}
                        + files);
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the batch failed: %s\n", child.readAllStandardError().constData());
            return Batch{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
        }
        return Batch{childrenCpuMs() - start, t.nsecsElapsed() / 1e6};
    };

    // A batch as an office runs it.
    constexpr int kBatch = 100;
    std::printf("--pdf-dir over %d declarations...\n", kBatch);
    QTemporaryDir batch;
    const QStringList files = writeDeclarations(batch.path(), kBatch);
    QDir(batch.path()).mkdir(QStringLiteral("pdf"));
    std::vector<double> batchCpu, batchWall;
    for (int r = 0; r < rounds; ++r) {
        const Batch b = runBatch(files, batch.filePath(QStringLiteral("pdf")));
        batchCpu.push_back(b.cpu);
        batchWall.push_back(b.wall);
    }
    std::printf("(%.1f declarations a second by the clock, %.1f per CPU second)\n", kBatch / (median(batchWall) / 1e3),
                kBatch / (median(batchCpu) / 1e3));
    // At least 20 declarations a second on one core: at most 50 ms of CPU each. A batch that
    // failed made no PDFs: its time is infinite, and the goal is not met.
    add(QStringLiteral("--pdf-dir, CPU per declaration"), median(batchCpu) / kBatch, 0, QStringLiteral("ms"), 0, 50);

    // The time of a batch grows with its pages, not faster: declarations of five models against
    // those of one, per page written.
    std::printf("--pdf-dir over declarations of one and of five models...\n");
    auto batchCpuPerPage = [&](int models) {
        QTemporaryDir folder;
        const QStringList inputs = writeDeclarations(folder.path(), 20, models);
        QDir(folder.path()).mkdir(QStringLiteral("pdf"));
        std::vector<double> cpu;
        cpu.reserve(rounds);
        for (int r = 0; r < rounds; ++r)
            cpu.push_back(runBatch(inputs, folder.filePath(QStringLiteral("pdf"))).cpu);
        // Six pages for every model of every declaration.
        return median(cpu) / (20.0 * 6 * models);
    };
    const double perPageOne = batchCpuPerPage(1), perPageFive = batchCpuPerPage(5);
    add(QStringLiteral("--pdf-dir, CPU per page, 5 models"), perPageFive, perPageOne, QStringLiteral("ms"), 1.2);
    figures.last().what += QStringLiteral(" (baseline: 1 model)");

    archiveRows(rounds);

    view.setZoom(userZoom);
    report();
    return 0;
}
