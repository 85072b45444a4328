#pragma once
// The File menu's ways out of the program other than the printer: the declaration as a PDF
// file, and its print preview.

#include "declaration/document.h"
#include "printing/preview_dialog.h"

namespace shell {

class MainWindow;

// "Esporta PDF…": asks for a file name — the declaration's own beside its file ("rossi.ici" →
// "rossi.pdf"), else the taxpayer's name in the folder used last — with "Fronte e retro
// insieme" to choose, settles the field being edited on each page as printing does, and writes
// the copies `choice` asks for (every copy by default) into that one PDF file. Once written,
// the status bar names the file with a link that opens it; a failure shows one message naming
// the file and the reason, and leaves the window as it was.
void exportPdf(MainWindow &window, const printing::RunChoice &choice = {});

// The name the export proposes for the declaration shown, with its folder.
QString proposedPdfPath(MainWindow &window);
// What a declaration never saved is called when a file is made of it: its taxpayer's name as
// typed on the front, nothing in it that would make another path; "Dichiarazione ICI" without.
QString proposedName(declaration::Document &d);

// Writes `jobs` (the full run by default) into `path`, the fields being edited settled first;
// on failure shows the message (without waiting for it to be read) and returns false. What
// exportPdf does once it has a file name.
bool exportPdfTo(MainWindow &window, const QString &path, const QVector<printing::JobSpec> &jobs);
// Every copy of every model.
bool exportPdfTo(MainWindow &window, const QString &path);

// "Anteprima di stampa": the copies of the full run, one preview page each, in a modal dialog
// that is returned already open and deletes itself when closed. Its "Stampa" prints the run on
// the current printer, each copy a job of its own, and closes the preview once every copy
// went out.
printing::PreviewDialog *showPrintPreview(MainWindow &window);

} // namespace shell
