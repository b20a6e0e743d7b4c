#include "platform/pdf/InvisibleText.h"

#include "platform/pdf/Document.h"
#include "platform/pdf/DocumentImpl_p.h"
#include "platform/pdf/PageResources_p.h"

#include <QTransform>

#include <cmath>
#include <cstdio>

namespace pdf {

namespace {

// Every character of the invisible font is half an em wide: a word's width on the page then depends on
// its length only, and the horizontal scaling that stretches it over its box is exact.
constexpr double kCharacterWidth = 0.5;
// Where a line of Helvetica lies around its baseline, in ems, as text extraction measures it.
constexpr double kAscent = 0.718;
constexpr double kDescent = 0.207;

char winAnsiByte(char16_t c)
{
    if ((c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff))
        return char(c);
    switch (c) {
    case u'\u20ac': return char(0x80);
    case u'\u201a': return char(0x82);
    case u'\u0192': return char(0x83);
    case u'\u201e': return char(0x84);
    case u'\u2026': return char(0x85);
    case u'\u2020': return char(0x86);
    case u'\u2021': return char(0x87);
    case u'\u02c6': return char(0x88);
    case u'\u2030': return char(0x89);
    case u'\u0160': return char(0x8a);
    case u'\u2039': return char(0x8b);
    case u'\u0152': return char(0x8c);
    case u'\u017d': return char(0x8e);
    case u'\u2018': return char(0x91);
    case u'\u2019': return char(0x92);
    case u'\u201c': return char(0x93);
    case u'\u201d': return char(0x94);
    case u'\u2022': return char(0x95);
    case u'\u2013': return char(0x96);
    case u'\u2014': return char(0x97);
    case u'\u02dc': return char(0x98);
    case u'\u2122': return char(0x99);
    case u'\u0161': return char(0x9a);
    case u'\u203a': return char(0x9b);
    case u'\u0153': return char(0x9c);
    case u'\u017e': return char(0x9e);
    case u'\u0178': return char(0x9f);
    default: return '?';
    }
}

std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", std::abs(value) < 0.0005 ? 0.0 : value);
    return buffer;
}

std::string literal(const QByteArray &bytes)
{
    std::string out = "(";
    for (const char c : bytes) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

QPDFObjectHandle invisibleFont(QPDF &qpdf)
{
    QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Helvetica"));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    font.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
    font.replaceKey("/LastChar", QPDFObjectHandle::newInteger(255));
    QPDFObjectHandle widths = QPDFObjectHandle::newArray();
    for (int c = 32; c <= 255; ++c)
        widths.appendItem(QPDFObjectHandle::newInteger(int(kCharacterWidth * 1000)));
    font.replaceKey("/Widths", widths);
    return qpdf.makeIndirectObject(font);
}

}  // namespace

QByteArray invisibleTextBytes(const QString &text)
{
    const QString plain = text.normalized(QString::NormalizationForm_KC);
    QByteArray bytes;
    bytes.reserve(plain.size());
    for (const QChar c : plain) {
        if (c.isLowSurrogate())
            continue;  // the high half already stood for the character
        bytes.append(c.isHighSurrogate() ? '?' : winAnsiByte(c.unicode()));
    }
    return bytes;
}

namespace {

// The content that writes the lines with font `font`; empty when no word can be written.
std::string invisibleTextContent(const std::vector<InvisibleTextLine> &lines, const std::string &font,
                                 const QTransform &toPage)
{
    std::string text;
    for (const auto &line : lines) {
        const double size = line.box.height() / (kAscent + kDescent);
        if (!(size > 0) || !std::isfinite(size) || !std::isfinite(line.box.bottom()))
            continue;
        // One font size per line, so that text extraction keeps the line's words together.
        bool sized = false;
        const double baseline = line.box.bottom() - kDescent * size;
        for (const auto &word : line.words) {
            const QByteArray bytes = invisibleTextBytes(word.text);
            if (bytes.isEmpty() || !(word.box.width() > 0) || !std::isfinite(word.box.left()) ||
                !std::isfinite(word.box.width()))
                continue;
            if (!sized) {
                text += font + " " + number(size) + " Tf\n";
                sized = true;
            }
            const double stretch = 100 * word.box.width() / (bytes.size() * kCharacterWidth * size);
            const QTransform matrix = QTransform(1, 0, 0, -1, word.box.left(), baseline) * toPage;
            text += number(stretch) + " Tz " + number(matrix.m11()) + " " + number(matrix.m12()) + " " + number(matrix.m21()) +
                    " " + number(matrix.m22()) + " " + number(matrix.dx()) + " " + number(matrix.dy()) + " Tm " + literal(bytes) +
                    " Tj\n";
        }
    }
    return text;
}

}  // namespace

Result<void> Document::addInvisibleText(int pageIndex, const std::vector<InvisibleTextLine> &lines)
{
    Result<PageGeometry> geometry = pageGeometry(pageIndex);
    if (!geometry)
        return geometry.error();
    const QSizeF shown = geometry.value().displayedMediaSize();
    // The page as shown (y downwards) onto the page's own space; text space keeps y upwards.
    const QTransform toPage =
        QTransform(1, 0, 0, -1, 0, shown.height()) * geometry.value().uprightTransform().inverted();
    try {
        QPDFPageObjectHelper &page = m_impl->pages[size_t(pageIndex)];
        QPDFObjectHandle resources = page.getObjectHandle().getKey("/Resources");
        int suffix = 0;
        QPDFObjectHandle named = resources.isDictionary() ? resources : page.getAttribute("/Resources", true);
        const std::string name =
            named.isDictionary() ? named.getUniqueResourceName("/IWText", suffix) : std::string("/IWText");
        const std::string text = invisibleTextContent(lines, name, toPage);
        if (text.empty())
            return {};
        // The font is added to this page's resources only.
        resources = ownPageResources(page);
        QPDFObjectHandle fonts = resources.getKey("/Font");
        fonts = fonts.isDictionary() ? fonts.shallowCopy() : QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
        fonts.replaceKey(name, invisibleFont(m_impl->qpdf));
        // The page's own content is closed in q/Q so that a graphics state it leaves behind does not
        // move the text.
        page.addPageContents(m_impl->sharedContentStream("q\n"), true);
        page.addPageContents(QPDFObjectHandle::newStream(&m_impl->qpdf, "Q\nq BT 3 Tr\n" + text + "ET Q\n"), false);
        m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return damagedDocument(exception, m_impl->ownCopy, &m_impl->qpdf);
    }
}

}  // namespace pdf
