#include <QImage>
#include <gtest/gtest.h>

// Files under resources/ reach the program through the static resource
// library without anyone initialising it by hand.
TEST(Resources, ImagesAreCompiledIn)
{
    const QImage pen(QStringLiteral(":/images/penCursor.png"));
    ASSERT_FALSE(pen.isNull());
    EXPECT_EQ(pen.size(), QSize(42, 42));
    EXPECT_TRUE(pen.hasAlphaChannel());
}
