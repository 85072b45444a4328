#pragma once
// The toolbar's pictures, drawn by the program itself, and the window icon.

#include <QIcon>

namespace shell {

enum class Picture { ArrowLeft, ArrowRight, Printer, BlankSheet, Pdf, AddSheet, CheckedSheet, Cabinet };

QIcon picture(Picture which);
// The program's icon: the picture the desktop shows for it (packaging/<application id>.svg).
QIcon programIcon();

} // namespace shell
