#pragma once

#include "api/ScheduleDetailmodel.h"
#include "app/controls/CloudTopTabView.h"
#include "app/shell/BaseSubTabVC.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class TextLabel;

// The temporary classroom: its invitation code, a fresh code on request, the
// channel of the classroom and the way in by the code.
//
// Main thread.
class ReadRetry;

class TempClassVC : public BaseSubTabVC, public VerticalSwitchTableDelegate
{
    Q_OBJECT
public:
    explicit TempClassVC(QWidget *parent = nullptr);

    QLineEdit *codeTextFiled;
    QPushButton *refreshB;
    TextLabel *statusL;
    QPushButton *channelBtn;
    QLabel *channelBtnIcon;
    QPushButton *enterButton;
    VerticalSwitchTable *verticalSwitchV();

    void refreshAction();
    void channelBtnAction();
    void enterRoomAction();
    void didChooseChannel(bool trtc) override;
    void didClickBackground() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void parseTempClassroom(const QVariant &data);
    void enterClassroom(const ScheduleDetailmodelPtr &lesson, std::optional<qint64> pid);
    void setChannelTitle(bool trtc, const QColor &color);
    // The invitation code: the classroom's, asked again after a failure
    // while the page shows (`quiet`: told already). `tellFailure` false: a
    // failure of this ask is not told, only asked again.
    void loadCode(bool quiet, bool tellFailure = true);
    // The invitation code's request failed: the reason shown beside the code
    // the page had, if any (a failed refresh leaves the code it had), and the
    // code asked for again while the page shows.
    void codeRequestFailed(const QVariant &text, bool tell = true);
    void closeSwitch();
    // A code request is out (`asking`) or answered: the code shown is greyed
    // meanwhile, so a paused service does not pass it off as current.
    void setAsking(bool asking);

    VerticalSwitchTable *m_switch = nullptr;
    QWidget *m_codeBox;
    ReadRetry *m_codeRetry = nullptr;
    quint64 m_codeGeneration = 0;
    quint64 m_channelGeneration = 0; // one more with every channel chosen
    bool m_shownBefore = false;
    // The channel the button shows (the switch opens on it) and the one the
    // service holds, once it said.
    bool m_shownTRTC = true;
    std::optional<bool> m_serviceTRTC;
    // A channel chosen whose outcome is not known yet (its request failed).
    std::optional<bool> m_channelPending;
    void channelLearnt(bool trtc);
    void channelRefused(bool trtc);
};
