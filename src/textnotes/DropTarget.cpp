/*
 * Works out where paragraphs dropped at a pointer position would land and which shapes show it.
 * The entry function rejects unusable input and hands the rest to a Computation that lives for
 * that one call. There the edges of multi-column blocks are tried first, and a hit ends the
 * search. Otherwise the listed items are scanned for the nearest edge, the indent level is fitted
 * to the neighbours, and the feedback is built from the final target. Hits are tested in view
 * coordinates, so page frames are scaled and shifted first.
 */
#include "textnotes/DropTarget.h"

#include "textnotes/TextStructure.h"

#include <algorithm>
#include <cmath>

using persistence::TParagraph;

namespace textnotes {

namespace {

// Scaled before use, so the 20 point wide zone around an edge covers 40 view points at scale 2.
constexpr double kColumnEdgeSlop = 10;     // page points either side of a column edge
constexpr double kBesideMargin = 15;       // page points inside a cell's side edges
// Not scaled: at scale 2 it reaches only 100 page points. A distance of exactly 200 is already too
// far.
constexpr double kAcceptedDistance = 200;  // view points
constexpr double kLineThickness = 3;

using Kind = DropTarget::Kind;

class Computation {
public:
    Computation(const DropTargetInput &input, QPointF point) : in(input), p(point)
    {
        // Descendants count as dragged too, so a child of a picked-up paragraph is not offered as
        // a candidate either.
        for (const auto &dragged : in.dragged)
            units += paragraphWithDescendants(dragged);
    }

    DropTargetResult run();

private:
    // Scales both axes but shifts only x: with offsetX 20 and scale 2, a cell at (10, 30) shows at
    // (40, 60). Gives nullopt for an item without a paragraph or without a cell frame, and callers
    // skip it.
    std::optional<QRectF> layoutFrame(int item) const
    {
        const auto paragraph = in.snapshot->paragraphAt(item);
        if (!paragraph)
            return std::nullopt;
        const auto frame = in.frames->cellFrames.constFind(paragraph->recordName().value_or(QString()));
        if (frame == in.frames->cellFrames.cend())
            return std::nullopt;
        return QRectF(in.offsetX + frame->x() * in.scale, frame->y() * in.scale, frame->width() * in.scale,
                      frame->height() * in.scale);
    }
    bool isDragged(const std::shared_ptr<TParagraph> &paragraph) const { return units.contains(paragraph); }
    // The first paragraph after `from` in its column that no dragged unit holds.
    std::shared_ptr<TParagraph> nextUndragged(const std::shared_ptr<TParagraph> &from) const
    {
        const auto location = paragraphLocation(from);
        if (!location)
            return nullptr;
        for (int i = location->index + 1; i < location->list.size(); ++i) {
            if (!isDragged(location->list[i]))
                return location->list[i];
        }
        return nullptr;
    }
    std::optional<DropTargetResult> columnEdges();
    void add(DropFeedback::Kind kind, const QRectF &rect) { result.feedback.append({kind, rect}); }
    int dropLevel(const std::shared_ptr<TParagraph> &paragraph) const;

    // A reference, not a copy: the input must outlive this object.
    const DropTargetInput &in;
    QPointF p;
    QList<std::shared_ptr<TParagraph>> units;
    DropTargetResult result;
};

// Has three outcomes that run tells apart: nullopt means no edge was hit and the search goes on,
// an empty result means an edge was hit but the drop goes nowhere, and a filled one is the new
// column. The last two both end the search.
std::optional<DropTargetResult> Computation::columnEdges()
{
    const double s = in.scale;
    // A whole column dragged by its only unit onto its own edge goes nowhere.
    const auto wholeColumnOnItsEdge = [this](const std::shared_ptr<persistence::TColumn> &column) {
        if (in.dragged.size() != 1)
            return false;
        const auto location = paragraphLocation(in.dragged.first());
        // A unit of 4 paragraphs in a column of 4 is the whole column; in a column of 5 it is not,
        // and the drop may split it off.
        return location && location->column == column && units.size() >= location->list.size();
    };
    for (const auto &block : in.blocks) {
        const auto columns = block->sortedColumns();
        if (columns.size() < 2)
            continue;
        const auto blockFrame = in.frames->blockFrames.constFind(block->recordName().value_or(QString()));
        if (blockFrame == in.frames->blockFrames.cend())
            continue;
        for (int c = 0; c < columns.size(); ++c) {
            const auto columnFrame = in.frames->columnFrames.constFind(columns[c]->recordName().value_or(QString()));
            if (columnFrame == in.frames->columnFrames.cend())
                continue;
            const double colX = columnFrame->x();
            const double colW = columnFrame->width();
            const auto edgeHit = [&](double edgeX) {
                // The same as offsetX + (edgeX - slop) * s. With edgeX 300, offsetX 50 and scale 2
                // the zone runs from 630 to 670 in the view.
                const QRectF zone((edgeX - kColumnEdgeSlop + in.offsetX / s) * s, blockFrame->y() * s,
                                  2 * kColumnEdgeSlop * s, blockFrame->height() * s);
                return zone.contains(p);
            };
            const auto edgeTarget = [&](double edgeX, int index) {
                DropTargetResult out;
                out.target = DropTarget{Kind::NewColumn, index, 0, block};
                out.feedback.append({DropFeedback::Kind::Line,
                                     QRectF(in.offsetX + edgeX * s - 1, blockFrame->y() * s, kLineThickness,
                                            blockFrame->height() * s)});
                return out;
            };
            // Each column answers for its left edge only, so the border between two columns is
            // tested once. A left edge touches two columns, and dragging either of them whole onto
            // it changes nothing, hence the look at c - 1.
            if (edgeHit(colX)) {
                if (wholeColumnOnItsEdge(columns[c]) || (c > 0 && wholeColumnOnItsEdge(columns[c - 1])))
                    return DropTargetResult{};
                return edgeTarget(colX, c);
            }
            // Only the last column has a right edge of its own to test. Three columns thus give
            // the insertion indices 0, 1 and 2 from left edges and 3 from here.
            if (c == columns.size() - 1 && edgeHit(colX + colW)) {
                if (wholeColumnOnItsEdge(columns[c]))
                    return DropTargetResult{};
                return edgeTarget(colX + colW, c + 1);
            }
        }
    }
    return std::nullopt;
}

// The level the pointer's x asks for next to the paragraph: how many indents right of its unit's edge.
int Computation::dropLevel(const std::shared_ptr<TParagraph> &paragraph) const
{
    const QRectF frame = in.frames->cellFrames.value(paragraph->recordName().value_or(QString()));
    // Takes the paragraph's own indent off its x to find the edge of level 0, then adds a quarter
    // of the cell's width. With x 60, level 2, cvIndent 20 and width 400, base is 60 - 40 + 100 =
    // 120.
    const double base = frame.x() - paragraph->indentLevelValue() * in.param->cvIndent + frame.width() * 0.25;
    // Truncation is toward zero, so the result can be negative far to the left; run raises it to 0
    // at the end.
    return int(std::trunc((p.x() / in.scale - base - in.param->cvToggleLeftInset) / in.param->cvIndent));
}

DropTargetResult Computation::run()
{
    if (auto edge = columnEdges())
        return *edge;
    const double s = in.scale;
    QList<int> items = in.visibleItems;
    if (items.isEmpty()) {
        for (int i = 0; i < in.snapshot->main().size(); ++i)
            items.append(i);
    }
    if (items.isEmpty())
        return {};

    // Larger than kAcceptedDistance, so any real candidate replaces it. The comparisons below are
    // strict, so on a tie the item looked at first wins.
    double best = 9999;
    std::optional<DropTarget> candidate;
    for (const int item : std::as_const(items)) {
        const auto frame = layoutFrame(item);
        if (!frame)
            continue;
        const double x = frame->x(), y = frame->y(), w = frame->width(), h = frame->height();
        const auto paragraph = in.snapshot->paragraphAt(item);
        const bool dragged = isDragged(paragraph);
        const double dx = 5 * s;
        // A quarter of the cell's height, but at least 3 and at most 50 page points. At scale 1 a
        // cell 40 high leaves 10 at the top and bottom for drops above and below, and the middle
        // 20 for drops into the toggle.
        const double dy = std::min(std::max(3 * s, 0.25 * h), 50 * s);
        if (!dragged && paragraph->toggleTypeValue() == persistence::TToggleType::Toggle &&
            !paragraph->isExpandedValue() && frame->adjusted(dx, dy, -dx, -dy).contains(p)) {
            // Being inside the toggle beats any distance found so far, so the scan stops here. The
            // value 1 in this and the other candidates is a placeholder that the level step
            // overwrites.
            candidate = DropTarget{Kind::IntoToggle, item, 1, nullptr};
            break;
        }
        const auto location = paragraphLocation(paragraph);
        if (!dragged && location && location->block && location->block->sortedColumns().size() == 1) {
            // The lower bound is included and the upper is not, so a point on the border of two
            // touching cells is level with just one of them.
            const bool level = y <= p.y() && p.y() < y + h;
            // A point 6 view points inside the left edge has distance 6; one outside the cell is
            // clamped to 0 and so beats every candidate with a larger distance.
            const std::optional<double> sides[2] = {
                level && p.x() <= x + kBesideMargin * s ? std::optional<double>(std::max(0.0, p.x() - x)) : std::nullopt,
                level && p.x() >= x + w - kBesideMargin * s ? std::optional<double>(std::max(0.0, x + w - p.x()))
                                                             : std::nullopt};
            for (int side = 0; side < 2; ++side) {
                if (!sides[side] || *sides[side] >= best)
                    continue;
                best = *sides[side];
                const auto root = rootParagraph(paragraph);
                // The drop goes beside the whole unit, so the target is its root paragraph. If the
                // snapshot has no item for the root, the item is counted back by root->second.
                const auto rootItem = root ? in.snapshot->indexOf(root->first.get()) : std::nullopt;
                candidate = DropTarget{Kind::BesideParagraph, rootItem.value_or(item - (root ? root->second : 0)), side,
                                       location->block};
            }
        }
        if (!dragged && x <= p.x() && p.x() <= x + w) {
            // The point need not lie inside the cell vertically. For a cell from 100 to 140, y 90
            // gives Above at distance 10 and y 125 gives Below at distance 15.
            const double mid = y + h * 0.5;
            if (p.y() < mid && std::abs(y - p.y()) < best) {
                best = std::abs(y - p.y());
                candidate = DropTarget{Kind::Above, item, 1, nullptr};
            } else if (p.y() > mid && std::abs(y + h - p.y()) < best) {
                best = std::abs(y + h - p.y());
                candidate = DropTarget{Kind::Below, item, 1, nullptr};
            }
        }
    }
    // IntoToggle is exempt because best was not updated for it and may still hold its start value.
    if (!candidate || (candidate->kind != Kind::IntoToggle && best >= kAcceptedDistance))
        return {};

    DropTarget target = *candidate;
    const auto targetParagraph = in.snapshot->paragraphAt(target.index);
    // This level stands for IntoToggle, whose dropped paragraphs become children; Below and Above
    // replace it.
    int level = targetParagraph->indentLevelValue() + 1;
    if (target.kind == Kind::Below) {
        // At most one deeper than the paragraph above, and at least as deep as the one that will
        // follow, so that one keeps its parent. The lower limit is applied last and wins: if the
        // point asks for 0 but the next paragraph has level 1, the result is 1.
        level = std::min(dropLevel(targetParagraph), targetParagraph->indentLevelValue() + 1);
        if (isDragged(targetParagraph))
            level = std::min(level, targetParagraph->indentLevelValue());
        if (const auto next = nextUndragged(targetParagraph))
            level = std::max(level, next->indentLevelValue());
    } else if (target.kind == Kind::Above) {
        const auto location = paragraphLocation(targetParagraph);
        // Nothing stands before the first paragraph of a column that could be its parent, so only
        // level 0 is possible and the target stays Above.
        if (!location || location->index == 0) {
            level = 0;
        } else {
            // A drop above a paragraph is a drop below the one shown before it in its column.
            std::shared_ptr<TParagraph> shownBefore;
            for (int i = location->index - 1; i >= 0 && !shownBefore; --i) {
                // Paragraphs missing from the snapshot are passed over, as they have no item to
                // point at.
                if (in.snapshot->contains(location->list[i].get()))
                    shownBefore = location->list[i];
            }
            const auto beforeItem = shownBefore ? in.snapshot->indexOf(shownBefore.get()) : std::nullopt;
            if (beforeItem) {
                level = std::min(dropLevel(targetParagraph), shownBefore->indentLevelValue() + 1);
                // A dragged paragraph leaves with the drop and cannot become the parent, so the
                // level may equal its own but not exceed it.
                if (isDragged(shownBefore))
                    level = std::min(level, shownBefore->indentLevelValue());
                if (const auto next = nextUndragged(shownBefore))
                    level = std::max(level, next->indentLevelValue());
                // Kind and index change together, because the feedback below reads the frame of
                // whichever paragraph index names.
                target.kind = Kind::Below;
                target.index = *beforeItem;
            } else {
                level = 0;
            }
        }
    }
    // For BesideParagraph the value is the side and must not be replaced by a level.
    target.value = target.kind == Kind::BesideParagraph ? target.value : std::max(level, 0);
    result.target = target;

    // Feedback.
    const auto shown = in.snapshot->paragraphAt(target.index);
    const auto frame = layoutFrame(target.index);
    if (!frame)
        return result;
    const ITextParams &param = *in.param;
    switch (target.kind) {
    case Kind::IntoToggle:
        add(DropFeedback::Kind::ToggleCover, *frame);
        break;
    case Kind::BesideParagraph: {
        // The line runs down to the last visible descendant, or to the root's own bottom when that
        // one has no frame.
        double bottom = frame->bottom();
        const auto visible = paragraphWithVisibleDescendants(shown, *in.snapshot);
        if (const auto last = visible.isEmpty() ? std::nullopt : in.snapshot->indexOf(visible.last().get()))
            if (const auto lastFrame = layoutFrame(*last))
                bottom = lastFrame->bottom();
        const double lineX = target.value == 0 ? frame->x() - 1 : frame->right() - 1;
        add(DropFeedback::Kind::Line, QRectF(lineX, frame->y(), kLineThickness, bottom - frame->y()));
        break;
    }
    case Kind::Above:
    case Kind::Below: {
        const int d = target.value - shown->indentLevelValue();
        // Start of the line relative to the cell, negative for a shallower level: d -1, cvIndent
        // 20 and inset 10 give -10 at scale 1. Taking lead off the width further down keeps the
        // line's right end on the cell's edge.
        const double lead = (d * param.cvIndent + param.cvToggleLeftInset) * s;
        const double lineX = frame->x() + lead;
        const double lineY = target.kind == Kind::Above ? frame->y() - 0.5 * param.cvParagraphGap * s - 1
                                                        : frame->bottom() + 0.5 * param.cvParagraphGap * s - 1;
        // One guide per level, laid leftward from the line's start with a small gap between them.
        // With cvIndent 20 at scale 1 they span -19 to -1 and -39 to -21 from lineX.
        for (int j = 0; j < target.value; ++j) {
            add(DropFeedback::Kind::IndentGuide, QRectF(lineX - (j + 1) * param.cvIndent * s + 1, lineY,
                                                        param.cvIndent * s - 2, kLineThickness));
        }
        if (target.kind == Kind::Below) {
            if (const auto location = paragraphLocation(shown)) {
                std::shared_ptr<TParagraph> parent;
                // Walks up from the shown paragraph itself to the first one shallower than the
                // drop, which will be its parent. With levels 0, 1, 2 above a drop at level 1,
                // that is the paragraph at level 0.
                for (int i = location->index; i >= 0 && !parent; --i) {
                    if (location->list[i]->indentLevelValue() < target.value)
                        parent = location->list[i];
                }
                if (parent) {
                    QRectF highlight;
                    for (const auto &member : paragraphWithVisibleDescendants(parent, *in.snapshot)) {
                        if (const auto item = in.snapshot->indexOf(member.get()))
                            if (const auto memberFrame = layoutFrame(*item))
                                highlight = highlight.united(*memberFrame);
                    }
                    // Uniting with a null rectangle yields the other one, so highlight stays empty
                    // only when no member contributed an area.
                    if (!highlight.isEmpty())
                        add(DropFeedback::Kind::ParentHighlight, highlight);
                }
            }
        }
        add(DropFeedback::Kind::Line, QRectF(lineX, lineY, frame->width() - lead, kLineThickness));
        break;
    }
    // Not reached from the scan: columnEdges returns its target with its own feedback.
    case Kind::NewColumn:
        break;
    }
    return result;
}

}  // namespace

DropTargetResult dropTarget(const DropTargetInput &input, QPointF point)
{
    // The scale is a divisor in the computation, so zero must be turned away here.
    if (!input.snapshot || !input.frames || !input.param || input.scale <= 0)
        return {};
    return Computation(input, point).run();
}

}  // namespace textnotes
