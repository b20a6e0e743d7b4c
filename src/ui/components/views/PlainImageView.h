#pragma once

#include <QImage>
#include <QWidget>

namespace components {

// An image view: shows its image (or, while highlighted, its highlighted image) stretched to its
// bounds, or fitted or filled keeping the image's proportions.
class PlainImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill };

    explicit PlainImageView(QWidget *parent = nullptr);
    explicit PlainImageView(const QImage &image, QWidget *parent = nullptr);
    PlainImageView(const QImage &image, const QImage &highlightedImage, QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QImage highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const QImage &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // The image shown now, or a null image.
    QImage shownImage() const;
    // Where the shown image lands in the bounds.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QImage m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
};

}  // namespace components
