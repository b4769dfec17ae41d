#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

// One past lesson of a student in the class history. A missing key leaves
// the default (empty text, 0, false). `replayUrl` is asked for separately.
//
// Main thread.
struct ClassesRecordModel
{
    ClassesRecordModel() = default;
    explicit ClassesRecordModel(const QJsonObject &json);

    QString coursewareName;
    QString id; // the lesson
    QString timeFrom;
    QString coursewareId;
    QString coursewareType;
    qint64 activeFocus = 0; // 1 to 5
    qint64 thinkAsk = 0;
    qint64 goodHabits = 0;
    QString timeTo;
    QString parentComment;
    QString teacherComment;
    bool push = false;
    bool prepared = false;
    bool report = false;
    QString replayUrl;
    // Whether replayUrl is known: until it is, the card does not say there
    // is no replay.
    enum class ReplayState { Asked, Known, Failed };
    ReplayState replayState = ReplayState::Known;

    // "start ~ end": the end's time of day alone when both are a date and a
    // time of day, else the end's last 9 characters.
    QString timeText() const;
};
using ClassesRecordModelPtr = std::shared_ptr<ClassesRecordModel>;
