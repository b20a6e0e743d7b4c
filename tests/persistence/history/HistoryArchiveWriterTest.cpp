/*
 * Holds the quick ways of writing value archives to the bytes of the general encoder. A single
 * dictionary goes through encodeFlatValueArchive, which either returns the same bytes as
 * foundation::encodeArchive or returns nothing, and encodeValueArchive must give the general
 * encoder's bytes in both cases. Lists of encoded entries go through encodeBytesArrayArchive and
 * BytesArrayArchiveBuilder, which must agree with each other. Many inputs sit just below and just
 * above a size where a head grows.
 */
#include "persistence/ValueArchives.h"
#include "persistence/history/HistoryArchiveWriter.h"
#include "platform/foundation/archive/ArchiveCodec.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <limits>
#include <vector>

using namespace persistence;

namespace {

using foundation::ArchiveValue;

// The direct writer must give the general encoder's bytes exactly: rows are stored and synced.
TEST(HistoryArchiveWriterTest, FlatValueArchivesAreTheGeneralEncodersBytes)
{
    const qint64 integers[] = {0, 1, 23, 24, 255, 256, 65535, 65536, 0xFFFFFFFFll, 0x100000000ll,
                               std::numeric_limits<qint64>::max(), -1, -24, -25, -256, -257, -65537,
                               std::numeric_limits<qint64>::min()};
    const float floats[] = {0.0f, -0.0f, 1.5f, -3.25e-7f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max()};
    const double doubles[] = {0.0, 792.5, -1e300, std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::quiet_NaN()};
    // The texts cover one-, two-, three- and four-byte UTF-8 characters; the pen is a surrogate
    // pair in the QString, so it must be joined into one character when written.
    const QString texts[] = {QString(), QStringLiteral("/Square"), QStringLiteral("é日本"),
                             QString::fromUtf8("\xF0\x9F\x96\x8B pen"), QString(300, QLatin1Char('x'))};
    const QByteArray bytes[] = {QByteArray(), QByteArray(23, 'b'), QByteArray(24, 'b'), QByteArray(300, '\0'),
                                QByteArray(70000, 'z')};

    QList<ValueArchive> cases{{}, {{QStringLiteral("parent"), ArchiveValue()}},
                              {{QStringLiteral("a"), true}, {QStringLiteral("b"), false}}};
    for (qint64 value : integers)
        cases.append({{QStringLiteral("order"), value}});
    for (float value : floats)
        cases.append({{QStringLiteral("boundy1"), value}});
    for (double value : doubles)
        cases.append({{QStringLiteral("width"), value}});
    // Each text serves as its own key too, so keys meet the same character widths and lengths as
    // values. The empty text takes "k" as its key.
    for (const QString &text : texts)
        cases.append({{text.isEmpty() ? QStringLiteral("k") : text, text}});
    for (const QByteArray &data : bytes)
        cases.append({{QStringLiteral("contents"), data}});
    ValueArchive wide;  // more keys than a one-byte map head holds, in mixed orders of insertion
    // Thirty keys are inserted from key30 down to key1, odd numbers with a float and even ones
    // with a negative integer. Zeta goes in last although "Z" comes before "k", so writing in
    // insertion order would give other bytes.
    for (int i = 30; i > 0; --i)
        wide.insert(QStringLiteral("key%1").arg(i), i % 2 ? ArchiveValue(float(i) / 3) : ArchiveValue(qint64(-i)));
    wide.insert(QStringLiteral("Zeta"), QStringLiteral("upper case sorts first"));
    cases.append(wide);

    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<QByteArray> direct = encodeFlatValueArchive(cases[i]);
        ASSERT_TRUE(direct);
        // Compared as hex so that a mismatch prints readable bytes.
        EXPECT_EQ(direct->toHex().toStdString(), foundation::encodeArchive(ArchiveValue(cases[i])).toHex().toStdString());
        EXPECT_EQ(encodeValueArchive(cases[i]), *direct);
    }
}

TEST(HistoryArchiveWriterTest, OtherValuesAreLeftToTheGeneralEncoder)
{
    // One case for each kind the flat writer must decline: a date, a nested array, a rectangle and
    // a string holding half a surrogate pair, which has no valid UTF-8 form.
    const QList<ValueArchive> cases{
        {{QStringLiteral("added"), ArchiveValue(QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC))}},
        {{QStringLiteral("list"), ArchiveValue(foundation::ArchiveArray{qint64(1)})}},
        {{QStringLiteral("rect"), ArchiveValue(QRectF(1, 2, 3, 4))}},
        {{QStringLiteral("text"), ArchiveValue(QString(QChar(0xD800)))}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(encodeFlatValueArchive(cases[i]));
        EXPECT_EQ(encodeValueArchive(cases[i]), foundation::encodeArchive(ArchiveValue(cases[i])));
    }
}

TEST(HistoryArchiveWriterTest, ByteArraysAreWhatArchiveDataArrayWrites)
{
    for (int count : {0, 1, 23, 24, 300}) {
        SCOPED_TRACE(count);
        DataArray items;
        // Item lengths run from 0 to 39 and start again, so a long list holds empty items as well
        // as items on both sides of 24 bytes.
        for (int i = 0; i < count; ++i)
            items.append(QByteArray(i % 40, char('a' + i % 26)));
        EXPECT_EQ(encodeBytesArrayArchive(items), archiveDataArray(items));
        EXPECT_EQ(unarchiveDataArray(encodeBytesArrayArchive(items)).value(), items);
    }
}

// A row's lists are built entry by entry; the result must be the archive of the entries encoded one by
// one, whether an entry goes through the direct writer (from a dictionary or from entries in key order) or
// the general encoder (a date, an unpaired surrogate), and however many entries there are (the array head
// grows at 24 and 256).
TEST(HistoryArchiveWriterTest, BuiltListsAreTheArchiveOfTheEntriesEncodedOneByOne)
{
    const QList<ValueArchive> entries{
        {},
        {{QStringLiteral("boundx1"), ArchiveValue(12.5f)}, {QStringLiteral("boundy1"), ArchiveValue(-0.0f)}},
        {{QStringLiteral("added"), ArchiveValue(QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC))}},
        {{QStringLiteral("contents"), QByteArray(300, 'c')}, {QStringLiteral("parent"), QStringLiteral("G.1")}},
        {{QStringLiteral("text"), ArchiveValue(QString(QChar(0xD800)))}},
    };
    for (int count : {0, 1, 5, 24, 300}) {
        SCOPED_TRACE(count);
        BytesArrayArchiveBuilder builder;
        builder.reserve(count / 2, 16);  // too little room on purpose
        DataArray items;
        for (int i = 0; i < count; ++i) {
            const ValueArchive &entry = entries[i % entries.size()];
            items.append(encodeValueArchive(entry));
            // Values given as a dictionary, as entries in key order, or as bytes already encoded.
            std::vector<QByteArray> keys;
            // All keys are collected before any entry is made, because the entries point into this
            // vector and a later push_back could move its elements.
            for (auto it = entry.cbegin(); it != entry.cend(); ++it)
                keys.push_back(it.key().toUtf8());
            std::vector<BytesArrayArchiveBuilder::FlatEntry> flat;
            for (auto it = entry.cbegin(); it != entry.cend(); ++it)
                flat.emplace_back(&keys[flat.size()], it.value());
            // An entry without values counts as flat, since all_of is true for an empty range;
            // encodeFlatValueArchive must agree.
            const bool isFlat = std::all_of(flat.begin(), flat.end(), [](const auto &e) { return isFlatValue(e.second); });
            EXPECT_EQ(isFlat, encodeFlatValueArchive(entry).has_value());
            // The three ways are mixed within one list. Entry 1 goes in as flat entries, entry 4
            // also has i % 3 == 1 but holds the lone surrogate and so goes in as a dictionary, and
            // entry 6 goes in as finished bytes. At 300 entries each of the five dictionaries has
            // met each way open to it, as the pattern repeats after 105.
            if (i % 7 == 6)
                builder.append(items.last());
            else if (i % 3 == 1 && isFlat)
                EXPECT_TRUE(builder.appendFlatEntries(flat));
            else
                builder.appendValueArchive(entry);
        }
        EXPECT_EQ(builder.count(), count);
        EXPECT_EQ(builder.archive().toHex().toStdString(), encodeBytesArrayArchive(items).toHex().toStdString());
        // Asking for the archive must not use up or alter the builder, so a second call gives the
        // same bytes.
        EXPECT_EQ(builder.archive(), builder.archive());
    }
}

}  // namespace
