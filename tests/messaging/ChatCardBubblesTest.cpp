/*
 * Exercises the cards of a chat list: invitations, files, pictures and stickers. Small builders
 * make JSON payloads and wrap message elements into list rows; the tests then ask the bubble
 * classes for texts, icons and pictures, or click through a real list, while recording delegates
 * note what reaches the owner. Picture and sticker tests call repeatedly until the asynchronous
 * result arrives. Notices and the loading overlay are shared by the whole program, so tests
 * dismiss them before a later step reads them.
 */
#include "DrawnPng.h"
#include "ImTestLogin.h"
#include "TestSupport.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "core/StickerCollect.h"
#include "messaging/chatlist/ChatDriveFileBubbleView.h"
#include "messaging/chatlist/ChatImageBubbleView.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/chatlist/ChatTempClassBubbleView.h"
#include "messaging/chatlist/ChatViewAdapter.h"
#include "messaging/stickers/StickerMovies.h"
#include "platform/im/V2TIMCodec.h"
#include "schedule/LessonEntry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QMovie>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A fixed moment, long past, gives rows a predictable time. An invitation stamped with it has
// expired, so tests that need a live one set receiveTime themselves.
const qint64 kBase = 1'700'000'000;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The code is a QJsonValue rather than a string so that a case can pass a number, as in
// invitation(1234).
QByteArray invitation(const QJsonValue &code, const QString &type = "temp_class")
{
    return json({{"type", type}, {"data", QJsonObject {{"invite_code", code}}}});
}

QByteArray driveRecord(const QJsonObject &record, const QString &type = "cloud_drive_file")
{
    return json({{"type", type}, {"data", record}});
}

// The element is set before updateRowSize() runs, while direction and time follow it. With timed
// false the receive time is left as the model made it, which the tests use as "no time known".
ChatlistModelPtr row(V2TIMElem elem, bool own = false, bool timed = true)
{
    auto m = std::make_shared<ChatlistModel>();
    m->timElem = std::move(elem);
    m->updateRowSize();
    m->direction = own ? ChatMsgDirection::senderDirection : ChatMsgDirection::receiverDirection;
    if (timed)
        m->receiveTime = QDateTime::fromSecsSinceEpoch(kBase);
    return m;
}

// Gives an empty text both when no notice box exists yet and when it isn't displaying, so the same
// call can prove silence or be polled until a notice appears.
QString notice()
{
    DJTipHUD *hud = DJTipHUD::instance();
    return hud && hud->displaying() ? hud->label()->text() : QString();
}

// Stands in for the receiver of card buttons and keeps the calls in order. The optional code is
// stored as it came, so "no code" stays distinct from an empty one.
struct Joiner : ChatTempClassBubbleProtocol, ChatDriveFileBubbleVProtocol
{
    void joinTempClassroom(const std::optional<QString> &code) override { joins.append(code); }
    void openDriveFile(const QJsonObject &dic, const std::optional<V2TIMFileElem> &elem) override
    {
        opened.append({dic, elem});
    }
    QList<std::optional<QString>> joins;
    QList<std::pair<QJsonObject, std::optional<V2TIMFileElem>>> opened;
};

// Records what the list adapter hands on for drive files; the other two callbacks must exist for
// the protocol but are of no interest here.
struct CardOwner : ChatViewAdapterProtocol
{
    void chatAdapterDidClickIcon(const ChatlistModelPtr &, ChatMsgDirection, const QRect &) override
    {
    }
    void chatAdapterDidShowGroupTips(const V2TIMMessagePtr &) override { }
    void chatAdapterOpenDriveFile(
        const QJsonObject &dic, const std::optional<V2TIMFileElem> &elem) override
    {
        opened.append({dic, elem});
    }
    QList<std::pair<QJsonObject, std::optional<V2TIMFileElem>>> opened;
};

} // namespace

// Two conditions must hold together: the type is a text containing "temp_class", and data is an
// object whose invite_code is a text. Broken JSON, an array or no bytes at all give no code
// instead of an error.
TEST(ChatCardBubblesTest, InvitationCodesAreReadOnlyFromWellFormedInvitations)
{
    const struct
    {
        QByteArray data;
        std::optional<QString> code;
    } cases[] = {
        {invitation("AB12"), QString("AB12")},
        {invitation("X9", "old_temp_class_v2"), QString("X9")}, // substring test
        {invitation(1234), std::nullopt}, // a number is no code
        {invitation("AB12", "cloud_drive_file"), std::nullopt},
        {json({{"type", "temp_class"}, {"data", "AB12"}}), std::nullopt},
        {json({{"type", 3}, {"data", QJsonObject {{"invite_code", "A"}}}}), std::nullopt},
        {"[1,2]", std::nullopt},
        {"{not json", std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatTempClassBubbleView::readInviteCode(c.data), c.code) << c.data.constData();
}

// A row with a user name speaks of that user; without one the title falls back to "我".
TEST(ChatCardBubblesTest, InvitationTextsFollowTheRow)
{
    auto named = row(V2TIMCustomElem {invitation("AB12")});
    named->userName = "学生一";
    EXPECT_EQ(ChatTempClassBubbleView::titleText(named.get()),
        "学生一创建了临时课室，临时课室限时15分钟");
    EXPECT_EQ(ChatTempClassBubbleView::inviteText(named.get()), "邀请码:AB12");
    // The expected text is formatted from the same instant in local time, so the check holds in
    // whatever time zone the test runs.
    EXPECT_EQ(ChatTempClassBubbleView::createTimeText(named.get()),
        QDateTime::fromSecsSinceEpoch(kBase).toString("yyyy-MM-dd HH:mm:ss"));

    // The number 7 is no code, so nothing follows the label, and the missing time leaves the
    // placeholder text.
    auto bare = row(V2TIMCustomElem {invitation(7)}, false, false);
    EXPECT_EQ(
        ChatTempClassBubbleView::titleText(bare.get()), "我创建了临时课室，临时课室限时15分钟");
    EXPECT_EQ(ChatTempClassBubbleView::inviteText(bare.get()), "邀请码:");
    EXPECT_EQ(ChatTempClassBubbleView::createTimeText(bare.get()), "创建时间");
}

// The order of the conditions matters: a missing time stops silently, the classroom chat answers
// with its own tip, an expired invitation with another, and what remains reaches the joiner. The
// joiner's count is followed throughout, so an unwanted join would show at the next check.
TEST(ChatCardBubblesTest, EnteringFromAnInvitationByPlaceAndTime)
{
    QWidget host;
    host.resize(400, 300);
    host.show();
    DJTipHUD::dismiss();
    Joiner joiner;
    ChatTempClassBubbleView chat;
    chat.chatDirection = ChatMsgDirection::receiverDirection;
    chat.setupUI();
    EXPECT_EQ(chat.bubbleImage(), "textBubble_others");

    // Without a receive time the button does nothing.
    auto untimed = row(V2TIMCustomElem {invitation("AB12")}, false, false);
    chat.enterClassRoonAction(untimed.get(), &host, &joiner);
    EXPECT_TRUE(joiner.joins.isEmpty());

    // A number code reaches the row as no code (the join then ends at once).
    // Both invitations are of a minute ago, within their 15 minutes.
    const QDateTime recent = QDateTime::currentDateTime().addSecs(-60);
    auto numbered = row(V2TIMCustomElem {invitation(99)});
    // row() has stamped the long past kBase; without this the invitation would be refused as
    // expired before its code mattered.
    numbered->receiveTime = recent;
    chat.enterClassRoonAction(numbered.get(), &host, &joiner);
    auto coded = row(V2TIMCustomElem {invitation("AB12")});
    coded->receiveTime = recent;
    chat.enterClassRoonAction(coded.get(), &host, &joiner);
    ASSERT_EQ(joiner.joins.size(), 2);
    EXPECT_EQ(joiner.joins.at(0), std::nullopt);
    EXPECT_EQ(joiner.joins.at(1), QString("AB12"));
    EXPECT_TRUE(notice().isEmpty());

    // In the classroom chat only the tip shows, whatever the code.
    ChatTempClassBubbleView room;
    room.inClassroom = true;
    room.chatDirection = ChatMsgDirection::senderDirection;
    room.setupUI();
    EXPECT_EQ(room.bubbleImage(), "tempClassBubble_me");
    // The invitation used here is still recent and has just been accepted by the other bubble, so
    // inClassroom alone accounts for the refusal.
    room.enterClassRoonAction(coded.get(), &host, &joiner);
    EXPECT_EQ(joiner.joins.size(), 2);
    EXPECT_EQ(notice(), "你不能在课室内再进入临时课室。");
    EXPECT_EQ(DJTipHUD::instance()->currentDuration(), 2);
    DJTipHUD::dismiss();

    // Older than its 15 minutes: the teacher hears it has expired, and
    // nothing is asked of the service.
    for (const qint64 age : {16 * 60, 24 * 3600}) {
        SCOPED_TRACE(age);
        auto old = row(V2TIMCustomElem {invitation("AB12")});
        old->receiveTime = QDateTime::currentDateTime().addSecs(-age);
        chat.enterClassRoonAction(old.get(), &host, &joiner);
        EXPECT_EQ(joiner.joins.size(), 2);
        EXPECT_EQ(notice(), "该临时课室已过期");
        DJTipHUD::dismiss();
    }
}

// The text may be a bare type such as ".pptx" or a whole file name, since matching looks for a
// part of it. "a.mp3.pdf" contains two known types and gets the icon of the one that stands first
// in the table; a text with no match gets "chat-ufo".
TEST(ChatCardBubblesTest, FileIconsBySubstringInTableOrder)
{
    const struct
    {
        const char *text;
        const char *logo;
    } cases[] = {
        {"lesson.kvxcw", "chat-courseware"},
        {"song.mp3", "chat-mp3"},
        {"clip.mp4", "chat-mp4"},
        {"notes.pdf", "chat-pdf"},
        {".pptx", "chat_ppt"},
        {"slides.ppt", "chat_ppt"},
        {"x.diag.report", "chat-diagnose"},
        {"x.diag.subject", "chat-diagnoseAnswer"},
        {"unit.hw", "chat-homework"},
        {"NOTES.PDF", "chat-ufo"}, // case-sensitive
        {"a.mp3.pdf", "chat-mp3"}, // the earlier row decides
        {"readme.txt", "chat-ufo"},
        {"", "chat-ufo"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatDriveFileBubbleView::fileTypeLogo(c.text), c.logo) << c.text;
}

// A megabyte is 1,048,576 bytes here, so 1,572,864 bytes divide to 1.5.
TEST(ChatCardBubblesTest, FileSizesAreUnsignedMegabytesWithOneDecimal)
{
    EXPECT_EQ(ChatDriveFileBubbleView::fileSizeText(0), "0.0M");
    EXPECT_EQ(ChatDriveFileBubbleView::fileSizeText(1'048'576), "1.0M");
    EXPECT_EQ(ChatDriveFileBubbleView::fileSizeText(1'572'864), "1.5M");
    // Past 2 GB and 4 GB the size stays positive and whole.
    EXPECT_EQ(ChatDriveFileBubbleView::fileSizeText(3ull << 30), "3072.0M");
    // 5 << 30 is 5,368,709,120, more than 32 bits hold; cut to 32 bits it would read "1024.0M".
    // The 3 GB case above fits 32 bits unsigned but would turn negative as a signed number.
    EXPECT_EQ(ChatDriveFileBubbleView::fileSizeText(5ull << 30), "5120.0M");

    // A file of 5 GB keeps its size through the IM layer's coding.
    V2TIMFileElem file;
    file.filename = "big.mp4";
    file.fileSize = 5ull << 30;
    // Encoding and decoding again catches a narrower integer on either side of the codec, which
    // the text checks above couldn't see.
    const V2TIMElem back = V2TIMCodec::toElem(V2TIMCodec::fromElem(file));
    ASSERT_TRUE(std::holds_alternative<V2TIMFileElem>(back));
    EXPECT_EQ(std::get<V2TIMFileElem>(back).fileSize, 5ull << 30);
}

// A card is described by a Content value before it is painted, so the texts can be checked without
// pixels. A drive record fills fileDic and leaves fileElem empty; a plain file does the reverse.
TEST(ChatCardBubblesTest, FileCardsShowRecordsAndPlainFiles)
{
    using Content = ChatDriveFileBubbleView::Content;
    const QJsonObject pptx {{"type", ".pptx"}, {"name", "第一课"}, {"id", 7}};
    // The row is a temporary that is gone after this statement, so Content has to hold its own
    // copies rather than point into the row.
    const Content drive
        = ChatDriveFileBubbleView::contentOf(row(V2TIMCustomElem {driveRecord(pptx)}).get());
    EXPECT_EQ(drive.logo, "chat_ppt");
    EXPECT_EQ(drive.title, "第一课");
    EXPECT_EQ(drive.size, "云盘文件");
    EXPECT_EQ(drive.fileDic, pptx);
    EXPECT_FALSE(drive.fileElem);

    // No name: "未知文件"; no text type: title and icon as they were, the
    // record still handed on.
    const Content unnamed = ChatDriveFileBubbleView::contentOf(
        row(V2TIMCustomElem {driveRecord({{"type", ".pdf"}})}).get());
    EXPECT_EQ(unnamed.title, "未知文件");
    EXPECT_EQ(unnamed.logo, "chat-pdf");
    const QJsonObject untyped {{"type", 5}, {"name", "x.pdf"}};
    const Content odd
        = ChatDriveFileBubbleView::contentOf(row(V2TIMCustomElem {driveRecord(untyped)}).get());
    EXPECT_EQ(odd.title, "文件名称");
    EXPECT_EQ(odd.logo, "chat-ufo");
    EXPECT_EQ(odd.fileDic, untyped);
    // Malformed data changes only the size line.
    const Content broken = ChatDriveFileBubbleView::contentOf(row(V2TIMCustomElem {"{nope"}).get());
    EXPECT_EQ(broken.size, "云盘文件");
    EXPECT_EQ(broken.title, "文件名称");
    EXPECT_TRUE(broken.fileDic.isEmpty());

    V2TIMFileElem file;
    file.filename = "作业.hw";
    file.fileSize = 1'572'864;
    const Content plain = ChatDriveFileBubbleView::contentOf(row(file).get());
    EXPECT_EQ(plain.logo, "chat-homework");
    EXPECT_EQ(plain.title, "作业.hw");
    EXPECT_EQ(plain.size, "1.5M");
    EXPECT_TRUE(plain.fileDic.isEmpty());
    ASSERT_TRUE(plain.fileElem);
    // An empty name matches no icon row either, so title and icon both fall back.
    file.filename.clear();
    const Content nameless = ChatDriveFileBubbleView::contentOf(row(file).get());
    EXPECT_EQ(nameless.title, "未知文件");
    EXPECT_EQ(nameless.logo, "chat-ufo");

    // "打开" hands the record (or the file) on, not while the file is sent.
    Joiner joiner;
    ChatDriveFileBubbleView bubble;
    bubble.setupUI();
    bubble.openDriveFile(row(V2TIMCustomElem {driveRecord(pptx)}).get(), &joiner);
    // One row is tried twice with just the flag changed, so the upload state alone decides. Of the
    // three calls in this part the middle one is dropped, which leaves two entries: the record
    // first, then the file with an empty record.
    auto sending = row(V2TIMFileElem {file});
    sending->isUpLoading = true;
    bubble.openDriveFile(sending.get(), &joiner);
    sending->isUpLoading = false;
    bubble.openDriveFile(sending.get(), &joiner);
    ASSERT_EQ(joiner.opened.size(), 2);
    EXPECT_EQ(joiner.opened.at(0).first, pptx);
    EXPECT_TRUE(joiner.opened.at(1).first.isEmpty());
    ASSERT_TRUE(joiner.opened.at(1).second);
}

// Drives a real list with mouse clicks, to check that a painted button's position leads to the
// right row and from there to the adapter's delegate. The view is deleted at the end of the body,
// before the local owner that the adapter points to goes away.
TEST(ChatCardBubblesTest, CardButtonsInTheListReachTheOwner)
{
    auto *view = BaseView::create<ChatTableView>();
    auto &adapter = *new ChatViewAdapter(view->tableView(), false);
    CardOwner owner;
    adapter.delegate = &owner;
    view->resize(700, 600);
    view->show();
    const QJsonObject record {{"type", ".pdf"}, {"name", "讲义"}};
    V2TIMFileElem file;
    file.filename = "a.mp4";
    auto sending = row(file, true);
    sending->isUpLoading = true;
    // An invitation of a minute ago, within its 15 minutes.
    auto invited = row(V2TIMCustomElem {invitation("AB12")});
    invited->receiveTime = QDateTime::currentDateTime().addSecs(-60);
    // The order fixes the row numbers used below: 0 is the invitation, 1 the drive record, 2 the
    // file still being sent.
    adapter.reloadItems({invited, row(V2TIMCustomElem {driveRecord(record)}, true), sending});
    view->tableView()->scrollToTop();
    ASSERT_TRUE(waitForQueuedWork()); // the list's delayed layout
    // Every card kind paints (no widget per message) without trouble.
    EXPECT_FALSE(view->grab().isNull());

    ResposeMenuTable *table = view->tableView();
    // The buttons are painted, not widgets, so their place has to be computed: the row's rectangle
    // in the viewport gives the bubble, and the bubble's own layout gives the button. Call it
    // after the list has been laid out.
    const auto bubbleOf = [&](int r) {
        return adapter.makeRowView(r)
            ->layout(table->visualRect(adapter.index(r)), adapter.items().at(r).get())
            .bubble;
    };
    ASSERT_TRUE(dynamic_cast<ChatTempClassBubbleView *>(adapter.makeRowView(0)->bubbleView()));
    ASSERT_TRUE(dynamic_cast<ChatDriveFileBubbleView *>(adapter.makeRowView(1)->bubbleView()));
    ASSERT_TRUE(dynamic_cast<ChatDriveFileBubbleView *>(adapter.makeRowView(2)->bubbleView()));

    // "进入课室" starts the join (here it meets an open classroom first).
    int asked = 0;
    // The replacement counts the questions instead of opening a dialog, which would wait for an
    // answer. It is asked because liveWindowCreated claims a classroom is open.
    LessonEntry::setAskForTesting([&](QWidget *) {
        ++asked;
        return 1001;
    });
    Global::shared().liveWindowCreated = true;
    const QRect enter = ChatTempClassBubbleView::layout(bubbleOf(0)).enterButton;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, enter.center());
    // A click 100 pixels left of the button's centre must not count as the button; asked stays at
    // 1.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, enter.center() - QPoint(100, 0));
    Global::shared().liveWindowCreated = false;
    // The replacement refers to the local counter, so it has to be removed before this test
    // returns; the flag above is put back for the same reason of shared state.
    LessonEntry::setAskForTesting({});
    EXPECT_EQ(asked, 1);

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
        ChatDriveFileBubbleView::layout(bubbleOf(1)).openButton.center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
        ChatDriveFileBubbleView::layout(bubbleOf(2)).openButton.center());
    // Both file buttons were clicked, but row 2 is still uploading, so just the record of row 1
    // arrives.
    ASSERT_EQ(owner.opened.size(), 1);
    EXPECT_EQ(owner.opened.first().first, record);

    // Only a picture row has the save menu.
    EXPECT_EQ(adapter.pictureMenu(0), nullptr);
    // The appended picture becomes row 3, the index asked for next.
    adapter.appendItem(row(V2TIMImageElem {}));
    QMenu *menu = adapter.pictureMenu(3);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "图片保存");
    // The menu is handed over to the caller, who must delete it.
    delete menu;
    delete view;
}

// pictureOf() answers at once with what it has: the picture, a null image while one is on its way,
// or the broken picture. "thumbs/1.png" has no scheme or host to load from, so it is refused
// without waiting.
TEST(ChatCardBubblesTest, AMissingOrFailedThumbnailShowsTheBrokenPicture)
{
    const QImage broken(QStringLiteral(":/images/msg_img_broken.png"));
    ASSERT_FALSE(broken.isNull());
    QWidget view;
    const auto withThumb = [](const QString &url) {
        V2TIMImageElem elem;
        auto thumb = std::make_shared<V2TIMImage>();
        thumb->type = V2TIM_IMAGE_TYPE_THUMB;
        thumb->url = url;
        elem.imageList = {thumb};
        return elem;
    };
    // No thumbnail at all, or one without a usable address.
    EXPECT_EQ(ChatImageBubbleView::pictureOf(V2TIMImageElem {}, &view), broken);
    EXPECT_EQ(
        ChatImageBubbleView::pictureOf(withThumb(QStringLiteral("thumbs/1.png")), &view), broken);
    // A thumbnail that never comes (nothing listens there): nothing while it
    // is on its way, then the broken picture.
    const V2TIMImageElem failing = withThumb(QStringLiteral("http://127.0.0.1:1/thumb.png"));
    EXPECT_TRUE(ChatImageBubbleView::pictureOf(failing, &view).isNull());
    // Asking again is how the result is seen: the first call started the attempt, and later ones
    // return its outcome once it has failed.
    ASSERT_TRUE(
        waitUntil([&] { return ChatImageBubbleView::pictureOf(failing, &view) == broken; }));
}

TEST(ChatCardBubblesTest, ALargeLocalPictureIsDecodedAwayFromThePaint)
{
    // The teacher's own large picture: the paint that first asks for it does
    // not decode it; the bubble is repainted with it, scaled, once it is.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.png");
    // A single colour survives PNG coding and scaling unchanged, so one pixel is enough to
    // recognise the result.
    QImage big(2400, 1600, QImage::Format_RGB32);
    big.fill(QColor(10, 120, 200));
    ASSERT_TRUE(big.save(path));
    QWidget view;
    view.resize(40, 40);
    view.show();
    bool repainted = false;
    // Notes that the view was asked to repaint. It returns false so the events still reach the
    // view.
    struct PaintWatch : QObject
    {
        bool *seen;
        explicit PaintWatch(bool *s)
            : seen(s)
        {
        }
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint)
                *seen = true;
            return false;
        }
    } watch(&repainted);
    // Showing the view causes paints of its own. They are let through before the filter is
    // installed, otherwise the flag would be set without the picture's doing.
    ASSERT_TRUE(waitForQueuedWork());
    view.installEventFilter(&watch);
    V2TIMImageElem elem;
    elem.path = path;
    EXPECT_TRUE(ChatImageBubbleView::pictureOf(elem, &view).isNull());
    ASSERT_TRUE(waitUntil([&] { return !ChatImageBubbleView::pictureOf(elem, &view).isNull(); }));
    EXPECT_TRUE(repainted);
    const QImage shown = ChatImageBubbleView::pictureOf(elem, &view);
    // 2400 x 1600 is reduced by four to 600 x 400, keeping its proportions; (300, 200) is then the
    // centre.
    EXPECT_EQ(shown.size(), QSize(600, 400));
    EXPECT_EQ(shown.pixelColor(300, 200), QColor(10, 120, 200));

    // A file that is no picture falls back to its thumbnail (none: broken).
    const QString bad = dir.filePath("bad.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closing writes the buffered bytes out; until then the reader could find an empty file.
    f.close();
    V2TIMImageElem notPicture;
    notPicture.path = bad;
    const QImage broken(QStringLiteral(":/images/msg_img_broken.png"));
    ASSERT_TRUE(
        waitUntil([&] { return ChatImageBubbleView::pictureOf(notPicture, &view) == broken; }));
}

// These names come from the message and are used as file names in the save folder. Separators of
// either kind, a leading dot, two dots in a row and control characters are refused, while a single
// inner dot and non-Latin letters pass. An empty name is refused too.
TEST(ChatCardBubblesTest, PeerPictureNamesThatLeaveTheFolderAreRefused)
{
    for (const char *name : {"a1b2", "pic_1", "x.png", "照片"})
        EXPECT_TRUE(ChatImageBubbleView::isSafeFileName(name)) << name;
    for (const char *name :
        {"", "../x", "..", "a/b", "a\\b", ".hidden", "a..b", "x\ny", "x\ty", "\x7f"})
        EXPECT_FALSE(ChatImageBubbleView::isSafeFileName(name)) << name;
}

// Gives picture saving a home folder of its own, so files and settings land in a temporary
// directory. The old environment is put back in the destructor body, before the members, and with
// them the directory, are destroyed.
class PictureSaveTest : public ::testing::Test
{
protected:
    PictureSaveTest()
    {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        host.resize(500, 400);
        host.show();
        DJTipHUD::dismiss();
    }
    ~PictureSaveTest() override
    {
        DJTipHUD::dismiss();
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    // Two entries claim to be the full-size picture, with the thumbnail between them. The last one
    // is expected to win, so code that stops at the first would pick "older".
    static V2TIMImageElem elemWith(const QString &uuid, const QString &url)
    {
        V2TIMImageElem elem;
        auto thumb = std::make_shared<V2TIMImage>();
        thumb->type = V2TIM_IMAGE_TYPE_THUMB;
        thumb->uuid = "thumb";
        auto stale = std::make_shared<V2TIMImage>();
        stale->type = V2TIM_IMAGE_TYPE_ORIGIN;
        stale->uuid = "older";
        auto origin = std::make_shared<V2TIMImage>();
        origin->type = V2TIM_IMAGE_TYPE_ORIGIN;
        origin->uuid = uuid;
        origin->url = url;
        elem.imageList = {stale, thumb, origin};
        return elem;
    }
    // Runs the menu's one item and waits for the notice.
    QString saveThroughMenu(ChatImageBubbleView &bubble, const V2TIMImageElem &elem)
    {
        // A notice left from an earlier save would end the wait below at once and be returned as
        // this one's.
        DJTipHUD::dismiss();
        QMenu *menu = bubble.imageBubbleRightMenu(elem, &host);
        EXPECT_EQ(menu->title(), "图片保存");
        EXPECT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), "保存原图");
        menu->actions().first()->trigger();
        // The menu goes away while the download may still be running, so saving can't depend on
        // the menu or its action. If no notice comes, the wait runs out and the empty text fails
        // the caller's comparison.
        delete menu;
        waitUntil([] { return !notice().isEmpty(); });
        return notice();
    }

    QTemporaryDir dir;
    // Member initialisers run before the constructor's body, so these two read the environment
    // before HOME and XDG_CONFIG_HOME are replaced there.
    QByteArray oldHome = qgetenv("HOME");
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    QWidget host;
    const QByteArray png = drawnPng(QSize(30, 20), Qt::blue);
    ImFakeLogin im;
};

TEST_F(PictureSaveTest, SavingTwiceDownloadsOnceUnderTheFullPicturesName)
{
    im.fake->files.insert("oss/full-1", png);
    const V2TIMImageElem elem = elemWith("a1b2c3_1", "oss/full-1");
    ChatImageBubbleView bubble;
    bubble.setupUI();
    EXPECT_EQ(ChatImageBubbleView::originImage(elem)->uuid, "a1b2c3_1");

    // The progress is checked straight after this call, before events are processed, so it is
    // still 0.0; no value at all means that no ring is shown.
    bubble.downloadImage(elem, &host);
    // The ring shows while the picture comes down.
    EXPECT_EQ(bubble.savingProgress("a1b2c3_1"), 0.0);
    ASSERT_TRUE(waitUntil([&] { return !notice().isEmpty(); }));
    // No desktop folder in this home: the notice names the folder itself.
    const QString folder = QDir::toNativeSeparators(dir.path() + "/TaliroT/MsgImages");
    EXPECT_EQ(notice(), "图片成功保存到" + folder + "文件夹");
    EXPECT_EQ(bubble.savingProgress("a1b2c3_1"), std::nullopt);
    // saveFolder() ends in a separator, so the name is simply appended. The file has no suffix;
    // QImage recognises it by its content.
    const QString saved = ChatImageBubbleView::saveFolder() + "a1b2c3_1";
    EXPECT_TRUE(saved.startsWith(dir.path()));
    EXPECT_FALSE(QImage(saved).isNull());
    // The other full-size entry of the same message must not have been fetched.
    EXPECT_FALSE(QFile::exists(ChatImageBubbleView::saveFolder() + "older"));

    // The second time only says the picture is there.
    im.fake->files.remove("oss/full-1");
    EXPECT_EQ(saveThroughMenu(bubble, elem), "图片存在于" + folder + "文件夹");
    EXPECT_EQ(bubble.savingProgress("a1b2c3_1"), std::nullopt);
}

// A failed save must clear its progress as a successful one does, or the ring would stay over the
// picture.
TEST_F(PictureSaveTest, FailuresSayWhyAndLeaveNoRing)
{
    ChatImageBubbleView bubble;
    // The service's failure, in the teacher's words.
    EXPECT_EQ(saveThroughMenu(bubble, elemWith("gone_1", "oss/missing")),
        "图片保存失败，请重试:消息服务请求失败，请稍后重试");
    EXPECT_EQ(bubble.savingProgress("gone_1"), std::nullopt);

    // A name that would leave the folder writes nothing anywhere.
    im.fake->files.insert("oss/evil", png);
    // The service does have "oss/evil", so the failure comes from the name and not from the
    // download. No reason follows the colon in the notice.
    for (const QString &uuid : {QString("../../escape"), QString(".profile"), QString("a\nb")}) {
        EXPECT_EQ(saveThroughMenu(bubble, elemWith(uuid, "oss/evil")), "图片保存失败，请重试:")
            << uuid.toStdString();
    }
    // From the save folder "../../escape" climbs two levels: to the home folder here, or to
    // Desktop if the folder lay under one. Both places are checked.
    EXPECT_FALSE(QFile::exists(dir.filePath("escape")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Desktop/escape")));
    EXPECT_FALSE(QFile::exists(ChatImageBubbleView::saveFolder() + ".profile"));

    // Without a full-size picture or its name nothing happens at all.
    DJTipHUD::dismiss();
    // Three ways to have nothing to save: a full-size entry with an empty name, then the thumbnail
    // alone once both ends of the list are removed, then an empty list.
    V2TIMImageElem none = elemWith("", "oss/evil");
    bubble.downloadImage(none, &host);
    none.imageList.removeLast();
    none.imageList.removeFirst();
    bubble.downloadImage(none, &host);
    bubble.downloadImage(V2TIMImageElem {}, &host);
    // A notice could come later than the calls, so the silence is checked after the service has
    // settled.
    ASSERT_TRUE(im.settled());
    EXPECT_TRUE(notice().isEmpty());
}

// Asking twice must return the same QMovie, so a sticker that appears in many rows is decoded and
// timed once. An unknown name gives a null movie and a null frame.
TEST(ChatCardBubblesTest, EveryStickerIsOneSharedMovingPicture)
{
    for (const QString &name : StickerCollect::shared().kvxStickersDic) {
        QMovie *movie = StickerMovies::shared().movie(name);
        ASSERT_NE(movie, nullptr) << name.toStdString();
        EXPECT_EQ(StickerMovies::shared().movie(name), movie);
        EXPECT_GT(movie->frameCount(), 1) << name.toStdString();
    }
    EXPECT_EQ(StickerMovies::shared().movie("kvx-none"), nullptr);
    EXPECT_TRUE(StickerMovies::shared().frame("kvx-none", nullptr).isNull());

    // A view that painted a frame is repainted as the sticker moves on.
    QWidget view;
    view.resize(50, 50);
    view.show();
    QMovie *movie = StickerMovies::shared().movie("kvx-haha");
    const QImage first = StickerMovies::shared().frame("kvx-haha", &view);
    EXPECT_FALSE(first.isNull());
    const int at = movie->currentFrameNumber();
    // Waits for a different number rather than a higher one, since a looping movie goes back to 0.
    ASSERT_TRUE(waitUntil([&] { return movie->currentFrameNumber() != at; }));
    EXPECT_EQ(movie->state(), QMovie::Running);
}

// Compares whole painted images: idle, uploading, idle again. The last must equal the first, so
// the busy look may not leave anything behind in the bubble, which is used for more than one row.
TEST(ChatCardBubblesTest, AFileOnItsWaySaysSoOnItsOwnCardAndLeavesTheOverlayAlone)
{
    ChatDriveFileBubbleView bubble;
    bubble.chatDirection = ChatMsgDirection::senderDirection;
    bubble.setupUI();
    V2TIMFileElem file;
    file.filename = "讲义.pdf";
    file.fileSize = 2048;
    auto sending = row(file, true);
    const QRect rect(0, 0, 320, 100);
    // Paints onto a fresh white image with the same rectangle, so a difference between two results
    // can come only from the row's state.
    const auto painted = [&] {
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        bubble.paint(p, rect, sending.get());
        return image;
    };
    // Another part of the program shows the application's loading overlay.
    QWidget page;
    page.resize(400, 300);
    page.show();
    DJLayerView::showStatus(QStringLiteral("正在进入房间.."), &page);
    const QImage idle = painted();
    sending->isUpLoading = true;
    const QImage busy = painted();
    // The card is dimmed under its own notice; the overlay stays up.
    EXPECT_NE(busy, idle);
    // Comparing the grey value at the centre shows that the card got darker; the inequality above
    // would also accept a lighter one.
    EXPECT_LT(qGray(busy.pixel(rect.center())), qGray(idle.pixel(rect.center())));
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    sending->isUpLoading = false;
    EXPECT_EQ(painted(), idle);
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    // The overlay is shared and its page is a local widget, so it is taken down before the page is
    // destroyed.
    DJLayerView::dismiss();
}
