/*
 * Turns the text of a page definition into a PageDefinition, or throws PageDefinitionError with
 * the source, the line and, where one is known, the element. Bytes are decoded as UTF-8, then each
 * line is cut into tokens and handed to the reader of its statement, which fills the definition
 * held by the parser. Elements and styles share one property reader, and a template's lines are
 * kept as tokens until a placement runs them as elements. Help texts, styles and templates must
 * come before the statement that uses them, and a container's brace stays open until its own
 * closing line. Rules that concern the page as a whole, such as keyboard order and field keys, are
 * tested once the last line is read.
 */
#include "pages/page_definition.h"

#include "pages/field_checks.h"
#include "pages/field_formats.h"
#include "pages/field_keys.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace pages {

namespace {

// Bounds far beyond anything a sheet holds (a sheet is some 12000 by 18000 twips), so that what
// passes them stays finite and fits the integers that the view and the printer convert it to.
constexpr double kMaxPlace = 100000; // twips either side of the origin
constexpr double kMaxSize = 100000;  // twips
constexpr double kMaxPoints = 1000;
constexpr int kMaxLength = 32767;    // the longest text a line edit takes
constexpr int kMaxBorderWidth = 100; // pixels
constexpr int kMaxOrder = 32767;
// This is also the largest qint16, so an index tested against it can be narrowed in
// elementStatement without changing its value.
constexpr int kMaxIndex = 32767; // group indexes are 16-bit numbers

// A single arg call fills both %1 markers, so the two ends of the range always show the same
// bound.
const QString kPlaceRule = QStringLiteral("places lie from -%1 to %1 twips").arg(kMaxPlace);
const QString kSizeRule = QStringLiteral("sizes are above 0 and at most %1 twips").arg(kMaxSize);

// For example, caption="Tax code" gives key caption, value Tax code and quoted true, while bold
// gives an empty key and value bold. The quoted mark lets the readers tell a brace that opens or
// closes a block from the same character written as text.
struct Token {
    QString key;   // empty for a bare word
    QString value; // the word itself for a bare word
    bool quoted = false;
};

// One object reads one text. The line count, the styles, the open containers and the rest build up
// over the run and are not reset, so a second text needs a new Parser. Errors leave by exception,
// so a partly filled definition is not returned.
class Parser {
public:
    Parser(const QString &source) : source_(source) {}

    PageDefinition run(const QString &text);

private:
    // Builds messages of the form "source:line: element NAME: what". Being noreturn, it lets a
    // function such as colour() end in a call to it without a return value, and lets callers go on
    // as if the tested condition held.
    [[noreturn]] void fail(const QString &what) const
    {
        QString where = QStringLiteral("%1:%2").arg(source_, QString::number(line_));
        if (!element_.isEmpty())
            where += QStringLiteral(": element %1").arg(element_);
        QString message = where + QStringLiteral(": ") + what;
        // During a placement line_ points into the template, which may be placed many times. The
        // line of the place statement tells which of those placements went wrong.
        if (placing_)
            message += QStringLiteral(" (placed by line %1)").arg(placing_->line);
        throw PageDefinitionError(message.toStdString());
    }

    QVector<Token> tokenize(const QString &line);
    void pageStatement(const QVector<Token> &tokens);
    void balloonStatement(const QVector<Token> &tokens);
    void helpStatement(const QVector<Token> &tokens);
    void styleStatement(const QVector<Token> &tokens);
    void elementStatement(const QVector<Token> &tokens);
    void templateStatement(const QVector<Token> &tokens);
    void placeStatement(const QVector<Token> &tokens);
    // `style` names the style a token came from and stays empty for a token written on the
    // statement itself. It serves the message about a property given twice and has no effect on
    // the value.
    void applyProperty(PageElement &e, const Token &t, const QString &style = {});
    void checkElement(const PageElement &e);
    void checkKeys();
    void checkWhole();

    double number(const QString &text);
    double bounded(const Token &t, const QString &text, double low, double high, bool aboveLow, const QString &rule);
    int whole(const Token &t, int high, const QString &rule);
    std::pair<QString, QString> pair(const QString &text, QChar sep);
    std::pair<double, double> places(const Token &t);
    std::pair<double, double> sizes(const Token &t);
    void placedAt(double value);
    void given(const Token &t, const QString &style);
    Colour colour(const QString &text);
    KeyFlags flags(const QString &text);
    void focusRule(PageElement &e, const QString &text);
    void leaveRule(PageElement &e, const QString &text);
    void checkRule(PageElement &e, const QString &text);

    QString source_;
    // Counts from 1 once reading starts. A placement sets it to the template's own lines for a
    // while and puts it back afterwards.
    int line_ = 0;
    QString element_;
    PageDefinition def_;
    QHash<QString, QString> help_;
    // Each style as the properties it gives, those of the styles it builds on written out.
    QHash<QString, QVector<Token>> styles_;
    // The properties the statement being read has given so far, each with the style that gave
    // it, or with nothing when it is written on the statement itself.
    QHash<QString, QString> given_;
    // A stack of indexes into def_.elements, the innermost container last. Indexes stay valid
    // while the vector grows, where pointers to its elements might not.
    QVector<int> open_;                     // containers whose closing brace is still to come
    QSet<std::pair<QString, int>> defined_; // every element so far, by name and index
    // True for a group, false for a single element. It holds one entry per name, where defined_
    // holds one per name and index.
    QHash<QString, bool> grouped_;          // whether a name is that of a group

    // A template: element lines written once and placed several times, each time moved down
    // and with the group indexes of its elements raised.
    struct TemplateLine {
        int line;
        QVector<Token> tokens;
    };
    struct Placement {
        int line;
        int index;
        double dy;
    };
    QHash<QString, QVector<TemplateLine>> templates_;
    // While this is not empty, run() stores lines instead of carrying them out.
    QString openTemplate_; // the template whose body is being read
    // Set only while placeStatement runs a template's lines. Its presence tells elementStatement
    // to move the element and raise its index, and tells fail() to name the placement.
    std::optional<Placement> placing_;
    bool sawPage_ = false;
    bool sawBalloon_ = false;
};

// Blank lines and lines holding only a comment give an empty vector, which run() skips. Whitespace
// separates tokens except inside quotes, and a carriage return at the end of a line counts as
// whitespace too.
QVector<Token> Parser::tokenize(const QString &line)
{
    QVector<Token> out;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        // Tested only where a token would begin, so a '#' inside one is kept: fore=#FF0000 has its
        // colour as value, while a '#' after a space ends the line.
        if (line[i] == u'#')
            break;
        Token t;
        QString word;
        bool inValue = false;
        while (i < n && !line[i].isSpace()) {
            const QChar c = line[i];
            // Only the first '=' of a token splits it, so a=b=c has key a and value b=c. A token
            // that begins with '=' gets an empty key here and is refused below.
            if (c == u'=' && !inValue && t.key.isEmpty()) {
                t.key = word;
                word.clear();
                inValue = true;
                ++i;
                continue;
            }
            // A quoted text must begin the token or follow its '=' directly, and it ends the
            // token.
            if (c == u'"') {
                if (!word.isEmpty())
                    fail(QStringLiteral("a quote inside a word"));
                ++i;
                bool closed = false;
                while (i < n) {
                    if (line[i] == u'\\' && i + 1 < n) {
                        word += line[i + 1];
                        i += 2;
                        continue;
                    }
                    if (line[i] == u'"') {
                        closed = true;
                        ++i;
                        break;
                    }
                    word += line[i++];
                }
                if (!closed)
                    fail(QStringLiteral("unterminated quoted text"));
                if (i < n && !line[i].isSpace())
                    fail(QStringLiteral("text right after a closing quote"));
                t.quoted = true;
                break;
            }
            word += c;
            ++i;
        }
        if (inValue && t.key.isEmpty())
            fail(QStringLiteral("a property without a name"));
        t.value = word;
        out.append(t);
    }
    return out;
}

double Parser::number(const QString &text)
{
    // Nearly every number of a definition is a whole one of a few digits (twips, sizes,
    // indexes), read here at once: the general reading costs more than a third of loading a
    // page. Up to nine digits the value is exact either way.
    if (const qsizetype digits = text.size() - (text.startsWith(u'-') ? 1 : 0); digits > 0 && digits <= 9) {
        qint64 whole = 0;
        bool plain = true;
        // Starts after the minus sign, if there is one: for -240 there are 3 digits, the loop
        // begins at position 1, gathers 240, and the sign is put back on return. Nine digits stay
        // far below what qint64 holds. What a text that isn't plain leaves in `whole` is dropped.
        for (qsizetype i = text.size() - digits; i < text.size() && plain; ++i) {
            const char16_t c = text[i].unicode();
            plain = c >= u'0' && c <= u'9';
            whole = whole * 10 + (c - u'0');
        }
        if (plain)
            return double(digits < text.size() ? -whole : whole);
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    // "nan" and "inf" read as numbers too, and are none of the things a number here stands for.
    if (!ok || !std::isfinite(v))
        fail(QStringLiteral("'%1' is not a number").arg(text));
    return v;
}

// A number of property `t` that lies from `low` to `high`, or above `low` when `aboveLow`.
double Parser::bounded(const Token &t, const QString &text, double low, double high, bool aboveLow, const QString &rule)
{
    const double v = number(text);
    // `text` may be just one part of the property's value, but the message quotes the whole: in
    // at=10,200000 the second number fails and the user sees the pair as written.
    if (v > high || v < low || (aboveLow && v == low))
        fail(QStringLiteral("%1=%2: %3").arg(t.key, t.value, rule));
    return v;
}

// Counts become ints: only whole numbers in range, so that the conversion is exact.
int Parser::whole(const Token &t, int high, const QString &rule)
{
    // Zero is allowed, negative numbers are not. The number may be written in any form that
    // number() reads, so 1e2 passes as 100, while 2.5 differs from its floor of 2 and fails.
    const double v = bounded(t, t.value, 0, high, false, rule);
    if (v != std::floor(v))
        fail(QStringLiteral("%1=%2: %3").arg(t.key, t.value, rule));
    return int(v);
}

// Splitting keeps empty parts, so "10," still makes two parts here, and the empty second one is
// refused later by number(). No separator, or more than one, fails at once.
std::pair<QString, QString> Parser::pair(const QString &text, QChar sep)
{
    const auto parts = text.split(sep);
    if (parts.size() != 2)
        fail(QStringLiteral("'%1' is not a pair of numbers separated by '%2'").arg(text, sep));
    return {parts[0], parts[1]};
}

// Reads "x,y", so at=120,-240 gives 120 and -240. Either number may be negative or zero, unlike
// those of a size.
std::pair<double, double> Parser::places(const Token &t)
{
    const auto [x, y] = pair(t.value, u',');
    return {bounded(t, x, -kMaxPlace, kMaxPlace, false, kPlaceRule),
            bounded(t, y, -kMaxPlace, kMaxPlace, false, kPlaceRule)};
}

// Reads "width x height" written without spaces, as in size=1200x300. Zero is refused for both, so
// any size that was written is above 0 by the time checkElement looks at it.
std::pair<double, double> Parser::sizes(const Token &t)
{
    const auto [w, h] = pair(t.value, u'x');
    return {bounded(t, w, 0, kMaxSize, true, kSizeRule), bounded(t, h, 0, kMaxSize, true, kSizeRule)};
}

// A place moved by a template's placement stays within the bounds of a written one.
void Parser::placedAt(double value)
{
    // Both parts can be within bounds and their sum not: a top of 99000 with a dy of 2000 gives
    // 101000, which fails here.
    if (value < -kMaxPlace || value > kMaxPlace)
        fail(QStringLiteral("placed at %1: %2").arg(value).arg(kPlaceRule));
}

// Every property is given once on a statement, whether written there or through a style, so
// that no value is silently replaced by another; list items are the one property that repeats.
void Parser::given(const Token &t, const QString &style)
{
    // Uses given_, which each statement clears before it reads its first property. Without that
    // clearing, a property of an earlier statement would count as a repeat.
    if (t.key == u"item")
        return;
    // A bare word is recorded as itself and a property with a trailing '=', so the two can't be
    // mistaken for each other. A style is recorded with its name, as style=base, so a statement
    // may use several different styles but not the same one twice.
    const QString name = t.key.isEmpty() ? t.value : t.key + u'=' + (t.key == u"style" ? t.value : QString());
    const auto earlier = given_.constFind(name);
    if (earlier == given_.constEnd()) {
        given_.insert(name, style);
        return;
    }
    // Says where the clash comes from: two styles, one style and the statement, or the statement
    // alone, which adds nothing. If style small gives pt= and the element writes pt= as well, the
    // message ends in "(style small gives it too)".
    QString by;
    if (!earlier->isEmpty() && !style.isEmpty())
        by = QStringLiteral(" (by style %1 and by style %2)").arg(*earlier, style);
    else if (!earlier->isEmpty() || !style.isEmpty())
        by = QStringLiteral(" (style %1 gives it too)").arg(earlier->isEmpty() ? style : *earlier);
    fail(QStringLiteral("%1 given twice%2").arg(name, by));
}

// Hex digits may be in either case, but the two names must be in lower case. Those names are
// passed on as palette roles, the hex form as a fixed colour.
Colour Parser::colour(const QString &text)
{
    static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (rgb.match(text).hasMatch())
        return Colour::fixed(QColor(text));
    if (text == u"window")
        return Colour::system(QPalette::Base);
    if (text == u"windowtext")
        return Colour::system(QPalette::Text);
    fail(QStringLiteral("'%1' is not a colour (#RRGGBB, window or windowtext)").arg(text));
}

// Each letter has its own position and may only be replaced by a dash there: D--E gives true,
// false, false, true, while AD-- fails at its first letter.
KeyFlags Parser::flags(const QString &text)
{
    if (text.size() != 4)
        fail(QStringLiteral("input rule '%1' is not four letters D, A, U, E or dashes").arg(text));
    const QString letters = QStringLiteral("DAUE");
    // Left without initial values because each pass of the loop sets its entry or throws.
    bool on[4];
    for (int i = 0; i < 4; ++i) {
        if (text[i] == letters[i])
            on[i] = true;
        else if (text[i] == u'-')
            on[i] = false;
        else
            fail(QStringLiteral("input rule '%1' is not four letters D, A, U, E or dashes").arg(text));
    }
    return KeyFlags{on[0], on[1], on[2], on[3]};
}

// Steps are separated by ';' and trimmed, as in focus="scroll 0.25; help". An empty step, such as
// one after a trailing ';', is refused as unknown.
void Parser::focusRule(PageElement &e, const QString &text)
{
    e.field.scrollOnFocus.reset();
    e.field.helpOnFocus = false;
    if (text == u"none")
        return;
    for (QString part : text.split(u';')) {
        part = part.trimmed();
        if (part == u"help") {
            e.field.helpOnFocus = true;
        } else if (part.startsWith(QStringLiteral("scroll "))) {
            // The order is enforced because the result keeps only a fraction and a flag, which
            // can't record a help step written before the scroll.
            if (e.field.helpOnFocus)
                fail(QStringLiteral("the scroll step comes before the help"));
            // The 7 is the length of "scroll " with its space. Since the step was trimmed before,
            // a bare "scroll" doesn't match that prefix and ends as an unknown rule.
            const double f = number(part.mid(7).trimmed());
            if (f < 0 || f > 1)
                fail(QStringLiteral("scroll fraction %1 is outside 0 to 1").arg(f));
            e.field.scrollOnFocus = f;
        } else {
            fail(QStringLiteral("unknown focus rule '%1'").arg(part));
        }
    }
}

namespace {

// A format named once: named again, the last parameter written is the one kept.
void named(QVector<LeaveFormat> &formats, const LeaveFormat &format)
{
    // Replaces the entry where it stands, so a format named again keeps its first place in the
    // list and takes only the new parameter.
    for (LeaveFormat &f : formats)
        if (f.name == format.name) {
            f = format;
            return;
        }
    formats.append(format);
}

} // namespace

// The two fixed phrases are tried first and anything else must be a format that leaveFormat knows.
// Formats are added in the order written.
void Parser::leaveRule(PageElement &e, const QString &text)
{
    if (text == u"none")
        return;
    for (QString part : text.split(u';')) {
        part = part.trimmed();
        if (part == u"hide help")
            e.field.hideHelpOnLeave = true;
        else if (part == u"show other page")
            e.field.showOtherPageOnLeave = true;
        else if (const std::optional<LeaveFormat> format = leaveFormat(part))
            named(e.field.formats, *format);
        else
            fail(QStringLiteral("unknown leave rule '%1'").arg(part));
    }
}

// Names are kept in the order written and aren't trimmed, so a space after a comma becomes part of
// the next name.
void Parser::checkRule(PageElement &e, const QString &text)
{
    for (const QString &name : text.split(u',')) {
        if (!isFieldCheck(name))
            fail(QStringLiteral("unknown check '%1'").arg(name));
        if (e.field.checks.contains(name))
            fail(QStringLiteral("check '%1' named twice").arg(name));
        e.field.checks.append(name);
    }
}

// Registers the token with given() before it sets anything, so a repeated property fails before
// its value is looked at. For style= it calls itself with the style's tokens. A property that
// doesn't suit the kind of element is not refused here; checkElement tests that once the whole
// statement is read.
void Parser::applyProperty(PageElement &e, const Token &t, const QString &style)
{
    given(t, style);
    const QString &k = t.key;
    const QString &v = t.value;
    if (k.isEmpty()) {
        if (v == u"bold")
            e.font.bold = true;
        else if (v == u"italic")
            e.font.italic = true;
        else if (v == u"hidden")
            e.visible = false;
        else if (v == u"disabled")
            e.enabled = false;
        else if (v == u"opaque")
            e.backStyle = 1;
        else if (v == u"bordered")
            e.bordered = true;
        else
            fail(QStringLiteral("unknown word '%1'").arg(v));
        return;
    }
    if (k == u"at") {
        std::tie(e.left, e.top) = places(t);
    } else if (k == u"size") {
        std::tie(e.width, e.height) = sizes(t);
    } else if (k == u"pt") {
        e.font.size = bounded(t, v, 0, kMaxPoints, true,
                              QStringLiteral("type sizes are above 0 and at most %1 points").arg(kMaxPoints));
    } else if (k == u"from") {
        std::tie(e.x1, e.y1) = places(t);
    } else if (k == u"to") {
        std::tie(e.x2, e.y2) = places(t);
    } else if (k == u"caption") {
        e.caption = v;
    } else if (k == u"text") {
        e.text = v;
    } else if (k == u"item") {
        e.items.append(v);
    } else if (k == u"max") {
        e.maxLength =
            whole(t, kMaxLength, QStringLiteral("a maximum length is a whole number from 0 to %1").arg(kMaxLength));
    } else if (k == u"help") {
        // A dash gives no tooltip and needs no help statement. Other labels are looked up when the
        // element is built, so those inside a template need to be defined above the place
        // statement, not above the template.
        if (v != u"-") {
            if (!help_.contains(v))
                fail(QStringLiteral("help text %1 is not defined").arg(v));
            e.toolTip = help_.value(v);
        }
    } else if (k == u"a11y") {
        e.accessibleName = v;
    } else if (k == u"font") {
        e.font.face = v;
    } else if (k == u"fore") {
        e.foreColor = colour(v);
    } else if (k == u"back") {
        e.backColor = colour(v);
    } else if (k == u"border") {
        e.borderColor = colour(v);
    } else if (k == u"border-width") {
        e.borderWidth = whole(t, kMaxBorderWidth,
                              QStringLiteral("a border width is a whole number from 0 to %1").arg(kMaxBorderWidth));
    } else if (k == u"align") {
        if (v == u"left")
            e.alignment = AlignLeft;
        else if (v == u"right")
            e.alignment = AlignRight;
        else if (v == u"center")
            e.alignment = AlignCenter;
        else
            fail(QStringLiteral("unknown alignment '%1'").arg(v));
    } else if (k == u"tag") {
        e.tag = v;
    } else if (k == u"order") {
        e.field.order =
            whole(t, kMaxOrder, QStringLiteral("a keyboard order is a whole number from 0 to %1").arg(kMaxOrder));
    } else if (k == u"input") {
        // With input=none the flags stay as they were. The four-letter form is read only when
        // there is filtering.
        e.field.filtered = v != u"none";
        if (e.field.filtered)
            e.field.flags = flags(v);
    } else if (k == u"filter") {
        if (v != u"simple")
            fail(QStringLiteral("unknown filter '%1'").arg(v));
        e.field.simpleFilter = true;
    } else if (k == u"focus") {
        focusRule(e, v);
    } else if (k == u"leave") {
        leaveRule(e, v);
    } else if (k == u"check") {
        checkRule(e, v);
    } else if (k == u"key") {
        // Tested here so that checkKeys can look the key up again and use the result without a
        // test for null.
        if (!findFieldKey(v))
            fail(QStringLiteral("unknown key '%1'").arg(v));
        e.field.key = v;
    } else if (k == u"style") {
        const auto it = styles_.constFind(v);
        if (it == styles_.constEnd())
            fail(QStringLiteral("style %1 is not defined").arg(v));
        // Stored styles hold no style= token, because styleStatement writes them out, so this call
        // goes one level deep. Passing the style's name lets given() report which style a repeated
        // property came from.
        for (const Token &s : *it)
            applyProperty(e, s, v);
    } else {
        fail(QStringLiteral("unknown property '%1'").arg(k));
    }
}

// Reading starts at token 1, after the keyword. The properties may come in any order.
void Parser::pageStatement(const QVector<Token> &tokens)
{
    given_.clear();
    for (int i = 1; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        given(t, {});
        if (t.key == u"caption")
            def_.caption = t.value;
        else if (t.key == u"name" && !t.value.isEmpty())
            def_.windowName = t.value;
        else if (t.key == u"window")
            std::tie(def_.windowWidth, def_.windowHeight) = sizes(t);
        else if (t.key == u"minmax" && (t.value == u"yes" || t.value == u"no"))
            def_.minMaxButtons = t.value == u"yes";
        else if (t.key == u"rules" && !t.value.isEmpty())
            def_.rules = t.value;
        else
            fail(QStringLiteral("unknown page property '%1'").arg(t.key.isEmpty() ? t.value : t.key));
    }
    // Only the window size is required. The lookup includes the '=' because given() records
    // properties that way.
    if (!given_.contains(QStringLiteral("window=")))
        fail(QStringLiteral("the page statement needs the window's size (window=)"));
    if (sawPage_)
        fail(QStringLiteral("a second page statement"));
    sawPage_ = true;
}

void Parser::balloonStatement(const QVector<Token> &tokens)
{
    BalloonSizes &b = def_.balloon;
    // Takes exactly three numbers, each above 0, in the order label, shape, frame:
    // short=200,300,400 gives 200 to the label, 300 to the shape and 400 to the frame.
    auto heights = [this](const Token &t) {
        const auto parts = t.value.split(u',');
        if (parts.size() != 3)
            fail(QStringLiteral("balloon heights '%1' are not label,shape,frame").arg(t.value));
        auto height = [&](const QString &text) { return bounded(t, text, 0, kMaxSize, true, kSizeRule); };
        return BalloonHeights{height(parts[0]), height(parts[1]), height(parts[2])};
    };
    given_.clear();
    for (int i = 1; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        given(t, {});
        if (t.key == u"short")
            b.shortHeights = heights(t);
        else if (t.key == u"tall")
            b.tallHeights = heights(t);
        else
            fail(QStringLiteral("unknown balloon property '%1'").arg(t.key.isEmpty() ? t.value : t.key));
    }
    // Tested after the loop, since short= and tall= may come in either order.
    if (!given_.contains(QStringLiteral("short=")) || !given_.contains(QStringLiteral("tall=")))
        fail(QStringLiteral("the balloon needs both its heights (short= and tall=)"));
    if (sawBalloon_)
        fail(QStringLiteral("a second balloon statement"));
    sawBalloon_ = true;
}

void Parser::helpStatement(const QVector<Token> &tokens)
{
    // The text must be in quotes even when it is a single word, and exactly one label and one text
    // are accepted.
    if (tokens.size() != 3 || !tokens[1].key.isEmpty() || !tokens[2].quoted)
        fail(QStringLiteral("help needs a label and a quoted text"));
    if (help_.contains(tokens[1].value))
        fail(QStringLiteral("help text %1 defined twice").arg(tokens[1].value));
    help_.insert(tokens[1].value, tokens[2].value);
}

// The style is entered in styles_ only at the end, when all its properties have passed, so its own
// name is still unknown while they are read.
void Parser::styleStatement(const QVector<Token> &tokens)
{
    if (tokens.size() < 2 || !tokens[1].key.isEmpty())
        fail(QStringLiteral("style needs a name"));
    const QString &name = tokens[1].value;
    if (styles_.contains(name))
        fail(QStringLiteral("style %1 defined twice").arg(name));
    // Read here, on an element of its own, so that a fault in a style is named at its line. A
    // style builds only on the styles above it, so none can come back to itself.
    PageElement scratch;
    given_.clear();
    QVector<Token> properties;
    for (int i = 2; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        // Comes before the test for an undefined style, which would also catch this case but with
        // a less helpful message.
        if (t.key == u"style" && t.value == name)
            fail(QStringLiteral("style %1 uses itself").arg(name));
        if (t.key == u"style" && !styles_.contains(t.value))
            fail(QStringLiteral("style %1 is not defined above style %2").arg(t.value, name));
        applyProperty(scratch, t);
        // Writes the other style out in full. With base holding font= and pt=, a style head made
        // of style=base and bold is stored as font=, pt= and bold. A property given both by base
        // and by head has already failed in applyProperty.
        if (t.key == u"style")
            properties += styles_.value(t.value);
        else
            properties.append(t);
    }
    styles_.insert(name, properties);
}

// Works in a fixed order: kind, name and index, properties, move by the placement, checks, and
// only then the entry in the definition. run() sends every line it doesn't recognise here, which
// is why an unknown statement is reported from this function.
void Parser::elementStatement(const QVector<Token> &tokens)
{
    const auto kind = kindFromName(tokens[0].value);
    if (!kind || !tokens[0].key.isEmpty())
        fail(QStringLiteral("unknown statement '%1'").arg(tokens[0].value));
    if (tokens.size() < 2 || !tokens[1].key.isEmpty())
        fail(QStringLiteral("%1 without a name").arg(tokens[0].value));

    PageElement e;
    e.kind = *kind;
    // Accepts a letter followed by letters, digits or underscores, with an optional index: Box(12)
    // gives name Box and index 12, Box alone sets no index. The digits may be too many for an int,
    // hence the test of ok beside the one for the bound.
    static const QRegularExpression nameRe(QStringLiteral("^([A-Za-z][A-Za-z0-9_]*)(?:\\((\\d+)\\))?$"));
    const auto m = nameRe.match(tokens[1].value);
    if (!m.hasMatch())
        fail(QStringLiteral("'%1' is not an element name").arg(tokens[1].value));
    e.name = m.captured(1);
    if (m.hasCaptured(2)) {
        bool ok = false;
        const int index = m.captured(2).toInt(&ok);
        if (!ok || index > kMaxIndex)
            fail(QStringLiteral("index %1 is not a 16-bit number").arg(m.captured(2)));
        e.index = qint16(index);
    }
    element_ = e.displayName();
    // The parent is an index into def_.elements, or -1 outside any container. A container is added
    // before its contents, so a parent's index is always lower than its child's.
    e.parent = open_.isEmpty() ? -1 : open_.last();

    given_.clear();
    bool opens = false;
    for (int i = 2; i < tokens.size(); ++i) {
        // Only an unquoted brace opens a container. A quoted one goes to applyProperty and is
        // refused there as an unknown word.
        if (tokens[i].key.isEmpty() && tokens[i].value == u"{" && !tokens[i].quoted) {
            if (i != tokens.size() - 1)
                fail(QStringLiteral("'{' must end the line"));
            opens = true;
            break;
        }
        applyProperty(e, tokens[i]);
    }
    if (placing_) {
        if (e.index < 0)
            fail(QStringLiteral("an element of a template must be a group member"));
        // Added as ints, where even 32767 + 32767 fits, and tested before it is narrowed. An
        // element with index 1 placed with index=2 becomes number 3.
        const int index = e.index + placing_->index;
        if (index > kMaxIndex)
            fail(QStringLiteral("index %1 is not a 16-bit number").arg(index));
        e.index = qint16(index);
        // From here on messages name the element as it was placed, not as the template writes it.
        element_ = e.displayName();
        // A line has its position in its two end points, so both move by the same dy and it keeps
        // its slope. Other kinds move by their top alone. Horizontal positions are left as
        // written.
        if (e.kind == ElementKind::Line) {
            e.y1 += placing_->dy;
            e.y2 += placing_->dy;
            placedAt(e.y1);
            placedAt(e.y2);
        } else {
            e.top += placing_->dy;
            placedAt(e.top);
        }
    }
    // Must follow the move, so that the final index is the one tested for duplicates, and must
    // come before the element is entered below, or it would find itself already defined.
    checkElement(e);
    // A template's body ends at its first closing brace, so a container inside it could not be
    // closed.
    if (opens && placing_)
        fail(QStringLiteral("a template holds no containers"));
    if (opens && e.kind != ElementKind::PictureBox && e.kind != ElementKind::Frame)
        fail(QStringLiteral("only the canvas and frames contain other elements"));
    def_.elements.append(e);
    defined_.insert({e.name, e.index});
    grouped_.insert(e.name, e.index >= 0);
    // Done after the checks, so a container is judged by where it stands itself and not as if it
    // lay inside itself.
    if (opens)
        open_.append(def_.elements.size() - 1);
}

// Only notes the name and starts an empty body; run() gathers the lines that follow. The
// definition must stand outside any container, while a place statement may stand inside one and
// gives its elements that parent.
void Parser::templateStatement(const QVector<Token> &tokens)
{
    if (tokens.size() != 3 || !tokens[1].key.isEmpty() || tokens[2].value != u"{" || tokens[2].quoted)
        fail(QStringLiteral("a template is written: template NAME {"));
    if (!open_.isEmpty())
        fail(QStringLiteral("a template is defined outside the canvas"));
    if (templates_.contains(tokens[1].value))
        fail(QStringLiteral("template %1 defined twice").arg(tokens[1].value));
    openTemplate_ = tokens[1].value;
    templates_.insert(openTemplate_, {});
}

void Parser::placeStatement(const QVector<Token> &tokens)
{
    if (tokens.size() < 2 || !tokens[1].key.isEmpty())
        fail(QStringLiteral("place needs a template name"));
    // The iterator is used through the whole loop below, which relies on elementStatement not
    // changing templates_.
    const auto it = templates_.constFind(tokens[1].value);
    if (it == templates_.constEnd())
        fail(QStringLiteral("template %1 is not defined").arg(tokens[1].value));
    // Without index= and dy= the elements are placed exactly as the template writes them. dy may
    // be negative, which moves them up, while an index can only be raised.
    Placement where{line_, 0, 0};
    given_.clear();
    for (int i = 2; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        given(t, {});
        if (t.key == u"index")
            where.index =
                whole(t, kMaxIndex,
                      QStringLiteral("a placement raises indexes by a whole number from 0 to %1").arg(kMaxIndex));
        else if (t.key == u"dy")
            where.dy = bounded(t, t.value, -kMaxPlace, kMaxPlace, false, kPlaceRule);
        else
            fail(QStringLiteral("unknown place property '%1'").arg(t.key.isEmpty() ? t.value : t.key));
    }
    // Set after the placement's own properties are read, because each element clears given_ for
    // itself, and a fault in those properties already carries this line's number.
    placing_ = where;
    for (const TemplateLine &l : *it) {
        // Faults are reported at the template's line, where the text in question stands.
        line_ = l.line;
        element_ = l.tokens.size() > 1 ? l.tokens[1].value : QString();
        elementStatement(l.tokens);
    }
    placing_.reset();
    line_ = where.line;
}

// Compares the element with those entered before it and changes nothing. It runs for placed
// elements as well as for written ones.
void Parser::checkElement(const PageElement &e)
{
    if (defined_.contains({e.name, e.index}))
        fail(QStringLiteral("defined twice"));
    // A name belongs either to a group or to one single element. Box(1) after a plain Box fails,
    // although the pair of name and index is new.
    if (const auto kind = grouped_.constFind(e.name); kind != grouped_.constEnd() && *kind != (e.index >= 0))
        fail(QStringLiteral("mixes a group member and a single element of one name"));
    const bool onCanvas = !open_.isEmpty();
    // The page window holds the canvas, scroll bars and buttons. Every other kind, frames
    // included, needs an open container around it.
    switch (e.kind) {
    case ElementKind::PictureBox:
    case ElementKind::VScrollBar:
    case ElementKind::HScrollBar:
    case ElementKind::CommandButton:
        if (onCanvas)
            fail(QStringLiteral("belongs to the page window, not to the canvas"));
        break;
    default:
        if (!onCanvas)
            fail(QStringLiteral("must lie on the canvas"));
    }
    // Lines must have no size and scroll bars may go without one. For the rest, this catches a
    // missing size=, since a written one can't be 0.
    if (e.kind == ElementKind::Line) {
        if (e.width != 0 || e.height != 0)
            fail(QStringLiteral("a line is given by from= and to=, not by a size"));
    } else if (e.kind != ElementKind::VScrollBar && e.kind != ElementKind::HScrollBar
               && (e.width <= 0 || e.height <= 0)) {
        fail(QStringLiteral("needs a size"));
    }
    if (e.isField()) {
        if (e.kind == ElementKind::ComboBox && e.items.isEmpty())
            fail(QStringLiteral("a list box needs its items"));
        if (e.field.simpleFilter && !e.field.filtered)
            fail(QStringLiteral("filter=simple without an input rule"));
    } else if (e.field.order >= 0 || e.field.filtered || e.field.helpOnFocus || e.field.scrollOnFocus || e.maxLength
               || !e.items.isEmpty() || !e.field.checks.isEmpty() || !e.field.key.isEmpty()) {
        fail(QStringLiteral("field properties on an element that is not a field"));
    }
}

// Runs once after the last line. Unclosed blocks and missing statements are reported first, then
// the keyboard order and the count of canvases, and the keys last.
void Parser::checkWhole()
{
    element_.clear();
    if (!openTemplate_.isEmpty())
        fail(QStringLiteral("template %1 is never closed").arg(openTemplate_));
    if (!sawPage_)
        fail(QStringLiteral("no page statement"));
    if (!sawBalloon_)
        fail(QStringLiteral("no balloon statement"));
    if (!open_.isEmpty())
        fail(QStringLiteral("%1 is never closed").arg(def_.elements[open_.last()].displayName()));
    int canvases = 0;
    // Kept sorted by order so that the loop further down can find gaps by counting. A negative
    // order means the element has none.
    std::map<int, QString> orders;
    for (const PageElement &e : def_.elements) {
        canvases += e.kind == ElementKind::PictureBox;
        if (e.field.order >= 0) {
            element_ = e.displayName();
            if (orders.count(e.field.order))
                fail(QStringLiteral("keyboard order %1 is taken by %2 too")
                         .arg(e.field.order)
                         .arg(orders[e.field.order]));
            orders[e.field.order] = e.displayName();
        }
    }
    element_.clear();
    if (canvases != 1)
        fail(QStringLiteral("a page needs exactly one canvas, found %1").arg(canvases));
    // The orders must be 0, 1, 2 and so on: with 0, 1 and 3 the loop reaches 3 while it expects 2
    // and names that element. A page without any order passes.
    int expected = 0;
    for (const auto &[order, name] : orders) {
        if (order != expected) {
            element_ = name;
            fail(QStringLiteral("keyboard order %1 follows a gap (expected %2)").arg(order).arg(expected));
        }
        ++expected;
    }
    checkKeys();
}

// Each key on as many fields as it has boxes: once on the page, or once in every block of its
// kind (a property's, a co-owner's). Blocks are told apart here, once the whole page is read, by
// the tops of the fields that open them.
void Parser::checkKeys()
{
    // Both kinds of block are entered from the start, so the later at() calls find their list even
    // when the page has no such block.
    std::map<KeyScope, std::vector<double>> starts{{KeyScope::Property, {}}, {KeyScope::CoOwner, {}}};
    for (const PageElement &e : def_.elements)
        for (auto &[scope, tops] : starts)
            if (e.field.key == blockKeyOf(scope))
                tops.push_back(e.top);
    // Elements may be written in any order, and upper_bound below needs the tops ascending.
    for (auto &[scope, tops] : starts)
        std::sort(tops.begin(), tops.end());
    auto blockName = [](KeyScope scope) {
        return scope == KeyScope::CoOwner ? QStringLiteral("co-owner block") : QStringLiteral("property block");
    };
    auto opener = [](KeyScope scope) {
        return scope == KeyScope::CoOwner ? QStringLiteral("co-owner's tax code") : QStringLiteral("order number");
    };

    // How many fields each key is given to, block by block (0 for a key read once), and which.
    std::map<std::pair<QString, int>, QStringList> given;
    // Not const, because the block number worked out here is stored in the field for later use.
    for (PageElement &e : def_.elements) {
        if (e.field.key.isEmpty())
            continue;
        element_ = e.displayName();
        const FieldKey &key = *findFieldKey(e.field.key);
        if (key.scope != KeyScope::Declaration) {
            const std::vector<double> &tops = starts.at(key.scope);
            // Counts the openers at or above the field's top. With openers at 1000 and 3000, a top
            // of 1000 or 2500 gives block 1, 3000 gives block 2 and 500 gives 0, which is refused.
            // A field even slightly higher than its opener therefore counts to the block before.
            e.field.block = int(std::upper_bound(tops.begin(), tops.end(), e.top) - tops.begin());
            if (e.field.block == 0)
                fail(QStringLiteral("key %1 belongs to a %2, and %3 (key=%4)")
                         .arg(key.name, blockName(key.scope),
                              (tops.empty() ? QStringLiteral("the page has no %1")
                                            : QStringLiteral("the field lies above every %1"))
                                  .arg(opener(key.scope)),
                              blockKeyOf(key.scope).toString()));
        }
        // Creates the list on first use. Keys read once for the page keep the block the field
        // already has.
        QStringList &fields = given[{key.name, e.field.block}];
        fields.append(e.displayName());
        // Fails at the first field too many, so the message names that field and lists all those
        // found up to it.
        if (fields.size() > key.boxes) {
            const QString where = e.field.block > 0
                                      ? QStringLiteral(" in %1 %2").arg(blockName(key.scope)).arg(e.field.block)
                                      : QString();
            fail(QStringLiteral("key %1 is given to %2 fields%3 (%4); it has %5")
                     .arg(key.name)
                     .arg(fields.size())
                     .arg(where, fields.join(QStringLiteral(", ")),
                          key.boxes == 1 ? QStringLiteral("one box") : QStringLiteral("%1 boxes").arg(key.boxes)));
        }
    }
    // Every block holds every key of its kind any block holds, each on all its boxes; a key read
    // once has all its boxes too.
    element_.clear();
    // Goes by the keys that were given at least once, so a key absent from the whole page is not
    // asked for.
    for (const auto &[where, fields] : given) {
        const FieldKey &key = *findFieldKey(where.first);
        const bool inBlocks = key.scope != KeyScope::Declaration;
        // A key read once makes a single pass with block 0. With two blocks and a one-box key
        // given only in block 1, the pass for block 2 finds none and fails.
        const int first = inBlocks ? 1 : 0;
        const int last = inBlocks ? int(starts.at(key.scope).size()) : 0;
        for (int block = first; block <= last; ++block) {
            const auto it = given.find({key.name, block});
            const int found = it == given.end() ? 0 : int(it->second.size());
            // Too many was refused above, so a difference here means that boxes are missing.
            if (found == key.boxes)
                continue;
            const QString in =
                block > 0 ? QStringLiteral("%1 %2").arg(blockName(key.scope)).arg(block) : QStringLiteral("the page");
            // Handles the case of no entry first, since the message after it reads the list
            // through the iterator. The field named is one that has the key elsewhere, as a
            // pointer to what is expected.
            if (found == 0)
                fail(
                    QStringLiteral("%1 has no field with key %2, which %3 has").arg(in, key.name, fields.constFirst()));
            fail(QStringLiteral("key %1 is given to %2 of its %3 boxes in %4 (%5)")
                     .arg(key.name)
                     .arg(found)
                     .arg(key.boxes)
                     .arg(in, it->second.join(QStringLiteral(", "))));
        }
    }
}

// Makes one pass, with no looking ahead, which is why definitions must precede their use.
PageDefinition Parser::run(const QString &text)
{
    def_.source = source_;
    const auto lines = text.split(u'\n');
    for (const QString &raw : lines) {
        ++line_;
        // Named before the line is read, so that a fault in reading it names the element too.
        const auto words = QStringView(raw).trimmed().split(u' ', Qt::SkipEmptyParts);
        element_ = words.size() > 1 && kindFromName(words[0]) ? words[1].toString() : QString();
        const auto tokens = tokenize(raw);
        if (tokens.isEmpty())
            continue;
        const Token &first = tokens[0];
        const bool closing = first.key.isEmpty() && first.value == u"}" && !first.quoted;
        // Comes before all other statements, so nothing inside a template's body is carried out
        // and its first closing brace ends the template, not a container. The kind is tested at
        // once, but names and properties only when the body is placed.
        if (!openTemplate_.isEmpty()) {
            // A template's body is read when it is placed; here it is only kept.
            if (closing) {
                if (tokens.size() != 1)
                    fail(QStringLiteral("'}' must stand alone"));
                openTemplate_.clear();
            } else if (!first.key.isEmpty() || !kindFromName(first.value)) {
                fail(QStringLiteral("a template holds only elements"));
            } else {
                templates_[openTemplate_].append({line_, tokens});
            }
            continue;
        }
        if (closing) {
            if (tokens.size() != 1)
                fail(QStringLiteral("'}' must stand alone"));
            if (open_.isEmpty())
                fail(QStringLiteral("'}' without an open container"));
            // Closes the innermost container, whatever its kind.
            open_.removeLast();
        } else if (first.value == u"page" && first.key.isEmpty()) {
            pageStatement(tokens);
        } else if (first.value == u"balloon" && first.key.isEmpty()) {
            balloonStatement(tokens);
        } else if (first.value == u"help" && first.key.isEmpty()) {
            helpStatement(tokens);
        } else if (first.value == u"style" && first.key.isEmpty()) {
            styleStatement(tokens);
        } else if (first.value == u"template" && first.key.isEmpty()) {
            templateStatement(tokens);
        } else if (first.value == u"place" && first.key.isEmpty()) {
            placeStatement(tokens);
        } else {
            elementStatement(tokens);
        }
    }
    // Faults of the page as a whole are reported one past the last line, as they belong to no
    // single line.
    ++line_;
    checkWhole();
    return def_;
}

} // namespace

PageDefinition parsePageDefinition(const QString &text, const QString &source)
{
    return Parser(source).run(text);
}

PageDefinition parsePageDefinition(const QByteArray &bytes, const QString &source)
{
    // Stateless, so that a sequence cut short at the end is an error too, not a pending one.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString makes the decoding happen here. The decoder's error state
    // means nothing before that.
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return parsePageDefinition(text, source);
    // Only a faulty file is read a second time, line by line, to name the line at fault.
    int line = 1;
    // Cutting at newline bytes never splits a valid character, since all bytes of a longer UTF-8
    // sequence are above the ASCII range. A sequence broken off by a newline shows as an error in
    // its own line.
    for (qsizetype start = 0;; ++line) {
        const qsizetype end = bytes.indexOf('\n', start);
        QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded =
            check.decode(QByteArrayView(bytes).sliced(start, (end < 0 ? bytes.size() : end) - start));
        // The last line has no newline after it and ends the search even if it decodes without
        // error, so the loop always stops.
        if (check.hasError() || end < 0)
            break;
        start = end + 1;
    }
    throw PageDefinitionError(QStringLiteral("%1:%2: the text is not UTF-8").arg(source).arg(line).toStdString());
}

// The path doubles as the source name, so messages about the content begin with it just as the one
// about opening does.
PageDefinition loadPageDefinition(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PageDefinitionError(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()).toStdString());
    return parsePageDefinition(file.readAll(), path);
}

} // namespace pages
