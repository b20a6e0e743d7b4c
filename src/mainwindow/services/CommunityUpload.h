#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace persistence {
class Note;
}

namespace mainwindow {

// The upload screen of the community side panel (`SocialUploadViewController`).
class CommunityUploadScreen {
public:
    virtual ~CommunityUploadScreen() = default;
    // Prepares the upload of the note (a copy with a new UUID and the community fields) and fills the
    // screen (`prepareUpload`).
    virtual void prepareUpload(const std::shared_ptr<persistence::Note> &note) = 0;
};

// What the window needs of the community: the service's sign-in state (`SocialManager.isSignedIn`) and
// its side panel (`SocialMainViewController`). The community subsystem implements it; a window without
// one offers no upload.
class CommunityServices {
public:
    virtual ~CommunityServices() = default;
    virtual bool isSignedIn() const = 0;
    // Whether the community pane exists; `showUploadPanel` is asked only when it does.
    virtual bool hasCommunityPane() const = 0;
    // Shows the upload screen in the side panel (`showUploadPanel`).
    virtual void showUploadPanel() = 0;
    // The screen the side panel's slot holds now when it is an upload screen, else none.
    virtual CommunityUploadScreen *uploadScreen() const = 0;
};

inline constexpr const char *kCommunitySignInMessage = "Please sign in.";

// `uploadToCommunity`: not signed in, the alert (empty title, "Please sign in.") and nothing opened;
// otherwise the upload panel, prepared with the note when the panel holds an upload screen. Without
// community services or without a note nothing happens.
void uploadToCommunity(const std::shared_ptr<persistence::Note> &note, CommunityServices *community,
                       const std::function<void(const QString &title, const QString &message)> &alert);

}  // namespace mainwindow
