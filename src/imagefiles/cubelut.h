#pragma once
// Reader and writer of colour look-up tables in the Cube LUT text format.
#include <QByteArray>

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

class CubeLUT
{
public:
    enum Status {
        OK = 0,
        NotInitialized = 1,
        ReadError = 10,
        WriteError = 11,
        PrematureEndOfFile = 12,
        LineError = 13,
        UnknownOrRepeatedKeyword = 20,
        TitleMissingQuote = 21,
        DomainBoundsReversed = 22,
        LUTSizeOutOfRange = 23,
        CouldNotParseTableData = 24,
    };
    static constexpr int Max1DSize = 65536;
    static constexpr int Max3DSize = 256;

    int status = NotInitialized;
    std::string title;
    std::array<float, 3> domainMin{{0, 0, 0}};
    std::array<float, 3> domainMax{{1, 1, 1}};
    // Rows of three floats (R, G, B), one table row after another.
    int size1D = 0;
    std::vector<float> LUT1D;
    // size3D cubed rows of three floats; the row of grid point (r, g, b) starts at
    // index3D(r, g, b): red varies fastest, as in the file.
    int size3D = 0;
    std::vector<float> LUT3D;

    size_t index3D(int r, int g, int b) const { return ((size_t(b) * size3D + g) * size3D + r) * 3; }

    // Parses a whole Cube text held in memory; returns and keeps the status. A size keyword
    // is accepted only when the rest of the text can hold that many rows.
    int LoadCubeFile(const char *data, size_t size);
    int LoadCubeFile(const QByteArray &bytes) { return LoadCubeFile(bytes.constData(), size_t(bytes.size())); }
    // Writes the table as Cube text; a record that is not loaded writes nothing.
    int StoreCubeFile(std::ostream &out);

    // Grid coordinate (0..n - 1) of an input value under the domain lo..hi of one channel:
    // the input is clamped to the domain and mapped linearly onto the grid.
    static double domainToGrid(double input, double lo, double hi, int n);

    // Resamples the 3D table so that grid coordinate i stands for input i / (N - 1). Exact
    // only where the domain ends fall on grid points: lookups map through the domain
    // instead; this serves forms that cannot carry a domain. No-op for 0..1.
    void normalizeDomain();
};
