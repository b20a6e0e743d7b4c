/*
 * Writes pointer samples as lines of text and reads them back. Both directions use the same tables
 * of words, so a changed word changes the writer and the reader together. Reading cuts the text
 * into lines, checks the header and its version, then passes each line with the previous timestamp
 * to readSample and stops at the first error. The lines and fields are views into the caller's
 * bytes, which must stay alive and unchanged until the reader returns.
 */
#include "platform/ui/PointerRecording.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace ui {

namespace {

constexpr QByteArrayView kHeaderPrefix = "inkwarden-pointer-samples ";
// Must agree with the indices 0 to 10 in readSample and with the fields that writePointerRecording
// puts out.
constexpr int kFieldCount = 11;

// Pairs a word of the format with the integer value of its enum, so the three tables can share one
// type.
struct Named {
    const char *name;
    int value;
};

constexpr std::array<Named, 4> kPhases{{{"began", int(PointerPhase::Began)},
                                        {"moved", int(PointerPhase::Moved)},
                                        {"ended", int(PointerPhase::Ended)},
                                        {"cancelled", int(PointerPhase::Cancelled)}}};
constexpr std::array<Named, 4> kTypes{{{"pen", int(PointerType::Pen)},
                                       {"eraser", int(PointerType::Eraser)},
                                       {"mouse", int(PointerType::Mouse)},
                                       {"touch", int(PointerType::Touch)}}};
// The order here is part of the format: the writer joins keys in it and readSample refuses
// another, so moving an entry would make recordings with several keys unreadable.
constexpr std::array<Named, 5> kModifiers{{{"shift", Qt::ShiftModifier},
                                           {"ctrl", Qt::ControlModifier},
                                           {"alt", Qt::AltModifier},
                                           {"meta", Qt::MetaModifier},
                                           {"keypad", Qt::KeypadModifier}}};

// A value outside the table becomes "?", which valueOf does not find, so the reader refuses that
// line.
template <std::size_t N> const char *nameOf(const std::array<Named, N> &table, int value)
{
    for (const Named &entry : table)
        if (entry.value == value)
            return entry.name;
    return "?";
}

template <std::size_t N> std::optional<int> valueOf(const std::array<Named, N> &table, QByteArrayView name)
{
    for (const Named &entry : table)
        if (name == QByteArrayView(entry.name))
            return entry.value;
    return std::nullopt;
}

// Cuts at each separator and keeps empty parts, so stray spaces and blank lines can be noticed
// later: "a  b" gives "a", "" and "b", and empty text gives one empty part. The loop runs one step
// past the last character to add the final part; the size test comes first so that text[i] is not
// read there.
QList<QByteArrayView> split(QByteArrayView text, char separator)
{
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

void appendNumber(QByteArray &out, double value)
{
    char buffer[64];
    // Without a format or precision, to_chars gives the shortest text that restores the same
    // double, whatever the locale. That takes about 24 characters at most, so the buffer is large
    // enough. It adds no final zero, hence the explicit length.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr - buffer);
}

void appendInteger(QByteArray &out, qint64 value)
{
    out.append(QByteArray::number(value));
}

// The whole field as a number of type T, or nothing.
template <typename T> std::optional<T> parseWhole(QByteArrayView field)
{
    T value{};
    const char *end = field.data() + field.size();
    const auto parsed = std::from_chars(field.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x", or "12.5" for an integer,
    // leaves parsed.ptr before the end. A number too large for T sets the error code.
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return std::nullopt;
    // from_chars also accepts "inf" and "nan", which the format does not allow.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

// Keeps one line's fields together with its number, so that its errors can name the line. The
// fields are views and need the recording's text to stay alive.
class LineReader {
public:
    LineReader(int line, QList<QByteArrayView> fields) : m_line(line), m_fields(std::move(fields)) {}

    PointerRecordingError error(const QString &what) const
    {
        // The detail goes in last, so a "%1" quoted from the recording is not taken for a
        // placeholder.
        return {m_line, QStringLiteral("line %1: %2").arg(m_line).arg(what)};
    }
    QString field(int index) const { return QString::fromUtf8(m_fields[index]); }

    // Reads a field as a finite number from low to high, and sets `failure` when it is not one.
    // With highIncluded false the upper limit itself is refused, as for the azimuth, where 2π
    // would be a second way to write 0.
    std::optional<double> number(int index, const char *name, double low, double high, bool highIncluded,
                                 std::optional<PointerRecordingError> &failure) const
    {
        const auto value = parseWhole<double>(m_fields[index]);
        if (!value) {
            failure = error(
                QStringLiteral("%1 \"%2\" is not a finite number").arg(QLatin1String(name), field(index)));
            return std::nullopt;
        }
        if (*value < low || *value > high || (!highIncluded && *value == high)) {
            failure = error(QStringLiteral("%1 %2 is out of range").arg(QLatin1String(name), field(index)));
            return std::nullopt;
        }
        return value;
    }

    const QList<QByteArrayView> &fields() const { return m_fields; }

private:
    int m_line;
    QList<QByteArrayView> m_fields;
};

// As the limits for x and y this lets any finite number through.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Checks the fields from left to right and returns the first error. The field count comes first
// because the fixed indices below rely on it.
PointerRecordingResult<PointerSample> readSample(const LineReader &reader, qint64 previousTimestamp)
{
    const QList<QByteArrayView> &f = reader.fields();
    if (f.size() != kFieldCount)
        return reader.error(QStringLiteral("expected %1 fields separated by single spaces, found %2")
                                .arg(kFieldCount)
                                .arg(f.size()));
    // Reached only when the count is still eleven, as when a value was deleted but the spaces on
    // both sides of it stayed.
    for (int i = 0; i < f.size(); ++i)
        if (f[i].isEmpty())
            return reader.error(
                QStringLiteral("field %1 is empty (two spaces in a row, or one at an end)").arg(i + 1));

    PointerSample sample;
    const auto timestamp = parseWhole<qint64>(f[0]);
    if (!timestamp || *timestamp < 0)
        return reader.error(QStringLiteral("timestamp \"%1\" is not a whole number of microseconds >= 0")
                                .arg(reader.field(0)));
    // Equal timestamps pass: the fingers of one touch event share a time.
    if (*timestamp < previousTimestamp)
        return reader.error(QStringLiteral("timestamp %1 is before the previous sample's %2")
                                .arg(*timestamp)
                                .arg(previousTimestamp));
    sample.timestamp = *timestamp;

    const auto phase = valueOf(kPhases, f[1]);
    if (!phase)
        return reader.error(QStringLiteral("unknown phase \"%1\"").arg(reader.field(1)));
    sample.phase = PointerPhase(*phase);

    const auto id = parseWhole<int>(f[2]);
    if (!id)
        return reader.error(QStringLiteral("pointer ID \"%1\" is not an integer").arg(reader.field(2)));
    sample.id = *id;

    const auto type = valueOf(kTypes, f[3]);
    if (!type)
        return reader.error(QStringLiteral("unknown pointer type \"%1\"").arg(reader.field(3)));
    sample.type = PointerType(*type);

    // Once a number fails, the later ones are skipped, so `failure` keeps the first error. After
    // the check all five hold values and can be dereferenced.
    std::optional<PointerRecordingError> failure;
    const auto x = reader.number(4, "x", -kInfinity, kInfinity, true, failure);
    const auto y = failure ? std::nullopt : reader.number(5, "y", -kInfinity, kInfinity, true, failure);
    const auto pressure = failure ? std::nullopt : reader.number(6, "pressure", 0, 1, true, failure);
    const auto altitude =
        failure ? std::nullopt : reader.number(7, "altitude", 0, kUprightAltitude, true, failure);
    const auto azimuth =
        failure ? std::nullopt : reader.number(8, "azimuth", 0, 2 * std::numbers::pi, false, failure);
    if (failure)
        return *failure;
    sample.position = QPointF(*x, *y);
    sample.pressure = *pressure;
    sample.altitude = *altitude;
    sample.azimuth = *azimuth;

    if (f[9] != QByteArrayView("-")) {
        std::size_t next = 0;  // keys come in table order, each at most once
        // For "shift+alt", shift is found at 0 and alt at 2. For "alt+shift", alt moves `next` to
        // 3, so shift is no longer found and the line is refused. A trailing "+" gives an empty
        // key, which matches nothing.
        for (const QByteArrayView key : split(f[9], '+')) {
            std::optional<std::size_t> found;
            for (std::size_t i = next; i < kModifiers.size() && !found; ++i)
                if (key == QByteArrayView(kModifiers[i].name))
                    found = i;
            if (!found)
                return reader.error(
                    QStringLiteral("modifiers \"%1\": \"%2\" is unknown, repeated or out of order")
                        .arg(reader.field(9), QString::fromUtf8(key)));
            sample.modifiers |= Qt::KeyboardModifier(kModifiers[*found].value);
            next = *found + 1;
        }
    }

    // "pc" is refused, so each combination has one spelling; "-" sets neither flag.
    const QByteArrayView flags = f[10];
    if (flags == QByteArrayView("c")) {
        sample.coalesced = true;
    } else if (flags == QByteArrayView("p")) {
        sample.predicted = true;
    } else if (flags == QByteArrayView("cp")) {
        sample.coalesced = sample.predicted = true;
    } else if (flags != QByteArrayView("-")) {
        return reader.error(QStringLiteral("flags \"%1\" are none of -, c, p, cp").arg(reader.field(10)));
    }
    return sample;
}

}  // namespace

// Puts the fields out in the order in which readSample indexes them; the two must change together.
QByteArray writePointerRecording(const QList<PointerSample> &samples)
{
    QByteArray out;
    // Only an estimate to save reallocations: 100 samples reserve 6440 bytes, and longer output
    // still grows.
    out.reserve(40 + samples.size() * 64);
    out.append(kHeaderPrefix.data(), kHeaderPrefix.size());
    appendInteger(out, kPointerRecordingVersion);
    out.append('\n');
    for (const PointerSample &s : samples) {
        appendInteger(out, s.timestamp);
        out.append(' ').append(nameOf(kPhases, int(s.phase)));
        out.append(' ');
        appendInteger(out, s.id);
        out.append(' ').append(nameOf(kTypes, int(s.type)));
        for (const double value : {s.position.x(), s.position.y(), s.pressure, s.altitude, s.azimuth}) {
            out.append(' ');
            appendNumber(out, value);
        }
        out.append(' ');
        QByteArray keys;
        for (const Named &key : kModifiers) {
            if (s.modifiers.testFlag(Qt::KeyboardModifier(key.value))) {
                if (!keys.isEmpty())
                    keys.append('+');
                keys.append(key.name);
            }
        }
        // An empty field would be refused on reading, so no keys is written as "-". Modifiers
        // missing from the table are dropped.
        out.append(keys.isEmpty() ? QByteArray("-") : keys);
        out.append(' ');
        // Both flags are tested together first; otherwise a sample with both would come out as
        // "c".
        out.append(s.coalesced && s.predicted ? "cp" : s.coalesced ? "c" : s.predicted ? "p" : "-");
        out.append('\n');
    }
    return out;
}

PointerRecordingResult<QList<PointerSample>> readPointerRecording(QByteArrayView text)
{
    // Even empty text gives one line, so it fails the header check below and the reserve size
    // cannot be negative.
    QList<QByteArrayView> lines = split(text, '\n');
    // A final "\n" ends the last line; it does not start an empty one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArrayView &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);

    const QByteArrayView header = lines.value(0);
    if (!header.startsWith(kHeaderPrefix))
        return PointerRecordingError{1,
                                     QStringLiteral("line 1: not a pointer recording (the first line must be "
                                                    "\"inkwarden-pointer-samples %1\")")
                                         .arg(kPointerRecordingVersion)};
    // The prefix ends with its space, so only the number is left; anything after the digits makes
    // parseWhole refuse it.
    const QByteArrayView versionField = header.sliced(kHeaderPrefix.size());
    const auto version = parseWhole<int>(versionField);
    if (!version || *version != kPointerRecordingVersion)
        return PointerRecordingError{
            1, QStringLiteral("line 1: version \"%1\" is not supported (this reader knows %2)")
                   .arg(QString::fromUtf8(versionField))
                   .arg(kPointerRecordingVersion)};

    QList<PointerSample> samples;
    samples.reserve(lines.size() - 1);
    // Zero is also the lowest timestamp readSample accepts, so the first sample cannot count as
    // going back.
    qint64 previous = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        if (lines[i].isEmpty())
            return PointerRecordingError{lineNumber, QStringLiteral("line %1: empty line").arg(lineNumber)};
        auto sample = readSample(LineReader(lineNumber, split(lines[i], ' ')), previous);
        if (!sample)
            return sample.error();
        previous = sample->timestamp;
        samples.append(*sample);
    }
    return samples;
}

}  // namespace ui
