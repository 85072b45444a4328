#pragma once
// The elements of one page, in page order, and the only way to change them: every change goes
// through a setter that announces it, so the page window and the page's rules follow the same
// model whether a window exists or not.
//
// The sheets of a declaration are many pages of one definition, and most of each sheet is what
// every other sheet of its kind holds: a page made like another shares with it every element
// neither has changed, and the index of names, and takes a copy of an element of its own only
// when that element first changes.

#include "checks/problem.h"
#include "pages/page_definition.h"

#include <QHash>
#include <QObject>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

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

// The elements of a page in page order, to go through (`for (const PageElement &e : ...)`).
class PageElements {
    using Slots = std::vector<std::shared_ptr<PageElement>>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PageElement;
        using difference_type = std::ptrdiff_t;
        using pointer = const PageElement *;
        using reference = const PageElement &;
        const_iterator() = default;
        explicit const_iterator(Slots::const_iterator at) : at_(at) {}
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        const_iterator &operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        Slots::const_iterator at_;
    };
    explicit PageElements(const Slots &elements) : elements_(elements) {}
    const_iterator begin() const { return const_iterator(elements_.cbegin()); }
    const_iterator end() const { return const_iterator(elements_.cend()); }
    qsizetype size() const { return qsizetype(elements_.size()); }

private:
    const Slots &elements_;
};

class PageModel : public QObject {
    Q_OBJECT
public:
    explicit PageModel(PageDefinition definition, QObject *parent = nullptr);
    // A page as `like` stands now, sharing with it what neither changes afterwards: a sheet
    // more of a kind costs the elements it changes, not the whole page.
    static std::unique_ptr<PageModel> madeLike(const PageModel &like);

    // What the page was defined as. Its elements as they stand are elements() and at().
    const PageDefinition &definition() const { return def_; }
    PageElements elements() const { return PageElements(elements_); }
    const PageElement &at(int i) const { return *elements_.at(size_t(i)); }
    int size() const { return int(elements_.size()); }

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
    // What never changes on a page, whatever is typed: where each element is, by name and
    // index (rules and the balloon look elements up at every pick and every focus), and the
    // keyboard order.
    struct Index {
        QHash<std::pair<QString, int>, int> positions;
        QVector<int> keyboardOrder;
    };
    PageModel(const PageModel &like, QObject *parent);
    // The element to change: this page's own copy, made when it still shares it.
    PageElement &mut(int i);

    PageDefinition def_;
    std::vector<std::shared_ptr<PageElement>> elements_;
    std::shared_ptr<const Index> index_;
    QHash<int, QString> problems_;
};

} // namespace pages
