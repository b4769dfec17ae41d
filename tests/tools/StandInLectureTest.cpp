/*
 * Checks that courseware messages arriving without contents get a page filled in, and that others
 * are left alone. fill() changes a message in place and tells whether it did. filled() takes a
 * message type and encoded bytes, and returns new bytes, or nothing when there is nothing to fill.
 * The first test covers control types and page numbers directly, the second goes through the
 * encoded form.
 */
#include "classroom-service/signalling/StandInLecture.h"
#include "classroom-service/signalling/SignallingProto.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ProtoMsg;

TEST(StandInLecture, FillsOpeningsAndPageChangesThatComeWithoutContents)
{
    struct Case
    {
        CoursewareControlType type;
        float page;
        const char *given; // a type already there
        bool filled;
        // The page expected after filling: 99 comes back as 4 and NaN as 0. It isn't compared when
        // filled is false.
        float shownPage;
        const char *pageType;
        const char *subject;
    };
    // Ordinary comparisons with NaN are false, so a clamp built on < and > alone could let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {CCT_OPEN, 0, "", true, 0, "content", ""},
        {CCT_CHANGED, 1, "", true, 1, "singleSubject", "lq-1"},
        {CCT_CHANGED, 3, "", true, 3, "singleSubject", "lq-3"},
        {CCT_CHANGED, 4, "", true, 4, "subjectList", ""},
        {CCT_CHANGED, 99, "", true, 4, "subjectList", ""},
        {CCT_CHANGED, nan, "", true, 0, "content", ""},
        {CCT_OPEN, 1, "content", false, 1, "content", ""},
        {CCT_CLOSE, 1, "", false, 1, "", ""},
        {CCT_MOVED, 1, "", false, 1, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        CoursewareControl m;
        m.set_cid("L");
        m.set_controltype(c.type);
        m.set_currentpage(c.page);
        m.set_type(c.given);
        EXPECT_EQ(StandInLecture::fill(m), c.filled);
        // In the rows that aren't filled, pageType equals given, so this also shows that the type
        // was left untouched.
        EXPECT_EQ(m.type(), c.pageType);
        if (!c.filled)
            continue;
        EXPECT_EQ(m.currentpage(), c.shownPage);
        EXPECT_EQ(m.totalpage(), float(StandInLecture::pageCount()));
        EXPECT_EQ(m.subject().subjectid(), c.subject);
        EXPECT_FALSE(m.remark().empty());
        // Type and contents go together: content items on a "content" page, a list on a
        // "subjectList" page, and neither on a single subject.
        EXPECT_EQ(m.content_size() > 0, m.type() == "content");
        EXPECT_EQ(m.subjectlist_size() > 0, m.type() == "subjectList");
    }
}

TEST(StandInLecture, FillsTheLectureOfAWindowOpeningOnly)
{
    WindowControl w;
    w.set_wid("L");
    // The courseware has an id but no control type, so being carried by a window message has to be
    // enough for it to be filled.
    w.mutable_courseware()->set_cid("L");
    const auto filled = StandInLecture::filled(WINDOW_CONTROL, encodeMessage(w));
    ASSERT_TRUE(filled);
    WindowControl back;
    ASSERT_TRUE(back.ParseFromArray(filled->constData(), int(filled->size())));
    EXPECT_EQ(back.courseware().type(), "content");
    // The content keeps the control type it came with.
    EXPECT_FALSE(back.courseware().has_controltype());

    WindowControl other;
    other.mutable_document()->set_cid("D");
    EXPECT_FALSE(StandInLecture::filled(WINDOW_CONTROL, encodeMessage(other)));
    CoursewareControl given;
    given.set_controltype(CCT_CHANGED);
    given.set_type("content");
    EXPECT_FALSE(StandInLecture::filled(COURSEWARE_CONTROL_V2, encodeMessage(given)));
    // Neither the type nor the bytes make a courseware message, and the result is an empty
    // optional.
    EXPECT_FALSE(StandInLecture::filled(PPT_CONTROL, QByteArray("garbage")));
    // A total that came with the message stays.
    given.clear_type();
    given.set_totalpage(9);
    const auto page = StandInLecture::filled(COURSEWARE_CONTROL_V2, encodeMessage(given));
    ASSERT_TRUE(page);
    CoursewareControl m;
    ASSERT_TRUE(m.ParseFromArray(page->constData(), int(page->size())));
    EXPECT_EQ(m.totalpage(), 9.0f);
}
