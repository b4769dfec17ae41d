#pragma once

#include "settings/camera/CameraFrameSource.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

// The editor's preview: the chosen picture (scaled to fit, proportions
// kept) or, while a camera is attached, the camera's latest frame filling
// the view.
class IconPreview : public QWidget
{
    Q_OBJECT
public:
    explicit IconPreview(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

    void attachSource(CameraFrameSource *source);
    void detachSource();
    bool hasSource() const { return m_source != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QPointer<CameraFrameSource> m_source;
};
