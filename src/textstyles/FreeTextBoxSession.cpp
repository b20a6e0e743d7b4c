/*
 * Links one text box to a list of presets and to a font editor in a popover. refreshHighlight
 * compares the box's text with the presets, and both preset clicks and editor changes write to the
 * box through replaceTextAsChange. The typing attributes, read from and written to the box's
 * cursor, decide the highlight when the box is empty. m_boxAlive guards the raw m_box, so methods
 * check it before they touch the box.
 */
#include "textstyles/FreeTextBoxSession.h"

#include "annotations/layers/FreeTextBoxItem.h"
#include "platform/ui/Popover.h"
#include "textboxes/FontBase.h"
#include "textstyles/FontCatalogue.h"
#include "textstyles/FontEditViewController.h"
#include "textstyles/FreeTextPresets.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace textstyles {

// m_boxAlive and m_box are set from the same pointer, but only the QPointer turns null when the
// box is destroyed; after that m_box must not be dereferenced.
FreeTextBoxSession::FreeTextBoxSession(const FontCatalogue &catalogue, annotations::FreeTextBoxItem *box,
                                       QList<std::shared_ptr<textboxes::FontBase>> presets, QObject *parent)
    : QObject(parent), m_catalogue(catalogue), m_boxAlive(box), m_box(box), m_fonts(std::move(presets))
{
    refreshHighlight();
}

FreeTextBoxSession::~FreeTextBoxSession()
{
    // The editor's state was given this session as its host and its callbacks capture this, so the
    // popover is dismissed first.
    dismissFontEditor();
}

void FreeTextBoxSession::setFonts(QList<std::shared_ptr<textboxes::FontBase>> presets)
{
    m_fonts = std::move(presets);
    refreshHighlight();
}

void FreeTextBoxSession::refreshHighlight()
{
    if (m_fonts.isEmpty() || !m_boxAlive)
        return;
    // highlightedPreset appends to the list, so the old matches are cleared first.
    m_highlighted.clear();
    m_selectedFontIdx =
        highlightedPreset(m_catalogue, m_fonts, shownTextStyle(m_box->attributedText(), typingAttributes()), &m_highlighted);
    emit highlightChanged();
}

void FreeTextBoxSession::fontItemClicked(int index)
{
    if (index < 0 || index >= m_fonts.size() || index == m_selectedFontIdx || !m_boxAlive || !m_fonts[index])
        return;
    const textboxes::FontBase &preset = *m_fonts[index];
    const text::Font font = presetFont(m_catalogue, preset);
    // Read before the text is replaced, so the caret's underline and strikethrough carry over; a
    // preset click changes only font and colour.
    text::TextAttributes typing = typingAttributes();
    typing.font = font;
    typing.foregroundColor = preset.mFontColor;
    const text::AttributedString restyled = applyPresetToText(m_box->attributedText(), font, preset.mFontColor);
    m_box->replaceTextAsChange(restyled, true);
    setTypingAttributes(typing);
    refreshHighlight();
}

FontEditViewController *FreeTextBoxSession::presentFontEditor(QWidget *anchor, const QRect &rect)
{
    dismissFontEditor();
    if (!m_boxAlive || !anchor)
        return nullptr;
    auto state = std::make_unique<FontEditState>(m_catalogue, this, m_box->attributedText(), false, true);
    FontEditState *raw = state.get();
    raw->changedCallback = [this](const text::AttributedString &changed) {
        if (m_boxAlive)
            m_box->replaceTextAsChange(changed, false);
    };
    raw->doneCallback = [this](const text::AttributedString &) { dismissFontEditor(); };
    auto *editor = new FontEditViewController(std::move(state));
    m_fontEditor = editor;
    m_popover = new ui::Popover(editor, anchor->window());
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    m_popover->setSourceView(anchor);
    m_popover->setSourceRect(rect);
    m_popover->setPreferredContentSize(QSize(400, 400));
    m_popover->present();
    return editor;
}

FontEditViewController *FreeTextBoxSession::fontEditor() const
{
    return m_fontEditor;
}

void FreeTextBoxSession::dismissFontEditor()
{
    if (m_popover) {
        m_popover->dismiss();
        // Deletion is deferred because the editor's done callback leads here, with code of the
        // editor possibly still on the stack.
        m_popover->deleteLater();
    }
    m_popover.clear();
    m_fontEditor.clear();
}

FontEditViewControllerDelegate::Range FreeTextBoxSession::fontEditSelection() const
{
    if (!m_boxAlive)
        return {};
    const QTextCursor cursor = m_box->textCursor();
    // Converts start and end to start and length: a selection from 3 to 8 gives {3, 5}, and a bare
    // caret gives length 0.
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

text::TextAttributes FreeTextBoxSession::typingAttributes() const
{
    text::TextAttributes attributes;
    if (!m_boxAlive)
        return attributes;
    const QTextCharFormat format = m_box->textCursor().charFormat();
    // Properties set in the caret's format win, and the rest come from the document's default
    // font.
    QFont font = format.font().resolve(m_box->document()->defaultFont());
    if (!format.hasProperty(QTextFormat::FontFamilies) && !format.hasProperty(QTextFormat::FontPointSize))
        font = m_box->document()->defaultFont();
    attributes.font = text::Font::fromQFont(font);
    // A format without a foreground brush would report black, so the box's default colour is used
    // instead.
    attributes.foregroundColor = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                                  : m_box->defaultTextColor();
    attributes.underline = format.fontUnderline();
    attributes.strikethrough = format.fontStrikeOut();
    return attributes;
}

void FreeTextBoxSession::setTypingAttributes(const text::TextAttributes &attributes)
{
    if (!m_boxAlive)
        return;
    QTextCursor cursor = m_box->textCursor();
    // With a selection the cursor's format would restyle the selected text: the next typing takes the
    // style of the text it replaces instead.
    const bool caretOnly = !cursor.hasSelection();
    QTextCharFormat format = cursor.charFormat();
    if (attributes.font) {
        const QFont font = attributes.font->toQFont();
        format.setFontFamilies({font.family()});
        format.setFontPointSize(font.pointSizeF());
        format.setFontWeight(font.weight());
        format.setFontItalic(font.italic());
    }
    if (attributes.foregroundColor)
        format.setForeground(*attributes.foregroundColor);
    // Unlike font and colour, these two are not optional, so they are written into the format on
    // each call.
    format.setFontUnderline(attributes.underline);
    format.setFontStrikeOut(attributes.strikethrough);
    if (caretOnly) {
        // cursor is a local object; the box takes over the new format only when setTextCursor
        // hands it back.
        cursor.setCharFormat(format);
        m_box->setTextCursor(cursor);
    }
    // An empty box types in its default font and colour.
    if (m_box->textLength() == 0)
        m_box->setTypingAttributes(attributes.font ? std::optional<QFont>(attributes.font->toQFont()) : std::nullopt,
                                   attributes.foregroundColor.value_or(m_box->defaultTextColor()));
}

}  // namespace textstyles
