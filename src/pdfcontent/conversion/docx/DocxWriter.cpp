/*
 * Turns a WordDocument into the parts of a .docx package and zips them. writeDocx walks the blocks
 * once, letting the XML helpers append to one body string and collecting the picture bytes in a
 * list, then writes the fixed parts, the body, the relationships and the pictures through ZipOut.
 * Names and ids tie the parts together: heading style ids, the list number and the picture index
 * must be the same in each part that mentions them. Pictures that come with JPEG bytes are stored
 * as they are, the others as PNG. Lengths arrive in points and are converted to the unit each
 * element expects.
 */
#include "pdfcontent/conversion/docx/DocxWriter.h"

#include <QBuffer>
#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cmath>

namespace pdfdocx {

namespace {

// An inch is 914400 EMU, 1440 twips and 72 points, which gives 12700 EMU and 20 twips to the
// point.
constexpr double kEmuPerPoint = 12700;
constexpr int kTwipsPerPoint = 20;
constexpr int kMarginTwips = 1080;  // three quarters of an inch

// Makes text fit for element content and for double-quoted attributes: toHtmlEscaped replaces
// angle brackets, ampersands and double quotes. Line feeds and carriage returns are below 0x20
// too, so they are dropped and the text around them joins.
QByteArray escaped(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        // XML 1.0 has no place for the other control characters.
        if (c.unicode() < 0x20 && c != u'\t')
            continue;
        clean.append(c);
    }
    return clean.toHtmlEscaped().toUtf8();
}

// The measures written with this are whole numbers in the format; a fraction is rounded to the
// nearest, halves away from zero.
QByteArray number(double value) { return QByteArray::number(qlonglong(std::llround(value))); }

QByteArray runXml(const Run &run)
{
    QByteArray xml = "<w:r><w:rPr>";
    if (!run.family.isEmpty()) {
        const QByteArray family = escaped(run.family);
        xml += "<w:rFonts w:ascii=\"" + family + "\" w:hAnsi=\"" + family + "\" w:cs=\"" + family + "\"/>";
    }
    if (run.bold)
        xml += "<w:b/>";
    if (run.italic)
        xml += "<w:i/>";
    // w:sz counts half points: 11 points become 22, and 10.3 become 20.6, written as 21. The clamp
    // keeps the result between 2 and 1600.
    xml += "<w:sz w:val=\"" + number(std::clamp(run.size, 1.0, 800.0) * 2) + "\"/></w:rPr>";
    // Without the preserve attribute spaces at the ends of a run may be trimmed, and words split
    // over two runs would close up.
    xml += "<w:t xml:space=\"preserve\">" + escaped(run.text) + "</w:t></w:r>";
    return xml;
}

// The heading level becomes part of a style id. stylesXml defines the ids for levels 1 and 2, so a
// further level needs a style there as well. Level 0 is body text and names no style.
QByteArray paragraphXml(const Paragraph &paragraph)
{
    QByteArray xml = "<w:p><w:pPr>";
    if (paragraph.headingLevel > 0)
        xml += "<w:pStyle w:val=\"Heading" + QByteArray::number(paragraph.headingLevel) + "\"/>";
    // numId 1 is the list defined in kNumbering, and ilvl 0 its single level.
    if (paragraph.bullet)
        xml += "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>";
    xml += "</w:pPr>";
    for (const Run &run : paragraph.runs)
        xml += runXml(run);
    return xml + "</w:p>";
}

// The grid has as many columns as the longest row, all equally wide, and shorter rows are filled
// up with empty cells. With 10080 twips and rows of 3 and 2 cells, each column gets 3360 and the
// second row ends in an empty cell. A table without cells gives no XML.
QByteArray tableXml(const Table &table, double contentWidthTwips)
{
    size_t columns = 0;
    for (const auto &row : table.rows)
        columns = std::max(columns, row.size());
    if (columns == 0)
        return {};
    const QByteArray cellWidth = number(contentWidthTwips / double(columns));
    QByteArray xml = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
    for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        xml += QByteArray("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
    xml += "</w:tblBorders></w:tblPr><w:tblGrid>";
    for (size_t i = 0; i < columns; ++i)
        xml += "<w:gridCol w:w=\"" + cellWidth + "\"/>";
    xml += "</w:tblGrid>";
    for (const auto &row : table.rows) {
        xml += "<w:tr>";
        for (size_t i = 0; i < columns; ++i) {
            // The paragraph is written for an empty cell too, because WordprocessingML requires a
            // cell to hold one.
            xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + cellWidth + "\" w:type=\"dxa\"/></w:tcPr><w:p>";
            if (i < row.size()) {
                for (const Run &run : row[i])
                    xml += runXml(run);
            }
            xml += "</w:p></w:tc>";
        }
        xml += "</w:tr>";
    }
    return xml + "</w:tbl>";
}

// pictureXml, the relationships and the zip entries all take the name from here with the same
// index and flag, so that they agree. The extension must be one that kContentTypes lists.
QByteArray pictureName(int index, bool jpeg)
{
    return "image" + QByteArray::number(index + 1) + (jpeg ? ".jpeg" : ".png");
}

// Takes the size in points. A picture wider than the text is scaled down with its proportions
// kept; the height sets no limit. 1008 × 504 points in a width of 504 become 504 × 252, written as
// 6400800 × 3200400 EMU. The rIdImage id must match the relationship that writeDocx adds, and the
// prefixes w, wp and r are declared on its document element.
QByteArray pictureXml(int index, bool jpeg, QSizeF size, double contentWidthPoints)
{
    if (size.width() > contentWidthPoints)
        size = QSizeF(contentWidthPoints, size.height() * contentWidthPoints / size.width());
    const QByteArray cx = number(size.width() * kEmuPerPoint), cy = number(size.height() * kEmuPerPoint);
    const QByteArray id = QByteArray::number(index + 1);
    return "<w:p><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + cx +
           "\" cy=\"" + cy + "\"/><wp:docPr id=\"" + id + "\" name=\"Picture " + id +
           "\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
           "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"" + id +
           "\" name=\"" + pictureName(index, jpeg) + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rIdImage" + id +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
           cx + "\" cy=\"" + cy +
           "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
           "</wp:inline></w:drawing></w:r></w:p>";
}

// A part gets its type by its extension or by an Override with its path. A new kind of part or
// picture needs an entry here, or Word may refuse the package.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
    "ContentType=\"application/xml\"/><Default Extension=\"png\" ContentType=\"image/png\"/><Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/><Override "
    "PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/><Override "
    "PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/numbering.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/></Types>";

// The entry point of the package: a reader finds the body through this target, which must match
// the name of the zip entry.
const char kPackageRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// The body size comes in points and is doubled to half points; the headings have fixed sizes of 32
// and 26, that is 16 and 13 points. runXml gives each run its own w:sz, which takes precedence
// over the style's. Outline levels count from 0, so Heading1 gets 0.
QByteArray stylesXml(double bodySize)
{
    const auto heading = [](int level, const char *size) {
        const QByteArray n = QByteArray::number(level);
        return "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + n + "\"><w:name w:val=\"heading " + n +
               "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:spacing w:before=\"240\" "
               "w:after=\"120\"/><w:outlineLvl w:val=\"" + QByteArray::number(level - 1) + "\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"" +
               size + "\"/></w:rPr></w:style>";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:style w:type=\"paragraph\" "
           "w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:pPr><w:spacing w:after=\"120\"/></w:pPr>"
           "<w:rPr><w:sz w:val=\"" + number(bodySize * 2) + "\"/></w:rPr></w:style>" + heading(1, "32") + heading(2, "26") +
           "</w:styles>";
}

// The indents are twips: the text starts 720, or 36 points, from the margin and the bullet hangs
// 360 to the left of it.
const char kNumbering[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:numbering "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:abstractNum w:abstractNumId=\"0\">"
    "<w:multiLevelType w:val=\"singleLevel\"/><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
    "<w:lvlText w:val=\"\xE2\x80\xA2\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr>"
    "</w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";

// Takes the first run of the first body paragraph that has runs as the size of the document's
// text; headings and the other kinds of block are passed over. Without such a paragraph it is 11
// points.
double bodySizeOf(const WordDocument &document)
{
    for (const Block &block : document.blocks) {
        if (const auto *paragraph = std::get_if<Paragraph>(&block); paragraph && paragraph->headingLevel == 0 && !paragraph->runs.empty())
            return paragraph->runs.front().size;
    }
    return 11;
}

// Owns the minizip handle. Entries are added one after the other, then close tells whether the
// archive was finished; the destructor closes without a report if close was not called. When the
// file could not be opened the handle is null, and add and close return false.
class ZipOut {
public:
    explicit ZipOut(const QString &path) : m_zip(zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE)) {}
    ~ZipOut()
    {
        if (m_zip)
            zipClose(m_zip, nullptr);
    }
    bool add(const char *name, const QByteArray &body)
    {
        zip_fileinfo info{};
        if (!m_zip || zipOpenNewFileInZip64(m_zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                            Z_DEFAULT_COMPRESSION, body.size() > 0xffffffffLL) != ZIP_OK)
            return false;
        // Kept rather than returned at once, so that the entry is closed after a failed write as
        // well.
        const bool written = zipWriteInFileInZip(m_zip, body.constData(), unsigned(body.size())) == ZIP_OK;
        return zipCloseFileInZip(m_zip) == ZIP_OK && written;
    }
    bool close()
    {
        const bool closed = m_zip && zipClose(m_zip, nullptr) == ZIP_OK;
        // Cleared so that the destructor does not close the handle a second time.
        m_zip = nullptr;
        return closed;
    }

private:
    zipFile m_zip;
};

}  // namespace

QString writeDocx(const WordDocument &document, const QString &path)
{
    // isEmpty is true as soon as one side is 0 or less; the fallback is US Letter in points.
    const QSizeF page = document.pageSize.isEmpty() ? QSizeF(612, 792) : document.pageSize;
    // A page 612 points wide gives 12240 - 2160 = 10080 twips for the text. The floor of 1440, one
    // inch, keeps a very narrow page from giving a zero or negative width.
    const double contentWidthTwips = std::max(1440.0, page.width() * kTwipsPerPoint - 2 * kMarginTwips);
    QByteArray body;
    struct Encoded {
        QByteArray bytes;
        bool jpeg;
    };
    // The position in this list numbers a picture everywhere: index 0 becomes image1, rIdImage1
    // and drawing id 1.
    std::vector<Encoded> pictures;
    for (const Block &block : document.blocks) {
        if (const auto *paragraph = std::get_if<Paragraph>(&block)) {
            body += paragraphXml(*paragraph);
        } else if (const auto *table = std::get_if<Table>(&block)) {
            // Word needs a paragraph between two tables, or it joins them.
            body += tableXml(*table, contentWidthTwips) + "<w:p/>";
        } else if (const auto *picture = std::get_if<Picture>(&block)) {
            QByteArray encoded = picture->jpeg;
            if (encoded.isEmpty()) {
                QBuffer buffer(&encoded);
                buffer.open(QIODevice::WriteOnly);
                // A picture that cannot be encoded is left out before the body or the list
                // mentions it, so no reference stays without its part and the numbers have no gap.
                if (!picture->image.save(&buffer, "PNG"))
                    continue;
            }
            const bool jpeg = !picture->jpeg.isEmpty();
            // Has to come before push_back: until then the list's size is the index this picture
            // will get.
            body += pictureXml(int(pictures.size()), jpeg, picture->size, contentWidthTwips / kTwipsPerPoint);
            pictures.push_back({std::move(encoded), jpeg});
        } else {
            // The remaining kind of block is a page break.
            body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
        }
    }
    // As the last child of the body these properties apply to the whole document. A page of 612 ×
    // 792 points is written as 12240 × 15840 twips.
    const QByteArray section = "<w:sectPr><w:pgSz w:w=\"" + number(page.width() * kTwipsPerPoint) + "\" w:h=\"" +
                               number(page.height() * kTwipsPerPoint) + "\"/><w:pgMar w:top=\"" + QByteArray::number(kMarginTwips) +
                               "\" w:right=\"" + QByteArray::number(kMarginTwips) + "\" w:bottom=\"" + QByteArray::number(kMarginTwips) +
                               "\" w:left=\"" + QByteArray::number(kMarginTwips) + "\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr>";
    const QByteArray documentXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"><w:body>" + body + section +
        "</w:body></w:document>";
    // Targets are relative to the word folder. The body does not mention the two fixed ids: styles
    // and numbering are found by relationship type.
    QByteArray relationships =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rIdStyles\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rIdNumbering\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" "
        "Target=\"numbering.xml\"/>";
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QByteArray id = QByteArray::number(qulonglong(i + 1));
        relationships += "<Relationship Id=\"rIdImage" + id +
                         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/" +
                         pictureName(int(i), pictures[i].jpeg) + "\"/>";
    }
    relationships += "</Relationships>";

    // From here on an earlier file at the path is gone, even when the writing below fails.
    QFile::remove(path);
    bool written = false;
    {
        ZipOut zip(path);
        written = zip.add("[Content_Types].xml", kContentTypes) && zip.add("_rels/.rels", kPackageRelationships) &&
                  zip.add("word/document.xml", documentXml) && zip.add("word/styles.xml", stylesXml(bodySizeOf(document))) &&
                  zip.add("word/numbering.xml", kNumbering) && zip.add("word/_rels/document.xml.rels", relationships);
        for (size_t i = 0; written && i < pictures.size(); ++i)
            written = zip.add(("word/media/" + pictureName(int(i), pictures[i].jpeg)).constData(), pictures[i].bytes);
        // close stands first so that it runs after a failed add as well; the file is then released
        // before it is removed below.
        written = zip.close() && written;
    }
    if (!written) {
        QFile::remove(path);
        return QStringLiteral("The Word document could not be written.");
    }
    return {};
}

}  // namespace pdfdocx
