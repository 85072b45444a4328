/*
 * Words the values that the form's rules altered and lists them in a dialog that does not hold up
 * its caller. Each change becomes one line of text, and those lines fill a scrolling list under a
 * sentence that depends on where the declaration was read from and on how many changes there are.
 * The dialog is then sized from its filled contents and the screen, and it deletes itself when
 * closed.
 */
#include "shell/rule_changes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

QStringList describeChanges(const QVector<declaration::RuleChange> &changes)
{
    QStringList lines;
    for (const declaration::RuleChange &c : changes)
        lines << QStringLiteral("%1: %2").arg(c.field(), c.change());
    return lines;
}

void showRuleChanges(QWidget *parent, const QVector<declaration::RuleChange> &changes, ReadFrom from)
{
    // Past this point there is at least one change, so the row measured for the height below
    // exists.
    if (changes.isEmpty())
        return;
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("rulesChanged"));
    // The function returns while the dialog is still open, so closing it is what frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(from == ReadFrom::Archive    ? QStringLiteral("Apri dall'archivio")
                           : from == ReadFrom::Recovery ? QStringLiteral("Ripristino")
                                                        : QStringLiteral("Apri"));
    auto *layout = new QVBoxLayout(dialog);
    const QString where = from == ReadFrom::Archive    ? QStringLiteral("nell'archivio")
                          : from == ReadFrom::Recovery ? QStringLiteral("nella copia di ripristino")
                                                       : QStringLiteral("nel file");
    auto *said =
        new QLabel(changes.size() == 1 ? QStringLiteral("Le regole del modulo hanno cambiato il valore scritto %1 di "
                                                        "questo campo:")
                                             .arg(where)
                                       : QStringLiteral("Le regole del modulo hanno cambiato il valore scritto %1 di "
                                                        "questi %2 campi:")
                                             .arg(where)
                                             .arg(changes.size()),
                   dialog);
    said->setWordWrap(true);
    layout->addWidget(said);
    auto *list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("changes"));
    list->addItems(describeChanges(changes));
    list->setAccessibleName(QStringLiteral("Campi cambiati"));
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Wide enough for a line, never taller than the screen: the list scrolls instead.
    const QRect screen =
        (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // At most 12 rows count towards the height: 30 changes at 20 pixels a row ask for 12 * 20 +
    // 140 = 380, and the rest are scrolled to.
    const int rows = std::min<int>(int(changes.size()), 12);
    // The column can be measured only once the list has its items. On a screen 1000 wide, a line
    // of 1200 asks for 1240 and is held to 900; the floor of 420 below is applied last and wins
    // over this limit.
    const int width =
        std::min(screen.width() * 9 / 10, std::max(list->sizeHintForColumn(0) + 40, said->sizeHint().width()));
    const int height = std::min(screen.height() * 3 / 4, rows * list->sizeHintForRow(0) + 140);
    dialog->resize(std::max(width, 420), height);
    dialog->open();
}

} // namespace shell
