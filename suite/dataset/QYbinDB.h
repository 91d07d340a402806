// A keyed store of the data manager: records under 8-byte keys (handles, ids), released by the
// store's free callback when they are replaced, removed or the store ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class QYbinDB {
public:
    using FreeFn = void (*)(void* record);
    explicit QYbinDB(FreeFn free) : free_(free) {}
    ~QYbinDB();
    QYbinDB(const QYbinDB&) = delete;
    QYbinDB& operator=(const QYbinDB&) = delete;

    // Stores the record under the key, releasing one stored there before.
    void Put(uint64_t key, void* record);
    // The record of the key, or null.
    void* Get(uint64_t key) const;
    // Releases and forgets the key's record; false when there is none.
    bool Remove(uint64_t key);
    size_t Count() const { return records_.size(); }

private:
    FreeFn free_;
    std::unordered_map<uint64_t, void*> records_;
};

// A new store whose records free() releases (null: records are not released).
QYbinDB* QYbinDB_new(QYbinDB::FreeFn free);
void QYbinDB_delete(QYbinDB* db);
