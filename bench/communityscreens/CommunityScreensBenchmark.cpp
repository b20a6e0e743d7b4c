// scripts/bench communityscreens: the community pane against a seeded local record service (SQLite).
// Seeds 1,000 users with 10 notes each (10,000 notes; `--quick`: 100 users, 1,000 notes), then 30
// newer notes whose page is a real PDF, so the feed's first rows carry pictures. Prints:
//   feed_scroll       the pane at 1920×1080 scrolled through its rows with their page pictures, 60 px
//                     a frame, down and up twice: the time of each frame (the scroll applied and the
//                     view painted), "feed_scroll: median=… p95=…" (goal: p95 ≤ 8 ms)
//   search_keystroke  words typed into the search field key by key: from each key to the lists shown
//                     for that text, p95 | the same queries of each text sent straight to the service,
//                     at once over three kept-alive connections, p95 (goal: ratio ≤ 1.5)
#include "CommunitySeeder.h"
#include "ServiceHarness.h"
#include "Timing.h"

#include "community/CommunityQueries.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunitySearch.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "community/screens/SocialSearchViewController.h"
#include "platform/cloud/RecordCoding.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/OperationQueue.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QThread>
#include <QUuid>

#include <cstdio>
#include <thread>

using community::screens::SocialMainViewController;
using namespace communitytest;

namespace {

// Tests `done` between slices of event processing, so that work queued for this thread can run
// while the caller waits. A condition that already holds returns true without processing an event.
// With a time limit processEvents does not sleep when nothing is pending, so the loop spins and
// adds little delay to what a caller is timing. False means the limit passed first.
bool waitFor(const std::function<bool()> &done, double seconds = 60)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Draws a single A5 page in memory: a coloured band over the top third and the note's number in
// the middle third. The hue steps by 37 degrees, so number 9 gives 333 and number 10 wraps from
// 370 to 10; as 37 and 360 share no factor, the 30 numbers used get 30 different hues.
QByteArray pagePdf(int number)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter and then the writer, which completes the PDF in the
        // buffer. Reading the buffer before that would give an unfinished document.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A5));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 3), QColor::fromHsv((number * 37) % 360, 160, 200));
        painter.setFont(QFont(QStringLiteral("Sans"), 28));
        painter.drawText(QRect(0, writer.height() / 3, writer.width(), writer.height() / 3), Qt::AlignCenter,
                         QStringLiteral("Page of note %1").arg(number));
    }
    return buffer.data();
}

// The body the client's query operation sends for a query.
QByteArray queryBody(const cloud::Query &query, int resultsLimit)
{
    QJsonArray filters;
    for (const cloud::Query::Filter &filter : query.filters)
        filters.append(QJsonObject{{QStringLiteral("fieldName"), filter.fieldName},
                                   {QStringLiteral("comparator"), filter.comparator},
                                   {QStringLiteral("value"), cloud::valueToJson(filter.value)}});
    QJsonArray sort;
    for (const cloud::Query::Sort &order : query.sort)
        sort.append(QJsonObject{{QStringLiteral("fieldName"), order.fieldName}, {QStringLiteral("ascending"), order.ascending}});
    QJsonObject body{{QStringLiteral("zoneID"), cloud::zoneIDToJson(query.zoneID)}, {QStringLiteral("recordType"), query.recordType},
                     {QStringLiteral("resultsLimit"), resultsLimit}};
    // An empty filter or sort list is left out of the body altogether, not sent as an empty array.
    if (!filters.isEmpty())
        body.insert(QStringLiteral("filters"), filters);
    if (!sort.isEmpty())
        body.insert(QStringLiteral("sort"), sort);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The queries the search sends for a text, as CommunitySearch makes them.
QList<QByteArray> searchBodies(const QString &text)
{
    // For "#rings" the note and user queries keep the "#", while the tag query gets "rings". A
    // lone "#" leaves no tag, so two bodies are returned instead of three. Three is the upper
    // bound, which benchSearchKeystroke relies on for its array of connections.
    const QString term = text.trimmed();
    const QString tag = term.startsWith(u'#') ? term.mid(1) : term;
    const int limit = community::screens::CommunitySearch::kResultsLimit;
    QList<QByteArray> bodies{queryBody(community::queries::notesNamed(term), limit),
                             queryBody(community::queries::usersNamed(term.toLower()), limit)};
    if (!tag.isEmpty())
        bodies.append(queryBody(community::queries::tagsNamed(tag), limit));
    return bodies;
}

// Loads the feed until its rows are complete and only then times frames, so the initial fill stays
// out of the figures. Four passes alternate down and up, and the times of all passes go into one
// list.
void benchFeedScroll(SocialMainViewController &screen)
{
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    community::screens::CommunityFeed &feed = screen.feed();
    // The first 30 rows (the notes with pictures) in, each complete.
    auto complete = [&] {
        // A running fetch counts as not complete even with 30 rows present, as its answer could
        // still add rows that are not.
        if (feed.notes().size() < 30 || feed.isFetching())
            return false;
        for (const auto &note : feed.notes())
            if (!note.isComplete())
                return false;
        return true;
    };
    // The wait itself asks for further pages, one at a time: a new page is requested when no fetch
    // is running and fewer than 30 rows are in. After that it just waits for the rows to complete.
    if (!waitFor([&] {
            if (!feed.isFetching() && feed.notes().size() < 30)
                feed.loadNextPage();
            return complete();
        })) {
        std::printf("feed_scroll: the feed did not fill (%d rows)\n", int(feed.notes().size()));
        return;
    }
    int pictures = 0;
    for (const auto &note : feed.notes())
        pictures += note.firstPageThumbnail.isNull() ? 0 : 1;
    QScrollBar *bar = screen.noteView()->verticalScrollBar();
    QWidget *viewport = screen.noteView()->viewport();
    std::vector<double> frames;
    for (int pass = 0; pass < 4; ++pass) {
        const bool down = pass % 2 == 0;
        // Read anew on each pass, because rows that arrive during scrolling can lengthen the
        // range. The cap is 16,000 px: steps 0 to 266 then give 267 frames, going down from 0 to
        // 15,960 and up from 16,000 to 40.
        const int end = std::min(bar->maximum(), 40 * 400);
        for (int step = 0; step * 60 <= end; ++step) {
            const int value = down ? step * 60 : end - step * 60;
            frames.push_back(benchtiming::millis([&] {
                // repaint() paints before it returns, so the painting falls inside the clock;
                // update() would merely queue it for later.
                bar->setValue(value);
                viewport->repaint();
            }));
            // Answers of pages asked near the end arrive between frames, as they would.
            QCoreApplication::processEvents();
        }
    }
    std::printf("feed_scroll: median=%.2fms p95=%.2fms (%d frames over %d rows, %d with pictures; goal p95 <= 8 ms)\n",
                benchtiming::median(frames), benchtiming::percentile(frames, 0.95), int(frames.size()), screen.noteView()->rowCount(),
                pictures);
}

// Types each word key by key and, after each key, sends the same text's queries directly, so both
// lists get one sample per keystroke under like conditions. The six words have 44 characters; with
// the first of three rounds dropped, 88 samples remain on each side.
void benchSearchKeystroke(SocialMainViewController &screen, quint16 port, const QString &token)
{
    screen.showList(SocialMainViewController::NoteDisplayState::search);
    QLineEdit *field = screen.searchView()->searchBar();
    community::screens::CommunitySearch &search = screen.search();
    const QStringList words{QStringLiteral("writer42"), QStringLiteral("notebook"), QStringLiteral("#rings"),
                            QStringLiteral("writer7"),  QStringLiteral("illustrator"), QStringLiteral("page")};
    std::vector<double> ours;
    std::vector<double> ref;
    // One connection for each query a text can produce. A connection is used by one thread at a
    // time, since all the senders are joined before the next key is typed.
    rsharness::HttpClient direct[3] = {rsharness::HttpClient(port), rsharness::HttpClient(port), rsharness::HttpClient(port)};
    for (int round = 0; round < 3; ++round) {
        for (const QString &word : words) {
            field->clear();
            // Lets the search finish after the field is cleared, so that leftover work is not
            // charged to the next word's first key.
            waitFor([&] { return !search.isSearching(); });
            QString typed;
            for (const QChar c : word) {
                typed += c;
                const double ms = benchtiming::millis([&] {
                    // The field takes the character from the event's text, so the key code can
                    // stay 0. sendEvent delivers the press directly, inside the clock.
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(field, &press);
                    // Both conditions are needed: the text can match while its answers are still
                    // on their way, and an idle search may still be showing the previous text.
                    waitFor([&] { return search.searchText() == typed && !search.isSearching(); });
                });
                if (round > 0)  // the first round warms both up
                    ours.push_back(ms);
                // The bodies are built before the clock starts, so the reference pays for the
                // threads, the requests and the answers but not for making the JSON.
                const QList<QByteArray> bodies = searchBodies(typed);
                const double direct_ms = benchtiming::millis([&] {
                    std::vector<std::thread> senders;
                    // `i` is captured by value because the loop changes it while earlier threads
                    // may still be running.
                    for (int i = 0; i < bodies.size(); ++i)
                        senders.emplace_back([&, i] { direct[i].request("POST", QStringLiteral("/v1/public/records/query"), bodies[i], token); });
                    for (auto &sender : senders)
                        sender.join();
                });
                if (round > 0)
                    ref.push_back(direct_ms);
            }
        }
    }
    // The ratio divides one p95 by the other; it is not a percentile of per-key ratios, and the
    // two may come from different keystrokes.
    const double oursP95 = benchtiming::percentile(ours, 0.95);
    const double refP95 = benchtiming::percentile(ref, 0.95);
    std::printf("search_keystroke: ours=%.2fms ref=%.2fms ratio=%.2f (p95 of %d keystrokes; goal ratio <= 1.5)\n", oursP95, refP95,
                oursP95 / refP95, int(ours.size()));
}

}  // namespace

// Starts the service, seeds it, then shows the screen and runs both benchmarks on it in turn. A
// service that does not start or seeding that falls short ends the program with 1 before anything
// is measured.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    QTemporaryDir folder;
    rsharness::ServiceProcess service(rsharness::EngineKind::Sqlite, folder.path(), QString(), {QStringLiteral("--rate-limit"), QStringLiteral("1000000")});
    if (!service.start()) {
        std::printf("communityscreens: the record service did not start: %s\n", qPrintable(service.output()));
        return 1;
    }
    CommunitySeeder seeder(service.port());
    QElapsedTimer seeding;
    seeding.start();
    const int users = quick ? 100 : 1000;
    const QList<SeededUser> seeded = seeder.seed(QStringLiteral("writer"), users, 10);
    auto illustrator = seeder.makeUser(QStringLiteral("illustrator"));
    auto viewer = seeder.makeUser(QStringLiteral("viewer"));
    if (seeded.size() != users || !illustrator || !viewer) {
        std::printf("communityscreens: seeding stopped after %d users\n", int(seeded.size()));
        return 1;
    }
    // Published after the bulk of the notes, so these lead the latest list; the count must match
    // the 30 rows benchFeedScroll waits for. Their text contains "Page" and "#rings", two of the
    // words typed in the search benchmark.
    for (int i = 0; i < 30; ++i) {
        const QString note = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (!seeder.publishNote(*illustrator, note, 1, 0, QStringLiteral("Page %1 #rings").arg(i), pagePdf(i))) {
            std::printf("communityscreens: publishing a note with a page failed\n");
            return 1;
        }
    }
    // The two extra users are the illustrator and the viewer: a full run reports 1,002 users and
    // 10,030 notes.
    std::printf("communityscreens: seeded %d users and %d notes in %.1f s\n", users + 2, users * 10 + 30, double(seeding.elapsed()) / 1000);

    auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
    endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port())));
    endpoint->setSendingAllowed(true);
    // The screen uses the viewer's session, and the direct queries are given the same token, so
    // both sides ask as the same user.
    endpoint->setSessionToken(viewer->token);
    auto transport = std::make_shared<cloud::ServiceTransport>(endpoint);
    foundation::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(4);
    {
        SocialMainViewController screen(transport, queue);
        screen.resize(1920, 1080);
        screen.show();
        benchFeedScroll(screen);
        benchSearchKeystroke(screen, service.port(), viewer->token);
        // Cancelling first keeps the wait short. Events are then processed once more while the
        // screen still exists, so that what the finished operations posted is handled before the
        // block destroys it.
        queue.cancelAllOperations();
        queue.waitUntilAllOperationsAreFinished();
        QCoreApplication::processEvents();
    }
    return 0;
}
