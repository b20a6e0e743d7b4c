/*
 * Turns counts, descriptions and publishing times into the strings a feed row shows, with countOf
 * building on formattedCount.
 */
#include "community/screens/FeedTexts.h"

#include <QLocale>
#include <QRegularExpression>

namespace community::screens {

// 999 stays "999", 1000 becomes "1.00K" and 1250 "1.25K". Negative counts fall through to the
// plain number.
QString formattedCount(qint64 count)
{
    if (count > 999999)
        return QString::asprintf("%.2fM", double(count) / 1000000.0);
    if (count > 999)
        return QString::asprintf("%.2fK", double(count) / 1000.0);
    return QString::number(count);
}

// Copies the text piece by piece, escaping each piece so that markup typed by a user shows as
// text. "Hi #Qt" links #Qt to tag:qt, while "a#b" and "##a" hold no tag.
QString descriptionWithTagLinks(const QString &description, const QColor &linkColour)
{
    // A tag is a word of letters, digits and _ right after a "#" that does not follow a word.
    static const QRegularExpression tag(QStringLiteral("(?<![\\w#])#([\\w]{1,64})"), QRegularExpression::UseUnicodePropertiesOption);
    QString html;
    qsizetype at = 0;
    for (auto it = tag.globalMatch(description); it.hasNext();) {
        const auto match = it.next();
        html += description.mid(at, match.capturedStart() - at).toHtmlEscaped();
        html += QStringLiteral("<a href=\"tag:%1\" style=\"text-decoration:none; color:%2\">%3</a>")
                    .arg(match.captured(1).toLower().toHtmlEscaped(), linkColour.name(), match.captured(0).toHtmlEscaped());
        at = match.capturedEnd();
    }
    html += description.mid(at).toHtmlEscaped();
    // Must follow the escaping, which would otherwise turn the breaks into visible text.
    html.replace(u'\n', QStringLiteral("<br>"));
    return html;
}

QString countOf(qint64 count, const QString &singular, const QString &plural)
{
    // The raw count picks the noun, so 0 takes the plural.
    return formattedCount(count) + u' ' + (count == 1 ? singular : plural);
}

QString publishedAgo(const QDateTime &published, const QDateTime &now)
{
    if (!published.isValid())
        return {};
    // A time ahead of this clock counts as zero and reads "now".
    const qint64 seconds = std::max<qint64>(0, published.secsTo(now));
    if (seconds < 60)
        return QStringLiteral("now");
    // Divisions round down: 119 seconds give "1m".
    if (seconds < 3600)
        return QStringLiteral("%1m").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1h").arg(seconds / 3600);
    if (seconds < 7 * 86400)
        return QStringLiteral("%1d").arg(seconds / 86400);
    return QLocale().toString(published.toLocalTime().date(), QLocale::ShortFormat);
}

}  // namespace community::screens
