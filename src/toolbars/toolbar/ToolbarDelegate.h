#pragma once

#include "toolbars/toolbar/AnnotationTool.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <optional>

namespace toolbars {

// The form builder's add-field buttons: the quick-start list of ready-made fields, then one new field of
// each kind.
enum class FormFieldButton { QuickStart, TextInputBox, Button, Checkbox, Radio, Choices };

// What a toolbar asks of the note editor. Every press of every toolbar row reaches the editor through
// this interface; the editor follows back through the toolbar's hooks (setUndoEnabled, selectTool,
// syncShapeItems, ...). The operations with a body are optional: an editor that lacks the feature keeps
// the default, which does nothing (or answers "no").
class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;

    // Ends the current editing and enters the tool's mode; None returns to waiting.
    virtual void toolSelected(AnnotationTool tool) = 0;
    // One step of undo or redo of the open note's history.
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Whether the open note's history has a step to undo or redo now.
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;

    // Shape properties: applied to the selected shapes (kind 0 to 5 adds a shape when none is selected).
    virtual void setShapeKind(int kind) = 0;
    virtual void setShapeBorderSize(int points) = 0;
    virtual void setShapeBorderColor(const QColor &color) = 0;
    virtual void setShapeFillColor(const QColor &color) = 0;

    // Ends an in-place edit and flushes the pending stroke, then runs `then` once.
    virtual void finishEditing(std::function<void()> then) { then(); }
    // The eraser of the brush row was chosen.
    virtual void eraserSelected() {}
    // The pen-only switch: on, only the pen draws in the drawing tools and the mouse and fingers select
    // and scroll.
    virtual void drawWithPencilChanged(bool pencil) {}
    virtual void pasteAtCenter() {}
    virtual void closeEditorPane() {}
    // The page thumbnails: nothing offers the choices (the wide toolbar's items: show or hide the page
    // strip, or the page grid); true shows or hides the page strip as the user default "showThumb" now
    // says (the compact settings page flips it first); false opens the full page grid.
    virtual void toggleThumbnails(std::optional<bool> sidebar) {}
    virtual void openSearch() {}
    // The compact toolbar's search page steps through the results the editor handed it last
    // (setSearchResults): scroll to result `index` of that list, which stays the editor's.
    virtual void selectSearchResult(int index) {}
    // The search hits drawn on the pages are cleared (the search page's Done).
    virtual void clearSearchHighlights() {}
    virtual void exportNote() {}
    virtual void collaborateNote() {}
    // The open note exported and handed to the conversion service (after the user agreed to upload it).
    virtual void convertToWord() {}
    virtual bool hasOpenNote() const { return false; }
    virtual bool isNotebook() const { return false; }
    virtual void showCoverPanel() {}
    virtual void openWatermarkSettings() {}
    // An add-field button of the form builder: ends the current editing and opens what the button makes.
    virtual void addFormFieldClicked(FormFieldButton button) {}
    virtual void customStampClicked() {}
    // The add-pen item: the brush strip's popover for a new pen preset.
    virtual void addPenClicked() {}
    virtual void finishPDFEditing() {}
    // A picture to add to the open note's overlay at the visible centre, selected.
    virtual void insertImage(const QImage &image) {}

    // Recording and replay. The play/pause item shows what isReplayPlaying answers.
    virtual void recordTapped() {}
    virtual void stopRecording() {}
    virtual double loadRecordings() { return 0; }
    virtual void playReplay() {}
    virtual void pauseReplay() {}
    virtual void stopReplay() {}
    virtual bool isReplayPlaying() const { return false; }
    virtual void seekReplay(double seconds) {}
    virtual void replayFromStart() {}
    virtual void setReplaySpeed15x(bool on) {}
    virtual void setReplayAutoScroll(bool on) {}
    // The list of the note's recordings (choose one, delete one), under the list item.
    virtual void showReplayList() {}
};

}  // namespace toolbars
