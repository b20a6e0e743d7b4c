#pragma once

#include "platform/pdf/Result.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>

#include <string>
#include <vector>

class QPDF;

namespace pdfcontent {

// One operand as qpdf's content parser read it, with where its bytes lie in the decoded stream.
struct ContentOperand {
    mutable QPDFObjectHandle value;  // qpdf's readers are not const
    qsizetype offset = 0;
    qsizetype length = 0;
};

// One operator with its operands; offset and length span the first operand to the operator's end.
struct ContentOperation {
    std::string op;
    std::vector<ContentOperand> operands;
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The most operations one stream may hold before the editor gives up on it (a page of dense text
// has a few hundred thousand).
inline constexpr size_t maximumOperationsPerStream = 4'000'000;

// The operations of one decoded content stream, read by qpdf's content parser. A stream that the parser
// has to repair or cannot read (a broken token, an unterminated string or array, a dangling operand at
// the end) is Damaged, so that nothing is ever cut out of a stream whose pieces are not known exactly.
pdf::Result<std::vector<ContentOperation>> parseOperations(QPDF &qpdf, const QByteArray &decoded);

}  // namespace pdfcontent
