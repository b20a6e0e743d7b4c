/*
 * Reads and writes app-wide preferences in the user defaults and passes changes of the sync
 * preference to a handler. Values are not cached here, so a getter sees what the defaults hold at
 * that moment. The handler and the observation are set up separately: startObservingSyncPreference
 * registers one observer, which looks up the current handler at each change. The free functions at
 * the end derive the edition from the bundle identifier.
 */
#include "app/environment/Environment.h"

#include "app/environment/Flavour.h"
#include "app/environment/SyncPreferenceHandler.h"
#include "platform/foundation/UserDefaults.h"

namespace {
const QString kShowThumbKey = QStringLiteral("showThumb");
const QString kICloudSyncPreferenceKey = QStringLiteral("icloud_sync_preference");
}  // namespace

// Ends the observation of the defaults when destroyed.
struct Environment::Observation {
    Observation(foundation::UserDefaults &defaults, foundation::UserDefaults::Token token)
        : defaults(defaults), token(token)
    {
    }
    ~Observation() { defaults.removeObserver(token); }
    // A copy would remove the same token a second time.
    Observation(const Observation &) = delete;
    Observation &operator=(const Observation &) = delete;

    foundation::UserDefaults &defaults;
    foundation::UserDefaults::Token token;
};

Environment &Environment::sharedEnvironment()
{
    // The standard defaults are complete before this instance is, so they outlive it at exit.
    static Environment environment(foundation::UserDefaults::standard());
    return environment;
}

Environment::Environment(foundation::UserDefaults &defaults) : m_defaults(defaults)
{
}

// Defined here, where Observation is a complete type, as destroying it requires. Its destruction
// removes the observer, whose callback captures this.
Environment::~Environment() = default;

bool Environment::showThumb() const
{
    // An absent key means false here, whereas the sync preference below counts as on until
    // something is stored.
    return m_defaults.boolIfPresent(kShowThumbKey).value_or(false);
}

void Environment::setShowThumb(bool show)
{
    m_defaults.setBool(kShowThumbKey, show);
}

bool Environment::isICloudSyncEnabled() const
{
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
    // A second call keeps the existing observer, so one change does not reach the handler twice.
    if (m_observation)
        return;
    // The value is not examined: the handler reads isICloudSyncEnabled() itself.
    auto token = m_defaults.addObserver(kICloudSyncPreferenceKey, [this](const QVariant &) {
        // Loaded at each change, so a handler may be set or replaced after observing began; with
        // none set the change is passed over.
        if (auto *handler = m_syncHandler.load())
            handler->applySyncPreference();
    });
    m_observation = std::make_unique<Observation>(m_defaults, token);
}

bool Environment::isObservingSyncPreference() const
{
    return m_observation != nullptr;
}

// Only the identifier is lowercased, so `word` must be given in lower case or it never matches.
bool bundleIdentifierContains(const QString &word)
{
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
