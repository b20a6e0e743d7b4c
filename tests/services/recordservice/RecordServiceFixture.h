/*
 * Builds the JSON that requests carry and runs a service process for each test to send it to. The
 * builders nest: a zone goes into a record ID, that into a record, and typed values into its
 * fields. ServiceTest starts the process and keeps its folder and connection string, so that
 * openStore() and restartAfter() reach the same store. account() normally comes first, since the
 * other requests need its token and by default address the zone it makes; they all go through
 * post().
 */
#pragma once

#include "PostgresConnection.h"
#include "ServiceHarness.h"
#include "SqliteConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

// The record service's tests talk to the real program over loopback: each test starts its own
// service (SQLite in a temporary folder, or a new database on the shared throw-away PostgreSQL
// cluster) on a free port, and stops it at the end.
namespace rstest {

using rsharness::EngineKind;
using rsharness::HttpClient;
using rsharness::HttpResponse;

inline QJsonObject zoneID(const QString &name = QStringLiteral("myZone"), const QString &owner = QStringLiteral("__currentUser__"))
{
    return QJsonObject{{QStringLiteral("zoneName"), name}, {QStringLiteral("ownerName"), owner}};
}

inline QJsonObject recordID(const QString &name, const QJsonObject &zone = zoneID())
{
    return QJsonObject{{QStringLiteral("recordName"), name}, {QStringLiteral("zoneID"), zone}};
}

inline QJsonObject value(const char *type, const QJsonValue &inner)
{
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("value"), inner}};
}
inline QJsonObject str(const QString &text) { return value("string", text); }
// The number travels as decimal text, because a JSON reader that holds numbers as doubles is exact
// only up to 2^53.
inline QJsonObject i64(qint64 number) { return value("int64", QString::number(number)); }
inline QJsonObject ref(const QString &name, bool deleteSelf)
{
    return value("reference", QJsonObject{{QStringLiteral("recordName"), name},
                                          {QStringLiteral("action"), deleteSelf ? QStringLiteral("deleteSelf") : QStringLiteral("none")}});
}

inline QJsonObject record(const QString &type, const QString &name, const QJsonObject &fields, const QJsonObject &zone = zoneID())
{
    return QJsonObject{{QStringLiteral("recordType"), type}, {QStringLiteral("recordID"), recordID(name, zone)}, {QStringLiteral("fields"), fields}};
}

// The parent sits beside "fields" and has no type and value around it, unlike ref(). The record is
// taken by value, so the caller's copy stays as it was, and a parent already set is replaced.
inline QJsonObject withParent(QJsonObject record, const QString &parent, bool deleteSelf)
{
    record.insert(QStringLiteral("parent"), QJsonObject{{QStringLiteral("recordName"), parent},
                                                         {QStringLiteral("action"), deleteSelf ? QStringLiteral("deleteSelf") : QStringLiteral("none")}});
    return record;
}

// Id128 gives 32 hex digits without braces or dashes.
inline QString newKey() { return QUuid::createUuid().toString(QUuid::Id128); }

inline QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Requests send the token alone, so an Account made by hand may leave userRecordName empty.
struct Account {
    QString token;
    QString userRecordName;
};

// GoogleTest puts this at the end of the test's name, where it allows no spaces or punctuation and
// needs a different text for each engine.
inline std::string engineName(const ::testing::TestParamInfo<EngineKind> &info)
{
    return info.param == EngineKind::Sqlite ? "Sqlite" : "Postgres";
}

class ServiceTest : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override { startService(extraArguments()); }
    virtual QStringList extraArguments() const { return {}; }

    // A skip or a failed ASSERT returns from this function only. Called from SetUp(), either one
    // also keeps the test body from running, so the body never meets a null m_client.
    void startService(const QStringList &extra)
    {
        QString conninfo;
        if (GetParam() == EngineKind::Postgres) {
            auto *cluster = rsharness::PostgresCluster::shared();
            if (!cluster)
                GTEST_SKIP() << rsharness::PostgresCluster::unavailableReason().toStdString();
            conninfo = cluster->newDatabase();
        }
        // Empty on SQLite, where the folder alone locates the store.
        m_conninfo = conninfo;
        m_service = std::make_unique<rsharness::ServiceProcess>(GetParam(), m_data.path(), conninfo, extra);
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        // The port is asked for only once the process has started.
        m_client = std::make_unique<HttpClient>(m_service->port());
    }

    // A connection of the test's own to the service's store (its file, or its database); null when
    // it cannot be opened.
    std::unique_ptr<recordservice::SqlConnection> openStore() const
    {
        // The service is given just the folder, so the file name here has to stay the one the
        // service uses.
        if (GetParam() == EngineKind::Sqlite) {
            auto opened = recordservice::SqliteConnection::open(m_data.path() + QStringLiteral("/records.sqlite3"));
            return opened ? std::move(*opened) : nullptr;
        }
        auto opened = recordservice::PostgresConnection::open(m_conninfo);
        return opened ? std::move(*opened) : nullptr;
    }

    // A new account with its "myZone".
    Account account(const QString &userName)
    {
        Account made;
        made.token = rsharness::signUp(*m_client, userName, &made.userRecordName);
        // ASSERT needs a function returning void, so failures here are only recorded; a test that
        // must stop on them checks HasFailure() afterwards.
        EXPECT_FALSE(made.token.isEmpty());
        const HttpResponse zone = post(made, QStringLiteral("/v1/private/zones/modify"),
                                       QJsonObject{{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("save"), QJsonArray{zoneID()}}});
        EXPECT_EQ(zone.status, 200) << zone.body.toStdString();
        return made;
    }

    HttpResponse post(const Account &who, const QString &path, const QJsonObject &body)
    {
        return m_client->post(path, body, who.token);
    }

    // Each call makes its own idempotency key, so two equal calls are two separate requests. A
    // test that repeats a key has to build the body itself and use post().
    HttpResponse modify(const Account &who, const QJsonArray &saves, const QJsonArray &deletes = {},
                        const QString &policy = QStringLiteral("changedKeys"), bool atomic = true, const QString &db = QStringLiteral("private"))
    {
        return post(who, QStringLiteral("/v1/%1/records/modify").arg(db),
                    QJsonObject{{QStringLiteral("idempotencyKey"), newKey()},
                                {QStringLiteral("atomic"), atomic},
                                {QStringLiteral("savePolicy"), policy},
                                {QStringLiteral("save"), saves},
                                {QStringLiteral("delete"), deletes}});
    }

    // The record, or an empty object when the lookup did not find it.
    QJsonObject lookupOne(const Account &who, const QString &name, const QJsonObject &zone = zoneID(), const QString &db = QStringLiteral("private"))
    {
        const HttpResponse response =
            post(who, QStringLiteral("/v1/%1/records/lookup").arg(db), QJsonObject{{QStringLiteral("recordIDs"), QJsonArray{recordID(name, zone)}}});
        // A missing key or item reads as an empty value at each step, so an error answer gives an
        // empty object too.
        return response.json().value(QLatin1String("results")).toArray().first().toObject().value(QLatin1String("record")).toObject();
    }

    QJsonObject zoneChanges(const Account &who, const QString &token = {}, int limit = 1000, const QJsonObject &zone = zoneID())
    {
        QJsonObject item{{QStringLiteral("zoneID"), zone}, {QStringLiteral("resultsLimit"), limit}};
        // Without a token the key is left out, not sent empty, and the feed is read from its
        // start.
        if (!token.isEmpty())
            item.insert(QStringLiteral("changeToken"), token);
        const HttpResponse response = post(who, QStringLiteral("/v1/private/changes/zone"), QJsonObject{{QStringLiteral("zones"), QJsonArray{item}}});
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return response.json().value(QLatin1String("zones")).toArray().first().toObject();
    }

    // Every record name and tombstone from the start of the zone's feed, following moreComing.
    QStringList allChangedNames(const Account &who, QString *tokenOut = nullptr)
    {
        QStringList names;
        QString token;
        // The bound ends the loop even if moreComing stays true.
        for (int page = 0; page < 1000; ++page) {
            const QJsonObject changes = zoneChanges(who, token);
            for (const QJsonValue &changed : changes.value(QLatin1String("changed")).toArray())
                names.append(changed.toObject().value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString());
            // Taken before the loop can end, so tokenOut gets the last page's token and a later
            // zoneChanges() continues from there.
            token = changes.value(QLatin1String("changeToken")).toString();
            if (!changes.value(QLatin1String("moreComing")).toBool())
                break;
        }
        if (tokenOut)
            *tokenOut = token;
        return names;
    }

    // A connection of the test's own to the service's storage, to look at it or set it as an older
    // service left it.
    // Stops the service, runs `sql` on its storage (to leave it as an older service did) and starts
    // the service on it again.
    void restartAfter(const QString &sql)
    {
        m_service.reset();
        {
            // The inner block closes this connection before the new process opens the store.
            auto store = openStore();
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->script(sql)) << sql.toStdString();
        }
        // The process starts with no extra arguments, whatever extraArguments() returns, and the
        // client is made anew for its port.
        m_service = std::make_unique<rsharness::ServiceProcess>(GetParam(), m_data.path(), m_conninfo, QStringList{});
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        m_client = std::make_unique<HttpClient>(m_service->port());
    }

    // Members are destroyed in reverse order: the client, then the process, and the folder last,
    // so it outlives the process using it.
    QTemporaryDir m_data;
    QString m_conninfo;
    std::unique_ptr<rsharness::ServiceProcess> m_service;
    std::unique_ptr<HttpClient> m_client;
};

// An int64 field reads as its digits, since i64(5) holds "5"; a missing field, or a value that is
// not a string, gives an empty string.
inline QString fieldString(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String("fields")).toObject().value(QLatin1String(key)).toObject().value(QLatin1String("value")).toString();
}

// Codes keep the order of the error's items. An answer without an error gives an empty list, and
// an item without a code counts as 0.
inline QList<int> itemCodes(const HttpResponse &response)
{
    QList<int> codes;
    for (const QJsonValue &item : response.json().value(QLatin1String("error")).toObject().value(QLatin1String("items")).toArray())
        codes.append(item.toObject().value(QLatin1String("code")).toInt());
    return codes;
}

}  // namespace rstest
