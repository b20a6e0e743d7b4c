#pragma once

#include "Answer.h"
#include "IncomingRequest.h"
#include "RecordStore.h"
#include "Session.h"
#include "SqlConnection.h"
#include "pdfcontent/conversion/docx/PdfToDocx.h"

#include <QString>
#include <QStringList>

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

    // `parts` are the path's parts after "conversions". A conversion is slow work (about 0.8 s per
    // 100 pages), done off the service's thread.
    Answer handle(const Session &session, const QStringList &parts, const IncomingRequest &request);
    // Removes every file older than the lifetime; returns how many went.
    int prune(qint64 nowMs);

    // An upload key as clients make them: 17 digits of local time, "___", a UUID's 32 upper-case
    // hexadecimal digits, ".pdf". Nothing else ever names a file.
    static bool isValidKey(const QString &key);

private:
    Outcome<Reply> upload(const Session &session, const QString &key, const QByteArray &body);
    Answer convert(const Session &session, const QString &key);
    Outcome<Reply> result(const Session &session, const QString &key);
    // After the conversion: the limits checked, the document kept and its pages counted.
    Outcome<Reply> storeConversion(const Session &session, const QString &input, const QString &output, const QString &partial,
                                   const pdfdocx::DocxConversion &conversion);
    Outcome<Reply> remove(const Session &session, const QString &key);
    Outcome<Reply> list(const Session &session);
    // Pages this account converted today (UTC) and in total; an error text when `pages` more would
    // pass a limit.
    Outcome<QString> quotaProblem(const Session &session, int pages, const QString &day);
    QString accountFolder(const Session &session) const;

    SqlConnection &m_connection;
    Settings m_settings;
    bool m_tableReady = false;
    quint64 m_nextPartial = 0;  // names each conversion's unfinished document
};

}  // namespace recordservice
