/*
 * Maps each interaction mode to its name and its fixed profile through two constant tables, and
 * groups modes and pointer kinds with small helpers. Both tables are indexed by the enumerator's
 * numeric value, so they depend on the declaration order of CASENAME. Nothing here holds changing
 * state; callers get copies.
 */
#include "editor/InteractionMode.h"

#include <array>

namespace editor {

namespace {

// Position is the only link between a name and its mode, so a mode inserted in the enum needs its
// name at the same position, a row in kProfiles and a higher kModeCount. An excess entry does not
// compile, but a forgotten one leaves a null pointer at the end.
constexpr std::array<const char *, kModeCount> kCaseNames = {
    "WAITING",        "ANNOTATIONSELECTED", "ANNOTATIONSELECTEDBYSELECTOR", "TEXTEDITING",
    "DRAWING_PENCILEXIST", "DRAWING_PENCILNOTEXIST", "CREATEIMAGE", "CREATESELECTOR",
    "REPLAYING",      "CREATEHIGHLIGHT",   "PDFTEXTSELECTED",  "PDFEITTEXTSHOULD",
    "PDFEITTEXTING",  "FORMBUILD",         "FORMBUILDSELECTOR",
};

using T = ALLOWEDTOUCHTYPE;

// One row per mode in declaration order; CREATEIMAGE's row is never handed out.
// scrollable, pan enabled, pan min touches, pan touch types, pinch, rotate, tap, one-finger pan,
// one-finger pan touch types, editable, draggable.
constexpr std::array<ONECASE, kModeCount> kProfiles = {{
    {true, true, 1, T::all, true, false, true, true, T::all, false, true},                  // WAITING
    {true, true, 1, T::all, true, true, true, true, T::all, false, false},                  // ANNOTATIONSELECTED
    {true, true, 2, T::all, true, true, true, true, T::all, false, false},                  // …BYSELECTOR
    {true, true, 1, T::all, true, false, true, true, T::all, true, true},                   // TEXTEDITING
    {true, true, 1, T::fingeronly, true, false, true, false, T::pencilonly, false, false},  // DRAWING_PENCILEXIST
    {true, true, 2, T::all, true, false, true, false, T::all, false, false},                // DRAWING_PENCILNOTEXIST
    {},                                                                                      // CREATEIMAGE
    {true, true, 2, T::all, true, false, false, true, T::all, false, false},                // CREATESELECTOR
    {true, true, 1, T::all, false, false, true, false, T::all, false, false},               // REPLAYING
    {true, true, 2, T::all, false, false, false, true, T::all, false, false},               // CREATEHIGHLIGHT
    {true, true, 1, T::all, true, false, true, true, T::all, false, false},                 // PDFTEXTSELECTED
    {true, true, 1, T::all, true, false, true, true, T::all, false, false},                 // PDFEITTEXTSHOULD
    {true, true, 1, T::all, true, true, true, true, T::all, false, false},                  // PDFEITTEXTING
    {true, true, 1, T::all, true, false, true, true, T::all, false, false},                 // FORMBUILD
    {true, true, 2, T::all, true, false, false, true, T::all, false, false},                // FORMBUILDSELECTOR
}};

}  // namespace

QString caseName(CASENAME mode)
{
    // The index is not checked, so `mode` has to be a declared enumerator.
    return QString::fromLatin1(kCaseNames[size_t(mode)]);
}

std::optional<CASENAME> caseFromName(const QString &name)
{
    // The comparison is exact: "REPLAYING" matches at index 8 and gives that mode, while
    // "replaying" runs through the table and gives none. CREATEIMAGE is found too, although it has
    // no profile.
    for (int i = 0; i < kModeCount; ++i)
        if (name == QLatin1String(kCaseNames[size_t(i)]))
            return CASENAME(i);
    return std::nullopt;
}

bool isDrawingMode(CASENAME mode)
{
    return mode == CASENAME::DRAWING_PENCILEXIST || mode == CASENAME::DRAWING_PENCILNOTEXIST;
}

bool isSelectionMode(CASENAME mode)
{
    // CREATESELECTOR does not count: there the loop is still to be drawn and nothing has been
    // caught by it yet.
    return mode == CASENAME::ANNOTATIONSELECTED || mode == CASENAME::ANNOTATIONSELECTEDBYSELECTOR;
}

QList<TouchKind> touchTypes(ALLOWEDTOUCHTYPE allowed)
{
    switch (allowed) {
    case ALLOWEDTOUCHTYPE::all:
        return {TouchKind::Direct, TouchKind::Stylus, TouchKind::IndirectPointer, TouchKind::Indirect};
    case ALLOWEDTOUCHTYPE::pencilonly:
        return {TouchKind::Stylus};
    case ALLOWEDTOUCHTYPE::fingeronly:
        return {TouchKind::Direct};
    case ALLOWEDTOUCHTYPE::mouseonly:
        // Gives Indirect alone; IndirectPointer is admitted only by `all`.
        return {TouchKind::Indirect};
    }
    // Reached only by a value outside the four enumerators, which then admits no pointer.
    return {};
}

std::optional<ONECASE> ONECASE::profile(CASENAME mode)
{
    // The empty row in the table takes the member defaults, which look like a working profile with
    // scrolling and taps on, so this mode has to be turned away before the lookup.
    if (mode == CASENAME::CREATEIMAGE)
        return std::nullopt;
    // For example, DRAWING_PENCILEXIST has index 4: its row lets one finger scroll the canvas,
    // with the editor's own one-finger pan off.
    return kProfiles[size_t(mode)];
}

}  // namespace editor
