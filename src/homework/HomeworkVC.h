#pragma once

#include "classroom/HomeWorkControlDelegate.h"
#include "courseware/PDFHeadBar.h"
#include "homework/CommentBottomBar.h"
#include "homework/FinalAnswersSheet.h"
#include "homework/HomeworkImageButton.h"
#include "homework/HomeworkLeftCorrectingBar.h"
#include "homework/HomeworkTurnPageBar.h"
#include "homework/model/HomeworkMessages.h"
#include "panels/PDFBaseView.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

class DrawingVC;
class LocalImgView;
class QLabel;
class QPushButton;

// Where the window's messages go: the classroom socket unless a test puts
// something else in its place.
struct HomeworkTransport
{
    // True when a logged-in connection took the message.
    std::function<bool(const ProtoMsg::HomeworkControl &)> sendHomework;
    std::function<void(const ProtoMsg::CanvasImage &)> sendImage;
    // Whether a logged-in connection is there to take a message.
    std::function<bool()> connected;
};

// The floating classroom window in which the teacher follows one student's
// homework page by page and corrects it. What it shows follows the homework
// controls the room relays; what the teacher does on its bars goes out as
// homework controls, so it shows once the room sends it back. Each question
// page is a canvas (its own canvas id) over the question's picture or the
// student's answer.
//
// Main thread.
class HomeworkVC : public QObject,
                   public HomeworkWindowHandle,
                   public PDFHeadBarDelegate,
                   public PDFBaseViewMoveDelegate,
                   public HomeworkCorrectingBarDelegate,
                   public CommentBottomBarDelegate,
                   public HomeworkTurnPageBarDelegate,
                   public HomeworkImportImgBottomBarDelegate,
                   public FinalAnswerSheetDelegate
{
    Q_OBJECT
public:
    explicit HomeworkVC(QObject *parent = nullptr);
    ~HomeworkVC() override;

    std::function<void()> finalSubmitCallBack;
    std::optional<ProtoMsg::HomeworkQuestion> currentData;
    std::optional<ProtoMsg::HomeworkControl> currentHomeworkMsg;
    ProtoMsg::HomeworkType homeworktype = ProtoMsg::HOMEWORK_TYPE_TEST_BEFORE_CLASS;
    ProtoMsg::HomeworkStatus homeworkStatus = ProtoMsg::HOMEWORK_STATUS_DOING;
    qint64 currentPage = -1;
    qint64 totalPage = 0;
    QRectF originRect;
    QRectF fatherRect;
    QSizeF canvasSize;
    QString cid = QStringLiteral("0");

    // The classroom; calls are skipped once it is gone.
    void setDelegate(HomeWorkControlDelegate *delegate, QObject *owner);
    HomeWorkControlDelegate *delegate() const;

    static HomeworkTransport &transport();
    static void resetTransport();

    // The window view, made with its parts on first use.
    ClassFileBaseView *view();
    DrawingVC *drawVc();
    PDFHeadBar *headBar();
    HomeworkLeftCorrectingBar *correctingBar();
    CommentBottomBar *commentBottomBar();
    FinalCorrectView *finalCorrectView();
    HomeworkBottomBaseV *bottomBase();
    HomeworkTurnPageBar *bottomBar();
    HomeworkImportImgBottomBar *leftImportImgBar();
    FinalAnswersSheet *finalSheetV();
    // The verdict picture under an answer; made on first use.
    QLabel *statusImgV();
    static HomeworkVC *controllerOf(const QWidget *view);

    // HomeworkWindowHandle.
    QString homeworkCid() const override { return cid; }
    QWidget *homeworkView() override { return view(); }

    // A received control (the classroom hands every one of the key).
    void handleHomeworkControl(const ProtoMsg::HomeworkControl &msg);
    void reloadPage();
    void showBarsForStatus(ProtoMsg::HomeworkStatus status);
    // Puts the page's canvas up and runs the loader of its picture.
    void showQuestionPage(qint64 page, const ProtoMsg::HomeworkQuestion &question,
        const std::function<void()> &loader);
    // Repaints the page's stored notes 0.5 s after the last request.
    void schedulePaintAllNotes();
    void paintAllNotes();
    void commitOpenTextField();

    // Pictures of a page (HomeworkVC_Pictures.cpp).
    void requestQuestionImage(const ProtoMsg::HomeworkQuestion &question);
    void applyQuestionPicture(const QImage &picture);
    void loadAnswerScreenshot(const ProtoMsg::HomeworkQuestion &question);
    void answerScreenshotFailed();
    void applyAnswerScreenshot(const QImage &picture);
    void requestResultImage();
    void applyResultPicture(const QImage &picture);
    // Snapshot of the canvas's content, uploaded; type 19 once it is stored.
    // Refused with a word until the page's own picture is on the canvas.
    void submitPageCorrection();
    // The page's picture could not be had: said, and the retry offered.
    void pagePictureFailed();
    // Runs the page's picture loader again (the retry button).
    void retryPagePicture();
    // The canvas shows the picture of the page on screen (not another's).
    bool pagePictureShown() const;
    QPushButton *retryButton() const { return m_retryBtn; }
    // Pictures larger than these are not shown.
    static constexpr int kMaxPictureSide = 8192;
    static constexpr qint64 kMaxPicturePixels = 32ll * 1024 * 1024;

    // Placement (HomeworkVC_Placement.cpp).
    bool scaleTemp() const { return m_scaleTemp; }
    void setScaleTemp(bool scaled);
    // The documents area changed: as setScaleTemp with the current state,
    // but the window keeps its place among the others.
    void refitWindow();
    void moveWindow(double x, double y, double w, double h);
    void clampFrame(const QRectF &frame);
    void windowDidMove(double x, double y, const QRectF &frame);
    void extendCanvas(double extra, bool scroll);
    void raiseWindow();
    void importPicture(const std::shared_ptr<LocalImgView> &picture);
    void uploadImportedPicture(const std::shared_ptr<LocalImgView> &picture);
    void placeImportedPicture(const std::shared_ptr<LocalImgView> &picture);

    // Leaving the classroom: page and canvas emptied, the view removed.
    void teardown();

    // PDFHeadBarDelegate.
    void headBarScale(bool isScale) override;
    void headBarClose() override;
    void headBarReload() override { }
    // PDFBaseViewMoveDelegate.
    void baseViewMoved(double x, double y, const QRectF &frame) override;
    void baseViewMouseDown() override { }
    bool baseViewRefused() override { return refusedWhileAway(); }
    // HomeworkCorrectingBarDelegate.
    void judgeQuestion(const QString &result) override;
    void rightAnswerToggled(bool show) override;
    void analysesToggled(bool show) override;
    // CommentBottomBarDelegate.
    void submitCorrectResult() override;
    void saveComment() override;
    // HomeworkTurnPageBarDelegate.
    void previousPage() override;
    void nextPage() override;
    void turnToPage(qint64 page) override;
    void submitCurrentPage() override;
    // HomeworkImportImgBottomBarDelegate.
    void importLocalImage() override;
    void importScreenshot() override;
    void addSpaceForAnswer() override;
    // FinalAnswerSheetDelegate.
    void submitAllHomework() override;
    void returnToHomework() override;

private:
    void layoutParts();
    void layoutStatusImage();
    // A page (a question, a summary, the final comment) is on show.
    void pageCameUp();
    void notice(const QString &text, int seconds = 1);
    // What an action came to, over any other kind of notice; one told while
    // another action's shows waits its turn (topic: later news of the same
    // action takes its place; about: the page it was for, when another shows).
    void noticeInstead(
        const QString &text, int seconds = 1, const QString &topic = {}, const QString &about = {});
    // The outcome of an action on a page (pageCid, shown to the teacher as
    // page): named by its page ("【第2页】…") once another is on show.
    void pageOutcome(const QString &text, const QString &pageCid, const QString &page,
        const QString &topic = {});
    QString pageName() const;
    bool send(const ProtoMsg::HomeworkControl &msg);
    bool send(const std::optional<ProtoMsg::HomeworkControl> &msg);
    // Sends a comment control while the room is connected; notices either way.
    void sendComment(const ProtoMsg::HomeworkControl &msg, const QString &success);
    // A page press while the room is away: told and dropped.
    bool refusedWhileAway();
    // Sent only over a connected socket that took the message.
    bool sentToRoom(const ProtoMsg::HomeworkControl &msg);
    HomeworkMessages::Sender controlSender() const { return {cid, homeworktype, homeworkStatus}; }
    // The question last received for the page on screen, where the
    // teacher's verdict and toggles are kept; none before one came. A
    // control about another page never takes its place.
    ProtoMsg::HomeworkQuestion *receivedQuestion()
    {
        return m_pageQuestion ? &*m_pageQuestion : nullptr;
    }
    // The question page on show; null over a summary or final-check page.
    const ProtoMsg::HomeworkQuestion *questionOnShow() const
    {
        return m_questionOnShow && currentData ? &*currentData : nullptr;
    }
    // The question page a control is about: its number, or without one the
    // question on show when the control carries that question.
    std::optional<qint32> pageOfControl(const ProtoMsg::HomeworkControl &msg) const;
    // The control is about the question page on show.
    bool aboutPageOnShow(const ProtoMsg::HomeworkControl &msg) const;
    // A summary or final-check page is on show.
    void coverPageCameUp();
    void showRetry(bool shown);
    void keepInLastMessage();
    double viewWidth() const;
    // Asks the render service for a picture of the page on screen; `apply`
    // takes it unless another page came up meanwhile.
    void requestRenderedPicture(const QVariantMap &body, void (HomeworkVC::*apply)(const QImage &));
    // The page's picture on the canvas, the canvas as tall as it makes it.
    void showPagePicture(const QImage &picture);

    QPointer<ClassFileBaseView> m_view;
    QPointer<DrawingVC> m_drawVc;
    QPointer<PDFHeadBar> m_headBar;
    QPointer<HomeworkLeftCorrectingBar> m_correctingBar;
    QPointer<CommentBottomBar> m_commentBottomBar;
    QPointer<FinalCorrectView> m_finalCorrectView;
    QPointer<HomeworkBottomBaseV> m_bottomBase;
    QPointer<HomeworkTurnPageBar> m_bottomBar;
    QPointer<HomeworkImportImgBottomBar> m_leftImportImgBar;
    QPointer<FinalAnswersSheet> m_finalSheetV;
    QPointer<QLabel> m_statusImgV;
    QPointer<QLabel> m_nothingV;
    bool m_pageShown = false;
    HomeWorkControlDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
    bool m_scaleTemp = false;
    // Bumped whenever a page is put up: picture replies of an older page
    // are dropped.
    quint64 m_pageGeneration = 0;
    QHash<QString, QString> m_pageNames; // the teacher's name of each page shown, by its id
    std::optional<ProtoMsg::HomeworkQuestion> m_pageQuestion;
    bool m_questionOnShow = false;
    // The page id whose picture the canvas shows; empty: none.
    QString m_picturePage;
    std::function<void()> m_pageLoader;
    QPointer<QPushButton> m_retryBtn;
};
