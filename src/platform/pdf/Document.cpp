#include "platform/pdf/Document.h"
#include "platform/pdf/DocumentImpl_p.h"
#include "platform/pdf/FormXObject_p.h"
#include "platform/pdf/PageBoxes_p.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDFWriter.hh>

#include <set>

#include <QRegularExpression>

#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pdf {

namespace {

constexpr const char *kFormName = "/Fx0";

// An encryption dictionary that encrypts embedded files only (/EFF) and leaves streams and strings as
// they are (/Identity): the pages are readable, the attachments are what the password protects.
bool encryptsAttachmentsOnly(const QByteArray &bytes)
{
    static const QRegularExpression identity(QStringLiteral("/StmF\\s*/Identity"));
    static const QRegularExpression identityStrings(QStringLiteral("/StrF\\s*/Identity"));
    const QString text = QString::fromLatin1(bytes);
    return text.contains(QLatin1String("/EFF")) && text.contains(identity) && text.contains(identityStrings);
}

// Thrown by the device end of a write when the device does not take the bytes (a full disk, a
// device closed under us): the document itself is fine.
class DeviceRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write that failed, in our words: qpdf's own text goes to the detail only.
Error writeFailed(const std::exception &exception, bool ownCopy, QPDF *copy)
{
    if (dynamic_cast<const DeviceRefused *>(&exception))
        return {Error::Code::WriteFailed,
                QStringLiteral("The document could not be written: the disk did not take it (it may be full)."),
                QString::fromStdString(exception.what())};
    return {Error::Code::WriteFailed, QStringLiteral("The document could not be written because it is damaged."),
            logDetail(exception, ownCopy, copy)};
}

Error errorFrom(const std::exception &exception, Error::Code fallback, bool ownCopy, QPDF *copy = nullptr,
                const QByteArray &bytes = {})
{
    const auto *qpdfError = dynamic_cast<const QPDFExc *>(&exception);
    if (qpdfError && qpdfError->getErrorCode() == qpdf_e_password) {
        if (encryptsAttachmentsOnly(bytes))
            return {Error::Code::Encrypted,
                    QStringLiteral("The attachments of the document are protected by a password; the document "
                                   "cannot be opened without it.")};
        return {Error::Code::Encrypted, QStringLiteral("The document is protected by a password.")};
    }
    const QString detail = logDetail(exception, ownCopy, copy);
    // qpdf's repair rebuilds a lost cross-reference table or trailer, but not a page tree that
    // refers back to itself; name that case plainly.
    if (detail.contains(QLatin1String("loop detected"), Qt::CaseInsensitive))
        return {fallback, QStringLiteral("The page tree of the document refers back to itself."), detail};
    if (fallback == Error::Code::Damaged)
        return damagedDocument(exception, ownCopy, copy);
    if (fallback == Error::Code::WriteFailed)
        return writeFailed(exception, ownCopy, copy);
    return {fallback, QStringLiteral("The document could not be handled because it is damaged."), detail};
}

QPDFObjectHandle::Rectangle pdfRectangle(const QRectF &rect)
{
    return {rect.left(), rect.top(), rect.right(), rect.bottom()};
}

// While it writes, qpdf encodes again a stream filtered by anything but Flate (LZW becomes Flate). A
// stream whose filter fails half-way stops the whole write when it came in as a copy from another
// document: qpdf's own second try, unfiltered, covers only the streams it reads from its file. Such
// streams are written as their file has them, as qpdf's own copy of the file does. True when one was
// found. Only the streams qpdf would encode again (general filters other than Flate alone) are decoded
// here.
bool encodedAgainOnWrite(QPDFObjectHandle filter)
{
    static const std::set<std::string> general = {"/FlateDecode", "/Fl", "/LZWDecode", "/LZW", "/ASCIIHexDecode",
                                                  "/AHx", "/ASCII85Decode", "/A85", "/RunLengthDecode", "/RL"};
    if (filter.isName())
        return filter.getName() != "/FlateDecode" && filter.getName() != "/Fl" && general.count(filter.getName());
    if (!filter.isArray() || filter.getArrayNItems() == 0)
        return false;
    // A picture's own filter (DCT, JPX, CCITT, JBIG2) anywhere in the chain leaves the stream as it is.
    for (QPDFObjectHandle each : filter.getArrayAsVector()) {
        if (!each.isName() || !general.count(each.getName()))
            return false;
    }
    return true;
}

bool keepUndecodableStreamsAsTheyAre(QPDF &qpdf)
{
    bool found = false;
    for (QPDFObjectHandle object : qpdf.getAllObjects()) {
        if (!object.isStream() || !object.getFilterOnWrite())
            continue;
        if (!encodedAgainOnWrite(object.getDict().getKey("/Filter")))
            continue;
        bool decodes = false;
        try {
            Pl_Discard discard;
            decodes = object.pipeStreamData(&discard, 0, qpdf_dl_generalized, true, false);
        } catch (const std::exception &) {
            decodes = false;
        }
        if (!decodes) {
            object.setFilterOnWrite(false);
            found = true;
        }
    }
    return found;
}

// Runs a write into memory or a counter; when a stream's filter stopped it, once more with the
// streams that do not decode kept as they are.
template <typename Write>
auto writeKeepingUndecodableStreams(QPDF &qpdf, Write write)
{
    try {
        return write();
    } catch (const std::runtime_error &) {
        if (!keepUndecodableStreamsAsTheyAre(qpdf))
            throw;
    }
    return write();
}

}  // namespace

void configureWriter(QPDFWriter &writer)
{
    writer.setOutputMemory();
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(true);
}

QByteArray writtenBytes(QPDFWriter &writer)
{
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

QSizeF PageGeometry::displayedMediaSize() const
{
    const QSizeF size = mediaBox.size();
    return (rotation == 90 || rotation == 270) ? size.transposed() : size;
}

QTransform PageGeometry::uprightTransform() const
{
    const double left = mediaBox.left();
    const double bottom = mediaBox.top();  // y up: QRectF's top is the box's lower edge
    const double right = mediaBox.right();
    const double top = mediaBox.bottom();
    // QTransform(m11, m12, m21, m22, dx, dy) maps (x, y) to (m11 x + m21 y + dx, m12 x + m22 y + dy),
    // the same layout as a PDF "cm" matrix [a b c d e f].
    switch (rotation) {
    case 90:
        return QTransform(0, -1, 1, 0, -bottom, right);
    case 180:
        return QTransform(-1, 0, 0, -1, right, top);
    case 270:
        return QTransform(0, 1, -1, 0, top, -left);
    default:
        return QTransform(1, 0, 0, 1, -left, -bottom);
    }
}


Document::Document(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
}
Document::Document(Document &&other) noexcept = default;
Document &Document::operator=(Document &&other) noexcept = default;
Document::~Document() = default;

namespace {

// qpdf's repair rebuilds the cross-reference table but gives up on a file without any trailer, which
// viewers still open. When such a file holds a catalog, a trailer naming it is enough to read it.
std::optional<QByteArray> withRebuiltTrailer(const QByteArray &bytes)
{
    static const QRegularExpression catalog(QStringLiteral("(\\d+)\\s+(\\d+)\\s+obj\\s*<<[^>]*?/Type\\s*/Catalog\\b"));
    const QRegularExpressionMatch match = catalog.match(QString::fromLatin1(bytes));
    if (!match.hasMatch())
        return std::nullopt;
    return bytes + "\ntrailer << /Root " + match.captured(1).toLatin1() + " " + match.captured(2).toLatin1() +
           " R >>\n%%EOF\n";
}

}  // namespace

namespace {

// The words with each object they name ("object 12 0") put as the file's object its stream was copied
// from where the stream carries its origin, else as `unmarked` gives it.
QString withObjectsNamed(const QString &words, QPDF *document,
                         const std::function<QString(const QRegularExpressionMatch &)> &unmarked)
{
    static const QRegularExpression objectNumber(QStringLiteral("\\bobject (\\d+) (\\d+)"));
    QString named;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = objectNumber.globalMatch(words); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        named += words.mid(from, match.capturedStart() - from);
        const std::optional<QString> origin =
            document ? streamOriginIn(*document, match.captured(1).toInt(), match.captured(2).toInt()) : std::nullopt;
        named += origin ? *origin + QStringLiteral(" of the file") : unmarked(match);
        from = match.capturedEnd();
    }
    return named + words.mid(from);
}

}  // namespace

QString logDetail(const std::exception &exception, bool ownCopy, QPDF *copy)
{
    const QString text = QString::fromStdString(exception.what());
    // Bytes read as the user's may still be this program's copy (a stored slice drawn): a stream that
    // carries its origin is named by it there too.
    if (!ownCopy)
        return withObjectsNamed(text, copy, [](const QRegularExpressionMatch &match) { return match.captured(); });
    // qpdf's words without the place it names (a file, an object, an offset), which is not the user's,
    // unless it is a stream that carries its origin in the file.
    static const QRegularExpression offset(QStringLiteral(",? ?\\boffset \\d+"));
    const auto *qpdfError = dynamic_cast<const QPDFExc *>(&exception);
    const QString words = qpdfError ? QString::fromStdString(qpdfError->getMessageDetail()) : text;
    QString named = withObjectsNamed(words, copy, [](const QRegularExpressionMatch &) { return QStringLiteral("an object"); });
    named.remove(offset);
    QString place;
    if (qpdfError && !qpdfError->getObject().empty()) {
        const QString object = withObjectsNamed(QString::fromStdString(qpdfError->getObject()), copy,
                                                [](const QRegularExpressionMatch &) { return QString(); });
        if (object.contains(QLatin1String("of the file")))
            place = QStringLiteral(", ") + object;
    }
    return QStringLiteral("in a copy of the document") + place + QStringLiteral(": ") + named;
}

Error damagedDocument(const std::exception &exception, bool ownCopy, QPDF *copy)
{
    return {Error::Code::Damaged, QStringLiteral("The document is damaged and cannot be read."),
            logDetail(exception, ownCopy, copy)};
}

namespace {

// What the trailer's /Encrypt is renamed to (as long, so offsets stay right).
constexpr const char *kHiddenEncryption = "/NoCrypt";

// The bytes with the trailer's reference to the encryption dictionary renamed (same length, so every
// offset stays right): for a file whose pages and strings are not encrypted (attachments-only
// encryption), what is left reads without the password. Nothing when there is no such reference.
std::optional<QByteArray> withoutEncryptionReference(const QByteArray &bytes)
{
    static const QRegularExpression reference(QStringLiteral("/Encrypt(?=\\s+\\d+\\s+\\d+\\s+R)"));
    QString text = QString::fromLatin1(bytes);
    if (!text.contains(reference))
        return std::nullopt;
    text.replace(reference, QString::fromLatin1(kHiddenEncryption));
    return text.toLatin1();
}

// Takes the embedded files out of a document whose attachments could not be decrypted: their bytes
// are still encrypted and would be written out as garbage.
void removeAttachments(QPDF &qpdf, std::vector<QPDFPageObjectHelper> &pages)
{
    qpdf.getTrailer().removeKey(kHiddenEncryption);
    QPDFObjectHandle names = qpdf.getRoot().getKey("/Names");
    if (names.isDictionary())
        names.removeKey("/EmbeddedFiles");
    for (QPDFPageObjectHelper &page : pages) {
        QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
        if (!annots.isArray())
            continue;
        std::vector<QPDFObjectHandle> kept;
        for (int i = 0; i < annots.getArrayNItems(); ++i) {
            QPDFObjectHandle annotation = annots.getArrayItem(i);
            if (!(annotation.isDictionary() && annotation.getKey("/Subtype").isName() &&
                  annotation.getKey("/Subtype").getName() == "/FileAttachment"))
                kept.push_back(annotation);
        }
        if (int(kept.size()) != annots.getArrayNItems())
            page.getObjectHandle().replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
    }
}

}  // namespace

Result<Document> Document::fromBytes(const QByteArray &bytes, Origin origin)
{
    if (bytes.isEmpty())
        return Error{Error::Code::Damaged, QStringLiteral("The file is empty.")};
    const bool ownCopy = origin == Origin::OwnCopy;
    auto impl = std::make_unique<Impl>();
    impl->bytes = bytes;
    impl->ownCopy = ownCopy;
    try {
        impl->qpdf.processMemoryFile("document", impl->bytes.constData(), size_t(impl->bytes.size()));
        impl->reloadPages();
    } catch (const std::exception &exception) {
        const Error error = errorFrom(exception, Error::Code::Damaged, ownCopy, nullptr, bytes);
        // Only the attachments are encrypted: the rest opens without the password, the attachments
        // are left out.
        if (error.code == Error::Code::Encrypted && encryptsAttachmentsOnly(bytes)) {
            if (std::optional<QByteArray> readable = withoutEncryptionReference(bytes)) {
                auto opened = std::make_unique<Impl>();
                opened->bytes = *readable;
                opened->ownCopy = ownCopy;
                try {
                    opened->qpdf.processMemoryFile("document", opened->bytes.constData(),
                                                   size_t(opened->bytes.size()));
                    opened->reloadPages();
                    removeAttachments(opened->qpdf, opened->pages);
                    opened->collectWarnings();
                    opened->warnings.prepend(QStringLiteral(
                        "The attachments of the document are protected by a password and were left out."));
                    return Document(std::move(opened));
                } catch (const std::exception &) {
                    return error;
                }
            }
        }
        if (error.code == Error::Code::Damaged && error.detail.contains(QLatin1String("trailer")) &&
            !bytes.contains("trailer")) {
            if (std::optional<QByteArray> repaired = withRebuiltTrailer(bytes)) {
                Result<Document> retried = fromBytes(*repaired, origin);
                if (retried)
                    retried.value().m_impl->warnings.prepend(
                        QStringLiteral("The file had no trailer; one naming its catalog was added."));
                return retried;
            }
        }
        // Readers accept the header anywhere in the first kilobyte; without one the file is something else.
        if (error.code == Error::Code::Damaged && !bytes.left(1024).contains("%PDF-"))
            return Error{Error::Code::Damaged, QStringLiteral("The file is not a PDF document.")};
        return error;
    }
    impl->collectWarnings();
    return Document(std::move(impl));
}

Document Document::createEmpty()
{
    auto impl = std::make_unique<Impl>();
    impl->ownCopy = true;
    impl->qpdf.emptyPDF();
    return Document(std::move(impl));
}

quint64 Document::identity() const
{
    return m_impl->identity;
}

int Document::pageCount() const
{
    return int(m_impl->pages.size());
}

Result<PageGeometry> Document::pageGeometry(int index) const
{
    if (index < 0 || index >= pageCount())
        return Error{Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(index + 1)};
    try {
        QPDFPageObjectHelper &page = m_impl->pages[size_t(index)];
        // An object qpdf could not read stays in the page tree as null; it has no boxes to inherit
        // or default, and written out it would be a page no reader can show.
        if (!page.getObjectHandle().isDictionary()) {
            m_impl->collectWarnings();
            return Error{Error::Code::Damaged, QStringLiteral("The document is damaged and cannot be read."),
                         QStringLiteral("page %1 is not a dictionary").arg(index + 1)};
        }
        const PageGeometry geometry = detail::geometryOfPage(page);
        m_impl->collectWarnings();
        return geometry;
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return errorFrom(exception, Error::Code::Damaged, m_impl->ownCopy, &m_impl->qpdf);
    }
}

namespace {

// A document without pages encrypted as `qpdf` is: what a copy of its pages needs to be written with
// the same protection. Empty when qpdf is not encrypted.
QByteArray protectionOf(QPDF &qpdf)
{
    if (!qpdf.isEncrypted())
        return {};
    QPDF empty;
    empty.emptyPDF();
    QPDFWriter writer(empty);
    writer.setOutputMemory();
    writer.copyEncryptionParameters(qpdf);
    return writtenBytes(writer);
}

// Sets the writer up to write the document with its protection, its own or adopted, or with none.
// `adopted` holds the protection's source while the writer writes; it is made only for a protection
// adopted from another document (an empty QPDF is not cheap to make for every page measured).
void protect(QPDFWriter &writer, QPDF &qpdf, const QByteArray &protection, bool removed,
             std::optional<QPDF> &adopted)
{
    if (removed) {
        writer.setPreserveEncryption(false);
        return;
    }
    if (qpdf.isEncrypted() || protection.isEmpty())
        return;
    adopted.emplace();
    adopted->setSuppressWarnings(true);
    adopted->processMemoryFile("protection", protection.constData(), size_t(protection.size()));
    writer.copyEncryptionParameters(*adopted);
}

}  // namespace

bool Document::isProtected() const
{
    return !m_impl->protectionRemoved && (m_impl->qpdf.isEncrypted() || !m_impl->protection.isEmpty());
}

void Document::removeProtection()
{
    m_impl->protectionRemoved = true;
}

Result<QByteArray> Document::toBytes() const
{
    try {
        QByteArray bytes = writeKeepingUndecodableStreams(m_impl->qpdf, [&] {
            QPDFWriter writer(m_impl->qpdf);
            configureWriter(writer);
            std::optional<QPDF> adopted;
            protect(writer, m_impl->qpdf, m_impl->protection, m_impl->protectionRemoved, adopted);
            return writtenBytes(writer);
        });
        m_impl->collectWarnings();
        return bytes;
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return errorFrom(exception, Error::Code::WriteFailed, m_impl->ownCopy, &m_impl->qpdf);
    }
}

namespace {

// The end of qpdf's output chain: everything written goes into the device. qpdf hands its output
// over a few bytes at a time (a name, a number, a bracket); they are gathered here and given to the
// device in large writes, and data of a few pages or more (a stream's bytes) goes to the device
// directly, after what was gathered before it, instead of being copied once more on its way.
class DevicePipeline : public Pipeline {
public:
    explicit DevicePipeline(QIODevice &device) : Pipeline("device", nullptr), m_device(device)
    {
        m_gathered.reserve(kGathered);
    }
    void write(unsigned char const *data, size_t length) override
    {
        if (length >= kDirect) {
            flush();
            put(reinterpret_cast<const char *>(data), length);
            return;
        }
        if (m_gathered.size() + length > kGathered)
            flush();
        m_gathered.append(reinterpret_cast<const char *>(data), length);
    }
    // qpdf also finishes its pipelines while it unwinds from a failure, where nothing may throw: the
    // writer flushes once qpdf is done instead.
    void finish() override {}
    // Gives the device what is gathered; throws when the device refuses it.
    void flush()
    {
        if (m_gathered.empty())
            return;
        put(m_gathered.data(), m_gathered.size());
        m_gathered.clear();
    }

private:
    static constexpr size_t kGathered = 64 * 1024;
    static constexpr size_t kDirect = 16 * 1024;

    void put(const char *data, size_t length)
    {
        if (m_device.write(data, qint64(length)) != qint64(length))
            throw DeviceRefused(m_device.errorString().isEmpty() ? std::string("The device did not take the written bytes.")
                                                                  : m_device.errorString().toStdString());
    }

    QIODevice &m_device;
    std::string m_gathered;
};

}  // namespace

Result<void> Document::writeTo(QIODevice &device) const
{
    try {
        // What the device has taken cannot be taken back for a second try: the streams that would stop
        // the write are found first.
        keepUndecodableStreamsAsTheyAre(m_impl->qpdf);
        DevicePipeline pipeline(device);
        QPDFWriter writer(m_impl->qpdf);
        writer.setOutputPipeline(&pipeline);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(true);
        std::optional<QPDF> adopted;
        protect(writer, m_impl->qpdf, m_impl->protection, m_impl->protectionRemoved, adopted);
        writer.write();
        pipeline.flush();
        m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return errorFrom(exception, Error::Code::WriteFailed, m_impl->ownCopy, &m_impl->qpdf);
    }
}

Result<void> Document::appendRedrawnPage(const Document &source, int sourceIndex, const QSizeF &pageSize)
{
    if (!(std::isfinite(pageSize.width()) && std::isfinite(pageSize.height()) && pageSize.width() > 0 &&
          pageSize.height() > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("A page needs a positive size.")};
    Result<PageGeometry> geometry = source.pageGeometry(sourceIndex);
    if (!geometry)
        return geometry.error();
    try {
        QPDFPageObjectHelper &sourcePage = source.m_impl->pages[size_t(sourceIndex)];
        QPDFObjectHandle form = sourcePage.getFormXObjectForPage(false);
        // The page is drawn from its media box, not from the trim box qpdf bounds the form with.
        form.getDict().replaceKey("/BBox",
                                  QPDFObjectHandle::newArray(pdfRectangle(geometry.value().mediaBox)));
        // A content stream that does not decode must fail here, before anything is copied: a copy
        // that fails half-way leaves pending objects behind that break every later copy.
        (void)form.getStreamData(qpdf_dl_generalized);
        if (&source != this)
            form = m_impl->qpdf.copyForeignObject(form);

        const QTransform m = geometry.value().uprightTransform();
        const std::string content = "q " + detail::pdfNumber(m.m11()) + " " + detail::pdfNumber(m.m12()) + " " +
                                    detail::pdfNumber(m.m21()) + " " + detail::pdfNumber(m.m22()) + " " + detail::pdfNumber(m.dx()) +
                                    " " + detail::pdfNumber(m.dy()) + " cm " + kFormName + " Do Q\n";

        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey(kFormName, form);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);

        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                         0, 0, pageSize.width(), pageSize.height())));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&m_impl->qpdf, content));

        QPDFPageDocumentHelper(m_impl->qpdf)
            .addPage(QPDFPageObjectHelper(m_impl->qpdf.makeIndirectObject(page)), false);
        m_impl->reloadPages();
        m_impl->collectWarnings();
        source.m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        source.m_impl->collectWarnings();
        Error error = errorFrom(exception, Error::Code::Damaged, source.m_impl->ownCopy, &source.m_impl->qpdf);
        // qpdf does not always say which stream failed to decode (zlib's own error carries no object).
        const std::optional<QString> broken = undecodableContentStream(
            source.m_impl->qpdf, source.m_impl->pages[size_t(sourceIndex)], source.m_impl->ownCopy);
        if (broken && !error.detail.contains(*broken))
            error.detail += QStringLiteral(" (%1 does not decode)").arg(*broken);
        return error;
    }
}

Result<bool> Document::keepPagesOnly()
{
    if (isProtected())
        return false;
    try {
        // A page object qpdf could not read stays a page of its own, unreadable, only in a copy.
        for (QPDFPageObjectHelper &page : m_impl->pages) {
            if (!page.getObjectHandle().isDictionary())
                return false;
        }
        QPDF &qpdf = m_impl->qpdf;
        QPDFPageDocumentHelper(qpdf).pushInheritedAttributesToPage();
        m_impl->reloadPages();
        std::vector<QPDFObjectHandle> kids;
        kids.reserve(m_impl->pages.size());
        for (QPDFPageObjectHelper &page : m_impl->pages)
            kids.push_back(page.getObjectHandle());
        QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
        tree.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(qlonglong(kids.size())));
        tree = qpdf.makeIndirectObject(tree);
        for (QPDFObjectHandle &kid : kids)
            kid.replaceKey("/Parent", tree);
        QPDFObjectHandle catalog = QPDFObjectHandle::newDictionary();
        catalog.replaceKey("/Type", QPDFObjectHandle::newName("/Catalog"));
        catalog.replaceKey("/Pages", tree);
        // The fields of the pages' widgets, as copies of the pages would bring them along.
        if (QPDFObjectHandle form = qpdf.getRoot().getKey("/AcroForm"); form.isDictionary())
            catalog.replaceKey("/AcroForm", form);
        // And the layers their content is drawn in, with the states the file gives them.
        if (QPDFObjectHandle layers = qpdf.getRoot().getKey("/OCProperties"); layers.isDictionary())
            catalog.replaceKey("/OCProperties", layers);
        QPDFObjectHandle trailer = qpdf.getTrailer();
        trailer.replaceKey("/Root", qpdf.makeIndirectObject(catalog));
        trailer.removeKey("/Info");
        trailer.removeKey("/ID");
        qpdf.updateAllPagesCache();
        m_impl->reloadPages();
        // What reading the document said stays with the reading, as it does for a copy of its pages.
        m_impl->collectWarnings();
        m_impl->warnings.clear();
        return true;
    } catch (const std::exception &exception) {
        m_impl->reloadPages();
        m_impl->collectWarnings();
        return errorFrom(exception, Error::Code::Damaged, m_impl->ownCopy, &m_impl->qpdf);
    }
}

Result<void> Document::appendBlankPage(const QSizeF &pageSize)
{
    if (!(std::isfinite(pageSize.width()) && std::isfinite(pageSize.height()) && pageSize.width() > 0 &&
          pageSize.height() > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("A page needs a positive size.")};
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                     0, 0, pageSize.width(), pageSize.height())));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&m_impl->qpdf, std::string()));
    QPDFPageDocumentHelper(m_impl->qpdf).addPage(QPDFPageObjectHelper(m_impl->qpdf.makeIndirectObject(page)), false);
    m_impl->reloadPages();
    return {};
}

namespace {

// Makes the fields of the widgets on `page` (a page just copied in from `sourceForm`'s document) fields
// of `qpdf`'s interactive form, made when it has none (with the source form's default appearance and
// resources). `joined` holds the fields the form has been given so far.
void joinFormFields(QPDF &qpdf, QPDFObjectHandle page, QPDFObjectHandle sourceForm, std::set<QPDFObjGen> &joined)
{
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray())
        return;
    std::vector<QPDFObjectHandle> tops;
    for (QPDFObjectHandle annotation : annots.getArrayAsVector()) {
        if (!annotation.isDictionary() || !annotation.getKey("/Subtype").isNameAndEquals("/Widget"))
            continue;
        QPDFObjectHandle field = annotation;
        for (int depth = 0; depth < 32 && field.getKey("/Parent").isDictionary(); ++depth)
            field = field.getKey("/Parent");
        if (field.isIndirect() && joined.insert(field.getObjGen()).second)
            tops.push_back(field);
    }
    if (tops.empty())
        return;
    QPDFObjectHandle root = qpdf.getRoot();
    QPDFObjectHandle form = root.getKey("/AcroForm");
    if (!form.isDictionary()) {
        form = QPDFObjectHandle::newDictionary();
        if (sourceForm.isDictionary()) {
            for (const char *key : {"/DA", "/DR", "/NeedAppearances"}) {
                QPDFObjectHandle value = sourceForm.getKey(key);
                if (!value.isNull())
                    form.replaceKey(key, value.isIndirect() ? qpdf.copyForeignObject(value) : value);
            }
        }
        root.replaceKey("/AcroForm", form);
    }
    QPDFObjectHandle fields = form.getKey("/Fields");
    if (!fields.isArray()) {
        fields = QPDFObjectHandle::newArray();
        form.replaceKey("/Fields", fields);
    }
    for (QPDFObjectHandle &field : tops)
        fields.appendItem(field);
}

// Makes the optional content groups (layers) of `source`'s settings groups of `qpdf`'s too, each with
// the state the source gives it: pages copied from several parts of one file bring copies of its layers,
// and a layer the settings do not list is drawn by viewers even when its file switches it off. `joined`
// holds the groups added so far.
void joinOptionalContent(QPDF &qpdf, QPDF &source, std::set<QPDFObjGen> &joined)
{
    QPDFObjectHandle from = source.getRoot().getKey("/OCProperties");
    if (!from.isDictionary() || !from.getKey("/OCGs").isArray())
        return;
    std::vector<QPDFObjectHandle> added;
    for (QPDFObjectHandle group : from.getKey("/OCGs").getArrayAsVector()) {
        if (!group.isIndirect())
            continue;
        QPDFObjectHandle copy = qpdf.copyForeignObject(group);
        if (joined.insert(copy.getObjGen()).second)
            added.push_back(copy);
    }
    if (added.empty())
        return;
    QPDFObjectHandle root = qpdf.getRoot();
    QPDFObjectHandle to = root.getKey("/OCProperties");
    if (!to.isDictionary()) {
        to = QPDFObjectHandle::newDictionary();
        to.replaceKey("/OCGs", QPDFObjectHandle::newArray());
        QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle sourceConfig = from.getKey("/D");
        if (sourceConfig.isDictionary()) {
            for (const char *key : {"/BaseState", "/Name", "/ListMode"}) {
                if (QPDFObjectHandle value = sourceConfig.getKey(key); value.isName() || value.isString())
                    config.replaceKey(key, value);
            }
        }
        to.replaceKey("/D", config);
        root.replaceKey("/OCProperties", to);
    }
    QPDFObjectHandle groups = to.getKey("/OCGs");
    QPDFObjectHandle config = to.getKey("/D");
    if (!groups.isArray() || !config.isDictionary())
        return;
    for (QPDFObjectHandle &group : added)
        groups.appendItem(group);
    // The source's states of its groups, for the copies just added.
    QPDFObjectHandle sourceConfig = from.getKey("/D");
    if (!sourceConfig.isDictionary())
        return;
    const std::set<QPDFObjGen> fresh = [&] {
        std::set<QPDFObjGen> ids;
        for (QPDFObjectHandle &group : added)
            ids.insert(group.getObjGen());
        return ids;
    }();
    for (const char *key : {"/ON", "/OFF"}) {
        QPDFObjectHandle states = sourceConfig.getKey(key);
        if (!states.isArray())
            continue;
        QPDFObjectHandle into = config.getKey(key);
        if (!into.isArray()) {
            into = QPDFObjectHandle::newArray();
            config.replaceKey(key, into);
        }
        for (QPDFObjectHandle group : states.getArrayAsVector()) {
            if (!group.isIndirect())
                continue;
            QPDFObjectHandle copy = qpdf.copyForeignObject(group);
            if (fresh.count(copy.getObjGen()))
                into.appendItem(copy);
        }
    }
}

}  // namespace

Result<void> Document::insertPageCopy(const Document &source, int sourceIndex, int atIndex)
{
    if (sourceIndex < 0 || sourceIndex >= source.pageCount())
        return pageOutOfRange(sourceIndex);
    if (atIndex < 0 || atIndex > pageCount())
        return pageOutOfRange(atIndex);
    try {
        QPDFPageDocumentHelper helper(m_impl->qpdf);
        QPDFObjectHandle page = source.m_impl->pages[size_t(sourceIndex)].getObjectHandle();
        if (&source == this)
            page = m_impl->qpdf.makeIndirectObject(page.shallowCopy());
        else {
            // Inherited attributes (media box, resources, rotation) become the page's own first, so
            // the copy looks the same outside its page tree.
            QPDFPageDocumentHelper(source.m_impl->qpdf).pushInheritedAttributesToPage();
            page = m_impl->qpdf.copyForeignObject(page);
            joinFormFields(m_impl->qpdf, page, source.m_impl->qpdf.getRoot().getKey("/AcroForm"), m_impl->joinedFields);
            joinOptionalContent(m_impl->qpdf, source.m_impl->qpdf, m_impl->joinedLayers);
        }
        // Pages of a protected document stay protected in the documents they are copied into.
        if (&source != this && !source.m_impl->protectionRemoved && !m_impl->qpdf.isEncrypted() &&
            m_impl->protection.isEmpty()) {
            m_impl->protection = source.m_impl->qpdf.isEncrypted() ? protectionOf(source.m_impl->qpdf)
                                                                     : source.m_impl->protection;
        }
        if (atIndex == pageCount())
            helper.addPage(QPDFPageObjectHelper(page), false);
        else
            helper.addPageAt(QPDFPageObjectHelper(page), true, m_impl->pages[size_t(atIndex)]);
        // Kept in step by hand: reading the whole page tree again after every insert makes assembling
        // a long document quadratic.
        m_impl->pages.insert(m_impl->pages.begin() + atIndex, QPDFPageObjectHelper(page));
        m_impl->collectWarnings();
        source.m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->reloadPages();
        m_impl->collectWarnings();
        source.m_impl->collectWarnings();
        return errorFrom(exception, Error::Code::Damaged, source.m_impl->ownCopy, &source.m_impl->qpdf);
    }
}

Result<void> Document::removePage(int index)
{
    if (index < 0 || index >= pageCount())
        return pageOutOfRange(index);
    try {
        QPDFPageDocumentHelper(m_impl->qpdf).removePage(m_impl->pages[size_t(index)]);
        m_impl->pages.erase(m_impl->pages.begin() + index);
        return {};
    } catch (const std::exception &exception) {
        m_impl->reloadPages();
        m_impl->collectWarnings();
        return errorFrom(exception, Error::Code::Damaged, m_impl->ownCopy, &m_impl->qpdf);
    }
}

Result<void> Document::setPageRotation(int index, int degrees)
{
    if (index < 0 || index >= pageCount())
        return pageOutOfRange(index);
    if (degrees % 90 != 0)
        return Error{Error::Code::InvalidArgument, QStringLiteral("A page turns by quarter turns only.")};
    try {
        m_impl->pages[size_t(index)].getObjectHandle().replaceKey(
            "/Rotate", QPDFObjectHandle::newInteger(((degrees % 360) + 360) % 360));
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return errorFrom(exception, Error::Code::Damaged, m_impl->ownCopy, &m_impl->qpdf);
    }
}

Result<QByteArray> Document::singlePageBytes(int index) const
{
    Document single = createEmpty();
    if (Result<void> inserted = single.insertPageCopy(*this, index, 0); !inserted)
        return inserted.error();
    return single.toBytes();
}

namespace {

// The end of qpdf's output chain when only the length of the output matters.
class CountingPipeline : public Pipeline {
public:
    CountingPipeline() : Pipeline("count", nullptr) {}
    void write(unsigned char const *, size_t length) override { m_count += qint64(length); }
    void finish() override {}
    qint64 count() const { return m_count; }

private:
    qint64 m_count = 0;
};

}  // namespace

Result<qint64> Document::appendMeasuredPageCopy(const Document &source, int sourceIndex)
{
    if (Result<void> inserted = insertPageCopy(source, sourceIndex, pageCount()); !inserted)
        return inserted.error();
    Impl &impl = *m_impl;
    QPDFObjectHandle tree = impl.qpdf.getRoot().getKey("/Pages");
    const QPDFObjectHandle kids = tree.getKey("/Kids");
    const QPDFObjectHandle count = tree.getKey("/Count");
    // The page tree holds the new page alone while it is written, as a document of that page would.
    const auto restore = [&] {
        tree.replaceKey("/Kids", kids);
        tree.replaceKey("/Count", count);
    };
    try {
        tree.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{impl.pages.back().getObjectHandle()}));
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
        const qint64 counted = writeKeepingUndecodableStreams(impl.qpdf, [&] {
            CountingPipeline counter;
            // As toBytes() writes, into the counter instead of memory.
            QPDFWriter writer(impl.qpdf);
            writer.setOutputPipeline(&counter);
            writer.setDecodeLevel(qpdf_dl_none);
            writer.setCompressStreams(true);
            std::optional<QPDF> adopted;
            protect(writer, impl.qpdf, impl.protection, impl.protectionRemoved, adopted);
            writer.write();
            return counter.count();
        });
        restore();
        impl.collectWarnings();
        return counted;
    } catch (const std::exception &exception) {
        restore();
        impl.collectWarnings();
        return errorFrom(exception, Error::Code::WriteFailed, impl.ownCopy, &impl.qpdf);
    }
}

bool Document::hasAnnotationsOrForm() const
{
    try {
        if (m_impl->qpdf.getRoot().hasKey("/AcroForm"))
            return true;
        for (QPDFPageObjectHelper &page : m_impl->pages) {
            if (page.getObjectHandle().hasKey("/Annots"))
                return true;
        }
        return false;
    } catch (const std::exception &) {
        return true;
    }
}

Result<void> Document::removeAnnotationsAndFormFields()
{
    try {
        for (QPDFPageObjectHelper &page : m_impl->pages)
            page.getObjectHandle().removeKey("/Annots");
        m_impl->qpdf.getRoot().removeKey("/AcroForm");
        m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return errorFrom(exception, Error::Code::Damaged, m_impl->ownCopy, &m_impl->qpdf);
    }
}

namespace {

bool flaggedOffScreen(QPDFObjectHandle annotation)
{
    if (!annotation.isDictionary())
        return false;
    QPDFObjectHandle flags = annotation.getKey("/F");
    return flags.isInteger() && (flags.getIntValue() & (Annotation::kHiddenFlag | Annotation::kNoViewFlag));
}

// Keeps in each field's /Kids only the fields and widgets in `kept`, all the way down.
void pruneKids(QPDFObjectHandle field, const std::set<QPDFObjGen> &kept, int depth = 0)
{
    QPDFObjectHandle kids = field.getKey("/Kids");
    if (!kids.isArray() || depth > 32)
        return;
    std::vector<QPDFObjectHandle> staying;
    for (QPDFObjectHandle kid : kids.getArrayAsVector()) {
        if (kid.isIndirect() && kept.count(kid.getObjGen())) {
            pruneKids(kid, kept, depth + 1);
            staying.push_back(kid);
        }
    }
    field.replaceKey("/Kids", QPDFObjectHandle::newArray(staying));
}

}  // namespace

Result<void> Document::removeShownAnnotationsAndFormFields()
{
    try {
        // The kept widgets and every field above them, and the fields at the top of those chains.
        std::set<QPDFObjGen> keptFields;
        std::vector<QPDFObjectHandle> topFields;
        for (QPDFPageObjectHelper &page : m_impl->pages) {
            QPDFObjectHandle pageObject = page.getObjectHandle();
            QPDFObjectHandle annots = pageObject.getKey("/Annots");
            std::vector<QPDFObjectHandle> kept;
            if (annots.isArray()) {
                for (QPDFObjectHandle annotation : annots.getArrayAsVector()) {
                    if (!flaggedOffScreen(annotation))
                        continue;
                    kept.push_back(annotation);
                    if (!annotation.getKey("/Subtype").isNameAndEquals("/Widget"))
                        continue;
                    QPDFObjectHandle field = annotation;
                    for (int depth = 0; depth < 32 && field.isIndirect(); ++depth) {
                        if (!keptFields.insert(field.getObjGen()).second)
                            break;
                        QPDFObjectHandle parent = field.getKey("/Parent");
                        if (!parent.isDictionary()) {
                            topFields.push_back(field);
                            break;
                        }
                        field = parent;
                    }
                }
            }
            if (kept.empty())
                pageObject.removeKey("/Annots");
            else
                pageObject.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
        }
        QPDFObjectHandle root = m_impl->qpdf.getRoot();
        QPDFObjectHandle form = root.getKey("/AcroForm");
        if (topFields.empty() || !form.isDictionary()) {
            root.removeKey("/AcroForm");
        } else {
            for (QPDFObjectHandle &field : topFields)
                pruneKids(field, keptFields);
            QPDFObjectHandle kept = form.shallowCopy();
            kept.replaceKey("/Fields", QPDFObjectHandle::newArray(topFields));
            // The XML form describes every field, the removed ones too.
            kept.removeKey("/XFA");
            root.replaceKey("/AcroForm", kept);
        }
        m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return errorFrom(exception, Error::Code::Damaged, m_impl->ownCopy, &m_impl->qpdf);
    }
}

Result<Document> Document::copy() const
{
    Result<QByteArray> bytes = toBytes();
    if (!bytes)
        return bytes.error();
    return fromBytes(bytes.value(), Origin::OwnCopy);
}

Document::Permissions Document::permissions() const
{
    Permissions permissions;
    try {
        QPDF adopted;
        QPDF *owner = &m_impl->qpdf;
        if (!m_impl->qpdf.isEncrypted() && !m_impl->protection.isEmpty()) {
            adopted.setSuppressWarnings(true);
            adopted.processMemoryFile("protection", m_impl->protection.constData(),
                                      size_t(m_impl->protection.size()));
            owner = &adopted;
        }
        permissions.allowsChanges = owner->allowModifyOther();
        permissions.allowsFormFieldEntry = owner->allowModifyForm();
    } catch (const std::exception &) {
        permissions = {false, false};
    }
    return permissions;
}

QStringList Document::warnings() const
{
    m_impl->collectWarnings();
    return m_impl->warnings;
}

}  // namespace pdf
