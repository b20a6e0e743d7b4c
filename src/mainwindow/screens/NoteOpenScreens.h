#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

class RatingPrompt;
class RatingSchedule;
class TutorialScreen;

// The screens the window shows over a note that was just opened: the first-run tip on the phone layout
// (once per installation, half a second after the open) and, now and then, the rating prompt
// (`rateWindowController`), whose "Write a review" opens the review page only when one is set.
class NoteOpenScreens : public QObject {
    Q_OBJECT
public:
    NoteOpenScreens(QWidget &window, foundation::UserDefaults &defaults,
                    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); });
    ~NoteOpenScreens() override;

    // Opens the review page; nothing is opened without it.
    void setOpenUrl(std::function<void(const QUrl &)> open) { m_openUrl = std::move(open); }

    // A note was opened in the note pane. `phoneLayout` and `noteShown` are asked when the tip is due:
    // the window may have been widened, or the note closed, meanwhile.
    void noteOpened(std::function<bool()> phoneLayout, std::function<bool()> noteShown);

    TutorialScreen *tutorial() const;
    RatingPrompt *ratingPrompt() const;

private:
    void showRatingPrompt();

    QWidget &m_window;
    foundation::UserDefaults &m_defaults;
    std::unique_ptr<RatingSchedule> m_schedule;
    std::function<void(const QUrl &)> m_openUrl;
    QPointer<TutorialScreen> m_tutorial;
    QPointer<RatingPrompt> m_rating;
};

}  // namespace mainwindow
