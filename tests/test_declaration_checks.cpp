// The checks of a whole declaration: order numbers across every back sheet, co-owners' order
// numbers naming one of them, and the list of problems as the panel and the command line read it.

#include "declaration/declaration_checks.h"
#include "declaration/document.h"
#include "pages/field_checks.h"
#include "support.h"

#include <QtTest>

using declaration::Document;
using declaration::Warning;

namespace {

const QDate kToday(2026, 12, 16);

void put(Document &d, int page, const QString &name, const QString &value)
{
    pages::PageModel &m = d.page(page);
    m.setText(support::element(m, name), value);
}

} // namespace

class TestDeclarationChecks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { support::registerProgramFonts(); }
    void orderNumbersAcrossSheets_data();
    void orderNumbersAcrossSheets();
    void warningsSayWhereAndGoOnceFixed();
};

void TestDeclarationChecks::orderNumbersAcrossSheets_data()
{
    // "page:field=value" entries; the warnings expected as "page:field=message".
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("expected");
    const QString repeated = QStringLiteral("numero d'ordine ripetuto");
    QTest::newRow("each sheet its own numbers")
        << QStringList{"1:Text64(2)=1", "1:Text64(1)=2", "2:Text64(2)=3"} << QStringList();
    QTest::newRow("the same number on two sheets")
        << QStringList{"1:Text64(2)=1", "2:Text64(2)=1"}
        << QStringList{"1:Text64(2)=" + repeated, "2:Text64(2)=" + repeated};
    QTest::newRow("1 and 01 are one number")
        << QStringList{"1:Text64(0)=01", "2:Text64(1)=1"}
        << QStringList{"1:Text64(0)=" + repeated, "2:Text64(1)=" + repeated};
    QTest::newRow("a co-owner names a property of another sheet")
        << QStringList{"1:Text64(2)=1", "2:Text64(2)=2", "0:Text35(2)=2"} << QStringList();
    QTest::newRow("a co-owner names no property")
        << QStringList{"1:Text64(2)=1", "0:Text35(3)=4"}
        << QStringList{"0:Text35(3)=nessun immobile con numero d'ordine 4"};
}

void TestDeclarationChecks::orderNumbersAcrossSheets()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, expected);
    Document d;
    d.addModel();
    for (const QString &entry : typed)
        put(d, entry.section(u':', 0, 0).toInt(), entry.section(u':', 1).section(u'=', 0, 0),
            entry.section(u'=', 1));
    QStringList found;
    for (const Warning &w : declaration::checkDeclaration(d, kToday))
        found << QStringLiteral("%1:%2=%3").arg(w.page).arg(d.page(w.page).at(w.element).displayName(), w.message);
    QCOMPARE(found, expected);
    // The fields carry the marks the window shows.
    for (const QString &entry : expected) {
        const pages::PageModel &m = d.page(entry.section(u':', 0, 0).toInt());
        QCOMPARE(m.problem(support::element(m, entry.section(u':', 1).section(u'=', 0, 0))),
                 checks::Problem(entry.section(u'=', 1)));
    }
}

// A warning names the page, the property and the field as a user knows them; fixed, it goes,
// marks included.
void TestDeclarationChecks::warningsSayWhereAndGoOnceFixed()
{
    Document d;
    d.addModel();
    put(d, 0, QStringLiteral("Text1"), QStringLiteral("RSSMRA80A01H501X"));
    put(d, 2, QStringLiteral("Text17"), QStringLiteral("9"));
    put(d, 1, QStringLiteral("Text64(2)"), QStringLiteral("5"));
    put(d, 2, QStringLiteral("Text64(2)"), QStringLiteral("5"));
    const QVector<Warning> found = declaration::checkDeclaration(d, kToday);
    QStringList lines;
    for (const Warning &w : found)
        lines << w.field + QStringLiteral(": ") + w.message;
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Fronte, ")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).endsWith(QStringLiteral("carattere di controllo errato (atteso U)")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("Retro – modello 1 di 2, immobile 1, ")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(3).startsWith(QStringLiteral("Retro – modello 2 di 2, immobile 2, ")), qPrintable(lines.at(3)));
    QVERIFY2(lines.at(3).endsWith(QStringLiteral("caratteristica da 1 a 4")), qPrintable(lines.at(3)));

    put(d, 0, QStringLiteral("Text1"), QStringLiteral("RSSMRA80A01H501U"));
    put(d, 2, QStringLiteral("Text17"), QStringLiteral("1"));
    put(d, 2, QStringLiteral("Text64(2)"), QStringLiteral("6"));
    QCOMPARE(declaration::checkDeclaration(d, kToday), QVector<Warning>());
    for (int page = 0; page < d.pageCount(); ++page)
        QCOMPARE(pages::pageProblems(d.page(page)).size(), 0);
}

QTEST_MAIN(TestDeclarationChecks)
#include "test_declaration_checks.moc"
