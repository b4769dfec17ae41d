/*
 * Shows the stored login as five fixed rows. The constructor makes a caption and a value label for
 * each row and then calls fill, which puts the stored texts over the placeholders; the marks are
 * painted and are not widgets. Labels and marks both take their heights from rowMarkTops, which
 * keeps them in line.
 */
#include "settings/profile/InforView.h"

#include "app/controls/TextLabel.h"
#include "settings/model/ProfileDetails.h"

#include <QPainter>

namespace {
const QColor kAccent(248, 84, 21);

// Makes one 30-pixel-high label. The mark is 10 high, so its centre is top + 5: for row 0, 19 + 5
// - 15 puts the label at y 9, centred on 24.
TextLabel *rowLabel(QWidget *parent, int row, int x, int width, const QString &text, int pixels)
{
    auto *label = new TextLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setTextColor(QColor(0x3A, 0x3F, 0x47));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
    // Centred on the row's mark.
    label->setGeometry(x, InforView::rowMarkTops[row] + 5 - 15, width, 30);
    return label;
}
} // namespace

InforView::InforView(QWidget *parent)
    : QWidget(parent)
{
    resize(300, 202);
    const QString captions[] = {QStringLiteral("账号"), QStringLiteral("性别"),
        QStringLiteral("手机"), QStringLiteral("机构"), QStringLiteral("校区")};
    // Same order as the captions, since the loop pairs them by row.
    QPointer<TextLabel> *values[] = {&accountL, &gender, &telephoneL, &organNameL, &schoolAreaL};
    for (int row = 0; row < 5; ++row) {
        rowLabel(this, row, 60, 50, captions[row], 14);
        *values[row] = rowLabel(this, row, 115, 180, emptyValue, 15);
        (*values[row])->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    fill();
}

void InforView::fill()
{
    const ProfileDetails d = ProfileDetails::fromPreferences();
    // An absent value leaves the row's text alone, which on the first fill is the dash.
    if (d.account)
        accountL->setText(*d.account);
    gender->setText(d.gender);
    if (d.mobile)
        telephoneL->setText(*d.mobile);
    if (d.orgName)
        organNameL->setText(*d.orgName);
    // Unlike the rows above, a missing value blanks this row and the dash goes.
    schoolAreaL->setText(d.schoolKey.value_or(QString()));
}

void InforView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor mark = kAccent;
    mark.setAlphaF(0.2f);
    for (int top : rowMarkTops)
        p.fillRect(15, top, 35, 10, mark);
}
