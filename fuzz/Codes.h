#pragma once
// The options of the counting targets, taken from six bytes at the front of
// the input: speaker and tier codes (the real ones mostly; also a prefix of
// another code, codes holding pattern characters, a non-ASCII code and the
// empty code), the flags, and skip and maximum (small numbers mostly, now
// and then the defaults and the extremes of 64 bits).
//
//   byte 0: bit 0 input tab; bits 1-2 speaker; bit 3 odd speaker codes;
//           bits 4-5 counted tier (0 "mor", 1 the speaker's main line,
//           2-3 a tier code drawn by bits 6-7 and bit 3)
//   byte 1: flags of the analysis
//   byte 2, 3: kind and value of skip; byte 4, 5: of the maximum

#include "FuzzSupport.h"

#include <QString>

#include <cstdint>
#include <limits>

namespace fuzzing {

struct CountOptions {
    bool input_tab = false;
    QString main_tier;
    QString sub_tier;
    std::uint8_t flags = 0;
    std::int64_t skip = 0;
    std::int64_t max_utts = 999999;

    bool flag(int i) const { return (flags >> i) & 1u; }

    QString describe() const
    {
        return QStringLiteral("speaker \"") + main_tier + QStringLiteral("\" tier \"") + sub_tier
            + QStringLiteral("\" flags ") + QString::number(flags) + QStringLiteral(" skip ") + QString::number(skip)
            + QStringLiteral(" max ") + QString::number(max_utts) + (input_tab ? QStringLiteral(" input tab") : QString());
    }
};

inline std::int64_t count_option(std::uint8_t kind, std::uint8_t value, std::int64_t usual)
{
    switch (kind % 8) {
    case 0: return usual;
    case 1: return std::numeric_limits<std::int64_t>::max();
    case 2: return std::numeric_limits<std::int64_t>::min();
    case 3: return -static_cast<std::int64_t>(value % 8);
    default: return value % 16;
    }
}

inline CountOptions count_options(const Options &o, std::int64_t usual_max)
{
    static const char16_t *const speakers[] = {u"CHI", u"MOT", u"FAT", u"INV", u"CH", u"C.I", u"Ä", u""};
    static const char16_t *const tiers[] = {u"mor", u"pho", u"gra", u"mo", u"m.r", u"mor:", u"", u"CHI"};
    CountOptions c;
    const std::uint8_t b0 = o.byte(0);
    c.input_tab = b0 & 1u;
    c.main_tier = QString::fromUtf16(speakers[(b0 >> 1 & 3u) + (b0 & 8u ? 4 : 0)]);
    const unsigned mode = b0 >> 4 & 3u;
    c.sub_tier = mode == 0 ? QStringLiteral("mor")
        : mode == 1        ? c.main_tier
                           : QString::fromUtf16(tiers[(b0 >> 6 & 3u) + (b0 & 8u ? 4 : 0)]);
    c.flags = o.byte(1);
    c.skip = count_option(o.byte(2), o.byte(3), 0);
    c.max_utts = count_option(o.byte(4), o.byte(5), usual_max);
    return c;
}

} // namespace fuzzing
