#pragma once

#include "api/ScheduleDetailmodel.h"
#include "schedule/model/LessonActionPlans.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AIVidewModelBtn;
class AlimentTextF;
class CloseButton;
class ExtraImageButton;
class ScheduleTimerView;
class QLabel;
class QPushButton;

// How a row reports a press: the action, the row's lesson, the pressed
// button, and the video and file of an AI-video button.
using ScheduleCellClosure = std::function<void(classBtnType, const ScheduleDetailmodelPtr &,
    QAbstractButton *, const AIVideoPtr &, const std::optional<QVariantMap> &)>;

// The white card of one lesson: course, students, time, channel and the
// lesson's actions. It carries out nothing itself: presses go to the row's
// closure.
class DetailCellView : public QWidget
{
    Q_OBJECT
public:
    explicit DetailCellView(QWidget *parent = nullptr);

    ScheduleDetailmodelPtr viewModel;
    // The host row's closure (the row owns it).
    ScheduleCellClosure *closure = nullptr;

    void update();

    AlimentTextF *subjectNameLabel;
    AlimentTextF *studentsNameLabel;
    AlimentTextF *timeTextL;
    QPushButton *courseTypeL;
    QPushButton *classicCourseL;
    QPushButton *onlineTypeB;
    CloseButton *enterRoomBtn;
    CloseButton *replayBtn;
    ExtraImageButton *channelBtn;
    ExtraImageButton *reportBtn;
    ExtraImageButton *studyResourceBtn;
    ScheduleTimerView *scheduleTimerImgV;

    void btnAction(QAbstractButton *sender);
    void channelBtnAction();
    void aIBtnAction(AIVidewModelBtn *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void report(classBtnType type, QAbstractButton *sender, const AIVideoPtr &video = {},
        const std::optional<QVariantMap> &file = std::nullopt);
    void placeViews();
    bool m_studyInReportPlace = false;
};

// The list's row: the card inset 10 at the sides and 10 at the bottom.
// A right press is swallowed.
class ScheduleTableCellView : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleTableCellView(QWidget *parent = nullptr);

    ScheduleCellClosure scheduleCellClosuer;
    DetailCellView *cellView;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The placeholder of an empty list: the "nullSchedule" picture, 300 x 300,
// centred. A list that has nothing to show because it has not loaded says
// so instead of showing its "none" picture.
class ScheduleNullCellView : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleNullCellView(QWidget *parent = nullptr);
    QWidget *cellView;

    // The picture of a list that has none.
    void showPicture();
    // A line in the picture's place: why the list could not be loaded, or
    // nothing at all while it loads.
    void showMessage(const QString &text);
    // The line shown instead of the picture, when one is.
    std::optional<QString> message() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_message = nullptr;
};
