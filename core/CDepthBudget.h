#pragma once
#include <climits>
#include "platform/StackBounds.h"

#include <cstddef>
#include <cstdint>

// The one depth budget of a thread for recursion that game data drives:
// text nested in text while it is parsed (a statement's parameters, brackets
// of expressions, code blocks), and evaluations that reach one another
// (statements, expressions, conditions, behaviour runs, events). Each level
// holds a guard object for as long as it lasts; a guard that is refused
// admits nothing, and its construct gives its own failure result (no value,
// false, a run refused) instead of going deeper.
//
// - Level (an evaluation): admitted while the thread's stack keeps more
//   than STACK_MARGIN bytes (a quarter of a smaller stack) free below the
//   caller, the stack's extent being what the system reports for the thread
//   (at most its top STACK_CAP bytes: an unlimited stack would otherwise let
//   a runaway recursion take all memory). Evaluations therefore nest as deep
//   as the stack allows, in any build.
// - Parse (one level of text nesting): admitted when the text being parsed
//   is nested at most MAX_PARSE_NESTING levels deep, and the stack has room
//   as for a Level. An evaluation level starts a fresh count: the depth is
//   that of the text now being read, not of the runs around it, and a text
//   refused inside an evaluation is no part of the text read around it.
//
// The first refusal writes one line to the log (CLog); further refusals
// stay silent until the outermost level held on the thread ends.
// Everything is per thread; nothing is shared between threads.
class CDepthBudget {
public:
    /// The deepest nesting of text that parsing admits.
    static constexpr int MAX_PARSE_NESTING = 1000;
    /// The stack kept free below the deepest admitted level, for the work a level does without going deeper.
    static constexpr std::size_t STACK_MARGIN = 256 * 1024;
    /// The most of a thread's stack that levels spend (counted from where the stack begins).
    static constexpr std::size_t STACK_CAP = 64 * 1024 * 1024;
    /// The most levels held at once. ThreadSanitizer keeps its own record of the calls a thread is in,
    /// with room for 65,536: under it, levels (ten or so calls each) stop well before; otherwise the stack
    /// alone decides.
#if defined(__SANITIZE_THREAD__)
    static constexpr int MAX_LEVELS = 3000;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    static constexpr int MAX_LEVELS = 3000;
#else
    static constexpr int MAX_LEVELS = INT_MAX;
#endif
#else
    static constexpr int MAX_LEVELS = INT_MAX;
#endif

    // One level of evaluation. Its checks are always inlined: a guard that stays in registers adds nothing
    // to the frame of the recursive function that holds it.
    class Level {
    public:
        /// Admits the level when the stack has room; `what` names the construct in the log line of a refusal.
        [[gnu::always_inline]] explicit Level(const char* what) {
            State& state = s_state;
            m_admitted = (platform::StackBounds::here() > state.stackLimit && state.held < MAX_LEVELS) ||
                         roomAfterLookup(what);
            m_savedParse = state.parseDepth;
            m_savedRefusals = state.parseRefusals;
            if (m_admitted) {
                state.parseDepth = 0;
                ++state.held;
            }
        }
        /// Ends the level; the parse levels around it see nothing of the text refused inside it.
        [[gnu::always_inline]] ~Level() {
            if (!m_admitted) return;
            State& state = s_state;
            state.parseDepth = m_savedParse;
            state.parseRefusals = m_savedRefusals;
            if (--state.held == 0) state.reported = false;
        }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        /// Whether the level was admitted.
        [[gnu::always_inline]] explicit operator bool() const { return m_admitted; }

    private:
        int m_savedParse;
        unsigned m_savedRefusals;
        bool m_admitted;
    };

    // One level of text nesting being parsed.
    class Parse {
    public:
        /// Admits the level when the text is not nested too deep and the stack has room; `what` names the
        /// construct in the log line of a refusal.
        explicit Parse(const char* what);
        /// Ends the level.
        ~Parse();
        Parse(const Parse&) = delete;
        Parse& operator=(const Parse&) = delete;
        /// Whether the level was admitted.
        explicit operator bool() const { return m_admitted; }
        /// Whether this is the outermost level of the text being parsed (no Parse level held around it).
        bool outermost() const { return m_outermost; }
        /// Whether this level, or any parse level taken while it was held (outside the evaluation levels
        /// nested in it), was refused.
        bool refusedWithin() const { return !m_admitted || s_state.parseRefusals != m_refusalsBefore; }

    private:
        unsigned m_refusalsBefore;
        bool m_outermost;
        bool m_admitted;
    };

    /// The text nesting being parsed now on this thread (0 outside parsing).
    static int parseDepth() { return s_state.parseDepth; }
    /// The number of levels (of both kinds) held now on this thread.
    static int heldLevels() { return s_state.held; }
    /// The stack the calling thread may still use before levels are refused (0 when none is left).
    static std::size_t stackLeft();

private:
    // The slow way in: works out the thread's limit the first time, then admits when the stack has room,
    // else refuses (one log line).
    static bool roomAfterLookup(const char* what);
    // Whether the stack has room below the caller (the limit worked out when needed).
    static bool stackHasRoom();
    // Counts a refusal and logs it unless one was logged since the outermost level began.
    static void refuse(const char* what, bool parsing);

    // The budget of one thread.
    struct State {
        // The lowest stack address at which a level is still admitted: above every address until the
        // thread's bounds have been looked up, 0 when they are unknown (every level admitted).
        uintptr_t stackLimit = UINTPTR_MAX;
        int parseDepth = 0;           // text nesting being parsed since the innermost evaluation level
        int held = 0;                 // levels of both kinds held
        unsigned parseRefusals = 0;   // parse levels refused (an evaluation level hides those inside it)
        bool limitKnown = false;
        bool reported = false;        // a refusal was logged since the outermost level began
    };
    static thread_local State s_state;
};

// The engine library is loaded with the program, so the budget's thread-local state can sit in the static
// block (one instruction away instead of a call per access).
[[gnu::tls_model("initial-exec")]] inline thread_local CDepthBudget::State CDepthBudget::s_state;
