#include "contacts/ContactsLinks.h"

namespace ContactsLinks {

namespace {
Hooks &stored()
{
    static Hooks hooks;
    return hooks;
}
} // namespace

void setHooks(Hooks hooks)
{
    stored() = std::move(hooks);
}

const Hooks &hooks()
{
    return stored();
}

} // namespace ContactsLinks
