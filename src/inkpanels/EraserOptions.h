#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace inkpanels {

// What the eraser removes, one kind per row of the eraser options, in row order. `clearAll` is the row
// of the two clear buttons, not a switch.
enum class EraserOptionsEnum {
    autoDeselect,
    erasePens,
    eraseMarkers,
    eraseTextHighlights,
    eraseHyperlinks,
    eraseTextBoxes,
    eraseShapes,
    erasePhotos,
    clearAll,
};

// One row. Shared, so a change made through a row is seen by every reader of the list at once.
class EraserOption {
public:
    EraserOption(EraserOptionsEnum name, QString title, bool isChecked);

    QString identifier;  // a new UUID, the option's identity
    EraserOptionsEnum name;
    QString title;
    bool isChecked = false;

    friend bool operator==(const EraserOption &a, const EraserOption &b) { return a.identifier == b.identifier; }
};

size_t qHash(const EraserOption &option, size_t seed = 0);

// The nine rows a new options popover shows: eight switches ("Auto-Deselect", "Erase Pens" and
// "Erase Markers" on, the rest off) and the clear-buttons row "Clear Page".
QList<std::shared_ptr<EraserOption>> makeEraserOptions();

// The choice for a kind: the isChecked of the first option of that kind, or `fallback` when the list has
// none (each reader keeps its own default).
bool eraserOptionChecked(const QList<std::shared_ptr<EraserOption>> &options, EraserOptionsEnum kind,
                         bool fallback);

// Whether the seven erase switches (pens, markers, text highlights, shapes, photos, text boxes, links) are
// all there and all off, so the eraser could remove nothing. A missing switch counts as on.
bool eraserOptionsAllOff(const QList<std::shared_ptr<EraserOption>> &options);

}  // namespace inkpanels
