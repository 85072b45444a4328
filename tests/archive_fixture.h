#pragma once
// What the archive tests share: a fresh archive on each engine (an SQLite file in a temporary
// folder, or a database of its own on the tests' private PostgreSQL server), a connection of
// the test's own to it for looking at what is stored, and declarations as a clerk types them.

#include "archive/archive.h"
#include "postgres_server.h"
#include "support.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace support {

// A property of a test declaration, in the boxes of its block.
struct TestProperty {
    QString address, sheet, parcel, value, share;
};

// A taxpayer and properties, as typed; three properties to a model, in the order of the blocks.
inline declaration::Declaration testDeclaration(const QString &surname, const QString &name = {},
                                                const QString &taxCode = {},
                                                const QVector<TestProperty> &properties = {})
{
    struct Block {
        const char *address, *sheet, *parcel, *value, *share;
    };
    static const Block blocks[3] = {{"Text19", "Text6", "Text7", "Text99(0)", "Text23"},
                                    {"Text38", "Text32", "Text31", "Text21", "Text40"},
                                    {"Text59", "Text53", "Text52", "Text45", "Text61"}};
    declaration::Declaration d = declaration::emptyDeclaration(std::max(1, int(properties.size() + 2) / 3));
    auto put = [](declaration::PageValues &page, const char *box, const QString &value) {
        if (!value.isEmpty())
            page.insert(QString::fromLatin1(box), value);
    };
    put(frontOf(d), "Text27", surname);
    put(frontOf(d), "Text28", name);
    put(frontOf(d), "Text1", taxCode);
    for (int i = 0; i < properties.size(); ++i) {
        const Block &b = blocks[i % 3];
        declaration::PageValues &sheet = backOf(d, i / 3);
        const TestProperty &p = properties.at(i);
        put(sheet, b.address, p.address);
        put(sheet, b.sheet, p.sheet);
        put(sheet, b.parcel, p.parcel);
        put(sheet, b.value, p.value);
        put(sheet, b.share, p.share);
    }
    return d;
}

// The archive under test, on one engine.
class ArchivePlace {
public:
    explicit ArchivePlace(archive::Engine engine) : engine_(engine) {}

    archive::Engine engine() const { return engine_; }
    bool onSqlite() const { return engine_ == archive::Engine::SQLite; }

    // Why this engine cannot be tested here, or an empty text; starts the server once.
    QString prepare()
    {
        if (onSqlite())
            return {};
        if (const QString why = PostgresServer::unavailable(); !why.isEmpty())
            return why;
        if (!server_) {
            server_ = std::make_unique<PostgresServer>();
            if (const QString why = server_->start(); !why.isEmpty()) {
                server_.reset();
                return why;
            }
        }
        return {};
    }

    // A new, empty place for an archive.
    archive::Location fresh()
    {
        if (onSqlite()) {
            archive::Location l;
            l.path = dir_.filePath(QStringLiteral("archivio-%1.sqlite").arg(++made_));
            location_ = l;
        } else {
            database_ = server_->createDatabase();
            location_ = server_->location(database_);
        }
        return location_;
    }

    const archive::Location &location() const { return location_; }
    PostgresServer *server() const { return server_.get(); }
    const QString &database() const { return database_; }
    QString folder() const { return dir_.path(); }

    // A connection of the test's own to the archive, as its owner (PostgreSQL: postgres).
    QSqlDatabase admin()
    {
        const QString name = QStringLiteral("admin-%1").arg(++connections_);
        QSqlDatabase db =
            QSqlDatabase::addDatabase(onSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        if (onSqlite()) {
            db.setDatabaseName(location_.path);
        } else {
            db.setHostName(location_.host);
            db.setPort(location_.port);
            db.setDatabaseName(location_.database);
            db.setUserName(QStringLiteral("postgres"));
        }
        db.open();
        names_ << name;
        return db;
    }

    // The first column of every row a query of the test's own gives, on a connection of its own.
    QStringList query(const QString &sql, const QVariantList &values = {})
    {
        QStringList rows;
        {
            QSqlDatabase db = admin();
            {
                QSqlQuery q(db);
                // Statements without values as they are: PostgreSQL prepares no CREATE or DROP.
                bool ran = false;
                if (values.isEmpty()) {
                    ran = q.exec(sql);
                } else {
                    q.prepare(sql);
                    for (int i = 0; i < values.size(); ++i)
                        q.bindValue(i, values.at(i));
                    ran = q.exec();
                }
                if (!ran)
                    rows << QStringLiteral("error: ") + q.lastError().text();
                while (q.next())
                    rows << q.value(0).toString();
            }
            db.close();
        }
        closeAll();
        return rows;
    }

    void closeAll()
    {
        for (const QString &name : std::as_const(names_))
            QSqlDatabase::removeDatabase(name);
        names_.clear();
    }

private:
    archive::Engine engine_;
    std::unique_ptr<PostgresServer> server_;
    QTemporaryDir dir_;
    archive::Location location_;
    QString database_;
    int made_ = 0;
    int connections_ = 0;
    QStringList names_;
};

} // namespace support
