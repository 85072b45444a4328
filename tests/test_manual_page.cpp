// The manual page against the command line: every option the program takes, and every one
// `--help` shows, is described in the page, and the page describes none the parser does not
// know; and the page reads without a warning from man.

#include "cli/command_line.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

class TestManualPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyOptionIsInThePage_data();
    void everyOptionIsInThePage();
    void thePageNamesNoUnknownOption();
    void manReadsThePageWithoutWarnings();

private:
    static QString readAll(const QString &path);
    // The options a text names, written as on a command line.
    static QSet<QString> optionsIn(const QString &text);

    QString pagePath_;
    QString page_;    // the page's text with troff's escapes taken out
    QString options_; // its OPZIONI section
    QSet<QString> parser_;
    QSet<QString> help_;
};

QString TestManualPage::readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QSet<QString> TestManualPage::optionsIn(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][\\w-]*)"));
    QSet<QString> options;
    for (auto m = option.globalMatch(text); m.hasNext();)
        options.insert(m.next().captured(1));
    return options;
}

void TestManualPage::initTestCase()
{
    pagePath_ = QFINDTESTDATA("../packaging/dichiarazione-ici.1");
    QVERIFY(!pagePath_.isEmpty());

    QString page = readAll(pagePath_);
    page.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    page.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    page_ = page;
    const QRegularExpression section(QStringLiteral("\n\\.SH OPZIONI\n(.*?)\n\\.SH "),
                                     QRegularExpression::DotMatchesEverythingOption);
    options_ = section.match(page_).captured(1);
    QVERIFY2(!options_.isEmpty(), "the page has no OPZIONI section");

    const QStringList names = cli::optionNames();
    parser_ = QSet<QString>(names.begin(), names.end());
    QProcess program;
    program.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), {QStringLiteral("--help")});
    QVERIFY2(program.waitForFinished(60000) && program.exitCode() == 0, qPrintable(program.errorString()));
    help_ = optionsIn(QString::fromUtf8(program.readAllStandardOutput()));
    QVERIFY(help_.contains(QStringLiteral("--help")));
    // What --help shows, the parser knows: an option declared in a way the reading above misses
    // fails here rather than going unchecked.
    for (const QString &option : std::as_const(help_))
        QVERIFY2(parser_.contains(option),
                 qPrintable(option + QStringLiteral(" not found among the parser's options")));
}

// clang-format off
void TestManualPage::everyOptionIsInThePage_data()
{
    QTest::addColumn<QString>("option");
    QSet<QString> all = parser_;
    all.unite(help_);
    QStringList sorted(all.cbegin(), all.cend());
    sorted.sort();
    for (const QString &option : std::as_const(sorted))
        QTest::newRow(qPrintable(option)) << option;
}
// clang-format on

void TestManualPage::everyOptionIsInThePage()
{
    QFETCH(QString, option);
    QVERIFY2(optionsIn(options_).contains(option),
             qPrintable(option + QStringLiteral(" is not described under OPZIONI")));
}

void TestManualPage::thePageNamesNoUnknownOption()
{
    for (const QString &option : optionsIn(options_))
        QVERIFY2(parser_.contains(option),
                 qPrintable(option + QStringLiteral(" is described but the parser does not know it")));
}

void TestManualPage::manReadsThePageWithoutWarnings()
{
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    if (man.isEmpty())
        QSKIP("man is not installed");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    p.setProcessEnvironment(env);
    // As Debian's package checks read a page: every groff warning on, the output thrown away.
    p.start(man, {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"), QStringLiteral("-l"),
                  QStringLiteral("-Tutf8"), QStringLiteral("-Z"), pagePath_});
    QVERIFY(p.waitForFinished(60000));
    const QString warnings = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitCode() == 0 && warnings.isEmpty(), qPrintable(warnings));
}

QTEST_MAIN(TestManualPage)
#include "test_manual_page.moc"
