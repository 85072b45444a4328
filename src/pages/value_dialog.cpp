/*
 * Builds a form that asks only for what the caller could not give, and recomputes the result at
 * each change. The combo boxes and the amount field all signal update(), which refreshes the
 * amount's label, the working line and the insert button. The result is not stored: valuation()
 * works it out afresh from the widgets, so it can still be read after the dialog is accepted, as
 * long as the dialog exists.
 */
#include "pages/value_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace pages {

namespace {

// The order of the choices in the kind box. Each item's data, not its position, carries the basis.
constexpr ValueBasis kKinds[] = {ValueBasis::CadastralRent, ValueBasis::DominicalIncome, ValueBasis::MarketValue};

QString kindName(ValueBasis b)
{
    switch (b) {
    case ValueBasis::CadastralRent:
        return QStringLiteral("Fabbricato (dalla rendita catastale)");
    case ValueBasis::DominicalIncome:
        return QStringLiteral("Terreno agricolo");
    case ValueBasis::MarketValue:
        return QStringLiteral("Area fabbricabile");
    }
    return {};
}

QString amountName(ValueBasis b)
{
    switch (b) {
    case ValueBasis::CadastralRent:
        return QStringLiteral("&Rendita catastale:");
    case ValueBasis::DominicalIncome:
        return QStringLiteral("&Reddito dominicale:");
    case ValueBasis::MarketValue:
        return QStringLiteral("&Valore commerciale:");
    }
    return {};
}

} // namespace

// kind_ and category_ stay null when the caller gave the answer, so the other methods test them
// before use.
ValueDialog::ValueDialog(std::optional<ValueBasis> basis, std::optional<QString> category, QWidget *parent)
    : QDialog(parent), givenBasis_(basis), givenCategory_(std::move(category))
{
    setObjectName(QStringLiteral("valueDialog"));
    setWindowTitle(QStringLiteral("Calcola valore"));
    auto *form = new QFormLayout;
    if (!givenBasis_) {
        // Box 1 does not say: asked, never guessed.
        kind_ = new QComboBox(this);
        kind_->setObjectName(QStringLiteral("valueKind"));
        for (ValueBasis b : kKinds)
            kind_->addItem(kindName(b), int(b));
        // Adding the first item can select it; -1 leaves the choice open. The signal is connected
        // only after this, since update() uses widgets that are created further down.
        kind_->setCurrentIndex(-1);
        kind_->setPlaceholderText(QStringLiteral("scegliere…"));
        form->addRow(QStringLiteral("&Immobile:"), kind_);
        connect(kind_, &QComboBox::currentIndexChanged, this, &ValueDialog::update);
    }
    if (!givenCategory_) {
        category_ = new QComboBox(this);
        category_->setObjectName(QStringLiteral("valueCategory"));
        category_->addItems(cadastralCategories());
        category_->setCurrentIndex(-1);
        category_->setPlaceholderText(QStringLiteral("scegliere…"));
        form->addRow(QStringLiteral("&Categoria catastale:"), category_);
        connect(category_, &QComboBox::currentIndexChanged, this, &ValueDialog::update);
    }
    // The validator only limits the characters and the length: "1..2" can be typed, and
    // workOutValue decides whether the text is an amount.
    amount_ = new QLineEdit(this);
    amount_->setObjectName(QStringLiteral("valueAmount"));
    // Digits and the separators amounts are written with.
    amount_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]{0,20}")), amount_));
    amountLabel_ = new QLabel(this);
    amountLabel_->setBuddy(amount_);
    form->addRow(amountLabel_, amount_);
    connect(amount_, &QLineEdit::textChanged, this, &ValueDialog::update);

    working_ = new QLabel(this);
    working_->setObjectName(QStringLiteral("valueWorking"));
    working_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    buttons_ = new QDialogButtonBox(this);
    put_ = buttons_->addButton(QStringLiteral("&Inserisci"), QDialogButtonBox::AcceptRole);
    put_->setObjectName(QStringLiteral("valuePut"));
    put_->setDefault(true);
    buttons_->addButton(QStringLiteral("&Annulla"), QDialogButtonBox::RejectRole);
    // Closes only while there is a value, so valuation() holds one when the dialog has been
    // accepted this way.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (valuation())
            accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(working_);
    layout->addWidget(buttons_);
    update();
    // The keyboard starts where the first answer is wanted.
    QWidget *first = kind_ ? static_cast<QWidget *>(kind_) : category_ ? static_cast<QWidget *>(category_) : amount_;
    first->setFocus(Qt::OtherFocusReason);
}

std::optional<ValueBasis> ValueDialog::basis() const
{
    if (givenBasis_)
        return givenBasis_;
    if (kind_ && kind_->currentIndex() >= 0)
        return ValueBasis(kind_->currentData().toInt());
    return std::nullopt;
}

std::optional<Valuation> ValueDialog::valuation() const
{
    const std::optional<ValueBasis> b = basis();
    if (!b)
        return std::nullopt;
    // category_ exists exactly when no category was given. With nothing chosen its text is empty,
    // which is no category, so a building yields nothing; the other two kinds ignore it.
    QString category = givenCategory_.value_or(QString());
    if (category_)
        category = category_->currentText();
    return workOutValue(*b, category, amount_->text());
}

// Hides QWidget::update(), so a call on this class recomputes the form instead of asking for a
// repaint.
void ValueDialog::update()
{
    const std::optional<ValueBasis> b = basis();
    // The category matters for a building only.
    if (category_) {
        // With the kind still open the category can already be chosen. Disabling the box keeps its
        // choice for when the kind returns to a building.
        const bool building = b == ValueBasis::CadastralRent || !b;
        category_->setEnabled(building);
    }
    amountLabel_->setText(amountName(b.value_or(ValueBasis::CadastralRent)));
    const std::optional<Valuation> v = valuation();
    working_->setText(v ? v->working : QStringLiteral("—"));
    put_->setEnabled(v.has_value());
}

} // namespace pages
