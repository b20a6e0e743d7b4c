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
        list.push_back({slotThumb, slotName, m_suite.string(slotKey("name_", i)),
                        m_suite.doubleIfPresent(slotKey("date_", i)).value_or(0)});
    }
    const WidgetThumb entry{jpeg(thumbnail), recordName, name, widgetDate(lastUpdate)};
    auto found = std::find_if(list.begin(), list.end(), [&](const WidgetThumb &t) { return t.recordName == recordName; });
    if (found != list.end()) {
        found->image = entry.image;
        found->name = entry.name;
        found->date = entry.date;
    } else {
        list.push_back(entry);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const WidgetThumb &a, const WidgetThumb &b) { return a.date.value_or(0) > b.date.value_or(0); });
    const int count = std::min<int>(int(list.size()), kWidgetSlotCount);
    for (int i = 0; i < count; ++i) {
        const WidgetThumb &t = list[size_t(i)];
        const auto put = [&](const char *prefix, const QVariant &value, bool present) {
            if (present)
                m_suite.setObject(slotKey(prefix, i), value);
            else
                m_suite.removeObject(slotKey(prefix, i));
        };
        put("thumb_", t.image.value_or(QByteArray()), t.image.has_value());
        put("recordName_", t.recordName.value_or(QString()), t.recordName.has_value());
        put("name_", t.name.value_or(QString()), t.name.has_value());
        put("date_", t.date.value_or(0), t.date.has_value());
    }
    qDebug().noquote() << "Widget added image" << name;
}

}  // namespace mainwindow
