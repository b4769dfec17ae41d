/*
 * Builds the tab pages: white views with a lazily created title, window buttons placed by hand,
 * and placeholder pages showing a line of text. The accessors create each part on first use and
 * call placeParts(), which also runs on each resize, so parts keep their distance from the edges
 * whenever they are made. The buttons act on the program and not on the page: closing ends it
 * unless a classroom is open, and minimising applies to the registered main windows.
 */
#include "app/shell/BaseSubTabVC.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/AppShell.h"
#include "app/shell/WindowRegistry.h"
#include "core/Log.h"

#include <QResizeEvent>

// The accessors create both buttons here, and they are hidden at once; a page that wants them
// calls the same accessors and shows them.
BaseSubTabVC::BaseSubTabVC(QWidget *parent)
    : BaseVC(parent)
{
    resize(mainContentWidth, mainContentHeight);
    closeButton()->hide();
    minButton()->hide();
}

CloseButton *BaseSubTabVC::closeButton()
{
    if (!m_closeButton) {
        m_closeButton = new CloseButton(this);
        m_closeButton->setImage(QIcon(QStringLiteral(":/images/closeBtn.png")));
        m_closeButton->setToolTip(QStringLiteral("关闭"));
        connect(m_closeButton, &QPushButton::clicked, this, &BaseSubTabVC::closeWindow);
        // Creating a part causes no resize event, so it has to be placed now.
        placeParts();
    }
    return m_closeButton;
}

CloseButton *BaseSubTabVC::minButton()
{
    if (!m_minButton) {
        m_minButton = new CloseButton(this);
        m_minButton->setImage(QIcon(QStringLiteral(":/images/minBtn.png")));
        m_minButton->setToolTip(QStringLiteral("最小化"));
        connect(m_minButton, &QPushButton::clicked, this, &BaseSubTabVC::minAction);
        placeParts();
    }
    return m_minButton;
}

TextLabel *BaseSubTabVC::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = new TextLabel(this);
        m_titleLabel->setTextColor(Qt::gray);
        m_titleLabel->setAlignment(Qt::AlignCenter);
        QFont font = m_titleLabel->font();
        font.setPixelSize(14);
        m_titleLabel->setFont(font);
        // A child added to a page that is already visible stays hidden until it is shown
        // explicitly.
        m_titleLabel->show();
        placeParts();
    }
    return m_titleLabel;
}

// At the standard width of 1022 the close button starts at x 992, the minimise button at 962 and
// the title at 100. The null checks are needed because this already runs when the first part is
// created and the others do not exist yet.
void BaseSubTabVC::placeParts()
{
    // Buttons 10 points from the right and top edges, 30 apart; the title
    // 822 wide, centred, 5 points below the top.
    if (m_closeButton)
        m_closeButton->setGeometry(width() - 30, 10, 20, 20);
    if (m_minButton)
        m_minButton->setGeometry(width() - 60, 10, 20, 20);
    if (m_titleLabel)
        m_titleLabel->setGeometry((width() - 822) / 2, 5, 822, 20);
}

void BaseSubTabVC::resizeEvent(QResizeEvent *event)
{
    BaseVC::resizeEvent(event);
    placeParts();
}

// While a classroom is open only a hint appears on this page and the program keeps running.
void BaseSubTabVC::closeWindow()
{
    if (WindowRegistry::shared().isClassroomOpen()) {
        DJTipHUD::showStatus(QStringLiteral("请先退出课堂"), this, 2);
        return;
    }
    AppShell::terminate();
}

void BaseSubTabVC::minAction()
{
    // The page is a child widget, so the windows registered as Main are minimised in its place.
    for (QWidget *window : WindowRegistry::shared().windows(WindowKind::Main)) {
        window->showMinimized();
        consoleLog(QStringLiteral("课表被最小化了"));
    }
}

// The base constructor has already set a white background, so this later palette overrides it for
// this page.
PersonVC::PersonVC(QWidget *parent)
    : BaseSubTabVC(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::green);
    setPalette(pal);
}

PlaceholderPageVC::PlaceholderPageVC(const QString &description, QWidget *parent)
    : BaseSubTabVC(parent)
    , m_description(new TextLabel(this))
{
    m_description->setText(description);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setTextColor(QColor(0x99, 0x99, 0x99));
    QFont font = m_description->font();
    font.setPixelSize(16);
    m_description->setFont(font);
    // Gives the label its geometry before any resize event reaches the page.
    placeDescription();
}

// At width 1022 the label starts at x 110 and is 872 wide, ending at 982. That leaves 40 points on
// either side of the area right of the bar, so the text's centre at 546 is also that area's
// centre.
void PlaceholderPageVC::placeDescription()
{
    // Right of the left bar, which lies over the page's left 70 points; the
    // text stays centred in what a larger window shows.
    m_description->setGeometry(70 + 40, 0, width() - 70 - 80, height());
}

void PlaceholderPageVC::resizeEvent(QResizeEvent *event)
{
    BaseSubTabVC::resizeEvent(event);
    placeDescription();
}

QString PlaceholderPageVC::description() const
{
    return m_description->text();
}

// An unknown identifier becomes its own description, so the page is never null or blank for a
// non-empty identifier. The page is created without a parent, so the caller must take ownership,
// and its object name keeps the identifier.
PlaceholderPageVC *PlaceholderPageVC::forIdentifier(const QString &identifier)
{
    static const QHash<QString, QString> descriptions = {
        {QStringLiteral("schedule"), QStringLiteral("课表：课程月历和每天的课程，由此进入课堂")},
        {QStringLiteral("studyHubVC"), QStringLiteral("Lumora：自习课程，由此进入自习室")},
        {QStringLiteral("messages"), QStringLiteral("消息：与学生、家长和同事的会话")},
        {QStringLiteral("student"), QStringLiteral("通讯录：学生、教师组织架构和班级群")},
        {QStringLiteral("cloudDisk"), QStringLiteral("云盘：教学资料")},
        {QStringLiteral("barMine"), QStringLiteral("我的：个人信息、设置和设备检测")},
        {QStringLiteral("tabMonitor"), QStringLiteral("监课：正在进行的课程")},
        {QStringLiteral("ic_shouye_linshikeshi"), QStringLiteral("临时课室：创建和进入临时课室")},
    };
    auto *page = new PlaceholderPageVC(descriptions.value(identifier, identifier));
    page->setObjectName(identifier);
    return page;
}
