/*
 * Builds organisation and teacher nodes from JSON, descending into "children" recursively and
 * handing each node out as a shared pointer. Both public readers end in the same recursive
 * function, which counts the depth from 0 at the node it is first given.
 */
#include "contacts/model/Node.h"

#include "api/JsonForms.h"

#include <QJsonArray>

namespace {

// A tree of several thousand nodes is a few levels deep; a hostile reply
// nesting deeper than this is cut rather than blowing the stack.
constexpr int kMaxDepth = 64;

// A node at depth 64 is still read but its children are not, so one tree holds at most 65 levels.
std::shared_ptr<Node> readNode(const QJsonObject &json, int depth)
{
    auto node = std::make_shared<Node>();
    node->ID = JsonForms::text(json.value(QLatin1StringView("id")));
    node->levelNo = JsonForms::text(json.value(QLatin1StringView("levelNo")));
    node->name = JsonForms::text(json.value(QLatin1StringView("name")));
    node->parentId = JsonForms::text(json.value(QLatin1StringView("parentId")));
    node->mobile = JsonForms::text(json.value(QLatin1StringView("mobile")));
    node->headImageUrl = JsonForms::text(json.value(QLatin1StringView("headImageUrl")));
    node->orgzName = JsonForms::text(json.value(QLatin1StringView("orgzName")));
    node->gender = qint32(JsonForms::integer(json.value(QLatin1StringView("gender"))));
    if (depth < kMaxDepth) {
        // A missing "children", or one that is not an array, gives an empty array and so a node
        // without children.
        const QJsonArray children = json.value(QLatin1StringView("children")).toArray();
        node->children.reserve(size_t(children.size()));
        for (const QJsonValue &child : children)
            if (child.isObject())
                node->children.push_back(readNode(child.toObject(), depth + 1));
    }
    return node;
}

} // namespace

std::shared_ptr<Node> Node::fromJson(const QJsonObject &json)
{
    return readNode(json, 0);
}

std::vector<std::shared_ptr<Node>> Node::listFromJson(const QJsonArray &array, bool teachers)
{
    std::vector<std::shared_ptr<Node>> out;
    out.reserve(size_t(array.size()));
    for (const QJsonValue &v : array) {
        if (!v.isObject())
            continue;
        out.push_back(fromJson(v.toObject()));
        // Marks only the elements of the list itself; nodes nested under them keep finalDot false.
        if (teachers)
            out.back()->finalDot = true;
    }
    return out;
}
