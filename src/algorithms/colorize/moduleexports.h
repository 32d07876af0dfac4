#pragma once
// Exports of the outside restoration and colouring modules. Plain C calls; strings cross
// as zero-terminated UTF-16. Pixel buffers are RGBA8888, width x 4 bytes a row, no padding.
extern "C" {

// Percentage done of the current image (0 to 100).
typedef void (*ModuleProgressFn)(int percent);

// Restoration module: model path, scratches size, largest side handed over.
typedef int (*RestoreInitModuleFn)(const char16_t *modelPath, int scratchesSize, int maxImageSize);
// Colouring module: model path.
typedef int (*ColorizerInitModuleFn)(const char16_t *modelPath);
// Colouring module: quality of the next image (higher is better and slower).
typedef int (*SetRenderFactorFn)(int factor);
// Processes one image from source into destination (same size); nonzero on success.
typedef int (*ExecuteImageFn)(const unsigned char *source, int width, int height, int mode,
                              unsigned char *destination, ModuleProgressFn progress);
// Writes a zero-terminated UTF-8 message about the last failure; returns an error code.
typedef int (*GetLastErrorFn)(char *buffer, int capacity);
// Optional: asks the executeImage running now to return 0 soon; callable from any thread,
// also from inside the progress callback.
typedef void (*StopImageFn)(void);
}

namespace ModuleNames {
constexpr const char *RestoreLibrary = "librestore.so";
constexpr const char *ColorizerLibrary = "libcolorizer.so";
constexpr const char *RestoreProgram = "restore";
constexpr const char *RestoreModel = "restoreModel.dat";
constexpr const char *ColorizeModel = "colorizeModel.dat";
// Folder holding the modules instead of the program folder (tests).
constexpr const char *FolderSwitch = "TESSALY_MODULE_DIR";
}
