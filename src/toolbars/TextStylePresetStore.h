#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace textboxes {
class FontBase;
}

namespace toolbars {

// The stored side of the text-style preset strip: its FontStyle records read, the five defaults
// ("Title", "Header", "SubHeader", "Body", "Mono") written on a first run, presets created, edited,
// duplicated and deleted. Works on one context, on its queue; every write is saved at once.
class TextStylePresetStore {
public:
    explicit TextStylePresetStore(std::shared_ptr<store::ManagedObjectContext> context);

    static QStringList defaultCustomNames();

    // Every stored preset, sorted by index and then by age, each holding its record. On a first run (no
    // preset stored) the defaults are written with index 0 … 4 and saved first; repeated defaults are
    // deleted, the oldest of each kept. A failing fetch is logged and gives an empty list.
    QList<std::shared_ptr<textboxes::FontBase>> loadStyles();

    // Deletes repeated default records (another device's defaults arrived); true when any was (saved).
    bool removeDuplicatedStyles();

    // Stores a new preset with index 999 and saves; the style takes the record's name and the record.
    bool createStyle(textboxes::FontBase &style);
    // Writes an edited preset into its record and saves; false when it has none.
    bool updateStyle(const textboxes::FontBase &style);
    // A copy stored as a new preset (index 999) under a custom name no stored preset has ("Title 2",
    // "Title 3", …). Null when it could not be stored.
    std::shared_ptr<textboxes::FontBase> duplicateStyle(const textboxes::FontBase &style);
    // Tombstones and deletes the preset's record and saves at once.
    bool deleteStyle(const textboxes::FontBase &style);

private:
    bool save();

    std::shared_ptr<store::ManagedObjectContext> m_context;
};

// The label a strip cell shows: the first character followed by "1" for a name of two or more
// characters ("Title" gives "T1"), a shorter name unchanged.
QString presetShortName(const QString &customName);

// The first preset (in strip order) with the font name, underline and strikethrough flags of `style`
// and a size within 0.1 (strictly); -1 when none. Colour, name and paragraph type are not compared.
int matchingFontStyleIndex(const QList<std::shared_ptr<textboxes::FontBase>> &presets,
                           const textboxes::FontBase &style);

}  // namespace toolbars
