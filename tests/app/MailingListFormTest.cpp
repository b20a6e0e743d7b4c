/*
 * Tests posting mailing list forms over HTTP, from the encoding of single values up to the helper
 * that reads its settings from the user defaults. A small local server records each request and
 * answers as the test decides, so both the bytes sent and the outcome reported can be checked.
 * Client, server and completions run on the event loop of the test thread; waitUntil() keeps that
 * loop turning and has to be used wherever a test waits for a result.
 */
#include "app/MailingListForm.h"

#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

// Runs the event loop in slices of about 5 ms until the condition holds or the time is up.
// Sleeping instead would stall the server and the completions, which need this thread's loop. The
// condition is tested before the clock, so one that already holds succeeds at once. With a
// condition that is never true it serves as a pause that still handles events.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.hasExpired(timeoutMs)) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// One request as it came over the wire: the target is kept undecoded and the body is exactly
// Content-Length bytes long.
struct RecordedRequest {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

struct CannedResponse {
    int status = 200;
    QByteArray body;
};

// An HTTP/1.1 server on 127.0.0.1 that records each request and answers it with the response the
// responder picks for it; no response leaves the request hanging.
class CannedHttpServer {
public:
    using Responder = std::function<std::optional<CannedResponse>(const RecordedRequest &)>;

    // Port 0 lets the system pick a free port, so parallel runs do not collide; address() has to
    // be asked for it afterwards. The connection handler captures this, so the server must stay
    // where it was built.
    explicit CannedHttpServer(Responder responder) : m_responder(std::move(responder))
    {
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    bool listening() const { return m_listening; }
    // The base path is appended as it stands, so a test can choose whether it ends in a slash.
    QString address(const char *basePath = "/api") const
    {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(m_server.serverPort())
            .arg(QLatin1String(basePath));
    }
    quint16 port() const { return m_server.serverPort(); }
    const QList<RecordedRequest> &requests() const { return m_requests; }

private:
    // Takes all connections that are waiting, since several may have queued up by the time the
    // signal is handled.
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // A request may arrive in several pieces, so each connection collects its bytes in a
            // buffer of its own. The readyRead handler shares ownership, which keeps the buffer
            // alive as long as the connection's handler.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                tryAnswer(socket, *buffer);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // Called after each piece with everything received so far. While the headers or the body are
    // incomplete it returns and leaves the buffer untouched, so the next call parses again from
    // the start.
    void tryAnswer(QTcpSocket *socket, QByteArray &buffer)
    {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        RecordedRequest request;
        // Splitting at the line feed leaves a carriage return at the end of each line; trimming
        // removes it.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splits at the first colon only, so a value such as a host with a port keeps its own
            // colon. Lines without a name in front of the colon are skipped.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) {
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
            }
        }
        // Without a Content-Length header the body counts as empty.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line that ends the headers. With headerEnd at 100 and a length of 9,
        // the request is complete at 113 bytes.
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        request.body = buffer.mid(headerEnd + 4, length);
        // Emptied so that bytes arriving later on this connection do not record the same request
        // again.
        buffer.clear();
        // Recorded before the responder is asked, so a request left without an answer still shows
        // up in requests().
        m_requests.append(request);
        const std::optional<CannedResponse> response = m_responder(request);
        // The socket stays open here, which leaves the client waiting until it gives up or
        // cancels.
        if (!response) {
            return;
        }
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response->status) + " Canned\r\n";
        reply += "Content-Type: text/plain\r\nConnection: close\r\n";
        reply += "Content-Length: " + QByteArray::number(response->body.size()) + "\r\n\r\n";
        reply += response->body;
        // disconnectFromHost() closes only after the pending bytes are written, so the reply is
        // not cut short. Closing matches the header sent above: one request for each connection.
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    bool m_listening = false;
    Responder m_responder;
    QList<RecordedRequest> m_requests;
};

// The outcome of one post, filled when its completion runs.
struct Outcome {
    // Counted rather than flagged, so that a completion running twice is noticed.
    int calls = 0;
    FormPostOutcome last;
    // The returned function points back at this object, so the outcome must stay in place until
    // the post has completed.
    FormPostCompletion completion()
    {
        return [this](const FormPostOutcome &outcome) {
            ++calls;
            last = outcome;
        };
    }
};

// Sets the address alone; the other settings keep their defaults because post() gets its fields
// from the caller.
MailingListSettings settingsFor(const QString &baseAddress)
{
    MailingListSettings settings;
    settings.baseAddress = baseAddress;
    return settings;
}

TEST(PercentEncodedFormText, LeavesOnlyUnreservedCharactersAsTheyAre)
{
    // Text is encoded byte by byte from its UTF-8 form, so the euro sign becomes three groups,
    // %E2%82%AC. A space becomes %20, not a plus sign, and a real plus sign becomes %2B.
    const std::pair<const char *, const char *> cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a+b&c", "a%2Bb%26c"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {" \"<>\\^`{|}", "%20%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"\t\r\n", "%09%0D%0A"},
        {"\xc3\xbc", "%C3%BC"},
        {"\xe2\x82\xac", "%E2%82%AC"},
        {"\xf0\x9f\x98\x80", "%F0%9F%98%80"},
        {"", ""},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(percentEncodedFormText(QString::fromUtf8(text)), QByteArray(expected));
    }
}

TEST(FormUrlEncodedBody, KeepsTheFieldOrderAndWritesValuesAsText)
{
    // Names are encoded like values, so "e mail" turns into e%20mail. The shifted number is
    // 1099511627776, too large for 32 bits, and an empty value still keeps its name and equals
    // sign.
    const FormFields fields{{QStringLiteral("list"), QStringLiteral("L1")},
                            {QStringLiteral("e mail"), QStringLiteral("a+b@example.org")},
                            {QStringLiteral("boolean"), true},
                            {QStringLiteral("off"), false},
                            {QStringLiteral("count"), 42},
                            {QStringLiteral("big"), qint64(1) << 40},
                            {QStringLiteral("ratio"), 2.5},
                            {QStringLiteral("empty"), QString()}};
    EXPECT_EQ(
        formUrlEncodedBody(fields),
        QByteArray("list=L1&e%20mail=a%2Bb%40example.org&boolean=true&off=false&count=42&big=1099511627776"
                   "&ratio=2.5&empty="));
    EXPECT_EQ(formUrlEncodedBody({}), QByteArray());
}

TEST(IsValidFormPath, AcceptsOneSegmentOnly)
{
    // Dots are fine inside a segment; just the segments "." and ".." are special.
    for (const char *path : {"subscribe", "unsubscribe", "v1.subscribe", "a-b_c~d"}) {
        EXPECT_TRUE(isValidFormPath(QString::fromLatin1(path))) << path;
    }
    // Each of these would change where the request goes: by climbing up, adding a segment, or
    // starting a query or fragment. "%2e%2e" is the encoded form of ".." and has to be refused as
    // well.
    for (const char *path : {"", ".", "..", "../admin", "a/b", "/subscribe", "subscribe?x=1", "sub scribe",
                             "subscribe#x", "%2e%2e", "http://evil.org/"}) {
        EXPECT_FALSE(isValidFormPath(QString::fromLatin1(path))) << path;
    }
}

TEST(MailingListForm, PostsTheFormToTheBaseAddressAndPath)
{
    CannedHttpServer server([](const RecordedRequest &) { return CannedResponse{200, "1"}; });
    ASSERT_TRUE(server.listening());
    // The base ends in a slash here, and the target expected below still has a single one between
    // base and path.
    MailingListForm form(settingsFor(server.address("/api/")));
    Outcome outcome;
    const FormFields fields{{QStringLiteral("list"), QStringLiteral("Lx7")},
                            {QStringLiteral("api_key"), QStringLiteral("k+y/=")},
                            {QStringLiteral("email"), QString::fromUtf8("j\xc3\xb6rg+news@example.org")},
                            {QStringLiteral("boolean"), QStringLiteral("true")}};
    form.post(QStringLiteral("subscribe"), fields, outcome.completion());
    // Holds as soon as post() returns, before the event loop has run.
    EXPECT_TRUE(form.isPosting());
    ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }));

    EXPECT_TRUE(outcome.last.succeeded);
    EXPECT_EQ(outcome.last.text, QStringLiteral("1"));
    EXPECT_FALSE(form.isPosting());
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/subscribe");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    // The plus, slash and equals signs of the key and the plus in the address must arrive encoded,
    // or a form decoder would read them as a space or as separators.
    EXPECT_EQ(request.body, "list=Lx7&api_key=k%2By%2F%3D&email=j%C3%B6rg%2Bnews%40example.org&boolean=true");
    EXPECT_EQ(outcome.calls, 1);
}

// One canned reply and whether the post should count as successful.
struct StatusCase {
    int status;
    QByteArray body;
    bool succeeded;
};

TEST(MailingListForm, OnlyATwoHundredReplyWithTextSucceeds)
{
    // Success depends on a status in the two hundreds and a body that is valid UTF-8, not on what
    // the body says: an empty 200 succeeds, while a 400 with "1" fails. The literal of the fourth
    // case is split because its last letter is a hex digit and would otherwise be read into the
    // escape before it.
    const StatusCase cases[] = {
        {200, "1", true},
        {201, "Already subscribed.", true},
        {200, "", true},
        {200,
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         true},
        {400, "1", false},
        {404, "Email does not exist.", false},
        {500, "1", false},
        {200, "\xff\xfe\x00", false},
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE((QByteArray::number(c.status) + " " + c.body.toHex()).toStdString());
        // A new server and form for each case, so nothing carries over from the reply before.
        CannedHttpServer server([&](const RecordedRequest &) { return CannedResponse{c.status, c.body}; });
        ASSERT_TRUE(server.listening());
        MailingListForm form(settingsFor(server.address()));
        Outcome outcome;
        form.post(QStringLiteral("subscribe"), {{QStringLiteral("email"), QStringLiteral("a@b.c")}},
                  outcome.completion());
        ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }));
        EXPECT_EQ(outcome.last.succeeded, c.succeeded);
        if (c.succeeded) {
            EXPECT_EQ(outcome.last.text.toUtf8(), c.body);
        } else {
            EXPECT_FALSE(outcome.last.text.isEmpty());
            // On failure the text is a message of the form's own, not the body the server sent.
            EXPECT_NE(outcome.last.text.toUtf8(), c.body);
            // The failing case with status 200 is the undecodable body, where the status would
            // explain nothing.
            if (c.status != 200) {
                EXPECT_TRUE(outcome.last.text.contains(QString::number(c.status)))
                    << outcome.last.text.toStdString();
            }
        }
        // Gives a second completion 20 ms to appear before the count is checked.
        waitUntil([] { return false; }, 20);
        EXPECT_EQ(outcome.calls, 1);
    }
}

TEST(MailingListForm, ARefusedConnectionIsAFailure)
{
    quint16 closedPort = 0;
    {
        // The probe finds a port that is free and gives it up at the end of the scope, so that
        // nobody is listening on it when the posts go out.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // Each of these addresses is allowed, so the post goes out and fails on the connection.
    for (const char *address : {"http://127.0.0.1:%1", "http://[::1]:%1", "https://127.0.0.1:%1"}) {
        SCOPED_TRACE(address);
        MailingListForm form(settingsFor(QString::fromLatin1(address).arg(closedPort)));
        Outcome outcome;
        form.post(QStringLiteral("subscribe"), {}, outcome.completion());
        EXPECT_TRUE(form.isPosting()) << "sent, not refused before sending";
        ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }));
        EXPECT_FALSE(outcome.last.succeeded);
        EXPECT_FALSE(outcome.last.text.isEmpty());
        EXPECT_FALSE(form.isPosting());
    }
}

TEST(MailingListForm, ANewPostCancelsTheRunningOne)
{
    // The first post never gets an answer; only the second one is answered.
    CannedHttpServer server([](const RecordedRequest &request) -> std::optional<CannedResponse> {
        if (request.body.contains("first")) {
            return std::nullopt;
        }
        return CannedResponse{200, "1"};
    });
    ASSERT_TRUE(server.listening());
    MailingListForm form(settingsFor(server.address()));

    // In the first pass the second post follows at once, before the event loop has run; in the
    // second pass the first request has already reached the server and hangs there. Cancelling
    // must look the same to the caller in both.
    for (bool waitForFirstToArrive : {false, true}) {
        SCOPED_TRACE(waitForFirstToArrive);
        // Server and form are used for both passes, so arrivals are counted from here and not from
        // zero.
        const qsizetype before = server.requests().size();
        Outcome first;
        Outcome second;
        form.post(QStringLiteral("subscribe"), {{QStringLiteral("n"), QStringLiteral("first")}},
                  first.completion());
        if (waitForFirstToArrive) {
            ASSERT_TRUE(waitUntil([&] { return server.requests().size() > before; }));
        }
        form.post(QStringLiteral("subscribe"), {{QStringLiteral("n"), QStringLiteral("second")}},
                  second.completion());
        // Both completions must run: a cancelled post reports its failure and does not just fall
        // silent.
        ASSERT_TRUE(waitUntil([&] { return first.calls > 0 && second.calls > 0; }));

        EXPECT_FALSE(first.last.succeeded);
        EXPECT_EQ(first.last.text, QStringLiteral("Operation canceled"));
        EXPECT_TRUE(second.last.succeeded);
        EXPECT_EQ(second.last.text, QStringLiteral("1"));
        // The end of the cancelled post must not leave the form marked as busy, nor end the second
        // post early.
        EXPECT_FALSE(form.isPosting());
        EXPECT_EQ(first.calls, 1);
        EXPECT_EQ(second.calls, 1);
    }
}

TEST(MailingListForm, RefusesUnconfiguredAddressesAndPathsThatLeaveTheBase)
{
    // A working server stands ready, so a request that slipped through would be recorded. The
    // localhost case uses its real port for that reason: it would succeed if names were allowed.
    CannedHttpServer server([](const RecordedRequest &) { return CannedResponse{200, "1"}; });
    ASSERT_TRUE(server.listening());
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("subscribe")},
        {QStringLiteral("not an address"), QStringLiteral("subscribe")},
        {QStringLiteral("ftp://127.0.0.1/api"), QStringLiteral("subscribe")},
        // Plain http only to a loopback address: never to a name (which could resolve anywhere), nor
        // to another machine.
        {QStringLiteral("http://lists.example.org/api"), QStringLiteral("subscribe")},
        {QStringLiteral("http://localhost:%1/api").arg(server.port()), QStringLiteral("subscribe")},
        {QStringLiteral("http://192.0.2.7/api"), QStringLiteral("subscribe")},
        {QStringLiteral("http://127.0.0.1.example.org/api"), QStringLiteral("subscribe")},
        {server.address(), QStringLiteral("../admin")},
        {server.address(), QStringLiteral("a/b")},
        {server.address(), QString()},
        {server.address(), QStringLiteral("subscribe?x=1")},
    };
    // The same checks hold whether the address or the path is at fault, and each pair has just one
    // of them wrong.
    for (const auto &[base, path] : cases) {
        SCOPED_TRACE((base + u' ' + path).toStdString());
        MailingListForm form(settingsFor(base));
        Outcome outcome;
        form.post(path, {}, outcome.completion());
        // Completions never run inside post().
        EXPECT_EQ(outcome.calls, 0);
        // A refused post never counts as running, yet its failure still arrives later through the
        // event loop, as for a post that was sent.
        EXPECT_FALSE(form.isPosting());
        ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }));
        EXPECT_FALSE(outcome.last.succeeded);
        EXPECT_FALSE(outcome.last.text.isEmpty());
    }
    // Leaves 50 ms for a stray request to arrive, since an empty list right away would prove
    // little.
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(MailingListSettings, ReadsEveryFieldFromTheUserDefaults)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    foundation::UserDefaults defaults(QStringLiteral("mailing"), folder.path());
    // Defaults without any entries give empty settings, not an error.
    const MailingListSettings empty = MailingListSettings::fromUserDefaults(defaults);
    EXPECT_TRUE(empty.baseAddress.isEmpty());
    EXPECT_TRUE(empty.apiKey.isEmpty());

    // Each field gets a value of its own, so two fields read from each other's keys would show.
    defaults.setString(QString::fromLatin1(MailingListSettings::kBaseAddressKey),
                       QStringLiteral("https://list.example.org"));
    defaults.setString(QString::fromLatin1(MailingListSettings::kApiKeyKey), QStringLiteral("key"));
    defaults.setString(QString::fromLatin1(MailingListSettings::kMacListIdKey), QStringLiteral("mac"));
    defaults.setString(QString::fromLatin1(MailingListSettings::kTabletListIdKey), QStringLiteral("tablet"));
    defaults.setString(QString::fromLatin1(MailingListSettings::kPhoneListIdKey), QStringLiteral("phone"));
    defaults.setString(QString::fromLatin1(MailingListSettings::kDownloadLinkListIdKey),
                       QStringLiteral("link"));
    // A key that merely begins like the API key must not affect it; apiKey is still "key" below.
    defaults.setInteger(QString::fromLatin1(MailingListSettings::kApiKeyKey) + u'x', 5);
    const MailingListSettings settings = MailingListSettings::fromUserDefaults(defaults);
    EXPECT_EQ(settings.baseAddress, QStringLiteral("https://list.example.org"));
    EXPECT_EQ(settings.apiKey, QStringLiteral("key"));
    EXPECT_EQ(settings.macListId, QStringLiteral("mac"));
    EXPECT_EQ(settings.tabletListId, QStringLiteral("tablet"));
    EXPECT_EQ(settings.phoneListId, QStringLiteral("phone"));
    EXPECT_EQ(settings.downloadLinkListId, QStringLiteral("link"));
}

TEST(HelpersPostMailingListForm, UsesTheStandardDefaultsFromAnyThread)
{
    CannedHttpServer server([](const RecordedRequest &) { return CannedResponse{200, "1"}; });
    ASSERT_TRUE(server.listening());
    // These defaults are shared by the whole process, so the key is removed both before the first
    // call and after the last.
    foundation::UserDefaults &defaults = foundation::UserDefaults::standard();
    const QString key = QString::fromLatin1(MailingListSettings::kBaseAddressKey);

    defaults.removeObject(key);
    Outcome unconfigured;
    Helpers::postMailingListForm(QStringLiteral("subscribe"), {}, unconfigured.completion());
    // With no address stored, the helper still reports through the completion instead of failing
    // silently.
    ASSERT_TRUE(waitUntil([&] { return unconfigured.calls > 0; }));
    EXPECT_FALSE(unconfigured.last.succeeded);

    defaults.setString(key, server.address());
    Outcome posted;
    QThread *mainThread = QThread::currentThread();
    QThread *completionThread = nullptr;
    // The worker runs just this function and then ends, without an event loop of its own, so the
    // completion has to come back on the main thread.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        Helpers::postMailingListForm(QStringLiteral("subscribe"),
                                     {{QStringLiteral("email"), QStringLiteral("a@b.c")}},
                                     [&](const FormPostOutcome &outcome) {
                                         // Written by the completion and compared with the main
                                         // thread's object further down.
                                         completionThread = QThread::currentThread();
                                         posted.completion()(outcome);
                                     });
    }));
    worker->start();
    // Turns the main event loop, on which the completion runs. The worker is joined afterwards,
    // before its thread object and the locals it refers to go away.
    ASSERT_TRUE(waitUntil([&] { return posted.calls > 0; }));
    worker->wait();
    // Removed ahead of the checks below, so a failing one does not leave the address of a closed
    // server in the shared defaults.
    defaults.removeObject(key);

    EXPECT_TRUE(posted.last.succeeded);
    EXPECT_EQ(completionThread, mainThread);
    // The unconfigured call must not have sent anything, so the one request here belongs to the
    // worker's post.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().target, "/api/subscribe");
    EXPECT_EQ(server.requests().front().body, "email=a%40b.c");
}

}  // namespace

}  // namespace app
