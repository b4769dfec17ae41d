#include "courseware/SubjectAttachVC.h"

#include "app/controls/CloseButton.h"

SubjectAttachVC::SubjectAttachVC(QObject *parent)
    : DocumentVC(parent)
{
}

void SubjectAttachVC::extendView(DocView *root)
{
    m_refresh = new CloseButton(root);
    m_refresh->setText(QStringLiteral("刷新"));
    QFont font = m_refresh->font();
    font.setPixelSize(13);
    m_refresh->setFont(font);
    m_refresh->enterColor = QColor(211, 211, 211, int(255 * 0.3));
    m_refresh->enterTitleColor = Qt::white;
    m_refresh->exitTitleColor = Qt::white;
    m_refresh->setCornerRadius(3);
    m_refresh->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #F85415; "
                                            "border-radius: 3px; color: white; }"));
    setTitleColor(m_refresh, Qt::white);
    m_refresh->setGeometry(5, 5, 40, 20);
    connect(m_refresh, &QPushButton::clicked, this, &SubjectAttachVC::refreshAction);
}

CloseButton *SubjectAttachVC::refreshBtn()
{
    view();
    return m_refresh;
}

void SubjectAttachVC::refreshAction()
{
    if (delegate)
        delegate->loadSubjectAttachments();
}
