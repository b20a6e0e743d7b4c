/*
 * Reads and writes a few settings straight through to the user defaults, keeping no copy, so a
 * getter sees the value stored at that moment. A change of the sync preference travels from the
 * defaults through one subscription to whichever handler is set at that time. The edition checks
 * search the bundle identifier held by the application object.
 */
#include "environment/Environment.h"

#include "environment/Flavour.h"
#include "environment/SyncPreferenceHandler.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

namespace {
const QString kShowThumbKey = QStringLiteral("showThumb");
const QString kICloudSyncPreferenceKey = QStringLiteral("icloud_sync_preference");
}  // namespace

Environment &Environment::sharedEnvironment()
{
    // The standard defaults are complete before this instance is, so they outlive it at exit.
    static Environment environment(foundation::UserDefaults::standard());
    return environment;
}

Environment::Environment(foundation::UserDefaults &defaults) : m_defaults(defaults)
{
}

Environment::~Environment() = default;

bool Environment::showThumb() const
{
    return showThumbIn(m_defaults);
}

void Environment::setShowThumb(bool show)
{
    setShowThumbIn(m_defaults, show);
}

bool Environment::showThumbIn(const foundation::UserDefaults &defaults)
{
    return defaults.boolIfPresent(kShowThumbKey).value_or(false);
}

void Environment::setShowThumbIn(foundation::UserDefaults &defaults, bool show)
{
    defaults.setBool(kShowThumbKey, show);
}

bool Environment::isICloudSyncEnabled() const
{
    // Synchronisation counts as on until a Bool false is stored, the opposite fallback to
    // showThumb.
    return m_defaults.boolIfPresent(kICloudSyncPreferenceKey).value_or(true);
}

void Environment::setSyncPreferenceHandler(SyncPreferenceHandler *handler)
{
    m_syncHandler.store(handler);
}

SyncPreferenceHandler *Environment::syncPreferenceHandler() const
{
    return m_syncHandler.load();
}

void Environment::startObservingSyncPreference()
{
    // A repeated call keeps the existing subscription, so one change does not notify the handler
    // twice.
    if (m_syncPreferenceObservation.isActive())
        return;
    // The value is not examined: the handler reads isICloudSyncEnabled() itself.
    m_syncPreferenceObservation = m_defaults.addObserver(kICloudSyncPreferenceKey, [this](const QVariant &) {
        // The handler is loaded at each change, not captured, so it may be set, replaced or
        // cleared after observing began. With none set the change passes without effect.
        if (auto *handler = m_syncHandler.load())
            handler->applySyncPreference();
    });
}

bool Environment::isObservingSyncPreference() const
{
    return m_syncPreferenceObservation.isActive();
}

bool bundleIdentifierContains(const QString &word)
{
    // Only the identifier is lower-cased, so the word must be given in lower case: "note" is found
    // in "app.Notes", "Note" never is.
    return currentBundleIdentifier().toLower().contains(word);
}

bool isNoteEdition()
{
    return bundleIdentifierContains(QStringLiteral("note"));
}

bool isMacEdition()
{
    return bundleIdentifierContains(QStringLiteral("mac"));
}

}  // namespace app
