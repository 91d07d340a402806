/*
 * Keeps raw record pointers in a hash map and owns them only when a free callback is set; with
 * none, the caller keeps ownership.
 */
#include "dataset/QYbinDB.h"

QYbinDB::~QYbinDB() {
    if (free_)
        for (auto& [key, record] : records_)
            free_(record);
}

void QYbinDB::Put(uint64_t key, void* record) {
    auto [it, added] = records_.try_emplace(key, record);
    if (!added) {
        // Putting the same pointer again must not free it, or the map would hold a dangling
        // record.
        if (free_ && it->second != record) free_(it->second);
        it->second = record;
    }
}

void* QYbinDB::Get(uint64_t key) const {
    auto it = records_.find(key);
    return it == records_.end() ? nullptr : it->second;
}

bool QYbinDB::Remove(uint64_t key) {
    auto it = records_.find(key);
    if (it == records_.end()) return false;
    if (free_) free_(it->second);
    records_.erase(it);
    return true;
}

QYbinDB* QYbinDB_new(QYbinDB::FreeFn free) {
    return new QYbinDB(free);
}

void QYbinDB_delete(QYbinDB* db) {
    delete db;
}
