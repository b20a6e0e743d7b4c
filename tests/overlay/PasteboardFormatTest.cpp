// The pasteboard payload of copied objects: round trip, and strict refusal of anything else.

#include "overlay/PasteboardFormat.h"
#include "platform/foundation/archive/ArchiveCodec.h"

#include <gtest/gtest.h>

using namespace overlay;
using foundation::ArchiveArray;
using foundation::ArchiveDictionary;
using foundation::ArchiveValue;

namespace {

// The entry that the refusal cases alter one key at a time. Any key changed here changes the
// baseline of them all.
ArchiveDictionary validEntry()
{
    ArchiveDictionary e;
    e.insert("entity", "Annotation");
    e.insert("recordName", "Annotation.x");
    e.insert("data", QByteArray("data"));
    return e;
}

ArchiveDictionary validRoot()
{
    ArchiveDictionary root;
    root.insert("format", "overlay-objects");
    root.insert("version", 1);
    root.insert("objects", ArchiveArray{validEntry()});
    return root;
}

// Decoding reports a refusal as the error alternative of its result, so no exception is expected
// here.
bool refused(const QByteArray &payload)
{
    return std::holds_alternative<PasteboardError>(decodePasteboard(payload));
}

}  // namespace

TEST(PasteboardFormatTest, RoundTripKeepsOrder)
{
    // The names run from b to a and the group comes first, so a codec that sorted by record name
    // would fail the comparison.
    const QList<PasteboardObject> objects{{"AnnotationGroup", "AnnotationGroup.b", "bb"},
                                          {"Annotation", "Annotation.a", "aa"}};
    auto decoded = decodePasteboard(encodePasteboard(objects));
    // Asserted first because std::get throws when the variant holds the error instead.
    ASSERT_TRUE(std::holds_alternative<QList<PasteboardObject>>(decoded));
    EXPECT_EQ(std::get<QList<PasteboardObject>>(decoded), objects);
}

// This also shows that the baseline root and entry are accepted. Without that, the refusal cases
// below could pass for a reason other than the one they name.
TEST(PasteboardFormatTest, UnknownKeysAreIgnored)
{
    ArchiveDictionary root = validRoot();
    root.insert("future", 42);
    ArchiveDictionary e = validEntry();
    e.insert("comment", "x");
    root.insert("objects", ArchiveArray{e});
    EXPECT_FALSE(refused(foundation::encodeArchive(root)));
}

TEST(PasteboardFormatTest, RefusesEverythingElse)
{
    struct Case {
        const char *name;
        QByteArray payload;
    };
    // Replaces one top-level value and leaves the rest valid, so a refusal can only come from that
    // key.
    auto with = [](const char *key, const ArchiveValue &value) {
        ArchiveDictionary root = validRoot();
        root.insert(key, value);
        return foundation::encodeArchive(root);
    };
    // Does the same one level down: the altered entry becomes the sole object of an otherwise
    // valid root.
    auto withEntry = [](const char *key, const ArchiveValue &value) {
        ArchiveDictionary root = validRoot();
        ArchiveDictionary e = validEntry();
        e.insert(key, value);
        root.insert("objects", ArchiveArray{e});
        return foundation::encodeArchive(root);
    };
    // Types are checked without conversion, so the text "1" does not pass for the number 1, nor
    // text for bytes. Version 2 is refused although its other keys are valid. In the last case the
    // key stays present and holds a default-constructed value.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not an archive", QByteArray("plain text from another program")},
        {"truncated", encodePasteboard({{"Annotation", "Annotation.a", "aa"}}).chopped(3)},
        {"root not a dictionary", foundation::encodeArchive(ArchiveArray{})},
        {"other format", with("format", "something-else")},
        {"newer version", with("version", 2)},
        {"version as text", with("version", "1")},
        {"objects not an array", with("objects", "x")},
        {"entry not a dictionary", with("objects", ArchiveArray{ArchiveValue(3)})},
        {"unknown entity", withEntry("entity", "Note")},
        {"data as text", withEntry("data", "text")},
        {"empty data", withEntry("data", QByteArray())},
        {"record name missing", withEntry("recordName", ArchiveValue())},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(refused(c.payload)) << c.name;
}
