#include "app/controls/TwoStatesBtn.h"
#include "TestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

QPixmap filled(const QColor &colour, int side)
{
    QPixmap p(side, side);
    p.fill(colour);
    return p;
}

QColor centreOf(const QPixmap &p)
{
    return p.toImage().pixelColor(p.width() / 2, p.height() / 2);
}

} // namespace

// Each assignment shows the picture of the state it sets, also when the value
// is unchanged, so a caller that swaps the pictures and sets the same state
// sees the new one.
TEST(TwoStatesBtnTest, ShowsThePictureOfEveryAssignedState)
{
    TwoStatesBtn button;
    button.resize(20, 20);
    EXPECT_FALSE(button.myState());
    button.selectImage = filled(Qt::red, 20);
    button.normalImage = filled(Qt::blue, 20);

    struct Step
    {
        bool state;
        QColor shown;
    };
    const Step steps[] = {{true, Qt::red}, {false, Qt::blue}, {false, Qt::blue}, {true, Qt::red}};
    for (const Step &s : steps) {
        button.setMyState(s.state);
        EXPECT_EQ(button.myState(), s.state);
        ASSERT_FALSE(button.customImgV()->pixmap().isNull());
        EXPECT_EQ(centreOf(button.customImgV()->pixmap()), s.shown) << s.state;
    }

    button.normalImage = filled(Qt::green, 20);
    button.setMyState(false);
    EXPECT_EQ(centreOf(button.customImgV()->pixmap()), QColor(Qt::green));
}

// The picture view covers the button and takes a large picture down to its
// size keeping its proportions; a small one stays as it is; the button's own
// icon stays empty.
TEST(TwoStatesBtnTest, FitsThePictureIntoTheButton)
{
    TwoStatesBtn button;
    button.resize(20, 20);
    button.show();
    button.normalImage = QPixmap(80, 40);
    button.normalImage.fill(Qt::black);
    button.setMyState(false);
    EXPECT_EQ(button.customImgV()->geometry(), QRect(0, 0, 20, 20));
    const QPixmap shown = button.customImgV()->pixmap();
    EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(20, 10));
    EXPECT_TRUE(button.icon().isNull());

    button.selectImage = QPixmap(8, 8);
    button.selectImage.fill(Qt::black);
    button.setMyState(true);
    EXPECT_EQ(button.customImgV()->pixmap().deviceIndependentSize().toSize(), QSize(8, 8));

    button.resize(40, 30);
    EXPECT_EQ(button.customImgV()->geometry(), QRect(0, 0, 40, 30));
}

// Without pictures the state still changes and nothing is shown.
TEST(TwoStatesBtnTest, WithoutPicturesShowsNothing)
{
    TwoStatesBtn button;
    button.setMyState(true);
    EXPECT_TRUE(button.myState());
    EXPECT_TRUE(button.customImgV()->pixmap().isNull());
}
