#include "core/CHashtable.h"

#include "core/CXVector.h"

CHashtable::CHashtable(int size, double loadFactor, bool ownsKeys)
    : m_size(size > 0 ? size : 1),
      m_count(0),
      m_loadFactor(loadFactor),
      m_buckets(static_cast<std::size_t>(m_size)),
      m_ownsKeys(ownsKeys),
      m_elements(new CXVector(101, 0.75f)) {}

CHashtable::~CHashtable() {
    clear();
    delete m_elements;
}

int CHashtable::bucketOf(int hash) const {
    int bucket = hash % m_size;
    return bucket < 0 ? bucket + m_size : bucket;
}

void CHashtable::put(CXObject* key, CXObject* value) {
    if (key == nullptr) return;
    int hash = key->getHashcode();
    if (static_cast<double>(m_count) + 1.0 > static_cast<double>(m_size) * m_loadFactor) grow();
    insert(hash, key, value);
}

void CHashtable::insert(int hash, CXObject* key, CXObject* value) {
    Bucket& bucket = m_buckets[static_cast<std::size_t>(bucketOf(hash))];
    if (bucket.key == nullptr) {
        bucket.key = key;
        bucket.value = value;
    } else {
        bucket.chain.push_back({key, value});
    }
    ++m_count;
    m_elements->add(value);
}

void CHashtable::grow() {
    std::vector<Bucket> old;
    old.swap(m_buckets);
    m_size *= 2;
    m_buckets.assign(static_cast<std::size_t>(m_size), Bucket());
    m_count = 0;
    m_elements->removeAll();
    for (Bucket& bucket : old) {
        if (bucket.key == nullptr) continue;
        insert(bucket.key->getHashcode(), bucket.key, bucket.value);
        for (Entry& entry : bucket.chain) insert(entry.key->getHashcode(), entry.key, entry.value);
    }
}

CXObject* CHashtable::get(CXObject* key) {
    if (key == nullptr) return nullptr;
    int hash = key->getHashcode();
    const Bucket& bucket = m_buckets[static_cast<std::size_t>(bucketOf(hash))];
    if (bucket.key == nullptr) return nullptr;
    if (bucket.key->getHashcode() == hash && key->equals(bucket.key)) return bucket.value;
    for (const Entry& entry : bucket.chain)
        if (entry.key->getHashcode() == hash && key->equals(entry.key)) return entry.value;
    return nullptr;
}

void CHashtable::remove(CXObject* value) {
    for (Bucket& bucket : m_buckets) {
        if (bucket.key == nullptr) continue;
        CXObject* key = nullptr;
        if (bucket.value == value) {
            key = bucket.key;
            if (bucket.chain.empty()) {
                bucket.key = nullptr;
                bucket.value = nullptr;
            } else {
                bucket.key = bucket.chain.front().key;
                bucket.value = bucket.chain.front().value;
                bucket.chain.erase(bucket.chain.begin());
            }
        } else {
            for (auto it = bucket.chain.begin(); it != bucket.chain.end(); ++it) {
                if (it->value == value) {
                    key = it->key;
                    bucket.chain.erase(it);
                    break;
                }
            }
        }
        if (key == nullptr) continue;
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
    for (const Bucket& bucket : m_buckets) {
        if (bucket.key == nullptr) continue;
        keys->add(bucket.key);
        for (const Entry& entry : bucket.chain) keys->add(entry.key);
    }
    return keys;
}

void CHashtable::clear() {
    for (Bucket& bucket : m_buckets) {
        // Most buckets of a large table are empty: nothing to free or reset there.
        if (bucket.key == nullptr && bucket.chain.empty()) continue;
        if (m_ownsKeys && bucket.key != nullptr) {
            delete bucket.key;
            for (Entry& entry : bucket.chain) delete entry.key;
        }
        bucket = Bucket();
    }
    m_count = 0;
    m_elements->removeAll();
}

CXObject* CHashtable::clone() {
    auto* copy = new CHashtable(m_size, m_loadFactor, false);
    copy->m_buckets = m_buckets;
    copy->m_count = m_count;
    for (int i = 0; i < m_elements->getSize(); ++i) copy->m_elements->add(m_elements->at(i));
    return copy;
}
