#pragma once

#include "inkpanels/EraserOptions.h"

#include <QList>

#include <memory>
#include <optional>

namespace peninput {

// What the eraser may take: the rows of the eraser options panel themselves (inkpanels::EraserOption,
// shared with the panel, so a switch flipped there is read here at once). The pen input only reads them.
using inkpanels::EraserOption;
using inkpanels::EraserOptionsEnum;

struct EraserOptions {
    QList<std::shared_ptr<EraserOption>> options;

    // The isChecked of the first option of that kind; nothing when the list has none.
    std::optional<bool> value(EraserOptionsEnum name) const
    {
        for (const auto &option : options)
            if (option && option->name == name)
                return option->isChecked;
        return std::nullopt;
    }
    // A missing option takes the caller's default.
    bool isOn(EraserOptionsEnum name, bool fallback) const { return value(name).value_or(fallback); }
};

}  // namespace peninput
