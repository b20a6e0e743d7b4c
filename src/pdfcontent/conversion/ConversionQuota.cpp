/*
 * Works out what the stored page counts would become if a PDF were converted, and refuses when a
 * limit is passed. Checking stores nothing: the caller keeps the result and hands it to the
 * recording function once the conversion has succeeded.
 */
#include "pdfcontent/conversion/ConversionQuota.h"

#include "platform/foundation/UserDefaults.h"

#include <QUuid>

namespace pdfconversion {

QuotaCheck checkConversionQuota(int pages, const foundation::UserDefaults &defaults, const QDateTime &now)
{
    QuotaCheck check;
    check.todayText = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    // Returns with both new counts still 0, so a refused check must not be recorded.
    if (pages > kPageCountLimitInPDF) {
        check.message = QStringLiteral("This PDF is more than 100 pages and is too big to convert.");
        return check;
    }
    const qint64 total = defaults.integer(QLatin1String(kConvertedPDFTotalKey));
    const qint64 today = defaults.integer(QLatin1String(kConvertedPDFTodayKey));
    // A stored day that does not parse counts as another day: the daily count starts again.
    const QDate storedDay = QDate::fromString(defaults.string(QLatin1String(kConvertedPDFTodayDateKey)).value_or(QString()),
                                              QStringLiteral("yyyy-MM-dd"));
    // With 40 pages stored and 30 asked for, the result is 70 on the same day and 30 on another.
    check.newToday = storedDay.isValid() && storedDay == now.date() ? today + pages : pages;
    check.newTotal = total + pages;
    // Reaching a limit exactly is allowed. The daily message wins when both are exceeded.
    if (check.newToday > kPageCountLimitADay)
        check.message = QStringLiteral("You can't convert more than 1000 pages in a day. Please try again tomorrow.");
    else if (check.newTotal > kPageCountLimitTotal)
        check.message = QStringLiteral("You can't convert more than 10000 pages total.");
    return check;
}

void recordConvertedPages(const QuotaCheck &check, foundation::UserDefaults &defaults)
{
    defaults.setString(QLatin1String(kConvertedPDFTodayDateKey), check.todayText);
    defaults.setInteger(QLatin1String(kConvertedPDFTodayKey), check.newToday);
    defaults.setInteger(QLatin1String(kConvertedPDFTotalKey), check.newTotal);
}

QString makeUploadKey(const QDateTime &localTime)
{
    // Around New Year the week-based year can differ from the calendar year, while month and day
    // stay those of the calendar.
    int weekYear = 0;
    localTime.date().weekNumber(&weekYear);
    return QString::number(weekYear).rightJustified(4, u'0') + localTime.toString(QStringLiteral("MMddHHmmsszzz")) +
           QStringLiteral("___") + QUuid::createUuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".pdf");
}

}  // namespace pdfconversion
