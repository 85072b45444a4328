// Renders the canvas of each page, as loaded, to page1.png and page2.png at 96 dpi.

#include "pages/page_factory.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "page-snapshot: cannot create %s\n", qPrintable(out));
        return 1;
    }
    shell::registerFonts(shell::fontFolderPath(QCoreApplication::applicationDirPath()));
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    const struct {
        pages::PageId id;
        const char *file;
    } shots[] = {{pages::PageId::Front, "page1.png"}, {pages::PageId::Back, "page2.png"}};
    try {
        // The pages as loaded: the focus the frame gives a page shows no help.
        const pages::ProgramFocus placing;
        for (const auto &shot : shots) {
            pages::PageWindow *page = pages::createPage(shot.id);
            area.addSubWindow(page);
            page->showMaximized();
            QCoreApplication::processEvents();
            const QString path = QDir(out).filePath(QLatin1String(shot.file));
            if (!page->canvas()->grab().save(path)) {
                std::fprintf(stderr, "page-snapshot: cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "page-snapshot: %s\n", e.what());
        return 1;
    }
    return 0;
}
