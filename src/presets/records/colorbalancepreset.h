#pragma once
// Levels-style colour balance: maps a dark colour to black and a light one to white.
#include "gui/widgets/rgb8.h"

#include <QJsonObject>
#include <QVariantMap>
#include <cstdint>

struct ColorBalancePreset {
    rgb8 light{255, 255, 255};
    rgb8 dark{0, 0, 0};
    // Per channel r, g, b: light - dark as a signed difference (updateRange).
    // A channel whose range is 0 or below is passed through unchanged.
    int range[3] = {255, 255, 255};

    bool isEqual(const ColorBalancePreset &other) const;
    void updateRange();

    // Byte v of channel c (0 r, 1 g, 2 b) after the balance; the shared rule of
    // the CPU and GPU paths.
    uint8_t applyChannel(int c, uint8_t v) const
    {
        const int rg = range[c];
        if (rg <= 0)
            return v;
        const int d = c == 0 ? dark.r : c == 1 ? dark.g : dark.b;
        const int out = ((int(v) - d) * 255) / rg;
        return uint8_t(out < 0 ? 0 : out > 255 ? 255 : out);
    }

    // Effect form: flat keys "colorBalancePreset.dark.r" ... read only when
    // "colorBalancePreset.dark.r" is present; the range is not recomputed.
    static void toJson(QJsonObject &json, const ColorBalancePreset &p);
    static void jsonToEffect(const QJsonObject &json, ColorBalancePreset &p);
    // Document file: read only when "colorBalancePreset.light.r" is present,
    // then the range is recomputed.
    static void toMap(QVariantMap &map, const ColorBalancePreset &p);
    static void fromMap(const QVariantMap &map, ColorBalancePreset &p);
};
