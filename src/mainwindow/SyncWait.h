#pragma once

#include "sync/monitors/SyncMonitor.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace mainwindow {

// The decisions of a wait for the sync to settle (plain, so tests drive them without a window).
struct SyncWaitRules {
    enum class Start { Nothing, FailAtOnce, DoneAtOnce, Wait };
    enum class Tick { KeepWaiting, Done, Fail };

    // With the summary read once when a wait starts: not started, nothing at all; no network or no
    // account, the starter's failure branch; succeeded with the sync complete, done at once; else wait.
    static Start start(const cloudsync::SyncSummaryStatus &summary, bool complete);
    // Every 0.3 s: no network or no account, or a broken status, ends the wait with its error text; not
    // started or in progress keeps waiting; succeeded ends it once the sync is complete.
    static Tick tick(const cloudsync::SyncSummaryStatus &summary, bool complete);
    // "iCloud error:" followed directly by the status's text and "\nPlease check iCloud state.".
    static QString errorText(const cloudsync::SyncSummaryStatus &summary);
    static QString timedOutText();
};

// What a wait's overlay says; the button ends the wait as cancelled.
struct SyncWaitLooks {
    QString title = QStringLiteral("Syncing with iCloud...");
    std::optional<QString> message = QStringLiteral("Please do not close the app.");
    QString buttonTitle = QStringLiteral("Cancel");
};

// One wait shown over a window: the overlay "Syncing with iCloud..." with a Cancel button, a 0.3-second
// timer watching the sync, and a time-out, so the overlay never stays for ever. The continuation is told
// once, after the overlay went: done, failed (with the error text), timed out (with its text) or
// cancelled by the user. A later wait over the same view replaces it, and it then ends untold. Main
// thread only.
class SyncWait : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Done, Failed, TimedOut, Cancelled };
    using Continuation = std::function<void(Outcome, const QString &errorText)>;
    struct Sources {
        std::function<cloudsync::SyncSummaryStatus()> summary;
        std::function<bool()> complete;  // the sync settled: both done flags, an empty queue, nothing pending
    };
    using Looks = SyncWaitLooks;

    static constexpr std::chrono::milliseconds kTickInterval{300};
    static constexpr std::chrono::seconds kDefaultTimeout{60};

    // Starts a wait over `view` by the start rules: may call `continuation` at once (done, or failed for
    // no network or account with `failAtOnce` set) or do nothing (not started). Returns the running wait,
    // or null when none runs. The wait deletes itself when it ends.
    static SyncWait *start(QWidget *view, Sources sources, Continuation continuation, bool failAtOnce = true,
                           Looks looks = {}, std::chrono::milliseconds timeout = kDefaultTimeout);

    // Ends the wait as the Cancel button does.
    void cancel() { finish(Outcome::Cancelled, {}); }

private:
    SyncWait(QWidget *view, Sources sources, Continuation continuation, std::chrono::milliseconds timeout);
    void tick();
    void finish(Outcome outcome, const QString &errorText);

    QPointer<QWidget> m_view;
    Sources m_sources;
    Continuation m_continuation;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_finished = false;
};

}  // namespace mainwindow
