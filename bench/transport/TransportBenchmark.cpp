// scripts/bench transport: the record service client's cost per request (see README.md). Prints
// "NAME: ours=… ref=… ratio=…".
#include "ServiceHarness.h"
#include "Timing.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

const QString kPath = QStringLiteral("/v1/accounts/current");

// User and system time of all threads of this process, in milliseconds: 1 s and 500,000 µs give
// 1,500. The service is a process of its own and is not included.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
           (double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

struct Figures {
    std::vector<double> times;
    double cpuPerRequest = 0;
};

// Runs `once` (which must fail loudly on a wrong answer) `warmUp` times untimed, then `count` times.
template <typename F> Figures measure(int warmUp, int count, F &&once)
{
    // Keeps one-time costs, such as a first connection, out of the times and out of the CPU
    // figure, whose starting value is read only afterwards.
    for (int i = 0; i < warmUp; ++i)
        once();
    Figures figures;
    figures.times.reserve(size_t(count));
    const double cpuBefore = processCpuMs();
    for (int i = 0; i < count; ++i)
        figures.times.push_back(benchtiming::millis(once));
    // An average over the whole loop, since a single request may use too little CPU to measure;
    // count must be above zero.
    figures.cpuPerRequest = (processCpuMs() - cpuBefore) / count;
    return figures;
}

void line(const char *name, double ours, double ref, const char *unit)
{
    std::printf("%s: ours=%.3f%s ref=%.3f%s ratio=%.2f\n", name, ours, unit, ref, unit, ours / ref);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = app.arguments().contains(QStringLiteral("--quick")) ? 200 : 2000;
    QTemporaryDir data;
    // Unlimited: the figure is the client's, not the service's limit on one account.
    rsharness::ServiceProcess service(rsharness::EngineKind::Sqlite, data.path(), {}, {QStringLiteral("--rate-limit"), QStringLiteral("1000000")});
    if (!service.start()) {
        std::fprintf(stderr, "the service did not start: %s\n", qPrintable(service.output()));
        return 1;
    }
    rsharness::HttpClient http(service.port());
    // Both clients use this one session, so the service does the same work for either.
    const QString token = rsharness::signUp(http, QStringLiteral("transportbench"));
    if (token.isEmpty()) {
        std::fprintf(stderr, "sign-up failed\n");
        return 1;
    }

    auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
    endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port())));
    endpoint->setSessionToken(token);
    endpoint->setSendingAllowed(true);
    cloud::ServiceTransport transport(endpoint);
    std::mutex mutex;
    std::condition_variable answered;
    const Figures ours = measure(50, count, [&] {
        // The callback writes to these locals by reference, which holds because the function does
        // not return before done is set.
        bool done = false;
        bool failed = false;
        (void)transport.get(kPath, [&](cloud::ServiceTransport::Reply reply) {
            std::lock_guard lock(mutex);
            failed = reply.error.has_value();
            done = true;
            answered.notify_one();
        });
        // Locked only after get() has returned, so a callback run from within get() could take the
        // mutex too.
        std::unique_lock lock(mutex);
        // The condition is checked before sleeping, so an answer that came before the wait is not
        // missed.
        answered.wait(lock, [&] { return done; });
        if (failed) {
            std::fprintf(stderr, "a request through the transport failed\n");
            // Ends the program, as a failed request would otherwise count as a fast one.
            std::exit(1);
        }
    });
    // The reference makes the same request through the harness's plain client, again one at a
    // time, and accepts only status 200.
    const Figures ref = measure(50, count, [&] {
        if (http.request("GET", kPath, {}, token).status != 200) {
            std::fprintf(stderr, "a request of the reference failed\n");
            std::exit(1);
        }
    });
    line("empty_round_trip_p50", benchtiming::median(ours.times), benchtiming::median(ref.times), "ms");
    line("empty_round_trip_p95", benchtiming::percentile(ours.times, 0.95), benchtiming::percentile(ref.times, 0.95), "ms");
    line("empty_round_trip_cpu", ours.cpuPerRequest, ref.cpuPerRequest, "ms");
    return 0;
}
