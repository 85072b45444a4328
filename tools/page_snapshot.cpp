// Renders the canvas of each page, as loaded, to page1.png and page2.png at 96 dpi.

#include "pages/program_fonts.h"
#include "pages/window_factory.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "page-snapshot: cannot create %s\n", qPrintable(out));
        return 1;
    }
    pages::registerFonts(pages::fontFolderPath(QCoreApplication::applicationDirPath()));
    // The pages outlive the windows that show them.
    std::vector<std::unique_ptr<pages::PageModel>> models;
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    try {
        // The pages as loaded: the focus the frame gives a page shows no help.
        const pages::ProgramFocus placing;
        for (const pages::PageKind &kind : pages::pageKinds()) {
            models.push_back(pages::createModel(kind));
            pages::PageWindow *page = pages::createPage(*models.back());
            area.addSubWindow(page);
            page->showMaximized();
            QCoreApplication::processEvents();
            const QString path = QDir(out).filePath(QStringLiteral("page%1.png").arg(kind.index + 1));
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
