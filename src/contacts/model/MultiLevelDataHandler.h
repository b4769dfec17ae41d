#pragma once

#include <QVariantList>

// The data of a multi-level list.
struct MultiLevelDataHandler
{
    QVariantList levelKeysArr;
    QVariantList reDataSource;
    QVariantList modelArray;
    QVariantList showData; // the organisation tree's nodes
};
