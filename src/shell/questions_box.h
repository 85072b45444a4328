#pragma once
// The window's questions to the user as message boxes: one helper that asks, one that tells,
// and the declaration's session's questions (session/questions.h) worded and asked through them.

#include "session/questions.h"

#include <QMessageBox>
#include <QString>
#include <QVector>

namespace shell {

class MainWindow;

// A button of a question: its text, with its letter, and its role.
struct Choice {
    QString text;
    QMessageBox::ButtonRole role;
};
// The one question box, modal over `over`: `choices` as its buttons, the one at `byDefault`
// taken by Enter and the one at `escape` by Esc; the index of the one chosen, or -1.
int question(QWidget *over, const QString &objectName, QMessageBox::Icon icon, const QString &title,
             const QString &text, const QString &details, const QVector<Choice> &choices, int byDefault, int escape);
// Not waited for: it only tells what happened, and the window goes on answering.
void inform(QWidget *over, const QString &objectName, const QString &title, const QString &text,
            QMessageBox::Icon icon);

// The session's questions, each a question box over the window, which gets the keyboard back
// once it is answered.
class QuestionsBox : public session::Questions {
public:
    explicit QuestionsBox(MainWindow &window) : window_(window) {}

    // question() over the window, the keyboard given back to its page afterwards.
    int ask(const QString &objectName, QMessageBox::Icon icon, const QString &title, const QString &text,
            const QString &details, const QVector<Choice> &choices, int byDefault, int escape);

    SaveChanges askSaveChanges() override;
    ChangedElsewhere askChangedElsewhere(const QString &message, bool fromArchive) override;
    bool askOpenElsewhere(const QString &path) override;
    Restore askRestore(const session::RecoveryOffer &offer) override;
    DespiteWarnings askOutputDespiteWarnings(session::Output what, const QVector<declaration::Warning> &found) override;
    QString askWhereToSave(const QString &proposed) override;

    // "Elimina modello" on model `model`, which holds input: whether to take it out all the same.
    bool askRemoveModel(int model);
    // "Apri…": the declaration file to open, in the folder of the one shown or the folder used
    // last; empty when the user chose none.
    QString askWhichToOpen();
    // A declaration file opened: the next "Apri…" starts in its folder.
    static void rememberOpened(const QString &path);

private:
    MainWindow &window_;
};

} // namespace shell
