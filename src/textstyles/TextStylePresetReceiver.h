#pragma once

#include "textstyles/FontStyleEditorState.h"

#include <QList>

#include <functional>
#include <memory>

namespace toolbars {
class TextStylePresetStore;
}

namespace textstyles {

// Stores what the text style editor confirms: a new preset is created (its record named, index 999), an
// edited copy is written back into the strip's own preset at that index and into its record. The
// presets list is the strip's (or the accessory bar's) own; `changed` runs after a store.
class TextStylePresetReceiver : public INewPenViewDelegate {
public:
    TextStylePresetReceiver(toolbars::TextStylePresetStore &store, QList<std::shared_ptr<textboxes::FontBase>> &presets);

    std::function<void()> changed;

    void didAddFontStyle(const std::shared_ptr<textboxes::FontBase> &font) override;
    void didEditFontStyle(int index, const std::shared_ptr<textboxes::FontBase> &font) override;

private:
    toolbars::TextStylePresetStore &m_store;
    QList<std::shared_ptr<textboxes::FontBase>> &m_presets;
};

}  // namespace textstyles
