/*
 * Places an 8 x 8 label at one side of a button and swaps pictures with the selection state. After
 * layoutExtraImage has made the label a child, each resize places it again. updateImages draws
 * into the label when there is an extraImage, otherwise into the button's own image.
 */
#include "app/controls/ExtraImageButton.h"

std::optional<ExtraImageButImageDirection> extraImageDirectionFromRaw(qint64 raw)
{
    // Only 0 to 3 name a side; -1 or 4 gives no value instead of an enumerator that does not
    // exist.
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
        m_extraImgV = new QLabel;
        m_extraImgV->setFixedSize(8, 8);
        m_extraImgV->setScaledContents(true);
        // Clicks on the label reach the button beneath.
        m_extraImgV->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_extraImgV;
}

void ExtraImageButton::layoutExtraImage()
{
    QLabel *view = extraImgV();
    if (view->parent())
        return;
    // The parent must be set first, because placeExtraImage does nothing for a label that is not
    // yet a child.
    view->setParent(this);
    placeExtraImage();
    view->setPixmap(extraImage.isNull() ? QPixmap() : extraImage.pixmap(8, 8));
    view->show();
}

void ExtraImageButton::placeExtraImage()
{
    if (!hasPlacedExtraImage())
        return;
    // In a button 100 x 30, the right side gives the position (82, 11).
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

void ExtraImageButton::updateImages()
{
    if (selectImage.isNull())
        return;
    // A null normalImage clears the picture while unselected.
    const QIcon image = btnSelected ? selectImage : normalImage;
    if (!extraImage.isNull())
        extraImgV()->setPixmap(image.isNull() ? QPixmap() : image.pixmap(8, 8));
    else
        setImage(image);
}
