#include "app/helpers/WindowTranslucency.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Probe
{
    explicit Probe(bool compositing)
    {
        WindowTranslucency::setProbeForTesting([compositing] { return compositing; });
    }
    ~Probe() { WindowTranslucency::setProbeForTesting({}); }
};

} // namespace

// Where nothing composites, a window asking to be see-through stays opaque
// and keeps to the shape of what it draws as it changes size.
TEST(WindowTranslucencyTest, WithoutACompositorWindowsStayOpaqueAndTakeTheirShape)
{
    Probe probe(false);
    EXPECT_FALSE(WindowTranslucency::available());
    QWidget card(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    EXPECT_FALSE(WindowTranslucency::apply(
        &card, [&] { return WindowTranslucency::roundedRegion(card.rect(), 8); }));
    EXPECT_FALSE(WindowTranslucency::isTranslucent(&card));
    for (const QSize size : {QSize(100, 50), QSize(300, 120)}) {
        card.resize(size);
        card.show();
        EXPECT_EQ(card.mask().boundingRect(), QRect(QPoint(), size));
        EXPECT_FALSE(card.mask().contains(QPoint(0, 0)));
        EXPECT_FALSE(card.mask().contains(QPoint(size.width() - 1, size.height() - 1)));
        EXPECT_TRUE(card.mask().contains(QPoint(size.width() / 2, 0)));
    }

    // Without a shape of its own the window is all there is of it.
    QWidget plain(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    WindowTranslucency::apply(&plain);
    plain.resize(40, 30);
    plain.show();
    EXPECT_EQ(plain.mask(), QRegion(0, 0, 40, 30));
}

TEST(WindowTranslucencyTest, WithACompositorWindowsAreSeeThrough)
{
    Probe probe(true);
    QWidget card(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    EXPECT_TRUE(WindowTranslucency::apply(&card));
    EXPECT_TRUE(WindowTranslucency::isTranslucent(&card));
    card.resize(100, 50);
    card.show();
    EXPECT_TRUE(card.mask().isEmpty());
}
