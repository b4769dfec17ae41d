/*
 * Adds a refresh button to the picker's view and hands its click to the delegate, if one is set.
 */
#include "courseware/SubjectAttachVC.h"

#include "app/controls/CloseButton.h"
#include "courseware/RefreshButton.h"

SubjectAttachVC::SubjectAttachVC(QObject *parent)
    : DocumentVC(parent)
{
}

void SubjectAttachVC::extendView(DocView *root)
{
    m_refresh = makeRefreshButton(root);
    m_refresh->setGeometry(5, 5, 40, 20);
    connect(m_refresh, &QPushButton::clicked, this, &SubjectAttachVC::refreshAction);
}

CloseButton *SubjectAttachVC::refreshBtn()
{
    // Called so that the view, and with it m_refresh, exists before the pointer is returned.
    view();
    return m_refresh;
}

void SubjectAttachVC::refreshAction()
{
    if (delegate)
        delegate->loadSubjectAttachments();
}
