// Reads arbitrary bytes as an HTTP answer, whole and in pieces. Reading must never crash or hang, the
// pieces must make no difference, and nothing read may pass its limit.
#include "platform/cloud/HttpAnswerReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kBodyLimit = 4096;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Read {
    cloud::HttpAnswerReader::State state;
    cloud::HttpAnswerReader::Failure failure;
    int status;
    QByteArray body;
    bool keeps;
    bool surplus;
    bool started;

    bool operator==(const Read &) const = default;
};

Read readIn(QByteArrayView input, qsizetype piece, bool closed)
{
    cloud::HttpAnswerReader reader(kBodyLimit);
    for (qsizetype at = 0; at < input.size(); at += piece)
        reader.feed(input.sliced(at, std::min(piece, input.size() - at)));
    if (closed)
        reader.finish();
    check(reader.body().size() <= kBodyLimit);
    if (reader.state() == cloud::HttpAnswerReader::State::Complete)
        check(reader.hasHead() && reader.status() >= 200 && reader.status() <= 599);
    if (reader.state() != cloud::HttpAnswerReader::State::Complete)
        check(reader.body().isEmpty() || reader.state() == cloud::HttpAnswerReader::State::Reading);
    return {reader.state(), reader.failure(), reader.status(), reader.body(), reader.keepsConnection(), reader.surplus(),
            reader.hasStarted()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the pieces and whether the connection ends after the rest.
    const qsizetype piece = 1 + (data[0] & 0x3f);
    const bool closed = (data[0] & 0x40) != 0;
    const QByteArrayView input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const Read whole = readIn(input, qMax<qsizetype>(1, input.size()), closed);
    check(readIn(input, piece, closed) == whole);
    return 0;
}
