/*
 * Carries the page labels and bookmarks of a page range of one document over to this one, whose
 * first pages stand for that range. Everything is read from the source first and this document's
 * catalogue is changed afterwards, so a source that cannot be read leaves the labels and outline
 * here as they were. The bookmarks arrive as one flat list, without their nesting.
 */
#include "platform/pdf/DocumentImpl_p.h"

#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFOutlineObjectHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>

#include <map>
#include <string>
#include <utility>

namespace pdf {

namespace {

// Outlines nest as deep as the file says: the walk stops at a depth no reader would show.
constexpr int kMaxCopiedOutlineDepth = 64;

// The titles of the source's outline entries that lead to one of the pages, with the copy's page index,
// in reading order.
void collectCopiedEntries(std::vector<QPDFOutlineObjectHelper> items, const std::map<QPDFObjGen, int> &copies, int depth,
                    std::vector<std::pair<std::string, int>> &into)
{
    if (depth > kMaxCopiedOutlineDepth)
        return;
    for (QPDFOutlineObjectHelper &item : items) {
        // An entry leading outside the copied pages is left out, but its children are still
        // walked, so a matching child is kept without its parent.
        QPDFObjectHandle page = item.getDestPage();
        if (page.isDictionary()) {
            if (const auto found = copies.find(page.getObjGen()); found != copies.end())
                into.emplace_back(item.getTitle(), found->second);
        }
        collectCopiedEntries(item.getKids(), copies, depth + 1, into);
    }
}

}  // namespace

Result<void> Document::copyNavigation(const Document &source, int first, int count)
{
    // The index reported is the first one out of range at the front, or else the last one asked
    // for: first 3 and count 4 in a source of 5 pages reports 6.
    if (first < 0 || count < 0 || first + count > source.pageCount())
        return pageOutOfRange(first < 0 ? first : first + count - 1);
    if (count > pageCount())
        return pageOutOfRange(count - 1);
    if (count == 0)
        return {};
    try {
        QPDFObjectHandle labels;
        QPDFPageLabelDocumentHelper sourceLabels(source.m_impl->qpdf);
        if (sourceLabels.hasPageLabels()) {
            std::vector<QPDFObjectHandle> numbers;
            // The 0 renumbers the ranges for the copy, so that the label of source page `first`
            // applies from page index 0.
            sourceLabels.getLabelsForPageRange(first, first + count - 1, 0, numbers);
            if (!numbers.empty()) {
                // The entries are the source's objects: written out and read again, they belong to no
                // document and hold no reference into the source.
                QPDFObjectHandle array = QPDFObjectHandle::newArray();
                for (QPDFObjectHandle &number : numbers)
                    array.appendItem(QPDFObjectHandle::parse(number.unparseResolved()));
                labels = QPDFObjectHandle::newDictionary();
                labels.replaceKey("/Nums", array);
            }
        }

        std::vector<std::pair<std::string, int>> entries;
        QPDFOutlineDocumentHelper sourceOutlines(source.m_impl->qpdf);
        if (sourceOutlines.hasOutlines()) {
            std::map<QPDFObjGen, int> copies;
            // Source pages are known by object id and mapped to their place in the copy: with
            // first 10, source index 12 becomes 2.
            for (int i = 0; i < count; ++i)
                copies.emplace(source.m_impl->pages[size_t(first + i)].getObjectHandle().getObjGen(), i);
            collectCopiedEntries(sourceOutlines.getTopLevelOutlines(), copies, 0, entries);
        }

        QPDF &qpdf = m_impl->qpdf;
        QPDFObjectHandle root = qpdf.getRoot();
        if (labels.isInitialized())
            root.replaceKey("/PageLabels", labels);
        if (!entries.empty()) {
            // The outline and its items refer to each other in circles (/Parent, /Next, /Prev),
            // which works only between indirect objects.
            QPDFObjectHandle outlines = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
            QPDFObjectHandle previous;
            for (const auto &[title, page] : entries) {
                QPDFObjectHandle item = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
                item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
                item.replaceKey("/Parent", outlines);
                QPDFObjectHandle destination = QPDFObjectHandle::newArray();
                // The destination must name this document's page object, not the source's. /Fit
                // shows the whole page; the position and zoom of the source's entry are not
                // carried over.
                destination.appendItem(m_impl->pages[size_t(page)].getObjectHandle());
                destination.appendItem(QPDFObjectHandle::newName("/Fit"));
                item.replaceKey("/Dest", destination);
                if (previous.isInitialized()) {
                    previous.replaceKey("/Next", item);
                    item.replaceKey("/Prev", previous);
                } else {
                    outlines.replaceKey("/First", item);
                }
                previous = item;
            }
            // `entries` is not empty here, so `previous` holds the last item made.
            outlines.replaceKey("/Last", previous);
            // With every item at the top level, the count of visible entries is simply their
            // number.
            outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(qlonglong(entries.size())));
            root.replaceKey("/Outlines", outlines);
        }
        m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return damagedDocument(exception, m_impl->ownCopy, &m_impl->qpdf);
    }
}

}  // namespace pdf
