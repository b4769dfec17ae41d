#pragma once

#include <QPointer>
#include <QWidget>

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
// close button and, until sharing starts, a dimming layer with "开始共享".
//
// Main thread.
class ScreenShareVC : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenShareVC(QWidget *parent = nullptr);

    ScreenShareVCDelegate *delegate = nullptr; // the window controller, held weakly by it

    AlimentTextF *titleLabel() const { return m_titleLabel; }
    QWidget *hudView() const { return m_hudView; }
    QWidget *titleBackV() const { return m_titleBackV; }
    QPushButton *startButton() const { return m_startButton; }
    CloseButton *closeButton() const { return m_closeButton; }

    void startShareAction();
    void closeScreenShareWindow();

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
