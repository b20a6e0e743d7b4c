/*
 * Assembles a small PDF in memory with qpdf and returns its bytes, so tests can fill in a form
 * without a file on disk. makeRealWorldForm first makes both pages as indirect objects, then hangs
 * widgets on them, collecting the top-level fields in one array. The catalog gets the name tree
 * and the form dictionary near the end, and the writer turns the lot into bytes. Small lambdas
 * share the document, the pages and the field array by reference, and the free helpers draw the on
 * and off looks of check boxes and radio buttons.
 */
#pragma once

// A two-page form of the kind offices hand out, made with qpdf: a name, a comb zip code, a check box, a
// radio group whose buttons lie on both pages, a list, a drop-down with a default choice, and push buttons
// of every kind of action (reset the form, go to a place on page two directly and by a named destination,
// go to the last page, open a web address, run a script, send the form away). Fields carry their own
// appearances and the form its default font, as files from form programs do.

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

namespace fillfixtures {

// The box starts at 0 0, so `content` draws in the button's own coordinates, not the page's. The
// stream belongs to `pdf` and can only be used in that document.
inline QPDFObjectHandle appearance(QPDF &pdf, const std::string &content, double w, double h)
{
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, content);
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    stream.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, w, h)));
    return stream;
}

// On and off drawings of a button of size w x h whose on state is `on`.
inline QPDFObjectHandle states(QPDF &pdf, const std::string &on, double w, double h)
{
    QPDFObjectHandle n = QPDFObjectHandle::newDictionary();
    // The key must be the name that /AS takes when the button is on, since a viewer picks the
    // drawing by it. For a button of 16 x 16 this fills "2 2 12 12", a square with a margin of 2
    // on every side.
    n.replaceKey("/" + on, appearance(pdf, "0 0 0 rg 2 2 " + std::to_string(w - 4) + " " + std::to_string(h - 4) + " re f\n", w, h));
    // Half the line's width lies outside its path, so a 1 point line at 0.5 0.5 15 15 just reaches
    // the edges of a 16 x 16 box and is not clipped.
    n.replaceKey("/Off", appearance(pdf, "0 0 0 RG 0.5 0.5 " + std::to_string(w - 1) + " " + std::to_string(h - 1) + " re S\n", w, h));
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", n);
    return ap;
}

inline QByteArray makeRealWorldForm()
{
    QPDF pdf;
    pdf.emptyPDF();
    const auto page = [&](const std::string &text) {
        QPDFObjectHandle p = QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 300 400] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
            "/BaseFont /Helvetica >> >> >> >>");
        // `text` goes unescaped into a PDF string in brackets, so it must hold no backslash or
        // unpaired bracket.
        p.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "BT /F1 14 Tf 20 370 Td (" + text + ") Tj ET\n"));
        // Widgets, the destinations and the page tree all have to point at the same page, which
        // takes an indirect object; a direct dictionary has no number to refer to.
        return pdf.makeIndirectObject(p);
    };
    QPDFObjectHandle p1 = page("Application form"), p2 = page("Page two");
    QPDFObjectHandle fields = QPDFObjectHandle::newArray();
    const auto widget = [&](QPDFObjectHandle onPage, const std::string &dict) {
        // Field and annotation share one dictionary here. Being indirect, it can be listed both in
        // the page's /Annots and in /Fields or /Kids.
        QPDFObjectHandle w = pdf.makeIndirectObject(QPDFObjectHandle::parse(dict));
        w.replaceKey("/P", onPage);
        QPDFObjectHandle annots = onPage.getKey("/Annots");
        // A new page has no /Annots, so the first widget makes the array. Handles share the object
        // they stand for, so the append below also changes the array held by the page.
        if (!annots.isArray()) {
            annots = QPDFObjectHandle::newArray();
            onPage.replaceKey("/Annots", annots);
        }
        annots.appendItem(w);
        return w;
    };
    fields.appendItem(widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /F 4 /Rect [20 320 220 340] "
                                 "/DA (/Helv 12 Tf 0 g) >>"));
    // The flag 16777216 is bit 25, comb, which works only together with /MaxLen: the box, 100
    // points wide, falls into 5 cells of 20 points.
    fields.appendItem(widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (zip) /F 4 /Rect [20 280 120 300] "
                                 "/MaxLen 5 /Ff 16777216 /DA (/Helv 12 Tf 0 g) >>"));
    QPDFObjectHandle agree = widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /F 4 "
                                        "/Rect [20 240 36 256] /V /Off /AS /Off >>");
    // The size matches /Rect, 20 to 36 each way, so the drawing is not scaled. "Yes" becomes the
    // value that stands for a ticked box.
    agree.replaceKey("/AP", states(pdf, "Yes", 16, 16));
    fields.appendItem(agree);
    // The radio group: one field, its buttons on both pages.
    QPDFObjectHandle size = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /FT /Btn /T (size) /Ff 49152 /V /Off /Kids [] >>"));
    // A kid carries no /T or /FT of its own and takes both from `size` through /Parent; its state
    // name alone tells it from its siblings. `size` is indirect, so that the kids can point up at
    // it while its /Kids point down at them.
    const auto radio = [&](QPDFObjectHandle onPage, const std::string &state, int x) {
        QPDFObjectHandle kid = widget(onPage, "<< /Type /Annot /Subtype /Widget /F 4 /Rect [" + std::to_string(x) +
                                                  " 200 " + std::to_string(x + 16) + " 216] /AS /Off >>");
        kid.replaceKey("/AP", states(pdf, state, 16, 16));
        kid.replaceKey("/Parent", size);
        size.getKey("/Kids").appendItem(kid);
    };
    radio(p1, "S", 20);
    radio(p1, "M", 60);
    radio(p2, "L", 20);
    // Only the parent goes into /Fields. The kids are reached through it, and listing them too
    // would make nameless fields of them.
    fields.appendItem(size);
    fields.appendItem(widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (colour) /F 4 /Rect [20 120 120 180] "
                                 "/Opt [(Red) (Green) (Blue)] /DA (/Helv 10 Tf 0 g) >>"));
    // Each choice is a pair of the stored value and the text shown, so /DV (FR) means France.
    // There is no /V: the default comes in only when the form is reset.
    fields.appendItem(widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (country) /F 4 /Rect [140 150 280 170] "
                                 "/Ff 131072 /Opt [[(FR) (France)] [(DE) (Germany)] [(IT) (Italy)]] /DV (FR) /DA (/Helv 10 Tf 0 g) >>"));
    // `name` serves as both field name and caption. The button is returned so that a caller can
    // complete its action afterwards, as "next" does.
    const auto push = [&](QPDFObjectHandle onPage, const std::string &name, const std::string &rect,
                          const std::string &action) {
        QPDFObjectHandle b = widget(onPage, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (" + name + ") /F 4 /Rect [" +
                                                rect + "] /Ff 65536 /MK << /CA (" + name + ") >> >>");
        b.replaceKey("/A", QPDFObjectHandle::parse(action));
        fields.appendItem(b);
        return b;
    };
    push(p1, "reset", "20 60 100 84", "<< /S /ResetForm >>");
    // Parsed text cannot name the page handle, so the array is written with null in its first
    // place and the page is put there afterwards.
    const auto onPageTwo = [&](const std::string &destination) {
        QPDFObjectHandle d = QPDFObjectHandle::parse(destination);
        d.setArrayItem(0, p2);
        return d;
    };
    push(p1, "next", "120 60 200 84", "<< /S /GoTo >>").getKey("/A").replaceKey("/D", onPageTwo("[null /XYZ 0 380 2]"));
    push(p1, "far", "210 60 290 84", "<< /S /GoTo /D (chapter2) >>");
    push(p2, "site", "20 300 100 324", "<< /S /URI /URI (https://example.com/help) >>");
    push(p2, "script", "120 300 200 324", "<< /S /JavaScript /JS (app.alert) >>");
    push(p2, "send", "20 260 100 284", "<< /S /SubmitForm /F << /FS /URL /F (https://example.com/in) >> >>");
    push(p2, "first", "120 260 200 284", "<< /S /Named /N /FirstPage >>");
    QPDFObjectHandle dest = onPageTwo("[null /FitH 300]");
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/Dests", pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
    // A name tree's leaf is a flat array of key, value, key, value, with the keys in sorted order.
    // Its one key must stay equal to the /D string of the "far" button.
    QPDFObjectHandle pairs = QPDFObjectHandle::newArray();
    pairs.appendItem(QPDFObjectHandle::newString("chapter2"));
    pairs.appendItem(dest);
    names.getKey("/Dests").replaceKey("/Names", pairs);
    pdf.getRoot().replaceKey("/Names", names);
    // /Helv in /DR is the font that the fields' own /DA strings refer to by name. Size 0 in the
    // form's /DA lets the viewer choose a size to fit.
    QPDFObjectHandle form = QPDFObjectHandle::parse(
        "<< /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
        "/Encoding /WinAnsiEncoding >> >> >> >>");
    form.replaceKey("/Fields", fields);
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));
    // False appends at the end, so p1 stays the first page, which the /FirstPage action relies on.
    pdf.addPage(p1, false);
    pdf.addPage(p2, false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // The bytes are copied, so the result outlives the writer's buffer.
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace fillfixtures
