#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/CaretStamp.h"

#include <QObject>
#include <QPointer>
#include <QPointF>

#include <memory>
#include <optional>

class QEvent;
class QWidget;

namespace annotations {
class FreeTextBoxItem;
}
namespace canvas {
class NoteCanvasView;
}
namespace overlay {
class FloatingView;
}
namespace persistence {
class PersistenceManager;
}
namespace textboxes {
class FontBase;
}
namespace textstyles {
class FreeTextAccessoryBar;
class FreeTextBoxSession;
}  // namespace textstyles
namespace toolbars {
class TextStylePresetStore;
}

namespace editor {

// Editing a free-text box in place on the canvas: a double click on a selected text box starts it (the
// caret where the click was), typing goes to the box, a click outside or Escape ends it. While it lasts
// the accessory bar of text style presets lies along the bottom of the canvas, with the font editor
// ("Edit Font ", or "Style" in the box's context menu) and the text style editor ("New Style", "Edit
// Style…" on a preset) as popovers. The box's owner stores the text through the overlay's record editor.
class FreeTextEditingHost : public QObject {
    Q_OBJECT
public:
    FreeTextEditingHost(canvas::NoteCanvasView &view, overlay::FloatingView &overlay,
                        persistence::PersistenceManager &manager, QObject *parent = nullptr);
    ~FreeTextEditingHost() override;

    // What the editor's event filter does with an event once this host has seen it.
    enum class Handling { NotMine, Consumed, PassThrough };
    Handling filterEvent(QObject *watched, QEvent *event);

    bool isEditing() const;
    annotations::FreeTextBoxItem *editingBox() const;
    textstyles::FreeTextBoxSession *session() const { return m_session.get(); }
    textstyles::FreeTextAccessoryBar *accessoryBar() const;

    // Starts editing the text box of the record, the caret nearest to `scenePoint` (none: at the end).
    bool beginEditing(const QString &recordName, std::optional<QPointF> scenePoint = std::nullopt);
    // A text box just added and saved without text: editing starts at its end, and the box keeps its
    // typing through the focus changes of the next moment (ResignHold).
    bool beginEditingAddedTextBox(const QString &recordName);
    void endEditing();

    // The text style editor for a new preset, or for the preset at `index` of the bar.
    QWidget *openStyleEditor(std::optional<int> index);
    // The font editor over the box.
    QWidget *openFontEditor();

signals:
    void editingChanged(bool editing);
    // The caret or selection of the box being typed in moved, or its text changed: its text, the selected
    // range and the attributes typed text takes, for the toolbar to show.
    void selectionChanged(const text::AttributedString &text, int location, int length,
                          const text::TextAttributes &typing);

private:
    void finished();
    void placeBar();
    void reloadPresets();
    // After the event in hand has reached the box: tells of its selection when it moved.
    void reportSelectionSoon();
    void reportSelection();

    canvas::NoteCanvasView &m_view;
    overlay::FloatingView &m_overlay;
    persistence::PersistenceManager &m_manager;
    QPointer<QObject> m_boxAlive;
    annotations::FreeTextBoxItem *m_box = nullptr;
    std::unique_ptr<toolbars::TextStylePresetStore> m_store;
    QList<std::shared_ptr<textboxes::FontBase>> m_presets;
    std::unique_ptr<textstyles::FreeTextBoxSession> m_session;
    QPointer<textstyles::FreeTextAccessoryBar> m_bar;
    text::CaretStamp m_reported;
    QPointer<QWidget> m_stylePopover;
};

}  // namespace editor
