#pragma once

#include "media/viewer/ViewerController.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;

namespace store {
class ManagedObjectContext;
}

namespace media {

class Photo;

// The photo pane: every picture placed on a page anywhere in the library as a grid of thumbnails, with
// the number found. Activating a thumbnail opens the full-screen viewer on it; the viewer's "Show in
// Note" opens the note that holds the picture, and its options offer a slideshow.
class PhotosController : public QWidget, private ViewerControllerDataSource, private ViewerControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kCellSize = 70;
    static constexpr int kSideInset = 22;

    // `context`: a main-queue context the pane reads from. `openNote` gets the note of a picture.
    PhotosController(std::shared_ptr<store::ManagedObjectContext> context,
                     std::function<void(const store::ObjectID &note)> openNote, QWidget *parent = nullptr);
    ~PhotosController() override;

    // Reads the pictures again (the pane does when it is shown).
    void reloadPhotos();
    const QList<std::shared_ptr<Photo>> &photos() const { return m_photos; }
    QListWidget *grid() const { return m_grid; }
    QLabel *foundLabel() const { return m_found; }

    // Opens the viewer on a row (a slideshow when asked); the viewer shows full screen unless `windowed`.
    ViewerController *openViewer(int row, bool slideshow = false);
    ViewerController *viewerController() const { return m_viewer; }
    // Shows viewers in a normal window of the pane's size (tests) instead of full screen.
    void setViewerWindowed(bool windowed) { m_viewerWindowed = windowed; }
    // Sound for videos in the viewer.
    void setAudioEnabled(bool enabled) { m_audioEnabled = enabled; }
    // The last message of an item that failed to show.
    QString lastFailure() const { return m_lastFailure; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    int itemCount() const override;
    std::shared_ptr<Viewable> viewableAt(const GridIndex &index) override;
    QString itemIdentifierAt(const GridIndex &index) const override;
    void viewerDidFailDisplaying(const GridIndex &index, const QString &message) override;

    std::shared_ptr<store::ManagedObjectContext> m_context;
    std::function<void(const store::ObjectID &)> m_openNote;
    QList<std::shared_ptr<Photo>> m_photos;
    QListWidget *m_grid = nullptr;
    QLabel *m_found = nullptr;
    QPointer<ViewerController> m_viewer;
    bool m_viewerWindowed = false;
    bool m_audioEnabled = false;
    QString m_lastFailure;
};

}  // namespace media
