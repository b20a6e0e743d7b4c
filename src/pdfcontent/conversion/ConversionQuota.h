#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace foundation {
class UserDefaults;
}

namespace pdfconversion {

inline constexpr const char *kConvertedPDFTotalKey = "convertedPDFTotal";
inline constexpr const char *kConvertedPDFTodayKey = "convertedPDFToday";
inline constexpr const char *kConvertedPDFTodayDateKey = "convertedPDFTodayDate";

inline constexpr int kPageCountLimitInPDF = 100;
inline constexpr int kPageCountLimitADay = 1000;
inline constexpr int kPageCountLimitTotal = 10000;

// The page counts this machine keeps, checked before a conversion is sent so that the user learns at
// once; the service keeps the counts that decide (these can be edited by anyone who edits settings).
struct QuotaCheck {
    std::optional<QString> message;  // set: the conversion may not start
    QString todayText;               // "yyyy-MM-dd", local
    qint64 newToday = 0;
    qint64 newTotal = 0;
};
QuotaCheck checkConversionQuota(int pages, const foundation::UserDefaults &defaults, const QDateTime &now);
// After a Word document came back: the counts of `check` become the stored ones.
void recordConvertedPages(const QuotaCheck &check, foundation::UserDefaults &defaults);

// The key a PDF is uploaded under: local time as "YYYYMMddHHmmssSSS" (YYYY: the ISO week-based year),
// "___", a new UUID's 32 upper-case hexadecimal digits, ".pdf".
QString makeUploadKey(const QDateTime &localTime);

}  // namespace pdfconversion
