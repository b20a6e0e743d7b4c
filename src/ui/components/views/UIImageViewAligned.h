#pragma once

#include "ui/components/views/PlainImageView.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <initializer_list>
#include <optional>

namespace components {

// The edges an aligned image is placed against, as a set of bit flags. Left wins over right and top
// over bottom when both flags of an axis are set; no flag on an axis centres the picture on it.
class UIImageViewAlignmentMask {
public:
    using RawValue = qint64;

    constexpr UIImageViewAlignmentMask() = default;
    constexpr explicit UIImageViewAlignmentMask(RawValue rawValue) : m_rawValue(rawValue) {}
    constexpr UIImageViewAlignmentMask(std::initializer_list<UIImageViewAlignmentMask> members)
    {
        for (const UIImageViewAlignmentMask &member : members)
            m_rawValue |= member.m_rawValue;
    }

    static const UIImageViewAlignmentMask center;
    static const UIImageViewAlignmentMask left;
    static const UIImageViewAlignmentMask right;
    static const UIImageViewAlignmentMask top;
    static const UIImageViewAlignmentMask bottom;
    static const UIImageViewAlignmentMask topLeft;
    static const UIImageViewAlignmentMask topRight;
    static const UIImageViewAlignmentMask bottomLeft;
    static const UIImageViewAlignmentMask bottomRight;

    constexpr RawValue rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    constexpr bool contains(UIImageViewAlignmentMask member) const
    {
        return (m_rawValue & member.m_rawValue) == member.m_rawValue;
    }
    constexpr UIImageViewAlignmentMask united(UIImageViewAlignmentMask other) const
    {
        return UIImageViewAlignmentMask(m_rawValue | other.m_rawValue);
    }
    constexpr UIImageViewAlignmentMask intersection(UIImageViewAlignmentMask other) const
    {
        return UIImageViewAlignmentMask(m_rawValue & other.m_rawValue);
    }
    constexpr UIImageViewAlignmentMask symmetricDifference(UIImageViewAlignmentMask other) const
    {
        return UIImageViewAlignmentMask(m_rawValue ^ other.m_rawValue);
    }
    constexpr UIImageViewAlignmentMask subtracting(UIImageViewAlignmentMask other) const
    {
        return UIImageViewAlignmentMask(m_rawValue & ~other.m_rawValue);
    }
    constexpr bool isSubset(UIImageViewAlignmentMask other) const { return subtracting(other).isEmpty(); }
    constexpr bool isSuperset(UIImageViewAlignmentMask other) const { return other.isSubset(*this); }
    constexpr bool isDisjoint(UIImageViewAlignmentMask other) const { return intersection(other).isEmpty(); }

    // Whether the member was not there before.
    bool insert(UIImageViewAlignmentMask member);
    // The part of the member that was there, if any.
    std::optional<UIImageViewAlignmentMask> remove(UIImageViewAlignmentMask member);
    // The part of the member that was already there, if any.
    std::optional<UIImageViewAlignmentMask> update(UIImageViewAlignmentMask member);

    friend constexpr bool operator==(UIImageViewAlignmentMask a, UIImageViewAlignmentMask b)
    {
        return a.m_rawValue == b.m_rawValue;
    }
    friend constexpr bool operator!=(UIImageViewAlignmentMask a, UIImageViewAlignmentMask b)
    {
        return !(a == b);
    }

private:
    RawValue m_rawValue = 0;
};

inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::center{0};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::left{1};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::right{2};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::top{4};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::bottom{8};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::topLeft{5};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::topRight{6};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::bottomLeft{9};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::bottomRight{10};

// How a view scales its picture into its bounds.
enum class ViewContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The size a picture of `imageSize` takes in `bounds` under `mode`; the bounds themselves without a
// picture (or for a picture with no area, which cannot be scaled).
QSizeF alignedImageScaledSize(const QSizeF &bounds, const std::optional<QSizeF> &imageSize,
                              ViewContentMode mode);
// Where a picture of `scaledSize` goes in `bounds`, before it is made integral.
QRectF alignedImageFrame(const QRectF &bounds, const QSizeF &scaledSize, UIImageViewAlignmentMask alignment);
// The smallest whole-point rectangle holding `rect`: origin rounded down, far edges rounded up.
QRect integralRect(const QRectF &rect);

// Shows an image scaled by its content mode, like an image view, but placed against chosen edges of
// its bounds instead of always centred. The picture is drawn by an inner plain image view whose frame
// this view computes.
class UIImageViewAligned : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool alignLeft READ alignLeft WRITE setAlignLeft)
    Q_PROPERTY(bool alignRight READ alignRight WRITE setAlignRight)
    Q_PROPERTY(bool alignTop READ alignTop WRITE setAlignTop)
    Q_PROPERTY(bool alignBottom READ alignBottom WRITE setAlignBottom)
public:
    explicit UIImageViewAligned(QWidget *parent = nullptr);

    UIImageViewAlignmentMask alignment() const { return m_alignment; }
    // Lays the inner view out at once when the value changes.
    void setAlignment(UIImageViewAlignmentMask alignment);

    QImage image() const;
    // Lays the inner view out at once.
    void setImage(const QImage &image);
    QImage highlightedImage() const;
    // Takes effect at the next layout pass.
    void setHighlightedImage(const QImage &image);

    ViewContentMode contentMode() const { return m_contentMode; }
    // Takes effect at the next layout pass.
    void setContentMode(ViewContentMode mode);

    bool alignLeft() const { return m_alignment.contains(UIImageViewAlignmentMask::left); }
    void setAlignLeft(bool on) { setAlignmentBit(on, UIImageViewAlignmentMask::left); }
    bool alignRight() const { return m_alignment.contains(UIImageViewAlignmentMask::right); }
    void setAlignRight(bool on) { setAlignmentBit(on, UIImageViewAlignmentMask::right); }
    bool alignTop() const { return m_alignment.contains(UIImageViewAlignmentMask::top); }
    void setAlignTop(bool on) { setAlignmentBit(on, UIImageViewAlignmentMask::top); }
    bool alignBottom() const { return m_alignment.contains(UIImageViewAlignmentMask::bottom); }
    void setAlignBottom(bool on) { setAlignmentBit(on, UIImageViewAlignmentMask::bottom); }

    PlainImageView *realImageView() const { return m_realImageView; }
    QSizeF scaledImageSize() const;
    void layoutRealImageView();
    void setAlignmentBit(bool on, UIImageViewAlignmentMask bit);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setNeedsLayout();

    UIImageViewAlignmentMask m_alignment = UIImageViewAlignmentMask::center;
    ViewContentMode m_contentMode = ViewContentMode::ScaleToFill;
    PlainImageView *m_realImageView = nullptr;
    bool m_layoutPending = false;
};

}  // namespace components
