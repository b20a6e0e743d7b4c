#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace media {

// The kind of an item of the full-screen viewer.
enum class ViewableType { image, video };

// "image" and "video", exactly (case-sensitive); nothing for any other text.
std::optional<ViewableType> viewableTypeFromRaw(const QString &raw);
QString rawValue(ViewableType type);

// An item the viewer shows: a picture, or a video with its still as placeholder.
class Viewable {
public:
    using ImageCompletion = std::function<void(const QImage &image, const QString &error)>;

    virtual ~Viewable() = default;
    virtual ViewableType type() const = 0;
    // The identifier of the item's source object (the record name of an image annotation).
    virtual std::optional<QString> assetID() const = 0;
    // Where the item's content is: a local file path or an address.
    virtual std::optional<QString> url() const = 0;
    virtual QImage placeholder() const = 0;
    // Delivers the item's picture; an empty error means success.
    virtual void loadImage(const ImageCompletion &completion) = 0;
};

// The item the photo pane hands out, shared by the pane's list, its grid cells and the viewer's pages:
// a change of placeholder is seen by every holder.
class Photo : public Viewable {
public:
    // Gives the full picture; a null image when it cannot be had.
    using PictureLoader = std::function<QImage()>;

    explicit Photo(QString id) : m_id(std::move(id)) {}

    ViewableType type() const override { return m_type; }
    void setType(ViewableType type) { m_type = type; }
    std::optional<QString> assetID() const override { return m_assetID; }
    void setAssetID(std::optional<QString> assetID) { m_assetID = std::move(assetID); }
    std::optional<QString> url() const override { return m_url; }
    void setUrl(std::optional<QString> url) { m_url = std::move(url); }
    QImage placeholder() const override { return m_placeholder; }
    void setPlaceholder(const QImage &image) { m_placeholder = image; }
    const QString &id() const { return m_id; }

    // The full picture, read when a page asks for it (thumbnails stand in until then).
    void setPictureLoader(PictureLoader loader) { m_loader = std::move(loader); }
    // Synchronously, before it returns: the loader's picture when one is set and gives one, else the
    // current placeholder; never an error.
    void loadImage(const ImageCompletion &completion) override;

private:
    QImage m_placeholder;
    ViewableType m_type = ViewableType::image;
    QString m_id;
    std::optional<QString> m_url;
    std::optional<QString> m_assetID;
    PictureLoader m_loader;
};

}  // namespace media
