#pragma once

#include <optional>

namespace toolbars {

// The tools a toolbar offers, handed to the editor through the toolbar delegate. The raw values are the
// declaration indexes; they are stored in no file but the editor's mode table uses them.
enum class AnnotationTool {
    None = 0,
    Text,
    Highlight,
    Brush,
    Shapes,
    Image,
    Selector,
    Signature,
    Comments,
    EditText,
    FormBuild,
    Hand,
    Replay,
    Recording,
    Stamp,
    Share,
    Library,
    PaperBackground,
    Settings,
    Search,
    Watermark,
};

// The tool with that raw value; nothing above 20 or below 0.
std::optional<AnnotationTool> annotationToolFromRaw(int raw);

}  // namespace toolbars
