#pragma once
// Small helpers of the scan library: unit conversion, number parsing, message
// boxes, the private folder for scanned bitmaps and the library's own path.
#include <QImage>
#include <QString>

#include <functional>

class QDialog;

namespace VekUtils {

double InchToMM(double x);
double MMToInch(double x);

// Collects the decimal digits of text into a number; a minus sign before the
// first digit makes it negative ("300 dpi" -> 300, "1-2" -> 12, "" -> 0).
// A number outside the int range gives 0.
int DigitsToInt(const QString &text);

// Information message box without owner window; returns the button pressed.
int ShowMessageBox(const QString &text, const QString &caption);

// Runs a modal dialog and returns its result.
int ExecDialog(QDialog &dialog);

// Seams for tests: answer message boxes and modal dialogs without a modal loop.
// An empty function restores the real behaviour.
using MessageHandler = std::function<int(const QString &text, const QString &caption)>;
using DialogHandler = std::function<int(QDialog &dialog)>;
void setMessageHandler(MessageHandler handler);
void setDialogHandler(DialogHandler handler);

// The user's own folder for scanned bitmaps, with a trailing slash: "ferrow-scan" in the
// user's runtime folder ($XDG_RUNTIME_DIR, when it is a folder only this user can use),
// else a folder made fresh for this process in the system temporary folder. Created
// with owner-only access; an existing entry that is a link, is not a folder, belongs to
// someone else or is open to others is refused. Empty when no such folder can be had;
// problem then names the folder and the reason.
QString GetTempFolder(QString *problem = nullptr);

// Longest texts of a device that are shown and logged.
constexpr int MaxShownText = 120;
constexpr int MaxLoggedText = 200;
// A text from a device as the dialog shows it: without control characters and without the
// marks that reorder text (bidirectional embeddings, overrides and isolates), cut to
// MaxShownText characters.
QString ShownText(const QString &text);
// A text from a device for the log: characters other than printable ASCII escaped, cut to
// MaxLoggedText characters.
QString LoggedText(const QByteArray &text);

// Full path of the file of the module this code is linked into.
QString GetModuleFileNameStr();

} // namespace VekUtils

namespace VekUtils {
// Writes image as a Windows bitmap "ScanTemp<n>.bmp" in folder (which ends in a
// slash) with the lowest n whose file does not exist yet. The file is created
// exclusively (never opened through a link or over another file). Returns its
// path, or empty on failure (a partly written file is removed); problem then names
// the file and the reason.
QString SaveNewBitmap(const QString &folder, const QImage &image, QString *problem = nullptr);
} // namespace VekUtils
