#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The window of a student's record detail: 540 x 600, neither larger nor
// smaller, without a maximise button; its place is kept under "history".
//
// Main thread.
class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    static const QString &identifier(); // "history"
    explicit HistoryWindow(const QRect &contentRect);

protected:
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void saveFrame();
};

// The controller of a detail window: hosts any page as `relateContentVC`.
// Showing one closes every other detail window, so one is open at a time.
// The controller lives as long as its window, which goes when closed.
//
// Main thread.
class HistoryWindowVC : public QObject
{
    Q_OBJECT
public:
    HistoryWindowVC();

    QPointer<QWidget> relateContentVC;

    // The window, made on first use.
    HistoryWindow *window();
    void loadWindow();
    // Puts `relateContentVC` in the window in place of what it showed.
    void attachRelateContent();
    // Closes every detail window, then shows this one in front.
    void showWindow(QObject *sender = nullptr);

private:
    QPointer<HistoryWindow> m_window;
};
