/*
 * Supplies the display scale, preferring a value fixed by the program over the primary screen's
 * ratio.
 */
#include "platform/screenscale.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
float g_fixedFactor = 0.0f;
}

float screenScaleFactor()
{
    if (g_fixedFactor > 0.0f)
        return g_fixedFactor;
    if (!qGuiApp)
        return 1.0f;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0f;
    const qreal ratio = screen->devicePixelRatio();
    return ratio > 0.0 ? float(ratio) : 1.0f;
}

void setScreenScaleFactor(float factor)
{
    // Zero, negative and NaN factors all store 0, which hands control back to the screen.
    g_fixedFactor = factor > 0.0f ? factor : 0.0f;
}
