#pragma once

#include "peninput/PointerTool.h"

#include <QString>

#include <functional>
#include <optional>

namespace editor {

// The text tool's double click: places a new, empty text box at the press and starts typing in it once
// it is saved. The moves, release and cancel of that press do nothing. Main thread.
class TextTool final : public peninput::PointerTool {
public:
    struct Parts {
        // The overlay's object additions: a text box in the default font at a note point; the
        // completion gets the new box's record name once saved (none when nothing was added).
        std::function<void(const QPointF &notePoint, std::function<void(std::optional<QString>)> completion)>
            addTextBox;
        // Starts the typing in the text box just added.
        std::function<void(const QString &recordName)> beginEditing;
    };
    explicit TextTool(Parts parts) : m_parts(std::move(parts)) {}

    void press(const ui::PointerSample &sample) override;
    void move(const QList<ui::PointerSample> &) override {}
    void release() override {}
    void cancel() override {}

private:
    Parts m_parts;
};

}  // namespace editor
