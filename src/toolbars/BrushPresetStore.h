#pragma once

#include "values/BrushName.h"

#include <QColor>
#include <QList>

#include <memory>
#include <optional>

namespace ink {
class BrushBase;
}

namespace store {
class ManagedObjectContext;
}

namespace toolbars {

// The stored side of the brush preset strip: its BrushStyle records read, the defaults written on a
// first run, presets created, duplicated and deleted. Works on one context (the main context in the
// application), on that context's queue; every write is saved at once.
class BrushPresetStore {
public:
    explicit BrushPresetStore(std::shared_ptr<store::ManagedObjectContext> context);

    // The five presets a new store starts with, in strip order, without records: "Pen_First",
    // "Fountain Pen_Second", "Fountain Pen_Third", "HighlighterMarker_Fourth" and "HighlighterText_Fifth".
    static QList<std::shared_ptr<ink::BrushBase>> defaultPresets();
    static QStringList defaultCustomNames();

    // Every stored preset, sorted by index and then by age, each holding its record. On a first run
    // (no preset stored at all) the five defaults are written with index 0 … 4 and saved first. Repeated
    // defaults (two devices both wrote them) are deleted, the oldest of each kept. A failing fetch is
    // logged and gives an empty list.
    QList<std::shared_ptr<ink::BrushBase>> loadPresets();

    // Deletes repeated default records (another device's defaults arrived); true when any was (saved).
    bool removeDuplicatedPresets();

    // Stores a new preset with index 999 and saves; the brush takes the record's name and the record.
    bool createPreset(ink::BrushBase &brush);
    // Writes an edited preset into its record and saves; false when it has none.
    bool updatePreset(const ink::BrushBase &brush);
    // A copy of `brush` stored as a new preset (index 999) under the custom name followed by a new UUID,
    // so it never repeats another preset's name. Null when it could not be stored.
    std::shared_ptr<ink::BrushBase> duplicatePreset(const ink::BrushBase &brush);
    // Tombstones and deletes the preset's record and saves at once, so the deletion survives a quit
    // and reaches the other devices. False when it has no record or the save failed.
    bool deletePreset(const ink::BrushBase &brush);

private:
    bool save();

    std::shared_ptr<store::ManagedObjectContext> m_context;
};

// The position of the preset the brush of the selection matches, or -1: the brush name equal, the
// colour similar (each component within 0.01) and the default size within 0.1 (strictly). When several
// match the last one wins. Nothing matches without a name or a colour.
int matchingBrushIndex(const QList<std::shared_ptr<ink::BrushBase>> &presets,
                       const std::optional<values::BrushName> &name, const std::optional<QColor> &color,
                       double size);

// The detail popover's size answer: default size s, minimum size s / 5, force sensitivity s.
void setPresetBrushSize(ink::BrushBase &brush, double size);

}  // namespace toolbars
