#pragma once
#include <cstdint>
#include <list>
#include <unordered_map>

// The memory that expanded copies of packed pictures may keep between uses
// (a run-length picture is kept expanded after it is drawn, so that the next
// drawing and pixel reads need not expand it again). Each holder tells the
// budget when its copy is used; the copy used last is always kept, and the
// others are dropped, least recently used first, while the kept bytes are
// above the limit. A holder's copy is dropped by calling its dropKept, after
// the budget has forgotten it. The window owns one budget; destroying it
// drops every copy still kept. Main thread only.
class CExpansionBudget {
public:
    // Something that keeps an expanded copy within a budget.
    class Holder {
    public:
        /// Frees the kept copy; the budget has already forgotten this holder.
        virtual void dropKept() = 0;

    protected:
        ~Holder() = default;
    };

    /// The limit a window's budget starts with: 256 MiB of expanded pixels and alpha planes.
    static constexpr int64_t DEFAULT_LIMIT = int64_t{256} * 1024 * 1024;

    /// An empty budget of that many bytes.
    explicit CExpansionBudget(int64_t limit = DEFAULT_LIMIT);
    /// Drops every copy still kept.
    ~CExpansionBudget();
    CExpansionBudget(const CExpansionBudget&) = delete;
    CExpansionBudget& operator=(const CExpansionBudget&) = delete;

    /// The holder's copy of that many bytes was just used: it becomes the most recent (a holder not kept yet
    /// counts as one more copy made), and older copies are dropped while the kept bytes pass the limit.
    void keep(Holder* holder, int64_t bytes);
    /// Forgets the holder without dropping anything (its copy is gone or going); nothing when not kept.
    void forget(Holder* holder);
    /// Whether the holder's copy is kept.
    bool isKept(const Holder* holder) const;

    /// The bytes of the copies kept now.
    int64_t keptBytes() const { return m_keptBytes; }
    /// The number of copies kept now.
    int keptCount() const { return static_cast<int>(m_order.size()); }
    /// How many copies were taken in since the budget was made (a copy dropped and made again counts again).
    int64_t copiesMade() const { return m_made; }
    /// The limit in bytes.
    int64_t limit() const { return m_limit; }
    /// Sets the limit and drops the oldest copies (never the most recent) until the kept bytes fit it.
    void setLimit(int64_t limit);

private:
    struct Kept {
        Holder* holder;
        int64_t bytes;
    };
    // Drops the least recently used copies, never the most recent one, while the kept bytes pass the limit.
    void trim();

    std::list<Kept> m_order;  // most recently used first
    std::unordered_map<const Holder*, std::list<Kept>::iterator> m_index;
    int64_t m_limit;
    int64_t m_keptBytes = 0;
    int64_t m_made = 0;
};
