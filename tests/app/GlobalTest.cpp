/*
 * Checks the process-wide objects the classroom shell shares: the Global state, the selected
 * shortcut tool, the sticker table and the group member store. Each is reached through shared(),
 * so a value changed in one test is still there in the next. Tests that change such state
 * therefore put it back before they end, and the starting-state checks rely on that. Widgets,
 * pixmaps and screens are used, so a Qt GUI application must exist before the tests run.
 */
#include "app/shell/Global.h"
#include "core/ClassTool.h"
#include "core/GroupMemberManager.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/StickerCollect.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

TEST(Global, OneInstanceStartingFromTheDocumentedState)
{
    Global &g = Global::shared();
    EXPECT_EQ(&g, &Global::shared());
    EXPECT_EQ(g.currentDrawCid, QStringLiteral("5000"));
    EXPECT_EQ(g.chooseColor, QStringLiteral("#FFFF1900"));
    EXPECT_EQ(g.fillColor, QStringLiteral("#00000000"));
    EXPECT_EQ(g.currentLeftToolBtn, LeftToolType::drawing);
    EXPECT_EQ(g.chooseGraphBtn, ColorGraphBtnType::curveBtn);
    EXPECT_EQ(g.channelKey, std::optional<QString>(QStringLiteral("T")));
    // An optional holding false is not equal to an empty one, so this also checks that the value
    // has been set.
    EXPECT_EQ(g.switchAllow, std::optional<bool>(false));
    EXPECT_EQ(g.shareScreenUid, 101u);
    EXPECT_TRUE(g.liveRoomWC.isNull());
    EXPECT_TRUE(g.textField.isNull());
    EXPECT_DOUBLE_EQ(g.iconWidth, Global::iconWidthForScreen(QGuiApplication::primaryScreen()));

    // A change is seen by every later user of the instance.
    g.currentDrawCid = QStringLiteral("5001");
    EXPECT_EQ(Global::shared().currentDrawCid, QStringLiteral("5001"));
    // Put back so that the starting-state check above also holds when the tests are repeated in
    // one process.
    g.currentDrawCid = QStringLiteral("5000");
}

TEST(Global, CameraTileWidthFollowsTheMainScreen)
{
    // With no screen the width falls back to 181, the same value the scaling gives for a screen
    // 1280 wide.
    EXPECT_DOUBLE_EQ(Global::iconWidthForScreen(nullptr), 181.0);
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Grows in proportion to the screen: a width of 2560 gives 362.
    EXPECT_DOUBLE_EQ(
        Global::iconWidthForScreen(screen), screen->geometry().width() * 181.0 / 1280.0);
}

TEST(Global, PenCursorIsTheBundledPictureAt21PointsWithItsHotSpotAtTheTip)
{
    Global &g = Global::shared();
    const QPixmap first = g.image();
    ASSERT_FALSE(first.isNull());
    // Measured in device-independent units, so a high-density picture with more pixels still
    // passes.
    EXPECT_EQ(first.deviceIndependentSize(), QSizeF(21, 21));
    EXPECT_EQ(g.image().cacheKey(), first.cacheKey()); // loaded once, then kept

    EXPECT_EQ(g.drawCursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(g.drawCursor.hotSpot(), QPoint(0, 17));
    EXPECT_EQ(g.drawCursor.pixmap().size(), QSize(21, 21));
    // The tip is drawn where the hot spot is: the pixel there is not empty.
    const QImage cursor = g.drawCursor.pixmap().toImage();
    // Samples one pixel right of and one above the hot spot at (0, 17), as y grows downwards. Any
    // opacity above zero is enough, so a soft edge passes.
    EXPECT_GT(qAlpha(cursor.pixel(1, 16)), 0);
}

TEST(ClassTool, RawValuesWithGaps)
{
    // Codes 2 and 3 are unassigned inside the range, so a plain range check before a cast would
    // let them through. The rows also try one code beyond each end.
    const struct
    {
        int raw;
        std::optional<ClassToolShorCutType> want;
    } cases[] = {
        {-1, std::nullopt},
        {0, ClassToolShorCutType::firstSelect},
        {1, ClassToolShorCutType::light},
        {2, std::nullopt},
        {3, std::nullopt},
        {4, ClassToolShorCutType::textEdit},
        {5, ClassToolShorCutType::curve},
        {6, ClassToolShorCutType::line},
        {7, ClassToolShorCutType::ellipse},
        {8, ClassToolShorCutType::rect},
        {9, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classToolShorCutTypeFromRaw(c.raw), c.want) << c.raw;

    // These codes run up to 12; the values just outside both ends must give no tool instead of an
    // invalid enum value.
    EXPECT_EQ(leftToolTypeFromRaw(-1), std::nullopt);
    EXPECT_EQ(leftToolTypeFromRaw(4), LeftToolType::delete_);
    EXPECT_EQ(leftToolTypeFromRaw(12), LeftToolType::lianmai);
    EXPECT_EQ(leftToolTypeFromRaw(13), std::nullopt);
}

TEST(ClassTool, ShortcutReachesTheClassroomThroughTheNotification)
{
    QObject classroom;
    std::optional<ClassToolShorCutType> selected;
    NotificationCenter::defaultCenter().addObserver(
        &classroom, NotificationNames::LeftToolShotCut, [&](const Notification &n) {
            // value() yields a null pointer when the payload is of another type; selected then
            // stays empty and the comparison below fails.
            if (auto *tool = n.object.value<ClassTool *>())
                selected = tool->toolType;
        });

    // Must be set before posting, because the notification carries a pointer to the shared tool
    // and the observer reads toolType on delivery.
    ClassTool::shared().toolType = ClassToolShorCutType::ellipse;
    NotificationCenter::defaultCenter().post(
        NotificationNames::LeftToolShotCut, QVariant::fromValue(&ClassTool::shared()));
    // No event loop runs between post and this check, so the observer has to be called before post
    // returns.
    EXPECT_EQ(selected, ClassToolShorCutType::ellipse);
    ClassTool::shared().toolType = ClassToolShorCutType::firstSelect;
}

TEST(StickerCollect, TheFixedTableOfTwentyFourStickers)
{
    const auto &stickers = StickerCollect::shared().kvxStickersDic;
    EXPECT_EQ(stickers.size(), 24);
    EXPECT_EQ(stickers.value(QStringLiteral("100分")), QStringLiteral("kvx-100"));
    EXPECT_EQ(stickers.value(QStringLiteral("重点来了")), QStringLiteral("kvx-keyPoint"));
    EXPECT_EQ(stickers.value(QStringLiteral("yes-sir")), QStringLiteral("kvx-yesSir"));

    // Image names are distinct, and "yes-sir" is the only Latin display name.
    QSet<QString> images;
    QStringList latin;
    // Anchored at both ends: 100分 does not match, as it contains digits and a Chinese character.
    static const QRegularExpression latinName(QStringLiteral("^[A-Za-z-]+$"));
    for (auto it = stickers.cbegin(); it != stickers.cend(); ++it) {
        images.insert(it.value());
        EXPECT_TRUE(it.value().startsWith(QStringLiteral("kvx-"))) << it.value().toStdString();
        if (latinName.match(it.key()).hasMatch())
            latin << it.key();
    }
    EXPECT_EQ(images.size(), 24);
    EXPECT_EQ(latin, QStringList {QStringLiteral("yes-sir")});
}

TEST(GroupMemberManager, StartsEmptyAndKeepsEntriesWithoutAMessage)
{
    auto &manager = GroupMemberManager::shared();
    EXPECT_EQ(&manager, &GroupMemberManager::shared());
    EXPECT_TRUE(manager.members.isEmpty());
    manager.groupMentionedMsg.insert(QStringLiteral("group_1"), nullptr);
    // Asks for the key, since the stored value is null and could not be told from a missing entry.
    EXPECT_TRUE(manager.groupMentionedMsg.contains(QStringLiteral("group_1")));
    manager.groupMentionedMsg.clear();
}

namespace {
// Stand-ins for the classroom's window controller and the whiteboard's text
// box, which derive from the shell's interfaces.
class FakeClassroomController : public ClassroomWindowHandle
{
public:
    QWidget *classroomWindow() const override { return m_window.get(); }
    std::unique_ptr<QWidget> m_window = std::make_unique<QWidget>();
};

// Empty because the test needs only an object whose lifetime it controls.
class FakeCanvasText : public CanvasTextEditor
{
};
} // namespace

TEST(Global, ClassroomAndTextBoxAreHeldWeaklyThroughTheShellInterfaces)
{
    Global &g = Global::shared();
    auto controller = std::make_unique<FakeClassroomController>();
    auto text = std::make_unique<FakeCanvasText>();
    // Global receives plain pointers here; ownership stays with the two unique_ptr locals.
    g.liveRoomWC = controller.get();
    g.textField = text.get();
    EXPECT_EQ(g.liveRoomWC->classroomWindow(), controller->m_window.get());
    EXPECT_EQ(g.textField.data(), text.get());

    // Closing the classroom or the text box leaves nothing dangling.
    controller.reset();
    text.reset();
    // Both references clear themselves when their objects are destroyed, which also returns Global
    // to its starting state without an explicit reset.
    EXPECT_TRUE(g.liveRoomWC.isNull());
    EXPECT_TRUE(g.textField.isNull());
}
