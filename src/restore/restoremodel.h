#pragma once
// Parameters of the photo restoration, read from the model file "restoreModel.dat": a small
// text file, "tessaly-restore 1" on its first line, then one "key value" a line ('#' starts
// a comment). Every key must be present once, with a number inside its range.
#include <string>

namespace PhotoRestore {

struct Model
{
    // Damage detection: structures narrower than the scratch width (pixels at the reference
    // side given by the scratches size) that stand out from their surroundings by more than
    // contrastMin, noiseFactor x the grain, contrastFactor x the local mean of such
    // structures and backgroundFactor x the background's local range. Bright damage is at
    // least brightFloor, dark damage at most darkCeiling, and on colour photos no more
    // colourful than chromaMax (max - min of R, G, B). Neighbours above growShare of the
    // limit join. Of the damage found, what runs on in one direction for lineLength scratch
    // widths, lineCover of it found (on a coarse grid, lineDirections directions), is a line
    // that runs on (and gently turns) where half of the run is found, unless its two sides
    // differ by more than edgeStep x its contrast; a piece no larger than dustSize widths with
    // no more than dustCalm x its area of thin structures, or of its own polarity nearly as
    // strong, within a width around it is a speck. The mask then grows by maskGrow pixels.
    int scratchWidth = 5;
    int scratchWidthMax = 31;
    int contrastMin = 18;
    float contrastFactor = 3.5f;
    float noiseFactor = 3.0f;
    float backgroundFactor = 1.5f;
    int brightFloor = 150;
    int darkCeiling = 100;
    int chromaMax = 45;
    float growShare = 0.5f;
    int lineLength = 12;
    float lineCover = 0.9f;
    int lineDirections = 16;
    float edgeStep = 0.5f;
    float dustSize = 1.5f;
    float dustCalm = 1.0f;
    int maskGrow = 1;
    // Filling: radius and method (0 Telea, 1 Navier-Stokes, 2 across thin damage from its
    // two sides, the rest Navier-Stokes).
    int inpaintRadius = 5;
    int inpaintMethod = 0;
    // Grain: luminance denoising strength times the measured grain, up to a limit; windows.
    float denoiseStrength = 1.0f;
    float denoiseMax = 10.0f;
    int denoiseTemplate = 5;
    int denoiseSearch = 11;
    // Tone: share of pixels clipped at each end, how much of a faded range is lifted, the
    // tolerated end-point offset, the largest gain, and how much of a colour cast goes. Only a
    // photo whose blacks are lifted beyond twice the tolerance counts as faded.
    float toneClip = 0.002f;
    float toneStrength = 0.7f;
    int toneTolerance = 10;
    float toneGainMax = 1.6f;
    float castStrength = 0.5f;
    int castTolerance = 10;
};

// Parses the text of a model file into model; false with a reason in error when the text is
// not a complete model of a known version (model is then left unchanged).
bool parseModel(const std::string &text, Model &model, std::string &error);

// Reads and parses the file at a UTF-8 path; bounded to a small size.
bool loadModel(const std::string &path, Model &model, std::string &error);

} // namespace PhotoRestore
