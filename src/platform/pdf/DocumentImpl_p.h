#pragma once

// The qpdf state behind a Document, shared by the source files that implement its parts
// (pages, annotation reading and writing, page overlays). Not part of the library's interface.

#include "platform/pdf/Document.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QPDFWriter;

namespace pdf {

// The key of a stream's dictionary naming the object of the user's file the stream was copied from,
// as [number generation] (Document::markStreamOrigins).
inline constexpr const char *kStreamOriginKey = "/IWObj";
// The file's object that object `id` `generation` of `copy` was copied from, as "object 12 0": nothing
// when that object is not a stream carrying its origin (or cannot be read).
std::optional<QString> streamOriginIn(QPDF &copy, int id, int generation);
// The first content stream of the page that does not decode, named as errors name objects of
// `document`: by the file's object it came from when it carries its origin, else by its own number in a
// document read from the user's file, else (`ownCopy`) not at all. Nothing when every stream decodes.
std::optional<QString> undecodableContentStream(QPDF &document, QPDFPageObjectHelper &page, bool ownCopy);

// qpdf's words for the log: as they stand for the user's file; for a document this program made
// (`ownCopy`) without the places they name (objects, offsets), which are not the user's file's. An
// object of `copy` (the document the error is about) whose stream carries its origin is named by the
// file's object instead.
QString logDetail(const std::exception &exception, bool ownCopy, QPDF *copy = nullptr);

// What a user reads when qpdf fails on the file's structure or data: that the document is damaged.
// qpdf's own words (object numbers, offsets, "overflow/underflow converting ...") go to the error's
// detail, for the log only.
Error damagedDocument(const std::exception &exception, bool ownCopy, QPDF *copy = nullptr);

// A writer set up as the document is written into memory: streams kept as they are encoded, those
// without a filter compressed.
void configureWriter(QPDFWriter &writer);
// Writes with the writer set up for memory, and hands back what it wrote.
QByteArray writtenBytes(QPDFWriter &writer);

struct Document::Impl {
    const quint64 identity = nextIdentity();
    QByteArray bytes;  // qpdf reads from this buffer for the life of the QPDF object
    QPDF qpdf;
    std::vector<QPDFPageObjectHelper> pages;
    // Content streams that overlays wrap pages in, one object per distinct content: a thousand pages of
    // one size laid over share two streams instead of holding two each.
    std::map<std::string, QPDFObjectHandle> sharedContents;
    QStringList warnings;
    // The fields pages copied in have made fields of the interactive form (insertPageCopy).
    std::set<QPDFObjGen> joinedFields;
    // The optional content groups pages copied in have added to the document's settings (insertPageCopy).
    std::set<QPDFObjGen> joinedLayers;
    // The protection this document is written with when qpdf's own reading of it has none: a small
    // encrypted PDF with the encryption (and the owner's permissions) of the protected document its
    // pages came from. Empty: none.
    QByteArray protection;
    bool protectionRemoved = false;  // written without any encryption, its own or adopted
    // Made by this program (empty, a copy, stored slices read back), not read from the user's file:
    // its object numbers are not the file's (Document::Origin).
    bool ownCopy = false;

    Impl()
    {
        qpdf.setSuppressWarnings(true);
        // Objects copied out of this document carry their stream data with them, so a copy never
        // depends on this document staying alive.
        qpdf.setImmediateCopyFrom(true);
    }

    void collectWarnings()
    {
        for (const QPDFExc &warning : qpdf.getWarnings())
            warnings << QString::fromStdString(warning.what());
    }

    void reloadPages() { pages = QPDFPageDocumentHelper(qpdf).getAllPages(); }

    // The content stream holding `content`, made once. Only for streams nothing changes once made.
    QPDFObjectHandle sharedContentStream(const std::string &content)
    {
        auto [it, made] = sharedContents.try_emplace(content);
        if (made)
            it->second = QPDFObjectHandle::newStream(&qpdf, content);
        return it->second;
    }

    static quint64 nextIdentity()
    {
        static std::atomic<quint64> last{0};
        return ++last;
    }
};

inline Error pageOutOfRange(int index)
{
    return {Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(index + 1)};
}

}  // namespace pdf
