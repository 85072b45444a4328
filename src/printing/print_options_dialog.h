#pragma once
// "Opzioni di Stampa": which copies of which sides to print. The dialog opens with every box
// checked and stays open after printing, so the same choice can be printed again.

#include "printing/print_run.h"

#include "printing/tool_dialog.h"
#include <QCheckBox>
#include <QPushButton>

namespace printing {

class PrintOptionsDialog : public ToolDialog {
    Q_OBJECT
public:
    explicit PrintOptionsDialog(QWidget *parent = nullptr);

    // Its boxes, by object name: Check1(0) "Copia per il Contribuente", (1) "Copia per il
    // Comune", (2) "Copia per l'elaborazione meccanografica", (3) "Stampa Fronte", (4) "Stampa
    // Retro", (5) "Fronte e retro insieme" (off on opening: the copies of the front, then those
    // of the back); its buttons Command1 "Stampa", Command2 "Esci", Command3 "Esporta PDF…".

    // What the boxes ask for; a box counts only when fully checked.
    RunChoice choice() const;

signals:
    // "Stampa" was pressed: the chosen copies, as the boxes ask for them, of every model.
    void printRequested(const printing::RunChoice &choice);
    // "Esporta PDF…" was pressed: the chosen copies, as the boxes ask for them.
    void exportRequested(const printing::RunChoice &choice);

private:
    QVector<QCheckBox *> checks_;
    QPushButton *print_;
    QPushButton *exit_;
    QPushButton *export_;
};

} // namespace printing
