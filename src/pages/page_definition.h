#pragma once
// A page definition file lists every element of a page in page order (a container is followed
// by what it contains), with the properties of each element and, for the fields, the row of
// the page's field table. The format, one statement a line:
//
//   # a comment
//   page name=frmPage1 caption="Dichiarazione ICI" window=11475x12555 minmax=no
//        rules=front
//   balloon short=450,575,595 tall=1250,1365,1395
//   help H1 "Codice fiscale contribuente"
//   style caption font="Small Fonts" pt=5.25 tag=-1
//   PictureBox picCanvas size=11220x18455 back=#FFFFFF {
//     Label Label4 style=caption at=3600,1920 size=3780x330 caption="2003"
//     Line Line1 from=360,0 to=10995,0
//     TextBox Text1 at=2250,4890 size=4425x285 max=16 order=0 input=DAUE
//             focus="scroll 0.2; help" leave=none help=H1 check=taxcode
//   }
//
// Artwork that repeats down the sheet is written once as a template of group members and
// placed where it goes; each placement moves the elements down by dy and raises their indexes
// by index, so that every member keeps a name of its own:
//
//   template block {
//     Label Label2(0) at=345,405 size=165x120 caption="N."
//   }
//   place block index=100 dy=4200        (Label2(100) at 345,4605)
//
// rules= names the page's own behaviour beyond its field table (see page_rules.h).
//
// Properties: at=L,T  size=WxH  from=X1,Y1  to=X2,Y2  caption= text= item= (repeated, list
// items)  max=  help=Hn  a11y=  font= pt= (type size)  bold italic  fore= back= border= (#RRGGBB or a
// system colour: window, windowtext)  border-width=  opaque  align=left|right|center  tag=
// hidden  disabled  bordered  order=  input=DAUE|D-UE|-AUE|...  filter=simple  focus=  leave=
// check=  key=  style=
//
// focus: none | help | scroll F | scroll F; help
// leave: none, or any of "hide help", "show other page" and the formats of field_formats.h
//        ("amount", "date", "cap 100") joined by "; "
// check: the checks run when the field is left, joined by "," (check=months,within-possession);
//        field_checks.h lists them and the boxes each reads beside the field's own
// key:   what the field means as data (key=immobile.foglio); field_keys.h lists the keys. A key
//        is given to as many fields as the key has boxes: once on the page, or once in each
//        property block for a property's key, and then in every block
//
// A statement gives each property once, whether written on it or through a style (item= is the
// one that repeats); a style may build on the styles defined above it. Places lie within
// 100000 twips of the origin, sizes (window=, size=, the balloon's heights) are above 0 and at
// most 100000 twips, pt= is above 0 and at most 1000; max=, order= and border-width= are whole
// numbers up to 32767, 32767 and 100.
//
// Shipped files are data the program cannot run without, so the loader refuses anything it
// does not understand and names the file, the line and the element.

#include "pages/page_element.h"

#include <QVector>

#include <stdexcept>

namespace pages {

class PageDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BalloonHeights {
    double label = 0, shape = 0, frame = 0;
};

// The heights of a page's help balloon (label, rectangle, frame) for a short and for a long help
// text; everything else about the balloon is its three elements as the page defines them.
struct BalloonSizes {
    BalloonHeights shortHeights, tallHeights;
};

struct PageDefinition {
    QString source;
    QString windowName; // the page window's own name, for example frmPage1
    QString caption;
    double windowWidth = 0, windowHeight = 0; // twips, as created
    bool minMaxButtons = true;
    QString rules; // the page's own rules, by name; empty for none
    BalloonSizes balloon;
    QVector<PageElement> elements;
};

PageDefinition parsePageDefinition(const QString &text, const QString &source);
// The bytes of a definition file, which must be UTF-8 text.
PageDefinition parsePageDefinition(const QByteArray &bytes, const QString &source);
PageDefinition loadPageDefinition(const QString &path);

} // namespace pages
