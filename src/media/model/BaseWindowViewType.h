#pragma once

// The kinds of floating classroom window.
enum class BaseWindowViewType {
    pdf_w = 10,
    ppt_w = 12,
    couseware_w = 13,
    timer_w = 14,
    icon_w = 15,
    media_w = 16,
    homework_w = 17,
    general = 18,
};
