// The avatar editor's upload end to end against the stand-in, and the
// layout saved here read back when a classroom is entered.

#include "SettingsTestSupport.h"
#include "RequestsAnswered.h"
#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/LeftBar.h"
#include "app/shell/MainTabVC.h"
#include "app/shell/TabItemView.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "settings/avatar/IconPreview.h"
#include "settings/avatar/UpdateIconController.h"
#include "settings/avatar/UpdateIconWindow.h"
#include "settings/layout/SystemChangeSettingVC.h"
#include "settings/profile/AvatarButton.h"
#include "settings/profile/InforSplitVC.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AvatarStandInTest : public ::testing::Test
{
protected:
    AvatarStandInTest()
    {
        signInTeacher(standIn.service());
        picture = dir.filePath(QStringLiteral("me.png"));
        solidImage(QColor(0, 160, 0), 64, 48).save(picture, "PNG");
        // Only the second hook, the chooser, is filled. The others stay empty, so the upload takes
        // its real way over the network.
        UpdateIconController::setHooks(
            {{}, [this](QWidget *) { return QStringList {picture}; }, {}, {}});
        DJTipHUD::setMillisecondsPerSecond(50);
    }
    ~AvatarStandInTest() override
    {
        UpdateIconController::setHooks({});
        // One test installs a hook that refers to its own local list; it must not be called once
        // that test has returned.
        HttpRequest::setUiHooks({});
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::AvatarEditor))
            delete w;
    }

    // Returns with the picture loaded and confirming enabled. If the wait fails, that is recorded
    // and the editor is returned all the same, so callers check the button again where they depend
    // on it.
    UpdateIconController *openEditorWithPicture()
    {
        auto *controller = new UpdateIconWindowContrl;
        controller->relateContentVC = new UpdateIconController;
        controller->showRelatedContent();
        controller->showEditorWindow();
        UpdateIconController *editor = controller->relateContentVC;
        QTest::mouseClick(editor->localChoiceBtn(), Qt::LeftButton);
        // The picture is read on the decoding thread.
        EXPECT_TRUE(waitUntil([editor] { return editor->sureBtn()->isEnabled(); }));
        return editor;
    }

    StandInTest standIn;
    QTemporaryDir dir;
    QString picture;
};

// Looks at the middle pixel with wide limits, because the green of 160 comes back through JPEG and
// scaling. A null image counts as not green, so this can be polled while the avatar is still
// loading.
bool isGreenish(const QImage &image)
{
    if (image.isNull())
        return false;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.green() > 120 && c.red() < 60 && c.blue() < 60;
}

// The page and the left bar are built before the upload, so they must take over the new avatar
// while they are already showing.
TEST_F(AvatarStandInTest, NewAvatarReachesThePageAndTheLeftBar)
{
    InforSplitVC page;
    MainTabVC tabs(nullptr);
    MainVCTableItem head;
    head.identifier = QStringLiteral("avatarDefault");
    tabs.setHeadItem(head);
    // The new widgets ask for the current avatar themselves, on the same path that later records
    // the new one. That request has to be in before the list is cleared, or it would be counted
    // with the upload's.
    ASSERT_TRUE(waitUntil([&] {
        return !standIn.http().requestsTo("/ravoraziv/api/v1/user/headImageUrl").isEmpty();
    }));

    UpdateIconController *editor = openEditorWithPicture();
    ASSERT_TRUE(editor->sureBtn()->isEnabled());
    standIn.http().clearRequests();
    QTest::mouseClick(editor->sureBtn(), Qt::LeftButton);
    // The window closes only after a successful upload, so by now all three requests of the chain
    // have been made.
    ASSERT_TRUE(waitUntil(
        [&] { return WindowRegistry::shared().windows(WindowKind::AvatarEditor).isEmpty(); }));

    // Credentials, the storage's form upload, the key recorded for the teacher.
    QStringList paths;
    // Downloads of stored pictures are left out: the widgets send them on their own, and they may
    // or may not have started.
    for (const RecordedRequest &r : standIn.http().requests())
        if (!r.path.startsWith(QStringLiteral("/upload/objects/")))
            paths.append(QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path);
    // The order is part of the check: the upload needs the credentials, and the key can be
    // recorded only once the storage has the picture.
    EXPECT_EQ(paths,
        (QStringList {"POST /teacherplatform/api/ravoraziv/courseware/get_qiniu_token",
            "POST /upload", "POST /ravoraziv/api/v1/user/headImageUrl"}));
    // The key recorded for the account must lead to the bytes in the storage, which ties the last
    // request to the second.
    const QString key = StandInAccounts::of(standIn.service()).byAccount("teacher01")->headImageKey;
    ASSERT_FALSE(key.isEmpty());
    const QByteArray stored = StandInAccounts::of(standIn.service()).storedObjects().value(key);
    EXPECT_TRUE(stored.startsWith("\xFF\xD8")); // a JPEG

    ASSERT_TRUE(waitUntil([&] { return isGreenish(page.iconV()->picture().toImage()); }));
    QLabel *leftBarAvatar = tabs.leftBar()->headIcon->imageView();
    ASSERT_TRUE(waitUntil([&] { return isGreenish(leftBarAvatar->pixmap().toImage()); }));
}

// Whichever request loses its connection, the editor has to end as after a refused upload: box
// gone, failure told, picture kept.
TEST_F(AvatarStandInTest, TransportFailureEndsLikeAnyFailure)
{
    // The program's network notice, as the login subsystem installs it.
    QStringList networkNotices;
    HttpRequest::setUiHooks({[&](const QString &text) {
                                 // Recorded before looking for a window, so the notice counts even
                                 // when no window is active to show it.
                                 networkNotices.append(text);
                                 if (QWidget *key = QApplication::activeWindow())
                                     DJTipHUD::showStatus(text, key);
                             },
        &DJLayerView::dismissFrom});
    // The first path breaks the chain at its start, the second at its very end, when the picture
    // is already in the storage.
    for (const char *path : {"/teacherplatform/api/ravoraziv/courseware/get_qiniu_token",
             "/ravoraziv/api/v1/user/headImageUrl"}) {
        QPointer<UpdateIconController> editor = openEditorWithPicture();
        // The network layer resends once on a dropped connection: drop them all.
        StandInReply dropped;
        dropped.dropConnection = true;
        // With -1 the reply stays in force for every request to the path, so the resend is dropped
        // as well.
        standIn.http().script("POST", QString::fromLatin1(path), dropped, -1);
        QTest::mouseClick(editor->sureBtn(), Qt::LeftButton);
        ASSERT_TRUE(DJLayerView::instance()->isShowing());
        ASSERT_TRUE(waitUntil([&] { return !DJLayerView::instance()->isShowing(); }))
            << path;
        // Must be lifted before the next pass, which would otherwise fail on the first path again
        // and never get to the second.
        standIn.http().clearScripts();
        ASSERT_TRUE(editor) << path;
        EXPECT_TRUE(DJTipHUD::instance()->displaying());
        // The network notice uses the same display, so this also checks that the editor's own
        // message is the one left standing.
        EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("头像设置失败，请重试"))
            << path;
        EXPECT_TRUE(editor->sureBtn()->isEnabled());
        EXPECT_FALSE(editor->hugeIconView()->image().isNull());
        QTest::mouseClick(editor->cancelBtn(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil(
            [&] { return WindowRegistry::shared().windows(WindowKind::AvatarEditor).isEmpty(); }));
        DJTipHUD::dismiss();
    }
    // Proves that the failures really went through the network layer's notice and were not raised
    // by the editor alone.
    EXPECT_FALSE(networkNotices.isEmpty());
}

// Saves through the settings page and reads back through a classroom entry, so the two sides share
// nothing but the service.
TEST_F(AvatarStandInTest, SavedLayoutComesBackWithTheNextClassroomEntry)
{
    SystemChangeSettingVC page;
    // The page first loads the current layout; clicks before that could meet buttons that do not
    // yet show it.
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    QTest::mouseClick(page.button(1001), Qt::LeftButton);
    QTest::mouseClick(page.button(2001), Qt::LeftButton);
    // Each click saves by itself, so two requests are expected, not one for both.
    ASSERT_TRUE(waitUntil([&] {
        return standIn.http().requestsTo("/live/classroom/setting/insertOrUpdate").size() == 2;
    }));
    // A request counts as soon as the service has received it. The replies must be in too, before
    // the saved layout is read back.
    ASSERT_TRUE(requestsAnswered());

    const QJsonArray lessons = ServiceData::of(standIn.service()).lessonsOn(QDate::currentDate());
    ASSERT_FALSE(lessons.isEmpty());
    // Going through QVariant gives the same text whether the id is stored as a number or as a
    // string.
    const QString lessonId = lessons.first().toObject().value("id").toVariant().toString();
    QVariant entered;
    HttpRequest::shared().enterClassroom(lessonId, [&](const QVariant &v) { entered = v; });
    // The variant is invalid until the reply fills it, which serves as the sign that the entry was
    // answered.
    ASSERT_TRUE(waitUntil([&] { return entered.isValid(); }));
    const QVariantMap setting
        = entered.toMap().value("classRoomSettingInfo").toMap().value("data").toMap();
    EXPECT_EQ(setting.value("cameraAreaType").toInt(), 3);
    EXPECT_EQ(setting.value("logoPositionType").toInt(), 0);
}

} // namespace
