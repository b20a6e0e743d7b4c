#pragma once

// Small PDFs made by code for the PDF tests. Header-only so that other test folders can include it.

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <optional>
#include <string>
#include <vector>

namespace fixtures {

struct FixturePage {
    FixturePage(QRectF mediaBox = QRectF(0, 0, 612, 792), int rotation = 0,
                std::optional<QRectF> cropBox = {})
        : mediaBox(mediaBox), rotation(rotation), cropBox(cropBox)
    {
    }

    QRectF mediaBox;  // x = left, y = bottom, in points
    int rotation;     // written as /Rotate when not 0
    std::optional<QRectF> cropBox;
    // A red square filling the upper-left quarter of the media box as the page is stored (before
    // rotation), so that the orientation of a drawing can be read back from its pixels.
    bool markUpperLeft = true;
    // A blue square annotation with an appearance stream over the lower-right quarter.
    bool squareAnnotation = false;
};

struct FixtureOptions {
    FixtureOptions(int inheritedRotation = 0, std::string userPassword = {}, std::string ownerPassword = {})
        : inheritedRotation(inheritedRotation), userPassword(std::move(userPassword)),
          ownerPassword(std::move(ownerPassword))
    {
    }

    int inheritedRotation;     // /Rotate on the page tree's root, inherited by pages without their own
    std::string userPassword;  // encrypts the file when not empty
    std::string ownerPassword;
};

inline QPDFObjectHandle fixtureRectangle(const QRectF &r)
{
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(r.left(), r.top(), r.right(), r.bottom()));
}

inline std::string fixtureNumber(double v)
{
    return QString::number(v, 'f', 3).toStdString();
}

inline QByteArray makePdf(const std::vector<FixturePage> &pages, const FixtureOptions &options = {})
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper helper(pdf);
    for (const FixturePage &spec : pages) {
        const QRectF box = spec.mediaBox;
        std::string content;
        if (spec.markUpperLeft) {
            content = "1 0 0 rg " + fixtureNumber(box.left()) + " " + fixtureNumber(box.center().y()) + " " +
                      fixtureNumber(box.width() / 2) + " " + fixtureNumber(box.height() / 2) + " re f\n";
        }
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        if (!box.isNull())  // a null box leaves the page without /MediaBox
            page.replaceKey("/MediaBox", fixtureRectangle(box));
        if (spec.cropBox)
            page.replaceKey("/CropBox", fixtureRectangle(*spec.cropBox));
        if (spec.rotation != 0)
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(spec.rotation));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        if (spec.squareAnnotation) {
            const QRectF rect(box.center().x(), box.top(), box.width() / 2, box.height() / 2);
            const std::string appearanceContent = "0 0 1 rg 0 0 " + fixtureNumber(rect.width()) + " " +
                                                  fixtureNumber(rect.height()) + " re f\n";
            QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&pdf, appearanceContent);
            appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            appearance.getDict().replaceKey("/BBox",
                                            fixtureRectangle(QRectF(0, 0, rect.width(), rect.height())));
            QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
            ap.replaceKey("/N", appearance);
            QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
            annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
            annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Square"));
            annotation.replaceKey("/Rect", fixtureRectangle(rect));
            annotation.replaceKey("/F", QPDFObjectHandle::newInteger(4));
            annotation.replaceKey("/AP", ap);
            QPDFObjectHandle annots = QPDFObjectHandle::newArray();
            annots.appendItem(pdf.makeIndirectObject(annotation));
            page.replaceKey("/Annots", annots);
        }
        helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    if (options.inheritedRotation != 0)
        pdf.getRoot().getKey("/Pages").replaceKey("/Rotate",
                                                  QPDFObjectHandle::newInteger(options.inheritedRotation));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    if (!options.userPassword.empty() || !options.ownerPassword.empty()) {
        writer.setR6EncryptionParameters(options.userPassword.c_str(), options.ownerPassword.c_str(), true,
                                         true, true, true, true, true, qpdf_r3p_full, true);
    }
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// Where the Flate data of makeDamagedFlatePdf is overwritten with garbage.
enum class FlateDamage {
    Tail,    // its last bytes: what comes before decodes
    Middle,  // bytes a third of the way in: zlib stops there with a data error
};

// One letter page whose content stream is Flate data with damaged bytes: its first part decodes
// (a red square over the lower-left quarter, drawn many times), the damaged bytes are 0xff. Written
// as it stands, without qpdf decoding or compressing anything.
inline QByteArray makeDamagedFlatePdf(FlateDamage damage = FlateDamage::Tail)
{
    std::string content;
    for (int i = 0; i < 400; ++i)
        content += "1 0 0 rg 0 0 306 396 re f\n";
    QByteArray zlib = qCompress(QByteArray::fromStdString(content)).mid(4);  // without Qt's length prefix
    if (damage == FlateDamage::Tail) {
        zlib.chop(24);
        zlib.append(QByteArray(24, '\xff'));
    } else {
        zlib.replace(zlib.size() / 3, 24, QByteArray(24, '\xff'));
    }
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", fixtureRectangle(QRectF(0, 0, 612, 792)));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
    stream.replaceStreamData(zlib.toStdString(), QPDFObjectHandle::newName("/FlateDecode"),
                             QPDFObjectHandle::newNull());
    page.replaceKey("/Contents", stream);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// One letter page whose content stream claims LZW but holds bytes no LZW decoder takes (its table
// overflows): qpdf would encode it again as Flate while it writes, and cannot.
inline QByteArray makeDamagedLzwPdf()
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", fixtureRectangle(QRectF(0, 0, 612, 792)));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
    stream.replaceStreamData(std::string("\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4"),
                             QPDFObjectHandle::newName("/LZWDecode"), QPDFObjectHandle::newNull());
    page.replaceKey("/Contents", stream);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace fixtures
