/*
 * Builds the print options from a table of check boxes and three buttons, and turns the ticks into
 * a RunChoice. Printing and exporting both read the boxes through choice() at the moment of the
 * click and pass the result on by signal; the dialog does no printing itself and stays open after
 * either. A box is known by its position in the table, which fixes its object name, its tab order
 * and its meaning in choice().
 */
#include "printing/print_options_dialog.h"

#include "pages/twips.h"

namespace printing {

namespace {

struct Place {
    const char *caption;
    int left, top, width, height;
};

// In tab order; twips.
constexpr Place kChecks[] = {
    {"Copia per il Contribuente", 30, 30, 2595, 285},
    {"Copia per il Comune", 30, 330, 2595, 285},
    {"Copia per l'elaborazione meccanografica", 30, 630, 3465, 285},
    {"Stampa Fronte", 3510, 0, 2115, 285},
    {"Stampa Retro", 3510, 300, 2115, 285},
    {"Fronte e retro insieme", 3510, 600, 2115, 285},
};
constexpr Place kPrint = {"Stampa", 1260, 1020, 1665, 405};
constexpr Place kExit = {"Esci", 2970, 1020, 1755, 405};
constexpr Place kExport = {"Esporta PDF…", 30, 1020, 1185, 405};
// Index in kChecks of the box for front and back together; it must follow that row if the table is
// reordered.
constexpr int kTogether = 5;

void place(QWidget *w, const Place &p, const pages::Twips &t)
{
    w->setGeometry(t.toPxRect(QRectF(p.left, p.top, p.width, p.height)));
}

} // namespace

PrintOptionsDialog::PrintOptionsDialog(QWidget *parent)
    : ToolDialog(parent, QStringLiteral("frmStampa"), QStringLiteral("Opzioni di Stampa"), QSizeF(4920, 1425))
{
    setModal(true);
    const pages::Twips t = pages::Twips::of(this);
    QWidget *previous = nullptr;
    for (int i = 0; i < int(std::size(kChecks)); ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(kChecks[i].caption), this);
        box->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        // Starts with the three copies and both sides ticked, and front and back together left
        // off.
        box->setChecked(i != kTogether);
        place(box, kChecks[i], t);
        // The first box has no predecessor; afterwards the last one, kept in previous, leads on to
        // the print button.
        if (previous)
            setTabOrder(previous, box);
        previous = box;
        checks_.append(box);
    }
    print_ = new QPushButton(QString::fromUtf8(kPrint.caption), this);
    print_->setObjectName(QStringLiteral("Command1"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in a check box could
    // start a print.
    print_->setAutoDefault(false);
    place(print_, kPrint, t);
    exit_ = new QPushButton(QString::fromUtf8(kExit.caption), this);
    exit_->setObjectName(QStringLiteral("Command2"));
    exit_->setAutoDefault(false);
    place(exit_, kExit, t);
    export_ = new QPushButton(QString::fromUtf8(kExport.caption), this);
    export_->setObjectName(QStringLiteral("Command3"));
    export_->setAutoDefault(false);
    place(export_, kExport, t);
    setTabOrder(previous, print_);
    setTabOrder(print_, exit_);
    // Export comes last in tab order although it stands leftmost in the row.
    setTabOrder(exit_, export_);
    connect(export_, &QPushButton::clicked, this, [this] { emit exportRequested(choice()); });
    connect(print_, &QPushButton::clicked, this, [this] { emit printRequested(choice()); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

RunChoice PrintOptionsDialog::choice() const
{
    // The numbers below are rows of kChecks: 0 to 2 are the copies, 3 and 4 the sides.
    auto on = [this](int i) { return checks_.at(i)->checkState() == Qt::Checked; };
    RunChoice c;
    c.contribuente = on(0);
    c.comune = on(1);
    c.meccanografica = on(2);
    // The boxes of the sides, in the order of the kinds of page.
    c.kinds = {on(3), on(4)};
    c.frontAndBackTogether = on(kTogether);
    return c;
}

} // namespace printing
