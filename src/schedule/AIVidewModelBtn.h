#pragma once

#include "api/ScheduleDetailmodel.h"

#include <QPushButton>
#include <QSizeF>
#include <optional>

// A text button for one AI video or file of a lesson: orange with a dashed
// outline while hovered. Its tag (property "tag") is the action it reports.
class AIVidewModelBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit AIVidewModelBtn(QWidget *parent = nullptr);

    QSizeF finalSize;
    std::optional<CoursewareType> coursewareType;
    std::optional<QVariantMap> file;
    AIVideoPtr model;
    double myFontSize = 12;
    int tag = 0;

    bool outlineShown() const { return m_outline; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_outline = false;
};
