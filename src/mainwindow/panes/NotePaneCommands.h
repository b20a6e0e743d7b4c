#pragma once

#include "mainwindow/menus/MenuCommandTable.h"

#include "editor/EditorCommand.h"
#include "toolbars/toolbar/AnnotationTool.h"

namespace mainwindow {

// What a command of the menu bar does in the note pane.
struct NotePaneCommand {
    enum class Kind {
        None,              // not the note pane's
        Editor,            // the editor carries out `editor` on the open note
        PressTool,         // the toolbar presses the button of `tool`, as a click on it would
        ToggleThumbnails,  // "showThumb" flips and the page strip follows it
        OpenSearch,        // the search inside the open note
    };
    Kind kind = Kind::None;
    editor::EditorCommand editor = editor::EditorCommand::None;
    toolbars::AnnotationTool tool = toolbars::AnnotationTool::None;

    bool operator==(const NotePaneCommand &) const = default;
};

// The note pane's part of a menu command: undo, redo, copy, paste, delete, zoom, Page Down and Page Up,
// and Select All (the page's text) to the editor; Edit Text, Text, Draw, Selector, Photos and Shapes
// (Ctrl+1 to Ctrl+6) press the toolbar's buttons of the edit-text, text, brush, selector, image and shapes
// tools; Show/Hide Thumbnail (Ctrl+7) the page strip; Search the note's search.
NotePaneCommand notePaneCommandFor(MenuAction action);

}  // namespace mainwindow
