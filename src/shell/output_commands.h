#pragma once
// The File menu's ways out of the program other than the printer: the declaration as a PDF
// file, and its print preview.

#include "printing/preview_dialog.h"

namespace shell {

class MainWindow;

// "Esporta PDF…": asks for a file name, settles the field being edited on each page as printing
// does, and writes every copy of the full run into that one PDF file. A failure shows one
// message naming the file and the reason, and leaves the window as it was.
void exportPdf(MainWindow &window);

// Writes the full run into `path`, the fields being edited settled first; on failure shows the
// message (without waiting for it to be read) and returns false. What exportPdf does once it
// has a file name.
bool exportPdfTo(MainWindow &window, const QString &path);

// "Anteprima di stampa": the copies of the full run, one preview page each, in a modal dialog
// that is returned already open and deletes itself when closed. Its "Stampa" prints the run on
// the current printer, each copy a job of its own, and closes the preview once every copy
// went out.
printing::PreviewDialog *showPrintPreview(MainWindow &window);

} // namespace shell
