#include "pdfcontent/engine/EmbeddedFonts.h"

#include <qpdf/Pipeline.hh>

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>

#include <stdexcept>

namespace pdfcontent {

namespace {

class CappedProgram final : public Pipeline {
public:
    CappedProgram() : Pipeline("font program", nullptr) {}
    void write(unsigned char const *data, size_t length) override
    {
        // The size is tested before the append, so a program of exactly the maximum passes and the
        // buffer does not grow beyond it. Whether the throw reaches familyFor as an exception or
        // as a false return from qpdf, the result is an empty family.
        if (bytes.size() + qsizetype(length) > EmbeddedFontRegistry::maximumProgramSize)
            throw std::length_error("font program too large");
        bytes.append(reinterpret_cast<const char *>(data), qsizetype(length));
    }
    void finish() override {}
    QByteArray bytes;
};

// A Type 0 font has no descriptor of its own, so the search moves to its first descendant. The
// result may be null or of another type; the caller has to test it before reading keys.
QPDFObjectHandle descriptorOf(QPDFObjectHandle font)
{
    if (!font.isDictionary())
        return QPDFObjectHandle::newNull();
    if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        if (!descendants.isArray() || descendants.getArrayNItems() < 1)
            return QPDFObjectHandle::newNull();
        font = descendants.getArrayItem(0);
        if (!font.isDictionary())
            return QPDFObjectHandle::newNull();
    }
    return font.getKey("/FontDescriptor");
}

}  // namespace

EmbeddedFontRegistry::~EmbeddedFontRegistry()
{
    // Families handed out earlier stop resolving to the embedded program here, so the registry
    // must outlive the fonts built from them.
    for (int id : m_ids)
        QFontDatabase::removeApplicationFont(id);
}

QString EmbeddedFontRegistry::familyFor(QPDFObjectHandle fontDictionary)
{
    try {
        QPDFObjectHandle descriptor = descriptorOf(fontDictionary);
        if (!descriptor.isDictionary())
            return {};
        QPDFObjectHandle program;
        for (const char *key : {"/FontFile2", "/FontFile3", "/FontFile"})
            if (QPDFObjectHandle file = descriptor.getKey(key); file.isStream()) {
                program = file;
                break;
            }
        if (!program.isStream())
            return {};
        CappedProgram bytes;
        if (!program.pipeStreamData(&bytes, 0, qpdf_dl_generalized, false, false))
            return {};
        const QByteArray hash = QCryptographicHash::hash(bytes.bytes, QCryptographicHash::Sha256);
        if (auto known = m_familiesByHash.constFind(hash); known != m_familiesByHash.constEnd())
            return *known;
        const int id = QFontDatabase::addApplicationFontFromData(bytes.bytes);
        QString family;
        if (id >= 0) {
            m_ids.push_back(id);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            family = families.isEmpty() ? QString() : families.front();
        }
        // A program that failed to load is remembered too, with an empty family, so later lookups
        // of the same bytes return at once instead of trying again.
        m_familiesByHash.insert(hash, family);
        return family;
    } catch (const std::exception &) {
        return {};
    }
}

FontChoice chooseFont(const QString &baseFont, const QString &embeddedFamily, const QString &text, double pointSize)
{
    FontChoice choice;
    const QString lower = baseFont.toLower();
    const bool bold = lower.contains(QLatin1String("bold")) || lower.contains(QLatin1String("black"))
        || lower.contains(QLatin1String("heavy"));
    const bool italic = lower.contains(QLatin1String("italic")) || lower.contains(QLatin1String("oblique"));
    if (!embeddedFamily.isEmpty()) {
        QFont font(embeddedFamily);
        font.setPointSizeF(pointSize);
        const QRawFont raw = QRawFont::fromFont(font);
        bool complete = raw.isValid();
        // One visible character without a glyph rejects the embedded face for the whole text, so a
        // text is not drawn in two faces. Whitespace is exempt because it needs no visible glyph.
        for (const QChar c : text)
            if (complete && !c.isSpace() && !raw.supportsCharacter(c))
                complete = false;
        if (complete) {
            choice.font = font;
            choice.embedded = true;
            return choice;
        }
    }
    QString family = QStringLiteral("Nimbus Sans");
    QFont::StyleHint hint = QFont::SansSerif;
    if (lower.contains(QLatin1String("times")) || lower.contains(QLatin1String("serif"))
        || lower.contains(QLatin1String("roman")) || lower.contains(QLatin1String("georgia"))) {
        family = QStringLiteral("Nimbus Roman");
        hint = QFont::Serif;
    } else if (lower.contains(QLatin1String("courier")) || lower.contains(QLatin1String("mono"))) {
        family = QStringLiteral("Nimbus Mono PS");
        hint = QFont::Monospace;
    }
    choice.font = QFont(family);
    choice.font.setStyleHint(hint);
    choice.font.setPointSizeF(pointSize);
    choice.font.setBold(bold);
    choice.font.setItalic(italic);
    choice.substituted = !embeddedFamily.isEmpty();
    return choice;
}

}  // namespace pdfcontent
