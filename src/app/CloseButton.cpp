/*
 * Implements flat buttons that paint themselves from a background colour, the palette's title
 * colour and the icon. Enter and leave events run the base handler, then copy the matching hover
 * fields into that state, and the setters schedule the repaint. The menu subclasses turn mouse
 * events into a callback that supplies the menu, while ExtraImageButton keeps a small child label
 * against one edge and moves it on resize. IconButton and CustomBox stand apart and share none of
 * the hover state.
 */
#include "CloseButton.h"

#include "ColorHelper.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

// Writes the colour into the button's own palette, where titleColor() reads it back from
// ButtonText. A null button is ignored.
void setTitleColor(QAbstractButton *button, const QColor &color)
{
    if (!button)
        return;
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, color);
    pal.setColor(QPalette::WindowText, color);
    button->setPalette(pal);
    // QFont reports -1 for the unit that is not in use, so both must be checked: a font set to 12
    // pixels has a point size of -1 but is kept.
    if (button->font().pointSizeF() <= 0 && button->font().pixelSize() <= 0) {
        QFont font = button->font();
        font.setPixelSize(14);
        button->setFont(font);
    }
    button->update();
}

CloseButton::CloseButton(QWidget *parent)
    : QPushButton(parent)
    , enterColor(ColorHelper::baseBackColor())
    , exitTitleColor(ColorHelper::baseBackColor())
{
    setFlat(true);
    setText(QString());
    setCursor(Qt::ArrowCursor);
    // Clicking the button leaves the keyboard focus where it was, for example in a text field.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void CloseButton::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void CloseButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

QColor CloseButton::titleColor() const
{
    return palette().color(QPalette::ButtonText);
}

void CloseButton::setImage(const QIcon &image)
{
    setIcon(image);
    update();
}

// Also callable without a real event. A null enterImg leaves the current icon in place rather than
// clearing it.
void CloseButton::mouseEntered()
{
    setBackgroundColor(enterColor);
    setTitleColor(this, enterTitleColor);
    if (!enterImg.isNull())
        setIcon(enterImg);
    isEntered = true;
}

void CloseButton::mouseExited()
{
    setBackgroundColor(exitBgColor);
    setTitleColor(this, exitTitleColor);
    if (!exitImg.isNull())
        setIcon(exitImg);
    isEntered = false;
}

void CloseButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    mouseEntered();
}

void CloseButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    mouseExited();
}

void CloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.fillPath(path, m_background);
    }
    const bool hasTitle = !text().isEmpty();
    // An icon alone may use the whole button; beside a title it is limited to iconSize().
    if (!icon().isNull()) {
        // Scaled proportionally down, never up past the button.
        QSize box = hasTitle ? iconSize() : size();
        const QList<QSize> sizes = icon().availableSizes();
        // Only the first listed size counts as the natural one. An icon that lists none fills the
        // box as a square or rectangle of the box's own size.
        QSize natural = sizes.isEmpty() ? box : sizes.first();
        QSize drawn = natural.scaled(box, Qt::KeepAspectRatio);
        // scaled() would also enlarge, so an icon that already fits goes back to its natural size.
        // In a 32 x 32 box, a 64 x 32 icon is drawn at 32 x 16, while a 16 x 16 icon stays 16 x
        // 16.
        if (natural.width() <= box.width() && natural.height() <= box.height())
            drawn = natural;
        QRect target(QPoint(0, 0), drawn);
        target.moveCenter(rect().center());
        // Only the horizontal position changes; the icon stays vertically centred. The title is
        // still centred on the full width, not on the space beside the icon.
        if (hasTitle)
            target.moveLeft(4);
        icon().paint(
            &painter, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    if (hasTitle) {
        painter.setPen(titleColor());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
            fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
}

RecordButton::RecordButton(QWidget *parent)
    : CloseButton(parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

QMenu *RecordButton::menuForRightClick()
{
    return recordButtonRightMouseAction ? recordButtonRightMouseAction(*this) : nullptr;
}

// Without a callback the base class handles the event. With one, the event is accepted even when
// no menu comes back, so it does not travel on to the parent.
void RecordButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (!recordButtonRightMouseAction) {
        CloseButton::contextMenuEvent(event);
        return;
    }
    // popup() returns at once, so the menu must outlive this call; nothing here deletes it.
    if (QMenu *menu = menuForRightClick())
        menu->popup(event->globalPos());
    event->accept();
}

MenuCloseButton::MenuCloseButton(QWidget *parent)
    : CloseButton(parent)
{
}

// Shared by the left press and the context menu. A null menu leaves m_lastMenu as it was, and the
// QPointer clears itself when the menu is destroyed.
void MenuCloseButton::popUp(const QPoint &globalPos)
{
    if (!menuCloseBtnLeftMouseAction)
        return;
    if (QMenu *menu = menuCloseBtnLeftMouseAction(*this)) {
        m_lastMenu = menu;
        menu->popup(globalPos);
    }
}

void MenuCloseButton::mousePressEvent(QMouseEvent *event)
{
    // The handled press never reaches QPushButton, so the button does not go down and emits no
    // clicked(). The menu opens at the button's bottom left corner.
    if (event->button() == Qt::LeftButton && menuCloseBtnLeftMouseAction) {
        popUp(mapToGlobal(QPoint(0, height())));
        event->accept();
        return;
    }
    CloseButton::mousePressEvent(event);
}

void MenuCloseButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (!menuCloseBtnLeftMouseAction) {
        CloseButton::contextMenuEvent(event);
        return;
    }
    popUp(event->globalPos());
    event->accept();
}

// Checks the range before the cast, so only the four enumerators come out: 3 gives bottom, while
// -1 and 4 give nullopt.
std::optional<ExtraImageButImageDirection> extraImageDirectionFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return static_cast<ExtraImageButImageDirection>(raw);
}

ExtraImageButton::ExtraImageButton(QWidget *parent)
    : CloseButton(parent)
{
}

QLabel *ExtraImageButton::extraImgV()
{
    if (!m_extraImgV) {
        // The label starts without a parent, which layoutExtraImage() and hasPlacedExtraImage()
        // take to mean not placed yet.
        m_extraImgV = new QLabel;
        m_extraImgV->setFixedSize(8, 8);
        m_extraImgV->setScaledContents(true);
        // Lets clicks and hovering over the label reach the button.
        m_extraImgV->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_extraImgV;
}

void ExtraImageButton::layoutExtraImage()
{
    QLabel *view = extraImgV();
    // A label that has a parent is left alone, so later calls change neither its picture nor its
    // position. Once parented, the label is deleted with the button.
    if (view->parent())
        return;
    view->setParent(this);
    placeExtraImage();
    view->setPixmap(extraImage.isNull() ? QPixmap() : extraImage.pixmap(8, 8));
    // A child added to a parent that is already visible stays hidden until it is shown.
    view->show();
}

void ExtraImageButton::placeExtraImage()
{
    if (!hasPlacedExtraImage())
        return;
    // The 8s are the label's fixed size. In a 100 x 30 button midY is 11 and midX is 46; right
    // puts the label at x = 82, leaving 10 pixels beside it, and bottom puts it at y = 17, leaving
    // 5.
    const int midY = (height() - 8) / 2;
    const int midX = (width() - 8) / 2;
    switch (imgDirection) {
    case ExtraImageButImageDirection::left:
        m_extraImgV->move(5, midY);
        break;
    case ExtraImageButImageDirection::right:
        m_extraImgV->move(width() - 10 - 8, midY);
        break;
    case ExtraImageButImageDirection::top:
        m_extraImgV->move(midX, 5);
        break;
    case ExtraImageButImageDirection::bottom:
        m_extraImgV->move(midX, height() - 5 - 8);
        break;
    }
}

void ExtraImageButton::resizeEvent(QResizeEvent *event)
{
    CloseButton::resizeEvent(event);
    placeExtraImage();
}

// With an extraImage set, the chosen image goes into the small label and the main icon is
// untouched; otherwise it becomes the main icon. Call layoutExtraImage() first, since placing the
// label sets its picture to extraImage.
void ExtraImageButton::updateImages()
{
    if (selectImage.isNull())
        return;
    const QIcon image = btnSelected ? selectImage : normalImage;
    if (!extraImage.isNull())
        extraImgV()->setPixmap(image.isNull() ? QPixmap() : image.pixmap(8, 8));
    else
        setImage(image);
}

IconButton::IconButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
    // The clip also cuts the corners of the icon, which is painted over the whole rectangle.
    painter.setClipPath(circle);
    painter.fillPath(circle, palette().button());
    if (!icon().isNull())
        icon().paint(&painter, rect());
}

CustomBox::CustomBox(QWidget *parent)
    : QWidget(parent)
{
    // A plain child widget does not paint its Window colour unless auto fill is on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::lightGray);
    setPalette(pal);
}
