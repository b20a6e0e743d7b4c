/*
 * Gives a page a direct resource dictionary of its own.
 */
#include "platform/pdf/PageResources_p.h"

namespace pdf {

QPDFObjectHandle ownPageResources(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle pageObject = page.getObjectHandle();
    QPDFObjectHandle resources = pageObject.getKey("/Resources");
    if (!resources.isDictionary()) {
        // An indirect or inherited dictionary may serve several pages. The copy is shallow, so
        // sub-dictionaries held by reference, such as /Font, still point to the shared objects.
        QPDFObjectHandle inherited = page.getAttribute("/Resources", true);
        resources = inherited.isDictionary() ? inherited.shallowCopy() : QPDFObjectHandle::newDictionary();
        pageObject.replaceKey("/Resources", resources);
    } else if (resources.isIndirect()) {
        resources = resources.shallowCopy();
        pageObject.replaceKey("/Resources", resources);
    }
    return resources;
}

}  // namespace pdf
