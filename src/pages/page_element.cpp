/*
 * Turns element kinds into names and back, colours into the values to draw with, and elements into
 * the name and text they show. Both kind lookups read one table, so a kind missing there has no
 * name in either direction.
 */
#include "pages/page_element.h"

#include <QGuiApplication>

namespace pages {

namespace {
struct KindName {
    ElementKind kind;
    const char *name;
};
constexpr KindName kKindNames[] = {
    {ElementKind::Label, "Label"},           {ElementKind::TextBox, "TextBox"},
    {ElementKind::ComboBox, "ComboBox"},     {ElementKind::Line, "Line"},
    {ElementKind::Shape, "Shape"},           {ElementKind::Frame, "Frame"},
    {ElementKind::PictureBox, "PictureBox"}, {ElementKind::VScrollBar, "VScrollBar"},
    {ElementKind::HScrollBar, "HScrollBar"}, {ElementKind::CommandButton, "CommandButton"},
};
} // namespace

QString kindName(ElementKind kind)
{
    for (const auto &k : kKindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return {};
}

std::optional<ElementKind> kindFromName(QStringView name)
{
    // The match is exact, case included: "textbox" gives nullopt.
    for (const auto &k : kKindNames)
        if (name == QLatin1String(k.name))
            return k.kind;
    return std::nullopt;
}

QColor Colour::resolved() const
{
    // The palette is asked on every call, so a changed colour scheme takes effect without touching
    // the element.
    if (role)
        return QGuiApplication::palette().color(*role);
    return rgb;
}

QString PageElement::displayName() const
{
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

QString PageElement::currentText() const
{
    // A combo box ignores its text field, and an index outside items reads as empty.
    if (kind == ElementKind::ComboBox)
        return listIndex >= 0 && listIndex < items.size() ? items.at(listIndex) : QString();
    return text;
}

} // namespace pages
