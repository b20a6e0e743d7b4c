/*
 * Pins down how an AttributedString is turned into archive bytes and read back. The helpers
 * textRegistry, encodeText and decodeText take a text through a registry that holds the coder, so
 * those tests cover the whole path from text to bytes and back. The malformed-input cases instead
 * hand field dictionaries straight to attributedStringFromFields, which lets them supply types and
 * values that the writer would not produce. The rest check how colours and runs settle on reading,
 * how versions and repeated registration are handled, and the standalone archiveAttributedString
 * and unarchiveAttributedString pair.
 */
#include "TextTestSupport.h"

#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/text/AttributedStringCoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace foundation;
using namespace text;
using text_test::kAttachmentCharacter;
using text_test::richText;
using text_test::withAttachment;
using text_test::withFont;
using text_test::withParagraphStyle;

namespace {

// Builds a fresh registry on each call, so no test sees a registration made by another. The check
// is an EXPECT because GoogleTest's ASSERT macros return without a value and cannot be used in a
// function that returns one.
ArchiveRegistry textRegistry()
{
    ArchiveRegistry registry;
    EXPECT_TRUE(registerAttributedStringCoder(registry));
    return registry;
}

// Reads in two stages that can each fail: the bytes become an ArchiveValue, then the registry
// turns that value into an AttributedString. An error from the first stage is passed on as it is,
// so callers see one result and can look at its message without knowing which stage refused the
// input.
ArchiveResult<AttributedString> decodeText(const QByteArray &archive)
{
    const ArchiveRegistry registry = textRegistry();
    const ArchiveResult<ArchiveValue> value = decodeArchive(archive, registry);
    if (!value) {
        return value.error();
    }
    return registry.toInstance<AttributedString>(value.value());
}

// The reverse of decodeText: the registry first turns the text into a typed value, and
// encodeArchive then writes that value as bytes.
QByteArray encodeText(const AttributedString &text)
{
    return encodeArchive(textRegistry().toValue(text));
}

// Stored text is synced between devices: these bytes must never change. A failure here means the stored
// form changed and needs a new coder version, not a new expectation.
TEST(AttributedStringCoderTest, writesTheDocumentedBytes)
{
    // The two styles set different fields, so the expected bytes show that a paragraph dictionary
    // holds just the fields that were set here: alignment and spacing for this one, line height
    // multiple and wrap mode for the other.
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    centred.paragraphSpacing = 6;
    ParagraphStyle unwrapped;
    unwrapped.wrapMode = WrapMode::None;
    unwrapped.lineHeightMultiple = 1.5;
    TextAttributes title;
    title.font = Font{QStringLiteral("Sans"), 12, 700, true};
    title.foregroundColor = QColor(Qt::red);
    title.underline = true;
    title.link = QStringLiteral("u");
    title.paragraphStyle = centred;
    TextAttributes lineBreak;
    lineBreak.backgroundColor = QColor(Qt::blue);
    lineBreak.strikethrough = true;
    lineBreak.paragraphStyle = centred;
    TextAttributes attachment;
    attachment.attachment = QStringLiteral("a1");
    attachment.paragraphStyle = unwrapped;
    // Builds "Hi", a line break and an attachment character, 2 + 1 + 1 characters. The first two
    // parts share a paragraph style but differ in their other attributes, so they stay separate
    // runs and the archive holds three.
    AttributedString text(QStringLiteral("Hi"), title);
    text.append(AttributedString(QStringLiteral("\n"), lineBreak));
    text.append(AttributedString(kAttachmentCharacter, attachment));

    // The header is a literal of its own because fromHex reads nothing but hex digits; it skips
    // the spaces, which are there for grouping. The keys of each dictionary stand in alphabetical
    // order, "runs" before "string" and "font" before "foreground", and attributes that a run does
    // not set are left out. A change to either habit changes the stored bytes and fails this test.
    const QByteArray expected = QByteArrayLiteral("IWKA\x01") +
                                QByteArray::fromHex(
                                    // typed object "AttributedString", version 1, two fields
                                    "da01c0de06 83 70 41747472696275746564537472696e67 01 a2"
                                    "64 72756e73 83"  // "runs": three runs
                                    // run 1: font, foreground, length, link, paragraph, underline
                                    "a6"
                                    "64 666f6e74 a4"                   // "font"
                                    "66 66616d696c79 64 53616e73"      // "family": "Sans"
                                    "66 6974616c6963 f5"               // "italic": true
                                    "64 73697a65 fb 4028000000000000"  // "size": 12.0
                                    "66 776569676874 19 02bc"          // "weight": 700
                                    "6a 666f726567726f756e64 da01c0de02 84 fa3f800000 fa00000000 fa00000000 "
                                    "fa3f800000"          // "foreground"
                                    "66 6c656e677468 02"  // "length": 2
                                    "64 6c696e6b 61 75"   // "link": "u"
                                    "69 706172616772617068 a2 69 616c69676e6d656e74 01 6c "
                                    "73706163696e674166746572 fb 4018000000000000"
                                    "69 756e6465726c696e65 f5"  // "underline": true
                                    // run 2: background, length, paragraph, strikethrough
                                    "a4"
                                    "6a 6261636b67726f756e64 da01c0de02 84 fa00000000 fa00000000 fa3f800000 "
                                    "fa3f800000"
                                    "66 6c656e677468 01"
                                    "69 706172616772617068 a2 69 616c69676e6d656e74 01 6c "
                                    "73706163696e674166746572 fb 4018000000000000"
                                    "6d 737472696b657468726f756768 f5"
                                    // run 3: attachment, length, paragraph (lineHeightMultiple 1.5, wrap 3)
                                    "a3"
                                    "6a 6174746163686d656e74 62 6131"
                                    "66 6c656e677468 01"
                                    "69 706172616772617068 a2 72 6c696e654865696768744d756c7469706c65 fb "
                                    "3ff8000000000000 64 77726170 03"
                                    "66 737472696e67 66 48690a efbfbc");  // "string": "Hi\n" U+FFFC

    // Compared as spaced hex strings so that a failure prints the differing bytes legibly.
    EXPECT_EQ(encodeText(text).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    // Decodes the literal bytes and not the encoder's output, so the reader is held to the stored
    // form even if the writer changes.
    const ArchiveResult<AttributedString> decoded = decodeText(expected);
    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    EXPECT_EQ(decoded.value(), text);
}

TEST(AttributedStringCoderTest, textsSurviveTheArchive)
{
    TextAttributes wide;
    // Red above 1 and green below 0 make this an extended-range QColor. The four components are
    // sums of a few powers of two, so they pass through floats and half floats exactly and can be
    // compared for equality afterwards.
    wide.foregroundColor = QColor::fromRgbF(1.25f, -0.125f, 0.5f, 0.75f);
    wide.backgroundColor = QColor(10, 20, 30, 40);
    TextAttributes emptyLinkAndAttachment = withAttachment(QString());
    emptyLinkAndAttachment.link = QString();
    const struct {
        const char *name;
        AttributedString text;
    } cases[] = {
        {"every attribute", richText()},
        {"empty", AttributedString()},
        {"plain", AttributedString(QStringLiteral("plain text"))},
        {"wide-gamut and translucent colours", AttributedString(QStringLiteral("c"), wide)},
        {"a paragraph style left at its defaults",
         AttributedString(QStringLiteral("p"), withParagraphStyle(ParagraphStyle()))},
        {"an empty link and attachment", AttributedString(kAttachmentCharacter, emptyLinkAndAttachment)},
    };
    for (const auto &testCase : cases) {
        const ArchiveResult<AttributedString> decoded = decodeText(encodeText(testCase.text));
        // ASSERT leaves the test at the first text that fails to decode, because the next line
        // needs a value. The case name goes into the message since the loop gives GoogleTest no
        // name of its own to print.
        ASSERT_TRUE(decoded.ok()) << testCase.name << ": " << decoded.errorMessage().toStdString();
        EXPECT_EQ(decoded.value(), testCase.text) << testCase.name;
    }
}

// Shows that the writer adjusts values where the reader rejects them: the malformed cases below
// refuse a negative spacing, a NaN size or a weight of 1001, while encoding such a text succeeds
// and yields something readable.
TEST(AttributedStringCoderTest, writingBringsValuesIntoTheirRangesAndMergesRunsThatBecomeEqual)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Covers the three kinds of bad length: below zero, not a number and far too large.
    ParagraphStyle wild;
    wild.lineSpacing = -3;
    wild.paragraphSpacing = kNaN;
    wild.headIndent = 1e9;
    wild.lineHeightMultiple = 1e9;
    TextAttributes huge;
    huge.font = Font{QStringLiteral("Sans"), 5000, 4000, false};
    huge.paragraphStyle = wild;
    // Differs from huge in the point size, 9000 against 5000. Both sizes lie above
    // kMaximumPointSize, so they become the same number on writing and the two runs no longer
    // differ.
    TextAttributes larger = huge;
    larger.font->pointSize = 9000;
    TextAttributes unsized;
    unsized.font = Font{QStringLiteral("Sans"), kNaN, -5, false};
    AttributedString text(QStringLiteral("ab"), huge);
    text.append(AttributedString(QStringLiteral("cd"), larger));
    text.append(AttributedString(QStringLiteral("e"), unsized));

    const ArchiveResult<AttributedString> decoded = decodeText(encodeText(text));

    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    // Sets two fields only, so the -3 and NaN spacings are expected back as the ParagraphStyle
    // defaults, while the two values of 1e9 come back as their maximums.
    ParagraphStyle inRange;
    inRange.headIndent = kMaximumLength;
    inRange.lineHeightMultiple = kMaximumLineHeightMultiple;
    TextAttributes clamped;
    clamped.font = Font{QStringLiteral("Sans"), kMaximumPointSize, 1000, false};
    clamped.paragraphStyle = inRange;
    // "ab" and "cd" are expected as one run "abcd", since clamping made their attributes equal.
    // Had the writer merged before clamping, two runs would have been stored.
    AttributedString expected(QStringLiteral("abcd"), clamped);
    // A NaN size falls back to kDefaultPointSize, as there is no nearest bound to clamp it to, and
    // the weight -5 rises to the minimum of 1.
    expected.append(AttributedString(QStringLiteral("e"),
                                     withFont(Font{QStringLiteral("Sans"), kDefaultPointSize, 1, false})));
    EXPECT_EQ(decoded.value(), expected);
}

// Fields of one run over the one-character string "x", with the given attribute fields added.
ArchiveDictionary oneRun(const ArchiveDictionary &attributes)
{
    ArchiveDictionary run = attributes;
    // The length 1 matches the string "x", so a case built here cannot fail because its runs miss
    // or overrun the text; what remains to be rejected is the attribute passed in. It is inserted
    // last and would replace a "length" given by the caller.
    run.insert(QStringLiteral("length"), 1);
    return {{QStringLiteral("string"), "x"}, {QStringLiteral("runs"), ArchiveArray{run}}};
}

// Takes ArchiveValue and not the proper types, so that a case can pass a value of the wrong kind,
// such as the integer 12 where a double is required.
ArchiveDictionary font(const ArchiveValue &family, const ArchiveValue &size, const ArchiveValue &weight,
                       const ArchiveValue &italic)
{
    ArchiveDictionary fields{{QStringLiteral("family"), family},
                             {QStringLiteral("size"), size},
                             {QStringLiteral("weight"), weight},
                             {QStringLiteral("italic"), italic}};
    // A null argument means that the field is absent. FontMissingWeight passes {} as the weight
    // and gets a dictionary with family, size and italic, which tests a missing key and not a key
    // with a null value.
    fields.removeIf([](const auto &entry) { return entry.value().isNull(); });
    return fields;
}

// One field is enough for a paragraph, because fields left at their defaults are not stored. The
// cases can therefore test a single key at a time.
ArchiveValue paragraph(const QString &key, const ArchiveValue &value)
{
    return ArchiveDictionary{{key, value}};
}

struct MalformedCase {
    // Also becomes the last part of the GoogleTest name, so it must be unique within the table and
    // made of letters, digits and underscores.
    const char *name;
    ArchiveDictionary fields;
    // A fragment the error must contain, so each case fails for the reason it tests.
    const char *reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MalformedCase. Without it a failing case would be printed as a dump of raw bytes.
void PrintTo(const MalformedCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

// A valid colour, which leaves the integer flag as the one wrong field in the case that uses it.
const ArchiveColor kRed{1, 0, 0, 1};
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();

// Each entry is meant to break one rule and leave the rest intact; otherwise the error could name
// a different fault than its reason. Several values sit just past a limit: size 2000.5, weights 0
// and 1001, indent 100000.5, multiple 101. Others have a good value in the wrong type, since an
// integer is not accepted for a double, nor a double for an integer. When adding a case, choose a
// fragment that no other error would contain.
const MalformedCase kMalformedCases[] = {
    // The text and its runs
    {"UnknownField",
     {{QStringLiteral("string"), ""}, {QStringLiteral("runs"), ArchiveArray{}}, {QStringLiteral("x"), 1}},
     "unknown field 'x'"},
    {"MissingRuns", {{QStringLiteral("string"), ""}}, "array 'runs'"},
    {"StringAsBytes",
     {{QStringLiteral("string"), QByteArray("x")}, {QStringLiteral("runs"), ArchiveArray{}}},
     "string 'string'"},
    {"RunsShortOfTheString",
     {{QStringLiteral("string"), "xy"},
      {QStringLiteral("runs"), ArchiveArray{ArchiveDictionary{{QStringLiteral("length"), 1}}}}},
     "runs cover 1 of 2"},
    {"RunBeyondTheString",
     {{QStringLiteral("string"), "x"},
      {QStringLiteral("runs"), ArchiveArray{ArchiveDictionary{{QStringLiteral("length"), 2}}}}},
     "run 0: 'length'"},
    {"EmptyRun",
     {{QStringLiteral("string"), "x"},
      {QStringLiteral("runs"), ArchiveArray{ArchiveDictionary{{QStringLiteral("length"), 0}},
                                            ArchiveDictionary{{QStringLiteral("length"), 1}}}}},
     "run 0: 'length'"},
    {"NegativeLength",
     {{QStringLiteral("string"), "x"},
      {QStringLiteral("runs"), ArchiveArray{ArchiveDictionary{{QStringLiteral("length"), qint64(-1)}}}}},
     "run 0: 'length'"},
    {"HugeLength",
     {{QStringLiteral("string"), "x"},
      {QStringLiteral("runs"), ArchiveArray{ArchiveDictionary{{QStringLiteral("length"), qint64(1) << 62}}}}},
     "run 0: 'length'"},
    {"LengthAsDouble",
     {{QStringLiteral("string"), "x"},
      {QStringLiteral("runs"), ArchiveArray{ArchiveDictionary{{QStringLiteral("length"), 1.0}}}}},
     "run 0: 'length'"},
    {"RunsOnEmptyString",
     {{QStringLiteral("string"), ""},
      {QStringLiteral("runs"), ArchiveArray{ArchiveDictionary{{QStringLiteral("length"), 1}}}}},
     "run 0: 'length'"},
    {"RunNotADictionary",
     {{QStringLiteral("string"), "x"}, {QStringLiteral("runs"), ArchiveArray{1}}},
     "run 0: must be a dictionary"},
    {"UnknownRunField", oneRun({{QStringLiteral("shadow"), true}}), "unknown run field 'shadow'"},
    // Fonts
    {"FontMissingWeight", oneRun({{QStringLiteral("font"), font("Sans", 12.0, {}, false)}}), "a font needs"},
    {"FontSizeAsInteger", oneRun({{QStringLiteral("font"), font("Sans", 12, 400, false)}}), "a font needs"},
    {"FontSizeZero", oneRun({{QStringLiteral("font"), font("Sans", 0.0, 400, false)}}), "font size"},
    {"FontSizeTooLarge", oneRun({{QStringLiteral("font"), font("Sans", 2000.5, 400, false)}}), "font size"},
    {"FontSizeNaN", oneRun({{QStringLiteral("font"), font("Sans", std::nan(""), 400, false)}}), "font size"},
    {"FontWeightZero", oneRun({{QStringLiteral("font"), font("Sans", 12.0, 0, false)}}), "font weight"},
    {"FontWeightTooLarge", oneRun({{QStringLiteral("font"), font("Sans", 12.0, 1001, false)}}),
     "font weight"},
    {"UnknownFontField",
     oneRun({{QStringLiteral("font"), ArchiveDictionary{{QStringLiteral("family"), "Sans"},
                                                        {QStringLiteral("size"), 12.0},
                                                        {QStringLiteral("weight"), 400},
                                                        {QStringLiteral("italic"), false},
                                                        {QStringLiteral("bold"), true}}}}),
     "unknown font field 'bold'"},
    {"FontAsString", oneRun({{QStringLiteral("font"), "Sans"}}), "'font' must be a dictionary"},
    // Colours and flags
    {"ForegroundAsString", oneRun({{QStringLiteral("foreground"), "red"}}), "'foreground' must be a colour"},
    {"ForegroundNaN", oneRun({{QStringLiteral("foreground"), ArchiveColor{kFloatNaN, 0, 0, 1}}}),
     "'foreground' has a component"},
    {"BackgroundBeyondExtendedRange", oneRun({{QStringLiteral("background"), ArchiveColor{0, 1e6f, 0, 1}}}),
     "'background' has a component"},
    {"AlphaAboveOne", oneRun({{QStringLiteral("foreground"), ArchiveColor{1, 0, 0, 1.5f}}}), "alpha"},
    {"AlphaNaN", oneRun({{QStringLiteral("background"), ArchiveColor{1, 0, 0, kFloatNaN}}}), "alpha"},
    {"UnderlineAsInteger", oneRun({{QStringLiteral("underline"), 1}, {QStringLiteral("foreground"), kRed}}),
     "'underline' must be a bool"},
    {"StrikethroughAsString", oneRun({{QStringLiteral("strikethrough"), "yes"}}),
     "'strikethrough' must be a bool"},
    {"LinkAsBytes", oneRun({{QStringLiteral("link"), QByteArray("u")}}), "'link' must be a string"},
    {"AttachmentAsInteger", oneRun({{QStringLiteral("attachment"), 7}}), "'attachment' must be a string"},
    // Paragraph styles
    {"ParagraphAsArray", oneRun({{QStringLiteral("paragraph"), ArchiveArray{}}}),
     "'paragraph' must be a dictionary"},
    {"UnknownParagraphField",
     oneRun({{QStringLiteral("paragraph"), paragraph(QStringLiteral("tailIndent"), 1.0)}}),
     "unknown paragraph field 'tailIndent'"},
    {"AlignmentOutOfRange",
     oneRun({{QStringLiteral("paragraph"), paragraph(QStringLiteral("alignment"), 4)}}), "'alignment'"},
    {"AlignmentNegative", oneRun({{QStringLiteral("paragraph"), paragraph(QStringLiteral("alignment"), -1)}}),
     "'alignment'"},
    {"WrapAsDouble", oneRun({{QStringLiteral("paragraph"), paragraph(QStringLiteral("wrap"), 1.0)}}),
     "'wrap'"},
    {"NegativeSpacing",
     oneRun({{QStringLiteral("paragraph"), paragraph(QStringLiteral("spacingBefore"), -1.0)}}),
     "'spacingBefore' must lie"},
    {"IndentTooLarge",
     oneRun({{QStringLiteral("paragraph"), paragraph(QStringLiteral("headIndent"), 100000.5)}}),
     "'headIndent' must lie"},
    {"MultipleTooLarge",
     oneRun({{QStringLiteral("paragraph"), paragraph(QStringLiteral("lineHeightMultiple"), 101.0)}}),
     "'lineHeightMultiple' must lie"},
    {"LineHeightNaN",
     oneRun({{QStringLiteral("paragraph"), paragraph(QStringLiteral("minimumLineHeight"), std::nan(""))}}),
     "'minimumLineHeight' must lie"},
    {"SpacingAsInteger", oneRun({{QStringLiteral("paragraph"), paragraph(QStringLiteral("lineSpacing"), 2)}}),
     "'lineSpacing' must be a double"},
};

// Needs no state of its own; it exists to tie the parameter type to the tests below.
class AttributedStringCoderMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(AttributedStringCoderMalformedTest, isRejectedWithItsReason)
{
    // Calls the field reader directly with version 1, the supported one, so neither the byte
    // format nor the version check can be what refuses the input.
    const ArchiveResult<AttributedString> decoded = attributedStringFromFields(GetParam().fields, 1);

    ASSERT_FALSE(decoded.ok());
    // Looks for a fragment and not the full message, so the wording around it may change. What
    // must remain is the part that tells the reasons apart, such as the field name or "runs cover
    // 1 of 2".
    EXPECT_NE(decoded.errorMessage().indexOf(QString::fromUtf8(GetParam().reason)), -1)
        << decoded.errorMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fields, AttributedStringCoderMalformedTest, testing::ValuesIn(kMalformedCases),
                         [](const testing::TestParamInfo<MalformedCase> &info) { return info.param.name; });

TEST(AttributedStringCoderTest, readingMergesNeighboursThatReadAsEqual)
{
    // Two float colours that differ in their last bits give the same QColor.
    const ArchiveDictionary fields{
        {QStringLiteral("string"), "ab"},
        {QStringLiteral("runs"),
         ArchiveArray{ArchiveDictionary{{QStringLiteral("length"), 1},
                                        {QStringLiteral("foreground"), ArchiveColor{0.3f, 0, 0, 1}}},
                      ArchiveDictionary{{QStringLiteral("length"), 1},
                                        {QStringLiteral("foreground"),
                                         ArchiveColor{std::nextafter(0.3f, 1.0f), 0, 0, 1}}}}}};

    // One float step at 0.3 is about 0.00000003, while a 16-bit QColor component moves in steps of
    // about 0.000015, so both reds land on the same stored value.
    const ArchiveResult<AttributedString> decoded = attributedStringFromFields(fields, 1);

    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    // A single run shows that neighbours are compared after conversion to QColor. Comparing the
    // raw floats would leave two runs with equal attributes, and the text would not equal the same
    // text built by append.
    EXPECT_EQ(decoded->runs().size(), 1);
}

TEST(AttributedStringCoderTest, aColourReadOnceIsWrittenAndReadAgainUnchanged)
{
    // A green just below zero makes an extended colour whose half floats round it to -0: written
    // back as is, it would read as a plain RGB colour with slightly different red.
    const ArchiveDictionary fields{
        {QStringLiteral("string"), "x"},
        {QStringLiteral("runs"),
         ArchiveArray{ArchiveDictionary{
             {QStringLiteral("length"), 1},
             {QStringLiteral("background"), ArchiveColor{0.98039216f, -9.1e-10f, 0, 0.5f}}}}}};
    // As a half float the red 0.98039216 becomes 2008/2048 = 0.98046875. In the 16-bit components
    // of a plain RGB colour these are 64250 and 64255, which is the slight difference the final
    // comparison would catch.
    const ArchiveResult<AttributedString> read = attributedStringFromFields(fields, 1);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();

    // Compares the second reading with the first and not with the input floats. The first reading
    // may round, but from then on the colour has to stay put, or a text would change each time it
    // is loaded and saved.
    const ArchiveResult<AttributedString> again = decodeText(encodeText(read.value()));

    ASSERT_TRUE(again.ok()) << again.errorMessage().toStdString();
    EXPECT_EQ(again.value(), read.value());
}

TEST(AttributedStringCoderTest, aNewerVersionOrARepeatedRegistrationIsRefused)
{
    ArchiveRegistry registry = textRegistry();
    // The registry already holds the coder from textRegistry, so the second attempt must report
    // failure.
    EXPECT_FALSE(registerAttributedStringCoder(registry));

    // The typed object of the plain text "x", written as version 2.
    const QByteArray newer =
        QByteArrayLiteral("IWKA\x01") +
        QByteArray::fromHex("da01c0de06 83 70 41747472696275746564537472696e67 02 a2"
                            "64 72756e73 81 a1 66 6c656e677468 01 66 737472696e67 61 78");
    // The fields themselves are well formed for version 1, so the version number is the one reason
    // to refuse them.
    const ArchiveResult<AttributedString> decoded = decodeText(newer);
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.errorMessage().indexOf(QStringLiteral("newer than the supported version 1")), -1)
        << decoded.errorMessage().toStdString();

    QByteArray current = newer;
    // The index adds up what precedes the version byte: 5 bytes of header, 5 of the object's tag,
    // 1 that opens the three-part array, and 17 for the name, one length byte plus 16 letters.
    // That gives 28, where the 02 stands. If the name or header changes length, this sum must
    // change too.
    current[5 + 5 + 1 + 17] = '\x01';
    // The same bytes with only the version altered now decode, which proves that the refusal above
    // came from the version and not from a mistake in the hex.
    EXPECT_EQ(decodeText(current).value(), AttributedString(QStringLiteral("x")));
}

TEST(AttributedStringCoderTest, storedTextArchivesHoldJustTheTextAndReadBackStrictly)
{
    const AttributedString text = richText();
    const QByteArray archive = archiveAttributedString(text);
    // The standalone function and a registry set up by a caller must agree byte for byte, so that
    // text written one way can be read the other way.
    EXPECT_EQ(archive, encodeText(text)) << "the same bytes as the coder in any registry";
    const ArchiveResult<AttributedString> read = unarchiveAttributedString(archive);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    EXPECT_EQ(read.value(), text);

    // Drops just the last byte, the smallest cut there is, so the header and nearly all of the
    // content are still intact when the reader has to notice.
    const QByteArray truncated = archive.left(archive.size() - 1);
    const struct {
        const char *name;
        QByteArray data;
    } refused[] = {
        {"no bytes", QByteArray()},
        {"bytes that are no archive", QByteArrayLiteral("plain text")},
        {"a truncated archive", truncated},
        {"an archive of a plain string", encodeArchive(ArchiveValue(QStringLiteral("text")))},
    };
    // The last entry is a readable archive that holds a string and not an attributed text, so the
    // type of the content has to be checked as well as the bytes.
    for (const auto &testCase : refused) {
        EXPECT_FALSE(unarchiveAttributedString(testCase.data).ok()) << testCase.name;
    }
}

}  // namespace
