#pragma once
// The toolbar's pictures and the window icon, drawn by the program itself.

#include <QIcon>

namespace shell {

enum class Picture { ArrowLeft, ArrowRight, Printer, BlankSheet };

QIcon picture(Picture which);
QIcon programIcon();

} // namespace shell
