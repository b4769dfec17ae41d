#pragma once

#include "courseware/model/DocuModel.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <functional>

// The classroom's side of the pickers.
class DocumentDelegate
{
public:
    virtual ~DocumentDelegate() = default;
    // False when nothing was opened.
    virtual bool openCourseware(const DocuModelPtr &document) = 0;
    virtual void refreshDocumentList() { }
    virtual void loadSubjectAttachments() { }
};

// The root of the classroom's pop-up pickers: presses on its background stop
// here and never reach the whiteboard underneath; the cursor is the arrow.
class DocView : public QWidget
{
    Q_OBJECT
public:
    explicit DocView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The single-choice table of documents: one row per item with its check
// mark, name and, for slide decks, the conversion's state.
class DocumentTableAdapter : public QObject
{
    Q_OBJECT
public:
    explicit DocumentTableAdapter(QTableWidget *tableView);

    QList<DocuModelPtr> items;
    DocuModelPtr seletItem;
    std::function<void(const DocuModelPtr &)> myClosure;
    QTableWidget *tableView() const { return m_table; }

    void reloadData();
    // The teacher chose row r: the check mark moves there and myClosure hears.
    void chooseRow(int row);
    // The state a row shows for a slide deck ("" for other files).
    static QString stateText(const DocuModel &item);

private:
    QTableWidget *m_table;
};

// The picker of the lesson's documents: "打开" opens the chosen one through
// the classroom, "取消" and the close button hide the picker.
//
// Main thread.
class DocumentVC : public QObject
{
    Q_OBJECT
public:
    explicit DocumentVC(QObject *parent = nullptr);
    ~DocumentVC() override;

    DocumentDelegate *delegate = nullptr;
    QList<DocuModelPtr> dataArr;
    DocuModelPtr chooseModel;

    DocView *view();
    DocumentTableAdapter *adapter();
    QPushButton *openBtn();
    QPushButton *cancelBtn();
    QPushButton *closeButton();
    QLabel *titleLabel();

    // Every item unchecked, the first chosen; an empty list chooses nothing.
    void resetSelection();
    // The table shows dataArr with the first row selected.
    void reloadTable();
    void closeWindow();
    void openAction();
    virtual void refreshAction();

protected:
    // The title for the picker's kind.
    virtual QString title() const { return QStringLiteral("打开文件"); }
    // How far "取消" and "打开" sit left and right of the centre.
    virtual int buttonOffset() const { return 70; }
    // A kind's own controls, added after the common ones.
    virtual void extendView(DocView *) { }

private:
    void viewDidLoad();
    QPointer<DocView> m_view;
    DocumentTableAdapter *m_adapter = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_title = nullptr;
};
