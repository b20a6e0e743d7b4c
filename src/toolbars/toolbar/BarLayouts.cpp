/*
 * Decides which items the top bar and the second row hold for a tool, as plain tables without
 * building a widget. The results depend on the arguments alone and nothing is kept between calls,
 * so a caller has to ask again when the tool, size state, flavour or pasteboard changes. Spaces
 * are entries in the same ordered lists as the buttons; itemsOf drops the fixed ones for callers
 * that want the items.
 */
#include "toolbars/toolbar/BarLayouts.h"

namespace toolbars {

// Flexible spaces stay in, since just FixedSpace is dropped: the form building bar starts Back,
// Undo, Redo, Flex1.
QList<ToolbarItem> itemsOf(const BarEntries &entries)
{
    QList<ToolbarItem> items;
    for (const BarEntry &entry : entries)
        if (entry.item != ToolbarItem::FixedSpace)
            items.append(entry.item);
    return items;
}

// topBarItems asks this too, so the sizes whose thumbnail button opens the menu are also the ones
// given the shorter bar.
bool thumbnailOpensMoreMenu(TOOLBARSTATE state)
{
    return state == TOOLBARSTATE::Medium || state == TOOLBARSTATE::Small;
}

BarEntries topBarItems(AnnotationTool tool, TOOLBARSTATE state, bool notesFlavour)
{
    using I = ToolbarItem;
    if (notesFlavour)
        return {};
    const BarEntry s10 = BarEntry::space(10), s24 = BarEntry::space(24), s16 = BarEntry::space(16),
                   s20 = BarEntry::space(20), s15 = BarEntry::space(15), s6 = BarEntry::space(6);
    // Tested before the size state, so form building has the same bar at every size.
    if (tool == AnnotationTool::FormBuild)
        return {s10, {I::Back}, s24, {I::Undo}, s16, {I::Redo}, s20, {I::Flex1}, {I::FormBuildMode}, {I::Flex2},
                BarEntry::space(100), {I::FormBuildDone}, s6};
    const BarEntry s10b = BarEntry::space(10);
    if (!thumbnailOpensMoreMenu(state))
        return {s10,          {I::Back},       s24,          {I::Undo},     s16,          {I::Redo},
                s20,          {I::Flex1},      {I::Flex2},   {I::EditText}, {I::Divider3}, s6,
                {I::ToolText}, s10b,           {I::ToolBrush}, s10b,        {I::ToolSelect}, s10b,
                {I::ToolImage}, s10b,          {I::ToolShapes}, s10b,       {I::ToolStamp}, {I::Flex3},
                {I::ToolFormBuilder}, {I::Flex4}, s15,        {I::Share},    s15,          {I::Search},
                s15,          {I::Thumbnail},  s6};
    // The shorter bar leaves out Redo, ToolFormBuilder, Share and Search, and has two flexible
    // spaces instead of four.
    return {s10,           {I::Back},      s24,           {I::Undo},      {I::Flex1},  {I::EditText},
            {I::Divider3}, s6,             {I::ToolText}, s10b,           {I::ToolBrush}, s10b,
            {I::ToolSelect}, s10b,         {I::ToolImage}, s10b,          {I::ToolShapes}, s10b,
            {I::ToolStamp}, {I::Flex2},    s20,           s15,            {I::Thumbnail}, s6};
}

// Starts from a shown row and lets the tool's case fill in what it needs; a field the case leaves
// alone keeps SecondRow's default, as strip does for Shapes. notesFlavour matters to Brush alone,
// pasteboardHasAnnotations to Selector alone.
SecondRow secondRowFor(AnnotationTool tool, bool notesFlavour, bool pasteboardHasAnnotations)
{
    using I = ToolbarItem;
    using S = BarEntry;
    SecondRow row;
    row.shown = true;
    switch (tool) {
    case AnnotationTool::Text:
        row.strip = SecondRowStrip::TextStyles;
        row.items = {{I::Flex3}, {I::AddWatermark}, S::space(14), {I::FormBuilderSecond}, S::space(18)};
        row.selectedTint = {I::ToolText};
        // The strip's margins are fixed numbers, not computed from items: adding an item to the
        // row does not change them.
        row.stripTrailing = 220;
        row.stripLeading = 20;
        break;
    case AnnotationTool::Brush:
        row.strip = SecondRowStrip::Brushes;
        // The notes row has AddPen, EraseToolArrow, Zoom and Divider2 besides the other flavour's
        // items and sets 350 trailing against 150; stripLeading is set for the other flavour only.
        if (notesFlavour) {
            row.items = {S::space(10), {I::AddPen},   {I::Flex3},     {I::Divider1}, S::space(12), {I::Eraser},
                         {I::EraseToolArrow}, S::space(6), {I::Zoom}, S::space(6),  {I::DrawWithPencil},
                         S::space(6),  {I::Divider2}, S::space(5)};
            row.stripTrailing = 350;
        } else {
            row.items = {S::space(10), {I::Flex3},          {I::Divider1}, S::space(12), {I::Eraser},
                         S::space(6),  {I::DrawWithPencil}, S::space(5)};
            row.stripTrailing = 150;
            row.stripLeading = 20;
        }
        row.selectedTint = {I::ToolBrush};
        break;
    case AnnotationTool::Shapes: {
        const S gap = S::space(12);
        row.items = {{I::Flex3}, {I::Shape0}, gap, {I::Shape1}, gap, {I::Shape2}, gap, {I::Shape3}, gap, {I::Shape4},
                     gap, {I::ShapeBorderColor}, gap, {I::ShapeBackColor}, gap, {I::ShapeBorderSize}, {I::Flex4}};
        row.selectedTint = {I::ToolShapes};
        break;
    }
    case AnnotationTool::Image:
        row.strip = SecondRowStrip::Photos;
        row.items = {S::space(6), {I::ImageSeeAllPhotos}, {I::Flex1}};
        row.selectedTint = {I::ToolImage};
        break;
    case AnnotationTool::Selector:
        // The leading 80 weighs against Paste and the 20 after it, so that they push the label
        // less far off the middle.
        if (pasteboardHasAnnotations)
            row.items = {{I::Flex1}, S::space(80), {I::SelectorLabel}, {I::Flex2}, {I::Paste}, S::space(20)};
        else
            row.items = {{I::Flex1}, {I::SelectorLabel}, {I::Flex2}};
        row.selectedTint = {I::ToolSelect};
        break;
    case AnnotationTool::EditText:
        row.items = {{I::Flex1}, {I::EditPDFLabel}, {I::Flex2}, {I::AddWatermark}, S::space(14), {I::FormBuilderSecond},
                     S::space(18)};
        row.selectedTint = {I::EditText};
        break;
    case AnnotationTool::FormBuild: {
        const S gap = S::space(20);
        row.items = {S::space(10), {I::AddWidgetQuick}, gap, {I::AddTextInputBox}, gap, {I::AddButton}, gap,
                     {I::AddCheckbox}, gap, {I::AddRadio}, gap, {I::AddChoicesPopup}, {I::Flex1}, {I::FormSelector},
                     S::space(18)};
        row.selectedTint = {I::ToolFormBuilder};
        break;
    }
    case AnnotationTool::Recording:
        row.strip = SecondRowStrip::Replay;
        row.items = {S::space(2),  {I::StartRecording}, S::space(10), {I::RDivider},     S::space(9),
                     {I::ReplayPlayPause}, S::space(12), {I::Flex1},  S::space(10),      {I::ReplayingTime},
                     S::space(10), {I::Backward10},     S::space(18), {I::ReplaySpeed15x}, S::space(18),
                     {I::AutoScroll}, S::space(26),     {I::ReplayList}, S::space(13)};
        // Microphone is in none of topBarItems' lists, so no button from those shows Recording as
        // chosen.
        row.selectedTint = {I::Microphone};
        break;
    case AnnotationTool::Highlight:
        // The highlighter (its key) is a brush of its own without a row: the brush button shows it chosen.
        row.shown = false;
        row.selectedTint = {I::ToolBrush};
        break;
    case AnnotationTool::Stamp:
        row.strip = SecondRowStrip::Stamps;
        row.items = {S::space(6), {I::AddCustomStamp}, {I::Flex1}};
        row.selectedTint = {I::ToolStamp};
        break;
    // Tools without a case, such as None, Hand or Share, end here: the row is hidden and
    // selectedTint keeps its default. A tool added to the enum does the same until it gets a case.
    default:
        row.shown = false;
        break;
    }
    return row;
}

}  // namespace toolbars
