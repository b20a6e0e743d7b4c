#pragma once

// The qpdf state behind a Document, shared by the source files that implement its parts
// (pages, annotation reading and writing, page overlays). Not part of the library's interface.

#include "platform/pdf/Document.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QStringList>

#include <atomic>
#include <vector>

namespace pdf {

struct Document::Impl {
    const quint64 identity = nextIdentity();
    QByteArray bytes;  // qpdf reads from this buffer for the life of the QPDF object
    QPDF qpdf;
    std::vector<QPDFPageObjectHelper> pages;
    QStringList warnings;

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

    static quint64 nextIdentity()
    {
        static std::atomic<quint64> last{0};
        return ++last;
    }
};

}  // namespace pdf
