#pragma once

#include <memory>

class QWidget;

namespace ink {
class BrushBase;
}
namespace textboxes {
class FontBase;
}

namespace toolbars {

struct CustomStampOrg;

// What a preset strip asks of the note editor, reached through the toolbar that hosts the strip. Every
// call is optional: a host without an editor leaves them as they are and the strip only shows its choice.
class PresetStripEditor {
public:
    virtual ~PresetStripEditor() = default;
    // Ends text or other editing before a brush is chosen.
    virtual void finishEditing() {}
    // Makes the brush the current brush and applies it to the selected annotations.
    virtual void applyBrushToSelection(const std::shared_ptr<ink::BrushBase> &) {}
    // Applies the style's font to the text being edited or to the selected text boxes.
    virtual void applyFontToSelection(const std::shared_ptr<textboxes::FontBase> &) {}
    // Places the stamp on the page in view.
    virtual void placeCustomStamp(const CustomStampOrg &) {}
};

// How a preset strip reaches its host (the toolbar or a toolbar page).
class ToolbarDataSourceDelegate {
public:
    virtual ~ToolbarDataSourceDelegate() = default;
    // The window from which the strip presents its popovers and menus; none: nothing is presented.
    virtual QWidget *getMainTopViewController() = 0;
    // The editor the strip's choices go to; none: they go nowhere.
    virtual PresetStripEditor *stripEditor() = 0;
    // The tablet layout: the strip's popovers then open only below their anchor (arrow up).
    virtual bool isPadIdiom() const { return false; }
};

}  // namespace toolbars
