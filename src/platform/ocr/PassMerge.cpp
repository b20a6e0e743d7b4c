/*
 * Combines two readings of one page by geometry alone: the fast lines say which words belong
 * together, the accurate lines supply the words. mergePasses first hands each accurate line to at
 * most one fast line, then has readingOrder sort the resulting groups by their boxes. The order
 * comes back as indices, so the box list and the group list must keep matching positions.
 */
#include "platform/ocr/PassMerge.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace ocr {

bool onOneLine(const QRectF &a, const QRectF &b, bool horizontally)
{
    const double top = std::max(a.top(), b.top());
    const double bottom = std::min(a.bottom(), b.bottom());
    // For two boxes 30 high the shared band must exceed 10: tops at 0 and 18 share 12 and pass,
    // tops at 0 and 22 share 8 and fail.
    if (!(bottom - top > std::min(a.height(), b.height()) / 3))
        return false;
    if (!horizontally)
        return true;
    return std::min(a.right(), b.right()) > std::max(a.left(), b.left());
}

std::vector<int> readingOrder(const QList<QRectF> &boxes)
{
    const int count = int(boxes.size());
    std::vector<int> byBottom(count);
    std::iota(byBottom.begin(), byBottom.end(), 0);
    // Every tie is broken by the boxes themselves, so only equal boxes keep the order they came in.
    const auto shape = [&](int i) {
        return std::make_tuple(boxes[i].bottom(), boxes[i].left(), boxes[i].top(), boxes[i].width());
    };
    std::stable_sort(byBottom.begin(), byBottom.end(), [&](int a, int b) { return shape(a) < shape(b); });
    std::vector<int> lineOf(count, 0);
    int line = -1;
    int opener = -1;
    for (int index : byBottom) {
        // Comparing with the opener, not the previous box, stops a slanted run from chaining into
        // one line: with heights of 30 and tops at 0, 15 and 30, the second box joins the first,
        // but the third opens a new line though it overlaps the second.
        if (opener < 0 || !onOneLine(boxes[opener], boxes[index], false)) {
            ++line;
            opener = index;
        }
        lineOf[index] = line;
    }
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // The index as last key makes every key distinct, so the unstable sort has just one possible
    // result.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::make_tuple(lineOf[a], boxes[a].left(), boxes[a].top(), boxes[a].width(), a) <
               std::make_tuple(lineOf[b], boxes[b].left(), boxes[b].top(), boxes[b].width(), b);
    });
    return order;
}

QList<RecognizedLine> mergePasses(const QList<RecognizedLine> &fast, const QList<RecognizedLine> &accurate)
{
    struct Group {
        int key = -1;  // the fast line, or -1 for an accurate line of its own
        QList<const RecognizedLine *> parts;
    };
    std::vector<Group> groups;
    std::vector<const RecognizedLine *> unmatched;
    for (const auto &line : accurate) {
        double bestArea = 0;
        int best = -1;
        for (int j = 0; j < int(fast.size()); ++j) {
            const QRectF overlap = fast[j].box.intersected(line.box);
            if (overlap.isEmpty() || !(overlap.height() > std::min(line.box.height(), fast[j].box.height()) / 3))
                continue;
            const double area = overlap.width() * overlap.height();
            if (area > bestArea) {
                bestArea = area;
                best = j;
            }
        }
        if (best < 0) {
            unmatched.push_back(&line);
            continue;
        }
        // Several accurate lines may share one fast line and must land in one group; a fast line
        // that takes none gets no group and so leaves no line in the result.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.key == best; });
        if (group == groups.end())
            groups.push_back(Group{best, {&line}});
        else
            group->parts.append(&line);
    }
    for (const RecognizedLine *line : unmatched)
        groups.push_back(Group{-1, {line}});

    QList<QRectF> boxes;
    for (const auto &group : groups)
        boxes.append(group.key >= 0 ? fast[group.key].box : group.parts.front()->box);
    QList<RecognizedLine> merged;
    for (int index : readingOrder(boxes)) {
        const Group &group = groups[index];
        RecognizedLine line;
        line.box = boxes[index];
        double confidence = 0;
        for (const RecognizedLine *part : group.parts) {
            line.words += part->words;
            confidence += part->confidence;
        }
        // A plain mean over the accurate lines, whatever their word counts: 0.9 and 0.5 give 0.7.
        // A group is created with one part, so the divisor is never zero.
        line.confidence = confidence / double(group.parts.size());
        std::stable_sort(line.words.begin(), line.words.end(),
                         [](const RecognizedWord &a, const RecognizedWord &b) { return a.box.left() < b.box.left(); });
        merged.append(line);
    }
    return merged;
}

}  // namespace ocr
