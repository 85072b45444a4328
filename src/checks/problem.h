#pragma once
// What a check gives back: nothing when the value is fine (or not typed yet), otherwise one short
// Italian message, lower case, worded to read after the field's caption. A problem is a warning
// for the user: the clerk may know better, so nothing here ever stops typing, saving or printing.

#include <QString>

#include <optional>

namespace checks {

using Problem = std::optional<QString>;

// The number a box holds: ASCII digits only, at most four; nothing otherwise (empty included).
std::optional<int> digitsValue(const QString &text);

} // namespace checks
