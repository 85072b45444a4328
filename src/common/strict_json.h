#pragma once
// A strict look at JSON text before the toolkit reads it. QJsonDocument takes the last of two
// equal keys without a word and turns a lone surrogate escape into U+FFFD; and its errors say
// neither what is wrong in the user's words nor where. This pass refuses all of that, with an
// Italian reason that says where: the caller then reads the text knowing it is one clean value.

#include <QByteArray>
#include <QString>

#include <optional>

namespace files {

// What keeps `text` from being exactly one JSON value in UTF-8 with no key twice in an object
// and no lone surrogate: nothing, or the reason as it reads inside a sentence ("il file è
// vuoto", "non è testo JSON (riga 3, colonna 7)", "la voce «anno» compare due volte"). An
// object that is an item of a list is named by the list's key and its place in it, in the
// caller's word for an item: "in «pagina2» (modello 2)".
std::optional<QString> jsonProblem(const QByteArray &text, const QString &itemWord = QStringLiteral("elemento"));

} // namespace files
