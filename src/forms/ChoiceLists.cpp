/*
 * Builds the entries offered by choice fields and converts a list to and from one stored text. The
 * day, year and range lists share numbers(), which includes both ends.
 */
#include "forms/ChoiceLists.h"

#include <algorithm>

namespace forms {

QString joinedChoices(const QStringList &choices)
{
    return choices.join(QLatin1String(kChoiceSeparator));
}

QStringList splitChoices(const QString &stored)
{
    // A choice that itself contains the separator comes back as several, and an empty text gives
    // one empty choice, not an empty list.
    return stored.split(QLatin1String(kChoiceSeparator));
}

QStringList monthChoices()
{
    return {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
            QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
            QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
}

namespace {

QStringList numbers(qint64 from, qint64 to)
{
    QStringList list;
    for (qint64 n = from; n <= to; ++n)
        list.append(QString::number(n));
    return list;
}

}  // namespace

QStringList dayChoices()
{
    return numbers(1, 31);
}

QStringList yearChoices()
{
    return numbers(1910, 2050);
}

QStringList numberRangeChoices(const ChoiceRange &range)
{
    constexpr qint64 kMaximumEntries = 10000;
    // The limit is one less than the entry count because both ends are listed: location 5 with
    // length 3 gives 5, 6, 7 and 8, and length 9999 gives 10,000 entries.
    const qint64 length = std::clamp<qint64>(range.length, 0, kMaximumEntries - 1);
    return numbers(range.location, range.location + length);
}

QStringList dateChoicesFor(const QString &caption)
{
    // Captions match exactly, including case, so "month" gets no list.
    if (caption == QLatin1String("Month"))
        return monthChoices();
    if (caption == QLatin1String("Day"))
        return dayChoices();
    if (caption == QLatin1String("Year"))
        return yearChoices();
    return {};
}

}  // namespace forms
