/*
 * Computes the rectangles of a note's cells, columns and blocks in one pass over its paragraphs in
 * reading order. A running position moves down within a column, right from column to column and
 * down from block to block; a frame is closed when the next paragraph belongs elsewhere. Heights
 * are cached on the paragraphs by text width, so a repeated layout at the same width shapes no
 * text again. Cells far down may get estimates first, which measureParagraphAtFrame later replaces
 * in the paragraph's cache, not in the frames.
 */
#include "textnotes/CellFrames.h"

#include "platform/foundation/TimingLog.h"
#include "textnotes/TextMeasurer.h"

#include <algorithm>

using persistence::TParagraph;

namespace textnotes {

namespace {

struct Placement {
    std::shared_ptr<persistence::TColumn> column;
    std::shared_ptr<persistence::TBlock> block;
};

// The block is reached through the column, so a paragraph without a column has no block either.
Placement placementOf(const TParagraph &paragraph)
{
    Placement placement;
    placement.column = columnOf(paragraph);
    placement.block = placement.column ? placement.column->parent() : nullptr;
    return placement;
}

bool isInline(const TParagraph &paragraph)
{
    return paragraph.paragraphType().value_or(0) == qint16(persistence::TParagraphType::Inline);
}

double measuredHeight(TParagraph &paragraph, double textWidth, const ITextParams &param, TextMeasurer &measurer,
                      double emptyHeight, bool estimate, int &estimatedCount)
{
    // Inline paragraphs carry an object, so their height comes from its bounds, at least 20, and
    // bypasses the text cache.
    if (isInline(paragraph))
        return std::max(20.0, paragraph.inlineBounds().height());
    // tempWidth is left untouched here, so the paragraph still counts as unmeasured and a later
    // call without estimating does the real work.
    if (paragraph.tempWidth != textWidth && estimate) {
        ++estimatedCount;
        if (!paragraph.textTemp)
            paragraph.textTemp = paragraph.attributedText();
        return measurer.estimatedHeight(*paragraph.textTemp, param.mainFont, textWidth);
    }
    if (paragraph.tempWidth != textWidth) {
        const text::AttributedString text = paragraph.attributedText();
        if (!paragraph.textTemp)
            paragraph.textTemp = text;
        paragraph.tempHeight = text.isEmpty()
                                   ? emptyHeight
                                   : measurer.textHeight(text, param.mainFont, textWidth, paragraph.textData().value_or(QByteArray()));
        paragraph.tempWidth = textWidth;
    }
    // Empty text takes the height passed in on each call and not the cached one, so it follows the
    // current main font.
    return paragraph.textTemp && paragraph.textTemp->isEmpty() ? emptyHeight : paragraph.tempHeight;
}

}  // namespace

double paragraphTextWidth(const ITextParams &param, double columnWidth, int indentLevel)
{
    // With a column 300 wide, a toggle inset of 20 and an indent of 15, level 2 leaves 300 - 20 -
    // 30 = 250; deep levels in a narrow column stop at 10.
    return std::max(10.0, columnWidth - param.cvToggleLeftInset - param.cvIndent * indentLevel);
}

bool measureParagraphAtFrame(TParagraph &paragraph, const CellFrames &frames, const ITextParams &param,
                             TextMeasurer &measurer)
{
    const auto frame = frames.cellFrames.constFind(paragraph.recordName().value_or(QString()));
    if (frame == frames.cellFrames.cend() || isInline(paragraph))
        return false;
    // A cell is as wide as its text plus the toggle room.
    const double width = frame->width() - param.cvToggleLeftInset;
    if (paragraph.tempWidth == width)
        return false;
    int estimated = 0;
    measuredHeight(paragraph, width, param, measurer, frames.emptyHeight, false, estimated);
    return true;
}

CellFrames calcCellFrames(const TextSnapshot &snapshot, const QList<std::shared_ptr<TParagraph>> &all,
                          const ITextParams &param, TextMeasurer &measurer, double measureBelow)
{
    foundation::pushTimingMark();
    CellFrames out;
    for (int i = 0; i < snapshot.main().size(); ++i)
        out.allparaIdxDic.insert(i, snapshot.main()[i]->recordName().value_or(QString()));
    out.emptyHeight = measurer.emptyHeight(param.mainFont);
    out.cellFrames.reserve(all.size());

    double blockTop = param.cvTopInset;
    double x = 0, width = 0, columnWidth = 0, y = 0, maxY = blockTop;
    std::shared_ptr<persistence::TBlock> currentBlock;
    std::shared_ptr<persistence::TColumn> currentColumn;

    QList<Placement> placements;
    placements.reserve(all.size());
    // Placements are gathered up front because each step below also looks at the next paragraph's
    // column and block.
    for (const auto &paragraph : all)
        placements.append(placementOf(*paragraph));

    for (int j = 0; j < all.size(); ++j) {
        TParagraph &paragraph = *all[j];
        const Placement &here = placements[j];
        if (!here.column || !here.block)
            continue;
        // The block is handled before the column, since the column's width is a share of the
        // block's width set here.
        if (here.block != currentBlock) {
            x = param.cvLeftInset;
            width = param.cvWidth - param.cvLeftInset - param.cvRightInset;
            maxY = blockTop;
            currentBlock = here.block;
        }
        if (here.column != currentColumn) {
            // A share of 0.5 in a block 600 wide gives 300; a column without a share takes the
            // full width.
            columnWidth = double(here.column->widthPercent().value_or(1.0f)) * width;
            y = blockTop;
            currentColumn = here.column;
        }
        const Placement *following = j + 1 < all.size() ? &placements[j + 1] : nullptr;
        if (snapshot.contains(&paragraph)) {
            const int level = paragraph.indentLevelValue();
            const double textWidth = paragraphTextWidth(param, columnWidth, level);
            double cellHeight = measuredHeight(paragraph, textWidth, param, measurer, out.emptyHeight,
                                               y > measureBelow, out.estimatedCount) +
                                param.cvParagraphHeightGap;
            // An expanded toggle with nothing deeper after it in its column gets room for one more
            // empty line. A level 1 toggle followed by level 1 gets it, followed by level 2 does
            // not. The next paragraph counts even when the snapshot does not show it.
            if (paragraph.toggleTypeValue() == persistence::TToggleType::Toggle && paragraph.isExpandedValue()) {
                const bool childless = !following || !following->column || following->column != here.column ||
                                       all[j + 1]->indentLevelValue() <= level;
                if (childless)
                    cellHeight += param.cvParagraphGap + out.emptyHeight + param.cvParagraphHeightGap;
            }
            out.cellFrames.insert(paragraph.recordName().value_or(QString()),
                                  QRectF(x + param.cvIndent * level, y, textWidth + param.cvToggleLeftInset, cellHeight));
            y += cellHeight + param.cvParagraphGap;
        }
        // This stands outside the snapshot check so that a column still closes, and x still
        // advances, when its last paragraph is not shown.
        if (!following || !following->column || following->column != here.column) {
            out.columnFrames.insert(here.column->recordName().value_or(QString()),
                                    QRectF(x, blockTop, columnWidth, y - blockTop));
            // The tallest column sets the block's height: columns 120 and 80 high make a block of
            // 120, and the next block starts below that.
            maxY = std::max(maxY, y);
            x += columnWidth;
        }
        if (!following || !following->block || following->block != here.block) {
            out.blockFrames.insert(here.block->recordName().value_or(QString()),
                                   QRectF(param.cvLeftInset, blockTop, width, maxY - blockTop));
            blockTop = maxY;
        }
    }
    out.cvHeight = blockTop + param.cvBottomInset;
    foundation::logElapsedTime(QStringLiteral("calcCellFrames speed "));
    return out;
}

}  // namespace textnotes
