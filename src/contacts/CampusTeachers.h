#pragma once

#include "contacts/model/Node.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class ReadRetry;

// The teachers of an organisation chosen in a tree, asked for under it. One
// request per organisation at a time, so a second click or a page asking
// again never lists them twice. A failure is told over the page, the tree
// stays, and the organisation chosen last is asked for again while the page
// shows, until its teachers came: they arrive without another click.
//
// Main thread.
class CampusTeachers : public QObject
{
    Q_OBJECT
public:
    // `arrived` puts the teachers under the organisation (still alive) they
    // were asked for.
    using Arrived = std::function<void(const NodePtr &under, std::vector<NodePtr> teachers)>;
    CampusTeachers(QWidget *page, Arrived arrived);

    void load(const NodePtr &organisation);
    // The tree was replaced: what was asked for before goes nowhere.
    void forget();

private:
    void ask(const NodePtr &organisation, bool quiet);

    QPointer<QWidget> m_page;
    Arrived m_arrived;
    ReadRetry *m_retry;
    // The organisation chosen last: the one asked for again after a failure.
    std::weak_ptr<Node> m_last;
    std::vector<std::weak_ptr<Node>> m_onTheirWay;
    quint64 m_generation = 0;
};
