/*
 * Plays GIFs on views by counting the ticks of one shared display link. setAnimatedGif reads the
 * timings, plans the slots, shows the first one and attaches the view to its manager. On each tick
 * the manager settles whether frames may be kept and tells the views on show, which move on once
 * their slot's ticks are used up. Frames are decoded in file order on demand, so a cache miss
 * behind the reader costs a fresh pass from the first frame.
 */
#include "ui/components/animated/AnimatedImageView.h"

#include "platform/ui/DisplayLink.h"

#include <algorithm>

namespace components {

namespace {
constexpr qint64 kStandardBudget = 50;
}

GifAnimationManager::GifAnimationManager(qint64 memoryLimit) : m_memoryLimit(memoryLimit)
{
    m_link = std::make_unique<ui::DisplayLink>([this](double) { tick(); });
}

GifAnimationManager::~GifAnimationManager()
{
    for (const auto &view : std::as_const(m_views)) {
        if (view)
            view->m_manager = nullptr;
    }
}

GifAnimationManager &GifAnimationManager::standard()
{
    static GifAnimationManager manager(kStandardBudget);
    return manager;
}

void GifAnimationManager::attachView(AnimatedImageView *view)
{
    if (!view || tracksView(view))
        return;
    m_views.append(view);
    adjustMemoryTotal();
    if (!m_link->isRunning())
        m_link->start();
}

void GifAnimationManager::detachView(AnimatedImageView *view)
{
    m_views.removeIf([view](const QPointer<AnimatedImageView> &tracked) { return !tracked || tracked == view; });
    adjustMemoryTotal();
    if (m_views.isEmpty())
        m_link->stop();
}

bool GifAnimationManager::tracksView(const AnimatedImageView *view) const
{
    return std::any_of(m_views.begin(), m_views.end(), [view](const auto &tracked) { return tracked == view; });
}

bool GifAnimationManager::isTicking() const
{
    return m_link->isRunning();
}

void GifAnimationManager::adjustMemoryTotal()
{
    // Counted afresh, because a view that is gone can no longer say how much to take off.
    m_totalSize = 0;
    for (const auto &view : std::as_const(m_views)) {
        if (view)
            m_totalSize += view->decodedMegabytes();
    }
}

void GifAnimationManager::tick()
{
    // Views that went away leave the list.
    const qsizetype before = m_views.size();
    m_views.removeIf([](const QPointer<AnimatedImageView> &view) { return view.isNull(); });
    if (m_views.size() != before)
        adjustMemoryTotal();
    if (m_views.isEmpty()) {
        m_link->stop();
        return;
    }
    const bool mayCache = mayCacheFrames();
    // Walks a copy: a view that ends its last pass here detaches itself, which changes m_views.
    const auto views = m_views;
    for (const auto &view : views) {
        if (view && view->isDisplaying())
            view->updateOnTick(mayCache);
    }
}

AnimatedImageView::AnimatedImageView(QWidget *parent) : PlainImageView(parent)
{
    setContentMode(ContentMode::ScaleAspectFit);
}

AnimatedImageView::~AnimatedImageView()
{
    if (m_manager)
        m_manager->detachView(this);
}

bool AnimatedImageView::setAnimatedGif(const QByteArray &bytes, GifAnimationManager &manager, int loopCount,
                                       float fidelity, const GifLimits &limits)
{
    // Comes first, while m_manager still names the old manager, so that the view leaves that one's
    // list.
    stopAnimatingGif();
    m_cache.clear();
    // Stays empty if the read fails, which keeps startAnimatingGif from starting.
    m_plan = {};
    m_decodedMegabytes = 0;
    m_error.reset();
    m_reader.reset();
    m_buffer.close();
    m_bytes = bytes;
    m_loopCount = loopCount;
    const GifReadResult read = readGifTimings(bytes, limits);
    m_buffer.setData(m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    if (!read.timings) {
        m_error = read.error;
        // A picture without timing still shows as a still, unless it is too large to decode at all.
        QImage still;
        if (read.error != GifParseError::tooLarge) {
            QImageReader reader(&m_buffer);
            const QSize size = reader.size();
            if (size.isValid() && size.width() <= limits.maxSide && size.height() <= limits.maxSide)
                still = reader.read();
        }
        setImage(still);
        return false;
    }
    m_plan = planFrameSequence(read.timings->delays, fidelity);
    m_decodedMegabytes = estimateDecodedMegabytes(read.timings->size, m_plan.slotCount);
    m_manager = &manager;
    // Matches no frame, so showSlot cannot take the first one for already shown.
    m_shownFrame = -1;
    m_position = 0;
    m_tickPhase = 0;
    showSlot(manager.mayCacheFrames());
    startAnimatingGif();
    return true;
}

void AnimatedImageView::startAnimatingGif()
{
    if (!m_manager || !m_plan.holdsAnimation() || m_animating)
        return;
    m_animating = true;
    // Each start gets the full number of passes, but the position is kept, so a view stopped
    // midway goes on from its slot.
    m_remainingLoops = m_loopCount;
    m_manager->attachView(this);
    emit gifDidStart();
}

void AnimatedImageView::stopAnimatingGif()
{
    if (!m_animating)
        return;
    // Cleared before the signal, so a handler sees the view stopped and can start it again;
    // m_manager is kept for that.
    m_animating = false;
    if (m_manager)
        m_manager->detachView(this);
    emit gifDidStop();
}

bool AnimatedImageView::isDisplaying() const
{
    return m_animating && isVisible() && window() && window()->isVisible();
}

QImage AnimatedImageView::frame(qint64 index, bool mayCache)
{
    if (const auto cached = m_cache.constFind(index); cached != m_cache.constEnd())
        return *cached;
    // GIF frames are read in order: going back starts the reader over.
    if (!m_reader || index < m_readerNext) {
        // With frames 0 to 5 read, asking for 7 decodes 6 and 7, while asking for an uncached 2
        // rewinds and decodes 0, 1 and 2.
        m_buffer.seek(0);
        m_reader = std::make_unique<QImageReader>(&m_buffer);
        m_readerNext = 0;
    }
    QImage image;
    while (m_readerNext <= index) {
        image = m_reader->read();
        if (image.isNull())
            break;
        if (mayCache)
            m_cache.insert(m_readerNext, image);
        ++m_readerNext;
    }
    // Reached only on a miss, so over budget the kept frames go when one that is not among them is
    // wanted.
    if (!mayCache)
        m_cache.clear();
    return image;
}

void AnimatedImageView::showSlot(bool mayCache)
{
    if (m_plan.frameSequence.empty())
        return;
    const qint64 wanted = m_plan.frameSequence[size_t(std::clamp<qint64>(m_position, 0, qint64(m_plan.frameSequence.size()) - 1))];
    if (wanted == m_shownFrame)
        return;
    const QImage image = frame(wanted, mayCache);
    // A failed decode leaves the old picture and number, so the next slot tries again.
    if (!image.isNull()) {
        m_shownFrame = wanted;
        setImage(image);
    }
}

void AnimatedImageView::updateOnTick(bool mayCache)
{
    // With 6 ticks per slot, five calls return here and the sixth moves on.
    if (!m_animating || ++m_tickPhase < m_plan.ticksPerSlot)
        return;
    m_tickPhase = 0;
    ++m_position;
    if (m_position >= qint64(m_plan.frameSequence.size())) {
        m_position = 0;
        // A count of 2 drops to 1 at the first wrap and loops, then to 0 at the second and stops;
        // -1 is never lowered, so it plays on.
        if (m_remainingLoops > 0)
            --m_remainingLoops;
        if (m_remainingLoops == 0) {
            // The last pass ended on its last frame.
            m_position = qint64(m_plan.frameSequence.size()) - 1;
            stopAnimatingGif();
            return;
        }
        emit gifDidLoop();
    }
    showSlot(mayCache);
}

}  // namespace components
