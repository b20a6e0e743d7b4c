#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace noteexport {

// What an export no longer reads but has not given back yet (records, their context, the written
// document): many small blocks, slow to free. Freed on another thread while the export still
// allocates (writing the document makes many small objects), they make the exporting thread wait on
// the allocator's lock their freeing holds; so they are kept here until the export's busy part is done,
// then freed together on a worker of the shared scheduler.
class Leftovers {
public:
    Leftovers() = default;
    // Frees on a worker what is still kept.
    ~Leftovers();
    Leftovers(const Leftovers &) = delete;
    Leftovers &operator=(const Leftovers &) = delete;

    template <typename T>
    void keep(T &&value)
    {
        m_kept.push_back(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
    }

    // Hands what is kept to a worker, which frees it; nothing is kept afterwards.
    void releaseOnWorker();

private:
    std::vector<std::shared_ptr<void>> m_kept;
};

}  // namespace noteexport
