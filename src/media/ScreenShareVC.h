#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>

class AlimentTextF;
class CloseButton;
class QPushButton;

class ScreenShareVCDelegate
{
public:
    virtual ~ScreenShareVCDelegate() = default;
    virtual void closeShare() = 0;
    // The panel dropped its dimming layer: trim the window, start capturing.
    virtual void eraseShadow() = 0;
};

// The share-area window's content: an orange frame, a title strip with a
// close button and, until sharing starts, "开始共享" in the middle. The
// window shows only these: the area to be shared stays in sight through the
// frame from the start.
//
// Main thread.
class ScreenShareVC : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenShareVC(QWidget *parent = nullptr);

    ScreenShareVCDelegate *delegate = nullptr; // the window controller, held weakly by it
    // The share is told as running only once it is seen in the room (the
    // helper's share): until then the title says it is being set up.
    bool confirmsStart = false;

    AlimentTextF *titleLabel() const { return m_titleLabel; }
    QWidget *hudView() const { return m_hudView; }
    QWidget *titleBackV() const { return m_titleBackV; }
    QPushButton *startButton() const { return m_startButton; }
    CloseButton *closeButton() const { return m_closeButton; }

    void startShareAction();
    void closeScreenShareWindow();
    // The share is seen in the room.
    void showSharing();

    // What of the panel stays part of the window besides its frame and title
    // strip: the start button while it shows (panel coordinates).
    QRegion keptRegion() const;
    // The kept region changed.
    std::function<void()> onShapeChanged;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void setupUI();
    void layoutViews();

    AlimentTextF *m_titleLabel = nullptr;
    QPointer<QWidget> m_hudView;
    QWidget *m_titleBackV = nullptr;
    QPushButton *m_startButton = nullptr;
    CloseButton *m_closeButton = nullptr;
};
