#pragma once

#include "api/ScheduleDetailmodel.h"

#include <QLabel>
#include <optional>

// A one-line header label: the lesson title (course name and time range) or
// the class-time tip.
//
// Main thread.
class LiveRoomTitleL : public QLabel
{
    Q_OBJECT
public:
    explicit LiveRoomTitleL(const QRect &frame, QWidget *parent = nullptr);

    std::optional<ScheduleDetailmodel> scheduleEntity;

    // The course name in white, size 14, then the times in light grey, 12.
    void setTitle(const ScheduleDetailmodel &lesson);
    // Plain text, red when it warns.
    void setNetworkText(const QString &text, bool alert);
};
