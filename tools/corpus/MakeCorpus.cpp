// corpus_make DIR: writes a set of awkward PDF files into DIR for corpus_check to chew on: many
// annotations of every kind, rotated and offset pages, interactive forms, broken annotation and field
// dictionaries, encrypted files, truncated files and a file without cross-reference table.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Handle = QPDFObjectHandle;

std::string bytesOf(QPDF &pdf, const std::function<void(QPDFWriter &)> &configure = {})
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStaticID(true);
    if (configure)
        configure(writer);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char *>(buffer->getBuffer()), buffer->getSize());
}

Handle font(QPDF &pdf)
{
    return pdf.makeIndirectObject(Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
}

// A page of text with the given media box and rotation, added at the end.
Handle addPage(QPDF &pdf, const std::string &mediaBox, int rotation, const std::string &text)
{
    Handle page = Handle::parse("<< /Type /Page /MediaBox " + mediaBox + " /Rotate " +
                                std::to_string(rotation) + " >>");
    Handle fonts = Handle::newDictionary();
    fonts.replaceKey("/F1", font(pdf));
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/Font", fonts);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents",
                    Handle::newStream(&pdf, "BT /F1 18 Tf 72 700 Td (" + text + ") Tj ET\n"
                                            "0 0 1 rg 72 500 200 100 re f\n"));
    page = pdf.makeIndirectObject(page);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    return page;
}

Handle appearance(QPDF &pdf, double width, double height, const std::string &content)
{
    Handle dict = Handle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 " + std::to_string(width) + " " +
                                std::to_string(height) + "] >>");
    Handle stream = Handle::newStream(&pdf, content);
    stream.replaceDict(dict);
    return pdf.makeIndirectObject(stream);
}

void addAnnotation(QPDF &pdf, Handle page, Handle annotation)
{
    Handle annotationObject = pdf.makeIndirectObject(annotation);
    annotationObject.replaceKey("/P", page);
    if (!page.getKey("/Annots").isArray())
        page.replaceKey("/Annots", Handle::newArray());
    page.getKey("/Annots").appendItem(annotationObject);
}

std::string rect(double x, double y, double w, double h)
{
    return "[" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + w) + " " +
           std::to_string(y + h) + "]";
}

// One annotation of each kind the importer knows and of several it does not, at (x, y).
void addOneOfEachKind(QPDF &pdf, Handle page, double x, double y, int pageCount)
{
    const std::string r = rect(x, y, 60, 20);
    addAnnotation(pdf, page, Handle::parse("<< /Type /Annot /Subtype /Square /Rect " + r +
                                           " /C [1 0 0] /IC [0 1 0] /BS << /W 2 >> >>"));
    addAnnotation(pdf, page, Handle::parse("<< /Type /Annot /Subtype /Circle /Rect " + r + " /C [0 0 1] >>"));
    addAnnotation(pdf, page,
                  Handle::parse("<< /Type /Annot /Subtype /Line /Rect " + r + " /L [" + std::to_string(x) + " " +
                                std::to_string(y) + " " + std::to_string(x + 60) + " " + std::to_string(y + 20) +
                                "] /LE [/OpenArrow /ClosedArrow] /C [0 0 0] >>"));
    const std::string quad = std::to_string(x) + " " + std::to_string(y + 20) + " " + std::to_string(x + 60) + " " +
                             std::to_string(y + 20) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                             std::to_string(x + 60) + " " + std::to_string(y);
    for (const char *markup : {"/Highlight", "/Underline", "/StrikeOut"})
        addAnnotation(pdf, page, Handle::parse(std::string("<< /Type /Annot /Subtype ") + markup + " /Rect " + r +
                                               " /QuadPoints [" + quad + "] /C [1 1 0] >>"));
    addAnnotation(pdf, page, Handle::parse("<< /Type /Annot /Subtype /Ink /Rect " + r + " /InkList [[" +
                                           std::to_string(x) + " " + std::to_string(y) + " " +
                                           std::to_string(x + 30) + " " + std::to_string(y + 20) + " " +
                                           std::to_string(x + 60) + " " + std::to_string(y) + "]] /C [0 0 0] >>"));
    addAnnotation(pdf, page, Handle::parse("<< /Type /Annot /Subtype /FreeText /Rect " + r +
                                           " /Contents (Note text) /DA (/Helv 10 Tf 0 0 1 rg) /Q 1 >>"));
    addAnnotation(pdf, page, Handle::parse("<< /Type /Annot /Subtype /Link /Rect " + r +
                                           " /A << /S /URI /URI (https://example.org/a) >> >>"));
    addAnnotation(pdf, page, Handle::parse("<< /Type /Annot /Subtype /Link /Rect " + r + " /A << /S /GoTo /D [" +
                                           std::to_string(pageCount - 1) + " /XYZ 0 0 0] >> >>"));
    addAnnotation(pdf, page, Handle::parse("<< /Type /Annot /Subtype /Link /Rect " + r + " >>"));
    addAnnotation(pdf, page, Handle::parse("<< /Type /Annot /Subtype /Text /Rect " + r + " /Contents (sticky) >>"));
    Handle stamp = Handle::parse("<< /Type /Annot /Subtype /Stamp /Rect " + r + " >>");
    stamp.replaceKey("/AP", Handle::newDictionary());
    stamp.getKey("/AP").replaceKey("/N", appearance(pdf, 60, 20, "1 0 0 rg 0 0 60 20 re f\n"));
    addAnnotation(pdf, page, stamp);
}

std::string manyAnnotations()
{
    QPDF pdf;
    pdf.emptyPDF();
    std::vector<Handle> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(addPage(pdf, "[0 0 612 792]", 0, "Page " + std::to_string(i + 1)));
    for (int row = 0; row < 36; ++row)
        addOneOfEachKind(pdf, pages[0], 10 + (row % 6) * 95, 20 + (row / 6) * 120, 3);
    addOneOfEachKind(pdf, pages[1], 100, 100, 3);
    return bytesOf(pdf);
}

std::string rotatedPages()
{
    QPDF pdf;
    pdf.emptyPDF();
    const char *boxes[] = {"[0 0 612 792]", "[0 0 612 792]", "[-100 -50 500 700]", "[50 50 892 645]"};
    const int rotations[] = {0, 90, 180, 270};
    for (int i = 0; i < 4; ++i) {
        Handle page = addPage(pdf, boxes[i], rotations[i], "Rotated " + std::to_string(rotations[i]));
        addOneOfEachKind(pdf, page, 100, 300, 4);
    }
    // A fifth page with a negative, non-multiple rotation and a crop box outside the media box.
    Handle odd = addPage(pdf, "[0 0 300 300]", -90, "Odd");
    odd.replaceKey("/CropBox", Handle::parse("[1000 1000 2000 2000]"));
    return bytesOf(pdf);
}

Handle formField(QPDF &pdf, Handle page, const std::string &dictionary)
{
    Handle field = pdf.makeIndirectObject(Handle::parse(dictionary));
    field.replaceKey("/P", page);
    if (!page.getKey("/Annots").isArray())
        page.replaceKey("/Annots", Handle::newArray());
    page.getKey("/Annots").appendItem(field);
    return field;
}

QPDF &formsInto(QPDF &pdf)
{
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Form");
    Handle fields = Handle::newArray();
    fields.appendItem(formField(pdf, page,
                                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ada) /Rect [50 700 250 720] "
                                "/DA (/Helv 12 Tf 0 g) >>"));
    fields.appendItem(formField(pdf, page,
                                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (secret) /Ff 8192 /V (hunter2) "
                                "/Rect [50 660 250 680] /DA (/Helv 12 Tf 0 g) >>"));
    fields.appendItem(formField(pdf, page,
                                "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes "
                                "/Rect [50 620 70 640] /MK << /CA (4) /BG [1 1 1] >> >>"));
    fields.appendItem(formField(pdf, page,
                                "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (colour) /V (Red) "
                                "/Opt [(Red) (Green) [(b) (Blue)]] /Rect [50 580 250 600] /DA (/Helv 12 Tf 0 g) >>"));
    fields.appendItem(formField(pdf, page,
                                "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /Rect [50 540 150 560] "
                                "/MK << /CA (Go) >> /A << /S /ResetForm >> >>"));
    // A radio group: the parent holds the type and value, the kids are the widgets.
    Handle radio = pdf.makeIndirectObject(Handle::parse("<< /FT /Btn /Ff 49152 /T (size) /V /M /Kids [] >>"));
    for (const char *state : {"S", "M", "L"}) {
        Handle kid = formField(pdf, page,
                               std::string("<< /Type /Annot /Subtype /Widget /Rect [300 700 320 720] /AS /") +
                                   (std::string(state) == "M" ? "M" : "Off") + " >>");
        kid.replaceKey("/Parent", radio);
        Handle normal = Handle::newDictionary();
        normal.replaceKey(std::string("/") + state, appearance(pdf, 20, 20, "0 g 5 5 10 10 re f\n"));
        normal.replaceKey("/Off", appearance(pdf, 20, 20, ""));
        kid.replaceKey("/AP", Handle::newDictionary());
        kid.getKey("/AP").replaceKey("/N", normal);
        radio.getKey("/Kids").appendItem(kid);
    }
    fields.appendItem(radio);
    Handle acroForm = Handle::newDictionary();
    acroForm.replaceKey("/Fields", fields);
    acroForm.replaceKey("/DA", Handle::newString("/Helv 0 Tf 0 g"));
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(acroForm));
    return pdf;
}

std::string forms()
{
    QPDF pdf;
    return bytesOf(formsInto(pdf));
}

std::string brokenAnnotations()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Broken");
    addPage(pdf, "[0 0 612 792]", 0, "Second");
    const char *entries[] = {
        "<< /Type /Annot >>",
        "<< /Type /Annot /Subtype /Square >>",
        "<< /Type /Annot /Subtype /Square /Rect [(a) (b) (c) (d)] >>",
        "<< /Type /Annot /Subtype /Square /Rect [0 0 100000000000000000000.0 100000000000000000000.0] >>",
        "<< /Type /Annot /Subtype /Square /Rect [0 0 100] >>",
        "<< /Type /Annot /Subtype /Highlight /Rect [300 300 100 100] /QuadPoints [1 2 3] >>",
        "<< /Type /Annot /Subtype /Stamp /Rect [0 0 900000 900000] >>",
        "<< /Type /Annot /Subtype /Ink /Rect [10 10 50 50] /InkList [[1 2 3] (x) []] >>",
        "<< /Type /Annot /Subtype /Ink /Rect [10 10 50 50] /InkList 7 >>",
        "<< /Type /Annot /Subtype /Line /Rect [10 10 50 50] /L [(a) 1 2] /LE /None >>",
        "<< /Type /Annot /Subtype /FreeText /Rect [10 10 50 50] /DA (Tf Tf Tf 1 2 3 4 5 k rg) /Q 99 >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /A << /S /URI /URI 42 >> >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /Dest [999 /Fit] >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /Dest /NoSuchName >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /A << /S /GoTo /D (nowhere) >> >>",
        "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /C [1 0 0 0 0 0 0] /IC (red) /BS << /W -5 >> >>",
        "<< /Type /Annot /Subtype /Widget /Rect [10 10 50 50] /FT /Zz /Ff -1 /MaxLen -3 /Opt 5 >>",
        "<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 50 50] >>",
        "<< /Type /Annot /Subtype /Popup /Rect [10 10 50 50] >>",
    };
    for (const char *entry : entries)
        addAnnotation(pdf, page, Handle::parse(entry));
    Handle annots = page.getKey("/Annots");
    annots.appendItem(Handle::newInteger(5));
    annots.appendItem(Handle::newNull());
    // A field whose parent is itself and a kid array that contains its own parent.
    Handle looped = pdf.makeIndirectObject(
        Handle::parse("<< /Type /Annot /Subtype /Widget /Rect [100 100 150 120] /T (loop) >>"));
    looped.replaceKey("/Parent", looped);
    annots.appendItem(looped);
    Handle parent = pdf.makeIndirectObject(Handle::parse("<< /FT /Tx /T (p) /Kids [] >>"));
    Handle kid = pdf.makeIndirectObject(
        Handle::parse("<< /Type /Annot /Subtype /Widget /Rect [200 100 250 120] /T (k) >>"));
    kid.replaceKey("/Parent", parent);
    parent.getKey("/Kids").appendItem(kid);
    parent.getKey("/Kids").appendItem(parent);
    annots.appendItem(kid);
    Handle acroForm = Handle::newDictionary();
    acroForm.replaceKey("/Fields", Handle::newArray());
    acroForm.getKey("/Fields").appendItem(parent);
    acroForm.getKey("/Fields").appendItem(looped);
    pdf.getRoot().replaceKey("/AcroForm", acroForm);
    // A second page whose /Annots is not an array at all.
    QPDFPageDocumentHelper(pdf).getAllPages().at(1).getObjectHandle().replaceKey("/Annots", Handle::newInteger(3));
    return bytesOf(pdf);
}

std::string encrypted(bool userPassword)
{
    QPDF pdf;
    formsInto(pdf);
    return bytesOf(pdf, [&](QPDFWriter &writer) {
        writer.setR6EncryptionParameters(userPassword ? "secret" : "", "owner", true, false, false, false, false,
                                          false, qpdf_r3p_none, true);
    });
}

std::string withoutCrossReferenceTable(const std::string &bytes)
{
    const auto xref = bytes.rfind("xref");
    return xref == std::string::npos ? bytes : bytes.substr(0, xref) + "%%EOF\n";
}

std::string hugeMediaBox()
{
    QPDF pdf;
    pdf.emptyPDF();
    addPage(pdf, "[0 0 10000000 10000000]", 0, "Huge");
    addPage(pdf, "[0 0 0 0]", 0, "Empty box");
    return bytesOf(pdf);
}

std::string noPages()
{
    QPDF pdf;
    pdf.emptyPDF();
    return bytesOf(pdf);
}

bool write(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

int writeAll(const std::filesystem::path &dir);

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: corpus_make DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "corpus_make: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    try {
        return writeAll(dir);
    } catch (const std::exception &exception) {
        std::fprintf(stderr, "corpus_make: %s\n", exception.what());
        return 1;
    }
}

namespace {

int writeAll(const std::filesystem::path &dir)
{
    const std::string many = manyAnnotations();
    std::vector<std::pair<std::string, std::string>> files = {
        {"annotations-many.pdf", many},
        {"rotated-pages.pdf", rotatedPages()},
        {"forms.pdf", forms()},
        {"broken-annotations.pdf", brokenAnnotations()},
        {"encrypted-user-password.pdf", encrypted(true)},
        {"encrypted-owner-only.pdf", encrypted(false)},
        {"no-xref.pdf", withoutCrossReferenceTable(many)},
        {"huge-media-box.pdf", hugeMediaBox()},
        {"no-pages.pdf", noPages()},
        {"empty.pdf", ""},
        {"not-a-pdf.pdf", "hello, this is plain text\n"},
    };
    for (int percent : {10, 25, 50, 75, 90, 99})
        files.emplace_back("truncated-" + std::to_string(percent) + ".pdf", many.substr(0, many.size() * percent / 100));
    for (const auto &[name, bytes] : files) {
        if (!write(dir / name, bytes)) {
            std::fprintf(stderr, "corpus_make: cannot write %s\n", (dir / name).c_str());
            return 1;
        }
    }
    std::printf("corpus_make: %zu files in %s\n", files.size(), dir.c_str());
    return 0;
}

}  // namespace
