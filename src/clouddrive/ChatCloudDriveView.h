#pragma once

#include "clouddrive/CloudDriveStrip.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>

class ChatInfoBgView;
class CloseButton;

// The chat's pick of a cloud-drive file: the drive's strip on a white card
// over the whole chat. A picked record goes to the chat, then the panel
// leaves; it is kept and shown again with its pages as they were.
//
// Main thread.
class ChatCloudDriveView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatCloudDriveView(QWidget *parent = nullptr);

    // The chat's side: receives the picked record (absent: dropped).
    std::function<void(const QJsonObject &)> sendCloudDriveFile;

    CloudDriveStrip *strip() const { return m_strip; }
    ChatInfoBgView *contentBgV() const { return m_card; }
    CloseButton *closeButton() const { return m_closeButton; }

    void closeDrivePage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCard();

    ChatInfoBgView *m_card = nullptr;
    CloudDriveStrip *m_strip = nullptr;
    CloseButton *m_closeButton = nullptr;
};
