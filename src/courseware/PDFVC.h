#pragma once

#include "courseware/PDFBottomBar.h"
#include "courseware/PDFHeadBar.h"
#include "panels/PDFBaseView.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <memory>
#include <optional>

class DrawingVC;
class QLabel;
class DocumentPageSource;
class PageTurnTransition;
class PdfManageModel;
class PDFVC;

// The classroom's side of a page document window: every action of the
// teacher becomes a room message there.
class PDFControlDelegate
{
public:
    virtual ~PDFControlDelegate() = default;
    virtual void togglePDFWindowSize(bool isScale, PDFVC *vc) = 0;
    virtual void closePDFWindow(const QString &className, PDFVC *vc) = 0;
    virtual void movePDFWindow(PDFVC *vc, double x, double y) = 0;
    virtual void raisePDFWindow(PDFVC *vc) = 0;
};

// A floating classroom window showing one page of a document (a PDF, or a
// diagnostic report's pictures) under a canvas, with a title bar above and a
// page bar below. Made once per control id; closing only takes its view off
// the screen. The page shown is the one at the address the room relayed; a
// page that cannot be shown (no address, a download or render that failed)
// says so on the window.
//
// Main thread.
class PDFVC : public QObject, public PDFHeadBarDelegate, public PDFBaseViewMoveDelegate
{
    Q_OBJECT
public:
    explicit PDFVC(QObject *parent = nullptr);
    ~PDFVC() override;

    std::weak_ptr<PdfManageModel> currentPDFData;
    QString cid = QStringLiteral("0");
    PDFControlDelegate *delegate = nullptr; // the classroom; cleared when it goes
    QRectF originRect;
    QRectF fatherRect;
    QSizeF canvasSize;
    int currentPage = -1;

    // The frame view, made with the window's parts on first use.
    ClassFileBaseView *view();
    DrawingVC *drawVc();
    PDFBottomBar *bottomBar();
    PDFHeadBar *headBar();
    // The page turn over the content, made on first use.
    PageTurnTransition *pageTurn();
    static PDFVC *controllerOf(const QWidget *view);

    bool scaleTemp() const { return m_scaleTemp; }
    // Maximise (true) or restore (false).
    void setScaleTemp(bool scaled);
    // The documents area changed: a maximised window takes the new one. The
    // window keeps its place among the others and, where its frame is the
    // same, its content as it is.
    void refitWindow();

    virtual void setWindowButtonsVisible(bool visible);
    void openPage(const std::shared_ptr<PdfManageModel> &model, qint32 page);
    void loadPageImage(const QString &url);
    void paintAllNotes();
    // A received placement, in percent of the full area's width.
    void applyRemoteFrame(double x, double y, double w, double h);
    void setClampedFrame(double x, double y, double w, double h);
    void relayoutContent();

    // PDFHeadBarDelegate.
    void headBarScale(bool isScale) override;
    void headBarClose() override;
    void headBarReload() override;
    // PDFBaseViewMoveDelegate.
    void baseViewMoved(double x, double y, const QRectF &frame) override;
    void baseViewMouseDown() override;
    bool baseViewRefused() override;

    // Leaving the classroom: the canvas and page emptied, the view removed.
    virtual void teardown();

    // What the window shows: the address encoded for loading, the page image
    // (empty until it is there), and the text shown in its place when the
    // page cannot be shown (empty otherwise).
    QUrl pageUrl() const { return m_pageUrl; }
    QImage shownPage() const;
    QString failureText() const;
    DocumentPageSource &pageSource() { return *m_source; }
    // Encodes an address holding Han characters for loading.
    static QString encodedAddress(const QString &text);
    // In front of the other windows, beneath the teacher's open panels.
    void raise();

signals:
    // The page image was put on the canvas (or failed to load: false).
    void pageShown(bool ok);

protected:
    // After the frame view and its parts are made.
    virtual void viewDidLoad() { }
    // Whenever the frame changes size.
    virtual void layoutParts();
    // Shows the canvas of the record's page; the window keeps its place
    // among the others.
    void showCanvas(const std::shared_ptr<PdfManageModel> &model, qint32 page);
    // The canvas cleared now, its notes painted again 0.25 s later.
    void scheduleNotes();
    // The window shows the page the room sent: a page turn waiting for it
    // moves it in.
    void pageArrived();

private:
    void showPageFit(const QSizeF &pageSize);
    // The PDF page shown, rendered at the width it is shown at; nothing when
    // that width was asked for already.
    void renderPdfPage();
    // Written to the console and said on the window, over the canvas.
    void pageFailed(const QString &error);
    void showFailure(bool failed);
    void placeFailure();
    std::unique_ptr<DocumentPageSource> m_source;
    QPointer<ClassFileBaseView> m_view;
    QPointer<DrawingVC> m_drawVc;
    QPointer<PDFBottomBar> m_bottomBar;
    QPointer<PDFHeadBar> m_headBar;
    QPointer<QLabel> m_failureLabel;
    QPointer<PageTurnTransition> m_pageTurn;
    bool m_scaleTemp = false;
    QUrl m_pageUrl;
    int m_pageIndex = 0;
    quint64 m_generation = 0;
    std::optional<int> m_pdfPage; // of the document at m_pageUrl, once open
    int m_renderWidth = 0; // in pixels, as last asked
    bool m_announcePage = false; // pageShown is still owed for this page
};
