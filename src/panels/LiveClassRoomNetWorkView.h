#pragma once

#include "panels/model/HeaderTexts.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

// The header's network indicator: an icon and one line with the CPU load,
// the delay and the media quality, values coloured by their thresholds.
// A click collapses the line to the icon and expands it again.
//
// Main thread.
class LiveClassRoomNetWorkView : public QWidget
{
    Q_OBJECT
public:
    explicit LiveClassRoomNetWorkView(const QRect &frame, QWidget *parent = nullptr);

    std::function<void(bool collapsed)> showLabelCallback;

    void setUpSubviews();
    void update(SDKNetworkStatus status, quint32 delay, quint32 cpu);
    // No answered probe: the line without a delay or quality figure.
    void updateUnmeasured(quint32 cpu);
    void showDetailNetwork();

    QLabel *leftLogo() const { return m_leftLogo; }
    QLabel *txtLabel() const { return m_txtLabel; }
    QPushButton *showButton() const { return m_showButton; }
    // The line as plain text.
    QString lineText() const { return m_line; }
    // Whether the line shows a measured delay and quality (the icon's bars
    // are green then, grey otherwise).
    bool isMeasured() const { return m_measured; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void showRuns(const QList<HeaderTexts::Run> &runs);
    void setMeasured(bool measured);
    QLabel *m_leftLogo;
    QLabel *m_txtLabel;
    QPushButton *m_showButton;
    QString m_line;
    bool m_measured = true;
};
