#pragma once
// The generic interpreter of a page's field table: what each field does when it gains and loses
// the focus, read from its row (scroll step, help balloon, hide help, amount, cap, page switch).

#include <QObject>

namespace pages {

class PageWindow;

class FieldRules : public QObject {
    Q_OBJECT
public:
    explicit FieldRules(PageWindow &page);

    void onFocus(int element);
    void onLeave(int element);
    // Scrolls the page to `fraction` of its vertical range (rounded half to even).
    void scrollStep(double fraction);

private:
    PageWindow &page_;
};

} // namespace pages
