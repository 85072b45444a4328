/*
 * Reduces text to comparable forms and reads a search line into criteria. Words, cadastral forms
 * and the search line itself all go through the same folding, so stored and typed text meet in one
 * form. The search line is tried as a protocol number and as a sheet and parcel, and is split into
 * words only when neither fits. The functions share no changing state, only patterns compiled
 * once.
 */
#include "archive/search_text.h"

#include <QRegularExpression>

namespace archive {

std::optional<Protocol> Protocol::parse(QStringView text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})\\s*/\\s*(\\d{1,6})\\s*$"));
    const auto m = form.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const Protocol p{m.capturedView(1).toInt(), m.capturedView(2).toInt()};
    // The pattern lets zeros through, so "0000/12" and "2004/0" are refused here; its digit limits
    // keep both conversions within int.
    if (!p.isValid())
        return std::nullopt;
    return p;
}

QString Protocol::toString() const
{
    return QStringLiteral("%1/%2").arg(year, 4, 10, QLatin1Char('0')).arg(number, 6, 10, QLatin1Char('0'));
}

QString folded(const QString &text)
{
    // Decomposition splits "ò" into "O" or "o" plus a combining mark, which the loop can then
    // drop; without it the accented letter would stay whole.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toUpper();
}

QStringList searchWords(const QString &text)
{
    QStringList words;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty() && !words.contains(word))
            words.append(word);
        word.clear();
    };
    const QString f = folded(text);
    // Whole code points, so that a letter beyond 16 bits is a letter too.
    for (const char32_t c : f.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            word += QString::fromUcs4(&c, 1);
        else
            flush();
    }
    flush();
    return words;
}

QString cadastralForm(const QString &text)
{
    QString f = folded(text);
    f.remove(QRegularExpression(QStringLiteral("\\s")));
    // The lookahead keeps the last digit: "000" becomes "0" and "014B" becomes "14B", while "0A"
    // is left alone.
    static const QRegularExpression number(QStringLiteral("^0+(?=\\d)"));
    return f.remove(number);
}

SearchCriteria readSearchText(const QString &text)
{
    SearchCriteria c;
    const QString f = folded(text).simplified();
    if (f.isEmpty())
        return c;
    c.protocol = Protocol::parse(f);
    static const QRegularExpression slash(QStringLiteral("^(\\d[A-Z0-9]*) ?/ ?(\\d[A-Z0-9]*)$"));
    static const QRegularExpression named(QStringLiteral(
        "^(?:FOGLIO|FGL|FG|F)\\.? ?(\\d[A-Z0-9]*)"
        "(?:[ ,;]+(?:PARTICELLA|PARTIC|PART|PAR|P|MAPPALE|MAPP|MAP|NUMERO|NUM|N)\\.? ?(\\d[A-Z0-9]*))?$"));
    auto m = slash.match(f);
    if (!m.hasMatch())
        m = named.match(f);
    if (m.hasMatch()) {
        c.sheet = cadastralForm(m.captured(1));
        c.parcel = cadastralForm(m.captured(2));
    }
    // "2004/123" has set both protocol and sheet by now, so no words are taken from it.
    if (!c.protocol && c.sheet.isEmpty()) {
        c.words = searchWords(text);
        c.nothingToFind = c.words.isEmpty();
        if (c.words.size() > kMostSearchWords) {
            // Repeated words are already gone: 23 different words leave out 3.
            c.wordsLeftOut = int(c.words.size()) - kMostSearchWords;
            c.words.resize(kMostSearchWords);
        }
    }
    return c;
}

QString SearchCriteria::note() const
{
    if (nothingToFind)
        return QStringLiteral("il testo cercato non ha lettere né cifre: non trova nessuna dichiarazione.");
    if (wordsLeftOut > 0)
        return QStringLiteral("si cercano solo le prime %1 parole del testo; le altre non sono state cercate (%2).")
            .arg(kMostSearchWords)
            .arg(wordsLeftOut);
    return {};
}

QString prefixEnd(const QString &prefix)
{
    // Code points, as both engines order text (UTF-8 bytes, or the C collation).
    QList<uint> points = prefix.toUcs4();
    while (!points.isEmpty()) {
        const uint last = points.takeLast();
        if (last < 0x10FFFF) {
            // "ROSSI" ends at "ROSSJ". Surrogates are not characters, so U+D7FF steps to U+E000; a
            // last U+10FFFF has no successor and is dropped, raising the code point before it
            // instead.
            points.append(last + 1 == 0xD800 ? 0xE000 : last + 1);
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
        }
    }
    return {};
}

} // namespace archive
