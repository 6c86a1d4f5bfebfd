// The older bitmap font: the letters are the frames of an animation.
#include "media/CFont5.h"

#include "graphics/CRefreshScreen.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <climits>
#include <cstdint>

CFont5::CFont5(CWindow* window) : m_window(window) {}

CFont5::CFont5(CWindow* window, const CXString& file) : m_window(window) { load(file); }

CFont5::CFont5(CWindow* window, CMElement* element) : m_window(window) {
    // The element's file name stays in m_fileName; the constructor that takes a file hands its
    // name straight to load.
    if (element != nullptr) m_fileName = element->getPropertyValue(CXString("FILENAME"));
    load(m_fileName);
}

CFont5::~CFont5() { delete m_animation; }

bool CFont5::load(const CXString& file) {
    // The old animation goes first, so a font can be loaded again. The pointer is null before the
    // first load, and deleting null does nothing.
    delete m_animation;
    m_animation = new CAnimo(m_window, file);
    // The letters start over because the loop appends to them. Frames named "A", "B" and "C" give
    // "ABC", so the position of a letter is its frame number; this holds while each name is one
    // character long.
    m_letters = CXString();
    for (int i = 0; i < m_animation->GetNOF(); ++i) {
        // The corners of a letter frame are never ink.
        if (CFrame* frame = m_animation->GetFrame(i); frame != nullptr && frame->GetChannelAlpha() != nullptr) {
            // The last column and row are one less than the size: a 10 x 12 frame has its far
            // corner at (9, 11).
            const int right = frame->Width() - 1;
            const int bottom = frame->Height() - 1;
            for (const CXPoint corner : {CXPoint(0, 0), CXPoint(right, 0), CXPoint(0, bottom), CXPoint(right, bottom)}) {
                frame->setAlpha(corner.x, corner.y, 0);
            }
        }
        m_letters += m_animation->getFrameName(m_animation->GetEventNo(0), i);
    }
    CRefreshScreen* screen =
        m_window != nullptr ? dynamic_cast<CRefreshScreen*>(m_window->GetRefreshScreenInterface()) : nullptr;
    m_animation->SetDestiny(screen);
    // Answered by what was read, not by whether an animation object was made (always): a missing or damaged
    // file is reported as the failure it is.
    return m_animation->GetNOF() > 0;
}

int CFont5::frameOf(unsigned char c) {
    if (m_animation == nullptr) return -1;
    const int index = m_letters.Find(static_cast<char>(c));
    // Longer frame names make m_letters longer than the frame list, so a position past the last
    // frame counts as lacking.
    return index >= 0 && index < m_animation->GetNOF() ? index : -1;
}

CXSize CFont5::getLetterSize(unsigned char c) {
    const int index = frameOf(c);
    CFrame* frame = index >= 0 ? m_animation->GetFrame(index) : nullptr;
    return frame != nullptr ? CXSize(frame->Width(), frame->Height()) : CXSize(0, 0);
}

int CFont5::getLetterWidth(unsigned char c) { return getLetterSize(c).width; }

int CFont5::getLetterHeight(unsigned char c) { return getLetterSize(c).height; }

int CFont5::getAlphabetHeight() {
    int height = 0;
    for (int i = 0; m_animation != nullptr && i < m_animation->GetNOF(); ++i) {
        if (CFrame* frame = m_animation->GetFrame(i)) height = std::max(height, frame->Height());
    }
    return height;
}

int CFont5::drawLetter(int x, int y, unsigned char c) {
    if (m_animation == nullptr) return 0;
    const int index = frameOf(c);
    // load gave the animation the window's screen; setting m_destiny here makes each letter follow
    // the latest setDestiny.
    m_animation->SetDestiny(m_destiny);
    m_animation->SetPosition(x, y);
    m_animation->SetAutoClip(false);
    CFrame* frame = index >= 0 ? m_animation->GetFrame(index) : nullptr;
    if (frame == nullptr) return 0;
    m_animation->SetFrame(index);
    m_animation->Redraw();
    return frame->Width();
}

int CFont5::getLengthInPixels(const CXString& text, int spacing) {
    // With "A" 8 and "B" 7 pixels wide and spacing 1, "A B" measures 9 + 8 + 8 = 25. The sum is
    // 64-bit, so a long text cannot overflow before the final clamp.
    int64_t length = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto c = static_cast<unsigned char>(text.GetAt(i));
        // A blank is as wide as "A" and takes no spacing.
        length += c == ' ' ? getLetterWidth('A') : int64_t{getLetterWidth(c)} + spacing;
    }
    return static_cast<int>(std::clamp<int64_t>(length, INT_MIN, INT_MAX));
}
