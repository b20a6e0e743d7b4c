// Document::mergeDuplicateResources: one object for each resource the pages hold several equal copies of.

#include "platform/pdf/DocumentImpl_p.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjGen.hh>

#include <QCryptographicHash>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdf {

namespace {

// The indirect objects a page's resources reach, and for each the object standing for all its equal copies.
class ResourceMerger {
public:
    void collect(QPDFObjectHandle object) { visit(object); }

    // Merges equal objects until nothing more merges: objects are equal when their values are, with
    // each object they refer to counted as its stand-in, so copies of a font merge once their font files
    // have. Gives whether anything merged.
    bool mergeOnce()
    {
        std::map<std::string, std::vector<QPDFObjGen>> byValue;
        for (const QPDFObjGen &id : m_order)
            byValue[keyOf(id)].push_back(id);
        // Streams of equal dictionaries (their lengths among them) are told apart by their bytes.
        std::map<std::string, std::vector<QPDFObjGen>> equal;
        for (auto &[key, ids] : byValue) {
            if (ids.size() < 2)
                continue;
            for (const QPDFObjGen &id : ids)
                equal[m_objects.at(id).isStream() ? key + dataDigest(id) : key].push_back(id);
        }
        bool merged = false;
        for (auto &[key, ids] : equal) {
            for (size_t i = 1; i < ids.size(); ++i) {
                if (standIn(ids[i]) != standIn(ids[0])) {
                    m_standIn[ids[i]] = standIn(ids[0]);
                    merged = true;
                }
            }
        }
        return merged;
    }

    // Points the page's /Resources, and the references of its direct resource dictionary, at the stand-ins.
    void rewrite(QPDFObjectHandle holder)
    {
        QPDFObjectHandle resources = holder.getKey("/Resources");
        if (resources.isIndirect())
            replaceInKey(holder, "/Resources", resources);
        else
            rewriteDirect(resources);
    }
    // Points every reference of the objects kept at the stand-ins. Gives the number of objects merged
    // into others, which nothing refers to any more.
    int rewriteKept()
    {
        int dropped = 0;
        for (const QPDFObjGen &id : m_order) {
            if (standIn(id) != id) {
                ++dropped;
                continue;
            }
            QPDFObjectHandle object = m_objects.at(id);
            rewriteDirect(object.isStream() ? object.getDict() : object);
        }
        return dropped;
    }

private:
    void visit(QPDFObjectHandle object)
    {
        if (object.isIndirect()) {
            const QPDFObjGen id = object.getObjGen();
            if (m_objects.count(id))
                return;
            // Pages and annotations are never merged, nor anything reached through them.
            if (object.isDictionary() && object.getKey("/Type").isName()) {
                const std::string type = object.getKey("/Type").getName();
                // Nor layers, which are told apart by who they are: two of one name may be in different states.
                if (type == "/Page" || type == "/Pages" || type == "/Annot" || type == "/OCG" || type == "/OCMD")
                    return;
            }
            m_objects.emplace(id, object);
            m_order.push_back(id);
        }
        if (object.isStream()) {
            visit(object.getDict());
        } else if (object.isDictionary()) {
            for (auto [key, value] : object.getDictAsMap()) {
                if (key != "/Parent" && key != "/P")
                    visit(value);
            }
        } else if (object.isArray()) {
            for (QPDFObjectHandle item : object.getArrayAsVector())
                visit(item);
        }
    }

    QPDFObjGen standIn(const QPDFObjGen &id) const
    {
        auto found = m_standIn.find(id);
        QPDFObjGen at = found == m_standIn.end() ? id : found->second;
        // Stand-ins are made stand-ins of others later: follow the chain to its end.
        while (true) {
            auto next = m_standIn.find(at);
            if (next == m_standIn.end() || next->second == at)
                return at;
            at = next->second;
        }
    }

    std::string keyOf(const QPDFObjGen &id)
    {
        std::string key;
        QPDFObjectHandle object = m_objects.at(id);
        append(key, object.isStream() ? object.getDict() : object, true);
        if (object.isStream())
            key.insert(0, "stream ");
        return key;
    }

    void append(std::string &key, QPDFObjectHandle object, bool top)
    {
        if (!top && object.isIndirect()) {
            const QPDFObjGen id = standIn(object.getObjGen());
            key += std::to_string(id.getObj()) + ' ' + std::to_string(id.getGen()) + " R ";
            return;
        }
        if (object.isDictionary()) {
            key += "<<";
            for (auto [name, value] : object.getDictAsMap()) {
                if (value.isNull())
                    continue;
                key += name;
                key += ' ';
                append(key, value, false);
            }
            key += ">> ";
        } else if (object.isArray()) {
            key += '[';
            for (QPDFObjectHandle item : object.getArrayAsVector())
                append(key, item, false);
            key += "] ";
        } else {
            key += object.unparse();
            key += ' ';
        }
    }

    const std::string &dataDigest(const QPDFObjGen &id)
    {
        auto found = m_digests.find(id);
        if (found != m_digests.end())
            return found->second;
        const std::shared_ptr<Buffer> data = m_objects.at(id).getRawStreamData();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize())));
        std::string digest = " data " + std::to_string(data->getSize()) + ' ' + hash.result().toHex().toStdString();
        return m_digests.emplace(id, std::move(digest)).first->second;
    }

    // The stand-in's handle for a reference to an object that merged into another; nothing otherwise.
    std::optional<QPDFObjectHandle> replacement(QPDFObjectHandle value) const
    {
        if (!value.isIndirect())
            return std::nullopt;
        auto known = m_objects.find(value.getObjGen());
        if (known == m_objects.end())
            return std::nullopt;
        const QPDFObjGen to = standIn(value.getObjGen());
        if (to == value.getObjGen())
            return std::nullopt;
        return m_objects.at(to);
    }

    void replaceInKey(QPDFObjectHandle holder, const std::string &key, QPDFObjectHandle value)
    {
        if (std::optional<QPDFObjectHandle> to = replacement(value))
            holder.replaceKey(key, *to);
    }

    // Rewrites the references inside a direct value (or the top of an indirect one), not following them.
    void rewriteDirect(QPDFObjectHandle object)
    {
        if (object.isDictionary()) {
            for (auto [key, value] : object.getDictAsMap()) {
                if (value.isIndirect())
                    replaceInKey(object, key, value);
                else
                    rewriteDirect(value);
            }
        } else if (object.isArray()) {
            const int count = object.getArrayNItems();
            for (int i = 0; i < count; ++i) {
                QPDFObjectHandle item = object.getArrayItem(i);
                if (std::optional<QPDFObjectHandle> to = replacement(item))
                    object.setArrayItem(i, *to);
                else if (!item.isIndirect())
                    rewriteDirect(item);
            }
        }
    }

    std::map<QPDFObjGen, QPDFObjectHandle> m_objects;
    std::vector<QPDFObjGen> m_order;  // as first reached, so a stand-in is the first copy met
    std::map<QPDFObjGen, QPDFObjGen> m_standIn;
    std::map<QPDFObjGen, std::string> m_digests;
};

}  // namespace

Result<int> Document::mergeDuplicateResources()
{
    try {
        ResourceMerger merger;
        std::vector<QPDFObjectHandle> pages;
        for (QPDFPageObjectHelper &page : m_impl->pages) {
            QPDFObjectHandle object = page.getObjectHandle();
            if (!object.isDictionary())
                continue;
            pages.push_back(object);
            merger.collect(object.getKey("/Resources"));
        }
        // Each round merges one more level of references (font files, then their descriptors, then the
        // fonts); a few rounds reach the top of any resource.
        for (int round = 0; round < 16 && merger.mergeOnce(); ++round) {
        }
        const int dropped = merger.rewriteKept();
        for (QPDFObjectHandle &page : pages)
            merger.rewrite(page);
        return dropped;
    } catch (const std::exception &exception) {
        return damagedDocument(exception, m_impl->ownCopy, &m_impl->qpdf);
    }
}

}  // namespace pdf
