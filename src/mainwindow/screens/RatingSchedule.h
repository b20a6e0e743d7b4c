#pragma once

#include <QDateTime>
#include <QUrl>

#include <functional>
#include <optional>

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

inline constexpr const char *kRatingOpenCountKey = "ratingPromptOpenCount";
inline constexpr const char *kRatingFirstUseKey = "ratingPromptFirstUse";
inline constexpr const char *kRatingLastAskedKey = "ratingPromptLastAsked";
// The https page "Write a review" opens; empty (the default): nothing is opened.
inline constexpr const char *kReviewPageAddressKey = "reviewPageAddress";

// When the rating prompt is offered: never once the user went on to write a review ("isRated"); else
// after `kOpensBeforeAsking` documents were opened, no sooner than `kDaysBeforeAsking` days after the
// first one, and again at the earliest `kDaysBetweenAsks` days after the last time it was offered.
class RatingSchedule {
public:
    static constexpr int kOpensBeforeAsking = 10;
    static constexpr int kDaysBeforeAsking = 3;
    static constexpr int kDaysBetweenAsks = 90;

    RatingSchedule(foundation::UserDefaults &defaults, std::function<QDateTime()> now);

    // A document was opened: counted, and true when the prompt is to be offered now (which is
    // then recorded: the count starts again).
    bool documentOpened();

private:
    foundation::UserDefaults &m_defaults;
    std::function<QDateTime()> m_now;
};

// The review page to open after a high rating: the setting's address when it is a valid https address.
std::optional<QUrl> reviewPage(const foundation::UserDefaults &defaults);

}  // namespace mainwindow
