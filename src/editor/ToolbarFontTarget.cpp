#include "editor/ToolbarFontTarget.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/SelectionTextStyle.h"
#include "overlay/FloatingView.h"
#include "persistence/entities/AnnotationEntities.h"
#include "textboxes/FontBase.h"
#include "textnotes/ParagraphTextView.h"
#include "textstyles/FontCatalogue.h"
#include "textstyles/FreeTextBoxSession.h"

#include <QPointer>
#include <QTextCursor>

namespace editor {

namespace {

// Names as the font editor and the text box presets know them: "Helvetica", which every text falls back
// to, counts as installed wherever the system draws it with a metric-compatible font.
std::optional<text::Font> catalogueFont(const QString &name, double pointSize)
{
    return textstyles::FontCatalogue::shared().fontFor(name, pointSize);
}

}  // namespace

ToolbarFontTarget::ToolbarFontTarget(overlay::FloatingView &overlay, FreeTextEditingHost &freeText,
                                     std::function<CASENAME()> mode)
    : m_overlay(overlay), m_freeText(freeText), m_mode(std::move(mode))
{
}

void ToolbarFontTarget::applyFontToSelection(const std::shared_ptr<textboxes::FontBase> &style)
{
    if (!style)
        return;
    m_selectedFont = style;
    const text::Font font = fontForToolbarStyle(*style, catalogueFont);
    const CASENAME mode = m_mode ? m_mode() : CASENAME::WAITING;
    if (mode == CASENAME::WAITING) {
        // A new box at the visible centre, typed in as soon as it is stored.
        QPointer<FreeTextEditingHost> freeText(&m_freeText);
        m_overlay.additions().addTextBox(font, std::nullopt, std::nullopt, [freeText](std::optional<QString> made) {
            if (freeText && made)
                freeText->beginEditingAddedTextBox(*made);
        });
        return;
    }
    if (annotations::FreeTextBoxItem *box = m_freeText.editingBox()) {
        const QTextCursor cursor = box->textCursor();
        const int location = cursor.selectionStart();
        textstyles::FreeTextBoxSession *session = m_freeText.session();
        const text::TextAttributes typing = session ? session->typingAttributes() : text::TextAttributes{};
        const AppliedFont applied = applyFontToText(box->attributedText(), location, cursor.selectionEnd() - location,
                                                    true, font, *style, typing);
        if (box->annot) {
            box->annot->setFontName(style->mFontName);
            box->annot->setFontSize(float(style->mFontSize));
        }
        if (applied.textChanged)
            box->replaceTextAsChange(applied.text, true);
        if (session)
            session->setTypingAttributes(applied.typing);
        // The box keeps its typing while the toolbar that chose the font takes its turn.
        box->resignHold.hold();
        return;
    }
    if (mode == CASENAME::TEXTEDITING) {
        if (!m_paragraphView || !m_paragraphView())
            return;
        if (!m_afterTyping) {
            applyToParagraph(*style, font);
            return;
        }
        // The paragraph is read again once the typing is saved: its selection then is the one restyled.
        m_afterTyping([this, style, font] {
            if (m_mode && m_mode() == CASENAME::TEXTEDITING)
                applyToParagraph(*style, font);
        });
        return;
    }
    if (mode != CASENAME::ANNOTATIONSELECTED && mode != CASENAME::ANNOTATIONSELECTEDBYSELECTOR)
        return;
    const QList<overlay::IndexedRecord> selected = m_overlay.selectedRecords();
    if (selected.isEmpty() || selected.first().isGroup || selected.first().kind != annotations::AnnotationKind::FreeText)
        return;
    // The first selected object, a text box shown without typing: its whole text, as one step.
    const auto restyle = std::shared_ptr<textboxes::FontBase>(style);
    m_overlay.editor().edit<persistence::Annotation>(
        {selected.first().objectID}, [restyle, font](persistence::Annotation &box, store::ManagedObjectContext &) {
            const text::AttributedString text = annotations::attributedText(box);
            const AppliedFont applied = applyFontToText(text, 0, 0, true, font, *restyle, {});
            if (applied.textChanged)
                box.setContents(annotations::archivedAttributedText(applied.text));
            box.setFontName(restyle->mFontName);
            box.setFontSize(float(restyle->mFontSize));
        });
}

void ToolbarFontTarget::applyToParagraph(const textboxes::FontBase &style, const text::Font &font)
{
    textnotes::ParagraphTextView *paragraph = m_paragraphView ? m_paragraphView() : nullptr;
    if (!paragraph)
        return;
    const auto [location, length] = paragraph->selectedRange();
    const AppliedFont applied =
        applyFontToText(paragraph->attributedText(), location, length, false, font, style, paragraph->typingAttributes());
    if (applied.textChanged)
        paragraph->setAttributedText(applied.text);
    paragraph->setTypingAttributes(applied.typing);
    paragraph->typingAttributesDidChange();
}

}  // namespace editor
