/*
 * Decodes a PDF image XObject into a 32-bit QImage for display. decodeImageObject runs
 * decodeSamples on the image and, if there is a soft mask, on the mask as well, then writes the
 * mask's gray values into the alpha channel. decodeSamples checks the dimensions, fetches the
 * stream bytes through a capped pipeline, works out the colour layout with componentsOf and
 * converts pixel by pixel with colourAt. Failure at any stage ends in a null image, except that an
 * undecodable soft mask merely leaves the picture opaque.
 */
#include "pdfcontent/engine/OnePageEdit.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <stdexcept>

namespace pdfcontent {

namespace {

constexpr qsizetype maximumImageBytes = 256 * 1024 * 1024;
constexpr qint64 maximumPixels = 50'000'000;

// Collects a stream's decoded bytes and gives up once they pass the cap.
class CappedBuffer final : public Pipeline {
public:
    explicit CappedBuffer(qsizetype cap) : Pipeline("capped buffer", nullptr), m_cap(cap) {}
    void write(unsigned char const *data, size_t length) override
    {
        // Testing before appending keeps memory bounded even when a small compressed stream
        // expands enormously.
        if (m_bytes.size() + qsizetype(length) > m_cap)
            throw std::length_error("decoded image exceeds the cap");
        m_bytes.append(reinterpret_cast<const char *>(data), qsizetype(length));
    }
    void finish() override {}
    QByteArray m_bytes;

private:
    qsizetype m_cap;
};

bool decoded(QPDFObjectHandle stream, QByteArray &out, bool &isJpeg)
{
    QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
    // Filters are listed in decoding order, so the last entry names the encoding closest to the
    // samples.
    if (filter.isArray() && filter.getArrayNItems() > 0)
        filter = filter.getArrayItem(filter.getArrayNItems() - 1);
    isJpeg = filter.isNameAndEquals("/DCTDecode");
    CappedBuffer buffer(maximumImageBytes);
    try {
        // Generalized decoding applies Flate with its PNG and TIFF predictors; JPEG stays encoded.
        if (!stream.pipeStreamData(&buffer, 0, qpdf_dl_generalized, false, false))
            return false;
    } catch (const std::exception &) {
        return false;
    }
    out = std::move(buffer.m_bytes);
    return true;
}

// Returns the number of components per pixel, 0 for a colour space that is not handled, or -1 for
// an indexed one. Only the indexed case fills palette and paletteBase, where paletteBase is the
// component count of each palette entry.
int componentsOf(QPDFObjectHandle space, QByteArray &palette, int &paletteBase)
{
    if (space.isName()) {
        const std::string name = space.getName();
        if (name == "/DeviceGray" || name == "/CalGray")
            return 1;
        if (name == "/DeviceRGB" || name == "/CalRGB")
            return 3;
        if (name == "/DeviceCMYK")
            return 4;
        return 0;
    }
    if (!space.isArray() || space.getArrayNItems() < 1 || !space.getArrayItem(0).isName())
        return 0;
    const std::string kind = space.getArrayItem(0).getName();
    if (kind == "/ICCBased" && space.getArrayNItems() >= 2 && space.getArrayItem(1).isStream()) {
        QPDFObjectHandle n = space.getArrayItem(1).getDict().getKey("/N");
        return n.isInteger() ? int(n.getIntValue()) : 0;
    }
    if ((kind == "/CalRGB" || kind == "/Lab"))
        return 3;
    if (kind == "/CalGray")
        return 1;
    if (kind == "/Indexed" && space.getArrayNItems() == 4) {
        QByteArray dummy;
        int base = 0;
        // The base space is resolved by the same function. A base that is itself indexed yields
        // -1, which the check on paletteBase below turns into 0, so nested palettes are refused.
        paletteBase = componentsOf(space.getArrayItem(1), dummy, base);
        QPDFObjectHandle table = space.getArrayItem(3);
        if (table.isString())
            palette = QByteArray::fromStdString(table.getStringValue());
        else if (table.isStream()) {
            bool jpeg = false;
            decoded(table, palette, jpeg);
        }
        return paletteBase > 0 ? -1 : 0;
    }
    return 0;
}

QRgb colourAt(const uchar *p, int components)
{
    switch (components) {
    case 1: return qRgb(p[0], p[0], p[0]);
    case 3: return qRgb(p[0], p[1], p[2]);
    case 4: {
        // Ink amounts are inverted into light and scaled by what black leaves over. For example,
        // cyan 55 with black 55 gives k = 200 and red = 200 * 200 / 255 = 156.
        const int k = 255 - p[3];
        return qRgb((255 - p[0]) * k / 255, (255 - p[1]) * k / 255, (255 - p[2]) * k / 255);
    }
    default: return qRgb(0, 0, 0);
    }
}

QImage decodeSamples(QPDFObjectHandle image)
{
    QPDFObjectHandle dictionary = image.getDict();
    QPDFObjectHandle w = dictionary.getKey("/Width"), h = dictionary.getKey("/Height");
    if (!w.isInteger() || !h.isInteger())
        return {};
    const qint64 width = w.getIntValue(), height = h.getIntValue();
    if (width <= 0 || height <= 0 || width * height > maximumPixels)
        return {};
    QByteArray bytes;
    bool jpeg = false;
    if (!decoded(image, bytes, jpeg))
        return {};
    if (jpeg) {
        QImage picture;
        picture.loadFromData(bytes, "JPEG");
        // The soft-mask step writes whole QRgb values into the rows, so the picture needs this
        // format. A null picture stays null through the conversion.
        return picture.convertToFormat(QImage::Format_ARGB32);
    }
    const bool mask = dictionary.getKey("/ImageMask").isBool() && dictionary.getKey("/ImageMask").getBoolValue();
    QPDFObjectHandle bpcObject = dictionary.getKey("/BitsPerComponent");
    // A stencil mask has one bit per sample whatever its dictionary says, and a missing depth is
    // read as 8.
    const int bpc = mask ? 1 : (bpcObject.isInteger() ? int(bpcObject.getIntValue()) : 8);
    QByteArray palette;
    int paletteBase = 0;
    int components = mask ? 1 : componentsOf(dictionary.getKey("/ColorSpace"), palette, paletteBase);
    if (components == 0 && !mask)
        return {};
    const int samplesPerPixel = components < 0 ? 1 : components;
    if (bpc != 8 && bpc != 1)
        return {};
    // Each row starts on a byte boundary, so bits are rounded up: 10 one-bit samples take (10 + 7)
    // / 8 = 2 bytes.
    const qint64 rowBytes = bpc == 8 ? width * samplesPerPixel : (width * samplesPerPixel + 7) / 8;
    // This check keeps the row pointers below inside the buffer. Surplus bytes after the last row
    // are ignored.
    if (bytes.size() < rowBytes * height)
        return {};
    QImage picture(int(width), int(height), QImage::Format_ARGB32);
    for (int y = 0; y < int(height); ++y) {
        const uchar *row = reinterpret_cast<const uchar *>(bytes.constData()) + y * rowBytes;
        QRgb *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < int(width); ++x) {
            if (bpc == 1) {
                // The leftmost pixel is the highest bit. Pixel 10 is in byte 1, shifted right by 7
                // - 2 = 5.
                const bool on = (row[x / 8] >> (7 - x % 8)) & 1;
                const bool dark = !on;  // a 0 paints, in a mask as in gray
                out[x] = dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                continue;
            }
            const uchar *p = row + qint64(x) * samplesPerPixel;
            if (components < 0) {
                const qsizetype at = qsizetype(p[0]) * paletteBase;
                // An index past the end of a short palette paints black instead of reading beyond
                // it. With three components, index 5 starts at byte 15 and needs at least 18
                // bytes.
                out[x] = at + paletteBase <= palette.size()
                    ? colourAt(reinterpret_cast<const uchar *>(palette.constData()) + at, paletteBase)
                    : qRgb(0, 0, 0);
            } else {
                out[x] = colourAt(p, components);
            }
        }
    }
    return picture;
}

}  // namespace

QImage decodeImageObject(QPDFObjectHandle image)
{
    try {
        QImage picture = decodeSamples(image);
        if (picture.isNull())
            return {};
        QPDFObjectHandle softMask = image.getDict().getKey("/SMask");
        if (softMask.isStream()) {
            QImage alpha = decodeSamples(softMask);
            if (!alpha.isNull()) {
                // The mask may have its own resolution. Stretching it to the picture's exact size,
                // ignoring its aspect ratio, lets both be walked with the same x and y.
                alpha = alpha.scaled(picture.size());
                for (int y = 0; y < picture.height(); ++y) {
                    QRgb *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
                    const QRgb *a = reinterpret_cast<const QRgb *>(alpha.constScanLine(y));
                    for (int x = 0; x < picture.width(); ++x)
                        out[x] = qRgba(qRed(out[x]), qGreen(out[x]), qBlue(out[x]), qGray(a[x]));
                }
            }
        }
        return picture;
    } catch (const std::exception &) {
        return {};
    }
}

}  // namespace pdfcontent
