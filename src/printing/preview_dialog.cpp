#include "printing/preview_dialog.h"

#include "printing/paged_run.h"
#include "printing/painter_surface.h"
#include "printing/pdf_export.h"
#include "printing/run_progress.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace printing {

PreviewDialog::PreviewDialog(QVector<JobSpec> jobs, PageSource &pages, QWidget *parent)
    : QDialog(parent), jobs_(std::move(jobs)), pages_(pages), printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmAnteprima"));
    setWindowTitle(QStringLiteral("Anteprima di stampa"));
    setModal(true);
    // A PDF printer: the preview has the exported document's paper whatever printers are
    // installed, and asks no print queue anything.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageLayout(documentLayout());
    printer_.setDocName(documentTitle());

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("previewTools"));
    view_ = new QPrintPreviewWidget(&printer_, this);
    view_->setObjectName(QStringLiteral("previewPages"));
    view_->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(view_, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::draw);
    connect(view_, &QPrintPreviewWidget::previewChanged, this, &PreviewDialog::showPageNumber);

    const auto tool = [tools](const QString &text, const QString &name, const QKeySequence &keys) {
        QAction *a = tools->addAction(text);
        a->setObjectName(name);
        a->setShortcut(keys);
        return a;
    };
    connect(tool(QStringLiteral("Pagina precedente"), QStringLiteral("previewPrevious"), QKeySequence(Qt::Key_PageUp)),
            &QAction::triggered, this, [this] { turnTo(view_->currentPage() - 1); });
    connect(tool(QStringLiteral("Pagina successiva"), QStringLiteral("previewNext"), QKeySequence(Qt::Key_PageDown)),
            &QAction::triggered, this, [this] { turnTo(view_->currentPage() + 1); });
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("previewPage"));
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    tools->addWidget(pageLabel_);
    tools->addSeparator();
    connect(tool(QStringLiteral("Riduci"), QStringLiteral("previewZoomOut"), QKeySequence::ZoomOut),
            &QAction::triggered, this, [this] { view_->zoomOut(1.25); });
    connect(tool(QStringLiteral("Ingrandisci"), QStringLiteral("previewZoomIn"), QKeySequence::ZoomIn),
            &QAction::triggered, this, [this] { view_->zoomIn(1.25); });
    connect(tool(QStringLiteral("Pagina intera"), QStringLiteral("previewFitPage"), {}), &QAction::triggered, view_,
            &QPrintPreviewWidget::fitInView);
    connect(tool(QStringLiteral("Larghezza pagina"), QStringLiteral("previewFitWidth"), {}), &QAction::triggered, view_,
            &QPrintPreviewWidget::fitToWidth);

    auto *buttons = new QDialogButtonBox(this);
    print_ = buttons->addButton(QStringLiteral("Stampa"), QDialogButtonBox::AcceptRole);
    print_->setObjectName(QStringLiteral("previewPrint"));
    // Six copies go out on a click, never on an Enter meant for something else.
    print_->setAutoDefault(false);
    QPushButton *close = buttons->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("previewClose"));
    close->setAutoDefault(false);
    connect(print_, &QPushButton::clicked, this, [this] { emit printRequested(jobs_); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons);

    // Tall enough for a whole sheet to be read.
    if (const QScreen *s = screen()) {
        const QRect free = s->availableGeometry();
        resize(free.width() * 3 / 5, free.height() * 9 / 10);
    }
}

// The view draws from the printer: it goes first.
PreviewDialog::~PreviewDialog()
{
    delete view_;
}

void PreviewDialog::draw(QPrinter *printer)
{
    QPainter painter(printer);
    PainterSurface surface(painter, *printer);
    // The toolkit asks for the whole preview in this one call: the window is served between
    // its pages.
    progress::JobProgress shown(this, runLook(windowTitle(), QStringLiteral("Anteprima"), int(jobs_.size())));
    // A preview stopped half way shows nothing worth looking at: it closes once the drawing ends.
    if (printPages(jobs_, pages_, surface, runControl(shown, QStringLiteral("Anteprima"), ending_, true)).cancelled)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// The view tells of pages reached by scrolling, not of a page it was sent to.
void PreviewDialog::turnTo(int page)
{
    view_->setCurrentPage(page);
    showPageNumber();
}

void PreviewDialog::showPageNumber()
{
    pageLabel_->setText(QStringLiteral("Pagina %1 di %2").arg(view_->currentPage()).arg(view_->pageCount()));
}

} // namespace printing
