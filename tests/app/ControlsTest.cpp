/*
 * Exercises the application's small controls one by one: shields, labels, buttons, lists, tabs,
 * sliders, level meters and text fields. The tests build real widgets, send them Qt events or call
 * their methods, and then compare geometry, colours and state; recorder classes stand in for the
 * delegates and note their calls as short texts. The screenshot pop-up test also goes through
 * Global and Preferences, which are shared by the whole process, so it resets them before each
 * case and at its end.
 */
#include "TestSupport.h"
#include "app/controls/BaseView.h"
#include "app/controls/ClickShield.h"
#include "app/controls/CloseButton.h"
#include "app/controls/CloudTopTabView.h"
#include "app/controls/DragableButton.h"
#include "app/controls/ExtraImageButton.h"
#include "app/controls/FlipImageView.h"
#include "app/controls/IconButton.h"
#include "app/controls/RecordButton.h"
#include "app/controls/ScreenShotToolView.h"
#include "app/controls/SelectItemBtn.h"
#include "app/controls/Sliders.h"
#include "app/controls/SoundWaveView.h"
#include "app/controls/TextFields.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/shell/Global.h"
#include "app/shell/MineLeftLabel.h"
#include "core/Preferences.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The accent colour that several controls are expected to show. It is opaque, so comparing a whole
// QColor with it checks the alpha too.
const QColor kOrange(248, 84, 21);

// Counts the pointer events that reach it from its children.
class PointerLog : public QWidget
{
public:
    QList<QEvent::Type> seen;

protected:
    // Returning true ends the event's way up the parent chain here. Other event types still go to
    // QWidget, which needs them for showing and painting.
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            seen.append(e->type());
            return true;
        default:
            return QWidget::event(e);
        }
    }
};

TEST(ClickShieldTest, KeepsTheMouseFromTheViewsBehindAndTheWheelWhenAsked)
{
    PointerLog host;
    host.resize(200, 200);
    // A plain child for comparison, placed clear of the shield: it spans x 130 to 190, the shield
    // 20 to 120.
    auto *plain = new QWidget(&host);
    plain->setGeometry(130, 20, 60, 60);
    auto *shield = new ClickShield(&host);
    shield->setGeometry(20, 20, 100, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // Sends a press, release, double click and drag, then the wheel, whose
    // acceptance it answers (an ignored wheel goes on to the view behind).
    auto sendAll = [](QWidget *target) {
        const QPointF at(10, 10);
        const QPointF global = target->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                 QEvent::MouseButtonDblClick, QEvent::MouseMove}) {
            // The move is a drag: the left button is held.
            const Qt::MouseButton button
                = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            // Without a held button Qt does not deliver a move to a widget that has no mouse
            // tracking, and the host would miss it.
            QMouseEvent mouse(type, at, global, button, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &mouse);
        }
        QWheelEvent wheel(at, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        // Qt does not hand a wheel event sent by code on to the parent, so the host cannot log it.
        // Acceptance is what tells whether a real one would travel on.
        return wheel.isAccepted();
    };

    // A plain view lets every mouse event through to the host.
    EXPECT_FALSE(sendAll(plain));
    // Press, release, double click and move make four; the wheel is judged by the return value
    // instead.
    EXPECT_EQ(host.seen.size(), 4);

    host.seen.clear();
    EXPECT_TRUE(shield->swallowsWheel());
    EXPECT_TRUE(sendAll(shield));
    EXPECT_TRUE(host.seen.isEmpty());

    // The setting concerns the wheel alone: the wheel is now ignored, while the four mouse events
    // still stop at the shield.
    shield->setSwallowsWheel(false);
    EXPECT_FALSE(sendAll(shield));
    EXPECT_TRUE(host.seen.isEmpty());
}

TEST(MineLeftLabelTest, SelectionTintAndTextRoom)
{
    MineLeftLabel row;
    row.resize(200, 40);
    row.show();
    EXPECT_FALSE(row.isSelected);
    EXPECT_EQ(row.backgroundColor(), QColor(Qt::white));
    // isSelected is a plain field, so writing it does not repaint anything. Callers have to follow
    // it with updateSelection.
    row.isSelected = true;
    EXPECT_EQ(row.backgroundColor(), QColor(Qt::white)); // nothing until applied
    row.updateSelection();
    // The tint is the accent colour at about a tenth of its strength, so rgb and alpha are
    // compared separately.
    EXPECT_EQ(row.backgroundColor().rgb(), kOrange.rgb());
    EXPECT_NEAR(row.backgroundColor().alphaF(), 0.1, 0.01);
    row.isSelected = false;
    row.updateSelection();
    EXPECT_EQ(row.backgroundColor(), QColor(Qt::white));

    // 200 wide characters cannot fit in a row 200 pixels wide, so the label has to stop at its
    // margin and not grow with the text.
    row.contentL()->setText(QString(200, QChar(0x4E2D)));
    // QRect::right() is left + width - 1, hence the + 1. The text ends at 180, which leaves 20
    // pixels free.
    EXPECT_EQ(row.contentL()->geometry().right() + 1, 200 - 20);
    EXPECT_EQ(row.leftLogo()->geometry(), QRect(5, 10, 22, 16));
}

TEST(ButtonsTest, CloseButtonHoverLook)
{
    QWidget host;
    auto *button = new CloseButton(&host);
    button->setText(QStringLiteral("关闭"));
    button->setGeometry(0, 0, 80, 30);
    host.show();
    EXPECT_EQ(button->backgroundColor().alpha(), 0);
    // The event is sent by hand, so the hover look does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->isEntered);
    EXPECT_EQ(button->backgroundColor(), kOrange);
    EXPECT_EQ(button->titleColor(), QColor(Qt::white));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->isEntered);
    EXPECT_EQ(button->backgroundColor().alpha(), 0);
    EXPECT_EQ(button->titleColor(), kOrange);

    // A hover image without an exit image stays after the mouse leaves.
    QPixmap red(4, 4);
    red.fill(Qt::red);
    button->enterImg = QIcon(red);
    button->mouseEntered();
    button->mouseExited();
    // QIcon has no equality operator; equal cache keys show that the button still holds the same
    // image.
    EXPECT_EQ(button->icon().cacheKey(), button->enterImg.cacheKey());
}

TEST(ButtonsTest, RecordButtonMenuComesFromItsDelegate)
{
    RecordButton button;
    // With no callback set, asking for the menu gives nullptr and does not call an empty function.
    EXPECT_EQ(button.menuForRightClick(), nullptr);
    int asked = 0;
    QMenu menu;
    // Answers with no menu, so the event below can be delivered without a menu opening in the
    // test.
    button.recordButtonRightMouseAction = [&](RecordButton &) -> QMenu * {
        ++asked;
        return nullptr;
    };
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(&button, &right);
    EXPECT_EQ(asked, 1);
    // The click counts as handled even when the delegate has no menu to offer, so it does not pass
    // to a parent.
    EXPECT_TRUE(right.isAccepted());
    button.recordButtonRightMouseAction = [&](RecordButton &) { return &menu; };
    // The menu is asked for directly, without an event, so it is compared but not opened.
    EXPECT_EQ(button.menuForRightClick(), &menu);
}

TEST(ButtonsTest, ExtraImageButtonImagesAndRoundButton)
{
    ExtraImageButton button;
    button.resize(60, 20);
    // Laid out twice on purpose: the second call must reuse the label, and the count below stays
    // at one.
    button.layoutExtraImage();
    button.layoutExtraImage();
    EXPECT_EQ(button.findChildren<QLabel *>().size(), 1);
    // The image is 8 pixels square and ends 10 before the right edge, so x = 60 - 10 - 8 = 42. It
    // is centred in the height: (20 - 8) / 2 = 6.
    EXPECT_EQ(button.extraImgV()->geometry(), QRect(60 - 10 - 8, 6, 8, 8));

    QPixmap normal(8, 8), selected(8, 8);
    normal.fill(Qt::gray);
    selected.fill(Qt::red);
    ExtraImageButton plain;
    plain.normalImage = QIcon(normal);
    plain.btnSelected = true;
    plain.updateImages(); // no selectImage: nothing
    // The button is marked selected but has no image for that state. It does not fall back to
    // normalImage.
    EXPECT_TRUE(plain.icon().isNull());
    plain.selectImage = QIcon(selected);
    plain.updateImages();
    EXPECT_EQ(plain.icon().cacheKey(), plain.selectImage.cacheKey());

    // A raw value outside the enumeration gives nullopt, so a caller has to handle the missing
    // direction.
    EXPECT_EQ(extraImageDirectionFromRaw(4), std::nullopt);
    EXPECT_EQ(extraImageDirectionFromRaw(2), ExtraImageButImageDirection::top);

    IconButton round;
    round.resize(40, 40);
    // Half the side of 40 makes the button a circle.
    EXPECT_EQ(round.cornerRadius(), 20);

    // The title colour covers the whole title, emoji included.
    QPushButton titled(QStringLiteral("好 😀"));
    setTitleColor(&titled, Qt::red);
    EXPECT_EQ(titled.palette().color(QPalette::ButtonText), QColor(Qt::red));
}

// Notes the order in which the two set-up hooks run.
class HookView : public BaseView
{
public:
    QStringList calls;

protected:
    void setupUI() override { calls << QStringLiteral("ui"); }
    void setupConstraints() override { calls << QStringLiteral("constraints"); }
};

TEST(BaseViewTest, HooksRunOnceInOrder)
{
    // A base constructor cannot reach the overrides of a derived class, so create has to run the
    // hooks once the object is complete.
    auto *made = BaseView::create<HookView>();
    EXPECT_EQ(made->calls, (QStringList {QStringLiteral("ui"), QStringLiteral("constraints")}));
    made->show();
    // Showing a view that create has already built must not run the hooks again.
    EXPECT_EQ(made->calls.size(), 2);
    delete made;

    // Built before it is first shown when nobody built it.
    HookView plain;
    // Constructing the view directly leaves it unbuilt; the first show makes up for it.
    EXPECT_TRUE(plain.calls.isEmpty());
    plain.show();
    EXPECT_EQ(plain.calls, (QStringList {QStringLiteral("ui"), QStringLiteral("constraints")}));
}

TEST(BaseViewTest, ListsDrawSelectionOnlyWhereTheyShould)
{
    auto *schedule = BaseView::create<ScheduleTableView>();
    auto *documents = BaseView::create<DocumenTableView>();
    // Both lists share the same frame, hidden header and background, so they are checked through
    // the common base type. They differ in the highlight below.
    for (ScheduleTableView *list : std::vector<ScheduleTableView *> {schedule, documents}) {
        list->resize(200, 300);
        list->show();
        EXPECT_EQ(list->tableView()->parentWidget(), list);
        EXPECT_EQ(list->tableView()->geometry(), list->rect());
        EXPECT_TRUE(list->tableView()->horizontalHeader()->isHidden());
        EXPECT_EQ(list->tableView()->palette().color(QPalette::Base), QColor(0xF7, 0xF7, 0xF7));
    }
    // The schedule's highlight is fully transparent: a row can be selected without looking so.
    EXPECT_EQ(schedule->tableView()->palette().color(QPalette::Highlight).alpha(), 0);
    EXPECT_EQ(documents->tableView()->palette().color(QPalette::Highlight),
        StudentRowView::defaultRowColor());
    documents->setRowColor(Qt::blue);
    EXPECT_EQ(documents->tableView()->palette().color(QPalette::Highlight), QColor(Qt::blue));
    delete schedule;
    delete documents;

    ScheduleRowView row;
    EXPECT_EQ(row.backgroundColor(), QColor(0xF7, 0xF7, 0xF7));
    // Reuse clears the background to transparent, and selecting the row brings the grey back.
    row.prepareForReuse();
    EXPECT_EQ(row.backgroundColor().alpha(), 0);
    row.setSelected(true);
    EXPECT_EQ(row.backgroundColor(), QColor(0xF7, 0xF7, 0xF7));
    row.setLayerContentsRedrawPolicy(2);
    // The value passed in is not kept: 2 was set, and the getter still answers 1.
    EXPECT_EQ(row.layerContentsRedrawPolicy(), 1);
}

class SelectRecorder : public QObject, public SelectItemBackDelegate
{
public:
    void didSelectItem(const QString &title, SelectLocation location, const QString &id) override
    {
        // One choice becomes one text of title, raw location and id, such as "麦克风2|3|m2", so a
        // single comparison covers all three.
        calls << QStringLiteral("%1|%2|%3").arg(title).arg(int(location)).arg(id);
    }
    QStringList calls;
};

// A selector that never got items (no speaker found) opens its list inside
// its window, empty, never as a stray window of its own.
TEST(SelectItemBtnTest, AnEmptyListOpensNoWindowOfItsOwn)
{
    QWidget owner;
    owner.resize(300, 300);
    auto *select = new SelectItemBtn(&owner);
    select->setGeometry(10, 20, 100, 20);
    owner.show();
    // Taken before the list is asked for, so a stray window created on the way would raise the
    // count.
    const QWidgetList before = QApplication::topLevelWidgets();
    SelectTableView *table = select->selectTable();
    table->setVisible(true);
    EXPECT_EQ(table->parentWidget(), &owner);
    EXPECT_FALSE(table->isWindow());
    // No items means no rows, so the list is in place but takes up no height.
    EXPECT_EQ(table->height(), 0);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size());

    // Without a window to go into, it is not shown at all.
    SelectItemBtn loose;
    // A parentless button gives its list no window to sit in, and the request to show it has no
    // effect.
    loose.selectTable()->setVisible(true);
    EXPECT_FALSE(loose.selectTable()->isVisible());
}

// Escape closes the list open in its window before anything there takes the
// key (a dialog would close under it); a list in another window stays open,
// and with no list open the key goes on as before.
TEST(SelectItemBtnTest, EscapeClosesTheOpenListOfItsWindowFirst)
{
    // QDialog rejects itself on Escape, which makes it plain whether the list or the dialog took
    // the key.
    QDialog dialog;
    dialog.resize(300, 300);
    auto *field = new QLineEdit(&dialog);
    field->setGeometry(150, 20, 100, 20);
    QWidget other;
    other.resize(300, 300);
    // Buttons 0 and 1 share the dialog, and button 2 lives in the other window.
    std::vector<SelectItemBtn *> selects;
    for (QWidget *owner :
        {static_cast<QWidget *>(&dialog), static_cast<QWidget *>(&dialog), &other}) {
        auto *select = new SelectItemBtn(owner);
        // The remainder puts the buttons at y = 20, 120 and 20, so the two in the dialog do not
        // overlap.
        select->setGeometry(10, 20 + 100 * int(selects.size() % 2), 100, 20);
        select->setItems({{QStringLiteral("三年级"), QStringLiteral("g3"), {}},
            {QStringLiteral("四年级"), QStringLiteral("g4"), {}}});
        selects.push_back(select);
    }
    dialog.show();
    other.show();
    field->setFocus();
    selects[0]->toggleList();
    // This list stays open to the end, to show that Escape in one window leaves another window's
    // list alone.
    selects[2]->toggleList();
    ASSERT_TRUE(selects[0]->selectTable()->isVisible());

    const struct
    {
        const char *name;
        QWidget *target;
    } presses[] = {{"to the field with focus", field}, {"to the dialog itself", &dialog}};
    for (const auto &press : presses) {
        SCOPED_TRACE(press.name);
        // Opening list 1 has to close list 0, and the next call the reverse. If list 0 were still
        // open in the first round, the second call would toggle it shut and the assertion would
        // fail.
        selects[1]->toggleListAmong({selects[0], selects[1]});
        selects[0]->toggleListAmong({selects[0], selects[1]});
        ASSERT_TRUE(selects[0]->selectTable()->isVisible());
        QTest::keyClick(press.target, Qt::Key_Escape);
        EXPECT_FALSE(selects[0]->selectTable()->isVisible());
        // The flag has to follow the hidden list. If it stayed true, the next toggle would be
        // spent on closing a list that is already gone.
        EXPECT_FALSE(selects[0]->open);
        EXPECT_FALSE(selects[1]->selectTable()->isVisible());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(selects[2]->selectTable()->isVisible());
        // Opened again, the list needs one press, not two.
        selects[0]->toggleList();
        EXPECT_TRUE(selects[0]->selectTable()->isVisible());
        // Leaves no list open in the dialog, so the next round starts clean and the last Escape
        // after the loop reaches the dialog.
        selects[0]->closeList();
    }
    // The list in the other window is still open here, yet it does not keep this dialog from
    // closing.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

TEST(SelectItemBtnTest, FillsTheListBelowAndReportsAChoice)
{
    QWidget owner;
    owner.resize(300, 300);
    auto *select = new SelectItemBtn(&owner);
    select->setGeometry(10, 20, 100, 20);
    owner.show();
    // An item holds a title, an id and a segment id. Filling the button also selects the first
    // item, as the text and id checks below show.
    select->setItems({{QStringLiteral("摄像头A"), QStringLiteral("a"), QStringLiteral("sa")},
        {QStringLiteral("摄像头B"), QStringLiteral("b"), QStringLiteral("sb")},
        {QStringLiteral("摄像头C"), QStringLiteral("c"), QStringLiteral("sc")}});
    SelectTableView *table = select->selectTable();
    EXPECT_EQ(table->parentWidget(), &owner);
    // The list starts at the button's lower edge, y = 20 + 20 = 40, and gives each of three items
    // the button's height: 3 * 20 = 60.
    EXPECT_EQ(table->geometry(), QRect(10, 40, 100, 60));
    EXPECT_TRUE(table->isHidden());
    EXPECT_EQ(select->text(), QStringLiteral("摄像头A"));
    EXPECT_EQ(select->id, QStringLiteral("a"));
    QStringList titles;
    // The title and its offset are joined, so one comparison checks both order and spacing.
    for (ChooseItemBtn *b : select->itemButtons())
        titles << b->text() + QStringLiteral("@") + QString::number(b->y());
    EXPECT_EQ(titles,
        (QStringList {QStringLiteral("摄像头A@0"), QStringLiteral("摄像头B@20"),
            QStringLiteral("摄像头C@40")}));

    // An empty list changes nothing; another list replaces the items.
    select->setItems({});
    EXPECT_EQ(select->allItems.size(), 3);
    select->setItems({{QStringLiteral("麦克风1"), QStringLiteral("m1"), {}},
        {QStringLiteral("麦克风2"), QStringLiteral("m2"), QStringLiteral("s2")}});
    EXPECT_EQ(select->itemButtons().size(), 2);
    // The height follows the new item count: 2 * 20 = 40.
    EXPECT_EQ(table->height(), 40);
    EXPECT_EQ(select->text(), QStringLiteral("麦克风1"));

    SelectRecorder recorder;
    select->delegate = &recorder;
    select->location = SelectLocation::top;
    // The table is shown by hand here, so the flag is set to match before the click.
    select->open = true;
    table->show();
    QTest::mouseClick(select->itemButtons().at(1), Qt::LeftButton);
    // The 3 is the raw value of SelectLocation::top, which the last line of this test confirms.
    EXPECT_EQ(recorder.calls, QStringList {QStringLiteral("麦克风2|3|m2")});
    EXPECT_EQ(select->text(), QStringLiteral("麦克风2"));
    EXPECT_EQ(select->segmentCourseId, QStringLiteral("s2"));
    EXPECT_TRUE(table->isHidden());
    EXPECT_FALSE(select->open);

    // Without a delegate the choice still happens.
    select->delegate = nullptr;
    select->itemChoose(select->itemButtons().at(0));
    EXPECT_EQ(select->id, QStringLiteral("m1"));
    // The count is still that of the earlier click, so the detached delegate was not called.
    EXPECT_EQ(recorder.calls.size(), 1);

    EXPECT_EQ(selectLocationFromRaw(5), std::nullopt);
    EXPECT_EQ(selectLocationFromRaw(3), SelectLocation::top);
}

// Serves both the tab bar and the channel switch. Tags, channels and background clicks end up in
// one list, which keeps their order.
class TabRecorder : public QObject, public CloudTopViewDelegate, public VerticalSwitchTableDelegate
{
public:
    void didChooseTab(int tag) override { calls << QString::number(tag); }
    void didChooseChannel(bool trtc) override { calls << (trtc ? "T" : "S"); }
    void didClickBackground() override { calls << QStringLiteral("background"); }
    QStringList calls;
};

TEST(CloudTopTabViewTest, TabsSelectionAndCorners)
{
    TabRecorder recorder;
    CloudTopTabView bar;
    bar.resize(300, 30);
    // Set before the tabs exist, so the empty record below proves that selecting the first tab
    // automatically is not reported.
    bar.delegate = &recorder;
    bar.show();
    bar.setItems({QStringLiteral("全部"), QStringLiteral("文档"), QStringLiteral("视频")});
    const QList<CloudTopBtn *> tabs = bar.tabs();
    ASSERT_EQ(tabs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The width of 300 is shared equally by three tabs. The radius of 15 is half the height of
        // 30.
        EXPECT_EQ(tabs[i]->geometry(), QRect(i * 100, 0, 100, 30));
        // Tags start at 100, so a delegate receives 102 for the third tab, not its index 2.
        EXPECT_EQ(tabs[i]->tag, 100 + i);
        EXPECT_EQ(tabs[i]->cornerRadius, 15);
    }
    EXPECT_EQ(bar.cornerRadius(), 15);
    EXPECT_EQ(bar.selectBtn, tabs[0]);
    EXPECT_EQ(tabs[0]->backgroundColor(), kOrange);
    EXPECT_EQ(tabs[0]->palette().color(QPalette::ButtonText), QColor(Qt::white));
    EXPECT_EQ(tabs[1]->backgroundColor().alpha(), 0);
    EXPECT_EQ(tabs[1]->palette().color(QPalette::ButtonText), QColor(Qt::black));
    EXPECT_TRUE(recorder.calls.isEmpty());

    QTest::mouseClick(tabs[2], Qt::LeftButton);
    QTest::mouseClick(tabs[2], Qt::LeftButton);
    // Clicking the tab that is already selected is reported again.
    EXPECT_EQ(recorder.calls, (QStringList {QStringLiteral("102"), QStringLiteral("102")}));
    EXPECT_EQ(tabs[0]->state(), 0);
    EXPECT_EQ(tabs[2]->state(), 1);

    // Without a delegate the selection still moves; no titles adds nothing.
    bar.delegate = nullptr;
    QTest::mouseClick(tabs[1], Qt::LeftButton);
    EXPECT_EQ(bar.selectBtn, tabs[1]);
    // An empty list of titles is ignored and does not clear the bar: tabs and selection stay.
    bar.setItems({});
    EXPECT_EQ(bar.tabs().size(), 3);
    EXPECT_EQ(bar.selectBtn, tabs[1]);

    struct Case
    {
        bool full, normal;
        double radius;
        bool bottomOnly;
    };
    for (const Case c : {Case {false, false, 8, true}, Case {false, true, 2, false}}) {
        CloudTopTabView other;
        other.resize(300, 30);
        // The flags are set before setItems, as the tabs take their corners when they are made.
        other.isFullCorner = c.full;
        other.isNorCorner = c.normal;
        other.setItems({QStringLiteral("a")});
        EXPECT_EQ(other.tabs().at(0)->cornerRadius, c.radius);
        EXPECT_EQ(other.tabs().at(0)->roundBottomCornersOnly, c.bottomOnly);
        // The bar itself is square here, while the first bar, whose flags were left alone, was
        // rounded by 15.
        EXPECT_EQ(other.cornerRadius(), 0);
    }
}

TEST(CloudTopTabViewTest, VerticalSwitchReportsChannelOrBackground)
{
    TabRecorder recorder;
    VerticalSwitchTable channel;
    channel.show();
    EXPECT_EQ(channel.topButton()->text(), QStringLiteral("通道T"));
    EXPECT_EQ(channel.bottomButton()->text(), QStringLiteral("通道S"));
    EXPECT_EQ(channel.topButton()->geometry(), QRect(0, 0, 100, 25));
    EXPECT_EQ(channel.bottomButton()->geometry(), QRect(0, 25, 100, 25));
    QTest::mouseClick(channel.topButton(), Qt::LeftButton); // no delegate: nothing
    channel.delegate = &recorder;
    // The top button still reports T although this flag is false: the report follows the button
    // pressed.
    channel.tRTC = false;
    QTest::mouseClick(channel.topButton(), Qt::LeftButton);
    QTest::mouseClick(channel.bottomButton(), Qt::LeftButton);
    // The two buttons end at y = 50. The extra height leaves free space below them, where the
    // click at y = 70 counts as background.
    channel.resize(100, 80);
    QTest::mouseClick(&channel, Qt::LeftButton, {}, QPoint(50, 70));
    EXPECT_EQ(recorder.calls,
        (QStringList {QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("background")}));
}

TEST(SlidersTest, FillsAndKnobPositions)
{
    const QRectF bar(0, 0, 100, 4);
    // The usable track is the bar's width less its height, 100 - 4 = 96, and half of that is 48.
    EXPECT_DOUBLE_EQ(PUISliderCell::filledRect(bar, 0.5, 1).width(), 48);
    EXPECT_DOUBLE_EQ(PUISliderCell::trackRect(bar).width(), 96);
    EXPECT_DOUBLE_EQ(PUISliderCell::filledRect(bar, 0, 1).width(), 0);
    // A maximum of 0 or less fills nothing instead of dividing by it.
    EXPECT_DOUBLE_EQ(PUISliderCell::filledRect(bar, 0.5, 0).width(), 0);
    EXPECT_DOUBLE_EQ(PUISliderCell::filledRect(bar, 0.5, -1).width(), 0);
    // The circle is inset by 4 on each side, so 24 becomes 16.
    EXPECT_EQ(PUISliderCell::knobCircle(QRectF(10, 0, 24, 24)), QRectF(14, 4, 16, 16));

    // The arguments are start, length, value, minimum and maximum. An empty range keeps the knob
    // at the start instead of dividing by zero.
    EXPECT_DOUBLE_EQ(JCGGColorSlider::knobCentreX(15, 100, 3, 3, 3), 15);
    // Halfway along a length of 100 that begins at 15: 15 + 0.5 * 100 = 65.
    EXPECT_DOUBLE_EQ(JCGGColorSlider::knobCentreX(15, 100, 0.5, 0, 1), 65);
    EXPECT_DOUBLE_EQ(JCGGColorSlider::knobCentreX(15, 100, -1, -2, 0), 15);

    JCGGColorSlider colour;
    colour.setBarColor(Qt::red);
    EXPECT_EQ(colour.barColor(), QColor(Qt::red));
    colour.resize(200, 20);
    colour.setValueF(0.5);
    colour.knobColorFromLocation = false;
    // knobColor is worked out while painting, so the slider has to be drawn before the field is
    // read.
    colour.grab();
    EXPECT_EQ(colour.knobColor, QColor(Qt::white));
    colour.knobColorFromLocation = true;
    colour.grab();
    // The knob takes the bar's colour at its place, and this bar is red throughout.
    EXPECT_EQ(colour.knobColor, QColor(Qt::red));

    PUISlider volume;
    volume.setRange(0, 1);
    volume.setValueF(0.25);
    EXPECT_NEAR(volume.valueF(), 0.25, 1e-4);
    EXPECT_EQ(volume.height(), 30);
    volume.resize(120, 30);
    // Drawing into a picture runs the paint code without a window on screen.
    EXPECT_FALSE(volume.grab().isNull());
}

TEST(SlidersTest, ImageSliderPartsMeetAtTheKnob)
{
    QPixmap knob(20, 24), fill(10, 4), before(10, 6), cap(3, 4);
    for (QPixmap *p : {&knob, &fill, &before, &cap})
        p->fill(Qt::gray);
    MABSliderCell cell(knob, fill, before, cap, cap);
    // Before the bar and the knob have a place, the part in front of the knob is empty.
    EXPECT_EQ(cell.beforeKnobRect(), QRectF());
    cell.barRect = QRectF(0, 0, 200, 24);
    cell.currentKnobRect = QRectF(50, 0, 20, 24);
    // The parts meet at the knob's centre, 50 + 20 / 2 = 60. Each image is centred on half the
    // height, 12, so the 6-pixel one starts at 9.
    EXPECT_EQ(cell.beforeKnobRect(), QRectF(0, 12 - 3, 60, 6));
    // The rest of the bar is 200 - 60 = 140 wide, and its 4-pixel image starts at 12 - 2 = 10.
    EXPECT_EQ(cell.afterKnobRect(), QRectF(60, 12 - 2, 140, 4));
    EXPECT_FALSE(MABSliderCell().hasImages());

    MABSlider slider;
    slider.resize(200, 24);
    slider.setCell(cell);
    slider.setValueF(0.5);
    EXPECT_FALSE(slider.grab().isNull());
}

TEST(SoundWaveViewTest, BarsDividersAndLevels)
{
    SoundWaveView vertical;
    vertical.resize(25, 60);
    // The direction has to be set before setupLayers, which lays out the bars for it.
    vertical.isVertical = true;
    vertical.setupLayers();
    // The number of bars is fixed and does not depend on the size: the twelfth starts at 110 in a
    // view 60 high.
    ASSERT_EQ(vertical.bars().size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(vertical.bars()[i], QRectF(0, i * 10, 25, 5));
    vertical.setVolume(50);
    // The volume is a percentage of the height: 50 of 100 on 60 pixels gives 30.
    EXPECT_EQ(vertical.waveLayerFrame(), QRectF(0, 0, 25, 30));
    // The first bar sits at the bottom of the picture.
    QImage picture = vertical.grab().toImage();
    // Bars are measured from the bottom, the picture from the top. The first bar, 0 to 5, covers
    // rows 55 to 59, so row 57 lies in it.
    EXPECT_EQ(picture.pixelColor(10, 57), QColor(0x37, 0xCC, 0x93));
    // Row 2 is about 58 pixels above the bottom, beyond the lit 30.
    EXPECT_NE(picture.pixelColor(10, 2), QColor(0x37, 0xCC, 0x93));

    SoundWaveView horizontal;
    horizontal.resize(200, 14);
    horizontal.setupLayers();
    ASSERT_EQ(horizontal.dividers().size(), 50);
    // Dividers stand 8 pixels apart, so the fiftieth starts at 49 * 8 = 392, well past the width
    // of 200.
    EXPECT_EQ(horizontal.dividers().last(), QRectF(392, 0, 4, 14));
    horizontal.setVolume(25);
    EXPECT_EQ(horizontal.waveLayerFrame(), QRectF(0, 0, 50, 14));
    horizontal.setVolume(0);
    EXPECT_EQ(horizontal.waveLayerFrame().width(), 0);
}

TEST(TextFieldsTest, SelectAllColoursTheCursor)
{
    QWidget bar;
    // Select all with the orange cursor.
    auto *search = new ColorSearchFieldCell(&bar);
    search->show();
    search->setText(QStringLiteral("abc"));
    EXPECT_EQ(search->cursorColor(), kOrange);
    // Selects the text and replaces the cursor colour in one call.
    selectAllWithCursorColor(search, Qt::blue);
    EXPECT_EQ(search->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(search->cursorColor(), QColor(Qt::blue));
    EXPECT_EQ(ColorSecureSearchFieldCell().echoMode(), QLineEdit::Password);
}

TEST(SmallViewsTest, DragButtonClicksAndFlippedView)
{
    QWidget window;
    auto *button = new DragableButton(&window);
    button->resize(60, 20);
    window.show();
    QSignalSpy clicks(button, &QPushButton::clicked);
    // Press and release at the same point are a click, not a drag, so the button has to emit
    // clicked once.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(FlipImageView().isFlipped());
}

} // namespace

namespace {

// Stands in for the pop-up's owner and turns each call and its flag into a word, such as
// "shot:hide".
struct ToolOwner : ScreenShotDelegate
{
    void takeScreenshot(bool hide) override { asked << (hide ? "shot:hide" : "shot:keep"); }
    void chooseFile(bool isLocal) override { asked << (isLocal ? "file:local" : "file:cloud"); }
    QStringList asked;
};

// A launch: the flags start true, and a pop-up is set up from what is stored.
ScreenShotToolView *launchPopup(QWidget &host, bool screenshot, ToolOwner &owner)
{
    // Both flags belong to the process and keep the previous case's choice, so they are put back
    // to true to imitate a fresh start.
    Global::shared().shotInClassRoom = true;
    Global::shared().sendlocalFile = true;
    auto *tool = new ScreenShotToolView(QRect(130, 30, 120, 60), &host);
    // Must come before setupOptions, which builds the rows and restores the choice for this kind
    // of pop-up.
    tool->isScreenShot = screenshot;
    tool->setupOptions();
    tool->delegate = &owner;
    return tool;
}

} // namespace

TEST(ScreenShotToolViewTest, ChoicesAreRememberedAcrossARestart)
{
    // The marker's y is measured from the bottom of the 60-pixel pop-up, so 42 is the upper row
    // and 12 the lower one.
    const QRect upperDot(5, 42, 5, 5);
    const QRect lowerDot(5, 12, 5, 5);
    struct Case
    {
        bool screenshot;
        bool upper; // the row chosen
        QString key;
        QString stored;
        QString asked;
        QString upperTitle;
        QString lowerTitle;
    } cases[] = {
        {true, false, "screenshotArea", "outRoom", "shot:hide", "截屏", "截屏时隐藏Taliro窗口"},
        {true, true, "screenshotArea", "inRoom", "shot:keep", "截屏", "截屏时隐藏Taliro窗口"},
        {false, false, "localOrCloudFile", "cloudFile", "file:cloud", "发送本地文件",
            "发送云盘文件"},
        {false, true, "localOrCloudFile", "localFile", "file:local", "发送本地文件",
            "发送云盘文件"},
    };
    // Picks the global flag that the pop-up under test changes, so both kinds go through the same
    // checks.
    const auto flag = [](bool screenshot) {
        return screenshot ? Global::shared().shotInClassRoom : Global::shared().sendlocalFile;
    };
    for (const Case &c : cases) {
        // Makes each case a first launch with no choice stored by the one before.
        Preferences::shared().clearForTesting();
        QWidget host;
        host.resize(400, 300);
        ToolOwner owner;
        // First launch: the marker at the upper row, the flag untouched.
        ScreenShotToolView *first = launchPopup(host, c.screenshot, owner);
        EXPECT_EQ(first->dotFrame(), upperDot);
        EXPECT_TRUE(flag(c.screenshot));
        EXPECT_EQ(first->upperRow()->text(), c.upperTitle);
        EXPECT_EQ(first->lowerRow()->text(), c.lowerTitle);
        // The upper row lies above the lower one on screen.
        EXPECT_LT(first->upperRow()->y(), first->lowerRow()->y());

        first->show();
        (c.upper ? first->upperRow() : first->lowerRow())->click();
        EXPECT_FALSE(first->isVisible());
        // The comparison with a one-entry list also shows that a choice calls the owner once.
        EXPECT_EQ(owner.asked, QStringList {c.asked});
        EXPECT_EQ(Preferences::shared().stringForKey(c.key), c.stored);
        // The upper row stands for true and the lower row for false, for both kinds of pop-up.
        EXPECT_EQ(flag(c.screenshot), c.upper);
        EXPECT_EQ(first->dotFrame(), c.upper ? upperDot : lowerDot);

        // What the settings file holds, read as the next launch would.
        EXPECT_EQ(QSettings(Preferences::shared().fileName(), QSettings::IniFormat)
                      .value(c.key)
                      .toString(),
            c.stored);

        // After a restart the newly set-up pop-up takes the stored choice.
        ScreenShotToolView *again = launchPopup(host, c.screenshot, owner);
        // launchPopup has just set the flag to true, so a false found here can only come from the
        // stored choice.
        EXPECT_EQ(flag(c.screenshot), c.upper);
        EXPECT_EQ(again->dotFrame(), c.upper ? upperDot : lowerDot);
    }
    // A stored value other than the two known ones counts as the lower row.
    Preferences::shared().setValue(QStringLiteral("elsewhere"), PrefKeys::screenshotArea);
    QWidget host;
    ToolOwner owner;
    ScreenShotToolView *odd = launchPopup(host, true, owner);
    // The flag was true before set-up, so the unknown text has actively turned it off.
    EXPECT_FALSE(Global::shared().shotInClassRoom);
    EXPECT_EQ(odd->dotFrame(), lowerDot);
    // Clears the stored text and restores both flags, so later tests in this process do not start
    // from this choice.
    Preferences::shared().clearForTesting();
    Global::shared().shotInClassRoom = true;
    Global::shared().sendlocalFile = true;
}
