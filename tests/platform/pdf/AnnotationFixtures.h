/*
 * Builds small PDFs in memory for tests of annotations and form fields. The constructor makes the
 * pages, further calls add annotations, appearance streams and fields, and bytes() writes the
 * result. The handles returned refer to objects inside the document, so a test can go on changing
 * them until it calls bytes().
 */
#pragma once

// PDFs with annotations and form fields, built object by object with qpdf. Header-only so that other
// test folders can include it.

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <vector>

namespace fixtures {

// Owns the document that its handles point into, so use them while this object lives.
class AnnotatedPdf {
public:
    // Rectangles are in PDF space, where y grows upwards: QRectF::top() becomes the lower edge.
    // QRectF(10, 20, 100, 50) gives the media box [10 20 110 70].
    explicit AnnotatedPdf(const std::vector<QRectF> &mediaBoxes = {QRectF(0, 0, 612, 792)}, int rotation = 0)
    {
        m_pdf.emptyPDF();
        for (const QRectF &box : mediaBoxes) {
            QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
            page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
            page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                             box.left(), box.top(), box.right(), box.bottom())));
            if (rotation != 0)
                page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
            page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(&m_pdf, "0 0 1 rg 0 0 1 1 re f\n"));
            // Made indirect before it is added, so the handle kept in m_pages and the page tree
            // refer to the same object.
            page = m_pdf.makeIndirectObject(page);
            // false appends the page at the end, which keeps page indexes in step with m_pages.
            QPDFPageDocumentHelper(m_pdf).addPage(QPDFPageObjectHelper(page), false);
            m_pages.push_back(page);
        }
    }

    QPDF &pdf() { return m_pdf; }
    // at() throws for an index out of range; a negative one becomes a huge size_t and throws too.
    QPDFObjectHandle page(int index) { return m_pages.at(size_t(index)); }

    // A direct object from its PDF text ("<< /S /URI /URI (https://a.example) >>").
    static QPDFObjectHandle object(const std::string &text) { return QPDFObjectHandle::parse(text); }
    QPDFObjectHandle indirect(const std::string &text) { return m_pdf.makeIndirectObject(object(text)); }
    QPDFObjectHandle indirect(QPDFObjectHandle direct) { return m_pdf.makeIndirectObject(direct); }

    // Adds the annotation (an indirect object made from the text or given) to the page's /Annots.
    QPDFObjectHandle annotate(int pageIndex, const std::string &dictionary)
    {
        return annotate(pageIndex, indirect(dictionary));
    }
    QPDFObjectHandle annotate(int pageIndex, QPDFObjectHandle annotation)
    {
        QPDFObjectHandle page = this->page(pageIndex);
        // A /P already present is kept, so a test can set its own page reference. Objects other
        // than dictionaries are added unchanged.
        if (annotation.isDictionary() && !annotation.hasKey("/P"))
            annotation.replaceKey("/P", page);
        QPDFObjectHandle annots = page.getKey("/Annots");
        // A missing key reads as a null object, so the first annotation on a page creates the
        // array. Later ones are appended to it.
        if (!annots.isArray()) {
            annots = QPDFObjectHandle::newArray();
            page.replaceKey("/Annots", annots);
        }
        annots.appendItem(annotation);
        return annotation;
    }

    // A form XObject that runs `content` inside bbox, with a /Matrix when one is given ("0 1 -1 0 0 0").
    QPDFObjectHandle form(const std::string &content, const QRectF &bbox, const std::string &matrix = {})
    {
        // qpdf creates streams as indirect objects, so the result can be used as an appearance
        // without calling indirect().
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&m_pdf, content);
        stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        stream.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                                 bbox.left(), bbox.top(), bbox.right(), bbox.bottom())));
        if (!matrix.empty())
            stream.getDict().replaceKey("/Matrix", object("[" + matrix + "]"));
        return stream;
    }

    // A blue rectangle filling a form of the size.
    QPDFObjectHandle blueForm(double width, double height)
    {
        // std::to_string writes plain decimals (20 becomes 20.000000), never an exponent, which
        // PDF numbers do not allow.
        return form("0 0 1 rg 0 0 " + std::to_string(width) + " " + std::to_string(height) + " re f\n",
                    QRectF(0, 0, width, height));
    }

    // Replaces the whole /AP dictionary, so rollover or down appearances set earlier are lost.
    static void setNormalAppearance(QPDFObjectHandle annotation, QPDFObjectHandle normal)
    {
        QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
        ap.replaceKey("/N", normal);
        annotation.replaceKey("/AP", ap);
    }

    // The document's interactive form, made on first use.
    QPDFObjectHandle acroForm()
    {
        QPDFObjectHandle form = m_pdf.getRoot().getKey("/AcroForm");
        if (!form.isDictionary()) {
            // Stored in the catalog as an indirect object, so later calls find this form and add
            // to the same /Fields.
            form = m_pdf.makeIndirectObject(object("<< /Fields [] >>"));
            m_pdf.getRoot().replaceKey("/AcroForm", form);
        }
        return form;
    }
    // For a field that is also its own widget, pass the handle returned by annotate(), so that
    // page and form share one object.
    void addField(QPDFObjectHandle field) { acroForm().getKey("/Fields").appendItem(field); }

    QByteArray bytes()
    {
        // The memory target must be chosen before write(), and the buffer exists only after it.
        QPDFWriter writer(m_pdf);
        writer.setOutputMemory();
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        // Copies the data, so the result stays valid after the writer and its buffer are gone.
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    }

private:
    QPDF m_pdf;
    std::vector<QPDFObjectHandle> m_pages;
};

}  // namespace fixtures
