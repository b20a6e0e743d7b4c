#include "platform/pdf/OverlayUpdate.h"

#include "platform/pdf/DocumentImpl_p.h"
#include "platform/pdf/FormXObject_p.h"

#include <qpdf/QPDFWriter.hh>

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

struct OverlayUpdate::State {
    QPDF *qpdf = nullptr;
    std::vector<QPDFPageObjectHelper> *pages = nullptr;
    std::unique_ptr<QPDFWriter> writer;  // kept for the numbers it gave the objects
    qint64 writtenSize = 0;
    qint64 previousXref = 0;
    int size = 0;         // the next free object number
    std::string root;     // "n g R"
    std::string repeated; // what else the first trailer says that the update's repeats (/Info, /ID)
    // The update's objects: text, and the drawings' content as the drawings hold it (not copied).
    std::vector<QByteArray> pieces;
    std::string text;     // the text after the last piece
    qint64 bodySize = 0;  // of the pieces and text
    struct Entry {
        int number;
        int generation;
        qint64 offset;  // in the whole file
    };
    std::vector<Entry> entries;
    std::map<std::string, int> contents;  // content streams shared by the pages, by their content
    std::set<int> overlaid;                // pages laid over
    // The pages of a document mostly share their size and place: what the last page's drawing was
    // placed with, and the content that drew it there, are used again for the next page like it.
    // (Compared value for value: Qt's own comparisons of sizes and matrices allow for rounding, which
    // could hand one page another's numbers.)
    struct LastPlacement {
        std::array<double, 6> placement{};  // m11, m12, m21, m22, dx, dy
        std::string name;
        int closing = -1;  // the content object drawing the form `name` with `placement`
    } lastPlacement;
    struct LastForm {
        double width = 0;
        double height = 0;
        QByteArray graphicsStates;
        std::string dictionary;  // without its filter; empty until a form was made
    } lastForm;

    std::optional<QPDFObjGen> writtenNumber(QPDFObjGen original) const
    {
        const QPDFObjGen written = writer->getRenumberedObjGen(original);
        if (written.getObj() <= 0)
            return std::nullopt;
        return written;
    }

    // The object as PDF text, its indirect references by their written numbers; false when one of them
    // was not written.
    bool append(std::string &out, QPDFObjectHandle object, bool top) const
    {
        if (!top && object.isIndirect()) {
            const std::optional<QPDFObjGen> written = writtenNumber(object.getObjGen());
            if (!written)
                return false;
            out += std::to_string(written->getObj());
            out += ' ';
            out += std::to_string(written->getGen());
            out += " R";
            return true;
        }
        if (object.isArray()) {
            out += '[';
            const int count = object.getArrayNItems();
            for (int i = 0; i < count; ++i) {
                out += ' ';
                if (!append(out, object.getArrayItem(i), false))
                    return false;
            }
            out += " ]";
            return true;
        }
        if (object.isDictionary()) {
            out += "<<";
            if (!appendEntries(out, object))
                return false;
            out += " >>";
            return true;
        }
        if (object.isStream())
            return false;  // a stream is always indirect; one met here is not a PDF's
        out += object.unparse();
        return true;
    }

    // The dictionary's entries, without those named in `leftOut` and without null values (as a writer
    // leaves those out); false when one refers to an object that was not written.
    bool appendEntries(std::string &out, QPDFObjectHandle dictionary, std::initializer_list<std::string_view> leftOut = {}) const
    {
        for (auto &[key, value] : dictionary.getDictAsMap()) {
            if (value.isNull() || std::find(leftOut.begin(), leftOut.end(), key) != leftOut.end())
                continue;
            out += ' ';
            appendName(out, key);
            out += ' ';
            if (!append(out, value, false))
                return false;
        }
        return true;
    }

    // A name as the writer writes it: most names need no escaping and are written as they are, which
    // spares making a name object for every key of every page.
    static void appendName(std::string &out, const std::string &name)
    {
        const auto plain = [](char c) {
            return c >= 33 && c <= 126 && std::string_view("#()<>[]{}/%").find(c) == std::string_view::npos;
        };
        if (!name.empty() && name.front() == '/' && std::all_of(name.begin() + 1, name.end(), plain))
            out += name;
        else
            out += QPDFObjectHandle::newName(name).unparse();
    }

    void begin(int number, int generation)
    {
        entries.push_back({number, generation, writtenSize + bodySize + qint64(text.size())});
        text += std::to_string(number);
        text += ' ';
        text += std::to_string(generation);
        text += " obj\n";
    }

    void appendText(const std::string &more) { text += more; }

    // Ends the text before the piece, and puts the piece after it.
    void appendPiece(const QByteArray &piece)
    {
        bodySize += qint64(text.size()) + piece.size();
        pieces.push_back(QByteArray(text.data(), qsizetype(text.size())));
        pieces.push_back(piece);
        text.clear();
    }

    void appendStream(const std::string &dictionary, const QByteArray &data)
    {
        text += "<<";
        text += dictionary;
        text += " /Length ";
        text += std::to_string(data.size());
        text += " >>\nstream\n";
        appendPiece(data);
        text += "\nendstream\nendobj\n";
    }

    // The object of a content stream that nothing changes, written once for every page that uses it.
    int contentObject(const std::string &content)
    {
        auto [it, made] = contents.try_emplace(content, 0);
        if (made) {
            it->second = size++;
            begin(it->second, 0);
            appendStream({}, QByteArray(content.data(), qsizetype(content.size())));
        }
        return it->second;
    }
};

namespace {

// The first of /Ov0, /Ov1, … that no kind of the page's resources uses, as Document::overlayPage names
// the drawing's form (QPDFObjectHandle::getUniqueResourceName), looked up in each kind rather than
// gathered first into a set of every name.
std::string freeResourceName(QPDFObjectHandle resources)
{
    std::vector<QPDFObjectHandle> kinds;
    for (auto &[key, value] : resources.getDictAsMap()) {
        if (value.isDictionary())
            kinds.push_back(value);
    }
    for (int suffix = 0;; ++suffix) {
        const std::string candidate = "/Ov" + std::to_string(suffix);
        if (std::none_of(kinds.begin(), kinds.end(), [&](QPDFObjectHandle &kind) { return kind.hasKey(candidate); }))
            return candidate;
    }
}

// The first trailer as the writer wrote it, with a cross-reference table at `startxref`.
struct WrittenTrailer {
    qint64 xref = 0;
    int size = 0;
    std::string root;
    std::string repeated;
};

std::optional<WrittenTrailer> readTrailer(const QByteArray &bytes)
{
    const qsizetype start = bytes.lastIndexOf("startxref");
    const qsizetype trailerAt = bytes.lastIndexOf("trailer");
    if (start < 0 || trailerAt < 0 || trailerAt > start)
        return std::nullopt;
    bool read = false;
    const qint64 xref = bytes.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&read);
    // A cross-reference stream (objects in object streams) would need an update of its own kind.
    if (!read || xref <= 0 || xref >= trailerAt || bytes.mid(xref, 4) != "xref")
        return std::nullopt;
    const QString trailer = QString::fromLatin1(bytes.mid(trailerAt, start - trailerAt));
    // A second revision, or encryption, is not what this update is made for.
    if (trailer.contains(QLatin1String("/Prev")) || trailer.contains(QLatin1String("/Encrypt")))
        return std::nullopt;
    static const QRegularExpression sizePattern(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootPattern(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression infoPattern(QStringLiteral("/Info\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression idPattern(QStringLiteral("/ID\\s*(\\[\\s*<[0-9A-Fa-f]*>\\s*<[0-9A-Fa-f]*>\\s*\\])"));
    const QRegularExpressionMatch size = sizePattern.match(trailer);
    const QRegularExpressionMatch root = rootPattern.match(trailer);
    if (!size.hasMatch() || !root.hasMatch())
        return std::nullopt;
    WrittenTrailer written;
    written.xref = xref;
    written.size = size.captured(1).toInt();
    written.root = root.captured(1).toStdString();
    if (const QRegularExpressionMatch info = infoPattern.match(trailer); info.hasMatch())
        written.repeated += " /Info " + info.captured(1).toStdString();
    if (const QRegularExpressionMatch id = idPattern.match(trailer); id.hasMatch())
        written.repeated += " /ID " + id.captured(1).toStdString();
    if (written.size <= 0)
        return std::nullopt;
    return written;
}

}  // namespace

OverlayUpdate::OverlayUpdate(std::unique_ptr<State> state) : m_state(std::move(state))
{
}
OverlayUpdate::OverlayUpdate(OverlayUpdate &&) noexcept = default;
OverlayUpdate &OverlayUpdate::operator=(OverlayUpdate &&) noexcept = default;
OverlayUpdate::~OverlayUpdate() = default;

std::optional<OverlayUpdate> OverlayUpdate::write(const Document &document)
{
    Document::Impl &impl = *document.m_impl;
    // A protected document is written encrypted, which an update of plain objects would not be.
    if (document.isProtected() || impl.qpdf.isEncrypted() || !impl.protection.isEmpty())
        return std::nullopt;
    auto state = std::make_unique<State>();
    state->qpdf = &impl.qpdf;
    state->pages = &impl.pages;
    QByteArray written;
    try {
        // As Document::writeTo writes it.
        state->writer = std::make_unique<QPDFWriter>(impl.qpdf);
        configureWriter(*state->writer);
        written = writtenBytes(*state->writer);
    } catch (const std::exception &) {
        // Document::writeTo knows how to meet what stopped the writer (or says why it cannot).
        impl.collectWarnings();
        return std::nullopt;
    }
    impl.collectWarnings();
    const std::optional<WrittenTrailer> trailer = readTrailer(written);
    if (!trailer)
        return std::nullopt;
    state->writtenSize = written.size();
    state->previousXref = trailer->xref;
    state->size = trailer->size;
    state->root = trailer->root;
    state->repeated = trailer->repeated;
    OverlayUpdate update(std::move(state));
    update.m_written = std::move(written);
    return update;
}

Result<void> OverlayUpdate::overlayPage(int pageIndex, const VectorDrawingParts &drawing,
                                        const PageGeometry &geometry)
{
    State &state = *m_state;
    if (pageIndex < 0 || pageIndex >= int(state.pages->size()))
        return pageOutOfRange(pageIndex);
    const QSizeF size = drawing.pageSize;
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || !(size.width() > 0) || !(size.height() > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The drawing's page has no area.")};
    if (state.overlaid.count(pageIndex))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The page has a drawing laid over it already.")};
    const auto unwritten = [] {
        return Error{Error::Code::Damaged, QStringLiteral("The page refers to an object that was not written.")};
    };
    try {
        QPDFPageObjectHelper &page = (*state.pages)[size_t(pageIndex)];
        QPDFObjectHandle pageObject = page.getObjectHandle();
        const std::optional<QPDFObjGen> pageNumber = state.writtenNumber(pageObject.getObjGen());
        if (!pageNumber)
            return unwritten();

        // The page's resources as it reads them, with the drawing's form beside its own.
        QPDFObjectHandle resources = pageObject.getKey("/Resources");
        if (!resources.isDictionary())
            resources = page.getAttribute("/Resources", false);
        const std::string name = resources.isDictionary() ? freeResourceName(resources) : std::string("/Ov0");
        const int form = state.size++;
        std::string resourceText = "<<";
        if (resources.isDictionary() && !state.appendEntries(resourceText, resources, {"/XObject"}))
            return unwritten();
        resourceText += " /XObject <<";
        QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
        if (xobjects.isDictionary() && !state.appendEntries(resourceText, xobjects))
            return unwritten();
        resourceText += ' ';
        resourceText += name;
        resourceText += ' ';
        resourceText += std::to_string(form);
        resourceText += " 0 R >> >>";

        // The page's own content closed in q/Q, so that a graphics state it leaves behind does not
        // move the drawing.
        std::string contentsText = "[ " + std::to_string(state.contentObject("q\n")) + " 0 R";
        QPDFObjectHandle contents = pageObject.getKey("/Contents");
        std::vector<QPDFObjectHandle> own;
        if (contents.isArray())
            own = contents.getArrayAsVector();
        else if (contents.isStream())
            own.push_back(contents);
        for (QPDFObjectHandle &stream : own) {
            contentsText += ' ';
            if (!state.append(contentsText, stream, false))
                return unwritten();
        }
        const QTransform placement = detail::wholePagePlacement(QRectF(QPointF(0, 0), size), geometry);
        const std::array<double, 6> values{placement.m11(), placement.m12(), placement.m21(),
                                           placement.m22(), placement.dx(),  placement.dy()};
        State::LastPlacement &last = state.lastPlacement;
        if (last.closing < 0 || last.placement != values || last.name != name) {
            last.closing = state.contentObject("Q\nq " + detail::pdfMatrix(placement) + " " + name + " Do Q\n");
            last.placement = values;
            last.name = name;
        }
        const int closing = last.closing;
        contentsText += ' ' + std::to_string(closing) + " 0 R ]";

        // The page itself, as it was but for its resources and content.
        std::string pageText = "<<";
        if (!state.appendEntries(pageText, pageObject, {"/Contents", "/Resources"}))
            return unwritten();
        pageText += " /Resources " + resourceText + " /Contents " + contentsText + " >>\nendobj\n";

        // Nothing is added until the page has been read through.
        state.overlaid.insert(pageIndex);
        state.begin(pageNumber->getObj(), pageNumber->getGen());
        state.appendText(pageText);
        state.begin(form, 0);
        State::LastForm &lastForm = state.lastForm;
        if (lastForm.dictionary.empty() || lastForm.width != size.width() || lastForm.height != size.height() ||
            lastForm.graphicsStates != drawing.graphicsStates) {
            lastForm.dictionary = " /Type /XObject /Subtype /Form /BBox [ 0 0 " + detail::pdfNumber(size.width()) +
                                  " " + detail::pdfNumber(size.height()) + " ] /Resources << /ExtGState << " +
                                  drawing.graphicsStates.toStdString() + " >> >>";
            lastForm.width = size.width();
            lastForm.height = size.height();
            lastForm.graphicsStates = drawing.graphicsStates;
        }
        std::string formDictionary = lastForm.dictionary;
        if (drawing.compressed) {
            formDictionary += " /Filter /FlateDecode";
            state.appendStream(formDictionary, drawing.content);
        } else {
            state.appendStream(formDictionary, drawing.writtenContent());
        }
        return {};
    } catch (const std::exception &exception) {
        return damagedDocument(exception, true, state.qpdf);
    }
}

Result<void> OverlayUpdate::writeTo(QIODevice &device) const
{
    const State &state = *m_state;
    const auto put = [&device](const char *data, qsizetype size) { return device.write(data, size) == size; };
    bool taken = put(m_written.constData(), m_written.size());
    if (!state.entries.empty()) {
        for (const QByteArray &piece : state.pieces)
            taken = taken && put(piece.constData(), piece.size());
        std::vector<State::Entry> entries = state.entries;
        std::sort(entries.begin(), entries.end(),
                  [](const State::Entry &a, const State::Entry &b) { return a.number < b.number; });
        std::string text = state.text;
        const qint64 xref = state.writtenSize + state.bodySize + qint64(text.size());
        text += "xref\n";
        char line[32];
        for (size_t first = 0; first < entries.size();) {
            size_t end = first + 1;
            while (end < entries.size() && entries[end].number == entries[end - 1].number + 1)
                ++end;
            text += std::to_string(entries[first].number) + ' ' + std::to_string(end - first) + '\n';
            for (size_t i = first; i < end; ++i) {
                std::snprintf(line, sizeof line, "%010lld %05d n \n", static_cast<long long>(entries[i].offset),
                              entries[i].generation);
                text += line;
            }
            first = end;
        }
        text += "trailer\n<< /Size " + std::to_string(state.size) + " /Root " + state.root + " /Prev " +
                std::to_string(state.previousXref) + state.repeated + " >>\nstartxref\n" + std::to_string(xref) +
                "\n%%EOF\n";
        taken = taken && put(text.data(), qsizetype(text.size()));
    }
    if (!taken)
        return Error{Error::Code::WriteFailed,
                     QStringLiteral("The document could not be written: the disk did not take it (it may be full).")};
    return {};
}

}  // namespace pdf
