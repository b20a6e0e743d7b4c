#pragma once

#include "overlay/IndexedRecord.h"
#include "overlay/NewObjectPlacement.h"
#include "overlay/SelectionGate.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/store/ObjectID.h"
#include "platform/text/AttributedString.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class Annotation;
class EntityFactories;
}  // namespace persistence

namespace store {
class ManagedObjectContext;
}

namespace overlay {

// New objects on the open note: shapes, images, text boxes, stamp presets and annotations a caller fills
// in. Each is placed by placeNewObject against what the additions view gives (with the walk shared with
// pastes), written as one undo step in a new context, put on a flash card under its placed point (on
// the side that shows), and selected once saved. Nothing without an open note or an additions view;
// false then. Main thread only.
class ObjectAdditions {
public:
    // What the additions ask of the overlay they add to.
    struct Overlay {
        persistence::RecordEditor *editor = nullptr;
        persistence::EntityFactories *factories = nullptr;
        // The open note; none while closed.
        std::function<std::optional<store::ObjectID>()> note;
        // The flash card under a point, as the index has it.
        std::function<std::optional<IndexedRecord>(const QPointF &)> flashCardAt;
        // Selects the saved objects, then runs the completion with the save's outcome.
        std::function<void(const QList<store::ObjectID> &, persistence::RecordEditor::Completion,
                           const persistence::Result<void> &)>
            selectWhenSaved;
        std::function<QStringList()> selection;
    };

    explicit ObjectAdditions(Overlay overlay);
    ~ObjectAdditions();

    void setAdditionView(std::function<AdditionView()> view) { m_additionView = std::move(view); }
    // What the additions view gives now; none without one.
    std::optional<AdditionView> additionView() const
    {
        return m_additionView ? std::optional<AdditionView>(m_additionView()) : std::nullopt;
    }
    CentreWalk &centreWalk() { return m_walk; }
    // One of the six shapes (index 0-5; another index adds nothing).
    bool addShape(std::optional<QPointF> point, int shapeIndex, const QColor &fill, const QColor &border,
                  double lineWidth, persistence::RecordEditor::Completion completion = {});
    // An image, capped to 2048 points a side and placed at the size placedImageSize gives.
    bool addImage(const QImage &image, std::optional<QPointF> point, double scale,
                  persistence::RecordEditor::Completion completion = {});
    // A text box in a font, empty or with a text (its style over the whole text then wins). The
    // completion gets the new box's record name once it is saved and selected (none without a note).
    bool addTextBox(const text::Font &font, const std::optional<text::AttributedString> &text,
                    std::optional<QPointF> point, std::function<void(std::optional<QString>)> completion = {});
    // A stamp preset ("/CustomStamp") at the visible centre, stepped down on repeats: `size` is its
    // outline's extent at `fontSize` (the caller measures it). Saved with an undo step and selected.
    // No colour, box style or case leaves the attribute unset. `alongside` writes more records in the
    // same context (a new preset), saved in the same step; only the stamp is selected.
    bool addCustomStamp(const QString &caption, const std::optional<QColor> &color, std::optional<int> boxStyle,
                        std::optional<bool> capitalized, float fontSize, const QSizeF &size,
                        persistence::RecordEditor::Completion completion = {},
                        std::function<void(store::ManagedObjectContext &)> alongside = {});
    // An annotation of a size written by the caller in its own context (not saved here); `configure`
    // runs in that context's perform-and-wait. The new annotation's ID.
    std::optional<store::ObjectID> addAnnotationAtCenter(store::ManagedObjectContext &context, bool noStep,
                                                         const std::function<void(persistence::Annotation &)> &configure,
                                                         double width, double height, double leftOffset);

private:
    using NewObjectWriter = std::function<void(persistence::Annotation &annotation, const QRectF &rect)>;
    bool addNewObject(const NewObjectRequest &request, const NewObjectWriter &write,
                      persistence::RecordEditor::Completion completion);

    Overlay m_overlay;
    std::function<AdditionView()> m_additionView;
    CentreWalk m_walk;
    // Completions of saves still out hold it weakly: they do nothing once the additions are gone.
    std::shared_ptr<ObjectAdditions *> m_self;
};

}  // namespace overlay
