/*
 * Decides from stored dates and a stored count when to ask for a rating, so the schedule carries
 * on across program starts. Opens are counted until "isRated" is set, and a positive answer resets
 * the count and begins a new waiting time. reviewPage() is independent of this and only checks the
 * configured address.
 */
#include "mainwindow/screens/RatingSchedule.h"

#include "mainwindow/screens/RatingPrompt.h"
#include "platform/foundation/UserDefaults.h"

namespace mainwindow {

RatingSchedule::RatingSchedule(foundation::UserDefaults &defaults, std::function<QDateTime()> now)
    : m_defaults(defaults), m_now(std::move(now))
{
}

bool RatingSchedule::documentOpened()
{
    if (m_defaults.boolValue(QString::fromLatin1(kIsRatedKey)))
        return false;
    const QDateTime now = m_now();
    const QString firstUseKey = QString::fromLatin1(kRatingFirstUseKey);
    const std::optional<QDateTime> firstUse = m_defaults.date(firstUseKey);
    if (!firstUse)
        m_defaults.setDate(firstUseKey, now);
    const QString countKey = QString::fromLatin1(kRatingOpenCountKey);
    // A negative stored count is treated as zero, so this open becomes number 1.
    const qint64 opens = std::max<qint64>(0, m_defaults.integer(countKey)) + 1;
    m_defaults.setInteger(countKey, opens);

    // Fractions count: two days and 23 hours give about 2.96, still short of three.
    const auto daysSince = [&now](const QDateTime &then) { return then.secsTo(now) / 86400.0; };
    // The very first open fails on !firstUse, as its date was stored only just now. Ten opens on
    // the first day also give false, but the count goes on, so an eleventh open three full days
    // after the first can ask.
    if (opens < kOpensBeforeAsking || !firstUse || daysSince(*firstUse) < kDaysBeforeAsking)
        return false;
    const std::optional<QDateTime> lastAsked = m_defaults.date(QString::fromLatin1(kRatingLastAskedKey));
    if (lastAsked && daysSince(*lastAsked) < kDaysBetweenAsks)
        return false;
    m_defaults.setDate(QString::fromLatin1(kRatingLastAskedKey), now);
    // Asking again therefore takes ten new opens as well as the 90 days.
    m_defaults.setInteger(countKey, 0);
    return true;
}

std::optional<QUrl> reviewPage(const foundation::UserDefaults &defaults)
{
    const QString address = defaults.string(QString::fromLatin1(kReviewPageAddressKey)).value_or(QString()).trimmed();
    if (address.isEmpty())
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    // QUrl lower-cases the scheme, so one typed in capitals passes; an address without a host does
    // not.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

}  // namespace mainwindow
