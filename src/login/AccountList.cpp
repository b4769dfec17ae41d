/*
 * Keeps the saved accounts and shows them as a list whose rows can be chosen or deleted. Names and
 * roles are one list in Preferences, which every change rewrites whole, while passwords go to
 * SecretStore under a key built from the account name. The adapter turns that list into models and
 * the models into row widgets. A row's delete button changes the store first, then its callback
 * makes the adapter read the store again and tell the delegate the new count.
 */
#include "login/AccountList.h"

#include "app/helpers/ColorHelper.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/secrets/SecretStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QString kName = QStringLiteral("name");
const QString kPassword = QStringLiteral("password");
const QString kUserType = QStringLiteral("userType");

void store(const QVariantList &entries)
{
    Preferences::shared().setValue(entries, PrefKeys::accoutArr);
}

// Said once per run: passwords are then simply not remembered.
void noSecretStore()
{
    static bool said = false;
    if (said)
        return;
    said = true;
    consoleLog(QStringLiteral("no secret store answers: passwords are not remembered"));
}

} // namespace

// Only real strings are accepted: a number under "name" or "password" leaves that field empty
// instead of being converted. A missing or non-string "userType" becomes "2".
AccountListModel AccountListModel::fromDictionary(const QVariantMap &d)
{
    AccountListModel m;
    auto text = [&d](const QString &key) -> std::optional<QString> {
        const QVariant v = d.value(key);
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        return std::nullopt;
    };
    m.name = text(kName);
    m.password = text(kPassword);
    m.userType = text(kUserType).value_or(QStringLiteral("2"));
    return m;
}

namespace SavedAccounts {

// An absent key gives nullopt, but a value of another type gives an empty list. Callers rely on
// the difference: deleteAccount and reloadFromStore stop on nullopt, yet carry on with an empty
// list. Elements that are not maps are dropped.
std::optional<QVariantList> entries()
{
    const QVariant v = Preferences::shared().value(PrefKeys::accoutArr);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() != QMetaType::QVariantList)
        return QVariantList(); // not ours: replaced at the next update
    QVariantList out;
    for (const QVariant &e : v.toList())
        if (e.typeId() == QMetaType::QVariantMap)
            out.append(e);
    return out;
}

QString secretKey(const QString &account)
{
    return QStringLiteral("account/") + account;
}

// Rebuilds the list with this account in front: remembering A in [B, A] stores [A, B]. Every entry
// with the same name is left out of the rest, so duplicates collapse into one.
void rememberAccount(const QString &account, const QString &password, const QString &roleCode,
    std::function<void()> notKept)
{
    QVariantList list = entries().value_or(QVariantList());
    QString keptRole = QStringLiteral("2");
    bool matched = false;
    QVariantList others;
    for (const QVariant &e : list) {
        const QVariantMap m = e.toMap();
        if (m.value(kName).typeId() == QMetaType::QString && m.value(kName).toString() == account) {
            matched = true;
            // roleCode counts only for an account not yet in the list. A known account keeps its
            // saved role, or gets "2" when its entry has none; among duplicates the last role
            // found wins.
            if (m.contains(kUserType))
                keptRole = m.value(kUserType).toString();
            continue;
        }
        QVariantMap clean = m;
        clean.remove(kPassword); // never in the clear
        others.append(clean);
    }
    const QVariantMap entry {{kName, account}, {kUserType, matched ? keptRole : roleCode}};
    others.prepend(entry);
    store(others);

    SecretStore &secrets = SecretStore::shared();
    // An empty password also erases one remembered earlier, so a later readPassword cannot bring
    // back the old one.
    if (password.isEmpty()) {
        secrets.remove(secretKey(account), nullptr);
        return;
    }
    // The list has been stored by now, so a failed write loses only the password; the account
    // itself stays listed.
    secrets.write(secretKey(account), password, [notKept](bool ok) {
        if (ok)
            return;
        noSecretStore();
        if (notKept)
            notKept();
    });
}

// Names are compared as optionals, so nullopt removes the entries that have no usable name, and no
// secret is touched then. The remaining entries are written back unchanged and in their order.
void deleteAccount(const std::optional<QString> &name)
{
    const auto list = entries();
    if (!list)
        return;
    QVariantList kept;
    for (const QVariant &e : *list) {
        const AccountListModel m = AccountListModel::fromDictionary(e.toMap());
        if (m.name == name)
            continue;
        kept.append(e);
    }
    store(kept);
    if (name)
        SecretStore::shared().remove(secretKey(*name), nullptr);
}

void readPassword(
    const QString &account, QObject *context, std::function<void(const QString &)> done)
{
    // The answer can arrive after the asking object has gone. The QPointer turns null at that
    // point and done is skipped; for the same reason a null context never gets an answer.
    QPointer<QObject> guard(context);
    SecretStore::shared().read(secretKey(account), [guard, done](bool ok, const QString &s) {
        if (guard && done)
            done(ok ? s : QString());
    });
}

} // namespace SavedAccounts

// ---------------------------------------------------------------------------

AccountlistCellView::AccountlistCellView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    // The accessors create their widgets on first use, so calling them here ensures both children
    // exist before the first resize.
    nameL();
    rightDeleteBtn();
    setViewModel(std::nullopt);
}

QLabel *AccountlistCellView::nameL()
{
    if (!m_nameL) {
        m_nameL = new QLabel(this);
        QFont f = m_nameL->font();
        f.setPixelSize(16);
        m_nameL->setFont(f);
        QPalette pal = m_nameL->palette();
        pal.setColor(QPalette::WindowText, Qt::darkGray);
        m_nameL->setPalette(pal);
        m_nameL->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    return m_nameL;
}

QPushButton *AccountlistCellView::rightDeleteBtn()
{
    if (!m_rightDeleteBtn) {
        m_rightDeleteBtn = new QPushButton(this);
        m_rightDeleteBtn->setFlat(true);
        m_rightDeleteBtn->setIcon(QIcon(QStringLiteral(":/images/deleteBtn.png")));
        m_rightDeleteBtn->setIconSize(QSize(15, 15));
        m_rightDeleteBtn->setFixedSize(15, 15);
        m_rightDeleteBtn->setToolTip(QStringLiteral("删除"));
        m_rightDeleteBtn->setStyleSheet(
            QStringLiteral("QPushButton{border:none;background:transparent;}"));
        m_rightDeleteBtn->setCursor(Qt::PointingHandCursor);
        connect(m_rightDeleteBtn, &QPushButton::clicked, this, &AccountlistCellView::deleteAction);
    }
    return m_rightDeleteBtn;
}

void AccountlistCellView::setViewModel(const std::optional<AccountListModel> &model)
{
    m_viewModel = model;
    const bool named = model && model->name;
    nameL()->setText(named ? *model->name : QStringLiteral("dididi"));
}

void AccountlistCellView::deleteAction()
{
    // Without a stored list there is nothing to delete, and the callback is skipped as well, so
    // the rows are not rebuilt.
    if (!SavedAccounts::entries())
        return;
    SavedAccounts::deleteAccount(m_viewModel ? m_viewModel->name : std::nullopt);
    if (listCellCallBack)
        listCellCallBack();
}

void AccountlistCellView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor accent = ColorHelper::baseBackColor();
    accent.setAlphaF(0.2f);
    p.fillRect(rect(), accent);
}

void AccountlistCellView::resizeEvent(QResizeEvent *)
{
    // Name: 20 in from the left, 30 from the right, 5 from top and bottom;
    // delete button: 5 from the right, 12 from the top.
    nameL()->setGeometry(20, 5, qMax(0, width() - 50), qMax(0, height() - 10));
    // At a width of 300 the button covers 280 to 295, clear of the name, which ends at 270.
    rightDeleteBtn()->move(width() - 5 - 15, 12);
}

// ---------------------------------------------------------------------------

AccountListView::AccountListView(QWidget *parent)
    : QWidget(parent)
    , m_tableView(new QListWidget(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setUniformItemSizes(true);
    m_tableView->setStyleSheet(QStringLiteral("QListWidget{background:#f7f7f7;}"));
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

AccountListAdapter::AccountListAdapter(QListWidget *tableView, QObject *parent)
    : QObject(parent)
    , m_tableView(tableView)
{
    connect(tableView, &QListWidget::itemClicked, this, &AccountListAdapter::rowChosen);
}

// Replaces the rows without telling the delegate; only reloadFromStore reports the count.
void AccountListAdapter::setItems(const QList<AccountListModel> &items)
{
    m_items = items;
    reloadData();
}

void AccountListAdapter::reloadFromStore()
{
    const auto list = SavedAccounts::entries();
    if (!list)
        return;
    QList<AccountListModel> items;
    for (const QVariant &e : *list)
        items.append(AccountListModel::fromDictionary(e.toMap()));
    setItems(items);
    if (delegate)
        delegate->accountCountChanged(int(m_items.size()));
}

AccountlistCellView *AccountListAdapter::cellAt(int row) const
{
    if (!m_tableView || row < 0 || row >= m_tableView->count())
        return nullptr;
    return qobject_cast<AccountlistCellView *>(m_tableView->itemWidget(m_tableView->item(row)));
}

// Builds one list item and one cell per model, in the order of m_items. rowChosen depends on that
// order, because it uses the clicked row as an index into m_items.
void AccountListAdapter::reloadData()
{
    if (!m_tableView)
        return;
    // Clearing deletes the items together with their cell widgets, so pointers obtained from
    // cellAt are invalid afterwards.
    m_tableView->clear();
    for (const AccountListModel &m : m_items) {
        auto *item = new QListWidgetItem(m_tableView);
        item->setSizeHint(QSize(1, rowHeight));
        auto *cell = new AccountlistCellView;
        // Later: the row asking is still inside its button's click.
        cell->listCellCallBack = [this] {
            QMetaObject::invokeMethod(
                this, &AccountListAdapter::reloadFromStore, Qt::QueuedConnection);
        };
        cell->setViewModel(m);
        // The list takes ownership of the cell here, which is why it is created without a parent.
        m_tableView->setItemWidget(item, cell);
    }
}

void AccountListAdapter::rowChosen(QListWidgetItem *item)
{
    // m_tableView is a QPointer, so a list that has been destroyed gives -1 and the click is
    // ignored.
    const int row = m_tableView ? m_tableView->row(item) : -1;
    if (!delegate || row < 0 || row >= m_items.size())
        return;
    delegate->didSelectAccount(m_items.at(row));
}
