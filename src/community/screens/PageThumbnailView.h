#pragma once

#include <QImage>
#include <QWidget>

namespace community::screens {

// A note's first page in a row: the picture fitted into the view, centred, over a quiet background;
// a word instead when there is no picture.
class PageThumbnailView : public QWidget {
    Q_OBJECT
public:
    explicit PageThumbnailView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void setPlaceholderText(const QString &text);
    bool hasImage() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }
    // Where the picture is drawn, in the view's coordinates (empty without a picture).
    QRect imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QString m_placeholder;
};

}  // namespace community::screens
