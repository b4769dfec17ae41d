/*
 * Shows one student's wrong questions under filters for grade, solved state and question type. A
 * full load is a chain of three requests: grades, then the types for the chosen grade, then page 1
 * of the records; a filter change asks for the records alone. Each request carries a generation,
 * by which late replies are told from current ones. `subjectArr` gathers the pages and is handed
 * to the adapter, while `m_listedKey` notes which student and filters the rows belong to. That key
 * decides whether rows may stay during a reload or after a failure.
 */
#include "homework/errorbook/StudentErrorVC.h"

#include "api/HttpHandler.h"
#include "api/JsonForms.h"
#include "app/controls/BaseView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "homework/errorbook/ErrorRecordAdapter.h"
#include "homework/errorbook/ErrorRecordCell.h"

#include <QJsonObject>
#include <QPointer>
#include <QTableView>

namespace {
const QColor kOrange = QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f);
constexpr int kFilterTop = 35;
const QString kLoadFailed = QStringLiteral("错题记录加载失败，请点击刷新重试");
const QString kRefreshFailed = QStringLiteral("错题记录刷新失败，请稍后重试");
const QString kPageFailed = QStringLiteral("错题记录加载失败");

// A filter item's text, or `fallback` when the entry has none.
QString textOr(const QJsonObject &entry, const char *key, const QString &fallback)
{
    return JsonForms::optionalText(entry.value(QLatin1StringView(key))).value_or(fallback);
}

QList<SelectItemModel> solveKinds()
{
    // Built like the entries of `gradeArr`: name, id and segment course id, the last one empty
    // because a solved state has none.
    return {{QStringLiteral("全部"), QStringLiteral("2"), QString()},
        {QStringLiteral("未攻克"), QStringLiteral("0"), QString()},
        {QStringLiteral("已攻克"), QStringLiteral("1"), QString()}};
}
} // namespace

StudentErrorVC::StudentErrorVC(const StudentModelPtr &student, QWidget *parent)
    : BaseHistoryVC(student, parent)
{
}

void StudentErrorVC::viewDidLoad()
{
    BaseHistoryVC::viewDidLoad();
    titleLabel()->setText(QStringLiteral("错题记录"));
    // showUnloaded() and the reply handlers use the adapter without a null check, so the view has
    // to be loaded before a request goes out.
    adapter = new ErrorRecordAdapter(tableView()->tableView());
    setUpFilters();
}

// Makes the button on first call and returns the same one afterwards; the getters for the other
// two filters and the refresh button work alike.
SelectItemBtn *StudentErrorVC::gradeItemBtn()
{
    if (!m_gradeItemBtn) {
        m_gradeItemBtn = new SelectItemBtn(this);
        m_gradeItemBtn->location = SelectLocation::left;
        m_gradeItemBtn->delegate = this;
        connect(m_gradeItemBtn, &QPushButton::clicked, this, &StudentErrorVC::showGrade);
    }
    return m_gradeItemBtn;
}

SelectItemBtn *StudentErrorVC::solveTypeItemB()
{
    if (!m_solveTypeItemB) {
        m_solveTypeItemB = new SelectItemBtn(this);
        m_solveTypeItemB->location = SelectLocation::middle;
        m_solveTypeItemB->delegate = this;
        connect(m_solveTypeItemB, &QPushButton::clicked, this, &StudentErrorVC::showSolveKind);
    }
    return m_solveTypeItemB;
}

SelectItemBtn *StudentErrorVC::subjectTypeItemB()
{
    if (!m_subjectTypeItemB) {
        m_subjectTypeItemB = new SelectItemBtn(this);
        m_subjectTypeItemB->location = SelectLocation::right;
        m_subjectTypeItemB->delegate = this;
        connect(m_subjectTypeItemB, &QPushButton::clicked, this, &StudentErrorVC::showSubjectType);
    }
    return m_subjectTypeItemB;
}

CloseButton *StudentErrorVC::refreshB()
{
    if (!m_refreshB) {
        m_refreshB = new OrangeFramedButton(this);
        m_refreshB->setText(QStringLiteral("刷新"));
        QFont font = m_refreshB->font();
        font.setPixelSize(13);
        m_refreshB->setFont(font);
        setTitleColor(m_refreshB, kOrange);
        connect(m_refreshB, &QPushButton::clicked, this, &StudentErrorVC::refreshAction);
    }
    return m_refreshB;
}

void StudentErrorVC::setUpFilters()
{
    gradeItemBtn();
    solveTypeItemB();
    subjectTypeItemB();
    refreshB();
    // The buttons were made after the page may have had its size, so they are placed at once. The
    // null event keeps the base class out of it.
    resizeEvent(nullptr);
}

void StudentErrorVC::resizeEvent(QResizeEvent *event)
{
    if (event)
        BaseHistoryVC::resizeEvent(event);
    // The members are tested instead of calling the getters, because a resize can come before
    // setUpFilters() and a getter would create the button. The three filters start at x 20, 170
    // and 320.
    if (m_gradeItemBtn)
        m_gradeItemBtn->setGeometry(20, kFilterTop, 100, 20);
    if (m_solveTypeItemB)
        m_solveTypeItemB->setGeometry(20 + 100 + 50, kFilterTop, 100, 20);
    if (m_subjectTypeItemB)
        m_subjectTypeItemB->setGeometry(20 + 2 * (100 + 50), kFilterTop, 100, 20);
    if (m_refreshB)
        m_refreshB->setGeometry(width() - 20 - 40, kFilterTop, 40, 20);
}

void StudentErrorVC::hideSelectTables()
{
    for (SelectItemBtn *b : {m_gradeItemBtn, m_solveTypeItemB, m_subjectTypeItemB}) {
        if (b)
            b->closeList();
    }
}

void StudentErrorVC::mousePressEvent(QMouseEvent *event)
{
    hideSelectTables();
    BaseHistoryVC::mousePressEvent(event);
}

void StudentErrorVC::hideEvent(QHideEvent *event)
{
    // The back button drops what is under way; its overlay goes with it.
    dismissOwnOverlay();
    BaseHistoryVC::hideEvent(event);
}

void StudentErrorVC::dismissOwnOverlay()
{
    DJLayerView::dismissFrom(this);
}

void StudentErrorVC::showGrade()
{
    gradeItemBtn()->toggleListAmong({m_gradeItemBtn, m_solveTypeItemB, m_subjectTypeItemB});
}

void StudentErrorVC::showSolveKind()
{
    solveTypeItemB()->toggleListAmong({m_gradeItemBtn, m_solveTypeItemB, m_subjectTypeItemB});
}

void StudentErrorVC::showSubjectType()
{
    subjectTypeItemB()->toggleListAmong({m_gradeItemBtn, m_solveTypeItemB, m_subjectTypeItemB});
}

void StudentErrorVC::showFilters(bool shown)
{
    // The refresh button is left out on purpose of this list: it stays usable while the filters
    // are hidden, so the chain can be started again.
    for (QWidget *b : {gradeItemBtn(), solveTypeItemB(), subjectTypeItemB()})
        b->setVisible(shown);
    if (!shown)
        hideSelectTables();
}

QString StudentErrorVC::studentId() const
{
    // A missing student, a missing id and an empty id all become "0". The same value goes into the
    // requests and opens the list key, so both agree.
    return infor && infor->id && !infor->id->isEmpty() ? *infor->id : QStringLiteral("0");
}

void StudentErrorVC::askAgain()
{
    // The scope object lives until the function returns and so covers the request started below.
    HttpRequest::QuietScope quiet;
    curPage = 1;
    // With the filters in place only the records are asked for again, with the selection kept;
    // otherwise the chain starts over at the grades.
    if (m_filtersLoaded)
        reloadErrorSubjects(true);
    else
        reloadGradeCourses(true);
}

void StudentErrorVC::refreshAction()
{
    loadGradeCourses();
}

void StudentErrorVC::didSelectItem(const QString &, SelectLocation, const QString &)
{
    // Page numbers count within one filter: staying on page 3 would skip the first two pages of
    // the new selection.
    curPage = 1;
    loadErrorSubjects();
}

void StudentErrorVC::loadGradeCourses()
{
    loadViewIfNeeded();
    readRetry()->answered();
    // False shows the loading status; askAgain() passes true and repeats the load without it.
    reloadGradeCourses(false);
}

void StudentErrorVC::reloadGradeCourses(bool quiet)
{
    // A new load for the student shown: nothing of an earlier one (another
    // student's list, a page under way) carries over.
    curPage = 1;
    // Invalidate first, then take the new generation: the other way round this chain's own replies
    // would count as outdated.
    invalidateRequests();
    const quint64 generation = beginPageRequest();
    // Stays false until the grades arrive, so a retry after a failure here begins with the grades.
    m_filtersLoaded = false;
    // Another student's records and filters never stand for this one's, not
    // even while they load; the student's own stay until the answer.
    if (!m_listedKey || !m_listedKey->startsWith(studentId() + QLatin1Char('|'))) {
        // The "|" after the id makes the prefix test exact: for student 12, a key of student 123
        // begins with "123|" and does not match "12|".
        showFilters(false);
        // During a retry the failure message already in the list stays put; a first load clears
        // the rows and sets an empty message instead.
        if (!readRetry()->failing())
            showUnloaded(QString());
    }
    if (!quiet)
        DJLayerView::showStatus(QString(), this);
    // The page can be destroyed before the reply comes; the weak pointer is then null and the
    // reply is dropped.
    QPointer<StudentErrorVC> self(this);
    HttpRequest::shared().getErrorSubjectGradeCourses(
        {{QStringLiteral("studentId"), studentId()}},
        [self, generation](const QVariant &reply) {
            if (self && self->isCurrent(generation))
                self->gradeCoursesArrived(generation, reply.toList());
        },
        [self, generation](const QVariant &) {
            // No isCurrent() test is needed here, since loadFailed() checks the generation itself.
            if (self)
                self->loadFailed(generation);
        });
}

void StudentErrorVC::gradeCoursesArrived(quint64 generation, const QVariantList &entries)
{
    if (entries.isEmpty()) {
        // The service's answer: a student without records.
        acceptPageFailure(generation);
        readRetry()->answered();
        dismissOwnOverlay();
        showFilters(false);
        subjectArr.clear();
        lastNumber = 0;
        // An empty list is a real answer too. With its key noted, a later failed refresh keeps it
        // instead of replacing it with the load failure.
        m_listedKey = listKey();
        // Takes back a message set by showUnloaded().
        adapter->setEmptyMessage(std::nullopt);
        adapter->itemArr.clear();
        adapter->reloadData();
        return;
    }
    gradeArr.clear();
    for (const QVariant &v : entries) {
        const QJsonObject entry = QJsonObject::fromVariantMap(v.toMap());
        gradeArr.append({textOr(entry, "gradeCourseName", QStringLiteral("年级")),
            textOr(entry, "id", QString()), textOr(entry, "segmentCourseId", QString())});
    }
    // Set before the types are asked for; their failure handler sets it back.
    m_filtersLoaded = true;
    showFilters(true);
    gradeItemBtn()->setItems(gradeArr);
    solveTypeItemB()->setItems(solveKinds());
    gradeEntity = StudentGrade(QJsonObject::fromVariantMap(entries.first().toMap()));
    // A course id of at least four characters leads on to the types: "1001" does, while "10" or a
    // missing id ends the chain.
    if (gradeEntity->courseId && gradeEntity->courseId->size() >= 4) {
        loadSubjectTypes(generation);
        return;
    }
    // No course to ask about: the chain ends here, with no types of the
    // student known.
    typeArr.clear();
    subjectTypeItemB()->clearItems();
    acceptPageFailure(generation);
    readRetry()->answered();
    dismissOwnOverlay();
}

void StudentErrorVC::loadSubjectTypes(quint64 generation)
{
    QPointer<StudentErrorVC> self(this);
    // The grade ids are read from the button, so its items must be set before this call.
    HttpRequest::shared().getErrorSubjectTypes(
        {{QStringLiteral("studentId"), studentId()},
            {QStringLiteral("gradeCourseId"), gradeItemBtn()->id},
            {QStringLiteral("segmentCourseId"), gradeItemBtn()->segmentCourseId}},
        [self, generation](const QVariant &reply) {
            if (self && self->isCurrent(generation))
                self->subjectTypesArrived(generation, reply.toList());
        },
        [self, generation](const QVariant &) {
            // The grades came, the types did not: none of another student's
            // stay offered, and the whole chain is asked again.
            if (self && self->isCurrent(generation)) {
                self->typeArr.clear();
                self->subjectTypeItemB()->clearItems();
                // Reset before loadFailed(), which hides the filters on false when the listed rows
                // do not match, and which leaves askAgain() to start at the grades.
                self->m_filtersLoaded = false;
                self->loadFailed(generation);
            }
        });
}

// The generation goes unnamed because the caller has tested it, and the record request below
// begins its own.
void StudentErrorVC::subjectTypesArrived(quint64, const QVariantList &types)
{
    typeArr.clear();
    for (const QVariant &v : types) {
        const QJsonObject type = QJsonObject::fromVariantMap(v.toMap());
        typeArr.append({textOr(type, "name", QStringLiteral("年级")), textOr(type, "id", QString()),
            QString()});
    }
    // No types for this student: none of another's are offered or asked by.
    if (typeArr.isEmpty())
        subjectTypeItemB()->clearItems();
    else
        subjectTypeItemB()->setItems(typeArr);
    // A retry stays quiet through the last request of the chain as well. `curPage` is still the 1
    // set when the chain began.
    reloadErrorSubjects(readRetry()->failing());
}

void StudentErrorVC::loadErrorSubjects()
{
    loadViewIfNeeded();
    // A later page leaves the retry state alone; only a fresh list resets it.
    if (curPage <= 1)
        readRetry()->answered();
    reloadErrorSubjects(false);
}

void StudentErrorVC::reloadErrorSubjects(bool quiet)
{
    loadViewIfNeeded();
    const HttpParams params {{QStringLiteral("studentId"), studentId()},
        {QStringLiteral("gradeCourseId"), gradeItemBtn()->id},
        {QStringLiteral("status"), solveTypeItemB()->id},
        {QStringLiteral("subjectTypeId"), subjectTypeItemB()->id},
        {QStringLiteral("pageNo"), curPage}};
    // Page 1 starts a new generation: replies for earlier filters drop.
    const quint64 generation = beginPageRequest();
    if (!quiet)
        DJLayerView::showStatus(QString(), this);
    QPointer<StudentErrorVC> self(this);
    HttpRequest::shared().getStudentErrorSubjects(
        params,
        [self, generation](const QVariant &reply) {
            if (self)
                self->subjectsArrived(generation, reply.toList());
        },
        [self, generation](const QVariant &) {
            if (self)
                self->subjectsFailed(generation);
        });
}

void StudentErrorVC::subjectsArrived(quint64 generation, const QVariantList &records)
{
    // The count is that of the reply, before entries are skipped below: 20 entries with one
    // unusable report 20 but add 19 rows. A reply that is not accepted changes neither rows nor
    // overlay.
    if (!acceptPageReply(generation, records.size()))
        return;
    if (curPage == 1) {
        // Page 1 replaces the rows and only now notes their key, so until the answer the key still
        // describes what is on screen. Later pages append.
        subjectArr.clear();
        readRetry()->answered();
        m_listedKey = listKey();
        adapter->setEmptyMessage(std::nullopt);
    }
    const QString name = infor ? infor->name : QStringLiteral("学生");
    for (const QVariant &v : records) {
        // toMap() on anything else would give an empty map, and so a blank card.
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        auto record = std::make_shared<ErrorRecordModel>(QJsonObject::fromVariantMap(v.toMap()));
        record->studentName = name;
        subjectArr.append(record);
    }
    dismissOwnOverlay();
    // `subjectArr` holds the pages so far, so after page 2 the table gets the rows of both.
    adapter->itemArr = subjectArr;
    adapter->reloadData();
}

void StudentErrorVC::subjectsFailed(quint64 generation)
{
    // Without page 1 there may be nothing right to show, which loadFailed() settles; a failed
    // later page leaves the listed rows untouched.
    if (curPage <= 1) {
        loadFailed(generation);
        return;
    }
    // A later page: asked for again at the next bottom.
    if (acceptFailedPage(generation)) {
        dismissOwnOverlay();
        DJTipHUD::showInstead(kPageFailed, this, 2);
    }
}

void StudentErrorVC::loadFailed(quint64 generation)
{
    // Returning before the overlay is dismissed matters: an outdated failure must not take away
    // the loading status of a newer request.
    if (!acceptPageFailure(generation))
        return;
    dismissOwnOverlay();
    // The rows listed stay when they are what was asked for; rows of another
    // student or filter never stand for them, nor does an empty list.
    if (m_listedKey && m_listedKey == listKey()) {
        // Rows listed under "7|3|2|1" stay if that same selection fails to refresh. After a switch
        // of the solved state to "0" the key is "7|3|0|1", and the rows are cleared below.
        readRetry()->failed(kRefreshFailed);
        return;
    }
    // Filters that did load stay visible, so another selection can be tried.
    if (!m_filtersLoaded)
        showFilters(false);
    showUnloaded(kLoadFailed);
    readRetry()->failed(kLoadFailed);
}

QString StudentErrorVC::listKey() const
{
    // The student comes first because reloadGradeCourses() tests the key by that prefix. A button
    // not yet made gives an empty part, so student 7 without filters yields "7|||".
    const QStringList parts {studentId(), m_gradeItemBtn ? m_gradeItemBtn->id : QString(),
        m_solveTypeItemB ? m_solveTypeItemB->id : QString(),
        m_subjectTypeItemB ? m_subjectTypeItemB->id : QString()};
    return parts.join(QLatin1Char('|'));
}

void StudentErrorVC::showUnloaded(const QString &message)
{
    subjectArr.clear();
    // Without a key the empty list counts as not loaded, unlike the one gradeCoursesArrived()
    // leaves for a student without records, and loadFailed() will not keep it.
    m_listedKey.reset();
    lastNumber = 0;
    adapter->itemArr.clear();
    adapter->setEmptyMessage(message);
    adapter->reloadData();
}
