#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

// The shared settings suite the home-screen widget reads.
inline constexpr const char *kWidgetSuiteName = "group.com.brindlex.docwarp.iOS.storage";
inline constexpr int kWidgetSlotCount = 9;

// Seconds since 1 January 2001 00:00 UTC, as the widget's "date_" slots hold them.
double widgetDate(const QDateTime &date);

// `WidgetManager`: keeps the nine most recently changed documents in the suite's slots "recordName_i",
// "thumb_i" (JPEG, quality 90), "name_i" and "date_i", newest in slot 0. Each call reads the slots
// afresh; a slot without record name or thumbnail is skipped. No home-screen widget exists on this
// desktop to read them; the data is kept for one.
class WidgetManager {
public:
    explicit WidgetManager(foundation::UserDefaults &suite) : m_suite(suite) {}

    void addRecentDocument(const QImage &thumbnail, const QString &recordName, const QString &name,
                           const QDateTime &lastUpdate);

private:
    foundation::UserDefaults &m_suite;
};

}  // namespace mainwindow
