#pragma once

#include "api/ScheduleDetailmodel.h"
#include "schedule/model/LessonTime.h"

#include <QString>

// What a lesson row shows for a lesson (or for no lesson), decided apart
// from the widgets so every state can be checked.
//
// Main thread.
struct LessonCard
{
    QString subject;
    QString students = QStringLiteral("学生:");
    QString time = QStringLiteral("~");
    QString courseType = QStringLiteral("一对多");
    QString classicCourse = QStringLiteral("经典课");
    bool replayShown = false;
    QString replayToolTip = QStringLiteral("无回放");
    bool reportShown = true;
    QString reportTitle = QStringLiteral("现在反馈");
    QString studyTitle = QStringLiteral("学习资料");
    double studyAlpha = 1.0;
    bool studyArrowShown = true;
    bool studyInReportPlace = false; // 16 left of the enter button
    bool channelShown = false;
    QString channelTitle = QStringLiteral("通道S");
    bool reportArrowUp = false;
    bool channelArrowUp = false;
    bool studyArrowUp = false;
    // The countdown badge: nothing for no lesson.
    bool badgeShown = false;
    qint64 badgeSeconds = 0;

    static LessonCard of(const ScheduleDetailmodel *lesson);
};

// "倒计时:mm:ss" for whole seconds left.
QString countdownText(qint64 seconds);
