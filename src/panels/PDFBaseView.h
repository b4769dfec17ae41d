#pragma once

#include "core/CornerType.h"
#include "media/BaseWindowView.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <optional>

// The owner of a draggable window: told of a press and of the released
// position (percent of the board's width, and the frame in points).
class PDFBaseViewMoveDelegate
{
public:
    virtual ~PDFBaseViewMoveDelegate() = default;
    virtual void baseViewMoved(double x, double y, const QRectF &frame) = 0;
    virtual void baseViewMouseDown() = 0;
    // True, after telling the teacher, while a move would not reach the
    // class: kept for the reconnect it would move the class out of her sight.
    virtual bool baseViewRefused() { return false; }
};

// A floating window dragged by its body within the board. Nothing happens
// without the drawing permission; a maximised window neither moves nor reports.
//
// Main thread.
class PDFBaseView : public BaseWindowView
{
    Q_OBJECT
public:
    explicit PDFBaseView(QWidget *parent = nullptr);

    PDFBaseViewMoveDelegate *delegate = nullptr; // the owner; outlives the view
    QRectF fatherRect;
    bool isScale = false;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // The pointer's movement since the last event, in the parent's points.
    QPointF takeDelta(QMouseEvent *event);
    virtual void dragged(const QPointF &delta);
    virtual QPointF releasedPercent(double boardWidth) const;
    void bringToFront();
    // A press that may move the window: false when the move is refused.
    bool beginPress();
    bool pressRefused() const { return m_refused; }
    // At the release: true, the window back where the class has it, when
    // the move is refused (the room may have gone while she dragged).
    bool releaseRefused();
    virtual bool moveRefused() { return delegate && delegate->baseViewRefused(); }

private:
    QPointF m_lastGlobal;
    // Where the class has the window: a refused move goes back there.
    QRect m_pressedFrame;
    bool m_refused = false;
};

class ClassFileCornerView;

// A document-like window that can also be resized from its four corners,
// never below the minimum of its kind.
class ClassFileBaseView : public PDFBaseView
{
    Q_OBJECT
public:
    explicit ClassFileBaseView(QWidget *parent = nullptr);

    CornerType corner = CornerType::none;
    double minWidth = 400;
    double minHeight = 200;

    // Puts the handles in the corners and takes the minimum of the kind.
    void layoutCornerButtons();
    // The minimum of the kind on the board as it is now.
    void takeMinimumOfTheBoard();
    void cornerMouseDown(CornerType corner, double dx, double dy);

    ClassFileCornerView *leftUpBtn() const { return m_leftUp; }
    ClassFileCornerView *leftDownBtn() const { return m_leftDown; }
    ClassFileCornerView *rightUpBtn() const { return m_rightUp; }
    ClassFileCornerView *rightDownBtn() const { return m_rightDown; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragged(const QPointF &delta) override;

    // The corner whose shown handle holds `at` (in the window's points),
    // none elsewhere.
    CornerType cornerAt(const QPoint &at) const;

private:
    friend class ClassFileCornerView;
    ClassFileCornerView *m_leftUp;
    ClassFileCornerView *m_leftDown;
    ClassFileCornerView *m_rightUp;
    ClassFileCornerView *m_rightDown;
};

// A 15-point corner handle; a press names its corner to the window.
class ClassFileCornerView : public QWidget
{
    Q_OBJECT
public:
    ClassFileCornerView(CornerType corner, ClassFileBaseView *owner);
    CornerType myCorner;

protected:
    // The drag that starts on a handle is the window's.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<ClassFileBaseView> m_owner;
};

// The countdown timer's view: dragged like a document window, but reports
// its position from the board's origin in the classroom view.
class TimeNetBaseView : public PDFBaseView
{
    Q_OBJECT
public:
    explicit TimeNetBaseView(QWidget *parent = nullptr);
    std::optional<QPointF> lastDragLocation;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    QPointF releasedPercent(double boardWidth) const override;
};

// The roster panel's view: no dragging of its own.
class RosterBaseView : public BaseWindowView
{
    Q_OBJECT
public:
    explicit RosterBaseView(QWidget *parent = nullptr);
    std::optional<QPointF> lastDragLocation;
    QRectF fatherRect;
    bool isScale = false;
};
