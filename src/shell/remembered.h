#pragma once
// What the program remembers between runs for the user: the files used last and the folders
// its dialogs open in (common/program_settings.h).

#include "common/program_settings.h"

namespace shell {

using files::programSettings;
using files::rememberedFolder;
using files::rememberFolder;

} // namespace shell
