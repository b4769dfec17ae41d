// What the teacher typed or pasted into a chat's input and could not send
// goes back into the input, in the chat window and in the classroom chat.
#include "DrawnPng.h"
#include "ImTestLogin.h"
#include "PoolGate.h"
#include "app/helpers/PictureDecoder.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "core/Preferences.h"
#include "messaging/ChatVC.h"
#include "messaging/RoomChatVC.h"
#include "platform/im/V2TIMManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

void paste(CopyPasteTextField *field, const QColor &colour)
{
    QImage copied(60, 40, QImage::Format_RGB32);
    copied.fill(colour);
    QMimeData clipboard;
    clipboard.setImageData(copied);
    field->insertFromMimeData(&clipboard);
}

// HOME (where sent pictures are written) in a temporary folder while it
// lives, the preferences fresh.
struct TempHome
{
    QTemporaryDir dir;
    QByteArray old = qgetenv("HOME");
    TempHome()
    {
        qputenv("HOME", dir.path().toUtf8());
        Preferences::shared().clearForTesting();
    }
    ~TempHome() { qputenv("HOME", old); }
};

// The chat window on s1's chat and the classroom chat of the class "cg",
// with HOME in a temporary folder.
class BothChatsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(open()); }

    TempHome home;
    ImFakeLogin login;
    ChatVC window;
    RoomChatVC room;

private:
    bool open()
    {
        login.fake->addGroup("cg", "三年级一班", "t1", {"t1", "s1"});
        V2TIMConversationPtr conv;
        V2TIMManager::sharedInstance().getConversation(
            "c2c_s1", [&](const V2TIMConversationPtr &got) { conv = got; }, nullptr);
        if (!waitUntil([&] { return conv != nullptr; }))
            return false;
        window.resize(700, 500);
        window.show();
        window.openConversation(V2TIM_C2C, "s1", conv);
        room.show();
        room.didGetClassGroup(QJsonObject {{"groupId", "cg"}}.toVariantMap());
        // Both first pages in: the class chat's marks it read.
        return waitUntil([&] { return int(login.fake->calls().count("markAsRead")) == 1; })
            && login.settled();
    }
};

// The chat window on s1's chat, s2's conversation at hand, with HOME in a
// temporary folder.
class TwoChatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString id : {"c2c_s1", "c2c_s2"})
            V2TIMManager::sharedInstance().getConversation(
                id, [this, id](const V2TIMConversationPtr &got) { conv.insert(id, got); }, nullptr);
        ASSERT_TRUE(waitUntil([&] { return conv.size() == 2; }));
        window.show();
        window.openConversation(V2TIM_C2C, "s1", conv.value("c2c_s1"));
        ASSERT_TRUE(login.settled());
    }

    TempHome home;
    ImFakeLogin login;
    QHash<QString, V2TIMConversationPtr> conv;
    ChatVC window;
};

// The empty files pictures are being written to, under dir.
QStringList filesBeingWritten(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).size() == 0)
            out << path;
    }
    return out;
}

} // namespace

TEST_F(BothChatsTest, WhatFailsToSendGoesBackIntoTheInputAndGoesOnceSent)
{

    const struct
    {
        const char *name;
        ChatTextView *input;
        ChatViewAdapter *list;
    } chats[] = {{"chat window", window.chatTextV(), window.adapter()},
        {"classroom chat", room.chatTextV(), room.adapter()}};
    for (const auto &c : chats) {
        SCOPED_TRACE(c.name);
        CopyPasteTextField *field = c.input->mainTextF();
        const auto pending = [field] { return ChatTextView::outgoing(*field->document()); };
        // The service forgot the login: every send fails.
        login.fake->endSessions();
        DJTipHUD::dismiss();
        QTest::keyClicks(field, "ab");
        paste(field, Qt::darkBlue);
        QTest::keyClicks(field, "cd");
        QTest::keyClick(field, Qt::Key_Return);
        // The picture and both texts come back as written, with the
        // failure's notice.
        ASSERT_TRUE(waitUntil([&] {
            return pending().images.size() == 1 && pending().texts == QStringList {"ab", "cd"};
        })) << field->toPlainText().toStdString()
            << " " << pending().images.size();
        EXPECT_EQ(field->toPlainText(), QString("ab") + QChar::ObjectReplacementCharacter + "cd");
        EXPECT_TRUE(shownNotice().startsWith("发送")) << shownNotice().toStdString();
        EXPECT_TRUE(shownNotice().endsWith("消息服务未连接，请稍后重试"))
            << shownNotice().toStdString();
        const QString picture = pending().images.first();
        EXPECT_EQ(QImage(picture).pixelColor(1, 1), QColor(Qt::darkBlue));
        // What the teacher types next goes after it.
        QTest::keyClicks(field, "ef");

        // Logged in again, one Return sends it all.
        bool in = false;
        V2TIMManager::sharedInstance().login(
            "t1", "sig", [&] { in = true; }, nullptr);
        ASSERT_TRUE(waitUntil([&] { return in; }));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            return texts(*c.list) == QStringList {"ab", "cdef"} && c.list->imageElemArr
                && c.list->imageElemArr->size() == 1;
        }));
        EXPECT_TRUE(field->toPlainText().isEmpty());
    }
    DJTipHUD::dismiss();
}

// What comes back is the content as it was written, never merged with
// what the teacher typed meanwhile: it stands on its own line before it.
TEST_F(BothChatsTest, WhatComesBackKeepsItsWrittenOrderApartFromWhatWasTypedSince)
{
    // The service forgot the login: every send fails.
    login.fake->endSessions();

    const struct
    {
        const char *name;
        ChatTextView *input;
    } chats[] = {{"chat window", window.chatTextV()}, {"classroom chat", room.chatTextV()}};
    for (const auto &c : chats) {
        SCOPED_TRACE(c.name);
        CopyPasteTextField *field = c.input->mainTextF();
        const auto pending = [field] { return ChatTextView::outgoing(*field->document()); };
        QTest::keyClicks(field, "AAA ");
        paste(field, Qt::darkGreen);
        QTest::keyClicks(field, " BBB");
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            return pending().images.size() == 1 && pending().texts.size() == 2;
        })) << field->toPlainText().toStdString();
        EXPECT_EQ(pending().texts, (QStringList {"AAA ", " BBB"}));
        EXPECT_EQ(
            field->toPlainText(), QString("AAA ") + QChar::ObjectReplacementCharacter + " BBB");

        // Typed while "ab" was on its way: "ab" comes back on a line of its own.
        field->clear();
        QTest::keyClicks(field, "ab");
        QTest::keyClick(field, Qt::Key_Return);
        field->insertPlainText("xy");
        ASSERT_TRUE(waitUntil([&] { return field->toPlainText().contains("ab"); }));
        EXPECT_EQ(field->toPlainText(), "ab\nxy");
        // A second one comes back after the first, before what was typed.
        field->clear();
        QTest::keyClicks(field, "one");
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "two");
        QTest::keyClick(field, Qt::Key_Return);
        field->insertPlainText("typed");
        ASSERT_TRUE(waitUntil([&] { return field->toPlainText().contains("two"); }));
        EXPECT_EQ(field->toPlainText(), "one\ntwo\ntyped");
        field->clear();
    }
    DJTipHUD::dismiss();
}

TEST(ChatInputKeptTest, AClassroomChatWithoutItsGroupKeepsTheText)
{
    ImFakeLogin login;
    RoomChatVC room;
    room.show();
    room.chatTextV()->mainTextF()->insertPlainText("老师好");
    QTest::keyClick(room.chatTextV()->mainTextF(), Qt::Key_Return);
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(room.chatTextV()->mainTextF()->toPlainText(), "老师好");
    EXPECT_EQ(int(login.fake->calls().count("sendMessage")), 0);
}

// A pasted picture is written to its file after the Return: one that
// cannot be written comes back as what fails to send does, and a Return
// whose pictures are written once another conversation shows goes back to
// its own conversation, never to the one shown.
TEST_F(TwoChatsTest, APastedPictureWrittenLateGoesOnlyToItsOwnConversation)
{
    CopyPasteTextField *field = window.mainTextF();
    const auto pending = [field] { return ChatTextView::outgoing(*field->document()); };
    const auto sends = [&] { return int(login.fake->calls().count("sendMessage")); };

    {
        // Its file cannot be written: the texts go, the picture comes back
        // in its place, on its own line before what was typed since.
        PoolGate writer;
        QTest::keyClicks(field, "AAA ");
        paste(field, Qt::darkRed);
        QTest::keyClicks(field, " BBB");
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(field->toPlainText().isEmpty());
        QTest::keyClicks(field, "typed");
        const QStringList reserved = filesBeingWritten(home.dir.path());
        ASSERT_EQ(reserved.size(), 1);
        ASSERT_TRUE(QFile::remove(reserved.first()));
        ASSERT_TRUE(QDir().mkdir(reserved.first()));
        writer.open();
        ASSERT_TRUE(waitUntil([&] { return texts(*window.adapter()).size() == 2; }));
        ASSERT_TRUE(login.settled());
        EXPECT_EQ(texts(*window.adapter()), (QStringList {"AAA ", " BBB"}));
        EXPECT_EQ(field->toPlainText(), QString(QChar::ObjectReplacementCharacter) + "\ntyped");
        EXPECT_EQ(shownNotice(), QString("发送图片消息失败:图片无法保存"));
        EXPECT_FALSE(window.adapter()->imageElemArr && !window.adapter()->imageElemArr->isEmpty());
        QDir(reserved.first()).removeRecursively();
        field->clear();
        DJTipHUD::dismiss();
    }
    {
        // Another conversation shows by the time it is written: nothing
        // goes to it, all is kept for the conversation it was written in.
        const int sent = sends();
        PoolGate writer;
        QTest::keyClicks(field, "CCC");
        paste(field, Qt::darkCyan);
        QTest::keyClick(field, Qt::Key_Return);
        window.openConversation(V2TIM_C2C, "s2", conv.value("c2c_s2"));
        writer.open();
        ASSERT_TRUE(waitUntil([&] { return window.giveBack()->keptCount("c2c_s1") == 2; }));
        ASSERT_TRUE(login.settled());
        EXPECT_EQ(sends(), sent);
        EXPECT_TRUE(field->toPlainText().isEmpty());
    }
    window.openConversation(V2TIM_C2C, "s1", conv.value("c2c_s1"));
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(field->toPlainText(), QString("CCC") + QChar::ObjectReplacementCharacter);
    ASSERT_EQ(pending().images.size(), 1);
    EXPECT_EQ(QImage(pending().images.first()).pixelColor(1, 1), QColor(Qt::darkCyan));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        return texts(*window.adapter()).endsWith("CCC") && window.adapter()->imageElemArr
            && window.adapter()->imageElemArr->size() == 1;
    }));
    DJTipHUD::dismiss();
}

// A picture given back from its file (a screenshot's copy, or one whose send
// failed) is read away from the main thread: the window answers meanwhile,
// and the picture comes back to its place among the Return's pieces.
TEST_F(TwoChatsTest, PicturesGivenBackFromTheirFilesAreReadAwayFromTheMainThread)
{
    CopyPasteTextField *field = window.mainTextF();
    const auto pending = [field] { return ChatTextView::outgoing(*field->document()); };
    const auto kept = [&] { return window.giveBack()->keptCount("c2c_s1"); };

    // A screenshot (a file of its own) and a pasted picture (written after
    // the Return) in one Return; another conversation shows by the time it
    // is written.
    QImage shot(80, 40, QImage::Format_RGB32);
    shot.fill(Qt::darkMagenta);
    const QString shotFile = home.dir.filePath("shot.png");
    ASSERT_TRUE(shot.save(shotFile, "PNG"));
    window.chatTextV()->insertScreenshot(QUrl::fromLocalFile(shotFile).toString(), 2.0);
    paste(field, Qt::darkYellow);
    {
        PoolGate decoder(PictureDecoder::pool(PictureDecoder::Reader::chat));
        {
            PoolGate writer;
            QTest::keyClick(field, Qt::Key_Return);
            window.openConversation(V2TIM_C2C, "s2", conv.value("c2c_s2"));
        }
        // The pasted picture, at hand, is kept at once with the text before
        // it (the screenshot's place); the screenshot's file waits to be
        // read, and the window goes on.
        ASSERT_TRUE(waitUntil([&] { return kept() >= 2; }));
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(kept(), 2);
    }
    ASSERT_TRUE(waitUntil([&] { return kept() == 3; }));
    window.openConversation(V2TIM_C2C, "s1", conv.value("c2c_s1"));
    ASSERT_TRUE(login.settled());
    ASSERT_EQ(pending().images.size(), 2);
    EXPECT_EQ(QImage(pending().images[0]).pixelColor(1, 1), QColor(Qt::darkMagenta));
    EXPECT_EQ(QImage(pending().images[1]).pixelColor(1, 1), QColor(Qt::darkYellow));
    field->clear();

    // The service forgot the login: the picture's send fails, and it comes
    // back between the texts once its file is read.
    login.fake->endSessions();
    QTest::keyClicks(field, "ab");
    paste(field, Qt::darkBlue);
    QTest::keyClicks(field, "cd");
    {
        PoolGate decoder(PictureDecoder::pool(PictureDecoder::Reader::chat));
        QTest::keyClick(field, Qt::Key_Return);
        // Both texts are back, side by side until the picture comes between.
        ASSERT_TRUE(waitUntil([&] { return field->toPlainText() == "abcd"; }));
        ASSERT_TRUE(login.settled());
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_TRUE(pending().images.isEmpty());
    }
    ASSERT_TRUE(waitUntil([&] { return pending().images.size() == 1; }));
    EXPECT_EQ(field->toPlainText(), QString("ab") + QChar::ObjectReplacementCharacter + "cd");
    EXPECT_EQ(QImage(pending().images.first()).pixelColor(1, 1), QColor(Qt::darkBlue));

    // Failed again, and another conversation shows before its file is read:
    // it never lands in the one shown, it waits for its own.
    field->clear();
    paste(field, Qt::darkGreen);
    QTest::keyClicks(field, "ef");
    {
        PoolGate decoder(PictureDecoder::pool(PictureDecoder::Reader::chat));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return field->toPlainText() == "ef"; }));
        ASSERT_TRUE(login.settled());
        window.openConversation(V2TIM_C2C, "s2", conv.value("c2c_s2"));
        ASSERT_TRUE(login.settled());
        EXPECT_EQ(kept(), 1);
    }
    ASSERT_TRUE(waitUntil([&] { return kept() == 2; }));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(pending().images.isEmpty());
    EXPECT_TRUE(field->toPlainText().isEmpty());
    window.openConversation(V2TIM_C2C, "s1", conv.value("c2c_s1"));
    ASSERT_TRUE(login.settled());
    ASSERT_EQ(pending().images.size(), 1);
    EXPECT_EQ(QImage(pending().images.first()).pixelColor(1, 1), QColor(Qt::darkGreen));
    EXPECT_EQ(field->toPlainText(), QString(QChar::ObjectReplacementCharacter) + "ef");
    DJTipHUD::dismiss();
}

// Text typed and not sent belongs to the chat it was typed in: another chat
// opens with its own (empty) input, a Return there sends nothing of it, and
// the text, a picture included, is back when its chat opens again.
TEST_F(TwoChatsTest, TextTypedAndNotSentStaysWithItsChat)
{
    CopyPasteTextField *field = window.mainTextF();
    const auto sends = [&] { return int(login.fake->calls().count("sendMessage")); };
    field->insertPlainText(QStringLiteral("只给李思琪看"));
    paste(field, Qt::darkGreen);

    window.openConversation(V2TIM_C2C, "s2", conv.value("c2c_s2"));
    ASSERT_TRUE(login.settled());
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_TRUE(window.giveBack()->hasTyped("c2c_s1"));
    const int sent = sends();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(sends(), sent);
    field->insertPlainText(QStringLiteral("给s2"));

    window.openConversation(V2TIM_C2C, "s1", conv.value("c2c_s1"));
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(
        field->toPlainText(), QStringLiteral("只给李思琪看") + QChar::ObjectReplacementCharacter);
    EXPECT_EQ(ChatTextView::outgoing(*field->document()).texts,
        QStringList {QStringLiteral("只给李思琪看")});
    // Typing goes on at its end.
    QTest::keyClicks(field, "!");
    EXPECT_TRUE(field->toPlainText().endsWith("!"));

    window.openConversation(V2TIM_C2C, "s2", conv.value("c2c_s2"));
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("给s2"));
    EXPECT_EQ(sends(), sent);
}

// A large photo pasted (past what Qt reads whole) is read away from the main
// thread, the window saying so meanwhile, scaled as a picture sent is; it
// lands in the chat it was pasted in though another shows by then.
TEST_F(TwoChatsTest, ALargePastedPhotoIsReadAwayFromTheMainThreadForItsOwnChat)
{
    CopyPasteTextField *field = window.mainTextF();
    const auto kept = [&] { return window.giveBack()->keptCount("c2c_s1"); };
    QMimeData clipboard;
    clipboard.setData(QStringLiteral("image/png"), deepPhotoPng());
    {
        PoolGate reader(PictureDecoder::pool(PictureDecoder::Reader::chat));
        field->insertFromMimeData(&clipboard);
        ASSERT_TRUE(DJLayerView::instance()->isShowing());
        EXPECT_EQ(DJLayerView::instance()->label()->text(), QStringLiteral("正在读取图片..."));
        EXPECT_TRUE(field->toPlainText().isEmpty());
        window.openConversation(V2TIM_C2C, "s2", conv.value("c2c_s2"));
        ASSERT_TRUE(login.settled());
    }
    // A 16-bit photo of this size takes seconds to read on a loaded machine.
    ASSERT_TRUE(waitUntil([&] { return kept() == 1; }, 60000));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_TRUE(field->toPlainText().isEmpty());

    window.openConversation(V2TIM_C2C, "s1", conv.value("c2c_s1"));
    ASSERT_TRUE(login.settled());
    EXPECT_EQ(field->toPlainText(), QString(QChar::ObjectReplacementCharacter));
    const QTextImageFormat shown = [&] {
        for (QTextBlock b = field->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    return it.fragment().charFormat().toImageFormat();
        return QTextImageFormat();
    }();
    const QImage image = field->document()
                             ->resource(QTextDocument::ImageResource, QUrl(shown.name()))
                             .value<QImage>();
    EXPECT_EQ(image.size(),
        QSize(5000, 3500)
            .scaled(
                PictureDecoder::kMaxSentSide, PictureDecoder::kMaxSentSide, Qt::KeepAspectRatio));

    // One not a picture after all is told.
    clipboard.setData(QStringLiteral("image/png"), "\x89PNG\r\n\x1a\n not a picture");
    field->insertFromMimeData(&clipboard);
    // Read from the box itself: painting the picture above can outlast the
    // notice's two seconds on a loaded machine.
    const auto told = [] { return DJTipHUD::instance()->label()->text(); };
    ASSERT_TRUE(waitUntil([&] { return told() == QStringLiteral("无法作为图片读取：粘贴的图片"); }))
        << told().toStdString();
    DJTipHUD::dismiss();

    // Nor is one of no bytes at all, which pastes no text offered beside it.
    const QString before = field->toPlainText();
    QMimeData empty;
    empty.setData(QStringLiteral("image/png"), QByteArray());
    empty.setText(QStringLiteral("copied before"));
    field->insertFromMimeData(&empty);
    EXPECT_TRUE(DJTipHUD::instance()->isVisible());
    EXPECT_EQ(told(), QStringLiteral("无法作为图片读取：粘贴的图片"));
    EXPECT_EQ(field->toPlainText(), before);
    DJTipHUD::dismiss();
}
