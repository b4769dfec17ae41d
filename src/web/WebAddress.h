#pragma once

#include <QString>

// Addresses that come from the network before a page loads them.
namespace WebAddress {

// An http or https address with a host: nothing else (local files, scripts,
// other schemes) is loaded into a web view from a message.
bool isWebAddress(const QString &text);

} // namespace WebAddress
