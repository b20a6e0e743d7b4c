#pragma once

#include "platform/pdf/DefaultPageSize.h"

#include <QList>

#include <optional>

namespace overlay {

// One read of a note's annotations from the store, by the top of their rectangles (`boundy1`).
struct IndexRead {
    enum class Kind {
        // The annotations whose top lies in [top, bottom) (either end may be infinite); with a limit, only
        // the first `limit` of them by top, ascending (from `top`) or descending (from `bottom`).
        Tops,
        // The annotations whose drawing may reach far from their top (see IndexCoverage): missing bounds,
        // more than kCompactSize wide or high, lines thicker than kCompactLineWidth, and members of groups.
        // Finding them tests every annotation of the note.
        Outliers,
        // The annotations without a top, found through the index of tops: the fill's last read, after
        // which every annotation, outliers included, has been read.
        WithoutTop,
    };
    Kind kind = Kind::Tops;
    double top = 0;
    double bottom = 0;
    int limit = 0;  // 0: every one
    bool descending = false;
    bool operator==(const IndexRead &) const = default;
};

// Which part of an open note's annotations the overlay has read into its index, and what to read next.
// A long note is read a part at a time: the part in view first, then the rest, nearest first, in reads of
// at most kChunk records between frames, each over a span of tops that the records read so far suggest
// holds about that many (the store finds a chunk's first records by sorting every top in its range: a
// range reaching to the end of the note would cost every later chunk the whole rest of the note); pointer work first reads what it needs (readsFor), the outliers
// included while the fill has not read them with the rest.
//
// Parts are ranges of the annotations' tops. An annotation that is not an outlier (IndexRead::Outliers)
// draws within kReach of its top, turned or not, so the records meeting a span of the note are all read
// once the outliers and the tops within kReach of the span are. Everything is read once the outliers and
// every top are. A value without a store; the overlay does the reads and reports them (readDone).
class IndexCoverage {
public:
    static constexpr double kCompactSize = 250;
    static constexpr double kCompactLineWidth = 100;
    // How far from its top a compact record may draw: its height (either way), then the growth of its
    // drawn extent (the diagonal when turned, half the line width and a point): 250 + 353.6 + 51.
    static constexpr double kReach = 660;
    // A chunk is made into records in one go on the main thread (a few milliseconds for this many), and
    // each read has a cost of its own there besides its rows (planning it, handing it to a worker and
    // waking one): fewer, larger reads cost the fill less.
    static constexpr int kChunk = 800;
    // The span of tops the fill's first chunk reads (a notebook page); it halves after a full chunk and
    // doubles after one of less than a quarter. A span this tall reads the rest of its side of the note
    // at once (few records lie that far apart).
    static constexpr double kFirstSpan = pdf::kDefaultPageHeight;
    static constexpr double kWholeSpan = 1e6;

    // Nothing read.
    void reset();
    bool isComplete() const;
    bool outliersRead() const { return m_outliers; }
    // Whether every top in [top, bottom) has been read.
    bool covers(double top, double bottom) const;

    // The reads (none when all is read) after which every record whose drawn extent meets the vertical
    // span [top, bottom] of the note is in the index: the outliers, then each unread range of tops within
    // kReach of the span, read whole.
    QList<IndexRead> readsFor(double top, double bottom) const;
    // The unread ranges of tops in [top, bottom), as whole reads (no outliers): what the part in view
    // needs to be drawn, turned records from below it aside.
    QList<IndexRead> topsIn(double top, double bottom) const;
    // The next read of the fill (none once everything is read): a chunk of the unread tops nearest `nearY`
    // (at or below it first, then the nearest range above or below), and once every top is read, the
    // records without one. The fill never asks for the outliers: it reads them with everything else,
    // which costs less than testing every record for them on its own.
    std::optional<IndexRead> nextRead(double nearY) const { return nextRead(nearY, m_span, m_span); }
    // The same with chunks spanning `spanDown` below the view and `spanUp` above it, instead of the span
    // the reads so far suggest (for reads planned before those ahead of them are done).
    std::optional<IndexRead> nextRead(double nearY, double spanDown, double spanUp) const;
    // Records a read that succeeded: `rows` records came, the last (in the read's order) with top
    // `lastTop`. A full chunk covers the tops before the last one's; records of that top that the limit
    // left out come with the next read.
    void readDone(const IndexRead &read, int rows, double lastTop);

private:
    struct Range {
        double top;
        double bottom;
    };
    void add(double top, double bottom);
    QList<Range> gapsIn(double top, double bottom) const;

    // Read tops, sorted, disjoint and not touching.
    QList<Range> m_read;
    bool m_outliers = false;
    // A top that filled a whole chunk on its own: read whole next.
    std::optional<double> m_crowded;
    double m_span = kFirstSpan;
};

}  // namespace overlay
