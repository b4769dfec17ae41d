// What the media pipelines post on their buses (levels ten times a second,
// warnings, state changes) is freed once handled: a lesson's pipelines run
// for hours.
#include "platform/rtc/RtcVideoSink.h"
#include "platform/rtc/janus/GstLevelPipeline.h"
#include "platform/rtc/janus/GstMediaPeer.h"
#include "platform/rtc/janus/GstThreading.h"

#include "TestSupport.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Messages posted on any bus while a PostedMessages lives, and how many of
// them were freed since (kept for the process: a message may outlive its
// count).
std::atomic<int> g_posted {0};
std::atomic<int> g_freed {0};

// Every message posted on any bus while it lives, each with a weak
// reference that tells when it is freed. The bus names each message it is
// given in its debug line, before any handler sees it.
class PostedMessages
{
public:
    PostedMessages()
        : m_postedBefore(g_posted)
        , m_freedBefore(g_freed)
    {
        ensureGstInitialised();
        gst_debug_set_active(TRUE);
        gst_debug_remove_log_function(gst_debug_log_default);
        gst_debug_add_log_function(&PostedMessages::logged, nullptr, nullptr);
        gst_debug_set_threshold_for_name("GST_BUS", GST_LEVEL_DEBUG);
    }
    ~PostedMessages()
    {
        gst_debug_unset_threshold_for_name("GST_BUS");
        gst_debug_remove_log_function(&PostedMessages::logged);
        gst_debug_add_log_function(gst_debug_log_default, nullptr, nullptr);
    }

    int posted() const { return g_posted - m_postedBefore; }
    int freed() const { return g_freed - m_freedBefore; }

private:
    static void logged(GstDebugCategory *category, GstDebugLevel, const gchar *, const gchar *,
        gint, GObject *, GstDebugMessage *message, gpointer)
    {
        if (std::strcmp(gst_debug_category_get_name(category), "GST_BUS") != 0)
            return;
        const gchar *text = gst_debug_message_get(message);
        void *posted = nullptr;
        if (!text || !std::strstr(text, "] posting on bus")
            || std::sscanf(text, "[msg %p]", &posted) != 1 || !posted)
            return;
        ++g_posted;
        gst_mini_object_weak_ref(GST_MINI_OBJECT_CAST(posted), &PostedMessages::gone, nullptr);
    }
    static void gone(gpointer, GstMiniObject *) { ++g_freed; }

    const int m_postedBefore;
    const int m_freedBefore;
};

} // namespace

TEST(GstBusMessagesTest, EveryMessageAPipelinePostsIsFreed)
{
    struct Case
    {
        const char *name;
        // Starts the pipeline; true once it has run a while.
        std::function<std::shared_ptr<QObject>(std::function<bool()> &ran)> start;
    };
    const Case cases[] = {
        {"the device test's level meter",
            [](std::function<bool()> &ran) {
                auto pipeline = std::make_shared<GstLevelPipeline>(
                    QStringLiteral("audiotestsrc num-buffers=40 samplesperbuffer=480 ! "
                                   "level name=meter post-messages=true interval=10000000 ! "
                                   "fakesink sync=false"));
                auto levels = std::make_shared<int>(0);
                auto ended = std::make_shared<bool>(false);
                pipeline->onLevel = [levels](int) { ++*levels; };
                pipeline->onEnd = [ended](const QString &) { *ended = true; };
                EXPECT_TRUE(pipeline->start());
                ran = [levels, ended] { return *ended && *levels > 10; };
                return pipeline;
            }},
        {"a camera's preview",
            [](std::function<bool()> &ran) {
                GstMediaPeer::Options options;
                options.videoSource = QStringLiteral("videotestsrc is-live=true");
                options.encoding.fps = 30;
                auto peer = std::make_shared<GstMediaPeer>(GstMediaPeer::Role::preview, options);
                auto sink = std::make_shared<RtcVideoSink>();
                peer->setVideoSink(sink);
                EXPECT_TRUE(peer->start());
                ran = [peer = peer.get(), sink] { return peer->videoFrames() > 10; };
                return peer;
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PostedMessages messages;
        {
            std::function<bool()> ran;
            std::shared_ptr<QObject> pipeline = c.start(ran);
            ASSERT_TRUE(waitUntil(ran));
        }
        // The pipeline has gone: nothing of it is left on a bus.
        EXPECT_GT(messages.posted(), 5);
        EXPECT_TRUE(waitUntil([&] { return messages.freed() == messages.posted(); }))
            << messages.freed() << " of " << messages.posted() << " freed";
    }
}
