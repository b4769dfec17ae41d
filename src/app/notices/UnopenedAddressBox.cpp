/*
 * Tells the user that a link could not be opened and offers to copy its address. showFor opens the
 * box without blocking, and the box deletes itself once closed, so a caller must not keep the
 * returned pointer beyond that.
 */
#include "app/notices/UnopenedAddressBox.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

UnopenedAddressBox::UnopenedAddressBox(const QString &address, QWidget *parent)
    : QMessageBox(parent)
    , m_address(address)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setIcon(QMessageBox::Information);
    setWindowTitle(QStringLiteral("无法打开链接"));
    setText(QStringLiteral("无法打开链接：本机没有可用的浏览器，请复制链接后在浏览器中打开"));
    setInformativeText(address);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_copy = addButton(QStringLiteral("复制链接"), QMessageBox::ActionRole);
    addButton(QStringLiteral("关闭"), QMessageBox::RejectRole);
    // Copying leaves the box up: the address stays in view.
    disconnect(m_copy, &QAbstractButton::clicked, nullptr, nullptr);
    // Connected after the disconnect above, which would otherwise remove this handler too.
    connect(m_copy, &QAbstractButton::clicked, this, [this] {
        QApplication::clipboard()->setText(m_address);
        m_copy->setText(QStringLiteral("已复制"));
    });
}

UnopenedAddressBox *UnopenedAddressBox::showFor(const QString &address, QWidget *near)
{
    // Without a widget the active window becomes the parent; if there is none either, the box
    // opens without a parent.
    QWidget *parent = near ? near->window() : QApplication::activeWindow();
    auto *box = new UnopenedAddressBox(address, parent);
    box->open();
    return box;
}
