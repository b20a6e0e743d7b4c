/*
 * Builds the frame on the sending side and checks it on the receiving side, with the same path
 * rule for both. The reader gathers pieces in a buffer and judges it afresh after each one,
 * splitting out paths only once the whole payload is there. Invalid is final; Complete turns
 * Invalid if more bytes follow.
 */
#include "app/HandOverMessage.h"

#include <QStringDecoder>
#include <QtEndian>

#include <optional>

namespace app {

namespace {

bool isAcceptablePath(QByteArrayView utf8)
{
    return !utf8.isEmpty() && utf8.size() <= handover::kMaxPathBytes && utf8.front() == '/';
}

std::optional<QStringList> decodePayload(QByteArrayView payload)
{
    QStringList paths;
    if (payload.isEmpty())
        return paths;
    // This closing zero guarantees that indexOf() below finds an end for each path, never -1.
    if (payload.back() != '\0')
        return std::nullopt;
    qsizetype start = 0;
    while (start < payload.size()) {
        const qsizetype end = payload.indexOf('\0', start);
        const QByteArrayView utf8 = payload.sliced(start, end - start);
        // The count is taken before appending, so 256 paths pass and a 257th is refused.
        if (!isAcceptablePath(utf8) || paths.size() == handover::kMaxPaths)
            return std::nullopt;
        // Stateless makes a character cut off at the path's end an error instead of waiting for
        // more bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString path = decoder.decode(utf8);
        if (decoder.hasError())
            return std::nullopt;
        paths.append(std::move(path));
        start = end + 1;
    }
    return paths;
}

}  // namespace

QByteArray handover::encode(const QStringList &paths)
{
    if (paths.size() > kMaxPaths)
        return {};
    QByteArray payload;
    for (const QString &path : paths) {
        const QByteArray utf8 = path.toUtf8();
        // A zero inside a path would make the reader see two paths.
        if (!isAcceptablePath(utf8) || utf8.contains('\0'))
            return {};
        payload += utf8;
        payload += '\0';
    }
    if (payload.size() > kMaxPayloadBytes)
        return {};
    QByteArray frame(kMagic.toByteArray());
    const quint32 length = qToBigEndian(quint32(payload.size()));
    frame.append(reinterpret_cast<const char *>(&length), sizeof length);
    return frame + payload;
}

HandOverReader::State HandOverReader::feed(QByteArrayView bytes)
{
    if (m_state != State::NeedMore) {
        // Anything after a complete frame is garbage too.
        if (!bytes.isEmpty())
            m_state = State::Invalid;
        return m_state;
    }
    m_buffer.append(bytes);
    m_state = check();
    return m_state;
}

HandOverReader::State HandOverReader::check()
{
    // With three bytes in, only "IWF" is compared, so a wrong start is refused before the header
    // is complete.
    const qsizetype magicBytes = std::min(m_buffer.size(), handover::kMagic.size());
    if (QByteArrayView(m_buffer).first(magicBytes) != handover::kMagic.first(magicBytes))
        return State::Invalid;
    if (m_buffer.size() < handover::kHeaderSize)
        return State::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + handover::kMagic.size());
    if (length > quint32(handover::kMaxPayloadBytes))
        return State::Invalid;
    const qsizetype total = handover::kHeaderSize + qsizetype(length);
    if (m_buffer.size() < total)
        return State::NeedMore;
    // For "/a.pdf" the payload is 7 bytes and the total 19: 18 bytes wait, 19 are decoded, 20 are
    // refused.
    if (m_buffer.size() > total)
        return State::Invalid;
    std::optional<QStringList> paths = decodePayload(QByteArrayView(m_buffer).sliced(handover::kHeaderSize));
    m_buffer.clear();
    if (!paths)
        return State::Invalid;
    m_paths = std::move(*paths);
    return State::Complete;
}

}  // namespace app
