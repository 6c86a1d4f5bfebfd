/*
 * Decides whether the calling thread may nest one level deeper, and logs refusals. Parse guards
 * are checked here in full; Level guards test the stack inline and come to roomAfterLookup only
 * when that fails. Both kinds count in held, and when it drops to 0 the next refusal is logged
 * again.
 */
#include "core/CDepthBudget.h"

#include "core/CLog.h"
#include "core/CXString.h"

#include <algorithm>

CDepthBudget::Parse::Parse(const char* what)
    : m_refusalsBefore(s_state.parseRefusals), m_outermost(s_state.parseDepth == 0), m_admitted(false) {
    if (s_state.parseDepth >= MAX_PARSE_NESTING || !stackHasRoom()) {
        refuse(what, true);
        return;
    }
    m_admitted = true;
    ++s_state.parseDepth;
    ++s_state.held;
}

CDepthBudget::Parse::~Parse() {
    // A refused guard raised no counts, so it must lower none.
    if (!m_admitted) return;
    State& state = s_state;
    --state.parseDepth;
    if (--state.held == 0) state.reported = false;
}

std::size_t CDepthBudget::stackLeft() {
    const uintptr_t here = platform::StackBounds::here();
    // Called for its side effect: until the limit is looked up it is UINTPTR_MAX, and the result
    // would be 0.
    stackHasRoom();
    return here > s_state.stackLimit ? here - s_state.stackLimit : 0;
}

bool CDepthBudget::stackHasRoom() {
    State& state = s_state;
    if (!state.limitKnown) {
        // The margin is kept below the deepest level; a small stack keeps a quarter of itself.
        const platform::StackBounds bounds = platform::StackBounds::ofThisThread();
        const std::size_t size = std::min(bounds.size(), STACK_CAP);
        // An 8 MB stack keeps 256 KB, a 512 KB stack 128 KB.
        const std::size_t margin = std::min(STACK_MARGIN, size / 4);
        state.stackLimit = bounds.known() ? bounds.high() - size + margin : 0;
        state.limitKnown = true;
    }
    return state.held < MAX_LEVELS && platform::StackBounds::here() > state.stackLimit;
}

// A thread's first Level lands here too, because the initial limit lies above every address.
bool CDepthBudget::roomAfterLookup(const char* what) {
    if (stackHasRoom()) return true;
    refuse(what, false);
    return false;
}

void CDepthBudget::refuse(const char* what, bool parsing) {
    State& state = s_state;
    if (parsing) ++state.parseRefusals;
    if (state.reported) return;
    // Quiet until the outermost level ends; a refusal with no level held is reported every time.
    state.reported = state.held > 0;
    CXString line(parsing ? "Script nested too deep, not parsed: " : "Script recursion too deep, refused: ");
    line += what;
    line += '\n';
    CLog::write(line, true);
}
