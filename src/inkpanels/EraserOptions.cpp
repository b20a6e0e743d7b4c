/*
 * Creates the eraser's option rows with their starting states and answers lookups on such a list.
 * eraserOptionsAllOff asks eraserOptionChecked about one erase kind after another, so both follow
 * the rule that the first row of a kind counts. Null entries in a list are skipped.
 */
#include "inkpanels/EraserOptions.h"

#include "platform/foundation/Uuid.h"

#include <QHash>

namespace inkpanels {

EraserOption::EraserOption(EraserOptionsEnum name, QString title, bool isChecked)
    : identifier(foundation::newUuidString()), name(name), title(std::move(title)), isChecked(isChecked)
{
}

// Hashes the identifier because operator== compares nothing else; flipping a switch therefore
// leaves the hash unchanged.
size_t qHash(const EraserOption &option, size_t seed)
{
    return ::qHash(option.identifier, seed);
}

QList<std::shared_ptr<EraserOption>> makeEraserOptions()
{
    struct Row {
        EraserOptionsEnum name;
        const char *title;
        bool isChecked;
    };
    // The order here becomes the order of the rows on screen, since applySnapshot builds them by
    // walking the list.
    static constexpr Row kRows[] = {
        {EraserOptionsEnum::autoDeselect, "Auto-Deselect", true},
        {EraserOptionsEnum::erasePens, "Erase Pens", true},
        {EraserOptionsEnum::eraseMarkers, "Erase Markers", true},
        {EraserOptionsEnum::eraseTextHighlights, "Erase Text Highlights", false},
        {EraserOptionsEnum::eraseHyperlinks, "Erase Hyperlinks", false},
        {EraserOptionsEnum::eraseTextBoxes, "Erase Text Boxes", false},
        {EraserOptionsEnum::eraseShapes, "Erase Shapes", false},
        {EraserOptionsEnum::erasePhotos, "Erase Photos", false},
        {EraserOptionsEnum::clearAll, "Clear Page", false},
    };
    QList<std::shared_ptr<EraserOption>> options;
    for (const Row &row : kRows)
        options << std::make_shared<EraserOption>(row.name, QString::fromLatin1(row.title), row.isChecked);
    return options;
}

bool eraserOptionChecked(const QList<std::shared_ptr<EraserOption>> &options, EraserOptionsEnum kind, bool fallback)
{
    for (const auto &option : options) {
        if (option && option->name == kind)
            return option->isChecked;
    }
    return fallback;
}

bool eraserOptionsAllOff(const QList<std::shared_ptr<EraserOption>> &options)
{
    // autoDeselect and clearAll are left out. With just photos on, the loop runs as far as
    // erasePhotos and returns false; an empty list gives false at once, through the true fallback.
    for (EraserOptionsEnum kind : {EraserOptionsEnum::erasePens, EraserOptionsEnum::eraseMarkers,
                                   EraserOptionsEnum::eraseTextHighlights, EraserOptionsEnum::eraseShapes,
                                   EraserOptionsEnum::erasePhotos, EraserOptionsEnum::eraseTextBoxes,
                                   EraserOptionsEnum::eraseHyperlinks})
        if (eraserOptionChecked(options, kind, true))
            return false;
    return true;
}

}  // namespace inkpanels
