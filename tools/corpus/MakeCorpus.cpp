// corpus_make DIR: writes a set of awkward PDF files into DIR for corpus_check to chew on: many
// annotations of every kind, rotated and offset pages, interactive forms, broken annotation and field
// dictionaries, encrypted files, truncated files and a file without cross-reference table; and what
// real files carry: filled forms with their own appearances, see-through and Multiply markup, a page
// crowded with links, damaged Flate and LZW streams, a file whose attachments alone are encrypted, annotations
// that draw themselves (a signature stamp, a note icon, a filled field, a see-through watermark).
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

// Two pages, the second's object holding a number beyond 64 bits: qpdf reads that object as null and
// keeps it in the page tree.
std::string unreadablePageObject()
{
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Rotate 99999999999999999999 >>",
    };
    const std::string content = "0 0 1 rg 72 600 200 100 re f\n";
    std::string bytes = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < 4; ++i) {
        offsets.push_back(bytes.size());
        bytes += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    offsets.push_back(bytes.size());
    bytes += "5 0 obj\n<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n";
    const size_t xref = bytes.size();
    bytes += "xref\n0 6\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        bytes += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    return bytes + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

std::string noPages()
{
    QPDF pdf;
    pdf.emptyPDF();
    return bytesOf(pdf);
}

// A form XObject drawing text in Helvetica (resource /Helv), as files fill their fields.
Handle textAppearance(QPDF &pdf, double width, double height, const std::string &content)
{
    Handle form = appearance(pdf, width, height, content);
    Handle fonts = Handle::newDictionary();
    fonts.replaceKey("/Helv", font(pdf));
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/Font", fonts);
    form.getDict().replaceKey("/Resources", resources);
    return form;
}

void setNormalAppearance(Handle widget, Handle normal)
{
    widget.replaceKey("/AP", Handle::newDictionary());
    widget.getKey("/AP").replaceKey("/N", normal);
}

// A filled form as form software writes it, every field with its own appearance, over a ruled table
// drawn in the page: text fields without background, check boxes (one on, one off), a radio group, a
// push button with a caption, a list box with a chosen row scrolled by its top index, a comb field
// and a multi-line value with CR line breaks.
std::string filledForm()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = Handle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
    Handle fonts = Handle::newDictionary();
    fonts.replaceKey("/F1", font(pdf));
    page.replaceKey("/Resources", Handle::newDictionary());
    page.getKey("/Resources").replaceKey("/Font", fonts);
    std::string table = "BT /F1 16 Tf 72 740 Td (Application) Tj ET\n0.5 w 0 G\n";
    for (int row = 0; row <= 6; ++row)
        table += "72 " + std::to_string(700 - row * 30) + " m 540 " + std::to_string(700 - row * 30) + " l S\n";
    table += "72 520 m 72 700 l S 200 520 m 200 700 l S 540 520 m 540 700 l S\n";
    const char *labels[] = {"Name", "City", "Code", "Agree", "Size", "Notes"};
    for (int row = 0; row < 6; ++row)
        table += "BT /F1 11 Tf 78 " + std::to_string(680 - row * 30) + " Td (" + labels[row] + ") Tj ET\n";
    page.replaceKey("/Contents", Handle::newStream(&pdf, table));
    page = pdf.makeIndirectObject(page);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);

    Handle fields = Handle::newArray();
    const auto field = [&](const std::string &dictionary, Handle normal) {
        Handle widget = formField(pdf, page, dictionary);
        if (normal.isInitialized() && !normal.isNull())
            setNormalAppearance(widget, normal);
        fields.appendItem(widget);
        return widget;
    };
    // Text fields without background over the table's cells: the rules stay visible.
    field("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ada Lovelace) /F 4 /Rect [202 672 538 698] "
          "/DA (/Helv 12 Tf 0 g) >>",
          textAppearance(pdf, 336, 26, "/Tx BMC q BT /Helv 12 Tf 0 g 2 8 Td (Ada Lovelace) Tj ET Q EMC\n"));
    field("<< /Type /Annot /Subtype /Widget /FT /Tx /T (city) /V (London) /F 4 /Rect [202 642 538 668] "
          "/DA (/Helv 12 Tf 0 g) >>",
          textAppearance(pdf, 336, 26, "/Tx BMC q BT /Helv 12 Tf 0 g 2 8 Td (London) Tj ET Q EMC\n"));
    // A comb of six cells, its dividers drawn by the file.
    std::string comb = "/Tx BMC q 0.6 G 0.5 w ";
    for (int i = 1; i < 6; ++i)
        comb += std::to_string(i * 40) + " 0 m " + std::to_string(i * 40) + " 26 l S ";
    comb += "BT /Helv 12 Tf 0 g ";
    for (int i = 0; i < 6; ++i)
        comb += std::string("1 0 0 1 ") + std::to_string(i * 40 + 16) + " 8 Tm (" + "NW1234"[i] + ") Tj ";
    comb += "ET Q EMC\n";
    field("<< /Type /Annot /Subtype /Widget /FT /Tx /Ff 16777216 /MaxLen 6 /T (code) /V (NW1234) /F 4 "
          "/Rect [202 612 442 638] /DA (/Helv 12 Tf 0 g) >>",
          textAppearance(pdf, 240, 26, comb));
    // Check boxes: on and off, their mark a ZapfDingbats check ("4" is its character, not text).
    Handle dingbats = pdf.makeIndirectObject(
        Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>"));
    const auto checkStates = [&] {
        Handle states = Handle::newDictionary();
        Handle yes = appearance(pdf, 20, 20, "0 G 1 w 0.5 0.5 19 19 re S BT /ZaDb 14 Tf 0 g 4 5 Td (4) Tj ET\n");
        Handle resources = Handle::newDictionary();
        resources.replaceKey("/Font", Handle::newDictionary());
        resources.getKey("/Font").replaceKey("/ZaDb", dingbats);
        yes.getDict().replaceKey("/Resources", resources);
        states.replaceKey("/Yes", yes);
        states.replaceKey("/Off", appearance(pdf, 20, 20, "0 G 1 w 0.5 0.5 19 19 re S\n"));
        return states;
    };
    field("<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes /F 4 /Rect [210 585 230 605] "
          "/MK << /CA (4) >> >>",
          checkStates());
    field("<< /Type /Annot /Subtype /Widget /FT /Btn /T (newsletter) /V /Off /AS /Off /F 4 /Rect [300 585 320 605] "
          "/MK << /CA (4) >> >>",
          checkStates());
    // A radio group of three, the middle one on.
    Handle radio = pdf.makeIndirectObject(Handle::parse("<< /FT /Btn /Ff 49152 /T (size) /V /M /Kids [] >>"));
    const char *sizes[] = {"S", "M", "L"};
    for (int i = 0; i < 3; ++i) {
        const std::string state = sizes[i];
        Handle kid = formField(pdf, page,
                               "<< /Type /Annot /Subtype /Widget /F 4 /Rect " + rect(210 + i * 60, 555, 20, 20) +
                                   " /AS /" + (state == "M" ? "M" : "Off") + " /MK << /CA (l) >> >>");
        kid.replaceKey("/Parent", radio);
        Handle normal = Handle::newDictionary();
        normal.replaceKey("/" + state, appearance(pdf, 20, 20,
                                                  "0 G 1 w 10 10 m 19.5 10 l S 0 g 10 10 m 5 10 l 10 15 l 15 10 l "
                                                  "10 5 l h f\n"));
        normal.replaceKey("/Off", appearance(pdf, 20, 20, "0 G 1 w 0.5 0.5 19 19 re S\n"));
        setNormalAppearance(kid, normal);
        radio.getKey("/Kids").appendItem(kid);
    }
    fields.appendItem(radio);
    // Multi-line notes whose value breaks lines with CR.
    field("<< /Type /Annot /Subtype /Widget /FT /Tx /Ff 4096 /T (notes) /V (First line\rSecond line) /F 4 "
          "/Rect [202 522 538 548] /DA (/Helv 10 Tf 0 g) >>",
          textAppearance(pdf, 336, 26,
                         "/Tx BMC q BT /Helv 10 Tf 0 g 2 15 Td (First line) Tj 0 -11 Td (Second line) Tj ET Q "
                         "EMC\n"));
    // A push button with its caption.
    field("<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (send) /F 4 /Rect [72 470 172 500] "
          "/MK << /CA (Submit) /BG [0.85 0.85 0.85] /BC [0 0 0] >> /A << /S /ResetForm >> >>",
          textAppearance(pdf, 100, 30,
                         "0.85 g 0 0 100 30 re f 0 G 1 w 0.5 0.5 99 29 re S BT /Helv 12 Tf 0 g 30 11 Td (Submit) "
                         "Tj ET\n"));
    // A list box of eight choices showing three from its top index 3, the chosen one ("f") marked.
    field("<< /Type /Annot /Subtype /Widget /FT /Ch /T (letter) /F 4 /Rect [202 420 302 462] "
          "/Opt [(a) (b) (c) (d) (e) (f) (g) (h)] /V (f) /I [5] /TI 3 /DA (/Helv 12 Tf 0 g) "
          "/MK << /BC [0 0 0] >> >>",
          textAppearance(pdf, 100, 42,
                         "0 G 1 w 0.5 0.5 99 41 re S /Tx BMC q 0.6 0.75 0.95 rg 1 1 98 13 re f BT /Helv 12 Tf 0 g "
                         "2 30 Td (d) Tj 0 -14 Td (e) Tj 0 -14 Td (f) Tj ET Q EMC\n"));
    Handle acroForm = Handle::newDictionary();
    acroForm.replaceKey("/Fields", fields);
    acroForm.replaceKey("/DA", Handle::newString("/Helv 0 Tf 0 g"));
    acroForm.replaceKey("/DR", Handle::newDictionary());
    acroForm.getKey("/DR").replaceKey("/Font", Handle::newDictionary());
    acroForm.getKey("/DR").getKey("/Font").replaceKey("/Helv", font(pdf));
    acroForm.getKey("/DR").getKey("/Font").replaceKey("/ZaDb", dingbats);
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(acroForm));
    return bytesOf(pdf);
}

// A reviewed page: lines of text under see-through highlights (/CA 0.5, a Multiply appearance) and
// a stroke of highlighter ink drawn with Multiply.
std::string seeThroughMarkup()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Reviewed");
    std::string text = "BT /F1 12 Tf 72 650 Td ";
    for (int line = 0; line < 8; ++line)
        text += "(The quick brown fox jumps over the lazy dog, line " + std::to_string(line + 1) + ".) Tj 0 -20 Td ";
    text += "ET\n";
    page.getKey("/Contents").replaceStreamData(text, Handle::newNull(), Handle::newNull());
    const auto multiply = [&](Handle form) {
        Handle resources = Handle::parse("<< /ExtGState << /GS0 << /BM /Multiply /CA 0.5 /ca 0.5 >> >> >>");
        form.getDict().replaceKey("/Resources", resources);
        return form;
    };
    for (int line = 0; line < 8; line += 2) {
        const double y = 646 - line * 20;
        Handle highlight = Handle::parse("<< /Type /Annot /Subtype /Highlight /F 4 /CA 0.5 /C [1 1 0] /Rect " +
                                         rect(70, y, 300, 16) + " /QuadPoints [70 " + std::to_string(y + 16) +
                                         " 370 " + std::to_string(y + 16) + " 70 " + std::to_string(y) + " 370 " +
                                         std::to_string(y) + "] >>");
        setNormalAppearance(highlight, multiply(appearance(pdf, 300, 16, "/GS0 gs 1 1 0 rg 0 0 300 16 re f\n")));
        highlight.getKey("/AP").getKey("/N").getDict().replaceKey(
            "/BBox", Handle::parse(rect(70, y, 300, 16)));
        highlight.getKey("/AP").getKey("/N").replaceStreamData(
            "/GS0 gs 1 1 0 rg " + std::to_string(70) + " " + std::to_string(y) + " 300 16 re f\n", Handle::newNull(),
            Handle::newNull());
        addAnnotation(pdf, page, highlight);
    }
    // Across the last line of text.
    Handle ink = Handle::parse("<< /Type /Annot /Subtype /Ink /F 4 /CA 0.5 /C [0 1 0] /BS << /W 12 >> "
                               "/Rect [60 490 420 530] /InkList [[70 510 410 512]] >>");
    Handle stroke = multiply(appearance(pdf, 360, 40, ""));
    stroke.getDict().replaceKey("/BBox", Handle::parse("[60 490 420 530]"));
    stroke.replaceStreamData("/GS0 gs 0 1 0 RG 12 w 1 J 1 j 70 510 m 410 512 l S\n", Handle::newNull(),
                             Handle::newNull());
    setNormalAppearance(ink, stroke);
    addAnnotation(pdf, page, ink);
    return bytesOf(pdf);
}

// A page whose content draws a layer the document's optional-content settings switch off (a large dark
// box over the text, only for print in the file's own words) and one they leave on.
std::string optionalContent()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Layers");
    Handle hidden = pdf.makeIndirectObject(Handle::parse("<< /Type /OCG /Name (Print only) >>"));
    Handle shown = pdf.makeIndirectObject(Handle::parse("<< /Type /OCG /Name (Notes) >>"));
    Handle properties = Handle::newDictionary();
    properties.replaceKey("/OC1", hidden);
    properties.replaceKey("/OC2", shown);
    page.getKey("/Resources").replaceKey("/Properties", properties);
    Handle config = Handle::newDictionary();
    config.replaceKey("/OFF", Handle::newArray(std::vector<Handle>{hidden}));
    config.replaceKey("/Order", Handle::newArray(std::vector<Handle>{hidden, shown}));
    Handle ocProperties = Handle::newDictionary();
    ocProperties.replaceKey("/OCGs", Handle::newArray(std::vector<Handle>{hidden, shown}));
    ocProperties.replaceKey("/D", config);
    pdf.getRoot().replaceKey("/OCProperties", ocProperties);
    // An image XObject marked for the switched-off layer by its own /OC entry.
    Handle image = Handle::newStream(&pdf, std::string(16 * 16 * 3, '\x20'));
    image.getDict().replaceKey("/Type", Handle::newName("/XObject"));
    image.getDict().replaceKey("/Subtype", Handle::newName("/Image"));
    image.getDict().replaceKey("/Width", Handle::newInteger(16));
    image.getDict().replaceKey("/Height", Handle::newInteger(16));
    image.getDict().replaceKey("/ColorSpace", Handle::newName("/DeviceRGB"));
    image.getDict().replaceKey("/BitsPerComponent", Handle::newInteger(8));
    image.getDict().replaceKey("/OC", hidden);
    Handle xobjects = Handle::newDictionary();
    xobjects.replaceKey("/Im1", image);
    page.getKey("/Resources").replaceKey("/XObject", xobjects);
    page.getKey("/Contents").replaceStreamData(
        "BT /F1 18 Tf 72 700 Td (Layers) Tj ET\n"
        "/OC /OC1 BDC 0.1 0.1 0.1 rg 50 100 500 550 re f EMC\n"
        "/OC /OC2 BDC 0 0.6 0 rg 72 60 200 30 re f EMC\n"
        "q 300 0 0 300 300 50 cm /Im1 Do Q\n",
        Handle::newNull(), Handle::newNull());
    return bytesOf(pdf);
}

// A page that paints in a transparency group: a blend mode, a soft mask of luminosity and constant
// opacity, as scanned documents with their text layers and slide exports carry them.
std::string transparency()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Transparency");
    page.replaceKey("/Group", Handle::parse("<< /Type /Group /S /Transparency /CS /DeviceRGB /I true /K false >>"));
    Handle maskForm = Handle::newStream(&pdf, "0 0 0 rg 0 0 612 792 re f 1 1 1 rg 100 150 400 300 re f\n");
    maskForm.getDict().replaceKey("/Type", Handle::newName("/XObject"));
    maskForm.getDict().replaceKey("/Subtype", Handle::newName("/Form"));
    maskForm.getDict().replaceKey("/BBox", Handle::parse("[0 0 612 792]"));
    maskForm.getDict().replaceKey("/Group", Handle::parse("<< /S /Transparency /CS /DeviceGray >>"));
    Handle softMask = Handle::parse("<< /Type /Mask /S /Luminosity >>");
    softMask.replaceKey("/G", maskForm);
    Handle masked = Handle::parse("<< /Type /ExtGState >>");
    masked.replaceKey("/SMask", softMask);
    Handle states = Handle::newDictionary();
    states.replaceKey("/Multiply", Handle::parse("<< /Type /ExtGState /BM /Multiply /ca 0.8 /CA 0.8 >>"));
    states.replaceKey("/Masked", masked);
    states.replaceKey("/Faint", Handle::parse("<< /Type /ExtGState /ca 0.3 >>"));
    page.getKey("/Resources").replaceKey("/ExtGState", states);
    // A transparency group of its own, knocked out, drawn through a form.
    Handle group = Handle::newStream(&pdf, "1 0 0 rg 0 0 200 200 re f 0 0 1 rg 100 100 200 200 re f\n");
    group.getDict().replaceKey("/Type", Handle::newName("/XObject"));
    group.getDict().replaceKey("/Subtype", Handle::newName("/Form"));
    group.getDict().replaceKey("/BBox", Handle::parse("[0 0 300 300]"));
    group.getDict().replaceKey("/Group", Handle::parse("<< /S /Transparency /K true /I true >>"));
    Handle xobjects = Handle::newDictionary();
    xobjects.replaceKey("/G1", group);
    page.getKey("/Resources").replaceKey("/XObject", xobjects);
    page.getKey("/Contents").replaceStreamData(
        "0.9 0.9 0.2 rg 50 50 512 692 re f\n"
        "q /Multiply gs 0 0.5 1 rg 80 400 300 300 re f Q\n"
        "q /Masked gs 1 0 0 rg 50 100 512 400 re f Q\n"
        "q /Faint gs 300 450 cm /G1 Do Q\n"
        "BT /F1 18 Tf 72 740 Td (Transparency) Tj ET\n",
        Handle::newNull(), Handle::newNull());
    return bytesOf(pdf);
}

// Pages turned a quarter, a half and three quarters, each showing only a crop box inside its media box,
// the crop box away from the media box's origin.
std::string rotatedCroppedPages()
{
    QPDF pdf;
    pdf.emptyPDF();
    for (int rotation : {90, 180, 270, 0}) {
        Handle page = addPage(pdf, "[-20 -30 640 820]", rotation, "Turned " + std::to_string(rotation));
        page.replaceKey("/CropBox", Handle::parse("[40 60 560 760]"));
        page.getKey("/Contents").replaceStreamData(
            "0 0 1 rg -20 -30 660 850 re f 1 1 1 rg 40 60 520 700 re f\n"
            "1 0 0 rg 40 60 120 80 re f 0 0.6 0 rg 440 680 120 80 re f\n"
            "BT /F1 24 Tf 100 400 Td (Turned " + std::to_string(rotation) + ") Tj ET\n",
            Handle::newNull(), Handle::newNull());
    }
    return bytesOf(pdf);
}

// Annotations no viewer shows on screen: a stamp, a note and a form field flagged Hidden, one flagged
// NoView, beside a shown stamp; each with an appearance that would show as a coloured box.
std::string hiddenAnnotations()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Hidden annotations");
    const auto box = [&](const char *colour) {
        return appearance(pdf, 100, 40, std::string(colour) + " rg 0 0 100 40 re f\n");
    };
    struct Kind {
        const char *subtype;
        int flags;
        double y;
        const char *colour;
    } kinds[] = {{"Stamp", 2, 600, "1 0 0"}, {"Text", 2 | 4, 520, "0 0 1"}, {"Stamp", 32 | 4, 440, "0 1 0"},
                 {"Stamp", 4, 360, "0.5 0.5 0.5"}};
    for (const Kind &kind : kinds) {
        Handle annotation = Handle::parse(std::string("<< /Type /Annot /Subtype /") + kind.subtype + " /F " +
                                          std::to_string(kind.flags) + " /Rect " + rect(100, kind.y, 100, 40) + " >>");
        setNormalAppearance(annotation, box(kind.colour));
        addAnnotation(pdf, page, annotation);
    }
    Handle field = formField(pdf, page,
                             "<< /Type /Annot /Subtype /Widget /FT /Tx /T (secret) /V (hidden value) /F 6 "
                             "/DA (/Helv 12 Tf 0 g) /Rect " + rect(300, 600, 150, 30) + " >>");
    setNormalAppearance(field, appearance(pdf, 150, 30, "1 0 1 rg 0 0 150 30 re f\n"));
    Handle form = Handle::newDictionary();
    form.replaceKey("/Fields", Handle::newArray(std::vector<Handle>{field}));
    pdf.getRoot().replaceKey("/AcroForm", form);
    return bytesOf(pdf);
}

// Annotations that draw themselves, as signed and reviewed files carry them: a signature stamp (a
// picture and pen strokes in its appearance), a note shown as its icon, a filled text field whose value
// is drawn by its appearance alone, and a watermark of black text made grey by the appearance's own
// opacity and a grey drawn in its own colour space.
std::string ownAppearances()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Signed and reviewed");

    // The signature: an 8x4 grey picture under two pen strokes, inside a nested form.
    Handle picture = Handle::newStream(&pdf, std::string("\x20\x40\x60\x80\xa0\xc0\xe0\xff"
                                                         "\xff\xe0\xc0\xa0\x80\x60\x40\x20"
                                                         "\x20\x40\x60\x80\xa0\xc0\xe0\xff"
                                                         "\xff\xe0\xc0\xa0\x80\x60\x40\x20", 32));
    picture.replaceDict(Handle::parse("<< /Type /XObject /Subtype /Image /Width 8 /Height 4 "
                                      "/ColorSpace /DeviceGray /BitsPerComponent 8 >>"));
    picture = pdf.makeIndirectObject(picture);
    Handle strokes = appearance(pdf, 160, 60, "0 0 0.6 RG 3 w 1 J 10 15 m 40 55 70 5 100 40 c 130 60 150 20 155 30 c S\n");
    Handle signature = appearance(pdf, 160, 60, "q 160 0 0 20 0 0 cm /Im0 Do Q /Fm0 Do\n");
    Handle signatureResources = Handle::parse("<< /XObject << >> >>");
    signatureResources.getKey("/XObject").replaceKey("/Im0", picture);
    signatureResources.getKey("/XObject").replaceKey("/Fm0", strokes);
    signature.getDict().replaceKey("/Resources", signatureResources);
    Handle stamp = Handle::parse("<< /Type /Annot /Subtype /Stamp /Name /SignHere /F 4 /Rect " +
                                 rect(350, 620, 160, 60) + " >>");
    setNormalAppearance(stamp, signature);
    addAnnotation(pdf, page, stamp);

    // A note shown as its icon: a yellow speech bubble with lines, its text in /Contents.
    Handle note = Handle::parse("<< /Type /Annot /Subtype /Text /Name /Comment /F 28 /C [1 0.9 0.2] /Open false "
                                "/Contents (Check this figure) /Rect " + rect(80, 620, 24, 24) + " >>");
    setNormalAppearance(note, appearance(pdf, 24, 24,
                                         "1 0.9 0.2 rg 0 G 1 w 1 6 22 17 re B 6 6 m 4 1 l 11 6 l f "
                                         "0.5 w 5 18 m 19 18 l S 5 14 m 19 14 l S 5 10 m 15 10 l S\n"));
    addAnnotation(pdf, page, note);

    // A filled field drawn by its appearance alone: its value sits in /V, placed as form software
    // placed it (a grey background and the text raised), not where a redrawing from /DA would put it.
    Handle field = formField(pdf, page,
                             "<< /Type /Annot /Subtype /Widget /FT /Tx /T (signer) /V (Grace Hopper) /F 4 "
                             "/DA (/Helv 0 Tf 0 g) /MK << /BG [0.9 0.9 0.9] >> /Rect " + rect(80, 540, 240, 30) + " >>");
    setNormalAppearance(field, textAppearance(pdf, 240, 30,
                                              "0.9 g 0 0 240 30 re f /Tx BMC q 1 1 238 28 re W n BT /Helv 16 Tf "
                                              "0 0 0.5 rg 40 9 Td (Grace Hopper) Tj ET Q EMC\n"));
    // The same kind of field as form software splits it: the value on the parent field, the drawing
    // on its one widget, which names a font size of its own.
    Handle parent = pdf.makeIndirectObject(Handle::parse("<< /FT /Tx /T (date) /V (29 December) /Kids [] >>"));
    Handle kid = formField(pdf, page,
                           "<< /Type /Annot /Subtype /Widget /F 4 /DA (/Helv 11 Tf 0 g) /Rect " +
                               rect(340, 540, 180, 30) + " >>");
    kid.replaceKey("/Parent", parent);
    setNormalAppearance(kid, textAppearance(pdf, 180, 30,
                                            "/Tx BMC q BT /Helv 11 Tf 0 g 4 10 Td (29 December) Tj ET Q EMC\n"));
    parent.getKey("/Kids").appendItem(kid);
    Handle form = Handle::newDictionary();
    form.replaceKey("/Fields", Handle::newArray(std::vector<Handle>{field, parent}));
    form.replaceKey("/DA", Handle::newString("/Helv 0 Tf 0 g"));
    pdf.getRoot().replaceKey("/AcroForm", form);

    // The watermark: big black text made grey by the form's own opacity, and a bar in a grey of its
    // own calibrated colour space.
    Handle mark = textAppearance(pdf, 400, 120,
                                 "q /GS0 gs BT /Helv 72 Tf 0 g 10 30 Td (DRAFT) Tj ET Q "
                                 "/CS0 cs 0.5 sc 10 5 380 12 re f\n");
    mark.getDict().getKey("/Resources").replaceKey(
        "/ExtGState", Handle::parse("<< /GS0 << /Type /ExtGState /ca 0.3 /CA 0.3 >> >>"));
    mark.getDict().getKey("/Resources").replaceKey(
        "/ColorSpace", Handle::parse("<< /CS0 [/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 1 >>] >>"));
    Handle watermark = Handle::parse("<< /Type /Annot /Subtype /Watermark /F 4 /Rect " + rect(100, 250, 400, 120) +
                                     " >>");
    setNormalAppearance(watermark, mark);
    addAnnotation(pdf, page, watermark);
    return bytesOf(pdf);
}

// One page crowded with 5,000 invisible links, as a generated index page carries them.
std::string manyLinks()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Index");
    Handle annots = Handle::newArray();
    for (int i = 0; i < 5000; ++i) {
        Handle link = pdf.makeIndirectObject(Handle::parse(
            "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect " + rect(10 + (i % 50) * 11.8, 20 + (i / 50) * 7.5, 10, 6) +
            " /A << /S /URI /URI (https://example.org/" + std::to_string(i) + ") >> >>"));
        link.replaceKey("/P", page);
        annots.appendItem(link);
    }
    page.replaceKey("/Annots", annots);
    return bytesOf(pdf);
}

// A page whose content stream is Flate data with a damaged tail: the start decodes, the end is garbage.
std::string damagedFlate()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Damaged");
    std::string content;
    for (int i = 0; i < 40; ++i)
        content += "0 0 1 rg 72 " + std::to_string(100 + i * 12) + " 300 6 re f\n";
    content += "BT /F1 18 Tf 72 700 Td (Damaged) Tj ET\n";
    page.getKey("/Contents").replaceStreamData(content, Handle::newNull(), Handle::newNull());
    std::string bytes = bytesOf(pdf, [](QPDFWriter &writer) {
        writer.setCompressStreams(true);
        writer.setQDFMode(false);
    });
    // The page's content is the only stream qpdf compresses here; its last bytes become garbage.
    const auto stream = bytes.find("stream\n", bytes.find("/FlateDecode"));
    const auto end = bytes.find("endstream", stream);
    if (stream != std::string::npos && end != std::string::npos && end - stream > 40)
        bytes.replace(end - 17, 16, std::string(16, '\xff'));
    return bytes;
}

// A page whose content stream claims LZW but holds bytes no LZW decoder takes: qpdf copies the file
// with a warning, keeping the stream as it stands.
std::string damagedLzw()
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle page = addPage(pdf, "[0 0 612 792]", 0, "Damaged LZW");
    Handle stream = Handle::newStream(&pdf);
    stream.replaceStreamData(std::string("\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4"),
                             Handle::newName("/LZWDecode"), Handle::newNull());
    Handle contents = Handle::newArray();
    contents.appendItem(page.getKey("/Contents"));
    contents.appendItem(stream);
    page.replaceKey("/Contents", contents);
    return bytesOf(pdf, [](QPDFWriter &writer) {
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
    });
}

// A file whose embedded files alone are encrypted (pages and strings as they are), under a password
// nobody here knows: written plain, then an update adds the encryption dictionary.
std::string attachmentsOnlyEncrypted()
{
    QPDF pdf;
    pdf.emptyPDF();
    addPage(pdf, "[0 0 612 792]", 0, "Attachments protected");
    Handle spec = Handle::parse("<< /Type /Filespec /F (notes.txt) >>");
    spec.replaceKey("/EF", Handle::newDictionary());
    spec.getKey("/EF").replaceKey("/F", Handle::newStream(&pdf, "encrypted in the real file"));
    Handle names = Handle::parse("<< /EmbeddedFiles << /Names [(notes.txt)] >> >>");
    names.getKey("/EmbeddedFiles").getKey("/Names").appendItem(pdf.makeIndirectObject(spec));
    pdf.getRoot().replaceKey("/Names", names);
    std::string bytes = bytesOf(pdf, [](QPDFWriter &writer) { writer.setObjectStreamMode(qpdf_o_disable); });
    const auto startxref = bytes.rfind("startxref");
    const std::string previous = std::to_string(std::stoll(bytes.substr(startxref + 9)));
    const int object = int(pdf.getObjectCount()) + 1;
    const std::string zeros48(96, '0'), zeros32(64, '0'), zeros16(32, '0');
    const std::string offset = std::to_string(bytes.size());
    bytes += std::to_string(object) + " 0 obj\n<< /Filter /Standard /V 5 /R 6 /Length 256 /P -4 /O <" + zeros48 +
             "> /U <" + zeros48 + "> /OE <" + zeros32 + "> /UE <" + zeros32 + "> /Perms <" + zeros16 +
             "> /CF << /StdCF << /CFM /AESV3 /AuthEvent /EFOpen /Length 32 >> >> /StmF /Identity /StrF /Identity "
             "/EFF /StdCF >>\nendobj\n";
    const std::string xref = std::to_string(bytes.size());
    bytes += "xref\n" + std::to_string(object) + " 1\n" + std::string(10 - offset.size(), '0') + offset +
             " 00000 n \ntrailer\n<< /Size " + std::to_string(object + 1) + " /Root " +
             std::to_string(pdf.getRoot().getObjectID()) + " 0 R /Prev " + previous + " /Encrypt " +
             std::to_string(object) +
             " 0 R /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>] >>\nstartxref\n" +
             xref + "\n%%EOF\n";
    return bytes;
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
        {"unreadable-page-object.pdf", unreadablePageObject()},
        {"forms-filled.pdf", filledForm()},
        {"markup-see-through.pdf", seeThroughMarkup()},
        {"links-5000.pdf", manyLinks()},
        {"damaged-flate.pdf", damagedFlate()},
        {"damaged-lzw.pdf", damagedLzw()},
        {"encrypted-attachments-only.pdf", attachmentsOnlyEncrypted()},
        {"empty.pdf", ""},
        {"not-a-pdf.pdf", "hello, this is plain text\n"},
        {"optional-content.pdf", optionalContent()},
        {"transparency.pdf", transparency()},
        {"rotated-cropped-pages.pdf", rotatedCroppedPages()},
        {"annotations-hidden.pdf", hiddenAnnotations()},
        {"annotations-own-appearance.pdf", ownAppearances()},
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
