// The editor's context menu: the overlay's selection menu limited to the commands the editor carries out,
// and the paste menu where nothing is selected.

#include "editor/SelectionMenu.h"

#include <gtest/gtest.h>

using namespace editor;
using annotations::AnnotationKind;

namespace {

overlay::IndexedRecord menuRecord(AnnotationKind kind, bool isInline = false)
{
    overlay::IndexedRecord record;
    // The name comes from the kind alone, so two records of one kind would share a name; a
    // selection of several needs different kinds.
    record.recordName = QStringLiteral("Annotation.%1").arg(int(kind));
    record.kind = kind;
    record.isInline = isInline;
    return record;
}

// Keeps the menu's order, so comparing the lists checks the sequence of the commands as well as
// their presence.
QStringList menuTitles(const QList<overlay::MenuItem> &items)
{
    QStringList titles;
    for (const overlay::MenuItem &item : items)
        titles << item.title;
    return titles;
}

}  // namespace

// Each row compares the whole list of titles, so an extra, missing or moved command fails it. The
// selection, the pasteboard and the two flags decide together: without the notes flag both Cover
// and the conversions go, while without the notebook flag Cover stays and only the conversion
// goes.
TEST(SelectionMenuTest, TheMenuOffersOnlyWhatTheEditorCarriesOut)
{
    const overlay::PasteboardState empty;
    // Holds both kinds of content, yet an object selection gets just Paste from it; Paste Image
    // appears where nothing is selected.
    overlay::PasteboardState full;
    full.hasAnnotations = true;
    full.hasImage = true;
    const QString dash = QStringLiteral("\u2014");
    overlay::IndexedRecord radio = menuRecord(AnnotationKind::Widget);
    radio.widgetFieldType = annotations::kinds::WidgetButton;
    radio.widgetControlType = 1;
    // The record is floating by default, so in a notebook it gets Convert to Inline, and the cover
    // attributes add Cover.
    overlay::IndexedRecord coverable = menuRecord(AnnotationKind::FreeText);
    coverable.hasCoverAttributes = true;
    // Built by hand because it is a group and not a single annotation of some kind. As it is
    // covering already, the menu offers Uncover in place of Cover.
    overlay::IndexedRecord card;
    card.recordName = QStringLiteral("AnnotationGroup.card");
    card.isGroup = true;
    card.isFlashCard = true;
    card.isCovering = true;
    const struct {
        const char *why;
        QList<overlay::IndexedRecord> selection;
        overlay::PasteboardState pasteboard;
        bool notes;
        QStringList titles;
        // Last and with a default, so that only the row outside a notebook has to give it.
        bool notebook = true;
    } rows[] = {
        {"a floating text box in the notes program", {coverable}, empty, true,
         {"Cut", "Copy", "Delete", "Duplicate", "Hyperlink", "Style", "Edit Text", "Cover", "Convert to Inline"}},
        {"an inline text box", {menuRecord(AnnotationKind::FreeText, true)}, empty, true,
         {"Cut", "Copy", "Delete", "Duplicate", "Hyperlink", "Style", "Edit Text", "Convert to Floating"}},
        {"the PDF program covers nothing and moves nothing into text", {coverable}, full, false,
         {"Cut", "Copy", "Paste", "Delete", "Duplicate", "Hyperlink", "Style", "Edit Text"}},
        {"one inline and one floating shape: two kinds, no style", {menuRecord(AnnotationKind::Square), menuRecord(AnnotationKind::Circle, true)},
         empty, true, {"Cut", "Copy", "Delete", "Duplicate", "Convert to Inline", "Convert to Floating"}},
        {"a line offers its styles", {menuRecord(AnnotationKind::Line)}, empty, false,
         {"Cut", "Copy", "Delete", "Duplicate", "Hyperlink", "Style", dash + dash, "- - - -", dash + QStringLiteral("\u25B6\uFE0E"),
          QStringLiteral("\u25C0\uFE0E") + dash, QStringLiteral("\u25C0\uFE0E") + dash + QStringLiteral("\u25B6\uFE0E")}},
        {"a radio button: its field's radios and its properties", {radio}, empty, false,
         {"Cut", "Copy", "Select All Radios", "Delete", "Duplicate", "Edit Properties"}},
        {"a cover card that shows can be lifted", {card}, empty, true,
         {"Cut", "Copy", "Delete", "Duplicate", "Uncover", "Convert to Inline"}},
        {"outside a notebook objects cannot move into text", {coverable}, empty, true,
         {"Cut", "Copy", "Delete", "Duplicate", "Hyperlink", "Style", "Edit Text", "Cover"}, false},
        {"nothing selected: the paste menu", {}, full, true, {"Paste Image", "Paste"}},
        {"nothing selected and nothing to paste", {}, empty, true, {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(menuTitles(editorMenuItems(row.selection, row.pasteboard, row.notes, row.notebook)), row.titles) << row.why;
}

// The table above shows the result for Group: its row with two shapes selected lists no such
// command.
TEST(SelectionMenuTest, CommandsWithoutWorkHereStayOut)
{
    EXPECT_FALSE(editorPerformsMenuAction(overlay::OverlayAction::Group));
    EXPECT_FALSE(editorPerformsMenuAction(overlay::OverlayAction::ChangeToBackInFlashCard));
}

// The anchor is the middle of the target's bottom edge, with each coordinate then held within the
// view on its own. The first target gives x = 100 + 200 / 2 = 200 and y = 100 + 80 = 180. The
// upper limits are one less than the view's size, 799 and 599, so a bottom edge at 400 + 500 = 900
// becomes 599, and a middle at 950 becomes 799.
TEST(SelectionMenuTest, TheMenuOpensUnderItsTargetAndStaysInTheView)
{
    const QRectF view(0, 0, 800, 600);
    const struct {
        const char *why;
        QRectF target;
        QPointF anchor;
    } rows[] = {
        {"under the middle of the target's bottom edge", QRectF(100, 100, 200, 80), QPointF(200, 180)},
        {"a target reaching below the view: at the view's bottom", QRectF(100, 400, 200, 500), QPointF(200, 599)},
        {"a target above the view: at its top", QRectF(100, -300, 200, 100), QPointF(200, 0)},
        {"a target off to the right: at the right edge", QRectF(900, 100, 100, 100), QPointF(799, 200)},
        {"off to the left: at the left edge", QRectF(-300, 100, 100, 100), QPointF(0, 200)},
    };
    for (const auto &row : rows)
        EXPECT_EQ(editor::selectionMenuAnchor(row.target, view), row.anchor) << row.why;
}
