/*
 * Creates the lifetime token of a delegate and releases it.
 */
#include "signalling/ZelRoomSocketDelegate.h"

ZelRoomSocketDelegate::ZelRoomSocketDelegate()
    : m_lifetime(std::make_shared<char>(0))
{
}

ZelRoomSocketDelegate::~ZelRoomSocketDelegate() = default;
