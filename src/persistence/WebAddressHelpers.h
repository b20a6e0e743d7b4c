#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace foundation {
class UserDefaults;
}

namespace persistence {

// Link addresses and embedded video links.

// The text unchanged when it contains "://" anywhere, else "http://" followed by the text.
QString ensureURLScheme(const QString &text);

// Where embedded videos come from. The host is a setting; the default is the one video links have
// always been written for.
struct VideoServiceSettings {
    static constexpr const char *kDefaultHost = "www.youtube.com";
    // The user default that overrides the host.
    static constexpr const char *kHostKey = "video_service_host";

    QString host = QString::fromLatin1(kDefaultHost);

    // The host from the defaults when they hold a non-empty text, else the default host.
    static VideoServiceSettings fromUserDefaults(const foundation::UserDefaults &defaults);
    // fromUserDefaults of the standard user defaults.
    static VideoServiceSettings current();

    // "https://" + host.
    QString serviceAddress() const;
    // serviceAddress() + "/embed/".
    QString embedAddress() const;
    // serviceAddress() + "/watch?v=" (32 characters with the default host).
    QString watchPagePrefix() const;
    // Letters, digits, "." and "-", with an optional ":port"; nothing that could leave an address.
    bool hasValidHost() const;
};

// A video id is made of letters, digits, "-" and "_" and is not empty.
bool isValidVideoId(QStringView id);

// The markup of an inline frame that plays the video from the given second:
//   <iframe style="width:100%;height:95%;" src="EMBED_ADDRESS/ID?start=N" frameborder="0"
//   webkitallowfullscreen mozallowfullscreen allowfullscreen></iframe>
// (on one line). The id comes from the pasteboard or from synchronised records, so an id outside the
// video id alphabet, or a host setting that is not a plain host, gives nothing.
std::optional<QString> youTubeEmbedHTML(const QString &videoId, int startSecond,
                                        const VideoServiceSettings &settings);

// The video id of a watch-page address: everything after the watch-page prefix (query parameters that
// follow stay attached). Nothing unless the text starts with the prefix (case-sensitive) and holds at
// least two more characters.
std::optional<QString> videoIdFromWatchAddress(const QString &text, const VideoServiceSettings &settings);

// videoIdFromWatchAddress of the text on the clipboard; nothing when the clipboard holds no text.
std::optional<QString> pastedYouTubeVideoID(const VideoServiceSettings &settings);

}  // namespace persistence
