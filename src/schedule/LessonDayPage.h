#pragma once

#include "app/controls/CloudTopTabView.h"
#include "app/shell/BaseVC.h"
#include "schedule/AdapterTableView.h"

#include <QDate>
#include <QPointer>
#include <optional>

class CloseButton;
class QLabel;
class QPushButton;
class QScrollArea;
class ReportlistBgView;
class TipsVideoView;

// The lessons of one day under a tab: a header with the day, the version and
// a refresh button, the lesson list, the pop-ups the lesson buttons open, the
// lesson's channel switch and the way into the classroom. The schedule page
// lists the ordinary lessons, the self-study page the self-study ones.
//
// Main thread.
class ReadRetry;

class LessonDayPage : public BaseVC,
                      public AdapterTableViewDelegate,
                      public VerticalSwitchTableDelegate
{
    Q_OBJECT
public:
    enum class Variant { Schedule, StudyHub };
    explicit LessonDayPage(Variant variant, QWidget *parent = nullptr);

    Variant variant() const { return m_variant; }

    // Shows and fetches a day; a quiet fetch (asked again after a failure)
    // shows no loading overlay and keeps the failure told.
    void loadDay(const QDate &day, bool quiet = false);
    void refreshContent();

    void openArrangement(classBtnType type, const ScheduleDetailmodelPtr &lesson,
        QAbstractButton *sender, const AIVideoPtr &video,
        const std::optional<QVariantMap> &file) override;
    void didChooseChannel(bool trtc) override;
    void didClickBackground() override;

    ScheduleDetailmodelPtr choosedModel;
    QDate currentDate;
    int curPage = 1;
    QList<ScheduleDetailmodelPtr> itemArr;

    AdapterTableView *adapter() const { return m_adapter; }
    VerticalSwitchTable *verticalSwitchV();
    ReportlistBgView *reportListBgV();
    TipsVideoView *videoTipsV();
    template<class View> View *overlay(View *&slot);
    void showEntryList(const QList<AIVideoPtr> &entries, const QString &heading,
        QAbstractButton *sender, std::function<void(const AIVideoPtr &)> open);
    QLabel *headImageView() const { return m_head; }
    QLabel *versionTextF() const { return m_version; }
    QWidget *currentDayTextF() const { return m_day; }
    QString currentDayText() const;
    CloseButton *refreshBtn() const { return m_refresh; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void presentCheckWindow(const QVariant &object);
    void showChannelSwitch(const ScheduleDetailmodelPtr &lesson, QAbstractButton *sender);
    QRectF anchorOf(QAbstractButton *sender, bool ownFrameWithoutParent) const;
    void showReportCard();
    void closeListsCallback(bool studyResources);
    void openFileEntry(const ScheduleDetailmodelPtr &lesson, const AIVideoPtr &entry);
    void placeViews();
    // A web address in the browser; the teacher hears when none opens it.
    void browse(const QString &address);

    Variant m_variant;
    // The day whose lessons the list holds; none while another day loads or
    // after one failed to load.
    std::optional<QDate> m_loadedDay;
    // The latest day request; earlier replies are dropped.
    quint64 m_dayRequest = 0;
    QLabel *m_head;
    QLabel *m_version;
    QWidget *m_day; // a label on the schedule page, a button on the self-study page
    CloseButton *m_refresh;
    QScrollArea *m_tableView;
    AdapterTableView *m_adapter;
    VerticalSwitchTable *m_switch = nullptr;
    ReadRetry *m_retry = nullptr;
    ReportlistBgView *m_reportListBgV = nullptr;
    TipsVideoView *m_videoTipsV = nullptr;
};

class ScheduleContentVC : public LessonDayPage
{
    Q_OBJECT
public:
    explicit ScheduleContentVC(QWidget *parent = nullptr)
        : LessonDayPage(Variant::Schedule, parent)
    {
    }
};

class StudyContentVC : public LessonDayPage
{
    Q_OBJECT
public:
    explicit StudyContentVC(QWidget *parent = nullptr)
        : LessonDayPage(Variant::StudyHub, parent)
    {
    }
};
