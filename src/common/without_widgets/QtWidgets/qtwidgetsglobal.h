// Every header of Qt's widgets begins with this one. The rooms below the windows find this file
// first in their include path, so that a widget header reached by any name, <QWidget> or
// <QtWidgets/QWidget>, stops their build here.
#error "this part of the program has no widgets: what it shows goes through the window's interface"
