#pragma once

#include "RecordStore.h"
#include "Session.h"
#include "SqlConnection.h"

#include <QString>
#include <QStringList>

class QHttpServerRequest;

namespace recordservice {

// PDF-to-Word conversions for signed-in accounts (`/v1/conversions/…`, see API.md): a client uploads a
// PDF under a key of its own making, asks for the conversion, downloads the Word document and deletes
// both. The service decides everything else from the session alone: whose files they are (a folder
// per account number, never a name from the request), how large a PDF may be, how many pages one
// document, one account's day and one account in total may convert. Whatever a client leaves behind
// is removed once it is older than the lifetime.
class Conversions {
public:
    struct Settings {
        QString folder;  // empty: conversions are not offered
        qint64 lifetimeMs = 24LL * 3600 * 1000;
        qint64 maxPdfBytes = 64LL * 1024 * 1024;
        int pagesPerDocument = 100;
        int pagesPerDay = 1000;
        int pagesTotal = 10000;
    };
    Conversions(SqlConnection &connection, Settings settings);

    // `parts` are the path's parts after "conversions".
    Outcome<Reply> handle(const Session &session, const QStringList &parts, const QHttpServerRequest &request,
                          QByteArray &contentType);
    // Removes every file older than the lifetime; returns how many went.
    int prune(qint64 nowMs);

    // An upload key as clients make them: 17 digits of local time, "___", a UUID's 32 upper-case
    // hexadecimal digits, ".pdf". Nothing else ever names a file.
    static bool isValidKey(const QString &key);

private:
    Outcome<Reply> upload(const Session &session, const QString &key, const QByteArray &body);
    Outcome<Reply> convert(const Session &session, const QString &key);
    Outcome<Reply> result(const Session &session, const QString &key, QByteArray &contentType);
    Outcome<Reply> remove(const Session &session, const QString &key);
    Outcome<Reply> list(const Session &session);
    // Pages this account converted today (UTC) and in total; an error text when `pages` more would
    // pass a limit.
    Outcome<QString> quotaProblem(const Session &session, int pages, const QString &day);
    QString accountFolder(const Session &session) const;

    SqlConnection &m_connection;
    Settings m_settings;
    bool m_tableReady = false;
};

}  // namespace recordservice
