#pragma once

#include <QListWidget>
#include <QStringList>
#include <QTimer>

namespace toolbars {

// The image tool's strip of the newest pictures of the user's pictures folder. Reloaded each time the
// image tool is chosen; thumbnails are decoded one per event-loop turn so the window never waits for a
// folder of large photos. A folder that cannot be read is logged and leaves the strip empty.
class PhotoStrip final : public QListWidget {
    Q_OBJECT
public:
    explicit PhotoStrip(QWidget *parent = nullptr);

    // The folder standing for the photo library (the pictures folder unless a test sets another).
    void setFolder(const QString &folder) { m_folder = folder; }
    void reload();
    QStringList paths() const { return m_paths; }

signals:
    void pictureChosen(const QString &path);

private:
    void decodeNext();

    QString m_folder;
    QStringList m_paths;
    int m_nextThumbnail = 0;
    QTimer m_thumbnails;
};

}  // namespace toolbars
