#pragma once

#include "ui/components/textviews/ReadMoreTrimming.h"

#include <QTextBrowser>

#include <functional>
#include <optional>

namespace components {

// A read-only, non-scrolling text view that cuts its text to maximumNumberOfLines lines ending in a
// tappable read-more suffix; a tap on it shows the whole text, followed by the read-less suffix when one
// is set, and a tap on that cuts it again. Taps on "#word" report the word; the owner hears when the
// view's height changes. Presses on plain glyphs pass through to the widget behind; links open in the
// system browser (web and mail addresses only).
//
// Owners that reuse the view give it new text, call setNeedsUpdateTrim() and layoutIfNeeded().
class ReadMoreTextView : public QTextBrowser {
    Q_OBJECT
    Q_PROPERTY(int maximumNumberOfLines READ maximumNumberOfLines WRITE setMaximumNumberOfLines)
    Q_PROPERTY(QString readMoreText READ readMoreString WRITE setReadMoreString)
    Q_PROPERTY(QString readLessText READ readLessString WRITE setReadLessString)
    Q_PROPERTY(bool shouldTrim READ shouldTrim WRITE setShouldTrim)
public:
    using TagClickedCallback = std::function<void(const QString &tag)>;
    using SizeChangeCallback = std::function<void(ReadMoreTextView &view)>;

    explicit ReadMoreTextView(QWidget *parent = nullptr);
    ~ReadMoreTextView() override;

    const TagClickedCallback &tagClickedCallback() const { return m_tagClicked; }
    void setTagClickedCallback(TagClickedCallback callback) { m_tagClicked = std::move(callback); }
    const SizeChangeCallback &onSizeChange() const { return m_onSizeChange; }
    void setOnSizeChange(SizeChangeCallback callback);

    int maximumNumberOfLines() const { return m_trimming.maximumNumberOfLines(); }
    void setMaximumNumberOfLines(int lines) { m_trimming.setMaximumNumberOfLines(lines); }
    std::optional<QString> readMoreText() const { return m_trimming.readMoreText(); }
    void setReadMoreText(const std::optional<QString> &text) { m_trimming.setReadMoreText(text); }
    const std::optional<text::AttributedString> &attributedReadMoreText() const
    {
        return m_trimming.attributedReadMoreText();
    }
    void setAttributedReadMoreText(const std::optional<text::AttributedString> &text)
    {
        m_trimming.setAttributedReadMoreText(text);
    }
    std::optional<QString> readLessText() const { return m_trimming.readLessText(); }
    void setReadLessText(const std::optional<QString> &text) { m_trimming.setReadLessText(text); }
    const std::optional<text::AttributedString> &attributedReadLessText() const
    {
        return m_trimming.attributedReadLessText();
    }
    void setAttributedReadLessText(const std::optional<text::AttributedString> &text)
    {
        m_trimming.setAttributedReadLessText(text);
    }
    bool shouldTrim() const { return m_trimming.shouldTrim(); }
    void setShouldTrim(bool trim) { m_trimming.setShouldTrim(trim); }
    QMarginsF readMoreTextPadding() const { return m_trimming.readMoreTextPadding(); }
    void setReadMoreTextPadding(const QMarginsF &padding) { m_trimming.setReadMoreTextPadding(padding); }
    QMarginsF readLessTextPadding() const { return m_trimming.readLessTextPadding(); }
    void setReadLessTextPadding(const QMarginsF &padding) { m_trimming.setReadLessTextPadding(padding); }
    int originalTextLength() const { return m_trimming.originalTextLength(); }
    void setNeedsUpdateTrim() { m_trimming.setNeedsUpdateTrim(); }

    // The owner's text; a plain string gets the view's font and text colour.
    void setText(const QString &text);
    void setAttributedText(const text::AttributedString &text);
    // What the view holds now, suffix included.
    const text::AttributedString &attributedText() const { return m_trimming.displayedText(); }
    // Text colour for plain strings; none gives the "mywhitelabel" colour.
    void setTextColor(const std::optional<QColor> &color) { m_trimming.setTextColor(color); }

    const ReadMoreTrimming &trimming() const { return m_trimming; }

    void setNeedsLayout();
    // Runs a requested layout pass now.
    void layoutIfNeeded();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Press { Base, Taken, PassThrough };
    Press classifyPress(QPointF point) const;
    void tapEnded(QPointF point);
    void showDisplayedText();
    void openLink(const QUrl &url);
    QString readMoreString() const { return readMoreText().value_or(QString()); }
    void setReadMoreString(const QString &text) { setReadMoreText(text); }
    QString readLessString() const { return readLessText().value_or(QString()); }
    void setReadLessString(const QString &text) { setReadLessText(text); }

    ReadMoreTrimming m_trimming;
    TagClickedCallback m_tagClicked;
    SizeChangeCallback m_onSizeChange = [](ReadMoreTextView &) {};
    text::AttributedString m_shown;
    bool m_layoutRequested = false;
    bool m_layoutScheduled = false;
    bool m_pressTaken = false;
};

}  // namespace components
