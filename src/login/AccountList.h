#pragma once

#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// One saved account. The settings keep its name and role; its password, when
// one was remembered, lives in the desktop's secret store.
struct AccountListModel
{
    std::optional<QString> name;
    std::optional<QString> password; // only in records read from older entries
    QString userType = QStringLiteral("2");

    static AccountListModel fromDictionary(const QVariantMap &dictionary);
};

namespace SavedAccounts {
// The entries under "accoutArr", newest first; nothing when the key is absent
// or holds something other than a list of maps.
std::optional<QVariantList> entries();
// After a successful login: the account moves to the front (keeping the role
// it was saved with); its password is remembered in the secret store, or
// forgotten when `password` is empty. `notKept` runs when no store kept it.
void rememberAccount(const QString &account, const QString &password, const QString &roleCode,
    std::function<void()> notKept = {});
// Removes every entry with that name (and its remembered password).
void deleteAccount(const std::optional<QString> &name);
// The remembered password of an account; "" when none. Completes later, on
// the main thread; `context` dying drops the answer.
void readPassword(
    const QString &account, QObject *context, std::function<void(const QString &)> done);
// The key of an account's password in the secret store.
QString secretKey(const QString &account);
} // namespace SavedAccounts

class AccountListDelegate
{
public:
    virtual ~AccountListDelegate() = default;
    virtual void didSelectAccount(const AccountListModel &account) = 0;
    virtual void accountCountChanged(int count) = 0;
};

// One row: the account's name and a delete button.
class AccountlistCellView : public QWidget
{
    Q_OBJECT
public:
    explicit AccountlistCellView(QWidget *parent = nullptr);

    // Called after this row's account was deleted.
    std::function<void()> listCellCallBack;

    const std::optional<AccountListModel> &viewModel() const { return m_viewModel; }
    void setViewModel(const std::optional<AccountListModel> &model);

    QLabel *nameL();
    QPushButton *rightDeleteBtn();
    void deleteAction();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<AccountListModel> m_viewModel;
    QLabel *m_nameL = nullptr;
    QPushButton *m_rightDeleteBtn = nullptr;
};

// The drop-down list of saved accounts: rows 40 high, scrolling when they do
// not fit.
class AccountListView : public QWidget
{
    Q_OBJECT
public:
    explicit AccountListView(QWidget *parent = nullptr);
    QListWidget *tableView() const { return m_tableView; }

private:
    QListWidget *m_tableView;
};

// Serves the list's rows from the store and reports choices to its delegate.
class AccountListAdapter : public QObject
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 40;

    AccountListAdapter(QListWidget *tableView, QObject *parent = nullptr);

    AccountListDelegate *delegate = nullptr;

    const QList<AccountListModel> &items() const { return m_items; }
    void setItems(const QList<AccountListModel> &items);
    // Rebuilds the rows from "accoutArr" (nothing happens when it is absent).
    void reloadFromStore();
    AccountlistCellView *cellAt(int row) const;

private:
    void reloadData();
    void rowChosen(QListWidgetItem *item);

    QPointer<QListWidget> m_tableView;
    QList<AccountListModel> m_items;
};
