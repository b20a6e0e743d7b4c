/*
 * Pins down the text format of pointer recordings from both sides, the writer and the reader. The
 * first test compares the writer's bytes with literal lines, the second sends hard-to-print values
 * through both and back, and the table of malformed texts fixes which line the reader blames and
 * what it says. The last test shows the division of work: the writer does not check ranges, so the
 * reader has to. A change to the format has to be made in the literals here as well as in the
 * header and sample line that the tests share.
 */
#include "platform/ui/PointerRecording.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

// Builds one sample in the order the fields matter to the tests. Angles are in radians. The
// defaults stand for the plain case: no modifiers, neither flag set and pointer 0.
PointerSample sample(qint64 timestamp, PointerPhase phase, PointerType type, QPointF at, double pressure,
                     double altitude, double azimuth, Qt::KeyboardModifiers modifiers = {},
                     bool coalesced = false, bool predicted = false, int id = 0)
{
    PointerSample s;
    s.timestamp = timestamp;
    s.phase = phase;
    s.type = type;
    s.position = at;
    s.pressure = pressure;
    s.altitude = altitude;
    s.azimuth = azimuth;
    s.modifiers = modifiers;
    s.coalesced = coalesced;
    s.predicted = predicted;
    s.id = id;
    return s;
}

// The format's name and its version number, which the reader checks before it looks at any sample.
const QByteArray kHeader = "inkwarden-pointer-samples 1\n";
// The eleven fields, separated by single spaces: timestamp, phase, pointer ID, type, x, y,
// pressure, altitude, azimuth, modifiers and flags. A "-" stands for no modifiers or no flags.
const QByteArray kGoodLine = "1000 began 0 pen 1 2 0.5 1 0 - -\n";

}  // namespace

// The second sample shows the fixed spelling: its modifiers are given as control, shift, keypad
// but come out as shift+ctrl+keypad, and coalesced plus predicted become "cp". Numbers take only
// the digits they need, so -3 has no decimal point while the upright altitude needs seventeen
// digits.
TEST(PointerRecording, WritesTheDocumentedLines)
{
    const QList<PointerSample> samples{
        sample(1000250, PointerPhase::Moved, PointerType::Pen, {120.5, 88.25}, 0.42, 1.1, 3.9,
               Qt::ShiftModifier),
        sample(1000300, PointerPhase::Ended, PointerType::Touch, {-3, 0}, 0, kUprightAltitude, 0,
               Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier, true, true, 17),
    };
    EXPECT_EQ(writePointerRecording(samples),
              "inkwarden-pointer-samples 1\n"
              "1000250 moved 0 pen 120.5 88.25 0.42 1.1 3.9 shift -\n"
              "1000300 ended 17 touch -3 0 0 1.5707963267948966 0 shift+ctrl+keypad cp\n");
    // No samples still give a valid recording, the header alone.
    EXPECT_EQ(writePointerRecording({}), kHeader);
}

TEST(PointerRecording, RoundTripIsExact)
{
    // The largest double below a full turn. Azimuth runs from 0 up to but not including 2π, so
    // this is the last value the reader has to accept.
    const double justBelowFullTurn = std::nextafter(2 * std::numbers::pi, 0.0);
    // Values that a careless number format would lose: 1/3, 1e-300 and a timestamp of 2^53 + 1,
    // which a double would round to 9007199254740992. Two samples share timestamp 7, since time
    // may stand still, and the last has a negative ID.
    const QList<PointerSample> samples{
        sample(0, PointerPhase::Began, PointerType::Pen, {0.1, 1.0 / 3}, 1e-300, 0, 0),
        sample(7, PointerPhase::Moved, PointerType::Pen, {1e6 + 0.125, -2.5e-7}, 1, kUprightAltitude,
               justBelowFullTurn, Qt::AltModifier | Qt::MetaModifier, true),
        sample(7, PointerPhase::Moved, PointerType::Eraser, {3, 4}, 0.3, 0.7, std::numbers::pi, {}, false,
               true),
        sample(9'007'199'254'740'993LL, PointerPhase::Cancelled, PointerType::Mouse, {-0.0, 5}, 0.0, 1.2, 2.2,
               Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier |
                   Qt::KeypadModifier),
        sample(9'007'199'254'740'993LL, PointerPhase::Ended, PointerType::Touch, {8, 9}, 0.5, 1, 1, {}, false,
               false, -42),
    };
    const QByteArray written = writePointerRecording(samples);
    const auto read = readPointerRecording(written);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    // Stops the test on a wrong count, because the loop indexes both lists by the same position.
    ASSERT_EQ(read->size(), samples.size());
    for (qsizetype i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read->at(i), samples[i]);
        // -0.0 compares equal to 0.0, so the line above would not notice a lost sign.
        EXPECT_EQ(std::signbit(read->at(i).position.x()), std::signbit(samples[i].position.x()));
    }
    // What was read writes the same bytes again.
    EXPECT_EQ(writePointerRecording(*read), written);

    // Line ends from other systems and a missing last line end are fine.
    QByteArray crlf = written;
    crlf.replace("\n", "\r\n");
    const auto fromCrlf = readPointerRecording(crlf);
    ASSERT_TRUE(fromCrlf.ok()) << fromCrlf.errorMessage().toStdString();
    EXPECT_EQ(*fromCrlf, samples);
    // Drops the final line feed only; the last sample must not be lost or refused for it.
    const auto unterminated = readPointerRecording(written.chopped(1));
    ASSERT_TRUE(unterminated.ok()) << unterminated.errorMessage().toStdString();
    EXPECT_EQ(*unterminated, samples);
    const auto headerOnly = readPointerRecording("inkwarden-pointer-samples 1");
    ASSERT_TRUE(headerOnly.ok());
    EXPECT_TRUE(headerOnly->isEmpty());
}

TEST(PointerRecording, MalformedInputNamesItsLine)
{
    const auto withLine = [](const QByteArray &line) { return kHeader + kGoodLine + line; };
    // The range cases sit just outside the limits: altitude 1.6 passes π/2 (about 1.5708), and
    // azimuth 6.283185307179586 is 2π itself, which is already too much. The ID 99999999999 does
    // not fit a 32-bit int.
    const struct {
        const char *name;
        // Some texts are built to get past the field count. "1  2" with one field fewer at the end
        // still splits into eleven, the sixth of them empty, and a tab joins two fields while an
        // extra "-" makes up the number. The binary case passes its length of 12 because it starts
        // with a zero byte, where a C string would end.
        QByteArray text;
        int line;
        const char *says;
    } cases[] = {
        {"empty", "", 1, "not a pointer recording"},
        {"another format", "timestamp,x,y\n1,2,3\n", 1, "not a pointer recording"},
        {"a later version", "inkwarden-pointer-samples 2\n" + kGoodLine, 1, "version \"2\" is not supported"},
        {"a version that is no number", "inkwarden-pointer-samples 1.0\n", 1, "version \"1.0\""},
        {"a blank line", kHeader + "\n" + kGoodLine, 2, "empty line"},
        {"two line ends at the end", kHeader + kGoodLine + "\n", 3, "empty line"},
        {"too few fields", withLine("1000 moved 0 pen 1 2 0.5 1 0 -\n"), 3, "expected 11 fields"},
        {"too many fields", withLine("1000 moved 0 pen 1 2 0.5 1 0 - - x\n"), 3, "expected 11 fields"},
        {"two spaces", withLine("1000 moved 0 pen 1  2 0.5 1 0 -\n"), 3, "field 6 is empty"},
        {"a tab", withLine("1000\tmoved 0 pen 1 2 0.5 1 0 - - -\n"), 3, "timestamp"},
        {"a negative timestamp", withLine("-1 moved 0 pen 1 2 0.5 1 0 - -\n"), 3, "timestamp \"-1\""},
        {"a fractional timestamp", withLine("1000.5 moved 0 pen 1 2 0.5 1 0 - -\n"), 3,
         "timestamp \"1000.5\""},
        {"time going back", withLine("999 moved 0 pen 1 2 0.5 1 0 - -\n"), 3, "before the previous"},
        {"an unknown phase", withLine("1000 pressed 0 pen 1 2 0.5 1 0 - -\n"), 3,
         "unknown phase \"pressed\""},
        {"a phase in capitals", withLine("1000 Moved 0 pen 1 2 0.5 1 0 - -\n"), 3, "unknown phase"},
        {"an ID too large", withLine("1000 moved 99999999999 pen 1 2 0.5 1 0 - -\n"), 3, "pointer ID"},
        {"an unknown type", withLine("1000 moved 0 stylus 1 2 0.5 1 0 - -\n"), 3, "unknown pointer type"},
        {"x not a number", withLine("1000 moved 0 pen nan 2 0.5 1 0 - -\n"), 3, "x \"nan\" is not a finite"},
        {"y infinite", withLine("1000 moved 0 pen 1 inf 0.5 1 0 - -\n"), 3, "y \"inf\""},
        {"y beyond doubles", withLine("1000 moved 0 pen 1 1e999 0.5 1 0 - -\n"), 3, "y \"1e999\""},
        {"x with a plus", withLine("1000 moved 0 pen +1 2 0.5 1 0 - -\n"), 3, "x \"+1\""},
        {"x with trailing text", withLine("1000 moved 0 pen 1px 2 0.5 1 0 - -\n"), 3, "x \"1px\""},
        {"pressure above 1", withLine("1000 moved 0 pen 1 2 1.5 1 0 - -\n"), 3,
         "pressure 1.5 is out of range"},
        {"negative pressure", withLine("1000 moved 0 pen 1 2 -0.1 1 0 - -\n"), 3, "pressure -0.1"},
        {"altitude past upright", withLine("1000 moved 0 pen 1 2 0.5 1.6 0 - -\n"), 3, "altitude 1.6"},
        {"a full turn of azimuth", withLine("1000 moved 0 pen 1 2 0.5 1 6.283185307179586 - -\n"), 3,
         "azimuth"},
        {"an unknown modifier", withLine("1000 moved 0 pen 1 2 0.5 1 0 hyper -\n"), 3,
         "\"hyper\" is unknown"},
        {"modifiers out of order", withLine("1000 moved 0 pen 1 2 0.5 1 0 ctrl+shift -\n"), 3,
         "out of order"},
        {"a repeated modifier", withLine("1000 moved 0 pen 1 2 0.5 1 0 shift+shift -\n"), 3, "repeated"},
        {"an empty modifier", withLine("1000 moved 0 pen 1 2 0.5 1 0 shift+ -\n"), 3, "modifiers"},
        {"unknown flags", withLine("1000 moved 0 pen 1 2 0.5 1 0 - pc\n"), 3, "flags \"pc\""},
        {"a line cut short", kHeader + kGoodLine + kGoodLine.left(12), 3, "expected 11 fields"},
        {"binary bytes", kHeader + QByteArray("\x00\xff\xfe garbage\x01", 12), 2, "line 2:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readPointerRecording(c.text);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().line, c.line);
        const QString message = read.error().message;
        // The line number has to appear in the message too, not only in the error's own field.
        EXPECT_TRUE(message.startsWith(QStringLiteral("line %1: ").arg(c.line))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
    }
}

TEST(PointerRecording, WhatTheWriterCannotExpressIsRefusedOnReading)
{
    // A sample outside the documented ranges is written as it is, and the reader says so.
    const auto read = readPointerRecording(writePointerRecording(
        {sample(1, PointerPhase::Began, PointerType::Pen, {std::nan(""), 0}, 0.5, 1, 0)}));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().line, 2);
}
