#include "contacts/ClassHistoryVC.h"

#include "api/HttpHandler.h"
#include "api/JsonForms.h"
#include "app/controls/BaseView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "contacts/ClassesRecordCell.h"
#include "contacts/ContactControls.h"
#include "contacts/RowIcons.h"
#include "core/DelayedCall.h"
#include "schedule/DetailCellView.h"

#include <QJsonObject>
#include <QPointer>
#include <QTableView>

namespace {
const QColor kOrange = QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f);
constexpr int kRecordRow = 170;
const QString kLoadFailed = QStringLiteral("课堂记录加载失败，请点击刷新重试");
const QString kRefreshFailed = QStringLiteral("课堂记录刷新失败，请稍后重试");
const QString kPageFailed = QStringLiteral("课堂记录加载失败");
const QString kReplaysFailed = QStringLiteral("课堂录像加载失败，正在重试");

// A text of a grade-and-course element, or the default when it has none.
QString textOr(const QJsonObject &element, const char *key, const QString &fallback)
{
    const QJsonValue v = element.value(QLatin1StringView(key));
    return v.isUndefined() || v.isNull() ? fallback : JsonForms::text(v);
}

// The item of `id` chosen again after new items came (the first stands when
// it is no longer among them).
void keepChoice(SelectItemBtn *button, const QString &id, const QColor &colour)
{
    for (const SelectItemModel &m : std::as_const(button->allItems)) {
        if (m.id != id || id == button->id)
            continue;
        button->setText(m.title);
        button->id = m.id;
        button->segmentCourseId = m.segmentCourseId;
        setTitleColor(button, colour);
        return;
    }
}

// Each id once, at the place and with the title of its last occurrence.
void appendUnique(QList<SelectItemModel> &list, SelectItemModel item)
{
    list.removeIf([&](const SelectItemModel &m) { return m.id == item.id; });
    list.append(std::move(item));
}
} // namespace

// --- ClassesRecordAdapter

ClassesRecordAdapter::ClassesRecordAdapter(
    const QList<ClassesRecordModelPtr> &records, QTableView *table)
    : HistoryRowsModel(table, kRecordRow, contactImage(QStringLiteral("noHistory")))
    , items(records)
{
    reloadData();
}

QWidget *ClassesRecordAdapter::recordCell(QWidget *existing, int row)
{
    auto *cell = qobject_cast<ClassesRecordCellView *>(existing);
    if (!cell)
        cell = new ClassesRecordCellView;
    cell->cellView()->viewModel = items.at(row);
    cell->cellView()->refresh();
    return cell;
}

// --- ClassHistoryVC

ClassHistoryVC::ClassHistoryVC(const StudentModelPtr &student, QWidget *parent)
    : BaseHistoryVC(student, parent)
{
}

void ClassHistoryVC::viewDidLoad()
{
    BaseHistoryVC::viewDidLoad();
    titleLabel()->setText(QStringLiteral("课堂记录"));
    adapter = new ClassesRecordAdapter({}, tableView()->tableView());
    gradeItemBtn();
    subjectTypeItemB();
    refreshB();
    resizeEvent(nullptr);
}

SelectItemBtn *ClassHistoryVC::gradeItemBtn()
{
    if (!m_gradeItemBtn) {
        m_gradeItemBtn = ContactControls::makeDropDown(this, SelectLocation::left, this);
        connect(m_gradeItemBtn, &QPushButton::clicked, this, &ClassHistoryVC::showGrade);
    }
    return m_gradeItemBtn;
}

SelectItemBtn *ClassHistoryVC::subjectTypeItemB()
{
    if (!m_subjectTypeItemB) {
        m_subjectTypeItemB = ContactControls::makeDropDown(this, SelectLocation::right, this);
        connect(m_subjectTypeItemB, &QPushButton::clicked, this, &ClassHistoryVC::showSubjectType);
    }
    return m_subjectTypeItemB;
}

CloseButton *ClassHistoryVC::refreshB()
{
    if (!m_refreshB) {
        m_refreshB = new CloseButton(this);
        m_refreshB->setText(QStringLiteral("刷新"));
        m_refreshB->setCornerRadius(3);
        m_refreshB->setStyleSheet(
            QStringLiteral("border: 1px solid rgb(248, 84, 21); border-radius: 3px;"));
        QFont font = m_refreshB->font();
        font.setPixelSize(13);
        m_refreshB->setFont(font);
        setTitleColor(m_refreshB, kOrange);
        connect(m_refreshB, &QPushButton::clicked, this, &ClassHistoryVC::refreshAction);
    }
    return m_refreshB;
}

void ClassHistoryVC::resizeEvent(QResizeEvent *event)
{
    if (event)
        BaseHistoryVC::resizeEvent(event);
    // The filter row, 35 below the top.
    if (m_gradeItemBtn)
        m_gradeItemBtn->setGeometry(20, 35, 150, 20);
    if (m_subjectTypeItemB)
        m_subjectTypeItemB->setGeometry(20 + 150 + 100, 35, 120, 20);
    if (m_refreshB)
        m_refreshB->setGeometry(width() - 20 - 40, 35, 40, 20);
}

void ClassHistoryVC::mousePressEvent(QMouseEvent *event)
{
    // A click beside the drop-downs closes them.
    for (SelectItemBtn *b : {m_gradeItemBtn, m_subjectTypeItemB}) {
        if (b)
            b->closeList();
    }
    BaseHistoryVC::mousePressEvent(event);
}

void ClassHistoryVC::showGrade()
{
    gradeItemBtn()->toggleListAmong({subjectTypeItemB()});
}

void ClassHistoryVC::showSubjectType()
{
    subjectTypeItemB()->toggleListAmong({gradeItemBtn()});
}

void ClassHistoryVC::didSelectItem(const QString &, SelectLocation, const QString &)
{
    // Only the filters of the student shown choose anything.
    if (!m_filtersFor || m_filtersFor != studentKey())
        return;
    readRetry()->answered();
    curPage = 1;
    loadHistory();
}

void ClassHistoryVC::hideFilters()
{
    // A list left open would still choose among the hidden choices.
    for (SelectItemBtn *b : {gradeItemBtn(), subjectTypeItemB()}) {
        b->closeList();
        b->hide();
    }
}

void ClassHistoryVC::askAgain()
{
    HttpRequest::QuietScope quiet;
    reload(true);
}

void ClassHistoryVC::refreshAction()
{
    loadViewIfNeeded();
    readRetry()->answered();
    reload(false);
}

void ClassHistoryVC::reload(bool quiet)
{
    loadViewIfNeeded();
    curPage = 1;
    // Whatever is under way is for the list as it was.
    invalidateRequests();
    // Another student's lessons and filters never stand for this one's, not
    // even while theirs load.
    if (!listsStudent()) {
        // The student's own filters stay with what was chosen in them.
        if (m_filtersFor != studentKey()) {
            hideFilters();
            for (SelectItemBtn *b : {gradeItemBtn(), subjectTypeItemB()})
                b->clearItems();
            m_filtersFor.reset();
        }
        // Asked again, the list keeps telling why it is empty.
        if (!readRetry()->failing())
            showUnloaded(QString());
    }
    const quint64 generation = beginPageRequest();
    if (!quiet)
        DJLayerView::showStatus(QString(), this);
    const QString studentId = infor && infor->id ? *infor->id : QString();
    QPointer<ClassHistoryVC> self(this);
    HttpRequest::shared().getStudentDetail(
        studentId,
        [self, generation](const QVariant &courses) {
            if (self && self->acceptPageFailure(generation))
                self->fillFilters(courses.toList());
        },
        [self, generation](const QVariant &) {
            if (!self || !self->acceptPageFailure(generation))
                return;
            DJLayerView::dismissFrom(self);
            // The student's own lessons and filters stay; nothing known of
            // another student is told as such, not as a student without
            // lessons.
            if (self->listsStudent()) {
                self->readRetry()->failed(kRefreshFailed);
                return;
            }
            self->hideFilters();
            self->showUnloaded(kLoadFailed);
            self->readRetry()->failed(kLoadFailed);
        });
}

void ClassHistoryVC::emptyList()
{
    loadViewIfNeeded();
    historyClassArr.clear();
    m_listedId.reset();
    lastNumber = 0;
    adapter->items.clear();
    adapter->setEmptyMessage(std::nullopt);
    adapter->reloadData();
}

void ClassHistoryVC::showUnloaded(const QString &message)
{
    emptyList();
    adapter->setEmptyMessage(message);
    adapter->reloadData();
}

std::optional<QString> ClassHistoryVC::studentKey() const
{
    return infor ? infor->id.value_or(QString()) : std::optional<QString>();
}

bool ClassHistoryVC::listsStudent() const
{
    return m_listedId && m_listedId == studentKey();
}

std::pair<QString, QString> ClassHistoryVC::chosenFilters()
{
    return {gradeItemBtn()->id, subjectTypeItemB()->id};
}

bool ClassHistoryVC::listsChoice()
{
    return listsStudent() && m_listedFilters == chosenFilters();
}

void ClassHistoryVC::fillFilters(const QVariantList &courses)
{
    loadViewIfNeeded();
    if (courses.isEmpty()) {
        // A student without grades has no lessons to list: whatever another
        // student left goes.
        readRetry()->answered();
        DJLayerView::dismissFrom(this);
        hideFilters();
        m_filtersFor.reset();
        emptyList();
        return;
    }
    gradeItemBtn()->show();
    subjectTypeItemB()->show();
    QList<SelectItemModel> grades, subjects;
    for (const QVariant &v : courses) {
        const QJsonObject element = QJsonObject::fromVariantMap(v.toMap());
        appendUnique(grades,
            {textOr(element, "grade", QStringLiteral("年级")),
                textOr(element, "gradeId", QString()), QString()});
        appendUnique(subjects,
            {textOr(element, "course", QStringLiteral("科目")),
                textOr(element, "courseId", QString()), QString()});
    }
    // The same student's filters keep what the teacher chose in them.
    const bool sameStudent = m_filtersFor && m_filtersFor == studentKey();
    const QString grade = gradeItemBtn()->id;
    const QString subject = subjectTypeItemB()->id;
    gradeItemBtn()->setItems(grades);
    subjectTypeItemB()->setItems(subjects);
    if (sameStudent) {
        keepChoice(gradeItemBtn(), grade, gradeItemBtn()->chooseColor);
        keepChoice(subjectTypeItemB(), subject, subjectTypeItemB()->chooseColor);
    }
    m_filtersFor = studentKey();
    loadHistory();
}

void ClassHistoryVC::loadHistory()
{
    loadViewIfNeeded();
    // Another student's or filter's lessons go as this one's first page is
    // asked for.
    if (curPage <= 1 && !listsChoice() && !historyClassArr.isEmpty())
        showUnloaded(QString());
    const QString studentId = infor && infor->id ? *infor->id : QStringLiteral("0");
    const HttpParams params {{QStringLiteral("studentId"), studentId},
        {QStringLiteral("gradeId"), gradeItemBtn()->id},
        {QStringLiteral("courseId"), subjectTypeItemB()->id}, {QStringLiteral("pageNo"), curPage}};
    const quint64 generation = beginPageRequest();
    // Asked again after a failure: no overlay over the failure told.
    if (!readRetry()->failing())
        DJLayerView::showStatus(QString(), this);
    QPointer<ClassHistoryVC> self(this);
    HttpRequest::shared().getStudentClassHistory(
        params,
        [self, generation](const QVariant &reply) {
            if (self)
                self->historyArrived(generation, reply);
        },
        [self, generation](const QVariant &) {
            if (!self)
                return;
            const bool firstPage = self->curPage == 1;
            if (!self->acceptFailedPage(generation))
                return;
            DJLayerView::dismissFrom(self);
            // A failed refresh keeps the student's rows; another student's
            // or filter's rows never stand for these, nor does an empty list.
            if (!firstPage) {
                DJTipHUD::showInstead(kPageFailed, self, 2);
            } else if (self->listsChoice()) {
                self->readRetry()->failed(kRefreshFailed);
            } else {
                self->showUnloaded(kLoadFailed);
                self->readRetry()->failed(kLoadFailed);
            }
        });
}

void ClassHistoryVC::historyArrived(quint64 generation, const QVariant &reply)
{
    const QVariantList list = reply.toList();
    // A reply for an earlier student, filter or page load changes nothing.
    if (!acceptPageReply(generation, list.size()))
        return;
    DJLayerView::dismissFrom(this);
    if (curPage == 1) {
        readRetry()->answered();
        historyClassArr.clear();
        m_listedId = studentKey();
        m_listedFilters = chosenFilters();
        adapter->setEmptyMessage(std::nullopt);
    }
    for (const QVariant &v : list) {
        if (v.typeId() == QMetaType::QVariantMap)
            historyClassArr.append(
                std::make_shared<ClassesRecordModel>(QJsonObject::fromVariantMap(v.toMap())));
    }
    adapter->items = historyClassArr;
    adapter->reloadData();
    requestReplays(generation);
}

void ClassHistoryVC::requestReplays(quint64 generation)
{
    // Every record loaded so far asks again, earlier pages included; what
    // failed says so in its card and is asked again while the page shows.
    m_replaysTold = false;
    askReplays(generation, historyClassArr, false);
}

void ClassHistoryVC::askReplays(
    quint64 generation, const QList<ClassesRecordModelPtr> &records, bool quiet)
{
    QPointer<ClassHistoryVC> self(this);
    for (const ClassesRecordModelPtr &record : records) {
        if (!quiet)
            DJLayerView::showStatus(QString(), this);
        record->replayState = ClassesRecordModel::ReplayState::Asked;
        HttpRequest::shared().getVideoUrl(
            {{QStringLiteral("classId"), record->id}},
            [self, generation, record](const QVariant &url) {
                if (!self || !self->isCurrent(generation))
                    return;
                DJLayerView::dismissFrom(self);
                record->replayUrl = url.toString();
                record->replayState = ClassesRecordModel::ReplayState::Known;
                self->adapter->reloadData();
            },
            [self, generation, record](const QVariant &why) {
                if (!self || !self->isCurrent(generation))
                    return;
                DJLayerView::dismissFrom(self);
                // The service said there is none; otherwise it is not known.
                if (why.isNull()) {
                    record->replayUrl.clear();
                    record->replayState = ClassesRecordModel::ReplayState::Known;
                    self->adapter->reloadData();
                    return;
                }
                record->replayState = ClassesRecordModel::ReplayState::Failed;
                self->adapter->reloadData();
                self->replaysFailed(generation);
            });
    }
}

void ClassHistoryVC::replaysFailed(quint64 generation)
{
    if (!std::exchange(m_replaysTold, true))
        DJTipHUD::showInstead(kReplaysFailed, this, 2);
    QPointer<ClassHistoryVC> self(this);
    DelayedCall::restart(this, QStringLiteral("replays"), ReadRetry::retryMs, [self, generation] {
        if (!self || !self->isCurrent(generation))
            return;
        if (!self->isVisible()) {
            self->replaysFailed(generation);
            return;
        }
        QList<ClassesRecordModelPtr> failed;
        for (const ClassesRecordModelPtr &r : std::as_const(self->historyClassArr))
            if (r->replayState == ClassesRecordModel::ReplayState::Failed)
                failed.append(r);
        HttpRequest::QuietScope quiet;
        self->askReplays(generation, failed, true);
    });
}
