#pragma once
#include "core/CXObject.h"

#include <memory>
#include <vector>

class CXVector;

// A hash table from key objects to value objects. Keys supply getHashcode
// and equals (CStringHashCode for names, CInteger for numbers). Putting an
// equal key again adds a second entry, and get keeps finding the first.
// Besides its buckets the table keeps the list of its values, in the order
// they were put until the table first grows; a growth re-puts every entry
// bucket by bucket, which becomes the list's order. Values never belong to
// the table; keys do when the table was made so.
class CHashtable : public CXObject {
public:
    /// An empty table of `size` buckets that doubles before an insertion would
    /// make the count exceed size × loadFactor; `ownsKeys` makes it destroy its keys.
    CHashtable(int size, double loadFactor, bool ownsKeys);
    ~CHashtable() override;
    CHashtable(const CHashtable&) = delete;
    CHashtable& operator=(const CHashtable&) = delete;

    /// Adds an entry (never replaces one with an equal key).
    void put(CXObject* key, CXObject* value);
    /// The value of the first entry whose key equals the given one, else null.
    CXObject* get(CXObject* key);
    /// Removes the first entry holding this value pointer (destroying its key
    /// when the table owns keys); nothing happens when the value is absent.
    void remove(CXObject* value);
    /// Whether the value pointer is in the table.
    bool contains(CXObject* value);
    /// The list of every value (the table's own list, not a copy).
    CXVector* getElements() { return m_elements; }
    /// A new vector of every key, bucket by bucket (the caller owns the vector,
    /// not the keys); null for an empty table.
    CXVector* getKeys();
    /// The number of entries.
    int getSize() const { return m_count; }
    /// The number of buckets.
    int getBucketCount() const { return m_size; }
    /// Empties the table (destroying owned keys, never values).
    void clear();
    /// Empties the table, as clear().
    void removeAll() { clear(); }
    /// A new table with the same buckets, entries and value list that does not own its keys.
    CXObject* clone() override;

private:
    // An entry of a bucket's chain. Positions are kept plus one, so that 0 means none: `next` is the
    // bucket's next entry (or, once removed, the next free slot), 0 at the end.
    struct Entry {
        CXObject* key;  // null once removed
        CXObject* value;
        int next;
        int bucket;  // the bucket it is chained in
    };

    /// The bucket index of a hash code, in [0, size).
    int bucketOf(int hash) const;
    /// Stores the entry in its bucket and the value list, without the growth check.
    void insert(int hash, CXObject* key, CXObject* value);
    /// Doubles the bucket count and re-puts every entry in bucket order.
    void grow();
    /// Every entry's position, bucket by bucket, each bucket in its order.
    std::vector<int> inBucketOrder() const;
    /// Destroys the keys when the table owns them.
    void destroyKeys();

    int m_size;
    int m_count;
    double m_loadFactor;
    // Per bucket, its first entry (0 when empty): m_size slots, made at the first put. Small and zeroed
    // in one go: a container's name table has 10001 buckets and is often made and dropped.
    std::unique_ptr<int[]> m_heads;
    std::vector<Entry> m_entries;  // the entries, and removed slots waiting for reuse
    int m_free;                    // the first removed slot, or 0
    bool m_ownsKeys;
    CXVector* m_elements;
};
