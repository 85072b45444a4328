#pragma once
// The look the program's two small dialogs share: a fixed-size tool window with a title and a
// close button, set in the pages' small dialog type, its inside sized in twips, centred on the
// screen whenever it is shown.

#include <QDialog>

namespace printing {

class ToolDialog : public QDialog {
    Q_OBJECT
public:
    ToolDialog(QWidget *parent, const QString &name, const QString &title, QSizeF insideTwips);

protected:
    void showEvent(QShowEvent *e) override;
};

} // namespace printing
