/*
 * Sets the starting state; the centre is left at (0, 0).
 */
#include "ui/components/views/WybDynamicItem.h"

namespace components {

WybDynamicItem::WybDynamicItem() : m_bounds(0, 0, 1, 1), m_transform(0, 0, 0, 0, 0, 0)
{
}

}  // namespace components
