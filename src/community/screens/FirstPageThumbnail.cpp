#include "community/screens/FirstPageThumbnail.h"

#include "community/screens/NoteShowing.h"
#include "platform/cloud/RecordCoding.h"
#include "platform/pdf/GuardedRender.h"

#include <QJsonArray>

namespace community::screens {

std::optional<cloud::RecordID> firstPageSliceIn(const QJsonObject &noteRecordsAnswer)
{
    std::optional<cloud::RecordID> first;
    double lowest = 0;
    for (const QJsonValue &value : noteRecordsAnswer.value(QStringLiteral("records")).toArray()) {
        const auto record = cloud::recordFromJson(value);
        if (!record || record->recordType() != QLatin1String("PDFSlice"))
            continue;
        // A note's slices are read in ascending "order", as the library stores them and publishing copies
        // them; a slice without one sorts first, as the store's missing number 0 does.
        const auto order = record->value(QStringLiteral("order"));
        const auto *number = order ? cloud::scalarAs<cloud::RecordNumber>(*order) : nullptr;
        const double index = number ? cloud::numberAsDouble(*number) : 0;
        if (!first || index < lowest) {
            first = record->recordID();
            lowest = index;
        }
    }
    return first;
}

QImage drawFirstPage(const QByteArray &pdfBytes, int width)
{
    if (pdfBytes.isEmpty() || width <= 0)
        return {};
    // A first drawing at a small scale gives the page's proportions; the picture is then scaled to the
    // asked width, which a thumbnail needs no sharper than.
    auto image = pdf::renderGuarded(pdfBytes, 0, 0.75);
    if (!image.ok() || image.value().isNull())
        return {};
    return image.value().scaledToWidth(width, Qt::SmoothTransformation);
}

}  // namespace community::screens
