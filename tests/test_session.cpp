// The declaration's life without a window: opened from a file, the archive or a recovery copy
// by one path, saved, saved elsewhere, put away and restored as the user answers the session's
// questions — answers scripted here, no widget anywhere. Stores are named by locators that
// keep every character of their names, and what earlier editions recorded is still read.

#include "archive/archive.h"
#include "common/program_settings.h"
#include "declaration/declaration_file.h"
#include "declaration/recovery.h"
#include "pages/page_kind.h"
#include "session/recent_stores.h"
#include "session/session.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using declaration::Locator;
using session::Questions;

// Lets a Locator travel in a QVariant, which QTest::addColumn<Locator> and QFETCH need for the
// rows of locatorsKeepEveryCharacter. The macro specialises a Qt template, so it has to stay at
// global scope and ahead of its first use.
Q_DECLARE_METATYPE(declaration::Locator)

namespace {

// The user, as a script: each answer given to the question it names ("saveChanges=Discard",
// "whereToSave=/path"), in order; every question asked is noted, and one the script did not
// expect is answered as Esc would.
class Scripted : public Questions {
public:
    explicit Scripted(QStringList script = {}) : script_(std::move(script)) {}
    QStringList asked;
    // Every answer given, no question unforeseen.
    bool allGiven() const { return script_.isEmpty() && unforeseen_.isEmpty(); }
    // The message shown when allGiven() fails: questions that found no answer first, then the
    // script lines nobody asked for. A session that asks "restore" while the script holds
    // "saveChanges=Save" gives "restore|saveChanges=Save".
    QString unforeseen() const { return unforeseen_.join(u'|') + u'|' + script_.join(u'|'); }

    SaveChanges askSaveChanges() override
    {
        const QString a = answer(QStringLiteral("saveChanges"));
        // Whatever is neither word, including the empty answer to an unforeseen question, falls
        // through to Cancel, so a mistake in a script never saves or drops work by itself.
        return a == u"Save" ? SaveChanges::Save : a == u"Discard" ? SaveChanges::Discard : SaveChanges::Cancel;
    }
    ChangedElsewhere askChangedElsewhere(const QString &, bool fromArchive) override
    {
        // One question goes under two names here, so a script also states whether the session took
        // its store for the archive or for a file. A wrong flag then shows up as an unforeseen
        // question.
        const QString a = answer(fromArchive ? QStringLiteral("changedInArchive") : QStringLiteral("changedElsewhere"));
        return a == u"Overwrite"       ? ChangedElsewhere::Overwrite
               : a == u"SaveElsewhere" ? ChangedElsewhere::SaveElsewhere
                                       : ChangedElsewhere::Cancel;
    }
    bool askOpenElsewhere(const QString &) override { return answer(QStringLiteral("openElsewhere")) == u"Open"; }
    Restore askRestore(const session::RecoveryOffer &offer) override
    {
        // Noted before the answer is looked up, so the text of the offer can be examined even when
        // the script had no answer for it.
        offers << offer.details();
        const QString a = answer(QStringLiteral("restore"));
        return a == u"Restore" ? Restore::Restore : a == u"Discard" ? Restore::Discard : Restore::Later;
    }
    DespiteWarnings askOutputDespiteWarnings(session::Output, const QVector<declaration::Warning> &) override
    {
        const QString a = answer(QStringLiteral("despiteWarnings"));
        return a == u"Anyway" ? DespiteWarnings::Anyway
               : a == u"Show" ? DespiteWarnings::ShowWarnings
                              : DespiteWarnings::Cancel;
    }
    // An empty path means the user gave up choosing. The script line "whereToSave=" says so on
    // purpose; an unforeseen question returns the same empty text but is also noted, and so fails
    // allGiven().
    QString askWhereToSave(const QString &) override { return answer(QStringLiteral("whereToSave")); }

    QStringList offers;

private:
    QString answer(const QString &question)
    {
        asked << question;
        // Only the head of the script is tried, and a line that does not match stays there. One
        // question out of order therefore leaves the later ones unanswered too, until the question
        // the head names is asked. The '=' is part of the match, so a name that merely begins
        // another does not pass for it.
        if (script_.isEmpty() || !script_.constFirst().startsWith(question + u'=')) {
            unforeseen_ << question;
            return {};
        }
        // Drops the name and its '='. For "restore=Restore" the name has 7 characters, so the text
        // from position 8 on is the answer, "Restore". An '=' further on, as in a path, is kept.
        return script_.takeFirst().mid(question.size() + 1);
    }
    QStringList script_;
    QStringList unforeseen_;
};

// A revision of the archive as a store, read and written in this thread.
class Revision : public declaration::Store {
public:
    // The archive is held by reference and has to outlive this store. In the tests it does: the
    // session that owns the store is local to the test function, and cleanup() lets the archive go
    // afterwards.
    Revision(archive::Archive &a, const archive::Protocol &p, int number, bool readOnly = false)
        : archive_(a), protocol_(p), number_(number), readOnly_(readOnly)
    {}
    QString title() const override
    {
        return QStringLiteral("Archivio %1, revisione %2").arg(protocol_.toString()).arg(number_);
    }
    Locator locator() const override
    {
        // Built afresh from number_, so after a save the locator names the revision just stored,
        // not the one first opened.
        return Locator::ofArchive(archive_.location().toString(), protocol_.toString(), number_);
    }
    bool readOnly() const override { return readOnly_; }
    declaration::SaveOutcome save(const declaration::Declaration &d, bool force) override
    {
        // number_ tells the archive which revision this work is based on. When the result is not
        // saved, nothing here moves on: the caller gets Changed with the number of the revision
        // reported, and may call again with force set.
        const archive::SaveResult r = archive_.saveRevision(protocol_, d, number_, force);
        if (!r.saved)
            return {declaration::SaveOutcome::Kind::Changed, QStringLiteral("revisione %1").arg(r.revision.number)};
        // The next save must be based on the revision just written. If the old number stayed, the
        // user's own last save would look like somebody else's change.
        number_ = r.revision.number;
        return {declaration::SaveOutcome::Kind::Saved, {}};
    }

private:
    archive::Archive &archive_;
    archive::Protocol protocol_;
    int number_;
    bool readOnly_;
};

// The archive as a kind of store of the session, as the command line would reach it: without
// a window to wait in.
class ArchiveHere : public session::StoreKind {
public:
    explicit ArchiveHere(archive::Archive &a) : archive_(a) {}
    session::StoreKindOf kind() const override { return session::StoreKindOf::Archive; }
    // Failures come back as an Opened with no declaration, no store and a reason, whether the
    // protocol does not parse or the archive throws an ArchiveError. where.archive is not
    // consulted: the archive given to the constructor is used whatever the locator names, which is
    // why tests may leave it empty.
    session::Opened open(const Locator &where, bool readOnly) override
    {
        const std::optional<archive::Protocol> p = archive::Protocol::parse(where.protocol);
        if (!p)
            return {std::nullopt, nullptr, QStringLiteral("protocollo")};
        try {
            const archive::StoredDeclaration s = archive_.load(*p, where.revision);
            // The store takes the number of the revision actually loaded, not where.revision. The
            // tests ask for revision 0 and expect a store that names revision 1.
            return {s.declaration, std::make_unique<Revision>(archive_, *p, s.revision.number, readOnly), {}};
        } catch (const archive::ArchiveError &e) {
            return {std::nullopt, nullptr, e.message()};
        }
    }
    std::unique_ptr<declaration::Store> reattach(const Locator &where) override
    {
        // Nothing is loaded here, since the declaration itself comes from the recovery copy. Only
        // the protocol is checked, and one that does not parse gives no store. The store is made
        // writable, so the restored work can be saved as a revision after where.revision.
        const std::optional<archive::Protocol> p = archive::Protocol::parse(where.protocol);
        return p ? std::make_unique<Revision>(archive_, *p, where.revision) : nullptr;
    }
    session::Opened enter(const declaration::Declaration &d) override
    {
        // Registering gives the declaration its protocol and revision number, and the store
        // returned is bound to both, so later saves follow on from that entry.
        const archive::Revision r = archive_.registerDeclaration(d);
        return {d, std::make_unique<Revision>(archive_, r.protocol, r.number), {}};
    }

private:
    archive::Archive &archive_;
};

// The first sheet of the given kind, for writing field values into it by name. The reference
// points inside d and holds only while d.pages is not restructured.
declaration::PageValues &sheet(declaration::Declaration &d, const pages::PageKind &kind)
{
    // A default-made Declaration has no pages, and indexing it would run past the end; it is first
    // replaced by the empty declaration.
    if (d.pages.isEmpty())
        d = declaration::emptyDeclaration();
    return d.pages[kind.index][0];
}

// A taxpayer on the front; `share` in the first property's box of the share.
declaration::Declaration declarationOf(const QString &surname, const QString &share = {})
{
    declaration::Declaration d = declaration::emptyDeclaration();
    sheet(d, pages::frontKind()).insert(QStringLiteral("Text27"), surname);
    // Without a share the field is not inserted at all, rather than inserted as empty text.
    if (!share.isEmpty())
        sheet(d, pages::backKind()).insert(QStringLiteral("Text23"), share);
    return d;
}

QString surnameIn(declaration::Document &doc)
{
    // Reads what the open document holds now, which may differ from its store; the overload taking
    // a file name tells what was stored.
    const pages::PageModel &front = doc.page(0);
    return front.at(front.require(QStringLiteral("Text27"))).text;
}

QString surnameIn(const QString &file)
{
    // Reads the file again from disk, so a test sees what a save really wrote and not what the
    // session remembers.
    return declaration::readFile(file).values(pages::frontKind()).value(QStringLiteral("Text27"));
}

// Types a surname as the user does, through the page's setter: the declaration now differs.
void retype(declaration::Document &doc, const QString &surname)
{
    pages::PageModel &front = doc.page(0);
    front.setText(front.require(QStringLiteral("Text27")), surname);
}

// A copy a run that is gone left: written through the recovery writer as `bytes` say, its lock
// let go.
void leaveCopy(const QByteArray &bytes)
{
    // Held until the end of this function, which is what keeps the lock during the write. Locals
    // go in reverse order: the file is closed and flushed first, then the copy is let go, so the
    // session under test finds a complete copy that nobody holds. QVERIFY and QCOMPARE in here
    // return from this helper alone, and the calling test goes on.
    const std::unique_ptr<declaration::RecoveryCopy> copy = declaration::RecoveryCopy::createForThisRun();
    QVERIFY(copy);
    QFile f(copy->path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// What the recovery folder holds, copies and locks.
QStringList recoveryFiles()
{
    // Only names that begin with "ripristino-" and end in ".ici" are listed. QDir sorts them by
    // name, so two lists of the same files compare equal.
    return QDir(declaration::recoveryFolder()).entryList({QStringLiteral("ripristino-*.ici")}, QDir::Files);
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the _data slots. A slot
// ending in _data fills the table for the test of the same name, and init() and cleanup() surround
// every row, so each row starts with its own folder and archive.
class TestSession : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void locatorsKeepEveryCharacter_data();
    void locatorsKeepEveryCharacter();
    void locatorsOfNothingAreRefused_data();
    void locatorsOfNothingAreRefused();
    void everyWayInReportsWhatTheRulesChanged_data();
    void everyWayInReportsWhatTheRulesChanged();
    void savingOverAChangeElsewhere_data();
    void savingOverAChangeElsewhere();
    void changesAreNeverPutAwayUnasked_data();
    void changesAreNeverPutAwayUnasked();
    void recoveryCopiesGoAsTheUserSays_data();
    void recoveryCopiesGoAsTheUserSays();
    void recoveryCopiesOfEarlierEditionsGoBackWhereTheyCameFrom_data();
    void recoveryCopiesOfEarlierEditionsGoBackWhereTheyCameFrom();
    void recentFilesOfEarlierEditionsStayListed();

private:
    // A path inside the folder of the current row, valid only between init() and cleanup(). The
    // _data slots run before init() and must not call it.
    QString file(const QString &name) const { return dir_->filePath(name); }
    // Declared before the archive, so it is destroyed after it: the archive's database lies in
    // this folder.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<archive::Archive> archive_;
};

void TestSession::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    archive::Location where;
    where.path = file(QStringLiteral("archivio.sqlite"));
    archive_ = std::make_unique<archive::Archive>(where);
    // The recent files live in the program settings, outside the temporary folder, and would carry
    // over from one row to the next or from an earlier run.
    files::programSettings().remove(QStringLiteral("fileRecenti"));
}

void TestSession::cleanup()
{
    // Recovery copies also lie outside the temporary folder. One left here would be offered to the
    // next session that looks for copies, and would upset the tests that count them.
    for (const QString &name : recoveryFiles())
        QFile::remove(declaration::recoveryFolder() + u'/' + name);
    // The archive goes before the folder that holds its database; some platforms do not delete a
    // file that is still open.
    archive_.reset();
    dir_.reset();
}

// clang-format off
void TestSession::locatorsKeepEveryCharacter_data()
{
    QTest::addColumn<Locator>("where");
    QTest::addColumn<QString>("written");
    // The paths are UTF-8 literals, and the row with accents depends on their being decoded as
    // such.
    const auto fileAt = [](const char *path) { return Locator::ofFile(QString::fromUtf8(path)); };
    QTest::newRow("a file") << fileAt("/home/ufficio/rossi.ici") << "file:///home/ufficio/rossi.ici";
    QTest::newRow("a question mark") << fileAt("/pratiche/chi?.ici") << "file:///pratiche/chi%3F.ici";
    QTest::newRow("a hash") << fileAt("/pratiche/n#3.ici") << "file:///pratiche/n%233.ici";
    // The percent sign itself is escaped, so the "%41" in the name becomes "%2541" and reads back
    // as "%41". Left alone, it would read back as "A" and name another file.
    QTest::newRow("a percent sign, and one that looks escaped")
        << fileAt("/pratiche/100% di %41.ici") << "file:///pratiche/100%25%20di%20%2541.ici";
    QTest::newRow("spaces") << fileAt("/pratiche/Mario Rossi .ici") << "file:///pratiche/Mario%20Rossi%20.ici";
    QTest::newRow("accents") << fileAt("/pratiche/Niccolò Forlì.ici") << "file:///pratiche/Niccol%C3%B2%20Forl%C3%AC.ici";
    QTest::newRow("ampersand and equals") << fileAt("/p/a&b=c;d.ici") << "file:///p/a%26b%3Dc%3Bd.ici";
    QTest::newRow("an SQLite archive")
        << Locator::ofArchive(QStringLiteral("/home/ufficio/archivio.sqlite"), QStringLiteral("2004/000123"), 3)
        << "archivio:/home/ufficio/archivio.sqlite?protocollo=2004/000123&revisione=3";
    // Inside the archive's place ? # & = and % are all escaped. The first raw '?' therefore starts
    // the query, and a raw '&' or '=' can only belong to it.
    QTest::newRow("an archive named with ? # & = %")
        << Locator::ofArchive(QStringLiteral("/dati/a?b#c&d=e%f g.sqlite"), QStringLiteral("2004/000001"), 12)
        << "archivio:/dati/a%3Fb%23c%26d%3De%25f%20g.sqlite?protocollo=2004/000001&revisione=12";
    // The address brings a query of its own, which has to stay part of the place: its ? & and =
    // are escaped, while : / and @ separate nothing here and stay readable.
    QTest::newRow("a PostgreSQL address with settings")
        << Locator::ofArchive(QStringLiteral("postgresql://tributi@db.comune:5432/ici?sslmode=verify-full&sslrootcert=/etc/ssl/u.crt"),
                              QStringLiteral("2003/000042"), 1)
        << "archivio:postgresql://tributi@db.comune:5432/ici%3Fsslmode%3Dverify-full%26sslrootcert%3D/etc/ssl/"
           "u.crt?protocollo=2003/000042&revisione=1";
    QTest::newRow("a service") << Locator::ofArchive(QStringLiteral("service=ufficio"), QStringLiteral("2004/000123"), 2)
                               << "archivio:service%3Dufficio?protocollo=2004/000123&revisione=2";
}
// clang-format on

// What a locator writes reads back as the same store, whatever its names hold.
void TestSession::locatorsKeepEveryCharacter()
{
    QFETCH(Locator, where);
    QFETCH(QString, written);
    QCOMPARE(where.toString(), written);
    const std::optional<Locator> read = Locator::parse(written);
    // Has to come before the comparisons below, which dereference the optional.
    QVERIFY(read);
    QCOMPARE(read->file, where.file);
    QCOMPARE(read->archive, where.archive);
    QCOMPARE(read->protocol, where.protocol);
    QCOMPARE(read->revision, where.revision);
    // fromRecord() must take the present form as well as older records. A refusal becomes an empty
    // locator, whose text does not match, so it fails as a comparison.
    QCOMPARE(Locator::fromRecord(written).value_or(Locator{}).toString(), written);
}

// clang-format off
void TestSession::locatorsOfNothingAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << "";
    QTest::newRow("a name alone") << "rossi.ici";
    QTest::newRow("another scheme") << "http://ufficio/rossi.ici";
    // The host part would be lost if only the path were kept, and a local /rossi.ici would be
    // opened in place of the other machine's file.
    QTest::newRow("a file on another machine") << "file://server/rossi.ici";
    QTest::newRow("an escape cut short") << "file:///pratiche/rossi%2";
    QTest::newRow("an escape of no digits") << "file:///pratiche/rossi%zz.ici";
    // %C3 opens a two-byte UTF-8 sequence, but a plain '.' follows it, so the bytes are no valid
    // text.
    QTest::newRow("no UTF-8") << "file:///pratiche/rossi%C3.ici";
    // In a URL a raw '?' starts a query and a raw '#' a fragment, which would cut the name short
    // at "chi" or "n". toString() writes them as %3F and %23.
    QTest::newRow("a raw question mark") << "file:///pratiche/chi?.ici";
    QTest::newRow("a raw hash") << "file:///pratiche/n#3.ici";
    QTest::newRow("a raw space") << "file:///pratiche/Mario Rossi.ici";
    QTest::newRow("an archive without a protocol") << "archivio:/a.sqlite?revisione=3";
    QTest::newRow("an archive without a revision") << "archivio:/a.sqlite?protocollo=2004/000123";
    QTest::newRow("no query") << "archivio:/a.sqlite";
    QTest::newRow("no archive") << "archivio:?protocollo=2004/000123&revisione=3";
    QTest::newRow("revision 0") << "archivio:/a.sqlite?protocollo=2004/000123&revisione=0";
    // A lenient number parser would read both "03" and "+3" as 3, yet toString() writes neither.
    // Likewise a key given twice is refused instead of one of the two values being picked.
    QTest::newRow("a revision padded") << "archivio:/a.sqlite?protocollo=2004/000123&revisione=03";
    QTest::newRow("a revision signed") << "archivio:/a.sqlite?protocollo=2004/000123&revisione=+3";
    QTest::newRow("a revision twice") << "archivio:/a.sqlite?protocollo=2004/000123&revisione=3&revisione=4";
    QTest::newRow("a protocol twice") << "archivio:/a.sqlite?protocollo=2004/000123&protocollo=2004/000124&revisione=3";
    QTest::newRow("a key not known") << "archivio:/a.sqlite?protocollo=2004/000123&revisione=3&autore=x";
    QTest::newRow("a raw ampersand in the place") << "archivio:/a&b.sqlite?protocollo=2004/000123&revisione=3";
}
// clang-format on

// Anything else is no store: nothing is opened in its place.
void TestSession::locatorsOfNothingAreRefused()
{
    QFETCH(QString, text);
    QVERIFY(!Locator::parse(text));
}

// clang-format off
void TestSession::everyWayInReportsWhatTheRulesChanged_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("from");
    QTest::newRow("a file") << "file" << int(session::ReadFrom::File);
    QTest::newRow("the archive") << "archive" << int(session::ReadFrom::Archive);
    QTest::newRow("a recovery copy") << "recovery" << int(session::ReadFrom::Recovery);
}
// clang-format on

// A share of 99999 comes onto the pages as 100 however the declaration came in: each way in
// reports the change and what the checks find, and takes the store the declaration came from.
void TestSession::everyWayInReportsWhatTheRulesChanged()
{
    QFETCH(QString, way);
    QFETCH(int, from);
    const declaration::Declaration d = declarationOf(QStringLiteral("ROSSI"), QStringLiteral("99999"));
    const QString path = file(QStringLiteral("quota.ici"));
    // The file and the archive both receive the raw 99999. The correction to 100 happens on the
    // way in, which is what lets the same change be expected from each.
    declaration::writeFile(path, d);
    const archive::Protocol protocol = archive_->registerDeclaration(d).protocol;
    // Only the recovery way has a question to answer. For the other two the script is empty, so
    // any question at all fails the test.
    Scripted user(way == u"recovery" ? QStringList{QStringLiteral("restore=Restore")} : QStringList{});
    session::Session s(user);
    s.stores().add(std::make_unique<ArchiveHere>(*archive_));
    // Has to listen before anything is opened. The signal's arguments are read further down by
    // position: 0 the warnings, 1 the changes made by the rules, 2 where the declaration was read
    // from.
    QSignalSpy opened(&s, &session::Session::opened);
    Locator expected = Locator::ofFile(path);
    if (way == u"file") {
        QVERIFY(s.open(expected));
    } else if (way == u"archive") {
        expected = Locator::ofArchive(archive_->location().toString(), protocol.toString(), 1);
        // Asks with no archive name and revision 0, while the expected locator is complete and
        // says revision 1: the store must name what was loaded, not repeat the request.
        QVERIFY(s.open(Locator::ofArchive({}, protocol.toString(), 0)));
    } else {
        declaration::Declaration left = d;
        // The origin travels inside the copy's JSON and is how the session knows which store to go
        // back to.
        left.origin = expected;
        leaveCopy(declaration::toJson(left));
        s.offerRecovery();
    }
    QVERIFY2(user.allGiven(), qPrintable(user.unforeseen()));
    QCOMPARE(opened.count(), 1);
    QStringList said;
    for (const declaration::RuleChange &c : opened.at(0).at(1).value<QVector<declaration::RuleChange>>())
        said << c.field() + QStringLiteral(": ") + c.change();
    QCOMPARE(said, QStringList{QStringLiteral("Retro – modello 1, immobile 1, % POSSESSO: 99999 diventa 100")});
    QCOMPARE(int(opened.at(0).at(2).value<session::ReadFrom>()), from);
    // The checks ran: what they found is on the fields, as the list given says.
    QCOMPARE(opened.at(0).at(0).value<QVector<declaration::Warning>>(), declaration::currentWarnings(s.document()));
    QVERIFY(s.document().store());
    QCOMPARE(s.document().store()->locator().toString(), expected.toString());
    // Restored, the work is still to be saved; opened, it is as stored.
    QCOMPARE(s.isModified(), way == u"recovery");
}

// clang-format off
void TestSession::savingOverAChangeElsewhere_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("inStore");   // the surname the store holds afterwards
    QTest::addColumn<QString>("elsewhere"); // the surname the other file holds, if any
    // The _data slot runs before init(), when there is no temporary folder yet, so a bare name
    // stands here and the test turns it into a full path.
    const QString other = QStringLiteral("whereToSave=altro.ici");
    QTest::newRow("a file overwritten") << "file" << QStringList{QStringLiteral("changedElsewhere=Overwrite")} << true
                                        << "BIANCHI" << "";
    QTest::newRow("a file saved elsewhere")
        << "file" << QStringList{QStringLiteral("changedElsewhere=SaveElsewhere"), other} << true << "VERDI"
        << "BIANCHI";
    QTest::newRow("a file left, saving elsewhere given up")
        << "file" << QStringList{QStringLiteral("changedElsewhere=SaveElsewhere"), QStringLiteral("whereToSave=")}
        << false << "VERDI" << "";
    QTest::newRow("a file left") << "file" << QStringList{QStringLiteral("changedElsewhere=Cancel")} << false << "VERDI" << "";
    QTest::newRow("a revision after the other's")
        << "archive" << QStringList{QStringLiteral("changedInArchive=Overwrite")} << true << "BIANCHI" << "";
    QTest::newRow("a revision in a file instead")
        << "archive" << QStringList{QStringLiteral("changedInArchive=SaveElsewhere"), other} << true << "VERDI"
        << "BIANCHI";
    QTest::newRow("a revision left") << "archive" << QStringList{QStringLiteral("changedInArchive=Cancel")} << false
                                     << "VERDI" << "";
}
// clang-format on

// Somebody else stored the declaration after it was opened here: nothing of theirs goes unless
// the user says so, and the work goes where the user says.
void TestSession::savingOverAChangeElsewhere()
{
    QFETCH(QString, store);
    QFETCH(QStringList, script);
    QFETCH(bool, saved);
    QFETCH(QString, inStore);
    QFETCH(QString, elsewhere);
    // Only the exact placeholder is replaced. The line "whereToSave=" stays empty and keeps its
    // meaning of giving up.
    for (QString &line : script)
        if (line == u"whereToSave=altro.ici")
            line = QStringLiteral("whereToSave=") + file(QStringLiteral("altro.ici"));
    const QString path = file(QStringLiteral("rossi.ici"));
    declaration::writeFile(path, declarationOf(QStringLiteral("ROSSI")));
    const archive::Protocol protocol = archive_->registerDeclaration(declarationOf(QStringLiteral("ROSSI"))).protocol;
    Scripted user(script);
    session::Session s(user);
    s.stores().add(std::make_unique<ArchiveHere>(*archive_));
    QVERIFY(s.open(store == u"file" ? Locator::ofFile(path) : Locator::ofArchive({}, protocol.toString(), 0)));
    retype(s.document(), QStringLiteral("BIANCHI"));
    QVERIFY(s.isModified());
    // The other's work, stored meanwhile.
    if (store == u"file")
        declaration::writeFile(path, declarationOf(QStringLiteral("VERDI")));
    else
        QVERIFY(archive_->saveRevision(protocol, declarationOf(QStringLiteral("VERDI")), 1).saved);
    QCOMPARE(s.save(), saved);
    QVERIFY2(user.allGiven(), qPrintable(user.unforeseen()));
    // Both branches read the store afresh, without going through the session. load() is called
    // without a revision, which gives the latest one.
    QCOMPARE(store == u"file"
                 ? surnameIn(path)
                 : archive_->load(protocol).declaration.values(pages::frontKind()).value(QStringLiteral("Text27")),
             inStore);
    const QString otherFile = file(QStringLiteral("altro.ici"));
    QCOMPARE(QFile::exists(otherFile), !elsewhere.isEmpty());
    if (!elsewhere.isEmpty()) {
        QCOMPARE(surnameIn(otherFile), elsewhere);
        // After saving elsewhere the session belongs to the new file, so the next save goes there
        // and not over the other's work.
        QCOMPARE(s.fileName(), otherFile);
    }
    // Giving up leaves the work unsaved and still marked so; in every row the document itself
    // keeps BIANCHI.
    QCOMPARE(s.isModified(), !saved);
    QCOMPARE(surnameIn(s.document()), QStringLiteral("BIANCHI"));
}

// clang-format off
void TestSession::changesAreNeverPutAwayUnasked_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QString>("inFile");
    // Three ways of leaving times three answers makes nine rows. Discard and Cancel both leave
    // ROSSI in the file; goesOn tells them apart.
    for (const char *how : {"new", "open", "close"}) {
        QTest::addRow("%s, saved first", how) << how << "Save" << true << "BIANCHI";
        QTest::addRow("%s, discarded", how) << how << "Discard" << true << "ROSSI";
        QTest::addRow("%s, given up", how) << how << "Cancel" << false << "ROSSI";
    }
}
// clang-format on

// "Nuovo", another declaration opened, the program closed: changes not saved are asked about,
// and kept, saved or dropped as answered.
void TestSession::changesAreNeverPutAwayUnasked()
{
    QFETCH(QString, how);
    QFETCH(QString, answer);
    QFETCH(bool, goesOn);
    QFETCH(QString, inFile);
    const QString path = file(QStringLiteral("rossi.ici"));
    const QString next = file(QStringLiteral("verdi.ici"));
    declaration::writeFile(path, declarationOf(QStringLiteral("ROSSI")));
    declaration::writeFile(next, declarationOf(QStringLiteral("VERDI")));
    Scripted user({QStringLiteral("saveChanges=") + answer});
    session::Session s(user);
    QVERIFY(s.open(Locator::ofFile(path)));
    retype(s.document(), QStringLiteral("BIANCHI"));
    const bool went = how == u"new"    ? s.newDeclaration()
                      : how == u"open" ? s.openAsking(Locator::ofFile(next))
                                       : s.close();
    QCOMPARE(went, goesOn);
    QVERIFY2(user.allGiven(), qPrintable(user.unforeseen()));
    QCOMPARE(surnameIn(path), inFile);
    // What the document shows afterwards. Closing does not empty it: "close" with Discard goes on,
    // still shows BIANCHI on the same file, and yet no longer counts as modified.
    const QString expected = !goesOn          ? QStringLiteral("BIANCHI")
                             : how == u"new"  ? QString()
                             : how == u"open" ? QStringLiteral("VERDI")
                                              : QStringLiteral("BIANCHI");
    QCOMPARE(surnameIn(s.document()), expected);
    QCOMPARE(s.fileName(), !goesOn || how == u"close" ? path : how == u"open" ? next : QString());
    QCOMPARE(s.isModified(), !goesOn);
    // Nothing more is asked once it is put away.
    if (goesOn)
        QVERIFY(s.maySaveChanges());
}

// clang-format off
void TestSession::recoveryCopiesGoAsTheUserSays_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("copyStays");
    QTest::addColumn<QString>("said");
    QTest::newRow("restored") << "Restore" << true << true << "";
    QTest::newRow("discarded") << "Discard" << false << false << "";
    QTest::newRow("for later") << "Later" << false << true
                               << "Un'altra dichiarazione non salvata sarà offerta al prossimo avvio.";
}
// clang-format on

// A copy is removed only when the user discards it; one restored becomes this run's own, its
// declaration back on its file with the changes still to be saved.
void TestSession::recoveryCopiesGoAsTheUserSays()
{
    QFETCH(QString, answer);
    QFETCH(bool, restored);
    QFETCH(bool, copyStays);
    QFETCH(QString, said);
    const QString path = file(QStringLiteral("rossi.ici"));
    declaration::writeFile(path, declarationOf(QStringLiteral("ROSSI")));
    declaration::Declaration left = declarationOf(QStringLiteral("BIANCHI"));
    left.origin = Locator::ofFile(path);
    leaveCopy(declaration::toJson(left));
    // The names are kept, not just their number: after a restore the list must be the same, which
    // shows that this very copy was taken over and not replaced by a new one.
    const QStringList before = recoveryFiles();
    QCOMPARE(before.size(), 1);
    Scripted user({QStringLiteral("restore=") + answer});
    session::Session s(user);
    QSignalSpy told(&s, &session::Session::said);
    s.offerRecovery();
    QVERIFY2(user.allGiven(), qPrintable(user.unforeseen()));
    QVERIFY2(user.offers.value(0).contains(QStringLiteral("\nContribuente: BIANCHI.\nFile: «%1».").arg(path)),
             qPrintable(user.offers.value(0)));
    QCOMPARE(surnameIn(s.document()), restored ? QStringLiteral("BIANCHI") : QString());
    QCOMPARE(s.fileName(), restored ? path : QString());
    QCOMPARE(s.isModified(), restored);
    QCOMPARE(recoveryFiles(), copyStays ? before : QStringList());
    // The last message said, or empty text when there was none, so the rows that expect silence
    // share this comparison.
    QCOMPARE(told.isEmpty() ? QString() : told.constLast().at(0).toString(), said);
    // The file is as it was until the user saves.
    QCOMPARE(surnameIn(path), QStringLiteral("ROSSI"));
    // Once the restored work is saved its copy has served its purpose and must be gone, or the
    // next start would offer it again.
    if (restored) {
        QVERIFY(s.save());
        QCOMPARE(surnameIn(path), QStringLiteral("BIANCHI"));
        QCOMPARE(recoveryFiles(), QStringList());
    }
}

// clang-format off
void TestSession::recoveryCopiesOfEarlierEditionsGoBackWhereTheyCameFrom_data()
{
    QTest::addColumn<QString>("origin");
    QTest::newRow("a file") << "file";
    QTest::newRow("the archive") << "archive";
    QTest::newRow("the archive, a file beside it") << "both";
    QTest::newRow("nowhere yet") << "none";
}
// clang-format on

// Earlier editions wrote where the work came from as "origine" and "origine_archivio": such a
// copy is still offered, and restored to that file or revision.
void TestSession::recoveryCopiesOfEarlierEditionsGoBackWhereTheyCameFrom()
{
    QFETCH(QString, origin);
    const QString path = file(QStringLiteral("rossi.ici"));
    declaration::writeFile(path, declarationOf(QStringLiteral("ROSSI")));
    const archive::Protocol protocol = archive_->registerDeclaration(declarationOf(QStringLiteral("ROSSI"))).protocol;
    QJsonObject o = QJsonDocument::fromJson(declaration::toJson(declarationOf(QStringLiteral("BIANCHI")))).object();
    // Guards the test itself: if a declaration without an origin already carried the present key,
    // the older keys added below might never be read.
    QVERIFY(!o.contains(QStringLiteral("locatore")));
    if (origin == u"file" || origin == u"both")
        o.insert(QStringLiteral("origine"), path);
    if (origin == u"archive" || origin == u"both")
        o.insert(QStringLiteral("origine_archivio"),
                 QJsonObject{{QStringLiteral("archivio"), archive_->location().toString()},
                             {QStringLiteral("protocollo"), protocol.toString()},
                             {QStringLiteral("revisione"), 1}});
    leaveCopy(QJsonDocument(o).toJson());
    Scripted user({QStringLiteral("restore=Restore")});
    session::Session s(user);
    s.stores().add(std::make_unique<ArchiveHere>(*archive_));
    s.offerRecovery();
    QVERIFY2(user.allGiven(), qPrintable(user.unforeseen()));
    QCOMPARE(surnameIn(s.document()), QStringLiteral("BIANCHI"));
    // "both" falls through to the last branch, so the archive revision is expected to win over the
    // file recorded beside it. "none" expects an empty locator, matched below by a document with
    // no store.
    const Locator expected = origin == u"file" ? Locator::ofFile(path)
                             : origin == u"none"
                                 ? Locator{}
                                 : Locator::ofArchive(archive_->location().toString(), protocol.toString(), 1);
    QCOMPARE(s.document().store() ? s.document().store()->locator().toString() : QString(), expected.toString());
    // Saved there: the file, or a revision after the one it was based on.
    if (origin == u"none")
        return;
    QVERIFY(s.save());
    if (origin == u"file") {
        QCOMPARE(surnameIn(path), QStringLiteral("BIANCHI"));
    } else {
        const archive::StoredDeclaration latest = archive_->load(protocol);
        // The copy was based on revision 1, so saving adds revision 2 and leaves the first in
        // place.
        QCOMPARE(latest.revision.number, 2);
        QCOMPARE(latest.declaration.values(pages::frontKind()).value(QStringLiteral("Text27")),
                 QStringLiteral("BIANCHI"));
    }
    // Its copy is written again as this edition writes it, with the locator.
    retype(s.document(), QStringLiteral("NERI"));
    QVERIFY(s.document().writeRecoveryNow());
    // Keeps checking while events are processed, so the copy need not be on disk the moment
    // writeRecoveryNow() returns.
    QTRY_COMPARE(recoveryFiles().size(), 1);
    QFile copy(declaration::recoveryFolder() + u'/' + recoveryFiles().constFirst());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(copy.readAll()).object();
    QCOMPARE(written.value(QStringLiteral("locatore")).toString(), s.document().store()->locator().toString());
    QVERIFY(!written.contains(QStringLiteral("origine")));
}

// An earlier edition kept absolute paths in "File recenti": they are listed still, in their
// order, open as files, and are kept (written as locators) when another file is remembered.
void TestSession::recentFilesOfEarlierEditionsStayListed()
{
    // The names hold a space, '?', '#' and '%', which a path wrongly read as a locator would lose
    // or decode; as plain absolute paths they must come through unchanged.
    const QString first = file(QStringLiteral("prima pratica?.ici"));
    const QString second = file(QStringLiteral("seconda#100%.ici"));
    declaration::writeFile(first, declarationOf(QStringLiteral("ROSSI")));
    declaration::writeFile(second, declarationOf(QStringLiteral("VERDI")));
    files::programSettings().setValue(QStringLiteral("fileRecenti"), QStringList{first, second});
    const QVector<Locator> listed = session::recentStores();
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed.at(0).file, first);
    QCOMPARE(listed.at(1).file, second);
    Scripted user;
    session::Session s(user);
    QVERIFY(s.open(listed.at(1)));
    QCOMPARE(surnameIn(s.document()), QStringLiteral("VERDI"));
    // Opened, it comes first; the other stays after it.
    const QStringList records = files::programSettings().value(QStringLiteral("fileRecenti")).toStringList();
    // Two things are checked at once: opening moved the second file to the front, and both
    // records, the untouched one included, are now written as locators.
    QCOMPARE(records, QStringList({Locator::ofFile(second).toString(), Locator::ofFile(first).toString()}));
    const QVector<Locator> again = session::recentStores();
    QCOMPARE(again.size(), 2);
    QCOMPARE(again.at(0).file, second);
    QCOMPARE(again.at(1).file, first);
    QVERIFY(user.allGiven());
}

// Supplies main() with the application object and runs the slots. The .moc file has to be included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSession)
#include "test_session.moc"
