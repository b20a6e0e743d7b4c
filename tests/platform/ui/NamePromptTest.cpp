/*
 * Drives the name prompt through its real dialog: the tests open it, find its field and buttons as
 * child widgets, act on them and watch the callback. An answer arrives only through that callback,
 * so a prompt left without one is seen as an untouched local variable. Closed dialogs are deleted
 * through the event queue, which is why the tests settle events before they check that a dialog is
 * gone or let the locals captured by the callback go out of scope. The last test covers the
 * blocking mode, where the answer must come before the call returns.
 */
#include "platform/ui/NamePrompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace ui {
namespace {

QPushButton *okButton(QInputDialog &dialog)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
}

// Runs pending events and then the deferred deletions by hand. processEvents() does not carry out
// deleteLater() requests when called outside a running event loop, so without the second call a
// closed dialog would still exist when the tests look for it.
void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(NamePrompt, ShowsItsTextsWithTheTitleAboveTheFieldWhenNoLabelIsGiven)
{
    const struct {
        const char *why;
        NamePrompt prompt;
        QString label;
        // Empty means the OK text is not checked, as in the first case, which leaves the button's
        // wording to the default.
        QString ok;
    } cases[] = {
        {"no label: the title stands above the field",
         {.title = QStringLiteral("New Folder"), .placeholder = QStringLiteral("Folder name")},
         QStringLiteral("New Folder"),
         {}},
        {"a label of its own",
         {.title = QStringLiteral("Link"),
          .label = QStringLiteral("Enter a web address"),
          .text = QStringLiteral("https://a.example"),
          .okText = QStringLiteral("Save"),
          .cancelText = QStringLiteral("Back")},
         QStringLiteral("Enter a web address"),
         QStringLiteral("Save")},
    };
    for (const auto &c : cases) {
        QWidget parent;
        // The QPointer turns null when the dialog is destroyed, which lets the end of the loop
        // test for deletion without touching freed memory.
        QPointer<QInputDialog> dialog = showNamePrompt(c.prompt, &parent, nullptr, {});
        ASSERT_TRUE(dialog) << c.why;
        EXPECT_EQ(dialog->windowTitle(), c.prompt.title) << c.why;
        EXPECT_EQ(dialog->labelText(), c.label) << c.why;
        EXPECT_EQ(dialog->textValue(), c.prompt.text) << c.why;
        auto *field = dialog->findChild<QLineEdit *>();
        ASSERT_TRUE(field) << c.why;
        EXPECT_EQ(field->placeholderText(), c.prompt.placeholder) << c.why;
        if (!c.ok.isEmpty()) {
            EXPECT_EQ(dialog->okButtonText(), c.ok) << c.why;
        }
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal) << c.why << ": it waits over its window only";
        dialog->reject();
        settle();
        EXPECT_FALSE(dialog) << c.why << ": a closed prompt deletes itself";
    }
}

TEST(NamePrompt, TheInitialTextIsSelectedSoTypingReplacesIt)
{
    QWidget parent;
    parent.show();
    QInputDialog *dialog = showNamePrompt({.title = QStringLiteral("Rename PDF"), .text = QStringLiteral("Report 2024")}, &parent,
                                          nullptr, {});
    settle();
    auto *field = dialog->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    // A line edit replaces its selection with the next typed character, so the whole initial text
    // must be selected, not only part of it.
    EXPECT_EQ(field->selectedText(), QStringLiteral("Report 2024"));
    dialog->reject();
    settle();
}

// The window manager appends the application's name to the title; the prompt is wide enough for both.
TEST(NamePrompt, ItsTitleFitsTheTitleBar)
{
    // The display name is shared by the whole process, so it is put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early and skip that.
    const QString savedName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pagewright"));
    QWidget parent;
    QInputDialog *dialog = showNamePrompt({.title = QStringLiteral("Please name the new PDF")}, &parent, nullptr, {});
    settle();
    // The needed width is taken in bold, which usually runs wider than the regular face, and
    // covers the title, the dash and the application name together.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(dialog->width(),
              QFontMetrics(bold).horizontalAdvance(QStringLiteral("Please name the new PDF \u2014 Pagewright")));
    dialog->reject();
    settle();
    QGuiApplication::setApplicationDisplayName(savedName);
}

TEST(NamePrompt, OKAnswersWithTheTypedTextAndEveryOtherWayOutAnswersNothing)
{
    enum class Way { OK, Cancel, Close, ParentGone };
    const struct {
        const char *why;
        Way way;
        // nullopt means the callback never ran, which an empty string could not tell apart from an
        // empty name that was confirmed.
        std::optional<QString> answer;
    } cases[] = {
        {"OK", Way::OK, QStringLiteral("Drafts")},
        {"Cancel", Way::Cancel, std::nullopt},
        {"the window closed", Way::Close, std::nullopt},
        {"the window it stood over went away", Way::ParentGone, std::nullopt},
    };
    for (const auto &c : cases) {
        // Held by pointer so that one case can destroy the parent while the prompt is open; a
        // QWidget deletes its children with it.
        auto parent = std::make_unique<QWidget>();
        std::optional<QString> answer;
        QPointer<QInputDialog> dialog = showNamePrompt({.title = QStringLiteral("New Folder")}, parent.get(), nullptr,
                                                       [&answer](const QString &name) { answer = name; });
        // The name is typed in all four cases, so Cancel and the others must give up text that OK
        // would have delivered.
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Drafts"));
        switch (c.way) {
        case Way::OK: okButton(*dialog)->click(); break;
        case Way::Cancel: dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click(); break;
        case Way::Close: dialog->close(); break;
        case Way::ParentGone: parent.reset(); break;
        }
        settle();
        EXPECT_EQ(answer, c.answer) << c.why;
        EXPECT_FALSE(dialog) << c.why;
    }
}

TEST(NamePrompt, NoAnswerReachesAReceiverThatIsGone)
{
    QWidget parent;
    auto receiver = std::make_unique<QObject>();
    bool answered = false;
    QInputDialog *dialog = showNamePrompt({.title = QStringLiteral("New Folder")}, &parent, receiver.get(),
                                          [&answered](const QString &) { answered = true; });
    // The receiver dies while the prompt is still open. Its OK button goes on working, but the
    // callback belongs to the lost receiver and must not run.
    receiver.reset();
    okButton(*dialog)->click();
    settle();
    EXPECT_FALSE(answered);
}

TEST(NamePrompt, WhereTheCallerRefusesAnEmptyNameOKWaitsForOne)
{
    const struct {
        const char *why;
        bool refuses;
        const char *typed;
        bool okEnabled;
    } cases[] = {
        {"nothing typed", true, "", false},
        {"only spaces", true, "   ", false},
        {"a name", true, " Drafts", true},
        {"an empty name accepted where the caller takes one", false, "", true},
    };
    for (const auto &c : cases) {
        NamePrompt prompt{.title = QStringLiteral("New Folder")};
        prompt.refusesEmptyName = c.refuses;
        // The rule is checked twice, on the prompt's data and on the button below, so the two
        // cannot drift apart. Three spaces count as empty, while " Drafts" with its leading space
        // is a name.
        EXPECT_EQ(prompt.canConfirm(QString::fromUtf8(c.typed)), c.okEnabled) << c.why;
        QWidget parent;
        int answers = 0;
        QInputDialog *dialog = showNamePrompt(prompt, &parent, nullptr, [&answers](const QString &) { ++answers; });
        dialog->findChild<QLineEdit *>()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(okButton(*dialog)->isEnabled(), c.okEnabled) << c.why;
        // Clicking a disabled button does nothing, so a refused name must leave the count at 0 and
        // the dialog open.
        okButton(*dialog)->click();
        settle();
        EXPECT_EQ(answers, c.okEnabled ? 1 : 0) << c.why;
        // Only a refused prompt is still open here. In the accepted cases the click closed the
        // dialog and settle() deleted it, so the raw pointer must not be used again.
        if (!c.okEnabled) {
            dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Drafts"));
            EXPECT_TRUE(okButton(*dialog)->isEnabled()) << c.why << ": typing a name enables OK";
            dialog->reject();
            settle();
        }
    }
}

TEST(NamePrompt, ABlockingPromptReturnsOnlyOnceAnswered)
{
    QWidget parent;
    std::optional<QString> answer;
    NamePrompt prompt{.title = QStringLiteral("New Folder"), .text = QStringLiteral("Drafts")};
    prompt.blocks = true;
    // Queued before the call because showNamePrompt() does not return until the prompt is
    // answered; the timer fires inside the event loop that runs meanwhile. Without it the test
    // would hang.
    QTimer::singleShot(0, &parent, [] {
        // The caller has no pointer to the dialog yet, so it is looked up among the visible
        // top-level windows.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QInputDialog *>(widget); dialog && dialog->isVisible())
                dialog->accept();
        }
    });
    // A blocking prompt is over by the time the call returns, so there is no dialog to hand back.
    EXPECT_EQ(showNamePrompt(prompt, &parent, nullptr, [&answer](const QString &name) { answer = name; }), nullptr);
    // Checked before settle(), so an answer that was merely queued would fail here.
    EXPECT_EQ(answer, QStringLiteral("Drafts")) << "answered before it returned";
    settle();
    EXPECT_TRUE(parent.findChildren<QInputDialog *>().isEmpty());
}

}  // namespace
}  // namespace ui
