#pragma once
// Which renderers the OpenGL view may run on: the black list "blgpu.csv" (a
// header line, then one record per line, fields separated by ";", the first
// field a case-sensitive part of the GL_RENDERER string) and the refusal of the
// software rasteriser.
#include <QString>
#include <QStringList>

class QIODevice;

namespace GpuBlackList {
constexpr const char *FileName = "blgpu.csv";
constexpr qint64 MaxFileBytes = 1 << 20;
constexpr int MaxLines = 10000;

// Looks for renderer in the records of device. A record whose first field is
// empty or blank matches nothing. On a match returns true and, when given,
// fills fields with the record's fields.
bool matches(QIODevice &device, const QString &renderer, QStringList *fields = nullptr);
// The shipped (or user's) black list: true when it rejects renderer, logging
// "Renderer not support:" with the record; false when it cannot be opened.
bool isBlackListed(const QString &renderer);
}

namespace GpuAcceptance {
// Environment switch that lets tests run the view on the software rasteriser.
constexpr const char *ForceSwitch = "TESSALY_FORCE_GL";
// True when renderer names the software rasteriser ("llvmpipe") and the force
// switch is not set; using the switch is logged.
bool isRefusedSoftwareRenderer(const QString &renderer);
// Both rules: not black-listed and not a refused software renderer.
bool isAcceptedRenderer(const QString &renderer);
}
