#pragma once

#include "mainwindow/panes/PaneController.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace mainwindow {

// One pane of the stack (`ViewInfo`): its candidates and where it stands now.
struct ViewInfo {
    PaneController *controller = nullptr;
    QList<double> left;   // left candidates: fractions of the previous pane's width, from its left edge
    QList<double> width;  // width candidates: fractions of the container's width
    int curleft = 0;
    int curwidth = 0;
    double leftValue = 0;   // left edge in the container, points
    double widthValue = 0;  // width, points
    double topValue = 0;    // top edge; a middle pane being removed slides down to the container's height
    bool hasShadow = false; // the 40-point shadow strip left of the pane (panes pushed after an anchor)
};

// Everything a push may say (`pushPane`).
struct PushRequest {
    PaneController *controller = nullptr;
    PaneController *after = nullptr;  // the anchor; none puts the pane at index 0
    bool removeRight = false;
    QList<double> lefts;
    QList<double> widths;
    int curleft = 0;
    int curwidth = 0;
    std::optional<std::pair<int, int>> anchorIndices;        // new curleft, curwidth of the anchor
    std::optional<std::pair<int, int>> beforeAnchorIndices;  // of the pane left of the anchor
    std::function<void()> whenInserted;
    bool animated = true;
    bool sendDidClosed = true;
};

// Pan phases as the stack receives them from the window's pointer handling.
enum class PanPhase { Began, Changed, Ended, Cancelled };
enum class FlickDirection { None, Left, Right };

// The horizontal stack of panes (`StackScrollViewController`) without widgets: the pane records, the
// rule that turns candidate indices into points, push, removal, pop, the drag and the snap. Positions
// are final values; an operation that animates records the animation (duration and completion) and the
// widget that shows the stack plays it and then calls animationFinished. Main thread only.
class PaneStack {
public:
    static constexpr double kAddDuration = 0.8;
    static constexpr double kRemoveDuration = 0.3;
    static constexpr double kSnapDuration = 4.0 / 15.0;
    static constexpr double kNotePaneCloseDuration = 0.06;
    static constexpr double kShadowWidth = 40;
    static constexpr double kFlickSpeed = 100;     // points per second
    static constexpr double kCloseFraction = 0.9;  // of the container's width

    // Restored layout ("leftvalues", "widthvalues", "screenwidth"): entry n holds the indices of the
    // pane pushed while n panes stand. Pushing reads and empties it.
    struct RestoredLayout {
        QList<int> lefts;
        QList<int> widths;
        double screenWidth = 0;
    };

    // Told after every change of positions: `duration` 0 for an immediate change.
    std::function<void(double duration)> onLayoutChanged;

    void setRestoredLayout(const RestoredLayout &restored) { m_restored = restored; }
    void setSize(const QSizeF &size) { m_size = size; }
    QSizeF size() const { return m_size; }

    const std::vector<ViewInfo> &views() const { return m_views; }
    // Panes taken out of the stack whose slide-out animation still runs.
    const std::vector<ViewInfo> &leavingViews() const { return m_leaving; }
    int indexOf(const PaneController *controller) const;
    PaneController *topController() const;
    // The first pane holding the note container, or -1.
    int notePaneIndex() const;
    // How much of the pane at `index`, from its left edge, the panes above it leave uncovered: its whole
    // width when none lies over it, 0 when one covers it from its left edge on.
    double uncoveredWidth(int index) const;

    void pushPane(const PushRequest &request);
    void applyPosition(int index, int leftIndex, int widthIndex);
    // applyPosition for every pane with its own indices, then `dragAnimationAnimator` to every pane.
    void applyAllPositions();
    void normalisePaneIndices();
    // Closes the pane when its left edge is at or beyond 90 % of the width; true when it did.
    bool closePaneIfOffscreen(int index);

    void removePane(int index, bool animated, std::optional<int> newLeft = {}, std::optional<int> newWidth = {});
    void popLastPane(bool animated, std::function<void()> completion = {});
    void setPanePosition(int index, int leftIndex, int widthIndex);
    // The container was resized (`viewWillTransitionToSize`).
    void transitionToSize(const QSizeF &size);

    // The pan, as the window's pointer handling sees it; `p` in the container's coordinates.
    void handlePan(PanPhase phase, const QPointF &p, const PanInfo &pan, double velocityX = 0);
    bool isDragging() const { return m_panGestureAllowed && m_movingViewIdx > 0; }
    int movingViewIdx() const { return m_movingViewIdx; }

    static FlickDirection directionOf(double velocityX);
    bool mayTakeLeftCandidate(int index, int leftIndex) const;
    // Chooses the candidates after a drag of pane `index`; `then` runs once they are chosen.
    void snapAfterPan(int index, FlickDirection direction, const std::function<void()> &then);
    void snapWidth(int index);
    void snapPanes(const PanInfo &pan);

    // The running animations have ended: their completions run, oldest first, then what waited for
    // every animation to end (whenAnimationsEnd) once none runs any more.
    void animationFinished();
    bool isAnimating() const { return !m_completions.empty(); }
    // Whether the pane is on its way out in a running animation (popped, removed or dragged off): it is
    // closed when the animation ends, so it cannot be placed again before then.
    bool isClosing(const PaneController *controller) const;
    // Runs `then` once no animation runs (at once when none does).
    void whenAnimationsEnd(std::function<void()> then);

private:
    double W() const { return m_size.width(); }
    double H() const { return m_size.height(); }
    bool inGripArea(const ViewInfo &view, const QPointF &p) const;
    bool canBeginPan(const QPointF &p, const PanInfo &pan);
    // The pan as the pane under `p` is asked about it: with the pointer in the pane's coordinates.
    static PanInfo panInPane(const PanInfo &pan, const ViewInfo &view, const QPointF &p);
    void placeDraggedPane(int index, double x, bool resizing);
    // Closes the pane at `index` as a push, a drag or the snap does: record out, `didClosed` when asked.
    void closePaneAt(int index, bool sendDidClosed);
    void animate(double duration, std::function<void()> completion);
    void stopClosing(const PaneController *controller);
    void closeOffscreenPanesThenEndAnimation();
    void closeNotePaneByDrag(int noteIndex, FlickDirection direction, const std::function<void()> &then);
    void chooseWidths(int target, FlickDirection direction, const std::function<void()> &then);
    void changed(double duration);
    static int lastIndex(const QList<double> &list) { return int(list.size()) - 1; }
    void setLastWidthIndex(ViewInfo &view);

    QSizeF m_size{1024, 768};
    std::vector<ViewInfo> m_views;
    std::vector<ViewInfo> m_leaving;
    std::vector<std::function<void()>> m_completions;
    std::vector<std::function<void()>> m_afterAnimations;
    std::vector<const PaneController *> m_closing;  // popped or dragged off, until their completion runs
    RestoredLayout m_restored;

    // Drag state.
    bool m_panGestureAllowed = false;
    int m_movingViewIdx = 0;
    bool m_isResizing = false;
    double m_panDownPosX = 0;
    std::vector<double> m_panDownViewsLeft;
    std::vector<double> m_panDownViewsWidth;
    PaneController *m_panBeginController = nullptr;
};

}  // namespace mainwindow
