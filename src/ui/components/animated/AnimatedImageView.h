#pragma once

#include "ui/components/animated/GifTiming.h"
#include "ui/components/views/PlainImageView.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

namespace ui {
class DisplayLink;
}

namespace components {

class AnimatedImageView;

// Drives any number of animated image views from one display link at 60 ticks a second, and keeps
// their decoded frames only while all of them together fit the memory budget (in units of 1,000,000
// bytes); beyond it frames are decoded as they are shown. Views hidden or gone take no ticks; the link
// runs only while views are tracked.
class GifAnimationManager {
public:
    explicit GifAnimationManager(qint64 memoryLimit);
    ~GifAnimationManager();
    // The process-wide manager (a budget of 50).
    static GifAnimationManager &standard();

    void attachView(AnimatedImageView *view);
    void detachView(AnimatedImageView *view);
    bool tracksView(const AnimatedImageView *view) const;
    bool mayCacheFrames() const { return m_totalSize <= m_memoryLimit; }
    qint64 totalSize() const { return m_totalSize; }
    bool isTicking() const;
    // One display tick (the link's callback; tests call it directly).
    void tick();

private:
    void adjustMemoryTotal();

    std::unique_ptr<ui::DisplayLink> m_link;
    QList<QPointer<AnimatedImageView>> m_views;
    qint64 m_totalSize = 0;
    qint64 m_memoryLimit = 0;
};

// An image view that plays an animated GIF along its frame plan (see planFrameSequence), endlessly or a
// given number of passes. The file is checked against GifLimits before any frame is decoded; a file
// that has no timing still shows its first picture, one too large shows nothing (see lastError).
class AnimatedImageView : public PlainImageView {
    Q_OBJECT
public:
    explicit AnimatedImageView(QWidget *parent = nullptr);
    ~AnimatedImageView() override;

    // Puts the animation on the view and starts it; loopCount -1 plays for ever.
    bool setAnimatedGif(const QByteArray &bytes, GifAnimationManager &manager, int loopCount = -1,
                        float fidelity = GifFrameFidelity::standard, const GifLimits &limits = {});
    void startAnimatingGif();
    void stopAnimatingGif();
    bool isAnimatingGif() const { return m_animating; }
    std::optional<GifParseError> lastError() const { return m_error; }

    const AnimationPlan &plan() const { return m_plan; }
    qint64 decodedMegabytes() const { return m_decodedMegabytes; }
    qint64 sequencePosition() const { return m_position; }
    qint64 shownFrame() const { return m_shownFrame; }
    qint64 remainingLoops() const { return m_remainingLoops; }
    int cachedFrames() const { return int(m_cache.size()); }
    // Whether it takes part in ticks now: animating, shown and in a window on screen.
    bool isDisplaying() const;

    // The manager's tick: counts it and moves on a slot when the slot's ticks are up.
    void updateOnTick(bool mayCache);

signals:
    void gifDidStart();
    void gifDidLoop();
    void gifDidStop();

private:
    QImage frame(qint64 index, bool mayCache);
    void showSlot(bool mayCache);

    GifAnimationManager *m_manager = nullptr;
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QImageReader> m_reader;
    qint64 m_readerNext = 0;
    AnimationPlan m_plan;
    qint64 m_decodedMegabytes = 0;
    QHash<qint64, QImage> m_cache;
    qint64 m_position = 0;
    qint64 m_tickPhase = 0;
    qint64 m_shownFrame = -1;
    qint64 m_remainingLoops = 0;
    int m_loopCount = -1;
    bool m_animating = false;
    std::optional<GifParseError> m_error;
    friend class GifAnimationManager;
};

}  // namespace components
