/*
 * Builds a small Caffe network in memory, as a text description and a hand-encoded binary model,
 * and writes the pair to a folder. ProtoWriter appends protobuf fields to a byte array; a nested
 * message is built in a writer of its own and then embedded as a length-delimited field, innermost
 * first. Bins sizes the generated bias vector and leads the shape of both blobs, while the
 * description spells the same 313 as text, so the two must change together. install() calls
 * description() and weights() itself and needs no earlier step.
 */
#include "mininet.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace MiniNet {

namespace {

// The few protobuf encodings a Caffe model needs.
class ProtoWriter
{
public:
    QByteArray bytes;

    void varint(quint64 v)
    {
        // Seven bits go into each byte, lowest group first, with the high bit set on all but the
        // last: 313 becomes 0xB9 0x02. Zero skips the loop and still writes one byte.
        while (v >= 0x80) {
            bytes.append(char((v & 0x7f) | 0x80));
            v >>= 7;
        }
        bytes.append(char(v));
    }
    // Field 100 with wire type 2 gives 802, which needs two bytes, so the key itself has to be a
    // varint.
    void key(int field, int wireType) { varint(quint64(field) << 3 | quint64(wireType)); }
    void lengthDelimited(int field, const QByteArray &data)
    {
        key(field, 2);
        varint(quint64(data.size()));
        bytes.append(data);
    }
    void packedFloats(int field, const std::vector<float> &values)
    {
        QByteArray data(int(values.size() * sizeof(float)), '\0');
        std::memcpy(data.data(), values.data(), size_t(data.size())); // little-endian, as protobuf wants
        lengthDelimited(field, data);
    }
    void packedVarints(int field, const std::vector<quint64> &values)
    {
        // A varint's size depends on its value, so the payload is encoded aside first to learn the
        // length that must precede it.
        ProtoWriter inner;
        for (quint64 v : values)
            inner.varint(v);
        lengthDelimited(field, inner.bytes);
    }
};

// BlobProto: shape (7) holding BlobShape dims (1), data (5).
QByteArray blob(const std::vector<quint64> &shape, const std::vector<float> &data)
{
    ProtoWriter blobShape;
    blobShape.packedVarints(1, shape);
    ProtoWriter b;
    b.lengthDelimited(7, blobShape.bytes);
    b.packedFloats(5, data);
    return b.bytes;
}

} // namespace

QByteArray description()
{
    return QByteArrayLiteral(
        "name: \"mini_colorization\"\n"
        "layer { name: \"data_l\" type: \"Input\" top: \"data_l\"\n"
        "  input_param { shape { dim: 1 dim: 1 dim: 224 dim: 224 } } }\n"
        "layer { name: \"pool\" type: \"Pooling\" bottom: \"data_l\" top: \"pool\"\n"
        "  pooling_param { pool: AVE kernel_size: 4 stride: 4 } }\n"
        "layer { name: \"conv8_313\" type: \"Convolution\" bottom: \"pool\" top: \"conv8_313\"\n"
        "  convolution_param { num_output: 313 kernel_size: 1 stride: 1 bias_term: true } }\n"
        "layer { name: \"conv8_313_rh\" type: \"Scale\" bottom: \"conv8_313\" top: \"conv8_313_rh\"\n"
        "  scale_param { bias_term: false } }\n"
        "layer { name: \"class8_313_rh\" type: \"Softmax\" bottom: \"conv8_313_rh\" top: \"class8_313_rh\" }\n"
        "layer { name: \"class8_ab\" type: \"Convolution\" bottom: \"class8_313_rh\" top: \"class8_ab\"\n"
        "  convolution_param { num_output: 2 kernel_size: 1 stride: 1 bias_term: false } }\n");
}

QByteArray weights(const std::vector<float> &biases)
{
    // NetParameter: name (1), layer (100); LayerParameter: name (1), type (2), blobs (7).
    ProtoWriter layer;
    layer.lengthDelimited(1, "conv8_313");
    layer.lengthDelimited(2, "Convolution");
    layer.lengthDelimited(7, blob({Bins, 1, 1, 1}, std::vector<float>(Bins, 0.0f)));
    layer.lengthDelimited(7, blob({Bins}, biases));
    ProtoWriter net;
    net.lengthDelimited(1, "mini_colorization");
    net.lengthDelimited(100, layer.bytes);
    return net.bytes;
}

std::vector<float> biases(int bin, float value)
{
    std::vector<float> b(Bins, 0.0f);
    // The default bin of -1 fails this test and leaves the vector at zero, as does a bin of 313 or
    // more.
    if (bin >= 0 && bin < Bins)
        b[size_t(bin)] = value;
    return b;
}

bool install(const QString &folder, const std::vector<float> &biases)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const auto &file : {qMakePair(QString::fromLatin1(DescriptionName), description()),
                             qMakePair(QString::fromLatin1(WeightsName), weights(biases))}) {
        QFile out(QDir(folder).filePath(file.first));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size())
            return false;
    }
    return true;
}

} // namespace MiniNet
