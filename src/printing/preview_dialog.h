#pragma once
// "Anteprima di stampa": the copies of a run as they come out of the printer, one preview page
// per copy, drawn by the same page printing as the print jobs, to zoom into and page through.
// The preview prints nothing itself: its "Stampa" asks for the run, so that every copy still
// goes to the printer as a job of its own.

#include "printing/print_run.h"

#include <QDialog>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

#include <functional>
#include <memory>

namespace printing {

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Shows `jobs` drawn from `pages`, which outlive the dialog.
    PreviewDialog(QVector<JobSpec> jobs, PageSource &pages, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    const QVector<JobSpec> &jobs() const { return jobs_; }
    // Asked between the pages while they are drawn: true when the program is being ended, and
    // the drawing stops, as it does on "Annulla" of its progress; the preview then closes.
    void setEndingAsked(std::function<bool()> ending) { ending_ = std::move(ending); }

signals:
    // "Stampa" was pressed: the run shown is to be printed.
    void printRequested(const QVector<printing::JobSpec> &jobs);

private:
    void draw(QPrinter *printer);
    void turnTo(int page);
    void showPageNumber();

    QVector<JobSpec> jobs_;
    PageSource &pages_;
    // The paper of an exported document; drawn into by the preview, never sent anywhere.
    QPrinter printer_;
    QPrintPreviewWidget *view_;
    QLabel *pageLabel_;
    QPushButton *print_;
    std::function<bool()> ending_;
};

} // namespace printing
