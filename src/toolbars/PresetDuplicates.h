#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace toolbars {

// What the duplicate rule reads of one preset record.
struct PresetRecordKey {
    std::optional<QString> customname;
    std::optional<QDateTime> added;
    std::optional<int> index;
};

// The index every preset the user makes (new, or a copy) is stored with; the defaults carry 0 … 4.
inline constexpr int kUserPresetIndex = 999;
inline constexpr int kDefaultPresetCount = 5;

// The positions (in the given order) of the records to delete because they repeat a default preset:
// two devices that both wrote the defaults end up with two of each. Only default records (index 0 … 4)
// whose custom name is one of `defaultNames` take part, so the user's own presets are never removed.
// Of each group of equal custom names the record with the earliest `added` stays, and among equally
// old ones the first; a record without `added` never counts as the earlier one.
QList<int> duplicatedDefaultPositions(const QList<PresetRecordKey> &records, const QStringList &defaultNames);

// `base` when no name in `taken` equals it, else "base 2", "base 3", … the first one free.
QString uniqueCustomName(const QString &base, const QStringList &taken);

}  // namespace toolbars
