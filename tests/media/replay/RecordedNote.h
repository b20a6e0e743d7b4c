#pragma once

// A note with a minute of recorded edits, made on simulated time: strokes, erasing and text boxes, each
// saved with the history date its edit would have had. The recorder's clock is the fixture's `now`.

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "ink/LinePoint.h"
#include "ink/StrokeOutline.h"
#include "media/recording/EditRecorder.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/text/AttributedString.h"
#include "support/UndoingManager.h"
#include "support/WaitHelpers.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace media::testing {

// One edit of the script: when it is due on the replay's timeline, and what the note holds after it.
struct ScriptStep {
    double due = 0;
    QString name;
    bool present = true;  // added (or still there after a change); false: erased
};

class RecordedNote {
public:
    static QDateTime t0() { return QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC); }

    bool open(const QString &folder)
    {
        history = std::make_shared<persistence::HistoryManager>();
        auto created = testsupport::openManagerWithUndo(folder, history);
        if (!created.ok())
            return false;
        manager = created.value();
        return true;
    }
    void close()
    {
        test::spinUntil([&] { return manager->pendingSaves() == 0; }, 10000);
        manager.reset();
        history.reset();
        QCoreApplication::processEvents();
    }
    std::shared_ptr<store::ManagedObjectContext> main() const { return manager->mainThreadManagedObjectContext(); }

    void saveAt(const QDateTime &date, bool addHistory = true)
    {
        std::optional<persistence::Result<void>> outcome;
        manager->saveBackgroundManagedObjectContext(main(), addHistory, date, {},
                                                    [&](const persistence::Result<void> &r) { outcome = r; });
        ASSERT_TRUE(test::spinUntil([&] { return outcome.has_value() && manager->pendingSaves() == 0; }));
        ASSERT_TRUE(outcome->ok()) << outcome->errorMessage().toStdString();
    }

    void makeNote()
    {
        note = manager->factories().createNote(nullptr, *main(), false);
        group = manager->factories().availableAnnotationGroup(note, *main(), false, false, false);
        saveAt(t0().addSecs(-60), false);
    }
    QString noteName() const { return note->recordName().value_or(QString()); }

    // A stroke begun at `begun`, drawn over `seconds` along a wave, 20 samples.
    std::shared_ptr<persistence::Annotation> stroke(const QRectF &rect, const QDateTime &begun, double seconds,
                                                    const QColor &colour = QColor(30, 80, 200))
    {
        auto a = manager->factories().createAnnotation(group, *main(), false);
        a->setType(annotations::kinds::BeautyInk);
        annotations::writeBounds(*a, rect);
        QList<float> points;
        QList<float> stamps;
        QList<ink::LinePoint> samples;
        const int n = 20;
        for (int i = 0; i < n; ++i) {
            const float x = float(i * rect.width() / (n - 1));  // relative to the rectangle, as the pen stores them
            const float y = float(rect.height() / 2 + rect.height() / 3 * std::sin(i / 3.0));
            points << x << y << 4.f << 1.f << 0.f << 0.f << 0.f << 0.f;
            stamps << float(seconds * i / (n - 1));
            ink::LinePoint sample;
            sample.x = sample.avx = x;
            sample.y = sample.avy = y;
            sample.size = sample.avsize = 4;
            samples.append(sample);
        }
        a->setDrawpoints(values::dataFromFloatArray(points));
        a->setDrawingtimestamps(values::dataFromFloatArray(stamps));
        a->setDrawpaths(values::dataFromFloatArray(ink::outlineListFromPoints(samples)));
        a->setColor(values::stringFromColor(colour));
        a->setDrawbrushname(QStringLiteral("Pen"));
        a->setLinewidth(4);
        a->setAdded(begun);
        return a;
    }
    std::shared_ptr<persistence::Annotation> textBox(const QRectF &rect, const QString &text, const QDateTime &added)
    {
        auto a = manager->factories().createAnnotation(group, *main(), false);
        a->setType(annotations::kinds::FreeText);
        annotations::writeBounds(*a, rect);
        setText(*a, text);
        a->setAdded(added);
        return a;
    }
    static void setText(persistence::Annotation &box, const QString &text)
    {
        text::TextAttributes attributes;
        text::Font font;
        font.pointSize = 18;
        attributes.font = font;
        attributes.foregroundColor = QColor(40, 40, 40);
        box.setContents(annotations::archivedAttributedText(text::AttributedString(text, attributes)));
    }
    static QString nameOf(const std::shared_ptr<persistence::Annotation> &a) { return a->recordName().value_or(QString()); }

    // The script. Before the recording: a stroke and a text box. During one minute from t0: eight strokes
    // (one every six seconds, drawn over 0.8 s, saved 1.5 s after they began), the stroke from before
    // erased at 20.5 s, a text box added at 26 s, the text of the box from before changed at 33 s, the
    // second stroke erased at 40.5 s. Then the recording stops at 60 s and is stored.
    void recordMinute()
    {
        before = stroke({40, 40, 160, 40}, t0().addSecs(-30), 0.5, QColor(200, 40, 40));
        saveAt(t0().addSecs(-29));
        beforeBox = textBox({300, 40, 220, 50}, QStringLiteral("Before"), t0().addSecs(-20));
        saveAt(t0().addSecs(-20));
        beforeText = beforeBox->contents().value_or(QByteArray());

        now = t0();
        recorder = std::make_unique<EditRecorder>(*manager, *history, [this] { return now; });
        recorder->startRecording(note);

        struct Edit {
            double at;
            std::function<void()> edit;
            std::function<void()> script;
        };
        QList<Edit> edits;
        for (int k = 1; k <= 8; ++k) {
            const double begun = 6.0 * k;
            edits.append({begun + 1.5, [this, k, begun] {
                              strokes.append(stroke({40.0 + 60 * (k % 4), 120.0 + 60 * (k / 4), 50, 40},
                                                    t0().addMSecs(qint64(begun * 1000)), 0.8));
                              // The second stroke is erased during the recording: with no live record to
                              // say when it was begun, it is due as drawn just before its save.
                              steps.append({k == 2 ? begun + 1.5 - 0.8 : begun, nameOf(strokes.last()), true});
                          }, {}});
        }
        edits.append({20.5, [this] {
                           steps.append({20.5, nameOf(before), false});
                           main()->deleteObject(before);
                       }, {}});
        edits.append({26, [this] {
                           during = textBox({300, 260, 220, 50}, QStringLiteral("During"), t0().addSecs(26));
                           steps.append({26, nameOf(during), true});
                       }, {}});
        edits.append({33, [this] {
                           setText(*beforeBox, QStringLiteral("Changed"));
                           steps.append({33, nameOf(beforeBox), true});
                       }, {}});
        edits.append({40.5, [this] {
                           steps.append({40.5, nameOf(strokes[1]), false});
                           main()->deleteObject(strokes[1]);
                       }, {}});
        std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });
        for (const Edit &e : edits) {
            now = t0().addMSecs(qint64(e.at * 1000));
            e.edit();
            saveAt(now);
        }
        now = t0().addSecs(60);
        bool stopped = false;
        recorder->stopRecording([&](const std::shared_ptr<persistence::Recording> &r, const QString &error) {
            stored = r;
            stopError = error;
            stopped = true;
        });
        ASSERT_TRUE(test::spinUntil([&] { return stopped; }, 10000));
        ASSERT_TRUE(stored) << stopError.toStdString();
        ASSERT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0; }));
        initialNames = {nameOf(before), nameOf(beforeBox)};
    }

    // What the note held at replay position t, from the script.
    QSet<QString> expectedAt(double t) const
    {
        QSet<QString> names = initialNames;
        for (const ScriptStep &s : steps) {
            if (s.due >= t)
                continue;
            if (s.present)
                names.insert(s.name);
            else
                names.remove(s.name);
        }
        return names;
    }

    QSet<QString> annotationNames(store::ManagedObjectContext &context) const
    {
        QSet<QString> names;
        for (const auto &a : persistence::fetchObjects<persistence::Annotation>(
                 persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteName()}), context))
            names.insert(nameOf(a));
        return names;
    }

    std::shared_ptr<persistence::HistoryManager> history;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::shared_ptr<persistence::Note> note;
    std::shared_ptr<persistence::AnnotationGroup> group;
    QDateTime now;
    std::unique_ptr<EditRecorder> recorder;
    std::shared_ptr<persistence::Annotation> before;
    std::shared_ptr<persistence::Annotation> beforeBox;
    std::shared_ptr<persistence::Annotation> during;
    QByteArray beforeText;
    QList<std::shared_ptr<persistence::Annotation>> strokes;
    QList<ScriptStep> steps;
    QSet<QString> initialNames;
    std::shared_ptr<persistence::Recording> stored;
    QString stopError;
};

}  // namespace media::testing
