/*
 * Polls the sync until it settles, fails or runs out of time, unless the first look already
 * decides the matter. The static rules only turn a status into a decision; SyncWait carries it
 * out. Ticks, the time-out and the Cancel button all end in finish, which lets only the first of
 * them through.
 */
#include "mainwindow/SyncWait.h"

#include "ui/components/alerts/Overlays.h"

#include <QWidget>

namespace mainwindow {

using Case = cloudsync::SyncSummaryStatus::Case;

SyncWaitRules::Start SyncWaitRules::start(const cloudsync::SyncSummaryStatus &summary, bool complete)
{
    switch (summary.value()) {
    case Case::NotStarted:
        return Start::Nothing;
    case Case::NoNetwork:
    case Case::AccountNotAvailable:
        return Start::FailAtOnce;
    case Case::Succeeded:
        if (complete)
            return Start::DoneAtOnce;
        break;
    default:
        break;
    }
    return Start::Wait;
}

SyncWaitRules::Tick SyncWaitRules::tick(const cloudsync::SyncSummaryStatus &summary, bool complete)
{
    switch (summary.value()) {
    case Case::NotStarted:
    case Case::InProgress:
        return Tick::KeepWaiting;
    case Case::Succeeded:
        return complete ? Tick::Done : Tick::KeepWaiting;
    // A status that neither rule names begins a wait in start and, if unchanged, fails here on the
    // first tick.
    default:
        return Tick::Fail;
    }
}

QString SyncWaitRules::errorText(const cloudsync::SyncSummaryStatus &summary)
{
    return QStringLiteral("iCloud error:") + summary.text() + QStringLiteral("\nPlease check iCloud state.");
}

QString SyncWaitRules::timedOutText()
{
    return QStringLiteral("The sync is taking longer than expected. Your changes are kept and go on syncing in the background.");
}

SyncWait *SyncWait::start(QWidget *view, Sources sources, Continuation continuation, bool failAtOnce, Looks looks,
                          std::chrono::milliseconds timeout)
{
    const cloudsync::SyncSummaryStatus summary = sources.summary();
    switch (SyncWaitRules::start(summary, sources.complete())) {
    case SyncWaitRules::Start::Nothing:
        return nullptr;
    case SyncWaitRules::Start::FailAtOnce:
        if (failAtOnce)
            continuation(Outcome::Failed, SyncWaitRules::errorText(summary));
        // With failAtOnce false the continuation is dropped uncalled.
        return nullptr;
    case SyncWaitRules::Start::DoneAtOnce:
        continuation(Outcome::Done, {});
        return nullptr;
    case SyncWaitRules::Start::Wait:
        break;
    }
    // One wait per view: a new one takes the overlay over, and the earlier one ends without a word.
    for (SyncWait *earlier : view->findChildren<SyncWait *>(Qt::FindDirectChildrenOnly)) {
        // deleteLater acts only once control is back in the event loop, so the earlier wait is
        // silenced now: m_finished makes a late cancel return before it could remove the new
        // wait's overlay.
        earlier->m_continuation = nullptr;
        earlier->m_finished = true;
        earlier->m_timer.stop();
        earlier->deleteLater();
    }
    auto *wait = new SyncWait(view, std::move(sources), std::move(continuation), timeout);
    QPointer<SyncWait> guarded(wait);
    components::showGuideOverlay(view, looks.title, looks.message, looks.buttonTitle, [guarded] {
        if (guarded)
            guarded->cancel();
    });
    if (QWidget *overlay = components::findOverlay(view, components::kBusyOverlayTag))
        overlay->setObjectName(QStringLiteral("syncWaitOverlay"));
    return wait;
}

// The view as parent lets start find earlier waits, and destroys the wait with the view, untold.
SyncWait::SyncWait(QWidget *view, Sources sources, Continuation continuation, std::chrono::milliseconds timeout)
    : QObject(view),
      m_view(view),
      m_sources(std::move(sources)),
      m_continuation(std::move(continuation)),
      m_deadline(std::chrono::steady_clock::now() + timeout)
{
    m_timer.setInterval(kTickInterval);
    connect(&m_timer, &QTimer::timeout, this, &SyncWait::tick);
    m_timer.start();
}

void SyncWait::tick()
{
    const cloudsync::SyncSummaryStatus summary = m_sources.summary();
    switch (SyncWaitRules::tick(summary, m_sources.complete())) {
    case SyncWaitRules::Tick::Done:
        finish(Outcome::Done, {});
        return;
    case SyncWaitRules::Tick::Fail:
        finish(Outcome::Failed, SyncWaitRules::errorText(summary));
        return;
    case SyncWaitRules::Tick::KeepWaiting:
        break;
    }
    // Checked after the status, so a sync that settles by the last tick still counts as done. The
    // default 60 s is reached after about 200 ticks of 300 ms.
    if (std::chrono::steady_clock::now() >= m_deadline)
        finish(Outcome::TimedOut, SyncWaitRules::timedOutText());
}

void SyncWait::finish(Outcome outcome, const QString &errorText)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer.stop();
    if (m_view)
        components::removeOverlay(m_view, components::kBusyOverlayTag);
    // Moved to a local and called last, so the continuation may start another wait on the same
    // view: that call still finds this object among the children and clears m_continuation, which
    // no longer holds the running function.
    Continuation continuation = std::move(m_continuation);
    deleteLater();
    if (continuation)
        continuation(outcome, errorText);
}

}  // namespace mainwindow
