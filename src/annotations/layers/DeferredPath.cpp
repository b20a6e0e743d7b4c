#include "annotations/layers/DeferredPath.h"

#include "platform/foundation/WorkScheduler.h"

#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace annotations {

namespace {

// Workers sharing one list: each takes the next path until none is left.
constexpr int kMaxAheadWorkers = 3;
// Fewer paths than this a worker are not worth waking another one for.
constexpr int kPathsPerWorker = 8;

struct AheadList {
    QList<std::shared_ptr<DeferredPath>> paths;
    std::atomic<qsizetype> next{0};
};

// A painter filling a path first converts it into the form its paint engine fills and bounds that by its
// control points; the path keeps both while it stays unchanged. Filling it once beside a scratch image
// here does both on this thread: the engine gives up on a path outside its image right after them.
void preparePainting(const QPainterPath &path, const QRectF &controlPoints)
{
    thread_local QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-controlPoints.right() - 16, -controlPoints.bottom() - 16);
    painter.fillPath(path, Qt::black);
}

}  // namespace

std::optional<QPainterPath> DeferredPath::take()
{
    int state = m_state.load(std::memory_order_acquire);
    if (state == Ready && m_state.compare_exchange_strong(state, Taken, std::memory_order_acquire))
        return std::move(m_built);
    // Waiting: it is ours now. Building: a worker is on it; rather than wait, make it here too.
    if (state == Waiting)
        m_state.compare_exchange_strong(state, Taken, std::memory_order_acquire);
    return m_make();
}

void DeferredPath::buildAhead()
{
    int state = Waiting;
    if (!m_state.compare_exchange_strong(state, Building, std::memory_order_acquire))
        return;
    m_built = m_make();
    // The layer bounds itself by the path's control points when it takes it, and painting looks at them
    // too: the path keeps them once worked out, so they are worked out here rather than on the main thread.
    if (m_built) {
        const QRectF rect = m_built->controlPointRect();
        preparePainting(*m_built, rect);
    }
    m_state.store(Ready, std::memory_order_release);
}

void DeferredPath::cancel()
{
    int state = Waiting;
    m_state.compare_exchange_strong(state, Taken, std::memory_order_relaxed);
}

void buildPathsAhead(QList<std::shared_ptr<DeferredPath>> paths)
{
    if (paths.isEmpty())
        return;
    auto list = std::make_shared<AheadList>();
    list->paths = std::move(paths);
    static const int processors = QThread::idealThreadCount();
    const qsizetype wanted = (list->paths.size() + kPathsPerWorker - 1) / kPathsPerWorker;
    const int workers = int(std::min<qsizetype>(std::clamp(processors - 1, 1, kMaxAheadWorkers), wanted));
    auto build = [list](const std::atomic<bool> &cancelled) {
        while (!cancelled.load()) {
            const qsizetype at = list->next.fetch_add(1);
            if (at >= list->paths.size())
                return;
            list->paths[at]->buildAhead();
        }
    };
    // Waking a sleeping worker costs the waker a system call: the first worker wakes the others, so that
    // the main thread, which goes on building layers meanwhile, pays for one.
    auto &scheduler = foundation::WorkScheduler::shared();
    scheduler.run(
        foundation::WorkPriority::Visible, QString(), [build, workers](const std::atomic<bool> &cancelled) {
            for (int i = 1; i < workers && !cancelled.load(); ++i)
                foundation::WorkScheduler::shared().run(foundation::WorkPriority::Visible, QString(), build);
            build(cancelled);
        });
}

}  // namespace annotations
