#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace peninput {

// What the eraser may take, as the eraser options panel keeps it. The pen input only reads it.
enum class EraserOptionsEnum {
    autoDeselect,
    erasePens,
    eraseMarkers,
    eraseTextHighlights,
    eraseHyperlinks,
    eraseTextBoxes,
    eraseShapes,
    erasePhotos,
};

struct EraserOption {
    QString identifier;
    EraserOptionsEnum name = EraserOptionsEnum::autoDeselect;
    QString title;
    bool isChecked = false;
};

// The options list of the editor's eraser options controller. An option is on when the first option of
// that name is checked; a missing option takes the caller's default.
struct EraserOptions {
    QList<EraserOption> options;

    std::optional<bool> value(EraserOptionsEnum name) const
    {
        for (const EraserOption &option : options)
            if (option.name == name)
                return option.isChecked;
        return std::nullopt;
    }
    bool isOn(EraserOptionsEnum name, bool fallback) const { return value(name).value_or(fallback); }
};

}  // namespace peninput
