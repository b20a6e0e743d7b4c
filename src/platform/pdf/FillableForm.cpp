/*
 * Lists the form fields of a PDF, fills them in, adds handwriting and writes the result, all on
 * one qpdf document held in memory. fromBytes loads it and prepares the form helper and the page
 * list that the other methods share. fields() gives an entry for each widget, and its full names,
 * choices and on states are what the setters take. Text and choice setters store just the value;
 * filledBytes draws the matching appearances for the whole form and then writes, so it belongs
 * after the changes.
 */
#include "platform/pdf/FillableForm.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace pdf {

namespace {

// Bits of a field's /Ff. The PDF format counts bits from 1, so its bit 13 is 1 << 12 here. Apart
// from read-only, they have their meaning only with the right field type, which is why kindOf
// looks at kComboFlag after it has seen /Ch.
constexpr int kReadOnlyFlag = 1 << 0;
constexpr int kMultilineFlag = 1 << 12;
constexpr int kPasswordFlag = 1 << 13;
constexpr int kComboFlag = 1 << 17;
constexpr int kEditFlag = 1 << 18;
constexpr int kCombFlag = 1 << 24;

QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// qpdf spells names with their slash, FillableField without: "Yes" becomes "/Yes" here, and
// withoutSlash goes the other way.
std::string nameOf(const QString &state)
{
    return (QLatin1Char('/') + state).toStdString();
}

QString withoutSlash(const std::string &name)
{
    // A name that is just "/" is kept as it is, since removing the slash would leave nothing.
    return text(name.size() > 1 && name[0] == '/' ? name.substr(1) : name);
}

FillableField::Kind kindOf(QPDFFormFieldObjectHelper &field)
{
    // qpdf looks for the type in the field's parents too, so a kid without an /FT of its own still
    // gets its kind.
    const std::string type = field.getFieldType();
    if (type == "/Tx")
        return FillableField::Kind::Text;
    if (type == "/Sig")
        return FillableField::Kind::Signature;
    if (type == "/Ch")
        return field.getFlags() & kComboFlag ? FillableField::Kind::ComboBox : FillableField::Kind::ListBox;
    if (type == "/Btn") {
        // Push buttons and radio buttons are marked by flags; a /Btn with neither flag is a check
        // box, so that case comes last.
        if (field.isPushbutton())
            return FillableField::Kind::PushButton;
        if (field.isRadioButton())
            return FillableField::Kind::Radio;
        return FillableField::Kind::CheckBox;
    }
    return FillableField::Kind::Unknown;
}

// A widget's "on" state: the name of its normal appearance that is not /Off.
QString onStateOf(QPDFAnnotationObjectHelper &widget)
{
    QPDFObjectHandle ap = widget.getAppearanceDictionary();
    QPDFObjectHandle normal = ap.isDictionary() ? ap.getKey("/N") : QPDFObjectHandle::newNull();
    // The keys come sorted, so among several on states the first by name is taken. A /N that is a
    // single stream has no states and gives an empty string.
    if (normal.isDictionary())
        for (const std::string &key : normal.getKeys())
            if (key != "/Off")
                return withoutSlash(key);
    return {};
}

// Fills `choices` and `exportValues` in step: the same index is the same option in both, and
// choose() relies on it. An option [(fr) (France)] gives the export value "fr" and the choice
// "France"; a plain string serves as both. An entry of any other shape is skipped in both lists,
// so an index here can differ from the one in /Opt.
void readChoices(QPDFFormFieldObjectHelper &field, FillableField &out)
{
    QPDFObjectHandle options = field.getInheritableFieldValue("/Opt");
    if (!options.isArray())
        return;
    for (int i = 0; i < options.getArrayNItems(); ++i) {
        QPDFObjectHandle entry = options.getArrayItem(i);
        if (entry.isString()) {
            out.choices.append(text(entry.getUTF8Value()));
            out.exportValues.append(out.choices.back());
        } else if (entry.isArray() && entry.getArrayNItems() >= 2 && entry.getArrayItem(0).isString() &&
                   entry.getArrayItem(1).isString()) {
            out.exportValues.append(text(entry.getArrayItem(0).getUTF8Value()));
            out.choices.append(text(entry.getArrayItem(1).getUTF8Value()));
        }
    }
}

// Takes the number before the Tf operator of a default appearance string: "/Helv 12 Tf 0 g" gives
// 12. The result is 0 when there is no such operator, and also for "0 Tf", by which the PDF format
// asks the reader to choose the size.
double fontSizeOf(const std::string &da)
{
    static const QRegularExpression size(QStringLiteral("([0-9.]+)\\s+Tf"));
    const QRegularExpressionMatch match = size.match(text(da));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

// qpdf writes ASCII only into the appearances it makes; text beyond that is still the field's value, and a
// reader that draws appearances itself shows it.

// A colour of a widget's /MK (gray, RGB or CMYK components) as the fill or stroke operator; empty for none.
std::string colourOperator(QPDFObjectHandle components, bool stroke)
{
    if (!components.isArray())
        return {};
    std::string op;
    const int count = components.getArrayNItems();
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle c = components.getArrayItem(i);
        if (!c.isNumber())
            return {};
        op += QUtil::double_to_string(c.getNumericValue(), 3) + " ";
    }
    // The number of components decides the colour space: [1 0 0] as a fill becomes "1 0 0 rg". An
    // empty array, which the format uses for transparent, ends in the default case and draws
    // nothing.
    switch (count) {
    case 1: return op + (stroke ? "G" : "g");
    case 3: return op + (stroke ? "RG" : "rg");
    case 4: return op + (stroke ? "K" : "k");
    default: return {};
    }
}

// qpdf fills the value of a text or choice field into the section "/Tx BMC ... EMC" of its appearance,
// and appends a new section to an appearance that has none, after what the old one drew. Form programs
// write appearances without it, a list's drawing its choices or a text field's a sample text: the copy
// would then show both. Such an appearance is drawn again from the widget's own colours (/MK: background
// and border), as a reader that makes appearances itself does, with an empty section for the value.
void clearUnmarkedVariableTextAppearances(QPDFAcroFormDocumentHelper &form, const std::vector<QPDFPageObjectHelper> &pages)
{
    for (const QPDFPageObjectHelper &page : pages) {
        for (QPDFAnnotationObjectHelper &widget : form.getWidgetAnnotationsForPage(page)) {
            const std::string type = form.getFieldForAnnotation(widget).getFieldType();
            // Other kinds have no "/Tx BMC" section for qpdf to fill, so their appearances must
            // stay as the form has them.
            if (type != "/Tx" && type != "/Ch")
                continue;
            QPDFObjectHandle appearance = widget.getAppearanceStream("/N");
            if (!appearance.isStream())
                continue;  // qpdf makes one from nothing
            std::string content;
            try {
                // The content has to be decoded before the marker can be searched for; compressed
                // bytes would not show it.
                const std::shared_ptr<Buffer> data = appearance.getStreamData(qpdf_dl_generalized);
                content.assign(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
            } catch (const std::exception &) {
                continue;  // undecodable: left as it is
            }
            // Such an appearance is kept, decoration included, because qpdf replaces just the
            // marked section. This also passes over appearances that an earlier filledBytes call
            // has redrawn.
            if (content.find("/Tx BMC") != std::string::npos)
                continue;
            QPDFObjectHandle box = appearance.getDict().getKey("/BBox");
            if (!box.isRectangle())
                continue;
            const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
            const std::string x = QUtil::double_to_string(r.llx, 2), y = QUtil::double_to_string(r.lly, 2);
            QPDFObjectHandle mk = widget.getObjectHandle().getKey("/MK");
            const auto colour = [&mk](const char *key) { return mk.isDictionary() ? mk.getKey(key) : QPDFObjectHandle::newNull(); };
            QPDFObjectHandle bs = widget.getObjectHandle().getKey("/BS");
            // The PDF format gives a border a width of 1 when /BS or its /W is missing. A width of
            // 0 means no border, which the check below respects.
            const double border = bs.isDictionary() && bs.getKey("/W").isNumber() ? bs.getKey("/W").getNumericValue() : 1;
            std::string fresh;
            // The background is drawn before the border, so that the fill does not cover the inner
            // half of the line.
            if (const std::string fill = colourOperator(colour("/BG"), false); !fill.empty())
                fresh += "q " + fill + " " + x + " " + y + " " + QUtil::double_to_string(r.urx - r.llx, 2) + " " +
                         QUtil::double_to_string(r.ury - r.lly, 2) + " re f Q\n";
            // A stroke lies half on each side of its path, so the rectangle is drawn in by half
            // the width: a box from 0 to 100 with a border of 2 gets a path from 1 to 99, and the
            // line covers 0 to 2 and 98 to 100. Drawn on the box's own edge, its outer half would
            // be clipped.
            if (const std::string line = colourOperator(colour("/BC"), true);
                !line.empty() && border > 0)
                fresh += "q " + line + " " + QUtil::double_to_string(border, 2) + " w " +
                         QUtil::double_to_string(r.llx + border / 2, 2) + " " + QUtil::double_to_string(r.lly + border / 2, 2) +
                         " " + QUtil::double_to_string(r.urx - r.llx - border, 2) + " " +
                         QUtil::double_to_string(r.ury - r.lly - border, 2) + " re S Q\n";
            fresh += "/Tx BMC\nEMC\n";
            // The new content is plain text, so filter and decode parameters are null; with the
            // old filter a reader would try to decompress it. The stream object itself stays, and
            // with it the rest of its dictionary.
            appearance.replaceStreamData(fresh, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        }
    }
}
// Button values are names, text values strings: /Yes reads as "Yes". A list with several choices
// selected stores an array, of which the first is given. Any other type, a missing value among
// them, reads as empty.
QString valueText(QPDFObjectHandle value)
{
    if (value.isName())
        return withoutSlash(value.getName());
    if (value.isString())
        return text(value.getUTF8Value());
    if (value.isArray() && value.getArrayNItems() > 0 && value.getArrayItem(0).isString())
        return text(value.getArrayItem(0).getUTF8Value());
    return {};
}

// In a destination null means "leave this as it is", so a missing number must stay apart from 0:
// [page /XYZ null 700 null] gives a top of 700 and no left.
std::optional<double> numberOrNull(QPDFObjectHandle item)
{
    if (item.isNumber() && std::isfinite(item.getNumericValue()))
        return item.getNumericValue();
    return std::nullopt;
}

// A named destination: by name in the catalogue's /Dests, by string in the /Dests name tree; either may
// hold the array itself or a dictionary whose /D is it.
QPDFObjectHandle resolveDestination(QPDF &qpdf, QPDFObjectHandle destination)
{
    // An explicit array passes through unchanged. A name that cannot be found ends as null, which
    // readDestination then turns down.
    QPDFObjectHandle found = destination;
    QPDFObjectHandle root = qpdf.getRoot();
    if (destination.isName()) {
        QPDFObjectHandle dests = root.getKey("/Dests");
        found = dests.isDictionary() ? dests.getKey(destination.getName()) : QPDFObjectHandle::newNull();
    } else if (destination.isString()) {
        QPDFObjectHandle names = root.getKey("/Names");
        QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle::newNull();
        // Cleared first because findObject leaves its output alone when the name is not in the
        // tree; the string itself would otherwise be returned as if it were the destination.
        found = QPDFObjectHandle::newNull();
        if (tree.isDictionary())
            QPDFNameTreeObjectHelper(tree, qpdf).findObject(destination.getUTF8Value(), found);
    }
    if (found.isDictionary())
        found = found.getKey("/D");
    return found;
}

// The destination array [page /Kind numbers...] read into the action.
void readDestination(QPDFObjectHandle array, const std::map<QPDFObjGen, int> &pageIndices, int pageCount, FieldAction &out)
{
    // Each early return leaves the action as the caller set it. The kind becomes GoTo only once a
    // page of this document is known.
    if (!array.isArray() || array.getArrayNItems() < 1)
        return;
    QPDFObjectHandle page = array.getArrayItem(0);
    // A page is normally named by reference and looked up by object id; a reference to something
    // that is not one of the pages gives no destination.
    if (page.isIndirect()) {
        const auto found = pageIndices.find(page.getObjGen());
        if (found == pageIndices.end())
            return;
        out.pageIndex = found->second;
    } else if (page.isInteger() && page.getIntValue() >= 0 && page.getIntValue() < pageCount) {
        out.pageIndex = page.getIntValueAsInt();  // written so by some programs
    } else {
        return;
    }
    out.kind = FieldAction::Kind::GoTo;
    const int n = array.getArrayNItems();
    // Arrays may be shorter than their kind asks for: an index past the end counts as null and is
    // not read.
    const auto number = [&](int i) { return i < n ? numberOrNull(array.getArrayItem(i)) : std::nullopt; };
    QPDFObjectHandle kind = n > 1 ? array.getArrayItem(1) : QPDFObjectHandle::newNull();
    out.fit = kind.isName() ? withoutSlash(kind.getName()) : QStringLiteral("Fit");
    if (out.fit == QLatin1String("XYZ")) {
        out.left = number(2);
        out.top = number(3);
        // A zoom of 0 means the same as null in the format, "keep the current zoom", so `zoom`
        // stays unset for both.
        if (const std::optional<double> zoom = number(4); zoom && *zoom > 0)
            out.zoom = zoom;
    } else if (out.fit == QLatin1String("FitH") || out.fit == QLatin1String("FitBH")) {
        out.top = number(2);
    } else if (out.fit == QLatin1String("FitV") || out.fit == QLatin1String("FitBV")) {
        out.left = number(2);
    } else if (out.fit == QLatin1String("FitR")) {
        // The format's order is left, bottom, right, top. Corners given the wrong way round are
        // sorted, so the rectangle has no negative size; its top() is then the lower edge, as y
        // grows upwards in PDF. If one of the four numbers is missing, the whole page is shown.
        const std::optional<double> l = number(2), b = number(3), r = number(4), t = number(5);
        if (l && b && r && t)
            out.fitRect = QRectF(QPointF(std::min(*l, *r), std::min(*b, *t)), QPointF(std::max(*l, *r), std::max(*b, *t)));
        else
            out.fit = QStringLiteral("Fit");
    } else if (out.fit != QLatin1String("FitB")) {
        // FitB takes no numbers and stays; a kind that is not known falls back to showing the
        // whole page.
        out.fit = QStringLiteral("Fit");
    }
}

// A push button's action: its /A, else the mouse-up entry of its /AA. Only the first action of a chain
// is read.
FieldAction readAction(QPDF &qpdf, QPDFObjectHandle widget, const std::map<QPDFObjGen, int> &pageIndices, int pageCount)
{
    FieldAction out;
    QPDFObjectHandle action = widget.getKey("/A");
    // /A is the button's main action and wins over /AA when both are there.
    if (!action.isDictionary()) {
        QPDFObjectHandle additional = widget.getKey("/AA");
        action = additional.isDictionary() ? additional.getKey("/U") : QPDFObjectHandle::newNull();
    }
    if (!action.isDictionary())
        return out;
    QPDFObjectHandle type = action.getKey("/S");
    const std::string s = type.isName() ? type.getName() : std::string();
    if (s == "/GoTo") {
        out.kind = FieldAction::Kind::Other;  // until its destination reads
        readDestination(resolveDestination(qpdf, action.getKey("/D")), pageIndices, pageCount, out);
    } else if (s == "/URI") {
        QPDFObjectHandle uri = action.getKey("/URI");
        out.kind = uri.isString() ? FieldAction::Kind::Uri : FieldAction::Kind::Other;
        if (uri.isString())
            out.uri = QString::fromLatin1(uri.getStringValue());  // 7-bit ASCII by the format
    } else if (s == "/Named") {
        QPDFObjectHandle name = action.getKey("/N");
        out.kind = name.isName() ? FieldAction::Kind::Named : FieldAction::Kind::Other;
        if (name.isName())
            out.name = withoutSlash(name.getName());
    } else if (s == "/ResetForm") {
        out.kind = FieldAction::Kind::ResetForm;
        QPDFObjectHandle fields = action.getKey("/Fields");
        if (fields.isArray())
            for (int i = 0; i < fields.getArrayNItems(); ++i) {
                // The format allows field names and references to field dictionaries side by side.
                // Both end as full names, the form in which fields() reports its fields.
                QPDFObjectHandle entry = fields.getArrayItem(i);
                if (entry.isString())
                    out.resetFields.append(text(entry.getUTF8Value()));
                else if (entry.isDictionary())
                    out.resetFields.append(text(QPDFFormFieldObjectHelper(entry).getFullyQualifiedName()));
            }
        QPDFObjectHandle flags = action.getKey("/Flags");
        // The lowest bit turns the list round: the named fields are then the ones to leave alone
        // and the others are reset.
        out.resetExcludes = flags.isInteger() && (flags.getIntValue() & 1);
    } else if (s == "/SubmitForm") {
        out.kind = FieldAction::Kind::SubmitForm;
    } else if (s == "/JavaScript") {
        out.kind = FieldAction::Kind::Script;
    } else {
        out.kind = FieldAction::Kind::Other;
    }
    return out;
}

}  // namespace

// The order of the members matters. qpdf reads from `bytes` without copying them, and `form`
// refers to `qpdf`; as members are destroyed in reverse order, each one goes before what it
// depends on.
struct FillableForm::Impl {
    QByteArray bytes;
    QPDF qpdf;
    std::unique_ptr<QPDFAcroFormDocumentHelper> form;
    std::vector<QPDFPageObjectHelper> pages;

    // Terminal fields by full name, read once: a form of hundreds of fields is filled in one by one.
    std::map<QString, QPDFFormFieldObjectHelper> byName;
    // A flag of its own, since an empty map could also mean a form without fields, which would
    // then be read again at every call.
    bool named = false;

    // Gives the field with exactly this full name. The helper returned is a copy that refers to
    // the same PDF object, so setting a value through it changes the document. Of two fields with
    // one name, emplace keeps the first. The map is not refreshed, which holds as long as no
    // method adds or renames fields.
    std::optional<QPDFFormFieldObjectHelper> field(const QString &fullName)
    {
        if (!named) {
            for (QPDFFormFieldObjectHelper &f : form->getFormFields())
                byName.emplace(text(f.getFullyQualifiedName()), f);
            named = true;
        }
        const auto found = byName.find(fullName);
        if (found == byName.end())
            return std::nullopt;
        return found->second;
    }
};

FillableForm::FillableForm() : m_impl(std::make_unique<Impl>()) {}
// Moving hands over the Impl without moving what is in it, so the helpers' references to `qpdf`
// stay good. A moved-from form has no Impl left; it can be destroyed or assigned to, not used.
FillableForm::FillableForm(FillableForm &&) noexcept = default;
FillableForm &FillableForm::operator=(FillableForm &&) noexcept = default;
FillableForm::~FillableForm() = default;

Result<FillableForm> FillableForm::fromBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return Error{Error::Code::Damaged, QStringLiteral("The file is empty.")};
    FillableForm form;
    // Stored before parsing because qpdf keeps a pointer into this memory and reads objects from
    // it later. The bytes must therefore stay unchanged as long as the form lives.
    form.m_impl->bytes = bytes;
    try {
        form.m_impl->qpdf.setSuppressWarnings(true);
        form.m_impl->qpdf.processMemoryFile("form", form.m_impl->bytes.constData(), size_t(form.m_impl->bytes.size()));
        // A file may open without a password and still forbid changes to its form, so the
        // permission is asked for separately.
        if (form.m_impl->qpdf.isEncrypted() && !form.m_impl->qpdf.allowModifyForm())
            return Error{Error::Code::Encrypted, QStringLiteral("The document does not allow filling in its form.")};
        form.m_impl->form = std::make_unique<QPDFAcroFormDocumentHelper>(form.m_impl->qpdf);
        form.m_impl->pages = QPDFPageDocumentHelper(form.m_impl->qpdf).getAllPages();
    } catch (const std::exception &exception) {
        // qpdf reports a missing password by an exception, told from damage here by its text.
        const QString detail = QString::fromUtf8(exception.what());
        if (detail.contains(QLatin1String("password"), Qt::CaseInsensitive))
            return Error{Error::Code::Encrypted, QStringLiteral("The document needs a password."), detail};
        return Error{Error::Code::Damaged, QStringLiteral("The document is damaged."), detail};
    }
    return form;
}

int FillableForm::pageCount() const
{
    return int(m_impl->pages.size());
}

// The media box's size in PDF units. Neither the crop box nor the page's rotation is taken into
// account. A page that does not exist or has an unreadable box gives an invalid QSizeF.
QSizeF FillableForm::pageSize(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return {};
    try {
        const QPDFObjectHandle::Rectangle box =
            m_impl->pages[size_t(pageIndex)].getMediaBox().getArrayAsRectangle();
        return QSizeF(std::abs(box.urx - box.llx), std::abs(box.ury - box.lly));
    } catch (const std::exception &) {
        return {};
    }
}

// Goes page by page and widget by widget, so a field with several widgets, such as a group of
// radio buttons, appears several times under the same full name, each time with its own page,
// rectangle and on state.
QList<FillableField> FillableForm::fields() const
{
    QList<FillableField> result;
    try {
        // Built once for all widgets: readAction needs it to turn the page a GoTo button refers to
        // into an index.
        std::map<QPDFObjGen, int> pageIndices;
        for (int p = 0; p < pageCount(); ++p)
            pageIndices.emplace(m_impl->pages[size_t(p)].getObjectHandle().getObjGen(), p);
        for (int p = 0; p < pageCount(); ++p) {
            for (QPDFAnnotationObjectHelper &widget : m_impl->form->getWidgetAnnotationsForPage(m_impl->pages[size_t(p)])) {
                QPDFFormFieldObjectHelper field = m_impl->form->getFieldForAnnotation(widget);
                if (field.isNull())
                    continue;
                FillableField out;
                out.kind = kindOf(field);
                out.fullName = text(field.getFullyQualifiedName());
                out.pageIndex = p;
                const QPDFObjectHandle::Rectangle r = widget.getRect();
                // Still in PDF coordinates, with y growing upwards: top() holds the lower edge and
                // bottom() the upper one. The corners are sorted because a file may give them in
                // any order.
                out.rect = QRectF(QPointF(std::min(r.llx, r.urx), std::min(r.lly, r.ury)),
                                  QPointF(std::max(r.llx, r.urx), std::max(r.lly, r.ury)));
                const int flags = field.getFlags();
                out.readOnly = flags & kReadOnlyFlag;
                out.multiline = flags & kMultilineFlag;
                out.password = flags & kPasswordFlag;
                out.comb = flags & kCombFlag;
                QPDFObjectHandle maxLength = field.getInheritableFieldValue("/MaxLen");
                // 0 stands for no limit, and larger lengths than 100000 are cut to that: a /MaxLen
                // of 500000 is reported as 100000.
                out.maxLength = maxLength.isInteger() ? std::clamp(maxLength.getIntValueAsInt(), 0, 100000) : 0;
                out.value = valueText(field.getValue());
                out.defaultValue = valueText(field.getDefaultValue());
                if (out.kind == FillableField::Kind::CheckBox || out.kind == FillableField::Kind::Radio)
                    out.onState = onStateOf(widget);
                if (out.kind == FillableField::Kind::ComboBox || out.kind == FillableField::Kind::ListBox)
                    readChoices(field, out);
                QPDFObjectHandle mk = widget.getObjectHandle().getKey("/MK");
                if (mk.isDictionary() && mk.getKey("/CA").isString())
                    out.caption = text(mk.getKey("/CA").getUTF8Value());
                out.fontSize = fontSizeOf(field.getDefaultAppearance());
                if (out.kind == FillableField::Kind::PushButton)
                    out.action = readAction(m_impl->qpdf, widget.getObjectHandle(), pageIndices, pageCount());
                result.append(out);
            }
        }
    } catch (const std::exception &) {
        // A damaged widget ends the list where it stands.
    }
    return result;
}

// Stores the value cut to the field's own /MaxLen; with a limit of 5, "Example" is stored as
// "Examp". The length counts QString's UTF-16 units. An unknown name, another kind of field and a
// read-only field all give the same error.
Result<void> FillableForm::setText(const QString &fullName, const QString &value)
{
    std::optional<QPDFFormFieldObjectHelper> field = m_impl->field(fullName);
    if (!field || !field->isText() || (field->getFlags() & kReadOnlyFlag))
        return Error{Error::Code::InvalidArgument, QStringLiteral("No text field \"%1\" can be filled in.").arg(fullName)};
    QString cut = value;
    QPDFObjectHandle maxLength = field->getInheritableFieldValue("/MaxLen");
    if (maxLength.isInteger() && maxLength.getIntValueAsInt() > 0)
        cut.truncate(maxLength.getIntValueAsInt());
    try {
        // false keeps qpdf from marking the form as needing appearances at each value; filledBytes
        // does that once for all.
        field->setV(cut.toStdString(), false);
    } catch (const std::exception &exception) {
        return Error{Error::Code::InvalidArgument, QStringLiteral("The field could not be filled in."),
                     QString::fromUtf8(exception.what())};
    }
    return {};
}

Result<void> FillableForm::setChecked(const QString &fullName, bool checked)
{
    std::optional<QPDFFormFieldObjectHelper> field = m_impl->field(fullName);
    if (!field || !field->isCheckbox() || (field->getFlags() & kReadOnlyFlag))
        return Error{Error::Code::InvalidArgument, QStringLiteral("No check box \"%1\" can be filled in.").arg(fullName)};
    try {
        // "/Yes" is how qpdf is told "checked". It finds the name the widget really uses for its
        // on state by itself, so the name need not match the file's.
        field->setV(QPDFObjectHandle::newName(checked ? "/Yes" : "/Off"));
    } catch (const std::exception &exception) {
        return Error{Error::Code::InvalidArgument, QStringLiteral("The check box could not be set."),
                     QString::fromUtf8(exception.what())};
    }
    return {};
}

Result<void> FillableForm::chooseRadio(const QString &fullName, const QString &onState)
{
    std::optional<QPDFFormFieldObjectHelper> field = m_impl->field(fullName);
    // "Off" and an empty state are refused because they choose no button; taking the choice back
    // is clearRadio's part.
    if (!field || !field->isRadioButton() || (field->getFlags() & kReadOnlyFlag) || onState.isEmpty() ||
        onState == QLatin1String("Off"))
        return Error{Error::Code::InvalidArgument, QStringLiteral("No radio button \"%1\" can be chosen.").arg(fullName)};
    try {
        // One field whose kids may lie on several pages: every kid takes the new state or /Off.
        field->setV(QPDFObjectHandle::newName(nameOf(onState)));
    } catch (const std::exception &exception) {
        return Error{Error::Code::InvalidArgument, QStringLiteral("The radio button could not be chosen."),
                     QString::fromUtf8(exception.what())};
    }
    return {};
}

Result<void> FillableForm::clearRadio(const QString &fullName)
{
    std::optional<QPDFFormFieldObjectHelper> field = m_impl->field(fullName);
    if (!field || !field->isRadioButton() || (field->getFlags() & kReadOnlyFlag))
        return Error{Error::Code::InvalidArgument, QStringLiteral("No radio button \"%1\" can be cleared.").arg(fullName)};
    try {
        // Leaves each button of the group at /Off, so that none is chosen, whatever their on
        // states are called.
        field->setV(QPDFObjectHandle::newName("/Off"));
    } catch (const std::exception &exception) {
        return Error{Error::Code::InvalidArgument, QStringLiteral("The radio buttons could not be cleared."),
                     QString::fromUtf8(exception.what())};
    }
    return {};
}

Result<void> FillableForm::choose(const QString &fullName, const QString &value)
{
    std::optional<QPDFFormFieldObjectHelper> field = m_impl->field(fullName);
    if (!field || !field->isChoice() || (field->getFlags() & kReadOnlyFlag))
        return Error{Error::Code::InvalidArgument, QStringLiteral("No choice field \"%1\" can be chosen.").arg(fullName)};
    FillableField described;
    // `described` merely receives the options here; its other members stay at their defaults and
    // are not read.
    readChoices(*field, described);
    QString stored = value;
    // The text a reader sees is turned into the value the form stores: with [(fr) (France)],
    // "France" is stored as "fr". The check below also lets "fr" itself through. If a value is one
    // option's text and another's export value, the text decides.
    if (const qsizetype row = described.choices.indexOf(value); row >= 0)
        stored = described.exportValues.value(row);
    // Free text is allowed only in a combo box that is also marked editable; a list box is held to
    // its options. An empty value passes in either, so a choice can be emptied.
    const bool typed = (field->getFlags() & kComboFlag) && (field->getFlags() & kEditFlag);
    if (!described.exportValues.contains(stored) && !typed && !value.isEmpty())
        return Error{Error::Code::InvalidArgument, QStringLiteral("\"%1\" is none of the field's choices.").arg(value)};
    try {
        field->setV(stored.toStdString(), false);
    } catch (const std::exception &exception) {
        return Error{Error::Code::InvalidArgument, QStringLiteral("The choice could not be made."),
                     QString::fromUtf8(exception.what())};
    }
    return {};
}

// Adds the paths to the page as one ink annotation. The points go into the file as given, so the
// caller must pass them in the page's PDF coordinates, with y growing upwards. They are all
// checked before anything is added, so a bad point leaves the document unchanged.
Result<void> FillableForm::addInk(int pageIndex, const QList<QPolygonF> &paths, const QColor &color, double width)
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return Error{Error::Code::PageOutOfRange, QStringLiteral("The page does not exist.")};
    QRectF bounds;
    QPDFObjectHandle inkList = QPDFObjectHandle::newArray();
    for (const QPolygonF &path : paths) {
        if (path.isEmpty())
            continue;
        QPDFObjectHandle points = QPDFObjectHandle::newArray();
        for (const QPointF &point : path) {
            if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
                return Error{Error::Code::InvalidArgument, QStringLiteral("The writing holds a point that is no number.")};
            points.appendItem(QPDFObjectHandle::newReal(point.x(), 2));
            points.appendItem(QPDFObjectHandle::newReal(point.y(), 2));
        }
        inkList.appendItem(points);
        bounds = bounds.isNull() ? path.boundingRect() : bounds.united(path.boundingRect());
    }
    // No path with a point in it: this counts as success and adds no empty annotation.
    if (inkList.getArrayNItems() == 0)
        return {};
    // A width of 0 becomes 0.1 and one of 500 becomes 100.
    const double w = std::clamp(width, 0.1, 100.0);
    // The line reaches half its width beyond its points. A margin of the full width leaves room
    // for the round ends, which the appearance's /BBox would otherwise clip.
    bounds.adjust(-w, -w, w, w);
    const QColor rgb = color.toRgb();
    try {
        QPDFObjectHandle ink = QPDFObjectHandle::newDictionary();
        ink.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        ink.replaceKey("/Subtype", QPDFObjectHandle::newName("/Ink"));
        // With y growing upwards, QRectF's top() is the smaller y and so the lower edge, which the
        // PDF rectangle wants first.
        ink.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle(
                                    {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()}));
        // In an annotation's /F, 4 is the Print flag: without it the writing would show on the
        // screen but not on paper.
        ink.replaceKey("/F", QPDFObjectHandle::newInteger(4));
        ink.replaceKey("/InkList", inkList);
        QPDFObjectHandle c = QPDFObjectHandle::newArray();
        c.appendItem(QPDFObjectHandle::newReal(rgb.redF(), 3));
        c.appendItem(QPDFObjectHandle::newReal(rgb.greenF(), 3));
        c.appendItem(QPDFObjectHandle::newReal(rgb.blueF(), 3));
        ink.replaceKey("/C", c);
        QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
        border.replaceKey("/W", QPDFObjectHandle::newReal(w, 2));
        ink.replaceKey("/BS", border);
        // The appearance other readers draw: the paths stroked round in the colour.
        std::string content = "q 1 J 1 j " + QUtil::double_to_string(w, 2) + " w " +
                              QUtil::double_to_string(rgb.redF(), 3) + " " + QUtil::double_to_string(rgb.greenF(), 3) +
                              " " + QUtil::double_to_string(rgb.blueF(), 3) + " RG\n";
        // Each path starts with a move, so separate strokes are not joined; the single S after the
        // loop then strokes them all together.
        for (const QPolygonF &path : paths)
            for (int i = 0; i < path.size(); ++i)
                content += QUtil::double_to_string(path[i].x(), 2) + " " + QUtil::double_to_string(path[i].y(), 2) +
                           (i == 0 ? " m\n" : " l\n");
        content += "S Q\n";
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&m_impl->qpdf, content);
        QPDFObjectHandle dict = stream.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        // The same rectangle as the annotation's /Rect, and no /Matrix: the drawing is neither
        // moved nor scaled, which is why the content can use page coordinates as they are.
        dict.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(
                                     {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()}));
        QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
        ap.replaceKey("/N", stream);
        ink.replaceKey("/AP", ap);
        QPDFObjectHandle page = m_impl->pages[size_t(pageIndex)].getObjectHandle();
        QPDFObjectHandle annots = page.getKey("/Annots");
        // A page without annotations often has no /Annots, so the array is made and attached
        // before the new entry goes in.
        if (!annots.isArray()) {
            annots = QPDFObjectHandle::newArray();
            page.replaceKey("/Annots", annots);
        }
        annots.appendItem(m_impl->qpdf.makeIndirectObject(ink));
    } catch (const std::exception &exception) {
        return Error{Error::Code::WriteFailed, QStringLiteral("The writing could not be added."),
                     QString::fromUtf8(exception.what())};
    }
    return {};
}

Result<QByteArray> FillableForm::filledBytes()
{
    // Values are set without asking for appearances one by one (qpdf would read the whole form again for
    // each); they are all made here at once.
    try {
        // Has to come before the appearances are generated, as it prepares the empty sections that
        // qpdf then fills with the values.
        clearUnmarkedVariableTextAppearances(*m_impl->form, m_impl->pages);
        // generateAppearancesIfNeeded does nothing unless the form carries this mark. It is taken
        // away again afterwards, so that readers use the appearances made here and do not draw
        // their own.
        m_impl->form->setNeedAppearances(true);
        m_impl->form->generateAppearancesIfNeeded();
        m_impl->form->setNeedAppearances(false);
        QPDFWriter writer(m_impl->qpdf);
        writer.setOutputMemory();
        writer.setCompressStreams(true);
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // The bytes are copied out, since the buffer is released when this method returns.
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &exception) {
        return Error{Error::Code::WriteFailed, QStringLiteral("The filled-in copy could not be written."),
                     QString::fromUtf8(exception.what())};
    }
}

}  // namespace pdf
