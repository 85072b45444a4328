#include "pages/page1/page1_rules.h"

#include "parametri.h"

namespace pages::page1 {

QString heading()
{
    return QStringLiteral("Comune di ") + Parametri::NomeComune;
}

void load(PageModel &m)
{
    m.setCaption(m.require(u"Label4"), Parametri::AnnoDichiarazione);
    m.setText(m.require(u"testoprova"), heading());
}

} // namespace pages::page1
