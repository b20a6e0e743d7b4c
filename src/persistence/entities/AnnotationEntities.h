/*
 * Declares the stored objects drawn on a note's pages, as a chain in which a Note holds
 * AnnotationGroups, a group holds Annotations and an annotation holds Comments. Each level names
 * the one above it as `parent` and the one below it through a to-many relationship, and the
 * CoreObject walks climb along `parent`. Values declared with the STORE macros belong to the
 * record. The plain members at the end of the first two classes belong to one object in one
 * context, so they start afresh in every new object and have to be filled again there.
 */
#pragma once

#include "persistence/entities/CoreObject.h"

#include <QList>
#include <QPointF>

namespace persistence {

// Declared ahead because AnnotationGroup and Annotation refer to each other: the group lists its
// annotations before that class is defined.
class Annotation;
class Comment;
// Only named here as the parent of a group. Code that follows the relationship to use the note's
// own members also needs the header that defines Note.
class Note;

// A container of a note's annotations, a user group, a flash card or a cover (told apart by the flags).
class AnnotationGroup : public CoreObject {
public:
    // An optional flag has three states, absent, false and true, so a reader must choose what
    // absence means, for example with value_or(false). isFlashCard and order are declared without
    // the absent state.
    STORE_ENTITY(AnnotationGroup)
    STORE_OPTIONAL_ATTRIBUTE(bool, isGroup, setIsGroup)
    STORE_ATTRIBUTE(bool, isFlashCard, setIsFlashCard)
    STORE_OPTIONAL_ATTRIBUTE(bool, isCovering, setIsCovering)
    STORE_OPTIONAL_ATTRIBUTE(bool, isCoveringHidden, setIsCoveringHidden)
    STORE_OPTIONAL_ATTRIBUTE(QString, coveringObjectID, setCoveringObjectID)
    STORE_OPTIONAL_ATTRIBUTE(bool, isFrontShowing, setIsFrontShowing)
    STORE_OPTIONAL_ATTRIBUTE(bool, isCovered, setIsCovered)
    STORE_OPTIONAL_ATTRIBUTE(bool, isCoveredHidden, setIsCoveredHidden)
    STORE_OPTIONAL_ATTRIBUTE(bool, isInline, setIsInline)
    STORE_OPTIONAL_ATTRIBUTE(QString, frontStickyColor, setFrontStickyColor)
    STORE_OPTIONAL_ATTRIBUTE(QString, backStickyColor, setBackStickyColor)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, frontTextData, setFrontTextData)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, backTextData, setBackTextData)
    STORE_OPTIONAL_ATTRIBUTE(float, boundx1, setBoundx1)
    STORE_OPTIONAL_ATTRIBUTE(float, boundy1, setBoundy1)
    STORE_OPTIONAL_ATTRIBUTE(float, boundw, setBoundw)
    STORE_OPTIONAL_ATTRIBUTE(float, boundh, setBoundh)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_OPTIONAL_ATTRIBUTE(double, index, setIndex)
    STORE_TO_ONE(Note, parent, setParent)
    STORE_TO_MANY(Annotation, annotations)

    // In-memory state of this object in this context; never stored.
    std::optional<double> scalex;
    // Absent until set, which is not the same as a scale of 1. In Annotation the values of the
    // same names are stored attributes, so a group's scale is lost with the object while an
    // annotation's is kept in its record.
    std::optional<double> scaley;
    // Every group starts with this value without any store access. It is a plain field here,
    // whereas Annotation has a stored attribute with an accessor of the same name, so the two
    // classes are not read in the same way.
    std::optional<QString> type = QStringLiteral("/Group");
    // Starts empty. No source value stands beside it as in Annotation, so the points alone do not
    // tell which bounds they were made from.
    QList<QPointF> tempBoundPoints;
    // Holds object IDs and not pointers, so an entry does not keep the linked object alive and has
    // to be resolved to an object before use. A QList also keeps duplicates, so code that adds an
    // ID twice will find it twice.
    QList<store::ObjectID> connectors_linked;
};

// One object on the pages of a note.
class Annotation : public CoreObject {
public:
    // One class serves every kind of annotation, so most attributes are optional and an object
    // fills only those its kind needs. The parent is a group and not the note: reaching the note
    // takes two steps up, which CoreObject::logicalParent does.
    STORE_ENTITY(Annotation)
    STORE_OPTIONAL_ATTRIBUTE(float, boundx1, setBoundx1)
    STORE_OPTIONAL_ATTRIBUTE(float, boundy1, setBoundy1)
    STORE_OPTIONAL_ATTRIBUTE(float, boundw, setBoundw)
    STORE_OPTIONAL_ATTRIBUTE(float, boundh, setBoundh)
    STORE_OPTIONAL_ATTRIBUTE(float, rotateAngle, setRotateAngle)
    STORE_OPTIONAL_ATTRIBUTE(float, scalex, setScalex)
    STORE_OPTIONAL_ATTRIBUTE(float, scaley, setScaley)
    STORE_OPTIONAL_ATTRIBUTE(QString, type, setType)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_OPTIONAL_ATTRIBUTE(bool, isInline, setIsInline)
    STORE_OPTIONAL_ATTRIBUTE(bool, isCovered, setIsCovered)
    STORE_OPTIONAL_ATTRIBUTE(bool, isCoveredHidden, setIsCoveredHidden)
    STORE_OPTIONAL_ATTRIBUTE(bool, isFrontOrBack, setIsFrontOrBack)
    STORE_OPTIONAL_ATTRIBUTE(QString, color, setColor)
    STORE_OPTIONAL_ATTRIBUTE(QString, overlaycolor, setOverlaycolor)
    STORE_OPTIONAL_ATTRIBUTE(float, linewidth, setLinewidth)
    STORE_OPTIONAL_ATTRIBUTE(int, linetype, setLinetype)
    STORE_OPTIONAL_ATTRIBUTE(float, opacity, setOpacity)
    STORE_OPTIONAL_ATTRIBUTE(QString, fontName, setFontName)
    STORE_OPTIONAL_ATTRIBUTE(float, fontSize, setFontSize)
    STORE_OPTIONAL_ATTRIBUTE(int, alignment, setAlignment)
    STORE_OPTIONAL_ATTRIBUTE(bool, hasUnderline, setHasUnderline)
    STORE_OPTIONAL_ATTRIBUTE(bool, shouldFlatten, setShouldFlatten)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, contents, setContents)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, drawpoints, setDrawpoints)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, drawpaths, setDrawpaths)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, drawingtimestamps, setDrawingtimestamps)
    STORE_OPTIONAL_ATTRIBUTE(bool, drawispencil, setDrawispencil)
    STORE_OPTIONAL_ATTRIBUTE(QString, drawbrushname, setDrawbrushname)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, image, setImage)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, thumbimage, setThumbimage)
    STORE_OPTIONAL_ATTRIBUTE(QString, imagetoken, setImagetoken)
    STORE_OPTIONAL_ATTRIBUTE(int, imagetilecolumncount, setImagetilecolumncount)
    STORE_OPTIONAL_ATTRIBUTE(int, imagetilerowcount, setImagetilerowcount)
    STORE_OPTIONAL_ATTRIBUTE(float, imagewidth, setImagewidth)
    STORE_OPTIONAL_ATTRIBUTE(float, imageheight, setImageheight)
    STORE_OPTIONAL_ATTRIBUTE(float, imagefilesize, setImagefilesize)
    STORE_OPTIONAL_ATTRIBUTE(QString, videoid, setVideoid)
    STORE_OPTIONAL_ATTRIBUTE(QString, linkURL, setLinkURL)
    STORE_OPTIONAL_ATTRIBUTE(int, linkPage, setLinkPage)
    STORE_OPTIONAL_ATTRIBUTE(QString, linkPoint, setLinkPoint)
    STORE_OPTIONAL_ATTRIBUTE(QString, actionType, setActionType)
    STORE_OPTIONAL_ATTRIBUTE(int, pdfActionName, setPdfActionName)
    STORE_OPTIONAL_ATTRIBUTE(QString, connector1recordname, setConnector1recordname)
    STORE_OPTIONAL_ATTRIBUTE(QString, connector2recordname, setConnector2recordname)
    STORE_OPTIONAL_ATTRIBUTE(QString, connector1pt, setConnector1pt)
    STORE_OPTIONAL_ATTRIBUTE(QString, connector2pt, setConnector2pt)
    STORE_OPTIONAL_ATTRIBUTE(QString, caption, setCaption)
    STORE_OPTIONAL_ATTRIBUTE(int, boxStyle, setBoxStyle)
    STORE_OPTIONAL_ATTRIBUTE(bool, capitalized, setCapitalized)
    STORE_OPTIONAL_ATTRIBUTE(QString, widgetFieldType, setWidgetFieldType)
    STORE_OPTIONAL_ATTRIBUTE(int, widgetControlType, setWidgetControlType)
    STORE_OPTIONAL_ATTRIBUTE(QString, fieldName, setFieldName)
    STORE_OPTIONAL_ATTRIBUTE(QString, widgetStringValue, setWidgetStringValue)
    STORE_OPTIONAL_ATTRIBUTE(QString, widgetDefaultStringValue, setWidgetDefaultStringValue)
    STORE_OPTIONAL_ATTRIBUTE(bool, isMultiline, setIsMultiline)
    STORE_OPTIONAL_ATTRIBUTE(QString, choices, setChoices)
    STORE_OPTIONAL_ATTRIBUTE(QString, values, setValues)
    STORE_OPTIONAL_ATTRIBUTE(bool, isListChoice, setIsListChoice)
    STORE_OPTIONAL_ATTRIBUTE(bool, isPasswordField, setIsPasswordField)
    STORE_OPTIONAL_ATTRIBUTE(bool, allowsToggleToOff, setAllowsToggleToOff)
    STORE_OPTIONAL_ATTRIBUTE(bool, radiosInUnison, setRadiosInUnison)
    STORE_OPTIONAL_ATTRIBUTE(bool, isReadOnly, setIsReadOnly)
    STORE_OPTIONAL_ATTRIBUTE(int, buttonWidgetState, setButtonWidgetState)
    STORE_OPTIONAL_ATTRIBUTE(QString, buttonWidgetStateString, setButtonWidgetStateString)
    STORE_OPTIONAL_ATTRIBUTE(int, maximumLength, setMaximumLength)
    STORE_OPTIONAL_ATTRIBUTE(bool, hasComb, setHasComb)
    STORE_OPTIONAL_ATTRIBUTE(int, locationOfText, setLocationOfText)
    STORE_OPTIONAL_ATTRIBUTE(bool, includeText, setIncludeText)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, pdfAnnotData, setPdfAnnotData)
    STORE_TO_ONE(AnnotationGroup, parent, setParent)
    STORE_TO_MANY(Comment, comments)

    // In-memory state of this object in this context; never stored.
    std::weak_ptr<Annotation> connector1_temp;
    // Weak, so two annotations that point at each other do not keep each other alive. Lock it and
    // test the result at each use, since the target may be gone. The lasting form of the link is
    // the text in connector1recordname and connector2recordname.
    std::weak_ptr<Annotation> connector2_temp;
    // IDs again, for the same reason as in AnnotationGroup: the list owns none of the objects it
    // names.
    QList<store::ObjectID> connectors_linked;
    // Set this together with tempBoundPointsSource. New points left beside an old source value
    // would be compared with the wrong shape.
    QList<QPointF> tempBoundPoints;
    // What the cached points were made from (bounds, scale, turn, shape or points, spacing), so that a
    // change that did not empty the cache (an undo, a save merged from another context) cannot leave
    // the outline at the record's old place.
    std::size_t tempBoundPointsSource = 0;
};

// A time-stamped remark on a video annotation.
class Comment : public CoreObject {
public:
    // The note lies three steps up: the annotation, its group, then the note. Unlike its two
    // containers, a comment has no order attribute, so a sequence has to come from another value
    // such as time, which may be absent.
    STORE_ENTITY(Comment)
    STORE_OPTIONAL_ATTRIBUTE(int, time, setTime)
    STORE_OPTIONAL_ATTRIBUTE(QString, comment, setComment)
    STORE_TO_ONE(Annotation, parent, setParent)
};

}  // namespace persistence
