#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace pdfcontent {

// The bar that comes with an open paragraph while its words are typed in, attached to the paragraph's
// editor as a keyboard's accessory bar is to the keyboard: "Edit Font " on the left switches between
// typing and the font editor shown in the keyboard's place (the button then reads "Keyboard"), "Done"
// on the right ends the edit. Its buttons never take the focus from the words.
class ParagraphAccessoryBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static inline const QString kEditFontTitle = QStringLiteral("Edit Font ");
    static inline const QString kKeyboardTitle = QStringLiteral("Keyboard");

    explicit ParagraphAccessoryBar(QWidget *parent = nullptr);

    QToolButton *fontItem() const { return m_fontItem; }
    QToolButton *doneItem() const { return m_doneItem; }
    // The font editor shows in the keyboard's place: the left button offers the keyboard back.
    void setFontEditorShown(bool shown);
    bool fontEditorShown() const { return m_fontEditorShown; }

    std::function<void()> fontClicked;
    std::function<void()> doneClicked;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_fontItem = nullptr;
    QToolButton *m_doneItem = nullptr;
    bool m_fontEditorShown = false;
};

}  // namespace pdfcontent
