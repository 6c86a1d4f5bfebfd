/*
 * Chains the entries of each bucket inside one vector, linked by position rather than by pointer,
 * so the vector can move or be copied without breaking a chain. put grows the table when needed
 * and hands over to insert, which reuses the slots that remove has put on the free list. grow and
 * getKeys both follow inBucketOrder. m_count and the value list m_elements must change together
 * with the chains.
 */
#include "core/CHashtable.h"

#include "core/CXVector.h"

#include <algorithm>

// Entry positions are stored plus one (0 = none); these turn them into vector indices and back.
namespace {
std::size_t at(int link) { return static_cast<std::size_t>(link - 1); }
int linkTo(std::size_t index) { return static_cast<int>(index) + 1; }
} // namespace

CHashtable::CHashtable(int size, double loadFactor, bool ownsKeys)
    : m_size(size > 0 ? size : 1),
      m_count(0),
      m_loadFactor(loadFactor),
      m_free(0),
      m_ownsKeys(ownsKeys),
      m_elements(new CXVector(101, 0.75f)) {}

CHashtable::~CHashtable() {
    destroyKeys();
    delete m_elements;
}

void CHashtable::destroyKeys() {
    // An owning table needs a different key object for each put, since a pointer held by two
    // entries would be deleted twice.
    if (!m_ownsKeys) return;
    for (const Entry& entry : m_entries) delete entry.key;  // removed slots hold null
}

int CHashtable::bucketOf(int hash) const {
    int bucket = hash % m_size;
    // The remainder takes the sign of the hash: -7 with 5 buckets gives -2, which is moved up to
    // 3.
    return bucket < 0 ? bucket + m_size : bucket;
}

void CHashtable::put(CXObject* key, CXObject* value) {
    if (key == nullptr) return;
    int hash = key->getHashcode();
    // With 4 buckets and a factor of 0.75, three entries fit and the fourth put doubles the table
    // first.
    if (static_cast<double>(m_count) + 1.0 > static_cast<double>(m_size) * m_loadFactor) grow();
    insert(hash, key, value);
}

void CHashtable::insert(int hash, CXObject* key, CXObject* value) {
    // The buckets are made at the first entry: many tables (a container's names) stay empty.
    if (!m_heads) m_heads.reset(new int[static_cast<std::size_t>(m_size)]());
    const int bucket = bucketOf(hash);
    int slot;
    if (m_free != 0) {
        slot = m_free;
        m_free = m_entries[at(slot)].next;
        m_entries[at(slot)] = {key, value, 0, bucket};
    } else {
        m_entries.push_back({key, value, 0, bucket});
        slot = linkTo(m_entries.size() - 1);
    }
    // Going to the chain's end keeps equal keys in put order. The pointer is taken after
    // push_back, which may move the entries.
    int* link = &m_heads[bucket];
    while (*link != 0) link = &m_entries[at(*link)].next;
    *link = slot;
    ++m_count;
    m_elements->add(value);
}

std::vector<int> CHashtable::inBucketOrder() const {
    std::vector<int> order;
    if (m_count == 0) return order;
    order.reserve(static_cast<std::size_t>(m_count));
    for (int bucket = 0; bucket < m_size; ++bucket) {
        for (int link = m_heads[bucket]; link != 0; link = m_entries[at(link)].next) order.push_back(link);
    }
    return order;
}

void CHashtable::grow() {
    std::vector<Entry> old;
    for (int link : inBucketOrder()) old.push_back(m_entries[at(link)]);
    m_size *= 2;
    m_heads.reset(new int[static_cast<std::size_t>(m_size)]());
    m_entries.clear();
    m_free = 0;
    m_count = 0;
    m_elements->removeAll();
    // insert skips the growth check, and bucket order keeps equal keys in their old sequence.
    for (const Entry& entry : old) insert(entry.key->getHashcode(), entry.key, entry.value);
}

CXObject* CHashtable::get(CXObject* key) {
    if (key == nullptr || m_count == 0) return nullptr;
    int hash = key->getHashcode();
    for (int link = m_heads[bucketOf(hash)]; link != 0;) {
        const Entry& entry = m_entries[at(link)];
        if (entry.key->getHashcode() == hash && key->equals(entry.key)) return entry.value;
        link = entry.next;
    }
    return nullptr;
}

void CHashtable::remove(CXObject* value) {
    // The first entry holding the value in bucket order: the lowest bucket that holds it, first in its chain.
    int bucket = -1;
    for (const Entry& entry : m_entries) {
        if (entry.key != nullptr && entry.value == value && (bucket < 0 || entry.bucket < bucket)) bucket = entry.bucket;
    }
    if (bucket < 0) return;
    // link points at whichever field leads to the entry, the bucket's head or a next, so both are
    // unlinked alike.
    for (int* link = &m_heads[bucket]; *link != 0; link = &m_entries[at(*link)].next) {
        Entry& entry = m_entries[at(*link)];
        if (entry.value != value) continue;
        CXObject* key = entry.key;
        const int slot = *link;
        *link = entry.next;
        // The slot joins the free list: after removing slot 3 and then 5, m_free is 5 and that
        // slot's next is 3.
        entry = {nullptr, nullptr, m_free, 0};
        m_free = slot;
        --m_count;
        m_elements->remove(value);
        if (m_ownsKeys) delete key;
        return;
    }
}

bool CHashtable::contains(CXObject* value) { return m_elements->contains(value); }

CXVector* CHashtable::getKeys() {
    if (m_count == 0) return nullptr;
    auto* keys = new CXVector(m_count, 0.75f);
    for (int link : inBucketOrder()) keys->add(m_entries[at(link)].key);
    return keys;
}

void CHashtable::clear() {
    // Only the buckets that hold entries are emptied (most of a large table's are empty).
    for (const Entry& entry : m_entries) {
        // Must precede m_entries.clear(), as the entries tell which buckets are in use.
        if (entry.key != nullptr) m_heads[entry.bucket] = 0;
    }
    destroyKeys();
    m_entries.clear();
    m_free = 0;
    m_count = 0;
    m_elements->removeAll();
}

CXObject* CHashtable::clone() {
    // The copy shares its key objects with this table, so it must not delete them, nor look them
    // up once their owner has.
    auto* copy = new CHashtable(m_size, m_loadFactor, false);
    if (m_heads) {
        copy->m_heads.reset(new int[static_cast<std::size_t>(m_size)]);
        std::copy(m_heads.get(), m_heads.get() + m_size, copy->m_heads.get());
    }
    copy->m_entries = m_entries;
    copy->m_free = m_free;
    copy->m_count = m_count;
    for (int i = 0; i < m_elements->getSize(); ++i) copy->m_elements->add(m_elements->at(i));
    return copy;
}
