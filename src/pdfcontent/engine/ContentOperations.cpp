/*
 * Splits a decoded page content stream into its operators, each stored with the operands before it
 * and the byte range both cover. parseOperations runs qpdf's parser over the bytes, and the
 * collector fills the caller's list through callbacks. The result is all or nothing: an oversized
 * stream, or one qpdf had to warn about, gives an error instead of a partial list.
 */
#include "pdfcontent/engine/ContentOperations.h"

#include <qpdf/QPDF.hh>

#include <exception>

namespace pdfcontent {

namespace {

class OperationCollector final : public QPDFObjectHandle::ParserCallbacks {
public:
    explicit OperationCollector(std::vector<ContentOperation> &out) : m_out(out) {}

    void handleObject(QPDFObjectHandle object, size_t offset, size_t length) override
    {
        if (object.isOperator()) {
            ContentOperation operation;
            operation.op = object.getOperatorValue();
            // Operands precede their operator in PDF content, so everything pending belongs to
            // this one.
            operation.operands = std::move(m_pending);
            m_pending.clear();
            // The range starts at the first operand: "1 0 0 RG" at byte 10 has its operator at 16,
            // giving offset 10 and length 8.
            operation.offset = operation.operands.empty() ? qsizetype(offset) : operation.operands.front().offset;
            operation.length = qsizetype(offset + length) - operation.offset;
            m_out.push_back(std::move(operation));
            if (m_out.size() > maximumOperationsPerStream) {
                m_tooLarge = true;
                terminateParsing();
            }
            return;
        }
        if (object.isInlineImage()) {
            // qpdf reports the image data before the EI operator, so it becomes an operand of EI.
            m_pending.push_back({object, qsizetype(offset), qsizetype(length)});
            return;
        }
        if (m_pending.size() >= 4096) {  // no operator takes so many operands: this is not content
            m_damaged = true;
            terminateParsing();
            return;
        }
        m_pending.push_back({object, qsizetype(offset), qsizetype(length)});
    }
    // Operands left at the end have no operator to own them.
    void handleEOF() override { m_danglingOperands = !m_pending.empty(); }

    bool tooLarge() const { return m_tooLarge; }
    bool damaged() const { return m_damaged || m_danglingOperands; }

private:
    std::vector<ContentOperation> &m_out;
    std::vector<ContentOperand> m_pending;
    bool m_tooLarge = false;
    bool m_damaged = false;
    bool m_danglingOperands = false;
};

pdf::Error damagedStream(const QString &detail)
{
    return pdf::Error(pdf::Error::Code::Damaged, QStringLiteral("The page's content stream is damaged."), detail);
}

}  // namespace

pdf::Result<std::vector<ContentOperation>> parseOperations(QPDF &qpdf, const QByteArray &decoded)
{
    std::vector<ContentOperation> operations;
    OperationCollector collector(operations);
    // Earlier warnings on the document must not count against this stream, so only a change in the
    // number matters.
    const size_t warningsBefore = qpdf.numWarnings();
    try {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&qpdf, decoded.toStdString());
        QPDFObjectHandle::parseContentStream(stream, &collector);
    } catch (const std::exception &error) {
        return damagedStream(QString::fromStdString(error.what()));
    }
    if (collector.tooLarge())
        return pdf::Error(pdf::Error::Code::Damaged, QStringLiteral("The page's content is too large to edit."));
    if (collector.damaged() || qpdf.numWarnings() != warningsBefore)
        return damagedStream(QStringLiteral("the content parser had to repair the stream"));
    return operations;
}

}  // namespace pdfcontent
