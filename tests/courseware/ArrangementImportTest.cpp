#include "courseware/ArrangementImportVC.h"
#include "courseware/CoursewareDocuments.h"
#include "courseware/WebContentBaseView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/BaseWindowView.h"

#include "CoursewareClassroomFixture.h"
#include "PageScript.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class ArrangementImportTest : public CoursewareClassroomFixture
{
protected:
    void SetUp() override
    {
        // The web engine refuses to start as root with its sandbox on; the
        // page is the stand-in's.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        CoursewareClassroomFixture::SetUp();
        ASSERT_TRUE(enterWithDocuments());
    }
    void TearDown() override
    {
        Global::shared().isStudyHubRoom = false;
        CoursewareClassroomFixture::TearDown();
    }

    int pageLoads()
    {
        return int(stand.service().http().requestsTo("/web/client/skydrive/ClassImport").size());
    }
};

} // namespace

TEST(ArrangementImportAddress, ParamTextFollowsTheBase)
{
    const QString base = HttpRequest::shared().studyHubArrangeImport();
    DocuModel d;
    d.paramText = QStringLiteral("a=1&b=2");
    EXPECT_EQ(ArrangementImportVC::importAddress(&d), base + "?a=1&b=2");
    d.paramText.clear();
    EXPECT_EQ(ArrangementImportVC::importAddress(&d), base + "?");
    EXPECT_EQ(ArrangementImportVC::importAddress(nullptr), base + "?");
}

// In a study-hub room an import document opens the import page over the
// documents area for the teacher alone; the page's "openNextCW" takes it
// down, and opening the document again shows the same page unloaded again.
TEST_F(ArrangementImportTest, CoverUntilLoadedThenShownAgainAsItWas)
{
    Global::shared().isStudyHubRoom = true;
    auto document = std::make_shared<DocuModel>();
    document->type = QStringLiteral(".import");
    document->fileID = QStringLiteral("imp-1");
    document->paramText = QStringLiteral("classId=") + classId + QStringLiteral("&role=1");
    const int sentBefore = int(server().receivedOf(5, ProtoMsg::WINDOW_CONTROL).size());
    documents->openCourseware(document);

    QPointer<BaseWindowView> view = BaseWindowView::windowList().value("imp-1");
    ASSERT_TRUE(view);
    ArrangementImportVC *vc = ArrangementImportVC::controllerOf(view);
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->cid, QStringLiteral("imp-1"));
    EXPECT_EQ(view->parentWidget(), room->liveRoomBaseV());
    EXPECT_EQ(view->winType, BaseWindowViewType::general);
    const auto &layout = LiveRoomVLayoutManager::shared();
    const QRectF area
        = layout.documentsMaximumArea.translated(-layout.fullArea.value_or(QRectF()).topLeft());
    EXPECT_EQ(view->geometry(), area.toRect());
    EXPECT_TRUE(vc->blackBagView()->isVisibleTo(view));
    EXPECT_EQ(vc->blackBagView()->geometry(), vc->wkView()->geometry());
    // The page and its cover follow the frame.
    EXPECT_TRUE(qobject_cast<WebContentBaseView *>(view));
    EXPECT_EQ(vc->wkView()->geometry(), view->rect());

    ASSERT_TRUE(waitUntil([&] { return !vc->blackBagView()->isVisibleTo(view); }));
    ASSERT_EQ(pageLoads(), 1);
    EXPECT_EQ(stand.service()
                  .http()
                  .requestsTo("/web/client/skydrive/ClassImport")
                  .first()
                  .query()
                  .queryItemValue("classId"),
        classId);
    // "callNative" (posted on load) changed nothing.
    ASSERT_TRUE(pagePostsHandled(vc->wkView()->page()));
    EXPECT_EQ(view->parentWidget(), room->liveRoomBaseV());

    vc->wkView()->page()->runJavaScript(QStringLiteral("finish()"));
    ASSERT_TRUE(waitUntil([&] { return !view->parentWidget(); }));
    EXPECT_EQ(BaseWindowView::windowList().value("imp-1"), view);

    documents->openCourseware(document);
    EXPECT_EQ(view->parentWidget(), room->liveRoomBaseV());
    EXPECT_FALSE(vc->blackBagView()->isVisibleTo(view));
    ASSERT_TRUE(pagePostsHandled(vc->wkView()->page()) && sentSoFar());
    EXPECT_EQ(pageLoads(), 1);
    // Nothing of it went to the class.
    EXPECT_EQ(int(server().receivedOf(5, ProtoMsg::WINDOW_CONTROL).size()), sentBefore);
}
