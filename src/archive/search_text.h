#pragma once
// What a clerk types in the archive's one search box, read as what it means, and the forms in
// which words and cadastral references are stored so that they are found whatever the case and
// the accents. Pure functions: the archive stores what these give and looks for what these give.

#include <QString>
#include <QStringList>

#include <compare>
#include <optional>

namespace archive {

// A declaration's protocol number: the year of receipt and a number of that year,
// "2004/000123".
struct Protocol {
    int year = 0;
    int number = 0;

    static constexpr int kLargestNumber = 999999;
    // "2004/000123", "2004/123"; nothing for anything else.
    static std::optional<Protocol> parse(QStringView text);
    QString toString() const;
    bool isValid() const { return year > 0 && number > 0; }
    auto operator<=>(const Protocol &) const = default;
};

// Upper case with the accents taken off: "Niccolò" gives "NICCOLO".
QString folded(const QString &text);

// The words of a text as they are stored and looked for: folded, split at anything that is not a
// letter or a digit, each once, in the order they come. "O'Brien-Rossi" gives O, BRIEN, ROSSI.
QStringList searchWords(const QString &text);

// A cadastral sheet or parcel as compared: folded, blanks taken out, the zeros before a number
// dropped ("014" and "14" are one sheet).
QString cadastralForm(const QString &text);

// What the search box holds, read: a protocol number ("2004/000123"), a sheet and parcel
// ("14/120", "foglio 14 particella 120", "fg. 14 part. 120", "foglio 14"), or else words,
// each the start of a tax code, surname, name or address word. "2004/123" is read both as a
// protocol number and as a sheet and parcel. Nothing typed matches every declaration; text
// typed without a letter or a digit in it ("%", "'", an emoji) matches none, since no stored
// word is made of anything else. Words beyond kMostSearchWords are left out.
inline constexpr int kMostSearchWords = 20;
struct SearchCriteria {
    std::optional<Protocol> protocol;
    QString sheet, parcel;      // cadastral forms; a sheet alone matches every parcel of it
    QStringList words;          // each the start of a stored word; all of them must match
    bool nothingToFind = false; // something typed, but not a letter or a digit
    int wordsLeftOut = 0;       // words typed beyond kMostSearchWords
    bool matchesEverything() const { return !nothingToFind && !protocol && sheet.isEmpty() && words.isEmpty(); }
    // Why the search finds nothing or not all of what was typed, as a sentence that starts in
    // lower case ("il testo cercato..."); empty when it looks for all of it.
    QString note() const;
};
SearchCriteria readSearchText(const QString &text);

// The first text after every text that starts with `prefix`, for a range on an ordered index
// (`word >= prefix AND word < end`), code point by code point; empty when there is none.
QString prefixEnd(const QString &prefix);

} // namespace archive
