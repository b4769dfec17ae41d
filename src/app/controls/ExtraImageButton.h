#pragma once

#include "app/controls/CloseButton.h"

#include <QIcon>
#include <QLabel>
#include <optional>

// Side of an ExtraImageButton's extra image.
enum class ExtraImageButImageDirection { left = 0, right = 1, top = 2, bottom = 3 };
std::optional<ExtraImageButImageDirection> extraImageDirectionFromRaw(qint64 raw);

// A CloseButton with a small extra image on one side and a normal and a
// selected image.
class ExtraImageButton : public CloseButton
{
    Q_OBJECT
public:
    explicit ExtraImageButton(QWidget *parent = nullptr);

    ExtraImageButImageDirection imgDirection = ExtraImageButImageDirection::right;
    QIcon extraImage;
    QIcon normalImage;
    QIcon selectImage;
    bool btnSelected = false;
    QColor originTitleTextColor = Qt::black; // the title colour callers restore

    // The extra image's 8 x 8 view, made on first use.
    QLabel *extraImgV();
    // Adds the extra image on its side once, and shows extraImage in it.
    void layoutExtraImage();
    // Shows the image of the selection state (nothing without a selectImage).
    void updateImages();
    bool hasPlacedExtraImage() const { return m_extraImgV && m_extraImgV->parent() == this; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeExtraImage();
    QLabel *m_extraImgV = nullptr;
};
