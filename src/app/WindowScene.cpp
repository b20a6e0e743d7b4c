/*
 * Decides what one window shows and how large it is, and leaves the drawing to
 * MainWindowInterface. A start may first call restoreFromActivity, which only remembers a
 * document; installRoot then shows the first screen, opens that document and sets the layout.
 * Later resizes go through windowResized, which writes the size that initialSize reads for the
 * next window. Both convert with the same scale, so the saved numbers do not depend on it. The
 * persistence and sync managers may be null, and the steps that need them are then skipped.
 */
#include "app/WindowScene.h"

#include "app/SyncManagerInterface.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/TrashPurge.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <utility>

namespace app {

namespace {

constexpr double kMinimumSavedSide = 400;
constexpr double kNarrowWidthLimit = 600;
// A screen too small for any sensible window still gets one that can be used and moved.
constexpr double kSmallestFittedSide = 200;

}  // namespace

WindowScene::WindowScene(MainWindowInterface &window, foundation::UserDefaults &defaults,
                         persistence::PersistenceManager *manager, SyncManagerInterface *sync)
    : m_window(window), m_defaults(defaults), m_manager(manager), m_sync(sync)
{
}

double WindowScene::sizeScaleFromEnvironment(const QByteArray &value)
{
    bool ok = false;
    const double scale = value.trimmed().toDouble(&ok);
    return ok && std::isfinite(scale) && scale > 0 ? scale : 1;
}

QSizeF WindowScene::initialSize(const foundation::UserDefaults &defaults, const QSizeF &availableScreen,
                                double sizeScale)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // falls back to 1.
    if (!(sizeScale > 0) || !std::isfinite(sizeScale))
        sizeScale = 1;
    const float width = float(defaults.doubleValue(QString::fromLatin1(kWindowWidthKey)));
    const float height = float(defaults.doubleValue(QString::fromLatin1(kWindowHeightKey)));
    QSizeF size(width / sizeScale, height / sizeScale);
    // The limit applies to the saved units, before the division by the scale: 1000 by 800 saved
    // opens as 500 by 400 pixels at scale 2 and is still accepted.
    if (width < kMinimumSavedSide || height < kMinimumSavedSide) {
        const float newWidth = 0.75f * float(availableScreen.width());
        size = QSizeF(newWidth, 0.78f * newWidth);
    }
    if (availableScreen.isEmpty())
        return size;
    // On a 1920 by 1080 screen without a saved size, the default is 1440 by 1123.2. The room is
    // 1904 by 1032, so the window opens at 1440 by 1032.
    const QSizeF room = (availableScreen - kWindowFrameAllowance)
                            .expandedTo(QSizeF(kSmallestFittedSide, kSmallestFittedSide));
    return size.boundedTo(room);
}

LayoutIdiom WindowScene::idiomForWidth(double width)
{
    return width > kNarrowWidthLimit ? LayoutIdiom::Wide : LayoutIdiom::Narrow;
}

bool WindowScene::restoreFromActivity(const UserActivity &activity)
{
    const QVariant recordName = activity.userInfo.value(QStringLiteral("recordname"));
    const QVariant index = activity.userInfo.value(QStringLiteral("index"));
    // The index must be stored as an integer; the text "3" is refused although QVariant could
    // convert it.
    const bool isDocumentActivity =
        activity.title == QLatin1String(kDocumentActivityTitle) &&
        recordName.typeId() == QMetaType::QString && index.canConvert<int>() &&
        (index.typeId() == QMetaType::Int || index.typeId() == QMetaType::LongLong);
    // Returning here leaves a document remembered by an earlier call in place.
    if (!isDocumentActivity || !m_manager) {
        qInfo().noquote() << "Failed to restore from" << activity.title << activity.userInfo;
        return false;
    }
    const auto note = persistence::fetchObjectByRecordName<persistence::Note>(
        recordName.toString(), *m_manager->mainThreadManagedObjectContext());
    // A note that is not found clears any earlier document. The page is stored regardless, but
    // installRoot reads it only together with a record name.
    m_pendingRecordName = note ? std::optional(recordName.toString()) : std::nullopt;
    m_pendingPage = index.toInt();
    return true;
}

void WindowScene::installRoot(double width)
{
    // The callback captures this, so the scene must still exist when the welcome screen finishes.
    if (m_defaults.integer(QString::fromLatin1(kWelcomeShownKey)) < 1)
        m_window.showWelcome([this] { finishWelcome(); });
    else
        m_window.showMain();
    // Opened after the first screen is chosen, and then forgotten, so that another installRoot
    // does not open it again.
    if (m_pendingRecordName) {
        m_window.openDocument(*m_pendingRecordName, m_pendingPage);
        m_pendingRecordName.reset();
    }
    m_idiom = idiomForWidth(width);
    m_window.applyLayoutIdiom(*m_idiom);
}

void WindowScene::finishWelcome()
{
    const QString key = QString::fromLatin1(kWelcomeShownKey);
    // Moving the count from 0 to 1 is what makes installRoot go straight to the main screen next
    // time.
    m_defaults.setInteger(key, m_defaults.integer(key) + 1);
    m_window.showMain();
}

void WindowScene::windowResized(const QSizeF &size)
{
    // A window that opens at its saved size reports that size: nothing to write then (every change
    // rewrites the defaults file).
    const QSizeF saved = size * m_sizeScale;
    for (const auto &[key, side] : {std::pair(kWindowWidthKey, saved.width()), std::pair(kWindowHeightKey, saved.height())}) {
        // A key that is not stored yet gives an empty optional, which differs from any number, so
        // the first size is written.
        if (m_defaults.doubleIfPresent(QString::fromLatin1(key)) != side)
            m_defaults.setDouble(QString::fromLatin1(key), side);
    }
    const LayoutIdiom idiom = idiomForWidth(size.width());
    // Before the first layout m_idiom is empty and differs from both idioms, so a resize that
    // comes ahead of installRoot applies one as well. After that, only crossing the width limit
    // does.
    if (idiom != m_idiom) {
        m_idiom = idiom;
        m_window.applyLayoutIdiom(idiom);
    }
}

void WindowScene::becameActive()
{
    if (m_manager)
        persistence::purgeExpiredTrash(*m_manager);
}

// Counts files opened from the library as well as files whose bytes were handed over. One bad path
// does not stop the rest.
int WindowScene::importOpenedFiles(const QStringList &paths, FileArrival arrival)
{
    const PanePlacing placing =
        arrival == FileArrival::AtLaunch ? PanePlacing::InPlace : PanePlacing::SlideIn;
    int handed = 0;
    for (const QString &path : paths) {
        // A file the library holds already opens its note: a long document is not read again for that.
        if (m_window.openIfInLibrary(QFileInfo(path).absoluteFilePath(), placing)) {
            ++handed;
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "Unable to read file." << path << file.errorString();
            continue;
        }
        const QByteArray bytes = file.readAll();
        // An empty file and a read that yields nothing both end here and are not counted.
        if (bytes.isEmpty()) {
            qInfo("data is empty");
            continue;
        }
        m_window.importOpenedDocument(bytes, QFileInfo(path).absoluteFilePath());
        ++handed;
    }
    return handed;
}

void WindowScene::acceptShare(const QVariantMap &metadata)
{
    if (!m_sync)
        return;
    SyncManagerInterface *sync = m_sync;
    // The full sync waits for the acceptance to complete. The callback holds the sync manager
    // rather than the scene, so it does not need the scene to live that long.
    sync->acceptShare(metadata, [sync] { sync->performFullSync(); });
}

}  // namespace app
