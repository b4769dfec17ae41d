// The pictures of a homework page: the rendered question, the student's
// answer with the rendered verdict under it, and the snapshot of a corrected
// page. Replies of a page no longer shown are dropped.
#include "homework/HomeworkVC.h"

#include "api/HttpHandler.h"
#include "app/helpers/WebImageLoader.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "core/ServiceEndpoints.h"
#include "core/StoredCredentials.h"
#include "homework/model/HomeworkMessages.h"
#include "homework/model/HomeworkPages.h"
#include "homework/model/HomeworkRender.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryFile>
#include <algorithm>

using namespace ProtoMsg;

namespace {

// What a picture of this aspect makes of the canvas: as tall as the view
// when it fits, else as tall as the picture at the canvas's width.
double fittedHeight(double aspect, double viewWidth, DrawingVC *canvas)
{
    const double p = viewWidth * aspect;
    const double c = canvas->height();
    const double h = p > c ? canvas->drawView()->width() * aspect : c;
    return std::min(h, HomeworkMessages::kMaxCanvasHeight);
}

std::optional<QUrl> usableAddress(const std::string &text)
{
    const QString s = QString::fromStdString(text);
    if (s.size() < 4)
        return std::nullopt;
    const QUrl url(s);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

void HomeworkVC::requestQuestionImage(const HomeworkQuestion &question)
{
    if (HomeworkPages::isChoiceQuestion(question.subjecttypeid()))
        leftImportImgBar()->hide();
    const QString pageId = drawVc()->drawCid;
    const QVariantMap body = HomeworkRender::questionBody(question, homeworktype, pageId);
    drawVc()->drawView()->cid = pageId;
    drawVc()->drawView()->updateBaseCid();
    requestRenderedPicture(body, &HomeworkVC::applyQuestionPicture);
}

void HomeworkVC::requestRenderedPicture(
    const QVariantMap &body, void (HomeworkVC::*apply)(const QImage &))
{
    const quint64 generation = m_pageGeneration;
    // Only the page's own picture is worth a word: the verdict under an
    // answer is an extra.
    const bool pagePicture = apply == &HomeworkVC::applyQuestionPicture;
    const auto failed = [this, generation, pagePicture] {
        if (generation == m_pageGeneration && pagePicture)
            pagePictureFailed();
    };
    HttpRequest::shared().postRenderImage(body,
        HttpRequest::guarded(this,
            [this, generation, apply, failed](const QVariant &reply) {
                if (generation != m_pageGeneration)
                    return;
                // Rendered pages are shown as the service draws them.
                const QImage picture = WebImageLoader::decode(
                    reply.toMap().value(QStringLiteral("data")).toByteArray(),
                    {kMaxPictureSide, kMaxPicturePixels, false});
                if (picture.isNull())
                    failed();
                else
                    (this->*apply)(picture);
            }),
        HttpRequest::guarded(this, [failed](const QVariant &) { failed(); }));
}

void HomeworkVC::pagePictureFailed()
{
    notice(QStringLiteral("本页图片加载失败，请点击重新加载"), 2);
    showRetry(true);
}

void HomeworkVC::retryPagePicture()
{
    showRetry(false);
    if (!questionOnShow() || !m_pageLoader)
        return;
    ++m_pageGeneration;
    const auto loader = m_pageLoader;
    loader();
}

bool HomeworkVC::pagePictureShown() const
{
    return questionOnShow() && m_drawVc && !m_picturePage.isEmpty()
        && m_picturePage == m_drawVc->drawCid;
}

void HomeworkVC::showPagePicture(const QImage &picture)
{
    DrawingVC *canvas = drawVc();
    const double aspect = double(picture.height()) / picture.width();
    canvas->setPageAspect(aspect);
    canvas->setContentHeight(fittedHeight(aspect, viewWidth(), canvas));
    canvas->imageView()->setPixmap(QPixmap::fromImage(picture));
}

void HomeworkVC::applyQuestionPicture(const QImage &picture)
{
    showPagePicture(picture);
    m_picturePage = drawVc()->drawCid;
    showRetry(false);
    if (m_statusImgV)
        m_statusImgV->clear();
    schedulePaintAllNotes();
    // Room under the page picture for the pictures imported on it.
    const quint64 generation = m_pageGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != m_pageGeneration)
                return;
            DrawingView *view = drawVc()->drawView();
            const double k = view->width() / 100.0;
            double s = 0;
            for (const auto &p : view->localImgArr)
                s += p->frame.height() * k;
            const double i = drawVc()->imageView()->height();
            const double b = drawVc()->scrollBaseV()->height();
            if (b < i + s)
                extendCanvas(i + s - b, false);
        },
        Qt::QueuedConnection);
}

void HomeworkVC::loadAnswerScreenshot(const HomeworkQuestion &question)
{
    std::optional<QUrl> address = usableAddress(question.correctscreenshot());
    if (!address)
        address = usableAddress(question.answerscreenshot());
    if (!address) {
        notice(QStringLiteral("该题没有作答"));
        requestQuestionImage(question);
        return;
    }
    const bool choice = HomeworkPages::isChoiceQuestion(question.subjecttypeid());
    correctingBar()->rightBtn()->setVisible(!choice);
    correctingBar()->wrongBtn()->setVisible(!choice);
    // The address comes from a student's client: only the web is asked.
    if (!ServiceEndpoints::isWebAddress(*address)) {
        answerScreenshotFailed();
        return;
    }
    const quint64 generation = m_pageGeneration;
    WebImageLoader::shared().load(*address, this, [this, generation](const WebImageResult &result) {
        if (generation != m_pageGeneration)
            return;
        const QImage &image = result.image;
        if (!result.ok() || image.width() > kMaxPictureSide || image.height() > kMaxPictureSide) {
            answerScreenshotFailed();
            return;
        }
        applyAnswerScreenshot(image);
    });
}

void HomeworkVC::answerScreenshotFailed()
{
    drawVc()->setContentHeight(drawVc()->height());
    schedulePaintAllNotes();
    pagePictureFailed();
}

void HomeworkVC::applyAnswerScreenshot(const QImage &picture)
{
    showPagePicture(picture);
    m_picturePage = drawVc()->drawCid;
    showRetry(false);
    if (m_pageQuestion) {
        correctingBar()->question = *m_pageQuestion;
        correctingBar()->refreshButtons();
    }
    requestResultImage();
    schedulePaintAllNotes();
}

void HomeworkVC::requestResultImage()
{
    if (!m_pageQuestion)
        return;
    const QVariantMap body = HomeworkRender::resultBody(*m_pageQuestion, drawVc()->drawCid);
    requestRenderedPicture(body, &HomeworkVC::applyResultPicture);
}

void HomeworkVC::applyResultPicture(const QImage &picture)
{
    DrawingVC *canvas = drawVc();
    QLabel *verdict = statusImgV();
    if (verdict->parentWidget() != canvas->scrollBaseV()) {
        verdict->setParent(canvas->scrollBaseV());
        verdict->show();
        canvas->drawView()->raise();
    }
    const double r = viewWidth() * picture.height() / picture.width();
    canvas->setContentHeight(std::min(canvas->height() + r, HomeworkMessages::kMaxCanvasHeight));
    verdict->setPixmap(QPixmap::fromImage(picture));
    layoutStatusImage();
}

void HomeworkVC::submitPageCorrection()
{
    // What the reply will be about, fixed now: a reply that finds another
    // page on screen is no correction of it.
    if (!currentData) {
        notice(QStringLiteral("当前没有可提交的题目"));
        return;
    }
    // The page's correction is its own picture with its marks: not the
    // last page's picture still showing, nor a page whose marks are still
    // being drawn again.
    if (!pagePictureShown()) {
        notice(QStringLiteral("本页图片尚未加载，请稍后提交"), 2);
        return;
    }
    if (DelayedCall::pendingCount(this, QStringLiteral("paintAllNotes")) > 0
        || drawVc()->drawView()->isPreparingTiles()) {
        notice(QStringLiteral("本页批改轨迹尚未加载完成，请稍后提交"), 2);
        return;
    }
    const HomeworkQuestion question = *currentData;
    const QString pageCid = drawVc()->drawCid;
    QWidget *content = drawVc()->scrollBaseV();
    const QPixmap snapshot = content->grab(QRect(QPoint(0, 0), content->size()));
    if (snapshot.isNull()) {
        notice(QStringLiteral("存图片失败"));
        return;
    }
    // A file of its own for every submission, gone once the upload ended.
    auto *file = new QTemporaryFile(
        QDir::tempPath() + QStringLiteral("/taliro-homework-XXXXXX.png"), this);
    if (!file->open() || !snapshot.save(file, "PNG") || !file->flush()) {
        consoleLog(QStringLiteral("存图片失败") + file->errorString());
        notice(QStringLiteral("存图片失败"));
        delete file;
        return;
    }
    file->close();
    const QString path = file->fileName();
    const QVariantMap params {
        {QStringLiteral("userId"), StoredCredentials::userId().value_or(QString())}};
    QPointer<HomeworkVC> self(this);
    QPointer<QTemporaryFile> kept(file);
    // Told in turn, each in place of the one before, and named by its page
    // once another page shows.
    const QString topic = QStringLiteral("homework-submit:%1").arg(quintptr(file));
    const QString page = pageName();
    const auto tell = [self, pageCid, page, topic](
                          const QString &text) { self->pageOutcome(text, pageCid, page, topic); };
    // Said at once: in a pause the answer may be long in coming.
    noticeInstead(QStringLiteral("正在提交本页批改轨迹..."), 4, topic);
    HttpRequest::shared().uploadImage(
        path, params,
        [self, kept, question, pageCid, tell](const QString &address) {
            delete kept.data();
            if (!self)
                return;
            if (self->drawVc()->drawCid != pageCid) {
                tell(QStringLiteral("页面已切换，本页批改轨迹未提交"));
                return;
            }
            // Success only when the room took the page, as for the comments.
            // The verdict is kept in the question last received.
            const auto &last = self->currentHomeworkMsg;
            const auto upload
                = HomeworkMessages::writingUpload(self->controlSender(), question, address,
                    self->viewWidth(), last && last->has_question() ? &last->question() : nullptr);
            if (upload && self->sentToRoom(*upload))
                tell(QStringLiteral("本页批改轨迹提交成功"));
            else
                tell(QStringLiteral("网络不正常，请检查您的网络"));
        },
        [self, kept, tell](const QVariant &) {
            delete kept.data();
            if (self)
                tell(QStringLiteral("图片上传失败"));
        });
}
