/*
 * Registers the effect types by name with Qt's meta-type system.
 */
#include "presets/effect.h"

void Effect::registerMetaTypes()
{
    qRegisterMetaType<Effect>("Effect");
    qRegisterMetaType<EffectList>("EffectList");
}
