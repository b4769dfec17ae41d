#pragma once

#include "courseware/PDFVC.h"
#include "whiteboard/DrawingVC.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariantMap>
#include <memory>
#include <optional>

class PdfManageModel;

// The floating classroom window of a slide deck: the service's slide player
// in the canvas's slide view, the canvas over it. The window keeps the
// player on the page and animation step the classroom last agreed on
// (tempCurPage, tempCurStep) by polling it four times a second through the
// player's own script functions. Its buttons never move the player: they
// ask the room, and the room's answer sets the wanted page and step.
//
// Main thread.
class PPTVC : public PDFVC, public WebviewStepJSDelegate
{
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 250;
    // A player far off its step is driven there over several cycles.
    static constexpr int kMaxClicksPerCycle = 20;

    explicit PPTVC(QObject *parent = nullptr);
    ~PPTVC() override;

    QPointer<QTimer> pptTimer; // the player poll; none while stopped
    int tempCurPage = 0; // page the player must show
    int tempCurStep = 0; // step the player must show on that page
    int curJSPage = 0; // what the player last told the poll
    int curJSStep = 0;

    QPushButton *previousStepBtn();
    QPushButton *resetBtn();
    QPushButton *nextStepBtn();

    // The decks' proportion (height per unit of width): a deck window's
    // canvas area at its configured size. None when that size leaves no
    // canvas.
    static std::optional<double> deckAspect();

    // The deck's record under a control id, or none.
    static std::shared_ptr<PdfManageModel> record(const QString &cid);
    // The player's address for a deck file shown from a page.
    static QString playerAddress(const QString &base, int page, const QString &fileUrl);

    // The room's reload: the player page loads again, with the slide whole
    // in its place (a turn under way ends first), and the poll starts over.
    void reloadPlayer();
    void startPPTTimer();
    void invalidatePPTTimer();
    // One poll: runs while a page of the slide view has loaded, one cycle at
    // a time.
    void excutePPTAnimaiton();
    bool pollInFlight() const { return m_inFlight; }

    // Shows a page's canvas and loads the player page once per window.
    virtual void loadPPT(const std::shared_ptr<PdfManageModel> &model, qint32 page);
    // Asks the player for the page count.
    virtual void refreshNum();
    void setTotalPageText(const QString &text);

    // WebviewStepJSDelegate: the player moved.
    void handleStepMessage(const QVariantMap &body) override;

    void onPreviousStep();
    void onNextStep();
    void resetAction();
    void sendPPTControl(qint32 type);
    void sendPPTRefresh();
    void sendPPTPageStep(qint32 type);
    void sendPPTNextPage();
    void sendPPTPreviousPage();
    void sendPPTGoPage(int page);
    void sendPPTStep(qint32 type);

    void setWindowButtonsVisible(bool visible) override;
    void headBarReload() override;
    void teardown() override;

    // A whole number in the player's reply: numbers only, integral and in
    // range.
    static std::optional<int> integralValue(const QVariant &value);

protected:
    void viewDidLoad() override;
    void layoutParts() override;

private:
    QPushButton *makeStepButton(const QString &title, int width);
    bool cycleAlive(quint64 cycle) const { return m_inFlight && cycle == m_cycle; }
    void endCycle() { m_inFlight = false; }
    void pageReply(quint64 cycle, int wantedPage, int wantedStep, const QVariant &reply);
    void queryStep(quint64 cycle, int page, int wantedStep);
    void stepReply(quint64 cycle, int wantedStep, const QVariant &reply);
    void runScript(const QString &script, std::function<void(const QVariant &)> done);

    QPointer<QPushButton> m_previousStepBtn;
    QPointer<QPushButton> m_resetBtn;
    QPointer<QPushButton> m_nextStepBtn;
    bool m_inFlight = false;
    quint64 m_cycle = 0; // replies of an earlier poll run are dropped
};
