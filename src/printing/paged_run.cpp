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

// Each page's copy caption as it was before the drawing, put back however the drawing ends.
// A page is looked at only when the run first draws on it, so a run that fails before reaching
// a page does not open it; and it is put back through the model the run drew on, without
// asking the source again.
class CaptionsKept : public PageSource {
public:
    explicit CaptionsKept(PageSource &pages) : pages_(pages), kept_(size_t(pages.pageCount())) {}
    ~CaptionsKept() override
    {
        for (const Kept &k : kept_)
            if (k.page)
                k.page->setCaption(k.page->require(pages::kCopyCaption), k.caption);
    }
    CaptionsKept(const CaptionsKept &) = delete;
    CaptionsKept &operator=(const CaptionsKept &) = delete;

    int pageCount() const override { return pages_.pageCount(); }
    const pages::PageKind &kindOf(int index) const override { return pages_.kindOf(index); }
    pages::PageModel &page(int index) override
    {
        pages::PageModel &page = pages_.page(index);
        Kept &k = kept_.at(size_t(index));
        if (!k.page) {
            k.caption = page.at(page.require(pages::kCopyCaption)).caption;
            k.page = &page;
        }
        return page;
    }

private:
    struct Kept {
        pages::PageModel *page = nullptr;
        QString caption;
    };
    PageSource &pages_;
    std::vector<Kept> kept_;
};

} // namespace

RunResult printPages(const QVector<JobSpec> &jobs, PageSource &pages, PrintSurface &surface,
                     const RunControl &control)
{
    CaptionsKept kept(pages);
    PageJobs factory(surface);
    return printRun(jobs, kept, factory, control);
}

} // namespace printing
