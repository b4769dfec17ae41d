#pragma once

#include "app/controls/FillingContent.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

// The small borderless window of the recording and leave prompts: fixed
// 360 x 240, above every other window, not moved by the user.
class RecordRemindWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kSize {360, 240};

    explicit RecordRemindWindow(const QRect &contentRect);

    void setContentView(QWidget *content);
    QWidget *contentView() const { return m_content.get(); }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void setupWindow();

    FillingContent m_content {this, FillingContent::Previous::Delete};
};

// The reminder window's controller: the window is made on first use, and
// making it closes any older reminder window still open.
//
// Main thread.
class RecordRemindWC : public QObject
{
    Q_OBJECT
public:
    explicit RecordRemindWC(QObject *parent = nullptr);
    ~RecordRemindWC() override;

    // The visible screen inset by 50 at the sides and 120 at top and bottom;
    // (0, 0, 500, 300) without a screen.
    static QRect reminderFrame(std::optional<QRect> visibleScreen);

    RecordRemindWindow *window();
    // Takes the content (owned by the window from now on).
    void setContentViewController(QWidget *content);
    void showWindow();
    void center();

private:
    void loadWindow();

    QPointer<RecordRemindWindow> m_window;
};
