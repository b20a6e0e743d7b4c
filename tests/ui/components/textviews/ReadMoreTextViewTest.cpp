/*
 * Tests text that is cut to a number of lines with a "... more" suffix and can be expanded and
 * trimmed again. Most tests drive the ReadMoreTrimming model without a widget: setters record what
 * is wanted, layout() does the trimming, and the size callback fires when the height changes as a
 * result. Tap tests lay the displayed text out a second time to find where a word is, then ask the
 * model what a point there means. The widget tests send real mouse events to check where a press
 * ends up: the suffix, a hashtag, a link or the parent widget.
 */
#include "TextViewTestFont.h"

#include "support/Screenshot.h"
#include "ui/components/textviews/ReadMoreTextView.h"
#include "ui/components/textviews/ReadMoreTrimming.h"
#include "ui/components/textviews/TextContainerLayout.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace components;

using text::AttributedString;
using textview::TextContainerLayout;

namespace {

const QString kLongText = QStringLiteral(
    "Sketching the harbour at dawn with a soft pencil, then adding washes of blue once the light "
    "came up over the water and the boats started to move out one by one.");

// Holds a model with counting callbacks. They only count, so a layout request is never carried out
// by itself and each test has to call layout(). The callbacks capture this, so an instance must
// stay where it was constructed.
struct Trimming {
    ReadMoreTrimming model;
    int sizeChanges = 0;
    int layoutRequests = 0;

    explicit Trimming(double width = 200)
    {
        model.setFont(textViewTestFont());
        model.setWidth(width);
        model.needsLayout = [this] { ++layoutRequests; };
        model.sizeChanged = [this] { ++sizeChanges; };
        model.setupDefaults();
    }

    // Lays out the visible text with no line maximum, so the result is the number of lines that
    // text really needs and not a count already capped at the limit.
    int displayedLines() const
    {
        return TextContainerLayout(model.visibleText(), model.width(), textViewTestFont()).lineCount();
    }
    // Uses the model's own width and line maximum, because the point is only meaningful if this
    // layout breaks lines where the model does.
    QPointF centreOf(TextRange range) const
    {
        return TextContainerLayout(model.displayedText(), model.width(), textViewTestFont(),
                                   model.containerMaximumLines())
            .boundingRect(range.location, range.length)
            .center();
    }
    // Finds the first occurrence, case-sensitively. The word must be in the displayed text, as a
    // failed search would pass on a location of -1.
    QPointF centreOfWord(const QString &word) const
    {
        const int at = int(model.displayedText().string().indexOf(word));
        return centreOf({at, int(word.size())});
    }
};

// Stands in for the parent of a text view. Qt offers a mouse press that a child ignores to its
// parent, so the count tells how many presses were let through. Accepting the event stops it from
// travelling further up.
class PressRecorder : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// Sends both halves of a click synchronously, so its effects can be checked on return. The release
// carries NoButton because the buttons value describes the state after the event.
void click(QWidget *target, QPointF point)
{
    QMouseEvent press(QEvent::MouseButtonPress, point, target->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, target->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

}  // namespace

TEST(ReadMoreTrimming, hashtagsNeedAHashDirectlyBeforeTheWord)
{
    // The word is widened to both sides of the position, so "unset" gives the whole "sunset", and
    // underscores and digits belong to it. Only the character just before the word decides: the x
    // in "x#mid" and the first hash in "##double" do not matter, while the space in "# gap" does.
    const QString text = QStringLiteral("see #sunset and # gap, x#mid #a_b2 ##double #");
    const struct {
        const char *at;
        std::optional<QString> expected;
    } table[] = {
        {"unset", QStringLiteral("sunset")},  // inside the word
        {"#sunset", std::nullopt},            // on the hash itself
        {"and", std::nullopt},
        {"gap", std::nullopt},
        {"mid", QStringLiteral("mid")},
        {"_b2", QStringLiteral("a_b2")},
        {"double", QStringLiteral("double")},
        {"see", std::nullopt},
    };
    for (const auto &row : table) {
        const int position = int(text.indexOf(QLatin1String(row.at)));
        ASSERT_GE(position, 0) << row.at;
        EXPECT_EQ(hashtagAtPosition(text, position), row.expected) << row.at;
    }
    // A position equal to the length is one past the last character and must be rejected like a
    // negative one.
    EXPECT_EQ(hashtagAtPosition(text, int(text.size())), std::nullopt);
    EXPECT_EQ(hashtagAtPosition(text, -1), std::nullopt);
    EXPECT_EQ(hashtagAtPosition(QString(), 0), std::nullopt);
}

TEST(ReadMoreTrimming, defaultSuffixUsesTheFallbackWord)
{
    Trimming t;
    EXPECT_EQ(readMoreWord(), "more");
    EXPECT_EQ(t.model.readMoreText(), QStringLiteral("... more"));
    // In "... more" position 0 is a dot and position 5 is the "o" of the word, so only the word
    // has a colour of its own.
    EXPECT_FALSE(t.model.attributedReadMoreText()->attributesAt(0).foregroundColor);
    EXPECT_TRUE(t.model.attributedReadMoreText()->attributesAt(5).foregroundColor);
    EXPECT_FALSE(t.model.readLessText());
    EXPECT_FALSE(t.model.shouldTrim());
}

TEST(ReadMoreTrimming, trimsToTheLineLimitWithTheSuffix)
{
    Trimming t;
    t.model.setText(kLongText);
    t.model.setMaximumNumberOfLines(2);
    t.model.setShouldTrim(true);
    // The setters above leave the text uncut; this call applies all of them in one pass, which is
    // why just one size change is counted.
    t.model.layout();

    const QString shown = t.model.displayedText().string();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("... more"))) << shown.toStdString();
    // The suffix is eight characters long, so removing eight leaves the part kept from the
    // original.
    EXPECT_TRUE(kLongText.startsWith(shown.chopped(8))) << "the kept text is the start of the original";
    EXPECT_EQ(t.displayedLines(), 2);
    EXPECT_EQ(t.model.originalAttributedText()->string(), kLongText);
    EXPECT_EQ(t.sizeChanges, 1);
    EXPECT_EQ(t.model.cachedIntrinsicContentHeight(), t.model.intrinsicHeight());

    // Already trimmed: a second pass leaves it alone and reports nothing.
    t.model.layout();
    EXPECT_EQ(t.model.displayedText().string(), shown);
    EXPECT_EQ(t.sizeChanges, 1);

    // Setting the same value again changes nothing and keeps the cached height.
    t.model.setShouldTrim(true);
    EXPECT_TRUE(t.model.cachedIntrinsicContentHeight());
}

TEST(ReadMoreTrimming, leavesTextWithoutSuffixWhereTrimmingCannotApply)
{
    // In each row trimming is switched on but has nothing to do. A limit of 0 means unlimited
    // lines. The third text is longer than two lines, yet its ending marks it as already trimmed,
    // so it is not cut again.
    const struct {
        const char *name;
        QString text;
        int lines;
        double width;
        bool sizeNotified;
    } table[] = {
        {"fits within the lines", QStringLiteral("Short note."), 2, 200, false},
        {"no line limit", kLongText, 0, 200, false},
        {"text already ends with the suffix", kLongText + QStringLiteral("... more"), 2, 200, false},
        {"empty text", QString(), 2, 200, false},
    };
    for (const auto &row : table) {
        Trimming t(row.width);
        t.model.setText(row.text);
        t.model.setMaximumNumberOfLines(row.lines);
        t.model.setShouldTrim(true);
        t.model.layout();
        EXPECT_EQ(t.model.displayedText().string(), row.text) << row.name;
        EXPECT_EQ(t.sizeChanges > 0, row.sizeNotified) << row.name;
        // Trimming stays requested even though nothing was cut, so a later text that is too long
        // can still be trimmed.
        EXPECT_TRUE(t.model.shouldTrim()) << row.name;
    }
}

TEST(ReadMoreTrimming, cutPointAtTheLineStartAddsNoSuffix)
{
    // A container hardly wider than the suffix puts the cut at or before the first character.
    Trimming probe;
    const double suffixWidth = probe.model.readMoreTextWidth();
    // Leaves between one and two units beside the suffix: a suffix 60.3 wide gives a container of
    // 62, too little for a character in front of it.
    Trimming t(std::ceil(suffixWidth) + 1);
    t.model.setText(kLongText);
    t.model.setMaximumNumberOfLines(1);
    t.model.setShouldTrim(true);
    t.model.layout();
    EXPECT_EQ(t.model.displayedText().string(), kLongText);
    EXPECT_EQ(t.sizeChanges, 0);
    // displayedText() still holds the full string here, while visibleText() ends at the line
    // limit, and that is the one displayedLines() measures.
    EXPECT_EQ(t.displayedLines(), 1) << "shown as laid out, within the line count";
    EXPECT_FALSE(t.model.readMoreTextRange().found());
}

TEST(ReadMoreTrimming, withoutReadMoreTextTheWholeTextShows)
{
    Trimming t;
    t.model.setAttributedReadMoreText(std::nullopt);
    t.model.setText(kLongText);
    t.model.setMaximumNumberOfLines(2);
    t.model.setShouldTrim(true);
    t.model.layout();
    // Without a suffix the request to trim does not take hold, and the container drops its limit
    // of two lines so that no text is hidden.
    EXPECT_FALSE(t.model.shouldTrim());
    EXPECT_EQ(t.model.displayedText().string(), kLongText);
    EXPECT_EQ(t.model.containerMaximumLines(), 0);
}

TEST(ReadMoreTrimming, switchingTrimOffAndOnRestoresTheLineLimit)
{
    Trimming t;
    t.model.setMaximumNumberOfLines(3);
    t.model.setShouldTrim(true);
    t.model.setShouldTrim(false);
    // Switching off reports 0, for unlimited, but the limit of 3 is remembered and comes back with
    // the next switch on.
    EXPECT_EQ(t.model.maximumNumberOfLines(), 0);
    t.model.setShouldTrim(true);
    EXPECT_EQ(t.model.maximumNumberOfLines(), 3);
}

TEST(ReadMoreTrimming, suffixTapsToggleBetweenTrimmedAndFull)
{
    Trimming t;
    t.model.setReadLessText(QStringLiteral(" Show less"));
    t.model.setText(kLongText);
    t.model.setMaximumNumberOfLines(2);
    t.model.setShouldTrim(true);
    t.model.layout();
    ASSERT_EQ(t.sizeChanges, 1);
    const double trimmedHeight = t.model.intrinsicHeight();

    const TextRange more = t.model.readMoreTextRange();
    ASSERT_TRUE(more.found());
    // One more than the eight characters of "... more", so the length of the range is not the
    // length of the suffix.
    EXPECT_EQ(more.length, 9);
    // The answer is the trim state the tap asks for: false on "more" means stop trimming, true on
    // "less" means trim again, and no value means the point is not on a suffix.
    EXPECT_EQ(t.model.suffixTapAtPoint(t.centreOf(more)), false);
    EXPECT_EQ(t.model.suffixTapAtPoint(t.centreOfWord(QStringLiteral("harbour"))), std::nullopt);

    // Padding widens the target on each side by the sum of its two values.
    const QRectF rect = TextContainerLayout(t.model.displayedText(), 200, textViewTestFont(), 2)
                            .boundingRect(more.location, more.length);
    const QPointF below(rect.center().x(), rect.bottom() + 3);
    EXPECT_EQ(t.model.suffixTapAtPoint(below), std::nullopt);
    // The point lies 3 below the suffix. The target grows by 2 + 2 = 4 at the bottom, which
    // reaches it; the bottom value of 2 alone would not.
    t.model.setReadMoreTextPadding(QMarginsF(0, 2, 0, 2));
    EXPECT_EQ(t.model.suffixTapAtPoint(below), false);

    // A real change of state drops the cached height, which stays empty until the next layout()
    // measures the other form of the text.
    t.model.setShouldTrim(false);
    EXPECT_FALSE(t.model.cachedIntrinsicContentHeight());
    t.model.layout();
    EXPECT_EQ(t.model.displayedText().string(), kLongText + QStringLiteral(" Show less"));
    EXPECT_EQ(t.model.originalAttributedText()->string(), kLongText);
    EXPECT_EQ(t.sizeChanges, 2);
    EXPECT_GT(t.model.intrinsicHeight(), trimmedHeight);
    EXPECT_EQ(t.model.cachedIntrinsicContentHeight(), t.model.intrinsicHeight());

    const TextRange less = t.model.readLessTextRange();
    // The range starts right after the original text. " Show less" has ten characters, so a length
    // of 11 ends one past the displayed string.
    EXPECT_EQ(less, (TextRange{int(kLongText.size()), 11}));
    EXPECT_EQ(t.model.suffixTapAtPoint(t.centreOfWord(QStringLiteral("less"))), true);

    t.model.setShouldTrim(true);
    t.model.layout();
    EXPECT_TRUE(t.model.displayedText().string().endsWith(QStringLiteral("... more")));
    EXPECT_EQ(t.sizeChanges, 3);
}

TEST(ReadMoreTrimming, updateTrimStartsAgainFromTheOwnersText)
{
    Trimming t;
    t.model.setText(kLongText);
    t.model.setMaximumNumberOfLines(2);
    t.model.setShouldTrim(true);
    t.model.layout();
    const QString newText =
        QStringLiteral("Another note that is also long enough to need trimming when it is "
                       "shown in a narrow cell of the community feed list view.");
    // The new text arrives while the model still shows the trimmed old one. Setting the flag makes
    // the next layout() start from this text, and that layout clears the flag again.
    t.model.setText(newText);
    t.model.setNeedsUpdateTrim();
    t.model.layout();
    EXPECT_FALSE(t.model.needsUpdateTrim());
    EXPECT_TRUE(t.model.displayedText().string().startsWith(QStringLiteral("Another")));
    EXPECT_TRUE(t.model.displayedText().string().endsWith(QStringLiteral("... more")));
}

TEST(ReadMoreTextView, pressesGoToSuffixHashtagLinkOrThrough)
{
    PressRecorder cell;
    cell.resize(260, 200);
    // Owned by cell through the parent link, so it is not deleted here. Being a child is also what
    // lets ignored presses reach the recorder.
    auto *view = new ReadMoreTextView(&cell);
    view->setFont(textViewTestFont());
    view->setGeometry(0, 0, 200, 150);
    cell.show();
    QApplication::processEvents();
    QStringList tags;
    int sizeChanges = 0;
    view->setTagClickedCallback([&](const QString &tag) { tags.append(tag); });
    view->setOnSizeChange([&](ReadMoreTextView &changed) {
        EXPECT_EQ(&changed, view);
        // The cached height must be filled before the callback runs, so that an owner can resize
        // its cell from inside it.
        EXPECT_EQ(changed.trimming().cachedIntrinsicContentHeight(), changed.trimming().intrinsicHeight());
        ++sizeChanges;
    });

    AttributedString text =
        view->trimming().attributedStringWithDefaultAttributes(QStringLiteral("Morning #sketch at "));
    text::TextAttributes link;
    link.font = textViewTestTextFont();
    link.link = QStringLiteral("x-unknown:example");  // never handed to the system
    text.append(AttributedString(QStringLiteral("example"), link));
    text.append(view->trimming().attributedStringWithDefaultAttributes(QStringLiteral(" ") + kLongText));
    view->setAttributedText(text);
    view->setMaximumNumberOfLines(3);
    view->setShouldTrim(true);
    view->setNeedsUpdateTrim();
    view->layoutIfNeeded();
    ASSERT_TRUE(view->attributedText().string().endsWith(QStringLiteral("... more")));
    EXPECT_EQ(sizeChanges, 1);

    const ReadMoreTrimming &model = view->trimming();
    // Reads the displayed text anew on each call, so positions follow the current trim state. The
    // points are used as viewport positions without an offset, which fits only while the text
    // starts at the viewport's corner.
    const auto centreOf = [&](const QString &word) {
        const int at = int(model.displayedText().string().indexOf(word));
        return TextContainerLayout(model.displayedText(), model.width(), textViewTestFont(),
                                   model.containerMaximumLines())
            .boundingRect(at, int(word.size()))
            .center();
    };

    click(view->viewport(), centreOf(QStringLiteral("Morning")));
    EXPECT_EQ(cell.presses, 1) << "a plain glyph lets the press through";

    // The count stays at 1 from here on: a press on a tag is used up by the view and does not
    // reach the parent as well.
    click(view->viewport(), centreOf(QStringLiteral("sketch")));
    EXPECT_EQ(tags, QStringList({"sketch"}));
    EXPECT_EQ(cell.presses, 1);

    click(view->viewport(), centreOf(QStringLiteral("example")));
    EXPECT_EQ(cell.presses, 1) << "links are the text view's own";
    EXPECT_TRUE(tags.size() == 1);

    // The last pixel of the 200 by 150 view, well clear of the three lines of text.
    click(view->viewport(), QPointF(199, 149));
    EXPECT_EQ(cell.presses, 1) << "space around the glyphs belongs to the view";

    // The tap switches trimming off at once, but the text and the size notice only follow with the
    // layout below.
    click(view->viewport(), centreOf(QStringLiteral("more")));
    EXPECT_FALSE(view->shouldTrim());
    view->layoutIfNeeded();
    // No read-less text is set on this view, so the expanded text equals the owner's string with
    // nothing appended.
    EXPECT_EQ(view->attributedText().string(), text.string());
    EXPECT_EQ(sizeChanges, 2);
    EXPECT_EQ(view->sizeHint().height(), int(model.intrinsicHeight()));
}

TEST(ReadMoreTextView, screenshotsTrimmedAndExpanded)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        ReadMoreTextView view;
        view.setFont(textViewTestFont());
        view.resize(240, 60);
        view.setReadLessText(QStringLiteral(" Show less"));
        view.setText(kLongText);
        view.setMaximumNumberOfLines(2);
        view.setShouldTrim(true);
        view.show();
        view.layoutIfNeeded();
        // The height is known only after layout, so the view is laid out at width 240 first and
        // then fitted to its size hint. The expanded form below goes through the same two steps;
        // otherwise its image would be cut at the trimmed height.
        view.resize(240, view.sizeHint().height());
        EXPECT_FALSE(
            testsupport::saveScreenshot(&view, QStringLiteral("read_more_text_view_trimmed_") + theme)
                .isEmpty());
        view.setShouldTrim(false);
        view.layoutIfNeeded();
        view.resize(240, view.sizeHint().height());
        EXPECT_FALSE(
            testsupport::saveScreenshot(&view, QStringLiteral("read_more_text_view_expanded_") + theme)
                .isEmpty());
    });
}
