#pragma once

#include "toolbars/PresetDuplicates.h"

#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>

#include <optional>

namespace toolbars {

// Every record of a preset entity sorted by index, then by `added`. A failing fetch is logged with
// `what` and gives nothing, so the strip shows empty instead of stopping the application.
template <typename Record>
std::optional<QList<std::shared_ptr<Record>>> fetchPresetRecords(store::ManagedObjectContext &context,
                                                                 const char *what)
{
    store::FetchRequest<Record> request;
    request.sortDescriptors = {{QStringLiteral("index"), true}, {QStringLiteral("added"), true}};
    auto fetched = context.execute(request);
    if (!fetched) {
        qWarning().noquote() << QString::fromLatin1(what) + QStringLiteral(": fetch failed ") +
                                    fetched.error().message;
        return std::nullopt;
    }
    return fetched.value();
}

// Deletes the records that repeat a default preset (see duplicatedDefaultPositions); true when any was.
template <typename Record>
bool deleteDuplicatedDefaults(const QList<std::shared_ptr<Record>> &records, const QStringList &defaultNames,
                              store::ManagedObjectContext &context)
{
    QList<PresetRecordKey> keys;
    for (const auto &record : records)
        keys << PresetRecordKey{record->customname(), record->added(), record->index()};
    const QList<int> doomed = duplicatedDefaultPositions(keys, defaultNames);
    for (int position : doomed)
        context.deleteObject(records[position]);
    return !doomed.isEmpty();
}

}  // namespace toolbars
