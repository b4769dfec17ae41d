#pragma once

#include <QImage>
#include <QWidget>

class ToolContainer;
class SimpleLabelView;
class ScreenPickerView;

// The overlay's content: the selected part of the still undarkened with an
// orange border (and handles once fixed), the tool bar, the size tip and the
// magnifier. Coordinates are the overlay's own (y down).
class SnipView : public QWidget
{
    Q_OBJECT

public:
    explicit SnipView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QRectF drawingRect() const { return m_drawingRect; }
    void setDrawingRect(const QRectF &rect);

    ToolContainer *toolContainer() const { return m_toolContainer; }
    SimpleLabelView *tipView() const { return m_tipView; }
    ScreenPickerView *pickView() const { return m_pickView; }
    qreal maxScreenX() const { return m_maxScreenX; }
    qreal maxScreenY() const { return m_maxScreenY; }

    // The magnifier, shown; its bounds are this overlay's size.
    void setUpPickView();
    // The tool bar and the size tip, made hidden.
    void setupTool();
    void showToolkit();
    void hideToolkit();
    // The tip beside the global pointer m; windowFrame is the overlay's.
    void showTip(const QPointF &m, const QRectF &windowFrame);
    void hideTip();

    static QRectF pointRect(int index, const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QRectF m_drawingRect;
    ToolContainer *m_toolContainer = nullptr;
    SimpleLabelView *m_tipView = nullptr;
    ScreenPickerView *m_pickView = nullptr;
    qreal m_maxScreenX = 0;
    qreal m_maxScreenY = 0;
};
