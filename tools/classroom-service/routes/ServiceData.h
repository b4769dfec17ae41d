#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

class ClassroomService;

// The stand-in's one teacher and the world around her: lessons on every day
// (worked out from the date, so any month has some), students, class groups,
// colleagues, an error book, the temporary classroom and the saved classroom
// layouts. Every route family reads it; the few requests that change the
// service's state (a new invitation code, a saved layout) change it here.
//
// Main thread.
class StandInDatabase;

class ServiceData : public QObject
{
    Q_OBJECT
public:
    // The data set of one service, created on first use and owned by it.
    static ServiceData &of(ClassroomService &service);

    struct Teacher
    {
        QString userId;
        QString account;
        QString name;
        QString gender;
        QString mobile;
        QString orgId;
        QString orgName;
        qint64 userCode = 0;
    };
    const Teacher &teacher() const { return m_teacher; }

    // Lessons ("arrangements") of one day, earliest first. The day the
    // service started also has a lesson starting within half an hour of the
    // start and one under way, so a fresh run always has something to enter.
    // The data folder keeps that start: a restart the same day moves no
    // lesson, and each day keeps the lessons of its first start.
    QJsonArray lessonsOn(const QDate &day) const;
    std::optional<QJsonObject> lesson(const QString &id) const;
    // The lessons a course monitor sees under way: the start day's running
    // lesson, a self-study lesson and one of another teacher (ids "9…").
    QJsonArray monitoredLessons() const;
    // {"day": "yyyy-MM-dd", "count": n} for each day of the month with
    // lessons; selfStudy counts only the self-study lessons.
    QJsonArray monthCounts(int year, int month, bool selfStudy) const;
    // The room record of a lesson ("pid" is the media room number).
    QJsonObject classRoomInfo(const QJsonObject &lesson) const;

    QJsonArray students() const { return m_students; }
    std::optional<QJsonObject> student(const QString &id) const;
    // The grades and courses of the student's lessons ("grade", "gradeId",
    // "course", "courseId").
    QJsonArray studentCourses(const QString &studentId) const;
    // The student's lessons of the last 30 days, newest first, with the
    // teacher's ratings and the comments; empty ids filter nothing.
    QJsonArray classHistory(
        const QString &studentId, const QString &gradeId = {}, const QString &courseId = {}) const;
    // Whether a lesson has a replay (past lessons, all but a few).
    bool hasReplay(const QJsonObject &lesson) const;

    QJsonArray classGroups() const { return m_classGroups; }
    QJsonArray classMembers(const QString &classCourseId) const;
    std::optional<QJsonObject> imGroupOfClass(const QString &classCourseId) const;

    QJsonArray orgTree() const { return m_orgTree; }
    QJsonArray teachersOf(const QString &orgId) const;
    QJsonArray teachersNamed(const QString &part) const;

    QJsonArray teachFiles(const QString &arrangementId) const;
    QJsonArray studentReport(const QString &studentId) const;
    QJsonArray subjectAttachments(const QString &subjectId) const;
    QJsonArray homeworkLesson(const QString &lessonId) const;

    // A user of the media channel by the user code it reports.
    std::optional<QJsonObject> userByCode(qint64 userCode) const;

    // The teacher's temporary classroom. Its code and channel are kept in the
    // data folder: a restart serves the ones the teacher was given.
    QJsonObject tempClassroom() const;
    QString refreshInviteCode();
    void setTempChannel(const QString &channelKey);
    std::optional<QJsonObject> tempClassroomByCode(const QString &inviteCode) const;

    // Saved classroom layouts by user id.
    std::optional<QJsonObject> classroomSetting(const QString &uid) const;
    // The saved layout, or what a teacher who never chose one has: cameras on
    // the left, the logo in the middle (a choice the settings page can show).
    QJsonObject classroomSettingOrDefault(const QString &uid) const;
    void saveClassroomSetting(const QString &uid, const QJsonObject &setting);

    // The time the next service takes for "now" when it starts; invalid: the
    // clock's.
    static void setStartTimeForTesting(const QDateTime &startTime);

    // Lesson id -> class mode ("FOCUS"/"COMMON") and channel ("T"/"S") set by the client.
    QHash<QString, QString> classModes;
    QHash<QString, QString> channels;
    // A lesson's channel set by the client, also kept for the next start.
    void setLessonChannel(const QString &lessonId, const QString &channelKey);
    // A lesson's or the temporary classroom's channel changed over HTTP moves the
    // members in its room at once, as the service does (local runs; tests drive
    // the switch themselves).
    bool channelChangeMovesRoom = false;

private:
    explicit ServiceData(ClassroomService &service);
    void loadClassroomSettings(StandInDatabase &db);
    void loadStartTimes(StandInDatabase &db, const QDateTime &now);
    void loadChannels(StandInDatabase &db);
    void storeTempClassroom();

    QDateTime m_startedAt; // this day's first start in the data folder
    QHash<QDate, QDateTime> m_startTimes; // every day's first start
    Teacher m_teacher;
    QJsonArray m_students;
    QJsonArray m_classGroups;
    QJsonArray m_orgTree;
    QJsonArray m_colleagues;
    QString m_inviteCode = QStringLiteral("628913");
    QString m_tempChannel = QStringLiteral("T");
    int m_inviteSerial = 0;
    QHash<QString, QJsonObject> m_settings;
};
