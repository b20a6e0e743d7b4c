/*
 * Maintains the widget's list of recent documents in numbered settings slots. Adding a document
 * loads the filled slots into memory, updates or appends its entry, sorts by date and writes the
 * first nine back. Loading ends before writing begins, so overwriting a slot cannot lose an entry
 * still to be moved.
 */
#include "mainwindow/services/WidgetData.h"

#include "platform/foundation/UserDefaults.h"

#include <QBuffer>
#include <QDebug>
#include <QTimeZone>

#include <algorithm>
#include <optional>
#include <vector>

namespace mainwindow {

namespace {

// The fields are optional to match what the suite returns for a missing key, so stored and new
// values compare directly.
struct WidgetThumb {
    std::optional<QByteArray> image;
    std::optional<QString> recordName;
    std::optional<QString> name;
    std::optional<double> date;
};

QString slotKey(const char *prefix, int slot)
{
    return QString::fromLatin1(prefix) + QString::number(slot);
}

// A null image or a failed encoding gives no value, which later removes the slot's thumbnail key
// instead of storing empty data.
std::optional<QByteArray> jpeg(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 90))
        return std::nullopt;
    return bytes;
}

}  // namespace

double widgetDate(const QDateTime &date)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // 2 January 2001 00:00 UTC gives 86400.0; earlier dates than the reference are negative.
    return double(reference.msecsTo(date)) / 1000.0;
}

void WidgetManager::addRecentDocument(const QImage &thumbnail, const QString &recordName, const QString &name,
                                      const QDateTime &lastUpdate)
{
    std::vector<WidgetThumb> list;
    for (int i = 0; i < kWidgetSlotCount; ++i) {
        const auto slotName = m_suite.string(slotKey("recordName_", i));
        const auto slotThumb = m_suite.data(slotKey("thumb_", i));
        if (!slotName || !slotThumb)
            continue;
        // A missing date counts as 0, which sorts the entry behind those dated after the
        // reference.
        list.push_back({slotThumb, slotName, m_suite.string(slotKey("name_", i)),
                        m_suite.doubleIfPresent(slotKey("date_", i)).value_or(0)});
    }
    const WidgetThumb entry{jpeg(thumbnail), recordName, name, widgetDate(lastUpdate)};
    // The record name identifies a document, so a renamed or changed one replaces its own entry.
    auto found = std::find_if(list.begin(), list.end(), [&](const WidgetThumb &t) { return t.recordName == recordName; });
    if (found != list.end()) {
        found->image = entry.image;
        found->name = entry.name;
        found->date = entry.date;
    } else {
        list.push_back(entry);
    }
    // Newest first; the stable sort keeps entries with equal dates in their slot order.
    std::stable_sort(list.begin(), list.end(),
                     [](const WidgetThumb &a, const WidgetThumb &b) { return a.date.value_or(0) > b.date.value_or(0); });
    // Nine loaded entries and a new one make ten, and the oldest is not written, even if that is
    // the new one.
    const int count = std::min<int>(int(list.size()), kWidgetSlotCount);
    // Only values that differ are written: the grid shows the same thumbnails at every start, and an
    // unchanged suite is then not written to disk again.
    const auto put = [this](const QString &key, const auto &stored, const auto &value) {
        if (stored == value)
            return;
        if (value)
            m_suite.setObject(key, QVariant::fromValue(*value));
        else
            m_suite.removeObject(key);
    };
    for (int i = 0; i < count; ++i) {
        const WidgetThumb &t = list[size_t(i)];
        put(slotKey("thumb_", i), m_suite.data(slotKey("thumb_", i)), t.image);
        put(slotKey("recordName_", i), m_suite.string(slotKey("recordName_", i)), t.recordName);
        put(slotKey("name_", i), m_suite.string(slotKey("name_", i)), t.name);
        put(slotKey("date_", i), m_suite.doubleIfPresent(slotKey("date_", i)), t.date);
    }
}

}  // namespace mainwindow
