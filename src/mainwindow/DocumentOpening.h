#pragma once

#include "mainwindow/panes/PaneStack.h"

#include <QString>

#include <optional>

namespace mainwindow {

// What opening a document does first (`openDocument`), decided from the note as it stands.
enum class OpenStep {
    AskRecoverFromTrash,  // "This PDF is in the trash, ..." with "Yes" / "Cancel"
    WaitForPages,         // the import still writes the pages ("PDFLOADING") and holds no copy of them in
                          // memory: wait for them, then decide again
    ShowImportFailure,    // an earlier run stopped the import: say so, keep the note
    AskDamaged,           // no pages: offer to delete it, or keep it; never deleted without the user
    AlreadyOpen,          // the note pane shows it: only go to the page
    PlaceNotePane,        // close what is open, place the note pane and open the note in it
};

struct OpenNoteState {
    bool inTrash = false;      // `parenttag` is "Folder.Trash"
    QString pdftoken;
    int pageCount = 0;         // of the note's PDF as it can be read now
    bool isNotebook = false;   // notebooks need no PDF pages
    bool alreadyOpen = false;  // the note pane shows a note of the same record name
    bool pagesInMemory = false;  // the import writing the pages holds them (`preOpenedPDF`)
};

OpenStep decideOpenStep(const OpenNoteState &state);

// The texts of the damaged-document question.
inline constexpr const char *kDamagedDocumentMessage = "This PDF is damaged and will be deleted. Please add this PDF again.";
inline constexpr const char *kDamagedDeleteButton = "Delete";
inline constexpr const char *kDamagedKeepButton = "Keep";
inline constexpr const char *kTrashRecoverMessage =
    "This PDF is in the trash, would you like to recover it and show the search results?";

// Where the note pane goes (the placement table of `openDocument`).
struct PlacementInput {
    const PaneStack *stack = nullptr;
    bool notesFlavour = false;
    bool phoneIdiom = false;
    PaneController *noteContainer = nullptr;
    PaneController *documentList = nullptr;  // notes flavour
    PaneController *libraryGrid = nullptr;   // PDF flavour
};

struct NotePlacement {
    int row = 0;  // 1 .. 5, the table's rows
    PushRequest request;
};

// The push that places the note container; nothing when the pane it must follow is missing.
std::optional<NotePlacement> notePanePlacement(const PlacementInput &input);

}  // namespace mainwindow
