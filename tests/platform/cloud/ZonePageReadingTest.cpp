// A zone feed's page is read where it arrives when short and on a reading thread when long: either way
// the same records are handed over in the service's order, and a page that cannot be read fails the
// zone without moving its token.
#include "HostileServer.h"

#include "platform/cloud/FetchRecordZoneChangesOperation.h"

#include <gtest/gtest.h>

namespace zonepagereading {

using cloudtest::HostileServer;
using namespace cloud;

// One record as JSON text. textBytes counts only the x characters of the text field, so the whole
// record is somewhat longer. The name goes in unescaped and must hold no quote or backslash.
QByteArray recordText(const QString &name, qsizetype textBytes)
{
    return R"({"recordType":"Annotation","recordID":{"recordName":")" + name.toUtf8() +
           R"(","zoneID":{"ownerName":"__currentUser__","zoneName":"myZone"}},"fields":{"text":{"type":"string","value":")" +
           QByteArray(textBytes, 'x') + R"("}},"parent":null,"recordChangeTag":"c1"})";
}

// A whole answer with one zone in it. No records give an empty "changed" list; a moreComing of
// true tells the client to ask for another page, so a further page has to follow it.
QByteArray pageText(const QList<QByteArray> &records, const char *token, bool moreComing)
{
    QByteArray changed;
    // The comma goes before each record but the first: A gives "A", then B gives "A,B".
    for (const QByteArray &record : records)
        changed += (changed.isEmpty() ? "" : ",") + record;
    return R"({"zones":[{"zoneID":{"zoneName":"myZone","ownerName":"__currentUser__"},"changed":[)" + changed +
           R"(],"deleted":[],"changeToken":")" + token + R"(","moreComing":)" + (moreComing ? "true" : "false") + "}]}";
}

// What one fetch handed over, in order of arrival. Records are kept as name:length, for instance
// "Annotation.2:20", so that a mismatch does not print 40960 characters.
struct Outcome {
    QStringList records;
    QStringList tokens;
    std::optional<CloudError> error;
};

// Serves the pages in turn, the first request getting pages[0], the second pages[1]. A request
// past the last page gets no answer, so a client that asks once too often does not finish and the
// wait below reports it.
Outcome fetchPages(const std::vector<QByteArray> &pages)
{
    HostileServer server([&pages](const HostileServer::Request &r) {
        if (size_t(r.overall) < pages.size())
            r.socket->write(HostileServer::answer(pages[size_t(r.overall)]));
    });
    auto fetch = std::make_shared<FetchRecordZoneChangesOperation>(cloudtest::signedInTransportTo(server), DatabaseScope::Private,
                                                                   QList{FetchRecordZoneChangesOperation::ZoneConfiguration{RecordZoneID::myZone(), {}, 0, {}}});
    Outcome outcome;
    std::mutex mutex;  // the blocks run on the network thread
    fetch->recordChangedBlock = [&](const Record &record) {
        std::lock_guard lock(mutex);
        // Reads through the field without a check: every record served here must have a string
        // "text", as recordText writes it.
        outcome.records.append(record.recordID().recordName + QLatin1Char(':') + QString::number(scalarAs<QString>(*record.value(QStringLiteral("text")))->size()));
    };
    fetch->recordZoneChangeTokensUpdatedBlock = [&](const RecordZoneID &, const QString &token) {
        std::lock_guard lock(mutex);
        outcome.tokens.append(token);
    };
    fetch->start();
    EXPECT_TRUE(cloudtest::waitFor([&] { return fetch->isFinished(); }));
    outcome.error = fetch->error();
    return outcome;
}

TEST(ZonePageReadingTest, ShortAndLongPagesGiveTheSameRecordsInTheServicesOrder)
{
    // 40 * 1024 is the 40960 in the expected record strings below; change them together.
    constexpr qsizetype kLong = 40 * 1024;  // well past what is read on arrival
    // The mixed case puts a long page between two short ones, so a short page overtaking the long
    // one, or a token handed over out of turn, would show in the lists.
    const struct {
        const char *name;
        std::vector<QByteArray> pages;
        QStringList records;
        QStringList tokens;
    } cases[] = {
        {"one short page", {pageText({recordText("Annotation.1", 10), recordText("Annotation.2", 20)}, "t1", false)},
         {"Annotation.1:10", "Annotation.2:20"}, {"t1"}},
        {"one long page", {pageText({recordText("Annotation.1", kLong), recordText("Annotation.2", 5)}, "t1", false)},
         {"Annotation.1:40960", "Annotation.2:5"}, {"t1"}},
        {"short, long, short",
         {pageText({recordText("Annotation.1", 1)}, "t1", true), pageText({recordText("Annotation.2", kLong)}, "t2", true),
          pageText({recordText("Annotation.3", 3)}, "t3", false)},
         {"Annotation.1:1", "Annotation.2:40960", "Annotation.3:3"}, {"t1", "t2", "t3"}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const Outcome outcome = fetchPages(each.pages);
        EXPECT_FALSE(outcome.error) << (outcome.error ? outcome.error->message.toStdString() : std::string());
        EXPECT_EQ(outcome.records, each.records);
        EXPECT_EQ(outcome.tokens, each.tokens);
    }
}

TEST(ZonePageReadingTest, APageThatCannotBeReadFailsTheZoneShortOrLong)
{
    // The two lengths take the page through both ways of reading, on arrival and on the reading
    // thread; the failure must look the same.
    for (const qsizetype padding : {qsizetype(10), qsizetype(40 * 1024)}) {
        SCOPED_TRACE(padding);
        // Valid JSON, but the page's token is no string.
        QByteArray page = pageText({recordText("Annotation.1", padding)}, "t1", false);
        // The text must match pageText's output to the letter. If it no longer did, the page would
        // stay readable and the check for an error would fail.
        page.replace(R"("changeToken":"t1")", R"("changeToken":1)");
        const Outcome outcome = fetchPages({page});
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, ErrorCode::InternalError);
        // The record itself is well formed, yet it is held back: a page is handed over whole or
        // not at all.
        EXPECT_TRUE(outcome.records.isEmpty());
        EXPECT_TRUE(outcome.tokens.isEmpty()) << "the token of a page that was not read is not taken";
    }
}

}  // namespace zonepagereading
