/*
 * Decides which overlay commands a selection and pasteboard allow, and builds the selection and
 * paste menus from that. Everything here is a plain function of its arguments: no state is kept
 * and no command is carried out. canPerformAction holds the rules for commands that can be tested
 * on their own, and selectionMenuItems asks it for these while deciding the kind-dependent items
 * itself. Items are appended in display order, so moving a block moves its menu entry.
 */
#include "overlay/OverlayActions.h"

#include "annotations/AnnotationKinds.h"

#include <algorithm>

namespace overlay {

using annotations::AnnotationKind;

namespace {

bool isInkKind(AnnotationKind kind)
{
    return kind == AnnotationKind::BeautyInk;
}

// A covered record whose cover is hidden counts as not covered here, so Cover is open to it and
// Uncover is not.
bool coveredAndShown(const IndexedRecord &r)
{
    return r.isCovered && !r.isCoveredHidden;
}

bool anyOf(const QList<IndexedRecord> &selection, auto predicate)
{
    return std::any_of(selection.begin(), selection.end(), predicate);
}

// True for an empty list, as std::all_of is. Each caller here rules out an empty selection first;
// a new caller has to do the same.
bool allOf(const QList<IndexedRecord> &selection, auto predicate)
{
    return std::all_of(selection.begin(), selection.end(), predicate);
}

// The one kind every selected record shares; None when they differ or one has no type.
AnnotationKind sharedKind(const QList<IndexedRecord> &selection)
{
    // first() below must not be called on an empty list.
    if (selection.isEmpty())
        return AnnotationKind::None;
    const AnnotationKind kind = selection.first().kind;
    return allOf(selection, [&](const IndexedRecord &r) { return r.kind == kind; }) ? kind : AnnotationKind::None;
}

}  // namespace

// Commands without a case get false, Cut among them; the selection menu offers Cut on the strength
// of Copy instead.
bool canPerformAction(OverlayAction action, const QList<IndexedRecord> &selection, const PasteboardState &pasteboard)
{
    switch (action) {
    case OverlayAction::Ungroup:
        // One ordinary group in the selection is enough, whatever else is selected. Flash cards
        // are groups too but can't be ungrouped.
        return anyOf(selection, [](const IndexedRecord &r) { return r.isGroup && !r.isFlashCard; });
    case OverlayAction::Uncover:
        // A flash card counts while its covering isn't hidden, any other record while its own
        // cover shows.
        return anyOf(selection, [](const IndexedRecord &r) {
            return (r.isGroup && r.isFlashCard && !r.isCoveringHidden) || coveredAndShown(r);
        });
    case OverlayAction::Cover:
        // One coverable record is enough, so a selection of one covered and one uncovered record
        // can allow both Cover and Uncover.
        return anyOf(selection, [](const IndexedRecord &r) {
            return r.hasCoverAttributes && !coveredAndShown(r) && !(r.isGroup && r.isCovering);
        });
    case OverlayAction::Group:
        // At least two records, none of them a group or already a member of one: a single group or
        // member in the selection rules it out.
        return selection.size() >= 2 &&
               allOf(selection, [](const IndexedRecord &r) { return !r.isGroup && r.groupRecordName.isEmpty(); });
    case OverlayAction::Delete:
    case OverlayAction::Copy:
    case OverlayAction::Duplicate:
        return !selection.isEmpty();
    case OverlayAction::PasteImage:
        return pasteboard.hasImage;
    case OverlayAction::Paste:
        return pasteboard.hasAnnotations;
    // Allowed whatever is selected, even nothing. The limit to lines is kept by
    // selectionMenuItems.
    case OverlayAction::LineType1:
    case OverlayAction::LineType2:
    case OverlayAction::LineType3:
    case OverlayAction::LineType4:
    case OverlayAction::LineType5:
        return true;
    default:
        return false;
    }
}

QList<MenuItem> selectionMenuItems(const QList<IndexedRecord> &selection, const PasteboardState &pasteboard,
                                   bool notesFlavour)
{
    QList<MenuItem> items;
    auto allowed = [&](OverlayAction a) { return canPerformAction(a, selection, pasteboard); };
    // Copy is allowed for any selection that isn't empty, and Cut needs nothing more.
    if (allowed(OverlayAction::Copy)) {
        items.append({QStringLiteral("Cut"), OverlayAction::Cut});
        items.append({QStringLiteral("Copy"), OverlayAction::Copy});
    }
    if (allowed(OverlayAction::Paste))
        items.append({QStringLiteral("Paste"), OverlayAction::Paste});
    // Comes after Paste, which needs no selection, and before the allOf tests, which would all
    // hold for an empty one.
    if (selection.isEmpty())
        return items;

    if (allOf(selection, [](const IndexedRecord &r) { return isRadioButton(r); }))
        items.append({QStringLiteral("Select All Radios"), OverlayAction::SelectAllRadios});
    if (allowed(OverlayAction::Delete))
        items.append({QStringLiteral("Delete"), OverlayAction::Delete});
    if (allowed(OverlayAction::Duplicate))
        items.append({QStringLiteral("Duplicate"), OverlayAction::Duplicate});
    // None when several records are selected, so Hyperlink and Edit Properties look at the kind of
    // a lone record only.
    const AnnotationKind single = selection.size() == 1 ? selection.first().kind : AnnotationKind::None;
    if (single == AnnotationKind::FreeText || single == AnnotationKind::Stamp || annotations::isShapeKind(single) ||
        isInkKind(single))
        items.append({QStringLiteral("Hyperlink"), OverlayAction::Hyperlink});
    if (single == AnnotationKind::Widget)
        items.append({QStringLiteral("Edit Properties"), OverlayAction::EditProperties});
    // Unlike `single`, this also holds for several records, provided their kinds are equal: three
    // text boxes share FreeText, a text box and a line share nothing.
    const AnnotationKind shared = sharedKind(selection);
    if (shared == AnnotationKind::FreeText || annotations::isShapeKind(shared) || isInkKind(shared))
        items.append({QStringLiteral("Style"), OverlayAction::Style});
    if (shared == AnnotationKind::FreeText && selection.size() == 1)
        items.append({QStringLiteral("Edit Text"), OverlayAction::EditText});
    if (notesFlavour) {
        if (allowed(OverlayAction::Cover))
            items.append({QStringLiteral("Cover"), OverlayAction::Cover});
        if (allowed(OverlayAction::Uncover))
            items.append({QStringLiteral("Uncover"), OverlayAction::Uncover});
        // Both conversions look for a single matching record, so a mixed selection gets both
        // items.
        if (anyOf(selection, [](const IndexedRecord &r) { return !r.isInline; }))
            items.append({QStringLiteral("Convert to Inline"), OverlayAction::ConvertToInline});
        if (anyOf(selection, [](const IndexedRecord &r) { return r.isInline; }))
            items.append({QStringLiteral("Convert to Floating"), OverlayAction::ConvertToFloating});
    }
    if (allOf(selection, [](const IndexedRecord &r) { return r.kind == AnnotationKind::Line; })) {
        const QString dash = QStringLiteral("\u2014");
        // U+FE0E asks for the text form of the triangle; without it some fonts show a coloured
        // emoji.
        const QString right = QStringLiteral("\u25B6\uFE0E");
        const QString left = QStringLiteral("\u25C0\uFE0E");
        items.append({dash + dash, OverlayAction::LineType1});
        items.append({QStringLiteral("- - - -"), OverlayAction::LineType2});
        items.append({dash + right, OverlayAction::LineType3});
        items.append({left + dash, OverlayAction::LineType4});
        items.append({left + dash + right, OverlayAction::LineType5});
    }
    return items;
}

// Values are in the order start, end, dash. LineType3 gives {0, 1, 0}, an arrow head at the end
// only, which matches its menu title of a dash followed by a right-pointing triangle.
std::optional<LineStyle> lineStyleFor(OverlayAction action)
{
    switch (action) {
    case OverlayAction::LineType1:
        return LineStyle{0, 0, 0};
    case OverlayAction::LineType2:
        return LineStyle{0, 0, 1};
    case OverlayAction::LineType3:
        return LineStyle{0, 1, 0};
    case OverlayAction::LineType4:
        return LineStyle{1, 0, 0};
    case OverlayAction::LineType5:
        return LineStyle{1, 1, 0};
    default:
        return std::nullopt;
    }
}

QList<MenuItem> pasteMenuItems(const PasteboardState &pasteboard)
{
    QList<MenuItem> items;
    // The same two flags that canPerformAction tests for these commands, so menu and command
    // agree.
    if (pasteboard.hasImage)
        items.append({QStringLiteral("Paste Image"), OverlayAction::PasteImage});
    if (pasteboard.hasAnnotations)
        items.append({QStringLiteral("Paste"), OverlayAction::Paste});
    return items;
}

}  // namespace overlay
