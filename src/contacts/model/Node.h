#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>
#include <vector>

// One organisation (campus, department) or one teacher of the organisation
// tree. Shared: the tree, the search results and the cards hold the same
// nodes.
//
// Main thread.
struct Node
{
    QString ID; // "id"
    QString levelNo;
    QString name;
    QString parentId;
    std::vector<std::shared_ptr<Node>> children; // "children", read recursively
    QString mobile;
    QString headImageUrl;
    QString orgzName;
    qint32 gender = 0;
    bool fetched = false; // the organisation's teachers were appended
    bool finalDot = false; // a teacher
    bool hasRightBtn = false;
    bool rightChecked = false;
    bool btnNotEnabled = false;

    // Texts take numbers and booleans as their text; children that are not
    // objects are skipped.
    static std::shared_ptr<Node> fromJson(const QJsonObject &json);
    // Every object element of a reply's list; teachers get finalDot.
    static std::vector<std::shared_ptr<Node>> listFromJson(
        const QJsonArray &array, bool teachers = false);
};
using NodePtr = std::shared_ptr<Node>;
Q_DECLARE_METATYPE(NodePtr)
