/*
 * Collects timestamped marks and prints how long after a trip's start each step was reached. Marks
 * come in two ways, through a Qt message handler for this process and by parsing another program's
 * captured output, and both end in take, which appends to one shared list under a mutex.
 * printTimeline works on a copy of that list, so everything to be counted has to be gathered
 * before it is called.
 */
#include "Timeline.h"

#include "Timing.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace syncbench {

namespace {

constexpr const char *kCategory = "inkwarden.sync.timeline";

struct Mark {
    QByteArray step;
    qint64 at = 0;
};

// The benchmark's one collector: marks arrive on any of the program's threads.
struct Collector {
    // Guards marks alone. previous and enabled are set without it in enableTimeline, which main
    // calls before it starts the service or opens a client.
    std::mutex mutex;
    std::vector<Mark> marks;
    QtMessageHandler previous = nullptr;
    bool enabled = false;
};

Collector &collector()
{
    static Collector instance;
    return instance;
}

void take(const QString &line)
{
    // Exactly two words are accepted, a step and a whole number: "saved 1200" is kept, "saved 12
    // x" and "saved soon" are dropped, as ok stays false.
    const QStringList parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    const qint64 at = parts.size() == 2 ? parts[1].toLongLong(&ok) : 0;
    if (!ok)
        return;
    std::lock_guard lock(collector().mutex);
    collector().marks.push_back({parts[0].toUtf8(), at});
}

// Marks are swallowed here, so they don't clutter the log; other messages go on to the handler
// that was installed before.
void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, kCategory) == 0) {
        take(message);
        return;
    }
    if (collector().previous)
        collector().previous(type, context, message);
}

}  // namespace

void enableTimeline()
{
    // Programs started later read the rule from the environment when they start. This process is
    // already running, so it needs setFilterRules as well. Call this once: a second call would
    // make handler its own predecessor, and it would then call itself without end.
    const QByteArray rules = QByteArray(kCategory) + ".debug=true";
    qputenv("QT_LOGGING_RULES", rules);
    QLoggingCategory::setFilterRules(QString::fromLatin1(rules));
    collector().enabled = true;
    collector().previous = qInstallMessageHandler(handler);
}

bool timelineEnabled() { return collector().enabled; }

void takeTimelineText(const QString &output)
{
    static const QRegularExpression line(QStringLiteral("^%1: (.*)$").arg(QLatin1String(kCategory)), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(output); it.hasNext();)
        take(it.next().captured(1));
}

void printTimeline(const std::vector<Trip> &trips)
{
    std::vector<Mark> marks;
    {
        std::lock_guard lock(collector().mutex);
        marks = collector().marks;
    }
    // With the marks in order of time, try_emplace below keeps a step's earliest mark and ignores
    // repeats.
    std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) { return a.at < b.at; });
    auto firstMarks = [&marks](const Trip &trip) {
        std::map<QByteArray, qint64> first;
        for (const Mark &mark : marks) {
            // Times are in nanoseconds, so a trip from 5,000,000 to 9,000,000 takes marks up to
            // 10,000,000.
            if (mark.at < trip.start || mark.at > trip.end + 1'000'000)
                continue;
            first.try_emplace(mark.step, mark.at);
        }
        return first;
    };
    // A trip that lacks a step adds nothing for it, so the printed n can be lower than the number
    // of trips.
    std::map<QByteArray, std::vector<double>> sinceStart;
    for (const Trip &trip : trips)
        for (const auto &[step, at] : firstMarks(trip))
            sinceStart[step].push_back(double(at - trip.start) / 1e6);
    std::vector<std::pair<double, QByteArray>> order;
    for (const auto &[step, times] : sinceStart)
        order.emplace_back(benchtiming::median(times), step);
    std::sort(order.begin(), order.end());
    for (const auto &[median, step] : order) {
        const std::vector<double> &times = sinceStart[step];
        std::printf("timeline %-20s median=%.3fms p95=%.3fms n=%zu\n", step.constData(), median,
                    benchtiming::percentile(times, 0.95), times.size());
    }
    // The slowest trip step by step: where a stall was.
    const auto slowest = std::max_element(trips.begin(), trips.end(), [](const Trip &a, const Trip &b) {
        return a.end - a.start < b.end - b.start;
    });
    // Without trips, max_element returns the end, which must not be dereferenced.
    if (slowest != trips.end()) {
        // The map is ordered by step name; putting the time first in the pair sorts the steps as
        // they happened.
        std::vector<std::pair<qint64, QByteArray>> steps;
        for (const auto &[step, at] : firstMarks(*slowest))
            steps.emplace_back(at, step);
        std::sort(steps.begin(), steps.end());
        std::printf("timeline slowest trip: %.3fms\n", double(slowest->end - slowest->start) / 1e6);
        for (const auto &[at, step] : steps)
            std::printf("timeline   %-20s at=%.3fms\n", step.constData(), double(at - slowest->start) / 1e6);
    }
    std::fflush(stdout);
}

}  // namespace syncbench
