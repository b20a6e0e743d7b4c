/*
 * Keeps track of which tops of a note have been read, as a sorted list of half-open ranges, and
 * plans further reads from the gaps between them. A caller takes a read from readsFor, topsIn or
 * nextRead, carries it out and reports it to readDone, which extends the ranges and tunes the span
 * of later chunks. Planning changes no state, so a read that is never reported is simply offered
 * again.
 */
#include "overlay/IndexCoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace overlay {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

void IndexCoverage::reset()
{
    m_read.clear();
    m_outliers = false;
    m_crowded.reset();
    m_span = kFirstSpan;
}

bool IndexCoverage::isComplete() const
{
    // One test is enough because add() merges touching ranges: once every top is read, a single
    // range from minus to plus infinity is left.
    return m_outliers && m_read.size() == 1 && m_read.first().top == -kInfinity &&
           m_read.first().bottom == kInfinity;
}

bool IndexCoverage::covers(double top, double bottom) const
{
    return gapsIn(top, bottom).isEmpty();
}

void IndexCoverage::add(double top, double bottom)
{
    // Written with a negation so that a NaN end is turned away along with empty and reversed
    // ranges.
    if (!(top < bottom))
        return;
    QList<Range> merged;
    merged.reserve(m_read.size() + 1);
    Range added{top, bottom};
    bool placed = false;
    // One pass keeps the list sorted: ranges clear of the new one are copied, the others are
    // absorbed into it. With [0, 10) and [20, 30) read, adding [10, 20) leaves just [0, 30).
    for (const Range &r : std::as_const(m_read)) {
        if (r.bottom < added.top) {
            merged.append(r);
        } else if (r.top > added.bottom) {
            if (!placed) {
                merged.append(added);
                placed = true;
            }
            merged.append(r);
        } else {
            // Overlapping or touching: one range.
            added.top = std::min(added.top, r.top);
            added.bottom = std::max(added.bottom, r.bottom);
        }
    }
    if (!placed)
        merged.append(added);
    m_read = std::move(merged);
}

QList<IndexCoverage::Range> IndexCoverage::gapsIn(double top, double bottom) const
{
    QList<Range> gaps;
    // `from` is the lowest top not yet accounted for. With [10, 20) read, asking for [0, 30) gives
    // [0, 10) and [20, 30); an empty span gives no gaps.
    double from = top;
    for (const Range &r : m_read) {
        if (!(from < bottom))
            break;
        if (r.bottom <= from)
            continue;
        if (r.top > from)
            gaps.append({from, std::min(r.top, bottom)});
        from = std::max(from, r.bottom);
    }
    if (from < bottom)
        gaps.append({from, bottom});
    return gaps;
}

QList<IndexRead> IndexCoverage::topsIn(double top, double bottom) const
{
    QList<IndexRead> reads;
    for (const Range &gap : gapsIn(top, bottom))
        reads.append({IndexRead::Kind::Tops, gap.top, gap.bottom, 0, false});
    return reads;
}

// Widens the span by kReach on both sides: for 1000 to 1200 it asks for the unread tops from 340
// up to and including 1860.
QList<IndexRead> IndexCoverage::readsFor(double top, double bottom) const
{
    QList<IndexRead> reads;
    if (!m_outliers)
        reads.append({IndexRead::Kind::Outliers, 0, 0, 0, false});
    // A span that is not a number asks for everything.
    if (std::isnan(top) || std::isnan(bottom)) {
        top = -kInfinity;
        bottom = kInfinity;
    }
    // Tops equal to the span's lower end plus the reach count too: the range read is half open.
    reads += topsIn(top - kReach, std::nextafter(bottom + kReach, kInfinity));
    return reads;
}

std::optional<IndexRead> IndexCoverage::nextRead(double nearY, double spanDown, double spanUp) const
{
    // Half open up to the next double, this range holds exactly one top; without a limit it is
    // read whole.
    if (m_crowded)
        return IndexRead{IndexRead::Kind::Tops, *m_crowded, std::nextafter(*m_crowded, kInfinity), 0, false};
    const QList<Range> gaps = gapsIn(-kInfinity, kInfinity);
    if (gaps.isEmpty()) {
        if (m_outliers)
            return std::nullopt;
        return IndexRead{IndexRead::Kind::WithoutTop, 0, 0, 0, false};
    }
    if (!std::isfinite(nearY))
        nearY = 0;
    const Range *nearest = nullptr;
    double distance = kInfinity;
    // A chunk from `from` down the note (or up it, descending) to the end of the gap, or of the span.
    auto chunk = [spanDown, spanUp](const Range &gap, double from, bool descending) {
        if (descending) {
            const bool whole = spanUp >= kWholeSpan;
            return IndexRead{IndexRead::Kind::Tops, whole ? gap.top : std::max(gap.top, from - spanUp), from, kChunk, true};
        }
        const bool whole = spanDown >= kWholeSpan;
        return IndexRead{IndexRead::Kind::Tops, from, whole ? gap.bottom : std::min(gap.bottom, from + spanDown), kChunk, false};
    };
    // A gap holding nearY is read downwards from nearY, which leaves the part above as a gap of
    // its own at distance 0; that part is then usually next, read upwards.
    for (const Range &gap : gaps) {
        if (gap.top <= nearY && nearY < gap.bottom)
            return chunk(gap, nearY, false);
        // Finite for each gap that gets here, as one reaching to infinity on nearY's side would
        // contain it or end at a finite near edge. So `nearest` is set after the loop.
        const double d = gap.top > nearY ? gap.top - nearY : nearY - gap.bottom;
        if (d < distance) {
            distance = d;
            nearest = &gap;
        }
    }
    if (nearest->top > nearY)
        return chunk(*nearest, nearest->top, false);
    return chunk(*nearest, nearest->bottom, true);
}

void IndexCoverage::readDone(const IndexRead &read, int rows, double lastTop)
{
    if (read.kind == IndexRead::Kind::Outliers) {
        m_outliers = true;
        return;
    }
    if (read.kind == IndexRead::Kind::WithoutTop) {
        // With every top read, every record is: the outliers are among them.
        m_outliers = m_outliers || covers(-kInfinity, kInfinity);
        return;
    }
    if (m_crowded && read.limit == 0 && read.top == *m_crowded)
        m_crowded.reset();
    // Steers chunks towards a useful size: with a limit of 800, a full chunk halves the span (not
    // below 1) and one under 200 rows doubles it.
    if (read.limit > 0) {
        if (rows >= read.limit)
            m_span = std::max(m_span / 2, 1.0);
        else if (rows < read.limit / 4)
            m_span *= 2;
    }
    // Fewer rows than the limit mean the range ran out first, so all of it counts as read.
    if (read.limit == 0 || rows < read.limit) {
        add(read.top, read.bottom);
        return;
    }
    // A full chunk: the tops before the last one's are read; the last top may have more records.
    if (!read.descending) {
        // If a full chunk of [0, 1000) ends at top 600, [0, 600) is recorded and 600 is read
        // again. When all rows share the first top there is nothing to record, and the same chunk
        // would come back forever; marking the top as crowded gets past it.
        if (lastTop > read.top)
            add(read.top, lastTop);
        else
            m_crowded = read.top;
    } else {
        // Starts just above lastTop, so that lastTop itself stays unread, as in the ascending
        // case.
        const double after = std::nextafter(lastTop, kInfinity);
        if (after < read.bottom)
            add(after, read.bottom);
        else
            m_crowded = lastTop;
    }
}

}  // namespace overlay
