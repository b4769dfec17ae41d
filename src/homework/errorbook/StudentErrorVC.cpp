#include "homework/errorbook/StudentErrorVC.h"

#include "api/HttpHandler.h"
#include "api/JsonForms.h"
#include "app/controls/BaseView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "homework/errorbook/ErrorRecordAdapter.h"
#include "homework/errorbook/ErrorRecordCell.h"

#include <QJsonObject>
#include <QPointer>
#include <QTableView>

namespace {
const QColor kOrange = QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f);
constexpr int kFilterTop = 35;

// A filter item's text, or `fallback` when the entry has none.
QString textOr(const QJsonObject &entry, const char *key, const QString &fallback)
{
    return JsonForms::optionalText(entry.value(QLatin1StringView(key))).value_or(fallback);
}

QList<SelectItemModel> solveKinds()
{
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
    adapter = new ErrorRecordAdapter(tableView()->tableView());
    setUpFilters();
}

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
    resizeEvent(nullptr);
}

void StudentErrorVC::resizeEvent(QResizeEvent *event)
{
    if (event)
        BaseHistoryVC::resizeEvent(event);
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
    DJLayerView *overlay = DJLayerView::instance();
    if (overlay->isShowing()
        && (overlay->parentWidget() == this || isAncestorOf(overlay->parentWidget())))
        DJLayerView::dismiss();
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
    for (QWidget *b : {gradeItemBtn(), solveTypeItemB(), subjectTypeItemB()})
        b->setVisible(shown);
    if (!shown)
        hideSelectTables();
}

QString StudentErrorVC::studentId() const
{
    return infor && infor->id && !infor->id->isEmpty() ? *infor->id : QStringLiteral("0");
}

void StudentErrorVC::refreshAction()
{
    loadGradeCourses();
}

void StudentErrorVC::didSelectItem(const QString &, SelectLocation, const QString &)
{
    curPage = 1;
    loadErrorSubjects();
}

void StudentErrorVC::loadGradeCourses()
{
    loadViewIfNeeded();
    // A new load for the student shown: nothing of an earlier one (another
    // student's list, a page under way) carries over.
    curPage = 1;
    invalidateRequests();
    const quint64 generation = beginPageRequest();
    lastNumber = 0;
    subjectArr.clear();
    adapter->itemArr.clear();
    adapter->reloadData();
    dismissOwnOverlay();
    QPointer<StudentErrorVC> self(this);
    HttpRequest::shared().getErrorSubjectGradeCourses(
        {{QStringLiteral("studentId"), studentId()}},
        [self, generation](const QVariant &reply) {
            if (self && self->isCurrent(generation))
                self->gradeCoursesArrived(generation, reply.toList());
        },
        [self, generation](const QVariant &) {
            // Filters of an earlier load would ask for another student's
            // list.
            if (self && self->acceptPageFailure(generation))
                self->showFilters(false);
        });
}

void StudentErrorVC::gradeCoursesArrived(quint64 generation, const QVariantList &entries)
{
    if (entries.isEmpty()) {
        acceptPageFailure(generation);
        showFilters(false);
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
    showFilters(true);
    gradeItemBtn()->setItems(gradeArr);
    solveTypeItemB()->setItems(solveKinds());
    gradeEntity = StudentGrade(QJsonObject::fromVariantMap(entries.first().toMap()));
    if (gradeEntity->courseId && gradeEntity->courseId->size() >= 4) {
        loadSubjectTypes(generation);
        return;
    }
    // No course to ask about: the chain ends here, with no types of the
    // student known.
    typeArr.clear();
    subjectTypeItemB()->clearItems();
    acceptPageFailure(generation);
}

void StudentErrorVC::loadSubjectTypes(quint64 generation)
{
    QPointer<StudentErrorVC> self(this);
    HttpRequest::shared().getErrorSubjectTypes(
        {{QStringLiteral("studentId"), studentId()},
            {QStringLiteral("gradeCourseId"), gradeItemBtn()->id},
            {QStringLiteral("segmentCourseId"), gradeItemBtn()->segmentCourseId}},
        [self, generation](const QVariant &reply) {
            if (self && self->isCurrent(generation))
                self->subjectTypesArrived(generation, reply.toList());
        },
        [self, generation](const QVariant &) {
            // No types known for this student: none of another's stay offered.
            if (self && self->acceptPageFailure(generation)) {
                self->typeArr.clear();
                self->subjectTypeItemB()->clearItems();
            }
        });
}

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
    loadErrorSubjects();
}

void StudentErrorVC::loadErrorSubjects()
{
    loadViewIfNeeded();
    const HttpParams params {{QStringLiteral("studentId"), studentId()},
        {QStringLiteral("gradeCourseId"), gradeItemBtn()->id},
        {QStringLiteral("status"), solveTypeItemB()->id},
        {QStringLiteral("subjectTypeId"), subjectTypeItemB()->id},
        {QStringLiteral("pageNo"), curPage}};
    // Page 1 starts a new generation: replies for earlier filters drop.
    const quint64 generation = beginPageRequest();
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
    if (!acceptPageReply(generation, records.size()))
        return;
    if (curPage == 1)
        subjectArr.clear();
    const QString name = infor ? infor->name : QStringLiteral("学生");
    for (const QVariant &v : records) {
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        auto record = std::make_shared<ErrorRecordModel>(QJsonObject::fromVariantMap(v.toMap()));
        record->studentName = name;
        subjectArr.append(record);
    }
    dismissOwnOverlay();
    adapter->itemArr = subjectArr;
    adapter->reloadData();
}

void StudentErrorVC::subjectsFailed(quint64 generation)
{
    if (acceptFailedPage(generation))
        dismissOwnOverlay();
}
