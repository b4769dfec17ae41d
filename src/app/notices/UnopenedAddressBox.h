#pragma once

#include <QMessageBox>

// An address the desktop could not open (no web browser): the teacher is
// told so, with the address to select or copy, until she closes the box.
//
// Main thread.
class UnopenedAddressBox : public QMessageBox
{
    Q_OBJECT
public:
    // The box over `near`'s window (the active one without it).
    static UnopenedAddressBox *showFor(const QString &address, QWidget *near);

    QString address() const { return m_address; }
    QPushButton *copyButton() const { return m_copy; }

private:
    UnopenedAddressBox(const QString &address, QWidget *parent);

    QString m_address;
    QPushButton *m_copy = nullptr;
};
