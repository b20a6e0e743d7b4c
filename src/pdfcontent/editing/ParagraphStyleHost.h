#pragma once

#include "pdfcontent/engine/PageTextEdit.h"
#include "platform/text/AttributedString.h"
#include "textstyles/FontEditState.h"

#include <QFont>

namespace pdfcontent {

// The look of an open paragraph as the font editor sees it, and what the page can take of it. The page
// draws a paragraph in one font and one colour with one alignment, so the font editor always styles the
// whole paragraph (it is told nothing is selected); a restyled text gives the paragraph's new look from
// its first run.
class ParagraphStyleHost final : public textstyles::FontEditViewControllerDelegate, public textstyles::FontEditTextView {
public:
    // The paragraph's look as it opened: its font, colour and alignment. familyListed: the font editor
    // lists the font's family (a page's own embedded program is not listed).
    ParagraphStyleHost(const QFont &font, const QColor &color, Qt::Alignment alignment, bool familyListed);

    // The paragraph's words in its present look, for the font editor to start from; the paragraph
    // style carries the line height the words are shown with.
    text::AttributedString styledText(const QString &words, double lineHeight) const;
    // Takes the look of a text the font editor restyled.
    void restyle(const text::AttributedString &restyled);

    // The look the page draws, and its alignment.
    ParagraphRestyle drawnLook() const;
    Qt::Alignment alignment() const;
    // The line height the font editor asked for (0: none).
    double lineHeight() const;

    // textstyles::FontEditViewControllerDelegate
    Range fontEditSelection() const override { return {}; }
    textstyles::FontEditTextView *fontEditTextView() override { return this; }
    // textstyles::FontEditTextView
    text::TextAttributes typingAttributes() const override { return m_attributes; }
    void setTypingAttributes(const text::TextAttributes &attributes) override;

private:
    text::TextAttributes m_attributes;
    QString m_pageFamily;  // the page's own font, which the font editor shows as its fallback
    bool m_familyListed;
};

}  // namespace pdfcontent
