/*
 * Reacts to an opened note in two independent ways: a delayed check that may show the first-run
 * tip, and an immediate count that may bring up the rating prompt. Both screens are tracked by
 * QPointer, so one that has been deleted reads as null.
 */
#include "mainwindow/screens/NoteOpenScreens.h"

#include "mainwindow/screens/FirstRunTip.h"
#include "mainwindow/screens/RatingPrompt.h"
#include "mainwindow/screens/RatingSchedule.h"
#include "mainwindow/screens/TutorialScreen.h"

#include <QTimer>
#include <QWidget>

namespace mainwindow {

NoteOpenScreens::NoteOpenScreens(QWidget &window, foundation::UserDefaults &defaults, std::function<QDateTime()> now)
    : QObject(&window), m_window(window), m_defaults(defaults),
      m_schedule(std::make_unique<RatingSchedule>(defaults, std::move(now)))
{
}

// Defined here because the header only forward-declares RatingSchedule, and unique_ptr needs the
// complete type to delete it.
NoteOpenScreens::~NoteOpenScreens() = default;

TutorialScreen *NoteOpenScreens::tutorial() const
{
    return m_tutorial;
}

RatingPrompt *NoteOpenScreens::ratingPrompt() const
{
    return m_rating;
}

void NoteOpenScreens::noteOpened(std::function<bool()> phoneLayout, std::function<bool()> noteShown)
{
    // With `this` as the context, the pending call is dropped if this object is destroyed first.
    // An unset noteShown counts as a note still shown, an unset phoneLayout as not the phone
    // layout.
    QTimer::singleShot(kFirstRunTipDelayMs, this, [this, phoneLayout, noteShown] {
        if (m_tutorial || (noteShown && !noteShown()))
            return;
        // Asked last because a true result also marks the tip as shown; a note closed in the
        // meantime must not use it up.
        if (!takeFirstRunTip(m_defaults, phoneLayout && phoneLayout()))
            return;
        m_tutorial = showTutorial(&m_window, QString::fromLatin1(kFirstRunTipPicture), QString(),
                                  QString::fromLatin1(kFirstRunTipText), 0, 0);
        m_tutorial->setObjectName(QStringLiteral("firstRunTip"));
    });
    if (m_schedule->documentOpened())
        showRatingPrompt();
}

void NoteOpenScreens::showRatingPrompt()
{
    // A prompt left hidden by "Later" is replaced by a fresh one.
    delete m_rating;
    auto *prompt = new RatingPrompt(m_defaults, &m_window);
    prompt->setObjectName(QStringLiteral("ratingPrompt"));
    m_rating = prompt;
    connect(prompt, &RatingPrompt::closed, this, [this, prompt] {
        const bool review = prompt->clickedStar() > 3;
        // The signal comes from inside the prompt's own method, so the deletion has to wait for
        // the event loop.
        prompt->deleteLater();
        if (!review)
            return;
        if (const auto page = reviewPage(m_defaults); page && m_openUrl)
            m_openUrl(*page);
    });
    prompt->adjustSize();
    // At least 320 wide and centred: in a 1000 x 700 window a hint of 250 x 200 gives a panel of
    // 320 x 200 at (340, 250).
    const QSize size = prompt->sizeHint().expandedTo(QSize(320, 0));
    prompt->setGeometry(QRect(QPoint((m_window.width() - size.width()) / 2, (m_window.height() - size.height()) / 2), size));
    prompt->show();
    prompt->raise();
}

}  // namespace mainwindow
