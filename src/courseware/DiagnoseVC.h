#pragma once

#include "courseware/DocumentVC.h"
#include "courseware/model/DiagnoseRows.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <functional>

class CloseButton;
class DiagnoseTableAdapter;

// The classroom's side of the diagnostic-lesson window.
class DiagnoseDelegate
{
public:
    virtual ~DiagnoseDelegate() = default;
    virtual void openDiagnoseReport(const DocuModelPtr &document) = 0;
    virtual void refreshDiagnoseLessons() = 0;
};

// A course row: its expand button and name.
class DiagnoseCellView : public QWidget
{
    Q_OBJECT
public:
    explicit DiagnoseCellView(QWidget *parent = nullptr);
    DiagnoseDataModelPtr tempModel;
    QPointer<DiagnoseTableAdapter> delegate;
    QPushButton *leftBtn() const { return m_leftBtn; }
    QLabel *titleL() const { return m_titleL; }
    // The name of the button's picture: "minPage" expanded, "maxPage" not.
    QString leftImage() const { return m_image; }
    virtual void updateContent();
    virtual void openLeftAction();

protected:
    DiagnoseCellView(int indent, QWidget *parent);
    void setImage(bool opened);
    QPushButton *m_leftBtn;
    QLabel *m_titleL;
    QString m_image;
};

// A chapter row, indented under its course.
class DiagChapterCellView : public DiagnoseCellView
{
    Q_OBJECT
public:
    explicit DiagChapterCellView(QWidget *parent = nullptr);
    void updateContent() override;
    void openLeftAction() override;
};

// A chapter's "答题" or "报告" row.
class DiagAnswerCellView : public QWidget
{
    Q_OBJECT
public:
    explicit DiagAnswerCellView(QWidget *parent = nullptr);
    DiagnoseDataModelPtr tempModel;
    QPointer<DiagnoseTableAdapter> delegate;
    CloseButton *answerButton() const { return m_answerButton; }
    void setTempModel(const DiagnoseDataModelPtr &row);
    void diagAnswerAction();

private:
    CloseButton *m_answerButton;
};

// The tree of diagnostic lessons: courses expand into chapters and one
// chapter at a time into its two leaves. Every press rebuilds the rows.
//
// Main thread.
class DiagnoseTableAdapter : public QObject
{
    Q_OBJECT
public:
    explicit DiagnoseTableAdapter(QTableWidget *tableView);

    std::function<void(const DiagnoseDataModelPtr &)> diagClosure;
    QList<DiagnoseModelPtr> tempItems;
    QList<DiagnoseDataModelPtr> dataItems;
    QTableWidget *tableView() const { return m_table; }

    // The courses shown collapsed; their opened flags are kept.
    void setModels(const QList<DiagnoseModelPtr> &models);
    void diagnoseLeftBtnAction(const DiagnoseDataModelPtr &row);
    void chapterLeftBtnAction(const DiagnoseDataModelPtr &row);
    void diagAnswerBtnAction(const DiagnoseDataModelPtr &row);
    QWidget *cellAt(int row) const;

private:
    void reloadData();
    QTableWidget *m_table;
};

// The small floating window "诊断课": the student's diagnostic lessons as a
// tree; a leaf opens the chapter's answers or report as a page document.
//
// Main thread.
class DiagnoseVC : public QObject
{
    Q_OBJECT
public:
    explicit DiagnoseVC(QObject *parent = nullptr);
    ~DiagnoseVC() override;

    QList<DiagnoseModelPtr> dataArr;
    DiagnoseDelegate *delegate = nullptr;

    DocView *view();
    DiagnoseTableAdapter *adapter();
    CloseButton *refreshBtn();
    QPushButton *closeButton();
    QLabel *titleLabel();

    void closeWindow();
    void refreshAction();
    // A leaf row chosen: its pages handed to the delegate.
    void openRow(const DiagnoseDataModelPtr &row);

private:
    void viewDidLoad();
    QPointer<DocView> m_view;
    DiagnoseTableAdapter *m_adapter = nullptr;
    CloseButton *m_refresh = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_title = nullptr;
};
