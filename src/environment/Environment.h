#pragma once

#include "platform/foundation/Subscription.h"
#include "platform/pdf/DefaultPageSize.h"

#include <QString>

#include <atomic>

namespace foundation {
class UserDefaults;
}

namespace app {

class SyncPreferenceHandler;

// Which layouts the interface uses; desktop unless a tablet or phone layout is chosen.
enum class DeviceIdiom { Desktop, Tablet, Phone };

// The process-wide settings object: built-in switches of the editor, the default page geometry of
// new notebooks, two settings kept in the user defaults, and the reaction to a change of the
// "icloud_sync_preference" default.
class Environment {
public:
    static Environment &sharedEnvironment();

    // Tests and tools may build their own instance over other defaults; the application uses only
    // sharedEnvironment(), which reads foundation::UserDefaults::standard().
    explicit Environment(foundation::UserDefaults &defaults);
    ~Environment();
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    static constexpr double PAGEWIDTH = pdf::kDefaultPageWidth;
    static constexpr double PAGEHEIGHT = pdf::kDefaultPageHeight;
    static constexpr double LMARGIN = 40;
    static constexpr double RMARGIN = 104;
    static constexpr double TMARGIN = 40;
    static constexpr double BMARGIN = 40;

    // Written on the main thread; the first two are also read from the queues of saves.
    std::atomic<bool> undoEnabled{true};
    std::atomic<bool> DrawingSaveSyncAfter2Seconds{true};
    bool isDarkMode = false;
    DeviceIdiom deviceIdiom = DeviceIdiom::Desktop;

    // "showThumb": false when missing.
    bool showThumb() const;
    void setShowThumb(bool show);
    // The same setting in other defaults (a window's own, in tests).
    static bool showThumbIn(const foundation::UserDefaults &defaults);
    static void setShowThumbIn(foundation::UserDefaults &defaults, bool show);

    // "icloud_sync_preference": the stored Bool, or true when the key is missing or holds anything else.
    bool isICloudSyncEnabled() const;

    // The sync manager that reacts to changes of "icloud_sync_preference". Not owned; may be null.
    void setSyncPreferenceHandler(SyncPreferenceHandler *handler);
    SyncPreferenceHandler *syncPreferenceHandler() const;

    // Called once at launch; from then on every change of "icloud_sync_preference" calls the
    // handler's applySyncPreference(). The observation ends when this object is destroyed.
    void startObservingSyncPreference();
    bool isObservingSyncPreference() const;

private:
    foundation::UserDefaults &m_defaults;
    std::atomic<SyncPreferenceHandler *> m_syncHandler{nullptr};
    foundation::Subscription m_syncPreferenceObservation;
};

// Edition flags: the bundle identifier (the empty string when there is none), lower-cased, holds the
// word. The identifier is read again on every call.
bool bundleIdentifierContains(const QString &word);
bool isNoteEdition();
bool isMacEdition();

}  // namespace app
