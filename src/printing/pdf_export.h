#pragma once
// The declaration as one PDF file: every copy a run would print, one A4 page each, in the
// order of the run, drawn by the same page printing as the copies sent to a printer. Works on
// the page models alone, with or without a window.

#include "printing/print_run.h"

#include <memory>

#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace printing {

// "Dichiarazione ICI - Comune di VELDRIA": the title a document of the declaration carries.
QString documentTitle();

// The paper of an exported document and of the preview: A4 portrait, with the margins a PDF
// printer leaves by default, so that a page lands where it lands on a printed sheet.
QPageLayout documentLayout();

// Writes `jobs` (for instance fullRun(), or chosenRun() of the print options) from `pages` into
// the PDF file `path`: one page per copy, in the order of the run, each copy captioned and
// drawn with its page's print hooks, fonts embedded as subsets so that the text can be selected
// and searched, titled documentTitle().
//
// The file is written whole or not at all: the document is drawn first, then written to a new
// file beside `path` that takes its name only once complete, so a failure leaves a file already
// at `path` as it was. A file `path` must not replace is refused before anything is drawn: one
// of `readFrom` (the files the declaration was read from), a device, a FIFO, a file its
// permissions keep from being written. On failure returns false and, when `error` is given,
// sets it to one Italian sentence naming the file and the reason ("Impossibile scrivere
// «/x/y.pdf»: permesso negato sulla cartella «/x»"). The fields of the pages are never changed, and the copy captions
// are put back as they were; the page rules' hooks run as for a printed copy.
//
// The field being edited in a window is not settled here: a caller with a window settles it
// first, as printing does.
//
// `control` hears of each page and may stop the export before one: nothing is written then.
bool exportPdf(const QString &path, const QVector<JobSpec> &jobs, PageSource &pages, QString *error = nullptr,
               const QStringList &readFrom = {}, const RunControl &control = {});

// The same export a page at a time from the event loop of the thread that starts it, so that a
// window is served between pages (see SteppedRun): the future answers true once the file is
// written, false with error() otherwise. Gone before its end, it writes nothing.
class PdfExport {
public:
    PdfExport(QString path, QVector<JobSpec> jobs, PageSource &pages, QStringList readFrom = {},
              RunControl control = {});
    ~PdfExport();
    PdfExport(const PdfExport &) = delete;
    PdfExport &operator=(const PdfExport &) = delete;

    QFuture<bool> start();
    // Why the file was not written: one sentence, as exportPdf() gives it.
    const QString &error() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    QVector<JobSpec> jobs_;
    PageSource &pages_;
    RunControl control_;
};

} // namespace printing
