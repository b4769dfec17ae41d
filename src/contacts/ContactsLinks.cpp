/*
 * Holds one Hooks and one ErrorBook in function-local statics, created on first use. Until a
 * setter replaces them their functions are empty, so callers must test before calling.
 */
#include "contacts/ContactsLinks.h"

namespace ContactsLinks {

namespace {
Hooks &stored()
{
    static Hooks hooks;
    return hooks;
}

ErrorBook &storedErrorBook()
{
    static ErrorBook book;
    return book;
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

void setErrorBook(ErrorBook book)
{
    storedErrorBook() = std::move(book);
}

const ErrorBook &errorBook()
{
    return storedErrorBook();
}

} // namespace ContactsLinks
