/*
 * Gives a new item bounds of 0, 0, 1, 1 and a transform of six zeros.
 */
#include "ui/components/WybDynamicItem.h"

WybDynamicItem::WybDynamicItem() : m_bounds(0, 0, 1, 1), m_transform(0, 0, 0, 0, 0, 0)
{
}
