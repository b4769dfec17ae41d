// The recording and cache page.

#include "settings/model/RecordingSettings.h"
#include "PageScript.h"
#include "TestSupport.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "core/Preferences.h"
#include "settings/profile/SettingSplitVc.h"
#include "web/FileWebView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace {

// Swaps the web data cleaner for a counter, so that most tests click the cache row without
// touching a browser profile.
class RecordingSettingsTest : public ::testing::Test
{
protected:
    RecordingSettingsTest()
    {
        Preferences::shared().clearForTesting();
        DJTipHUD::setMillisecondsPerSecond(50);
        // Calling done() at once makes the page's tip appear within the click itself, with nothing
        // to wait for. The lambda holds this, so the destructor must take the cleaner out again
        // before the fixture is gone.
        SettingSplitVc::setWebDataCleaner([this](std::function<void()> done) {
            ++cleanings;
            done();
        });
    }
    ~RecordingSettingsTest() override
    {
        SettingSplitVc::setWebDataCleaner({});
        DJTipHUD::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        Preferences::shared().clearForTesting();
    }
    int cleanings = 0;
};

TEST_F(RecordingSettingsTest, FreshInstallShowsBoxOffAnd720p)
{
    SettingSplitVc page;
    EXPECT_FALSE(page.hardwareEncoderBox()->isChecked());
    EXPECT_EQ(page.definitionPopUp()->currentText(), QStringLiteral("720p"));
    QStringList items;
    for (int i = 0; i < page.definitionPopUp()->count(); ++i)
        items.append(page.definitionPopUp()->itemText(i));
    // The prompt is an ordinary first entry of the list, yet a fresh install shows 720p as the
    // current one.
    EXPECT_EQ(
        items, (QStringList {QStringLiteral("请选择录屏分辨率"), "720p", "600p", "480p", "360p"}));
}

// Checks the layout by geometry, which is why the page gets a size and is shown first. The row's
// geometry is in page coordinates, that of its parts in row coordinates.
TEST_F(RecordingSettingsTest, TheRecordingChoicesShowInTheirCaptionedRowUnderTheCacheRow)
{
    SettingSplitVc page;
    page.resize(600, 630);
    page.show();
    QWidget *row = page.recordingRow();
    EXPECT_EQ(page.definitionCaption()->text(), QStringLiteral("请选择录屏分辨率"));
    EXPECT_GT(row->geometry().top(), page.cacheRow()->geometry().bottom());
    EXPECT_TRUE(page.rect().contains(row->geometry()));
    const QWidget *parts[]
        = {page.definitionCaption(), page.definitionPopUp(), page.hardwareEncoderBox()};
    for (const QWidget *part : parts) {
        EXPECT_TRUE(part->isVisible());
        EXPECT_EQ(part->parentWidget(), row);
        EXPECT_TRUE(row->rect().contains(part->geometry())) << part->metaObject()->className();
    }
    // Left to right, none over another: caption, pop-up, check box.
    EXPECT_LT(page.definitionCaption()->geometry().right(), page.definitionPopUp()->x());
    EXPECT_LT(page.definitionPopUp()->geometry().right(), page.hardwareEncoderBox()->x());
    // The check box's own label is drawn whole.
    const QCheckBox *box = page.hardwareEncoderBox();
    // A box narrower than its size hint would cut off its text.
    EXPECT_GE(box->width(), box->sizeHint().width());
}

TEST_F(RecordingSettingsTest, ChoicesAreStoredAndReadBackWhenThePageIsRebuilt)
{
    // The order of the cases matters. The prompt comes after 480p, so the 720 expected for it must
    // really have been written; were choosing the prompt ignored, 480 would still be stored.
    const struct
    {
        const char *item;
        qint64 stored;
        const char *shownAfter;
    } cases[] = {{"480p", 480, "480p"}, {"请选择录屏分辨率", 720, "720p"}, {"360p", 360, "360p"},
        {"600p", 600, "600p"}, {"720p", 720, "720p"}};
    for (const auto &c : cases) {
        {
            SettingSplitVc page;
            QComboBox *pop = page.definitionPopUp();
            pop->setCurrentIndex(pop->findText(QString::fromUtf8(c.item)));
            // Setting the index from code does not emit activated(), which QComboBox keeps for a
            // user's choice, so the test emits it by hand.
            emit pop->activated(pop->currentIndex());
        }
        EXPECT_EQ(Preferences::shared().integerForKey(PrefKeys::chosenDefinition), c.stored)
            << c.item;
        // The first page is already destroyed by the end of its block, so what this one shows can
        // come only from the stored value.
        SettingSplitVc rebuilt;
        EXPECT_EQ(rebuilt.definitionPopUp()->currentText(), QString::fromUtf8(c.shownAfter))
            << c.item;
    }

    // On comes first because the box starts off after the fixture's clearing; both rounds
    // therefore need a real click.
    for (bool on : {true, false}) {
        {
            SettingSplitVc page;
            page.resize(770, 640);
            if (page.hardwareEncoderBox()->isChecked() != on)
                QTest::mouseClick(page.hardwareEncoderBox(), Qt::LeftButton);
        }
        EXPECT_EQ(Preferences::shared().boolForKey(PrefKeys::forced_HardwareEncoder), on);
        // A switched-off box must be stored as false. The line above could not tell that from a
        // key that was never written.
        EXPECT_TRUE(Preferences::shared().value(PrefKeys::forced_HardwareEncoder).isValid());
        SettingSplitVc rebuilt;
        EXPECT_EQ(rebuilt.hardwareEncoderBox()->isChecked(), on);
    }
}

TEST_F(RecordingSettingsTest, EachCacheClickClearsAndTellsTheTeacher)
{
    SettingSplitVc page;
    page.resize(770, 640);
    page.show();
    for (int click = 1; click <= 2; ++click) {
        // Removes the tip of the previous click, so that each click has to show its own.
        DJTipHUD::dismiss();
        QTest::mouseClick(page.cacheRow(), Qt::LeftButton);
        EXPECT_EQ(cleanings, click);
        EXPECT_TRUE(DJTipHUD::instance()->displaying());
        EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("已清除缓存！"));
        // The tip belongs to this page, not to some other window.
        EXPECT_EQ(DJTipHUD::instance()->parentWidget(), &page);
    }
}

// A page of one origin that keeps a value in its storage.
class StoringPage
{
public:
    // Returns only when the page has loaded, so scripts can be run on it straight away.
    StoringPage()
    {
        bool loaded = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
        // The base address gives the page its origin. Local storage is kept per origin, so each
        // StoringPage on the same profile sees the same values.
        view.setHtml(QStringLiteral("<p>stored</p>"), QUrl(QStringLiteral("http://127.0.0.1/")));
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        // The lambda refers to the local variable loaded, which ends with this constructor; a
        // later load would write through a dangling reference if the connection stayed.
        QObject::disconnect(&view, &QWebEngineView::loadFinished, nullptr, nullptr);
    }
    QVariant run(const QString &script) { return runScript(view.page(), script); }
    QString stored()
    {
        // String() turns a missing item into the text "null", so an absent value can be compared
        // like any other.
        return run(QStringLiteral("String(localStorage.getItem('kept'))")).toString();
    }

    FileWebView view;
};

TEST_F(RecordingSettingsTest, ClearingTheCacheLeavesNoStoredValueForTheNextPage)
{
    // An empty cleaner brings back the real one, so this test clears actual browser storage.
    SettingSplitVc::setWebDataCleaner({}); // the program's own
    SettingSplitVc page;
    {
        StoringPage first;
        // The trailing 1 gives the script a result to compare, since setItem itself returns
        // nothing.
        ASSERT_EQ(first.run(QStringLiteral("localStorage.setItem('kept', 'v'); 1")), 1);
    }
    // Held by pointer and kept open across the clearing, to see what happens to a page already in
    // use. The page before it is gone, so the value it reads came from the shared storage.
    auto open = std::make_unique<StoringPage>();
    ASSERT_EQ(open->stored(), "v") << "a page of the same origin sees what was stored";

    QTest::mouseClick(page.cacheRow(), Qt::LeftButton);
    // A page made after the click must find the storage empty at once, without waiting.
    EXPECT_EQ(StoringPage().stored(), "null");
    // A page open while clearing still works, its own storage emptied; what
    // it stores is gone with the next clearing, and the cleared profile ends
    // with its last page.
    EXPECT_TRUE(waitUntil([&] { return open->stored() == "null"; }));
    auto second = std::make_unique<StoringPage>();
    ASSERT_EQ(second->run(QStringLiteral("localStorage.setItem('kept', 'w'); 1")), 1);
    // A third page reading "w" shows that the new pages share one storage again after the
    // clearing.
    ASSERT_EQ(StoringPage().stored(), "w");
    QPointer<QWebEngineProfile> cleared = second->view.page()->profile();
    QTest::mouseClick(page.cacheRow(), Qt::LeftButton);
    EXPECT_EQ(StoringPage().stored(), "null");
    // The second page still uses the old profile, so clearing must not delete it under that page;
    // it may go once the page is reset below.
    EXPECT_TRUE(cleared);
    second.reset();
    EXPECT_TRUE(waitUntil([&] { return cleared.isNull(); }));
}

TEST(RecordingSettingsModel, TitlesAndStoredValues)
{
    // Titles that are not among the choices, such as the prompt, an empty text or "1080p", fall
    // back to 720.
    const struct
    {
        QString title;
        int value;
    } titles[] = {{"720p", 720}, {"600p", 600}, {"480p", 480}, {"360p", 360},
        {RecordingSettings::definitionPrompt, 720}, {"", 720}, {"1080p", 720}};
    for (const auto &t : titles)
        EXPECT_EQ(RecordingSettings::definitionForTitle(t.title), t.value) << t.title.toStdString();
    // Zero matches no choice, so the title falls back to 720p in this direction too.
    EXPECT_EQ(RecordingSettings::titleForDefinition(0), QStringLiteral("720p"));
    EXPECT_EQ(RecordingSettings::titleForDefinition(360), QStringLiteral("360p"));
}

} // namespace
