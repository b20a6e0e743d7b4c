#pragma once

#include "app/MainWindowInterface.h"

#include <QByteArray>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace foundation {
class UserDefaults;
}
namespace persistence {
class PersistenceManager;
}

namespace app {

class SyncManagerInterface;

// A handed-over activity that reopens a document: title "PageDetailView", "recordname" and "index".
struct UserActivity {
    QString title;
    QVariantMap userInfo;
};

// The settings keys of a window.
inline constexpr const char *kWindowWidthKey = "windowwidth";
inline constexpr const char *kWindowHeightKey = "windowheight";
inline constexpr const char *kWelcomeShownKey = "newwelcomeshown1";
inline constexpr const char *kDocumentActivityTitle = "PageDetailView";

// The logic of one window, kept apart from its widgets: its size, the welcome screen, the document a
// handed-over activity reopens, handed-over files, the layout by width, and what happens when it
// becomes active. All on the main thread.
class WindowScene {
public:
    WindowScene(MainWindowInterface &window, foundation::UserDefaults &defaults,
                persistence::PersistenceManager *manager, SyncManagerInterface *sync = nullptr);

    // The size a new window opens at: the saved size, or, when either side is missing or below 400,
    // 0.75 of the available width by 0.78 of that. Either way no larger than the available screen area
    // (the screen less panels and docks) leaves once the window manager's frame is added, so the whole
    // window, welcome button included, is on screen. An empty `availableScreen` (no screen) limits nothing.
    //
    // The size is saved in device-independent units: window pixels times `sizeScale`, the magnification
    // the user asked of the whole program (QT_SCALE_FACTOR; sizeScaleFromEnvironment), so a window
    // saved at twice the scale opens as large on screen at the normal scale, and the other way round.
    static QSizeF initialSize(const foundation::UserDefaults &defaults, const QSizeF &availableScreen,
                              double sizeScale = 1);
    // The magnification of a QT_SCALE_FACTOR value: a positive finite number, else 1.
    static double sizeScaleFromEnvironment(const QByteArray &value);
    // The magnification windowResized saves sizes with (1 unless set).
    void setSizeScale(double sizeScale) { m_sizeScale = sizeScale > 0 ? sizeScale : 1; }
    // Room kept for the title bar and borders a window manager adds around the window's content.
    static constexpr QSizeF kWindowFrameAllowance{16, 48};
    // Narrow up to 600 points of width, wide beyond.
    static LayoutIdiom idiomForWidth(double width);

    // Remembers the document of a "PageDetailView" activity for installRoot. False (logged) for another
    // activity or one without its two keys; true also when no note has that record name (then nothing
    // is opened).
    bool restoreFromActivity(const UserActivity &activity);

    // The welcome screen while it has never been finished, else the main screen; then the remembered
    // document and the layout for `width`.
    void installRoot(double width);
    // The welcome screen is done: counts it and shows the main screen.
    void finishWelcome();

    // The window was resized (in window pixels): the size is saved for the next window, in
    // device-independent units, and the layout follows the width.
    void windowResized(const QSizeF &size);

    // Deletes notes that expired in the trash.
    void becameActive();

    // Reads each handed-over file and gives its bytes to the window; a file the library holds already
    // (by its path) opens its note unread, in place when the file was named at launch (the window has
    // shown nothing to slide over yet), sliding in when another start handed it over. The files are the
    // user's own: they are only read, never moved or deleted. Unreadable files are reported and skipped.
    // Returns the number of files handed on.
    int importOpenedFiles(const QStringList &paths, FileArrival arrival = FileArrival::HandedOver);

    // A share the user accepted: the sync manager accepts it, then syncs everything.
    void acceptShare(const QVariantMap &metadata);

    std::optional<QString> pendingDocument() const { return m_pendingRecordName; }

private:
    MainWindowInterface &m_window;
    foundation::UserDefaults &m_defaults;
    persistence::PersistenceManager *m_manager;
    SyncManagerInterface *m_sync;
    std::optional<QString> m_pendingRecordName;
    int m_pendingPage = -1;
    std::optional<LayoutIdiom> m_idiom;
    double m_sizeScale = 1;
};

}  // namespace app
