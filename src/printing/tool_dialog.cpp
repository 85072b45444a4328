#include "printing/tool_dialog.h"

#include "pages/twips.h"
#include "pages/typefaces.h"

#include <QScreen>

namespace printing {

ToolDialog::ToolDialog(QWidget *parent, const QString &name, const QString &title, QSizeF insideTwips) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // The places and sizes are those of a dialog set in the system's small dialog type.
    setFont(pages::fontFor(pages::FontSpec{}));
    setFixedSize(pages::Twips::of(this).toPxRect(QRectF(QPointF(0, 0), insideTwips)).size());
}

void ToolDialog::showEvent(QShowEvent *e)
{
    if (QScreen *s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(e);
}

} // namespace printing
