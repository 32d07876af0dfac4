#pragma once
// A tiny colourisation network in the published model's layout, for tests and benchmarks:
// Input 1x1x224x224 -> average pooling 4/4 -> "conv8_313" (1 -> 313, zero weights, the given
// biases) -> "conv8_313_rh" (Scale) -> Softmax -> "class8_ab" (313 -> 2, no bias). The last
// two layers get their weights from the colouriser, so the biases alone pick the colour.
#include <QByteArray>
#include <QString>

#include <vector>

namespace MiniNet {

constexpr const char *DescriptionName = "colorization_deploy_v2.prototxt";
constexpr const char *WeightsName = "colorization_release_v2.caffemodel";
constexpr int Bins = 313;

// The network description (Caffe text format).
QByteArray description();
// The weights (Caffe binary format) with these 313 biases of "conv8_313".
QByteArray weights(const std::vector<float> &biases);
// 313 equal biases, or all 0 but value on one bin.
std::vector<float> biases(int bin = -1, float value = 0);
// Writes both files into folder under the published names; false on failure.
bool install(const QString &folder, const std::vector<float> &biases);

} // namespace MiniNet
