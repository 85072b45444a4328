/*
 * Checks a text in two passes before a parser gets it: first that its bytes are well-formed UTF-8,
 * then that they spell one JSON value with no repeated key and no lone surrogate escape. The
 * second pass keeps no values, only a stack of open objects and lists, which serves both to match
 * brackets and to say in a message where the trouble lies. The order matters: counting columns by
 * lead bytes and decoding slices of the text rely on the UTF-8 having been checked. The first
 * problem found ends the scan, and its message is the answer.
 */
#include "common/strict_json.h"

#include <QSet>

#include <vector>

namespace files {

namespace {

// Far deeper than any file of the program's; deeper is refused rather than followed.
constexpr size_t kDeepest = 512;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of one hex digit in either case, or -1 for any other byte; escaped() relies on the -1
// to turn down a malformed escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Where the first byte that is not well-formed UTF-8 starts (overlong forms, encoded
// surrogates and values past U+10FFFF included), or -1.
qsizetype firstBadUtf8(const QByteArray &text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int follow;
        // The lead byte alone can't rule out all bad forms, so four of them narrow this range: E0
        // and F0 raise the low end against overlong forms, ED lowers the high end against
        // surrogates (ED A0 80 would be U+D800), F4 against values past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 are left out of this range, since they could only start an overlong form
            // of an ASCII character.
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            // A continuation byte with no lead before it, or a byte that starts no sequence (C0,
            // C1, F5 and up).
            return i;
        }
        // The sequence is cut off by the end of the text: with follow = 2 and i = n - 2, the last
        // byte needed would be at n. Checked before the loop below reads s[i + k].
        if (i + follow >= n)
            return i;
        for (int k = 1; k <= follow; ++k) {
            const unsigned char b = s[i + k];
            if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
                return i;
        }
        i += follow + 1;
    }
    return -1;
}

// Walks the text once with i_ as the only cursor. Nesting is held in open_ rather than in
// recursive calls, so deep input doesn't use up the call stack. Methods that return bool leave
// their message in problem_ when they return false. It keeps a pointer into the text given to the
// constructor, which must outlive it.
class Scanner {
public:
    Scanner(const QByteArray &text, const QString &itemWord)
        : s_(text.constData()), n_(text.size()), itemWord_(itemWord)
    {}

    std::optional<QString> run()
    {
        // A byte order mark, as some editors put at the start, is no content.
        if (n_ >= 3 && s_[0] == '\xEF' && s_[1] == '\xBB' && s_[2] == '\xBF')
            i_ = 3;
        skipSpace();
        if (i_ >= n_)
            return QStringLiteral("il file è vuoto");
        // The loop has two states: a value is due, or one has just ended and a comma, a closing
        // bracket or the end of the text must follow. For {"a":[1]}, value() opens the object and
        // afterOpen() reads the key "a"; value() opens the list and afterOpen() leaves a value
        // due; value() reads 1; then "]" and "}" each pop a container, and the empty stack with
        // nothing left ends the scan.
        bool wantValue = true;
        for (;;) {
            skipSpace();
            if (wantValue) {
                if (!value())
                    return problem_;
                wantValue = false;
                // afterOpen() sets wantValue again unless the container closed at once, in which
                // case the empty container counts as a finished value.
                if (justOpened_ && !afterOpen(wantValue))
                    return problem_;
                continue;
            }
            if (open_.empty()) {
                if (i_ < n_)
                    return QStringLiteral("dopo la fine del testo JSON ci sono altri dati (%1)").arg(where());
                return std::nullopt;
            }
            if (i_ >= n_)
                return endedEarly();
            const char c = s_[i_];
            Container &top = open_.back();
            if (c == ',') {
                ++i_;
                // In an object the comma must bring a key, so {"a":1,} is refused by key() at the
                // brace. In a list, [1,] is refused by value() on the next turn.
                if (top.object && !key())
                    return problem_;
                wantValue = true;
            } else if (c == (top.object ? '}' : ']')) {
                ++i_;
                // wantValue stays false: the closed container is itself a value that has just
                // ended in the one around it.
                open_.pop_back();
            } else {
                return notJson();
            }
        }
    }

private:
    // One object or list not yet closed. A list inside a list takes over the outer one's name, so
    // that a message can still name the nearest key above.
    struct Container {
        bool object;
        QString name; // the key it is the value of, if any
        QSet<QString> keys;
        QString lastKey;
        qsizetype item = 0;  // its place (from 1) in the list it is an item of; 0 in none
        qsizetype items = 0; // a list's items so far
    };

    // "«pagina2»", or "«pagina2» (modello 2)" for an item of the list under that key.
    QString named(const Container &c) const
    {
        if (c.item == 0)
            return QStringLiteral("«%1»").arg(c.name);
        return QStringLiteral("«%1» (%2 %3)").arg(c.name, itemWord_).arg(c.item);
    }

    void skipSpace()
    {
        while (i_ < n_ && isSpace(s_[i_]))
            ++i_;
    }

    // Line and column of the current place, the column in characters.
    QString where() const
    {
        int line = 1;
        int column = 1;
        for (qsizetype k = 0; k < i_ && k < n_; ++k) {
            if (s_[k] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(s_[k]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        return QStringLiteral("riga %1, colonna %2").arg(line).arg(column);
    }

    bool fail(const QString &why)
    {
        problem_ = why;
        return false;
    }

    QString notJson() const { return QStringLiteral("non è testo JSON (%1)").arg(where()); }
    QString endedEarly() const { return QStringLiteral("il testo JSON finisce a metà (%1)").arg(where()); }

    // Reads one value, or opens an object or array (justOpened_).
    bool value()
    {
        justOpened_ = false;
        if (i_ >= n_)
            return fail(endedEarly());
        const char c = s_[i_];
        qsizetype item = 0;
        // Counted before the value is read, whatever its kind, so in [1, {…}] the object is item
        // 2.
        if (!open_.empty() && !open_.back().object)
            item = ++open_.back().items;
        if (c == '{' || c == '[') {
            // Up to kDeepest containers may be open at once; the next one is refused.
            if (open_.size() >= kDeepest)
                return fail(QStringLiteral("il testo JSON ha troppi livelli uno dentro l'altro (%1)").arg(where()));
            ++i_;
            QString name;
            // Copied out before the push_back below, which may move the containers in memory. A
            // member of an object is named by the key just read, an item of a list by the list's
            // own name.
            if (!open_.empty())
                name = open_.back().object ? open_.back().lastKey : open_.back().name;
            // A container with no name gets place 0 too: named() would have no key to put beside
            // the number.
            open_.push_back({c == '{', name, {}, {}, name.isEmpty() ? 0 : item, 0});
            justOpened_ = true;
            return true;
        }
        if (c == '"')
            return string(nullptr);
        if (c == '-' || isDigit(c))
            return number();
        for (const char *word : {"true", "false", "null"}) {
            const qsizetype length = qsizetype(qstrlen(word));
            // The length is compared first so that the match never reads past the end. What
            // follows the word isn't looked at here: in "truex" the x is refused by run(), which
            // expects a comma, a bracket or the end.
            if (n_ - i_ >= length && qstrncmp(s_ + i_, word, size_t(length)) == 0) {
                i_ += length;
                return true;
            }
        }
        return fail(notJson());
    }

    // Right after "{" or "[": the container may close at once; an object's first key follows.
    bool afterOpen(bool &wantValue)
    {
        skipSpace();
        if (i_ >= n_)
            return fail(endedEarly());
        Container &top = open_.back();
        if (s_[i_] == (top.object ? '}' : ']')) {
            ++i_;
            open_.pop_back();
            wantValue = false;
            return true;
        }
        wantValue = true;
        return !top.object || key();
    }

    // A key, its colon, and the check that the object has it once.
    bool key()
    {
        skipSpace();
        if (i_ >= n_)
            return fail(endedEarly());
        if (s_[i_] != '"')
            return fail(notJson());
        QString name;
        if (!string(&name))
            return false;
        Container &top = open_.back();
        if (top.keys.contains(name)) {
            if (top.name.isEmpty())
                return fail(QStringLiteral("la voce «%1» compare due volte").arg(name));
            return fail(QStringLiteral("la voce «%1» compare due volte in %2").arg(name, named(top)));
        }
        top.keys.insert(name);
        // Kept for the messages and for naming a container opened as this key's value.
        top.lastKey = name;
        skipSpace();
        if (i_ >= n_)
            return fail(endedEarly());
        if (s_[i_] != ':')
            return fail(notJson());
        ++i_;
        return true;
    }

    // The four hex digits of a \u escape at s_[at]; -1 when they are not there.
    int escaped(qsizetype at) const
    {
        // Six bytes are needed, the backslash, the u and four digits. The test also covers a place
        // at or near the end of the text, as when string() looks for a second half past the first.
        if (n_ - at < 6 || s_[at] != '\\' || s_[at + 1] != 'u')
            return -1;
        int v = 0;
        for (int k = 2; k < 6; ++k) {
            const int h = hexValue(s_[at + k]);
            if (h < 0)
                return -1;
            v = v * 16 + h;
        }
        return v;
    }

    // Whose value (or key) holds a lone surrogate, to name it.
    bool loneSurrogate(qsizetype at, const QString *key)
    {
        // The six bytes of the escape as written in the file; escaped() has already accepted them,
        // so they are there and are ASCII.
        const QString escape = QString::fromLatin1(s_ + at, 6);
        QString whose, within;
        if (!open_.empty()) {
            const Container &top = open_.back();
            // While a key is being read the object's lastKey is still the previous one, so the
            // part of the new key read so far is used instead. If that is empty, or the text is
            // under no key at all, the message falls back to line and column.
            whose = key ? *key : top.object ? top.lastKey : top.name;
            within = top.object && !top.name.isEmpty() ? named(top) : QString();
        }
        if (whose.isEmpty())
            return fail(QStringLiteral("un testo contiene %1, metà di un carattere senza l'altra metà (%2)")
                            .arg(escape, where()));
        if (within.isEmpty())
            return fail(
                QStringLiteral("la voce «%1» contiene %2, metà di un carattere senza l'altra metà").arg(whose, escape));
        return fail(QStringLiteral("la voce «%1» in %2 contiene %3, metà di un carattere senza l'altra metà")
                        .arg(whose, within, escape));
    }

    // Checks a string starting at its opening quote and leaves i_ past the closing one. `out` is
    // given for keys alone: it receives the decoded text, while plain values are checked without
    // being decoded.
    bool string(QString *out)
    {
        ++i_; // the opening quote
        const qsizetype start = i_;
        for (;;) {
            if (i_ >= n_)
                return fail(endedEarly());
            const char c = s_[i_];
            if (c == '"')
                break;
            // Control characters must be escaped in JSON. The cast matters where char is signed:
            // bytes of 0x80 and up would be negative and would be refused with them.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail(notJson());
            if (c != '\\') {
                ++i_;
                continue;
            }
            if (n_ - i_ < 2)
                return fail(endedEarly());
            const char e = s_[i_ + 1];
            if (e == 'u') {
                const int unit = escaped(i_);
                if (unit < 0)
                    return fail(n_ - i_ < 6 ? endedEarly() : notJson());
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    // A high half must be followed at once by the escape of a low half. When there
                    // is no escape there, the -1 falls below 0xDC00 and is refused by the same
                    // test.
                    const int next = escaped(i_ + 6);
                    if (next < 0xDC00 || next > 0xDFFF) {
                        // The key itself is not read whole yet: it is named as far as it goes.
                        const QString partial = QString::fromUtf8(s_ + start, i_ - start);
                        return loneSurrogate(i_, out ? &partial : nullptr);
                    }
                    // Past both halves, six bytes each, so the low one isn't met alone on the next
                    // turn.
                    i_ += 12;
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    const QString partial = QString::fromUtf8(s_ + start, i_ - start);
                    return loneSurrogate(i_, out ? &partial : nullptr);
                } else {
                    i_ += 6;
                }
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                return fail(notJson());
            i_ += 2;
        }
        // The slice takes in both quotes, as decoded() expects: for "ab" at the start of the text,
        // start is 1 and i_ is 3, giving 4 bytes from 0.
        if (out) {
            // The key as the reader will see it, escapes and all, to compare keys by.
            const QByteArray quoted(s_ + start - 1, i_ - start + 2);
            *out = decoded(quoted);
        }
        ++i_; // the closing quote
        return true;
    }

    // A JSON string, known to be well formed, as text.
    static QString decoded(const QByteArray &quoted)
    {
        QString text;
        const char *p = quoted.constData() + 1;
        const char *end = quoted.constData() + quoted.size() - 1;
        while (p < end) {
            const char *plain = p;
            while (p < end && *p != '\\')
                ++p;
            text += QString::fromUtf8(plain, p - plain);
            if (p >= end)
                break;
            const char e = p[1];
            switch (e) {
            case 'b':
                text += u'\b';
                break;
            case 'f':
                text += u'\f';
                break;
            case 'n':
                text += u'\n';
                break;
            case 'r':
                text += u'\r';
                break;
            case 't':
                text += u'\t';
                break;
            case 'u': {
                int v = 0;
                for (int k = 2; k < 6; ++k)
                    v = v * 16 + hexValue(p[k]);
                // Appends one UTF-16 unit. The two halves of a pair come one after the other and
                // so make up one character in the QString.
                text += QChar(char16_t(v));
                p += 6;
                continue;
            }
            // The quote, the backslash and the slash stand for themselves; string() has let no
            // other letter through.
            default:
                text += QLatin1Char(e);
                break;
            }
            p += 2;
        }
        return text;
    }

    // Follows JSON's grammar for numbers without working out the value, so size and precision
    // aren't judged.
    bool number()
    {
        if (s_[i_] == '-')
            ++i_;
        if (i_ >= n_)
            return fail(endedEarly());
        // A leading zero stands alone. In 012 the scan stops after the 0, and run() then refuses
        // the 1 as it would any stray character.
        if (s_[i_] == '0') {
            ++i_;
        } else if (isDigit(s_[i_])) {
            while (i_ < n_ && isDigit(s_[i_]))
                ++i_;
        } else {
            return fail(notJson());
        }
        if (i_ < n_ && s_[i_] == '.') {
            ++i_;
            if (i_ >= n_)
                return fail(endedEarly());
            if (!isDigit(s_[i_]))
                return fail(notJson());
            while (i_ < n_ && isDigit(s_[i_]))
                ++i_;
        }
        if (i_ < n_ && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < n_ && (s_[i_] == '+' || s_[i_] == '-'))
                ++i_;
            if (i_ >= n_)
                return fail(endedEarly());
            if (!isDigit(s_[i_]))
                return fail(notJson());
            while (i_ < n_ && isDigit(s_[i_]))
                ++i_;
        }
        return true;
    }

    const char *s_;
    qsizetype n_;
    const QString itemWord_;
    qsizetype i_ = 0;
    std::vector<Container> open_;
    bool justOpened_ = false;
    QString problem_;
};

QString lineAndByte(const QByteArray &text, qsizetype at)
{
    const qsizetype line = text.left(at).count('\n') + 1;
    return QStringLiteral("riga %1, byte %2 del file").arg(line).arg(at + 1);
}

} // namespace

std::optional<QString> jsonProblem(const QByteArray &text, const QString &itemWord)
{
    if (text.isEmpty())
        return QStringLiteral("il file è vuoto");
    // Has to come before the Scanner, which would otherwise decode malformed keys with replacement
    // characters, and two different keys might then look equal.
    const qsizetype bad = firstBadUtf8(text);
    if (bad >= 0)
        return QStringLiteral("non è testo UTF-8 (%1)").arg(lineAndByte(text, bad));
    return Scanner(text, itemWord).run();
}

} // namespace files
