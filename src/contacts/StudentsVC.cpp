#include "contacts/StudentsVC.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/ReadRetry.h"
#include "contacts/CampusTeachers.h"
#include "contacts/ClassGroupAdapter.h"
#include "contacts/ClassHistoryVC.h"
#include "contacts/ColleagueSearch.h"
#include "contacts/ContactControls.h"
#include "contacts/ContactRequests.h"
#include "contacts/ContactsLinks.h"
#include "contacts/RowIcons.h"
#include "contacts/StudentListTableAdapter.h"
#include "contacts/StudentListViews.h"
#include "contacts/TeacherOrgAdapter.h"
#include "core/DelayedCall.h"
#include "core/Log.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

const QString kClassSearch = QStringLiteral("searchingClassGroupNow");
const QString kClassListFailed = QStringLiteral("班级列表加载失败，请点击刷新重试");

using ContactRequests::jsonList;

// The failure text a class-group request hands over, else "获取列表失败".
QString classFailureText(const QVariant &failure)
{
    const QString text = failure.toString();
    return text.isEmpty() ? QStringLiteral("获取列表失败") : text;
}

} // namespace

StudentsVC::StudentsVC(QWidget *parent)
    : BaseSubTabVC(parent)
{
    setupViews();
}

StudentsVC::~StudentsVC()
{
    DelayedCall::cancelAll(this);
}

void StudentsVC::setupViews()
{
    m_barBack = new QWidget(this);
    m_barBack->setAutoFillBackground(true);
    QPalette pal = m_barBack->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_barBack->setPalette(pal);

    m_searchBar = ContactControls::makeSearchBar(m_barBack);
    connect(m_searchBar, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });

    m_inforV = new StudentInforView(this);
    m_inforV->delegate = this;
    m_inforV->hide();
    // The page's own buttons stay in front of the card.
    closeButton()->raise();
    minButton()->raise();

    m_refreshBtn = new CloseButton(this);
    m_refreshBtn->setImage(QIcon(contactImage(QStringLiteral("pptReload"))));
    if (contactImage(QStringLiteral("pptReload")).isNull())
        m_refreshBtn->setText(QStringLiteral("⟳"));
    m_refreshBtn->enterColor = Qt::transparent;
    m_refreshBtn->setToolTip(QStringLiteral("刷新"));
    connect(m_refreshBtn, &QPushButton::clicked, this, [this] { refreshAction(); });

    m_typeBtn = ContactControls::makeStudentTypeButton(this, this);

    m_addGroupBut = new CloseButton(m_barBack);
    m_addGroupBut->setImage(QIcon(contactImage(QStringLiteral("addGroup"))));
    if (contactImage(QStringLiteral("addGroup")).isNull())
        m_addGroupBut->setText(QStringLiteral("+"));
    m_addGroupBut->setToolTip(QStringLiteral("新建群聊"));
    m_addGroupBut->setSteadyLook(
        ColorHelper::fromHexStringWithHex(QStringLiteral("#f0f1f2")), m_addGroupBut->titleColor());
    m_addGroupBut->setCornerRadius(14);
    connect(m_addGroupBut, &QPushButton::clicked, this, [this] { showAddGroupPage(); });

    m_emptyImage = new QLabel(this);
    m_emptyImage->setPixmap(contactImage(QStringLiteral("nullInfo")));
    m_emptyImage->setScaledContents(true);
    m_emptyImage->lower();

    setupLists();

    m_topTapBar = ContactControls::makeListTabs(
        this, this, 210, {QStringLiteral("学生"), QStringLiteral("班级"), QStringLiteral("同事")});

    m_classInfoV = new ClassGroupInfoV(this);
    m_classInfoV->hide();
    m_classInfoV->delegate = this;

    layoutPage();
    ContactControls::fillStudentTypes(m_typeBtn);
    m_typeBtn->raise();
    m_refreshBtn->raise();
}

void StudentsVC::setupLists()
{
    QPointer<StudentsVC> self(this);
    const auto retry = [this](void (StudentsVC::*load)(bool)) {
        return new ReadRetry(this, [this, load] {
            HttpRequest::QuietScope quiet;
            (this->*load)(true);
        });
    };
    m_studentsRetry = retry(&StudentsVC::loadStudents);
    m_classesRetry = retry(&StudentsVC::loadClassGroups);
    m_treeRetry = retry(&StudentsVC::loadOrgTree);
    m_classSearchRetry = retry(&StudentsVC::searchingClassGroupNow);
    m_tableView = new StudentTableView(this);
    m_adapter = new StudentListTableAdapter(m_tableView->tableView());
    m_adapter->myClosure = [self](const StudentModelPtr &s) {
        if (self)
            self->studentChosen(s);
    };
    loadStudents();

    m_classGroupTableV = new StudentTableView(this);
    m_classGroupTableV->hide();
    m_classGroupAdapter = new ClassGroupAdapter(m_classGroupTableV->tableView());
    m_classGroupAdapter->myClosure = [self](const ClassGroupModelPtr &g) {
        if (self)
            self->classGroupChosen(g);
    };
    loadClassGroups();

    m_rightTreeView = new StudentTreeView(this);
    m_rightTreeView->hide();
    m_treeAdapter = new TeacherOrgAdapter(m_rightTreeView->tableView());
    m_treeAdapter->myClosure = [self](const NodePtr &n) {
        if (self)
            self->treeNodeChosen(n);
    };
    m_campusTeachers = new CampusTeachers(this, [self](const NodePtr &under, auto teachers) {
        if (self)
            self->m_treeAdapter->appendChildren(teachers, under);
    });
    loadOrgTree();

    m_searchTableView = new StudentTreeView(this);
    m_searchTableView->hide();
    m_searchingAdapter = new TeacherOrgAdapter(m_searchTableView->tableView());
    m_searchingAdapter->myClosure = [self](const NodePtr &n) {
        if (self)
            self->searchResultChosen(n);
    };
    m_colleagueSearch = new ColleagueSearch(
        this, m_searchBar, m_searchTableView, m_searchingAdapter, kSearchDelayMs, false);
}

void StudentsVC::resizeEvent(QResizeEvent *event)
{
    BaseSubTabVC::resizeEvent(event);
    layoutPage();
}

void StudentsVC::layoutPage()
{
    if (!m_classInfoV)
        return;
    const int w = width();
    const int h = height();
    const int listWidth = qMax(0, w - int(inforWidth) - 70);
    m_barBack->setGeometry(70, 40, listWidth, 50);
    const int leading = titleTapIndex == 0 ? 80 : 10;
    m_searchBar->setGeometry(leading, 10, qMax(0, listWidth - 50 - leading), 30);
    m_addGroupBut->setGeometry(listWidth - 12 - 28, 9, 28, 28);
    const QRect right(70 + listWidth, 0, qMax(0, w - 70 - listWidth), h);
    m_inforV->setGeometry(right);
    m_classInfoV->setGeometry(right);
    m_refreshBtn->setGeometry(w - 10 - 15, 10, 15, 15);
    m_typeBtn->setGeometry(80, 50, 70, 30);
    m_emptyImage->setGeometry(w - 130 - 300, 165, 300, 300);
    const QRect list(70, 90, listWidth, qMax(0, h - 90));
    for (QWidget *view :
        {static_cast<QWidget *>(m_tableView), static_cast<QWidget *>(m_classGroupTableV),
            static_cast<QWidget *>(m_rightTreeView), static_cast<QWidget *>(m_searchTableView)})
        view->setGeometry(list);
    m_topTapBar->move(70 + listWidth / 2 - 105, 10);
    if (m_addGroupVC)
        m_addGroupVC->setGeometry(70, 0, qMax(0, w - 70), h);
    // The record pages lie over the card, from 35 below the top.
    const int recordsLeft = qMax(0, w - int(inforWidth));
    for (QWidget *records :
        {static_cast<QWidget *>(m_historyVc), static_cast<QWidget *>(m_errorVc)}) {
        if (records)
            records->setGeometry(recordsLeft, 35, qMax(0, w - recordsLeft), qMax(0, h - 35));
    }
}

void StudentsVC::mousePressEvent(QMouseEvent *event)
{
    // A click on the background closes the record page's drop-downs and
    // ends editing in the search field.
    if (m_historyVc) {
        for (SelectItemBtn *b : {m_historyVc->gradeItemBtn(), m_historyVc->subjectTypeItemB()})
            b->closeList();
    }
    if (m_errorVc) {
        for (SelectItemBtn *b : m_errorVc->findChildren<SelectItemBtn *>())
            b->closeList();
    }
    m_searchBar->clearFocus();
    BaseSubTabVC::mousePressEvent(event);
}

// --- Loads

void StudentsVC::loadStudents(bool quiet)
{
    if (!quiet)
        m_studentsRetry->answered();
    const quint64 generation = ++m_studentGeneration;
    QPointer<StudentsVC> self(this);
    HttpRequest::shared().getStudentsOfTeacher(
        [self, generation, quiet](const QVariant &reply) {
            if (self && generation == self->m_studentGeneration)
                self->studentsArrived(reply, quiet);
        },
        [self, generation](const QVariant &) {
            if (self && generation == self->m_studentGeneration)
                self->studentsFailed();
        });
}

void StudentsVC::studentsArrived(const QVariant &reply, bool quiet)
{
    DJLayerView::dismissFrom(this);
    m_studentsRetry->answered();
    m_tableView->clearFailure();
    QList<StudentModelPtr> records;
    const QJsonArray list = jsonList(reply);
    records.reserve(list.size());
    for (const QJsonValue &v : list)
        records.append(std::make_shared<StudentModel>(v.toObject()));
    if (quiet && !records.isEmpty()) {
        studentsRefilled(records);
        return;
    }
    m_adapter->items = records;
    m_adapter->reloadData();
    m_appliedSearch[0].clear(); // every student shows
    if (records.isEmpty()) {
        // The state lists keep the last students for the next filter.
        if (titleTapIndex == 0)
            m_inforV->hide();
        return;
    }
    keepStudents(records);
    // The card shows beside the students' list only: another view keeps
    // what it shows, and the first student is chosen for when it comes back.
    if (titleTapIndex == 0) {
        m_inforV->show();
        m_inforV->item = records.first();
        m_inforV->showStudent();
    }
    m_adapter->selectFirstRow();
}

void StudentsVC::studentsRefilled(const QList<StudentModelPtr> &records)
{
    // Asked again after a failure, not by the teacher: the list fills and
    // keeps her state filter and search, the student she chose (as the new
    // record of the same id) with the page she has open, and her view.
    const StudentModelPtr chosen = m_adapter->seletItem;
    keepStudents(records);
    const QList<StudentModelPtr> shown = studentsMatching(m_appliedSearch[0]);
    m_adapter->seletItem.reset();
    if (chosen && chosen->id) {
        for (const StudentModelPtr &s : shown)
            if (s && s->id == chosen->id)
                m_adapter->seletItem = s;
    }
    m_adapter->items = shown;
    m_adapter->reloadData();
    if (m_adapter->seletItem) {
        if (m_inforV->item == chosen)
            m_inforV->item = m_adapter->seletItem;
        return;
    }
    // Nothing was chosen yet (the list had not come): the first student is.
    if (!chosen && !shown.isEmpty())
        m_adapter->selectFirstRow();
}

void StudentsVC::studentsFailed()
{
    DJLayerView::dismissFrom(this);
    // The students listed and the card shown stay: a failed load is no
    // teacher without students.
    if (m_adapter->items.isEmpty() && titleTapIndex == 0)
        m_inforV->hide();
    const QString text = QStringLiteral("学生列表加载失败，请点击刷新重试");
    // Nothing listed: the failure stays in the list's place until it comes.
    m_tableView->readFailed(
        m_studentsRetry, text, text, m_adapter->items.isEmpty(), [this] { refreshList(0); });
}

void StudentsVC::loadClassGroups(bool quiet)
{
    if (!quiet) {
        m_classesRetry->answered();
        // The teacher's 刷新 lists every class: a search waiting, out or
        // asked again gives way, and its notice is 刷新's box by now.
        endClassSearch(false);
    }
    // Asked again by itself, the list only fills what neither a later 刷新
    // nor a search shows.
    const quint64 generation = quiet ? m_classGeneration : ++m_classGeneration;
    const quint64 searchGeneration = m_classSearchGeneration;
    QPointer<StudentsVC> self(this);
    HttpRequest::shared().getClassCoursePage(
        1, 100, std::nullopt,
        [self, generation, searchGeneration, quiet](const QVariant &reply) {
            if (!self || generation != self->m_classGeneration)
                return;
            DJLayerView::dismissFrom(self);
            self->m_classesRetry->answered();
            QList<ClassGroupModelPtr> groups;
            for (const QJsonValue &v : jsonList(reply))
                groups.append(std::make_shared<ClassGroupModel>(v.toObject()));
            self->classGroupArr = groups;
            // A search typed meanwhile keeps its results on screen.
            const bool searching = !self->m_appliedSearch[1].isEmpty();
            if (searching && (quiet || searchGeneration != self->m_classSearchGeneration))
                return;
            self->m_classSearchRetry->answered();
            self->m_classGroupTableV->clearFailure();
            // Asked again after a failure: the class the teacher chose stays
            // chosen (its new record), its panel too.
            const ClassGroupModelPtr chosen = self->m_classGroupAdapter->seletItem;
            if (quiet && chosen && chosen->id) {
                for (const ClassGroupModelPtr &g : std::as_const(groups)) {
                    if (g && g->id == chosen->id) {
                        self->m_classGroupAdapter->seletItem = g;
                        if (self->m_classInfoV->groupModel == chosen)
                            self->m_classInfoV->groupModel = g;
                    }
                }
            }
            self->m_classGroupAdapter->items = groups;
            self->m_classGroupAdapter->reloadData();
            self->m_appliedSearch[1].clear();
            self->m_classListFor.reset();
        },
        [self, generation](const QVariant &failure) {
            if (!self || generation != self->m_classGeneration)
                return;
            DJLayerView::dismissFrom(self);
            // The groups listed stay; asked again until the service answers.
            // A search's own failure stays told in its place.
            self->m_classGroupTableV->readFailed(self->m_classesRetry, classFailureText(failure),
                kClassListFailed,
                self->m_classGroupAdapter->items.isEmpty() && self->m_appliedSearch[1].isEmpty(),
                [self] {
                    if (self)
                        self->refreshList(1);
                });
        });
}

void StudentsVC::loadOrgTree(bool quiet)
{
    if (!quiet)
        m_treeRetry->answered();
    const quint64 generation = ++m_treeGeneration;
    QPointer<StudentsVC> self(this);
    HttpRequest::shared().getOrgStructure(
        [self, generation, quiet](const QVariant &reply) {
            if (!self || generation != self->m_treeGeneration)
                return;
            // Asked again after a failure, a tree already shown stays as it
            // is, with its open campuses and the card of whom it chose.
            if (quiet && !self->m_treeAdapter->items.empty()) {
                self->m_treeRetry->answered();
                return;
            }
            self->treeArrived(reply);
        },
        [self, generation](const QVariant &) {
            if (self && generation == self->m_treeGeneration) {
                DJLayerView::dismissFrom(self);
                // The tree shown stays, and the card of whom it chose.
                if (self->m_treeAdapter->items.empty() && self->titleTapIndex == 2)
                    self->m_inforV->hide();
                const QString text = QStringLiteral("教师列表加载失败，请点击刷新重试");
                self->m_rightTreeView->readFailed(
                    self->m_treeRetry, text, text, self->m_treeAdapter->items.empty(), [self] {
                        if (self)
                            self->refreshList(2);
                    });
            }
        });
}

void StudentsVC::treeArrived(const QVariant &reply)
{
    DJLayerView::dismissFrom(this);
    m_treeRetry->answered();
    m_rightTreeView->clearFailure();
    m_campusTeachers->forget();
    m_treeAdapter->items = Node::listFromJson(jsonList(reply));
    m_treeAdapter->seletItem.reset();
    m_treeAdapter->reloadData();
}

// --- Choosing

void StudentsVC::didChooseTab(int tag)
{
    m_searchBar->clearFocus();
    if (!ContactRequests::signedInToOrg())
        return;
    if (tag < 100 || tag > 102)
        return;
    // A search belongs to its view: leaving it ends the search, so neither
    // its notice nor its failure shows over another view.
    if (titleTapIndex == 1 && tag != 101)
        endClassSearch(true);
    if (titleTapIndex == 2 && tag != 102)
        m_colleagueSearch->leave();
    titleTapIndex = tag - 100;
    // A student's error book and class history go with the students' view.
    if (tag != 100)
        hideRecordPages();
    m_tableView->setVisible(tag == 100);
    m_classGroupTableV->setVisible(tag == 101);
    m_rightTreeView->setVisible(tag == 102);
    m_inforV->isStudent = tag == 100;
    if (tag == 100) {
        m_typeBtn->show();
    } else {
        m_typeBtn->closeList();
        m_typeBtn->hide();
    }
    // Each view keeps its own search: the box shows what this list applies,
    // so a colleague's name typed on 同事 never empties the students.
    m_searchBar->setText(m_appliedSearch[titleTapIndex]);
    // Back in a view whose search ended unanswered: it is asked again.
    if (tag == 101 && !m_appliedSearch[1].isEmpty() && m_classListFor != m_appliedSearch[1])
        startClassSearch();
    if (tag == 102)
        m_colleagueSearch->back();
    showChoiceOfView();
    layoutPage();
}

void StudentsVC::showChoiceOfView()
{
    // Beside each list only what was chosen in it: never the card or panel
    // another view left.
    m_inforV->hide();
    m_classInfoV->hide();
    switch (titleTapIndex) {
    case 0:
        if (m_adapter->seletItem) {
            m_inforV->item = m_adapter->seletItem;
            m_inforV->showStudent();
            m_inforV->show();
        }
        return;
    case 1:
        if (m_classGroupAdapter->seletItem
            && m_classGroupAdapter->seletItem == m_classInfoV->groupModel) {
            m_classInfoV->show();
            m_classInfoV->raise();
        }
        return;
    case 2: {
        const TeacherOrgAdapter *list
            = m_searchTableView->isHidden() ? m_treeAdapter : m_searchingAdapter;
        if (list->seletItem && list->seletItem->finalDot)
            showTeacherCard(list->seletItem);
        return;
    }
    default:
        return;
    }
}

void StudentsVC::didSelectItem(const QString &, SelectLocation, const QString &id)
{
    chooseStudentType(id);
    controlTextDidChange();
}

void StudentsVC::controlTextDidChange()
{
    filterCurrentTab();
}

void StudentsVC::filterCurrentTab()
{
    const QString text = m_searchBar->text();
    if (titleTapIndex >= 0 && titleTapIndex < 3)
        m_appliedSearch[titleTapIndex] = text;
    switch (titleTapIndex) {
    case 0: {
        const QList<StudentModelPtr> shown = studentsMatching(text);
        m_adapter->items = shown;
        m_adapter->reloadData();
        // Without a search the chosen student stays chosen while listed;
        // otherwise the first one is chosen.
        if (text.isEmpty() && !shown.isEmpty()) {
            m_inforV->show();
            if (!m_adapter->seletItem)
                m_adapter->selectFirstRow();
            else if (m_inforV->item != m_adapter->seletItem)
                studentChosen(m_adapter->seletItem);
            return;
        }
        // A search keeps the card only on a student it still lists; the
        // student's pages go with the card.
        if (!m_adapter->seletItem) {
            m_inforV->hide();
            hideRecordPages();
        }
        return;
    }
    case 1:
        if (!text.isEmpty()) {
            startClassSearch();
        } else {
            endClassSearch(true);
            showAllClassGroups();
        }
        return;
    case 2:
        m_colleagueSearch->textChanged();
        return;
    default:
        return;
    }
}

void StudentsVC::startClassSearch()
{
    DJLayerView::showStatus(QStringLiteral("正在搜索中"), this);
    m_classSearchNotice = true;
    DelayedCall::restart(this, kClassSearch, kSearchDelayMs, [this] { searchingClassGroupNow(); });
}

void StudentsVC::endClassSearch(bool takeNotice)
{
    DelayedCall::cancel(this, kClassSearch);
    ++m_classSearchGeneration; // a search still out is no longer wanted
    m_classSearchRetry->answered();
    // Its notice goes with it, or it would stay up swallowing clicks.
    if (takeNotice && m_classSearchNotice)
        DJLayerView::dismissFrom(this);
    m_classSearchNotice = false;
}

void StudentsVC::searchingClassGroupNow(bool quiet)
{
    const quint64 generation = ++m_classSearchGeneration;
    if (!quiet)
        m_classSearchRetry->answered();
    // The text the class list applies, whichever view shows by now.
    const QString text = m_appliedSearch[1];
    QPointer<StudentsVC> self(this);
    HttpRequest::shared().getClassCoursePage(
        1, 100, text,
        [self, generation, text](const QVariant &reply) {
            if (!self || generation != self->m_classSearchGeneration)
                return;
            self->m_classSearchNotice = false;
            DJLayerView::dismissFrom(self);
            self->m_classSearchRetry->answered();
            QList<ClassGroupModelPtr> groups;
            for (const QJsonValue &v : jsonList(reply))
                groups.append(std::make_shared<ClassGroupModel>(v.toObject()));
            self->m_classGroupTableV->clearFailure();
            self->m_classGroupAdapter->items = groups;
            self->m_classGroupAdapter->reloadData();
            self->m_classListFor = text;
        },
        [self, generation](const QVariant &failure) {
            if (!self || generation != self->m_classSearchGeneration)
                return;
            self->m_classSearchNotice = false;
            DJLayerView::dismissFrom(self);
            // The rows of an earlier text do not answer this one: the
            // failure takes their place until the search comes.
            self->m_classListFor.reset();
            self->m_classGroupAdapter->items.clear();
            self->m_classGroupAdapter->reloadData();
            self->m_classGroupTableV->readFailed(self->m_classSearchRetry,
                classFailureText(failure), QStringLiteral("班级搜索失败"), true, [self] {
                    if (self)
                        self->startClassSearch();
                });
        });
}

void StudentsVC::showAllClassGroups()
{
    m_classSearchRetry->answered();
    m_classListFor.reset();
    m_classGroupAdapter->items = classGroupArr;
    m_classGroupAdapter->reloadData();
    if (classGroupArr.isEmpty() && m_classesRetry->failing())
        m_classGroupTableV->showFailure(kClassListFailed, [this] { refreshList(1); });
    else
        m_classGroupTableV->clearFailure();
}

void StudentsVC::refreshCurrentTab()
{
    refreshList(titleTapIndex);
}

void StudentsVC::refreshList(int view)
{
    switch (view) {
    case 0:
        DJLayerView::showStatus(QStringLiteral("正在获取全部学生信息..."), this);
        loadStudents();
        break;
    case 1:
        DJLayerView::showStatus(QStringLiteral("正在获取全部班级信息..."), this);
        loadClassGroups();
        break;
    case 2:
        DJLayerView::showStatus(QStringLiteral("正在获取全部教师信息..."), this);
        loadOrgTree();
        break;
    default:
        break;
    }
}

void StudentsVC::studentChosen(const StudentModelPtr &student)
{
    // Chosen for another view than the one on show: its card waits.
    if (titleTapIndex != 0)
        return;
    hideRecordPages();
    m_inforV->item = student;
    m_inforV->showStudent();
    m_classInfoV->hide();
    m_inforV->show();
}

void StudentsVC::classGroupChosen(const ClassGroupModelPtr &group)
{
    // The class panel takes the place of the student's card and pages.
    hideRecordPages();
    m_classInfoV->show();
    m_classInfoV->raise();
    m_inforV->hide();
    m_classInfoV->showGroup(group);
}

void StudentsVC::showTeacherCard(const NodePtr &node)
{
    m_inforV->show();
    m_inforV->teacherItem = node;
    m_inforV->showTeacher();
}

void StudentsVC::treeNodeChosen(const NodePtr &node)
{
    hideRecordPages();
    m_classInfoV->hide();
    if (!node)
        return;
    if (!node->fetched && !node->finalDot) {
        m_campusTeachers->load(node);
        return;
    }
    if (node->finalDot)
        showTeacherCard(node);
}

void StudentsVC::searchResultChosen(const NodePtr &node)
{
    hideRecordPages();
    if (node && node->finalDot)
        showTeacherCard(node);
}

void StudentsVC::studentCardAction(int action, const StudentModelPtr &student)
{
    switch (action) {
    case 2:
        openErrorBook(student);
        return;
    case 3:
        openClassHistory(student);
        return;
    default:
        openStudentChat(action, student);
        return;
    }
}

void StudentsVC::hideRecordPages()
{
    if (m_historyVc)
        m_historyVc->putAway();
    if (m_errorVc)
        m_errorVc->putAway();
}

void StudentsVC::openClassHistory(const StudentModelPtr &student)
{
    if (m_errorVc)
        m_errorVc->putAway();
    if (!m_historyVc) {
        m_historyVc = new ClassHistoryVC(student, this);
        m_historyVc->loadViewIfNeeded();
        layoutPage();
    }
    m_historyVc->setInfor(student);
    m_historyVc->curPage = 1;
    m_historyVc->show();
    m_historyVc->raise();
    m_historyVc->refreshAction();
}

void StudentsVC::openErrorBook(const StudentModelPtr &student)
{
    const ContactsLinks::ErrorBook &book = ContactsLinks::errorBook();
    if (!book.makePage || !book.loadGradeCourses) {
        consoleLog(QStringLiteral("error book not available"));
        return;
    }
    // The page starts again for the card's student each time.
    if (!m_errorVc) {
        m_errorVc = book.makePage(student, this);
        m_errorVc->loadViewIfNeeded();
        layoutPage();
    }
    if (m_historyVc)
        m_historyVc->putAway();
    m_errorVc->setInfor(student);
    m_errorVc->curPage = 1;
    m_errorVc->show();
    m_errorVc->raise();
    book.loadGradeCourses(m_errorVc);
}
