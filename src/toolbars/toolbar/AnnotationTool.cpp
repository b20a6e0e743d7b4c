/*
 * Checks the range before the cast; Watermark must stay the enum's last entry.
 */
#include "toolbars/toolbar/AnnotationTool.h"

namespace toolbars {

std::optional<AnnotationTool> annotationToolFromRaw(int raw)
{
    if (raw < 0 || raw > int(AnnotationTool::Watermark))
        return std::nullopt;
    return AnnotationTool(raw);
}

}  // namespace toolbars
