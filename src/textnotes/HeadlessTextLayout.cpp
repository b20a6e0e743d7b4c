/*
 * Lays out a note's text without a view by settling the page width, measuring the paragraphs and
 * handing out either the size or the frames. Both public queries run a complete layout on each
 * call; only the measurer is kept between calls.
 */
#include "textnotes/HeadlessTextLayout.h"

#include "persistence/entities/Note.h"
#include "platform/pdf/DefaultPageSize.h"
#include "textnotes/TextSnapshot.h"

namespace textnotes {

HeadlessTextLayout::Layout HeadlessTextLayout::layOut(const persistence::Note &note, double width)
{
    Layout layout;
    ITextParams &param = layout.param;
    // A stored width below 0.1 counts as none, and so does a given width: stored 0.05 and given 0
    // end at the default.
    if (const auto stored = note.cvWidth(); stored && *stored >= 0.1f) {
        param.viewMode = VIEWMODE::FixedWidth;
        param.cvWidth = *stored;
    } else {
        param.viewMode = VIEWMODE::FollowsView;
        param.cvWidth = width >= 0.1 ? width : pdf::kDefaultPageWidth;
    }
    const QList<std::shared_ptr<persistence::TParagraph>> paragraphs =
        note.managedObjectContext() ? note.allParagraphs() : QList<std::shared_ptr<persistence::TParagraph>>();
    layout.frames = calcCellFrames(snapshotOfParagraphs(paragraphs), paragraphs, param, m_measurer);
    // Known only after the frames are computed, so they are copied back to complete the returned
    // parameters.
    param.emptyHeight = layout.frames.emptyHeight;
    param.cvHeight = layout.frames.cvHeight;
    return layout;
}

QSizeF HeadlessTextLayout::laidOutTextSize(const persistence::Note &note, double width)
{
    const Layout layout = layOut(note, width);
    return QSizeF(layout.param.cvWidth, layout.param.cvHeight);
}

persistence::TextLayoutFrames HeadlessTextLayout::textLayoutFrames(const persistence::Note &note, double width)
{
    // Not const, so that the frame maps can be moved out instead of copied.
    Layout layout = layOut(note, width);
    return {std::move(layout.frames.blockFrames), std::move(layout.frames.cellFrames)};
}

}  // namespace textnotes
