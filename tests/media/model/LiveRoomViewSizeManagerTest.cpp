/*
 * Checks how JSON replies become window limits and a web player address. The first test parses
 * single entries against full expected models, the second applies complete replies to the shared
 * manager and looks at its public fields. Replies are written as raw text, so a wrong JSON type or
 * a missing key reaches the code as a service would send it. The manager is one shared object, so
 * its state is reset around and inside the tests.
 */
#include "media/model/LiveRoomViewSizeManager.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// A parse error is recorded as a failure but doesn't stop the test: object() of a null document is
// an empty object, so the caller goes on with that.
QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

// The expected models list minW, minH, w, h, resizable, layer, topBarH and bottomBarH in that
// order. Fields are judged one at a time: with "layer": -1, "w": 10000 and "h": 0.5 all three are
// taken, while a minW of 100000 falls back to 180.
TEST(LimitWindowModelTest, EntryKeysAndTheirDefaults)
{
    struct Case
    {
        const char *entry;
        LimitWindowModel expected;
    } cases[] = {
        {"{}", {180, 97, 320, 180, true, 2, 25, 25}},
        {R"({"w": 800})", {180, 97, 800, 180, true, 2, 25, 25}},
        {R"({"minW": 640, "minH": 480, "w": 800, "h": 600, "resizable": false, "layer": 5,
             "topBarH": 30, "bottomBarH": 0})",
            {640, 480, 800, 600, false, 5, 30, 0}},
        // Another JSON type keeps the default.
        {R"({"w": "800", "layer": "3", "resizable": 1, "h": null, "minW": [1]})",
            {180, 97, 320, 180, true, 2, 25, 25}},
        {R"({"layer": [3]})", {180, 97, 320, 180, true, 2, 25, 25}},
        // Unusable sizes keep the default: not positive, absurd, beyond a float.
        {R"({"w": 0, "h": -5, "minW": 100000, "minH": 1e39, "topBarH": -1, "bottomBarH": 1e308})",
            {180, 97, 320, 180, true, 2, 25, 25}},
        {R"({"layer": 2.5})", {180, 97, 320, 180, true, 2, 25, 25}},
        {R"({"layer": -1, "w": 10000, "h": 0.5})", {180, 97, 10000, 0.5, true, -1, 25, 25}},
        {R"({"W": 900, "other": 1})", {180, 97, 320, 180, true, 2, 25, 25}}, // keys are exact
    };
    for (const auto &c : cases)
        EXPECT_EQ(LimitWindowModel::fromJson(json(c.entry)), c.expected) << c.entry;
}

// Resetting on both sides keeps a configured window or address from leaking into a later test,
// even when an assertion ends this one early.
class SizeManagerTest : public ::testing::Test
{
protected:
    LiveRoomViewSizeManager &m = LiveRoomViewSizeManager::shared();
    void SetUp() override { m.resetForTesting(); }
    void TearDown() override { m.resetForTesting(); }
};

TEST_F(SizeManagerTest, ConfigurationReplacesWholeKinds)
{
    // Read right after the reset in SetUp(), so this is the built-in address. The table below
    // likewise copies m.pptWindow and m.documentWindow before a reply is applied; built later, it
    // would compare the manager with itself.
    const QString builtInPlayer = m.webPlayerURL;
    struct Case
    {
        const char *what;
        const char *reply;
        LimitWindowModel ppt;
        LimitWindowModel document;
        QString player;
    } cases[] = {
        {"one kind, missing keys from the entry defaults",
            R"({"data": {"classroom": {"pptWindow": {"w": 800}},
                      "urls": {"webPlayer": "https://player.example/p.html"}}})",
            {180, 97, 800, 180, true, 2, 25, 25}, m.documentWindow,
            "https://player.example/p.html"},
        {"entry that is not an object keeps the built-in policy",
            R"({"data": {"classroom": {"pptWindow": 5, "documentWindow": [1]}}})", m.pptWindow,
            m.documentWindow, builtInPlayer},
        {"no classroom: urls not read either",
            R"({"data": {"urls": {"webPlayer": "https://player.example/p.html"}}})", m.pptWindow,
            m.documentWindow, builtInPlayer},
        {"data not an object", R"({"data": "x"})", m.pptWindow, m.documentWindow, builtInPlayer},
        {"player address must be http or https",
            R"({"data": {"classroom": {}, "urls": {"webPlayer": "file:///etc/passwd"}}})",
            m.pptWindow, m.documentWindow, builtInPlayer},
        {"player address must have a host",
            R"({"data": {"classroom": {}, "urls": {"webPlayer": "https://"}}})", m.pptWindow,
            m.documentWindow, builtInPlayer},
        {"player address not a text", R"({"data": {"classroom": {}, "urls": {"webPlayer": 7}}})",
            m.pptWindow, m.documentWindow, builtInPlayer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a kept value could be left over from the case before: the first one sets a
        // width of 800 and another player address.
        m.resetForTesting();
        m.applyClassroomLayoutConfig(json(c.reply));
        EXPECT_EQ(m.pptWindow, c.ppt);
        EXPECT_EQ(m.documentWindow, c.document);
        EXPECT_EQ(m.webPlayerURL, c.player);
        // None of the replies names this window, so it must keep its own policy, which differs
        // from the entry defaults in its two bar heights: 0 instead of 25.
        EXPECT_EQ(m.cameraWinow, (LimitWindowModel {180, 97, 320, 180, true, 2, 0, 0}));
    }
    m.resetForTesting();
    m.applyClassroomLayoutConfig(QJsonValue(QStringLiteral("not an object")));
    EXPECT_EQ(m.webPlayerURL, builtInPlayer);
}

} // namespace
