#pragma once

#include "platform/foundation/WeakDelegate.h"

#include <QColor>
#include <QLabel>
#include <QMarginsF>
#include <QRectF>

class QFont;

namespace components {

// Answers, at every redraw, whether a padding label shows its placeholder instead of its text.
class PaddingLabelDelegate {
public:
    virtual ~PaddingLabelDelegate() = default;
    virtual bool shouldShowPlaceholder() = 0;
};

// Where a label's text goes inside `bounds`: the text's own size, at most the bounds, at their origin.
// `numberOfLines` 0 means as many lines as needed; an empty text takes no room.
QRectF labelTextRect(const QString &text, const QFont &font, const QRectF &bounds, int numberOfLines);
QRectF insetRect(const QRectF &rect, const QMarginsF &insets);
QRectF outsetRect(const QRectF &rect, const QMarginsF &insets);
// The text rectangle of a padding label: measured inside the insets, then grown by them again.
QRectF paddedTextRect(const QString &text, const QFont &font, const QRectF &bounds, int numberOfLines,
                      const QMarginsF &insets);
// Where a padding label draws inside `rect`. With unlimited lines only the height the text needs
// (`fittedHeight`, insets included) is used, so the text starts at the top instead of being centred.
QRectF paddedDrawingRect(const QRectF &rect, int numberOfLines, double fittedHeight, const QMarginsF &insets);

// A label whose text is laid out and drawn inside edge insets, drawn from the top when its line count is
// unlimited, and replaced by a placeholder in the placeholder colour when its delegate asks for it.
class PaddingLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(qreal paddingTop READ paddingTop WRITE setPaddingTop)
    Q_PROPERTY(qreal paddingLeft READ paddingLeft WRITE setPaddingLeft)
    Q_PROPERTY(qreal paddingBottom READ paddingBottom WRITE setPaddingBottom)
    Q_PROPERTY(qreal paddingRight READ paddingRight WRITE setPaddingRight)
public:
    explicit PaddingLabel(QWidget *parent = nullptr);

    QString placeHolder;
    // Kept with the label; drawing asks the delegate instead.
    bool showPlacholder = false;

    // Not owned; when the delegate is a QObject, the label forgets it once it is destroyed.
    PaddingLabelDelegate *delegate() const;
    void setDelegate(PaddingLabelDelegate *delegate);

    QMarginsF textEdgeInsets() const { return m_insets; }
    void setTextEdgeInsets(const QMarginsF &insets);
    qreal paddingTop() const { return m_insets.top(); }
    void setPaddingTop(qreal value);
    qreal paddingLeft() const { return m_insets.left(); }
    void setPaddingLeft(qreal value);
    qreal paddingBottom() const { return m_insets.bottom(); }
    void setPaddingBottom(qreal value);
    qreal paddingRight() const { return m_insets.right(); }
    void setPaddingRight(qreal value);

    // 1 (the default) keeps the text on one line; 0 allows any number of lines.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    QColor textColor() const;
    void setTextColor(const QColor &color);

    virtual QRectF textRectForBounds(const QRectF &bounds, int numberOfLines) const;
    QSizeF sizeThatFits(const QSizeF &size) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What the last paint drew, and in which colour.
    QString drawnText() const { return m_drawnText; }
    QColor drawnColor() const { return m_drawnColor; }

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void drawTextInRect(QPainter &painter, const QRectF &rect);

private:
    void insetsChanged();

    foundation::WeakDelegate<PaddingLabelDelegate> m_delegate;
    QMarginsF m_insets;
    int m_numberOfLines = 1;
    QString m_drawnText;
    QColor m_drawnColor;
};

}  // namespace components
