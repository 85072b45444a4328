#include "archive_ui/archive_place.h"

#include "archive/archive_error.h"
#include "common/program_settings.h"

#include <optional>

namespace archive_ui {

using files::programSettings;

namespace {

const QString kSetting = QStringLiteral("archivio/posizione");

std::optional<archive::Location> &runLocation()
{
    static std::optional<archive::Location> where;
    return where;
}

} // namespace

archive::Location archiveLocation()
{
    if (runLocation())
        return *runLocation();
    const QString kept = programSettings().value(kSetting).toString();
    if (!kept.isEmpty()) {
        try {
            return archive::Location::parse(kept);
        } catch (const archive::ArchiveError &) {
            // Settings edited by hand into something unreadable: the desk's own archive, and
            // "Archivio…" shows the default to choose again.
        }
    }
    return archive::Location::defaultLocation();
}

void chooseArchiveLocation(const archive::Location &where)
{
    programSettings().setValue(kSetting, where.toString());
    runLocation().reset();
}

void setRunArchiveLocation(const archive::Location &where)
{
    runLocation() = where;
}

} // namespace archive_ui
