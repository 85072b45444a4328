// The declaration reader on any bytes: it refuses with a DeclarationError whose message is the
// reason, or accepts values that every page takes as they are: put on fresh pages and read
// back, then written and read again, they come out the same.

#include "declaration/declaration.h"
#include "declaration/document.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace declaration;

namespace {

[[noreturn]] void fault(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

void checkAccepted(const Declaration &d)
{
    const Declaration again = fromJson(toJson(d));
    if (!(again == d))
        fault("a declaration read back differs from the one written", QString::fromUtf8(toJson(d)));
    Document pages;
    pages.load(d);
    // Whatever the rules made of it is itself a declaration the reader takes.
    const Declaration shown = pages.capture();
    if (!(fromJson(toJson(shown)) == shown))
        fault("the pages hold values the reader refuses", QString::fromUtf8(toJson(shown)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        checkAccepted(fromJson(bytes));
    } catch (const DeclarationError &e) {
        if (e.message().isEmpty())
            fault("a refusal without a reason", QString());
    } catch (const std::exception &e) {
        fault("an exception other than DeclarationError escaped", QString::fromUtf8(e.what()));
    } catch (...) {
        fault("something other than an exception escaped", QString());
    }
    return 0;
}
