/*
 * Converts attributed text to and from an archive dictionary made of the string and a list of
 * runs, and to and from the bytes of a whole archive. Writing is lenient: numbers out of range are
 * clamped or replaced before the runs are built. Reading is strict: an unknown key, a wrong type
 * or a number out of range ends it with an ArchiveError. Both directions share the key names, code
 * tables and limits, so a change to a field has to be made on both sides. The byte functions go
 * through a registry that maps the class name to the two dictionary functions.
 */
#include "platform/text/AttributedStringCoder.h"

#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveColor.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace text {

namespace {

using foundation::ArchiveArray;
using foundation::ArchiveColor;
using foundation::ArchiveDictionary;
using foundation::ArchiveResult;
using foundation::ArchiveValue;

// Field names. README.md lists them with their types and ranges.
const QString kStringKey = QStringLiteral("string");
const QString kRunsKey = QStringLiteral("runs");

// Run fields. A run stores its length but no start, which the reader gets by adding up the lengths
// before it: lengths 3 and 4 start at 0 and 3.
const QString kLengthKey = QStringLiteral("length");
const QString kFontKey = QStringLiteral("font");
const QString kForegroundKey = QStringLiteral("foreground");
const QString kBackgroundKey = QStringLiteral("background");
const QString kUnderlineKey = QStringLiteral("underline");
const QString kStrikethroughKey = QStringLiteral("strikethrough");
const QString kParagraphKey = QStringLiteral("paragraph");
const QString kLinkKey = QStringLiteral("link");
const QString kAttachmentKey = QStringLiteral("attachment");

const QString kFamilyKey = QStringLiteral("family");
const QString kSizeKey = QStringLiteral("size");
const QString kWeightKey = QStringLiteral("weight");
const QString kItalicKey = QStringLiteral("italic");

const QString kAlignmentKey = QStringLiteral("alignment");
const QString kWrapKey = QStringLiteral("wrap");
const QString kLineSpacingKey = QStringLiteral("lineSpacing");
const QString kSpacingBeforeKey = QStringLiteral("spacingBefore");
const QString kSpacingAfterKey = QStringLiteral("spacingAfter");
const QString kLineHeightMultipleKey = QStringLiteral("lineHeightMultiple");
const QString kMinimumLineHeightKey = QStringLiteral("minimumLineHeight");
const QString kMaximumLineHeightKey = QStringLiteral("maximumLineHeight");
const QString kHeadIndentKey = QStringLiteral("headIndent");
const QString kFirstLineHeadIndentKey = QStringLiteral("firstLineHeadIndent");

// Stored codes of the two paragraph enumerations; never renumber.
constexpr std::pair<TextAlignment, int> kAlignmentCodes[] = {{TextAlignment::Left, 0},
                                                             {TextAlignment::Center, 1},
                                                             {TextAlignment::Right, 2},
                                                             {TextAlignment::Justified, 3}};
constexpr std::pair<WrapMode, int> kWrapCodes[] = {{WrapMode::WordBoundaryOrAnywhere, 0},
                                                   {WrapMode::WordBoundary, 1},
                                                   {WrapMode::Anywhere, 2},
                                                   {WrapMode::None, 3}};

// The numeric fields of a paragraph style, with their range.
struct NumberField {
    const QString &key;
    double ParagraphStyle::*member;
    double maximum;
};

// Clamping, writing and reading all loop over this table, so a further numeric field needs a key
// and a row here and no code of its own.
const NumberField kParagraphNumbers[] = {
    {kLineSpacingKey, &ParagraphStyle::lineSpacing, kMaximumLength},
    {kSpacingBeforeKey, &ParagraphStyle::paragraphSpacingBefore, kMaximumLength},
    {kSpacingAfterKey, &ParagraphStyle::paragraphSpacing, kMaximumLength},
    {kLineHeightMultipleKey, &ParagraphStyle::lineHeightMultiple, kMaximumLineHeightMultiple},
    {kMinimumLineHeightKey, &ParagraphStyle::minimumLineHeight, kMaximumLength},
    {kMaximumLineHeightKey, &ParagraphStyle::maximumLineHeight, kMaximumLength},
    {kHeadIndentKey, &ParagraphStyle::headIndent, kMaximumLength},
    {kFirstLineHeadIndentKey, &ParagraphStyle::firstLineHeadIndent, kMaximumLength},
};

// ---- Writing ----

double storedNumber(double value, double maximum)
{
    // NaN fails the comparison and becomes 0, as negative numbers do; infinity becomes the
    // maximum. The result therefore passes the range check in readNumber.
    return value > 0 ? std::min(value, maximum) : 0.0;
}

float storedComponent(float value)
{
    // NaN is handled first because clamping would not turn it into a number, and readColor refuses
    // it.
    return std::isnan(value) ? 0.0f : std::clamp(value, -kMaximumColorComponent, kMaximumColorComponent);
}

// The colour components may be negative or above 1, within the shared limit, while alpha has to
// stay from 0 to 1. These are the same bounds that readColor checks.
ArchiveColor storedColor(const QColor &color)
{
    const ArchiveColor archived = ArchiveColor::fromColor(color);
    return {storedComponent(archived.red), storedComponent(archived.green), storedComponent(archived.blue),
            std::isnan(archived.alpha) ? 0.0f : std::clamp(archived.alpha, 0.0f, 1.0f)};
}

Font storedFont(Font font)
{
    // Zero is not a valid size for readFont, so zero, negative and NaN sizes become the default
    // size instead of being clamped to the lower bound.
    font.pointSize = font.pointSize > 0 ? std::min(font.pointSize, kMaximumPointSize) : kDefaultPointSize;
    font.weight = std::clamp(font.weight, 1, 1000);
    return font;
}

ParagraphStyle storedParagraphStyle(ParagraphStyle style)
{
    for (const NumberField &field : kParagraphNumbers) {
        style.*field.member = storedNumber(style.*field.member, field.maximum);
    }
    return style;
}

// The attributes as they will read back: numbers in range, colours as stored.
TextAttributes storedAttributes(TextAttributes attributes)
{
    if (attributes.font) {
        attributes.font = storedFont(*attributes.font);
    }
    if (attributes.foregroundColor) {
        // The trip through the archived form and back gives the colour its stored precision, so
        // that two colours which are stored alike also compare equal when runs are merged.
        attributes.foregroundColor = storedColor(*attributes.foregroundColor).toColor();
    }
    if (attributes.backgroundColor) {
        attributes.backgroundColor = storedColor(*attributes.backgroundColor).toColor();
    }
    if (attributes.paragraphStyle) {
        attributes.paragraphStyle = storedParagraphStyle(*attributes.paragraphStyle);
    }
    return attributes;
}

template <typename Enum, std::size_t N> int codeOf(const std::pair<Enum, int> (&codes)[N], Enum value)
{
    for (const auto &[candidate, code] : codes) {
        if (candidate == value) {
            return code;
        }
    }
    // A value without a row is written as the code of the first row, so the order of the tables
    // matters: their first row doubles as the fallback.
    return codes[0].second;
}

// All four fields are written, even at default values, because readFont checks the type of each
// one.
ArchiveDictionary fontFields(const Font &font)
{
    return {{kFamilyKey, font.family},
            {kSizeKey, font.pointSize},
            {kWeightKey, font.weight},
            {kItalicKey, font.italic}};
}

// An omitted field reads back as whatever ParagraphStyle has as its default at that time, so
// changing a default there also changes how already stored text looks. A style equal to the
// default gives an empty dictionary, which still reads back as a style that is set, unlike a run
// without the paragraph key.
ArchiveDictionary paragraphFields(const ParagraphStyle &style)
{
    // Only what differs from the default style is written.
    const ParagraphStyle defaults;
    ArchiveDictionary fields;
    if (style.alignment != defaults.alignment) {
        fields.insert(kAlignmentKey, codeOf(kAlignmentCodes, style.alignment));
    }
    if (style.wrapMode != defaults.wrapMode) {
        fields.insert(kWrapKey, codeOf(kWrapCodes, style.wrapMode));
    }
    for (const NumberField &field : kParagraphNumbers) {
        if (style.*field.member != defaults.*field.member) {
            fields.insert(field.key, style.*field.member);
        }
    }
    return fields;
}

// An attribute that is not set leaves no key behind. Link and attachment are tested for presence
// and not for content, so an empty string that is set is still written.
ArchiveDictionary runFields(const AttributedString::Run &run)
{
    const TextAttributes &attributes = run.attributes;
    ArchiveDictionary fields{{kLengthKey, run.length}};
    if (attributes.font) {
        fields.insert(kFontKey, fontFields(*attributes.font));
    }
    if (attributes.foregroundColor) {
        fields.insert(kForegroundKey, storedColor(*attributes.foregroundColor));
    }
    if (attributes.backgroundColor) {
        fields.insert(kBackgroundKey, storedColor(*attributes.backgroundColor));
    }
    if (attributes.underline) {
        fields.insert(kUnderlineKey, true);
    }
    if (attributes.strikethrough) {
        fields.insert(kStrikethroughKey, true);
    }
    if (attributes.paragraphStyle) {
        fields.insert(kParagraphKey, paragraphFields(*attributes.paragraphStyle));
    }
    if (attributes.link) {
        fields.insert(kLinkKey, *attributes.link);
    }
    if (attributes.attachment) {
        fields.insert(kAttachmentKey, *attributes.attachment);
    }
    return fields;
}

// ---- Reading ----

template <typename T> ArchiveResult<T> failure(const QString &message)
{
    return foundation::ArchiveError{message};
}

// The first key of the dictionary that is not among the known ones, if any.
std::optional<QString> unknownKey(const ArchiveDictionary &fields, std::initializer_list<QString> known)
{
    for (auto it = fields.keyBegin(); it != fields.keyEnd(); ++it) {
        if (std::find(known.begin(), known.end(), *it) == known.end()) {
            return *it;
        }
    }
    return std::nullopt;
}

ArchiveResult<double> readNumber(const ArchiveValue &value, const QString &key, double maximum)
{
    // Whole numbers have to be archived as doubles too; an integer value is refused even when it
    // lies in range.
    if (!value.isFloat64()) {
        return failure<double>(QStringLiteral("'%1' must be a double").arg(key));
    }
    const double number = value.toDouble();
    // Written as a negated "in range" test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(number >= 0 && number <= maximum)) {
        return failure<double>(QStringLiteral("'%1' must lie from 0 to %2").arg(key).arg(maximum));
    }
    return number;
}

template <typename Enum, std::size_t N>
ArchiveResult<Enum> readCode(const ArchiveValue &value, const QString &key,
                             const std::pair<Enum, int> (&codes)[N])
{
    if (value.isInteger()) {
        for (const auto &[candidate, code] : codes) {
            if (code == value.toInteger()) {
                return candidate;
            }
        }
    }
    // The message derives the upper bound from the number of rows, 3 for four rows, so it is right
    // only while the codes run from 0 without gaps.
    return failure<Enum>(QStringLiteral("'%1' must be an integer from 0 to %2").arg(key).arg(N - 1));
}

ArchiveResult<Font> readFont(const ArchiveValue &value)
{
    if (!value.isDictionary()) {
        return failure<Font>(QStringLiteral("'font' must be a dictionary"));
    }
    const ArchiveDictionary fields = value.toDictionary();
    // An ignored key would be lost without notice the next time the text is written, so it is
    // reported as an error.
    if (const auto key = unknownKey(fields, {kFamilyKey, kSizeKey, kWeightKey, kItalicKey})) {
        return failure<Font>(QStringLiteral("unknown font field '%1'").arg(*key));
    }
    const ArchiveValue family = fields.value(kFamilyKey);
    const ArchiveValue size = fields.value(kSizeKey);
    const ArchiveValue weight = fields.value(kWeightKey);
    const ArchiveValue italic = fields.value(kItalicKey);
    if (!family.isString() || !size.isFloat64() || !weight.isInteger() || !italic.isBool()) {
        return failure<Font>(QStringLiteral("a font needs a string family, a double size, an integer weight "
                                            "and a bool italic"));
    }
    // The lower bound is exclusive here, unlike in readNumber, and the negated form again refuses
    // NaN.
    if (!(size.toDouble() > 0 && size.toDouble() <= kMaximumPointSize)) {
        return failure<Font>(
            QStringLiteral("font size must lie above 0 and up to %1").arg(kMaximumPointSize));
    }
    // Checked on the archived integer, before the cast to int below, so that a huge number cannot
    // be cut down to one that looks valid.
    if (weight.toInteger() < 1 || weight.toInteger() > 1000) {
        return failure<Font>(QStringLiteral("font weight must lie from 1 to 1000"));
    }
    return Font{family.toString(), size.toDouble(), int(weight.toInteger()), italic.toBool()};
}

ArchiveResult<QColor> readColor(const ArchiveValue &value, const QString &key)
{
    if (!value.isColor()) {
        return failure<QColor>(QStringLiteral("'%1' must be a colour").arg(key));
    }
    const ArchiveColor color = value.toArchiveColor();
    // The absolute value covers both ends of the range, and a NaN component fails the comparison
    // and is refused.
    for (const float component : {color.red, color.green, color.blue}) {
        if (!(std::abs(component) <= kMaximumColorComponent)) {
            return failure<QColor>(
                QStringLiteral("'%1' has a component beyond -%2 to %2").arg(key).arg(kMaximumColorComponent));
        }
    }
    if (!(color.alpha >= 0 && color.alpha <= 1)) {
        return failure<QColor>(QStringLiteral("'%1' has an alpha outside 0 to 1").arg(key));
    }
    // QColor keeps a colour in 16-bit integers, or in half floats when a component lies outside 0..1,
    // so a colour read once can write back other floats that read as another QColor (a component just
    // below 0 rounds to -0 and makes the colour plain RGB). Passing it through the stored form once
    // more gives the colour that every later write and read keeps.
    return ArchiveColor::fromColor(color.toColor()).toColor();
}

ArchiveResult<ParagraphStyle> readParagraphStyle(const ArchiveValue &value)
{
    if (!value.isDictionary()) {
        return failure<ParagraphStyle>(QStringLiteral("'paragraph' must be a dictionary"));
    }
    const ArchiveDictionary fields = value.toDictionary();
    // Starts from the default style and overwrites only the fields that are present, which mirrors
    // paragraphFields leaving out the defaults.
    ParagraphStyle style;
    // Walking over the stored keys, instead of looking up the known ones, finds unknown keys along
    // the way, so unknownKey is not needed here.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (it.key() == kAlignmentKey) {
            const ArchiveResult<TextAlignment> alignment = readCode(it.value(), it.key(), kAlignmentCodes);
            if (!alignment) {
                return alignment.error();
            }
            style.alignment = *alignment;
            continue;
        }
        if (it.key() == kWrapKey) {
            const ArchiveResult<WrapMode> wrap = readCode(it.value(), it.key(), kWrapCodes);
            if (!wrap) {
                return wrap.error();
            }
            style.wrapMode = *wrap;
            continue;
        }
        // The two enumerations are dealt with above, so a key that reaches this point is either in
        // the number table or unknown.
        const auto field =
            std::find_if(std::begin(kParagraphNumbers), std::end(kParagraphNumbers),
                         [&](const NumberField &candidate) { return candidate.key == it.key(); });
        if (field == std::end(kParagraphNumbers)) {
            return failure<ParagraphStyle>(QStringLiteral("unknown paragraph field '%1'").arg(it.key()));
        }
        const ArchiveResult<double> number = readNumber(it.value(), it.key(), field->maximum);
        if (!number) {
            return number.error();
        }
        // The row says which member to set and, just above, which maximum applies to it.
        style.*field->member = *number;
    }
    return style;
}

ArchiveResult<QString> readString(const ArchiveValue &value, const QString &key)
{
    if (!value.isString()) {
        return failure<QString>(QStringLiteral("'%1' must be a string").arg(key));
    }
    return value.toString();
}

ArchiveResult<bool> readBool(const ArchiveValue &value, const QString &key)
{
    if (!value.isBool()) {
        return failure<bool>(QStringLiteral("'%1' must be a bool").arg(key));
    }
    return value.toBool();
}

// Reads the attributes of one run and stops at the first field that fails. Fields that are absent
// keep the values of a default TextAttributes.
ArchiveResult<TextAttributes> readAttributes(const ArchiveDictionary &fields)
{
    TextAttributes attributes;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QString &key = it.key();
        const ArchiveValue &value = it.value();
        // Declared inside the loop, so it only ever tells about the current field.
        std::optional<foundation::ArchiveError> error;
        // The lambda cannot return from the enclosing function, so it records the error for the
        // check after the chain of branches. It is generic because each reader returns a result of
        // another type, and the targets are plain bools as well as optionals.
        const auto take = [&](auto result, auto &target) {
            if (result) {
                target = std::move(result).value();
            } else {
                error = result.error();
            }
        };
        // The caller has already checked the length; the key is accepted here only so that it does
        // not count as unknown.
        if (key == kLengthKey) {
            continue;
        } else if (key == kFontKey) {
            take(readFont(value), attributes.font);
        } else if (key == kForegroundKey) {
            take(readColor(value, key), attributes.foregroundColor);
        } else if (key == kBackgroundKey) {
            take(readColor(value, key), attributes.backgroundColor);
        } else if (key == kUnderlineKey) {
            take(readBool(value, key), attributes.underline);
        } else if (key == kStrikethroughKey) {
            take(readBool(value, key), attributes.strikethrough);
        } else if (key == kParagraphKey) {
            take(readParagraphStyle(value), attributes.paragraphStyle);
        } else if (key == kLinkKey) {
            take(readString(value, key), attributes.link);
        } else if (key == kAttachmentKey) {
            take(readString(value, key), attributes.attachment);
        } else {
            return failure<TextAttributes>(QStringLiteral("unknown run field '%1'").arg(key));
        }
        if (error) {
            return *error;
        }
    }
    return attributes;
}

// A registry holding only this coder, for the archives of stored text; it never changes once made.
const foundation::ArchiveRegistry &textRegistry()
{
    // A local static is built once, on first use, even when several threads arrive together.
    // Filling the registry inside the lambda lets the finished object be const.
    static const foundation::ArchiveRegistry registry = [] {
        foundation::ArchiveRegistry made;
        registerAttributedStringCoder(made);
        return made;
    }();
    return registry;
}

}  // namespace

// Binds the class name and version to the pair of functions that write and read the fields.
// Callers can register the coder in a registry of their own, and the return value is what
// registerClass reports. The name is part of the stored format, since unarchiveAttributedString
// checks it.
bool registerAttributedStringCoder(foundation::ArchiveRegistry &registry)
{
    return registry.registerClass<AttributedString>(QString::fromLatin1(kAttributedStringClassName),
                                                    kAttributedStringCoderVersion, attributedStringFields,
                                                    attributedStringFromFields);
}

ArchiveDictionary attributedStringFields(const AttributedString &text)
{
    // A copy, so the text passed in keeps its exact values; only what is stored is brought into
    // range.
    QList<AttributedString::Run> storedRuns = text.runs();
    for (AttributedString::Run &run : storedRuns) {
        run.attributes = storedAttributes(run.attributes);
    }
    // Bringing values into range can make neighbours equal; fromRuns merges them. The runs of an
    // AttributedString always cover its string, so fromRuns cannot refuse them.
    const AttributedString stored = AttributedString::fromRuns(text.string(), storedRuns).value_or(text);
    // Built from the merged runs and not from the original ones. Two neighbours of lengths 2 and 3
    // that differ only in line spacings of -1 and -2 both store 0, and so become one run of length
    // 5.
    ArchiveArray runs;
    runs.reserve(stored.runs().size());
    for (const AttributedString::Run &run : stored.runs()) {
        runs.append(runFields(run));
    }
    return {{kStringKey, text.string()}, {kRunsKey, runs}};
}

// The version argument has no name because it is not used: the fields are read by the same rules
// whatever version is passed.
ArchiveResult<AttributedString> attributedStringFromFields(const ArchiveDictionary &fields, int)
{
    if (const auto key = unknownKey(fields, {kStringKey, kRunsKey})) {
        return failure<AttributedString>(QStringLiteral("unknown field '%1'").arg(*key));
    }
    const ArchiveValue string = fields.value(kStringKey);
    const ArchiveValue runsValue = fields.value(kRunsKey);
    if (!string.isString() || !runsValue.isArray()) {
        return failure<AttributedString>(QStringLiteral("needs a string 'string' and an array 'runs'"));
    }
    const QString text = string.toString();
    const ArchiveArray runValues = runsValue.toArray();
    QList<AttributedString::Run> runs;
    runs.reserve(runValues.size());
    // Counts the characters covered so far, which is also the start of the next run.
    qint64 position = 0;
    for (qsizetype index = 0; index < runValues.size(); ++index) {
        // Puts the index of the run, counted from 0, before the message, as in "run 1: 'link' must
        // be a string".
        const auto runFailure = [&](const QString &message) {
            return failure<AttributedString>(QStringLiteral("run %1: %2").arg(index).arg(message));
        };
        if (!runValues[index].isDictionary()) {
            return runFailure(QStringLiteral("must be a dictionary"));
        }
        const ArchiveDictionary runDictionary = runValues[index].toDictionary();
        const ArchiveValue length = runDictionary.value(kLengthKey);
        // Measured against the characters left, so position cannot pass the end of the text. With
        // 5 characters, lengths 2 and 3 start at 0 and 2 and end at 5; lengths 2 and 4 fail at the
        // second run, where 3 are left.
        if (!length.isInteger() || length.toInteger() < 1 || length.toInteger() > text.size() - position) {
            return runFailure(QStringLiteral("'length' must be an integer from 1 to the %1 characters left")
                                  .arg(text.size() - position));
        }
        const ArchiveResult<TextAttributes> attributes = readAttributes(runDictionary);
        if (!attributes) {
            return runFailure(attributes.error().message);
        }
        runs.append({int(position), int(length.toInteger()), attributes.value()});
        position += length.toInteger();
    }
    // The loop refuses runs that are too long, so what remains to catch here is runs that end
    // early, including an empty list for a text that is not empty. An empty text with an empty
    // list passes.
    if (position != text.size()) {
        return failure<AttributedString>(
            QStringLiteral("runs cover %1 of %2 characters").arg(position).arg(text.size()));
    }
    // Also merges neighbours with equal attributes, so an archive that splits a run needlessly is
    // accepted and read in normal form.
    std::optional<AttributedString> result = AttributedString::fromRuns(text, runs);
    if (!result) {
        return failure<AttributedString>(QStringLiteral("runs do not cover the string"));
    }
    return std::move(*result);
}

QByteArray archiveAttributedString(const AttributedString &text)
{
    return foundation::encodeArchive(textRegistry().toValue(text));
}

// Decoding and conversion can each fail, and either error is handed to the caller as a result.
ArchiveResult<AttributedString> unarchiveAttributedString(const QByteArray &data)
{
    const foundation::ArchiveRegistry &registry = textRegistry();
    ArchiveResult<ArchiveValue> decoded = foundation::decodeArchive(data, registry);
    if (!decoded) {
        return decoded.error();
    }
    // Bytes can decode well and still hold some other kind of value, so the class name is checked
    // before the value is turned into an AttributedString.
    if (decoded->className() != QLatin1String(kAttributedStringClassName)) {
        return foundation::ArchiveError{QStringLiteral("the archive does not hold attributed text")};
    }
    return registry.toInstance<AttributedString>(decoded.value());
}

}  // namespace text
