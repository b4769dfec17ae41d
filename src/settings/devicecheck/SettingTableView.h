#pragma once

#include "app/controls/TextLabel.h"

#include <QList>
#include <QListWidget>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

// One row of the system step's list: a caption and a value.
class SettingSytemModel
{
public:
    // From {"left": caption, "right": value}; a missing key leaves it empty.
    explicit SettingSytemModel(const QMap<QString, QString> &dictionary);
    QString leftTitle;
    QString rightTitle;
};

// One row: the caption at the left, the value from 210 on.
class SettingCellView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingCellView(QWidget *parent = nullptr);
    // Without a model, or with empty texts, the row shows its placeholders.
    void setViewModel(const std::optional<SettingSytemModel> &model);

    TextLabel *leftTitleL = nullptr;
    TextLabel *rightDetailL = nullptr;
};

// A one-column list without header, selection or focus ring.
class SettingTableView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingTableView(QWidget *parent = nullptr);
    QListWidget *tableView = nullptr;
};

// Fills a list with its rows, 35 high each.
class SettingTableAdapter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 35;
    explicit SettingTableAdapter(QListWidget *tableView);

    void setItems(const QList<SettingSytemModel> &items);
    const QList<SettingSytemModel> &items() const { return m_items; }
    SettingCellView *cell(int row) const;

private:
    QListWidget *m_tableView;
    QList<SettingSytemModel> m_items;
};
