#pragma once

#include "courseware/DocumentVC.h"

class CloseButton;

// The attachments of the question on the board: the document picker titled
// "题目附件", with "刷新" asking the classroom for the list again.
//
// Main thread.
class SubjectAttachVC : public DocumentVC
{
    Q_OBJECT
public:
    explicit SubjectAttachVC(QObject *parent = nullptr);

    CloseButton *refreshBtn();
    void refreshAction() override;

protected:
    QString title() const override { return QStringLiteral("题目附件"); }
    int buttonOffset() const override { return 72; }
    void extendView(DocView *root) override;

private:
    CloseButton *m_refresh = nullptr;
};
