#pragma once

#include "mainwindow/menus/MenuCommandTable.h"

#include <optional>

namespace mainwindow {

// What holds the keyboard focus, as far as the validation cares.
enum class FirstResponder { None, TextView, TextField, SearchBar, PdfView, Other };

// The state the validation reads, gathered by the window at each request.
struct MenuState {
    FirstResponder responder = FirstResponder::None;
    bool pdfViewHasSelection = false;  // the PDF view's current text selection
    bool notePaneOpen = false;
    bool noteHasEditor = false;
    bool overlayHasSelection = false;  // selected annotations in the overlay
    bool pasteboardHasAnnotations = false;
    bool editorInPdfTextSelectedMode = false;
    bool pdfContentEditActive = false;
    bool noteCanSelectAll = false;  // the open note has page text for Select All
    bool formEditShown = false;     // the fill-in form screen lies over the panes
};

// Whether the action is enabled (`canPerformAction:withSender:`); nothing when the standard answer of
// the responder chain decides (which the window takes as enabled).
std::optional<bool> validateMenuAction(MenuAction action, const MenuState &state);

}  // namespace mainwindow
