/*
 * Inflates Flate data into plain bytes, deflates plain bytes again, and rebuilds a byte array with
 * some of its ranges replaced. The functions share no state. Splice ranges count decoded bytes, so
 * they fit between decoding and compressing. Decoding and splicing hand out either the full result
 * or an error, never partial bytes.
 */
#include "pdfcontent/engine/PDFEditor_Clean.h"

#include <zlib.h>

#include <algorithm>

namespace pdfcontent {

namespace {

pdf::Error damaged(const char *what)
{
    return pdf::Error(pdf::Error::Code::Damaged, QStringLiteral("The page's content stream is damaged."),
                      QString::fromLatin1(what));
}

}  // namespace

pdf::Result<QByteArray> PDFEditor_Clean::decompressStream(const QByteArray &encoded, qsizetype limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return damaged("inflateInit failed");
    QByteArray out;
    constexpr qsizetype chunk = 64 * 1024;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(encoded.constData()));
    stream.avail_in = uInt(encoded.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Room for one byte past the limit tells a stream that fits exactly from one that is too
        // long. With limit 100 the first pass offers 101 bytes: 100 decoded bytes pass, a 101st
        // trips the size check below.
        const qsizetype room = std::min(chunk, limit + 1 - out.size());
        if (room <= 0) {
            inflateEnd(&stream);
            return pdf::Error(pdf::Error::Code::Damaged,
                              QStringLiteral("The page's content is too large to edit."),
                              QStringLiteral("decoded stream exceeds %1 bytes").arg(limit));
        }
        const qsizetype before = out.size();
        out.resize(before + room);
        // Set after the resize, which may move the buffer.
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        stream.avail_out = uInt(room);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + room - qsizetype(stream.avail_out));
        // No progress with no input left means the data was cut off; empty input ends here on the
        // first pass.
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            inflateEnd(&stream);
            return damaged("the stream ends before its end marker");
        }
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            inflateEnd(&stream);
            return damaged(status == Z_NEED_DICT ? "the stream needs a preset dictionary" : "zlib data error");
        }
        if (out.size() > limit) {
            inflateEnd(&stream);
            return pdf::Error(pdf::Error::Code::Damaged,
                              QStringLiteral("The page's content is too large to edit."),
                              QStringLiteral("decoded stream exceeds %1 bytes").arg(limit));
        }
    }
    inflateEnd(&stream);
    return out;
}

QByteArray PDFEditor_Clean::compressStream(const QByteArray &decoded)
{
    // The bound covers the worst case, so one call suffices. compress2 takes size as the capacity
    // and overwrites it with the length written, to which the array is then trimmed.
    uLongf size = compressBound(uLong(decoded.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(decoded.constData()),
              uLong(decoded.size()), Z_DEFAULT_COMPRESSION);
    out.resize(qsizetype(size));
    return out;
}

pdf::Result<QByteArray> PDFEditor_Clean::splice(const QByteArray &data, std::vector<Splice> splices)
{
    qsizetype at = 0;
    for (const Splice &piece : splices) {
        // All ranges are checked before any byte is copied. Touching ranges pass, and an empty
        // range inserts: in "abcdef", [1,2) to "X" and [4,4) to "Y" give "aXcdYef".
        if (piece.range.begin < at || piece.range.end < piece.range.begin || piece.range.end > data.size())
            return pdf::Error(pdf::Error::Code::InvalidArgument, QStringLiteral("Cannot edit this text."),
                              QStringLiteral("splice ranges out of order or outside the stream"));
        at = piece.range.end;
    }
    QByteArray out;
    out.reserve(data.size());
    at = 0;
    for (const Splice &piece : splices) {
        out.append(data.constData() + at, piece.range.begin - at);
        out.append(piece.replacement);
        at = piece.range.end;
    }
    out.append(data.constData() + at, data.size() - at);
    return out;
}

}  // namespace pdfcontent
