#pragma once

#include "settings/model/ResultModel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <optional>

// What the result page reports: the tag of the pressed button (0 again,
// anything else finish).
class CheckResultDelegate
{
public:
    virtual ~CheckResultDelegate() = default;
    virtual void checkResultButtonClicked(int tag) = 0;
};

// The device check's last page: result and detail of each check and the
// buttons again (tag 0) and finish (tag 1). It only shows.
class SettingCheckResult : public QWidget
{
    Q_OBJECT
public:
    explicit SettingCheckResult(QWidget *parent = nullptr);

    // Held weakly: the page that shows this one.
    QPointer<QObject> delegateOwner;
    CheckResultDelegate *delegate = nullptr;
    void setDelegate(QObject *owner, CheckResultDelegate *d)
    {
        delegateOwner = owner;
        delegate = d;
    }

    QLabel *systemResult = nullptr;
    QLabel *systemResultDetail = nullptr;
    QLabel *cameraResult = nullptr;
    QLabel *cameraResultDetail = nullptr;
    QLabel *louderResult = nullptr;
    QLabel *louderResultDetail = nullptr;
    QLabel *micResult = nullptr;
    QLabel *micResultDetail = nullptr;
    QPushButton *againBtn = nullptr;
    QPushButton *finishBtn = nullptr;

    std::optional<ResultModel> model;
    // Fills the eight fields from the model; empties them without one.
    void showResult();

private:
    void btnAction(QPushButton *sender);
};
