#pragma once

class QWidget;

namespace mainwindow {

// What a pane is, for the few rules of the stack and the window that depend on it.
enum class PaneKind { Other, LibraryGrid, FolderTree, DocumentList, NoteContainer, Search, Community, FormEdit };

// What the pane stack knows of a pane's pan at the moment it asks (StackScrollViewDelegate's argument).
struct PanInfo {
    double translationX = 0;
    double translationY = 0;
    // Where the pointer is, in the asked pane's own coordinates (filled in by the stack).
    double locationX = 0;
    double locationY = 0;
    // The stack's first question about this pan, at the point where it began (filled in by the stack).
    bool justBegan = false;
};

// The pane protocol (`StackScrollViewDelegate`): every pane in the stack adopts it. The stack asks
// before a drag and tells the pane about drags, animations and its closing. Only the two first are
// required; the rest do nothing by default.
class PaneController {
public:
    virtual ~PaneController() = default;

    virtual PaneKind paneKind() const { return PaneKind::Other; }
    // The widget the stack places; may be null in tests of the stack's rules.
    virtual QWidget *paneWidget() { return nullptr; }

    virtual bool canDraggableInStackScrollView(const PanInfo &pan) = 0;
    virtual void didClosed() = 0;

    virtual void dragBegan(const PanInfo &) {}
    virtual void dragMoved(const PanInfo &) {}
    virtual void dragEnded(const PanInfo &) {}
    virtual void dragAnimationBegan() {}
    virtual void dragAnimationAnimator() {}
    virtual void dragAnimationEnded() {}
    // How much of the pane, from its left edge, the panes above it leave uncovered where they are going
    // (its whole width when none lies over it): its labels are cut short to fit there.
    virtual void setUncoveredWidth(double) {}
};

}  // namespace mainwindow
