/*
 * Fetches one day's lessons, lists those that belong to the page's variant, and carries out what
 * the lesson buttons ask for. A load runs from loadDay through an asynchronous request to one of
 * two callbacks, which fill the list or report the failure. Button presses arrive in
 * openArrangement, which acts at once or opens a pop-up whose own callback finishes the job, in
 * some cases by calling openArrangement again. itemArr, m_loadedDay and m_dayRequest tie the rows
 * to the day and request they came from, so they have to change together. The pop-ups are built
 * once and reused, so their items and callbacks are set anew at each opening.
 */
#include "schedule/LessonDayPage.h"

#include "api/HttpHandler.h"
#include "api/LessonChannel.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "app/shell/AppInfo.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "schedule/LessonEntry.h"
#include "schedule/ReportListViews.h"
#include "schedule/Schedule.h"
#include "schedule/TipsVideoCellView.h"
#include "schedule/model/CalendarMonth.h"
#include "schedule/model/LessonActionPlans.h"
#include "schedule/model/LessonTime.h"
#include "schedule/model/Placements.h"

#include <QApplication>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>

namespace {

const QColor kOrange(248, 84, 21);
// Stands in the list's place when a day fails to load, and is also the reason told when the
// failure brings no text of its own.
const QString kDayUnloaded = QStringLiteral("课程加载失败，请点击刷新重试");

// Shows the notice for 2 on whichever window is active, which need not be the page's. With no
// active window nothing is shown.
void keyWindowNotice(const QString &text)
{
    if (QWidget *key = QApplication::activeWindow())
        DJTipHUD::showStatus(text, key, 2);
}

} // namespace

LessonDayPage::LessonDayPage(Variant variant, QWidget *parent)
    : BaseVC(parent)
    , m_variant(variant)
    , m_head(new QLabel(this))
    , m_version(new QLabel(this))
    , m_day(nullptr)
    , m_refresh(new CloseButton(this))
    , m_tableView(new QScrollArea(this))
    , m_adapter(new AdapterTableView(m_tableView, this))
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("LessonDayPage { background: #F7F7F7; }"));
    m_head->setPixmap(QPixmap(QStringLiteral(":/images/courseArrangeBackT.png")));
    m_head->setScaledContents(true);
    m_head->setStyleSheet(QStringLiteral("background: rgb(248,84,21); border-radius: 6px;"));

    QFont small;
    small.setPixelSize(12);
    m_version->setFont(small);
    m_version->setStyleSheet(QStringLiteral("color: #cccccc; background: transparent;"));
    m_version->setText(QStringLiteral("v") + AppInfo::version());

    QFont dayFont;
    dayFont.setPixelSize(16);
    // The day is a label or a flat button depending on the variant, held as a plain QWidget. Code
    // that sets or reads its text has to tell the two apart; the styling below fits both.
    if (variant == Variant::Schedule) {
        auto *label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        m_day = label;
    } else {
        auto *button = new QPushButton(this);
        button->setFlat(true);
        m_day = button;
    }
    m_day->setFont(dayFont);
    m_day->setStyleSheet(
        QStringLiteral("background: rgb(248,84,21); color: white; border: none;"
                       " border-top-right-radius: 2px; border-bottom-right-radius: 2px;"));

    m_refresh->setText(QStringLiteral("刷新"));
    m_refresh->setFont(small);
    m_refresh->setCornerRadius(2);
    m_refresh->enterTitleColor = Qt::white;
    m_refresh->exitTitleColor = Qt::white;
    m_refresh->enterColor = QColor(255, 255, 255, 60);
    setTitleColor(m_refresh, Qt::white);
    connect(m_refresh, &QPushButton::clicked, this, &LessonDayPage::refreshContent);

    m_tableView->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                              " { background: transparent; }"));
    m_adapter->delegate = this;

    auto &center = NotificationCenter::defaultCenter();
    // This notification ends in a fresh fetch of the day, while refreshScheduleByTimer only has
    // the adapter rebuild its rows from the lessons already held.
    center.addObserver(this, QStringLiteral("presentCheckReport"),
        [this](const Notification &n) { presentCheckWindow(n.object); });
    center.addObserver(this, QStringLiteral("refreshScheduleByTimer"),
        [this](const Notification &) { m_adapter->reloadData(); });

    // The retry reads currentDate when it runs, so it asks for the day shown at that moment, not
    // the one that failed earlier. The scope object has to outlive the loadDay call, since the
    // request is issued inside it.
    m_retry = new ReadRetry(this, [this] {
        HttpRequest::QuietScope quiet;
        loadDay(currentDate, true);
    });
    resize(680, 630);
    // Comes last because loadDay uses m_retry, m_adapter and m_day, which must exist by then.
    loadDay(LessonTime::today());
}

QString LessonDayPage::currentDayText() const
{
    if (auto *label = qobject_cast<QLabel *>(m_day))
        return label->text();
    // The static cast holds because the constructor makes m_day either a QLabel or a QPushButton,
    // and the label was ruled out above.
    return static_cast<QPushButton *>(m_day)->text();
}

// Updates the header and drops another day's lessons at once, then sends the request; the rows
// follow in the callback. Calling it again before a reply is fine: each call takes a new number
// and older replies are ignored. The day's midnight is given in UTC, which is 08:00 of the same
// date in China, so the weekday comes out the same in either zone.
void LessonDayPage::loadDay(const QDate &day, bool quiet)
{
    // A load asked for afresh closes the earlier failure before it starts. A quiet one leaves it
    // standing until a reply succeeds.
    if (!quiet)
        m_retry->answered();
    // The loading sign while a day not shown yet loads (the self-study page
    // shows it for every load).
    if (!quiet && (m_variant == Variant::StudyHub || m_loadedDay != day))
        DJLayerView::showStatus(QString(), this);
    currentDate = day;
    // The weekday of the day shown, named as in China.
    const QString weekday
        = CalendarMonth::weekdayString(QDateTime(day, QTime(0, 0), QTimeZone::utc()));
    const QString dayText = CalendarMonth::chineseDayString(day);
    if (auto *label = qobject_cast<QLabel *>(m_day))
        label->setText(dayText + QStringLiteral("  ") + weekday);
    else
        static_cast<QPushButton *>(m_day)->setText(dayText + weekday);

    // The lessons of another day never stand for this one's, not even while
    // it loads.
    if (m_loadedDay != day) {
        // Both are emptied together so that an empty m_loadedDay means no lessons are held. A
        // quiet load skips the blank list below, which leaves the failure text in view while the
        // retry runs.
        m_loadedDay.reset();
        itemArr.clear();
        if (!quiet)
            m_adapter->showUnloaded(QString());
    }

    // The same date serves as both ends of the range, so the service is asked for exactly one day.
    const QString text = CalendarMonth::dayString(day);
    // Each callback keeps its own number. If day A goes out as request 1 and day B as request 2,
    // A's late reply finds m_dayRequest at 2 and returns before touching the list or the loading
    // sign, which B's reply then removes.
    const quint64 request = ++m_dayRequest;
    QPointer<LessonDayPage> self(this);
    const HttpParams params {{QStringLiteral("from"), text}, {QStringLiteral("to"), text},
        {QStringLiteral("pageNo"), curPage}};
    HttpRequest::shared().getTeacherArrangements(
        params,
        [self, day, request](const QVariant &value) {
            // Only the latest request is answered, for the day now shown.
            if (!self || self->m_dayRequest != request)
                return;
            DJLayerView::dismissFrom(self);
            self->m_retry->answered();
            QList<ScheduleDetailmodelPtr> kept;
            for (const QVariant &v : value.toList()) {
                auto lesson = ScheduleDetailmodel::fromJson(QJsonValue::fromVariant(v));
                // The comparison below keeps self-study lessons on the self-study page and the
                // others on the schedule page. The service answers with both kinds, so a day with
                // lessons can still give an empty list here.
                const bool selfStudy = lesson->isSelfStudy == true;
                if (selfStudy == (self->m_variant == Variant::StudyHub))
                    kept.append(lesson);
            }
            // The self-study page lists the lessons in the reverse of the order the service sent;
            // the schedule page keeps that order.
            if (self->m_variant == Variant::StudyHub)
                std::reverse(kept.begin(), kept.end());
            self->m_adapter->reloadLessons(kept);
            self->itemArr = kept;
            // Set only here, next to itemArr, so a value in m_loadedDay means the day was really
            // read, even when no lesson was kept. The failure path relies on this to tell a
            // refresh from a first load.
            self->m_loadedDay = day;
            // An open switch card was placed beside a row of the former list, so it goes when the
            // rows are replaced.
            if (self->m_switch)
                self->m_switch->hide();
        },
        [self, day, request](const QVariant &text) {
            if (!self || self->m_dayRequest != request)
                return;
            DJLayerView::dismissFrom(self);
            // A failure value that is not a string gives an empty reason, and the page's own
            // wording is used instead.
            const QString reason
                = text.typeId() == QMetaType::QString ? text.toString() : QString();
            // Say Monday is listed and its refresh fails: m_loadedDay is still Monday, so the rows
            // stay. If Tuesday is then chosen and fails, m_loadedDay was emptied when the load
            // began, so the code below puts the failure text in the list's place.
            if (self->m_loadedDay == day) {
                // A failed refresh is no empty day: the lessons stay. The
                // request layer may have told the network failure already;
                // the page says what failed in its place.
                self->m_retry->failed(reason.isEmpty() ? QStringLiteral("刷新失败")
                                                       : QStringLiteral("刷新失败:") + reason);
                return;
            }
            self->m_adapter->showUnloaded(kDayUnloaded);
            self->itemArr.clear();
            self->m_retry->failed(reason.isEmpty() ? kDayUnloaded : reason);
        });
}

void LessonDayPage::refreshContent()
{
    // Asking for the same day again keeps m_loadedDay, so the present rows stay up until the reply
    // and survive a failure.
    loadDay(currentDate);
}

// The notice about the unchecked lesson appears only when the notification carries a lesson, by
// value or as a non-null pointer. The day is fetched again in either case.
void LessonDayPage::presentCheckWindow(const QVariant &object)
{
    // The classroom posts its lesson by value; a shared one counts the same.
    const bool lesson = object.metaType() == QMetaType::fromType<ScheduleDetailmodel>()
        || (object.canConvert<ScheduleDetailmodelPtr>() && object.value<ScheduleDetailmodelPtr>());
    if (lesson)
        DJTipHUD::showStatus(
            QStringLiteral("当前关闭的课堂还未核录，请在当前页面进行核录"), this, 2);
    if (m_variant == Variant::StudyHub && m_switch)
        m_switch->hide();
    loadDay(currentDate);
}

// The page's overlays are made on first use, over the whole page, hidden.
template<class View> View *LessonDayPage::overlay(View *&slot)
{
    // The slot is taken by reference, so the view made here is stored in the page's member and
    // found again next time. The page is its parent and deletes it. Later size changes reach it
    // through placeViews, and showing and raising it is left to the caller. The template's body is
    // in this source file, so its uses have to stay here too.
    if (!slot) {
        slot = new View(this);
        slot->setGeometry(rect());
        slot->hide();
    }
    return slot;
}

VerticalSwitchTable *LessonDayPage::verticalSwitchV()
{
    // Has to be read before overlay fills m_switch, or the delegate would never be set.
    const bool made = !m_switch;
    overlay(m_switch);
    if (made)
        m_switch->delegate = this;
    return m_switch;
}

ReportlistBgView *LessonDayPage::reportListBgV()
{
    return overlay(m_reportListBgV);
}

TipsVideoView *LessonDayPage::videoTipsV()
{
    return overlay(m_videoTipsV);
}

// The list pop-up of a row's videos or files, beside the button pressed.
void LessonDayPage::showEntryList(const QList<AIVideoPtr> &entries, const QString &heading,
    QAbstractButton *sender, std::function<void(const AIVideoPtr &)> open)
{
    // The same view serves the video list and the courseware list, so heading, items and callback
    // are all replaced each time. The items and their count must be in place before reloadData.
    // The sender must not be null; callers check that first.
    TipsVideoView *tips = videoTipsV();
    tips->vlistAdapter.items = entries;
    tips->vlistAdapter.itemCount = entries.size();
    tips->vlistAdapter.reloadData();
    tips->vlistAdapter.videoPlayNowCallBack = std::move(open);
    tips->vListheadLabel->setText(heading);
    tips->setGeometry(rect());
    // A button without a parent leaves the anchor empty, which showBeside can tell from a real
    // rectangle; anchorOf alone would give a null rectangle here.
    std::optional<QRectF> anchor;
    if (sender->parentWidget())
        anchor = anchorOf(sender, false);
    tips->showBeside(anchor);
}

// Gives the button's frame in page coordinates, as the pop-ups cover the page and are placed in
// them. A button at (500, 40) in a row lying at (0, 230) of the page gives (500, 270) with the
// button's own size. The page must be an ancestor of the button for mapTo to work. For a button
// without a parent the flag chooses between its own geometry and a null rectangle.
QRectF LessonDayPage::anchorOf(QAbstractButton *sender, bool ownFrameWithoutParent) const
{
    if (!sender->parentWidget())
        return ownFrameWithoutParent ? QRectF(sender->geometry()) : QRectF();
    return QRectF(
        QRect(sender->mapTo(const_cast<LessonDayPage *>(this), QPoint(0, 0)), sender->size()));
}

void LessonDayPage::showReportCard()
{
    ReportlistBgView *bg = reportListBgV();
    bg->setGeometry(rect());
    bg->show();
    bg->raise();
}

// Sets what a click beside the drop-down does: clear the opened marks, rebuild the rows and hide
// the card. Replays, reports and study resources share one view, so each opening must set this
// again to clear the right mark. The lessons are looked up at the click, so a list reloaded
// meanwhile is the one that is cleared.
void LessonDayPage::closeListsCallback(bool studyResources)
{
    QPointer<LessonDayPage> self(this);
    reportListBgV()->clickCallBack = [self, studyResources] {
        if (!self)
            return;
        for (const auto &l : self->itemArr) {
            if (studyResources)
                l->studyResorceListOpened = false;
            else
                l->reportListOpened = false;
        }
        self->m_adapter->reloadData();
        self->m_reportListBgV->hide();
    };
}

void LessonDayPage::openFileEntry(const ScheduleDetailmodelPtr &lesson, const AIVideoPtr &entry)
{
    if (!entry)
        return;
    // The three kinds tested here go to the courseware action, which builds its preview from the
    // lesson and ignores the entry. Other kinds are previewed from the entry's own file. Neither
    // action uses the sender, so null is passed.
    const auto kind = entry->coursewareType;
    if (kind == CoursewareType::CoursewareTypeStandard
        || kind == CoursewareType::CoursewareTypeNormalPaper
        || kind == CoursewareType::CoursewareTypeUnstandardizedPaper)
        openArrangement(classBtnType::courseware, lesson, nullptr, nullptr, std::nullopt);
    else
        openArrangement(classBtnType::unstandelizedFile, lesson, nullptr, nullptr, entry->file);
}

void LessonDayPage::browse(const QString &address)
{
    Schedule::browse(address, this);
}

// The one entry point for row buttons and for choices made in the pop-ups. Actions that open a
// pop-up need a sender to place it by and do nothing without one; the others also work with null.
// Callbacks kept by the pop-ups hold the page through a QPointer or do not use it, since they can
// outlive this call.
void LessonDayPage::openArrangement(classBtnType type, const ScheduleDetailmodelPtr &lesson,
    QAbstractButton *sender, const AIVideoPtr &video, const std::optional<QVariantMap> &file)
{
    if (m_variant == Variant::Schedule)
        consoleLog(QStringLiteral("ScheduleContentVC cellClickButtonAt btnClicked"));
    if (!lesson)
        return;
    const QString reportBase = HttpRequest::shared().studyReportURL();
    switch (type) {
    case classBtnType::enter:
        LessonEntry::enter(this, lesson, m_variant == Variant::StudyHub);
        return;
    case classBtnType::replay: {
        const auto replays = lesson->studentVideoUrlList.value_or(QList<StudentVideoPtr>());
        // A single replay opens directly, even without a sender. From two on, the drop-down offers
        // the choice; with none, the press has no effect.
        if (replays.size() == 1) {
            browse(replays.first()->videoUrl.value_or(QString()));
        } else if (replays.size() >= 2 && sender) {
            ReportlistBgView *bg = reportListBgV();
            bg->replaylistAdapter.items = replays;
            bg->replaylistAdapter.itemCount = replays.size();
            bg->replaylistAdapter.reloadData();
            bg->replaylistAdapter.callBack = [guard = QPointer(this)](const StudentVideoPtr &r) {
                if (r && guard)
                    guard->browse(r->videoUrl.value_or(QString()));
            };
            closeListsCallback(false);
            showReportCard();
            bg->showReplayList(int(replays.size()), anchorOf(sender, false));
        }
        return;
    }
    case classBtnType::courseware: {
        if (const auto preview = LessonActionPlans::coursewarePreview(*lesson)) {
            PreviewRequest r = *preview;
            r.lesson = lesson;
            LessonWindows::openPreview(r);
        }
        return;
    }
    case classBtnType::report: {
        if (!sender)
            return;
        // With classType 0 the lesson has one report, addressed by its own push and tableId.
        // Otherwise each sub-arrangement has its own, and the list below builds the address from
        // the chosen one's push and id.
        if (lesson->classType == 0) {
            browse(LessonActionPlans::reportAddress(
                reportBase, lesson->push, lesson->tableId.value_or(QString())));
            return;
        }
        const auto subs = lesson->subArrangementDTOList.value_or(QList<SubArrangementPtr>());
        ReportlistBgView *bg = reportListBgV();
        bg->reportlistAdapter.items = subs;
        bg->reportlistAdapter.itemCount = subs.size();
        bg->reportlistAdapter.reloadData();
        bg->reportlistAdapter.callBack
            = [reportBase, guard = QPointer(this)](const SubArrangementPtr &r) {
                  if (r && guard)
                      guard->browse(LessonActionPlans::reportAddress(
                          reportBase, r->push, r->id.value_or(QString())));
              };
        closeListsCallback(false);
        showReportCard();
        bg->showReportList(int(subs.size()), anchorOf(sender, false));
        return;
    }
    case classBtnType::moreVideos: {
        if (!sender || !lesson->arrangementVideoRelDTOS
            || lesson->arrangementVideoRelDTOS->isEmpty())
            return;
        const auto videos = LessonActionPlans::sortedVideos(*lesson->arrangementVideoRelDTOS);
        QPointer<LessonDayPage> self(this);
        // The chosen video comes back through openArrangement as singleVideo, so the check for a
        // playable path is made in one place. The lesson is captured by value and stays alive
        // while the list is open.
        showEntryList(
            videos, QStringLiteral("AI视频"), sender, [self, lesson](const AIVideoPtr &v) {
                if (self)
                    self->openArrangement(
                        classBtnType::singleVideo, lesson, nullptr, v, std::nullopt);
            });
        return;
    }
    case classBtnType::singleVideo: {
        if (!video)
            return;
        const QString title = video->videoName.value_or(QStringLiteral("音视频播放器"));
        // The path is dereferenced only after isPlayable has accepted it, so this test has to stay
        // in front.
        if (LessonActionPlans::isPlayable(video->videoPath))
            LessonWindows::play(*video->videoPath, title);
        return;
    }
    case classBtnType::moreCourseware: {
        if (!sender)
            return;
        const auto entries = LessonActionPlans::coursewareEntries(*lesson);
        if (entries.isEmpty())
            return;
        QPointer<LessonDayPage> self(this);
        showEntryList(
            entries, QStringLiteral("导学案列表"), sender, [self, lesson](const AIVideoPtr &entry) {
                if (self)
                    self->openFileEntry(lesson, entry);
            });
        return;
    }
    case classBtnType::unstandelizedFile: {
        PreviewRequest r = LessonActionPlans::filePreview(file);
        r.lesson = lesson;
        LessonWindows::openPreview(r);
        return;
    }
    case classBtnType::channelSwith:
        showChannelSwitch(lesson, sender);
        return;
    case classBtnType::studySource: {
        const QString title = QStringLiteral("TaliroLumora-个性化资料");
        // With classType 0 the first student's id is enough and no list is shown; without any id
        // the press does nothing. Otherwise the student is picked from the sub-arrangements.
        if (lesson->classType == 0) {
            const QStringList ids = lesson->studentIdList.value_or(QStringList());
            if (ids.isEmpty())
                return;
            LessonWindows::openPreview(
                {PreviewRequest::Kind::StudyResources, ids.first(), title, lesson});
            return;
        }
        if (!sender)
            return;
        const auto subs = lesson->subArrangementDTOList.value_or(QList<SubArrangementPtr>());
        ReportlistBgView *bg = reportListBgV();
        bg->studyResourceListAdapter.items = subs;
        bg->studyResourceListAdapter.itemCount = subs.size();
        bg->studyResourceListAdapter.reloadData();
        QPointer<ReportlistBgView> list(bg);
        // clickCallBack is looked up when a student is picked, so it is in time that
        // closeListsCallback sets it only further down.
        bg->studyResourceListAdapter.callBack = [lesson, title, list](const SubArrangementPtr &r) {
            if (!r)
                return;
            // The choice made, the drop-down goes as a click beside it would.
            if (list && list->clickCallBack)
                list->clickCallBack();
            LessonWindows::openPreview({PreviewRequest::Kind::StudyResources,
                r->studentId.value_or(QString()), title, lesson});
        };
        closeListsCallback(true);
        showReportCard();
        bg->showStudyResourceList(int(subs.size()), anchorOf(sender, true));
        return;
    }
    }
}

void LessonDayPage::showChannelSwitch(const ScheduleDetailmodelPtr &lesson, QAbstractButton *sender)
{
    // No channel can be switched while the live window exists; the teacher is told to leave the
    // classroom first.
    if (Global::shared().liveWindowCreated) {
        keyWindowNotice(QStringLiteral("请退出课室再切换通道"));
        return;
    }
    // didChooseChannel carries only the channel, so the lesson it applies to is remembered here.
    choosedModel = lesson;
    if (!sender)
        return;
    const QRectF anchor = anchorOf(sender, true);
    VerticalSwitchTable *sw = verticalSwitchV();
    // A channelKey containing S gives false; one without it, or no key at all, gives true.
    // didChooseChannel compares the choice with this value to ignore a press on the channel
    // already in use.
    sw->tRTC = !(lesson->channelKey && lesson->channelKey->contains(QLatin1Char('S')));
    sw->setGeometry(rect());
    const double h = height();
    // The anchor goes into channelSwitchCard through toTopDown and the card comes back out through
    // it, both with the same page height. The two conversions belong together: dropping one would
    // place the card at the wrong height.
    LessonEntry::placeSwitchCard(sw,
        Placements::toTopDown(Placements::channelSwitchCard(Placements::toTopDown(anchor, h)), h)
            .toRect());
    sw->show();
    sw->raise();
}

// Does nothing when the choice equals the current channel or no lesson was remembered. The choice
// is passed to LessonChannel even for a lesson without a tableId; only the request to the service
// needs the id. Success and failure both hide the card and read the day again.
void LessonDayPage::didChooseChannel(bool trtc)
{
    if (!m_switch || trtc == m_switch->tRTC || !choosedModel)
        return;
    LessonChannel::choose(trtc);
    if (!choosedModel->tableId)
        return;
    DJLayerView::showStatus(QStringLiteral("正在切换中...."), this);
    QPointer<LessonDayPage> self(this);
    HttpRequest::shared().updateChannel(
        trtc, *choosedModel->tableId,
        [self](const QVariant &) {
            if (!self)
                return;
            DJLayerView::dismissFrom(self);
            DJTipHUD::showStatus(QStringLiteral("切换成功"), self, 2);
            self->m_switch->hide();
            self->loadDay(self->currentDate);
        },
        [self](const QVariant &text) {
            if (!self)
                return;
            self->m_switch->hide();
            DJLayerView::dismissFrom(self);
            // Unanswered, the service may have switched: the day read next
            // shows the channel it holds.
            const QString shown = HttpRequest::isNoAnswer(text) ? LessonChannel::switchUnknownText()
                : text.typeId() == QMetaType::QString && !text.toString().isEmpty()
                ? text.toString()
                : QStringLiteral("切换失败");
            DJTipHUD::showStatus(shown, self, 2);
            self->loadDay(self->currentDate);
        });
}

void LessonDayPage::didClickBackground()
{
    if (m_switch)
        m_switch->hide();
    // The marks are cleared before reloadData so that the rebuilt rows no longer see a channel
    // list as open.
    for (const auto &l : itemArr)
        l->channelListOpened = false;
    m_adapter->reloadData();
}

// Places everything by fixed distances from the page's edges. At 680 x 630 the header covers y 10
// to 160, the list starts at 170 and is 460 high, and the refresh button spans x 625 to 655, 15
// short of the header's right edge. The list's height is held at 0 for a page lower than 170.
void LessonDayPage::placeViews()
{
    const int W = width(), H = height();
    m_head->setGeometry(10, 10, W - 20, 150);
    m_tableView->setGeometry(0, 170, W, qMax(0, H - 170));
    m_day->setGeometry(10, 35, 210, 24);
    m_version->setGeometry(25, 160 - 10 - 13, 96, 13);
    m_refresh->setGeometry(W - 10 - 15 - 30, 20, 30, 18);
    // Overlays not used yet are still null and are skipped; they take the page's size when they
    // are made.
    for (QWidget *cover : {static_cast<QWidget *>(m_switch),
             static_cast<QWidget *>(m_reportListBgV), static_cast<QWidget *>(m_videoTipsV)})
        if (cover)
            cover->setGeometry(rect());
}

void LessonDayPage::resizeEvent(QResizeEvent *event)
{
    BaseVC::resizeEvent(event);
    placeViews();
}
