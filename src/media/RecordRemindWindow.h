#pragma once

#include "app/controls/FillingContent.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

// The small borderless window of the recording and leave prompts: fixed
// 360 x 240, above every other window, not moved by the user. Its content
// always fills it. Around its prompt it is clear, or cut away where the
// display cannot show a clear window.
class RecordRemindWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kSize {360, 240};
    static constexpr int kPromptRadius = 5;

    explicit RecordRemindWindow(const QRect &contentRect);

    void setContentView(QWidget *content);
    QWidget *contentView() const { return m_content.get(); }
    // Where the content's shown prompts lie, in the window: all an opaque
    // window keeps of itself.
    QRegion promptShape() const;

protected:
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupWindow();

    FillingContent m_content {this, FillingContent::Previous::Delete};
    bool m_forwardingKey = false;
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
