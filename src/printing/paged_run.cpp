#include "printing/paged_run.h"

#include "pages/page_rules.h"

#include <vector>

namespace printing {

namespace {

// Every copy after the first starts a page of its own on the one surface; nothing is handed
// over when a copy is done, the document is the caller's.
class PageJob : public PrintJob {
public:
    PageJob(PrintSurface &surface, bool startsPage) : surface_(surface), startsPage_(startsPage) {}
    PrintSurface *begin() override
    {
        if (startsPage_ && !surface_.newPage()) {
            error_ = QStringLiteral("non si è potuta aggiungere una pagina al documento");
            return nullptr;
        }
        return &surface_;
    }
    bool finish() override { return true; }
    QString error() const override { return error_; }

private:
    PrintSurface &surface_;
    bool startsPage_;
    QString error_;
};

class PageJobs : public PrintJobFactory {
public:
    explicit PageJobs(PrintSurface &surface) : surface_(surface) {}
    std::unique_ptr<PrintJob> create(const QString &) override
    {
        return std::make_unique<PageJob>(surface_, created_++ > 0);
    }

private:
    PrintSurface &surface_;
    int created_ = 0;
};

// What each page showed before the drawing, put back however the drawing ends: its copy
// caption, and whatever else drawing for paper changes on a page (a heading that stands
// otherwise once printed), so that the screen shows afterwards what it showed before. A page is
// looked at only when the run first draws on it, so a run that fails before reaching a page
// does not open it; and it is put back through the model the run drew on, without asking the
// source again.
class ScreenKept : public PageSource {
public:
    explicit ScreenKept(PageSource &pages) : pages_(pages), kept_(size_t(pages.pageCount())) {}
    ~ScreenKept() override
    {
        for (const Kept &k : kept_) {
            if (!k.page)
                continue;
            for (int i = 0; i < k.page->size() && size_t(i) < k.elements.size(); ++i) {
                const Shown &was = k.elements.at(size_t(i));
                const pages::PageElement &now = k.page->at(i);
                if (now.caption != was.caption)
                    k.page->setCaption(i, was.caption);
                if (now.alignment != was.alignment)
                    k.page->setAlignment(i, was.alignment);
                if (now.visible != was.visible)
                    k.page->setVisible(i, was.visible);
            }
        }
    }
    ScreenKept(const ScreenKept &) = delete;
    ScreenKept &operator=(const ScreenKept &) = delete;

    int pageCount() const override { return pages_.pageCount(); }
    const pages::PageKind &kindOf(int index) const override { return pages_.kindOf(index); }
    pages::PageModel &page(int index) override
    {
        pages::PageModel &page = pages_.page(index);
        Kept &k = kept_.at(size_t(index));
        if (!k.page) {
            k.elements.reserve(size_t(page.size()));
            for (const pages::PageElement &e : page.elements())
                k.elements.push_back({e.caption, e.alignment, e.visible});
            k.page = &page;
        }
        return page;
    }

private:
    // What a drawing for paper may change of an element.
    struct Shown {
        QString caption;
        int alignment;
        bool visible;
    };
    struct Kept {
        pages::PageModel *page = nullptr;
        std::vector<Shown> elements;
    };
    PageSource &pages_;
    std::vector<Kept> kept_;
};

} // namespace

RunResult printPages(const QVector<JobSpec> &jobs, PageSource &pages, PrintSurface &surface, const RunControl &control)
{
    ScreenKept kept(pages);
    PageJobs factory(surface);
    return printRun(jobs, kept, factory, control);
}

// Gone in the reverse order: the run stops first, and the pages are given back last.
struct SteppedPages::Parts {
    Parts(QVector<JobSpec> jobs, PageSource &pages, PrintSurface &surface, RunControl control)
        : kept(pages), factory(surface), run(std::move(jobs), kept, factory, std::move(control))
    {}
    ScreenKept kept;
    PageJobs factory;
    SteppedRun run;
};

SteppedPages::SteppedPages(QVector<JobSpec> jobs, PageSource &pages, PrintSurface &surface, RunControl control)
    : parts_(std::make_unique<Parts>(std::move(jobs), pages, surface, std::move(control)))
{}

SteppedPages::~SteppedPages() = default;

QFuture<RunResult> SteppedPages::start()
{
    return parts_->run.start();
}

} // namespace printing
