#pragma once
// One element of a declaration page, as plain data. Geometry is in the canvas's units (twips);
// the view converts to pixels and the print surface to device units.

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <optional>

namespace pages {

enum class ElementKind {
    Label,
    TextBox,
    ComboBox,
    Line,
    Shape,
    Frame,
    PictureBox,
    VScrollBar,
    HScrollBar,
    CommandButton,
};

// The kind names the renderer and the definition files use.
QString kindName(ElementKind kind);
std::optional<ElementKind> kindFromName(QStringView name);

// A colour is either fixed or a role of the system's colour scheme, looked up wherever it is
// shown or printed.
struct Colour {
    QColor rgb;
    std::optional<QPalette::ColorRole> role;

    static Colour fixed(QColor c) { return {c, std::nullopt}; }
    static Colour system(QPalette::ColorRole r) { return {QColor(), r}; }
    QColor resolved() const;
    bool operator==(const Colour &) const = default;
};

struct FontSpec {
    QString face = QStringLiteral("MS Sans Serif");
    double size = 8.25; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};

// The four flags of the keystroke filters.
struct KeyFlags {
    bool digits = false;
    bool all = false;
    bool upper = false;
    bool enterMovesOn = false;
    bool operator==(const KeyFlags &) const = default;
};

// A format a field's leave column names, with the parameter written after its name ("cap 100");
// field_formats.h lists them.
struct LeaveFormat {
    QString name;
    int parameter = 0; // 0 for the formats that take none
    bool operator==(const LeaveFormat &) const = default;
};

// What a field does on its own when typed into, focused and left: one row of a page's field
// table.
struct FieldBehaviour {
    int order = -1;        // keyboard order; -1 for elements outside it
    bool filtered = false; // typed keys pass through a keystroke filter
    KeyFlags flags;
    bool simpleFilter = false; // the filter that keeps a typed point as a point
    std::optional<double> scrollOnFocus;
    bool helpOnFocus = false;
    bool hideHelpOnLeave = false;
    // The formats its value takes when the field is left, each named once.
    QVector<LeaveFormat> formats;
    bool showOtherPageOnLeave = false;
    // The checks run on the value when the field is left, by name, in the order written; the
    // first that finds a problem is the one shown.
    QStringList checks;
    // What the field means as data (field_keys.h), or nothing; and for a key of a property, the
    // property block it belongs to, 1 for the topmost of the sheet (0 for every other field).
    QString key;
    int block = 0;

    // Whether the leave column names format `name` ("amount": the field holds an amount).
    bool hasFormat(QStringView name) const
    {
        return std::any_of(formats.cbegin(), formats.cend(), [name](const LeaveFormat &f) { return f.name == name; });
    }
};

enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

struct PageElement {
    ElementKind kind = ElementKind::Label;
    QString name;
    qint16 index = -1; // member number within an element group; -1 outside any group
    int parent = -1;   // position of the containing element in the page order

    bool visible = true;
    bool enabled = true;
    QString tag;

    double left = 0, top = 0, width = 0, height = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    QString caption;
    QString text;
    QStringList items;
    qint16 listIndex = -1;
    int maxLength = 0;
    QString toolTip;
    QString accessibleName; // for fields without help: the caption of their box

    FontSpec font;
    std::optional<Colour> foreColor; // unset: the system's text colour
    std::optional<Colour> backColor;
    int backStyle = 0; // 0 transparent, 1 opaque
    std::optional<Colour> borderColor;
    int borderWidth = 1;
    int alignment = AlignLeft;
    bool bordered = false; // a text box that keeps a border of its own

    FieldBehaviour field;

    bool isField() const { return kind == ElementKind::TextBox || kind == ElementKind::ComboBox; }
    // "Text35(2)" for a group member, "Text1" otherwise.
    QString displayName() const;
    // What a list box shows: its chosen item, or nothing.
    QString currentText() const;
};

} // namespace pages
