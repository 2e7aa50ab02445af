#pragma once
// The well-formed UTF-8 sequence rule, shared by the text core's validator
// and its decoder so that both refuse exactly the same bytes. Internal to
// the text core.

#include <QtGlobal>

namespace rules::utf8 {

// The length (2 to 4) of the well-formed sequence that starts with the
// byte p[0] >= 0x80, with `available` bytes from p on; 0 when the bytes
// there are no such sequence (a stray continuation byte, an overlong form,
// a surrogate, a code point above U+10FFFF or a sequence cut short).
inline int sequence_length(const unsigned char *p, qsizetype available)
{
    const unsigned char c = p[0];
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c == 0xE0) {
        need = 2; lo = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
        need = 2;
    } else if (c == 0xED) {
        need = 2; hi = 0x9F; // no surrogates
    } else if (c == 0xF0) {
        need = 3; lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
        need = 3;
    } else if (c == 0xF4) {
        need = 3; hi = 0x8F;
    } else {
        return 0;
    }
    if (need >= available)
        return 0;
    if (p[1] < lo || p[1] > hi)
        return 0;
    for (int k = 2; k <= need; ++k)
        if ((p[k] & 0xC0) != 0x80)
            return 0;
    return need + 1;
}

// The code point of a sequence that sequence_length accepted.
inline char32_t code_point(const unsigned char *p, int length)
{
    switch (length) {
    case 2:
        return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3:
        return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default:
        return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6)
               | (p[3] & 0x3F);
    }
}

} // namespace rules::utf8
