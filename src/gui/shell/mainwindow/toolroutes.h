#pragma once
// The tool panels of the tool area and the routes by tool mode: which panel,
// mode-bar tab, chooser page and menu entries belong to each mode, and what
// leaving the mode does.
#include <QtGlobal>

class QAction;
class MainWindowForm;

// The tool-area panels in their order of creation.
enum class PanelRow {
    Composition,
    Crop,
    Geometry,
    Vignetting,
    Grain,
    Curve,
    Lut,
    FgExtract,
    Denoise,
    Coloring,
    Clipart,
    Sunrays,
    Retouch,
    SpotRemoval,
    Patch,
    HealingBrush,
    AdjustmentBrush,
    GraduatedFilter,
    RadialFilter,
    Glamour,
    FacePlastic,
    RedEyes,
    QualityColorize,
    ColorCorrection,
    EffectsMenu,
    Decor,
    Effects,
    Tone,
    Label,
    Count,
    None = Count
};

constexpr int PanelRowCount = int(PanelRow::Count);

// Member name of a panel row ("cropWidget").
const char *panelRowName(PanelRow row);

enum class ModeTab { None, Improvements, Composition, Retouch, Effects, Decor };

// What closing the current tool does in a mode.
enum class LeaveKind {
    Nothing, // chooser pages and unknown modes
    Panel,   // the panel leaves itself (ToolPanel::leave)
    Effects, // the effects catalogue hides its category hint
    Text     // the text tool deselects and repaints
};

struct ToolRoute
{
    int mode;
    PanelRow panel;
    ModeTab tab;
    PanelRow chooser; // the page completion returns to
    int chooserMode;
    LeaveKind leave;
    QAction *MainWindowForm::*menuAction; // null: no menu entry
    QAction *MainWindowForm::*secondMenuAction;
    bool opens; // the activation enters the tool (choosers and never-entered tools do not)
};

// The route of a mode, or null for a mode not in the table.
const ToolRoute *toolRoute(int mode);
// Every route, in table order.
const ToolRoute *toolRoutes(int *count);
