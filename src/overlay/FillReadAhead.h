#pragma once

#include "overlay/IndexCoverage.h"
#include "platform/store/FetchReadAhead.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace foundation {
class ScheduledWork;
}

namespace store {
class PersistentStoreCoordinator;
}

namespace overlay {

// Which read the fill starts next while others are still on their way: the one the coverage would
// make nearest the view if those had read their whole span. What a full chunk leaves of its span is
// planned again once the coverage says so; the records without a top once no other read is out.
// Chunks down the note from the view and up it each have a
// span of their own, halved after a full chunk and grown after one of less than a quarter (as far as
// its records suggest half a chunk lies, two to eight times): an empty stretch above the view and a
// crowded one below it, read in turns, would otherwise undo each other's. A value.
class FillPlanner {
public:
    std::optional<IndexRead> next(const IndexCoverage &coverage, const std::vector<IndexRead> &notTakenIn,
                                  double nearY) const;
    // A read came back with `rows` records.
    void arrived(const IndexRead &read, int rows);
    void reset();

private:
    double m_spanDown = IndexCoverage::kFirstSpan;
    double m_spanUp = IndexCoverage::kFirstSpan;
};

// The fill's reads read ahead on workers: while the main thread makes and indexes the records of one
// read, the store's rows of the next ones are read (store::FetchReadAhead), as many at once as the
// store has reader connections. What arrives is only rows: the fetch that takes them still decides
// whether they stand for the store. Main thread only; the reads run on the shared work scheduler.
class FillReadAhead {
public:
    struct Arrived {
        IndexRead read;
        // The fetch the rows were read for.
        std::optional<store::FetchRequestBase> request;
        // The rows, or nothing when the read failed (the fill then reads it itself).
        std::optional<store::FetchReadAhead> rows;
    };
    using RequestFor = std::function<store::FetchRequestBase(const IndexRead &)>;

    // `arrived` runs on the main thread whenever a read has arrived (takeArrived then gives it).
    FillReadAhead(std::shared_ptr<store::PersistentStoreCoordinator> coordinator,
                  std::function<void()> arrived);
    ~FillReadAhead();
    FillReadAhead(const FillReadAhead &) = delete;
    FillReadAhead &operator=(const FillReadAhead &) = delete;

    // How many reads may be on their way at once.
    static int depth();

    // Forgets the reads on their way and those arrived (the note closed, or another opened).
    void reset();
    // Starts reads until depth() are on their way (FillPlanner); `requestFor` makes their fetches.
    void planAhead(const IndexCoverage &coverage, double nearY, const RequestFor &requestFor);
    // The reads that have arrived, oldest first.
    std::optional<Arrived> takeArrived();
    bool hasArrived() const { return !m_arrived.empty(); }
    int onTheirWay() const { return int(m_onTheirWay.size()); }

private:
    struct Pending {
        IndexRead read;
        store::FetchRequestBase request;
        std::shared_ptr<foundation::ScheduledWork> work;
    };
    void finished(quint64 generation, const IndexRead &read, std::optional<store::FetchReadAhead> rows);

    std::shared_ptr<store::PersistentStoreCoordinator> m_coordinator;
    std::function<void()> m_arrivedCallback;
    FillPlanner m_planner;
    std::vector<Pending> m_onTheirWay;
    std::vector<Arrived> m_arrived;
    // Tells the completions of reads made for an earlier note apart; and whether this object still exists.
    quint64 m_generation = 0;
    std::shared_ptr<FillReadAhead *> m_self;
};

}  // namespace overlay
