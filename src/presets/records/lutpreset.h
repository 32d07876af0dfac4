#pragma once
// The 3D colour look-up table of an edit state: its path, its strength and the table.
#include <QIODevice>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

class LutPreset
{
public:
    static constexpr int MinSize = 2;
    static constexpr int MaxSize = 256;

    // An immutable table shared by every copy of the record.
    struct Table
    {
        // Grid cell of one input byte value: lower and upper grid index and the upper weight.
        struct Axis
        {
            int lo = 0;
            int hi = 0;
            float f = 0;
        };
        int size = 0;
        // size cubed entries of red, green, blue (0..1); red index fastest, then green, then blue.
        std::vector<float> data;
        // Input domain per channel (a ".cube" DOMAIN_MIN / DOMAIN_MAX); 0..1 for most tables.
        std::array<float, 3> domainMin{{0, 0, 0}};
        std::array<float, 3> domainMax{{1, 1, 1}};
        // Per channel (red, green, blue) and input byte: the grid cell through the domain.
        std::array<std::array<Axis, 256>, 3> axes{};
        // Every grid point maps to itself over the unit domain: the table changes no byte.
        bool identity = false;
    };

    int opacity = 100; // percent
    QString name;      // where the table came from; empty when no LUT is set

    int size() const { return m_table ? m_table->size : 0; }
    const Table *table() const { return m_table.get(); }
    std::shared_ptr<const Table> sharedTable() const { return m_table; }
    // Offset of the entry of grid point (r, g, b) in Table::data.
    static size_t entryIndex(int size, int r, int g, int b) { return ((size_t(b) * size + g) * size + r) * 3; }

    // Replaces the table: size in MinSize..MaxSize, size cubed entries of three finite values
    // (clamped to 0..1), and per channel a finite domain with min below max (inputs are
    // clamped to it and mapped onto the grid). Returns false and keeps the record otherwise.
    bool setTable(int size, std::vector<float> data, const std::array<float, 3> &domainMin = {{0, 0, 0}},
                  const std::array<float, 3> &domainMax = {{1, 1, 1}});

    // Loads a ".cube.bin" file (by its exact suffix) or a ".cube" text; the empty path clears
    // the LUT. A relative path names a file of the "lut/" library. Returns false and keeps
    // the record when the file cannot be read or is malformed.
    bool load(const QString &path);
    // Reads a ".cube.bin" stream / a whole ".cube" text; on success name becomes path.
    bool loadBinary(QIODevice &device, const QString &path);
    bool loadCubeText(const QByteArray &text, const QString &path);
    // Writes the table as a ".cube.bin" file, atomically. That form has no domain: a table
    // with one is resampled onto the unit domain. Returns false when there is no table or
    // the file cannot be written.
    bool save(const QString &path) const;

    bool isEqual(const LutPreset &other) const;

    static void toJson(QJsonObject &json, const LutPreset &p);
    // Reads name and strength of an effect's LUT and loads it. The name must be empty or name a
    // file of the "lut/" library. Returns false and keeps the record on failure.
    static bool jsonToEffect(const QJsonObject &json, LutPreset &p);
    static void toFile(QMap<QString, QVariant> &map, const LutPreset &p);
    // Reads name and strength from a saved edit state and loads the LUT; false and the
    // record kept when the values are malformed. A LUT that cannot be loaded, or that lies
    // outside the LUT library, leaves the record empty, is logged and named in missing.
    static bool fromFile(const QMap<QString, QVariant> &map, LutPreset &p, QString *missing = nullptr);
    // The regular file a LUT name names inside the "lut/" library (the user's folder or the
    // shipped one), or empty.
    static QString libraryFile(const QString &name);
    // Makes a LUT loaded from outside the "lut/" library one of its files: the file is copied
    // into the user's "lut/" folder under a name no file of either library has (an identical
    // earlier copy is taken again) and name becomes the copy. True when name lies in the
    // library afterwards; false keeps the record.
    bool keepInLibrary();

private:
    std::shared_ptr<const Table> m_table;
};
