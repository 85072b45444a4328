// This build installed into a temporary prefix (cmake --install): each file where the desktop
// and the program look for it, the manual page, changelog and copyright file saying what they
// should, the desktop's own tools accepting the files, and the installed program drawing with
// the stand-ins of its own Font folder or, when it has none, with the system's. And the build's
// test executables, run by hand, keeping off the home of whoever runs them.

#include "installation.h"
#include "parametri.h"
#include "shell/startup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void installedDocuments_data();
    void installedDocuments();
    void everyStandInIsInstalled();
    void installedProgramFindsItsFontFolder();
    void installedProgramMakesAPdf_data();
    void installedProgramMakesAPdf();
    void installedProgramRunsTheArchivesCommands();
    void desktopToolsAcceptTheFiles_data();
    void desktopToolsAcceptTheFiles();
    void desktopEntryNamesWhatIsInstalled();
    void testsRunByHandLeaveTheHomeAlone_data();
    void testsRunByHandLeaveTheHomeAlone();

private:
    QString installed(const QString &path) const { return prefix_.filePath(path); }
    // Where the program looks for its data, moved from the configured prefix to the temporary
    // one.
    QString dataFolder() const
    {
        return installed(QDir(installation::Prefix).relativeFilePath(installation::DataFolder));
    }
    // Runs a tool to its end and returns its exit code, or -1 when it did not run to the end;
    // what it wrote, and why it did not run, go to `output`.
    static int run(const QString &program, const QStringList &arguments, QString *output = nullptr);
    static QString desktopEntryValue(const QString &file, const QString &key);
    // Installs this build under `prefix`; what went wrong, if anything.
    static QString install(const QString &prefix);

    QTemporaryDir prefix_;
};

int TestInstallation::run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit;
    if (output) {
        *output = QString::fromUtf8(process.readAll());
        if (process.error() != QProcess::UnknownError)
            *output += process.errorString();
    }
    return ended ? process.exitCode() : -1;
}

QString TestInstallation::desktopEntryValue(const QString &file, const QString &key)
{
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + u'=';
    for (const QString &line : QString::fromUtf8(entry.readAll()).split(u'\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return {};
}

QString TestInstallation::install(const QString &prefix)
{
    QString output;
    if (run(QStringLiteral(CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(PROGRAM_DIR), QStringLiteral("--prefix"), prefix}, &output)
        == 0)
        return {};
    return output.isEmpty() ? QStringLiteral("cmake --install failed") : output;
}

void TestInstallation::initTestCase()
{
    QVERIFY(prefix_.isValid());
    const QString failure = install(prefix_.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// clang-format off
void TestInstallation::installedFiles_data()
{
    const QString id = installation::ApplicationId;
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << "bin/dichiarazione-ici" << true;
    // The parts the program loads as its command line needs them, in its own library folder.
    const QString parts = QDir(installation::Prefix).relativeFilePath(installation::PartsFolder);
    for (const char *part : {"archivio", "comandi", "finestra"})
        QTest::newRow(part) << parts + "/dichiarazione-ici-" + part + ".so" << false;
    QTest::newRow("desktop entry") << "share/applications/" + id + ".desktop" << false;
    QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/" + id + ".svg" << false;
    QTest::newRow("MIME type") << "share/mime/packages/" + id + ".xml" << false;
    QTest::newRow("metainfo") << "share/metainfo/" + id + ".metainfo.xml" << false;
    QTest::newRow("manual page") << "share/man/man1/dichiarazione-ici.1.gz" << false;
    QTest::newRow("changelog") << "share/doc/dichiarazione-ici/changelog.gz" << false;
    QTest::newRow("copyright") << "share/doc/dichiarazione-ici/copyright" << false;
    QTest::newRow("Font folder note") << "share/dichiarazione-ici/Font/LEGGIMI" << false;
    QTest::newRow("Liberation notice") << "share/doc/dichiarazione-ici/fonts-liberation.copyright" << false;
    QTest::newRow("League Spartan notice")
        << "share/doc/dichiarazione-ici/fonts-league-spartan.copyright" << false;
}
// clang-format on

void TestInstallation::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(path));
    QCOMPARE(file.isExecutable(), executable);
}

// clang-format off
void TestInstallation::installedDocuments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("contents");
    QTest::newRow("manual page") << "share/man/man1/dichiarazione-ici.1.gz" << QString()
                                 << QStringList{".TH DICHIARAZIONE\\-ICI 1 ", ".SH OPZIONI\n"};
    // The newest version first, and it is this one.
    QTest::newRow("changelog") << "share/doc/dichiarazione-ici/changelog.gz"
                               << "dichiarazione-ici (" + installation::Version + ") " << QStringList{"\n -- "};
    // The program's licence with its text, and the metainfo's own.
    QTest::newRow("copyright") << "share/doc/dichiarazione-ici/copyright"
                               << "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                               << QStringList{"\nFiles: *\nCopyright: ", "\nLicense: EUPL-1.2\n",
                                              "\nLicense: EUPL-1.2\n EUROPEAN UNION PUBLIC LICENCE v. 1.2\n",
                                              "\nLicense: CC0-1.0\n Creative Commons", "\n .\n"};
}
// clang-format on

void TestInstallation::installedDocuments()
{
    QFETCH(QString, path);
    QFETCH(QString, start);
    QFETCH(QStringList, contents);
    QString text;
    if (path.endsWith(QStringLiteral(".gz"))) {
        QCOMPARE(run(QStringLiteral("gzip"), {QStringLiteral("-dc"), installed(path)}, &text), 0);
    } else {
        QFile file(installed(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        text = QString::fromUtf8(file.readAll());
    }
    QVERIFY2(text.startsWith(start), qPrintable(text.left(200)));
    for (const QString &part : contents)
        QVERIFY2(text.contains(part), qPrintable(part));
}

void TestInstallation::everyStandInIsInstalled()
{
    // The stand-ins a build puts beside its program, not the named files an office may add.
    const QDir built(pages::fontFolderPath(QStringLiteral(PROGRAM_DIR)));
    QStringList standIns = built.entryList(QDir::Files);
    for (const QString &named : pages::namedFontFiles())
        standIns.removeAll(named);
    QVERIFY(!standIns.isEmpty());
    const QDir installedFonts(pages::fontFolderPath(dataFolder()));
    for (const QString &name : standIns) {
        QFile original(built.filePath(name)), copy(installedFonts.filePath(name));
        QVERIFY2(original.open(QIODevice::ReadOnly), qPrintable(name));
        QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(name));
        QVERIFY2(original.readAll() == copy.readAll(), qPrintable(name));
    }
}

void TestInstallation::installedProgramFindsItsFontFolder()
{
    const QString program = installed(QStringLiteral("bin"));
    QVERIFY(!QFileInfo::exists(pages::fontFolderPath(program)));
    const QString fonts = pages::fontFolderPath(dataFolder());
    QCOMPARE(pages::fontFolders(program, dataFolder()), QStringList{fonts});
    // An office's own Futura file, dropped into the installed folder, is taken up too.
    const QString futura = fonts + QStringLiteral("Futurab.ttf");
    QVERIFY(QFile::copy(fonts + QStringLiteral("LiberationSans-Regular.ttf"), futura));
    QVERIFY(pages::registerFonts(fonts).contains(futura));
}

// The installed program run as a user runs it, on a system whose font configuration knows only
// the fonts given: with none, the PDF's text can only come from the stand-ins of its installed
// data folder; with only the system's font packages, and no copies of its own (as the Debian
// package installs it), from those packages through the font system.
// clang-format off
void TestInstallation::installedProgramMakesAPdf_data()
{
    QTest::addColumn<bool>("ownCopies");
    QTest::addColumn<QStringList>("systemFonts");
    QTest::addColumn<QStringList>("faces");
    QTest::newRow("its own copies, no system fonts") << true << QStringList{} << QStringList{};
    QTest::newRow("the system's font packages, no copies")
        << false
        << QStringList{"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/opentype/league-spartan"}
        << QStringList{"LiberationSans", "LiberationSerif", "LeagueSpartan"};
}
// clang-format on

void TestInstallation::installedProgramMakesAPdf()
{
    QFETCH(bool, ownCopies);
    QFETCH(QStringList, systemFonts);
    QFETCH(QStringList, faces);

    QTemporaryDir work;
    QString root = prefix_.path();
    if (!ownCopies) {
        // An installation of its own, its Font folder left without type files.
        root = work.filePath(QStringLiteral("prefix"));
        const QString failure = install(root);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString relativeData = QDir(installation::Prefix).relativeFilePath(installation::DataFolder);
        QDir fonts(pages::fontFolderPath(QDir(root).filePath(relativeData)));
        for (const QString &name : fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
            QVERIFY(fonts.remove(name));
        QVERIFY(fonts.exists(QStringLiteral("LEGGIMI")));
    }
    const QString program = QDir(root).filePath(QStringLiteral("bin/dichiarazione-ici"));
    QString output;
    QCOMPARE(run(program, {QStringLiteral("--version")}, &output), 0);
    QVERIFY2(output.startsWith(QStringLiteral("dichiarazione-ici ") + installation::Version), qPrintable(output));

    QFile config(work.filePath(QStringLiteral("fonts.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    QByteArray dirs = "<dir>" + work.filePath(QStringLiteral("none")).toUtf8() + "</dir>";
    for (const QString &dir : systemFonts) {
        QVERIFY2(QFileInfo(dir).isDir(), qPrintable(dir + QStringLiteral(" is missing (make deps)")));
        dirs += "<dir>" + dir.toUtf8() + "</dir>";
    }
    config.write("<?xml version=\"1.0\"?>\n<fontconfig>" + dirs + "<cachedir>"
                 + work.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir></fontconfig>\n");
    config.close();
    QFile declaration(work.filePath(QStringLiteral("rossi.ici")));
    QVERIFY(declaration.open(QIODevice::WriteOnly));
    declaration.write(R"({"formato": "dichiarazione-ici", "versione": 1, "comune": ")" + Parametri::NomeComune.toUtf8()
                      + R"(", "anno": ")" + Parametri::AnnoDichiarazione.toUtf8()
                      + R"(", "pagina1": {"Text27": "ROSSI"}})");
    declaration.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString pdf = work.filePath(QStringLiteral("rossi.pdf"));
    p.start(program, {QStringLiteral("--pdf"), pdf, declaration.fileName()});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QVERIFY2(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &output) == 0, qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("ROSSI")));
    QVERIFY(output.contains(QStringLiteral("Copia per il Comune")));
    QVERIFY2(run(QStringLiteral("pdffonts"), {pdf}, &output) == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("Liberation")) || output.contains(QStringLiteral("LeagueSpartan")),
             qPrintable(output));
    for (const QString &face : faces)
        QVERIFY2(output.contains(face), qPrintable(face + QStringLiteral(" missing:\n") + output));
}

// The installed program finds the parts its commands load: the import's, then the search's.
void TestInstallation::installedProgramRunsTheArchivesCommands()
{
    QTemporaryDir work;
    const QString program = installed(QStringLiteral("bin/dichiarazione-ici"));
    const QString archive = work.filePath(QStringLiteral("archivio.sqlite"));
    QFile declaration(work.filePath(QStringLiteral("rossi.ici")));
    QVERIFY(declaration.open(QIODevice::WriteOnly));
    declaration.write(R"({"formato": "dichiarazione-ici", "versione": 1, "comune": ")" + Parametri::NomeComune.toUtf8()
                      + R"(", "anno": ")" + Parametri::AnnoDichiarazione.toUtf8()
                      + R"(", "pagina1": {"Text27": "ROSSI"}})");
    declaration.close();
    QString output;
    QVERIFY2(run(program, {QStringLiteral("--archivio"), archive, QStringLiteral("--importa"), declaration.fileName()},
                 &output)
                 == 0,
             qPrintable(output));
    QCOMPARE(run(program, {QStringLiteral("--archivio"), archive, QStringLiteral("--cerca"), QStringLiteral("rossi")},
                 &output),
             0);
    QVERIFY2(output.contains(QStringLiteral("\tROSSI\t")), qPrintable(output));
}

// clang-format off
void TestInstallation::desktopToolsAcceptTheFiles_data()
{
    const QString id = installation::ApplicationId;
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{}
                                   << "share/applications/" + id + ".desktop";
    QTest::newRow("metainfo") << "appstreamcli" << QStringList{"validate", "--no-net", "--explain"}
                              << "share/metainfo/" + id + ".metainfo.xml";
}
// clang-format on

void TestInstallation::desktopToolsAcceptTheFiles()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    const QString program = QStandardPaths::findExecutable(tool);
    QVERIFY2(!program.isEmpty(), qPrintable(tool + QStringLiteral(" is missing (make deps)")));
    QString output;
    QVERIFY2(run(program, arguments << installed(file), &output) == 0, qPrintable(output));
}

void TestInstallation::desktopEntryNamesWhatIsInstalled()
{
    // The desktop's MIME database built from what was installed, as the system's triggers do.
    QString output;
    const QString mime = installed(QStringLiteral("share/mime"));
    QVERIFY2(run(QStringLiteral("update-mime-database"), {mime}, &output) == 0, qPrintable(output));
    QFile globs(installed(QStringLiteral("share/mime/globs2")));
    QVERIFY(globs.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString globbed = QString::fromUtf8(globs.readAll());

    const QString entry = installed("share/applications/" + installation::ApplicationId + ".desktop");
    const QString exec = desktopEntryValue(entry, QStringLiteral("Exec"));
    QCOMPARE(exec, QStringLiteral("dichiarazione-ici %f"));
    QVERIFY(QFileInfo(installed("bin/" + exec.section(u' ', 0, 0))).isExecutable());
    QCOMPARE(desktopEntryValue(entry, QStringLiteral("Icon")), installation::ApplicationId);
    const QString types = desktopEntryValue(entry, QStringLiteral("MimeType"));
    QCOMPARE(types, QStringLiteral("application/x-dichiarazione-ici;"));
    // A file named *.ici is of the type the entry opens.
    QVERIFY2(globbed.contains(QStringLiteral(":application/x-dichiarazione-ici:*.ici\n")), qPrintable(globbed));
}

// clang-format off
void TestInstallation::testsRunByHandLeaveTheHomeAlone_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("function");
    // Each writes what a user keeps there: the default archive (made anew), the recent files,
    // and, through the program started as a child, the mark of a file open.
    QTest::newRow("the default archive") << "test_archive" << "newArchiveFileIsPrivate";
    QTest::newRow("the recent files") << "test_declaration_file" << "recentFilesAreTheTenShown";
    QTest::newRow("the program as a child") << "test_file_store" << "fileOpenInAnotherRunIsSaid";
}
// clang-format on

// A test executable run from a shell, outside ctest, with nothing set but the user's home: the
// archive, settings and everything else there stay as they were.
void TestInstallation::testsRunByHandLeaveTheHomeAlone()
{
    QFETCH(QString, executable);
    QFETCH(QString, function);
    QTemporaryDir home;
    const QString archive = home.filePath(QStringLiteral(".local/share/dichiarazione-ici/archivio.sqlite"));
    const QString settings = home.filePath(QStringLiteral(".config/dichiarazione-ici/dichiarazione-ici.conf"));
    for (const QString &file : {archive, settings}) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("what the user keeps here\n");
    }
    const auto snapshot = [&home] {
        QStringList all;
        QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            all << path + u' '
                       + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        }
        all.sort();
        return all;
    };
    const QStringList before = snapshot();
    QProcessEnvironment env;
    // The sanitizers' options too: a sanitizer build's tests run as the suite runs them.
    for (const char *kept : {"PATH", "LANG", "LC_ALL", "USER", "LOGNAME", "TMPDIR", "CUPS_SERVER", "ASAN_OPTIONS",
                             "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(kept))
            env.insert(QLatin1String(kept), qEnvironmentVariable(kept));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess test;
    test.setProcessEnvironment(env);
    test.setProcessChannelMode(QProcess::MergedChannels);
    test.start(QCoreApplication::applicationDirPath() + u'/' + executable, {function});
    QVERIFY(test.waitForFinished(240000));
    const QByteArray said = test.readAll();
    QVERIFY2(test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0, said.right(2000).constData());
    QCOMPARE(snapshot(), before);
}

QTEST_MAIN(TestInstallation)
#include "test_installation.moc"
