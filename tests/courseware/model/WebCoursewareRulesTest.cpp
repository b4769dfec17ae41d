/*
 * Checks how a courseware address gets its op marker and how page data is quoted into a script
 * call.
 */
#include "courseware/model/WebCoursewareRules.h"

#include <gtest/gtest.h>

TEST(WebCoursewareRules, TheOpMarkerGoesAfterTheFirstQuestionMarkOnly)
{
    struct Row
    {
        QString address;
        QString contentId;
        QString marked;
    };
    // A 0 between the @ signs gives op=1; a 1, or an id without @, gives op=0. An address without
    // a question mark stays unchanged.
    const Row rows[] = {
        {"http://h/p?x=1", "a@0@b", "http://h/p?op=1&x=1"},
        {"http://h/p?x=1", "a@1@b", "http://h/p?op=0&x=1"},
        {"http://h/p", "a@0@b", "http://h/p"},
        {"http://h/p?back=http://h/q?y=2", "c", "http://h/p?op=0&back=http://h/q?y=2"},
        {"http://h/p?", "@0@", "http://h/p?op=1&"},
        {"", "@0@", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(WebCoursewareRules::markedAddress(row.address, row.contentId), row.marked)
            << row.address.toStdString();
}

TEST(WebCoursewareRules, TheDataIsOneStringLiteralWithoutRawLineSeparators)
{
    const QString script
        = WebCoursewareRules::setDataScript(QStringLiteral("a'b\"c\\d\ne\u2028f\u2029g"));
    EXPECT_EQ(
        script, QStringLiteral("window.webTool.setData(\"a'b\\\"c\\\\d\\ne\\u2028f\\u2029g\")"));
}
