#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class CloseButton;
class QAbstractButton;

// The more-tools items; the raw values are the pop-up buttons' tags.
enum class MoreToolType { reward = 11, timer = 12, notes = 13 };

// A tag as the item it names; none outside 11...13.
std::optional<MoreToolType> moreToolTypeFromRaw(int raw);

// The small pop-up beside the tool bar's "更多" button: the countdown timer
// and screen sharing. It only reports the item clicked; the classroom shows,
// hides and carries it out.
//
// Main thread.
class MoreToolsView : public QWidget
{
    Q_OBJECT
public:
    explicit MoreToolsView(const QRect &frame, QWidget *parent = nullptr);

    bool slideToLeft = false; // shown
    CloseButton *rotateBtn = nullptr; // screen share
    CloseButton *timerBtn = nullptr;
    CloseButton *medalBtn = nullptr; // made, never shown
    MoreToolType toolType = MoreToolType::reward;
    // The delegate.
    std::function<void(MoreToolType)> handleMoreTool;

    void clickMoreAction(QAbstractButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CloseButton *makeButton(const QRect &frame, int tag, const QString &tip, const QString &image);
};
