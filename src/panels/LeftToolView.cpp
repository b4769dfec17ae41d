/*
 * Builds the column of tool buttons, keeps one of them selected and passes clicks on. Buttons
 * added with a tag of 0 or more go through selectTool(), which moves the selection and calls
 * handleToolAction; those added with -1 call a callback of their own and leave the selection
 * alone. The pen button takes its tag and icon from Global::chooseGraphBtn, so its tag changes
 * during use. Hovering is reported separately, through NotificationCenter and hoverReport.
 */
#include "panels/LeftToolView.h"

#include "app/shell/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// The pen in each of its four shapes, and the text tool with tag 2.
bool reportsHover(int tag)
{
    return tag == 1 || tag == 2 || tag == 5 || tag == 6 || tag == 7;
}

// The tags the one pen button can take, as in the table of setPenToolImage(): 1 curve, 5 line, 6
// circle, 7 rectangle.
bool isPen(int tag)
{
    return tag == 1 || tag == 5 || tag == 6 || tag == 7;
}
} // namespace

LeftToolBtn::LeftToolBtn(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::ArrowCursor);
}

void LeftToolBtn::setState(int state)
{
    m_state = state;
    update();
}

// The icon is drawn from its image's name until the artwork exists: a
// short mark in a rounded square, brighter while selected.
void LeftToolBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_state == 1) {
        QPainterPath bg;
        bg.addRoundedRect(QRectF(rect()), 3, 3);
        p.fillPath(bg, QColor(0x12, 0x15, 0x1a));
    }
    // Centred in the button: at 32 x 32 the 25-pixel icon starts at 16 - 12.5 = 3.5.
    const QRectF icon(width() / 2.0 - 12.5, height() / 2.0 - 12.5, 25, 25);
    // A button held down already shows its selected picture, while the dark background above waits
    // for state 1.
    const QString name = m_state == 1 || isDown() ? selectImage : normalImage;
    const QPixmap picture(QStringLiteral(":/images/%1.png").arg(name));
    if (!picture.isNull()) {
        p.drawPixmap(icon, picture, QRectF(picture.rect()));
        return;
    }
    // A tool without a picture of its own: its name's first letters.
    const QColor ink
        = m_state == 1 || isDown() ? QColor(0xff, 0xff, 0xff) : QColor(0xa7, 0xa7, 0xa7);
    p.setPen(QPen(ink, 1.2));
    p.drawRoundedRect(icon.adjusted(3, 3, -3, -3), 3, 3);
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    p.drawText(icon, Qt::AlignCenter, name.left(2));
}

void LeftToolBtn::enterEvent(QEnterEvent *event)
{
    if (hoverReport)
        hoverReport(true, tag);
    QPushButton::enterEvent(event);
    if (reportsHover(tag))
        NotificationCenter::defaultCenter().post(NotificationNames::mouseEnteredBtn, tag);
    setCursor(Qt::ArrowCursor);
}

void LeftToolBtn::leaveEvent(QEvent *event)
{
    if (hoverReport)
        hoverReport(false, tag);
    QPushButton::leaveEvent(event);
    if (reportsHover(tag))
        NotificationCenter::defaultCenter().post(NotificationNames::mouseExitedBtn, tag);
}

LeftToolView::LeftToolView(const QRect &frame, bool chat, QWidget *parent)
    : QWidget(parent)
    , hasChat(chat)
{
    setGeometry(frame);
    const QStringList names = {QStringLiteral("draw_text"), QStringLiteral("draw_pen_curve"),
        QStringLiteral("laser_btn"), QStringLiteral("textViewPass")};
    // Paired with the names by position: the third button, the laser, has tag 3 and the fourth,
    // the text box, tag 2.
    const int types[] = {0, 1, 3, 2};
    // The keys the board answers to here (DrawingView's shortcuts).
    const QStringList tips = {QStringLiteral("选择&移动(Ctrl+G)"), QStringLiteral("画笔(Ctrl+P)"),
        QStringLiteral("激光笔(Ctrl+L)"), QStringLiteral("文本框(Ctrl+T)")};
    for (int i = 0; i < 4; ++i) {
        LeftToolBtn *b = addButton(4 + 40 * i, types[i], names.at(i), tips.at(i));
        if (i == 3)
            selectTextBtn = b;
        // The pen starts selected. It is set directly, not through selectTool(), so nothing is
        // written to Global::currentLeftToolBtn or reported as a choice.
        if (i == 1) {
            b->setState(1);
            selectBtn = selectDrawingBtn = b;
        }
    }
    LeftToolBtn *import
        = addButton(164, -1, QStringLiteral("imporImageNormal"), QStringLiteral("插入图片"));
    connect(import, &QPushButton::clicked, this, [this] {
        if (importImageAction)
            importImageAction();
    });
    shotB = addButton(204, -1, QStringLiteral("screenshot"), QStringLiteral("截图(Ctrl+S)"));
    connect(shotB, &QPushButton::clicked, this, [this] {
        if (screenShotAction)
            screenShotAction();
    });
    shotB->hoverReport = [this](bool entered, int) {
        if (shotButtonHover)
            shotButtonHover(entered);
    };
    addButton(244, 4, QStringLiteral("draw_cancel"), QStringLiteral("删除(Ctrl+D)"));
    if (hasChat) {
        LeftToolBtn *chatB
            = addButton(284, -1, QStringLiteral("roomChatBtn"), QStringLiteral("聊天"));
        connect(chatB, &QPushButton::clicked, this, [this] {
            if (chatBtnAction)
                chatBtnAction();
        });
    }
    const bool hub = Global::shared().isStudyHubRoom;
    // The lower buttons are placed from the end. With chat n is 12 and the cloud drive sits at 40
    // * 8 + 4 = 324, below the chat at 284; without chat n is 11 and it moves up to 284.
    const int n = buttonCount();
    addButton(40 * (n - 4) + 4, 9, QStringLiteral("cloudDiskInRoom"), QStringLiteral("云盘"));
    if (hub) {
        lianmaiB = addButton(
            40 * (n - 3) + 4, 12, QStringLiteral("lianmaitool"), QStringLiteral("连麦"));
    } else {
        // The student's diagnostic lessons; a study-hub room shows its
        // documents as web pages and has none.
        addButton(40 * (n - 3) + 4, int(LeftToolType::diagnose),
            QStringLiteral("room_tool_diagnose"), QStringLiteral("诊断课"));
        // Not added to m_buttons, so neither buttonWithTag() nor setLianmaiConnected() acts on it
        // here.
        lianmaiB = new LeftToolBtn(this); // made in every room, shown in study-hub rooms
        lianmaiB->tag = 12;
        lianmaiB->hide();
    }
    LeftToolBtn *more
        = addButton(40 * (n - 2) + 4, -1, QStringLiteral("moreTools"), QStringLiteral("更多"));
    connect(more, &QPushButton::clicked, this, [this] {
        if (moreBtnAction)
            moreBtnAction();
    });
    addButton(40 * (n - 1) + 4, 11, QStringLiteral("room_tool_roster"),
        hub ? QStringLiteral("连麦") : QStringLiteral("学生名册"));
    // The shape is shared state, so it is set to the curve to agree with the pen button's first
    // icon and tag.
    Global::shared().chooseGraphBtn = ColorGraphBtnType::curveBtn;
}

// Has to equal the number of addButton() calls in the constructor, since the positions of the
// lower buttons are computed from it.
int LeftToolView::buttonCount() const
{
    // The study-hub room's lianmai button sits where the others have the
    // diagnostic lessons.
    return hasChat ? 12 : 11;
}

LeftToolBtn *LeftToolView::addButton(int y, int tag, const QString &image, const QString &tip)
{
    auto *b = new LeftToolBtn(this);
    b->setGeometry(6, y, 32, 32);
    b->normalImage = image;
    b->selectImage = image + QStringLiteral("_selected");
    b->setToolTip(tip);
    if (tag >= 0) {
        b->tag = tag;
        // The button is captured rather than its tag, so a click on the pen uses the tag of its
        // present shape.
        connect(b, &QPushButton::clicked, this, [this, b] { selectTool(b); });
    }
    m_buttons.append(b);
    return b;
}

// Buttons added with -1 keep the default tag 0, which the select tool also has. The search runs in
// the order of adding, so tag 0 finds the select tool, the first one.
LeftToolBtn *LeftToolView::buttonWithTag(int tag) const
{
    for (LeftToolBtn *b : m_buttons) {
        if (b->tag == tag && b != shotB)
            return b;
    }
    return nullptr;
}

void LeftToolView::selectTool(LeftToolBtn *button)
{
    if (!button)
        return;
    // Delete is not recorded as the current tool, so the one chosen before it stays in Global,
    // though the delete button does take the selected look.
    if (button->tag != int(LeftToolType::delete_)) {
        if (auto type = leftToolTypeFromRaw(button->tag))
            Global::shared().currentLeftToolBtn = *type;
    }
    // The old button is cleared before the new one is set; the other way round, clicking the
    // selected button again would leave it unselected.
    if (selectBtn)
        selectBtn->setState(0);
    selectBtn = button;
    button->setState(1);
    // Has to come before the callback, because it may change the tag: with the rectangle chosen,
    // tag 1 becomes 7 and handleToolAction gets the type for 7.
    if (isPen(button->tag))
        setPenToolImage(button);
    if (handleToolAction) {
        if (auto type = leftToolTypeFromRaw(button->tag))
            handleToolAction(*type);
    }
}

void LeftToolView::setPenToolImage(LeftToolBtn *button)
{
    // With null or a button that is no pen, the pen button is selected instead; selectTool() then
    // calls back here with a pen tag, so this goes one level deep.
    if (!button || !isPen(button->tag)) {
        if (selectDrawingBtn)
            selectTool(selectDrawingBtn);
        return;
    }
    if (!selectBtn)
        return;
    static const struct
    {
        ColorGraphBtnType shape;
        int tag;
        const char *image;
    } shapes[] = {{ColorGraphBtnType::curveBtn, 1, "draw_pen_curve"},
        {ColorGraphBtnType::lineBtn, 5, "draw_pen_line"},
        {ColorGraphBtnType::rectBtn, 7, "draw_pen_rect"},
        {ColorGraphBtnType::circleBtn, 6, "draw_pen_circle"}};
    for (const auto &s : shapes) {
        if (s.shape == Global::shared().chooseGraphBtn) {
            // The shape is written to selectBtn, not to the argument, so a pen button passed in
            // must already be the selected one; selectTool() sees to that order.
            selectBtn->tag = s.tag;
            selectBtn->normalImage = QString::fromLatin1(s.image);
            selectBtn->selectImage = selectBtn->normalImage + QStringLiteral("_selected");
        }
    }
    selectBtn->setState(1);
}

void LeftToolView::setLianmaiConnected(bool connected)
{
    if (!lianmaiB || !m_buttons.contains(lianmaiB))
        return;
    const QString image
        = connected ? QStringLiteral("lianmaiConnected") : QStringLiteral("lianmaitool");
    // Both pictures are the same, so the button shows the connection whether or not it is
    // selected.
    lianmaiB->normalImage = lianmaiB->selectImage = image;
    lianmaiB->update();
}

void LeftToolView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bg;
    bg.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(bg, QColor(0x1e, 0x23, 0x2b));
}

void LeftToolView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    Global::shared().enteredLeftBar = true;
    setCursor(Qt::ArrowCursor);
}

void LeftToolView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Global::shared().enteredLeftBar = false;
    // Read at the moment of leaving, so a drawing cursor changed while the pointer was in the bar
    // is the one applied.
    setCursor(Global::shared().drawCursor);
}
