/*
 * Walks from the catalog's /Pages node through the first entry of each /Kids array until it meets
 * a node without one, and measures that node with geometryOfPage. Failures, among them the
 * exceptions qpdf throws while parsing, come back as a Damaged error with the cause as detail.
 */
#include "platform/pdf/FirstPageGeometry.h"

#include "platform/pdf/PageBoxes_p.h"

#include <qpdf/QPDF.hh>

#include <exception>
#include <set>

namespace pdf {

namespace {

// Deeper than any page tree a writer makes (a balanced tree of 10 kids a level holds 10^32 pages).
constexpr int kDeepestPageTree = 32;

Error noFirstPage(const QString &detail)
{
    return Error{Error::Code::Damaged, QStringLiteral("The first page of the document cannot be read."), detail};
}

}  // namespace

Result<PageGeometry> firstPageGeometry(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return Error{Error::Code::Damaged, QStringLiteral("The file is empty.")};
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so `bytes` has to outlive `qpdf`; both
        // last until the return.
        qpdf.processMemoryFile("document", bytes.constData(), size_t(bytes.size()));
        QPDFObjectHandle node = qpdf.getRoot().getKey("/Pages");
        std::set<QPDFObjGen> visited;
        // The root has depth 0, so at most 33 nodes are looked at.
        for (int depth = 0; depth <= kDeepestPageTree && node.isDictionary(); ++depth) {
            if (node.isIndirect() && !visited.insert(node.getObjGen()).second)
                return noFirstPage(QStringLiteral("the page tree refers back to itself"));
            QPDFObjectHandle kids = node.getKey("/Kids");
            if (!kids.isArray()) {
                // A leaf counts as a page even when its /Type is missing; only one that calls
                // itself /Pages is refused.
                if (node.getKey("/Type").isNameAndEquals("/Pages"))
                    break;
                QPDFPageObjectHelper page(node);
                return detail::geometryOfPage(page);
            }
            if (kids.getArrayNItems() == 0)
                break;
            node = kids.getArrayItem(0);
        }
        return noFirstPage(QStringLiteral("no page at the end of the page tree's first branch"));
    } catch (const std::exception &exception) {
        return noFirstPage(QString::fromUtf8(exception.what()));
    }
}

}  // namespace pdf
