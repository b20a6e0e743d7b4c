#pragma once

// A two-page form of the kind offices hand out, made with qpdf: a name, a comb zip code, a check box, a
// radio group whose buttons lie on both pages, a list, a drop-down and a push button. Fields carry their
// own appearances and the form its default font, as files from form programs do.

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

namespace fillfixtures {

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
    n.replaceKey("/" + on, appearance(pdf, "0 0 0 rg 2 2 " + std::to_string(w - 4) + " " + std::to_string(h - 4) + " re f\n", w, h));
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
        p.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "BT /F1 14 Tf 20 370 Td (" + text + ") Tj ET\n"));
        return pdf.makeIndirectObject(p);
    };
    QPDFObjectHandle p1 = page("Application form"), p2 = page("Page two");
    QPDFObjectHandle fields = QPDFObjectHandle::newArray();
    const auto widget = [&](QPDFObjectHandle onPage, const std::string &dict) {
        QPDFObjectHandle w = pdf.makeIndirectObject(QPDFObjectHandle::parse(dict));
        w.replaceKey("/P", onPage);
        QPDFObjectHandle annots = onPage.getKey("/Annots");
        if (!annots.isArray()) {
            annots = QPDFObjectHandle::newArray();
            onPage.replaceKey("/Annots", annots);
        }
        annots.appendItem(w);
        return w;
    };
    fields.appendItem(widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /F 4 /Rect [20 320 220 340] "
                                 "/DA (/Helv 12 Tf 0 g) >>"));
    fields.appendItem(widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (zip) /F 4 /Rect [20 280 120 300] "
                                 "/MaxLen 5 /Ff 16777216 /DA (/Helv 12 Tf 0 g) >>"));
    QPDFObjectHandle agree = widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /F 4 "
                                        "/Rect [20 240 36 256] /V /Off /AS /Off >>");
    agree.replaceKey("/AP", states(pdf, "Yes", 16, 16));
    fields.appendItem(agree);
    // The radio group: one field, its buttons on both pages.
    QPDFObjectHandle size = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /FT /Btn /T (size) /Ff 49152 /V /Off /Kids [] >>"));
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
    fields.appendItem(size);
    fields.appendItem(widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (colour) /F 4 /Rect [20 120 120 180] "
                                 "/Opt [(Red) (Green) (Blue)] /DA (/Helv 10 Tf 0 g) >>"));
    fields.appendItem(widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (country) /F 4 /Rect [140 150 280 170] "
                                 "/Ff 131072 /Opt [[(FR) (France)] [(DE) (Germany)] [(IT) (Italy)]] /DA (/Helv 10 Tf 0 g) >>"));
    fields.appendItem(widget(p1, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (reset) /F 4 /Rect [20 60 100 84] "
                                 "/Ff 65536 /MK << /CA (Reset) >> >>"));
    QPDFObjectHandle form = QPDFObjectHandle::parse(
        "<< /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
        "/Encoding /WinAnsiEncoding >> >> >> >>");
    form.replaceKey("/Fields", fields);
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));
    pdf.addPage(p1, false);
    pdf.addPage(p2, false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace fillfixtures
