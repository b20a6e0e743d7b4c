/*
 * Keeps uploaded PDFs and their Word documents as files in one folder per account, and the pages
 * converted as rows in the database. Each request enters through handle, which checks the key
 * before it becomes part of a path. A conversion runs in three steps: convert checks the upload on
 * the service's thread, a worker writes an unfinished document, and storeConversion, back on the
 * service's thread, applies the page limits and gives the document its final name. Files disappear
 * by request or by age, but the page counts stay.
 */
#include "Conversions.h"

#include "pdfcontent/conversion/docx/PdfToDocx.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace recordservice {

namespace {

QByteArray conversionJson(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// A failed conversion answers as the conversion function does: 200 with the reason under "errorMessage".
Reply conversionFailed(const QString &message) { return Reply{200, conversionJson({{QStringLiteral("errorMessage"), message}})}; }

ServiceError noSuchConversionEndpoint() { return makeError(ErrorCode::InvalidArguments, QStringLiteral("unknown endpoint")); }

// One row for each account and UTC day. The account's total is the sum of its rows, so deleting
// old days would hand their pages back.
const char *const kQuotaTable =
    "CREATE TABLE IF NOT EXISTS conversion_pages (account_id BIGINT NOT NULL, day TEXT NOT NULL, pages BIGINT NOT NULL, "
    "PRIMARY KEY (account_id, day))";

}  // namespace

Conversions::Conversions(SqlConnection &connection, Settings settings) : m_connection(connection), m_settings(std::move(settings)) {}

// The pattern must match the whole key. It admits no slash and no "..", which keeps every path
// built from a key inside the account's folder.
bool Conversions::isValidKey(const QString &key)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[0-9]{17}___[0-9A-F]{32}\\.pdf"));
    return pattern.match(key).hasMatch();
}

QString Conversions::accountFolder(const Session &session) const
{
    return QDir(m_settings.folder).filePath(QString::number(session.accountId));
}

// The other methods rely on the checks made here: a folder is configured, the table exists and the
// key is well formed. A new endpoint that takes a key belongs below the key check.
Answer Conversions::handle(const Session &session, const QStringList &parts, const IncomingRequest &request)
{
    if (m_settings.folder.isEmpty())
        return makeError(ErrorCode::ServiceUnavailable, QStringLiteral("conversions are not offered here"));
    // The table is made on the first request. The flag is set only after success, so a failure is
    // answered as an error and the next request tries again.
    if (!m_tableReady) {
        if (auto made = m_connection.run(kQuotaTable); !made)
            return made.error();
        m_tableReady = true;
    }
    if (parts.isEmpty())
        return request.isGet() ? list(session) : noSuchConversionEndpoint();
    if (!isValidKey(parts[0]))
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("not a conversion key"));
    if (parts.size() == 1 && request.isPut())
        return upload(session, parts[0], request.body);
    if (parts.size() == 2 && parts[1] == QLatin1String("convert") && request.isPost())
        return convert(session, parts[0]);
    if (parts.size() == 2 && parts[1] == QLatin1String("result") && request.isGet())
        return result(session, parts[0]);
    if (parts.size() == 2 && parts[1] == QLatin1String("delete") && request.isPost())
        return remove(session, parts[0]);
    return noSuchConversionEndpoint();
}

Outcome<Reply> Conversions::upload(const Session &session, const QString &key, const QByteArray &body)
{
    if (body.size() > m_settings.maxPdfBytes)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("the PDF is larger than %1 bytes").arg(m_settings.maxPdfBytes));
    // The marker may stand anywhere in the first 1024 bytes, because some PDFs carry other bytes
    // before their header.
    if (!body.left(1024).contains("%PDF-"))
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("This is not PDF document."));
    QDir folder(accountFolder(session));
    // Makes the account's folder on its first upload and succeeds when it already exists.
    if (!folder.mkpath(QStringLiteral(".")))
        return makeError(ErrorCode::InternalError, QStringLiteral("cannot store the PDF"));
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier upload
    // under this key intact, and a conversion reading meanwhile does not meet a half-written PDF.
    QSaveFile file(folder.filePath(key));
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        return makeError(ErrorCode::InternalError, QStringLiteral("cannot store the PDF"));
    return Reply{200, conversionJson({{QStringLiteral("key"), key}, {QStringLiteral("size"), qint64(body.size())}})};
}

// Three results: an error when the store fails, a text when a limit would be passed, an empty
// string when the pages may be counted. Reaching a limit exactly is allowed: with 950 pages today
// and 1000 a day, 50 more pass and 51 do not.
Outcome<QString> Conversions::quotaProblem(const Session &session, int pages, const QString &day)
{
    auto today = m_connection.run("SELECT pages FROM conversion_pages WHERE account_id = $1 AND day = $2", {session.accountId, day});
    if (!today)
        return today.error();
    auto total = m_connection.run("SELECT COALESCE(SUM(pages), 0) FROM conversion_pages WHERE account_id = $1", {session.accountId});
    if (!total)
        return total.error();
    // No row for the day means that nothing has been converted yet.
    const qint64 pagesToday = today->isEmpty() ? 0 : today->first().integer(0);
    const qint64 pagesTotal = total->isEmpty() ? 0 : total->first().integer(0);
    if (pages > m_settings.pagesPerDocument)
        return QStringLiteral("This PDF is more than %1 pages and is too big to convert.").arg(m_settings.pagesPerDocument);
    if (pagesToday + pages > m_settings.pagesPerDay)
        return QStringLiteral("You can't convert more than %1 pages in a day. Please try again tomorrow.").arg(m_settings.pagesPerDay);
    if (pagesTotal + pages > m_settings.pagesTotal)
        return QStringLiteral("You can't convert more than %1 pages total.").arg(m_settings.pagesTotal);
    return QString();
}

Answer Conversions::convert(const Session &session, const QString &key)
{
    const QDir folder(accountFolder(session));
    const QString input = folder.filePath(key);
    if (!QFileInfo(input).isFile())
        return makeError(ErrorCode::UnknownItem, QStringLiteral("no such upload"));
    const QString output = input + QStringLiteral(".docx");
    // A name of its own for each conversion: the same upload may be converted twice at once.
    const QString partial = output + u'.' + QString::number(++m_nextPartial) + QStringLiteral(".part");
    // The outer function runs on a worker and touches only its copied paths and the files. It
    // hands `this` on to the inner function, which runs on the service's thread, where the store
    // and the members may be used.
    return SlowWork([this, session, input, output, partial]() -> Finish {
        QFile file(input);
        // A file that vanished since the check, or cannot be opened, gives empty bytes; these
        // become an error text without calling the converter.
        const QByteArray pdf = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Pages are counted from the document itself before any work; the limits then decide.
        const pdfdocx::DocxConversion conversion =
            pdf.isEmpty() ? pdfdocx::DocxConversion{0, QStringLiteral("no such upload")} : pdfdocx::convertPdfToDocx(pdf, partial);
        return [this, session, input, output, partial, conversion]() { return storeConversion(session, input, output, partial, conversion); };
    });
}

// Each way out before the rename removes the unfinished document. The limits are checked here
// because the page count is known only after the conversion, and since this runs on the service's
// thread, two conversions ending together are checked and counted one after the other.
Outcome<Reply> Conversions::storeConversion(const Session &session, const QString &input, const QString &output, const QString &partial,
                                            const pdfdocx::DocxConversion &conversion)
{
    if (!conversion.error.isEmpty()) {
        QFile::remove(partial);
        return conversionFailed(conversion.error);
    }
    // Deleted while it was converted: nothing of it stays.
    if (!QFileInfo(input).isFile()) {
        QFile::remove(partial);
        return makeError(ErrorCode::UnknownItem, QStringLiteral("the upload was deleted during its conversion"));
    }
    // The day is taken when the conversion ends: one begun at 23:59 UTC and finished at 00:01
    // counts towards the new day.
    const QString day = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    auto problem = quotaProblem(session, conversion.pages, day);
    // The failed case is tested first, because the text can be read only when the query succeeded.
    if (!problem || !problem->isEmpty()) {
        QFile::remove(partial);
        if (!problem)
            return problem.error();
        return conversionFailed(*problem);
    }
    // QFile::rename does not overwrite, so the document of an earlier conversion has to go first.
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        QFile::remove(partial);
        return makeError(ErrorCode::InternalError, QStringLiteral("cannot store the Word document"));
    }
    // Adds to the day's row or starts it: 30 pages and then 20 leave 50. It comes after the
    // rename, so a document that could not be stored costs no pages.
    auto counted = m_connection.run(
        "INSERT INTO conversion_pages (account_id, day, pages) VALUES ($1, $2, $3) "
        "ON CONFLICT (account_id, day) DO UPDATE SET pages = conversion_pages.pages + excluded.pages",
        {session.accountId, day, qint64(conversion.pages)});
    if (!counted)
        return counted.error();
    return Reply{200, conversionJson({{QStringLiteral("pages"), conversion.pages}})};
}

Outcome<Reply> Conversions::result(const Session &session, const QString &key)
{
    QFile file(QDir(accountFolder(session)).filePath(key + QStringLiteral(".docx")));
    if (!file.open(QIODevice::ReadOnly))
        return makeError(ErrorCode::UnknownItem, QStringLiteral("no such Word document"));
    return Reply{200, file.readAll(), std::nullopt, "application/octet-stream"};
}

// A missing file is no error. The answer counts what went, from 0 to 2, so repeating the request
// is harmless. The pages already counted are not given back.
Outcome<Reply> Conversions::remove(const Session &session, const QString &key)
{
    const QDir folder(accountFolder(session));
    int removed = 0;
    for (const QString &name : {key, key + QStringLiteral(".docx")})
        removed += QFile::remove(folder.filePath(name)) ? 1 : 0;
    return Reply{200, conversionJson({{QStringLiteral("deleted"), removed}})};
}

// Names come sorted and include the Word documents beside the uploads. An account that has no
// folder yet gets an empty list.
Outcome<Reply> Conversions::list(const Session &session)
{
    QJsonArray names;
    for (const QString &name : QDir(accountFolder(session)).entryList(QDir::Files, QDir::Name))
        names.append(name);
    return Reply{200, conversionJson({{QStringLiteral("objects"), names}})};
}

int Conversions::prune(qint64 nowMs)
{
    if (m_settings.folder.isEmpty())
        return 0;
    int removed = 0;
    QDirIterator files(m_settings.folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        // Age runs from the last modification, so a Word document can outlive its PDF. Unfinished
        // documents left behind go the same way, and a file that cannot be removed is not counted
        // and is tried again on the next call.
        if (nowMs - file.lastModified().toMSecsSinceEpoch() >= m_settings.lifetimeMs && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

}  // namespace recordservice
