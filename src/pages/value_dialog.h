#pragma once
// "Calcola valore…": asks for what box 12's value is worked out from — the rent, the dominical
// income or the market value — and for what the block's boxes do not say (what kind of
// property it is, its cadastral category), shows the computation in one line as it is typed,
// and gives back the value to put in the box.

#include "pages/value_calculation.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pages {

class ValueDialog : public QDialog {
    Q_OBJECT
public:
    // `basis` and `category` as the block's boxes 1 and 7 give them; what is missing is asked.
    ValueDialog(std::optional<ValueBasis> basis, std::optional<QString> category, QWidget *parent = nullptr);

    // The value worked out from what is typed now; nothing while something is missing.
    std::optional<Valuation> valuation() const;

private:
    std::optional<ValueBasis> basis() const;
    void update();

    std::optional<ValueBasis> givenBasis_;
    std::optional<QString> givenCategory_;
    QComboBox *kind_ = nullptr;
    QComboBox *category_ = nullptr;
    QLabel *amountLabel_ = nullptr;
    QLineEdit *amount_ = nullptr;
    QLabel *working_ = nullptr;
    QDialogButtonBox *buttons_ = nullptr;
    QPushButton *put_ = nullptr;
};

} // namespace pages
