#pragma once
// The elements of one page, in page order, and the only way to change them: every change goes
// through a setter that announces it, so the page window and the page's rules follow the same
// model whether a window exists or not.

#include "checks/problem.h"
#include "pages/page_definition.h"

#include <QHash>
#include <QObject>

#include <utility>

namespace pages {

enum class Property {
    Text,
    Caption,
    ListIndex,
    Enabled,
    Visible,
    Geometry,
    Font,
    Colours,
    Alignment,
    Problem, // what the field's checks found, shown on screen only
};

class PageModel : public QObject {
    Q_OBJECT
public:
    explicit PageModel(PageDefinition definition, QObject *parent = nullptr);

    const PageDefinition &definition() const { return def_; }
    const QVector<PageElement> &elements() const { return def_.elements; }
    const PageElement &at(int i) const { return def_.elements.at(i); }
    int size() const { return int(def_.elements.size()); }

    // Position of the element in page order, -1 when the page has no such element.
    int find(QAnyStringView name, int index = -1) const;
    // Like find, for elements the program cannot do without: a missing one is a fault of the
    // page definition and throws.
    int require(QAnyStringView name, int index = -1) const;
    // Position of the element as displayName() names it ("Text27", "Combo3(0)"), -1 when the
    // page has none.
    int findDisplayed(const QString &displayName) const;
    // The fields in keyboard order.
    QVector<int> keyboardOrder() const;

    void setText(int i, const QString &text);
    void setCaption(int i, const QString &caption);
    void setListIndex(int i, int listIndex);
    void setEnabled(int i, bool enabled);
    void setVisible(int i, bool visible);
    void setPosition(int i, double left, double top);
    void setHeight(int i, double height);
    void setFontFace(int i, const QString &face, bool bold);
    void setForeColor(int i, Colour c);
    void setFillAndBorder(int i, Colour fill, Colour border);
    void setAlignment(int i, int alignment);

    // What the checks of field i found when they last ran; nothing when they found nothing or
    // have not run. Kept beside the elements, not in them: it is never part of what prints.
    checks::Problem problem(int i) const;
    void setProblem(int i, const checks::Problem &problem);

signals:
    void changed(int element, pages::Property what);

private:
    PageElement &mut(int i) { return def_.elements[i]; }
    PageDefinition def_;
    // Where each element is, by name and index: rules and the balloon look elements up at
    // every pick and every focus.
    QHash<std::pair<QString, int>, int> positions_;
    QHash<int, QString> problems_;
};

} // namespace pages
