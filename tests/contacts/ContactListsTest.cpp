/*
 * Drives the contact lists' adapters inside shown views, by mouse clicks and by direct calls, and
 * compares what they report, mark and draw with what is expected. The student and tree fixtures
 * own a view, hang an adapter on its inner table or tree, and let the adapter's two closures
 * append to lists, one for chosen rows and one for checks. A test sets the adapter's items, calls
 * reloadData and, before it aims a click, lets queued work run, since row rectangles come from the
 * view's delayed layout. The icon tests read model roles instead and use an address that refuses
 * connections to bring about a failed picture load.
 */
#include "app/controls/TextLabel.h"
#include "app/helpers/RowPictures.h"
#include "contacts/ClassGroupAdapter.h"
#include "contacts/ContactRows.h"
#include "contacts/RowIcons.h"
#include "contacts/StudentListTableAdapter.h"
#include "contacts/StudentListViews.h"
#include "contacts/TeacherOrgAdapter.h"

#include "TestSupport.h"

#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A null id leaves the key out of the JSON altogether, which is not the same as an empty id:
// QString() gives a record without "id", while "" would be inserted as a text. No picture address
// is set either.
StudentModelPtr student(const QString &id, const QString &name, qint64 status = 2)
{
    QJsonObject o {{"name", name}, {"status", status}};
    if (!id.isNull())
        o.insert("id", id);
    return std::make_shared<StudentModel>(o);
}

// A student list on screen with its adapter, recording what it reports.
struct StudentListFixture : ::testing::Test
{
    StudentTableView view;
    // Declared after the view because its initialiser asks the view for its table, and members are
    // initialised in the order of their declaration.
    StudentListTableAdapter *adapter = new StudentListTableAdapter(view.tableView());
    // Grows by one entry for each report of myClosure, so its size counts the reports and last()
    // is the newest one.
    QList<StudentModelPtr> reported;
    QList<StudentModelPtr> checked;

    void SetUp() override
    {
        view.resize(292, 400);
        view.show();
        adapter->myClosure = [this](const StudentModelPtr &s) { reported.append(s); };
        adapter->studentChecked = [this](const StudentModelPtr &s) { checked.append(s); };
    }

    // Swaps the items and returns after the layout has run, so a click or visualRect() straight
    // after it meets placed rows. A wait that fails is noted by EXPECT and does not stop the test.
    void fill(QList<StudentModelPtr> items)
    {
        adapter->items = std::move(items);
        adapter->reloadData();
        EXPECT_TRUE(waitForQueuedWork()); // the view's delayed layout
    }

    // visualRect() answers in viewport coordinates, which is why the clicks go to viewport() and
    // not to the table itself.
    QPoint rowCentre(int row) const
    {
        return view.tableView()->visualRect(adapter->index(row)).center();
    }
    void clickRow(int row)
    {
        QTest::mouseClick(view.tableView()->viewport(), Qt::LeftButton, {}, rowCentre(row));
    }
    // Aims 17 pixels in from the row's right edge and 17 below its top, where the check box takes
    // clicks. For a row from x 0 with a width of 292, right() is 291 and the click lands at x 274.
    void clickCheck(int row)
    {
        const QRect r = view.tableView()->visualRect(adapter->index(row));
        QTest::mouseClick(
            view.tableView()->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 17, r.top() + 17));
    }
    // A role without data comes back as an empty string, so comparing with QString() tests for
    // "nothing to show".
    QString role(int row, int role) const { return adapter->index(row).data(role).toString(); }
};

TEST_F(StudentListFixture, SelectionReportsOnlyANewRowAndNewItemsKeepOnlyAListedChoice)
{
    const auto a = student("1", "a");
    const auto b = student("2", "b");
    const auto c = student("3", "c");
    const auto d = student("4", "d");
    fill({a, b, c, d});
    adapter->selectFirstRow();
    ASSERT_EQ(reported.size(), 1);
    // The first student is chosen as a click would choose it.
    EXPECT_EQ(adapter->seletItem, a);
    EXPECT_EQ(adapter->currentRow, 0);
    // Row 0 is already chosen through selectFirstRow, so a real click on it must not report a
    // second time.
    clickRow(0);
    EXPECT_EQ(reported.size(), 1);
    clickRow(2);
    // The repeated click adds nothing: one report for row 0 and one for row 2 make two.
    clickRow(2);
    EXPECT_EQ(reported.size(), 2);
    EXPECT_EQ(reported.last(), c);
    clickRow(3);
    EXPECT_EQ(reported.size(), 3);
    EXPECT_EQ(adapter->seletItem, d);

    // A list without the chosen student forgets the choice and its row: the
    // same row number now reports its own student.
    fill({student("5", "e"), student("6", "f"), student("7", "g"), student("8", "h")});
    EXPECT_FALSE(adapter->seletItem);
    EXPECT_EQ(adapter->currentRow, -1);
    EXPECT_FALSE(view.tableView()->selectionModel()->hasSelection());
    // Row 3 was also the row of d. Had currentRow stayed at 3, this click would pass for a repeat
    // and the count would stay at 3.
    clickRow(3);
    ASSERT_EQ(reported.size(), 4);
    EXPECT_EQ(reported.last()->name, QStringLiteral("h"));
    EXPECT_EQ(view.tableView()->selectionModel()->currentIndex().row(), 3);

    // A list that still holds the chosen student keeps it, at its new row.
    fill({a, b, c, d});
    // The refill has dropped h in its turn, so choosing b counts as new and makes the fifth
    // report.
    clickRow(1);
    ASSERT_EQ(reported.size(), 5);
    // b moves from row 1 to row 2 and a is gone. The choice has to follow the student and not the
    // row number.
    fill({d, c, b});
    EXPECT_EQ(adapter->seletItem, b);
    EXPECT_EQ(adapter->currentRow, 2);
    EXPECT_EQ(view.tableView()->selectionModel()->currentIndex().row(), 2);
    // b's new row counts as already chosen, so the count stays at 5.
    clickRow(2);
    EXPECT_EQ(reported.size(), 5);
    // Row 1 was b's place before the refill but holds c now, so it must report.
    clickRow(1);
    ASSERT_EQ(reported.size(), 6);
    EXPECT_EQ(reported.last(), c);
}

TEST_F(StudentListFixture, EmptyListSelectsNothing)
{
    fill({});
    // With no row to choose, the call must leave the closure uncalled.
    adapter->selectFirstRow();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(adapter->rowCount(), 0);
}

TEST_F(StudentListFixture, CheckTicksEveryRowOfTheSameIdButNeverMatchesMissingIds)
{
    const auto a1 = student("1", "a");
    const auto a2 = student("1", "a again");
    const auto b = student("2", "b");
    const auto n1 = student(QString(), "nameless 1");
    const auto n2 = student(QString(), "nameless 2");
    // Here the id is present but empty, a third kind beside a real id and a missing one. It must
    // not match the records without an id.
    const QJsonObject emptyId {{"id", ""}, {"name", "empty id"}};
    const auto e = std::make_shared<StudentModel>(emptyId);
    // hasRightBtn gives a row its check box. Without it the check image role is empty and there is
    // nothing to tick.
    for (const auto &s : {a1, a2, b, n1, n2, e})
        s->hasRightBtn = true;
    fill({a1, a2, b, n1, n2, e});

    // a1 and a2 share the id "1", so one click ticks both, yet the closure runs once, with the
    // record that was clicked.
    clickCheck(0);
    EXPECT_TRUE(a1->rightChecked && a2->rightChecked);
    EXPECT_FALSE(b->rightChecked);
    ASSERT_EQ(checked.size(), 1);
    EXPECT_EQ(checked.first(), a1);
    EXPECT_TRUE(reported.isEmpty()); // a check is no selection
    EXPECT_EQ(role(1, ContactRows::checkImageRole), QStringLiteral("savePwd"));

    // Row 3 is n1. If missing ids compared equal, this click would tick n2 as well, and e too if
    // missing and empty were treated alike.
    clickCheck(3);
    EXPECT_TRUE(n1->rightChecked);
    EXPECT_FALSE(n2->rightChecked);
    EXPECT_FALSE(e->rightChecked);

    // This click falls on a2, while the first fell on a1: either of the two rows can switch the
    // pair.
    clickCheck(1); // unticks both of id 1
    EXPECT_FALSE(a1->rightChecked || a2->rightChecked);
}

TEST_F(StudentListFixture, FixedCheckBoxCannotBeToggled)
{
    const auto s = student("1", "a");
    s->hasRightBtn = true;
    // hasRightBtn keeps the box visible, while this flag gives it the fixed image and makes a
    // click on it change and report nothing.
    s->btnNotEnabled = true;
    fill({s});
    EXPECT_EQ(role(0, ContactRows::checkImageRole), QStringLiteral("checkExisted"));
    clickCheck(0);
    EXPECT_FALSE(s->rightChecked);
    EXPECT_TRUE(checked.isEmpty());
}

TEST_F(StudentListFixture, IconsByPictureAddressAndState)
{
    struct Case
    {
        QJsonObject json;
        bool hand; // built by hand, no address at all
        QString icon;
    };
    // With an empty or unusable address the status decides: 1 gives the online icon, 2 or no
    // status the offline one. A record that never had an address gets the default student picture,
    // whatever its state.
    const Case cases[] = {
        {{{"status", 1}, {"headImageUrl", ""}}, false, QStringLiteral("onlineIcon")},
        {{{"status", 2}, {"headImageUrl", ""}}, false, QStringLiteral("offlineIcon")},
        {{{"headImageUrl", "not an address"}}, false, QStringLiteral("offlineIcon")},
        {{}, true, QStringLiteral("defaultStudent")},
    };
    QList<StudentModelPtr> items;
    // Reading from JSON fills the address at least with an empty text, while the default
    // constructor leaves it unset. The two constructors are therefore needed to reach both kinds
    // of icon.
    for (const Case &c : cases)
        items.append(
            c.hand ? std::make_shared<StudentModel>() : std::make_shared<StudentModel>(c.json));
    fill(items);
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(role(i, ContactRows::iconNameRole), cases[i].icon) << i;
    // These records never had hasRightBtn set, so no check image is offered.
    EXPECT_EQ(role(0, ContactRows::checkImageRole), QString());
}

TEST_F(StudentListFixture, PictureFailureShowsDefaultAndOnlyForTheRecordOfTheRow)
{
    // Nothing listens on this port: the load fails quickly.
    const auto s = std::make_shared<StudentModel>(
        QJsonObject {{"status", 1}, {"headImageUrl", "http://127.0.0.1:9/a.png"}});
    // Read before the event loop runs: the refused load cannot have ended yet.
    adapter->items = {s};
    // fill() is avoided here because it runs queued work before it returns, and the load could end
    // before the first icon is read.
    adapter->reloadData();
    EXPECT_EQ(role(0, ContactRows::iconNameRole), QStringLiteral("onlineIcon"));
    EXPECT_TRUE(waitForQueuedWork());
    // The row shows another record before the load ends.
    const auto other = student("2", "b", 1);
    // An address that is set but empty, together with status 1, makes the online icon the right
    // answer for this record.
    other->headImageUrl = QString();
    fill({other});
    // Asks by record and not by row, since s has left the list. The failure must be remembered for
    // s even though no row shows it any more.
    ASSERT_TRUE(waitUntil([&] {
        return StudentListTableAdapter::iconNameFor(s) == QLatin1String("defaultStudent");
    }));
    // Row 0 belongs to the other record now. A failure applied by row number would turn its icon
    // into the default one.
    EXPECT_EQ(role(0, ContactRows::iconNameRole), QStringLiteral("onlineIcon"));
}

// The organisation tree on screen.
struct TreeFixture : ::testing::Test
{
    StudentTreeView view;
    TeacherOrgAdapter *adapter = new TeacherOrgAdapter(view.tableView());
    QList<NodePtr> reported;
    QList<NodePtr> checked;

    void SetUp() override
    {
        view.resize(292, 600);
        view.show();
        adapter->myClosure = [this](const NodePtr &n) { reported.append(n); };
        adapter->teachersChecked = [this](const NodePtr &n) { checked.append(n); };
    }

    // The children are moved into the node, and the pointers stay shared: a test that keeps a
    // child's pointer sees what the adapter later changes in it.
    static NodePtr node(const QString &id, const QString &name, std::vector<NodePtr> children = {})
    {
        auto n = std::make_shared<Node>();
        n->ID = id;
        n->name = name;
        n->children = std::move(children);
        return n;
    }
    // Builds leaves whose ID and name are the prefix plus a running number: teachers(3, "t") gives
    // t0, t1 and t2. finalDot marks them as people and not as organisations, which matters for the
    // icons.
    static std::vector<NodePtr> teachers(int count, const QString &prefix)
    {
        std::vector<NodePtr> out;
        for (int i = 0; i < count; ++i) {
            auto t = node(prefix + QString::number(i), prefix + QString::number(i));
            t->finalDot = true;
            out.push_back(t);
        }
        return out;
    }
};

TEST_F(TreeFixture, CampusExpandsOnlyOnceTeachersAreAppendedAndExpansionSurvives)
{
    const auto campusA = node("111", "A");
    const auto campusB = node("112", "B");
    const auto root = node("9", "Org", {campusA, campusB});
    adapter->items = {root};
    adapter->reloadData();
    ContactTreeView *tree = view.tableView();
    tree->expand(adapter->indexOf(root));
    // A campus whose teachers have not been appended reports no children, so there is nothing to
    // expand yet.
    EXPECT_FALSE(adapter->hasChildren(adapter->indexOf(campusA)));

    // Sets the target for the next call: appendChildren without a second argument puts the nodes
    // under the node chosen last.
    adapter->outlineViewShouldSelectItem(campusA);
    adapter->appendChildren(teachers(3, "t"));
    EXPECT_TRUE(campusA->fetched);
    ASSERT_EQ(adapter->rowCount(adapter->indexOf(campusA)), 3);
    // Inserting rows keeps the root open (a reset would close it).
    EXPECT_TRUE(tree->isExpanded(adapter->indexOf(root)));
    // Opened so that the later append under campusB can show that it leaves the expansion of its
    // neighbour alone.
    tree->expand(adapter->indexOf(campusA));

    // Teachers go under the campus asked for, whatever is selected now.
    adapter->outlineViewShouldSelectItem(campusA);
    ASSERT_TRUE(adapter->appendChildren(teachers(2, "u"), campusB));
    EXPECT_EQ(campusB->children.size(), 2u);
    EXPECT_EQ(campusA->children.size(), 3u);
    EXPECT_TRUE(tree->isExpanded(adapter->indexOf(campusA)));

    // A second append lists them again after the first.
    adapter->appendChildren(teachers(3, "t"));
    EXPECT_EQ(campusA->children.size(), 6u);

    // A node no longer in the shown tree takes nothing.
    const auto stale = node("999", "gone");
    // The refusal shows in the return value, and the node itself stays untouched, so it does not
    // pass for fetched.
    EXPECT_FALSE(adapter->appendChildren(teachers(1, "v"), stale));
    EXPECT_TRUE(stale->children.empty());
    EXPECT_FALSE(stale->fetched);
}

// A chosen row is marked by its own tint only: the space before it (the
// disclosure arrow's) keeps the list's ground, not the style's selection
// colour.
TEST_F(TreeFixture, AChosenRowTintsNothingBesideIt)
{
    const auto campus = node("111", "A");
    const auto root = node("9", "Org", {campus, node("112", "B")});
    adapter->items = {root};
    adapter->reloadData();
    ContactTreeView *tree = view.tableView();
    tree->expand(adapter->indexOf(root));
    const QModelIndex at = adapter->indexOf(campus);
    // Choosing through the selection model, without a mouse, marks the row but runs none of the
    // click handling.
    tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    const QRect row = tree->visualRect(at);
    // Keeps the three sample points left of the row. With a left edge of 20 they are x 2, 10 and
    // 18; with 5, the smallest allowed, they are 2, 2 and 3.
    ASSERT_GT(row.left(), 4);
    const QImage shot = tree->viewport()->grab().toImage();
    const QColor ground = tree->palette().color(QPalette::Base);
    // The grabbed image counts device pixels, while visualRect() counts logical ones. At a ratio
    // of 2, x 18 has to be read at 36.
    const qreal dpr = shot.devicePixelRatio();
    for (int x : {2, row.left() / 2, row.left() - 2}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(shot.pixelColor(QPoint(x, row.center().y()) * dpr).rgb(), ground.rgb());
    }
}

TEST_F(TreeFixture, AppendWithoutSelectionChangesNoNode)
{
    const auto campus = node("111", "A");
    adapter->items = {campus};
    adapter->reloadData();
    // Nothing was chosen and no target is given, so the teachers are dropped: neither the campus
    // nor the top level takes them.
    adapter->appendChildren(teachers(2, "t"));
    EXPECT_TRUE(campus->children.empty());
    EXPECT_EQ(adapter->rowCount(), 1);
}

TEST_F(TreeFixture, EveryClickIsReportedAndChecksFollowIdsAtTheTop)
{
    auto t = teachers(3, "t");
    // Leaves t[2] with an empty ID, the case that must not match others.
    t[2]->ID.clear();
    for (const auto &n : t)
        n->hasRightBtn = true;
    // Shares the ID "t0" with t[0] but is a separate node, so a check on one has to reach the
    // other.
    const auto twin = node("t0", "twin");
    twin->hasRightBtn = true;
    adapter->items = {t[0], t[1], t[2], twin};
    adapter->reloadData();
    ASSERT_TRUE(waitForQueuedWork()); // the view's delayed layout
    ContactTreeView *tree = view.tableView();
    const QRect r0 = tree->visualRect(adapter->indexOf(t[0]));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r0.center());
    // Unlike the student list, the tree reports a repeated click on the same row too, hence two
    // reports.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r0.center());
    EXPECT_EQ(reported.size(), 2);

    // The check box sits at the same offset as in the student rows. The click ticks both holders
    // of "t0", calls teachersChecked once and adds no row report.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r0.right() - 17, r0.top() + 17));
    EXPECT_TRUE(t[0]->rightChecked);
    EXPECT_TRUE(twin->rightChecked);
    EXPECT_EQ(checked.size(), 1);
    EXPECT_EQ(reported.size(), 2);

    // A node without an id matches nobody.
    adapter->rightBtnAction(t[2]);
    EXPECT_TRUE(t[2]->rightChecked);
    EXPECT_FALSE(t[1]->rightChecked);

    // The flag is honoured by rightBtnAction itself, not just by the mouse path: the direct call
    // leaves the box unticked.
    t[1]->btnNotEnabled = true;
    adapter->rightBtnAction(t[1]);
    EXPECT_FALSE(t[1]->rightChecked);
    EXPECT_EQ(adapter->index(1, 0).data(ContactRows::checkImageRole).toString(),
        QStringLiteral("checkExisted"));
}

// Teachers show their picture; without one (an address under four
// characters, one still loading or one that failed) the tree's one icon,
// "organization", as organisations do.
TEST_F(TreeFixture, TeacherIconNeedsAnAddressOfFourCharacters)
{
    // The four rows cover an address of three characters, none at all, one that will fail, and an
    // organisation with an address. The organisation lacks finalDot, so its address must not
    // replace the icon.
    auto t = teachers(3, "t");
    t[0]->headImageUrl = QStringLiteral("abc");
    t[2]->headImageUrl = QStringLiteral("http://127.0.0.1:9/t.png");
    const auto org = node("1", "Org");
    org->headImageUrl = QStringLiteral("http://127.0.0.1:9/o.png");
    adapter->items = {t[0], t[1], t[2], org};
    adapter->reloadData();
    const auto icons = [&] {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out.append(adapter->index(i, 0).data(ContactRows::iconNameRole).toString());
        return out;
    };
    const QStringList none(4, QStringLiteral("organization"));
    // Read with no event loop run since reloadData, so the teacher's picture is still loading.
    EXPECT_EQ(icons(), none);
    // Nothing listens on port 9, so the load fails at once. Waiting for it
    // also keeps the program from ending with the request still running,
    // which Qt's network thread would leave unfreed.
    ASSERT_TRUE(waitUntil([] {
        return contactPictures().picture(QStringLiteral("http://127.0.0.1:9/t.png"), 20).state
            == RowPictures::State::failed;
    }));
    EXPECT_EQ(icons(), none);
    const QPixmap building = contactImage(QStringLiteral("organization"));
    // Compared as images because QPixmap has no equality operator. This checks the drawn picture
    // and not merely the icon's name.
    EXPECT_EQ(adapter->index(2, 0).data(Qt::DecorationRole).value<QPixmap>().toImage(),
        building.toImage());
}

TEST(ClassGroupAdapterTest, EveryClickReportedAndNamelessShowsUnknown)
{
    StudentTableView view;
    view.resize(292, 400);
    view.show();
    auto *adapter = new ClassGroupAdapter(view.tableView());
    int calls = 0;
    adapter->myClosure = [&](const ClassGroupModelPtr &) { ++calls; };
    // The second group has no name in its JSON, which the row has to show as 未知 instead of a
    // blank.
    adapter->items = {std::make_shared<ClassGroupModel>(QJsonObject {{"name", "A"}}),
        std::make_shared<ClassGroupModel>(QJsonObject {})};
    adapter->reloadData();
    ASSERT_TRUE(waitForQueuedWork()); // the view's delayed layout
    EXPECT_EQ(adapter->index(1).data().toString(), QStringLiteral("未知"));
    const QPoint p = view.tableView()->visualRect(adapter->index(0)).center();
    QTest::mouseClick(view.tableView()->viewport(), Qt::LeftButton, {}, p);
    // A second click on the same class counts again, so a class can be reopened, unlike a student
    // row.
    QTest::mouseClick(view.tableView()->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(view.tableView()->visualRect(adapter->index(0)).height(), 64);
}

TEST(ClassGroupInfoAdpterTest, MemberRowsTextAndIcons)
{
    StudentTableView view;
    view.resize(400, 400);
    view.show();
    auto *adapter = new ClassGroupInfoAdpter(view.tableView());
    // One member has an empty address and one an address that refuses, so the two rows show
    // different icons: ic_banji for the first, bg_image for the second while it loads and after it
    // fails.
    adapter->items = {
        std::make_shared<ClassMember>(
            QJsonObject {{"name", "王"}, {"userType", 3}, {"headImageUrl", ""}}),
        std::make_shared<ClassMember>(QJsonObject {
            {"name", "张"}, {"userType", 1}, {"headImageUrl", "http://127.0.0.1:9/m.png"}}),
    };
    adapter->reloadData();
    ASSERT_TRUE(waitForQueuedWork()); // the view's delayed layout
    // userType 3 adds the suffix (学规) to the name, while type 1 in the next row adds none.
    EXPECT_EQ(adapter->index(0).data().toString(), QStringLiteral("王(学规)"));
    EXPECT_EQ(
        adapter->index(0).data(ContactRows::iconNameRole).toString(), QStringLiteral("ic_banji"));
    EXPECT_EQ(adapter->index(1).data().toString(), QStringLiteral("张"));
    EXPECT_EQ(
        adapter->index(1).data(ContactRows::iconNameRole).toString(), QStringLiteral("bg_image"));
    EXPECT_EQ(view.tableView()->visualRect(adapter->index(0)).height(), 46);
    // Once the refused load has ended, its row keeps its icon.
    ASSERT_TRUE(waitUntil([] {
        return contactPictures().picture(QStringLiteral("http://127.0.0.1:9/m.png"), 24).state
            == RowPictures::State::failed;
    }));
    EXPECT_EQ(
        adapter->index(1).data(ContactRows::iconNameRole).toString(), QStringLiteral("bg_image"));
}

} // namespace

namespace {

TEST(ContactLabelsTest, NamesWithMarkupShowAsTheyStand)
{
    // The cast gives both entries the same pointer type, without which the braced list could not
    // be deduced.
    for (TextLabel *label : {new TextLabel, static_cast<TextLabel *>(new AlimentTextF)}) {
        std::unique_ptr<TextLabel> owned(label);
        label->setText(QStringLiteral("<b>王</b>"));
        // The text holds a real tag, so a label left to detect the format would draw a bold 王 and
        // hide the tags. Plain text shows all eight characters.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText);
    }
}

} // namespace
