#include "overlay/FillReadAhead.h"

#include "platform/foundation/WorkScheduler.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <algorithm>

namespace overlay {

namespace {

// How much a nearly empty read may grow the span of the next: each read is a round trip to a worker
// and back between frames, so the few records at the ends of a note (and the empty stretches beyond
// them) are crossed in a few reads rather than one doubling each.
constexpr double kMostGrowth = 8;

// What a read not taken in yet counts as when the next ones are planned: its whole span read.
IndexRead spanRead(const IndexRead &read)
{
    if (read.kind != IndexRead::Kind::Tops)
        return read;
    return IndexRead{IndexRead::Kind::Tops, read.top, read.bottom, 0, false};
}

}  // namespace

std::optional<IndexRead> FillPlanner::next(const IndexCoverage &coverage,
                                           const std::vector<IndexRead> &notTakenIn, double nearY) const
{
    IndexCoverage planned = coverage;
    for (const IndexRead &read : notTakenIn)
        planned.readDone(spanRead(read), 0, 0);
    std::optional<IndexRead> next = planned.nextRead(nearY, m_spanDown, m_spanUp);
    // The records without a top come last, once every top is in: before, the coverage would not count
    // them as the end of the fill and ask for them again.
    if (next && next->kind == IndexRead::Kind::WithoutTop && !notTakenIn.empty())
        return std::nullopt;
    return next;
}

void FillPlanner::arrived(const IndexRead &read, int rows)
{
    if (read.kind != IndexRead::Kind::Tops || read.limit <= 0)
        return;
    double &span = read.descending ? m_spanUp : m_spanDown;
    if (rows >= read.limit)
        span = std::max(span / 2, 1.0);
    else if (rows < read.limit / 4)
        span *= std::clamp(double(read.limit) / (2.0 * std::max(rows, 1)), 2.0, kMostGrowth);
}

void FillPlanner::reset()
{
    m_spanDown = m_spanUp = IndexCoverage::kFirstSpan;
}

FillReadAhead::FillReadAhead(std::shared_ptr<store::PersistentStoreCoordinator> coordinator,
                             std::function<void()> arrived)
    : m_coordinator(std::move(coordinator)), m_arrivedCallback(std::move(arrived)),
      m_self(std::make_shared<FillReadAhead *>(this))
{
}

FillReadAhead::~FillReadAhead()
{
    reset();
}

int FillReadAhead::depth()
{
    return store::PersistentStore::readerCount();
}

void FillReadAhead::reset()
{
    for (const Pending &pending : m_onTheirWay)
        pending.work->cancel();
    m_onTheirWay.clear();
    m_arrived.clear();
    m_planner.reset();
    ++m_generation;
}

void FillReadAhead::planAhead(const IndexCoverage &coverage, double nearY, const RequestFor &requestFor)
{
    while (int(m_onTheirWay.size()) < depth()) {
        std::vector<IndexRead> notTakenIn;
        for (const Pending &pending : m_onTheirWay)
            notTakenIn.push_back(pending.read);
        for (const Arrived &arrived : m_arrived)
            notTakenIn.push_back(arrived.read);
        const std::optional<IndexRead> next = m_planner.next(coverage, notTakenIn, nearY);
        if (!next)
            return;
        const IndexRead read = *next;
        const store::FetchRequestBase request = requestFor(read);
        const std::weak_ptr<FillReadAhead *> self = m_self;
        const quint64 generation = m_generation;
        auto work = foundation::WorkScheduler::shared().schedule<std::optional<store::FetchReadAhead>>(
            foundation::WorkPriority::Near, QString(),
            [coordinator = m_coordinator,
             request](const std::atomic<bool> &cancelled) -> std::optional<store::FetchReadAhead> {
                if (cancelled)
                    return std::nullopt;
                auto rows = store::FetchReadAhead::read(*coordinator, request);
                if (!rows)
                    return std::nullopt;
                return std::move(rows.value());
            },
            [self, generation, read](std::optional<std::optional<store::FetchReadAhead>> rows) {
                if (const auto alive = self.lock())
                    (*alive)->finished(generation, read, rows ? std::move(*rows) : std::nullopt);
            });
        m_onTheirWay.push_back(Pending{read, request, std::move(work)});
    }
}

std::optional<FillReadAhead::Arrived> FillReadAhead::takeArrived()
{
    if (m_arrived.empty())
        return std::nullopt;
    Arrived first = std::move(m_arrived.front());
    m_arrived.erase(m_arrived.begin());
    return first;
}

void FillReadAhead::finished(quint64 generation, const IndexRead &read,
                             std::optional<store::FetchReadAhead> rows)
{
    if (generation != m_generation)
        return;
    const auto pending = std::find_if(m_onTheirWay.begin(), m_onTheirWay.end(),
                                      [&read](const Pending &p) { return p.read == read; });
    std::optional<store::FetchRequestBase> request;
    if (pending != m_onTheirWay.end()) {
        request = std::move(pending->request);
        m_onTheirWay.erase(pending);
    }
    if (rows)
        m_planner.arrived(read, rows->rowCount());
    m_arrived.push_back(Arrived{read, std::move(request), std::move(rows)});
    if (m_arrivedCallback)
        m_arrivedCallback();
}

}  // namespace overlay
