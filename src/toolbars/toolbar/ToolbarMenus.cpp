/*
 * Builds the ordered entries of the share, more and paper menus from a few feature flags, and
 * supplies the replay time text and the consent question. Nothing is kept between calls, so equal
 * arguments give equal results.
 */
#include "toolbars/toolbar/ToolbarMenus.h"

#include <cmath>

namespace toolbars {

// A title is more than a label: the toolbar's showMenu hands the chosen title back to the
// callback, so the code that handles the choice must change along with it.
QList<MenuEntry> shareMenuEntries(bool notesFlavour, bool conversionConfigured, bool peopleSharing)
{
    QList<MenuEntry> entries{{QStringLiteral("Share PDF"), QStringLiteral("square.and.arrow.up")}};
    if (peopleSharing)
        entries.append({QStringLiteral("Add People"), QStringLiteral("person.crop.circle.badge.plus")});
    if (conversionConfigured)
        entries.append({QStringLiteral("Convert to Word"), QStringLiteral("w.square")});
    if (notesFlavour)
        entries.append({QStringLiteral("Share on Inkwarden"), QString()});
    return entries;
}

QList<MenuEntry> moreMenuEntries(bool notesFlavour, bool peopleSharing)
{
    QList<MenuEntry> entries{{QStringLiteral("Share PDF"), QStringLiteral("square.and.arrow.up")}};
    if (peopleSharing)
        entries.append({QStringLiteral("Add People"), QStringLiteral("person.crop.circle.badge.plus")});
    if (notesFlavour)
        entries.append({QStringLiteral("Share on Inkwarden"), QString()});
    entries.append({QStringLiteral("Search"), QStringLiteral("magnifyingglass")});
    entries.append({QStringLiteral("Thumbnail"), QStringLiteral("sidebar.right")});
    return entries;
}

QStringList paperMenuEntries(bool isNotebook)
{
    QStringList entries;
    if (isNotebook)
        entries.append(QStringLiteral("Paper Background"));
    entries << QStringLiteral("Search") << QStringLiteral("Show/Hide Thumbnails");
    return entries;
}

QString replayTimeText(double seconds)
{
    // Converting NaN or infinity to an integer is undefined, and a negative length would print
    // minus signs, so these all read 00:00.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // The fraction is dropped: 125.9 becomes 125, shown as 02:05. Minutes do not roll over into
    // hours, so 3600 reads 60:00.
    const long long whole = (long long)seconds;
    return QString::asprintf("%02lld:%02lld", whole / 60, whole % 60);
}

QString conversionConsentQuestion()
{
    return QStringLiteral("Converting sends a copy of this document to the conversion service. Upload it?");
}

}  // namespace toolbars
