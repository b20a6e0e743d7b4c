/*
 * Stamps the indirect content streams of a document's pages with their own object and generation
 * numbers, so that a stream can still be named as the file numbers it once it sits in a copy with
 * new numbers. The stamp lies in the stream's dictionary under kStreamOriginKey, so only copies
 * made after markStreamOrigins carry it. undecodableContentStream looks for a page's first stream
 * that fails to decode and asks streamOriginIn for its stamp before using the number at hand.
 */
#include "platform/pdf/Document.h"
#include "platform/pdf/DocumentImpl_p.h"

#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace pdf {

void Document::markStreamOrigins()
{
    if (m_impl->ownCopy)
        return;
    for (QPDFPageObjectHelper &page : m_impl->pages) {
        // A page that does not parse is left to whatever reads it.
        try {
            for (QPDFObjectHandle &stream : page.getPageContents()) {
                if (!stream.isIndirect())
                    continue;
                // The dictionary handle shares the stream's own dictionary, so this changes the
                // stream in place: object 12 0 gets [12 0].
                stream.getDict().replaceKey(kStreamOriginKey,
                                            QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                                QPDFObjectHandle::newInteger(stream.getObjectID()),
                                                QPDFObjectHandle::newInteger(stream.getGeneration())}));
            }
        } catch (const std::exception &) {
        }
    }
    m_impl->collectWarnings();
}

std::optional<QString> streamOriginIn(QPDF &copy, int id, int generation)
{
    try {
        QPDFObjectHandle object = copy.getObjectByID(id, generation);
        if (!object.isStream())
            return std::nullopt;
        QPDFObjectHandle origin = object.getDict().getKey(kStreamOriginKey);
        if (!origin.isArray() || origin.getArrayNItems() != 2)
            return std::nullopt;
        QPDFObjectHandle number = origin.getArrayItem(0);
        QPDFObjectHandle generationNumber = origin.getArrayItem(1);
        // The file itself could hold anything under this key, so the numbers are checked too:
        // object numbers start at 1, generations at 0.
        if (!number.isInteger() || !generationNumber.isInteger() || number.getIntValue() <= 0 ||
            generationNumber.getIntValue() < 0)
            return std::nullopt;
        return QStringLiteral("object %1 %2").arg(number.getIntValue()).arg(generationNumber.getIntValue());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QString> undecodableContentStream(QPDF &document, QPDFPageObjectHelper &page, bool ownCopy)
{
    try {
        for (QPDFObjectHandle &stream : page.getPageContents()) {
            bool decodes = false;
            try {
                Pl_Discard discard;
                // The decoded bytes are dropped, as only the outcome counts; a throw leaves
                // `decodes` false, the same as a false return.
                decodes = stream.pipeStreamData(&discard, 0, qpdf_dl_generalized, true);
            } catch (const std::exception &) {
            }
            if (!decodes) {
                if (std::optional<QString> origin = streamOriginIn(document, stream.getObjectID(), stream.getGeneration()))
                    return *origin + QStringLiteral(" of the file");
                // Without a stamp, a copy's number would mislead and a direct object has none, so
                // the failure goes unnamed.
                if (ownCopy || !stream.isIndirect())
                    return std::nullopt;
                return QStringLiteral("object %1 %2").arg(stream.getObjectID()).arg(stream.getGeneration());
            }
        }
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

}  // namespace pdf
