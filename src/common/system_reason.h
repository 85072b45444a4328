#pragma once
// Why the system refused a file operation, in the user's language. The toolkit's own messages
// are English and the system's follow the machine's language: the reason is named here, in
// Italian, from the error number itself, so that every message of the program says it alike.

#include <QString>

namespace files {

// The reason for `error` (an errno value) as it reads inside a sentence, in lower case:
// "permesso negato", "spazio esaurito sul disco".
QString systemReason(int error);

} // namespace files
