#pragma once

namespace peninput {

// What a stylus or the mouse does on the canvas while the pen input has the pointer: None draws nothing
// (the pointer is the editor's: it selects); the connector draws connectors with the pen's colour and
// size (the brush tool's "Connector"). The editor owns the one value of it; the pen input only reads it.
enum class DrawingTool { None, Pen, Highlighter, Eraser, Connector };

}  // namespace peninput
