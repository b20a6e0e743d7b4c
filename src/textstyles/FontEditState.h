#pragma once

#include "platform/text/AttributedString.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace textstyles {

class FontCatalogue;

// The text the font editor works for: a free-text box or a PDF text editor. Its typing attributes are
// what new text takes where nothing is selected.
class FontEditTextView {
public:
    virtual ~FontEditTextView() = default;
    virtual text::TextAttributes typingAttributes() const = 0;
    virtual void setTypingAttributes(const text::TextAttributes &attributes) = 0;
};

// The host's side of the font editor.
class FontEditViewControllerDelegate {
public:
    struct Range {
        int location = 0;
        int length = 0;
    };
    virtual ~FontEditViewControllerDelegate() = default;
    virtual Range fontEditSelection() const = 0;
    virtual FontEditTextView *fontEditTextView() = 0;
};

// What the font editor decides, without a window: it works on its own copy of the host's text, reads
// the style to show from it (or from the typing attributes), and after every control change writes the
// style into the selection (the whole text when nothing is selected) and hands the new text back.
// Sizes step by 1 point between 4 and 101; the line height, when one is set, follows them.
class FontEditState {
public:
    using TextCallback = std::function<void(const text::AttributedString &)>;

    // The fixed colours of the colour row, after the "more colours" cell.
    static QList<QColor> fixedColors();
    // The family shown for a text whose family the catalogue does not list.
    static QString fallbackFamily();
    // Within 0.01 in each of red, green, blue and alpha.
    static bool isSimilarColor(const QColor &a, const QColor &b);

    FontEditState(const FontCatalogue &catalogue, FontEditViewControllerDelegate *delegate,
                  const text::AttributedString &originAttributedString, bool isEditingPDF, bool isPopover);

    TextCallback changedCallback;
    TextCallback doneCallback;

    // The view loaded: the fixed colours, the working copy, the attributes read.
    void load();
    // From the whole original text when `wholeText` or the host has a selection, else from the typing
    // attributes.
    void readAttributes(bool wholeText);
    void applyAttributes();

    void selectFamily(const QString &family);
    // A face row chosen by the user (the view positions its columns without reporting).
    void selectFace(const QString &faceName);
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleStrikethrough();
    void decreaseFontSize();
    void increaseFontSize();
    void cycleAlignment();
    // A tap on the colour row: item 0 asks for the colour picker (returns true), item n chooses
    // colors()[n - 1].
    bool tapColorItem(int item);
    void colorPicked(const QColor &color);
    void resetToDefault();
    void done();

    const text::AttributedString &originAttributedString() const { return m_origin; }
    const text::AttributedString &attributedString() const { return m_attributedString; }
    bool isEditingPDF() const { return m_isEditingPDF; }
    bool isPopover() const { return m_isPopover; }
    const QString &selectedFontName() const { return m_selectedFontName; }
    const FontCatalogue &catalogue() const { return m_catalogue; }
    const QString &selectedFamilyName() const { return m_selectedFamilyName; }
    double selectedFontSize() const { return m_selectedFontSize; }
    bool isBold() const { return m_isBold; }
    bool isItalic() const { return m_isItalic; }
    bool isUnderline() const { return m_isUnderline; }
    bool isStrikethrough() const { return m_isStrikethrough; }
    text::TextAlignment selectedAlignment() const { return m_selectedAlignment; }
    const QColor &selectedColor() const { return m_selectedColor; }
    double selectedLineHeight() const { return m_selectedLineHeight; }
    const QList<QColor> &colors() const { return m_colors; }
    // The colour row item shown selected (1 + index into colors()); -1 when none.
    int selectedColorItem() const;
    // The symbol the alignment button shows.
    QString alignmentSymbolName() const;
    // Rows of the two picker columns (-1 when not listed).
    int familyRow() const;
    int faceRow() const;
    QStringList faceNames() const;

private:
    void readFrom(const text::TextAttributes &attributes);
    void traitsFromFace();
    void toggleTrait(bool bold);
    text::Font currentFont() const;

    const FontCatalogue &m_catalogue;
    FontEditViewControllerDelegate *m_delegate;
    text::AttributedString m_origin;
    text::AttributedString m_attributedString;
    bool m_isEditingPDF;
    bool m_isPopover;
    QString m_selectedFontName;
    QString m_selectedFamilyName;
    double m_selectedFontSize = 0;
    bool m_isBold = false;
    bool m_isItalic = false;
    bool m_isUnderline = false;
    bool m_isStrikethrough = false;
    text::TextAlignment m_selectedAlignment = text::TextAlignment::Left;
    QColor m_selectedColor = Qt::black;
    double m_selectedLineHeight = 0;
    QList<QColor> m_colors;
};

}  // namespace textstyles
