/*
 * Builds the rating panel and switches it between three looks: stars alone, stars with a review
 * button, and a thank-you text with "Done". starClicked() makes the switch and remembers the
 * rating. contactUsClicked() emits closed(), after which the receiver can read clickedStar() to
 * decide what follows; laterClicked() hides the panel without a signal, so its owner is not told.
 */
#include "mainwindow/screens/RatingPrompt.h"

#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mainwindow {

RatingPrompt::RatingPrompt(foundation::UserDefaults &defaults, QWidget *parent) : QWidget(parent), m_defaults(defaults)
{
    // A child widget paints no background of its own by default, so the window would show through
    // the panel.
    setAutoFillBackground(true);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(3, 6);
    shadow->setBlurRadius(20);
    shadow->setColor(QColor(0, 0, 0, 128));
    setGraphicsEffect(shadow);

    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(QStringLiteral("How do you like %1?").arg(QApplication::applicationDisplayName()));
    question->setAlignment(Qt::AlignCenter);
    layout->addWidget(question);
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        m_stars[i] = new QPushButton(QStringLiteral("☆"));
        m_stars[i]->setFlat(true);
        m_stars[i]->setAccessibleName(QStringLiteral("%1 stars").arg(i + 1));
        // Indexes 0 to 4 become ratings 1 to 5.
        connect(m_stars[i], &QPushButton::clicked, this, [this, i] { starClicked(i + 1); });
        row->addWidget(m_stars[i]);
    }
    layout->addLayout(row);
    m_thanks = new QLabel(QStringLiteral("Thank you! We will work harder to make it better."));
    m_thanks->setWordWrap(true);
    m_thanks->setAlignment(Qt::AlignCenter);
    // An explicit hide() still holds when the panel is shown, so this label and the review button
    // stay away until starClicked() shows them.
    m_thanks->hide();
    layout->addWidget(m_thanks);
    m_contact = new QPushButton(QStringLiteral("Write a review"));
    m_contact->hide();
    m_later = new QPushButton(QStringLiteral("Later"));
    connect(m_contact, &QPushButton::clicked, this, &RatingPrompt::contactUsClicked);
    connect(m_later, &QPushButton::clicked, this, &RatingPrompt::laterClicked);
    layout->addWidget(m_contact);
    layout->addWidget(m_later);
}

void RatingPrompt::starClicked(int stars)
{
    if (stars < 1 || stars > 5)
        return;
    // For a rating of 4, indexes 0 to 3 are filled and index 4 is empty. All five are set on each
    // click, so a second click can lower the rating as well as raise it.
    for (int i = 0; i < 5; ++i)
        m_stars[i]->setText(i < stars ? QStringLiteral("★") : QStringLiteral("☆"));
    m_clickedStar = stars;
    if (stars >= 4) {
        m_contact->setText(QStringLiteral("Write a review"));
        m_contact->show();
        return;
    }
    m_contact->setText(QStringLiteral("Contact us"));
    // Without the stars a rating of three or fewer can no longer be changed in this panel.
    for (QPushButton *star : m_stars)
        star->hide();
    // An earlier click on four or five stars may have shown this button, so a lower rating has to
    // take it away again.
    m_contact->hide();
    m_later->setText(QStringLiteral("Done"));
    m_thanks->show();
}

void RatingPrompt::contactUsClicked()
{
    // Stored before closed() goes out; RatingSchedule stops offering the prompt once it is set.
    // m_clickedStar starts at 1, so a call before any star was chosen stores nothing.
    if (m_clickedStar > 3)
        m_defaults.setBool(QString::fromLatin1(kIsRatedKey), true);
    hide();
    emit closed();
}

void RatingPrompt::laterClicked()
{
    hide();
}

// isHidden() looks at the widget's own flag, so this and the similar getters below give the right
// answer even while the whole panel is hidden.
bool RatingPrompt::starsShown() const
{
    return !m_stars[0]->isHidden();
}

QString RatingPrompt::contactButtonTitle() const
{
    return m_contact->text();
}

bool RatingPrompt::contactButtonShown() const
{
    return !m_contact->isHidden();
}

QString RatingPrompt::laterButtonTitle() const
{
    return m_later->text();
}

bool RatingPrompt::thanksShown() const
{
    return !m_thanks->isHidden();
}

}  // namespace mainwindow
