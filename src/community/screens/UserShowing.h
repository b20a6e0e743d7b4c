#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace community::screens {

// The header of a page of the feed: a user's page, or a tag's page (`isTagView`). Optional parts are
// unknown while they are looked up; the header row shows as loading until `isComplete`.
struct UserShowing {
    // The viewer's follow of the user or tag: kNotFollowing, or 0 following, 1 requested, 2 declined;
    // kOwnPage on the viewer's own page.
    static constexpr int kNotFollowing = -1;
    static constexpr int kOwnPage = 4;

    QString userrecordname;  // the user's profile record; empty on a tag's page
    QString username;        // the user name, or "#" and the tag
    qint64 userposts = 0;
    std::optional<QImage> userphoto;  // a null picture: none (initials, or the tag's mark, are drawn)
    qint64 userfollowers = 0;
    qint64 userfollowings = 0;
    QString userBio;
    bool userispublic = true;
    std::optional<int> isfollowing;
    bool isTagView = false;
    QString tag;
    int userstatus = 0;  // 0 active, -1 suspended, -2 deleted (administrators see such users)

    bool isComplete() const { return isfollowing.has_value() && userphoto.has_value(); }
};

}  // namespace community::screens
