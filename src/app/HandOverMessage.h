#pragma once

#include <QByteArray>
#include <QStringList>

namespace app {

// The message a second start of a flavour sends to the running one: the files named on its command
// line, as absolute paths. One frame:
//   the 8 bytes "IWFILES1", the payload's length as 4 bytes (big-endian), then the payload: each path
//   in UTF-8 followed by one zero byte.
// A reader takes nothing on trust: a wrong start, a length over the cap, a path that is empty, relative,
// too long or not UTF-8, too many paths, or bytes after the frame make the whole message invalid.
namespace handover {

inline constexpr QByteArrayView kMagic{"IWFILES1"};
inline constexpr qsizetype kHeaderSize = 12;
inline constexpr qsizetype kMaxPayloadBytes = 256 * 1024;
inline constexpr qsizetype kMaxPaths = 256;
inline constexpr qsizetype kMaxPathBytes = 4096;
// The one byte the receiver answers with once it has taken the message.
inline constexpr char kAcknowledgement = 'K';

// The frame for these paths, or an empty array when they break the limits above (the sender then has
// nothing valid to send).
QByteArray encode(const QStringList &paths);

}  // namespace handover

// Reads one frame from bytes arriving in pieces.
class HandOverReader {
public:
    enum class State { NeedMore, Complete, Invalid };

    // Adds bytes; stops early at the first sign of garbage.
    State feed(QByteArrayView bytes);
    State state() const { return m_state; }
    // The paths, once Complete.
    const QStringList &paths() const { return m_paths; }

private:
    State check();

    QByteArray m_buffer;
    QStringList m_paths;
    State m_state = State::NeedMore;
};

}  // namespace app
