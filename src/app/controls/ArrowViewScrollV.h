#pragma once

#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <optional>

// A scroll area that keeps the arrow cursor whatever its content asks for.
// Its tracking area always covers its current bounds; a resize replaces it.
//
// Main thread.
class ArrowViewScrollV : public QScrollArea
{
    Q_OBJECT
public:
    explicit ArrowViewScrollV(QWidget *parent = nullptr);

    // The rectangle in which the pointer is followed; one at a time.
    std::optional<QRect> trackingArea;
    QWidget *areaView();

    void updateTrackingAreas();
    // The pointer entered or moved: the arrow, over the content too.
    void cursorUpdate();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_areaView;
};
