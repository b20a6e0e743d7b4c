#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace librarytree {

// The open-page activity a dragged document list row carries: where another window of the application
// that receives the drop opens the note. Written as JSON under its own MIME type beside the record name
// as plain text.
inline constexpr const char *kOpenPageActivityType = "com.brindlex.docwarp.openpage";
inline constexpr const char *kOpenPageActivityTitle = "PageDetailView";
inline constexpr const char *kOpenPageActivityMimeType = "application/x-inkwarden-open-page-activity";

struct OpenPageActivity {
    QString recordName;
    int index = 0;  // the page, 0 the first
};

// {"activityType", "title", "userInfo": {"recordname", "index"}}; a negative page is written as 0.
QByteArray encodeOpenPageActivity(const QString &recordName, int page);
// The activity when the bytes hold one of this type and title with both keys of the right kinds (the
// record name a text that is not empty, the index a whole number from 0); nothing otherwise.
std::optional<OpenPageActivity> decodeOpenPageActivity(const QByteArray &bytes);

}  // namespace librarytree
