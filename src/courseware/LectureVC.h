#pragma once

#include "courseware/LectureAnswerResultV.h"
#include "courseware/PDFVC.h"
#include "web/FileWebView.h"

#include <QJsonObject>
#include <QPointer>
#include <optional>

class CloseButton;
class QLabel;
class QMovie;
class PdfManageModel;

// The classroom's side of a lecture window: the attachments of the
// question on show.
class LectureDelegate
{
public:
    virtual ~LectureDelegate() = default;
    virtual void loadSubjectAttachments() = 0;
};

// A floating classroom window showing a lecture ("导学案"): the service's
// lecture page in a web view under the canvas, loaded once and switched to
// each page by a state object built from the room's last lecture control.
// A single question shows the answer bar; its marks and toggles go to the
// room as question messages and come back as a new state.
//
// Main thread.
class LectureVC : public PDFVC, public WKDelegate, public AnswerResultDelegate
{
    Q_OBJECT
public:
    explicit LectureVC(QObject *parent = nullptr);
    ~LectureVC() override;

    LectureDelegate *lectureDelegate = nullptr; // the classroom; cleared when it goes
    // The control on show, its page's scroll ratio as last told to the page.
    std::optional<ProtoMsg::CoursewareControl> currentData;
    double scrollFactor = 0;
    QJsonObject webDict;

    LectureAnswerResultV *answerResultV();
    QLabel *emotionV();
    CloseButton *attachBtn();
    FileWebView *wkView();
    WKDelegateController *delegateController();

    // A lecture page: the canvas of its id, the page switched to its state.
    void openPage(const ProtoMsg::CoursewareControl &control, qint32 page);
    void buildWebDict(const ProtoMsg::CoursewareControl &control);
    void sendWebToolSwitch();
    void reloadLecturePage();
    void handleScriptMessage(const QString &name, const QVariant &body);
    void scrollWebByProportion(double offset, double contentHeight, double visibleHeight);

    // AnswerResultDelegate.
    void toggleShowAnswer() override;
    void toggleShowAnalyses() override;
    void setSubjectResult(const QString &result) override;
    void sendSubjectControl(const ProtoMsg::SubjectData &subject);

    // The answer animation: type 3 cheers, 1 and 2 regret; 2 s.
    void showEmotion(qint32 type);
    void showResultEmotion(const QString &result);
    void attachBtnAction();

    // PDFHeadBarDelegate.
    void headBarReload() override;
    void teardown() override;

    // WKDelegate.
    void wkDidReceiveScriptMessage(const QString &name, const QVariant &body) override;
    void wkDidFinishNavigation(QWebEngineView *) override { }
    void wkDidFailNavigation(QWebEngineView *) override { }
    void wkDidFailProvisionalNavigation(QWebEngineView *) override { }

    // The lecture window registered under a control id, if any.
    static LectureVC *registered(const QString &cid);
    static std::shared_ptr<PdfManageModel> lectureRecord(const QString &cid);
    // What the animation shows now (empty while hidden).
    QString emotionImage() const { return m_emotionImage; }

protected:
    void viewDidLoad() override;
    void layoutParts() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupLecturePage();
    void layoutOverlays();
    void runScript(const QString &script);
    void hideEmotion();
    // The control's question changed here: the bar keeps it, the room hears.
    void questionChanged(bool animate, const QString &result);

    QPointer<LectureAnswerResultV> m_answerResultV;
    QPointer<QLabel> m_emotionV;
    QPointer<QMovie> m_movie;
    QPointer<CloseButton> m_attachBtn;
    QPointer<FileWebView> m_wkView;
    QPointer<WKDelegateController> m_delegateController;
    QString m_emotionImage;
    // Goes with this window's own part, before the frame view and its page:
    // a script answer the dying page gives back then is dropped.
    QObject m_pageAnswers;
};
