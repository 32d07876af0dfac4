#pragma once
// The function search's fixed key table and its reader of the phrase file.
// The file lists, per key, the phrases under which the user finds a function;
// the keys, their order, icons and what they do are the program's own.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace SearchMap {

enum class Kind {
    Plain, // the phrase is shown whole; opening the tool is all
    Value, // "phrase [number]": the number goes to the tool
    Named  // "phrase [name]": the name goes to the tool
};

// Where a value key stores its number before the panel points at its control.
enum class Target {
    None,
    CropAngle,        // rotation arithmetic
    FlipHorizontal,   // inverts the flag
    FlipVertical,
    Distortion,
    Aspect,
    VignettingAmount,
    GrainStrength,
    Saturation,
    Clarity,
    Temperature,
    Tint,
    Blacks,
    Whites,
    Shadows,
    Highlights,
    Contrast,
    Exposure,
    SharpenAmount,    // float member
    Blur,
    DenoiseStrength
};

struct Key
{
    const char *name;   // key in the file ("modeCropActivate.rotate")
    Kind kind;
    const char *icon;   // resource path
    int mode;           // tool mode it opens; ResizeAndSave for the save dialog
    Target target;
};

constexpr int ResizeAndSave = -1;
constexpr int KeyCount = 72;
constexpr qint64 MaxFileBytes = 1024 * 1024;

// The keys in table order (the order of the popup).
const Key *keys();
int keyIndex(const QString &name);

// The signal a key's activation emits: the part before the first ".", with the
// sticker key asking for the text tool.
QString activationSignal(const Key &key);
// What the key's panel is told: the part after the first "."; "sticker" for
// the sticker key; empty otherwise.
QString panelSuffix(const Key &key);

// A number from the file made safe for its member: not finite gives 0, then it
// is clamped to the range the member's control offers.
double boundValue(Target target, double value);

struct Entry
{
    int key = 0;       // index into keys()
    QString phrase;    // what the popup shows
    double value = 0;  // value kind
    QString name;      // named kind
};

// "Text [argument]": the phrase in front of the first "[" (one character
// before it dropped, normally the space) and the text up to the first "]".
// Without both brackets the phrase is the whole text and there is no argument.
void splitPhrase(const QString &text, QString *phrase, QString *argument, bool *hasArgument);

enum class Result { Ok, InvalidJson };

// Reads the file's content into entries in key order, then file order.
// Unknown keys and non-array values are skipped; a non-string element is an
// entry with an empty phrase.
Result parse(const QByteArray &json, QVector<Entry> &entries, QString *error = nullptr);

// "searchMap/sm_<code>.json", else "searchMap/sm.json", among the data files.
QString filePath(const QString &languageCode);

} // namespace SearchMap
