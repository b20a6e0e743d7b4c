/*
 * Raises real signals in the test process and checks that a TerminationSignals instance turns them
 * into terminationRequested emissions delivered by the event loop. The tests collect the numbers
 * in a list and pump events through waitFor, since nothing else runs the loop here. An instance
 * must be alive while a signal is raised, or the signal goes to whatever handler was there before.
 */
#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>

using app::TerminationSignals;

namespace {

// Runs the event loop until `received` has `count` entries or a second has passed.
void waitFor(const QList<int> &received, qsizetype count)
{
    QElapsedTimer timer;
    timer.start();
    while (received.size() < count && timer.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Shared with a signal handler, which may portably write only to this kind of integer; volatile
// makes the test read the current value.
volatile std::sig_atomic_t previousHandlerCalls = 0;
extern "C" void countingHandler(int)
{
    previousHandlerCalls = previousHandlerCalls + 1;
}

}  // namespace

TEST(TerminationSignals, EachSignalArrivesInTheEventLoopInsteadOfEndingTheProcess)
{
    TerminationSignals catcher;
    QList<int> received;
    QObject::connect(&catcher, &TerminationSignals::terminationRequested,
                     [&received](int number) { received.append(number); });

    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ASSERT_EQ(std::raise(number), 0);
    // raise returns after the handler has run, so an empty list here shows that the handler itself
    // emitted nothing.
    EXPECT_TRUE(received.isEmpty()) << "reported inside the signal handler";
    waitFor(received, 3);
    EXPECT_EQ(received, (QList<int>{SIGTERM, SIGINT, SIGHUP}));
}

TEST(TerminationSignals, ASignalRaisedBeforeTheLoopRunsIsReportedOnceItDoes)
{
    TerminationSignals catcher;
    ASSERT_EQ(std::raise(SIGTERM), 0);
    QList<int> received;
    QObject::connect(&catcher, &TerminationSignals::terminationRequested,
                     [&received](int number) { received.append(number); });
    waitFor(received, 1);
    EXPECT_EQ(received, QList<int>{SIGTERM});
}

TEST(TerminationSignals, GivesThePreviousHandlersBackWhenDestroyed)
{
    struct sigaction counting {};
    counting.sa_handler = countingHandler;
    sigemptyset(&counting.sa_mask);
    struct sigaction original {};
    // Installed before the catcher exists, so the catcher has a known handler to give back.
    ASSERT_EQ(::sigaction(SIGHUP, &counting, &original), 0);

    {
        TerminationSignals catcher;
    }
    previousHandlerCalls = 0;
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_EQ(previousHandlerCalls, 1);

    // A second instance may be made once the first is gone.
    {
        TerminationSignals again;
        QList<int> received;
        QObject::connect(&again, &TerminationSignals::terminationRequested,
                         [&received](int number) { received.append(number); });
        ASSERT_EQ(std::raise(SIGHUP), 0);
        waitFor(received, 1);
        EXPECT_EQ(received, QList<int>{SIGHUP});
        // Still 1: the second instance took this SIGHUP and did not pass it on to the counting
        // handler.
        EXPECT_EQ(previousHandlerCalls, 1);
    }
    ::sigaction(SIGHUP, &original, nullptr);
}

TEST(TerminationSignals, NamesTheSignals)
{
    EXPECT_EQ(TerminationSignals::signalName(SIGTERM), QStringLiteral("SIGTERM"));
    EXPECT_EQ(TerminationSignals::signalName(SIGINT), QStringLiteral("SIGINT"));
    EXPECT_EQ(TerminationSignals::signalName(SIGHUP), QStringLiteral("SIGHUP"));
    EXPECT_EQ(TerminationSignals::signalName(SIGUSR1), QStringLiteral("signal %1").arg(SIGUSR1));
}
