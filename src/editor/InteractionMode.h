#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace editor {

// The editor's interaction mode: which of the canvas's layers and recognisers take a press, a stylus
// stroke or a pointer. Modes are named, and tested, by their case names (caseName / caseFromName).
enum class CASENAME {
    WAITING,
    ANNOTATIONSELECTED,
    ANNOTATIONSELECTEDBYSELECTOR,
    TEXTEDITING,
    DRAWING_PENCILEXIST,
    DRAWING_PENCILNOTEXIST,
    CREATEIMAGE,  // declared only: it has no profile and is never entered
    CREATESELECTOR,
    REPLAYING,
    CREATEHIGHLIGHT,
    PDFTEXTSELECTED,
    PDFEITTEXTSHOULD,
    PDFEITTEXTING,
    FORMBUILD,
    FORMBUILDSELECTOR,
};
inline constexpr int kModeCount = 15;

QString caseName(CASENAME mode);
// The mode named exactly (letter case included) by `name`; none for any other text.
std::optional<CASENAME> caseFromName(const QString &name);
bool isDrawingMode(CASENAME mode);
bool isSelectionMode(CASENAME mode);

// Which pointers a recogniser accepts in a mode.
enum class ALLOWEDTOUCHTYPE { all, pencilonly, fingeronly, mouseonly };

// The kinds of pointer, numbered as the recognisers count them.
enum class TouchKind { Direct = 0, Indirect = 1, Stylus = 2, IndirectPointer = 3 };
// The pointer kinds a value admits, in a fixed order: all gives direct, stylus, indirect pointer,
// indirect; the others one kind each.
QList<TouchKind> touchTypes(ALLOWEDTOUCHTYPE allowed);

// One mode's fixed profile. The first four fields act on the canvas's own scrolling (the note's one
// scrolling surface); the `my…` fields on the editor's recognisers; the last two on the text list.
struct ONECASE {
    bool pdfviewscrollable = true;
    bool pdfviewpangestureenabled = true;
    int pdfviewpangesturemintouchcount = 1;
    ALLOWEDTOUCHTYPE pdfviewpangestureallowedtouchtype = ALLOWEDTOUCHTYPE::all;
    bool mypinchgestureenabled = true;
    bool myrotategestureenabled = false;
    bool mytapgestureenabled = true;
    bool mypangestureenabled = true;
    ALLOWEDTOUCHTYPE mypangestureallowedtouchtype = ALLOWEDTOUCHTYPE::all;
    bool textviewiseditable = false;
    bool cvdraggable = false;

    bool operator==(const ONECASE &) const = default;

    // The profile of `mode`; none for CREATEIMAGE, the one mode without a profile.
    static std::optional<ONECASE> profile(CASENAME mode);
};

}  // namespace editor
