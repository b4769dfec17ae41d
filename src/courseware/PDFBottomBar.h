#pragma once

#include "courseware/PageTurnTransition.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class PDFVC;
namespace PageBarParts {
class TypedEdits;
}

// The owner of a page bar: the classroom, which asks the room for the page.
class BottomBarDelegate
{
public:
    virtual ~BottomBarDelegate() = default;
    virtual void previousPage(PDFVC *vc) = 0;
    virtual void nextPage(PDFVC *vc) = 0;
    virtual void coursewarePageChanged(int turnPage, PDFVC *vc) = 0;
};

// The light strip at the bottom of a page document window: previous, the
// page number (editable, one-based), "/" and the total, next. It turns the
// teacher's choice into a request; the page itself changes when the room's
// page message comes back and the owner calls setCurrentPage.
//
// Main thread.
class PDFBottomBar : public QWidget
{
    Q_OBJECT
public:
    explicit PDFBottomBar(QWidget *parent = nullptr);

    int turnPage = 0; // zero-based
    int allPageNum = 0;
    BottomBarDelegate *bottomBarDelegate = nullptr;

    QPushButton *previousPageB() const { return m_previous; }
    QPushButton *nextPageB() const { return m_next; }
    QLabel *pageAllLabel() const { return m_all; }
    QLineEdit *pageCurrentLabel() const { return m_current; }

    // Counts and pages that are not finite or beyond the integer range are
    // ignored.
    void setTotalPages(float total);
    void setCurrentPage(float page);

    void previousPageAction();
    void nextPageAction();
    // The page field: every edit clamps, the end of editing reports.
    void controlTextDidChange(const QString &text);
    void controlTextDidEndEditing();

    // The window whose view holds the bar.
    PDFVC *documentWindow() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void layoutBar();
    // The turn over the window's content; the page itself follows the room.
    void turnTransition(PageTurnTransition::Turn turn);
    // A turn pressed while the room is away goes nowhere: told, not kept.
    bool refusedWhileAway();
    int m_shownPage = 0;
    QPushButton *m_previous;
    QPushButton *m_next;
    QLabel *m_all;
    QLineEdit *m_current;
    PageBarParts::TypedEdits *m_edits;
};
