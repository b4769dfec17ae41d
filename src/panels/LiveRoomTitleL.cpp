/*
 * Shows either a two-part lesson title as rich text or a single tip as plain text in one label,
 * each call replacing what the other left.
 */
#include "panels/LiveRoomTitleL.h"

#include "panels/model/HeaderTexts.h"

LiveRoomTitleL::LiveRoomTitleL(const QRect &frame, QWidget *parent)
    : QLabel(parent)
{
    setGeometry(frame);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::NoTextInteraction);
    QFont f = font();
    f.setPixelSize(10);
    setFont(f);
    setStyleSheet(QStringLiteral("background: transparent; color: white;"));
}

void LiveRoomTitleL::setTitle(const ScheduleDetailmodel &lesson)
{
    const HeaderTexts::LessonTitle title = HeaderTexts::lessonTitle(lesson);
    // Both parts come from the service: escaped.
    setTextFormat(Qt::RichText);
    // Both values go into one arg() call, so a "%2" inside a course name is not taken for a
    // placeholder.
    setText(QStringLiteral("<span style=\"font-size:14px; color:white\">%1</span>"
                           "<span style=\"font-size:12px; color:#D3D3D3\">%2</span>")
                .arg(title.name.toHtmlEscaped(), title.time.toHtmlEscaped()));
}

void LiveRoomTitleL::setNetworkText(const QString &text, bool alert)
{
    setTextFormat(Qt::PlainText);
    // Colours the whole label; the title's spans carry their own colours and are unaffected by a
    // red left here.
    setStyleSheet(QStringLiteral("background: transparent; color: %1;")
                      .arg(alert ? QStringLiteral("red") : QStringLiteral("white")));
    setText(text);
}
