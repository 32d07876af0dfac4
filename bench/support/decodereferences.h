#pragma once
// The reference decoders of the opening benchmark, in their own file: LibRaw's and
// FreeImage's headers cannot share one translation unit.
#include <QString>

namespace Bench {
// The whole JPEG decoded to RGB rows, as djpeg does before writing them out.
bool decodeLikeDjpeg(const QString &path);
// LibRaw's processing as dcraw_emu -w runs it, up to the 8-bit memory image.
bool decodeLikeDcrawEmu(const QString &path);
}
