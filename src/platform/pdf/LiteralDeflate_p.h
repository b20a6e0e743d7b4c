#pragma once

// Internal to platform/pdf (VectorDrawing.cpp): the compression of drawn content streams.

#include <QByteArray>

namespace pdf::detail {

// `data` in the zlib format that /FlateDecode reads, as one deflate block whose Huffman codes are made
// for its bytes, each byte written as its code: no earlier bytes are looked for to repeat.
//
// Drawn content is almost all path numbers, which repeat little: looking for repeats (what a deflate
// compressor spends most of its time on) makes it only a few percent smaller than coding its bytes
// alone, which takes a fraction of that time. Any thread; no state is shared.
QByteArray literalDeflated(const char *data, qsizetype size);

}  // namespace pdf::detail
