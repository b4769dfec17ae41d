#pragma once

#include <QPointer>
#include <QWidget>

class TextLabel;

// The details panel of the personal page, 300 x 202: five rows, each with a
// light orange mark, a caption and the stored value.
class InforView : public QWidget
{
    Q_OBJECT
public:
    explicit InforView(QWidget *parent = nullptr);

    QPointer<TextLabel> accountL;
    QPointer<TextLabel> gender;
    QPointer<TextLabel> telephoneL;
    QPointer<TextLabel> organNameL;
    QPointer<TextLabel> schoolAreaL;

    // What a row shows while its value is unknown.
    static inline const QString emptyValue = QStringLiteral("-");
    // Top of each row's mark, top to bottom.
    static constexpr int rowMarkTops[5] = {19, 59, 99, 139, 179};

    // Reads the stored login into the value labels.
    void fill();

protected:
    void paintEvent(QPaintEvent *event) override;
};
