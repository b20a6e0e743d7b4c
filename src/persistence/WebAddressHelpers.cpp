/*
 * Builds and takes apart web addresses for embedded videos. The host comes from the user defaults,
 * and the service, embed and watch addresses are all derived from it, so changing the host changes
 * which pasted addresses are recognised as well as what is embedded. The host and the video id are
 * checked when the HTML is built, not when they are read.
 */
#include "persistence/WebAddressHelpers.h"

#include "platform/foundation/UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>

namespace persistence {

namespace {

bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}  // namespace

QString ensureURLScheme(const QString &text)
{
    if (text.contains(QLatin1String("://"))) {
        return text;
    }
    return QLatin1String("http://") + text;
}

VideoServiceSettings VideoServiceSettings::fromUserDefaults(const foundation::UserDefaults &defaults)
{
    VideoServiceSettings settings;
    const std::optional<QString> host = defaults.string(QString::fromLatin1(kHostKey));
    // A missing or empty entry leaves the host that a newly made settings object starts with.
    if (host && !host->isEmpty()) {
        settings.host = *host;
    }
    return settings;
}

VideoServiceSettings VideoServiceSettings::current()
{
    return fromUserDefaults(foundation::UserDefaults::standard());
}

QString VideoServiceSettings::serviceAddress() const
{
    return QLatin1String("https://") + host;
}

QString VideoServiceSettings::embedAddress() const
{
    return serviceAddress() + QLatin1String("/embed/");
}

QString VideoServiceSettings::watchPagePrefix() const
{
    return serviceAddress() + QLatin1String("/watch?v=");
}

bool VideoServiceSettings::hasValidHost() const
{
    // Splits at the first colon, so a second one lands in the port and fails the digit test there.
    // "example.com:8080" passes; "example.com:" and ":8080" do not.
    const qsizetype colon = host.indexOf(u':');
    const QStringView name = colon < 0 ? QStringView(host) : QStringView(host).first(colon);
    if (name.isEmpty()) {
        return false;
    }
    for (QChar c : name) {
        if (!isAsciiLetterOrDigit(c.unicode()) && c != u'.' && c != u'-') {
            return false;
        }
    }
    if (colon >= 0) {
        const QStringView port = QStringView(host).sliced(colon + 1);
        if (port.isEmpty() || port.size() > 5) {
            return false;
        }
        for (QChar c : port) {
            if (c < u'0' || c > u'9') {
                return false;
            }
        }
    }
    return true;
}

// Letters here are ASCII only, so an accented letter makes the id invalid.
bool isValidVideoId(QStringView id)
{
    if (id.isEmpty()) {
        return false;
    }
    for (QChar c : id) {
        if (!isAsciiLetterOrDigit(c.unicode()) && c != u'-' && c != u'_') {
            return false;
        }
    }
    return true;
}

std::optional<QString> youTubeEmbedHTML(const QString &videoId, int startSecond,
                                        const VideoServiceSettings &settings)
{
    // Both values are placed unescaped inside a quoted attribute, where a quotation mark would end
    // it early, so they must pass before the text is joined.
    if (!isValidVideoId(videoId) || !settings.hasValidHost()) {
        return std::nullopt;
    }
    return QLatin1String("<iframe style=\"width:100%;height:95%;\" src=\"") + settings.embedAddress() +
           videoId + QLatin1String("?start=") + QString::number(startSecond) +
           QLatin1String(
               "\" frameborder=\"0\" webkitallowfullscreen mozallowfullscreen allowfullscreen></iframe>");
}

std::optional<QString> videoIdFromWatchAddress(const QString &text, const VideoServiceSettings &settings)
{
    const QString prefix = settings.watchPagePrefix();
    // The id must have at least two characters.
    if (text.size() <= prefix.size() + 1 || !text.startsWith(prefix, Qt::CaseSensitive)) {
        return std::nullopt;
    }
    // The rest is returned unchecked: "abc&t=5" after the prefix comes back whole, and
    // youTubeEmbedHTML then refuses it because of the "&".
    return text.sliced(prefix.size());
}

std::optional<QString> pastedYouTubeVideoID(const VideoServiceSettings &settings)
{
    // The clipboard belongs to the GUI application, so call this on its main thread.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return std::nullopt;
    }
    const QString text = clipboard->text();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return videoIdFromWatchAddress(text, settings);
}

}  // namespace persistence
