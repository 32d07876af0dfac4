#pragma once
// A named edit state with its preview, as the effect loaders hand it to the
// effects panel, and the panel's own record of one effect.
#include "presets/preset.h"

#include <QImage>
#include <QMetaType>
#include <QString>
#include <QVector>

class QListWidgetItem;

struct Effect {
    QImage preview;         // rendered from preset
    QVector<QImage> images; // further images carried with the effect
    Preset preset;
    QString name;     // the "name" key of the effect file
    QString path;     // the effect file
    QString category; // empty files the effect under "Other"
    bool marked = false;

    // Registers "Effect" and "EffectList" (with the sequential-iterable converter)
    // for queued signals and QVariant; safe to repeat.
    static void registerMetaTypes();
};

using EffectList = QVector<Effect>;

// One effect as the effects panel lists it.
struct EffectEntry {
    Preset preset;
    QImage preview;
    QString path;
    QString title; // shown name: translated, except for the user's own effects
    QString name;  // stored name
    bool marked = false;
    QListWidgetItem *item = nullptr; // owned by the panel's list widget
};

Q_DECLARE_METATYPE(Effect)
